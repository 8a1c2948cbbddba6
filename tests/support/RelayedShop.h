#pragma once

#include "TcpRelay.h"
#include "TestCups.h"
#include "TestDb.h"
#include "TillSettings.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <memory>

// A shop on a fresh database whose tills reach its server through a relay,
// with settings of their own, a test print queue and a folder for the hold
// files. In the test function: CORVANE_CREATE_DB(shop.db) and
// CORVANE_START_CUPS(shop.cups), then relayed().
struct RelayedShop
{
    TestDb db;
    TestCups cups;
    std::unique_ptr<TcpRelay> relay;
    std::unique_ptr<TillSettings> settings;
    QTemporaryDir marks;

    // The relay to the database's server and the tills' settings; false
    // when the relay does not listen.
    bool relayed()
    {
        const QSqlDatabase con = QSqlDatabase::database();
        relay = std::make_unique<TcpRelay>(con.hostName(), quint16(con.port()));
        if (relay->port() == 0)
            return false;
        settings = std::make_unique<TillSettings>();
        return true;
    }
    QString folder() const { return settings->folder(); }
    QString hold() const { return marks.filePath(QStringLiteral("go")); }
};
