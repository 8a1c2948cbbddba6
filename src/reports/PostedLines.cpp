#include "PostedLines.h"

namespace PostedLines {

QString posted(const char* codes, Lookup lookup)
{
    // Only PostgreSQL answers the set form from the journals' numbers read
    // once; SQLite and MariaDB probe either form line by line, the single
    // EXISTS the faster.
    if (Db::engine() != Db::Engine::Postgres)
        lookup = PerLine;
    // Each journal looked up by MyNumber on its own index.
    return QLatin1String(lookup == PerLine
                             ? "EXISTS (SELECT 1 FROM Journal j WHERE "
                               "j.MyNumber=l.InvoiceNumber AND j.Description IN (%1) "
                               "UNION ALL SELECT 1 FROM JournalArchive a WHERE "
                               "a.MyNumber=l.InvoiceNumber AND a.Description IN (%1))"
                             : "(EXISTS (SELECT 1 FROM Journal j WHERE "
                               "j.MyNumber=l.InvoiceNumber AND j.Description IN (%1)) "
                               "OR EXISTS (SELECT 1 FROM JournalArchive a WHERE "
                               "a.MyNumber=l.InvoiceNumber AND a.Description IN (%1)))")
        .arg(QLatin1String(codes));
}

QString select(const char* lines, const QString& columns, const QString& condition,
               const char* codes, Lookup lookup)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 l WHERE l.MyDate >= ? AND l.MyDate < ? ")
                      .arg(columns, QLatin1String(lines));
    if (!condition.isEmpty())
        sql += QStringLiteral("AND ") + condition + QLatin1Char(' ');
    return sql + QStringLiteral("AND ") + posted(codes, lookup);
}

QString both(const QString& columns, const QString& condition, const char* codes, Lookup lookup)
{
    return select("InvoiceItem", columns, condition, codes, lookup) +
           QStringLiteral(" UNION ALL ") +
           select("InvoiceItemArchive", columns, condition, codes, lookup);
}

QVariantList values(const Db::Range& range, int times)
{
    QVariantList out;
    for (int i = 0; i < times; ++i)
        out << range.from << range.to;
    return out;
}

} // namespace PostedLines
