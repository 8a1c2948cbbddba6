#pragma once

#include <QString>

class QSqlError;
class QSqlQuery;

// The failures the cashier is told of in words rather than in the
// database's own text, which goes to the log: a lock held by another
// connection past the shop's lock timeout, and a connection to the server
// that is gone. Any other failure keeps its detailed message.
namespace DbFailure {

enum class Kind { Other, LockWait, Lost };

// Of a failed statement, or of a failed call on the default connection (a
// commit).
Kind of(const QSqlQuery& q);
Kind of(const QSqlError& error);

// What happened, for a message that goes on to say what was kept and what
// to do; empty for Other.
QString reason(Kind kind);
// The whole message: what happened, what was kept and what to do; empty
// for Other.
QString message(Kind kind);

// Writes the database's text of a failure told in words, and the statement,
// to the log.
void log(const QSqlError& error, const QString& statement = QString());

} // namespace DbFailure
