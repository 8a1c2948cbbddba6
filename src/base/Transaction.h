#pragma once

#include "Db.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace Db {

// Runs a sequence of writes in one transaction: commit() keeps them, leaving
// the scope without commit() rolls them back. Guards nest: only the
// outermost one talks to the database. Never hold one across a dialog.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase& db = connection());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool commit();
    void rollback();
    bool isOpen() const { return open; }

private:
    // The connection was lost, or opened anew, since the transaction began.
    bool lostOnTheWay() const;
    // Rolls the outermost transaction back on the server.
    void end();

    QSqlDatabase db;
    bool outermost = false;
    bool open = false;
};

// Reads that see the database as it stood at one moment, in a transaction
// of their own that writes nothing: what other connections commit meanwhile
// is seen once the guard is gone. Inside a transaction already, the reads
// are that transaction's. Never hold one across a dialog.
class Snapshot
{
public:
    explicit Snapshot(const QSqlDatabase& db = connection());
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    std::unique_ptr<Transaction> transaction;
};

// A guard holds a transaction open on the connection.
bool transactionOpen(const QSqlDatabase& db = connection());

// A write lock on one table for this connection, as the engine takes it:
// inside a transaction that this guard holds open (PostgreSQL), by
// statements around it (MariaDB), or not at all (SQLite). Leaving the scope
// without release() gives the lock back and rolls the transaction back.
class TableLock
{
public:
    explicit TableLock(const QString& table, const QSqlDatabase& db = connection());
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    // The lock statement as it ran (inactive where none ran), for its error.
    const QSqlQuery& locked() const { return lockQuery; }
    // Keeps what was written under the lock and gives the lock back; the
    // engine's complaint when it refused (no error when all went well).
    QSqlError release();

private:
    QSqlDatabase db;
    std::unique_ptr<Transaction> transaction;
    QSqlQuery lockQuery;
    bool held = false;
};

} // namespace Db
