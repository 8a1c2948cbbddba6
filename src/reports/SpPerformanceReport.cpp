#include "SpPerformanceReport.h"

#include "Db.h"
#include "Dialect.h"
#include "PostedLines.h"
#include "ReportMarkup.h"

#include <QHash>
#include <QSqlError>

#include <algorithm>

QSqlQuery SpPerformanceReport::read(QList<Items>* rows, const SixMonths& window)
{
    // The archive over the window on its date index; a line counts when
    // its document is a sale posted and not voided (quotes, refunds and
    // voided invoices stay out), as in the inventory performance report.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT l.Description,l.SP,%1 FROM %2 "
                       "WHERE l.Category!='Notes' AND l.Category!='Remarks' AND l.MyDate>=? "
                       "AND l.MyDate<? AND %3 GROUP BY l.Description,l.SP")
            .arg(SixMonths::monthSums(QStringLiteral("l.Quantity"), QStringLiteral("l.MyDate")),
                 Db::dialect().byIndex(QStringLiteral("InvoiceItemArchive l"),
                                       QStringLiteral("InvoiceItemArchive_MyDate")),
                 PostedLines::posted("'I'")),
        window.bounds());
    struct Sums
    {
        QString description;
        QString sp;
        double month[6] = {};
        bool sold[6] = {};
    };
    // Spellings that differ only in case share one key and one row.
    QList<Sums> found;
    QHash<QString, qsizetype> byKey;
    while (q.next()) {
        const QString description = q.value(0).toString().toUpper();
        const QString sp = q.value(1).toString().toUpper();
        const QString key = description + QStringLiteral(" [") + sp + QLatin1Char(']');
        auto at = byKey.constFind(key);
        if (at == byKey.constEnd()) {
            at = byKey.insert(key, found.size());
            found.append({description, sp});
        }
        Sums& s = found[*at];
        // Each value converted once: the servers' drivers parse it anew.
        for (int i = 0; i < 6; ++i) {
            const QVariant sum = q.value(2 + i);
            if (sum.isNull())
                continue;
            s.month[i] += sum.toDouble();
            s.sold[i] = true;
        }
    }
    if (q.lastError().isValid())
        return q;
    // Ordered here, not by the engine: collations differ between engines.
    std::sort(found.begin(), found.end(), [](const Sums& a, const Sums& b) {
        return a.description != b.description ? a.description < b.description : a.sp < b.sp;
    });
    for (const Sums& s : std::as_const(found)) {
        Items row(s.description + QStringLiteral(" [") + s.sp + QLatin1Char(']'));
        for (int i = 0; i < 6; ++i)
            if (s.sold[i])
                row.setCol(i + 1, SixMonths::quantity(s.month[i], false));
        rows->append(row);
    }
    return q;
}

QString SpPerformanceReport::group(const QString& key)
{
    return key.left(key.lastIndexOf(QLatin1Char('[')));
}

QString SpPerformanceReport::markup(const QList<Items>& rows, const SixMonths& window)
{
    ReportMarkup text(tr("Sales Personel Performance Report"),
                      QStringList{tr("Description [S/P]")} + window.headings());
    text.head("chart", QStringLiteral("enabled"));
    text.head("export", QStringLiteral("enabled"));
    window.writeHead(text);
    QString previous;
    bool havePrevious = false;
    int shade = 1;
    for (const Items& r : rows) {
        const QString g = group(r.col0());
        if (!havePrevious || g != previous) {
            previous = g;
            havePrevious = true;
            shade = 1 - shade;
        }
        QStringList cells;
        for (int i = 0; i <= 6; ++i)
            cells << ReportMarkup::cell(r.col(i));
        text.row(cells, shade);
    }
    return text.finish();
}
