#include "Transaction.h"

#include "Db.h"
#include "DbLink.h"
#include "DbServer.h"
#include "Dialect.h"

#include <QSqlError>

#include <QHash>

namespace Db {

namespace {
struct State
{
    int depth = 0;
    bool doomed = false; // an inner guard rolled back
    quint64 opening = 0; // the connection's opening it began on
};
// Open guards per connection name.
State& state(const QSqlDatabase& db)
{
    static QHash<QString, State> states;
    return states[db.connectionName()];
}
} // namespace

bool transactionOpen(const QSqlDatabase& db)
{
    return state(db).depth > 0;
}

Transaction::Transaction(const QSqlDatabase& database) : db(database)
{
    State& st = state(db);
    if (st.depth == 0) {
        outermost = true;
        // A transaction that could not begin (the server is gone) commits
        // nothing: its writes ran, if at all, each on its own.
        st.opening = openings(db);
        bool begun = false;
        if (!lostOrClosed(db))
            answered(db, [&] { begun = db.transaction(); });
        st.doomed = !begun;
        if (st.doomed)
            noteFailure(db.lastError(), db);
    }
    ++st.depth;
    open = true;
}

Transaction::~Transaction()
{
    if (open)
        rollback();
}

bool Transaction::commit()
{
    if (!open)
        return false;
    open = false;
    State& st = state(db);
    --st.depth;
    if (!outermost)
        return !st.doomed;
    // The connection lost on the way took the transaction's writes with it:
    // a COMMIT now would keep only what ran since, if anything.
    if (st.doomed || lostOnTheWay()) {
        end();
        return false;
    }
    bool committed = false;
    answered(db, [&] { committed = db.commit(); });
    if (committed)
        return true;
    noteFailure(db.lastError(), db);
    (void)lostOrClosed(db);
    return false;
}

void Transaction::rollback()
{
    if (!open)
        return;
    open = false;
    State& st = state(db);
    --st.depth;
    if (outermost)
        end();
    else
        st.doomed = true;
}

bool Transaction::lostOnTheWay() const
{
    return connectionLost(db) || openings(db) != state(db).opening;
}

void Transaction::end()
{
    // A lost connection has no transaction left to roll back.
    if (!lostOnTheWay())
        answered(db, [&] { db.rollback(); });
}

Snapshot::Snapshot(const QSqlDatabase& db)
{
    if (transactionOpen(db))
        return;
    const Dialect& d = dialect(db);
    if (!d.snapshotBeforeBegin().isEmpty())
        (void)exec(d.snapshotBeforeBegin(), {}, db);
    transaction = std::make_unique<Transaction>(db);
    if (!d.snapshotAfterBegin().isEmpty())
        (void)exec(d.snapshotAfterBegin(), {}, db);
}

TableLock::TableLock(const QString& table, const QSqlDatabase& database) : db(database)
{
    const Dialect& d = dialect(db);
    const QString statement = d.lockTableStatement(table);
    if (statement.isEmpty())
        return;
    if (d.tableLockInTransaction())
        transaction = std::make_unique<Transaction>(db);
    lockQuery = exec(statement, {}, db);
    held = true;
    // A refused lock leaves no transaction behind, whose abort would refuse
    // the statements meant to run under the lock.
    if (transaction && lockQuery.lastError().isValid()) {
        transaction.reset();
        held = false;
    }
}

TableLock::~TableLock()
{
    if (!held)
        return;
    // Unkept: the transaction rolls back, which gives its lock back.
    transaction.reset();
    release();
}

QSqlError TableLock::release()
{
    if (!held)
        return {};
    held = false;
    if (transaction) {
        const bool kept = transaction->commit();
        transaction.reset();
        return kept ? QSqlError() : db.lastError();
    }
    const QString statement = dialect(db).unlockTableStatement();
    return statement.isEmpty() ? QSqlError() : exec(statement, {}, db).lastError();
}

} // namespace Db
