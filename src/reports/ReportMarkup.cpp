#include "ReportMarkup.h"

#include "Globals.h"
#include "Utility.h"

#include <QLocale>

ReportMarkup::ReportMarkup(const QString& title, const QStringList& headings)
    : columns(int(headings.size()))
{
    doc.begin("head");
    doc.attr("type", QStringLiteral("report"));
    doc.attr("title", title);
    doc.attr("columns", columns);
    for (int i = 0; i < columns; ++i)
        doc.attr(QByteArray("col" + QByteArray::number(i)).constData(), headings.at(i));
}

void ReportMarkup::head(const char* name, const QString& value)
{
    Q_ASSERT(headOpen);
    doc.attr(name, value);
}

void ReportMarkup::closeHead()
{
    if (headOpen) {
        doc.end();
        headOpen = false;
    }
}

void ReportMarkup::row(const QStringList& cells, int visual)
{
    closeHead();
    doc.begin("item");
    for (int i = 0; i < cells.size() && i < columns; ++i)
        doc.attr(QByteArray("col" + QByteArray::number(i)).constData(), cells.at(i));
    if (visual >= 0)
        doc.attr("visual", visual);
    doc.end();
}

QString ReportMarkup::finish()
{
    closeHead();
    return doc.finish();
}

QString ReportMarkup::cell(const QString& text)
{
    return utils->escapeXML(text, false);
}

QString ReportMarkup::dateTime(const QDateTime& when)
{
    // The fields as they read, formatted without the time zone: a local
    // date-time is converted again (the zone looked up) on every row.
    return QLocale().toString(QDateTime(when.date(), when.time(), Qt::UTC),
                              tr("d MMM yy  hh:mm:ss"));
}
