#include "Db.h"
#include "DbServer.h"
#include "DbLink.h"

#include "Dialect.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDriver>
#include <QSqlResult>

namespace Db {

namespace {

ConnectionWatch& watch()
{
    static ConnectionWatch w;
    return w;
}

// The connections found lost and not open again, by name, with the
// failure that found each so.
QHash<QString, QString>& lostNames()
{
    static QHash<QString, QString> names;
    return names;
}

void noteLost(const QSqlDatabase& db, const QString& why)
{
    if (lostNames().contains(db.connectionName()))
        return;
    lostNames().insert(db.connectionName(), why);
    if (watch())
        watch()(why);
}

// A server's connection gone: the failure says so, or the driver no longer
// holds the connection open after it (the PostgreSQL driver tells a session
// the server ended, whatever the server said on ending it). SQLite has none
// to lose, though its driver gives a failed step (a constraint, a lock) the
// connection error's type.
bool goneError(const QSqlError& error, const Dialect& d, const QSqlDriver* driver)
{
    if (error.type() == QSqlError::NoError || d.engine() == Engine::Sqlite)
        return false;
    return error.type() == QSqlError::ConnectionError || d.connectionGone(error) ||
           (driver && !driver->isOpen());
}

// How often each connection was opened, by name.
QHash<QString, quint64>& openCounts()
{
    static QHash<QString, quint64> counts;
    return counts;
}

QString describe(const QSqlError& error)
{
    return (error.driverText() + QLatin1Char(' ') + error.databaseText()).trimmed();
}

// What a statement gives back that never reached the server.
class LostResult : public QSqlResult
{
public:
    LostResult(const QSqlDatabase& db, const QString& sql, const QString& why)
        : QSqlResult(db.driver())
    {
        setQuery(sql);
        setLastError(QSqlError(QCoreApplication::translate("Db", "The database cannot be reached"),
                               why, QSqlError::ConnectionError));
    }

protected:
    QVariant data(int) override { return {}; }
    bool isNull(int) override { return true; }
    bool reset(const QString&) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
};

} // namespace

void watchConnection(const ConnectionWatch& w)
{
    watch() = w;
}

bool connectionWatched()
{
    return bool(watch());
}

bool connectionLost(const QSqlDatabase& db)
{
    return lostNames().contains(db.connectionName());
}

bool failedForLostConnection(const QSqlError& error, const QSqlDatabase& db)
{
    if (error.type() == QSqlError::NoError)
        return false;
    return connectionLost(db) || goneError(error, dialect(db), db.driver());
}

bool failedForLostConnection(const QSqlQuery& q)
{
    const QSqlError error = q.lastError();
    const QSqlDriver* driver = q.driver();
    if (error.type() == QSqlError::NoError || !driver)
        return false;
    switch (driver->dbmsType()) {
    case QSqlDriver::MySqlServer:
        return goneError(error, dialectOf(Engine::MySql), driver);
    case QSqlDriver::PostgreSQL:
        return goneError(error, dialectOf(Engine::Postgres), driver);
    default:
        return false;
    }
}

QSqlQuery lostStatement(const QString& sql, const QSqlDatabase& db)
{
    return QSqlQuery(new LostResult(db, sql, lostNames().value(db.connectionName())));
}

void noteFailure(const QSqlError& error, const QSqlDatabase& db)
{
    if (error.type() == QSqlError::NoError || connectionLost(db))
        return;
    if (goneError(error, dialect(db), db.driver()))
        noteLost(db, describe(error));
}

bool lostOrClosed(const QSqlDatabase& db)
{
    if (connectionLost(db))
        return true;
    if (engine(db) == Engine::Sqlite || !db.driver() || db.driver()->isOpen() || openings(db) == 0)
        return false;
    noteLost(db, QCoreApplication::translate("Db", "The connection to the server was closed"));
    return true;
}

quint64 openings(const QSqlDatabase& db)
{
    return openCounts().value(db.connectionName());
}

void noteOpened(const QSqlDatabase& db)
{
    ++openCounts()[db.connectionName()];
}

bool reconnect(QSqlDatabase db)
{
    if (engine(db) == Engine::Sqlite)
        return db.isOpen();
    // The transaction's writes went with the old connection; its guard
    // ends first.
    if (transactionOpen(db))
        return false;
    db.close();
    const bool wasLost = connectionLost(db);
    // open() runs statements of its own.
    lostNames().remove(db.connectionName());
    QSqlError failure;
    if (!open(db, &failure)) {
        const QString why = describe(failure);
        if (wasLost)
            lostNames().insert(db.connectionName(), why);
        else
            noteLost(db, why);
        return false;
    }
    return !connectionLost(db);
}

} // namespace Db
