/*
 * Counts the client accounts created in each month of a six-month window with a single query and
 * prints them as one table row.
 */
#include "NewClientsReport.h"

#include "Db.h"
#include "ReportMarkup.h"

QSqlQuery NewClientsReport::read(QStringList* counts, const SixMonths& window)
{
    // Created holds a bare date: the bounds are first days, on its index.
    QVariantList values;
    // Each month runs from its first day up to, but not including, the first of the next: January
    // is 1 January to before 1 February.
    for (int i = 1; i <= 6; ++i)
        values << Db::dateText(window.month(i)) << Db::dateText(window.month(i).addMonths(1));
    // The last pair fills the WHERE clause, after the sums' twelve.
    values << Db::dateText(window.month(1)) << Db::dateText(window.end());
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT %1 FROM Clients WHERE Created>=? AND Created<?")
                     .arg(SixMonths::monthSums(QStringLiteral("1"), QStringLiteral("Created"))),
                 values);
    if (q.next())
        for (int i = 0; i < 6; ++i)
            *counts << QString::number(q.value(i).toLongLong());
    return q;
}

QString NewClientsReport::markup(const QStringList& counts, const SixMonths& window)
{
    ReportMarkup text(tr("New Clients Report"), QStringList{tr("Description")} + window.headings());
    text.head("chart", QStringLiteral("enabled"));
    text.head("export", QStringLiteral("enabled"));
    window.writeHead(text);
    text.row(QStringList{tr("New Clients")} + counts, -1);
    return text.finish();
}
