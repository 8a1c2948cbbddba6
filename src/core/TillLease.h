#pragma once

#include <QString>
#include <QStringList>

class WriteBatch;

// How the tills of a shop tell whether one of them still runs. Each holds a
// lease in the database (table TillLease), renewed by its session check
// while it runs and timed by the server's clock, and a lock file on its own
// machine. A till is ended when its process is gone from its own machine
// (seen there at once), or when its lease ran out: a cut of its network for
// less than the grace period of its lease is no end. Each till keeps its
// own grace period (the setting /Global/TillLeaseSeconds, 180 s by default)
// in its lease row, and every till judges that lease by it. A till that
// takes over what an ended one left first takes its lease; the ended one,
// should it come back, finds its lease taken and writes nothing more of
// what it held: the database fences every write of a document (fence(),
// notTakenOver()), whatever this till believes.
namespace TillLease {

// This till's token: its mark on its claims and the key of its lease (and
// SaleRecording::token()).
QString token();
// After another till took over what this one left: a new token, under
// which nothing of the old one's work is written.
void startAfresh();
// Whether the token is one this process held before startAfresh().
bool formerToken(const QString& owner);
// Every token this process has held: token() and those before it.
QStringList tokensHeld();

// This till's grace period in seconds, kept in its lease row: the setting,
// unless it is shorter than shortestGrace(), which is refused for the
// default (graceRefused() says so).
int graceSeconds();
// The shortest grace period taken: the longest wait for one statement's
// answer (Db::answerWait), and an eighth more (10 s at 80 s) for the
// renewal that may be due as it starts and a reconnect after it was cut. A
// till that waits on a statement is then never taken for ended.
int shortestGrace();
// Why the grace period set is refused, in words; empty when it is taken.
QString graceRefused();

// Takes this till's lease and its lock file, unless held already, and
// checks it with the database when it was last renewed longer than a
// renewal step ago; false when the database did not take it (tried again at
// the next renewal) or when it was taken over.
bool hold();

enum class Renewal {
    Renewed,   // renewed, or not due yet
    Unreached, // the database did not answer: tried again at the next check
    TakenOver, // another till took it over: this till's old token is ended
};
// Renews the lease when it is due (a few times within the grace period), or
// at once with `now`. Holds it first when it is not held yet.
Renewal renew(bool now = false);

// Takes over the lease of the till of the token `owner` when that till has
// ended, and says whether it has: its lease is then this till's taking
// (TakenBy), and that till writes nothing more as its own. Unknown counts
// as running: a till's work is never taken on a guess. *known, when given,
// is false when the database did not say (a lease its till holds locked
// inside a transaction, past the wait).
bool takeIfEnded(const QString& owner, bool* known = nullptr);

enum class SessionTill {
    Running, // a till holds a lease of the session and runs
    Ended,   // none does: its leases ran out, their processes are gone, or it held none
    Unknown, // the database did not answer
};
// Whether the till process of a session row (Login.Token) still runs,
// wherever its machine is and whatever name it gave: by its leases, as
// takeIfEnded() tells, which takes over the lease of a till that ended. The
// machine of a running one in *machine.
SessionTill sessionTill(const QString& session, QString* machine = nullptr);

// The condition that fences a statement writing a document: true while
// this till's lease is not taken over. Its one value is token().
QString notTakenOver();
// Fences the transaction of `batch`, as its first statement: a take-over
// waits for it to end, and a lease taken over before refuses it, told to
// the cashier as a take-over. False when the batch has ended.
bool fence(WriteBatch& batch);
// After a statement fenced by notTakenOver() counted no row: ends the
// batch, told as a take-over, when this till's lease was taken over. True
// when it was.
bool refuseIfTakenOver(WriteBatch& batch);
// A statement that counts this till's lease when it was taken over; its
// one value is token().
QString takenOverCount();
// What a write refused for a take-over tells the cashier, after what was
// not done.
QString takenOverText();

// At a normal end: the lease and the lock file go, and nothing writes the
// lease again.
void release();

} // namespace TillLease
