#pragma once

#include <QSqlDatabase>

namespace Db {

// How long an SQLite connection waits for another's lock before it fails.
constexpr int sqliteBusyTimeoutMs = 5000;

// How open() sets up an SQLite connection: it waits up to
// sqliteBusyTimeoutMs for a lock (unless the connection names its own
// QSQLITE_BUSY_TIMEOUT) and, unless opened read-only, writes through a
// write-ahead log synced at every commit.
void useWriteAheadLog(const QSqlDatabase& db);

} // namespace Db
