#pragma once

#include <QSqlDatabase>
#include <QSqlError>

#include <functional>

namespace Db {

// How long a statement waits for a lock another connection holds before the
// server refuses it (Dialect::lockWaitEnded): the shop's lock timeout,
// MariaDB's own default. A server or database set to wait less keeps its
// shorter wait (alignLockWaits).
constexpr int lockTimeoutSeconds = 50;
// How long a statement on a server connection waits for its answer before
// the connection counts as lost (answered()): longer than any lock wait, so
// that a lock wait is told as one, and well inside the default lease grace
// (180 s) less a renewal step and a reconnect, so that a till held by a
// server that stopped answering learns it, reconnects and renews its lease
// before other tills count it ended. A MariaDB connection takes it as
// its read and write timeouts.
constexpr int answerWaitSeconds = lockTimeoutSeconds + 30;
// The wait in force: answerWaitSeconds unless set shorter (a test's server
// that stops); 0 restores it. A MariaDB connection takes it when opened.
int answerWait();
void setAnswerWait(int seconds);
// How long opening a server connection may take in all, its set-up
// statements included: answerWaitSeconds, whatever shorter wait statements
// are held to. Starting a session costs the server far more than answering
// a statement, and a busy machine may take seconds for it. A server that
// does not answer the connect itself is given up at connectTimeoutSeconds;
// on MariaDB each answer of the set-up waits as a statement's does (its
// read timeout).
constexpr int setUpWaitSeconds = answerWaitSeconds;
// How long a statement waits for its answer before the wait watch is told.
constexpr int waitToldAfterMs = 2000;
// A PostgreSQL connection also asks its server's host whether it is still
// there after keepaliveIdleSeconds without traffic, and counts as lost once
// the host left it unanswered (or sent data unacknowledged) for
// serverSilenceSeconds: a host that is gone is found before the answer wait
// ends. A stopped server whose host still answers is found by the answer
// wait alone.
constexpr int keepaliveIdleSeconds = 10;
constexpr int serverSilenceSeconds = 25;

// Told on the waiting thread when a statement on a server connection has
// waited for its answer waitToldAfterMs (true), and once that wait ended
// (false), before the statement's outcome is noted: one that lost the
// connection is told to the connection watch next. The watch runs no
// statement. An empty watch stops it.
using WaitWatch = std::function<void(bool waiting)>;
void watchWaits(const WaitWatch& watch);

// Runs a driver call that talks to the server of db (a statement, its
// preparation or release, a transaction's begin or end, the opening of the
// connection with its set-up statements). On a server connection it runs
// on the statement thread while the calling thread waits: once the wait has
// lasted waitToldAfterMs the wait watch is told, and once it has lasted
// `seconds` the connection's socket is shut, so that the call returns with
// the connection lost. SQLite's calls, and any made while the wait watch is
// told, run on the calling thread.
void answered(const QSqlDatabase& db, const std::function<void()>& call,
              int seconds = answerWait());

// As open(), with the failure's error: the connection's own may be that of
// tidying up after it.
bool open(QSqlDatabase db, QSqlError* failure);

} // namespace Db
