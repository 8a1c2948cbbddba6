#include "Dialect.h"

#include "PlainText.h"

#include <QSqlQuery>

namespace Db {

QString Dialect::lockTableStatement(const QString&) const
{
    return {};
}

QString Dialect::storedText(const QString& text, bool upper) const
{
    QString s = upper ? text.toUpper() : text;
    if (storesLineFeedsEscaped())
        s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return s;
}

QString Dialect::shownText(const QString& stored) const
{
    return storesLineFeedsEscaped() ? PlainText::withLineFeeds(stored) : stored;
}

namespace {

// Named in every LIKE: without it MariaDB and PostgreSQL take a backslash
// as the escape and SQLite takes none. What the shop types of it is
// doubled.
const QLatin1Char likeEscape('!');

} // namespace

QString Dialect::like(const QString& expression)
{
    return expression + QStringLiteral(" LIKE ? ESCAPE '") + likeEscape + QLatin1Char('\'');
}

QString Dialect::likeText(const QString& pattern)
{
    QString text = pattern;
    return text.replace(likeEscape, QString(2, likeEscape));
}

bool Dialect::ownTable(const QString&) const
{
    return false;
}

QString Dialect::backupLiteral(QString quoted, const QRegularExpression& escapedFeed) const
{
    quoted.replace(escapedFeed, QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

namespace {

class MySqlDialect : public Dialect
{
public:
    Engine engine() const override { return Engine::MySql; }

    QString serverSeconds() const override { return QStringLiteral("UNIX_TIMESTAMP()"); }

    QString lockTableStatement(const QString& table) const override
    {
        return QStringLiteral("LOCK TABLES ") + safeIdentifier(table) + QStringLiteral(" WRITE");
    }
    QString unlockTableStatement() const override { return QStringLiteral("UNLOCK TABLES"); }

    // For the next transaction only; its first read takes the snapshot.
    QString snapshotBeforeBegin() const override
    {
        return QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    }

    // The client's codes: the server has gone away, the connection was
    // lost during a statement or while reading its answer (a session the
    // server closed for inactivity meets one of these); the server's: the
    // connection was killed.
    bool connectionGone(const QSqlError& error) const override
    {
        static const QStringList gone = {QStringLiteral("2006"), QStringLiteral("2013"),
                                         QStringLiteral("2055"), QStringLiteral("1927")};
        return gone.contains(error.nativeErrorCode());
    }
    // The lock wait timeout (row and table locks alike, Db::alignLockWaits)
    // and a deadlock.
    bool lockWaitEnded(const QSqlError& error) const override
    {
        const QString code = error.nativeErrorCode();
        return code == QLatin1String("1205") || code == QLatin1String("1213");
    }
    // Unknown prepared statement handler; the statement is not prepared.
    bool preparedStatementGone(const QSqlError& error) const override
    {
        return error.nativeErrorCode() == QLatin1String("1243") ||
               error.nativeErrorCode() == QLatin1String("2030");
    }
    bool tableLockBarsOtherTables() const override { return true; }

    QString backupPreamble() const override
    {
        // The client reads the file in its own character set unless told:
        // 4-byte characters would not restore.
        return QStringLiteral("SET NAMES utf8mb4;\n");
    }
    QString backupLiteral(QString quoted, const QRegularExpression& escapedFeed) const override
    {
        // A NUL byte would end the client's reading of the file.
        quoted = Dialect::backupLiteral(quoted, escapedFeed);
        return quoted.replace(QChar(u'\0'), QLatin1String("\\0"));
    }
    // The file names its character set, so it is written in it.
    QByteArray backupBytes(const QString& text) const override { return text.toUtf8(); }
    bool packedBackup() const override { return true; }

    // A range of a tenth of a million archived lines is walked whole,
    // three times slower than by the date index.
    QString byIndex(const QString& table, const QString& index) const override
    {
        return QStringLiteral("%1 FORCE INDEX (%2)").arg(table, index);
    }
    QString orderedJoin() const override { return QStringLiteral("STRAIGHT_JOIN"); }
    // "||" is OR here.
    QString concat(const QStringList& parts) const override
    {
        return QStringLiteral("CONCAT(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
};

class PostgresDialect : public Dialect
{
public:
    Engine engine() const override { return Engine::Postgres; }

    QString serverSeconds() const override
    {
        return QStringLiteral("CAST(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP) AS BIGINT)");
    }

    QString lockTableStatement(const QString& table) const override
    {
        return QStringLiteral("LOCK TABLE ") + safeIdentifier(table) +
               QStringLiteral(" IN ACCESS EXCLUSIVE MODE");
    }
    bool tableLockInTransaction() const override { return true; }

    QString snapshotAfterBegin() const override
    {
        return QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    }

    // The server names every error of a statement it received by its
    // SQLSTATE, and class 08 and the server's shut-downs say the session
    // is gone. Some of the driver's own failures carry no SQLSTATE though
    // the server answered (a statement that did not prepare: "column ...
    // does not exist"): a connection that is really gone (the client's
    // "server closed the connection unexpectedly", a timeout, a dropped
    // database) leaves the driver's connection closed, which Db asks after
    // every failure.
    bool connectionGone(const QSqlError& error) const override
    {
        const QString state = error.nativeErrorCode();
        return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
               state == QLatin1String("57P02") || state == QLatin1String("57P03");
    }
    // lock_not_available (the lock timeout), deadlock_detected and
    // serialization_failure.
    bool lockWaitEnded(const QSqlError& error) const override
    {
        const QString state = error.nativeErrorCode();
        return state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
               state == QLatin1String("40001");
    }
    // invalid_sql_statement_name
    bool preparedStatementGone(const QSqlError& error) const override
    {
        return error.nativeErrorCode() == QLatin1String("26000");
    }

    // The unquoted names of the schema are folded to lower case.
    bool ownTable(const QString& table) const override
    {
        return table == QLatin1String("login") || table == QLatin1String("tilllease");
    }
    QString backupLiteral(QString quoted, const QRegularExpression& escapedFeed) const override
    {
        // Backslash escapes are read only in an escape string.
        quoted = Dialect::backupLiteral(quoted, escapedFeed);
        return quoted.contains(QLatin1Char('\\')) ? QLatin1Char('E') + quoted : quoted;
    }
    bool replaceByKey() const override { return false; }
    bool keySequences() const override { return true; }
};

class SqliteDialect : public Dialect
{
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString orderedJoin() const override { return QStringLiteral("CROSS JOIN"); }

    QString serverSeconds() const override
    {
        return QStringLiteral("CAST(strftime('%s','now') AS INTEGER)");
    }

    bool localFile() const override { return true; }

    // SQLITE_BUSY once the busy timeout has passed, SQLITE_LOCKED, with
    // their extended codes. The driver gives a refused COMMIT no code, only
    // the engine's text.
    bool lockWaitEnded(const QSqlError& error) const override
    {
        bool numbered = false;
        const int code = error.nativeErrorCode().toInt(&numbered);
        if (numbered && code > 0)
            return (code & 0xff) == 5 || (code & 0xff) == 6;
        const QString text = error.databaseText();
        return text.contains(QLatin1String("database is locked")) ||
               text.contains(QLatin1String("database table is locked"));
    }

    // The engine's own bookkeeping, which a restore writes by itself.
    bool ownTable(const QString& table) const override
    {
        return table.startsWith(QLatin1String("sqlite_"));
    }
    QString backupLiteral(QString quoted, const QRegularExpression&) const override
    {
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }

protected:
    bool storesLineFeedsEscaped() const override { return true; }
};

} // namespace

const Dialect& dialectOf(Engine e)
{
    static const MySqlDialect mySql;
    static const PostgresDialect postgres;
    static const SqliteDialect sqlite;
    switch (e) {
    case Engine::MySql:
        return mySql;
    case Engine::Sqlite:
        return sqlite;
    case Engine::Postgres:
        break;
    }
    return postgres;
}

const Dialect& dialect(const QSqlDatabase& db)
{
    return dialectOf(Db::engine(db));
}

} // namespace Db
