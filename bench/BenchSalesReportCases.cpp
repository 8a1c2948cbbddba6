/*
 * Builds the benchmark cases for the sales reports, pairing each of the program's own reports with
 * hand-written SQL, the floor, that has to reach the same figures. A case's run reads the report's
 * rows, keeps their count and the sum of one figure, then builds the markup as well; its floor
 * leaves the same pair of numbers. Both write into one Compared object shared by the case's
 * lambdas, so check is meaningful only once a run and a floor have filled it. The voids cases
 * alone add rows of their own, loaded once for both periods.
 */
#include "BenchCase.h"
#include "BenchContext.h"

#include "ClientExpenditureReport.h"
#include "ClientPurchasesReport.h"
#include "CommissionReport.h"
#include "DailySalesReport.h"
#include "Db.h"
#include "DepartmentPaysReport.h"
#include "Transaction.h"
#include "VoidsReport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

// The bench shop's last day of trade.
const QDate lastDay(2026, 11, 30);

// A range of trading days with both ends included. The lambdas keep a copy of it, and name points
// at a literal, so the copy stays valid for as long as a case lives.
struct Period
{
    const char* name;
    QDate from;
    QDate until;
};

// Both periods end on the last day of trade: 30 days for the month, 365 for the year. The range
// helpers and the voids floor turn the inclusive end into an exclusive one, so until must stay the
// last day wanted and not the day after.
const Period periods[] = {{"month", QDate(2026, 11, 1), lastDay},
                          {"year", QDate(2025, 12, 1), lastDay}};

// What a report and its floor found: rows and the sum of one figure.
struct Totals
{
    int rows = 0;
    double sum = 0;
};

// One case's two results. It is held by shared_ptr because run, floor and check outlive the
// function that builds them and must see the same object.
struct Compared
{
    Totals report;
    Totals floor;

    QString check() const
    {
        // Row counts must match exactly, while the sums may differ by a cent plus a billionth of
        // the floor's sum, since adding many doubles in another order rounds differently. For a
        // floor of 2,000,000.00 the allowance is 0.01 + 0.002 = 0.012. An empty string means the
        // two agree; otherwise the text gives both pairs.
        if (report.rows == floor.rows && qAbs(report.sum - floor.sum) <= 0.01 + 1e-9 * floor.sum)
            return {};
        return QStringLiteral("report %1 rows, %2; floor %3 rows, %4")
            .arg(report.rows)
            .arg(report.sum, 0, 'f', 2)
            .arg(floor.rows)
            .arg(floor.sum, 0, 'f', 2);
    }
};

// Every value of every row taken, as the report takes what it shows.
Totals readAll(QSqlQuery q, int sumColumn)
{
    // The query must not have been stepped yet, or the rows already passed would be missed. One
    // that failed yields no rows and so zero totals, which the floors testing rows > 0 report as a
    // failure.
    Totals t;
    const int columns = q.record().count();
    while (q.next()) {
        ++t.rows;
        // The other columns are fetched and thrown away so that the floor also pays for taking the
        // values out of the driver; without this it would look faster than a report that needs
        // them.
        for (int c = 0; c < columns; ++c)
            if (c != sumColumn)
                (void)q.value(c);
        t.sum += q.value(sumColumn).toDouble();
    }
    return t;
}

// Values for a statement that reads the live table and its archive, each with its own pair of date
// placeholders. The order from, to, from, to has to follow the placeholders in the SQL text.
QVariantList twice(const Db::Range& r)
{
    return {r.from, r.to, r.from, r.to};
}

BenchCase purchases(const Period& p)
{
    auto c = std::make_shared<Compared>();
    BenchCase b;
    b.name = QStringLiteral("report-purchases-%1").arg(QLatin1String(p.name));
    b.run = [c, p] {
        QList<ClientPurchasesReport::Row> rows;
        if (!ClientPurchasesReport::read(&rows, p.from, p.until).isActive())
            return false;
        // The sum restarts at 0 on each run; otherwise repeated runs would pile up and no longer
        // match a floor that is replaced whole.
        c->report = {int(rows.size()), 0};
        for (const ClientPurchasesReport::Row& r : std::as_const(rows))
            c->report.sum += r.quantity;
        return !ClientPurchasesReport::markup(rows).isEmpty();
    };
    // The range's catalogue lines joined to their invoice and client, the
    // invoice's posting tested once for its lines.
    b.floor = [c, p] {
        // A row is one client and one description, grouped by account number as well as name so
        // that two clients of the same name stay apart. Column 3, counted from 0, is the summed
        // quantity, matching what the run adds up.
        c->floor = readAll(
            Db::exec(QStringLiteral("SELECT c.Name, c.AccountNumber, l.Description, "
                                    "SUM(l.Quantity) FROM (%1) l JOIN Invoice i ON "
                                    "i.MyNumber=l.InvoiceNumber JOIN Clients c ON "
                                    "c.AccountNumber=i.AccountNumber WHERE %2 GROUP BY "
                                    "c.AccountNumber, c.Name, l.Description")
                         .arg(floorLines(QStringLiteral("InvoiceNumber, Description, Quantity"),
                                         QStringLiteral("Category='Inventory'")),
                              floorPosted("'I','RF'", "i.MyNumber")),
                     twice(Db::daysRange(p.from, p.until))),
            3);
        return c->floor.rows > 0;
    };
    b.check = [c] { return c->check(); };
    return b;
}

BenchCase expenditure(const Period& p)
{
    auto c = std::make_shared<Compared>();
    BenchCase b;
    b.name = QStringLiteral("report-expenditure-%1").arg(QLatin1String(p.name));
    b.run = [c, p] {
        QList<ClientExpenditureReport::Row> rows;
        if (!ClientExpenditureReport::read(&rows, p.from, p.until).isActive())
            return false;
        c->report = {int(rows.size()), 0};
        for (const ClientExpenditureReport::Row& r : std::as_const(rows))
            c->report.sum += r.amount;
        return !ClientExpenditureReport::markup(rows).isEmpty();
    };
    // Each account's postings summed first, the few accounts then named.
    b.floor = [c, p] {
        // UNION ALL is needed because a plain UNION would merge two postings of equal amount on
        // one account and lose money from the sum. The HAVING drops accounts that net to less than
        // half a cent, such as an invoice of 115 fully refunded by -115, which would otherwise
        // count as a row.
        c->floor = readAll(
            Db::exec(QStringLiteral("SELECT c.Name, c.AccountNumber, s.Due FROM (SELECT "
                                    "AccountNumber, SUM(Due) AS Due FROM (SELECT AccountNumber, "
                                    "Amount-Rounding AS Due FROM Journal WHERE MyDate>=? AND "
                                    "MyDate<? AND Description IN ('I','RF') UNION ALL SELECT "
                                    "AccountNumber, Amount-Rounding FROM JournalArchive WHERE "
                                    "MyDate>=? AND MyDate<? AND Description IN ('I','RF')) j "
                                    "GROUP BY AccountNumber HAVING ABS(SUM(Due)) >= 0.005) s "
                                    "JOIN Clients c ON c.AccountNumber=s.AccountNumber"),
                     twice(Db::daysRange(p.from, p.until))),
            2);
        return c->floor.rows > 0;
    };
    b.check = [c] { return c->check(); };
    return b;
}

BenchCase voids(const Period& p, const std::shared_ptr<bool>& voidsLoaded)
{
    auto c = std::make_shared<Compared>();
    BenchCase b;
    b.name = QStringLiteral("report-voids-%1").arg(QLatin1String(p.name));
    // Two voids a day over the five years of trade.
    b.setUp = [voidsLoaded] {
        // The flag is shared by the month and year cases, so whichever is set up first loads the
        // rows and the other finds them there. Loading twice would double the data being timed.
        if (*voidsLoaded)
            return true;
        // One transaction around the inserts spares a commit for each row. The flag takes the
        // commit's result, so after a failed commit the next setup tries again.
        Db::Transaction t;
        // Both end days are included: 30 November 2021 to 30 November 2026 is 1827 days, so 3654
        // rows, of which 60 fall in the month and 730 in the year. The pair for a day is one 'I'
        // and one 'R' with the same number, the day's Julian number cut to five digits: 2461375
        // becomes 61375 on the last day. Those numbers are what the report and the floor sum.
        for (QDate day = lastDay.addYears(-5); day <= lastDay; day = day.addDays(1))
            for (int n = 0; n < 2; ++n)
                Db::exec(QStringLiteral("INSERT INTO Voids (MyDate, Who, DocType, Number, Reason) "
                                        "VALUES (?, 'BENCH', ?, ?, 'BENCH VOID')"),
                         {Db::dateText(day), n ? QStringLiteral("R") : QStringLiteral("I"),
                          day.toJulianDay() % 100000});
        *voidsLoaded = t.commit();
        return *voidsLoaded;
    };
    b.run = [c, p] {
        QList<VoidsReport::Row> rows;
        if (!VoidsReport::read(&rows, p.from, p.until).isActive())
            return false;
        c->report = {int(rows.size()), 0};
        for (const VoidsReport::Row& r : std::as_const(rows))
            c->report.sum += r.number;
        return !VoidsReport::markup(rows).isEmpty();
    };
    // The range on the date index: the program's read is this plain one.
    b.floor = [c, p] {
        // The exclusive end is the day after until, so the month runs from 1 November to before 1
        // December. Column 4 is Number, the figure the run sums.
        c->floor = readAll(Db::exec(QStringLiteral("SELECT MyDate, Who, DocType, Reason, Number "
                                                   "FROM Voids WHERE MyDate>=? AND MyDate<?"),
                                    {Db::dateText(p.from), Db::dateText(p.until.addDays(1))}),
                           4);
        return c->floor.rows > 0;
    };
    b.check = [c] { return c->check(); };
    return b;
}

BenchCase dailySales()
{
    // 27 November 2026, a day inside the last month of trade.
    const QDate day = lastDay.addDays(-3);
    auto c = std::make_shared<Compared>();
    BenchCase b;
    b.name = QStringLiteral("report-daily-sales");
    b.run = [c, day] {
        QList<DailySalesReport::Row> rows;
        if (!DailySalesReport::read(&rows, day).isActive())
            return false;
        c->report = {int(rows.size()), 0};
        for (const DailySalesReport::Row& r : std::as_const(rows))
            c->report.sum += r.sales;
        return !DailySalesReport::markup(rows, day).isEmpty();
    };
    // The day's priced lines of posted documents summed by code.
    b.floor = [c, day] {
        // Grouping is by code alone, so the description and department go through MAX to give one
        // value even where lines of the same code differ. Column 4 is the summed price, compared
        // with the report's sales; quantity and cost are read but not compared.
        c->floor = readAll(
            Db::exec(QStringLiteral("SELECT l.Code, MAX(l.Description), SUM(l.Quantity), "
                                    "SUM(l.Cost), SUM(l.Price), MAX(l.Department) FROM (%1) l "
                                    "WHERE %2 GROUP BY l.Code")
                         .arg(floorLines(QStringLiteral("InvoiceNumber, Code, Description, "
                                                        "Quantity, Cost, Price, Department"),
                                         QStringLiteral("Price<>0")),
                              floorPosted("'I','RF'", "l.InvoiceNumber")),
                     twice(Db::dayRange(day))),
            4);
        return c->floor.rows > 0;
    };
    b.check = [c] { return c->check(); };
    return b;
}

BenchCase commission()
{
    auto c = std::make_shared<Compared>();
    BenchCase b;
    b.name = QStringLiteral("report-commission");
    b.run = [c] {
        QList<CommissionReport::Row> rows;
        if (!CommissionReport::read(&rows, lastDay).isActive())
            return false;
        c->report = {int(rows.size()), 0};
        for (const CommissionReport::Row& r : std::as_const(rows))
            c->report.sum += r.sales;
        return !CommissionReport::markup(rows).isEmpty();
    };
    // One statement over both line tables, each line marked live or not,
    // summed by sales person and mark.
    b.floor = [c] {
        // The Live mark is part of the grouping, so a sales person with lines in both tables gives
        // two rows, one live and one archived, and the report has to count them the same way. Only
        // 'I' documents qualify here, where the other floors also take 'RF'. The range is the
        // whole month holding the last day, and column 3 is the summed price.
        c->floor = readAll(
            Db::exec(QStringLiteral("SELECT l.Live, p.Name, p.Commision, SUM(l.Price) FROM "
                                    "(SELECT 1 AS Live, InvoiceNumber, SP, Price FROM InvoiceItem "
                                    "WHERE MyDate>=? AND MyDate<? UNION ALL SELECT 0, "
                                    "InvoiceNumber, SP, Price FROM InvoiceItemArchive WHERE "
                                    "MyDate>=? AND MyDate<?) l JOIN Personel p ON p.SP=l.SP "
                                    "WHERE %1 GROUP BY l.Live, p.SP, p.Name, p.Commision")
                         .arg(floorPosted("'I'", "l.InvoiceNumber")),
                     twice(Db::monthRange(lastDay))),
            3);
        return c->floor.rows > 0;
    };
    b.check = [c] { return c->check(); };
    return b;
}

BenchCase departmentPays(const Period& p)
{
    auto c = std::make_shared<Compared>();
    BenchCase b;
    b.name = QStringLiteral("report-department-pays-%1").arg(QLatin1String(p.name));
    b.run = [c, p] {
        DepartmentPaysReport::Result result;
        if (!DepartmentPaysReport::read(&result, p.from, p.until).isActive())
            return false;
        // Rows are the departments, and the figure is amount[0] alone, which the floor matches
        // with the cash share of the settled lines.
        c->report = {int(result.departments.size()), 0};
        for (const DepartmentPaysReport::payTypes& d : std::as_const(result.departments))
            c->report.sum += d.amount[0];
        return !DepartmentPaysReport::markup(result, p.from, p.until).isEmpty();
    };
    // One statement: all the lines of the range's invoices and refunds
    // settled by a receipt posted in the range, shared by the receipt's
    // cash (the bench's receipts are paid in cash); the departments apart.
    // SQLite and MariaDB fastest with each line table joined on its
    // InvoiceNumber index and the receipts as a set a journal (half the
    // time of the lines of both tables as one set, on a month); PostgreSQL
    // with the lines as one set, hashed (a year half as long again the
    // other way).
    b.floor = [c, p] {
        const Db::Range r = Db::daysRange(p.from, p.until);
        // Documents with a CrossRef of 0 are left out because the join below finds the receipt
        // through that number. This text holds four date placeholders, so each use of it needs one
        // twice(r).
        const QString documents = QStringLiteral(
            "SELECT MyNumber, CrossRef FROM Journal WHERE MyDate>=? AND MyDate<? AND Description "
            "IN ('I','RF') AND CrossRef<>0 UNION ALL SELECT MyNumber, CrossRef FROM "
            "JournalArchive WHERE MyDate>=? AND MyDate<? AND Description IN ('I','RF') AND "
            "CrossRef<>0");
        // A line's price is split in the proportion the receipt was paid: a line of 50 on a
        // receipt of 60 cash and 40 card counts as 50 * 60 / 100 = 30.
        const QString cash = QStringLiteral(
            "SUM(l.Price * r.CashAmount / (r.CashAmount + r.CardAmount + r.ChequeAmount + "
            "r.EFTAmount + r.CouponAmount + r.BadDebtAmount))");
        QString sql;
        QVariantList values;
        if (Db::engine() == Db::Engine::Postgres) {
            sql = QStringLiteral(
                      "SELECT l.Department, %1 FROM (%2) d JOIN Receipt r ON "
                      "r.MyNumber=d.CrossRef JOIN (SELECT InvoiceNumber, Department, Price FROM "
                      "InvoiceItem UNION ALL SELECT InvoiceNumber, Department, Price FROM "
                      "InvoiceItemArchive) l "
                      "ON l.InvoiceNumber=d.MyNumber WHERE d.CrossRef IN (SELECT MyNumber FROM "
                      "Journal WHERE MyDate>=? AND MyDate<? AND Description='R' UNION ALL SELECT "
                      "MyNumber FROM JournalArchive WHERE MyDate>=? AND MyDate<? AND "
                      "Description='R') GROUP BY l.Department")
                      .arg(cash, documents);
            // Eight values: the first four fill the documents subquery, which comes first in the
            // text, and the last four the receipt dates in the WHERE.
            values << twice(r) << twice(r);
        } else {
            // One SELECT for each line table, joined into a single statement by UNION ALL from the
            // second pass on. Each pass appends its own eight values, sixteen in the end, in the
            // order the text needs them.
            for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"}) {
                sql += QStringLiteral(
                           "%1SELECT l.Department, %2 FROM (%3) d JOIN Receipt r ON "
                           "r.MyNumber=d.CrossRef JOIN %4 l ON l.InvoiceNumber=d.MyNumber "
                           "WHERE (d.CrossRef IN (SELECT MyNumber FROM "
                           "Journal WHERE MyDate>=? AND MyDate<? AND Description='R') OR "
                           "d.CrossRef IN (SELECT MyNumber FROM JournalArchive WHERE MyDate>=? AND "
                           "MyDate<? AND Description='R')) GROUP BY l.Department")
                           .arg(sql.isEmpty() ? QString() : QStringLiteral(" UNION ALL "), cash,
                                documents, QLatin1String(lines));
                values << twice(r) << twice(r);
            }
        }
        QSqlQuery q = Db::exec(sql, values);
        // Only the sum is used from here. With a SELECT for each line table a department can come
        // back twice, once live and once archived, so t.rows may exceed the number of departments.
        Totals t = readAll(q, 1);
        // Departments are counted over all the range's invoices and refunds, settled or not, since
        // there is no CrossRef condition here. The plain UNION removes repeats within and between
        // the two line tables. The subquery replaces %1 in both places, which is why eight values
        // are bound.
        const int departments =
            Db::scalar(
                QStringLiteral("SELECT COUNT(*) FROM (SELECT Department FROM InvoiceItem WHERE "
                               "InvoiceNumber IN (%1) UNION SELECT Department FROM "
                               "InvoiceItemArchive WHERE InvoiceNumber IN (%1)) d")
                    .arg(QStringLiteral(
                        "SELECT MyNumber FROM Journal WHERE MyDate>=? AND MyDate<? AND "
                        "Description IN ('I','RF') UNION ALL SELECT MyNumber FROM JournalArchive "
                        "WHERE MyDate>=? AND MyDate<? AND Description IN ('I','RF')")),
                twice(r) + twice(r))
                .toInt();
        c->floor = {departments, t.sum};
        // A small shop's month may hold no settled lines; the check still
        // compares the two.
        return !q.lastError().isValid();
    };
    b.check = [c] { return c->check(); };
    return b;
}

} // namespace

// Ten cases: four reports for each of the two periods, then daily sales and commission. The
// context goes unused, as these cases call the reports and the database directly.
QList<BenchCase> salesReportCases(BenchContext&)
{
    QList<BenchCase> cases;
    // Created here, outside the loop, so that both voids cases hold the same flag; one made inside
    // voids would let each period load its own set.
    auto voidsLoaded = std::make_shared<bool>(false);
    for (const Period& p : periods)
        cases << purchases(p) << expenditure(p) << voids(p, voidsLoaded) << departmentPays(p);
    cases << dailySales() << commission();
    return cases;
}
