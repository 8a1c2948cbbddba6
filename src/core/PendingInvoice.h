#pragma once

#include "Money.h"

#include "Sale.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// An account's pending invoice as the till reads it back: its totals for
// the display, and its rows taken back into a sale.
namespace PendingInvoice {

// The invoice's lines as its taxes see them and the rates it keeps; none
// for 0, an invoice not found or a failed statement.
SalePending held(int invoice);

// When the invoice was started; invalid when it is not found.
QDateTime started(int invoice);

struct Taken
{
    // Newest line first.
    QList<SaleLine> lines;
    bool haveInfo = false;
    QString info;
};
// Claims the invoice for this till, reads its rows, then deletes them in one
// transaction: not while another till records or issues it, never once
// issued. False, the invoice left stored, when a statement failed (shown) or
// the invoice was not there to take (told, as the row says why). When the
// answer to the commit is lost, the database is read back once it answers;
// while it cannot be read, the lines are taken and their rows, should they
// still be there, are taken out before this till records anything else.
bool take(int invoice, Taken* out);

} // namespace PendingInvoice
