#pragma once

#include <QHash>
#include <QList>
#include <QString>

// A receipt's row as the database holds it, read after a statement guarded
// by the row's till (IssuedBy), its charge's state or the lease fence
// counted no row: such a statement did nothing, and the row says why. And
// what the cashier is told when the row is another till's now.
namespace ReceiptRows {

// A receipt's charge to the Zeruza link (Receipt.ChargeState): marked to be
// charged, the outcome not known until the peer answers; charged; refused.
inline constexpr char chargeNotKnown = 'A';
inline constexpr char charged = 'C';
inline constexpr char refused = 'R';

struct Held
{
    bool read = false;      // false: the database could not be read
    bool exists = false;    // the row is there
    bool booked = false;    // booked: no till holds it any more
    bool recorded = false;  // recorded and never issued, or taken back
    QString holder;         // the till's token in IssuedBy (recorded: after the mark)
    QString former;         // the token of the till that marked it, as asked
    QString charge;         // its charge's state, empty without a charge
    double onAccount = 0;   // the amount charged on account (EFTAmount)
    QList<int> settles;     // the documents it pays, as its till named them
    bool takenOver = false; // the lease of the till that marked it was taken over
    // The machine of the till that holds it, and of the till that took
    // over the work of the till that marked it; empty when no lease says.
    QString holderHost;
    QString takerHost;
    // Until when its till may still send its charge (Receipt.ChargeBy), -1
    // when it was given no time; and the server's time of the read, both
    // in server seconds.
    qint64 chargeBy = -1;
    qint64 readAt = 0;

    // Issued, and booked or held by a till other than `mine`.
    bool elsewhere(const QString& mine) const
    {
        return exists && !recorded && (booked || holder != mine);
    }
    bool chargeUnknown() const { return charge == QLatin1Char(chargeNotKnown); }
    // Its till may still be sending the charge, or waiting for the peer's
    // answer to it: nobody settles it yet.
    bool maySend() const { return maySendUntil(chargeBy, readAt); }

    // A receipt given until `chargeBy` to send its charge (-1: no time),
    // read at the server's time `now` (ReceiptCharge::busyUntil).
    static bool maySendUntil(qint64 chargeBy, qint64 now);
};

// The documents a receipt's Settles names ("11,12"), each once, in order.
QList<int> named(const QString& settles);

// The receipt's row; `former` is the token of the till that marked it, whose
// lease names the till that took its work over.
Held read(int recNo, const QString& former);
// The same for several receipts in one statement; empty when it failed.
QHash<int, Held> read(const QList<int>& numbers, const QString& former);

// Where a receipt another till holds or booked is booked as paid ("the
// till on ... books it ..."), as the row says.
QString whereBooked(const Held& row);

// For the cashier of the till that marked it, once the row is another
// till's (or waits for the next login to book it): which receipt, where it
// is booked as paid and what to do there. `what` says what became of it
// here ("did not go out here", ...).
QString paidElsewhereText(int recNo, const Held& row, const QString& what);
// For the same cashier when the receipt's charge is not known and no till
// of its own books it: it waits, neither booked nor removed, for a manager
// to settle it. `what` as above; `advice` follows.
QString chargeWaitsText(int recNo, const QString& what, const QString& advice);
// The same for a charge that never reached the peer: refused, or never
// sent. It is to be settled as not charged, and the payment taken again.
enum class Unsent { Refused, NotSent };
QString notChargedWaitsText(int recNo, Unsent why);
// The same for one charged here (`took`: the peer said yes, and it is to be
// settled as charged) or that may have been: the payment is taken.
QString chargedWaitsText(int recNo, bool took);
// For the same cashier while this till takes back a charge it never sent,
// which, where it cannot, waits on the till that took over.
QString takenBackOrWaitsText();
// What a manager's settling did meanwhile, told to the cashier of the till
// that marked the receipt: as charged, booked as paid; as not charged,
// removed. A clause: the caller says what follows for the cashier.
QString settledChargedText();
QString settledNotChargedText();
// Where a manager settles a charge whose outcome is not known.
QString settleText();

} // namespace ReceiptRows
