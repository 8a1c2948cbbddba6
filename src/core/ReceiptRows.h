#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QSqlQuery>
#include <QVariantList>

#include <array>
#include <utility>

// A receipt's row as the database holds it, read after a statement guarded
// by the row's till (IssuedBy), its charge's state or the lease fence
// counted no row: such a statement did nothing, and the row says why. And
// until when the till that charges it is busy with its charge. What the
// cashier and the manager are told of it: ChargeTexts.
namespace ReceiptRows {

// A receipt's charge to the Zeruza link (Receipt.ChargeState): marked to be
// charged, the outcome not known until the peer answers; charged; refused.
inline constexpr char chargeNotKnown = 'A';
inline constexpr char charged = 'C';
inline constexpr char refused = 'R';

// Whether the peer's yes to this till's charge went into the receipt's row
// (this till wrote its 'C'): then a till that took over books it; when it
// did not, a manager who settled the charge in Zeruza Charges does.
enum class ChargeRow { Written, NotWritten, NotKnown };

// The longest a till waits for the peer's answer to one exchange, from
// before its connect: then it reads what came and drops the connection.
inline constexpr int replyWaitSeconds = 30;
// The last second (server seconds) at which a till given until `chargeBy`
// (Receipt.ChargeBy) to send a charge may still be sending it or waiting
// for its answer; -1 when it was given no time (it never asked to send it).
qint64 busyUntil(qint64 chargeBy);

// A condition of a statement, with the values its placeholders bind, in
// their order: the two go into the statement together.
struct Condition
{
    QString sql;
    QVariantList values;

    // Appends " AND " and the condition to *statement, its values to *bound.
    void andTo(QString* statement, QVariantList* bound) const;
};
// The condition under which a manager settles a receipt's charge: its till
// is no longer busy with it, as busyUntil() says.
Condition settleable();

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
    // Charged and held by `mine`, which books it: a manager's settling
    // that waits with the sales it pays.
    bool chargedHeldBy(const QString& mine) const
    {
        return read && exists && !recorded && !booked && holder == mine &&
               charge == QLatin1Char(charged);
    }
    // Its till may still be sending the charge, or waiting for the peer's
    // answer to it: nobody settles it yet.
    bool maySend() const { return maySendUntil(chargeBy, readAt); }

    // A receipt given until `chargeBy` to send its charge (-1: no time),
    // read at the server's time `now` (busyUntil()).
    static bool maySendUntil(qint64 chargeBy, qint64 now);
};

// The documents a receipt's Settles names ("11,12"), each once, in order.
QList<int> named(const QString& settles);

// The receipt's row; `former` is the token of the till that marked it, whose
// lease names the till that took its work over.
Held read(int recNo, const QString& former);
// The same for several receipts in one statement; empty when it failed.
QHash<int, Held> read(const QList<int>& numbers, const QString& former);

// What the lease of the till that holds a receipt says of that till: it
// holds none (it ended normally, or never held one); it is renewed; it ran
// out by the till's own grace period (the till may come back before
// another takes it over); another till took it over.
enum class Lease { None, Running, RanOut, TakenOver };

// A receipt taken (issued under its till's token) and not booked yet: money
// the drawer or the account holds that no posting shows. Its amounts in
// the order of the Receipt columns (cash, card, cheque, coupon, EFT, bad
// debt); the machine of the till that holds it, empty when no lease says,
// and what its lease says; whether its charge's outcome is not known (then
// nobody knows yet that it was taken, and only a manager's settling
// decides it); the sales it pays whose own booking waits, each with the
// machine that holds it (Invoice.ClaimHost).
struct NotBooked
{
    int recNo = 0;
    qlonglong account = 0;
    QString name;
    std::array<double, 6> amounts{};
    QString holderHost;
    Lease lease = Lease::None;
    bool chargeUnknown = false;
    QList<std::pair<int, QString>> waitsFor;
};
// Every receipt taken and not booked yet, with the sales it waits for, its
// till's lease and its charge's state, in one statement on the index of
// IssuedBy, whichever till holds it; the caller checks the statement for
// an error before notBooked() reads it.
QSqlQuery readNotBooked();
QList<NotBooked> notBooked(QSqlQuery& q);

} // namespace ReceiptRows
