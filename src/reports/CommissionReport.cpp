/*
 * Totals a month's invoice lines per salesperson and works out the commission from the percentage
 * stored with that person. read() runs the same query on the archived lines and then on the live
 * ones, tagging each row with its source, and markup() uses that tag to choose the row's style.
 */
#include "CommissionReport.h"

#include "Db.h"
#include "PostedLines.h"
#include "ReportMarkup.h"

QSqlQuery CommissionReport::read(QList<Row>* rows, const QDate& month)
{
    const QVariantList values = PostedLines::values(Db::monthRange(month), 1);
    QSqlQuery q;
    // The order of the tables is the order of the rows in the report: archived first.
    for (const char* lines : {"InvoiceItemArchive", "InvoiceItem"}) {
        const QString sales =
            PostedLines::select(lines, QStringLiteral("l.SP, l.Price"), QString(), "'I'");
        q = Db::exec(QStringLiteral("SELECT p.Name, p.Commision, SUM(s.Price) FROM (") + sales +
                         QStringLiteral(") s JOIN Personel p ON p.SP=s.SP "
                                        "GROUP BY p.SP, p.Name, p.Commision ORDER BY p.Name"),
                     values);
        // If the second query fails, the archived rows are already in the list, so callers must
        // check the returned statement.
        if (!q.isActive())
            return q;
        const bool live = qstrcmp(lines, "InvoiceItem") == 0;
        while (q.next()) {
            const double sum = q.value(2).toDouble();
            // Commision is a percentage: sales of 250 at a rate of 4 give 10.
            rows->append({q.value(0).toString(), sum, sum * q.value(1).toDouble() / 100.0, live});
        }
    }
    return q;
}

QString CommissionReport::markup(const QList<Row>& rows)
{
    ReportMarkup text(tr("Sales Commission Report"),
                      {tr("Sales Person"), tr("Total Sales."), tr("Commission")});
    text.head("chart", QStringLiteral("disabled"));
    text.head("export", QStringLiteral("enabled"));
    text.head("col1align", QStringLiteral("right"));
    text.head("col2align", QStringLiteral("right"));
    for (const Row& r : rows)
        text.row({ReportMarkup::cell(r.name), ReportMarkup::money(r.sales),
                  ReportMarkup::money(r.commission)},
                 r.live ? 2 : 0);
    return text.finish();
}
