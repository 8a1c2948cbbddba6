#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

// Access to the shop database. Statements are written once for all three
// engines; what differs between engines is asked of this namespace.
namespace Db {

enum class Engine { MySql, Sqlite, Postgres };

// The default connection as it stands. Asking for it never opens it: only
// open() and reconnect() open a connection.
QSqlDatabase connection();

// Maps a documented driver setting ("QMYSQL3", "QPSQL7", "QSQLITE",
// "QSQLITE3") to the Qt 6 driver that serves it. Unknown names pass as
// they are, so that a missing driver is reported under its own name.
QString qtDriver(const QString& setting);
// The engine a driver setting or a Qt driver name stands for: MySQL for
// "QMYSQL3", SQLite for "QSQLITE"/"QSQLITE3", PostgreSQL for anything else.
Engine engineOf(const QString& driver);
// The engine of a connection (the default connection when none is named).
Engine engine(const QSqlDatabase& db = connection());
QString engineName(Engine e);

// Statements run through exec() since the program started: a plain count,
// cheap enough to stay on, read by the benchmark.
quint64 statementCount();
// While a log is set, every statement run through exec() is appended to it
// with its values (the benchmark's --explain); none is set by the program.
struct Logged
{
    QString sql;
    QVariantList values;
};
void setStatementLog(QList<Logged>* log);

// Runs a statement with its values bound in order to the "?" markers.
// The query is returned executed; hand it to the error display. Every round
// trip of the statement waits within its answer wait (DbServer.h); on
// PostgreSQL, whose driver asks the server again as a query is let go, the
// query returned holds the statement's whole answer and nothing of the
// server's.
QSqlQuery exec(const QString& sql, const QVariantList& values = {},
               const QSqlDatabase& db = connection());
// Runs a statement and returns the first column of its first row, or an
// invalid value when there is no row or the statement failed.
QVariant scalar(const QString& sql, const QVariantList& values = {},
                const QSqlDatabase& db = connection());

// The key the database gave to the row just inserted on this connection.
// On PostgreSQL the sequence names the key.
qlonglong lastInsertId(const QString& pgSequence, const QSqlDatabase& db = connection());
// The statement that reads it.
QString lastInsertIdStatement(const QString& pgSequence, Engine e = engine());

// A text as it is stored: upper-cased on request; on SQLite a line feed is
// kept as backslash and "n".
QString storedText(const QString& text, bool upper, Engine e = engine());

// Date-times and dates are written as "yyyy-MM-dd hh:mm:ss" and "yyyy-MM-dd"
// on every engine.
QString dateTimeText(const QDateTime& when);
QString dateText(const QDate& day);
QDateTime toDateTime(const QVariant& value);
QDate toDate(const QVariant& value);

// Half-open ranges for "MyDate >= ? AND MyDate < ?".
struct Range
{
    QString from;
    QString to;
};
Range dayRange(const QDate& day);
Range monthRange(const QDate& anyDayOfMonth);
Range daysRange(const QDate& first, const QDate& last);

// Keeps only [A-Za-z0-9_]: for identifiers built from data.
QString safeIdentifier(const QString& name);

// Drops the connection's own temporary table of that name, if there is one;
// never a table other connections see.
QString dropOwnTemporaryTable(const QString& name, Engine e = engine());

// A column type of a work table's DDL as the engine spells it.
QString columnType(const QString& type, Engine e = engine());

// "INSERT ... or replace the row with the same key" for the engine.
QString replaceInto(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                    Engine e = engine());

// Runs every statement of a DDL or data file (statements end with ";" at
// the end of a line, "--" starts a comment line). Returns an empty text on
// success, else the failing statement and the database's complaint.
// "ALTER TABLE t ADD COLUMN IF NOT EXISTS c ..." runs on every engine.
QString runScript(const QString& path, const QSqlDatabase& db = connection());
QString runScriptText(const QString& text, const QSqlDatabase& db = connection());

// The schema file of an engine below a folder of DDL files.
QString schemaFile(const QString& folder, Engine e);

// How long opening a server connection waits for the server before it
// gives up: a stopped server or a host that drops packets holds nobody
// longer.
constexpr int connectTimeoutSeconds = 5;

// Opens a connection, closing it first if open: the statements kept for it
// (DbPrepared.h) go with its former session. A new SQLite file is made
// readable by its owner only (its log files follow the file's mode);
// DbSqlite.h says how it is used. A server connection is opened with
// connectTimeoutSeconds, its set-up within setUpWaitSeconds (DbServer.h),
// and, on MariaDB, counts the rows an UPDATE finds, changed or not; connect
// options of the connection's own that set either are kept.
bool open(QSqlDatabase db);
// A waiting lock of any kind ends at the session's row-lock timeout (run by
// open(); again after that timeout is changed).
void alignLockWaits(const QSqlDatabase& db = connection());

// A server connection that is gone takes one path, whatever statement finds
// it so: a statement run through exec(), scalar() or execPrepared() that
// fails with the engine's lost connection counts the connection lost and
// tells the watch once, with the failure's text. Until reconnect() opens it
// again every such statement fails at once with a connection error, without
// going to the server.
using ConnectionWatch = std::function<void(const QString& error)>;
// An empty watch stops watching.
void watchConnection(const ConnectionWatch& watch);
bool connectionWatched();
// The connection was found lost and is not open again.
bool connectionLost(const QSqlDatabase& db = connection());
// The statement or call failed because the connection is gone: its error is
// the engine's lost connection, or it met the connection lost.
bool failedForLostConnection(const QSqlQuery& q);
bool failedForLostConnection(const QSqlError& error, const QSqlDatabase& db = connection());

// Closes and opens a server connection again (its kept statements are
// prepared anew on their next run); an SQLite file stays open. True when it
// is open. Refused while a transaction is open on it.
bool reconnect(QSqlDatabase db = connection());

// The most characters a text column takes, read from the engine's catalogue
// once per table and connection: the declared length of a VARCHAR, and for a
// TEXT column what one holds on every engine (textColumnLength). 0 for a
// column that is no text or that the table lacks.
int textLength(const QString& table, const QString& column, const QSqlDatabase& db = connection());
// A TEXT column keeps 65,535 bytes on MariaDB, up to four a character.
constexpr int textColumnLength = 16383;

// Text of a failed query for logs and messages: the complaint and the statement.
QString errorText(const QSqlQuery& q);

} // namespace Db
