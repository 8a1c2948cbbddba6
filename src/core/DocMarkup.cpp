/*
 * Builds a document as one growing string, from the root's start tag set by the constructor to the
 * end tag added on finishing. An element is written either piece by piece, with begin, attributes
 * and end in that order, or whole in one call. Each writing call first takes off an end tag left
 * by an earlier finish, so text can be taken and the document continued. The remaining functions
 * format dates, amounts and quantities for use as values.
 */
#include "DocMarkup.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

const QLatin1String rootEnd("</helmark>");

} // namespace

DocMarkup::DocMarkup() : text(QStringLiteral("<helmark>\n")) {}

void DocMarkup::reopen()
{
    // The chop relies on the end tag being the very last text, which holds because each writer
    // comes through here before it appends.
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

// The value is written as it stands, so the caller must have escaped it: a quotation mark inside
// would end the attribute early.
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
    // The parameter hides the static function of the same name, hence the class qualifier.
    attr("datetime", localDateTime ? DocMarkup::localDateTime(when) : textDateTime(when));
    attr("shortdate", shortDate(when.date()));
    attr("time", time(when.time()));
}

void DocMarkup::end()
{
    reopen();
    text += QLatin1String("  />\n");
}

void DocMarkup::element(const char* element, const char* const* names, const QStringView* values,
                        int count)
{
    reopen();
    const qsizetype elementLength = qsizetype(qstrlen(element));
    // Three characters for the indented opening bracket, one for the line break, five for the
    // closing line. An "item" with value="12" takes 13 + 15 = 28.
    qsizetype length = 3 + elementLength + 1 + 5;
    for (int i = 0; i < count; ++i)
        length += 4 + qsizetype(qstrlen(names[i])) + 2 + values[i].size() + 2;
    const qsizetype at = text.size();
    text.resize(at + length);
    // Taken only after the resize, which may move the buffer. The lengths above must match the
    // writes below exactly, since nothing checks the bounds while copying.
    char16_t* out = reinterpret_cast<char16_t*>(text.data()) + at;
    auto latin = [&out](const char* s) {
        // Through uchar, so that a character above 127 is not sign-extended into a wrong code
        // unit.
        while (*s)
            *out++ = char16_t(uchar(*s++));
    };
    latin("  <");
    latin(element);
    latin("\n");
    for (int i = 0; i < count; ++i) {
        latin("    ");
        latin(names[i]);
        latin("=\"");
        std::copy_n(values[i].utf16(), values[i].size(), out);
        out += values[i].size();
        latin("\"\n");
    }
    latin("  />\n");
    Q_ASSERT(out == reinterpret_cast<char16_t*>(text.data()) + text.size());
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

// The pattern itself is translated, so a language can bring its own order of day, month and year.
QString DocMarkup::shortDate(const QDate& day)
{
    return day.toString(QCoreApplication::translate("Utility", "yyyy-MM-dd"));
}

QString DocMarkup::time(const QTime& at)
{
    return at.toString(QCoreApplication::translate("Utility", "hh:mm:ss"));
}

QString DocMarkup::fixed(qint64 cents)
{
    // 12345 gives "123.45" and -5 gives "-0.05".
    return QString::number(double(cents) / 100.0, 'f', 2);
}

QString DocMarkup::wholePart(double quantity)
{
    // 2.75 gives "2" and -2.75 gives "-2"; 0.5 is cut to 0 and gives an empty text.
    const qlonglong whole = qlonglong(std::trunc(quantity));
    return whole == 0 ? QString() : QString::number(whole);
}
