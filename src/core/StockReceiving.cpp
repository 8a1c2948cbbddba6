/*
 * Looks up inventory items for a receiving list and books that list into stock. The searches and
 * the item read are single queries; process does all its writing through one WriteBatch. It
 * creates the trace, takes its number, loads the present stock and prices, and checks the level
 * after every line before the first item is changed. Then it applies the lines in order and
 * finishes the batch, which decides whether anything stays. Codes and quantities go through the
 * same helpers in the check and in the writing, so both work on the same values.
 */
#include "StockReceiving.h"

#include "Db.h"
#include "Dialect.h"
#include "Env.h"
#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace StockReceiving {

namespace {

// The one form for writing texts, for finding a code in SQL and for the keys of the hashes in
// process. A code brought into another form would miss its entry there.
QString stored(const QString& text)
{
    return Db::storedText(text, true);
}

// A value at a scale: a column's, so that every engine stores the same
// number, or the dialog's, to compare with what it shows.
double scaled(double v, int decimals)
{
    // For example 2.3456 at 3 decimals becomes 2345.6, then 2346, then 2.346. Halves go away from
    // zero.
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// After an error out keeps what it held; otherwise its old content is replaced, by an empty list
// when nothing matched.
bool hits(QSqlQuery& q, QList<Hit>* out)
{
    if (utils->showDBError(q))
        return false;
    out->clear();
    while (q.next())
        out->append({q.value(0).toString().toUpper(), q.value(1).toString()});
    return true;
}

} // namespace

bool exact(const QString& text, QList<Hit>* out)
{
    // Codes and descriptions are stored upper-cased: two keyed lookups.
    const QString typed = text.toUpper();
    // One text can be the code of one item and the description of others, so several hits are
    // possible, in no set order.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Description,Code FROM Inventory WHERE Code=? OR Description=?"),
        {typed, typed});
    return hits(q, out);
}

// Searches descriptions alone; a part of a code finds nothing unless a description holds it too.
bool partial(const QString& text, QList<Hit>* out)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Description,Code FROM Inventory WHERE ") +
                     Db::Dialect::like(QStringLiteral("Description")) +
                     QStringLiteral(" ORDER BY Description"),
                 {QLatin1Char('%') + Db::Dialect::likeText(text.toUpper()) + QLatin1Char('%')});
    return hits(q, out);
}

// An unknown code is no error: the result is true, with found false and the fields cleared of any
// earlier item. Only a database error gives false, and out is then left as it was.
bool item(const QString& code, Item* out)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT UPPER(Supplier),UnitOfMeasure,OnOrder,Price,"
                                          "MarkUp,Cost,Quantity FROM Inventory WHERE Code=?"),
                           {code.toUpper()});
    if (utils->showDBError(q))
        return false;
    *out = Item();
    if (!q.next())
        return true;
    out->found = true;
    out->supplier = q.value(0).toString();
    out->uom = q.value(1).toString();
    out->onOrder = q.value(2).toDouble();
    out->price = q.value(3).toDouble();
    out->markup = q.value(4).toDouble();
    out->cost = q.value(5).toDouble();
    out->quantity = q.value(6).toDouble();
    return true;
}

// The line's own values are compared as they are, so they must already be at the dialog's
// decimals. A stored markup of 33.3333 is taken as 33.333 and equals a line showing 33.333, so an
// untouched line does not count as a change.
bool differs(const Line& line, double price, double markup, double cost)
{
    return scaled(price, moneyDecimals) != line.price ||
           scaled(markup, markupDecimals) != line.markup ||
           scaled(cost, moneyDecimals) != line.cost;
}

QString levelRefusal(const QString& description, const QString& code, double level)
{
    // Rounded before the test, so that the small error of adding doubles does not refuse a level
    // that is exactly at the limit.
    const double stock = Utility::roundQuantity(level);
    if (std::abs(stock) <= levelLimit)
        return {};
    // The limit takes the sign of the stock: a level of -1000000000 is reported against
    // -999999999.999.
    const QString limit = utils->numStr(std::copysign(levelLimit, stock), quantityDecimals, false);
    const QString text =
        stock > 0
            ? QCoreApplication::translate("Stock",
                                          "The stock of %1 (%2) would be %3, more than the till "
                                          "can record (%4).")
            : QCoreApplication::translate("Stock",
                                          "The stock of %1 (%2) would be %3, less than the till "
                                          "can record (%4).");
    // All four texts are put in by one call, so a "%1" inside a description is not replaced in
    // turn.
    return text.arg(description, code, utils->numStr(stock, quantityDecimals, false), limit);
}

bool process(const QString& notes, const QList<Line>& lines, bool adjustPrices, qlonglong* trace)
{
    Utility& u = *utils;
    // Remembers why the batch was given up, for the message after finish has returned false.
    bool noNumber = false;
    {
        // The block ends the batch's life before the function returns true.
        WriteBatch batch;
        batch.exec(
            QStringLiteral("INSERT INTO StockTrace (MyDate, SP, Notes) VALUES (?,?,?)"),
            {Db::dateText(Env::current()->now().date()), stored(u.getLogin()), stored(notes)});
        // Read on this connection: another till's trace cannot move it.
        const qlonglong number =
            batch.ok() ? Db::lastInsertId(QStringLiteral("stocktraceitem_seq")) : 0;
        if (batch.ok() && number <= 0) {
            noNumber = true;
            batch.abandon();
        }

        // The stored prices and stock of every line's item, read once; a
        // line's adjustment is what the next line of the item compares
        // with, its quantity what the next one adds to.
        struct Prices
        {
            QVariant price, markup, cost;
        };
        QHash<QString, Prices> prices;
        QHash<QString, double> levels;
        if (batch.ok()) {
            QStringList codes;
            for (const Line& line : lines)
                codes << stored(line.code);
            // An item on several lines is asked for once. Three different codes give the list
            // ?,?,? with three values bound to it.
            codes.removeDuplicates();
            QVariantList keys;
            for (const QString& code : std::as_const(codes))
                keys << code;
            QSqlQuery q = batch.exec(
                QStringLiteral(
                    "SELECT Code,Price,MarkUp,Cost,Quantity FROM Inventory WHERE Code IN (%1)")
                    .arg(QStringList(codes.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                keys);
            while (batch.ok() && q.next()) {
                const QString code = q.value(0).toString();
                // The level is needed for every run, the old prices just when prices are to be
                // adjusted.
                if (adjustPrices)
                    prices.insert(code, {q.value(1), q.value(2), q.value(3)});
                levels.insert(code, q.value(4).toDouble());
            }
        }
        // Every level on the way stays within its column: a statement
        // past it is refused by some engines and kept by others.
        for (const Line& line : lines) {
            const QString code = stored(line.code);
            // A code without an inventory row has no level to check, and the updates below match
            // no row for it.
            if (!batch.ok() || !levels.contains(code))
                continue;
            // Worked out line by line, not just for the end result: from a stock of 999999999, a
            // line of 5 followed by one of -10 is refused at the first, although the end would
            // fit.
            const double level = levels.value(code) + scaled(line.quantity, quantityDecimals);
            levels.insert(code, level);
            const QString refusal = levelRefusal(line.description, line.code, level);
            if (!refusal.isEmpty())
                batch.refuse(refusal + QStringLiteral("\n\n") +
                             QCoreApplication::translate(
                                 "Stock", "Nothing was received; the lines stay in the list. "
                                          "Take the quantity down, then process again."));
        }

        for (const Line& line : lines) {
            // Rounded as in the check above, so that the quantity added is the one that was
            // checked.
            const double q = scaled(line.quantity, quantityDecimals);
            const double price = scaled(line.price, 2);
            // Written with four decimals, one more than differs compares and the dialog shows.
            const double markup = scaled(line.markup, 4);
            const double cost = scaled(line.cost, 2);
            const QString code = stored(line.code);
            // An adjustment corrects the stock on hand alone: nothing was
            // ordered or received. A received line's own quantity on order
            // is floored here, the others' below.
            if (line.adjustment)
                batch.execPrepared(
                    QStringLiteral("UPDATE Inventory SET Quantity=Quantity+? WHERE Code=?"),
                    {q, code});
            else
                batch.execPrepared(
                    QStringLiteral("UPDATE Inventory SET Quantity=Quantity+?,OnOrder="
                                   "CASE WHEN OnOrder-?<0 THEN 0 ELSE OnOrder-? END "
                                   "WHERE Code=?"),
                    {q, q, q, code});
            // Adjustments get their trace line too, marked "Y". The lines carry the trace's
            // number, which ties them to the StockTrace row inserted first.
            batch.execPrepared(
                QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, "
                               "Description, Supplier, Adjustment, Price, MarkUp, Cost, Code) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                {number, q, stored(line.uom), stored(line.description), stored(line.supplier),
                 line.adjustment ? QStringLiteral("Y") : QStringLiteral("N"), price, markup, cost,
                 code});
            if (!adjustPrices || !batch.ok())
                continue;

            // Without a row the stored values read as 0.
            const Prices was = prices.value(code);
            if (!differs(line, was.price.toDouble(), was.markup.toDouble(), was.cost.toDouble()))
                continue;
            // The old values are logged as stored, the new ones as the line shows them. The entry
            // goes through the same batch, so it does not outlive a change that was not kept.
            u.logAction(batch, QStringLiteral("Stock Price Adjustment"),
                        QStringLiteral("%8 - Code %1, Price %2 -> %3, Markup %4 -> %5, "
                                       "Cost %6 -> %7")
                            .arg(line.code, was.price.toString(), line.priceText,
                                 was.markup.toString(), line.markupText, was.cost.toString(),
                                 line.costText, line.description),
                        '2');
            batch.execPrepared(
                QStringLiteral("UPDATE Inventory SET Price=?,MarkUp=?,Cost=? WHERE Code=?"),
                {price, markup, cost, code});
            // Keeps the copy in step with the table. With a stored price of 10.00 and two lines of
            // the item at 12.00, the first logs the change and the second finds no difference.
            if (prices.contains(code))
                prices.insert(code, {price, markup, cost});
        }
        // Once for the catalogue: no quantity on order is left below 0.
        batch.exec(QStringLiteral("UPDATE Inventory SET OnOrder=0 WHERE OnOrder<0"));

        if (!batch.finish(&u)) {
            if (noNumber)
                Prompt::warning(
                    nullptr, QCoreApplication::translate("Stock", "Receive Stock"),
                    QCoreApplication::translate("Stock", "The stock trace was given no number"));
            return false;
        }
        // Set after a successful finish only, so a caller never gets the number of a trace that
        // was not kept.
        if (trace)
            *trace = number;
    }
    return true;
}

} // namespace StockReceiving
