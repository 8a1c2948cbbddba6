#pragma once

#include <QList>
#include <QString>

// Stock received from suppliers: the item search of the receive-stock
// dialog and the processing of its lines into one stock trace (StockTrace
// and its StockTraceItem lines), the items' stock and quantities on order,
// and, when asked, their prices. Every value is bound; texts are stored
// upper-cased. A read shows a database error through utils and returns
// false.
namespace StockReceiving {

// The largest stock level an item's column keeps, either sign.
constexpr double levelLimit = 999999999.999;

// The decimals the dialog shows: prices and costs, markups, quantities.
constexpr int moneyDecimals = 2;
constexpr int markupDecimals = 3;
constexpr int quantityDecimals = 3;

struct Hit
{
    QString description; // upper-cased
    QString code;
};

// The items whose stored code or description is the text, upper-cased.
bool exact(const QString& text, QList<Hit>* hits);
// The items whose description holds the text, upper-cased, by description.
bool partial(const QString& text, QList<Hit>* hits);

// An item as the dialog's editor shows it; every value empty or 0 when
// found is false.
struct Item
{
    bool found = false;
    QString supplier; // upper-cased
    QString uom;
    double onOrder = 0;
    double price = 0;
    double markup = 0;
    double cost = 0;
    double quantity = 0;
};
bool item(const QString& code, Item* out);

// A received line, or a stock-level adjustment, of one item.
struct Line
{
    double quantity = 0;
    QString uom;
    QString description;
    QString supplier;
    bool adjustment = false;
    double price = 0;
    double markup = 0;
    double cost = 0;
    QString code;
    // Price, markup and cost as the line shows them, for the log.
    QString priceText;
    QString markupText;
    QString costText;
};

// True when the line's price, markup or cost is not what is stored, each
// stored value taken as the dialog shows it.
bool differs(const Line& line, double price, double markup, double cost);

// Why an item's stock cannot become level: a level past what the stock
// column keeps, either sign, in words that name the item. Empty when it fits.
QString levelRefusal(const QString& description, const QString& code, double level);

// Writes one trace dated today for the logged-in user with the notes, and
// applies the lines in order: each raises its item's stock and, unless it
// is an adjustment, lowers its quantity on order (none left below 0), adds
// its trace line and, with adjustPrices, sets the item's price, markup and
// cost where the line differs, logged "Stock Price Adjustment". All in one transaction: after
// a failure nothing stays, the error has been shown and false is returned.
// A line that would take its item's stock past what the column keeps, with
// the stock as it stands and the lines before it, is refused so: nothing is
// written. trace receives the new trace's number.
bool process(const QString& notes, const QList<Line>& lines, bool adjustPrices,
             qlonglong* trace = nullptr);

} // namespace StockReceiving
