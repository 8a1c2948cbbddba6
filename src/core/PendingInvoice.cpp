#include "PendingInvoice.h"

#include "Db.h"
#include "DocumentHistory.h"
#include "Globals.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "TillSession.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace PendingInvoice {

SalePending held(int invoice)
{
    SalePending pending;
    // Without a pending invoice there is nothing to read.
    if (invoice == 0)
        return pending;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT l.Price, l.Tax1, l.Tax2, %1 FROM "
                                          "Invoice i LEFT JOIN InvoiceItem l ON "
                                          "l.InvoiceNumber=i.MyNumber WHERE i.MyNumber=?")
                               .arg(DocumentTerms::columns(QStringLiteral("i"))),
                           {invoice});
    while (q.isActive() && q.next()) {
        if (!pending.terms)
            pending.terms = DocumentTerms::of(*utils, q, 3);
        // An invoice without lines joins none.
        if (!q.isNull(0))
            pending.lines.append({Money::cents(q.value(0).toDouble()),
                                  q.value(1).toString() == QLatin1String("Y"),
                                  q.value(2).toString() == QLatin1String("Y")});
    }
    return pending;
}

QDateTime started(int invoice)
{
    return Db::toDateTime(
        Db::scalar(QStringLiteral("SELECT MyDate FROM Invoice WHERE MyNumber=?"), {invoice}));
}

namespace {

// After a claim that counted no row: true when the invoice is this till's
// to take all the same (claimed by it already); else the cashier is told
// why it is not, as the row says.
bool claimedHere(int invoice, const QString& mine)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Status, IssuedAs, ClaimToken FROM Invoice "
                                          "WHERE MyNumber=?"),
                           {invoice});
    if (utils->showDBError(q))
        return false;
    const bool found = q.next();
    const bool issued = found && (q.value(0).toString() != QLatin1String("P") || !q.isNull(1));
    if (found && !issued && q.value(2).toString() == mine)
        return true;
    const QString why =
        !found   ? QCoreApplication::translate("Utility", "Invoice %1 is no longer pending: there "
                                                            "is nothing to take back.")
        : issued ? QCoreApplication::translate("Utility", "Invoice %1 was issued meanwhile: it is "
                                                          "no longer a sale to edit.")
                 : QCoreApplication::translate("Utility", "Invoice %1 is held by another till, "
                                                          "which is working on it: it is not "
                                                          "taken back here.");
    Prompt::warning(nullptr, QCoreApplication::translate("Utility", "Corvane - Sales"),
                    why.arg(invoice));
    return false;
}

} // namespace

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
    if (utils->showDBError(claim))
        return false;
    // Another till's claim stays, and one issued meanwhile is no sale to
    // edit: the row says which.
    if (claim.numRowsAffected() == 0 && !claimedHere(invoice, mine))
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
    // No row: the invoice changed since its claim; the row says how.
    const bool moved = batch.ok() && gone.numRowsAffected() != 1;
    if (moved)
        batch.abandon();
    batch.exec(QStringLiteral("DELETE FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice});
    batch.exec(QStringLiteral("DELETE FROM Returns WHERE InvoiceNumber=?"), {invoice});
    // Every statement ran: a commit that fails may still have been kept.
    const bool sent = batch.ok();
    if (batch.finish(utils))
        return true;
    if (!sent) {
        if (moved)
            (void)claimedHere(invoice, mine);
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
