#pragma once

#include <QString>

class QSqlError;
class QSqlQuery;

// How a failed statement is told to the cashier: in words, the database's
// own text and the statement going to the log. A lock held by another
// connection past the shop's lock timeout and a connection to the server
// that is gone are told apart; any other failure (a value or rule the
// database refuses) is told as a refusal.
namespace DbFailure {

enum class Kind { Other, LockWait, Lost };

// Of a failed statement, or of a failed call on the default connection (a
// commit).
Kind of(const QSqlQuery& q);
Kind of(const QSqlError& error);

// What happened, for a message that goes on to say what was kept and what
// to do.
QString reason(Kind kind);
// The whole message: what happened, what was kept and what to do.
QString message(Kind kind);

// For a connection to the shop's database that did not open: in words,
// what to look at, and the database's own text as the detail.
QString notOpened(const QSqlError& error);

// Writes the database's text of a failure, and the statement, to the log.
void log(const QSqlError& error, const QString& statement = QString());

} // namespace DbFailure
