#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// The state of a server connection behind Db.h's ConnectionWatch, for the
// statements Db runs.
namespace Db {

// A statement that does not go to the server because the connection is
// lost: inactive, its error a connection error, its text the statement.
QSqlQuery lostStatement(const QString& sql, const QSqlDatabase& db);
// Counts the connection lost when the statement's error says it is gone.
void noteFailure(const QSqlError& error, const QSqlDatabase& db);
// Whether statements no longer reach the server: the connection is counted
// lost, or it is a server connection opened here whose driver holds it
// closed though nothing here closed it (PostgreSQL's driver does so once its
// session broke, and then refuses statements with no error at all), counted
// lost from then on.
bool lostOrClosed(const QSqlDatabase& db);
// Drops the statements kept prepared for the connection (Db.cpp), while it
// is closed: they go with the session they were prepared on and send
// nothing to the server.
void forgetKept(const QSqlDatabase& db);
// What an executed query answered, taken whole: its rows (q is read to its
// end), their columns and its outcome. Reading the query returned, copying
// it or letting it go sends nothing to the server (DbTaken.cpp).
QSqlQuery answerOf(QSqlQuery& q);
// How many times open() opened the connection: a transaction that began
// before the last opening went with an earlier one.
quint64 openings(const QSqlDatabase& db);
void noteOpened(const QSqlDatabase& db);

} // namespace Db
