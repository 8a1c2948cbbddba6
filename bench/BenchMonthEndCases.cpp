#include "BenchCase.h"
#include "BenchContext.h"

#include "Db.h"
#include "DocPrint.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>
#include <QTextBrowser>

#include <memory>

namespace {

// A month of the synthetic shop in every scale: at the shop scale its
// older lines are archived and its later ones live.
const QDate first(2026, 1, 1);
const QDate last(2026, 1, 31);

// The rows of a copy of the live table and its archive, both on their
// MyDate index: "%1" names the table, the two "?" take the range.
QString bothTables(const char* columns, const char* table, const char* archive)
{
    const QString one = QStringLiteral("SELECT %1 FROM %2 WHERE MyDate>=? AND MyDate<?")
                            .arg(QLatin1String(columns));
    return one.arg(QLatin1String(table)) + QStringLiteral(" UNION ALL ") +
           one.arg(QLatin1String(archive));
}

double sumOf(QSqlQuery q, int column)
{
    double sum = 0;
    while (q.next())
        sum += q.value(column).toDouble();
    return sum;
}

} // namespace

QList<BenchCase> monthEndCases(BenchContext& ctx)
{
    // The worker of the month end over a busy month: both work tables filled
    // from five years of live and archived rows, the three documents built
    // and shown through the scripted preview (their rendering timed apart).
    // Nothing is written but the work tables, so every run reads the same.
    struct State
    {
        QString takings;  // monthend1's preview text
        QString payments; // monthend3's
        double floorInvoiced = 0;
        double floorReceived = 0;
    };
    auto s = std::make_shared<State>();
    BenchCase monthEnd;
    monthEnd.name = QStringLiteral("month-end");
    monthEnd.prepare = [&ctx, s] {
        for (int doc = 1; doc <= 3; ++doc)
            ctx.prompt.answerDialog([s, doc](QDialog& d) {
                auto* preview = qobject_cast<DocPrint*>(&d);
                if (!preview)
                    return 0;
                if (doc == 1)
                    s->takings = preview->view->toPlainText();
                if (doc == 3)
                    s->payments = preview->view->toPlainText();
                return 0;
            });
    };
    monthEnd.apart = [] { return BenchContext::TimedDocEngine::takeMs(); };
    monthEnd.apartName = QStringLiteral("render");
    monthEnd.run = [&ctx] {
        utils->analysis(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
        return ctx.prompt.pending() == 0;
    };
    // The same figures read straight from the live and archived tables: the
    // month's postings, the stock lines of its sales and refunds (the
    // documents posted in it, whenever their lines were rung up) by
    // department, the lines of its sales with their invoices' rates, its
    // receipts by payment kind and the interest charged in it.
    monthEnd.floor = [s] {
        const Db::Range r = Db::daysRange(first, last);
        const QVariantList twice = {r.from, r.to, r.from, r.to};
        const QString postings = bothTables("MyDate, Description, Amount, Rounding, MyNumber",
                                            "Journal", "JournalArchive");
        // Each document once, then its lines on their InvoiceNumber index.
        const QString documents = QStringLiteral("SELECT MyNumber, Description FROM (") + postings +
                                  QStringLiteral(") j WHERE Description IN ('I','RF') "
                                                 "GROUP BY MyNumber, Description");
        const QString linesOf = QStringLiteral(
            "SELECT d.Description AS Kind, l.InvoiceNumber, l.Department, l.Category, "
            "l.Price, l.Cost, l.Tax1, l.Tax2 FROM (%1) d JOIN %2 l ON l.InvoiceNumber=d.MyNumber");
        const QString lines = linesOf.arg(documents, QStringLiteral("InvoiceItem")) +
                              QStringLiteral(" UNION ALL ") +
                              linesOf.arg(documents, QStringLiteral("InvoiceItemArchive"));
        QSqlQuery q = Db::exec(postings, twice);
        double invoiced = 0;
        // Invoiced: sales invoices less credit notes.
        while (q.next())
            if (q.value(1).toString() == QLatin1String("I") ||
                q.value(1).toString() == QLatin1String("RF"))
                invoiced += q.value(2).toDouble() - q.value(3).toDouble();
        s->floorInvoiced = invoiced;
        sumOf(Db::exec(QStringLiteral("SELECT l.Department, SUM(l.Price), SUM(l.Cost) FROM (") +
                           lines +
                           QStringLiteral(") l WHERE l.Category='Inventory' GROUP BY l.Department"),
                       twice + twice),
              1);
        sumOf(
            Db::exec(QStringLiteral("SELECT i.Tax1, i.Tax2, l.Tax1, l.Tax2, SUM(l.Price) FROM (") +
                         lines +
                         QStringLiteral(") l LEFT JOIN Invoice i ON i.MyNumber=l.InvoiceNumber "
                                        "WHERE l.Kind='I' GROUP BY i.Tax1, i.Tax2, l.Tax1, "
                                        "l.Tax2"),
                     twice + twice),
            4);
        s->floorReceived = sumOf(
            Db::exec(
                QStringLiteral("SELECT SUM(r.CashAmount+r.CardAmount+r.ChequeAmount+"
                               "r.EFTAmount+r.CouponAmount+r.BadDebtAmount) FROM Receipt r, (") +
                    postings +
                    QStringLiteral(") j WHERE j.MyNumber=r.MyNumber AND j.Description='R'"),
                twice),
            0);
        return Db::exec(QStringLiteral("SELECT SUM(D30+D60+D90+D120) FROM Interest "
                                       "WHERE MyDate>=? AND MyDate<?"),
                        {Db::dateText(first), Db::dateText(last.addDays(1))})
            .isActive();
    };
    // The documents show the month's totals as the tables hold them, and
    // no work table is left.
    monthEnd.check = [&ctx, s] {
        if (s->floorInvoiced <= 0 || s->floorReceived == 0)
            return QStringLiteral("the month holds no trade");
        const QString invoiced = utils->numStr(s->floorInvoiced, 2, true);
        const QString received = utils->numStr(s->floorReceived, 2, true);
        if (!s->takings.contains(invoiced) || !s->payments.contains(received))
            return QStringLiteral("the documents do not show %1 invoiced and %2 received")
                .arg(invoiced, received);
        if (Db::exec(QStringLiteral("SELECT COUNT(*) FROM ") + utils->tempTable).isActive())
            return QStringLiteral("a work table was left");
        return ctx.prompt.pending() == 0 ? QString()
                                         : QStringLiteral("a month-end preview went unanswered");
    };
    return {monthEnd};
}
