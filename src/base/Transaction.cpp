#include "Transaction.h"

#include <QHash>

namespace Db {

namespace {
struct State
{
    int depth = 0;
    bool doomed = false; // an inner guard rolled back
};
// Open guards per connection name.
State& state(const QSqlDatabase& db)
{
    static QHash<QString, State> states;
    return states[db.connectionName()];
}
} // namespace

Transaction::Transaction(const QSqlDatabase& database) : db(database)
{
    State& st = state(db);
    if (st.depth == 0) {
        outermost = true;
        // A transaction that could not begin (the server is gone) commits
        // nothing: its writes ran, if at all, each on its own.
        st.doomed = !db.transaction();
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
    if (st.doomed) {
        db.rollback();
        return false;
    }
    return db.commit();
}

void Transaction::rollback()
{
    if (!open)
        return;
    open = false;
    State& st = state(db);
    --st.depth;
    if (outermost)
        db.rollback();
    else
        st.doomed = true;
}

} // namespace Db
