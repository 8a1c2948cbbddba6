/*
 * Keeps schema upgrades to one till at a time and makes a step undoable where the engine allows
 * it. A caller takes lockSchema(), runs its steps, each in a SchemaStepScope that it commits, and
 * ends with unlockSchema() on the same connection, since the lock belongs to that session or its
 * transaction. On SQLite the lock is itself the open transaction: steps nest in it as savepoints,
 * and nothing lasts until unlockSchema() commits.
 */
#include "DbSchema.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace Db {

namespace {

// The advisory lock's two keys on PostgreSQL ("Corv", 1): the two-key form
// keeps it apart from the tills' own one-key locks.
constexpr int advisoryClass = 0x436f7276;
constexpr int advisoryObject = 1;
// MariaDB's lock names are server-wide: the database's name keeps shops apart.
const char lockName[] = "LEFT(CONCAT('corvane_schema.', DATABASE()), 64)";

bool run(const QSqlDatabase& db, const QString& sql, QString* error = nullptr)
{
    const QSqlQuery q = exec(sql, {}, db);
    if (q.isActive())
        return true;
    if (error)
        *error = errorText(q);
    return false;
}

QString notTaken(int waitMs)
{
    return QStringLiteral("Another till is upgrading the database and did not finish within "
                          "%1 seconds.")
        .arg(waitMs / 1000);
}

} // namespace

QString tableOptions(Engine e)
{
    if (e == Engine::MySql)
        return QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin");
    return {};
}

bool lockSchema(const QSqlDatabase& db, int waitMs, QString* error)
{
    const QDeadlineTimer deadline(waitMs);
    switch (engine(db)) {
    case Engine::MySql: {
        // GET_LOCK takes seconds here, so the wait is rounded up and is at least one: 1500 ms
        // gives (1500 + 999) / 1000 = 2, and 0 ms gives 1. It answers 1 when taken, 0 when the
        // wait ran out and NULL on an error, so the last two are reported apart.
        QSqlQuery q = exec(QStringLiteral("SELECT GET_LOCK(%1, ?)").arg(QLatin1String(lockName)),
                           {qMax(1, (waitMs + 999) / 1000)}, db);
        if (!q.next() || q.value(0).isNull()) {
            *error = errorText(q);
            return false;
        }
        if (q.value(0).toInt() == 1)
            return true;
        *error = notTaken(waitMs);
        return false;
    }
    // A lock_timeout of 0 would turn the limit off, hence the floor of 1 ms.
    case Engine::Postgres: {
        // Waits in the server, as a waiter the server lists, up to the
        // statement's lock timeout.
        // The connection's own lock timeout is set back afterwards.
        QSqlQuery before = exec(QStringLiteral("SELECT current_setting('lock_timeout'), "
                                               "set_config('lock_timeout', ?, false)"),
                                {QString::number(qMax(1, waitMs))}, db);
        const QVariant own = before.next() ? before.value(0) : QVariant();
        before.finish();
        // This lock is held by the session, so a step's COMMIT or ROLLBACK does not drop it. The
        // function returns no useful value: an active query alone says it was taken.
        QSqlQuery q = exec(QStringLiteral("SELECT pg_advisory_lock(?, ?)"),
                           {advisoryClass, advisoryObject}, db);
        const bool taken = q.isActive();
        const QString why = errorText(q);
        if (own.isValid())
            exec(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), {own}, db);
        else
            run(db, QStringLiteral("RESET lock_timeout"));
        if (taken)
            return true;
        *error = why.contains(QLatin1String("lock timeout")) ? notTaken(waitMs) : why;
        return false;
    }
    case Engine::Sqlite:
        // Each try waits out the connection's busy timeout by itself.
        for (;;) {
            QString why;
            if (run(db, QStringLiteral("BEGIN IMMEDIATE"), &why))
                return true;
            // Only another writer is waited for.
            const bool busy = why.contains(QLatin1String("locked"));
            // Checked after the try, so even a wait of 0 makes one. The last try may overrun: with
            // 8000 ms and a busy timeout of 5000 ms, the second try starts at about 5.1 s and
            // gives up at about 10.1 s.
            if (!busy || deadline.hasExpired()) {
                *error = busy ? notTaken(waitMs) : why;
                return false;
            }
            QThread::msleep(100);
        }
    }
    return false;
}

bool unlockSchema(const QSqlDatabase& db, QString* error)
{
    switch (engine(db)) {
    case Engine::MySql:
        // Released with the connection at the latest.
        run(db, QStringLiteral("DO RELEASE_LOCK(%1)").arg(QLatin1String(lockName)));
        return true;
    case Engine::Postgres:
        exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {advisoryClass, advisoryObject},
             db);
        return true;
    case Engine::Sqlite:
        if (run(db, QStringLiteral("COMMIT"), error))
            return true;
        // A refused COMMIT can leave the transaction open, still holding the write lock. No error
        // pointer is passed, so the caller keeps the COMMIT's reason.
        run(db, QStringLiteral("ROLLBACK"));
        return false;
    }
    return false;
}

SchemaStepScope::SchemaStepScope(const QSqlDatabase& database) : db(database)
{
    switch (engine(db)) {
    case Engine::MySql:
        open = true;
        break;
    case Engine::Postgres:
        open = run(db, QStringLiteral("BEGIN"));
        break;
    case Engine::Sqlite:
        open = run(db, QStringLiteral("SAVEPOINT schema_step"));
        break;
    }
}

SchemaStepScope::~SchemaStepScope()
{
    if (!open)
        return;
    switch (engine(db)) {
    case Engine::MySql:
        break;
    case Engine::Postgres:
        run(db, QStringLiteral("ROLLBACK"));
        break;
    case Engine::Sqlite:
        // ROLLBACK TO undoes the step but keeps the savepoint; RELEASE then removes it, leaving
        // the outer transaction open for the next step.
        run(db, QStringLiteral("ROLLBACK TO schema_step"));
        run(db, QStringLiteral("RELEASE schema_step"));
        break;
    }
}

// On MySql no statement is run and the step counts as kept. Once a commit has succeeded, another
// returns false and leaves error untouched.
bool SchemaStepScope::commit(QString* error)
{
    if (!open)
        return false;
    const Engine e = engine(db);
    // When this fails, the destructor rolls the step back.
    open = e != Engine::MySql && !run(db,
                                      e == Engine::Postgres ? QStringLiteral("COMMIT")
                                                            : QStringLiteral("RELEASE schema_step"),
                                      error);
    return !open;
}

} // namespace Db
