/*
 * Builds a six-month sales table for a catalogue category. read() first lists the catalogue so
 * that unsold items keep a row, then runs a second query over the sold lines and places its
 * monthly figures through a hash from description to row index. markup() prints those rows under
 * the window's month headings.
 */
#include "InventoryPerformanceReport.h"

#include "Db.h"
#include "Dialect.h"
#include "PostedLines.h"
#include "ReportMarkup.h"

#include <QHash>
#include <QSqlError>

QSqlQuery InventoryPerformanceReport::read(QList<Items>* rows, const QString& category, bool sum,
                                           const SixMonths& window)
{
    // A table name cannot be bound as a parameter, so the category goes into the SQL text by way
    // of safeIdentifier(); further down it is bound as an ordinary value.
    const QString table = Db::safeIdentifier(category);
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Description FROM %1 ORDER BY Description").arg(table));
    if (q.lastError().isValid())
        return q;
    // The first row of each key takes the figures.
    QHash<QString, qsizetype> first;
    while (q.next()) {
        const QString key = q.value(0).toString().toUpper();
        // The size before the append is the index of the row about to be added: with 3 rows
        // present, the new key maps to 3. A repeated key still gets its own row but keeps the
        // first index.
        if (!first.contains(key))
            first.insert(key, rows->size());
        rows->append(Items(key));
    }

    // Both line tables over the window on their date index, summed by month;
    // a line counts when its document is a sale posted and not voided
    // (quotes, pending orders, refunds and voided invoices stay out).
    const QString lines =
        QStringLiteral("SELECT l.Description, l.MyDate, l.Quantity FROM %1 WHERE l.Category=? "
                       "AND l.MyDate>=? AND l.MyDate<? AND ") +
        PostedLines::posted("'I'");
    // Placeholders fill in the order they appear in the text: twelve month bounds for the sums in
    // the outer SELECT, then category and whole window once per line table.
    QVariantList values = window.bounds().mid(0, 12);
    const QVariantList whole = window.bounds().mid(12);
    values << category << whole << category << whole;
    q = Db::exec(
        QStringLiteral("SELECT Description,%1 FROM (%2 UNION ALL %3) l GROUP BY Description")
            .arg(SixMonths::monthSums(sum ? QStringLiteral("Quantity") : QStringLiteral("1")),
                 lines.arg(QLatin1String("InvoiceItem l")),
                 lines.arg(Db::dialect().byIndex(QStringLiteral("InvoiceItemArchive l"),
                                                 QStringLiteral("InvoiceItemArchive_MyDate")))),
        values);
    while (q.next()) {
        // Sold descriptions that match no catalogue key have no row to go to and are passed over.
        const auto at = first.constFind(q.value(0).toString());
        if (at == first.constEnd())
            continue;
        Items& row = (*rows)[*at];
        // Result column 0 is the description, so months 1 to 6 have the same index in the query
        // and in Items.
        for (int i = 1; i <= 6; ++i)
            row.setCol(i, SixMonths::quantity(q.value(i), true));
    }
    return q;
}

QString InventoryPerformanceReport::markup(const QList<Items>& rows, const QString& category,
                                           const SixMonths& window)
{
    ReportMarkup text(tr(category.toUtf8().constData()) + tr(" Report"),
                      QStringList{tr("Description")} + window.headings());
    text.head("chart", QStringLiteral("enabled"));
    text.head("export", QStringLiteral("enabled"));
    window.writeHead(text);
    for (const Items& r : rows) {
        QStringList cells;
        for (int i = 0; i <= 6; ++i)
            cells << ReportMarkup::cell(r.col(i));
        text.row(cells, -1);
    }
    return text.finish();
}
