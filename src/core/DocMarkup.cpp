#include "DocMarkup.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

DocMarkup::DocMarkup() : text(QStringLiteral("<helmark>\n")) {}

void DocMarkup::begin(const char* element)
{
    text += QStringLiteral("  <") + QLatin1String(element) + QLatin1Char('\n');
}

void DocMarkup::attr(const char* name, const QString& value)
{
    text += QStringLiteral("    ");
    bareAttr(name, value);
}

void DocMarkup::bareAttr(const char* name, const QString& value)
{
    text += QLatin1String(name) + QStringLiteral("=\"") + value + QStringLiteral("\"\n");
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
    text += QStringLiteral("  />\n");
}

QString DocMarkup::finish()
{
    return text + QStringLiteral("</helmark>");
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
