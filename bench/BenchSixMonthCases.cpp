#include "BenchCase.h"
#include "BenchContext.h"

#include "Db.h"
#include "Dialect.h"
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
// last no upper): ten values, monthStarts() 1 to 5, in order.
QString floorMonthSums(const QString& what, const QString& day)
{
    QStringList sums{QStringLiteral("SUM(CASE WHEN %1<? THEN %2 END)")};
    for (int i = 1; i < 5; ++i)
        sums << QStringLiteral("SUM(CASE WHEN %1>=? AND %1<? THEN %2 END)");
    sums << QStringLiteral("SUM(CASE WHEN %1>=? THEN %2 END)");
    return sums.join(QLatin1Char(',')).arg(day, what);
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

// The archive read by its date index, as the reports read it.
QString archiveByDate()
{
    return Db::dialect().byIndex(QStringLiteral("InvoiceItemArchive l"),
                                 QStringLiteral("InvoiceItemArchive_MyDate"));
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
    inventory.floor = [inv] {
        Seen s;
        QSqlQuery names = Db::exec(QStringLiteral("SELECT Description FROM Inventory"));
        while (names.next())
            ++s.rows;
        // The catalogue's lines of posted sales in the window, live and
        // archived, summed by month in one pass over both.
        const QVariantList starts = monthStarts();
        QVariantList values = floorMonthValues();
        for (int table = 0; table < 2; ++table)
            values << QStringLiteral("Inventory") << starts.first() << starts.last();
        const QString sold = floorPosted("'I'");
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT l.Description,%1 FROM (SELECT l.Description,l.MyDate,"
                           "l.Quantity FROM InvoiceItem l WHERE l.Category=? AND l.MyDate>=? "
                           "AND l.MyDate<? AND %3 UNION ALL SELECT l.Description,l.MyDate,"
                           "l.Quantity FROM %2 WHERE l.Category=? AND l.MyDate>=? AND "
                           "l.MyDate<? AND %3) l GROUP BY l.Description")
                .arg(floorMonthSums(QStringLiteral("l.Quantity"), QStringLiteral("l.MyDate")),
                     archiveByDate(), sold),
            values);
        while (q.next())
            for (int i = 1; i <= 6; ++i)
                s.sum += q.value(i).toDouble();
        inv->floor = s;
        return q.isActive();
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
    // The six months' counts, as the report shows them, in one read of the
    // window on the index.
    clients.floor = [cli] {
        const QVariantList starts = monthStarts();
        QSqlQuery q =
            Db::exec(QStringLiteral("SELECT %1 FROM Clients WHERE Created>=? AND "
                                    "Created<?")
                         .arg(floorMonthSums(QStringLiteral("1"), QStringLiteral("Created"))),
                     floorMonthValues() + QVariantList{starts.first(), starts.last()});
        cli->floor = {1, 0};
        if (!q.next())
            return false;
        for (int i = 0; i < 6; ++i)
            cli->floor.sum += q.value(i).toDouble();
        return true;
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
    // remarks) summed by month for each description and sales person.
    people.floor = [sp] {
        Seen s;
        const QVariantList starts = monthStarts();
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT l.Description,l.SP,%1 FROM %2 WHERE l.MyDate>=? AND "
                           "l.MyDate<? AND l.Category NOT IN ('Notes','Remarks') AND %3 "
                           "GROUP BY l.Description,l.SP")
                .arg(floorMonthSums(QStringLiteral("l.Quantity"), QStringLiteral("l.MyDate")),
                     archiveByDate(), floorPosted("'I'")),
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
