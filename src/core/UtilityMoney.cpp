#include "Utility.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Half away from zero to whole cents; cents are counted in 64 bits.
double toCents(double a)
{
    a += a > 0 ? 0.005 : -0.005;
    return double(qint64(a * 100)) / 100;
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
    if (Rounding == 100 && round)
        return locale.toString(qlonglong(std::trunc(v)));
    return locale.toString(v, 'f', prec);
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
    return toCents(price * tax);
}

double Utility::lessTax(double price, double tax1, double tax2)
{
    return toCents(price / (1 + tax1 + tax2));
}

double Utility::roundCents(double amount)
{
    return double(qRound64(amount * 100)) / 100;
}

double Utility::roundQuantity(double quantity)
{
    return double(qRound64(quantity * 1000)) / 1000;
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
    if (*val == std::trunc(*val))
        return 0;
    double a = *val;
    a += (salesMode == 2 || a < 0) ? -0.005 : 0.005;
    *val = double(qint64(a * 100)) / 100;
    if (Rounding == 0)
        return 0;
    const double c = *val * 100;
    // Round the quotient to 6 places first, so 246.9999999 counts as 247 units.
    const double units = std::trunc(std::round(c / Rounding * 1e6) / 1e6);
    return (c - Rounding * units) / 100;
}
