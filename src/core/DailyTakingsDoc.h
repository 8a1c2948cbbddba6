#pragma once

#include <QString>

#include <optional>

class PeriodDoc;

// The first period document ("monthend1"): each day's sales invoices with
// their total and the receipts of the day, averaged per invoice, and the
// same for the whole range; read from the journal work table in one pass.
class DailyTakingsDoc
{
public:
    // The markup; nothing after a failed statement (shown).
    static std::optional<QString> build(PeriodDoc& period);
};
