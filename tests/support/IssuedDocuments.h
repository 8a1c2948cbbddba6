#pragma once

#include "Money.h"

#include <QString>

#include <optional>

class ScriptedPrompt;

// Sales and credit notes issued and posted as the till issues them, and what
// each printed: for tests that hold a page's figures against the documents.
namespace IssuedDocuments {

struct Printed
{
    Money::Cents tax1 = 0;
    Money::Cents tax2 = 0;
    Money::Cents total = 0;
    Money::Cents due = 0; // the total less its cash rounding
};

// Invoice `number` of account `acc` at its own rates and the shop's tax
// mode and cash unit, with its lines dated `linesAt`, each "price flags[
// kind]" (flags as "YN"; kind "deposit" for a deposit charged, "returned"
// for one given back), ";" between them; then issued in the sales mode (0
// a sale, 2 a credit note) and posted at the clock's time. Nothing after a
// failure, which fails the test.
std::optional<Printed> issue(ScriptedPrompt& prompt, int number, int acc, int mode, double rate1,
                             double rate2, const QString& lines, const QString& linesAt);

} // namespace IssuedDocuments
