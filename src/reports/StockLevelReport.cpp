/*
 * Shows the stock of each inventory item with a colour code for its reorder state, either with
 * prices and value or with a blank column for a hand count. read() loads the rows, and markup()
 * asks visual() for the code of each one as it writes it.
 */
#include "StockLevelReport.h"

#include "Db.h"
#include "Globals.h"
#include "QuantityText.h"
#include "ReportMarkup.h"
#include "Utility.h"

#include <cmath>

QSqlQuery StockLevelReport::read(QList<Row>* rows)
{
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT Code, Department, Description, UnitOfMeasure, Quantity, ReOrder, "
        "OnOrder, Price, Cost FROM Inventory ORDER BY Department, Description, Code"));
    while (q.isActive() && q.next())
        rows->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble(),
                      q.value(6).toDouble(), q.value(7).toDouble(), q.value(8).toDouble()});
    return q;
}

int StockLevelReport::visual(const Row& row)
{
    // In the thousandths the columns keep: 0.1 + 0.2 on order meets 0.3.
    const auto milli = [](double v) { return std::llround(v * 1000); };
    // Tested first, as a row that is short even with its orders would mostly pass the next test
    // too. With a reorder level of 10 and 4 in stock, 3 on order gives 2, while 8 on order gives
    // 1; 15 in stock gives 0. An item with all three at zero gives 2.
    if (milli(row.reOrder) >= milli(row.quantity) + milli(row.onOrder))
        return 2;
    return milli(row.quantity) <= milli(row.reOrder) ? 1 : 0;
}

QString StockLevelReport::markup(const QList<Row>& rows, bool detailed)
{
    QStringList headings{tr("Code"), tr("Department"), tr("Description"),
                         tr("UOM"),  tr("Quantity"),   tr("On Order")};
    if (detailed)
        headings << tr("Price") << tr("Cost") << tr("Value OH");
    else
        headings << tr("Hand Count");
    ReportMarkup text(tr(" Stock Levels Report"), headings);
    text.head("chart", QStringLiteral("false"));
    text.head("export", QStringLiteral("enabled"));
    // Columns 0 to 3 are text; the numbers start at 4 and run to 8 when detailed, else to 6.
    for (int c = 4; c < headings.size(); ++c)
        text.head(QStringLiteral("col%1align").arg(c).toLatin1().constData(),
                  QStringLiteral("right"));
    // Quantities with two decimals, never cut to whole units as money may be.
    const auto quantity = [](double q) { return quantityText(*utils, q, 2, false); };
    for (const Row& r : rows) {
        QStringList cells{ReportMarkup::cell(r.code),
                          ReportMarkup::cell(r.department),
                          ReportMarkup::cell(r.description),
                          ReportMarkup::cell(r.unit),
                          quantity(r.quantity),
                          quantity(r.onOrder)};
        // These cells must follow the order of the headings chosen above.
        if (detailed)
            cells << ReportMarkup::money(r.price) << ReportMarkup::money(r.cost)
                  << ReportMarkup::money(r.cost * r.quantity);
        else
            cells << QString();
        text.row(cells, visual(r));
    }
    return text.finish();
}
