#pragma once

#include "Money.h"

#include <QList>

class Utility;

// What issued invoices and refunds come to as they were printed and posted,
// read together: whatever the till's mode or the shop's unit is now.
namespace PostedTotals {

struct Sums
{
    // The documents' totals, before their cash rounding.
    Money::Cents total = 0;
    // Their taxes: each document's own, at its own stored rates.
    Money::Cents tax = 0;
};

// The documents `numbers`: a posted one's Amount, a sale whose booking
// waits its issued total; the taxes of each from its lines, live and
// archived, in its own tax mode. One statement for them all; false
// after a database error (shown).
bool of(Utility& u, const QList<int>& numbers, Sums* sums);

} // namespace PostedTotals
