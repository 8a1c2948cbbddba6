/*
 * Opens the till's default database connection from its settings, and sets the shop's invoice
 * sequence back to 1. The result of open() tells a driver that could not be loaded from a
 * connection that failed.
 */
#include "ShopDatabase.h"

#include "Config.h"
#include "Db.h"
#include "DbFailure.h"
#include "DbServer.h"
#include "Globals.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace ShopDatabase {

Opened open(QString* error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        Db::qtDriver(settings->readEntry(QStringLiteral("/Global/DBDriver"))));
    // `error` stays unwritten on this return; only Failed fills it.
    if (!db.isValid())
        return Opened::NoDriver;
    db.setHostName(settings->readEntry(QStringLiteral("/Global/DBServer")));
    db.setDatabaseName(settings->readEntry(QStringLiteral("/Global/DBName")));
    db.setUserName(settings->readEntry(QStringLiteral("/Global/DBUser")));
    db.setPassword(settings->readEntry(QStringLiteral("/Global/DBPassword")));
    // The connection's own port is handed over as the default value.
    db.setPort(settings->readNumEntry(QStringLiteral("/Global/DBPport"), db.port()));
    QSqlError failure;
    if (!Db::open(db, &failure)) {
        DbFailure::log(failure);
        *error = DbFailure::notOpened(failure);
        return Opened::Failed;
    }
    return Opened::Yes;
}

void resetSequence()
{
    Db::exec(QStringLiteral("UPDATE SysInfo set SequenceNo=?"), {1});
}

} // namespace ShopDatabase
