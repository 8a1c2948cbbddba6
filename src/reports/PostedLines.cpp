#include "PostedLines.h"

namespace PostedLines {

QString posted(const char* codes)
{
    // Probed line by line on each journal's MyNumber index: the work grows
    // with the range's lines, never with the journals' history. (Two
    // EXISTS joined by OR let PostgreSQL hash both journals whole.)
    return QStringLiteral("EXISTS (SELECT 1 FROM Journal j WHERE j.MyNumber=l.InvoiceNumber AND "
                          "j.Description IN (%1) UNION ALL SELECT 1 FROM JournalArchive a WHERE "
                          "a.MyNumber=l.InvoiceNumber AND a.Description IN (%1))")
        .arg(QLatin1String(codes));
}

QString select(const char* lines, const QString& columns, const QString& condition,
               const char* codes)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 l WHERE l.MyDate >= ? AND l.MyDate < ? ")
                      .arg(columns, QLatin1String(lines));
    if (!condition.isEmpty())
        sql += QStringLiteral("AND ") + condition + QLatin1Char(' ');
    return sql + QStringLiteral("AND ") + posted(codes);
}

QString both(const QString& columns, const QString& condition, const char* codes)
{
    return select("InvoiceItem", columns, condition, codes) + QStringLiteral(" UNION ALL ") +
           select("InvoiceItemArchive", columns, condition, codes);
}

QVariantList values(const Db::Range& range, int times)
{
    QVariantList out;
    for (int i = 0; i < times; ++i)
        out << range.from << range.to;
    return out;
}

} // namespace PostedLines
