/*
 * Sums discounted line amounts per price tier and formats an amount.
 */
#include "CompositionPrice.h"

namespace CompositionPrice {

Tiers totals(const QList<Line>& lines, QList<Tiers>* amounts)
{
    Tiers sum = {0, 0, 0};
    if (amounts)
        amounts->clear();
    for (const Line& line : lines) {
        Tiers a;
        for (int t = 0; t < 3; ++t) {
            a[t] = line.quantity * line.prices[t];
            // Two items at 50.00 less 10 percent: 100 - (10 * 100) / 100 = 90.
            a[t] = a[t] - (line.discount * a[t]) / 100;
            sum[t] += a[t];
        }
        if (amounts)
            amounts->append(a);
    }
    return sum;
}

QString text(double amount)
{
    return QString::asprintf("%.02f", amount);
}

} // namespace CompositionPrice
