#include "Utility.h"

#include "Db.h"
#include "DocEngine.h"
#include "WriteBatch.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSqlQuery>

namespace {

// The address the receipt went to and its "R" posting, dated when the
// receipt was stored, in one transaction.
bool postReceipt(Utility* u, int recNo)
{
    WriteBatch batch;
    batch.exec(QStringLiteral("UPDATE Receipt SET Email=? WHERE MyNumber=?"),
               {u->getDocPrint()->getEmail(), recNo});
    QSqlQuery rec = batch.exec(QStringLiteral("SELECT MyDate,AccountNumber,CashAmount,"
                                              "CardAmount,ChequeAmount,CouponAmount,"
                                              "EFTAmount,BadDebtAmount FROM Receipt"
                                              " WHERE MyNumber=?"),
                               {recNo});
    if (batch.ok()) {
        if (rec.next()) {
            double paid = 0;
            for (int i = 2; i < 8; ++i)
                paid += rec.value(i).toDouble();
            const QString when = Db::dateTimeText(Db::toDateTime(rec.value(0)));
            const QVariant acc = rec.value(1);
            rec.finish();
            batch.exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, "
                                      "MyDate, Amount, MyNumber) VALUES (?, 'R', ?, ?, ?)"),
                       {acc, when, Utility::roundCents(-paid), recNo});
        } else {
            batch.abandon();
        }
    }
    return batch.finish(u);
}

// A new receipt that was not issued or not posted goes, so that the till's
// next receipt takes its number.
void discardReceipt(Utility* u, int recNo)
{
    u->showDBError(Db::exec(QStringLiteral("DELETE FROM Receipt WHERE MyNumber=?"), {recNo}));
}

} // namespace

int Utility::processReceipt(int recNo, bool addToJournal, double tender, double change, bool silent)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A silent receipt is neither shown nor printed: it carries no automatic print.
    const QString doc = buildReceipt(recNo, addToJournal, tender, change, !silent);
    if (doc.isEmpty()) {
        // The build has shown its failure and taken the wait cursor away.
        if (addToJournal)
            discardReceipt(this, recNo);
        return 0;
    }
    docPrint->parseXml(doc);
    QGuiApplication::restoreOverrideCursor();

    const bool issued = silent || docPrint->exec(false) == 1;
    if (!addToJournal)
        return 0;
    if (issued && postReceipt(this, recNo))
        return 1;
    discardReceipt(this, recNo);
    return 0;
}
