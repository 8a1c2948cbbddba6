/*
 * Two input validators judge the whole text on each change and refuse it with a beep or silently.
 * The money validator first finds out which separators are in use by formatting a known amount
 * through utils, so utils must exist before a non-empty text is checked.
 */
#include "Limit.h"

#include "Globals.h"
#include "Utility.h"

#include <QApplication>
#include <QWidget>

namespace {

// A null group means that no grouping character is accepted in the input.
struct Separators
{
    QChar point;
    QChar group; // null when the locale groups no digits
};

// The separators of the workstation's money text, told by a sample amount.
Separators separators()
{
    const QString sample = utils->numStr(123456789.12, 2, true);
    if (sample == QLatin1String("123.456.789,12"))
        return {QLatin1Char(','), QLatin1Char('.')};
    if (sample == QLatin1String("123 456 789.12"))
        return {QLatin1Char('.'), QLatin1Char(' ')};
    if (sample == QLatin1String("123456789.12"))
        return {QLatin1Char('.'), QChar()};
    // Stands for "123,456,789.12" and also for any format not matched above.
    return {QLatin1Char('.'), QLatin1Char(',')};
}

QValidator::State refuse()
{
    QApplication::beep();
    return QValidator::Invalid;
}

} // namespace

MoneyValidator::MoneyValidator(QWidget* parent, const char* name) : QValidator(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

MoneyValidator::~MoneyValidator() = default;

// The whole text is checked, not only the key just typed: a paste or a text
// set by the program passes the same rules.
QValidator::State MoneyValidator::validate(QString& input, int&) const
{
    // An empty field passes, so the user can delete the whole entry.
    if (input.isEmpty())
        return Acceptable;
    const Separators sep = separators();
    for (const QChar c : std::as_const(input)) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // A minus sign is neither digit nor separator, which is what keeps negative amounts out.
        if (!(digit || c == sep.point || (!sep.group.isNull() && c == sep.group)))
            return refuse();
    }
    if (input.count(sep.point) > 1)
        return refuse();
    // With "." as the point, "12.345" has size 6 and its point at 2, so 6 - 2 - 1 = 3 decimals are
    // refused; "12." has none and passes. Without a point the index is -1 and the test is skipped.
    const qsizetype last = input.lastIndexOf(sep.point);
    if (last >= 0 && input.size() - last - 1 > 2)
        return refuse();
    return Acceptable;
}

void MoneyValidator::fixup(QString& input) const
{
    const Separators sep = separators();
    // A negative amount loses its first character, then the rest is read again below.
    if (utils->strNum(input, true) < 0)
        input.remove(0, 1);
    const double amount = utils->strNum(input, true);
    if (input.count(sep.point) == 1 || (!sep.group.isNull() && input.count(sep.group) >= 1))
        input = utils->numStr(amount, 2, true);
    else
        input.setNum(amount, 'g', 6);
}

LimitValidator::LimitValidator(QWidget* parent, const char* name, int limit)
    : QValidator(parent), limit(limit)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

LimitValidator::~LimitValidator() = default;

QValidator::State LimitValidator::validate(QString& input, int&) const
{
    // Upper-casing comes before the length test because it can lengthen a text: "ß" becomes "SS",
    // which a limit of 1 refuses. The change is written back to the caller's text.
    input = input.toUpper();
    // Refused without a beep, unlike a text that is too long.
    if (input.startsWith(QLatin1Char(' ')))
        return Invalid;
    if (input.size() > limit)
        return refuse();
    return Acceptable;
}
