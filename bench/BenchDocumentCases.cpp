/*
 * Sets the till's refill of its document lists, for one account and five periods from a day to all
 * time, beside a hand-written query for the same rows. Each period becomes a BenchCase whose steps
 * share one State: setUp picks the account, run records the rows listed, floor the rows read, and
 * check compares the two counts. The run works under a fixed clock, so its periods can match the
 * fixed dates that the floor binds.
 */
#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "Env.h"
#include "Globals.h"
#include "HkListView.h"
#include "Utility.h"

#include <QComboBox>
#include <QSqlQuery>

#include <memory>

namespace {

// The shop's last day of trade, late in the afternoon: the periods then
// hold the trade that the synthetic shop has.
class LastDayOfTrade : public Env
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 11, 30), QTime(17, 0)); }
};

// The clock of the last day while a run lasts.
class OnLastDay
{
public:
    // The destructor body runs before the member clock is destroyed, so the installed pointer is
    // withdrawn while its object still lives.
    OnLastDay() { Env::install(&clock); }
    ~OnLastDay() { Env::install(nullptr); }

private:
    LastDayOfTrade clock;
};

int listedRows(const Sales& till)
{
    int rows = 0;
    for (const HkListView* list :
         {till.InvoiceListView, till.ReceiptListView, till.QuoteListView, till.RefundListView})
        rows += list->topLevelItemCount();
    return rows;
}

} // namespace

QList<BenchCase> documentCases(BenchContext& ctx)
{
    // The documents page of the busiest cash account, one case per period:
    // the till's refill against the same postings read by hand.
    struct State
    {
        int account = 0;
        // Starts at -1, which no count can give, so a side that has not run differs from one that
        // found no rows.
        int listed = -1;
        int read = -1;
    };
    QList<BenchCase> cases;
    const char* const names[] = {"today", "week", "month", "year", "forever"};
    // The index picks the name, the combo box row, the span and the switch branch, so all four
    // must keep one order.
    for (int entry = 0; entry < 5; ++entry) {
        auto s = std::make_shared<State>();
        BenchCase c;
        c.name = QStringLiteral("documents-") + QLatin1String(names[entry]);
        c.setUp = [s] {
            // Over both halves of the journal: the cash accounts of the staff.
            QSqlQuery q = Db::exec(QStringLiteral(
                "SELECT AccountNumber, COUNT(*) FROM (SELECT AccountNumber FROM Journal UNION ALL "
                "SELECT AccountNumber FROM JournalArchive) j WHERE AccountNumber IN (SELECT "
                "CashAcc FROM Personel) GROUP BY AccountNumber ORDER BY COUNT(*) DESC"));
            s->account = q.next() ? q.value(0).toInt() : 0;
            return s->account > 0;
        };
        c.prepare = [&ctx, s, entry] {
            utils->setDetails(s->account);
            ctx.till->haveDetails = false;
            ctx.till->comboBox5->setCurrentIndex(entry);
        };
        c.run = [&ctx, s] {
            // Lives until the lambda returns, on the failing path too.
            const OnLastDay lastDay;
            if (!QMetaObject::invokeMethod(ctx.till.get(), "historyPeriod", Q_ARG(int, 0)))
                return false;
            s->listed = listedRows(*ctx.till);
            return true;
        };
        // The period's statement written out by hand, its rows read.
        c.floor = [s, entry] {
            const QString head = QStringLiteral(
                "SELECT MyNumber,MyDate,Amount,Description,CrossRef FROM %1 WHERE AccountNumber=? "
                "AND Description IN ('I','VI','R','VR','Q','RF')");
            const QString journal = head.arg(QLatin1String("Journal"));
            const QString archive =
                QStringLiteral(" UNION ALL ") + head.arg(QLatin1String("JournalArchive"));
            // The unpaid invoices from outside the period, apart.
            const QString open = QStringLiteral(") UNION ALL ") + journal +
                                 QStringLiteral(" AND Description='I' AND CrossRef=0 AND "
                                                "(MyDate IS NULL OR MyDate<? OR MyDate>=?)");
            // Each span includes its start and leaves out its end. The clock stands at Monday 30
            // November 2026, so the week starts on Sunday the 29th; its end is in effect
            // unlimited.
            const QVariantList spans[] = {
                {QStringLiteral("2026-11-30 00:00:00"), QStringLiteral("2026-12-01 00:00:00")},
                {QStringLiteral("2026-11-29 00:00:00"), QStringLiteral("9999-12-31 00:00:00")},
                {QStringLiteral("2026-11-01 00:00:00"), QStringLiteral("2026-12-01 00:00:00")},
                {QStringLiteral("2026-01-01 00:00:00"), QStringLiteral("2027-01-01 00:00:00")},
                {}};
            const QString range = QStringLiteral("MyDate>=? AND MyDate<?");
            const QVariantList& span = spans[entry];
            const int acc = s->account;
            QString sql;
            QVariantList values;
            switch (entry) {
            case 0:
                // The bracket opened here is closed by the first character of open. An unpaid
                // invoice of 12 October fails today's range and comes in through the second
                // SELECT; one of 30 November matches only the first, so UNION ALL repeats neither.
                sql = journal + QStringLiteral(" AND (") + range + open;
                values = QVariantList{acc} + span + QVariantList{acc} + span;
                break;
            case 1:
            case 2:
            case 3:
                // The archive is a third SELECT, so the account and span are bound three times,
                // nine values in placeholder order.
                sql = journal + QStringLiteral(" AND (") + range + open + archive +
                      QStringLiteral(" AND ") + range;
                values =
                    QVariantList{acc} + span + QVariantList{acc} + span + QVariantList{acc} + span;
                break;
            default:
                // Without a range the journal half already holds the unpaid invoices; adding open
                // would repeat them.
                sql = journal + archive;
                values = {acc, acc};
            }
            QSqlQuery q = Db::exec(sql + QStringLiteral(" ORDER BY MyNumber"), values);
            if (!q.isActive())
                return false;
            int rows = 0;
            while (q.next()) {
                for (int i = 0; i < 5; ++i)
                    (void)q.value(i);
                ++rows;
            }
            s->read = rows;
            return true;
        };
        // The lists hold every posting the statement gives.
        c.check = [s] {
            if (s->listed != s->read)
                return QStringLiteral("%1 rows listed, %2 read").arg(s->listed).arg(s->read);
            return QString();
        };
        cases << c;
    }
    return cases;
}
