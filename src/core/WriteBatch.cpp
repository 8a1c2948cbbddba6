/*
 * Runs statements in one transaction until the first failure. The failed flag steers it all: once
 * set, by a statement, refuse() or abandon(), later calls do nothing, and finish() rolls back
 * instead of committing. finish() must be the last call, as it settles the transaction and works
 * out the error text.
 */
#include "WriteBatch.h"

#include "Db.h"
#include "DbFailure.h"
#include "DbPrepared.h"
#include "Prompt.h"
#include "Utility.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

// The failure in words. Without a box to show it (and log it), the words'
// detail goes to the log here.
QString failureText(const QSqlError& failure, const QString& statement, DbFailure::Kind kind,
                    bool shown)
{
    if (!shown)
        DbFailure::log(failure, statement);
    return DbFailure::reason(kind);
}

} // namespace

QSqlQuery WriteBatch::exec(const QString& sql, const QVariantList& values)
{
    // The empty query handed back has no rows, so a caller that must tell a failure from an empty
    // result asks ok() first.
    if (failed)
        return QSqlQuery();
    QSqlQuery q = Db::exec(sql, values);
    // Appended before the error is looked at, so a failed statement is the last in the list, where
    // finish() looks for it.
    ran.append(q);
    failed = q.lastError().type() != QSqlError::NoError;
    return q;
}

bool WriteBatch::execPrepared(const QString& sql, const QVariantList& values)
{
    if (failed)
        return false;
    QSqlQuery& q = Db::execPrepared(sql, values);
    failed = q.lastError().type() != QSqlError::NoError;
    if (failed)
        ran.append(q); // for finish() to show
    return !failed;
}

void WriteBatch::refuse(const QString& message)
{
    // The first failure wins: a refusal after a failed statement does not replace its error.
    if (failed)
        return;
    failed = true;
    refusal = message;
}

qlonglong WriteBatch::insertedKey(const QString& pgSequence)
{
    QSqlQuery q = exec(Db::lastInsertIdStatement(pgSequence));
    if (failed)
        return 0;
    const qlonglong key = q.next() ? q.value(0).toLongLong() : 0;
    // Closes the query that read the key, not the batch.
    q.finish();
    if (key <= 0)
        refuse(QCoreApplication::translate("Utility",
                                           "The database did not tell the number it gave "
                                           "the new row: nothing was written."));
    return key > 0 ? key : 0;
}

bool WriteBatch::finish(Utility* u)
{
    if (failed) {
        transaction.rollback();
        // Copied out before the list is cleared, since its error is still needed. The list itself
        // is kept until after the rollback.
        const QSqlQuery last = ran.isEmpty() ? QSqlQuery() : ran.takeLast();
        ran.clear();
        if (!refusal.isEmpty()) {
            error = refusal;
            if (u)
                Prompt::warning(nullptr, QStringLiteral("Corvane"), refusal);
            return false;
        }
        // The batch was abandoned: there is no error to report, and errorText() stays empty.
        if (last.lastError().type() == QSqlError::NoError)
            return false;
        error = failureText(last.lastError(), last.lastQuery(), DbFailure::of(last), u != nullptr);
        failedQuery = last;
        if (u)
            u->showDBError(last);
        return false;
    }
    const bool committed = transaction.commit();
    ran.clear();
    if (committed)
        return true;
    // A refused COMMIT belongs to no query in the list, so its error is read from the connection.
    const QSqlError refused = Db::connection().lastError();
    // No COMMIT went out when the connection was lost on the way, and then
    // the connection has no error of its own (or an older one).
    const DbFailure::Kind kind = Db::connectionLost() || refused.type() == QSqlError::NoError
                                     ? DbFailure::Kind::Lost
                                     : DbFailure::of(refused);
    commitLost = kind == DbFailure::Kind::Lost;
    error = failureText(refused, QString(), kind, u != nullptr);
    if (u)
        u->showDBError(refused);
    return false;
}
