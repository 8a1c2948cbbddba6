#pragma once

#include <QList>
#include <QtGlobal>

// Money in whole cents, and the one place its roundings are made: a line's
// amount, a document's taxes and total, the cash rounding by the unit. A
// figure is made once from a stored or entered number; sums of figures are
// exact, so a page that adds what documents printed gets what they printed.
namespace Money {

using Cents = qint64;

// The amount to the nearest cent, half away from zero, on the decimal value
// the double stands for (16.905 is held as 16.90499..., and is 1691 cents).
// A value that is no number, or beyond what cents can hold, is 0.
Cents cents(double amount);

// Cents as the double the rest of the program and the database take.
inline double amount(Cents c)
{
    return static_cast<double>(c) / 100.0;
}

// A total in whole cents: half away from zero, except that a refund's
// positive total drops a part of a cent. A whole cent never moves. Only
// Utility::getRounding() rounds so now; a document's figures are made by
// figures() and its booking holds them, so no document takes this rule.
Cents total(double amount, bool refund);

// The cash rounding of a total: the part above the last whole multiple of
// the unit (in cents), counted toward zero, with the total's sign. None for
// a unit of 0. The amount due is the total less it, so more never owes less.
Cents cashRounding(Cents total, int unit);

// A tax rate, stored as a fraction, in millionths.
struct Rates
{
    qint64 tax1 = 0;
    qint64 tax2 = 0;
    static Rates of(double rate1, double rate2);
};

// A line (or lines of one kind added up) as its taxes see it.
struct TaxLine
{
    Cents price = 0;
    bool taxed1 = false;
    bool taxed2 = false;
};

struct Taxes
{
    Cents tax1 = 0;
    Cents tax2 = 0;
};

// A document's two taxes, each rounded once on the document: its lines'
// exact taxes added up, half away from zero. Inclusive prices hold their
// taxes. With shares, each line's part: the parts add up to the taxes.
Taxes taxes(const QList<TaxLine>& lines, const Rates& rates, bool inclusive,
            QList<Taxes>* shares = nullptr);

// The same from a document's line amounts added up by their tax flags, as
// a statement over its lines reads them.
Taxes taxesOfSums(double only1, double only2, double both, const Rates& rates, bool inclusive);

// What a document prints, every figure in whole cents and adding up:
// total = subtotal + the taxes (exclusive) or the subtotal (inclusive);
// excluding = total - the taxes; due = total - rounding.
struct Figures
{
    Cents subtotal = 0;
    Cents tax1 = 0;
    Cents tax2 = 0;
    Cents total = 0;
    Cents rounding = 0;
    Cents due = 0;
    Cents excluding = 0;
    Cents excluding1 = 0;
    Cents excluding2 = 0;
};

Figures figures(const QList<TaxLine>& lines, const Rates& rates, bool inclusive, int unit,
                QList<Taxes>* shares = nullptr);

// The amount split over parts in proportion to the weights, the remainder
// going to the largest fractions first: the parts add up to the amount.
QList<Cents> split(Cents amount, const QList<Cents>& weights);

} // namespace Money
