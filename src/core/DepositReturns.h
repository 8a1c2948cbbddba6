#pragma once

#include <QList>
#include <QString>

// The containers sold on an invoice coming back. Every function shows a
// database error through utils and then returns false.
namespace DepositReturns {

// True in `open` when the invoice has returnables not yet returned.
bool hasOpen(int invoice, bool* open);

struct Line
{
    QString quantity;
    QString description;
};
// The invoice's returnable lines, live and archived, returned before or not.
bool lines(int invoice, QList<Line>* out);

// Every returnable of the invoice is marked returned.
bool markReturned(int invoice);

} // namespace DepositReturns
