#pragma once

#include <QSqlDatabase>
#include <QString>

#include "Db.h"

// What the engines do differently when the schema itself changes.
namespace Db {

// The options a table of the shop is created with ("ENGINE=..." on MariaDB,
// as the schema files write them); empty elsewhere.
QString tableOptions(Engine e);

// The schema lock, held by the one till that upgrades the database so that
// tills starting together upgrade it once: a named lock of the database on
// MariaDB, an advisory lock on PostgreSQL, and on SQLite the database's own
// write lock (an immediate transaction that the steps run inside). Waits up
// to waitMs for another holder; false with the reason when not taken.
bool lockSchema(const QSqlDatabase& db, int waitMs, QString* error);
// Releases it; on SQLite this commits what the steps did, false with the
// reason when that fails.
bool unlockSchema(const QSqlDatabase& db, QString* error);

// One upgrade step, kept whole where the engine's DDL takes part in a
// transaction: a transaction on PostgreSQL, a savepoint inside the schema
// lock's transaction on SQLite. On MariaDB every DDL statement commits by
// itself, so a step there has to be safe to run again instead.
class SchemaStepScope
{
public:
    explicit SchemaStepScope(const QSqlDatabase& db);
    ~SchemaStepScope();
    SchemaStepScope(const SchemaStepScope&) = delete;
    SchemaStepScope& operator=(const SchemaStepScope&) = delete;

    bool begun() const { return open; }
    // Keeps the step; false with the reason when the engine refuses.
    bool commit(QString* error);

private:
    QSqlDatabase db;
    bool open = false;
};

} // namespace Db
