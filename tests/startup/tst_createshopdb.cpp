#include "Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// scripts/create-shop-db against stand-in server clients that write down
// their command lines and what they read: the till login's password reaches
// the server on standard input or through the environment, never on a
// command line that the process list shows; the settings it writes name an
// install folder that holds the till's templates; a server on this machine
// is administered over its local socket, one elsewhere over TCP.
class CreateShopDbTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordNotOnCommandLine_data();
    void passwordNotOnCommandLine();
    void settingsNameTheInstallFolder_data();
    void settingsNameTheInstallFolder();
    void installDirWithSettingsOnly();
    void serverAdministered_data();
    void serverAdministered();
    void clientsInstalledForTheSteps();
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
    if (name == QLatin1String("runuser")) {
        // runuser -u <user> -- program args...
        f.write("echo \"runuser $*\" >>\"$STANDIN_LOG/calls.log\"\nshift 3\nexec \"$@\"\n");
    } else {
        // A server asked for its port answers with STANDIN_PORT.
        f.write("echo \"$(basename \"$0\") $*\" >>\"$STANDIN_LOG/calls.log\"\n"
                "case \"$*\" in *@@port*) echo \"$STANDIN_PORT\"; exit 0 ;; esac\n"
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

struct ScriptRun
{
    int exitCode = -1;
    QByteArray errors;
    QString calls; // each stand-in's name and arguments, a line each
    QString input; // what the stand-ins read
};

// The script with the stand-ins of dir first on the PATH and the given tool,
// from the folder dir; a server asked for its port answers with 5999.
ScriptRun runScript(const QTemporaryDir& dir, const QString& tool, const QStringList& args)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               dir.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("STANDIN_LOG"), dir.path());
    env.insert(QStringLiteral("STANDIN_PORT"), QStringLiteral("5999"));
    env.insert(QStringLiteral("CORVANE_DB_TOOL"), tool);
    env.insert(QStringLiteral("CORVANE_DB_PASSWORD"), password);
    script.setProcessEnvironment(env);
    script.setWorkingDirectory(dir.path());
    script.setStandardInputFile(QProcess::nullDevice());
    script.start(QStringLiteral("bash"), QStringList{qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                                                     QStringLiteral("/scripts/create-shop-db")} +
                                             args);
    ScriptRun run;
    if (!script.waitForFinished(30000))
        return run;
    run.exitCode = script.exitCode();
    run.errors = script.readAllStandardError();
    run.calls = readAll(dir.filePath(QStringLiteral("calls.log")));
    run.input = readAll(dir.filePath(QStringLiteral("input.log")));
    return run;
}

// Stand-ins for the server clients (and the tool, unless it is named).
bool writeStandIns(const QTemporaryDir& dir)
{
    for (const char* name : {"mariadb", "psql", "createdb", "runuser", "corvane-db"}) {
        if (!writeStandIn(dir.path(), QLatin1String(name)))
            return false;
    }
    return true;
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
    QVERIFY(writeStandIns(dir));
    const ScriptRun run =
        runScript(dir, dir.filePath(QStringLiteral("corvane-db")),
                  {QStringLiteral("--driver"), driver, QStringLiteral("--admin-code"),
                   QStringLiteral("4321"), QStringLiteral("--port"), QStringLiteral("5999")});
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QVERIFY2(run.calls.contains(QLatin1String("corvane-db --driver ") + driver),
             qPrintable(run.calls));
    QVERIFY2(!run.calls.contains(QLatin1String("cr\\et")), qPrintable(run.calls));
    QVERIFY2(!run.calls.contains(QLatin1String("se'cr")), qPrintable(run.calls));
    QVERIFY2(run.input.contains(statement), qPrintable(run.input));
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
    QVERIFY(writeStandIns(dir));
    const QString toolPath = dir.filePath(tool);
    QVERIFY(QDir().mkpath(QFileInfo(toolPath).path()));
    QVERIFY(writeStandIn(QFileInfo(toolPath).path(), QStringLiteral("corvane-db")));
    if (!templates.isEmpty())
        QVERIFY(QDir().mkpath(dir.filePath(templates + QStringLiteral("/share/Corvane"))));

    QStringList args{QStringLiteral("--driver"),     QStringLiteral("QMYSQL3"),
                     QStringLiteral("--admin-code"), QStringLiteral("4321"),
                     QStringLiteral("--settings"),   dir.filePath(QStringLiteral("config"))};
    if (!named.isEmpty())
        args << QStringLiteral("--install-dir") << named;
    const ScriptRun run = runScript(dir, toolPath, args);
    if (written.isEmpty()) {
        // Refused before anything reaches the server.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains("share/Corvane"), qPrintable(run.calls));
        QCOMPARE(run.calls, QString());
        return;
    }
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QVERIFY2(run.calls.contains(QStringLiteral("corvane-db --driver QMYSQL3")),
             qPrintable(run.calls));
    QVERIFY2(run.calls.contains(QStringLiteral("--settings %1 --install-dir %2\n")
                                    .arg(dir.filePath(QStringLiteral("config")),
                                         QDir::cleanPath(dir.filePath(written)))),
             qPrintable(run.calls));
}

// An install folder names where the till's settings find it: without
// settings it is refused, by the script and by the tool; the tool writes it
// as an absolute path, wherever it was started.
void CreateShopDbTest::installDirWithSettingsOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeStandIns(dir));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("till/share/Corvane"))));
    const ScriptRun run = runScript(dir, dir.filePath(QStringLiteral("corvane-db")),
                                    {QStringLiteral("--driver"), QStringLiteral("QMYSQL3"),
                                     QStringLiteral("--admin-code"), QStringLiteral("4321"),
                                     QStringLiteral("--install-dir"), QStringLiteral("till")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains("--settings"), run.errors.constData());
    QCOMPARE(run.calls, QString());

    const QString tool =
        qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/src/tools/corvane-db");
    const QStringList common{QStringLiteral("--driver"),
                             QStringLiteral("QSQLITE"),
                             QStringLiteral("--ddl"),
                             qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/db"),
                             QStringLiteral("--admin-code"),
                             QStringLiteral("4321"),
                             QStringLiteral("--install-dir"),
                             QStringLiteral("till")};
    QProcess alone;
    alone.setWorkingDirectory(dir.path());
    alone.start(tool, common + QStringList{QStringLiteral("--name"), QStringLiteral("a.db")});
    QVERIFY(alone.waitForFinished(60000));
    QVERIFY(alone.exitCode() != 0);
    QVERIFY(alone.readAllStandardError().contains("--settings"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.db"))));

    QProcess withSettings;
    withSettings.setWorkingDirectory(dir.path());
    withSettings.start(tool, common + QStringList{QStringLiteral("--name"), QStringLiteral("b.db"),
                                                  QStringLiteral("--settings"),
                                                  QStringLiteral("config")});
    QVERIFY(withSettings.waitForFinished(60000));
    QVERIFY2(withSettings.exitCode() == 0, withSettings.readAllStandardError().constData());
    Config store(dir.filePath(QStringLiteral("config")));
    QCOMPARE(store.readEntry(QStringLiteral("/Global/InstallDir")),
             QDir::cleanPath(dir.filePath(QStringLiteral("till"))));
}

void CreateShopDbTest::serverAdministered_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("calls"); // lines of calls.log
    QTest::addColumn<QString>("refusal");   // what the script says when it stops; empty: none

    // Root administers PostgreSQL here as "postgres" (the stand-in runuser
    // writes its line, then the program's); any other user as itself.
    const QStringList pgHere{QStringLiteral("psql -p 6000 -q -v ON_ERROR_STOP=1 postgres"),
                             QStringLiteral("createdb -p 6000 -O Corvane -E UTF8 Corvane")};
    QStringList pgCalls;
    for (const QString& call : pgHere) {
        if (geteuid() == 0)
            pgCalls << QStringLiteral("runuser -u postgres -- ") + call;
        pgCalls << call;
    }
    const QStringList mariaHere{QStringLiteral("mariadb --protocol=SOCKET -N -B -e SELECT @@port"),
                                QStringLiteral("mariadb --protocol=SOCKET")};
    QTest::newRow("MariaDB here, by address") << "QMYSQL3"
                                              << "127.0.0.1"
                                              << "5999" << mariaHere << QString();
    QTest::newRow("MariaDB here, by name") << "QMYSQL3"
                                           << "localhost"
                                           << "5999" << mariaHere << QString();
    QTest::newRow("MariaDB here, another server on the socket")
        << "QMYSQL3"
        << "127.0.0.1"
        << "6000" << mariaHere.mid(0, 1) << "port 5999, not 6000";
    QTest::newRow("MariaDB elsewhere")
        << "QMYSQL3"
        << "shop-server"
        << "6000"
        << QStringList{QStringLiteral("mariadb --protocol=TCP --host=shop-server --port=6000")}
        << QString();
    QTest::newRow("PostgreSQL here, by address") << "QPSQL7"
                                                 << "127.0.0.1"
                                                 << "6000" << pgCalls << QString();
    QTest::newRow("PostgreSQL elsewhere")
        << "QPSQL7"
        << "shop-server"
        << "6000"
        << QStringList{QStringLiteral("psql -p 6000 -h shop-server -q -v ON_ERROR_STOP=1 postgres"),
                       QStringLiteral("createdb -p 6000 -h shop-server -O Corvane -E UTF8 Corvane")}
        << QString();
}

// A server on this machine is administered over its local socket, where
// root's login needs no password (on PostgreSQL, the "postgres" account's,
// switched to with runuser: a stock machine has no sudo); one elsewhere over
// TCP. The tills' login on MariaDB is made for this machine too, where the
// server's anonymous account would take it otherwise, and the password is
// read the same whatever the server's mode.
void CreateShopDbTest::serverAdministered()
{
    QFETCH(QString, driver);
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QStringList, calls);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeStandIns(dir));
    const ScriptRun run = runScript(
        dir, dir.filePath(QStringLiteral("corvane-db")),
        {QStringLiteral("--driver"), driver, QStringLiteral("--admin-code"), QStringLiteral("4321"),
         QStringLiteral("--server"), server, QStringLiteral("--port"), port});
    QStringList lines = run.calls.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!refusal.isEmpty()) {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(refusal.toUtf8()), run.errors.constData());
        QCOMPARE(lines, calls);
        QCOMPARE(run.input, QString());
        return;
    }
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QVERIFY(!lines.isEmpty());
    lines.removeLast(); // the tool
    QCOMPARE(lines, calls);
    if (driver == QLatin1String("QMYSQL3")) {
        QVERIFY2(run.input.startsWith(QLatin1String("SET SESSION sql_mode = '';\n")),
                 qPrintable(run.input));
        for (const char* host : {"%", "localhost"}) {
            QVERIFY(run.input.contains(QStringLiteral("CREATE USER IF NOT EXISTS 'Corvane'@'%1'")
                                           .arg(QLatin1String(host))));
            QVERIFY(run.input.contains(
                QStringLiteral("GRANT ALL PRIVILEGES ON `Corvane`.* TO 'Corvane'@'%1'")
                    .arg(QLatin1String(host))));
        }
    }
}

// The server clients that the README's steps run (the set-up, through this
// script, the upgrade and the restore) come with what `scripts/setup run`
// installs: the package of each, as this machine has it, is among those
// packages or what they depend on.
void CreateShopDbTest::clientsInstalledForTheSteps()
{
    QFile setup(qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/scripts/setup"));
    QVERIFY(setup.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(setup.readAll());
    QStringList packages;
    for (const char* list : {"build_packages", "run_packages"}) {
        const QRegularExpression array(QLatin1String(list) + QStringLiteral("=\\(([^)]*)\\)"));
        const QRegularExpressionMatch m = array.match(text);
        QVERIFY2(m.hasMatch(), list);
        packages << m.captured(1).simplified().split(QLatin1Char(' '));
    }
    QProcess depends;
    depends.start(QStringLiteral("apt-cache"),
                  QStringList{QStringLiteral("depends"), QStringLiteral("--recurse"),
                              QStringLiteral("--no-recommends"), QStringLiteral("--no-suggests"),
                              QStringLiteral("--no-conflicts"), QStringLiteral("--no-breaks"),
                              QStringLiteral("--no-replaces"), QStringLiteral("--no-enhances")} +
                      packages);
    if (!depends.waitForStarted())
        QSKIP("no apt-cache on this machine");
    QVERIFY(depends.waitForFinished(120000));
    QSet<QString> installed(packages.begin(), packages.end());
    // "pkg", "  Depends: pkg", "  |Depends: <virtual:any>"
    const QStringList lines =
        QString::fromUtf8(depends.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (QString name : lines) {
        name = name.mid(name.indexOf(QLatin1String(": ")) + 1);
        name.remove(QLatin1Char('|')).remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        installed.insert(name.section(QLatin1Char(':'), 0, 0).trimmed());
    }
    for (const char* client :
         {"mariadb", "psql", "createdb", "mariadb-dump", "pg_dump", "sqlite3"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(client));
        if (path.isEmpty())
            QSKIP("the server clients are not installed on this machine");
        QProcess owner;
        owner.start(QStringLiteral("dpkg"),
                    {QStringLiteral("-S"), QFileInfo(path).canonicalFilePath()});
        QVERIFY(owner.waitForFinished(60000));
        const QString package = QString::fromUtf8(owner.readAllStandardOutput())
                                    .section(QLatin1Char(':'), 0, 0)
                                    .trimmed();
        QVERIFY2(!package.isEmpty(), client);
        QVERIFY2(installed.contains(package),
                 qPrintable(QStringLiteral("%1 (%2)").arg(QLatin1String(client), package)));
    }
}

QTEST_GUILESS_MAIN(CreateShopDbTest)
#include "tst_createshopdb.moc"
