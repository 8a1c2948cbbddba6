#include "CommissionReport.h"

#include "Db.h"
#include "PostedLines.h"
#include "ReportMarkup.h"

QSqlQuery CommissionReport::read(QList<Row>* rows, const QDate& month)
{
    // Each table's lines summed per salesperson code, marked by their table,
    // before the people are joined: the month is read once whatever the
    // number of people (joined to the lines, or to one table's sums, an
    // engine may read the month again for each person). A person has the
    // whole sum of the code.
    QString sums;
    for (const char* lines : {"InvoiceItemArchive", "InvoiceItem"}) {
        const bool live = qstrcmp(lines, "InvoiceItem") == 0;
        if (live)
            sums += QStringLiteral(" UNION ALL ");
        sums += PostedLines::select(lines,
                                    QStringLiteral("%1 AS Live, l.SP, SUM(l.Price) AS Sales")
                                        .arg(QLatin1String(live ? "1" : "0")),
                                    QString(), "'I'") +
                QStringLiteral(" GROUP BY l.SP");
    }
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT s.Live, p.Name, p.Commision, s.Sales FROM (") + sums +
                     QStringLiteral(") s JOIN Personel p ON p.SP=s.SP ORDER BY 1, 2"),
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
