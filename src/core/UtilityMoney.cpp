#include "Utility.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cmath>

namespace {

// Whole cents as QLocale::toString(c / 100.0, 'f', 2) spells them, made from
// the integer: the whole units grouped in the locale's digits, its decimal
// point and two digits; no double is worked out to its decimals.
QString centsText(const QLocale& locale, Money::Cents c)
{
    const Money::Cents whole = c / 100;
    const int part = static_cast<int>(std::abs(c % 100));
    QString text = locale.toString(static_cast<qlonglong>(whole));
    if (c < 0 && whole == 0)
        text.prepend(locale.negativeSign());
    text += locale.decimalPoint();
    const QString zero = locale.zeroDigit();
    if (zero.size() == 1) {
        text += QChar(zero.front().unicode() + part / 10);
        text += QChar(zero.front().unicode() + part % 10);
    } else {
        // Digits beyond one UTF-16 unit: the last two of 1xx as the locale
        // writes it, three digits of one width.
        const QString digits = locale.toString(static_cast<qlonglong>(100 + part));
        text += QStringView(digits).sliced(digits.size() / 3);
    }
    return text;
}

} // namespace

void Utility::setLocale(const QString& lc)
{
    // "English" is the C locale in Qt 6, which has no digit grouping.
    locale = lc == QLatin1String("English") ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                            : QLocale(lc);
    QLocale::setDefault(locale);
}

QString Utility::numStr(double v, int prec, bool round)
{
    // Whole units: cut toward zero, on the value to its last decimal shown
    // (3.9999999999999996 is 4).
    if (Rounding == 100 && round)
        return locale.toString(std::trunc(roundDecimals(v, prec)) + 0.0, 'f', 0);
    // An amount in whole cents, as most are, is spelt from its cents.
    if (prec == 2 && v != 0 && std::abs(v) < 1e13) {
        const auto c = static_cast<Money::Cents>(std::llround(v * 100));
        if (Money::amount(c) == v)
            return centsText(locale, c);
    }
    return locale.toString(v, 'f', prec);
}

QString Utility::centsStr(Money::Cents c) const
{
    // A document's figure is never cut: in a shop that rounds to whole
    // units one in whole units has no decimals, any other keeps its cents,
    // so the document adds up as printed.
    if (Rounding == 100 && c % 100 == 0)
        return locale.toString(static_cast<double>(c / 100), 'f', 0);
    return centsText(locale, c);
}

double Utility::strNum(const QString& v, bool round, bool* ok)
{
    const QString text = v.trimmed();
    double value = 0;
    if (!text.isEmpty()) {
        bool converted = false;
        value = locale.toDouble(text, &converted);
        if (!converted) {
            value = 0;
            if (ok)
                *ok = false;
        }
    }
    if (Rounding == 100 && round)
        return std::floor(value);
    return value;
}

QString Utility::getDiscountValue(int tier, char cur, const QString& disc)
{
    if (cur >= 'A' && cur <= 'J' && tier >= 0 && tier <= 2 && disc.contains(QLatin1Char(cur)))
        return QString::number(discMatrix[tier][cur - 'A'], 'g', 6);
    return QStringLiteral("0.0");
}

QString Utility::getMarkupValue(int tier)
{
    return QString::number(markups[tier], 'g', 6);
}

double Utility::calcTax(double price, double tax)
{
    return roundCents(price * tax);
}

double Utility::lessTax(double price, double tax1, double tax2)
{
    return roundCents(price / (1 + tax1 + tax2));
}

// On the decimal value the double stands for: 20.485 is held as 20.48499...,
// read back from its 15 significant digits it is 20.485 again. Huge or
// infinite values stay what they are: nothing is squeezed into an integer.
double Utility::roundDecimals(double value, int places)
{
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    // Read to 15 digits a value moves by less than 0.001 below 1e12: away
    // from a half it rounds as it stands, and only near one is it spelt out.
    if (std::abs(scaled) < 1e12 && std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) > 1e-3)
        return std::round(scaled) / scale;
    const double exact = QByteArray::number(scaled, 'g', 15).toDouble();
    return std::round(exact) / scale;
}

double Utility::roundCents(double amount)
{
    return roundDecimals(amount, 2);
}

double Utility::roundQuantity(double quantity)
{
    return roundDecimals(quantity, 3);
}

bool Utility::quantityOf(const QString& text, double* value) const
{
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    const QRegularExpression plainNumber(
        QStringLiteral("^-?([0-9]+(%1[0-9]*)?|%1[0-9]+)$").arg(point));
    const QString plain = text.trimmed();
    if (!plainNumber.match(plain).hasMatch())
        return false;
    bool ok = false;
    const double v = locale.toDouble(plain, &ok);
    if (ok && value)
        *value = roundQuantity(v);
    return ok;
}

double Utility::getRounding(double* val)
{
    return roundingAs(val, salesMode == 2);
}

double Utility::roundingAs(double* val, bool refund) const
{
    const Money::Cents total = Money::total(*val, refund);
    *val = Money::amount(total);
    return Money::amount(cashRounding(total));
}
