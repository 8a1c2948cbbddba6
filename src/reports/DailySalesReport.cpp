/*
 * Sums a day's quantity, cost and sales per item code and prints them with a closing totals row.
 * The database does the grouping in read(), while markup() adds up the totals itself from the rows
 * it is given.
 */
#include "DailySalesReport.h"

#include "Db.h"
#include "PostedLines.h"
#include "ReportMarkup.h"

QSqlQuery DailySalesReport::read(QList<Row>* rows, const QDate& day)
{
    // A code whose lines differ in description or department shows the
    // greatest of each.
    const QString lines = PostedLines::both(
        QStringLiteral("l.Code, l.Description, l.Quantity, l.Cost, l.Price, l.Department"),
        QStringLiteral("l.Price <> 0"), "'I','RF'");
    // Sorted by position: department, description, then code, which settles ties. Row holds the
    // department second although the query returns it last, so the value indexes below are out of
    // sequence; keep them in step with the SELECT list.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT s.Code, MAX(s.Description), SUM(s.Quantity), "
                                          "SUM(s.Cost), SUM(s.Price), MAX(s.Department) FROM (") +
                               lines + QStringLiteral(") s GROUP BY s.Code ORDER BY 6, 2, 1"),
                           PostedLines::values(Db::dayRange(day), 2));
    while (q.isActive() && q.next())
        rows->append({q.value(0).toString(), q.value(5).toString(), q.value(1).toString(),
                      q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()});
    return q;
}

QString DailySalesReport::markup(const QList<Row>& rows, const QDate& day)
{
    ReportMarkup text(
        tr("Stock Sales Report %1").arg(Db::dateText(day)),
        {tr("Code"), tr("Department"), tr("Description"), tr("Quantity"), tr("Cost"), tr("Sales")});
    text.head("sorting", QStringLiteral("false"));
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    // Counting from 0, these are quantity, cost and sales.
    for (const char* align : {"col3align", "col4align", "col5align"})
        text.head(align, QStringLiteral("right"));
    // Both sums start at zero, so a day without sales still ends in a totals row.
    double costs = 0;
    double sales = 0;
    for (const Row& r : rows) {
        text.row({ReportMarkup::cell(r.code), ReportMarkup::cell(r.department),
                  ReportMarkup::cell(r.description), ReportMarkup::quantity(r.quantity),
                  ReportMarkup::money(r.cost), ReportMarkup::money(r.sales)});
        costs += r.cost;
        sales += r.sales;
    }
    // The quantity cell is left blank; only cost and sales are totalled.
    text.row({QString(), QString(), ReportMarkup::cell(tr("Totals")), QString(),
              ReportMarkup::money(costs), ReportMarkup::money(sales)},
             4);
    return text.finish();
}
