#include "PendingInvoice.h"

#include "Db.h"
#include "DocumentHistory.h"
#include "Globals.h"
#include "SaleRecording.h"
#include "TillSession.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QSqlQuery>

namespace PendingInvoice {

Totals totals(int invoice)
{
    Totals out;
    // Without a pending invoice there are no lines to read.
    if (invoice == 0)
        return out;
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Price,Tax1,Tax2 FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice});
    while (q.isActive() && q.next()) {
        const double price = q.value(0).toDouble();
        out.total += price;
        if (q.value(1).toString() == QLatin1String("Y"))
            out.tax1 += utils->calcTax(price, utils->getTax1());
        if (q.value(2).toString() == QLatin1String("Y"))
            out.tax2 += utils->calcTax(price, utils->getTax2());
    }
    return out;
}

QDateTime started(int invoice)
{
    return Db::toDateTime(
        Db::scalar(QStringLiteral("SELECT MyDate FROM Invoice WHERE MyNumber=?"), {invoice}));
}

bool take(int invoice, Taken* out)
{
    *out = Taken();
    const QString mine = SaleRecording::token();
    // Claimed first, on its own: should the answer to the commit below be
    // lost, the rows the list then holds are this till's to take out.
    QSqlQuery claim = Db::exec(
        QStringLiteral("UPDATE Invoice SET ClaimHost=?, ClaimToken=? WHERE MyNumber=? AND "
                       "Status='P' AND IssuedAs IS NULL AND (ClaimToken IS NULL OR ClaimToken=?)"),
        {utils->getMachineName(), mine, invoice, mine});
    // Another till's claim stays: the delete below then finds nothing to take.
    if (utils->showDBError(claim))
        return false;
    claim.finish();
    // A client's invoice not taken is let go again, as one left pending.
    auto letGo = [invoice, &mine] {
        Db::exec(QStringLiteral("UPDATE Invoice SET ClaimHost=NULL, ClaimToken=NULL WHERE "
                                "MyNumber=? AND ClaimToken=? AND AccountNumber NOT IN "
                                "(SELECT CashAcc FROM Personel)"),
                 {invoice, mine});
    };

    QSqlQuery q = Db::exec(QStringLiteral("SELECT ") + SaleRecording::lineColumns +
                               QStringLiteral(" FROM InvoiceItem WHERE InvoiceNumber=? "
                                              "ORDER BY MyNumber DESC"),
                           {invoice});
    if (utils->showDBError(q)) {
        letGo();
        return false;
    }
    while (q.next())
        out->lines.append(SaleRecording::storedLine(q));
    q.finish();

    if (!DocumentHistory::info(invoice, &out->info, &out->haveInfo)) {
        letGo();
        return false;
    }

    WriteBatch batch;
    QSqlQuery gone =
        batch.exec(QStringLiteral("DELETE FROM Invoice WHERE MyNumber=? AND Status='P' AND "
                                  "IssuedAs IS NULL AND ClaimToken=?"),
                   {invoice, mine});
    if (batch.ok() && gone.numRowsAffected() != 1)
        batch.abandon();
    batch.exec(QStringLiteral("DELETE FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice});
    batch.exec(QStringLiteral("DELETE FROM Returns WHERE InvoiceNumber=?"), {invoice});
    // Every statement ran: a commit that fails may still have been kept.
    const bool sent = batch.ok();
    if (batch.finish(utils))
        return true;
    if (!sent) {
        letGo();
        return false;
    }
    // The database alone says whether it took them, once it answers; until
    // then the lines are the list's, and their rows, should they still be
    // there, are taken out before anything else is recorded.
    if (TillSession::waitUntilReached()) {
        const QVariant left =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=?"), {invoice});
        if (left.isValid() && left.toInt() == 0)
            return true;
        if (left.isValid()) {
            letGo();
            return false;
        }
    }
    SaleRecording::takeOutLater(invoice);
    return true;
}

} // namespace PendingInvoice
