#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// scripts/create-shop-db against stand-in server clients that write down
// their command lines and what they read: the till login's password reaches
// the server on standard input or through the environment, never on a
// command line that the process list shows; the settings it writes name an
// install folder that holds the till's templates.
class CreateShopDbTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordNotOnCommandLine_data();
    void passwordNotOnCommandLine();
    void settingsNameTheInstallFolder_data();
    void settingsNameTheInstallFolder();
};

namespace {

const QString password = QStringLiteral("se'cr\\et word");

// A stand-in program: its name and arguments to calls.log, its input to input.log.
bool writeStandIn(const QString& dir, const QString& name)
{
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/usr/bin/env bash\n");
    if (name == QLatin1String("sudo")) {
        // sudo -u <user> program args...
        f.write("echo \"sudo $*\" >>\"$STANDIN_LOG/calls.log\"\nshift 2\nexec \"$@\"\n");
    } else {
        f.write("echo \"$(basename \"$0\") $*\" >>\"$STANDIN_LOG/calls.log\"\n"
                "[ -t 0 ] || cat >>\"$STANDIN_LOG/input.log\"\n");
    }
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

void CreateShopDbTest::passwordNotOnCommandLine_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("statement");
    QTest::newRow("MariaDB") << "QMYSQL3"
                             << "IDENTIFIED BY 'se''cr\\\\et word'";
    QTest::newRow("PostgreSQL") << "QPSQL7"
                                << "LOGIN PASSWORD 'se''cr\\et word'";
}

void CreateShopDbTest::passwordNotOnCommandLine()
{
    QFETCH(QString, driver);
    QFETCH(QString, statement);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"mariadb", "psql", "createdb", "sudo", "corvane-db"})
        QVERIFY(writeStandIn(dir.path(), QLatin1String(name)));

    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               dir.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("STANDIN_LOG"), dir.path());
    env.insert(QStringLiteral("CORVANE_DB_TOOL"), dir.filePath(QStringLiteral("corvane-db")));
    env.insert(QStringLiteral("CORVANE_DB_PASSWORD"), password);
    script.setProcessEnvironment(env);
    script.setStandardInputFile(QProcess::nullDevice());
    script.start(
        QStringLiteral("bash"),
        {qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/scripts/create-shop-db"),
         QStringLiteral("--driver"), driver, QStringLiteral("--admin-code"), QStringLiteral("4321"),
         QStringLiteral("--port"), QStringLiteral("5999")});
    QVERIFY(script.waitForFinished(30000));
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());

    const QString calls = readAll(dir.filePath(QStringLiteral("calls.log")));
    QVERIFY2(calls.contains(QLatin1String("corvane-db --driver ") + driver), qPrintable(calls));
    QVERIFY2(!calls.contains(QLatin1String("cr\\et")), qPrintable(calls));
    QVERIFY2(!calls.contains(QLatin1String("se'cr")), qPrintable(calls));
    const QString input = readAll(dir.filePath(QStringLiteral("input.log")));
    QVERIFY2(input.contains(statement), qPrintable(input));
}

void CreateShopDbTest::settingsNameTheInstallFolder_data()
{
    QTest::addColumn<QString>("tool");      // the database tool, below the work folder
    QTest::addColumn<QString>("templates"); // the folder holding share/Corvane; empty: none
    QTest::addColumn<QString>("named");     // --install-dir as given; empty: not given
    QTest::addColumn<QString>("written");   // --install-dir passed on; empty: refused

    QTest::newRow("beside a build tree's tool") << "build/src/tools/corvane-db"
                                                << "build/helmark" << QString() << "build/helmark";
    QTest::newRow("an installed tool") << "opt/helmark/bin/corvane-db"
                                       << "opt/helmark" << QString() << "opt/helmark";
    QTest::newRow("named, relative to where it runs") << "build/src/tools/corvane-db"
                                                      << "shop/till"
                                                      << "shop/till"
                                                      << "shop/till";
    QTest::newRow("no templates built")
        << "build/src/tools/corvane-db" << QString() << QString() << QString();
    QTest::newRow("a named folder without templates") << "build/src/tools/corvane-db"
                                                      << "build/helmark"
                                                      << "elsewhere" << QString();
}

void CreateShopDbTest::settingsNameTheInstallFolder()
{
    QFETCH(QString, tool);
    QFETCH(QString, templates);
    QFETCH(QString, named);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"mariadb", "psql", "createdb", "sudo"})
        QVERIFY(writeStandIn(dir.path(), QLatin1String(name)));
    const QString toolPath = dir.filePath(tool);
    QVERIFY(QDir().mkpath(QFileInfo(toolPath).path()));
    QVERIFY(writeStandIn(QFileInfo(toolPath).path(), QStringLiteral("corvane-db")));
    if (!templates.isEmpty())
        QVERIFY(QDir().mkpath(dir.filePath(templates + QStringLiteral("/share/Corvane"))));

    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               dir.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("STANDIN_LOG"), dir.path());
    env.insert(QStringLiteral("CORVANE_DB_TOOL"), toolPath);
    env.insert(QStringLiteral("CORVANE_DB_PASSWORD"), password);
    script.setProcessEnvironment(env);
    script.setWorkingDirectory(dir.path());
    script.setStandardInputFile(QProcess::nullDevice());
    QStringList args{qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                         QStringLiteral("/scripts/create-shop-db"),
                     QStringLiteral("--driver"),
                     QStringLiteral("QMYSQL3"),
                     QStringLiteral("--admin-code"),
                     QStringLiteral("4321"),
                     QStringLiteral("--settings"),
                     dir.filePath(QStringLiteral("config"))};
    if (!named.isEmpty())
        args << QStringLiteral("--install-dir") << named;
    script.start(QStringLiteral("bash"), args);
    QVERIFY(script.waitForFinished(30000));
    const QString calls = readAll(dir.filePath(QStringLiteral("calls.log")));
    if (written.isEmpty()) {
        // Refused before anything reaches the server.
        QCOMPARE(script.exitCode(), 2);
        QVERIFY2(script.readAllStandardError().contains("share/Corvane"), qPrintable(calls));
        QCOMPARE(calls, QString());
        return;
    }
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    QVERIFY2(calls.contains(QStringLiteral("corvane-db --driver QMYSQL3")), qPrintable(calls));
    QVERIFY2(calls.contains(QStringLiteral("--settings %1 --install-dir %2\n")
                                .arg(dir.filePath(QStringLiteral("config")),
                                     QDir::cleanPath(dir.filePath(written)))),
             qPrintable(calls));
}

QTEST_GUILESS_MAIN(CreateShopDbTest)
#include "tst_createshopdb.moc"
