#pragma once

#include "Db.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlQuery;

// A fresh shop database for one test: the schema and the first rows, on the
// engine named by CORVANE_TEST_ENGINE (sqlite, mariadb, pgsql), opened as the
// default connection. Dropped again by drop() or the destructor. The program
// creates each schema once and copies it for every test: a file on SQLite, a
// template database on PostgreSQL, the template's tables on MariaDB.
// create() takes another schema file when one is named: firstSchemaFile()
// makes a shop as the first release made it, without a version.
class TestDb
{
public:
    TestDb() = default;
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    // False with the reason when the engine cannot be reached.
    bool create(QString* why = nullptr, const QString& schemaFile = QString());
    void drop();

    // A second connection to the same database, as another till would have.
    QSqlDatabase openSecond(const QString& connectionName = QStringLiteral("second"));

    // The driver setting that names this engine ("QSQLITE", "QMYSQL3", "QPSQL7").
    QString driverSetting() const;
    // Settings that connect the program to this database (DBDriver, DBName...).
    void writeConnectionSettings() const;
    QString databaseName() const { return name; }

    // A trigger that refuses every `event` ("INSERT", "UPDATE") on the table
    // whose new row meets `condition` (an SQL condition on NEW, as
    // "NEW.Description='R'"), with the error "refused"; allow() drops it.
    static bool refuse(const QString& table, const QString& event, const QString& condition);
    static bool allow(const QString& table);

    // Until the server has seen every other connection to the test's
    // database close, as a till that ended leaves it (at once on SQLite).
    static bool othersGone(int timeoutMs = 20000);
    // Until every till's lease was last renewed more than `seconds` ago by
    // the server's clock (a minute at most), events processed meanwhile.
    static bool leasesOlderThan(int seconds);

    static Db::Engine engineUnderTest();
    static QString ddlFolder();
    // The frozen first schema of the engine under test.
    static QString firstSchemaFile();

private:
    bool configure(QSqlDatabase& db, const QString& database) const;
    // Runs work on a server-wide connection; false, with the reason, when
    // the server is not reached or work fails.
    bool admin(const std::function<bool(QSqlQuery&)>& work, QString* why = nullptr) const;
    bool runSchema(const QString& database, const QString& schemaFile, QString* why) const;
    // The template of that schema file (its file on SQLite), made on first use.
    QString schemaTemplate(const QString& schemaFile, QString* why) const;
    bool copyTemplate(const QString& from, QString* why);
    static QString createStatement(const QString& database);
    static void dropTemplate(const QString& where);
    static void dropTemplates();

    QString name;
    QString sqliteFile;
    bool created = false;
};

// In a test function: a fresh database, or skip (fail under CI) when its
// server cannot be reached.
#define CORVANE_CREATE_DB(testDb) CORVANE_CREATE_DB_FROM(testDb, QString())
// ... made from the named schema file.
#define CORVANE_CREATE_DB_FROM(testDb, schemaFile)                                                 \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!(testDb).create(&why_, schemaFile)) {                                                 \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(qPrintable(why_));                                                           \
            QSKIP(qPrintable(why_));                                                               \
        }                                                                                          \
    } while (false)
