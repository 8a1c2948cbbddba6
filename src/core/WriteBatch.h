#pragma once

#include "Transaction.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class Utility;

// The writes that belong together after a document went out, in one
// transaction. The first statement that fails ends the batch; finish() then
// rolls back and only afterwards shows the error, so no message box opens
// while the transaction holds its locks.
class WriteBatch
{
public:
    // Runs a statement unless an earlier one failed; the query, executed.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // As exec(), on a statement kept prepared (Db::execPrepared): for the
    // statement run once for every line of a sale.
    bool execPrepared(const QString& sql, const QVariantList& values);
    bool ok() const { return !failed; }
    // Ends the batch without an error to show (a row that is not there).
    void abandon() { failed = true; }
    // Ends the batch with a message of its own, which finish() shows.
    void refuse(const QString& message);
    // The key the database gave the row this batch just inserted (the
    // sequence names it on PostgreSQL); 0 when the batch has failed. A key
    // that cannot be read ends the batch, and finish() says so.
    qlonglong insertedKey(const QString& pgSequence);
    // Commits; after a failure rolls back, shows the error (unless u is
    // null) and returns false.
    bool finish(Utility* u);
    // The failure finish() met, in words; empty after a commit.
    QString errorText() const { return error; }
    // The statement that failed, for a caller that shows it later.
    QSqlQuery failure() const { return failedQuery; }
    // finish() asked to commit and the connection was lost: the batch may
    // have committed.
    bool commitNotKnown() const { return commitLost; }

private:
    Db::Transaction transaction;
    bool failed = false;
    bool commitLost = false;
    QString error;
    QString refusal;
    QSqlQuery failedQuery;
    // Every statement run stays prepared until the transaction has ended:
    // PostgreSQL frees no statement inside a failed transaction.
    QList<QSqlQuery> ran;
};
