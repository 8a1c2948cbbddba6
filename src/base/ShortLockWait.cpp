/*
 * Lowers a connection's lock wait for the life of a guard object and puts the old one back at its
 * end. The constructor reads the session's values into before and then sets the shorter wait; the
 * destructor writes them back. An empty before tells the destructor that there is nothing to
 * restore.
 */
#include "ShortLockWait.h"

#include "Db.h"

#include <QSqlQuery>

namespace Db {

ShortLockWait::ShortLockWait(int seconds, const QSqlDatabase& db) : db(db)
{
    const QString wait = QString::number(seconds);
    switch (engine(db)) {
    case Engine::MySql: {
        QSqlQuery q = exec(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout, "
                                          "@@SESSION.lock_wait_timeout"),
                           {}, db);
        // before stays empty here, so the destructor leaves the connection alone too.
        if (!q.next())
            return;
        before = {q.value(0), q.value(1)};
        q.finish();
        // LEAST only ever shortens: with 5 seconds asked for, a wait of 50 becomes 5 and one of 2
        // stays 2.
        exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=LEAST(%1, "
                            "@@SESSION.innodb_lock_wait_timeout), lock_wait_timeout=LEAST(%1, "
                            "@@SESSION.lock_wait_timeout)")
                 .arg(wait),
             {}, db);
        break;
    }
    case Engine::Postgres: {
        // A wait set shorter than this one stays.
        QSqlQuery q = exec(QStringLiteral("SELECT current_setting('lock_timeout'), "
                                          "set_config('lock_timeout', CASE WHEN "
                                          "current_setting('lock_timeout')<>'0' AND "
                                          "current_setting('lock_timeout')::interval < "
                                          "CAST(? AS interval) THEN "
                                          "current_setting('lock_timeout') ELSE ? END, false)"),
                           {wait + QStringLiteral("s"), wait + QStringLiteral("s")}, db);
        if (q.next())
            before = {q.value(0)};
        break;
    }
    case Engine::Sqlite: {
        QSqlQuery q = exec(QStringLiteral("PRAGMA busy_timeout"), {}, db);
        if (!q.next())
            return;
        before = {q.value(0)};
        q.finish();
        // SQLite counts in milliseconds: 5 seconds against a timeout of 60000 gives 5000, while a
        // timeout of 0, which does not wait at all, stays 0.
        exec(QStringLiteral("PRAGMA busy_timeout=%1")
                 .arg(qMin(before.at(0).toInt(), seconds * 1000)),
             {}, db);
        break;
    }
    }
}

ShortLockWait::~ShortLockWait()
{
    // The settings belong to the session, so a closed connection has none to restore.
    if (before.isEmpty() || !db.isOpen())
        return;
    switch (engine(db)) {
    case Engine::MySql:
        exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=%1, lock_wait_timeout=%2")
                 .arg(before.at(0).toLongLong())
                 .arg(before.at(1).toLongLong()),
             {}, db);
        break;
    case Engine::Postgres:
        // The old value goes back as the text that was read, its unit included.
        exec(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), {before.at(0)}, db);
        break;
    case Engine::Sqlite:
        exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(before.at(0).toInt()), {}, db);
        break;
    }
}

} // namespace Db
