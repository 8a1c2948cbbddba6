/*
 * Gives a test a database of its own on the engine that CORVANE_TEST_ENGINE picks, without running
 * the schema scripts each time. The scripts fill a template once per schema file; create() copies
 * it under a fresh name and opens the copy as the default connection, and drop() closes the
 * program's connections and removes the copy. Statements that make or drop databases on a server
 * go through admin(), on a connection of its own. Names hold the process id, so programs running
 * side by side do not meet. Further helpers wait for other sessions or leases to go, or make
 * writes to a table fail through a trigger.
 */
#include "TestDb.h"

#include "Config.h"
#include "DbSqlite.h"
#include "Dialect.h"
#include "ShopFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

namespace {

// Both names differ from the default connection's, so the work done on them leaves a test's open
// connection in place.
const QString adminConnection = QStringLiteral("corvane_test_admin");
const QString templateConnection = QStringLiteral("corvane_test_template");

int counter = 0;

// The schema each program creates once, per schema file: a file on SQLite,
// a database on the servers, copied for every test.
QHash<QString, QString> templates;
// MariaDB: the template's tables, and those with rows.
QHash<QString, QStringList> templateTables;
// Both lists are keyed by the template's database name, not by the schema file, and are filled by
// the first copy made from it.
QHash<QString, QStringList> templateRows;

// A variable that is set but empty counts as unset.
QString env(const char* name, const QString& fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QString programTag()
{
    return QString::number(QCoreApplication::applicationPid());
}

} // namespace

// Any value other than mariadb or pgsql, a misspelt one included, means SQLite.
Db::Engine TestDb::engineUnderTest()
{
    const QString e = env("CORVANE_TEST_ENGINE", QStringLiteral("sqlite"));
    if (e == QLatin1String("mariadb"))
        return Db::Engine::MySql;
    if (e == QLatin1String("pgsql"))
        return Db::Engine::Postgres;
    return Db::Engine::Sqlite;
}

QString TestDb::ddlFolder()
{
    return env("CORVANE_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/db");
}

QString TestDb::driverSetting() const
{
    switch (engineUnderTest()) {
    case Db::Engine::MySql:
        return QStringLiteral("QMYSQL3");
    case Db::Engine::Postgres:
        return QStringLiteral("QPSQL7");
    case Db::Engine::Sqlite:
        break;
    }
    return QStringLiteral("QSQLITE");
}

// Only fills in the connection; opening it is left to the caller. database is a file path on
// SQLite and a database name on the servers.
bool TestDb::configure(QSqlDatabase& db, const QString& database) const
{
    switch (engineUnderTest()) {
    case Db::Engine::Sqlite:
        db.setDatabaseName(database);
        return true;
    case Db::Engine::MySql:
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(env("CORVANE_TEST_MARIADB_PORT", QStringLiteral("53306")).toInt());
        db.setUserName(QStringLiteral("corvane_test"));
        db.setPassword(QStringLiteral("corvane_test"));
        db.setDatabaseName(database);
        return true;
    case Db::Engine::Postgres:
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(env("CORVANE_TEST_PG_PORT", QStringLiteral("55432")).toInt());
        db.setUserName(QStringLiteral("corvane_test"));
        db.setDatabaseName(database);
        return true;
    }
    return false;
}

void TestDb::writeConnectionSettings() const
{
    settings->writeEntry(QStringLiteral("/Global/DBDriver"), driverSetting());
    // The false keeps this from opening the connection: only its parameters are read. They are the
    // ones create() gave it, so create() has to come first.
    QSqlDatabase probe = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    settings->writeEntry(QStringLiteral("/Global/DBServer"), probe.hostName());
    settings->writeEntry(QStringLiteral("/Global/DBName"), probe.databaseName());
    settings->writeEntry(QStringLiteral("/Global/DBUser"), probe.userName());
    settings->writeEntry(QStringLiteral("/Global/DBPassword"), probe.password());
    settings->writeEntry(QStringLiteral("/Global/DBPport"), probe.port());
}

QString TestDb::firstSchemaFile()
{
    // The folder is left empty because section() cuts at the first dash, and a dash in a path
    // would move the cut. From a name such as a-b.sql it keeps b.sql.
    const QString schema = Db::schemaFile(QString(), engineUnderTest());
    return ddlFolder() + QStringLiteral("/upgrade/001-first-schema.") +
           schema.section(QLatin1Char('-'), 1);
}

// Runs work on a short-lived connection to the server. The error reported is that of the last
// statement work ran on q, so work should return false right after the one that failed.
bool TestDb::admin(const std::function<bool(QSqlQuery&)>& work, QString* why) const
{
    bool done = false;
    {
        const Db::Engine engine = engineUnderTest();
        QSqlDatabase db = QSqlDatabase::addDatabase(Db::qtDriver(driverSetting()), adminConnection);
        // PostgreSQL has no session without a database, so this one uses the postgres database;
        // MariaDB connects without naming any.
        configure(db, engine == Db::Engine::Postgres ? QStringLiteral("postgres") : QString());
        if (!db.open()) {
            if (why)
                *why = QStringLiteral("%1 server not reachable: %2")
                           .arg(Db::engineName(engine), db.lastError().text());
        } else {
            QSqlQuery q(db);
            done = work(q);
            if (!done && why)
                *why = Db::errorText(q);
        }
    }
    // Runs after the block above has destroyed db and q: Qt warns of a connection still in use,
    // and leaves its queries invalid, when it is removed while such objects live.
    QSqlDatabase::removeDatabase(adminConnection);
    return done;
}

bool TestDb::runSchema(const QString& database, const QString& schemaFile, QString* why) const
{
    QString error;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(Db::qtDriver(driverSetting()), templateConnection);
        configure(db, database);
        if (!db.open())
            error = db.lastError().text();
        // Each step runs only while error is empty, so the first failure is the one reported. The
        // first rows come last because they need the tables.
        if (error.isEmpty())
            error = Db::runScript(schemaFile, db);
        if (error.isEmpty())
            error = Db::runScript(ddlFolder() + QStringLiteral("/first-rows.sql"), db);
        // PostgreSQL refuses to copy a database that has other sessions, so the template must have
        // none left when copyTemplate() uses it.
        db.close();
    }
    QSqlDatabase::removeDatabase(templateConnection);
    if (!error.isEmpty() && why)
        *why = QStringLiteral("schema: ") + error;
    return error.isEmpty();
}

QString TestDb::schemaTemplate(const QString& schemaFile, QString* why) const
{
    // The schema file's path is the key, so a second test with the same schema gets the finished
    // template at once.
    const auto known = templates.constFind(schemaFile);
    if (known != templates.constEnd())
        return *known;
    const Db::Engine engine = engineUnderTest();
    static int made = 0;
    const QString name = QStringLiteral("corvane_tpl%1_%2").arg(programTag()).arg(++made);
    QString where = name;
    if (engine == Db::Engine::Sqlite) {
        where = QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".db");
        QFile::remove(where);
    } else if (!admin([&](QSqlQuery& q) { return q.exec(createStatement(name)); }, why)) {
        return {};
    }
    if (made == 1)
        qAddPostRoutine(dropTemplates);
    // Entered before the scripts run, since dropTemplates() goes by this hash. If they fail, the
    // entry is taken out again below, so a later call builds a new template under the next number
    // instead of returning a half-made one.
    templates.insert(schemaFile, where);
    if (runSchema(where, schemaFile, why))
        return where;
    dropTemplate(where);
    templates.remove(schemaFile);
    return {};
}

void TestDb::dropTemplate(const QString& where)
{
    if (engineUnderTest() == Db::Engine::Sqlite) {
        QFile::remove(where);
        return;
    }
    // admin() needs an object and this function is static, hence the temporary.
    TestDb().admin([&](QSqlQuery& q) {
        return q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(where));
    });
    templateTables.remove(where);
    templateRows.remove(where);
}

// The name goes in unquoted. PostgreSQL folds such names to lower case, so the names built in this
// class use only lower-case letters, digits and underscores; otherwise the name given to
// configure() would not match.
QString TestDb::createStatement(const QString& database)
{
    return engineUnderTest() == Db::Engine::MySql
               ? QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_bin")
                     .arg(database)
               : QStringLiteral("CREATE DATABASE %1").arg(database);
}

void TestDb::dropTemplates()
{
    for (const QString& where : std::as_const(templates))
        dropTemplate(where);
    // Cleared only after the loop, as dropTemplate() works on a reference into this hash.
    templates.clear();
}

// Fills the database that name (on SQLite, sqliteFile) stands for, so create() must have set it.
bool TestDb::copyTemplate(const QString& from, QString* why)
{
    switch (engineUnderTest()) {
    case Db::Engine::Sqlite:
        // QFile::copy() does not overwrite, which is why create() removes any file of that name
        // first.
        if (QFile::copy(from, sqliteFile))
            return true;
        if (why)
            *why = QStringLiteral("cannot copy %1 to %2").arg(from, sqliteFile);
        return false;
    case Db::Engine::Postgres:
        return admin(
            [&](QSqlQuery& q) {
                // The server copies the whole template in one statement, rows included.
                return q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, from));
            },
            why);
    case Db::Engine::MySql:
        break;
    }
    // MariaDB copies no database: each table is made like the template's,
    // and the few with first rows take them.
    return admin(
        [&](QSqlQuery& q) {
            if (!q.exec(createStatement(name)))
                return false;
            QStringList& tables = templateTables[from];
            QStringList& filled = templateRows[from];
            // Only the first copy of a template looks up its tables; later ones reuse both lists
            // and go straight to the CREATE TABLE statements.
            if (tables.isEmpty()) {
                if (!q.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                           "WHERE TABLE_SCHEMA='%1'")
                                .arg(from)))
                    return false;
                // The names are read to the end before the next loop, because q is used again
                // there and a new statement discards the old result.
                while (q.next())
                    tables << q.value(0).toString();
                for (const QString& table : std::as_const(tables)) {
                    if (!q.exec(QStringLiteral("SELECT 1 FROM %1.%2 LIMIT 1").arg(from, table)))
                        return false;
                    if (q.next())
                        filled << table;
                }
            }
            for (const QString& table : std::as_const(tables)) {
                // With name A, table T and template B this reads CREATE TABLE A.T LIKE B.T. LIKE
                // brings columns and indexes but no rows, so the tables in filled get theirs
                // below.
                if (!q.exec(QStringLiteral("CREATE TABLE %1.%2 LIKE %3.%2").arg(name, table, from)))
                    return false;
            }
            for (const QString& table : std::as_const(filled)) {
                if (!q.exec(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM %3.%2")
                                .arg(name, table, from)))
                    return false;
            }
            return true;
        },
        why);
}

bool TestDb::create(QString* why, const QString& schemaFile)
{
    // Lets one object be used for several databases in turn: the previous one goes before its name
    // is overwritten.
    drop();
    const Db::Engine engine = engineUnderTest();
    const QString driver = Db::qtDriver(driverSetting());
    const QString schema = schemaFile.isEmpty() ? Db::schemaFile(ddlFolder(), engine) : schemaFile;
    const QString from = schemaTemplate(schema, why);
    if (from.isEmpty())
        return false;
    name = QStringLiteral("corvane_t%1_%2").arg(programTag()).arg(++counter);
    if (engine == Db::Engine::Sqlite) {
        sqliteFile = QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".db");
        QFile::remove(sqliteFile);
    }
    if (!copyTemplate(from, why))
        return false;
    // Set before the connection is opened, so that drop() also removes a database that was copied
    // but could not be opened.
    created = true;

    // Replaces whatever default connection the program had; queries still held on it become
    // invalid.
    if (QSqlDatabase::contains(QSqlDatabase::defaultConnection))
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    QSqlDatabase db = QSqlDatabase::addDatabase(driver);
    configure(db, engine == Db::Engine::Sqlite ? sqliteFile : name);
    if (!db.open()) {
        if (why)
            *why = db.lastError().text();
        return false;
    }
    // The file as a till opens it.
    if (engine == Db::Engine::Sqlite) {
        ShopFiles::opened(db);
        Db::useWriteAheadLog(db);
    }
    return true;
}

// The connection is returned whether or not it opened, so the caller has to check. drop() closes
// it along with the others.
QSqlDatabase TestDb::openSecond(const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(Db::qtDriver(driverSetting()), connectionName);
    configure(db, engineUnderTest() == Db::Engine::Sqlite ? sqliteFile : name);
    if (db.open() && engineUnderTest() == Db::Engine::Sqlite) {
        ShopFiles::opened(db);
        Db::useWriteAheadLog(db);
    }
    return db;
}

void TestDb::drop()
{
    if (!created)
        return;
    // Cleared first, so a second call, such as the destructor's after an explicit drop(), does
    // nothing.
    created = false;
    // Takes in every connection of the program, not only those made here, so no QSqlDatabase or
    // QSqlQuery from before should be used after drop().
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString& c : names) {
        {
            // The inner block ends this handle before removeDatabase(), and the false avoids
            // opening a closed connection just to close it.
            QSqlDatabase db = QSqlDatabase::database(c, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(c);
    }
    const Db::Engine engine = engineUnderTest();
    if (engine == Db::Engine::Sqlite) {
        QFile::remove(sqliteFile);
        return;
    }
    admin([&](QSqlQuery& q) {
        // PostgreSQL will not drop a database with sessions in it. FORCE ends those of other
        // processes, which the loop above cannot reach.
        return q.exec(engine == Db::Engine::Postgres
                          ? QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)
                          : QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    });
}

TestDb::~TestDb()
{
    drop();
}

// Waits up to a minute until no lease was renewed within the last seconds, by the server's clock.
// With 30, a lease renewed at 980 still counts at 1010 (980>=980) and no longer at 1011 (980>=981
// fails). An empty table passes at once.
bool TestDb::leasesOlderThan(int seconds)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM TillLease WHERE Renewed>=") +
                        Db::dialect().serverSeconds() + QStringLiteral("-?");
    QDeadlineTimer limit(60000);
    while (Db::scalar(sql, {seconds}).toInt() > 0) {
        if (limit.hasExpired())
            return false;
        QTest::qWait(200);
    }
    return true;
}

bool TestDb::othersGone(int timeoutMs)
{
    QString sql;
    switch (engineUnderTest()) {
    case Db::Engine::Sqlite:
        return true;
    case Db::Engine::MySql:
        sql = QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB=DATABASE()");
        break;
    case Db::Engine::Postgres:
        sql = QStringLiteral(
            "SELECT COUNT(*) FROM pg_stat_activity WHERE datname=current_database()");
        break;
    }
    // The session that asks is in the count too, so one is what remains when the others have gone.
    return QTest::qWaitFor([&sql] { return Db::scalar(sql).toInt() <= 1; }, timeoutMs);
}

// event and condition go into the SQL as they are, so condition must be valid in the trigger of
// the engine under test. The trigger is named after the table alone: a table can have one refusal
// at a time, and allow() must remove it before another is made.
bool TestDb::refuse(const QString& table, const QString& event, const QString& condition)
{
    const QString name = QStringLiteral("refuse_") + table;
    QStringList sql;
    switch (engineUnderTest()) {
    case Db::Engine::Sqlite:
        sql << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN "
                              "SELECT RAISE(ABORT, 'refused'); END")
                   .arg(name, event, table, condition);
        break;
    case Db::Engine::MySql:
        sql << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF %4 THEN "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END")
                   .arg(name, event, table, condition);
        break;
    case Db::Engine::Postgres:
        // PostgreSQL triggers call a function, so that is created first, under the same name.
        // RETURN NEW passes an inserted or updated row on unchanged when the condition does not
        // hold.
        sql << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN "
                              "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                              "LANGUAGE plpgsql")
                   .arg(name, condition)
            << QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                   .arg(name, event, table);
        break;
    }
    for (const QString& statement : std::as_const(sql)) {
        QSqlQuery q;
        if (!q.exec(statement)) {
            qWarning("%s", qPrintable(Db::errorText(q)));
            return false;
        }
    }
    return true;
}

bool TestDb::allow(const QString& table)
{
    const QString name = QStringLiteral("refuse_") + table;
    QSqlQuery q;
    if (engineUnderTest() != Db::Engine::Postgres)
        return q.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
    // The trigger goes first, as PostgreSQL keeps a function that a trigger still depends on.
    return q.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)) &&
           q.exec(QStringLiteral("DROP FUNCTION %1()").arg(name));
}
