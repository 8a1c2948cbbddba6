#include "Db.h"

#include "DbForward.h"
#include "DbLink.h"
#include "Dialect.h"
#include "DbPrepared.h"
#include "DbServer.h"
#include "DbSqlite.h"
#include "DbWrittenDate.h"
#include "PlainText.h"
#include "ShopFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QPointer>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <climits>
#include <memory>
#include <unordered_map>

namespace Db {

QString qtDriver(const QString& setting)
{
    const QString s = setting.trimmed().toUpper();
    if (s == QLatin1String("QMYSQL3") || s == QLatin1String("QMYSQL") ||
        s == QLatin1String("QMARIADB"))
        return QStringLiteral("QMYSQL");
    if (s == QLatin1String("QPSQL7") || s == QLatin1String("QPSQL"))
        return QStringLiteral("QPSQL");
    if (s == QLatin1String("QSQLITE") || s == QLatin1String("QSQLITE3"))
        return QStringLiteral("QSQLITE");
    return setting;
}

Engine engineOf(const QString& driver)
{
    const QString s = driver.trimmed().toUpper();
    if (s == QLatin1String("QMYSQL3") || s == QLatin1String("QMYSQL") ||
        s == QLatin1String("QMARIADB"))
        return Engine::MySql;
    if (s == QLatin1String("QSQLITE") || s == QLatin1String("QSQLITE3"))
        return Engine::Sqlite;
    return Engine::Postgres;
}

QSqlDatabase connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

Engine engine(const QSqlDatabase& db)
{
    return engineOf(db.driverName());
}

QString engineName(Engine e)
{
    switch (e) {
    case Engine::MySql:
        return QStringLiteral("mariadb");
    case Engine::Sqlite:
        return QStringLiteral("sqlite");
    case Engine::Postgres:
        return QStringLiteral("pgsql");
    }
    return {};
}

namespace {
quint64 statements = 0;
QList<Logged>* statementLog = nullptr;
} // namespace

void setStatementLog(QList<Logged>* log)
{
    statementLog = log;
}

quint64 statementCount()
{
    return statements;
}

namespace {

// Texts are stored without control characters: a NUL would end the
// statement where the driver hands it on as a C string (PostgreSQL), and
// the others would break the documents written from the text.
QVariant bindable(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString text = v.toString();
    const QString kept = PlainText::withoutControls(text);
    return kept.size() == text.size() ? v : QVariant(kept);
}

// Whether a forward-only result may leave its rows to be read as the caller
// steps through them. PostgreSQL's driver would fetch each such row from
// the server then, outside the statement's answer wait: there every row is
// read with the statement.
bool rowsReadLater(const QSqlDatabase& db)
{
    return !db.driver() || db.driver()->dbmsType() != QSqlDriver::PostgreSQL;
}

// Whether a query is let go apart from its statement's run. PostgreSQL's
// driver talks to the server again then (it deallocates the statement it
// prepared, and may ask for its columns' tables): there what the statement
// answered is taken whole within its wait, and its query let go there.
bool answerTaken(const QSqlDatabase& db)
{
    return db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

// Runs a statement, uncounted (the schema helpers' own statements).
QSqlQuery run(const QString& sql, const QVariantList& values, const QSqlDatabase& db,
              bool forwardOnly)
{
    if (lostOrClosed(db))
        return lostStatement(sql, db);
    const bool taken = answerTaken(db);
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly && rowsReadLater(db));
    answered(db, [&] {
        if (values.isEmpty()) {
            q.exec(sql);
        } else if (q.prepare(sql)) {
            for (const QVariant& v : values)
                q.addBindValue(bindable(v));
            q.exec();
        }
        if (taken) {
            QSqlQuery driverQuery = answerOf(q);
            q.swap(driverQuery);
            // The driver's query is let go here, within the wait.
        }
    });
    noteFailure(q.lastError(), db);
    // Refused unsent, without an error: the driver found its connection
    // closed on the way.
    if (!q.isActive() && q.lastError().type() == QSqlError::NoError && lostOrClosed(db))
        return lostStatement(sql, db);
    // Answered, though the connection went as its query was let go (the
    // server stopped and was cut at the wait's end): counted lost now.
    if (taken && q.isActive())
        (void)lostOrClosed(db);
    return q;
}

QSqlQuery counted(const QString& sql, const QVariantList& values, const QSqlDatabase& db,
                  bool forwardOnly)
{
    ++statements;
    if (statementLog)
        statementLog->append({sql, values});
    return run(sql, values, db, forwardOnly);
}

} // namespace

QSqlQuery exec(const QString& sql, const QVariantList& values, const QSqlDatabase& db)
{
    return counted(sql, values, db, false);
}

QSqlQuery execForward(const QString& sql, const QVariantList& values, const QSqlDatabase& db)
{
    return counted(sql, values, db, true);
}

namespace {

struct Kept
{
    // The statements belong to this driver: one that went away (the
    // connection was removed) takes its statements with it.
    QPointer<QSqlDriver> driver;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> queries;
    // A statement that did not prepare, handed out once for its error.
    QSqlQuery failed;
    // Statements the server no longer knows, let go with the connection's
    // session: a release would ask the server to forget one it lacks.
    QList<QSqlQuery> unknown;
};

std::unordered_map<QString, Kept>& keptByConnection()
{
    // Never let go at the program's end, while connections may still be
    // open: each release would ask the server, outside any wait.
    static auto* kept = new std::unordered_map<QString, Kept>;
    return *kept;
}

} // namespace

namespace {

// Prepares a kept statement anew on the connection; false after a failure
// (noted).
bool prepareKept(std::unique_ptr<QSqlQuery>& q, const QString& sql, const QSqlDatabase& db)
{
    bool prepared = false;
    answered(db, [&] {
        // The statement prepared before is let go first, within the wait.
        if (q)
            *q = QSqlQuery(db);
        else
            q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(rowsReadLater(db));
        prepared = q->prepare(sql);
    });
    if (prepared)
        return true;
    noteFailure(q->lastError(), db);
    return false;
}

void runKept(QSqlQuery& q, const QVariantList& values, const QSqlDatabase& db)
{
    answered(db, [&] {
        q.finish();
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), bindable(values.at(i)));
        q.exec();
    });
}

} // namespace

QSqlQuery& execPrepared(const QString& sql, const QVariantList& values, const QSqlDatabase& db)
{
    ++statements;
    if (statementLog)
        statementLog->append({sql, values});
    Kept& kept = keptByConnection()[db.connectionName()];
    if (lostOrClosed(db)) {
        kept.failed = lostStatement(sql, db);
        return kept.failed;
    }
    if (kept.driver.isNull() || kept.driver != db.driver()) {
        kept.queries.clear();
        kept.unknown.clear();
        kept.driver = db.driver();
    }
    std::unique_ptr<QSqlQuery>& q = kept.queries[sql];
    // A statement that does not prepare is not kept: the next run prepares
    // it again.
    auto unkept = [&kept, &q, &sql]() -> QSqlQuery& {
        kept.failed = std::move(*q);
        kept.queries.erase(sql);
        return kept.failed;
    };
    const bool fresh = !q;
    if (fresh && !prepareKept(q, sql, db))
        return unkept();
    runKept(*q, values, db);
    // The server knows the statement no longer though the connection stayed
    // open (its session was replaced under the driver, as a client
    // library's own reconnect does): prepared again, in place for those who
    // hold it, and run once more.
    if (!fresh && dialect(db).preparedStatementGone(q->lastError())) {
        // Let go with the session, not on it.
        kept.unknown.append(std::move(*q));
        if (!prepareKept(q, sql, db))
            return unkept();
        runKept(*q, values, db);
    }
    noteFailure(q->lastError(), db);
    // A failed run is handed back as its answer alone, which its caller may
    // keep to show: a copy of the kept query itself would let its statement
    // go wherever the copy goes, perhaps on a later session.
    if (q->lastError().isValid() && answerTaken(db)) {
        kept.failed = answerOf(*q);
        return kept.failed;
    }
    return *q;
}

void forgetKept(const QSqlDatabase& db)
{
    keptByConnection().erase(db.connectionName());
}

namespace {

// The connect options open() adds to a server connection, unless the
// connection's own options already name them.
void addConnectOptions(QSqlDatabase& db)
{
    QStringList options;
    const QString seconds = QString::number(connectTimeoutSeconds);
    const QString reading = QString::number(answerWait());
    switch (engine(db)) {
    case Engine::MySql:
        options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=") + seconds
                << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=") + reading
                << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=") + reading
                // An UPDATE that sets the values a row already has still
                // counts that row, as on the other engines.
                << QStringLiteral("CLIENT_FOUND_ROWS");
        break;
    case Engine::Postgres: {
        const int probes = 3;
        options << QStringLiteral("connect_timeout=") + seconds << QStringLiteral("keepalives=1")
                << QStringLiteral("keepalives_idle=%1").arg(keepaliveIdleSeconds)
                << QStringLiteral("keepalives_interval=%1")
                       .arg((serverSilenceSeconds - keepaliveIdleSeconds) / probes)
                << QStringLiteral("keepalives_count=%1").arg(probes)
                << QStringLiteral("tcp_user_timeout=%1").arg(serverSilenceSeconds * 1000)
                // No compiling to machine code: the estimate of a report
                // that probes a month's lines one by one asks for it, and
                // compiling takes longer than the statement runs.
                << QStringLiteral("options=-cjit=off");
        break;
    }
    case Engine::Sqlite:
        return;
    }
    // MariaDB's options are separated by ";", PostgreSQL's by ";" or spaces.
    static const QRegularExpression separator(QStringLiteral("[;\\s]+"));
    QStringList named;
    const QString own = db.connectOptions();
    for (const QString& option : own.split(separator, Qt::SkipEmptyParts))
        named << option.section(QLatin1Char('='), 0, 0).trimmed();
    QStringList kept = own.trimmed().isEmpty() ? QStringList() : QStringList{own.trimmed()};
    for (const QString& option : std::as_const(options)) {
        if (!named.contains(option.section(QLatin1Char('='), 0, 0), Qt::CaseInsensitive))
            kept << option;
    }
    db.setConnectOptions(kept.join(QLatin1Char(';')));
}

} // namespace

namespace {

// MariaDB's driver closes its client handle when the set-up after the
// connect fails (the server went away while the character set or the
// database was being chosen), yet keeps pointing at it: every query made
// or ended on the connection afterwards would use the freed handle. A
// second open that fails before it connects (a socket that is not there)
// makes the driver let go of it.
void forgetClosedHandle(QSqlDatabase& db)
{
    if (engine(db) != Engine::MySql || db.isOpen() || !db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || !*static_cast<void* const*>(handle.constData()))
        return;
    const QTemporaryDir none;
    const QString host = db.hostName();
    const QString options = db.connectOptions();
    db.setHostName(QStringLiteral("localhost"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + none.filePath(QStringLiteral("none")));
    (void)db.open();
    db.setHostName(host);
    db.setConnectOptions(options);
}

} // namespace

bool open(QSqlDatabase db)
{
    return open(db, nullptr);
}

bool open(QSqlDatabase db, QSqlError* failure)
{
    // A session's statements go with it: those kept for the connection are
    // let go once it is closed, and none reaches the session opened next.
    db.close();
    forgetKept(db);
    addConnectOptions(db);
    const QString path = db.databaseName();
    if (engine(db) == Engine::Sqlite && !path.isEmpty() && !path.startsWith(QLatin1Char(':')) &&
        !db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_URI")) && !QFile::exists(path)) {
        // An empty file is an empty database.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            file.close();
    }
    // The driver's own set-up statements wait for their answers too, as
    // long as a session may take to start.
    bool opened = false;
    const auto opening = [&] { opened = db.open(); };
    answered(db, opening, setUpWaitSeconds);
    if (!opened) {
        if (failure)
            *failure = db.lastError();
        forgetClosedHandle(db);
        return false;
    }
    // PostgreSQL's driver counts a connection whose set-up the server left
    // unanswered as opened, though it is gone.
    if (!db.isOpen()) {
        if (failure)
            *failure = QSqlError(
                QCoreApplication::translate("Db", "Unable to connect"),
                QCoreApplication::translate("Db", "The connection was lost while it was set up"),
                QSqlError::ConnectionError);
        db.close();
        return false;
    }
    noteOpened(db);
    if (engine(db) == Engine::Sqlite) {
        ShopFiles::opened(db);
        useWriteAheadLog(db);
    }
    alignLockWaits(db);
    return true;
}

void useWriteAheadLog(const QSqlDatabase& db)
{
    // A writer waits for another instead of failing at once.
    if (!db.connectOptions().contains(QLatin1String("QSQLITE_BUSY_TIMEOUT")))
        exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(sqliteBusyTimeoutMs), {}, db);
    if (db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_READONLY")))
        return;
    // Readers no longer wait for the writer, and a commit appends to the log
    // instead of rewriting pages through a rollback journal. FULL syncs the
    // log at every commit: what was committed survives a power cut. An
    // in-memory database keeps its own mode.
    exec(QStringLiteral("PRAGMA journal_mode=WAL"), {}, db);
    exec(QStringLiteral("PRAGMA synchronous=FULL"), {}, db);
}

void alignLockWaits(const QSqlDatabase& db)
{
    switch (engine(db)) {
    case Engine::MySql:
        // MariaDB waits a day for a table lock by default, while a row lock
        // gives up at the server's lock timeout: both end at the latter, and
        // before the connection's read timeout.
        exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=LEAST(@@SESSION.innodb_lock_"
                            "wait_timeout, %1), lock_wait_timeout=LEAST(@@SESSION.innodb_lock_"
                            "wait_timeout, %1)")
                 .arg(lockTimeoutSeconds),
             {}, db);
        break;
    case Engine::Postgres:
        // PostgreSQL waits for good unless the server, the database or the
        // session set a lock timeout.
        exec(QStringLiteral("SELECT set_config('lock_timeout', '%1s', false) "
                            "WHERE current_setting('lock_timeout') = '0'")
                 .arg(lockTimeoutSeconds),
             {}, db);
        break;
    case Engine::Sqlite:
        break;
    }
}

QVariant scalar(const QString& sql, const QVariantList& values, const QSqlDatabase& db)
{
    QSqlQuery q = exec(sql, values, db);
    if (q.isActive() && q.next())
        return q.value(0);
    return {};
}

QString lastInsertIdStatement(const QString& pgSequence, Engine e)
{
    switch (e) {
    case Engine::MySql:
        return QStringLiteral("SELECT LAST_INSERT_ID()");
    case Engine::Sqlite:
        return QStringLiteral("SELECT last_insert_rowid()");
    case Engine::Postgres:
        // currval is private to this session: another till cannot move it.
        return QStringLiteral("SELECT currval('%1')").arg(safeIdentifier(pgSequence));
    }
    return {};
}

qlonglong lastInsertId(const QString& pgSequence, const QSqlDatabase& db)
{
    return scalar(lastInsertIdStatement(pgSequence, engine(db)), {}, db).toLongLong();
}

QString storedText(const QString& text, bool upper, Engine e)
{
    return dialectOf(e).storedText(text, upper);
}

QString dateTimeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString dateText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// "yyyy-MM-dd hh:mm:ss" at the start of s, read digit by digit: Qt's
// parser of a format costs tens of microseconds a call, which a report of
// many rows pays on every row.
QDateTime storedDateTime(const QString& s, Qt::TimeSpec spec = Qt::LocalTime)
{
    static const char shape[] = "dddd-dd-dd dd:dd:dd";
    if (s.size() < 19)
        return {};
    int digits[14];
    int n = 0;
    for (int i = 0; i < 19; ++i) {
        const QChar c = s.at(i);
        if (shape[i] != 'd') {
            if (c != QLatin1Char(shape[i]))
                return {};
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits[n++] = c.unicode() - '0';
        } else {
            return {};
        }
    }
    auto number = [&digits](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i)
            v = v * 10 + digits[i];
        return v;
    };
    const QDate day(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(8, 2), number(10, 2), number(12, 2));
    if (!day.isValid() || !time.isValid())
        return {};
    return QDateTime(day, time, spec);
}

} // namespace

QDateTime toDateTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString s = value.toString().trimmed();
    QDateTime dt = storedDateTime(s);
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

QDateTime toWrittenDateTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        return when.isValid() ? QDateTime(when.date(), when.time(), Qt::UTC) : QDateTime();
    }
    const QDateTime written = storedDateTime(value.toString().trimmed(), Qt::UTC);
    if (written.isValid())
        return written;
    const QDateTime when = toDateTime(value);
    return when.isValid() ? QDateTime(when.date(), when.time(), Qt::UTC) : QDateTime();
}

QDate toDate(const QVariant& value)
{
    // The day as written, without the local time's conversions: a long
    // list reads thousands of them.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString s = value.toString().trimmed();
    if (s.size() == 10 ||
        (s.size() > 10 && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')))) {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return toDateTime(value).date();
}

Range dayRange(const QDate& day)
{
    return daysRange(day, day);
}

Range monthRange(const QDate& anyDayOfMonth)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    return daysRange(first, first.addMonths(1).addDays(-1));
}

Range daysRange(const QDate& first, const QDate& last)
{
    return {dateText(first) + QStringLiteral(" 00:00:00"),
            dateText(last.addDays(1)) + QStringLiteral(" 00:00:00")};
}

QString safeIdentifier(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_'))
            out.append(c);
    }
    return out;
}

QString dropOwnTemporaryTable(const QString& name, Engine e)
{
    const QString table = safeIdentifier(name);
    switch (e) {
    case Engine::MySql:
        return QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + table;
    case Engine::Postgres:
        return QStringLiteral("DROP TABLE IF EXISTS pg_temp.") + table;
    case Engine::Sqlite:
        return QStringLiteral("DROP TABLE IF EXISTS temp.") + table;
    }
    return {};
}

QString columnType(const QString& type, Engine e)
{
    if (e == Engine::Postgres && type == QLatin1String("DATETIME"))
        return QStringLiteral("TIMESTAMP");
    return type;
}

QString replaceInto(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                    Engine e)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString values = QStringLiteral("(%1) VALUES (%2)")
                               .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (e != Engine::Postgres)
        return QStringLiteral("REPLACE INTO %1 %2").arg(table, values);
    QStringList sets;
    for (const QString& c : columns) {
        if (!keyColumns.contains(c))
            sets << QStringLiteral("%1=EXCLUDED.%1").arg(c);
    }
    const QString action = sets.isEmpty()
                               ? QStringLiteral("DO NOTHING")
                               : QStringLiteral("DO UPDATE SET ") + sets.join(QLatin1Char(','));
    return QStringLiteral("INSERT INTO %1 %2 ON CONFLICT (%3) %4")
        .arg(table, values, keyColumns.join(QLatin1Char(',')), action);
}

namespace {

// Runs one statement of a script; empty on success, else the error. SQLite
// knows no "ADD COLUMN IF NOT EXISTS", which MariaDB and PostgreSQL take:
// there the column is looked for first and added without the clause.
QString runStatement(const QString& statement, const QSqlDatabase& db)
{
    QString sql = statement;
    if (engine(db) == Engine::Sqlite) {
        static const QRegularExpression addIfMissing(
            QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(?:COLUMN\\s+)?IF\\s+NOT\\s+"
                           "EXISTS\\s+(\\w+)\\s"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = addIfMissing.match(sql);
        if (m.hasMatch()) {
            QSqlQuery probe = run(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) "
                                                 "WHERE name=? COLLATE NOCASE"),
                                  {m.captured(1), m.captured(2)}, db, false);
            if (!probe.next())
                return errorText(probe);
            if (probe.value(0).toInt() > 0)
                return {};
            sql =
                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 ").arg(m.captured(1), m.captured(2)) +
                sql.mid(m.capturedEnd());
        }
    }
    const QSqlQuery q = run(sql, {}, db, false);
    return q.isActive() ? QString() : errorText(q);
}

} // namespace

QString runScriptText(const QString& text, const QSqlDatabase& db)
{
    QString statement;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (!trimmed.endsWith(QLatin1Char(';')))
            continue;
        statement = statement.trimmed();
        statement.chop(1);
        const QString error = runStatement(statement, db);
        if (!error.isEmpty())
            return error;
        statement.clear();
    }
    if (!statement.trimmed().isEmpty())
        return runStatement(statement, db);
    return {};
}

QString runScript(const QString& path, const QSqlDatabase& db)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1").arg(path);
    return runScriptText(QString::fromUtf8(f.readAll()), db);
}

QString schemaFile(const QString& folder, Engine e)
{
    switch (e) {
    case Engine::MySql:
        return folder + QStringLiteral("/schema-mysql.sql");
    case Engine::Sqlite:
        return folder + QStringLiteral("/schema-sqlite.sql");
    case Engine::Postgres:
        return folder + QStringLiteral("/schema-pgsql.sql");
    }
    return {};
}

namespace {

// Column (lower case) -> characters, from the engine's catalogue.
QHash<QString, int> readTextLengths(const QString& table, const QSqlDatabase& db)
{
    QHash<QString, int> lengths;
    QSqlQuery q;
    switch (engine(db)) {
    case Engine::Sqlite: {
        q = run(QStringLiteral("PRAGMA table_info(%1)").arg(safeIdentifier(table)), {}, db, false);
        if (!q.isActive())
            break;
        static const QRegularExpression sized(
            QStringLiteral("^\\s*(?:NATIONAL\\s+)?(?:VAR)?CHAR(?:ACTER)?\\s*\\(\\s*(\\d+)"),
            QRegularExpression::CaseInsensitiveOption);
        while (q.next()) {
            const QString type = q.value(2).toString();
            const QRegularExpressionMatch m = sized.match(type);
            if (m.hasMatch())
                lengths.insert(q.value(1).toString().toLower(), m.captured(1).toInt());
            else if (type.contains(QLatin1String("TEXT"), Qt::CaseInsensitive))
                lengths.insert(q.value(1).toString().toLower(), textColumnLength);
        }
        break;
    }
    case Engine::MySql:
        // Characters as the column's character set counts them: a TEXT
        // column holds 65,535 bytes, of up to MAXLEN each.
        q = run(QStringLiteral("SELECT c.COLUMN_NAME, c.CHARACTER_MAXIMUM_LENGTH, "
                               "c.CHARACTER_OCTET_LENGTH, s.MAXLEN "
                               "FROM information_schema.COLUMNS c LEFT JOIN "
                               "information_schema.CHARACTER_SETS s "
                               "ON s.CHARACTER_SET_NAME=c.CHARACTER_SET_NAME "
                               "WHERE c.TABLE_SCHEMA=DATABASE() AND c.TABLE_NAME=? "
                               "AND c.CHARACTER_MAXIMUM_LENGTH IS NOT NULL"),
                {table}, db, false);
        if (!q.isActive())
            break;
        while (q.next()) {
            qlonglong chars = q.value(1).toLongLong();
            const int perChar = q.value(3).toInt();
            if (perChar > 0)
                chars = qMin(chars, q.value(2).toLongLong() / perChar);
            lengths.insert(q.value(0).toString().toLower(), int(qMin<qlonglong>(chars, INT_MAX)));
        }
        break;
    case Engine::Postgres:
        q = run(QStringLiteral("SELECT column_name, data_type, character_maximum_length "
                               "FROM information_schema.columns "
                               "WHERE table_schema=current_schema() AND table_name=?"),
                {table.toLower()}, db, false);
        if (!q.isActive())
            break;
        while (q.next()) {
            const QString type = q.value(1).toString();
            if (!q.value(2).isNull())
                lengths.insert(q.value(0).toString().toLower(), q.value(2).toInt());
            else if (type == QLatin1String("text") || type == QLatin1String("character varying"))
                lengths.insert(q.value(0).toString().toLower(), textColumnLength);
        }
        break;
    }
    return lengths;
}

} // namespace

int textLength(const QString& table, const QString& column, const QSqlDatabase& db)
{
    // Tables do not change under a running till; a new connection or file
    // reads them again.
    static QHash<QString, QHash<QString, int>> known;
    const QString key = db.connectionName() + QLatin1Char('\n') + db.databaseName() +
                        QLatin1Char('\n') + table.toLower();
    auto found = known.constFind(key);
    if (found != known.constEnd())
        return found->value(column.toLower(), 0);
    const QHash<QString, int> lengths = readTextLengths(table, db);
    // A table not read (a failed statement) is asked again next time.
    if (!lengths.isEmpty())
        known.insert(key, lengths);
    return lengths.value(column.toLower(), 0);
}

QString errorText(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    return e.driverText() + QLatin1Char(' ') + e.databaseText() + QLatin1Char('\n') + q.lastQuery();
}

} // namespace Db
