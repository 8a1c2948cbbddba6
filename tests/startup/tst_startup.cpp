/*
 * Runs the till as a child process against a prepared settings folder and checks its exit code,
 * the prompts it raised and what it left in the settings and the action log. The process tests
 * fill the global settings first and then go through runTill, which flushes them to disk, because
 * the child shares no memory with the test. One executable plays both parts, so main looks for the
 * child role before it builds any test object. Only the document path test stays inside this
 * process.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "Prompt.h"
#include "Startup.h"
#include "TestDb.h"
#include "TillSettings.h"
#include "TillChild.h"

#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

#include <cstdio>

// Start-up and shut-down of the till, run as a process of its own (TillChild):
// prompts are answered with their default button, the administrator logs in.
namespace {

const QString adminCode = QStringLiteral("9999");

// Outcome of one child run. The prompts are joined by line feeds and empty when nothing was asked;
// an exit code of -997 means the child was not started, and prompts then holds the database error.
struct Run
{
    int exitCode;
    QString prompts;
};

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT

private slots:
    void missingDriver();
    void closedPort_data();
    void closedPort();
    void startAndStopAreLogged();
    void emptyStoreRowDoesNotStop();
    void docPath();

private:
    Run runTill(const QString& configFolder);
};

Run TstStartup::runTill(const QString& configFolder)
{
    // The login code is stored only while a connection is open. The tests of a failing connection
    // create no database, so they have no user row to prepare.
    if (QSqlDatabase::database().isOpen()) {
        QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                               {LoginCode::hash(adminCode)});
        if (!q.isActive())
            return {-997, Db::errorText(q)};
    }
    // The child reads the settings from the folder, so entries still held in memory have to be
    // written out before it starts.
    settings->sync();
    const TillChild::Run run = TillChild::run(configFolder, adminCode);
    return {run.exitCode, run.prompts.join(QLatin1Char('\n'))};
}

void TstStartup::missingDriver()
{
    TillSettings s;
    settings->writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QNOPE"));
    const Run run = runTill(s.folder());
    QCOMPARE(run.exitCode, 255);
    // The comparison is exact, and the two spaces before "database" belong to the expected text.
    QCOMPARE(run.prompts, QStringLiteral("Corvane|Could not load the  database driver QNOPE"));
}

void TstStartup::closedPort_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("said"); // how the server's text starts
    QTest::newRow("PostgreSQL") << "QPSQL7"
                                << "connection to server";
    QTest::newRow("MariaDB") << "QMYSQL3"
                             << "Can't connect to server";
}

// Told in words, as a database lost later is, with the server's text as
// the detail.
void TstStartup::closedPort()
{
    QFETCH(QString, driver);
    QFETCH(QString, said);
    TillSettings s;
    settings->writeEntry(QStringLiteral("/Global/DBDriver"), driver);
    settings->writeEntry(QStringLiteral("/Global/DBServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/DBPport"), 1);
    const Run run = runTill(s.folder());
    QCOMPARE(run.exitCode, 255);
    // The doubled backslashes stand for a backslash and an n: a break inside one prompt arrives in
    // that escaped form, while runTill puts a real line feed between prompts.
    const QString told =
        QStringLiteral("Corvane|The database cannot be reached: the till could not open a "
                       "connection to its server.\\n\\nCheck the network and the database server, "
                       "and the till's database settings (server, port, database name, user and "
                       "password); then start the till again.\\n\\nWhat the database said: ") +
        said;
    // Only the start is compared, as the server's text goes on with details after these words.
    QVERIFY2(run.prompts.startsWith(told), qPrintable(run.prompts));
    QVERIFY2(!run.prompts.contains(QLatin1String("Unable to connect")), qPrintable(run.prompts));
    // The install folder was written back on the way.
    Config after(s.folder());
    QVERIFY(after.contains(QStringLiteral("/Global/InstallDir")));
    QCOMPARE(after.readEntry(QStringLiteral("/Global/InstallDir")), QStringLiteral("/opt/helmark"));
}

void TstStartup::startAndStopAreLogged()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    TillSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    const Run run = runTill(s.folder());
    // Compared before the exit code, so that a failure prints the prompt that got in the way.
    QCOMPARE(run.prompts, QString());
    QCOMPARE(run.exitCode, 0);
    QSqlQuery q(QStringLiteral("SELECT Action, Who, Info, Status FROM Actions ORDER BY id"));
    // The start and the stop are logged under the machine's name in capitals; the login and the
    // clearing after it are logged under the user.
    const QString who = QStringLiteral("HOST ") + QSysInfo::machineHostName().toUpper();
    // The window clears the sale as it is built, before the start is logged.
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("CLEAR INVOICE"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("START UP"));
    QCOMPARE(q.value(1).toString(), who);
    QCOMPARE(q.value(2).toString(), QString());
    QCOMPARE(q.value(3).toString(), QStringLiteral("3"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("LOGIN"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("ADMIN"));
    // The login clears the sale for the user.
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("CLEAR INVOICE"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("ADMIN"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("SHUT DOWN"));
    QCOMPARE(q.value(1).toString(), who);
    // The sequence is complete with five rows, so one more action logged during a plain start and
    // stop fails here.
    QVERIFY(!q.next());
}

void TstStartup::emptyStoreRowDoesNotStop()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    Db::exec(QStringLiteral("DELETE FROM SysInfo"));
    TillSettings s;
    db.writeConnectionSettings();
    const Run run = runTill(s.folder());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.prompts, QString());
}

void TstStartup::docPath()
{
    // With both variables unset the path is only the fixed tail, beginning with its backslash. The
    // second half shows that the variables are read on each call. They stay changed in this
    // process, which harms no other slot as this one runs last.
    qunsetenv("HOMEDRIVE");
    qunsetenv("HOMEPATH");
    QCOMPARE(getDocPath(), QStringLiteral("\\My Documents"));
    qputenv("HOMEDRIVE", "C:");
    qputenv("HOMEPATH", "\\Users\\jo");
    QCOMPARE(getDocPath(), QStringLiteral("C:\\Users\\jo\\My Documents"));
}

int main(int argc, char** argv)
{
    // Has to come first: the child must neither get this QApplication nor have its arguments read
    // by QTest.
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    TstStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
