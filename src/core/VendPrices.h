#pragma once

class Utility;

// Sell prices of a catalogue item from its cost and markups. The prices the
// editor writes, the colour check and the pricing assistant all use this one
// computation, so a price just computed always agrees with itself.
namespace VendPrices {

// Which of the store's two taxes the item bears.
struct Taxes
{
    bool tax1 = false;
    bool tax2 = false;
};

// cost x markup, plus each borne tax rounded to cents on its own when prices
// include tax; Exclusive prices are cost x markup whatever the item bears.
double sell(Utility& u, double cost, double markup, Taxes taxes);

// What a typed price is divided by to take the included taxes out: 1 plus
// the rate of each borne tax when prices include tax.
double divisor(Utility& u, Taxes taxes);

// The cost that gives a net price at a markup; false for a markup of 0.
bool costFor(double net, double markup, double* cost);
// The markup that gives a net price at a cost; false for a cost of 0.
bool markupFor(double net, double cost, double* markup);

} // namespace VendPrices
