#include "BenchCase.h"
#include "BenchContext.h"

#include "Db.h"
#include "DocPrint.h"
#include "Env.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

#include <memory>

namespace {

// The postings no cash-up has posted yet, as the floor selects them: on
// the index of Status.
const QLatin1String unposted("(j.Status<'P' OR j.Status>'P')");

int rowsOf(QSqlQuery q)
{
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

} // namespace

QList<BenchCase> cashUpCases(BenchContext& ctx)
{
    // The cash-up previewed from the till's menu: its five documents built
    // over the postings not yet posted and shown through the scripted
    // preview. A preview writes nothing but its log line, so every run
    // reads the same rows.
    struct State
    {
        int postingsBefore = 0;
        int floorRows = 0;
        QString failure;
    };
    auto s = std::make_shared<State>();
    BenchCase cashUp;
    cashUp.name = QStringLiteral("cash-up-preview");
    cashUp.setUp = [s] {
        s->postingsBefore =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal j WHERE ") + unposted).toInt();
        return s->postingsBefore > 0;
    };
    cashUp.prepare = [&ctx] {
        ctx.prompt.answerMessage(1); // Preview
        for (int doc = 0; doc < 5; ++doc)
            ctx.prompt.answerDialog([](QDialog& d) { return qobject_cast<DocPrint*>(&d) ? 1 : 0; });
    };
    // The rendering of its documents is timed apart, as the sale's.
    cashUp.apart = [] { return BenchContext::TimedDocEngine::takeMs(); };
    cashUp.apartName = QStringLiteral("render");
    cashUp.run = [&ctx] {
        utils->cashUp();
        return ctx.prompt.pending() == 0;
    };
    // The rows the five documents show: the unposted postings with their
    // clients, invoices and receipts; the balances of their accounts; the
    // lines of their invoices; the receipts not booked yet. And the log
    // line.
    cashUp.floor = [s] {
        const QString postings =
            QStringLiteral("SELECT j.AccountNumber, j.Description, j.Amount, j.Rounding, "
                           "j.MyNumber, c.Name, i.Tax1, i.Tax2, r.CashAmount, r.CardAmount, "
                           "r.ChequeAmount, r.CouponAmount, r.EFTAmount, r.BadDebtAmount "
                           "FROM Journal j LEFT JOIN Clients c ON c.AccountNumber=j.AccountNumber "
                           "LEFT JOIN Invoice i ON i.MyNumber=j.MyNumber AND j.Description<>'R' "
                           "LEFT JOIN Receipt r ON r.MyNumber=j.MyNumber AND j.Description='R' "
                           "WHERE ") +
            unposted;
        const QString balances =
            QStringLiteral("SELECT AccountNumber, SUM(Amount-Rounding) FROM Journal WHERE "
                           "Description NOT IN ('VR','VI','Q') AND AccountNumber IN "
                           "(SELECT j.AccountNumber FROM Journal j WHERE ") +
            unposted + QStringLiteral(") GROUP BY AccountNumber");
        const QString lines =
            QStringLiteral("SELECT InvoiceNumber, Code, Description, Quantity, Cost, Price, Tax1, "
                           "Tax2 FROM InvoiceItem WHERE InvoiceNumber IN (SELECT j.MyNumber FROM "
                           "Journal j WHERE j.Description IN ('I','RF') AND ") +
            unposted + QLatin1Char(')');
        // The receipts taken and not booked yet, shown apart, and the sales
        // whose booking waits, which they may pay.
        const QString notBooked =
            QStringLiteral("SELECT r.MyNumber, r.AccountNumber, c.Name, r.CashAmount, "
                           "r.CardAmount, r.ChequeAmount, r.CouponAmount, r.EFTAmount, "
                           "r.BadDebtAmount, r.Settles FROM Receipt r LEFT JOIN Clients c ON "
                           "c.AccountNumber=r.AccountNumber WHERE r.IssuedBy>'' AND r.IssuedBy "
                           "NOT LIKE '-%'");
        const QString salesWaiting = QStringLiteral(
            "SELECT MyNumber, ClaimHost FROM Invoice WHERE Status='P' AND IssuedAs IS NOT NULL");
        s->floorRows = rowsOf(Db::exec(postings));
        rowsOf(Db::exec(balances));
        rowsOf(Db::exec(lines));
        rowsOf(Db::exec(notBooked));
        rowsOf(Db::exec(salesWaiting));
        return BenchContext::logLine(QStringLiteral("CASH UP"), QStringLiteral("PREVIEW"));
    };
    // A preview posts nothing: the same postings stay unposted.
    cashUp.check = [&ctx, s] {
        const int after =
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal j WHERE ") + unposted).toInt();
        if (after != s->postingsBefore || s->floorRows != after)
            return QStringLiteral("%1 unposted before, %2 after, the floor read %3")
                .arg(s->postingsBefore)
                .arg(after)
                .arg(s->floorRows);
        return ctx.prompt.pending() == 0 ? QString()
                                         : QStringLiteral("a cash-up prompt went unanswered");
    };
    return {cashUp};
}
