#pragma once

#include <QString>

#include <optional>

class PeriodDoc;

// The third period document ("monthend3"): the range's sales invoices split
// by tax at the rates stored with each invoice, the receipts of each
// payment kind with their share, and the receipts taken down by coupons,
// bad debts and the interest to an income without tax. Two statements.
class TaxTotalsDoc
{
public:
    // The markup; nothing after a failed statement (shown). interest: the
    // range's interest total, from the second document.
    static std::optional<QString> build(PeriodDoc& period, double interest);
};
