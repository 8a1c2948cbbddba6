#pragma once

#include <QList>
#include <QString>

#include <array>

// The price of a composition in each price tier (base, tier 1, tier 2), built
// from its lines: quantity x the item's price in the tier, less the line's
// discount percent. No tax or markup enters; the Discountable flag does not
// either. The composition editor and the price list both price with it.
namespace CompositionPrice {

using Tiers = std::array<double, 3>;

struct Line
{
    double quantity = 0;
    double discount = 0;      // percent off
    Tiers prices = {0, 0, 0}; // the item's catalogue prices; 0 for a missing item
};

// The tier totals: the sums of the unrounded line amounts. `amounts`, when
// given, receives each line's amounts in the order of the lines.
Tiers totals(const QList<Line>& lines, QList<Tiers>* amounts = nullptr);

// An amount as a cell or total shows it: two decimals, a point, no grouping.
QString text(double amount);

} // namespace CompositionPrice
