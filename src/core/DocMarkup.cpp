#include "DocMarkup.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {

const QLatin1String rootEnd("</helmark>");

} // namespace

DocMarkup::DocMarkup() : text(QStringLiteral("<helmark>\n")) {}

void DocMarkup::reopen()
{
    if (closed) {
        text.chop(rootEnd.size());
        closed = false;
    }
}

// Piece by piece: a long document takes no temporary text per attribute.
void DocMarkup::begin(const char* element)
{
    reopen();
    text += QLatin1String("  <");
    text += QLatin1String(element);
    text += QLatin1Char('\n');
}

void DocMarkup::attr(const char* name, const QString& value)
{
    reopen();
    text += QLatin1String("    ");
    bareAttr(name, value);
}

void DocMarkup::bareAttr(const char* name, const QString& value)
{
    reopen();
    text += QLatin1String(name);
    text += QLatin1String("=\"");
    text += value;
    text += QLatin1String("\"\n");
}

void DocMarkup::dates(const QDateTime& when, bool localDateTime)
{
    attr("date", textDate(when));
    attr("datetime", localDateTime ? DocMarkup::localDateTime(when) : textDateTime(when));
    attr("shortdate", shortDate(when.date()));
    attr("time", time(when.time()));
}

void DocMarkup::end()
{
    reopen();
    text += QLatin1String("  />\n");
}

QString DocMarkup::finish()
{
    // Closed in place and handed out shared: a long document is not copied.
    if (!closed) {
        text += rootEnd;
        closed = true;
    }
    return text;
}

QString DocMarkup::textDate(const QDateTime& when)
{
    return when.date().toString(Qt::TextDate);
}

QString DocMarkup::textDateTime(const QDateTime& when)
{
    return when.toString(Qt::TextDate);
}

QString DocMarkup::localDateTime(const QDateTime& when)
{
    return when.isValid() ? QLocale::system().toString(when, QLocale::ShortFormat) : QString();
}

QString DocMarkup::shortDate(const QDate& day)
{
    return day.toString(QCoreApplication::translate("Utility", "yyyy-MM-dd"));
}

QString DocMarkup::time(const QTime& at)
{
    return at.toString(QCoreApplication::translate("Utility", "hh:mm:ss"));
}

QString DocMarkup::wholePart(double quantity)
{
    const qlonglong whole = qlonglong(std::trunc(quantity));
    return whole == 0 ? QString() : QString::number(whole);
}
