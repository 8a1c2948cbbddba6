/*
 * Converts between cost, markup and sell price: sell() goes from cost to price, while divisor()
 * first reduces a typed price to its net, from which costFor() or markupFor() works back.
 */
#include "VendPrices.h"

#include "Utility.h"

namespace VendPrices {

double sell(Utility& u, double cost, double markup, Taxes taxes)
{
    const double p = cost * markup;
    if (u.getTaxMode() != Utility::Inclusive)
        return p;
    double total = p;
    if (taxes.tax1)
        total += u.calcTax(p, u.getTax1());
    if (taxes.tax2)
        total += u.calcTax(p, u.getTax2());
    return total;
}

double divisor(Utility& u, Taxes taxes)
{
    // Rates are fractions: 0.05 and 0.08, both borne, give 1.13.
    double d = 1;
    if (u.getTaxMode() == Utility::Inclusive) {
        if (taxes.tax1)
            d += u.getTax1();
        if (taxes.tax2)
            d += u.getTax2();
    }
    return d;
}

bool costFor(double net, double markup, double* cost)
{
    // On false *cost is left unchanged, as is *markup in markupFor().
    if (markup == 0)
        return false;
    *cost = net / markup;
    return true;
}

bool markupFor(double net, double cost, double* markup)
{
    if (cost == 0)
        return false;
    *markup = net / cost;
    return true;
}

} // namespace VendPrices
