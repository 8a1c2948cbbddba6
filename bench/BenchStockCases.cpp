/*
 * Times three stock operations, two catalogue searches and a delivery of 20 items, each against a
 * floor of plain SQL for the same work. The cases are sets of lambdas that outlive the function,
 * so what passes between them sits behind shared pointers they copy. The searches only read, while
 * the delivery's run and floor both add stock to the same items. Its check therefore counts the
 * deliveries from both sides, starting from the stock level that the set-up reads.
 */
#include "BenchCase.h"
#include "BenchContext.h"
#include "BenchShop.h"

#include "Db.h"
#include "DbPrepared.h"
#include "Env.h"
#include "StockReceiving.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <memory>

namespace {

// Goes by the recorded error alone, so a SELECT that matches no rows still counts as having run.
bool ran(const QSqlQuery& q)
{
    return !q.lastError().isValid();
}

// Counts by stepping to the end, so every row is fetched and the query has no current row
// afterwards.
int rowsOf(QSqlQuery& q)
{
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

} // namespace

QList<BenchCase> stockCases(BenchContext&)
{
    QList<BenchCase> cases;

    // An item typed by its whole description into the receive-stock
    // dialog, against a lookup by its key.
    // Within the small shop too, and not the item the catalogue cases rename.
    const int item = 1234 % 2000;
    BenchCase exact;
    exact.name = QStringLiteral("stock-search-exact");
    // The description is typed in lower case, so the search has to match regardless of case, and
    // it must give exactly one hit with this item's code.
    exact.run = [item] {
        QList<StockReceiving::Hit> hits;
        return StockReceiving::exact(BenchShop::itemDescription(item).toLower(), &hits) &&
               hits.size() == 1 && hits.first().code == BenchShop::itemCode(item);
    };
    exact.floor = [item] {
        return Db::exec(QStringLiteral("SELECT Description,Code FROM Inventory WHERE Code=?"),
                        {BenchShop::itemCode(item)})
            .next();
    };
    cases << exact;

    // Part of a description: every item of two words.
    const QString part = QStringLiteral("honey jam");
    // First holds the count from the run, second the count from the floor.
    auto found = std::make_shared<std::pair<int, int>>(0, 0);
    BenchCase partial;
    partial.name = QStringLiteral("stock-search-partial");
    partial.run = [part, found] {
        QList<StockReceiving::Hit> hits;
        const bool ok = StockReceiving::partial(part, &hits);
        found->first = int(hits.size());
        return ok;
    };
    // The pattern becomes %HONEY JAM%, so the two words must stand side by side in that order. It
    // holds no '!', so nothing in it is escaped.
    partial.floor = [part, found] {
        QSqlQuery q = Db::exec(
            QStringLiteral(
                "SELECT Description,Code FROM Inventory WHERE Description LIKE ? ESCAPE '!'"),
            {QLatin1Char('%') + part.toUpper() + QLatin1Char('%')});
        found->second = rowsOf(q);
        return ran(q);
    };
    // Equal counts are not enough: zero on both sides is reported too, since a search that finds
    // nothing measures nothing.
    partial.check = [found] {
        return found->first == found->second && found->first > 0
                   ? QString()
                   : QStringLiteral("%1 found, the floor %2").arg(found->first).arg(found->second);
    };
    cases << partial;

    // A delivery of 20 items with the prices checked: the trace, each
    // line's stock and trace line, the prices read once, the floor once.
    struct Delivery
    {
        QList<StockReceiving::Line> lines;
        QStringList codes;
        double before = 0;
        // Deliveries booked since the set-up, by the run and the floor together.
        int applied = 0;
    };
    auto d = std::make_shared<Delivery>();
    BenchCase process;
    process.name = QStringLiteral("stock-process-20");
    process.setUp = [d] {
        d->lines.clear();
        d->codes.clear();
        for (int i = 0; i < 20; ++i)
            d->codes << BenchShop::itemCode(i * 97 + 13);
        // One placeholder per code. The rows may come back in another order than the codes, so
        // nothing here pairs them by position.
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT Code,Description,UnitOfMeasure,Price,MarkUp,Cost FROM "
                           "Inventory WHERE Code IN (%1)")
                .arg(QStringList(d->codes.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            QVariantList(d->codes.cbegin(), d->codes.cend()));
        while (q.next()) {
            StockReceiving::Line line;
            line.quantity = 2;
            line.code = q.value(0).toString();
            line.description = q.value(1).toString();
            line.uom = q.value(2).toString();
            line.supplier = QStringLiteral("BENCH SUPPLIES");
            // As the dialog shows them: the prices stand.
            line.price = std::round(q.value(3).toDouble() * 100) / 100;
            // Markup keeps three decimals where money keeps two: 12.3456 becomes 12.346.
            line.markup = std::round(q.value(4).toDouble() * 1000) / 1000;
            line.cost = std::round(q.value(5).toDouble() * 100) / 100;
            d->lines << line;
        }
        // The baseline for the check, read before any delivery and together with the count going
        // back to 0.
        d->before = Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"),
                               {d->codes.first()})
                        .toDouble();
        d->applied = 0;
        return d->lines.size() == 20;
    };
    process.run = [d] {
        const bool ok = StockReceiving::process(QStringLiteral("BENCH"), d->lines, true);
        // Adds 1 for a success and 0 for a failure, so a refused delivery does not raise the
        // expected stock.
        d->applied += ok;
        return ok;
    };
    process.floor = [d] {
        Db::Transaction t;
        if (!ran(Db::exec(QStringLiteral("INSERT INTO StockTrace (MyDate, SP, Notes) "
                                         "VALUES (?, 'BENCH', 'BENCH')"),
                          {Db::dateText(Env::current()->now().date())})))
            return false;
        const qlonglong trace = Db::lastInsertId(QStringLiteral("stocktraceitem_seq"));
        QSqlQuery prices = Db::exec(
            QStringLiteral("SELECT Code,Price,MarkUp,Cost FROM Inventory WHERE Code IN (%1)")
                .arg(QStringList(d->codes.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            QVariantList(d->codes.cbegin(), d->codes.cend()));
        // The prices are fetched but not compared; only the number of rows matters here.
        if (rowsOf(prices) != 20)
            return false;
        // Per line, kept prepared as the program keeps them.
        for (const StockReceiving::Line& line : std::as_const(d->lines)) {
            // Quantity rises and OnOrder falls by the same amount, so an item with 1 on order that
            // receives 2 stands at -1 until the statement after the loop.
            if (!Db::execPrepared(QStringLiteral("UPDATE Inventory SET Quantity=Quantity+?,"
                                                 "OnOrder=OnOrder-? WHERE Code=?"),
                                  {line.quantity, line.quantity, line.code})
                     .isActive() ||
                !Db::execPrepared(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, "
                                                 "Quantity, Description, Code) VALUES (?,?,?,?)"),
                                  {trace, line.quantity, line.description, line.code})
                     .isActive())
                return false;
        }
        // Brings every negative OnOrder back to 0, across the whole table and not just these 20
        // items.
        if (!ran(Db::exec(QStringLiteral("UPDATE Inventory SET OnOrder=0 WHERE OnOrder<0"))))
            return false;
        d->applied += 1;
        return t.commit();
    };
    process.check = [d] {
        const double now = Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"),
                                      {d->codes.first()})
                               .toDouble();
        // Each delivery adds 2 of each item: from 50, three runs and two floors give 60. Only the
        // first code's stock is compared.
        const double expected = d->before + 2.0 * d->applied;
        return qAbs(now - expected) < 0.0005
                   ? QString()
                   : QStringLiteral("stock %1, expected %2").arg(now).arg(expected);
    };
    cases << process;
    return cases;
}
