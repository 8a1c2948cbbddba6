#pragma once

#include "ReceiptRows.h"

#include <QString>

// What the cashier and the manager are told of a receipt, printed or
// charged to the Zeruza link, that is not its till's to book (another
// till's, or a manager's to settle), or whose charge did not go out: from
// what its row holds now, each clause written here once. A text for the
// cashier of the till that marked the receipt says what became of it here,
// then what the row holds, then what to do.
namespace ChargeTexts {

// Where a receipt another till holds or booked is booked as paid ("the
// till on ... books it ..."), as the row says.
QString whereBooked(const ReceiptRows::Held& row);
// For the cashier of the till that marked it, once the row is another
// till's (or waits for the next login to book it): which receipt, where it
// is booked as paid and what to do there. `what` says what became of it
// here ("did not go out here", ...).
QString paidElsewhereText(int recNo, const ReceiptRows::Held& row, const QString& what);
// For the same cashier when the receipt's charge is not known and no till
// of its own books it, for a charge that never reached the peer: refused,
// or never sent. It waits, neither booked nor removed, for a manager to
// settle it as not charged, and the payment is taken again.
enum class Unsent { Refused, NotSent };
QString notChargedWaitsText(int recNo, Unsent why);
// For the same cashier, of an issued receipt (printed, or charged: the peer
// said yes, and `chargeRow` says whether that went into its row) whose row
// another till holds or booked (or, for a charge, a manager), or that waits
// for a manager, or that is gone.
QString issuedElsewhereText(int recNo, const ReceiptRows::Held& row, bool charged,
                            ReceiptRows::ChargeRow chargeRow = ReceiptRows::ChargeRow::Written);
// Where a manager settles a charge whose outcome is not known.
QString settleText();

// For the cashier of a charge that the database did not let this till send
// (ReceiptCharge::open()): nothing was sent, and why. The database did not
// answer; the lease was taken over (and what the row holds now); the row is
// not this till's marked charge any more; the database withheld it.
QString guardNotKnownText(int recNo);
QString guardTakenOverText(int recNo, const ReceiptRows::Held& row);
QString guardElsewhereText(int recNo, const ReceiptRows::Held& row);
QString guardWithheldText(int recNo);
// For the cashier once the deadline of `windowSeconds` passed before
// anything was written: nothing was sent; and, when another till took over
// meanwhile, what the row holds now (when it could be read).
QString lateText(int recNo, const ReceiptRows::Held& row, int windowSeconds);
// For the cashier once the peer's answer to a charge never came: the link
// may have posted it. What the row says of it now: it waits for a manager,
// or a manager settled it meanwhile.
QString notAnsweredText(int recNo, const ReceiptRows::Held& row);

// For the manager of a charge given until `chargeBy` to be sent, read at
// the server's time `serverNow` (server seconds): its till may still be
// sending it or waiting for the answer; and, when its till was allowed to
// send it recently (less than ten minutes before), that a peer slow to read
// may post it still, so its record is looked at again before the charge is
// settled as not charged (empty for an older charge, or one never allowed).
QString stillSendingText(int recNo, qint64 chargeBy, qint64 serverNow);
QString lookAgainText(int recNo, qint64 chargeBy, qint64 serverNow);

// Of a receipt taken and not booked yet, as the cash-up and the manager
// read it: what it waits for, the sales it pays whose own booking waits
// and where ("invoice 21, whose own booking waits on the till on machine
// m1"), or its till's booking (the next login's, when its till ended);
// and the manager's line of it, with its amounts by kind and its client
// (the name as typed).
QString waitsForText(const ReceiptRows::NotBooked& r);
QString notBookedText(const ReceiptRows::NotBooked& r);
// The cash-up's words for a receipt whose charge's outcome is not known,
// which it names apart from those taken.
QString notKnownText();
// The kinds of a receipt's amounts, in the order of NotBooked::amounts.
QString amountKind(int k);

} // namespace ChargeTexts
