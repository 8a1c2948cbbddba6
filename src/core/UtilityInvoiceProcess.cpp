#include "Utility.h"

#include "Config.h"
#include "Db.h"
#include "DocEngine.h"
#include "Env.h"
#include "TillAsk.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// The invoice completed with the address it went to and, the first time
// only, its journal posting and renewal reminder: all in one transaction, so
// that a failure leaves the invoice pending with nothing posted. The amount
// posted is the document's own total.
bool completeInvoice(Utility* u, int invNo, double amount)
{
    const QString email = u->getDocPrint()->getEmail();
    const int salesMode = u->getSalesMode();
    const QDateTime now = Env::current()->now();
    bool first = false;
    int acc = -1;
    {
        WriteBatch batch;
        // The status changes only on the first completion: two tills issuing
        // the same invoice cannot both post it.
        QSqlQuery done = batch.exec(
            QStringLiteral(
                "UPDATE Invoice SET Status='C',Email=? WHERE MyNumber=? AND Status<>'C'"),
            {email, invNo});
        first = batch.ok() && done.numRowsAffected() > 0;
        if (batch.ok() && !first)
            batch.exec(QStringLiteral("UPDATE Invoice SET Email=? WHERE MyNumber=?"),
                       {email, invNo});

        if (first) {
            QSqlQuery account = batch.exec(
                QStringLiteral("SELECT AccountNumber FROM Invoice WHERE MyNumber=?"), {invNo});
            if (batch.ok())
                acc = account.next() ? account.value(0).toInt() : -1;
            account.finish();

            const double rounding = u->getRounding(&amount);
            const char* code = salesMode == 1 ? "Q" : salesMode == 2 ? "RF" : "I";
            batch.exec(
                QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                               "Rounding, MyNumber) VALUES (?, ?, ?, ?, ?, ?)"),
                {acc, QString::fromLatin1(code), Db::dateTimeText(now), Utility::roundCents(amount),
                 Utility::roundCents(rounding), invNo});

            if (salesMode == 0) {
                QSqlQuery renewal = batch.exec(
                    QStringLiteral(
                        "SELECT MyNumber,Code,DTR FROM InvoiceItem WHERE InvoiceNumber=? "
                        "AND DTR<>0 ORDER BY MyNumber"),
                    {invNo});
                if (batch.ok() && renewal.next()) {
                    const QVariant line = renewal.value(0);
                    const QVariant itemCode = renewal.value(1);
                    const int days = renewal.value(2).toInt();
                    renewal.finish();
                    batch.exec(QStringLiteral("INSERT INTO DTRHistory (DateDue, InvoiceItemNumber, "
                                              "Code, AccountNumber) VALUES (?, ?, ?, ?)"),
                               {Db::dateText(now.date().addDays(days)), line, itemCode, acc});
                }
            }
        }
        if (!batch.finish(u))
            return false;
    }

    if (first && salesMode == 2)
        u->logAction(
            QCoreApplication::translate("Utility", "Refund"),
            QCoreApplication::translate("Utility", "Account No %1, Doc No. %2").arg(acc).arg(invNo),
            QString(), '2');
    return true;
}

} // namespace

int Utility::processInvoice(int invNo, bool includeArchive, double* total, double* tax1,
                            double* tax2, bool silent)
{
    double tendered = 0;
    if (!includeArchive && settings->readBoolEntry(QStringLiteral("/Global/TakeOutChange"))) {
        tendered = TillAsk::current()->tendered();
        if (tendered < 0)
            return 0;
    }

    double docTotal = 0;
    double docTax1 = 0;
    double docTax2 = 0;
    const QString doc =
        buildInvoice(invNo, includeArchive, tendered, &docTotal, &docTax1, &docTax2);
    if (doc.isEmpty())
        return 0;
    if (total)
        *total = docTotal;
    if (tax1)
        *tax1 = docTax1;
    if (tax2)
        *tax2 = docTax2;
    if (silent)
        return 0;

    const bool order = salesMode == 3;
    const bool takeAway = doc.indexOf(tr("TAKE AWAY")) > 0;
    if ((order || takeAway) && !includeArchive &&
        settings->readEntry(QStringLiteral("/KitchenPrinter/Mode")) != QLatin1String("off")) {
        QList<int> lines;
        const QString docket = buildKitchen(invNo, &lines);
        if (docket.isEmpty())
            return 0;
        docPrint->parseXml(docket);
        if (docPrint->exec(false) == 1)
            markKitchenPrinted(invNo, lines);
    }
    // An order stays a pending invoice of its account.
    if (order)
        return 0;

    docPrint->parseXml(doc);
    if (docPrint->exec(false) != 1)
        return 0;
    return completeInvoice(this, invNo, docTotal) ? 1 : 0;
}
