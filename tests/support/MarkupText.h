#pragma once

#include <QDomDocument>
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

// The elements named tag of a document, each as the values of the named
// attributes joined by "|".
inline QStringList values(const QString& doc, const char* tag, const char* names)
{
    QDomDocument d;
    d.setContent(doc);
    QStringList out;
    const QString name = QLatin1String(tag);
    for (QDomElement e = d.documentElement().firstChildElement(name); !e.isNull();
         e = e.nextSiblingElement(name)) {
        QStringList v;
        for (const QString& n : QString::fromLatin1(names).split(QLatin1Char(' ')))
            v << e.attribute(n);
        out << v.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace MarkupText
