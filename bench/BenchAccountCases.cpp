/*
 * Builds three benchmark cases on client accounts: the selection for a statement run, the journal
 * trail and the audit trail. Each pairs the program's own routine, in run, with a floor that
 * fetches comparable data by direct SQL. The steps of a case share one heap-held struct: setUp
 * picks the account where one is needed, floor stores its row count, and check judges what the
 * earlier steps left, so it has to come last.
 */
#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "DocPrint.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

#include <memory>

namespace {

// Counts by fetching, so the time includes stepping through the whole result, though no column
// value is taken out.
int rowsOf(QSqlQuery q)
{
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// The account's client row, as the head of its documents reads it.
bool clientRow(int acc)
{
    return Db::exec(QStringLiteral("SELECT Name,PostalAddr,ShippingAddr,Phone,Cell,Email,VatNo "
                                   "FROM Clients WHERE AccountNumber=?"),
                    {acc})
        .next();
}

// The account's invoices, live and archived.
const QLatin1String invoicesOf("(SELECT MyNumber FROM Journal WHERE AccountNumber=? AND "
                               "Description='I' UNION SELECT MyNumber FROM JournalArchive WHERE "
                               "AccountNumber=? AND Description='I') n");

} // namespace

// The steps run after this function has returned. They hold their shared state by shared_ptr, but
// ctx by reference, so ctx must outlive the returned cases.
QList<BenchCase> accountCases(BenchContext& ctx)
{
    QList<BenchCase> cases;

    // The statement run's selection: every client owing more than 1.00, by
    // name, with the balances of all accounts in one statement.
    struct Selection
    {
        // -1 stands for a count not taken yet, which a real count of 0 can't be confused with.
        int selected = -1;
        int read = -1;
    };
    auto sel = std::make_shared<Selection>();
    BenchCase run;
    run.name = QStringLiteral("statement-run-selection");
    run.run = [sel] {
        QList<int> accounts;
        if (!utils->statementAccounts(&accounts))
            return false;
        sel->selected = int(accounts.size());
        return true;
    };
    // A balance is journal postings plus waiting sales minus unbooked receipts: 50 posted, 20
    // waiting and 30 received give 40. The limit is 1.005 rather than 1 so that a balance of 1.00
    // summed a hair too high stays out while 1.01 counts.
    run.floor = [sel] {
        // The balances summed from the journal's balance index alone, with
        // the sales whose booking waits and the receipts not booked yet,
        // then only the owing accounts' clients read for their names.
        sel->read = rowsOf(Db::exec(QStringLiteral(
            "SELECT c.AccountNumber FROM (SELECT AccountNumber, SUM(Owed) Owed FROM (SELECT "
            "AccountNumber, SUM(Amount-Rounding) Owed FROM Journal WHERE Description NOT IN "
            "('VR','VI','Q') GROUP BY AccountNumber UNION ALL SELECT AccountNumber, IssuedTotal "
            "FROM Invoice WHERE Status='P' AND IssuedAs IN ('I','RF') UNION ALL SELECT "
            "AccountNumber, -(CashAmount+CardAmount+ChequeAmount+CouponAmount+EFTAmount+"
            "BadDebtAmount) FROM Receipt WHERE IssuedBy>'' AND IssuedBy NOT LIKE '-%') o GROUP BY "
            "AccountNumber HAVING SUM(Owed) > 1.005) b JOIN Clients c ON "
            "c.AccountNumber=b.AccountNumber ORDER BY c.Name")));
        // An empty selection fails the floor, so a database without owing clients doesn't pass as
        // two matching zeros.
        return sel->read > 0;
    };
    run.check = [sel] {
        if (sel->selected != sel->read)
            return QStringLiteral("%1 accounts selected, %2 read")
                .arg(sel->selected)
                .arg(sel->read);
        return QString();
    };
    cases << run;

    // The journal and the audit trail of the busiest client account (the
    // staff's cash accounts aside), previewed and closed; the rendering is
    // timed apart.
    struct Trail
    {
        int account = 0;
        int read = -1;
    };
    // Equal counts are settled by the lower account number, so the same data picks the same
    // account each time. With no eligible account the number becomes 0 and the step returns false.
    auto busiest = [](Trail* t) {
        QSqlQuery q = Db::exec(QStringLiteral(
            "SELECT AccountNumber, COUNT(*) FROM (SELECT AccountNumber FROM Journal UNION ALL "
            "SELECT AccountNumber FROM JournalArchive) j WHERE AccountNumber NOT IN (SELECT "
            "CashAcc FROM Personel) GROUP BY AccountNumber ORDER BY COUNT(*) DESC, "
            "AccountNumber"));
        t->account = q.next() ? q.value(0).toInt() : 0;
        return t->account > 0;
    };
    // Makes the prepare step for a given trail. The account is read when that step runs, not when
    // it is made, so busiest must have filled it in by then. The answer is registered ahead of the
    // run because the preview appears in the middle of it: 0 for a DocPrint dialog, 1 for another.
    const auto previewed = [&ctx](const std::shared_ptr<Trail>& t) {
        return [&ctx, t] {
            utils->setDetails(t->account);
            ctx.prompt.answerDialog([](QDialog& d) { return qobject_cast<DocPrint*>(&d) ? 0 : 1; });
        };
    };
    const auto done = [&ctx](const std::shared_ptr<Trail>& t) {
        return [&ctx, t] {
            // Set back before the tests below, so that the next case starts from the cash account
            // even when this one is reported as failed.
            utils->setDetails(BenchShop::cashAccount);
            if (t->read <= 0)
                return QStringLiteral("the floor read no rows");
            // An answer still pending means that no dialog took it.
            return ctx.prompt.pending() == 0 ? QString()
                                             : QStringLiteral("a trail's preview was not shown");
        };
    };

    auto journal = std::make_shared<Trail>();
    BenchCase journalTrail;
    journalTrail.name = QStringLiteral("journal-trail");
    journalTrail.setUp = [journal, busiest] { return busiest(journal.get()); };
    journalTrail.prepare = previewed(journal);
    journalTrail.run = [&ctx] {
        utils->processJournalTrail();
        return ctx.prompt.pending() == 0;
    };
    journalTrail.apart = [] { return BenchContext::TimedDocEngine::takeMs(); };
    journalTrail.apartName = QStringLiteral("render");
    journalTrail.floor = [journal] {
        const QString part = QStringLiteral(
            "SELECT MyDate,MyNumber,Description,Amount,Rounding,CrossRef FROM %1 WHERE "
            "AccountNumber=? AND Description NOT IN ('VR','VI','Q')");
        // The account is bound twice, once for each half of the union. The ORDER BY stands after
        // the second half and sorts the live and archived rows together.
        journal->read =
            rowsOf(Db::exec(part.arg(QLatin1String("Journal")) + QStringLiteral(" UNION ALL ") +
                                part.arg(QLatin1String("JournalArchive")) +
                                QStringLiteral(" ORDER BY MyDate,MyNumber"),
                            {journal->account, journal->account}));
        // The result tells only whether the client row was found; the number of trail rows is
        // judged later, in done.
        return clientRow(journal->account);
    };
    journalTrail.check = done(journal);
    cases << journalTrail;

    // A Trail of its own, so that the journal case's account and row count don't leak into this
    // check.
    auto audit = std::make_shared<Trail>();
    BenchCase auditTrail;
    auditTrail.name = QStringLiteral("audit-trail");
    auditTrail.setUp = [audit, busiest] { return busiest(audit.get()); };
    auditTrail.prepare = previewed(audit);
    auditTrail.run = [&ctx] {
        utils->processAuditTrail();
        return ctx.prompt.pending() == 0;
    };
    auditTrail.apart = [] { return BenchContext::TimedDocEngine::takeMs(); };
    auditTrail.apartName = QStringLiteral("render");
    auditTrail.floor = [audit] {
        // The %1 survives the joining of the pieces and takes the table name later. The UNION
        // inside invoicesOf drops repeated numbers, so an invoice found in both journals doesn't
        // bring its lines twice.
        const QString part =
            QStringLiteral("SELECT l.MyDate,l.Description,l.Quantity,l.Price FROM %1 l JOIN ") +
            invoicesOf + QStringLiteral(" ON l.InvoiceNumber=n.MyNumber");
        const int acc = audit->account;
        // Each half contains invoicesOf with its two placeholders, hence the account four times.
        // ORDER BY 1 sorts the combined lines by their first column, the date.
        audit->read = rowsOf(
            Db::exec(part.arg(QLatin1String("InvoiceItemArchive")) + QStringLiteral(" UNION ALL ") +
                         part.arg(QLatin1String("InvoiceItem")) + QStringLiteral(" ORDER BY 1"),
                     {acc, acc, acc, acc}));
        return clientRow(acc);
    };
    auditTrail.check = done(audit);
    cases << auditTrail;
    return cases;
}
