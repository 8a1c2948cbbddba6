#pragma once

#include <QString>
#include <QStringList>

// Documents in the markup as the builders write them, for comparisons.
namespace MarkupText {

// A document without its head: the items and the tail as written.
inline QString body(const QString& doc)
{
    const qsizetype item = doc.indexOf(QLatin1String("  <item"));
    return doc.mid(item >= 0 ? item : doc.indexOf(QLatin1String("  <tail")));
}

// An element with its attributes ("name=\"value\""), one on a line.
inline QString element(const char* name, const QStringList& attributes)
{
    QString text = QStringLiteral("  <%1\n").arg(QLatin1String(name));
    for (const QString& a : attributes)
        text += QStringLiteral("    ") + a + QLatin1Char('\n');
    return text + QStringLiteral("  />\n");
}

} // namespace MarkupText
