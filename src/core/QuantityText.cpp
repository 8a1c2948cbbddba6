#include "QuantityText.h"

#include "Utility.h"

#include <cmath>

QString quantityText(Utility& u, double quantity, int wholePrec, bool round)
{
    // To the three decimals stored: summed tenths give no binary tail.
    const double q = Utility::roundQuantity(quantity) + 0.0;
    if (q == std::trunc(q))
        return u.numStr(q, wholePrec, round);
    return u.numStr(q, 3, false);
}
