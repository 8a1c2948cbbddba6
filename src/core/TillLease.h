#pragma once

#include <QString>

// How the tills of a shop tell whether one of them still runs. Each holds a
// lease in the database (table TillLease), renewed by its session check
// while it runs and timed by the server's clock, and a lock file on its own
// machine. A till is ended when its process is gone from its own machine
// (seen there at once), or when its lease ran out: a cut of its network for
// less than the grace period (the setting /Global/TillLeaseSeconds, 180 s by
// default) is no end. A till that takes over what an ended one left first
// takes its lease; the ended one, should it come back, finds its lease taken
// and writes nothing more of what it held.
namespace TillLease {

// This till's token: its mark on its claims and the key of its lease (and
// SaleRecording::token()).
QString token();
// After another till took over what this one left: a new token, under
// which nothing of the old one's work is written.
void startAfresh();

// The grace period in seconds.
int graceSeconds();

// Takes this till's lease and its lock file, unless
// held already; false when the database did not take it (tried again at
// the next renewal).
bool hold();

enum class Renewal {
    Renewed,   // renewed, or not due yet
    Unreached, // the database did not answer: tried again at the next check
    TakenOver, // another till took it over: this till's old token is ended
};
// Renews the lease when it is due (a few times within the grace period), or
// at once with `now`. Holds it first when it is not held yet.
Renewal renew(bool now = false);

// Whether the till of the token `owner` has ended; when it has, its lease is now
// this till's to have taken over. Unknown counts as running: a till's work
// is never taken on a guess.
bool ended(const QString& owner);

// At a normal end: the lease and the lock file go.
void release();

} // namespace TillLease
