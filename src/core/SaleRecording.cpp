#include "SaleRecording.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStringList>

int SaleRecording::write(const QList<SaleLine>& lines, int account, int pending, int heldNumber,
                         const QDateTime& now, const QString& info)
{
    int invNo = pending;
    WriteBatch batch;
    if (pending == 0) {
        // The rates in force, as precise as the column keeps them.
        const QVariantList values = {Db::dateTimeText(now), account,
                                     double(qRound64(utils->getTax1() * 10000)) / 10000,
                                     double(qRound64(utils->getTax2() * 10000)) / 10000,
                                     Db::storedText(info, true)};
        if (heldNumber != -1) {
            batch.exec(QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,"
                                      "Status,Tax1,Tax2,Info) VALUES (?,?,?,'P',?,?,?)"),
                       QVariantList{heldNumber} + values);
            invNo = heldNumber;
        } else {
            batch.exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,"
                                      "Tax2,Info) VALUES (?,?,'P',?,?,?)"),
                       values);
            if (batch.ok())
                invNo = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq")));
        }
    }

    for (const SaleLine& l : lines) {
        if (!batch.ok())
            break;
        auto stored = [](const QString& text) { return Db::storedText(text, true); };
        auto cents = [](double amount) { return Utility::roundCents(amount); };
        batch.execPrepared(
            QStringLiteral(
                "INSERT INTO InvoiceItem (MyDate,InvoiceNumber,SP,Quantity,Category,"
                "Department,Code,UnitOfMEasure,Price,Cost,Discount,Description,Tax1,Tax2,"
                "SerialNo,Returnable,DTR,Deposit) "
                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            // A quantity keeps its three decimals (0.125 kg is never 0.13); a
            // discount is a rate, never cut to whole units.
            {l.myDate, invNo, stored(l.sp), Utility::roundQuantity(l.quantity), l.category,
             stored(l.department), stored(l.code), stored(l.unitOfMeasure), cents(l.price),
             cents(l.cost), cents(l.discount), stored(l.description), l.tax1, l.tax2,
             stored(l.serialNo), l.returnable, l.dtr, cents(l.deposit)});
        // Only a returnable line needs its key back.
        if (!batch.ok() || l.returnable != QLatin1String("Y"))
            continue;
        const qlonglong line = Db::lastInsertId(QStringLiteral("invoiceitem_seq"));
        if (line <= 0) {
            qDebug("Internal error #1");
            batch.abandon();
            break;
        }
        batch.exec(QStringLiteral("INSERT INTO Returns (InvoiceNumber,InvoiceItemNumber,"
                                  "DateDone,Status) VALUES (?,?,?,'O')"),
                   {invNo, line, l.myDate});
    }
    if (!batch.finish(utils))
        return -1;
    return invNo;
}

bool SaleRecording::takeStock(const QList<SaleLine>& lines, const QString& returned)
{
    // One transaction: a failure takes none of the stock, never part of it.
    QStringList sold;
    {
        WriteBatch batch;
        for (const SaleLine& l : lines) {
            const bool mustEmit = l.category == QLatin1String("Inventory") && !l.code.isEmpty() &&
                                  !l.description.startsWith(returned);
            if (!mustEmit || !batch.ok())
                continue;
            // The quantity is bound: a refund's negative one raises the stock.
            batch.exec(
                QStringLiteral(
                    "UPDATE Inventory SET Quantity=Quantity-? WHERE Code=? AND ToQuantity<>0"),
                {Utility::roundQuantity(l.quantity), l.code});
            sold << l.code;
        }
        if (!batch.finish(utils))
            return false;
    }
    for (const QString& code : std::as_const(sold))
        utils->onlineUpdate(code, false);
    return true;
}
