#pragma once

#include <QElapsedTimer>
#include <QString>

// A receipt's charge to the Zeruza link leaves the till only while nobody
// else may yet decide about it. Right before the connect, one guarded write
// gives the receipt a time by the server's clock (Receipt.ChargeBy) until
// which its till may send the charge. It counts the row only while the
// receipt is this till's, marked to be charged and given no time before,
// and while this till's lease, untaken, runs past that time. A take-over
// takes a lease only once it ran out, and a lease's end only moves later,
// so no till takes this one over before that time. The till's own deadline
// starts before it asks and ends before that time: it writes nothing to the
// peer after it. It then waits for the peer's answer, its connection open,
// for ReceiptRows::replyWaitSeconds at most from before the connect: a
// manager settles a charge only once that wait has passed too
// (ReceiptRows::settleable()).
namespace ReceiptCharge {

// The seconds a till may take to send a charge once the database allowed
// it: 15, well under the shortest grace of a lease; a third of a shorter
// grace (tests shorten it).
int windowSeconds();

// This till's own deadline, by the monotonic clock, and by the wall clock
// for the time the machine was suspended (which stops the first). A small
// step of the wall clock, a time correction, moves it neither way.
class Deadline
{
public:
    void start(qint64 ms);
    bool passed() const;
    // Milliseconds left; 0 once passed.
    qint64 remainingMs() const;

private:
    // The time gone since the start, a suspend included.
    qint64 countedMs() const;

    QElapsedTimer running;
    qint64 wallStartMs = 0;
    qint64 lengthMs = 0;
};

enum class Guard {
    Open,      // the row counted: the charge may be written until *deadline
    NotKnown,  // the database did not answer: whether it counted is not known
    TakenOver, // another till took over this till's work
    Withheld,  // the row is this till's still, and the database did not allow it
    Elsewhere, // the row is not this till's marked charge any more
};
// Asks the database to let this till send the charge of receipt recNo,
// marked under the token `marker`, starting *deadline first. A lease that
// would run out too soon is renewed at once and asked again. Anything but
// Open sends nothing: *told then says why, and what to do, for the cashier.
Guard open(int recNo, const QString& marker, Deadline* deadline, QString* told);

// For the cashier once the deadline passed before anything was written,
// or once the peer's answer to a charge never came: ChargeTexts' words,
// with the receipt's row (marked under `marker`) as it reads now.
QString lateText(int recNo, const QString& marker);
QString notAnsweredText(int recNo, const QString& marker);

} // namespace ReceiptCharge
