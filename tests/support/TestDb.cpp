#include "TestDb.h"

#include "Config.h"
#include "DbSqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString adminConnection = QStringLiteral("corvane_test_admin");

int counter = 0;

QString env(const char* name, const QString& fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

} // namespace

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
    QSqlDatabase probe = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    settings->writeEntry(QStringLiteral("/Global/DBServer"), probe.hostName());
    settings->writeEntry(QStringLiteral("/Global/DBName"), probe.databaseName());
    settings->writeEntry(QStringLiteral("/Global/DBUser"), probe.userName());
    settings->writeEntry(QStringLiteral("/Global/DBPassword"), probe.password());
    settings->writeEntry(QStringLiteral("/Global/DBPport"), probe.port());
}

QString TestDb::firstSchemaFile()
{
    const QString schema = Db::schemaFile(QString(), engineUnderTest());
    return ddlFolder() + QStringLiteral("/upgrade/001-first-schema.") +
           schema.section(QLatin1Char('-'), 1);
}

bool TestDb::create(QString* why, const QString& schemaFile)
{
    drop();
    const Db::Engine engine = engineUnderTest();
    const QString driver = Db::qtDriver(driverSetting());
    name = QStringLiteral("corvane_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);

    if (engine == Db::Engine::Sqlite) {
        sqliteFile = QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".db");
        QFile::remove(sqliteFile);
    } else {
        // Create the database through a server-wide connection.
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(driver, adminConnection);
            configure(admin,
                      engine == Db::Engine::Postgres ? QStringLiteral("postgres") : QString());
            if (!admin.open()) {
                if (why)
                    *why = QStringLiteral("%1 server not reachable: %2")
                               .arg(Db::engineName(engine), admin.lastError().text());
                admin = QSqlDatabase();
                QSqlDatabase::removeDatabase(adminConnection);
                return false;
            }
            QSqlQuery q(admin);
            const QString ddl =
                engine == Db::Engine::MySql
                    ? QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_bin")
                    : QStringLiteral("CREATE DATABASE %1");
            if (!q.exec(ddl.arg(name))) {
                if (why)
                    *why = Db::errorText(q);
                return false;
            }
        }
        QSqlDatabase::removeDatabase(adminConnection);
    }
    created = true;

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
    if (engine == Db::Engine::Sqlite)
        Db::useWriteAheadLog(db);
    QString error =
        Db::runScript(schemaFile.isEmpty() ? Db::schemaFile(ddlFolder(), engine) : schemaFile, db);
    if (error.isEmpty())
        error = Db::runScript(ddlFolder() + QStringLiteral("/first-rows.sql"), db);
    if (!error.isEmpty()) {
        if (why)
            *why = QStringLiteral("schema: ") + error;
        return false;
    }
    return true;
}

QSqlDatabase TestDb::openSecond(const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(Db::qtDriver(driverSetting()), connectionName);
    configure(db, engineUnderTest() == Db::Engine::Sqlite ? sqliteFile : name);
    if (db.open() && engineUnderTest() == Db::Engine::Sqlite)
        Db::useWriteAheadLog(db);
    return db;
}

void TestDb::drop()
{
    if (!created)
        return;
    created = false;
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString& c : names) {
        {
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
    {
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(Db::qtDriver(driverSetting()), adminConnection);
        configure(admin, engine == Db::Engine::Postgres ? QStringLiteral("postgres") : QString());
        if (admin.open()) {
            QSqlQuery q(admin);
            q.exec(engine == Db::Engine::Postgres
                       ? QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)
                       : QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        }
    }
    QSqlDatabase::removeDatabase(adminConnection);
}

TestDb::~TestDb()
{
    drop();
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
    return QTest::qWaitFor([&sql] { return Db::scalar(sql).toInt() <= 1; }, timeoutMs);
}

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
    return q.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)) &&
           q.exec(QStringLiteral("DROP FUNCTION %1()").arg(name));
}
