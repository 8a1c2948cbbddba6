#pragma once

#include <QSqlDatabase>
#include <QSqlError>

namespace Db {

// How long a statement waits for a lock another connection holds before the
// server refuses it (Dialect::lockWaitEnded): the shop's lock timeout,
// MariaDB's own default. A server or database set to wait less keeps its
// shorter wait (alignLockWaits).
constexpr int lockTimeoutSeconds = 50;
// How long a MariaDB connection waits for an answer, or to send, before it
// counts as lost: longer than any lock wait, so that a lock wait is told as
// one, and a server that stopped answering holds nobody for good.
constexpr int readTimeoutSeconds = lockTimeoutSeconds + 30;
// A PostgreSQL connection asks its server's host whether it is still there
// after keepaliveIdleSeconds without traffic, and counts as lost once the
// host left it unanswered (or sent data unacknowledged) for
// serverSilenceSeconds. A live server's host answers while the server waits
// for a lock or works on a long statement.
constexpr int keepaliveIdleSeconds = 10;
constexpr int serverSilenceSeconds = 25;

// As open(), with the failure's error: the connection's own may be that of
// tidying up after it.
bool open(QSqlDatabase db, QSqlError* failure);

} // namespace Db
