#include "BenchCase.h"
#include "BenchContext.h"

#include "Db.h"
#include "Globals.h"
#include "InventoryPerformanceReport.h"
#include "NewClientsReport.h"
#include "SixMonths.h"
#include "SpPerformanceReport.h"
#include "Utility.h"

#include <QSqlQuery>

#include <memory>

namespace {

// A window of the synthetic shop whose older months are archived and
// whose later ones are live at the shop scale.
const QDate until(2026, 2, 10);

// Rows read and the sum of every figure in them.
struct Seen
{
    int rows = 0;
    double sum = 0;
};

Seen seenInRows(const QList<Items>& rows)
{
    Seen s{int(rows.size()), 0};
    for (const Items& r : rows)
        for (int i = 1; i <= 6; ++i)
            s.sum += utils->strNum(r.col(i), false);
    return s;
}

// The first days of the six months that end with until's, then the day
// after the last: seven bounds.
QVariantList monthStarts()
{
    QVariantList starts;
    const QDate first = QDate(until.year(), until.month(), 1).addMonths(-5);
    for (int i = 0; i <= 6; ++i)
        starts << Db::dateText(first.addMonths(i));
    return starts;
}

// A floor's six sums of `what` by month of l.MyDate, for a statement
// already bounded by the window (the first month needs no lower bound, the
// last no upper), named m1 to m6: ten values, monthStarts() 1 to 5, in
// order.
QString floorMonthSums(const QString& what, const QString& day)
{
    QStringList sums{QStringLiteral("SUM(CASE WHEN %1<? THEN %2 END)")};
    for (int i = 1; i < 5; ++i)
        sums << QStringLiteral("SUM(CASE WHEN %1>=? AND %1<? THEN %2 END)");
    sums << QStringLiteral("SUM(CASE WHEN %1>=? THEN %2 END)");
    for (qsizetype i = 0; i < sums.size(); ++i)
        sums[i] = sums.at(i).arg(day, what) + QStringLiteral(" AS m%1").arg(i + 1);
    return sums.join(QLatin1Char(','));
}

QVariantList floorMonthValues()
{
    const QVariantList starts = monthStarts();
    QVariantList values{starts.at(1)};
    for (int i = 1; i < 5; ++i)
        values << starts.at(i) << starts.at(i + 1);
    values << starts.at(5);
    return values;
}

QString compare(const Seen& report, const Seen& floor)
{
    if (report.rows == floor.rows && qAbs(report.sum - floor.sum) < 0.01)
        return QString();
    return QStringLiteral("report: %1 rows, %2; floor: %3 rows, %4")
        .arg(report.rows)
        .arg(report.sum)
        .arg(floor.rows)
        .arg(floor.sum);
}

struct Pair
{
    Seen report;
    Seen floor;
};

} // namespace

QList<BenchCase> sixMonthCases(BenchContext&)
{
    QList<BenchCase> cases;

    // "&Inventory Performance": the catalogue's descriptions and one
    // statement of six month sums over both line tables.
    auto inv = std::make_shared<Pair>();
    BenchCase inventory;
    inventory.name = QStringLiteral("report-inventory-performance");
    inventory.run = [inv] {
        QList<Items> rows;
        const SixMonths window(until);
        if (!InventoryPerformanceReport::read(&rows, QStringLiteral("Inventory"), true, window)
                 .isActive())
            return false;
        inv->report = seenInRows(rows);
        return !InventoryPerformanceReport::markup(rows, QStringLiteral("Inventory"), window)
                    .isEmpty();
    };
    // The catalogue's descriptions, and the month sums of the window's lines
    // of posted sales, live and archived, by description. (The catalogue
    // left-joined to those sums is one statement, but MariaDB joins them
    // without a key, the lines' descriptions being texts: a pass over the
    // sums for every item.)
    inventory.floor = [inv] {
        Seen s;
        QSqlQuery names = Db::exec(QStringLiteral("SELECT Description FROM Inventory"));
        while (names.next())
            ++s.rows;
        const QVariantList starts = monthStarts();
        const QVariantList window{starts.first(), starts.last()};
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT l.Description, %1 FROM (%2) l WHERE %3 GROUP BY l.Description")
                .arg(floorMonthSums(QStringLiteral("l.Quantity"), QStringLiteral("l.MyDate")),
                     floorLines(QStringLiteral("InvoiceNumber, Description, MyDate, Quantity"),
                                QStringLiteral("Category='Inventory'")),
                     floorPosted("'I'", "l.InvoiceNumber")),
            floorMonthValues() + window + window);
        while (q.next())
            for (int i = 1; i <= 6; ++i)
                s.sum += q.value(i).toDouble();
        inv->floor = s;
        return names.isActive() && q.isActive();
    };
    // Catalogue descriptions are unique in the synthetic shop, so every
    // description sold is counted once.
    inventory.check = [inv] { return compare(inv->report, inv->floor); };
    cases << inventory;

    // "&New Clients": one statement on the Created index.
    auto cli = std::make_shared<Pair>();
    BenchCase clients;
    clients.name = QStringLiteral("report-new-clients");
    clients.run = [cli] {
        QStringList counts;
        const SixMonths window(until);
        if (!NewClientsReport::read(&counts, window).isActive())
            return false;
        cli->report = {1, 0};
        for (const QString& c : std::as_const(counts))
            cli->report.sum += c.toDouble();
        return !NewClientsReport::markup(counts, window).isEmpty();
    };
    // The window's clients counted by month of their Created day (a
    // "YYYY-MM-DD" text on every engine), on its index.
    clients.floor = [cli] {
        const QVariantList starts = monthStarts();
        QSqlQuery q = Db::exec(QStringLiteral("SELECT SUBSTR(Created, 1, 7), COUNT(*) FROM Clients "
                                              "WHERE Created>=? AND Created<? GROUP BY "
                                              "SUBSTR(Created, 1, 7)"),
                               {starts.first(), starts.last()});
        cli->floor = {1, 0};
        while (q.next())
            cli->floor.sum += q.value(1).toDouble();
        return q.isActive();
    };
    clients.check = [cli] { return compare(cli->report, cli->floor); };
    cases << clients;

    // "S/P Performance": one statement over the archive's lines of posted sales.
    auto sp = std::make_shared<Pair>();
    BenchCase people;
    people.name = QStringLiteral("report-sp-performance");
    people.run = [sp] {
        QList<Items> rows;
        const SixMonths window(until);
        if (!SpPerformanceReport::read(&rows, window).isActive())
            return false;
        sp->report = seenInRows(rows);
        return !SpPerformanceReport::markup(rows, window).isEmpty();
    };
    // The archive's lines of posted sales in the window (no notes or
    // remarks) summed by month for each description and sales person; the
    // planner picks the index.
    people.floor = [sp] {
        Seen s;
        const QVariantList starts = monthStarts();
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT l.Description,l.SP,%1 FROM InvoiceItemArchive l WHERE "
                           "l.MyDate>=? AND l.MyDate<? AND l.Category NOT IN ('Notes','Remarks') "
                           "AND %2 GROUP BY l.Description,l.SP")
                .arg(floorMonthSums(QStringLiteral("l.Quantity"), QStringLiteral("l.MyDate")),
                     floorPosted("'I'", "l.InvoiceNumber")),
            floorMonthValues() + QVariantList{starts.first(), starts.last()});
        while (q.next()) {
            ++s.rows;
            for (int i = 2; i <= 7; ++i)
                s.sum += q.value(i).toDouble();
        }
        sp->floor = s;
        return q.isActive();
    };
    people.check = [sp] { return compare(sp->report, sp->floor); };
    cases << people;
    return cases;
}
