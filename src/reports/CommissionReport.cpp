#include "CommissionReport.h"

#include "Db.h"
#include "PostedLines.h"
#include "ReportMarkup.h"

QSqlQuery CommissionReport::read(QList<Row>* rows, const QDate& month)
{
    // Each table's lines summed per salesperson code before the join, so
    // that the month is read once whatever the number of people; a person
    // shares the sum of every line under the code.
    QString sql;
    for (const char* lines : {"InvoiceItemArchive", "InvoiceItem"}) {
        const bool live = qstrcmp(lines, "InvoiceItem") == 0;
        sql += QStringLiteral("%1SELECT %2, p.Name, p.Commision, s.Sales FROM (")
                   .arg(live ? QStringLiteral(" UNION ALL ") : QString(),
                        QLatin1String(live ? "1" : "0")) +
               PostedLines::select(lines, QStringLiteral("l.SP, SUM(l.Price) AS Sales"), QString(),
                                   "'I'") +
               QStringLiteral(" GROUP BY l.SP) s JOIN Personel p ON p.SP=s.SP");
    }
    QSqlQuery q = Db::exec(sql + QStringLiteral(" ORDER BY 1, 2"),
                           PostedLines::values(Db::monthRange(month), 2));
    while (q.isActive() && q.next()) {
        const double sum = q.value(3).toDouble();
        rows->append({q.value(1).toString(), sum, sum * q.value(2).toDouble() / 100.0,
                      q.value(0).toInt() == 1});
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
