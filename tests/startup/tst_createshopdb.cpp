#include "Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// scripts/create-shop-db against stand-in server clients that write down
// their command lines, environments and what they read: neither the till
// login's password nor the administrator's code is on a command line that
// the process list shows, or in the environment of a program but the
// database tool, and the server is sent what it stores for the password,
// not the password; every input is checked before anything is made, and
// what was made is dropped when a later step fails; the settings it writes
// name an install folder that holds the till's templates; a server on this
// machine is administered over its local socket, one elsewhere over TCP.
class CreateShopDbTest : public QObject
{
    Q_OBJECT

private slots:
    void secretsOnNoCommandLine_data();
    void secretsOnNoCommandLine();
    void refusedBeforeAnything_data();
    void refusedBeforeAnything();
    void undoneWhenAStepFails_data();
    void undoneWhenAStepFails();
    void undoFailingSaysWhatIsLeft();
    void settingsNameTheInstallFolder_data();
    void settingsNameTheInstallFolder();
    void installDirWithSettingsOnly();
    void settingsNotWrittenSaid();
    void settingsFolderLeftAsFound_data();
    void settingsFolderLeftAsFound();
    void runOfAnotherAccount_data();
    void runOfAnotherAccount();
    void passwordNotUtf8Refused_data();
    void passwordNotUtf8Refused();
    void helpShowsTheUsage();
    void serverAdministered_data();
    void serverAdministered();
    void clientsInstalledForTheSteps();
};

namespace {

const QString password = QStringLiteral("se'cr\\et word");
const QString adminCode = QStringLiteral("918273645");

// A stand-in program: its name and arguments to calls.log, its input to
// input.log, its environment to env.log (the database tool's to tool-env.log),
// in the folder STANDIN_LOG names, else its own (runuser is handed a clean
// environment); it reads standin.env there. STANDIN_FAIL, a pattern, fails
// the calls it matches. runuser writes the folder it starts in to cwd.log.
bool writeStandIn(const QString& dir, const QString& name)
{
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/usr/bin/env bash\n"
            "shopt -s extglob\n"
            "STANDIN_LOG=${STANDIN_LOG:-$(dirname \"$0\")}\n"
            ". \"$STANDIN_LOG/standin.env\"\n");
    const QByteArray envLog = name == QLatin1String("corvane-db") ? "tool-env.log" : "env.log";
    f.write("{ echo \"== $(basename \"$0\")\"; env; } >>\"$STANDIN_LOG/" + envLog + "\"\n");
    if (name == QLatin1String("runuser")) {
        // runuser -u <user> -- program args...
        f.write("echo \"runuser $*\" >>\"$STANDIN_LOG/calls.log\"\n"
                "echo \"$PWD\" >>\"$STANDIN_LOG/cwd.log\"\nshift 3\nexec \"$@\"\n");
    } else {
        // A server asked about itself answers with STANDIN_PORT and the
        // logins, databases and roles of the names asked for (STANDIN_FOUND,
        // "<logins> <databases> [<roles>]", none by default), a MariaDB login's hosts with % and
        // localhost, and holds no grant, nor does any other account; the tool asked for a
        // verifier gives a stand-in.
        f.write("echo \"$(basename \"$0\") $*\" >>\"$STANDIN_LOG/calls.log\"\n"
                "case \"$(basename \"$0\") $*\" in ${STANDIN_FAIL:-}) exit 1 ;; esac\n"
                "read -r logins databases roles <<<\"${STANDIN_FOUND:-0 0}\"\n"
                "case \"$*\" in\n"
                "*@@port*) printf '%s\\t%s\\t%s\\t%s\\t\\n' \"$STANDIN_PORT\" \"$logins\" "
                "\"${roles:-0}\" \"$databases\"; exit 0 ;;\n"
                "*pg_roles*) echo \"$logins|${roles:-0}|$databases|0||0|0\"; exit 0 ;;\n"
                "*'SELECT Host FROM mysql.user'*) printf '%%\\nlocalhost\\n'; exit 0 ;;\n"
                "*'LIKE Db'* | *'SELECT User, Host, '*) exit 0 ;;\n"
                "*'FROM mysql.db'*) echo 0; exit 0 ;;\n"
                "*--password-verifier*) echo \"VERIFIER\"; exit 0 ;;\n"
                "esac\n"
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
    QByteArray output;
    QString calls;   // each stand-in's name and arguments, a line each
    QString cwd;     // the folders runuser started in, a line each
    QString input;   // what the stand-ins read
    QString env;     // the environments of the stand-ins but the tool's
    QString toolEnv; // the tool's
};

// The script with the stand-ins of dir first on the PATH and the given tool,
// from the folder dir; a server asked for its port answers with 5999. The
// till login's password and the administrator's code in the environment,
// with the variables given (one without a value is left out; the
// stand-ins' own, STANDIN_..., go to standin.env). Run as another account,
// when one is named, from a copy in dir, which that account may read.
ScriptRun runScript(const QTemporaryDir& dir, const QString& tool, const QStringList& args,
                    const QStringList& vars = {}, const QString& account = QString())
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               dir.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("STANDIN_LOG"), dir.path());
    env.insert(QStringLiteral("CORVANE_DB_TOOL"), tool);
    // A password set in this program's own environment (as bytes, which need
    // not be UTF-8) is handed on.
    if (!qEnvironmentVariableIsSet("CORVANE_DB_PASSWORD"))
        env.insert(QStringLiteral("CORVANE_DB_PASSWORD"), password);
    env.insert(QStringLiteral("CORVANE_ADMIN_CODE"), adminCode);
    QFile standIn(dir.filePath(QStringLiteral("standin.env")));
    if (!standIn.open(QIODevice::WriteOnly))
        return {};
    standIn.write("STANDIN_PORT=5999\n");
    for (const QString& var : vars) {
        const QString name = var.section(QLatin1Char('='), 0, 0);
        if (name.startsWith(QLatin1String("STANDIN_")))
            standIn.write(
                QStringLiteral("%1='%2'\n").arg(name, var.section(QLatin1Char('='), 1)).toUtf8());
        else if (var.contains(QLatin1Char('=')))
            env.insert(name, var.section(QLatin1Char('='), 1));
        else
            env.remove(var);
    }
    standIn.close();
    script.setProcessEnvironment(env);
    script.setWorkingDirectory(dir.path());
    script.setStandardInputFile(QProcess::nullDevice());
    const QString source =
        qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/scripts/create-shop-db");
    if (account.isEmpty()) {
        script.start(QStringLiteral("bash"), QStringList{source} + args);
    } else {
        const QString copy = dir.filePath(QStringLiteral("create-shop-db"));
        if (!QFile::copy(source, copy) ||
            !QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOther))
            return {};
        script.start(QStringLiteral("runuser"),
                     QStringList{QStringLiteral("-u"), account, QStringLiteral("--"),
                                 QStringLiteral("bash"), copy} +
                         args);
    }
    ScriptRun run;
    if (!script.waitForFinished(60000)) {
        qWarning("the script did not end within 60 s: %s", qPrintable(args.join(QLatin1Char(' '))));
        script.kill();
        script.waitForFinished();
        return run;
    }
    run.exitCode = script.exitCode();
    run.errors = script.readAllStandardError();
    run.output = script.readAllStandardOutput();
    run.calls = readAll(dir.filePath(QStringLiteral("calls.log")));
    run.cwd = readAll(dir.filePath(QStringLiteral("cwd.log")));
    run.input = readAll(dir.filePath(QStringLiteral("input.log")));
    run.env = readAll(dir.filePath(QStringLiteral("env.log")));
    run.toolEnv = readAll(dir.filePath(QStringLiteral("tool-env.log")));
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

// runScript with the stand-ins in a folder of its own, the database tool's too.
ScriptRun runWithStandIns(const QStringList& args, const QStringList& vars = {})
{
    QTemporaryDir dir;
    if (!dir.isValid() || !writeStandIns(dir))
        return {};
    return runScript(dir, dir.filePath(QStringLiteral("corvane-db")), args, vars);
}

} // namespace

void CreateShopDbTest::secretsOnNoCommandLine_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("statement");
    QTest::newRow("MariaDB") << "QMYSQL3"
                             << "IDENTIFIED BY PASSWORD 'VERIFIER'";
    QTest::newRow("PostgreSQL") << "QPSQL7"
                                << "LOGIN PASSWORD 'VERIFIER'";
}

// Root administers PostgreSQL here through runuser, whose environment the
// "postgres" account may read: it holds neither secret, nor does any other
// client's.
void CreateShopDbTest::secretsOnNoCommandLine()
{
    QFETCH(QString, driver);
    QFETCH(QString, statement);
    const ScriptRun run = runWithStandIns(
        {QStringLiteral("--driver"), driver, QStringLiteral("--port"), QStringLiteral("5999")});
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QVERIFY2(run.calls.contains(QLatin1String("corvane-db --driver ") + driver),
             qPrintable(run.calls));
    for (const QString& seen : {run.calls, run.env, run.input}) {
        QVERIFY2(!seen.contains(QLatin1String("cr\\et")), qPrintable(seen));
        QVERIFY2(!seen.contains(QLatin1String("se'cr")), qPrintable(seen));
        QVERIFY2(!seen.contains(QLatin1String("se''cr")), qPrintable(seen));
        QVERIFY2(!seen.contains(adminCode), qPrintable(seen));
    }
    QVERIFY2(run.input.contains(statement), qPrintable(run.input));
    // The tool has both, from its environment.
    QVERIFY2(run.toolEnv.contains(QStringLiteral("CORVANE_ADMIN_CODE=") + adminCode),
             qPrintable(run.toolEnv));
    QVERIFY2(run.toolEnv.contains(QStringLiteral("CORVANE_DB_PASSWORD=") + password),
             qPrintable(run.toolEnv));
}

void CreateShopDbTest::refusedBeforeAnything_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("vars"); // of the environment, as runScript takes them
    QTest::addColumn<QString>("refusal");

    const QString maria = QStringLiteral("QMYSQL3");
    const QString pg = QStringLiteral("QPSQL7");
    QTest::newRow("a code not in digits")
        << pg << QStringList() << QStringList{QStringLiteral("CORVANE_ADMIN_CODE=12a")}
        << "must be digits";
    QTest::newRow("no code") << maria << QStringList()
                             << QStringList{QStringLiteral("CORVANE_ADMIN_CODE")}
                             << "set CORVANE_ADMIN_CODE";
    QTest::newRow("the code on the command line")
        << maria << QStringList{QStringLiteral("--admin-code"), adminCode} << QStringList()
        << "not taken on the command line";
    QTest::newRow("no password") << pg << QStringList()
                                 << QStringList{QStringLiteral("CORVANE_DB_PASSWORD")}
                                 << "set CORVANE_DB_PASSWORD";
    QTest::newRow("an option without its value") << maria << QStringList{QStringLiteral("--name")}
                                                 << QStringList() << "--name needs a value";
    QTest::newRow("an option followed by another")
        << maria
        << QStringList{QStringLiteral("--settings"), QStringLiteral("--port"),
                       QStringLiteral("5999")}
        << QStringList() << "--settings needs a value";
    QTest::newRow("MariaDB's grant schema")
        << maria << QStringList{QStringLiteral("--name"), QStringLiteral("mysql")} << QStringList()
        << "keeps a database of that name";
    QTest::newRow("a server's own database, in any case")
        << maria << QStringList{QStringLiteral("--name"), QStringLiteral("Information_Schema")}
        << QStringList() << "keeps a database of that name";
    QTest::newRow("MariaDB's default socket with another named")
        << maria
        << QStringList{QStringLiteral("--server"), QStringLiteral("localhost"),
                       QStringLiteral("--socket"), QStringLiteral("/run/other/mariadb.sock")}
        << QStringList() << "--socket with --server localhost";
    QTest::newRow("PostgreSQL's template")
        << pg << QStringList{QStringLiteral("--name"), QStringLiteral("template1")} << QStringList()
        << "keeps a database of that name";
    QTest::newRow("a name the server would cut")
        << pg << QStringList{QStringLiteral("--user"), QString(64, QLatin1Char('u'))}
        << QStringList() << "up to 63";
    QTest::newRow("a MariaDB login that exists")
        << maria << QStringList{QStringLiteral("--user"), QStringLiteral("root")}
        << QStringList{QStringLiteral("STANDIN_FOUND=2 0")} << "a login root exists";
    QTest::newRow("a PostgreSQL login that exists")
        << pg << QStringList{QStringLiteral("--user"), QStringLiteral("postgres")}
        << QStringList{QStringLiteral("STANDIN_FOUND=1 0")} << "a login postgres exists";
    QTest::newRow("a database that exists")
        << maria << QStringList() << QStringList{QStringLiteral("STANDIN_FOUND=0 1")}
        << "a database Corvane exists";
    QTest::newRow("a login to reuse that is not there")
        << pg << QStringList{QStringLiteral("--reuse-user")} << QStringList()
        << "has no login Corvane";
    QTest::newRow("a MariaDB role to reuse")
        << maria << QStringList{QStringLiteral("--reuse-user")}
        << QStringList{QStringLiteral("STANDIN_FOUND=0 0 1")} << "names a role";
    QTest::newRow("a PostgreSQL role that cannot log in")
        << pg << QStringList() << QStringList{QStringLiteral("STANDIN_FOUND=0 0 1")}
        << "names a role";
}

// Every input, and the names on the server, checked before the database or
// the login is made: a run refused leaves nothing that would stop the next.
void CreateShopDbTest::refusedBeforeAnything()
{
    QFETCH(QString, driver);
    QFETCH(QStringList, args);
    QFETCH(QStringList, vars);
    QFETCH(QString, refusal);
    const ScriptRun run =
        runWithStandIns(QStringList{QStringLiteral("--driver"), driver} + args, vars);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(refusal.toUtf8()), run.errors.constData());
    QVERIFY2(!run.calls.contains(QLatin1String("CREATE ")), qPrintable(run.calls));
    QVERIFY2(!run.calls.contains(QLatin1String("createdb")), qPrintable(run.calls));
    QVERIFY2(!run.calls.contains(QLatin1String("--ddl")), qPrintable(run.calls));
    QCOMPARE(run.input, QString());
}

void CreateShopDbTest::undoneWhenAStepFails_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("fails"); // the calls that fail, as a pattern
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<QStringList>("undone");

    const QString database = QStringLiteral("DROP DATABASE IF EXISTS `Corvane`");
    const QString logins =
        QStringLiteral("DROP USER IF EXISTS 'Corvane'@'%', 'Corvane'@'localhost'");
    const QString revoke =
        QStringLiteral("REVOKE ALL PRIVILEGES ON `Corvane`.* FROM 'Corvane'@'%1'");
    QTest::newRow("MariaDB, the tables")
        << "QMYSQL3"
        << "corvane-db *--ddl*" << false << QStringList{database, logins};
    // Another run may have made the login meanwhile: it stays.
    QTest::newRow("MariaDB, the login")
        << "QMYSQL3"
        << "mariadb --protocol=SOCKET" << false << QStringList{database};
    QTest::newRow("MariaDB, a login reused")
        << "QMYSQL3"
        << "corvane-db *--ddl*" << true
        << QStringList{database, revoke.arg(QLatin1String("%")),
                       revoke.arg(QLatin1String("localhost"))};
    QTest::newRow("PostgreSQL, the database")
        << "QPSQL7"
        << "createdb *" << false << QStringList{QStringLiteral("DROP ROLE IF EXISTS \"Corvane\"")};
    QTest::newRow("PostgreSQL, the tables")
        << "QPSQL7"
        << "corvane-db *--ddl*" << false
        << QStringList{QStringLiteral("DROP DATABASE IF EXISTS \"Corvane\""),
                       QStringLiteral("DROP ROLE IF EXISTS \"Corvane\"")};
}

// A step that fails once the database or the login is made drops what this
// run made, and only that, and takes back the grant it gave, so that the run
// can be made again.
void CreateShopDbTest::undoneWhenAStepFails()
{
    QFETCH(QString, driver);
    QFETCH(QString, fails);
    QFETCH(bool, reuse);
    QFETCH(QStringList, undone);
    QStringList args{QStringLiteral("--driver"), driver};
    if (reuse)
        args << QStringLiteral("--reuse-user");
    const ScriptRun run =
        runWithStandIns(args, {QStringLiteral("STANDIN_FAIL=") + fails,
                               QStringLiteral("STANDIN_FOUND=%1 0").arg(reuse ? 1 : 0)});
    QVERIFY2(run.exitCode != 0, qPrintable(run.calls));
    const QString seen = run.calls + run.input;
    const int at = seen.indexOf(QLatin1String("DROP "));
    const QString statements = at < 0 ? QString() : seen.mid(at);
    for (const QString& statement : undone)
        QVERIFY2(statements.contains(statement), qPrintable(seen));
    QCOMPARE(statements.count(QLatin1String("DROP ")) + statements.count(QLatin1String("REVOKE ")),
             undone.size());
    QVERIFY2(!run.errors.contains("could not take back"), run.errors.constData());
}

// A server that stops answering keeps what the run made: the run names it,
// and the statements that remove it.
void CreateShopDbTest::undoFailingSaysWhatIsLeft()
{
    const ScriptRun run =
        runWithStandIns({QStringLiteral("--driver"), QStringLiteral("QMYSQL3")},
                        {QStringLiteral("STANDIN_FAIL=@(corvane-db *--ddl*|mariadb *DROP*)")});
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.errors.contains("could not take back what this run made"), run.errors.constData());
    QVERIFY2(run.errors.contains("(mariadb --protocol=SOCKET)"), run.errors.constData());
    QVERIFY2(run.errors.contains("\n    DROP DATABASE IF EXISTS `Corvane`;\n    DROP USER IF "
                                 "EXISTS 'Corvane'@'%', 'Corvane'@'localhost';\n"),
             run.errors.constData());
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

    QStringList args{QStringLiteral("--driver"), QStringLiteral("QMYSQL3"),
                     QStringLiteral("--settings"), dir.filePath(QStringLiteral("config"))};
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
    // Where they are, for the other tills.
    QVERIFY2(run.output.contains(
                 "The till's settings: " +
                 QFile::encodeName(dir.filePath(QStringLiteral("config/Helmark/Corvane.conf")))),
             run.output.constData());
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
                             QStringLiteral("--install-dir"),
                             QStringLiteral("till")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVANE_ADMIN_CODE"), QStringLiteral("4321"));
    QProcess alone;
    alone.setProcessEnvironment(env);
    alone.setWorkingDirectory(dir.path());
    alone.start(tool, common + QStringList{QStringLiteral("--name"), QStringLiteral("a.db")});
    QVERIFY(alone.waitForFinished(60000));
    QVERIFY(alone.exitCode() != 0);
    QVERIFY(alone.readAllStandardError().contains("--settings"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.db"))));

    QProcess withSettings;
    withSettings.setProcessEnvironment(env);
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

// Settings the tool could not write are said, and the run fails: the till
// would find no shop.
void CreateShopDbTest::settingsNotWrittenSaid()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file where the settings' folder would be.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
    QVERIFY(QFile(dir.filePath(QStringLiteral("config/Helmark"))).open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("till"))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVANE_ADMIN_CODE"), QStringLiteral("4321"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.setWorkingDirectory(dir.path());
    tool.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/src/tools/corvane-db"),
               {QStringLiteral("--driver"), QStringLiteral("QSQLITE"), QStringLiteral("--ddl"),
                qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/db"),
                QStringLiteral("--name"), QStringLiteral("shop.db"), QStringLiteral("--settings"),
                QStringLiteral("config"), QStringLiteral("--install-dir"), QStringLiteral("till")});
    QVERIFY(tool.waitForFinished(60000));
    const QByteArray said = tool.readAllStandardError();
    QVERIFY2(tool.exitCode() != 0, said.constData());
    QVERIFY2(said.contains(
                 "settings could not be written to " +
                 QFile::encodeName(dir.filePath(QStringLiteral("config/Helmark/Corvane.conf")))),
             said.constData());
    QVERIFY(!tool.readAllStandardOutput().contains("ready"));
}

void CreateShopDbTest::settingsFolderLeftAsFound_data()
{
    QTest::addColumn<QString>("at");   // beside Corvane.conf; "." the folder itself
    QTest::addColumn<QString>("what"); // put there: a link, a folder, a file, or made unchangeable
    QTest::addColumn<QString>("refusal"); // empty: the shop is made

    QTest::newRow("a folder at an older copy's part") << "Corvane.conf.before-Corvane.part"
                                                      << "folder" << QString();
    QTest::newRow("a link at an older copy's name") << "Corvane.conf.before-Corvane"
                                                    << "link" << QString();
    QTest::newRow("a folder at an older copy's name") << "Corvane.conf.before-Corvane"
                                                      << "folder" << QString();
    QTest::newRow("a copy an older set-up kept") << "Corvane.conf.before-Corvane"
                                                 << "file"
                                                 << "or put them back with this command";
    QTest::newRow("another account's file at an older copy's name") << "Corvane.conf.before-Corvane"
                                                                    << "others" << QString();
    QTest::newRow("a link where the copy is kept") << "Corvane.conf.kept-Corvane"
                                                   << "link"
                                                   << "Corvane.conf.kept-Corvane is in the way";
    QTest::newRow("the settings folder unchangeable") << "."
                                                      << "unchangeable"
                                                      << "this run may not write there";
    QTest::newRow("the settings file unchangeable") << "Corvane.conf"
                                                    << "unchangeable"
                                                    << "cannot be changed by this run";
}

// What another put beside the till's settings is neither written through,
// moved nor removed, and no link or folder is taken for a copy that an
// earlier run kept (a plain file is, and named with the command that puts
// it back over the settings that set-up wrote); a settings folder or file
// that cannot be changed is refused in words before anything is made. No
// temporary folder is left.
void CreateShopDbTest::settingsFolderLeftAsFound()
{
    QFETCH(QString, at);
    QFETCH(QString, what);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeStandIns(dir));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("till/share/Corvane"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    const QString folder = dir.filePath(QStringLiteral("config/Helmark"));
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    const QString victim = dir.filePath(QStringLiteral("victim"));
    // The settings that set-up wrote, naming its shop.
    const QByteArray tills = "[Global]\nDBName=Corvane\nDBServer=localhost\n";
    QVERIFY(QDir().mkpath(folder));
    for (const QString& path : {conf, victim}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(path == conf ? tills : QByteArray("victim\n")) > 0);
    }
    QVERIFY(QFile::setPermissions(conf, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + at);
    if (what == QLatin1String("link")) {
        QVERIFY(QFile::link(victim, path));
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else if (what == QLatin1String("file") || what == QLatin1String("others")) {
        QVERIFY(QFile::copy(conf, path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const passwd* nobody = getpwnam("nobody");
        QVERIFY(nobody);
        if (what == QLatin1String("others"))
            QVERIFY(chown(QFile::encodeName(path).constData(), nobody->pw_uid, 0) == 0);
    } else {
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
            QSKIP("no file can be made unchangeable here");
    }
    const auto changeable = qScopeGuard([&] {
        if (what == QLatin1String("unchangeable"))
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    });
    const QStringList before =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const ScriptRun run = runScript(
        dir, dir.filePath(QStringLiteral("corvane-db")),
        {QStringLiteral("--driver"), QStringLiteral("QMYSQL3"), QStringLiteral("--settings"),
         QStringLiteral("config"), QStringLiteral("--install-dir"), QStringLiteral("till")},
        {QStringLiteral("TMPDIR=") + dir.filePath(QStringLiteral("tmp"))});
    if (refusal.isEmpty()) {
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QVERIFY2(run.calls.contains(QLatin1String("--ddl")), qPrintable(run.calls));
    } else {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(refusal.toUtf8()), run.errors.constData());
        QVERIFY2(!run.calls.contains(QLatin1String("CREATE DATABASE")), qPrintable(run.calls));
    }
    // Only a file is taken for a copy kept, to be put back with a command for any shell.
    QCOMPARE(run.errors.contains("\n  mv -T -- '" + QFile::encodeName(path) + "' '" +
                                 QFile::encodeName(conf) + "'\n"),
             what == QLatin1String("file"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
    QFile still(victim);
    QVERIFY(still.open(QIODevice::ReadOnly));
    QCOMPARE(still.readAll(), QByteArray("victim\n"));
    if (what == QLatin1String("link"))
        QCOMPARE(QFileInfo(path).symLinkTarget(), victim);
    else if (what == QLatin1String("folder"))
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    QFile settingsFile(conf);
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    QCOMPARE(settingsFile.readAll(), tills);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("tmp")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void CreateShopDbTest::runOfAnotherAccount_data()
{
    QTest::addColumn<int>("owner"); // the settings file's: root, 0; else the account
    QTest::addColumn<int>("group"); // the settings file's, root's own: 0, else the account's
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("settings it may not write") << 0 << 0 << 0644
                                               << "cannot be changed by this run (its owner, "
                                                  "group and mode, root:root -rw-r--r--, do not "
                                                  "let this account write";
    QTest::newRow("settings whose owner it may not give a copy")
        << 0 << 1 << 0660
        << "with their owner and group, root:nogroup, which this account may not give a file: "
           "nothing is made; run as root\n";
    QTest::newRow("its own settings, in a group it is not in")
        << 1 << 0 << 0660
        << "with their owner and group, nobody:root, which this account may not give a file: "
           "nothing is made; run as root, or as nobody while that account is in the group root\n";
}

// Run by an account other than root, in a settings folder of its own, the
// set-up says why it may not write a settings file there (its owner and
// mode, no read-only file system), and refuses before anything is made a
// file whose owner it could not keep in the copy that an undone run puts
// back, which would leave the file this account's.
void CreateShopDbTest::runOfAnotherAccount()
{
    QFETCH(int, owner);
    QFETCH(int, group);
    QFETCH(int, mode);
    QFETCH(QString, refusal);
    if (geteuid() != 0)
        QSKIP("root runs the set-up as another account");
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeStandIns(dir));
    // Open to that account, as /tmp is: its logs are written there.
    QVERIFY(chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
    for (const char* name : {"mariadb", "psql", "createdb", "runuser", "corvane-db"})
        QVERIFY(chmod(QFile::encodeName(dir.filePath(QLatin1String(name))).constData(), 0755) == 0);
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("till/share/Corvane"))));
    const QString folder = dir.filePath(QStringLiteral("config/Helmark"));
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    QVERIFY(QDir().mkpath(folder));
    for (const QString& path : {dir.filePath(QStringLiteral("config")), folder})
        QVERIFY(chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    {
        QFile f(conf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("[Global]\nDBServer=till-server\n") > 0);
    }
    QVERIFY(chown(QFile::encodeName(conf).constData(), owner ? nobody->pw_uid : 0,
                  group ? nobody->pw_gid : 0) == 0);
    QVERIFY(chmod(QFile::encodeName(conf).constData(), mode_t(mode)) == 0);
    auto state = [&conf] {
        struct stat st = {};
        QFile f(conf);
        return stat(QFile::encodeName(conf).constData(), &st) == 0 && f.open(QIODevice::ReadOnly)
                   ? QStringLiteral("%1 %2:%3 ")
                             .arg(st.st_mode & 07777, 0, 8)
                             .arg(st.st_uid)
                             .arg(st.st_gid) +
                         QString::fromUtf8(f.readAll())
                   : QString();
    };
    const QString before = state();
    const QStringList beside =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // The tool fails: a run that went on would be undone.
    const ScriptRun run =
        runScript(dir, dir.filePath(QStringLiteral("corvane-db")),
                  {QStringLiteral("--driver"), QStringLiteral("QMYSQL3"),
                   QStringLiteral("--settings"), dir.filePath(QStringLiteral("config")),
                   QStringLiteral("--install-dir"), dir.filePath(QStringLiteral("till"))},
                  {QStringLiteral("STANDIN_FAIL=corvane-db *--ddl*")}, QStringLiteral("nobody"));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(refusal.toUtf8()), run.errors.constData());
    QVERIFY2(!run.errors.contains("read-only"), run.errors.constData());
    QVERIFY2(!run.calls.contains(QLatin1String("CREATE ")), qPrintable(run.calls));
    QCOMPARE(state(), before);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             beside);
}

void CreateShopDbTest::passwordNotUtf8Refused_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("reuse");
    QTest::newRow("MariaDB, a new login") << "QMYSQL3" << false;
    QTest::newRow("PostgreSQL, a login reused") << "QPSQL7" << true;
}

// A password that is not UTF-8 would reach the server as other characters:
// it is refused before anything is made, for a login made or reused.
void CreateShopDbTest::passwordNotUtf8Refused()
{
    QFETCH(QString, driver);
    QFETCH(bool, reuse);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeStandIns(dir));
    QStringList args{QStringLiteral("--driver"), driver};
    if (reuse)
        args << QStringLiteral("--reuse-user");
    qputenv("CORVANE_DB_PASSWORD", QByteArray("caf\xe9 \xff"));
    const ScriptRun run = runScript(
        dir, qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/src/tools/corvane-db"),
        args, {QStringLiteral("STANDIN_FOUND=%1 0").arg(reuse ? 1 : 0)});
    qunsetenv("CORVANE_DB_PASSWORD");
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains("CORVANE_DB_PASSWORD is not UTF-8 text"), run.errors.constData());
    QCOMPARE(run.calls, QString());
}

// --help shows the usage and does nothing else.
void CreateShopDbTest::helpShowsTheUsage()
{
    const ScriptRun run = runWithStandIns({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.startsWith("Creates a shop database"), run.output.constData());
    QVERIFY2(run.output.contains("scripts/create-shop-db --driver QMYSQL3|QPSQL7"),
             run.output.constData());
    QCOMPARE(run.errors, QByteArray());
    QCOMPARE(run.calls, QString());
}

void CreateShopDbTest::serverAdministered_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("connection"); // the arguments each server client starts with
    QTest::addColumn<bool>("here");          // root administers PostgreSQL as "postgres"
    QTest::addColumn<QString>("refusal");    // what the script says when it stops; empty: none
    QTest::addColumn<QString>("toolPort");   // the port the database tool is given

    auto at = [](const char* server, const char* port) {
        return QStringList{QStringLiteral("--server"), QLatin1String(server),
                           QStringLiteral("--port"), QLatin1String(port)};
    };
    QTest::newRow("MariaDB here, by address") << "QMYSQL3" << at("127.0.0.1", "5999")
                                              << "--protocol=SOCKET" << true << QString() << "5999";
    QTest::newRow("MariaDB here, by name") << "QMYSQL3" << at("localhost", "5999")
                                           << "--protocol=SOCKET" << true << QString() << "5999";
    QTest::newRow("MariaDB here, no port: the one of the server administered")
        << "QMYSQL3"
        << QStringList{QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("--socket"), QStringLiteral("/run/my.sock")}
        << "--protocol=SOCKET --socket=/run/my.sock" << true << QString() << "5999";
    QTest::newRow("MariaDB here, on a socket named")
        << "QMYSQL3"
        << at("127.0.0.1", "5999") +
               QStringList{QStringLiteral("--socket"), QStringLiteral("/run/my.sock")}
        << "--protocol=SOCKET --socket=/run/my.sock" << true << QString() << "5999";
    QTest::newRow("MariaDB here, another server on the socket")
        << "QMYSQL3" << at("127.0.0.1", "6000") << "--protocol=SOCKET" << true
        << "port 5999, not 6000: name its socket with --socket" << QString();
    QTest::newRow("MariaDB elsewhere")
        << "QMYSQL3" << at("shop-server", "6000") << "--protocol=TCP --host=shop-server --port=6000"
        << false << QString() << "6000";
    QTest::newRow("PostgreSQL here, by address")
        << "QPSQL7" << at("127.0.0.1", "5999") << "-p 5999" << true << QString() << "5999";
    QTest::newRow("PostgreSQL here, on a socket folder named")
        << "QPSQL7"
        << at("127.0.0.1", "5999") +
               QStringList{QStringLiteral("--socket"), QStringLiteral("/run/pg")}
        << "-p 5999 -h /run/pg" << true << QString() << "5999";
    QTest::newRow("PostgreSQL elsewhere")
        << "QPSQL7" << at("shop-server", "6000") << "-p 6000 -h shop-server" << false << QString()
        << "6000";
}

// A server on this machine is administered over its local socket, where
// root's login needs no password (on PostgreSQL, the "postgres" account's,
// switched to with runuser: a stock machine has no sudo, and it starts in a
// folder that account may enter, which the one the set-up runs in need not
// be); one elsewhere over TCP. The tills' login on MariaDB is made for this
// machine too, where the server's anonymous account would take it
// otherwise, and quoted text is read the same whatever the server's mode.
// The database tool is given the port of the server administered.
void CreateShopDbTest::serverAdministered()
{
    QFETCH(QString, driver);
    QFETCH(QStringList, args);
    QFETCH(QString, connection);
    QFETCH(bool, here);
    QFETCH(QString, refusal);
    QFETCH(QString, toolPort);
    const ScriptRun run = runWithStandIns(QStringList{QStringLiteral("--driver"), driver} + args);
    if (!refusal.isEmpty()) {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(refusal.toUtf8()), run.errors.constData());
        QCOMPARE(run.input, QString());
    } else {
        QVERIFY2(run.exitCode == 0, run.errors.constData());
    }
    const bool maria = driver == QLatin1String("QMYSQL3");
    const bool asPostgres = !maria && here && geteuid() == 0;
    const QString runuser = QStringLiteral("runuser -u postgres -- ");
    int clients = 0;
    bool tool = false;
    const QStringList lines = run.calls.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.startsWith(QLatin1String("corvane-db --driver ") + driver + QLatin1Char(' '))) {
            if (line.contains(QLatin1String("--ddl"))) {
                tool = true;
                // The server administered is the one the tool and the tills reach.
                QVERIFY2(
                    (line + QLatin1Char(' ')).contains(QStringLiteral(" --port %1 ").arg(toolPort)),
                    qPrintable(line));
            }
            continue;
        }
        // runuser's line, then the program's own.
        QCOMPARE(line.startsWith(runuser), asPostgres);
        if (asPostgres) {
            QVERIFY(i + 1 < lines.size());
            QCOMPARE(lines[++i], line.mid(runuser.size()));
            line = lines[i];
        }
        const QString program = line.section(QLatin1Char(' '), 0, 0);
        QVERIFY2(maria ? program == QLatin1String("mariadb")
                       : program == QLatin1String("psql") || program == QLatin1String("createdb"),
                 qPrintable(line));
        QVERIFY2((line.section(QLatin1Char(' '), 1) + QLatin1Char(' '))
                     .startsWith(connection + QLatin1Char(' ')),
                 qPrintable(line));
        ++clients;
    }
    QVERIFY(clients > 0);
    QCOMPARE(tool, refusal.isEmpty());
    for (const QString& folder : run.cwd.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!getpwnam("postgres"))
            break;
        QProcess enter;
        enter.setWorkingDirectory(QStringLiteral("/"));
        enter.start(QStringLiteral("runuser"),
                    {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                     QStringLiteral("test"), QStringLiteral("-x"), folder});
        QVERIFY(enter.waitForFinished(30000));
        QVERIFY2(enter.exitCode() == 0, qPrintable(folder));
    }
    QCOMPARE(run.cwd.isEmpty(), !asPostgres);
    if (maria && refusal.isEmpty()) {
        QVERIFY2(
            run.input.startsWith(QLatin1String("SET SESSION sql_mode = 'NO_AUTO_CREATE_USER';")),
            qPrintable(run.input));
        for (const char* host : {"%", "localhost"}) {
            QVERIFY(run.input.contains(
                QStringLiteral("CREATE USER 'Corvane'@'%1' IDENTIFIED BY PASSWORD 'VERIFIER'")
                    .arg(QLatin1String(host))));
            QVERIFY(run.calls.contains(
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
