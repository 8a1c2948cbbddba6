#pragma once

#include <QString>

class WriteBatch;

// The stock an invoice moves, one rule for the sale and its void: the
// quantity of each of its catalogue lines ("Inventory", with a code),
// returned goods ("RET:" lines) left out, for the items that keep stock
// (ToQuantity not 0). A void gives back exactly what the sale took.
namespace InvoiceStock {

// The start of a stored line of empties brought back ("RET:", translated,
// upper-cased as descriptions are stored): no goods, only a deposit paid.
QString returnedPrefix();

// Takes the stock of the invoice's lines, inside the completion's batch.
void take(WriteBatch& batch, int invNo);
// Gives back the stock of its lines, live and archived, inside the void's
// batch.
void giveBack(WriteBatch& batch, int invNo);

} // namespace InvoiceStock
