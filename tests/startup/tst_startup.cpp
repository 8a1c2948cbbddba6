#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "Startup.h"
#include "TestDb.h"
#include "TestSettings.h"

#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

#include <cstdio>

// Start-up and shut-down of the till, run as a process of its own: this test
// program started again with "--child" runs the till's start-up, answering
// every prompt with its default button and reporting it on stderr.
namespace {

class ReportingPrompt : public Prompt
{
public:
    int message(QWidget*, Icon, const QString& caption, const QString& text, const QStringList&,
                int defaultButton, int) override
    {
        std::fprintf(stderr, "PROMPT|%s|%s\n", qPrintable(caption), qPrintable(text));
        return defaultButton;
    }
    int exec(QDialog&) override { return 0; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString text(QWidget*, const QString&, const QString&, const QString&, bool* ok) override
    {
        *ok = false;
        return {};
    }
    QString item(QWidget*, const QString&, const QString&, const QStringList&, int, bool* ok) override
    {
        *ok = false;
        return {};
    }
};

int runChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    ReportingPrompt prompt;
    Prompt::install(&prompt);
    // End the event loop as soon as it runs.
    QTimer quitter;
    QObject::connect(&quitter, &QTimer::timeout, &app, &QCoreApplication::quit);
    quitter.start(200);
    return runCorvane(app);
}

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
    void closedPort();
    void startAndStopAreLogged();
    void emptyStoreRowDoesNotStop();
    void docPath();

private:
    Run runTill(const QString& configFolder);
};

Run TstStartup::runTill(const QString& configFolder)
{
    settings->sync();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    if (!child.waitForFinished(60000)) {
        child.kill();
        return {-999, QString()};
    }
    QStringList prompts;
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardError()).split(QLatin1Char('\n'));
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("PROMPT|")))
            prompts << l.mid(7);
    }
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -998, prompts.join(QLatin1Char('\n'))};
}

void TstStartup::missingDriver()
{
    TestSettings s;
    settings->writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QNOPE"));
    const Run run = runTill(s.folder());
    QCOMPARE(run.exitCode, 255);
    QCOMPARE(run.prompts, QStringLiteral("Corvane|Could not load the  database driver QNOPE"));
}

void TstStartup::closedPort()
{
    TestSettings s;
    settings->writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QPSQL7"));
    settings->writeEntry(QStringLiteral("/Global/DBServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/DBPport"), 1);
    const Run run = runTill(s.folder());
    QCOMPARE(run.exitCode, 255);
    // The driver's and the database's texts run together, without a separator.
    QVERIFY2(run.prompts.startsWith(QStringLiteral("Corvane|QPSQL: Unable to connectconnection to server")),
             qPrintable(run.prompts));
    // The install folder was written back on the way.
    Config after(s.folder());
    QVERIFY(after.contains(QStringLiteral("/Global/InstallDir")));
    QCOMPARE(after.readEntry(QStringLiteral("/Global/InstallDir")), QStringLiteral("/opt/helmark"));
}

void TstStartup::startAndStopAreLogged()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    TestSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    const Run run = runTill(s.folder());
    QCOMPARE(run.prompts, QString());
    QCOMPARE(run.exitCode, 0);
    QSqlQuery q(QStringLiteral("SELECT Action, Who, Info, Status FROM Actions ORDER BY id"));
    const QString who = QStringLiteral("HOST ") + QSysInfo::machineHostName().toUpper();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("START UP"));
    QCOMPARE(q.value(1).toString(), who);
    QCOMPARE(q.value(2).toString(), QString());
    QCOMPARE(q.value(3).toString(), QStringLiteral("3"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("SHUT DOWN"));
    QCOMPARE(q.value(1).toString(), who);
    QVERIFY(!q.next());
}

void TstStartup::emptyStoreRowDoesNotStop()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    Db::exec(QStringLiteral("DELETE FROM SysInfo"));
    TestSettings s;
    db.writeConnectionSettings();
    const Run run = runTill(s.folder());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.prompts, QString());
}

void TstStartup::docPath()
{
    qunsetenv("HOMEDRIVE");
    qunsetenv("HOMEPATH");
    QCOMPARE(getDocPath(), QStringLiteral("\\My Documents"));
    qputenv("HOMEDRIVE", "C:");
    qputenv("HOMEPATH", "\\Users\\jo");
    QCOMPARE(getDocPath(), QStringLiteral("C:\\Users\\jo\\My Documents"));
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TstStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
