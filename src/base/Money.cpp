#include "Money.h"

#include <algorithm>
#include <cmath>

namespace {

using Wide = __int128;

constexpr qint64 rateScale = 1000000;
// Cents beyond this are no amount a till makes (nor a DECIMAL(12,2) holds).
constexpr double maxCents = 1e15;

// |v| x 100 as the decimal of 15 significant digits it stands for (4.52 x 100
// = 451.99999999999994 is 452, 1.005 x 100 = 100.49999999999999 is 100.5):
// its whole cents and whether the rest is half a cent or more. Worked out on
// the double's bits; no number is spelt out. None beyond maxCents.
struct Scaled
{
    Money::Cents whole = 0;
    bool half = false;
    bool negative = false;
};

Scaled decimalCents(double v)
{
    const double scaled = v * 100;
    if (!std::isfinite(scaled) || std::abs(scaled) >= maxCents)
        return {};
    const double a = std::abs(scaled);
    const double f = std::floor(a);
    const double part = a - f; // exact
    Scaled s{static_cast<Money::Cents>(f), false, scaled < 0};
    if (a >= 1e14) {
        // Whole at 15 digits: the part rounds, a half up.
        s.whole += part >= 0.5 ? 1 : 0;
        return s;
    }
    // Read to 15 digits the part moves by 0.05 at most (its last place is
    // a tenth or less): far below a half it stays below.
    if (part < 0.25)
        return s;
    // The decimals left to the part: 15 less the whole's digits; p = 10^them.
    Wide p = 1000000000000000;
    for (Money::Cents w = s.whole; w > 0; w /= 10)
        p /= 10;
    // part = m / 2^k exactly (k is 53 or 54 here). It reads as half or more
    // from (p - 1) / 2p on, as a whole from (2p - 1) / 2p on; neither is a
    // binary fraction, so no tie.
    int e = 0;
    const Wide m = static_cast<Wide>(std::ldexp(std::frexp(part, &e), 53));
    const Wide scaledPart = 2 * p * m;
    const int k = 53 - e;
    if (scaledPart >= ((2 * p - 1) << k))
        ++s.whole;
    else
        s.half = scaledPart >= ((p - 1) << k);
    return s;
}

// num / den to the nearest integer, half away from zero (den > 0).
Wide divided(Wide num, Wide den)
{
    const Wide q = num / den;
    const Wide r = num % den;
    if (2 * (r < 0 ? -r : r) >= den)
        return q + (num < 0 ? -1 : 1);
    return q;
}

// Gives left, a cent at a time, to the shares whose remainders are the
// largest in its direction (the least when it is negative).
QList<Money::Cents> handedOut(QList<Money::Cents> out, QList<std::pair<Wide, qsizetype>> rest,
                              Money::Cents left)
{
    std::stable_sort(rest.begin(), rest.end(), [left](const auto& a, const auto& b) {
        return left < 0 ? a.first < b.first : a.first > b.first;
    });
    const Money::Cents step = left < 0 ? -1 : 1;
    for (qsizetype k = 0; k < rest.size() && k < (left < 0 ? -left : left); ++k)
        out[rest[k].second] += step;
    return out;
}

// total shared over parts in proportion to them (sum their sum): each part
// cut toward zero, then what is left a cent at a time to the parts with the
// largest remainders in its direction. The shares add up to total.
QList<Money::Cents> shared(Money::Cents total, const QList<Wide>& parts, Wide sum)
{
    QList<Money::Cents> out(parts.size(), 0);
    if (sum == 0)
        return out;
    QList<std::pair<Wide, qsizetype>> rest;
    Money::Cents given = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Wide num = Wide(total) * parts[i];
        out[i] = static_cast<Money::Cents>(num / sum);
        given += out[i];
        const Wide r = num % sum;
        rest.append({sum < 0 ? -r : r, i});
    }
    return handedOut(out, rest, total - given);
}

// Exact amounts over den shared as whole cents adding up to total (their
// sum over den, rounded): each amount cut down, then a cent more to those
// with the largest remainders. Each share is its amount cut down or up, so
// within a cent of it, whatever the signs of the others.
QList<Money::Cents> sharedExactly(Money::Cents total, const QList<Wide>& exact, Wide den)
{
    QList<Money::Cents> out(exact.size(), 0);
    QList<std::pair<Wide, qsizetype>> rest;
    Money::Cents given = 0;
    for (qsizetype i = 0; i < exact.size(); ++i) {
        Wide q = exact[i] / den;
        Wide r = exact[i] % den;
        if (r < 0) {
            q -= 1;
            r += den;
        }
        out[i] = static_cast<Money::Cents>(q);
        given += out[i];
        rest.append({r, i});
    }
    return handedOut(out, rest, total - given);
}

} // namespace

namespace Money {

Cents cents(double amount)
{
    const Scaled s = decimalCents(amount);
    const Cents c = s.whole + (s.half ? 1 : 0);
    return s.negative ? -c : c;
}

Cents total(double amount, bool refund)
{
    const Scaled s = decimalCents(amount);
    if (refund && !s.negative)
        return s.whole;
    const Cents c = s.whole + (s.half ? 1 : 0);
    return s.negative ? -c : c;
}

Cents cashRounding(Cents total, int unit)
{
    return unit > 0 ? total % unit : 0;
}

Rates Rates::of(double rate1, double rate2)
{
    auto millionths = [](double r) {
        return std::isfinite(r) ? static_cast<qint64>(std::llround(r * rateScale)) : 0;
    };
    return {millionths(rate1), millionths(rate2)};
}

// Each line's share is within a cent of its own exact tax, whatever the
// other lines hold.
Taxes taxes(const QList<TaxLine>& lines, const Rates& rates, bool inclusive, QList<Taxes>* shares)
{
    // Every line's exact tax over one denominator: the two inclusive
    // divisors multiplied, or the rate's scale.
    const Wide one = rateScale;
    const Wide both = one + rates.tax1 + rates.tax2;
    const Wide only1 = one + rates.tax1;
    const Wide only2 = one + rates.tax2;
    const Wide den = inclusive ? only1 * only2 * both : one;
    auto exact = [&](const TaxLine& l, qint64 rate, bool taxed) -> Wide {
        if (!taxed)
            return 0;
        if (!inclusive)
            return Wide(l.price) * rate;
        const Wide divisor = l.taxed1 && l.taxed2 ? both : l.taxed1 ? only1 : only2;
        return Wide(l.price) * rate * (den / divisor);
    };

    QList<Wide> parts1;
    QList<Wide> parts2;
    Wide sum1 = 0;
    Wide sum2 = 0;
    for (const TaxLine& l : lines) {
        parts1.append(exact(l, rates.tax1, l.taxed1));
        parts2.append(exact(l, rates.tax2, l.taxed2));
        sum1 += parts1.last();
        sum2 += parts2.last();
    }
    const Taxes t{static_cast<Cents>(divided(sum1, den)), static_cast<Cents>(divided(sum2, den))};
    if (shares) {
        const QList<Cents> s1 = sharedExactly(t.tax1, parts1, den);
        const QList<Cents> s2 = sharedExactly(t.tax2, parts2, den);
        shares->clear();
        for (qsizetype i = 0; i < lines.size(); ++i)
            shares->append({s1[i], s2[i]});
    }
    return t;
}

Taxes taxesOfSums(double only1, double only2, double both, const Rates& rates, bool inclusive)
{
    return taxes(
        {{cents(only1), true, false}, {cents(only2), false, true}, {cents(both), true, true}},
        rates, inclusive);
}

Figures figures(const QList<TaxLine>& lines, const Rates& rates, bool inclusive, int unit,
                QList<Taxes>* shares)
{
    Figures f;
    for (const TaxLine& l : lines)
        f.subtotal += l.price;
    const Taxes t = taxes(lines, rates, inclusive, shares);
    f.tax1 = t.tax1;
    f.tax2 = t.tax2;
    f.total = inclusive ? f.subtotal : f.subtotal + f.tax1 + f.tax2;
    f.excluding = f.total - f.tax1 - f.tax2;
    f.excluding1 = f.total - f.tax1;
    f.excluding2 = f.total - f.tax2;
    f.rounding = cashRounding(f.total, unit);
    f.due = f.total - f.rounding;
    return f;
}

QList<Cents> split(Cents amount, const QList<Cents>& weights)
{
    QList<Wide> parts;
    Wide sum = 0;
    for (Cents w : weights) {
        parts.append(w);
        sum += w;
    }
    return shared(amount, parts, sum);
}

} // namespace Money
