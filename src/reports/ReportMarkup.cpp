#include "ReportMarkup.h"

#include "Globals.h"
#include "Utility.h"

#include <QLocale>
#include <QRegularExpression>

#include <climits>
#include <cmath>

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
    static const char* const names[] = {"col0", "col1", "col2", "col3", "col4",
                                        "col5", "col6", "col7", "col8", "col9"};
    constexpr int most = int(std::size(names));
    const int count = qMin(int(cells.size()), columns);
    if (count > most) {
        cellsOf(cells);
        if (visual >= 0)
            doc.attr("visual", visual);
        doc.end();
        return;
    }
    // Written in one piece: a long report is mostly its rows.
    const char* attributes[most + 1];
    QStringView values[most + 1];
    for (int i = 0; i < count; ++i) {
        attributes[i] = names[i];
        values[i] = cells.at(i);
    }
    int written = count;
    // A one-digit code is a view of a fixed text: no text made per row.
    static constexpr char16_t digits[] = u"0123456789";
    const QString code = visual > 9 ? QString::number(visual) : QString();
    if (visual >= 0) {
        attributes[written] = "visual";
        values[written++] = visual > 9 ? QStringView(code) : QStringView(digits + visual, 1);
    }
    doc.element("item", attributes, values, written);
}

void ReportMarkup::plainRow(const QStringList& cells)
{
    row(cells, -1);
}

void ReportMarkup::cellsOf(const QStringList& cells)
{
    doc.begin("item");
    for (int i = 0; i < cells.size() && i < columns; ++i)
        doc.attr(QByteArray("col" + QByteArray::number(i)).constData(), cells.at(i));
}

QString ReportMarkup::finish()
{
    closeHead();
    return doc.finish();
}

namespace {

// Printable ASCII with single inner blanks: nothing to escape or simplify.
bool plainCell(const QString& text)
{
    const qsizetype n = text.size();
    const QChar* c = text.constData();
    if (n > 0 && (c[0] == QLatin1Char(' ') || c[n - 1] == QLatin1Char(' ')))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u < 0x20 || u >= 0x7f || u == '&' || u == '\'' || u == '"' || u == '<' || u == '>' ||
            (u == ' ' && c[i - 1] == QLatin1Char(' ')))
            return false;
    }
    return true;
}

} // namespace

QString ReportMarkup::cell(const QString& text)
{
    // Most cells are plain: they go in as they stand.
    return plainCell(text) ? text : utils->escapeXML(text, false);
}

QString ReportMarkup::dateTime(const QDateTime& when)
{
    // The fields as they read, formatted without the time zone: a local
    // date-time is converted again (the zone looked up) on every row.
    return QLocale().toString(QDateTime(when.date(), when.time(), Qt::UTC),
                              tr("d MMM yy  hh:mm:ss"));
}

ReportMarkup::DateTimes::DateTimes() : format(tr("d MMM yy  hh:mm:ss"))
{
    // Split where the time fields begin; quoted text and the fields that
    // mix the two (AP, the zone) keep the whole format.
    static const QString mixed = QStringLiteral("'aApPtz");
    for (const QChar c : std::as_const(format)) {
        if (mixed.contains(c))
            return;
    }
    const qsizetype time = format.indexOf(QRegularExpression(QStringLiteral("[hHms]")));
    if (time < 0 || format.mid(time).contains(QRegularExpression(QStringLiteral("[dMy]"))))
        return;
    datePart = format.left(time);
    timePart = format.mid(time);
    split = true;
    plainTime = timePart == QLatin1String("hh:mm:ss") && locale.zeroDigit() == QLatin1String("0");
}

QString ReportMarkup::DateTimes::operator()(const QDateTime& when)
{
    if (!split)
        return dateTime(when);
    if (when.date() != day || dayText.isNull()) {
        day = when.date();
        dayText = locale.toString(day, datePart);
    }
    const QTime t = when.time();
    if (!plainTime || !t.isValid())
        return dayText + locale.toString(t, timePart);
    const int fields[] = {t.hour(), t.minute(), t.second()};
    char text[8];
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = char('0' + fields[i] / 10);
        text[i * 3 + 1] = char('0' + fields[i] % 10);
        if (i < 2)
            text[i * 3 + 2] = ':';
    }
    return dayText + QLatin1String(text, 8);
}

QString ReportMarkup::money(double amount)
{
    // Never cut; a sum a hair below zero reads 0.00, not -0.00.
    return utils->centsStr(Money::cents(amount));
}

QString ReportMarkup::quantity(double quantity)
{
    // To the three decimals stored: summed tenths give no binary tail.
    const double q = Utility::roundQuantity(quantity) + 0.0;
    const double whole = std::trunc(q);
    if (q == whole && whole >= INT_MIN && whole <= INT_MAX)
        return QString::number(qint64(whole));
    return utils->numStr(q, 3, false);
}
