#include "Config.h"
#include "Db.h"
#include "LoginCode.h"
#include "ServerPassword.h"
#include "TillChild.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// The README's several-tills steps followed as root, on a server made as a
// Debian package makes one and private to the test (its own data folder,
// loopback, a free port): MariaDB with its anonymous accounts and root known
// on the local socket alone; PostgreSQL, run by the "postgres" account, that
// knows an account on the local socket by its name and asks for a password
// over TCP. The machine has no sudo. The client finds the private server as
// it would the machine's own: MariaDB's through ~/.my.cnf, PostgreSQL's
// through PGHOST. Two tills then log in and sell at once. Every program run
// as another account starts in a folder that account may enter (this one's
// may be closed to it); every wait has a bound of its own, under the test
// function's, and says what it waited for; the servers are stopped and their
// folder removed however the program ends.
namespace {
const QString password = QStringLiteral("pa\\ss 'w\"rd$");
const QString adminCode = QStringLiteral("4321");
} // namespace

class SeveralTillsTest : public QObject
{
    Q_OBJECT

public:
    ~SeveralTillsTest() override;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readmeSteps();
    void passwordKeptWhateverTheServerMode();
    void checkedBeforeMade();
    void passwordInNoStatement();
    void serverNamesRefused();
    void loginReusedOnRequest();
    void passwordsBeyondAscii_data();
    void passwordsBeyondAscii();
    void preparedAsTheServerDoes_data();
    void preparedAsTheServerDoes();
    void grantNamesOneDatabase_data();
    void grantNamesOneDatabase();
    void failedReuseTakesBackItsGrant();
    void roleNeverTakenForALogin_data();
    void roleNeverTakenForALogin();
    void loginMadeMeanwhileKept();
    void cutRunNamesWhatItLeft();
    void stoppedRunUndone_data();
    void stoppedRunUndone();
    void otherAccountsGrantRefused_data();
    void otherAccountsGrantRefused();
    void cutAtAStepNamedNext_data();
    void cutAtAStepNamedNext();
    void reusedLoginsGrantKept();
    void lastStepCutKeepsSettings_data();
    void lastStepCutKeepsSettings();
    void settingsPutBackAsTheyWere_data();
    void settingsPutBackAsTheyWere();
    void undoneRunLeavesFoldersAsFound_data();
    void undoneRunLeavesFoldersAsFound();
    void settingsReachedThroughRootsOwn_data();
    void settingsReachedThroughRootsOwn();
    void newerSettingsNotPutBackOver_data();
    void newerSettingsNotPutBackOver();
    void toolLeftRunningKeepsTheCopy_data();
    void toolLeftRunningKeepsTheCopy();
    void overlappingRunRefused_data();
    void overlappingRunRefused();
    void madeFoldersClosedToOthers_data();
    void madeFoldersClosedToOthers();
    void sharedGroupFolderTaken();
    void toolKilledWithTheSetUpLeavesNoSave();
    void stoppedBeforeAnythingIsMade_data();
    void stoppedBeforeAnythingIsMade();
    void checkClientHoldsNoLock();
    void appendOnlyRefused_data();
    void appendOnlyRefused();
    void fullFileSystemSaid_data();
    void fullFileSystemSaid();
    void secondInterruptOfTheUndoSaid();

private:
    bool startMariaDb();
    bool startPostgres();
    // The server's process, on the data made by the two above.
    bool launchMariaDb();
    bool launchPostgres();
    // Waits for the end of the server's process, which another stopped.
    bool serverEnded();
    // The guard's work done now: the servers stopped, their folder removed.
    bool stopServers();
    // The README's command as it stands (without its --settings unless
    // settings), run with HOME at home and the variables of env ("NAME=value";
    // a name alone is left out) besides; its standard error in errors. Run
    // by the account named, from openTree(), else by root.
    int followReadme(const QString& home, const QStringList& extra, QByteArray* errors,
                     const QString& code = adminCode, const QString& typed = password,
                     const QStringList& env = {}, bool settings = true,
                     const QString& account = QString());
    // The same command started in script, not waited for; the command, or
    // empty when the README has none.
    QString startReadme(QProcess& script, const QString& home, const QStringList& extra,
                        const QString& code, const QString& typed, const QStringList& env,
                        bool settings, const QString& account = QString());
    // The set-up's script, the tables it loads and the database tool, with
    // an install folder, copied where every account may read them: the
    // source and build folders may be root's alone. Empty when they could
    // not be.
    QString openTree();
    // As followReadme(), with the program wrapper first on PATH and the
    // variables of env besides; the wrapper is removed after.
    int followReadmeThrough(const QString& wrapper, const QString& home, const QStringList& extra,
                            QByteArray* errors, const QStringList& env = {});
    // Statements run by the server's administrator over the local socket,
    // on PostgreSQL in that database.
    bool administer(const QString& sql, const QString& database = QStringLiteral("postgres"));
    // The statements the set-up printed to remove what a run left, run by
    // the administrator; false, saying why, when there are none or one fails.
    bool removeWhatWasLeft(const QByteArray& errors);
    // A login of that name with the test's password, for every host on MariaDB.
    bool makeLogin(const QString& user);
    // An executable file in the folder bin, that every account may run.
    QString writeProgram(const QString& name, const QByteArray& text);
    // The server client, in bin, but that the set-up's last step fails.
    QString failLastStep();
    // The server client, in bin, but that runs the shell text action in
    // place of each call whose arguments and input match the pattern.
    QString clientActingOn(const QString& pattern, const QString& action);
    // The command run as a process group of its own, to its end; -1 when
    // it is killed.
    int followReadmeAsGroup(const QString& home, const QStringList& extra, QByteArray* errors,
                            const QStringList& env);
    // The server client, in bin, but that the set-up is killed outright at
    // its last step: before the step, or once it is done.
    QString killAtLastStep(bool done);
    // The first column of the administrator's query, a line for each row (on
    // PostgreSQL in that database).
    QString ask(const QString& sql, const QString& database = QStringLiteral("postgres"));
    // The logins of that name and the databases of that name.
    QString namesOnServer(const QString& user, const QString& database);
    // Every login and role, grant of a database (MariaDB) and database with
    // its owner (PostgreSQL) on the server, a line each.
    QString serverState();
    QSqlDatabase shop(const QString& name, const QString& user, const QString& typed = password);
    // Why the shop's database does not open for the user with its tables
    // readable; empty when it does.
    QString shopUnusable(const QString& name, const QString& user);

    QTemporaryDir base;
    bool maria = true;
    int port = 0;
    QString socket; // MariaDB's socket, or the folder of PostgreSQL's
    QString pgData;
    QProcess server;
    // Waits for the end of its input, this program's end however it comes,
    // then stops the servers and removes base.
    QProcess guard;
};

namespace {

// A program run to its end from the root folder, which every account may
// enter, bounded by a minute; one that takes longer is named and killed.
int run(const QString& program, const QStringList& args, QByteArray* output = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(QStringLiteral("/"));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        qWarning("no end within 60 s: %s %s", qPrintable(program),
                 qPrintable(args.join(QLatin1Char(' '))));
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A port nothing listens on, below the range the system hands out to
// clients, from a start of this process's own.
int freePort()
{
    for (int p = 20000 + int(QCoreApplication::applicationPid() % 10000); p < 32000; ++p) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(p)))
            return p;
    }
    return 0;
}

// The statements the set-up printed to be run, indented, a line each.
QStringList printedStatements(const QByteArray& errors)
{
    QStringList statements;
    for (const QByteArray& line : errors.split('\n')) {
        if (line.startsWith("    "))
            statements << QString::fromUtf8(line.trimmed());
    }
    return statements;
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A till's settings file, as another account's, readable by its group.
bool writeOthersFile(const QString& path, const QByteArray& text)
{
    const passwd* nobody = getpwnam("nobody");
    return nobody && writeFile(path, text) &&
           chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0 &&
           chmod(QFile::encodeName(path).constData(), 0640) == 0;
}

// The file a path names, following links: its mode, owner, group and content.
QString fileState(const QString& path)
{
    struct stat st
    {
    };
    QFile f(path);
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("(none)");
    return QStringLiteral("%1 %2:%3 %4")
        .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
        .arg(st.st_uid)
        .arg(st.st_gid)
        .arg(QString::fromUtf8(f.readAll()));
}

// Text quoted for any POSIX shell.
QByteArray shellQuoted(const QString& text)
{
    return '\'' + QFile::encodeName(text).replace('\'', "'\\''") + '\'';
}

mode_t modeOf(const QString& path)
{
    struct stat st = {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The command the set-up prints to put back the settings file it kept in
// keptDir, then the mode the settings folder had before (when the tool
// changed it) and the folder emptied of what the run recorded.
QByteArray putBackCommand(const QString& keptDir, const QString& file, const QString& folder,
                          mode_t mode)
{
    QByteArray command = "mv -T -- " + shellQuoted(keptDir + QStringLiteral("/Corvane.conf")) +
                         ' ' + shellQuoted(file);
    if (modeOf(folder) != mode)
        command += " && chmod " + QByteArray::number(mode, 8) + " -- " + shellQuoted(folder);
    return command + " && rm -f -- " + shellQuoted(keptDir + QStringLiteral("/run")) +
           " && rmdir -- " + shellQuoted(keptDir);
}

// The entries of a folder, hidden ones too.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Whether the process has ended: gone, or a zombie no parent has reaped.
bool ended(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

QString pgBin()
{
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString()
                              : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
}

// Waits until ready() holds, while the server's process runs, for two
// minutes at most; says what it waited for when it gives up.
bool waitUp(QProcess& server, const char* what, const std::function<bool()>& ready)
{
    const QDeadlineTimer until(120000);
    while (!ready()) {
        if (server.state() == QProcess::NotRunning) {
            qWarning("%s ended before it was ready", what);
            return false;
        }
        if (until.hasExpired()) {
            qWarning("%s not ready within 120 s", what);
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

// Whether a process runs, in bash: one that has ended, but that its parent
// (this program, for MariaDB's server) has not reaped yet, does not.
const char* const runningFunction =
    R"(running() { local s; s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1; s=${s##*) }; [ "${s%% *}" != Z ]; }
)";

// The guard: once its input ends, each server whose process-id file is
// below the folder it is given, and whose command line names that folder,
// is stopped (PostgreSQL fast), then the folder is removed.
const char* const guardScript = R"(cat >/dev/null
for f in "$1/mariadb.pid" "$1/pg/data/postmaster.pid"; do
    pid=$(head -n 1 "$f" 2>/dev/null) || continue
    [[ "$pid" =~ ^[0-9]+$ ]] || continue
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$1/" || continue
    case "$f" in *postmaster.pid) kill -INT "$pid" ;; *) kill -TERM "$pid" ;; esac
    for _ in $(seq 600); do running "$pid" || break; sleep 0.1; done
done
rm -rf -- "$1")";

} // namespace

void SeveralTillsTest::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("the README's set-up runs as root");
    QVERIFY(base.isValid());
    // The "postgres" account reaches its data below.
    QVERIFY(QFile::setPermissions(base.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                   QFileDevice::ExeOther));
    // Its output goes nowhere: with this program gone, a write to it would end it.
    guard.setStandardOutputFile(QProcess::nullDevice());
    guard.setStandardErrorFile(QProcess::nullDevice());
    guard.setWorkingDirectory(QStringLiteral("/"));
    guard.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), QLatin1String(runningFunction) + QLatin1String(guardScript),
                 QStringLiteral("guard"), base.path()});
    QVERIFY(guard.waitForStarted());
    maria = qEnvironmentVariable("CORVANE_TEST_ENGINE") != QLatin1String("pgsql");
    port = freePort();
    QVERIFY(port > 0);
    QVERIFY(maria ? startMariaDb() : startPostgres());
}

bool SeveralTillsTest::startMariaDb()
{
    const QString data = base.filePath(QStringLiteral("mariadb"));
    socket = base.filePath(QStringLiteral("mariadb.sock"));
    // Temporary files of its own: others' would meet them in /tmp.
    const QString tmp = base.filePath(QStringLiteral("mariadb-tmp"));
    if (!QDir().mkpath(tmp))
        return false;
    QByteArray out;
    // As the package makes it: root on the socket, anonymous accounts.
    if (run(QStringLiteral("mariadb-install-db"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
             QStringLiteral("--user=root"), QStringLiteral("--tmpdir=") + tmp},
            &out) != 0) {
        qWarning("%s", out.constData());
        return false;
    }
    if (!launchMariaDb())
        return false;
    QByteArray anonymous;
    run(QStringLiteral("mariadb"),
        {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
         QStringLiteral("-N"), QStringLiteral("-e"),
         QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User='' AND Host='localhost'")},
        &anonymous);
    return anonymous.trimmed() == "1";
}

bool SeveralTillsTest::launchMariaDb()
{
    const QString data = base.filePath(QStringLiteral("mariadb"));
    const QString tmp = base.filePath(QStringLiteral("mariadb-tmp"));
    server.setWorkingDirectory(QStringLiteral("/"));
    server.setStandardOutputFile(base.filePath(QStringLiteral("mariadb.out")), QIODevice::Append);
    server.setStandardErrorFile(base.filePath(QStringLiteral("mariadb.out")), QIODevice::Append);
    server.start(QStringLiteral("mariadbd"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                  QStringLiteral("--socket=") + socket, QStringLiteral("--port=%1").arg(port),
                  QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--user=root"),
                  QStringLiteral("--tmpdir=") + tmp,
                  QStringLiteral("--pid-file=") + base.filePath(QStringLiteral("mariadb.pid")),
                  QStringLiteral("--innodb-buffer-pool-size=32M"),
                  QStringLiteral("--innodb-flush-log-at-trx-commit=2")});
    return waitUp(server, "MariaDB", [this] {
        return run(QStringLiteral("mariadb-admin"),
                   {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                    QStringLiteral("ping")}) == 0;
    });
}

bool SeveralTillsTest::startPostgres()
{
    const passwd* pg = getpwnam("postgres");
    const QString bin = pgBin();
    if (!pg || bin.isEmpty())
        return false;
    socket = base.filePath(QStringLiteral("pg"));
    pgData = socket + QStringLiteral("/data");
    if (!QDir().mkpath(socket) ||
        chown(QFile::encodeName(socket).constData(), pg->pw_uid, pg->pw_gid) != 0)
        return false;
    QByteArray out;
    // Its own account on the local socket, a password over TCP.
    if (run(QStringLiteral("runuser"),
            {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
             bin + QStringLiteral("/initdb"), QStringLiteral("-D"), pgData,
             QStringLiteral("--auth-local=peer"), QStringLiteral("--auth-host=scram-sha-256"),
             QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")},
            &out) != 0) {
        qWarning("%s", out.constData());
        return false;
    }
    return launchPostgres();
}

bool SeveralTillsTest::launchPostgres()
{
    const QString bin = pgBin();
    server.setWorkingDirectory(QStringLiteral("/"));
    server.setStandardOutputFile(socket + QStringLiteral("/pg.log"), QIODevice::Append);
    server.setStandardErrorFile(socket + QStringLiteral("/pg.log"), QIODevice::Append);
    server.start(QStringLiteral("runuser"),
                 {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                  bin + QStringLiteral("/postgres"), QStringLiteral("-D"), pgData,
                  QStringLiteral("-p"), QString::number(port), QStringLiteral("-k"), socket,
                  QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
                  QStringLiteral("-c"), QStringLiteral("fsync=off")});
    return waitUp(server, "PostgreSQL", [this] {
        QFile pid(pgData + QStringLiteral("/postmaster.pid"));
        return pid.open(QIODevice::ReadOnly) && pid.readAll().contains("ready");
    });
}

void SeveralTillsTest::cleanupTestCase()
{
    QVERIFY2(stopServers(), qPrintable(base.path()));
}

SeveralTillsTest::~SeveralTillsTest()
{
    stopServers();
}

bool SeveralTillsTest::stopServers()
{
    if (guard.state() == QProcess::NotRunning)
        return true;
    guard.closeWriteChannel();
    if (!guard.waitForFinished(150000)) {
        qWarning("the servers below %s did not stop within 150 s", qPrintable(base.path()));
        return false;
    }
    return serverEnded();
}

bool SeveralTillsTest::serverEnded()
{
    if (server.state() != QProcess::NotRunning && !server.waitForFinished(60000)) {
        qWarning("the server's process did not end within 60 s of its stop");
        return false;
    }
    return true;
}

int SeveralTillsTest::followReadme(const QString& home, const QStringList& extra,
                                   QByteArray* errors, const QString& code, const QString& typed,
                                   const QStringList& vars, bool settings, const QString& account)
{
    QProcess script;
    const QString command = startReadme(script, home, extra, code, typed, vars, settings, account);
    if (command.isEmpty())
        return -1;
    if (!script.waitForFinished(150000)) {
        qWarning("the set-up did not end within 150 s: %s", qPrintable(command));
        script.kill();
        script.waitForFinished();
        return -1;
    }
    *errors = script.readAllStandardError();
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

QString SeveralTillsTest::startReadme(QProcess& script, const QString& home,
                                      const QStringList& extra, const QString& code,
                                      const QString& typed, const QStringList& vars, bool settings,
                                      const QString& account)
{
    const QString tree =
        account.isEmpty() ? qEnvironmentVariable("CORVANE_SOURCE_DIR") : openTree();
    if (tree.isEmpty())
        return {};
    QFile readme(qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    int at = 0;
    while (at + 1 < lines.size() &&
           !lines[at].trimmed().startsWith(QLatin1String("CORVANE_DB_PASSWORD=")))
        ++at;
    if (at + 1 >= lines.size())
        return {};
    QString command = lines[at].trimmed() + QLatin1Char('\n') + lines[at + 1].trimmed();
    QString quoted = typed;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    command.replace(QLatin1String("<till login password>"), quoted)
        .replace(QLatin1String("<digits>"), code)
        .replace(QLatin1String("<host>"), QLatin1String("127.0.0.1"));
    // "or --driver QPSQL7 for PostgreSQL; --port <port> for another port"
    if (!maria)
        command.replace(QLatin1String("--driver QMYSQL3"), QLatin1String("--driver QPSQL7"));
    if (!settings)
        command.replace(QLatin1String(" --settings ~/.config"), QString());
    command += QStringLiteral(" --port %1").arg(port);
    for (const QString& arg : extra)
        command += QLatin1Char(' ') + arg;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("CORVANE_DB_TOOL"), account.isEmpty()
                                                      ? qEnvironmentVariable("CORVANE_BUILD_DIR") +
                                                            QStringLiteral("/src/tools/corvane-db")
                                                      : tree + QStringLiteral("/bin/corvane-db"));
    if (maria) {
        QDir().mkpath(home);
        writeFile(home + QStringLiteral("/.my.cnf"),
                  "[client]\nsocket=" + socket.toUtf8() + '\n' +
                      (account.isEmpty() ? QByteArray() : "user=" + account.toUtf8() + '\n'));
    } else {
        env.insert(QStringLiteral("PGHOST"), socket);
    }
    for (const QString& var : vars) {
        if (var.contains(QLatin1Char('=')))
            env.insert(var.section(QLatin1Char('='), 0, 0), var.section(QLatin1Char('='), 1));
        else
            env.remove(var);
    }
    script.setProcessEnvironment(env);
    script.setWorkingDirectory(tree);
    script.setStandardInputFile(QProcess::nullDevice());
    if (account.isEmpty())
        script.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    else
        script.start(QStringLiteral("runuser"),
                     {QStringLiteral("-m"), QStringLiteral("-u"), account, QStringLiteral("--"),
                      QStringLiteral("bash"), QStringLiteral("-c"), command});
    return command;
}

QString SeveralTillsTest::openTree()
{
    const QString tree = base.filePath(QStringLiteral("tree"));
    if (QFileInfo::exists(tree))
        return tree;
    const QString source = qEnvironmentVariable("CORVANE_SOURCE_DIR");
    const bool made =
        QDir().mkpath(tree + QStringLiteral("/scripts")) &&
        QDir().mkpath(tree + QStringLiteral("/bin")) &&
        QDir().mkpath(tree + QStringLiteral("/helmark/share/Corvane")) &&
        QFile::copy(source + QStringLiteral("/scripts/create-shop-db"),
                    tree + QStringLiteral("/scripts/create-shop-db")) &&
        QFile::copy(qEnvironmentVariable("CORVANE_BUILD_DIR") +
                        QStringLiteral("/src/tools/corvane-db"),
                    tree + QStringLiteral("/bin/corvane-db")) &&
        run(QStringLiteral("cp"), {QStringLiteral("-R"), QStringLiteral("--"),
                                   source + QStringLiteral("/db"), tree + QStringLiteral("/db")}) ==
            0 &&
        run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rX"), tree}) == 0;
    return made ? tree : QString();
}

int SeveralTillsTest::followReadmeThrough(const QString& wrapper, const QString& home,
                                          const QStringList& extra, QByteArray* errors,
                                          const QStringList& env)
{
    const int status =
        followReadme(home, extra, errors, adminCode, password,
                     QStringList{QStringLiteral("PATH=") + QFileInfo(wrapper).path() +
                                 QLatin1Char(':') + qEnvironmentVariable("PATH")} +
                         env);
    QFile::remove(wrapper);
    return status;
}

bool SeveralTillsTest::administer(const QString& sql, const QString& database)
{
    QByteArray out;
    const int code =
        maria ? run(QStringLiteral("mariadb"),
                    {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                     QStringLiteral("-e"), sql},
                    &out)
              : run(QStringLiteral("runuser"),
                    {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                     QStringLiteral("psql"), QStringLiteral("-h"), socket, QStringLiteral("-p"),
                     QString::number(port), QStringLiteral("-X"), QStringLiteral("-q"),
                     QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                     sql, database},
                    &out);
    if (code != 0)
        qWarning("%s: %s", qPrintable(sql), out.constData());
    return code == 0;
}

bool SeveralTillsTest::removeWhatWasLeft(const QByteArray& errors)
{
    const QStringList statements = printedStatements(errors);
    if (statements.isEmpty())
        qWarning("no statements printed: %s", errors.constData());
    for (const QString& statement : statements) {
        if (!administer(statement))
            return false;
    }
    return !statements.isEmpty();
}

bool SeveralTillsTest::makeLogin(const QString& user)
{
    QString quoted = password;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\''), QLatin1String("''"));
    return administer(
        maria ? QStringLiteral("SET SESSION sql_mode = ''; "
                               "CREATE USER '%1'@'%' IDENTIFIED BY '%2'; "
                               "CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'")
                    .arg(user, quoted)
              : QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD E'%2'").arg(user, quoted));
}

QString SeveralTillsTest::writeProgram(const QString& name, const QByteArray& text)
{
    const QString bin = base.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther);
    const QString path = bin + QLatin1Char('/') + name;
    if (!writeFile(path, "#!/usr/bin/env bash\n" + text))
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    return path;
}

QString SeveralTillsTest::failLastStep()
{
    const QString program = maria ? QStringLiteral("mariadb") : QStringLiteral("runuser");
    const QString real = QStandardPaths::findExecutable(program);
    if (real.isEmpty())
        return {};
    return writeProgram(
        program, QStringLiteral("input=$(cat)\n"
                                "case \"$* $input\" in *\"%1\"*) echo 'the server went away' "
                                ">&2; exit 1 ;; esac\n"
                                "printf '%s\\n' \"$input\" | '%2' \"$@\"\n")
                     .arg(maria ? QStringLiteral("COMMENT ''") : QStringLiteral("IS NULL"), real)
                     .toUtf8());
}

QString SeveralTillsTest::clientActingOn(const QString& pattern, const QString& action)
{
    const QString program = maria ? QStringLiteral("mariadb") : QStringLiteral("runuser");
    const QString real = QStandardPaths::findExecutable(program);
    if (real.isEmpty())
        return {};
    return writeProgram(program, QStringLiteral("input=$(cat)\n"
                                                "case \"$* $input\" in %1)\n%2\nesac\n"
                                                "printf '%s\\n' \"$input\" | '%3' \"$@\"\n")
                                     .arg(pattern, action, real)
                                     .toUtf8());
}

int SeveralTillsTest::followReadmeAsGroup(const QString& home, const QStringList& extra,
                                          QByteArray* errors, const QStringList& env)
{
    QProcess script;
    script.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (startReadme(script, home, extra, adminCode, password, env, true).isEmpty())
        return -2;
    if (!script.waitForFinished(150000)) {
        script.kill();
        script.waitForFinished();
        return -2;
    }
    *errors = script.readAllStandardError();
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

QString SeveralTillsTest::killAtLastStep(bool done)
{
    const QString program = maria ? QStringLiteral("mariadb") : QStringLiteral("runuser");
    const QString real = QStandardPaths::findExecutable(program);
    if (real.isEmpty())
        return {};
    return writeProgram(
        program,
        QStringLiteral("input=$(cat)\n"
                       "case \"$* $input\" in *\"%1\"*) ;; *) printf '%s\\n' \"$input\" | '%2' "
                       "\"$@\"; exit ;; esac\n"
                       "[ %3 = 0 ] || printf '%s\\n' \"$input\" | '%2' \"$@\" || exit\n"
                       "kill -9 $PPID\n"
                       "exit 1\n")
            .arg(maria ? QStringLiteral("COMMENT ''") : QStringLiteral("IS NULL"), real,
                 done ? QStringLiteral("1") : QStringLiteral("0"))
            .toUtf8());
}

QString SeveralTillsTest::ask(const QString& sql, const QString& database)
{
    QByteArray out;
    const int code =
        maria ? run(QStringLiteral("mariadb"),
                    {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                     QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"), sql},
                    &out)
              : run(QStringLiteral("runuser"),
                    {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                     QStringLiteral("psql"), QStringLiteral("-h"), socket, QStringLiteral("-p"),
                     QString::number(port), QStringLiteral("-X"), QStringLiteral("-A"),
                     QStringLiteral("-t"), QStringLiteral("-c"), sql, database},
                    &out);
    return code == 0 ? QString::fromUtf8(out).trimmed() : QStringLiteral("failed: ") + out;
}

QString SeveralTillsTest::namesOnServer(const QString& user, const QString& database)
{
    return maria ? ask(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM mysql.user WHERE "
                                      "User='%1'), ' ', (SELECT COUNT(*) FROM "
                                      "information_schema.SCHEMATA WHERE SCHEMA_NAME='%2'))")
                           .arg(user, database))
                 : ask(QStringLiteral("SELECT (SELECT count(*) FROM pg_roles WHERE "
                                      "rolname='%1') || ' ' || (SELECT count(*) FROM "
                                      "pg_database WHERE datname='%2')")
                           .arg(user, database));
}

QString SeveralTillsTest::serverState()
{
    return maria ? ask(QStringLiteral(
                       "SELECT CONCAT('login ', User, '@', Host) FROM mysql.user UNION ALL "
                       "SELECT CONCAT('grant ', User, '@', Host, ' ', Db) FROM mysql.db UNION ALL "
                       "SELECT CONCAT('database ', SCHEMA_NAME) FROM information_schema.SCHEMATA "
                       "ORDER BY 1"))
                 : ask(QStringLiteral("SELECT 'role ' || rolname FROM pg_roles UNION ALL "
                                      "SELECT 'database ' || datname || ' ' || "
                                      "pg_get_userbyid(datdba) FROM pg_database ORDER BY 1"));
}

QSqlDatabase SeveralTillsTest::shop(const QString& name, const QString& user, const QString& typed)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        Db::qtDriver(maria ? QStringLiteral("QMYSQL3") : QStringLiteral("QPSQL7")), name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port);
    db.setDatabaseName(name);
    db.setUserName(user);
    db.setPassword(typed);
    return db;
}

QString SeveralTillsTest::shopUnusable(const QString& name, const QString& user)
{
    QString why;
    {
        QSqlDatabase db = shop(name, user);
        if (!db.open())
            why = db.lastError().text();
        else if (!Db::exec(QStringLiteral("SELECT COUNT(*) FROM Personel"), {}, db).next())
            why = QStringLiteral("Personel cannot be read");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return why;
}

void SeveralTillsTest::readmeSteps()
{
    // Step 2, on the first till.
    const QString home = base.filePath(QStringLiteral("till1"));
    QByteArray errors;
    const int code = followReadme(home, {}, &errors);
    QVERIFY(!errors.contains(password.toUtf8()));
    QVERIFY2(code == 0, errors.constData());
    const QString file = home + QStringLiteral("/.config/Helmark/Corvane.conf");
    struct stat st
    {
    };
    QCOMPARE(stat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(st.st_uid, geteuid());
    QCOMPARE(QFile::permissions(file) & 0x0077, QFileDevice::Permissions());
    {
        Config settings(home + QStringLiteral("/.config"));
        QCOMPARE(settings.readEntry(QStringLiteral("/Global/DBServer")),
                 QStringLiteral("127.0.0.1"));
        QVERIFY(QDir(settings.readEntry(QStringLiteral("/Global/InstallDir")) +
                     QStringLiteral("/share/Corvane"))
                    .exists());
    }
    // Step 3: the same file on the second till.
    const QString second = base.filePath(QStringLiteral("till2/.config/Helmark"));
    QVERIFY(QDir().mkpath(second));
    QVERIFY(QFile::copy(file, second + QStringLiteral("/Corvane.conf")));

    // Step 4: Admin logs in; then, as the preferences would, documents shown
    // in the preview on each till, two cashiers without rights, one item.
    const TillChild::Run admin = TillChild::run(home + QStringLiteral("/.config"), adminCode);
    QCOMPARE(admin.prompts, QStringList());
    QCOMPARE(admin.exitCode, 0);
    QVERIFY(admin.done);
    const QStringList configs = {home + QStringLiteral("/.config"),
                                 base.filePath(QStringLiteral("till2/.config"))};
    for (const QString& folder : configs) {
        Config settings(folder);
        settings.writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
        settings.writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("ON"));
        settings.sync();
    }
    {
        QSqlDatabase db = shop(QStringLiteral("Corvane"), QStringLiteral("Corvane"));
        QVERIFY2(Db::open(db), qPrintable(db.lastError().text()));
        for (const char* who : {"Lee", "Kim"}) {
            const QString name = QLatin1String(who);
            QVERIFY(
                Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP) VALUES (?, ?, ?)"),
                         {name,
                          LoginCode::hash(name == QLatin1String("Lee") ? QStringLiteral("1111")
                                                                       : QStringLiteral("2222")),
                          name.left(1)},
                         db)
                    .isActive());
        }
        QVERIFY(Db::exec(QStringLiteral("INSERT INTO Inventory (Code, Description, Cost, Price, "
                                        "Quantity) VALUES ('5001', 'TEA 250G', 10, 17.25, 100)"),
                         {}, db)
                    .isActive());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Corvane"));

    // Step 5: each cashier sells at a till of their own, at once.
    qputenv("CORVANE_CHILD_SCAN", "5001");
    qputenv("CORVANE_CHILD_PRINT", "process");
    QProcess tills[2];
    TillChild::start(tills[0], configs[0], QStringLiteral("1111"), 60000);
    TillChild::start(tills[1], configs[1], QStringLiteral("2222"), 60000);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_PRINT");
    for (QProcess& till : tills) {
        const TillChild::Run sale = TillChild::finish(till);
        QCOMPARE(sale.exitCode, 0);
        QVERIFY(sale.sold);
        // The one question: a sale without a client is a cash sale.
        for (const QString& prompt : sale.prompts)
            QVERIFY2(prompt.contains(QLatin1String("CASH sale")), qPrintable(prompt));
    }
    {
        QSqlDatabase db = shop(QStringLiteral("Corvane"), QStringLiteral("Corvane"));
        QVERIFY(Db::open(db));
        QSqlQuery q = Db::exec(QStringLiteral("SELECT i.SP, j.Amount FROM Invoice v "
                                              "JOIN InvoiceItem i ON i.InvoiceNumber=v.MyNumber "
                                              "JOIN Journal j ON j.MyNumber=v.MyNumber "
                                              "AND j.Description='I' WHERE v.Status='C' "
                                              "ORDER BY i.SP"),
                               {}, db);
        QStringList sold;
        while (q.next())
            sold << q.value(0).toString() + QLatin1Char(' ') +
                        QString::number(q.value(1).toDouble(), 'f', 2);
        QCOMPARE(sold, (QStringList{QStringLiteral("K 17.25"), QStringLiteral("L 17.25")}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Corvane"));
}

// The till login's password reaches the server as typed, whether it reads
// backslashes in quoted text as escapes or not.
void SeveralTillsTest::passwordKeptWhateverTheServerMode()
{
    QVERIFY(administer(maria ? QStringLiteral("SET GLOBAL sql_mode = CONCAT(@@GLOBAL.sql_mode, "
                                              "',NO_BACKSLASH_ESCAPES')")
                             : QStringLiteral("ALTER DATABASE postgres SET "
                                              "standard_conforming_strings = off")));
    QByteArray errors;
    const int code =
        followReadme(base.filePath(QStringLiteral("till3")),
                     {QStringLiteral("--name Other"), QStringLiteral("--user Other")}, &errors);
    QVERIFY(!errors.contains(password.toUtf8()));
    QVERIFY2(code == 0, errors.constData());
    {
        QSqlDatabase db = shop(QStringLiteral("Other"), QStringLiteral("Other"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Other"));
}

// A code that is not digits is refused before the login or the database is
// made, and the run made again with a good one sets the shop up.
void SeveralTillsTest::checkedBeforeMade()
{
    const QStringList names{QStringLiteral("--name Third"), QStringLiteral("--user Third")};
    QByteArray errors;
    const QString home = base.filePath(QStringLiteral("till4"));
    QVERIFY(followReadme(home, names, &errors, QStringLiteral("12a")) != 0);
    QVERIFY2(errors.contains("digits"), errors.constData());
    QCOMPARE(namesOnServer(QStringLiteral("Third"), QStringLiteral("Third")),
             QStringLiteral("0 0"));
    const int code = followReadme(home, names, &errors);
    QVERIFY2(code == 0, errors.constData());
    {
        QSqlDatabase db = shop(QStringLiteral("Third"), QStringLiteral("Third"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q =
            Db::exec(QStringLiteral("SELECT Code FROM Personel WHERE Name='Admin'"), {}, db);
        QVERIFY(q.next());
        QVERIFY(LoginCode::matches(adminCode, q.value(0).toString()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Third"));
}

// With every statement the server runs logged, the log shows what the
// server stores for the till login's password, never the password.
void SeveralTillsTest::passwordInNoStatement()
{
    QString logFile;
    if (maria) {
        logFile = base.filePath(QStringLiteral("general.log"));
        QVERIFY(administer(QStringLiteral("SET GLOBAL general_log_file = '%1'; "
                                          "SET GLOBAL general_log = ON")
                               .arg(logFile)));
    } else {
        logFile = socket + QStringLiteral("/pg.log");
        QVERIFY(administer(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'")));
        QVERIFY(administer(QStringLiteral("SELECT pg_reload_conf()")));
        // The server reads its settings again when it gets to it.
        const QDeadlineTimer until(60000);
        QString shown;
        while ((shown = ask(QStringLiteral("SHOW log_statement"))) != QLatin1String("all") &&
               !until.hasExpired())
            QThread::msleep(100);
        QVERIFY2(shown == QLatin1String("all"),
                 qPrintable(QStringLiteral("log_statement not 'all' within 60 s: ") + shown));
    }
    QByteArray errors;
    const int code =
        followReadme(base.filePath(QStringLiteral("till7")),
                     {QStringLiteral("--name Seventh"), QStringLiteral("--user Seventh")}, &errors);
    if (maria)
        QVERIFY(administer(QStringLiteral("SET GLOBAL general_log = OFF")));
    else
        QVERIFY(administer(QStringLiteral("ALTER SYSTEM RESET log_statement")) &&
                administer(QStringLiteral("SELECT pg_reload_conf()")));
    QVERIFY2(code == 0, errors.constData());
    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY2(logged.contains("Seventh"), logged.right(2000).constData());
    for (const char* part : {"pa\\ss", "w\"rd$"})
        QVERIFY2(!logged.contains(part), part);
}

// The server's own databases and its existing logins are refused before
// anything is made, on both servers alike.
void SeveralTillsTest::serverNamesRefused()
{
    const QString own = maria ? QStringLiteral("mysql") : QStringLiteral("template1");
    const QString login = maria ? QStringLiteral("root") : QStringLiteral("postgres");
    const QString home = base.filePath(QStringLiteral("till5"));
    QByteArray errors;
    QCOMPARE(followReadme(home, {QStringLiteral("--name ") + own, QStringLiteral("--user Fifth")},
                          &errors),
             2);
    QVERIFY2(errors.contains("keeps a database"), errors.constData());
    QCOMPARE(namesOnServer(QStringLiteral("Fifth"), own), QStringLiteral("0 1"));

    const QString before =
        maria ? ask(QStringLiteral("SELECT CONCAT(User, '@', Host) FROM mysql.user ORDER BY 1"))
              : ask(QStringLiteral("SELECT rolname FROM pg_roles ORDER BY 1"));
    QCOMPARE(followReadme(home, {QStringLiteral("--name Fifth"), QStringLiteral("--user ") + login},
                          &errors),
             2);
    QVERIFY2(errors.contains("a login " + login.toUtf8() + " exists"), errors.constData());
    QCOMPARE(maria
                 ? ask(QStringLiteral("SELECT CONCAT(User, '@', Host) FROM mysql.user ORDER BY 1"))
                 : ask(QStringLiteral("SELECT rolname FROM pg_roles ORDER BY 1")),
             before);
    QCOMPARE(namesOnServer(QStringLiteral("Fifth"), QStringLiteral("Fifth")),
             QStringLiteral("0 0"));
}

// Asked to, the script grants an existing login the shop's database and
// nothing more, its password as it was.
void SeveralTillsTest::loginReusedOnRequest()
{
    QVERIFY(makeLogin(QStringLiteral("Kept")));
    QByteArray errors;
    const int code = followReadme(base.filePath(QStringLiteral("till6")),
                                  {QStringLiteral("--name Sixth"), QStringLiteral("--user Kept"),
                                   QStringLiteral("--reuse-user")},
                                  &errors);
    QVERIFY2(code == 0, errors.constData());
    const QString unusable = shopUnusable(QStringLiteral("Sixth"), QStringLiteral("Kept"));
    QVERIFY2(unusable.isEmpty(), qPrintable(unusable));
    if (maria) {
        for (const char* host : {"%", "localhost"}) {
            const QString grants =
                ask(QStringLiteral("SHOW GRANTS FOR 'Kept'@'%1'").arg(QLatin1String(host)));
            QVERIFY2(grants.contains(QLatin1String("GRANT USAGE ON *.*")), qPrintable(grants));
            QVERIFY2(grants.contains(QLatin1String("GRANT ALL PRIVILEGES ON `Sixth`.*")),
                     qPrintable(grants));
            QCOMPARE(grants.count(QLatin1String("GRANT ")), 2);
        }
    } else {
        QCOMPARE(ask(QStringLiteral("SELECT rolsuper OR rolcreaterole OR rolcreatedb FROM "
                                    "pg_roles WHERE rolname='Kept'")),
                 QStringLiteral("f"));
        QCOMPARE(ask(QStringLiteral("SELECT string_agg(datname, ',') FROM pg_database d JOIN "
                                    "pg_roles r ON r.oid=d.datdba WHERE rolname='Kept'")),
                 QStringLiteral("Sixth"));
    }
}

void SeveralTillsTest::passwordsBeyondAscii_data()
{
    QTest::addColumn<QString>("name"); // of the database and its login
    QTest::addColumn<QString>("typed");
    // As the client prepares it: compatibility forms and spaces folded, or,
    // when preparing refuses it, as typed.
    QTest::newRow("folded") << "Folded"
                            << QStringLiteral("\uFF50\uFF41\uFF53\uFF53\u00A0cafe\u0301");
    QTest::newRow("right-to-left, as typed") << "AsTyped" << QStringLiteral("\u0627\u00AD1");
    QTest::newRow("a character after Unicode 3.2 with one folded, as typed")
        << "TooNew" << QStringLiteral("\U0001F600\uFB01");
    QTest::newRow("right-to-left checked as typed, then folded")
        << "CheckedFirst" << QStringLiteral("\uFB1D");
}

// The till logs in with a password typed beyond ASCII.
void SeveralTillsTest::passwordsBeyondAscii()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QByteArray errors;
    const int code = followReadme(
        base.filePath(name), {QStringLiteral("--name ") + name, QStringLiteral("--user ") + name},
        &errors, adminCode, typed);
    QVERIFY2(code == 0, errors.constData());
    {
        QSqlDatabase db = shop(name, name, typed);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void SeveralTillsTest::preparedAsTheServerDoes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("ASCII") << password;
    QTest::newRow("folded") << QStringLiteral("\uFF50\uFF41\uFF53\uFF53\u00A0cafe\u0301");
    QTest::newRow("a character after Unicode 3.2 with one folded")
        << QStringLiteral("\U0001F600\uFB01");
    QTest::newRow("right-to-left, folded into a mark") << QStringLiteral("\uFB1D");
    QTest::newRow("neutral in Unicode 3.2, left-to-right since")
        << QStringLiteral("\u0627\u2800\uFEF5");
    QTest::newRow("right-to-left ending in a digit") << QStringLiteral("\u0627\u00AD1");
    QTest::newRow("nothing left") << QStringLiteral("\u00AD");
}

// What the server stores for a password it is given itself is what the
// set-up sends it for that password, salt for salt.
void SeveralTillsTest::preparedAsTheServerDoes()
{
    if (maria)
        QSKIP("MariaDB hashes the password as typed");
    QFETCH(QString, typed);
    static int made = 0;
    const QString role = QStringLiteral("Prepared%1").arg(++made);
    QVERIFY(administer(
        QStringLiteral("CREATE ROLE \"%1\" PASSWORD $typed$%2$typed$").arg(role, typed)));
    const QString stored =
        ask(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname='%1'").arg(role));
    QVERIFY(administer(QStringLiteral("DROP ROLE \"%1\"").arg(role)));
    // SCRAM-SHA-256$<iterations>:<salt>$<stored key>:<server key>
    const QString iterations =
        stored.section(QLatin1Char('$'), 1, 1).section(QLatin1Char(':'), 0, 0);
    const QString salt = stored.section(QLatin1Char('$'), 1, 1).section(QLatin1Char(':'), 1, 1);
    QVERIFY2(iterations.toInt() > 0 && !salt.isEmpty(), qPrintable(stored));
    QCOMPARE(ServerPassword::scramSha256(typed, QByteArray::fromBase64(salt.toLatin1()),
                                         iterations.toInt()),
             stored);
}

void SeveralTillsTest::grantNamesOneDatabase_data()
{
    QTest::addColumn<bool>("reuse");
    QTest::newRow("a new login") << false;
    QTest::newRow("a login reused") << true;
}

// A name holding _ names the shop's database alone: its login reads,
// writes and drops nothing in another database whose name only differs
// where the shop's holds _.
void SeveralTillsTest::grantNamesOneDatabase()
{
    QFETCH(bool, reuse);
    const QString user = reuse ? QStringLiteral("South") : QStringLiteral("North");
    const QString name = QStringLiteral("shop_") + user.toLower();
    const QString other = QStringLiteral("shopX") + user.toLower();
    QVERIFY(administer(
        (maria ? QStringLiteral("CREATE DATABASE `%1`") : QStringLiteral("CREATE DATABASE \"%1\""))
            .arg(other)));
    QVERIFY(maria ? administer(QStringLiteral("CREATE TABLE `%1`.Kept (a INT); "
                                              "INSERT INTO `%1`.Kept VALUES (1)")
                                   .arg(other))
                  : administer(QStringLiteral("CREATE TABLE Kept (a INT); "
                                              "INSERT INTO Kept VALUES (1)"),
                               other));
    QStringList args{QStringLiteral("--name ") + name, QStringLiteral("--user ") + user};
    if (reuse) {
        QVERIFY(makeLogin(user));
        args << QStringLiteral("--reuse-user");
    }
    QByteArray errors;
    const int code = followReadme(base.filePath(name), args, &errors);
    QVERIFY2(code == 0, errors.constData());
    const QString unusable = shopUnusable(name, user);
    QVERIFY2(unusable.isEmpty(), qPrintable(unusable));
    {
        QSqlDatabase db = shop(other, user);
        if (db.open()) {
            for (const char* statement :
                 {"SELECT a FROM Kept", "INSERT INTO Kept VALUES (2)", "DROP TABLE Kept"}) {
                QSqlQuery q(db);
                QVERIFY2(!q.exec(QLatin1String(statement)), statement);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(other);
    QCOMPARE(maria ? ask(QStringLiteral("SELECT COUNT(*) FROM `%1`.Kept").arg(other))
                   : ask(QStringLiteral("SELECT COUNT(*) FROM Kept"), other),
             QStringLiteral("1"));
}

// A run that reused a login and failed (its password mistyped) takes back
// the grant it gave: a shop made later under that name is closed to it.
void SeveralTillsTest::failedReuseTakesBackItsGrant()
{
    QVERIFY(makeLogin(QStringLiteral("Lent")));
    QByteArray errors;
    QVERIFY(followReadme(base.filePath(QStringLiteral("lent")),
                         {QStringLiteral("--name Lent_shop"), QStringLiteral("--user Lent"),
                          QStringLiteral("--reuse-user")},
                         &errors, adminCode, QStringLiteral("not its password")) != 0);
    QCOMPARE(namesOnServer(QStringLiteral("Lent"), QStringLiteral("Lent_shop")),
             maria ? QStringLiteral("2 0") : QStringLiteral("1 0"));
    const int code =
        followReadme(base.filePath(QStringLiteral("later")),
                     {QStringLiteral("--name Lent_shop"), QStringLiteral("--user Later")}, &errors);
    QVERIFY2(code == 0, errors.constData());
    {
        QSqlDatabase db = shop(QStringLiteral("Lent_shop"), QStringLiteral("Lent"));
        if (db.open()) {
            QSqlQuery q(db);
            QVERIFY(!q.exec(QStringLiteral("UPDATE Personel SET Code='1' WHERE Name='Admin'")));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Lent_shop"));
}

void SeveralTillsTest::roleNeverTakenForALogin_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("reuse");
    QTest::newRow("reused") << "Clerk" << true;
    QTest::newRow("as a new login") << "Cashiers" << false;
}

// A role is no login: the set-up refuses it before it makes anything, and
// no login of that name is there afterwards.
void SeveralTillsTest::roleNeverTakenForALogin()
{
    QFETCH(QString, role);
    QFETCH(bool, reuse);
    QVERIFY(administer(maria ? QStringLiteral("CREATE ROLE %1").arg(role)
                             : QStringLiteral("CREATE ROLE \"%1\"").arg(role)));
    QStringList args{QStringLiteral("--name ") + role + QStringLiteral("_shop"),
                     QStringLiteral("--user ") + role};
    if (reuse)
        args << QStringLiteral("--reuse-user");
    QByteArray errors;
    QCOMPARE(followReadme(base.filePath(role), args, &errors), 2);
    QVERIFY2(errors.contains("names a role"), errors.constData());
    QCOMPARE(maria ? ask(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User='%1' AND "
                                        "is_role='N'")
                             .arg(role))
                   : ask(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname='%1' AND "
                                        "rolcanlogin")
                             .arg(role)),
             QStringLiteral("0"));
    QCOMPARE(namesOnServer(QStringLiteral("-"), role + QStringLiteral("_shop")),
             QStringLiteral("0 0"));
}

// A login of the name asked for, made by another run after this one
// checked the name, stays when this run fails to make it.
void SeveralTillsTest::loginMadeMeanwhileKept()
{
    const QString real =
        QStandardPaths::findExecutable(maria ? QStringLiteral("mariadb") : QStringLiteral("psql"));
    QVERIFY(!real.isEmpty());
    // The server client, that makes the login once it has said which
    // logins there are.
    const QString twin =
        maria ? QStringLiteral("--no-defaults --socket=%1 <<'SQL'\n"
                               "CREATE USER 'Twin'@'%' IDENTIFIED BY 'twin';\n"
                               "CREATE USER 'Twin'@'localhost' IDENTIFIED BY 'twin';\n"
                               "SQL\n")
                    .arg(socket)
              : QStringLiteral("-X -q -h %1 -p %2 -d postgres <<'SQL'\n"
                               "CREATE ROLE \"Twin\" LOGIN PASSWORD 'twin';\n"
                               "SQL\n")
                    .arg(socket)
                    .arg(port);
    const QString client = writeProgram(
        QFileInfo(real).fileName(),
        QStringLiteral(
            "'%1' \"$@\"\nstatus=$?\ncase \"$*\" in *%2*) '%1' %3;; esac\nexit $status\n")
            .arg(real, maria ? QStringLiteral("@@port") : QStringLiteral("pg_roles"), twin)
            .toUtf8());
    QVERIFY(!client.isEmpty());
    QByteArray errors;
    QVERIFY(followReadme(base.filePath(QStringLiteral("twin")),
                         {QStringLiteral("--name TwinShop"), QStringLiteral("--user Twin")},
                         &errors, adminCode, password,
                         {QStringLiteral("PATH=") + QFileInfo(client).path() + QLatin1Char(':') +
                          qEnvironmentVariable("PATH")}) != 0);
    QFile::remove(client);
    QCOMPARE(namesOnServer(QStringLiteral("Twin"), QStringLiteral("TwinShop")),
             maria ? QStringLiteral("2 0") : QStringLiteral("1 0"));
}

// A run whose server stopped before it could take back what it made says
// what it left; once the server is back, the next run names that as a
// leftover of the set-up, with the statements that remove it, and after
// them the set-up runs.
void SeveralTillsTest::cutRunNamesWhatItLeft()
{
    const QString pidFile = maria ? base.filePath(QStringLiteral("mariadb.pid"))
                                  : pgData + QStringLiteral("/postmaster.pid");
    // The database tool, but that it stops the server where it would load
    // the tables.
    const QString tool = writeProgram(
        QStringLiteral("cut-tool"),
        (QLatin1String(runningFunction) +
         QStringLiteral("case \"$*\" in *--ddl*)\n"
                        "    pid=$(head -n 1 '%1')\n"
                        "    kill -%2 \"$pid\"\n"
                        "    for _ in $(seq 600); do running \"$pid\" || break; sleep 0.1; done\n"
                        "    echo 'corvane-db: the server stopped' >&2\n"
                        "    exit 1 ;;\n"
                        "esac\n"
                        "exec '%3/src/tools/corvane-db' \"$@\"\n")
             .arg(pidFile, maria ? QStringLiteral("TERM") : QStringLiteral("INT"),
                  qEnvironmentVariable("CORVANE_BUILD_DIR")))
            .toUtf8());
    QVERIFY(!tool.isEmpty());
    const QString home = base.filePath(QStringLiteral("cut"));
    const QStringList names{QStringLiteral("--name Cut"), QStringLiteral("--user Cut")};
    QByteArray errors;
    // The till's templates are not beside that tool.
    QVERIFY(followReadme(home,
                         names + QStringList{QStringLiteral("--install-dir ") +
                                             qEnvironmentVariable("CORVANE_BUILD_DIR") +
                                             QStringLiteral("/helmark")},
                         &errors, adminCode, password,
                         {QStringLiteral("CORVANE_DB_TOOL=") + tool}) != 0);
    QVERIFY2(errors.contains("could not take back what this run made"), errors.constData());
    QVERIFY2(errors.contains(maria ? "\n    DROP DATABASE IF EXISTS `Cut`;\n"
                                   : "\n    DROP DATABASE IF EXISTS \"Cut\";\n"),
             errors.constData());
    QVERIFY(serverEnded());
    QVERIFY(maria ? launchMariaDb() : launchPostgres());

    QCOMPARE(followReadme(home, names, &errors), 2);
    QVERIFY2(errors.contains("a database Cut exists on the server already, made by a run of "
                             "create-shop-db that has not finished: it may still run"),
             errors.constData());
    const QStringList statements = printedStatements(errors);
    const QStringList removing =
        maria ? QStringList{QStringLiteral("DROP DATABASE `Cut`;"),
                            QStringLiteral("DROP USER IF EXISTS 'Cut'@'%', 'Cut'@'localhost';")}
              : QStringList{QStringLiteral("DROP DATABASE \"Cut\";"),
                            QStringLiteral("DROP ROLE \"Cut\";")};
    QCOMPARE(statements, removing);
    for (const QString& statement : statements)
        QVERIFY(administer(statement));
    const int code = followReadme(home, names, &errors);
    QVERIFY2(code == 0, errors.constData());
    {
        QSqlDatabase db = shop(QStringLiteral("Cut"), QStringLiteral("Cut"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Cut"));
}

void SeveralTillsTest::stoppedRunUndone_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("settings"); // --settings given
    QTest::addColumn<bool>("kept");     // a settings file there before, to be kept
    QTest::addColumn<bool>("done");     // the tool done, settings written; else loading the tables
    QTest::addColumn<bool>("reuse");
    // The signal ends the tool too as its save writes the settings: it leaves
    // its temporary file, the password in it, and its store's lock file.
    QTest::addColumn<bool>("cut");
    QTest::newRow("SIGHUP while the tables load")
        << SIGHUP << true << false << false << false << false;
    QTest::newRow("SIGHUP once the settings are written")
        << SIGHUP << true << false << true << false << false;
    QTest::newRow("SIGTERM, settings written over a file of the till's")
        << SIGTERM << true << true << true << false << false;
    QTest::newRow("SIGTERM while the tables load, no settings")
        << SIGTERM << false << false << false << false << false;
    QTest::newRow("SIGINT once the tool is done, no settings")
        << SIGINT << false << false << true << false << false;
    QTest::newRow("SIGINT while the tables load, a login reused")
        << SIGINT << true << false << false << true << false;
    QTest::newRow("SIGTERM to the set-up and its tool as the settings are written")
        << SIGTERM << true << false << true << false << true;
    QTest::newRow("SIGHUP to the set-up and its tool as they write over a file of the till's")
        << SIGHUP << true << true << true << false << true;
}

// The set-up stopped by a signal (its terminal closed, Ctrl+C, a kill)
// while the database tool runs ends the tool, takes back what it made on
// the server, puts the till's settings back as they were (what the tool's
// save left, and the folders made for them, removed), says so and ends
// with the signal's status: the server's logins, grants and databases are as
// they were before.
void SeveralTillsTest::stoppedRunUndone()
{
    QFETCH(int, signal);
    QFETCH(bool, settings);
    QFETCH(bool, kept);
    QFETCH(bool, done);
    QFETCH(bool, reuse);
    QFETCH(bool, cut);
    static int run = 0;
    const QString name = QStringLiteral("Stopped%1").arg(++run);
    const QString pids = base.filePath(name + QStringLiteral(".pids"));
    // The database tool, that sends the signal to the set-up that runs it
    // once it has loaded the tables and written the settings, then waits
    // (or, cut, leaves what its save leaves when it is ended as it writes,
    // and is ended by the signal too); or while it loads the tables from a
    // pipe held open and empty (the pipe's writer sends it).
    const QString tool = writeProgram(
        QStringLiteral("stop-tool"),
        QStringLiteral(
            "real='%1/src/tools/corvane-db'\n"
            "case \"$*\" in *--ddl*) ;; *) exec \"$real\" \"$@\" ;; esac\n"
            "setup=$PPID\n"
            "echo $$ >\"$STOP_PIDS\"\n"
            "if [ \"$STOP_DONE\" = 1 ]; then\n"
            "    \"$real\" \"$@\" || exit\n"
            "    if [ \"$STOP_CUT\" = 1 ]; then\n"
            "        while [ \"$1\" != --settings ]; do shift; done\n"
            "        conf=$2/Helmark/Corvane.conf\n"
            "        cp -p \"$conf\" \"$conf.q7Xk2m\" && : >\"$conf.lock\" || exit\n"
            "        kill -\"$STOP_SIGNAL\" \"$setup\"\n"
            "        kill -\"$STOP_SIGNAL\" $$\n"
            "    fi\n"
            "    kill -\"$STOP_SIGNAL\" \"$setup\"\n"
            "    exec sleep 150\n"
            "fi\n"
            "args=()\n"
            "while [ $# -gt 0 ]; do\n"
            "    case \"$1\" in --ddl) ddl=$(mktemp -d); args+=(--ddl \"$ddl\"); shift 2 ;;\n"
            "    *) args+=(\"$1\"); shift ;; esac\n"
            "done\n"
            "case \"${args[*]}\" in *QMYSQL3*) pipe=$ddl/schema-mysql.sql ;; *) "
            "pipe=$ddl/schema-pgsql.sql ;; esac\n"
            "mkfifo \"$pipe\"\n"
            "tool=$$\n"
            "(\n"
            "    exec </dev/null >/dev/null 2>&1\n"
            "    exec 3>\"$pipe\"\n"
            "    kill -\"$STOP_SIGNAL\" \"$setup\"\n"
            "    for _ in $(seq 1500); do kill -0 \"$tool\" || break; sleep 0.1; done\n"
            "    rm -rf \"$ddl\"\n"
            ") &\n"
            "echo $! >>\"$STOP_PIDS\"\n"
            "exec \"$real\" \"${args[@]}\"\n")
            .arg(qEnvironmentVariable("CORVANE_BUILD_DIR"))
            .toUtf8());
    QVERIFY(!tool.isEmpty());
    const QString home = base.filePath(name);
    const QString file = home + QStringLiteral("/.config/Helmark/Corvane.conf");
    QVERIFY(QDir().mkpath(home));
    const QByteArray tills = "[Global]\nDBServer=till-server\n";
    if (kept) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(writeFile(file, tills));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QStringList args{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    if (reuse) {
        QVERIFY(makeLogin(name));
        args << QStringLiteral("--reuse-user");
    }
    // The till's templates are not beside that tool.
    if (settings)
        args << QStringLiteral("--install-dir ") + qEnvironmentVariable("CORVANE_BUILD_DIR") +
                    QStringLiteral("/helmark");
    const QString before = serverState();
    QByteArray errors;
    const int code = followReadme(home, args, &errors, adminCode, password,
                                  {QStringLiteral("CORVANE_DB_TOOL=") + tool,
                                   QStringLiteral("STOP_PIDS=") + pids,
                                   QStringLiteral("STOP_SIGNAL=%1").arg(signal),
                                   QStringLiteral("STOP_DONE=%1").arg(done ? 1 : 0),
                                   QStringLiteral("STOP_CUT=%1").arg(cut ? 1 : 0)},
                                  settings);
    // The tool (and the pipe's writer) ended; any left is ended here.
    bool toolLeft = false;
    QFile ran(pids);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    const QList<QByteArray> started = ran.readAll().split('\n');
    for (int i = 0; i < started.size(); ++i) {
        const pid_t pid = started[i].trimmed().toInt();
        if (pid > 0 && kill(pid, 0) == 0) {
            toolLeft = toolLeft || i == 0;
            kill(pid, SIGKILL);
        }
    }
    QCOMPARE(code, 128 + signal);
    QVERIFY2(!toolLeft, "the database tool still runs");
    QVERIFY2(errors.contains(QByteArray("create-shop-db stopped by SIG") +
                             (signal == SIGHUP   ? "HUP"
                              : signal == SIGINT ? "INT"
                                                 : "TERM") +
                             ": what this run made is taken back"),
             errors.constData());
    QCOMPARE(serverState(), before);
    if (kept) {
        QFile still(file);
        QVERIFY(still.open(QIODevice::ReadOnly));
        QCOMPARE(still.readAll(), tills);
        // No copy of them is left beside.
        QCOMPARE(QDir(QFileInfo(file).path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Corvane.conf")});
    } else {
        QVERIFY2(!QFileInfo::exists(home + QStringLiteral("/.config")), qPrintable(home));
    }
}

void SeveralTillsTest::otherAccountsGrantRefused_data()
{
    QTest::addColumn<QString>("grant");   // made before the run, taken back after it
    QTest::addColumn<QString>("name");    // of the shop
    QTest::addColumn<QString>("user");    // reused when it is Owner
    QTest::addColumn<QString>("refusal"); // the grant as the refusal names it; empty: made
    QTest::newRow("every account's, as the server's own install makes it")
        << "GRANT ALL ON `test\\_%`.* TO PUBLIC"
        << "test_shop"
        << "Tested"
        << "    PUBLIC on `test\\_%`\n";
    QTest::newRow("a pattern, to the anonymous login")
        << "GRANT ALL ON `east\\_%`.* TO ''@'localhost'"
        << "east_shop"
        << "East"
        << "    ''@'localhost' on `east\\_%`\n";
    QTest::newRow("the very name, kept from a database dropped")
        << "GRANT SELECT ON `Gone`.* TO 'Neighbour'@'%'"
        << "Gone"
        << "Gone"
        << "    'Neighbour'@'%' on `Gone`\n";
    QTest::newRow("a role's") << "GRANT ALL ON `Role%`.* TO Readers"
                              << "RoleShop"
                              << "RoleShop"
                              << "    Readers on `Role%`\n";
    QTest::newRow("an escaped _ the name does not match")
        << "GRANT ALL ON `west\\_shop`.* TO 'Neighbour'@'%'"
        << "westXshop"
        << "West" << QString();
    QTest::newRow("the reused login's own") << "GRANT ALL ON `own%`.* TO 'Owner'@'%'"
                                            << "own_shop"
                                            << "Owner" << QString();
    QTest::newRow("a table's, granted ahead of the database")
        << "GRANT ALL ON `Ahead`.`Personel` TO 'Neighbour'@'%'"
        << "Ahead"
        << "Ahead"
        << "    'Neighbour'@'%' on `Ahead`.`Personel`\n";
    QTest::newRow("a table's, kept from a database dropped")
        << "CREATE DATABASE Dropped; CREATE TABLE Dropped.Personel (Code INT); "
           "GRANT SELECT, UPDATE ON Dropped.Personel TO 'Neighbour'@'%'; DROP DATABASE Dropped"
        << "Dropped"
        << "Dropped"
        << "    'Neighbour'@'%' on `Dropped`.`Personel`\n";
    QTest::newRow("a routine's and a column's, kept from a database dropped")
        << "CREATE DATABASE Routed; CREATE TABLE Routed.Personel (Code INT); "
           "CREATE PROCEDURE Routed.p() SELECT 1; GRANT EXECUTE ON PROCEDURE Routed.p TO Readers; "
           "GRANT SELECT (Code) ON Routed.Personel TO Readers; DROP DATABASE Routed"
        << "Routed"
        << "Routed"
        << "    Readers on PROCEDURE `Routed`.`p`\n"
           "    Readers on `Routed`.`Personel` (`Code`)\n";
    // A table's grant names its database as it is, told apart by case here.
    QTest::newRow("tables' under names a pattern or another case would match")
        << "GRANT ALL ON `Lik%`.`Personel` TO 'Neighbour'@'%'; "
           "GRANT ALL ON `LIKENESS`.`Personel` TO 'Neighbour'@'%'"
        << "Likeness"
        << "Likeness" << QString();
}

// On MariaDB a database grant of another account whose pattern (or name)
// the shop's name matches would reach the shop, and so would a grant on a
// table, column or routine under that name: the name is refused before
// anything is made, naming each such grant.
void SeveralTillsTest::otherAccountsGrantRefused()
{
    if (!maria)
        QSKIP("PostgreSQL grants no database by its name's pattern");
    QFETCH(QString, grant);
    QFETCH(QString, name);
    QFETCH(QString, user);
    QFETCH(QString, refusal);
    QVERIFY(administer(QStringLiteral("CREATE USER IF NOT EXISTS 'Neighbour'@'%'; "
                                      "CREATE ROLE IF NOT EXISTS Readers")));
    const bool reuse = user == QLatin1String("Owner");
    if (reuse && ask(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User='Owner'")) ==
                     QLatin1String("0"))
        QVERIFY(makeLogin(user));
    QVERIFY(administer(grant));
    const auto revoke = qScopeGuard([this, grant] {
        QString taken = grant;
        administer(taken.replace(QLatin1String("GRANT "), QLatin1String("REVOKE "))
                       .replace(QLatin1String(" TO "), QLatin1String(" FROM ")));
    });
    const QString before = serverState();
    QStringList args{QStringLiteral("--name ") + name, QStringLiteral("--user ") + user};
    if (reuse)
        args << QStringLiteral("--reuse-user");
    QByteArray errors;
    const int code = followReadme(base.filePath(name), args, &errors);
    if (refusal.isEmpty()) {
        QVERIFY2(code == 0, errors.constData());
        return;
    }
    QCOMPARE(code, 2);
    QVERIFY2(errors.contains("--name " + name.toUtf8() +
                             ": these grants of other accounts would reach a database of that "
                             "name"),
             errors.constData());
    QVERIFY2(errors.contains(refusal.toUtf8()), errors.constData());
    QCOMPARE(serverState(), before);
}

void SeveralTillsTest::cutAtAStepNamedNext_data()
{
    QTest::addColumn<QString>("client"); // the program the set-up ran the step with
    QTest::addColumn<QString>("after");  // the step, as the client's arguments or input show it
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<int>("signal"); // sent to the set-up once the step is done
    if (!maria) {
        QTest::newRow("a login reused, killed once its database is made")
            << "runuser"
            << "createdb" << true << SIGKILL;
        QTest::newRow("a login reused, killed once the role that makes its database is made")
            << "runuser"
            << "CREATE ROLE" << true << SIGKILL;
    }
    // Ctrl+C at the terminal ends the client as well: it never answers.
    QTest::newRow("SIGINT to the set-up and its client as the database is made")
        << (maria ? "mariadb" : "runuser") << (maria ? "CREATE DATABASE" : "createdb") << false
        << SIGINT;
}

// A run stopped as soon as a step was done on the server leaves what the
// next run names, with the statements that remove it all: on PostgreSQL
// the database for a login reused is never one without the mark; a run
// whose client ended with it says that step's outcome is not known.
void SeveralTillsTest::cutAtAStepNamedNext()
{
    QFETCH(QString, client);
    QFETCH(QString, after);
    QFETCH(bool, reuse);
    QFETCH(int, signal);
    static int run = 0;
    const QString name = QStringLiteral("Cut%1").arg(++run);
    const QString user = QStringLiteral("Lender%1").arg(run);
    const QString real = QStandardPaths::findExecutable(client);
    QVERIFY(!real.isEmpty());
    // The client, that signals the set-up which ran it once the step is
    // done, and on SIGINT ends by it too.
    const QString wrapper = writeProgram(
        client, QStringLiteral("input=$(cat)\n"
                               "printf '%s\\n' \"$input\" | '%1' \"$@\"\n"
                               "status=$?\n"
                               "case \"$* $input\" in *'%2'*)\n"
                               "    [ $status != 0 ] || { kill -%3 $PPID; kill -%3 $$; } ;;\n"
                               "esac\n"
                               "exit $status\n")
                    .arg(real, after)
                    .arg(signal)
                    .toUtf8());
    QVERIFY(!wrapper.isEmpty());
    QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + user};
    if (reuse) {
        QVERIFY(makeLogin(user));
        names << QStringLiteral("--reuse-user");
    }
    const QString before = serverState();
    const QString home = base.filePath(name);
    QByteArray errors;
    const int cut = followReadmeThrough(wrapper, home, names, &errors);
    if (signal == SIGKILL) {
        QVERIFY2(cut != 0, errors.constData());
    } else {
        QCOMPARE(cut, 128 + signal);
        QVERIFY2(errors.contains("create-shop-db stopped by SIGINT while a step ran on the "
                                 "server, whose outcome is not known"),
                 errors.constData());
    }
    QCOMPARE(followReadme(home, names, &errors), 2);
    QVERIFY2(errors.contains("exists on the server already, made by a run of create-shop-db "
                             "that has not finished: it may still run"),
             errors.constData());
    QVERIFY(removeWhatWasLeft(errors));
    QCOMPARE(serverState(), before);
    const int code = followReadme(home, names, &errors);
    QVERIFY2(code == 0, errors.constData());
    const QString unusable = shopUnusable(name, user);
    QVERIFY2(unusable.isEmpty(), qPrintable(unusable));
}

// On MariaDB a login reused that holds a grant on the shop's name already
// (left from an earlier shop of that name) keeps it as it was: the name is
// refused before anything is made, naming that grant.
void SeveralTillsTest::reusedLoginsGrantKept()
{
    if (!maria)
        QSKIP("PostgreSQL grants nothing on a database before it is made");
    QVERIFY(makeLogin(QStringLiteral("Holder")));
    QVERIFY(administer(QStringLiteral("GRANT SELECT ON `held\\_shop`.* TO 'Holder'@'%'")));
    const QString grants = ask(QStringLiteral("SHOW GRANTS FOR 'Holder'@'%'"));
    const QString before = serverState();
    QByteArray errors;
    QCOMPARE(followReadme(base.filePath(QStringLiteral("held")),
                          {QStringLiteral("--name held_shop"), QStringLiteral("--user Holder"),
                           QStringLiteral("--reuse-user")},
                          &errors),
             2);
    QVERIFY2(errors.contains("--reuse-user: the login Holder holds a grant on the database "
                             "held_shop already"),
             errors.constData());
    QVERIFY2(errors.contains("\n    'Holder'@'%' on `held\\_shop`\n"), errors.constData());
    QCOMPARE(serverState(), before);
    QCOMPARE(ask(QStringLiteral("SHOW GRANTS FOR 'Holder'@'%'")), grants);
}

void SeveralTillsTest::lastStepCutKeepsSettings_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("slow"); // the server holds the step up until the run is signalled
    QTest::addColumn<bool>(
        "finished"); // the step done after all, else left for the next run to name
    QTest::addColumn<bool>("earlier"); // a settings file there before, of another account
    QTest::addColumn<bool>("link");    // that file named by a link where the settings are
    QTest::addColumn<QString>("home"); // after the name, in the till's home folder
    QTest::newRow("the terminal closed while the server is slow to answer")
        << SIGHUP << true << false << true << false << QString();
    QTest::newRow("Ctrl+C while the server is slow to answer, the settings a link")
        << SIGINT << true << false << true << true << QString();
    QTest::newRow("the terminal closed once the step was done, its answer lost")
        << SIGHUP << false << true << true << false << QString();
    QTest::newRow("the terminal closed once the step was done, no settings before")
        << SIGHUP << false << true << false << false << QString();
    QTest::newRow("killed once the settings are written, in a home a shell must quote")
        << SIGKILL << false << false << true << false << QStringLiteral(" it's\n$(here)");
}

// The last step, once the database tool has rewritten the till's settings,
// cut where its outcome is not known (its client ended by the signal too)
// leaves the settings file from before beside it, as it was, in a folder
// only root may enter, under the name the run gives; the next run names
// what the cut run left and prints the command, for any shell, that puts
// that file back as it was (into the file a link names), with the settings
// folder's mode, or says the shop is finished when the step was done after
// all.
void SeveralTillsTest::lastStepCutKeepsSettings()
{
    QFETCH(int, signal);
    QFETCH(bool, slow);
    QFETCH(bool, finished);
    QFETCH(bool, earlier);
    QFETCH(bool, link);
    QFETCH(QString, home);
    static int made = 0;
    const QString name = QStringLiteral("Last%1").arg(++made);
    const QString program = maria ? QStringLiteral("mariadb") : QStringLiteral("runuser");
    const QString real = QStandardPaths::findExecutable(program);
    QVERIFY(!real.isEmpty());
    // The server client, that does every step but the last as asked. The
    // last, slow: another session holds a lock the step waits for; once the
    // server shows it waiting, the set-up and the client are signalled, the
    // step ends on the server undone and the lock is let go. Else the set-up
    // is killed before the step, or the step is done and its client ends by
    // the signal, with the set-up.
    const QString engine =
        maria ? QStringLiteral(
                    "ask() { '@REAL@' --no-defaults --socket='@SOCKET@' -N -B -e \"$1\"; }\n"
                    "hold() { '@REAL@' --no-defaults --socket='@SOCKET@' -N -n; }\n"
                    "lock='FLUSH TABLES WITH READ LOCK'\n"
                    "step=\"FROM information_schema.PROCESSLIST WHERE INFO LIKE 'ALTER "
                    "DATABASE%'\"\n"
                    "waiting() { [ \"$(ask \"SELECT COUNT(*) $step AND STATE LIKE "
                    "'Waiting%'\")\" = 1 ]; }\n"
                    "end_step() { for id in $(ask \"SELECT ID $step\"); do ask \"KILL $id\" "
                    "2>/dev/null; done; }\n")
              : QStringLiteral(
                    "ask() { '@REAL@' -u postgres -- psql -h '@SOCKET@' -p @PORT@ -X -A -t -q "
                    "-d postgres -c \"$1\"; }\n"
                    "hold() { '@REAL@' -u postgres -- psql -h '@SOCKET@' -p @PORT@ -X -A -t -q "
                    "-d postgres; }\n"
                    "lock=\"BEGIN; COMMENT ON DATABASE \\\"@NAME@\\\" IS 'held'\"\n"
                    "step=\"FROM pg_stat_activity WHERE state = 'active' AND query LIKE 'COMMENT "
                    "ON DATABASE%'\"\n"
                    "waiting() { [ \"$(ask \"SELECT count(*) $step AND wait_event_type = "
                    "'Lock'\")\" = 1 ]; }\n"
                    "end_step() { ask \"SELECT pg_terminate_backend(pid, 60000) $step\" "
                    ">/dev/null; }\n");
    QString text = QStringLiteral(
        "input=$(cat)\n"
        "case \"$* $input\" in *\"@AFTER@\"*) ;; *) printf '%s\\n' \"$input\" | '@REAL@' \"$@\"; "
        "exit ;; esac\n"
        "@ENGINE@"
        "gone() { [ \"$(ask \"SELECT COUNT(*) $step\")\" = 0 ]; }\n"
        "within() { for _ in $(seq 600); do \"$@\" && return 0; sleep 0.1; done; "
        "echo \"no $* within 60 s\" >&2; return 1; }\n"
        "[ @SIGNAL@ != 9 ] || { kill -9 $PPID; exit 1; }\n"
        "if [ @SLOW@ = 0 ]; then\n"
        "    printf '%s\\n' \"$input\" | '@REAL@' \"$@\" || exit\n"
        "    kill -@SIGNAL@ $PPID; kill -@SIGNAL@ $$\n"
        "fi\n"
        "dir=$(mktemp -d)\n"
        "mkfifo \"$dir/hold\"\n"
        "hold <\"$dir/hold\" >\"$dir/held\" 2>&1 &\n"
        "holder=$!\n"
        "exec 3>\"$dir/hold\"\n"
        "echo \"$lock; SELECT 'held';\" >&3\n"
        "within grep -qx held \"$dir/held\" || exit\n"
        // Only the holder's end of the lock's pipe lets it go.
        "printf '%s\\n' \"$input\" | '@REAL@' \"$@\" 3>&- &\n"
        "client=$!\n"
        "within waiting || { exec 3>&-; wait; exit 1; }\n"
        "kids=$(ps -o pid= --ppid $client)\n"
        "kill -@SIGNAL@ $PPID $client $kids\n"
        "wait $client\n"
        "status=$?\n"
        "for kid in $kids; do within eval \"! kill -0 $kid 2>/dev/null\"; done\n"
        "end_step\n"
        "within gone\n"
        "exec 3>&-\n"
        "wait $holder\n"
        "rm -rf \"$dir\"\n"
        "exit $status\n");
    text.replace(QLatin1String("@ENGINE@"), engine)
        .replace(QLatin1String("@REAL@"), real)
        .replace(QLatin1String("@SOCKET@"), socket)
        .replace(QLatin1String("@PORT@"), QString::number(port))
        .replace(QLatin1String("@NAME@"), name)
        .replace(QLatin1String("@AFTER@"),
                 maria ? QStringLiteral("COMMENT ''") : QStringLiteral("IS NULL"))
        .replace(QLatin1String("@SIGNAL@"), QString::number(signal))
        .replace(QLatin1String("@SLOW@"), slow ? QStringLiteral("1") : QStringLiteral("0"));
    const QString wrapper = writeProgram(program, text.toUtf8());
    QVERIFY(!wrapper.isEmpty());
    home = base.filePath(name + home);
    const QString folder = home + QStringLiteral("/.config/Helmark");
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    const QString file = link ? home + QStringLiteral("/dots/Corvane.conf") : conf;
    const QString keptDir = conf + QStringLiteral(".kept-") + name;
    const QString kept = keptDir + QStringLiteral("/Corvane.conf");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    if (earlier)
        QVERIFY(writeOthersFile(file, "[Global]\nDBServer=till-server\n"));
    if (link)
        QVERIFY(QFile::link(file, conf));
    const QString tills = fileState(file);
    const mode_t folderMode = modeOf(folder);
    const QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    const QString before = serverState();
    QByteArray errors;
    const int cut = followReadmeThrough(wrapper, home, names, &errors);
    if (signal == SIGKILL) {
        QVERIFY2(cut != 0, errors.constData());
    } else {
        QCOMPARE(cut, 128 + signal);
        QVERIFY2(errors.contains("whose outcome is not known: nothing is taken back"),
                 errors.constData());
        if (earlier)
            QVERIFY2(errors.contains("the till's settings in " + QFile::encodeName(conf) +
                                     " are this run's, and those from before it are kept in " +
                                     QFile::encodeName(kept)),
                     errors.constData());
    }
    QCOMPARE(Config(home + QStringLiteral("/.config")).readEntry(QStringLiteral("/Global/DBName")),
             name);
    QCOMPARE(QFileInfo(conf).isSymLink(), link);
    // Kept as it was, where no other account may reach it.
    QCOMPARE(fileState(kept), earlier ? tills : QStringLiteral("(none)"));
    if (earlier) {
        struct stat dir
        {
        };
        QCOMPARE(lstat(QFile::encodeName(keptDir).constData(), &dir), 0);
        QVERIFY(S_ISDIR(dir.st_mode));
        QCOMPARE(dir.st_mode & 07777, mode_t(0700));
        QCOMPARE(dir.st_uid, geteuid());
    }
    const QByteArray putBack = putBackCommand(keptDir, file, folder, folderMode);
    QCOMPARE(followReadme(home, names, &errors), 2);
    QCOMPARE(errors.contains("\n  " + putBack + '\n'), earlier);
    if (finished) {
        QVERIFY2(errors.contains("the shop's database " + name.toUtf8() +
                                 " is finished and ready for the tills: the till's settings in " +
                                 QFile::encodeName(conf) + " name it"),
                 errors.constData());
        const QString unusable = shopUnusable(name, name);
        QVERIFY2(unusable.isEmpty(), qPrintable(unusable));
    } else {
        QVERIFY2(errors.contains("made by a run of create-shop-db that has not finished: it may "
                                 "still run"),
                 errors.constData());
        QVERIFY2(errors.contains("The till's settings from before that run are kept in " +
                                 QFile::encodeName(kept)),
                 errors.constData());
        QVERIFY(removeWhatWasLeft(errors));
        QCOMPARE(serverState(), before);
    }
    if (!earlier)
        return;
    // The command followed in a plain POSIX shell: the file back as it was.
    QCOMPARE(run(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(putBack)}), 0);
    QCOMPARE(fileState(file), tills);
    QCOMPARE(QFileInfo(conf).isSymLink(), link);
    QCOMPARE(modeOf(folder), folderMode);
    QVERIFY(!QFileInfo::exists(keptDir));
}

void SeveralTillsTest::settingsPutBackAsTheyWere_data()
{
    QTest::addColumn<bool>("link");   // the settings a link to a file kept elsewhere
    QTest::addColumn<bool>("part");   // a link to another file at an older copy's part name
    QTest::addColumn<bool>("undone"); // the last step fails, else the shop is made
    // Where a run before is killed outright: as its undo puts the file back,
    // once its tool has closed the settings folder, before it writes, or as
    // its undo drops what it made, stopped once its tool closed the file.
    QTest::addColumn<QString>("killed");
    QTest::newRow("a file of another account, the run undone")
        << false << false << true << QString();
    QTest::newRow("the settings a link, the run undone") << true << false << true << QString();
    QTest::newRow("a link at the copy's part, the run undone")
        << false << true << true << QString();
    QTest::newRow("a link at the copy's part, the shop made")
        << false << true << false << QString();
    QTest::newRow("a run before killed as its undo puts the settings back")
        << false << false << true << "undo";
    QTest::newRow("a run before killed once its tool closed the settings folder")
        << false << false << true << "tool";
    QTest::newRow("a run before stopped as its tool closed the settings, killed in its undo")
        << false << false << true << "drop";
}

// A run undone puts the till's settings file back as it was, its mode,
// owner and group too, into the file a link names (the link stays), and
// gives the settings folder its mode back, before it lets go of its
// record of that mode; a run killed before it could is followed by one
// that gives it back. No link that another placed in the settings folder
// is written through, whether the run is undone or makes the shop.
void SeveralTillsTest::settingsPutBackAsTheyWere()
{
    QFETCH(bool, link);
    QFETCH(bool, part);
    QFETCH(bool, undone);
    QFETCH(QString, killed);
    static int made = 0;
    const QString name = QStringLiteral("Exact%1").arg(++made);
    const QString home = base.filePath(name);
    const QString folder = home + QStringLiteral("/.config/Helmark");
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    const QString file = link ? home + QStringLiteral("/dots/Corvane.conf") : conf;
    const QString victim = home + QStringLiteral("/victim");
    QVERIFY(QDir().mkpath(folder));
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup;
    QVERIFY(QFile::setPermissions(folder, open));
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(writeOthersFile(file, "[Global]\nDBServer=till-server\n"));
    if (link)
        QVERIFY(QFile::link(file, conf));
    QVERIFY(writeFile(victim, "another's\n"));
    if (part)
        QVERIFY(QFile::link(victim,
                            conf + QStringLiteral(".before-") + name + QStringLiteral(".part")));
    const QString tills = fileState(file);
    const QString victims = fileState(victim);
    const QStringList beside =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    const QString before = serverState();
    QByteArray errors;
    if (killed == QLatin1String("undo")) {
        // mv, but that the set-up is killed once it has put its copy back.
        const QString real = QStandardPaths::findExecutable(QStringLiteral("mv"));
        QVERIFY(!real.isEmpty());
        const QString mv = writeProgram(
            QStringLiteral("mv"),
            QStringLiteral("'%1' \"$@\" || exit\n[ \"$3\" != '%2' ] || kill -9 $PPID\n")
                .arg(real, conf + QStringLiteral(".kept-") + name + QStringLiteral("/Corvane.conf"))
                .toUtf8());
        QVERIFY(!mv.isEmpty());
        const auto removeMv = qScopeGuard([&mv] { QFile::remove(mv); });
        // Its temporary folder, which the killed run leaves, goes with the home.
        QCOMPARE(followReadmeThrough(failLastStep(), home, names, &errors,
                                     {QStringLiteral("TMPDIR=") + home}),
                 -1);
        QCOMPARE(serverState(), before);
        QCOMPARE(fileState(file), tills);
        QCOMPARE(QFile::permissions(folder) & ~QFileDevice::Permissions(0x0700), open);
    } else if (killed == QLatin1String("tool")) {
        // The database tool, that closes the settings folder as its store
        // does, then kills the set-up and ends.
        const QString tool = writeProgram(
            QStringLiteral("closing-tool"),
            QStringLiteral("case \"$*\" in *--ddl*) ;; *) exec '%1/src/tools/corvane-db' \"$@\" ;; "
                           "esac\n"
                           "chmod 700 '%2'\n"
                           "kill -9 $PPID\n"
                           "exit 1\n")
                .arg(qEnvironmentVariable("CORVANE_BUILD_DIR"), folder)
                .toUtf8());
        QVERIFY(!tool.isEmpty());
        QVERIFY(followReadme(home,
                             names + QStringList{QStringLiteral("--install-dir ") +
                                                 qEnvironmentVariable("CORVANE_BUILD_DIR") +
                                                 QStringLiteral("/helmark")},
                             &errors, adminCode, password,
                             {QStringLiteral("CORVANE_DB_TOOL=") + tool,
                              QStringLiteral("TMPDIR=") + home}) != 0);
        QCOMPARE(modeOf(folder), mode_t(0700));
        // The next run names what was left on the server, and gives the folder its mode.
        QCOMPARE(followReadme(home, names, &errors), 2);
        QVERIFY2(errors.contains("the settings folder " + QFile::encodeName(folder) +
                                 " gets back its mode 750"),
                 errors.constData());
        QCOMPARE(QFile::permissions(folder) & ~QFileDevice::Permissions(0x0700), open);
        QCOMPARE(fileState(file), tills);
        QVERIFY(removeWhatWasLeft(errors));
    } else if (killed == QLatin1String("drop")) {
        // The database tool, that closes the settings file and folder as
        // its store does as it starts, then is stopped with the set-up, whose
        // undo is killed as it drops what the run made.
        const QString tool = writeProgram(
            QStringLiteral("closed-tool"),
            QStringLiteral("case \"$*\" in *--ddl*) ;; *) exec '%1/src/tools/corvane-db' \"$@\" ;; "
                           "esac\n"
                           "chmod 600 '%3' && chmod 700 '%2' || exit\n"
                           "kill -TERM $PPID\n"
                           "exit 1\n")
                .arg(qEnvironmentVariable("CORVANE_BUILD_DIR"), folder, file)
                .toUtf8());
        QVERIFY(!tool.isEmpty());
        const QString dropping =
            clientActingOn(QStringLiteral("*'DROP '*"), QStringLiteral("kill -9 $PPID; exit 1 ;;"));
        QVERIFY(!dropping.isEmpty());
        QVERIFY(followReadmeThrough(dropping, home,
                                    names + QStringList{QStringLiteral("--install-dir ") +
                                                        qEnvironmentVariable("CORVANE_BUILD_DIR") +
                                                        QStringLiteral("/helmark")},
                                    &errors,
                                    {QStringLiteral("CORVANE_DB_TOOL=") + tool,
                                     QStringLiteral("TMPDIR=") + home}) != 0);
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(file), mode_t(0600));
        // The next run names what was left on the server, and gives the
        // file and the folder their modes back.
        QCOMPARE(followReadme(home, names, &errors), 2);
        QVERIFY2(errors.contains("the till's settings in " + QFile::encodeName(conf) +
                                 " get back their mode, owner and group"),
                 errors.constData());
        QVERIFY2(!errors.contains("older than"), errors.constData());
        QCOMPARE(QFile::permissions(folder) & ~QFileDevice::Permissions(0x0700), open);
        QCOMPARE(fileState(file), tills);
        QVERIFY(removeWhatWasLeft(errors));
        QCOMPARE(serverState(), before);
    }
    if (undone) {
        const QString wrapper = failLastStep();
        QVERIFY(!wrapper.isEmpty());
        QCOMPARE(followReadmeThrough(wrapper, home, names, &errors), 1);
        QVERIFY2(errors.contains("the server went away"), errors.constData());
        QCOMPARE(serverState(), before);
        QCOMPARE(fileState(file), tills);
        QCOMPARE(QFile::permissions(folder) & ~QFileDevice::Permissions(0x0700), open);
    } else {
        const int code = followReadme(home, names, &errors);
        QVERIFY2(code == 0, errors.constData());
        QCOMPARE(
            Config(home + QStringLiteral("/.config")).readEntry(QStringLiteral("/Global/DBName")),
            name);
    }
    QCOMPARE(QFileInfo(conf).isSymLink(), link);
    QCOMPARE(fileState(victim), victims);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             beside);
}

void SeveralTillsTest::undoneRunLeavesFoldersAsFound_data()
{
    QTest::addColumn<bool>("link"); // the settings folder a link, else made for the settings
    QTest::newRow("the settings folder a link to root's") << true;
    QTest::newRow("folders made for the settings") << false;
}

// A run undone says so, gives the folder that a settings folder's link
// names its mode back, and removes every folder it made for the settings.
void SeveralTillsTest::undoneRunLeavesFoldersAsFound()
{
    QFETCH(bool, link);
    static int made = 0;
    const QString name = QStringLiteral("Folders%1").arg(++made);
    const QString home = base.filePath(name);
    const QString target = home + QStringLiteral("/elsewhere/Helmark");
    QStringList args{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.config")));
    if (link) {
        QVERIFY(QDir().mkpath(target));
        QVERIFY(chmod(QFile::encodeName(target).constData(), 0750) == 0);
        QVERIFY(QFile::link(target, home + QStringLiteral("/.config/Helmark")));
        QVERIFY(writeOthersFile(target + QStringLiteral("/Corvane.conf"),
                                "[Global]\nDBServer=till-server\n"));
    } else {
        args << QStringLiteral("--settings ") + home + QStringLiteral("/new/deeper");
    }
    const QString tills = fileState(target + QStringLiteral("/Corvane.conf"));
    const QString before = serverState();
    const QString wrapper = failLastStep();
    QVERIFY(!wrapper.isEmpty());
    QByteArray errors;
    QCOMPARE(followReadmeThrough(wrapper, home, args, &errors), 1);
    QVERIFY2(errors.contains("create-shop-db did not finish: what this run made is taken back"),
             errors.constData());
    QCOMPARE(serverState(), before);
    if (link) {
        QCOMPARE(modeOf(target), mode_t(0750));
        QCOMPARE(fileState(target + QStringLiteral("/Corvane.conf")), tills);
        QVERIFY(QFileInfo(home + QStringLiteral("/.config/Helmark")).isSymLink());
    } else {
        QCOMPARE(entries(home),
                 QStringList{QStringLiteral(".config")} +
                     (maria ? QStringList{QStringLiteral(".my.cnf")} : QStringList()));
    }
}

void SeveralTillsTest::settingsReachedThroughRootsOwn_data()
{
    QTest::addColumn<QString>("layout"); // how the way to the settings is laid out
    QTest::addColumn<bool>("made");      // the shop made, else refused
    QTest::newRow("a link to a till user's file, that it made a link to root's")
        << "swapped" << false;
    QTest::newRow("--settings a till user's folder") << "theirs" << false;
    QTest::newRow("--settings a folder others may write") << "open" << false;
    QTest::newRow("the settings folder a link to another's, in a sticky folder")
        << "sticky" << false;
    QTest::newRow("the settings folder a link to a folder not there") << "dangling" << false;
    QTest::newRow("the settings folder root's, sticky, that others may write")
        << "roots open" << false;
    QTest::newRow("a link to another account's file, in root's folder") << "link" << true;
}

// Run as root, the set-up writes through no folder or link that another
// account could change, which could turn what it writes, the till login's
// password with it, to a file of root's: such a way is refused in words
// before anything is made, and what it leads to is left as it was. A link
// in root's folder to another account's file is followed, and the file
// stays that account's, readable by its owner's till.
void SeveralTillsTest::settingsReachedThroughRootsOwn()
{
    QFETCH(QString, layout);
    QFETCH(bool, made);
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    static int runs = 0;
    const QString name = QStringLiteral("Reach%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString folder = home + QStringLiteral("/.config/Helmark");
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    const QString victim = home + QStringLiteral("/victim");
    const QString tills = home + QStringLiteral("/till");
    const QString shared = home + QStringLiteral("/shared");
    auto theirs = [&](const QString& path) {
        return lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
    };
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(tills));
    QVERIFY(writeFile(victim, "root's\n"));
    QString file = victim;
    if (layout == QLatin1String("swapped")) {
        QVERIFY(theirs(tills));
        QVERIFY(QFile::link(tills + QStringLiteral("/Corvane.conf"), conf));
        QVERIFY(QFile::link(victim, tills + QStringLiteral("/Corvane.conf")));
        QVERIFY(theirs(tills + QStringLiteral("/Corvane.conf")));
    } else if (layout == QLatin1String("theirs")) {
        QVERIFY(theirs(home + QStringLiteral("/.config")));
        QVERIFY(theirs(folder));
        QVERIFY(QFile::link(victim, conf));
        QVERIFY(theirs(conf));
    } else if (layout == QLatin1String("open")) {
        QVERIFY(chmod(QFile::encodeName(home + QStringLiteral("/.config")).constData(), 0777) == 0);
        QVERIFY(QFile::link(victim, conf));
    } else if (layout == QLatin1String("sticky")) {
        QVERIFY(QDir().mkpath(shared + QStringLiteral("/Helmark")));
        QVERIFY(chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        QVERIFY(theirs(shared + QStringLiteral("/Helmark")));
        QVERIFY(QFile::link(victim, shared + QStringLiteral("/Helmark/Corvane.conf")));
        QVERIFY(theirs(shared + QStringLiteral("/Helmark/Corvane.conf")));
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(shared + QStringLiteral("/Helmark"), folder));
    } else if (layout == QLatin1String("dangling")) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(home + QStringLiteral("/nowhere/Helmark"), folder));
    } else if (layout == QLatin1String("roots open")) {
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 01777) == 0);
        QVERIFY(writeFile(conf, "[Global]\nDBServer=till-server\n"));
        file = conf;
    } else {
        file = tills + QStringLiteral("/Corvane.conf");
        QVERIFY(writeOthersFile(file, "[Global]\nDBServer=till-server\n"));
        QVERIFY(QFile::link(file, conf));
    }
    const QString victims = fileState(victim);
    const QString files = fileState(file);
    const QStringList beside = entries(folder);
    const QString before = serverState();
    QByteArray errors;
    const int code = followReadme(
        home, {QStringLiteral("--name ") + name, QStringLiteral("--user ") + name}, &errors);
    if (!made) {
        QCOMPARE(code, 2);
        QVERIFY2(errors.contains("are reached through "), errors.constData());
        QVERIFY2(errors.contains("Nothing is made"), errors.constData());
        QCOMPARE(fileState(victim), victims);
        QCOMPARE(fileState(file), files);
        QCOMPARE(entries(folder), beside);
        QCOMPARE(serverState(), before);
        return;
    }
    QVERIFY2(code == 0, errors.constData());
    QVERIFY(QFileInfo(conf).isSymLink());
    struct stat st = {};
    QCOMPARE(lstat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(st.st_uid, uid);
    QCOMPARE(st.st_gid, gid);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(run(QStringLiteral("runuser"),
                 {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                  QStringLiteral("grep"), QStringLiteral("-qx"), QStringLiteral("DBName=") + name,
                  file}),
             0);
}

void SeveralTillsTest::newerSettingsNotPutBackOver_data()
{
    QTest::addColumn<bool>("done");    // the cut run's last step done before the kill
    QTest::addColumn<bool>("removed"); // what the cut run left removed first
    QTest::addColumn<bool>("another"); // another shop set up since, else the settings edited
    QTest::newRow("another shop set up since, the cut run's leftovers there")
        << false << false << true;
    QTest::newRow("another shop set up since the cut run's leftovers were removed")
        << false << true << true;
    QTest::newRow("another shop set up since the cut run's shop was finished")
        << true << false << true;
    QTest::newRow("the cut run's settings edited since") << false << false << false;
}

// A run killed in its last step keeps the settings from before it. Once
// settings are written over that run's (another shop set up in the same
// folder, the till), the next run of its name names the copy as the older
// file and prints no command that would put it back over them.
void SeveralTillsTest::newerSettingsNotPutBackOver()
{
    QFETCH(bool, done);
    QFETCH(bool, removed);
    QFETCH(bool, another);
    static int runs = 0;
    const QString name = QStringLiteral("Newer%1").arg(++runs);
    const QString other = name + QStringLiteral("Next");
    const QString home = base.filePath(name);
    const QString conf = home + QStringLiteral("/.config/Helmark/Corvane.conf");
    const QString kept = conf + QStringLiteral(".kept-") + name + QStringLiteral("/Corvane.conf");
    QVERIFY(QDir().mkpath(QFileInfo(conf).path()));
    QVERIFY(writeOthersFile(conf, "[Global]\nDBServer=till-server\n"));
    const QString tills = fileState(conf);
    const QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    const QString wrapper = killAtLastStep(done);
    QVERIFY(!wrapper.isEmpty());
    QByteArray errors;
    // The temporary folder the killed run leaves goes with the home.
    QVERIFY2(
        followReadmeThrough(wrapper, home, names, &errors, {QStringLiteral("TMPDIR=") + home}) != 0,
        errors.constData());
    QCOMPARE(fileState(kept), tills);
    if (removed) {
        QCOMPARE(followReadme(home, names, &errors), 2);
        QVERIFY(removeWhatWasLeft(errors));
    }
    if (another) {
        const int code = followReadme(
            home, {QStringLiteral("--name ") + other, QStringLiteral("--user ") + other}, &errors);
        QVERIFY2(code == 0, errors.constData());
    } else {
        QFile edited(conf);
        QVERIFY(edited.open(QIODevice::Append));
        QVERIFY(edited.write("[Till]\nNote=by hand\n") > 0);
    }
    const QString newer = fileState(conf);
    QCOMPARE(followReadme(home, names, &errors), 2);
    QVERIFY2(errors.contains("the till's settings from before that run are kept in " +
                             QFile::encodeName(kept) + ", older than those in " +
                             QFile::encodeName(conf)),
             errors.constData());
    QVERIFY2(!errors.contains("mv -T"), errors.constData());
    QCOMPARE(fileState(conf), newer);
    QCOMPARE(fileState(kept), tills);
    if (!done && !removed)
        QVERIFY(removeWhatWasLeft(errors));
}

void SeveralTillsTest::toolLeftRunningKeepsTheCopy_data()
{
    QTest::addColumn<bool>("edited");   // the settings the tool wrote edited before the next run
    QTest::addColumn<bool>("recorded"); // the tool recorded what it wrote
    QTest::newRow("the tool's settings as it wrote them") << false << true;
    QTest::newRow("the tool's settings edited since") << true << true;
    QTest::newRow("the tool's settings, what it wrote not recorded") << false << false;
}

// The set-up killed outright while its database tool runs leaves the tool
// running, to write the settings later, holding the run's lock. A run
// started meanwhile is refused, and leaves the copy of the settings from
// before where it is kept; once the tool has ended, the next run prints the
// command that puts the copy back while the settings are those the tool
// recorded it wrote, else (or when that is not known) names the copy as the
// older file.
void SeveralTillsTest::toolLeftRunningKeepsTheCopy()
{
    QFETCH(bool, edited);
    QFETCH(bool, recorded);
    static int runs = 0;
    const QString name = QStringLiteral("Orphan%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString folder = home + QStringLiteral("/.config/Helmark");
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    const QString keptDir = conf + QStringLiteral(".kept-") + name;
    const QString started = home + QStringLiteral("/tool.pid");
    const QString go = home + QStringLiteral("/go");
    // The database tool, that kills the set-up, then waits to be let go;
    // unless recorded, it is not asked to record what it writes.
    const QString tool = writeProgram(
        QStringLiteral("orphan-tool"),
        QStringLiteral("real='%1/src/tools/corvane-db'\n"
                       "case \"$*\" in *--ddl*) ;; *) exec \"$real\" \"$@\" ;; esac\n"
                       "args=()\n"
                       "while [ $# != 0 ]; do\n"
                       "    [ %4 = 1 ] || [ \"$1\" != --record ] || { shift 2; continue; }\n"
                       "    args+=(\"$1\"); shift\n"
                       "done\n"
                       "echo $$ >'%2'\n"
                       "kill -9 $PPID\n"
                       "for _ in $(seq 1200); do [ -e '%3' ] && exec \"$real\" \"${args[@]}\"; "
                       "sleep 0.1; done\n"
                       "exit 1\n")
            .arg(qEnvironmentVariable("CORVANE_BUILD_DIR"), started, go,
                 recorded ? QStringLiteral("1") : QStringLiteral("0"))
            .toUtf8());
    QVERIFY(!tool.isEmpty());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeOthersFile(conf, "[Global]\nDBServer=till-server\n"));
    const QString tills = fileState(conf);
    const mode_t folderMode = modeOf(folder);
    const QString before = serverState();
    // The till's templates are not beside that tool.
    const QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name,
                            QStringLiteral("--install-dir ") +
                                qEnvironmentVariable("CORVANE_BUILD_DIR") +
                                QStringLiteral("/helmark")};
    // Its temporary folder, which the killed run leaves, goes with the home.
    const QStringList env{QStringLiteral("CORVANE_DB_TOOL=") + tool,
                          QStringLiteral("TMPDIR=") + home};
    QByteArray errors;
    QVERIFY(followReadme(home, names, &errors, adminCode, password, env) != 0);
    QFile pid(started);
    QVERIFY2(pid.open(QIODevice::ReadOnly), errors.constData());
    const pid_t orphan = pid.readAll().trimmed().toInt();
    QVERIFY(orphan > 0);
    const auto stop = qScopeGuard([orphan] {
        if (!ended(orphan))
            kill(orphan, SIGKILL);
    });

    QCOMPARE(followReadme(home, names, &errors, adminCode, password, env), 2);
    QVERIFY2(errors.contains("still runs, and may write the till's settings in " +
                             QFile::encodeName(conf)),
             errors.constData());
    QCOMPARE(fileState(keptDir + QStringLiteral("/Corvane.conf")), tills);

    QVERIFY(writeFile(go, ""));
    const QDeadlineTimer until(120000);
    while (!ended(orphan) && !until.hasExpired())
        QThread::msleep(100);
    QVERIFY2(ended(orphan), "the database tool did not end within 120 s");
    QCOMPARE(Config(home + QStringLiteral("/.config")).readEntry(QStringLiteral("/Global/DBName")),
             name);
    QCOMPARE(fileState(keptDir + QStringLiteral("/Corvane.conf")), tills);

    if (edited || !recorded) {
        if (edited) {
            QFile file(conf);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("[Till]\nNote=by hand\n") > 0);
        }
        const QString newer = fileState(conf);
        QCOMPARE(followReadme(home, names, &errors, adminCode, password, env), 2);
        QVERIFY2(errors.contains("the till's settings from before that run are kept in " +
                                 QFile::encodeName(keptDir) +
                                 "/Corvane.conf, older than those in " + QFile::encodeName(conf) +
                                 (edited ? ", which that run did not write"
                                         : ", which that run may have written, or not")),
                 errors.constData());
        QVERIFY2(!errors.contains("mv -T"), errors.constData());
        QVERIFY(removeWhatWasLeft(errors));
        QCOMPARE(serverState(), before);
        QCOMPARE(fileState(conf), newer);
        QCOMPARE(fileState(keptDir + QStringLiteral("/Corvane.conf")), tills);
        return;
    }
    const QByteArray putBack = putBackCommand(keptDir, conf, folder, folderMode);
    QCOMPARE(followReadme(home, names, &errors, adminCode, password, env), 2);
    QVERIFY2(
        errors.contains("are that run's: put them back with this command:\n  " + putBack + '\n'),
        errors.constData());
    QVERIFY(removeWhatWasLeft(errors));
    QCOMPARE(serverState(), before);
    QCOMPARE(run(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(putBack)}), 0);
    QCOMPARE(fileState(conf), tills);
    QCOMPARE(modeOf(folder), folderMode);
    QVERIFY(!QFileInfo::exists(keptDir));
}

void SeveralTillsTest::overlappingRunRefused_data()
{
    QTest::addColumn<QString>("account"); // that runs both; empty: root
    QTest::addColumn<bool>("bound");      // the second through a bind mount of the settings folder
    QTest::newRow("one path, one session") << QString() << false;
    QTest::newRow("one account, a session with XDG_RUNTIME_DIR, then one without")
        << "nobody" << false;
    QTest::newRow("the settings folder through a bind mount") << QString() << true;
}

// Two runs of one shop's name on one settings file: the second, started
// while the first has kept its copy of the settings and makes the
// database, is refused in words before it reaches the server and touches
// nothing of the first's, whatever its session and whatever path names the
// file; the first finishes, its settings naming its shop, and leaves
// nothing beside them.
void SeveralTillsTest::overlappingRunRefused()
{
    QFETCH(QString, account);
    QFETCH(bool, bound);
    static int runs = 0;
    const QString name = QStringLiteral("Overlap%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString folder = home + QStringLiteral("/.config/Helmark");
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    const QString kept = conf + QStringLiteral(".kept-") + name + QStringLiteral("/Corvane.conf");
    const QString paused = home + QStringLiteral("/paused");
    const QString go = home + QStringLiteral("/go");
    // Root administers PostgreSQL through runuser, another account itself.
    const QString program = maria               ? QStringLiteral("mariadb")
                            : account.isEmpty() ? QStringLiteral("runuser")
                                                : QStringLiteral("createdb");
    const QString real = QStandardPaths::findExecutable(program);
    QVERIFY(!real.isEmpty());
    // The server client, that holds the first run's making of the database
    // until it is let go.
    const QString wrapper = writeProgram(
        program, QStringLiteral("case \"$(basename \"$0\") $*\" in *'%1'*)\n"
                                "    mkdir '%2' 2>/dev/null &&\n"
                                "        for _ in $(seq 1200); do [ -e '%3' ] && break; sleep 0.1; "
                                "done ;;\n"
                                "esac\n"
                                "exec '%4' \"$@\"\n")
                     .arg(maria ? QStringLiteral("CREATE DATABASE") : QStringLiteral("createdb"),
                          paused, go, real)
                     .toUtf8());
    QVERIFY(!wrapper.isEmpty());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeOthersFile(conf, "[Global]\nDBServer=till-server\n"));
    QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    QStringList env{QStringLiteral("PATH=") + QFileInfo(wrapper).path() + QLatin1Char(':') +
                    qEnvironmentVariable("PATH")};
    QStringList second = env;
    if (!account.isEmpty()) {
        // Its own settings, its login to the server on the local socket, a
        // folder of its own for the session's files.
        const passwd* who = getpwnam(account.toUtf8().constData());
        QVERIFY(who);
        const QString runtime = home + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        for (const QString& path : {home, home + QStringLiteral("/.config"), folder, runtime})
            QVERIFY(chown(QFile::encodeName(path).constData(), who->pw_uid, who->pw_gid) == 0);
        QVERIFY(chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        QVERIFY(
            administer(maria ? QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED VIA "
                                              "unix_socket; GRANT ALL PRIVILEGES ON *.* TO "
                                              "'%1'@'localhost' WITH GRANT OPTION")
                                   .arg(account)
                             : QStringLiteral("CREATE ROLE \"%1\" LOGIN SUPERUSER").arg(account)));
        const QString tree = openTree();
        QVERIFY(!tree.isEmpty());
        names << QStringLiteral("--install-dir ") + tree + QStringLiteral("/helmark");
        env << QStringLiteral("XDG_RUNTIME_DIR=") + runtime;
        second << QStringLiteral("XDG_RUNTIME_DIR");
    }
    const auto login = qScopeGuard([&] {
        if (!account.isEmpty())
            administer(maria ? QStringLiteral("DROP USER '%1'@'localhost'").arg(account)
                             : QStringLiteral("DROP ROLE \"%1\"").arg(account));
    });
    QString named = conf;
    const QString mountPoint = home + QStringLiteral("-bound");
    bool mounted = false;
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            run(QStringLiteral("umount"), {mountPoint});
    });
    if (bound) {
        QVERIFY(QDir().mkpath(mountPoint));
        QByteArray said;
        if (run(QStringLiteral("mount"),
                {QStringLiteral("--bind"), home + QStringLiteral("/.config"), mountPoint},
                &said) != 0)
            QSKIP(qPrintable(QStringLiteral("this machine cannot bind-mount a folder: ") +
                             QString::fromUtf8(said).trimmed()));
        mounted = true;
        named = mountPoint + QStringLiteral("/Helmark/Corvane.conf");
    }
    const QString tills = fileState(conf);
    QProcess first;
    const auto letGo = qScopeGuard([&] {
        writeFile(go, "");
        if (first.state() != QProcess::NotRunning && !first.waitForFinished(150000))
            first.kill();
        QFile::remove(wrapper);
    });
    QVERIFY(!startReadme(first, home, names, adminCode, password, env, true, account).isEmpty());
    const QDeadlineTimer until(120000);
    while (!QFileInfo::exists(paused) && first.state() != QProcess::NotRunning &&
           !until.hasExpired())
        first.waitForFinished(100);
    QVERIFY2(QFileInfo::exists(paused), first.readAllStandardError().constData());
    QCOMPARE(fileState(kept), tills);

    QByteArray errors;
    QCOMPARE(followReadme(home,
                          bound ? names + QStringList{QStringLiteral("--settings ") + mountPoint}
                                : names,
                          &errors, adminCode, password, second, !bound, account),
             2);
    QVERIFY2(errors.contains("another run of create-shop-db (or the database tool of one killed "
                             "outright) still runs, and may write the till's settings in " +
                             QFile::encodeName(named) + " yet: nothing is made"),
             errors.constData());
    QCOMPARE(fileState(kept), tills);
    QCOMPARE(fileState(conf), tills);

    QVERIFY(writeFile(go, ""));
    QVERIFY(first.waitForFinished(150000));
    const QByteArray said = first.readAllStandardError();
    QVERIFY2(first.exitStatus() == QProcess::NormalExit && first.exitCode() == 0, said.constData());
    QCOMPARE(Config(home + QStringLiteral("/.config")).readEntry(QStringLiteral("/Global/DBName")),
             name);
    QCOMPARE(entries(folder), QStringList{QStringLiteral("Corvane.conf")});
    const QString unusable = shopUnusable(name, name);
    QVERIFY2(unusable.isEmpty(), qPrintable(unusable));
    if (mounted) {
        QCOMPARE(run(QStringLiteral("umount"), {mountPoint}), 0);
        mounted = false;
    }
}

void SeveralTillsTest::madeFoldersClosedToOthers_data()
{
    QTest::addColumn<bool>("acl"); // a default ACL that lets another account in, else umask 000
    // The folders made in a group's shared folder (set-group-ID), whose bit they inherit.
    QTest::addColumn<bool>("shared");
    QTest::newRow("root's umask 000") << false << false;
    QTest::newRow("a default ACL that lets another account write") << true << false;
    QTest::newRow("a group's shared folder") << false << true;
}

// The folders a run makes for the settings are closed to other accounts
// from the moment they are made, whatever the umask or a default ACL of the
// folder they are made in: no other account enters them, or could swap one
// for a link while the settings, the password with them, are written. In a
// group's shared folder they keep its set-group-ID bit, which lets no one
// in (the database tool closes the settings folder to 0700).
void SeveralTillsTest::madeFoldersClosedToOthers()
{
    QFETCH(bool, acl);
    QFETCH(bool, shared);
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    static int runs = 0;
    const QString name = QStringLiteral("Closed%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString settings = home + QStringLiteral("/new/deeper");
    QVERIFY(QDir().mkpath(home));
    QVERIFY(chown(QFile::encodeName(home).constData(), 0, shared ? nobody->pw_gid : 0) == 0);
    QVERIFY(chmod(QFile::encodeName(home).constData(), shared ? 02755 : 0755) == 0);
    if (acl) {
        // user::rwx user:nobody:rwx group::r-x mask::rwx other::r-x, as default entries.
        QByteArray value;
        auto add = [&value](quint16 tag, quint16 perm, quint32 id) {
            for (int i = 0; i < 2; ++i)
                value.append(char((tag >> (8 * i)) & 0xff));
            for (int i = 0; i < 2; ++i)
                value.append(char((perm >> (8 * i)) & 0xff));
            for (int i = 0; i < 4; ++i)
                value.append(char((id >> (8 * i)) & 0xff));
        };
        value.append("\x02\0\0\0", 4);
        add(0x01, 7, 0xffffffff);
        add(0x02, 7, nobody->pw_uid);
        add(0x04, 5, 0xffffffff);
        add(0x10, 7, 0xffffffff);
        add(0x20, 5, 0xffffffff);
        if (setxattr(QFile::encodeName(home).constData(), "system.posix_acl_default",
                     value.constData(), size_t(value.size()), 0) != 0)
            QSKIP("no ACLs on this file system");
    }
    // The client's settings, that it ignores when others may write them, made first.
    QVERIFY(writeFile(home + QStringLiteral("/.my.cnf"), ""));
    const mode_t mask = umask(acl ? 022 : 0);
    QByteArray errors;
    const int code =
        followReadme(home,
                     {QStringLiteral("--name ") + name, QStringLiteral("--user ") + name,
                      QStringLiteral("--settings ") + settings},
                     &errors);
    umask(mask);
    QVERIFY2(code == 0, errors.constData());
    QCOMPARE(Config(settings).readEntry(QStringLiteral("/Global/DBName")), name);
    // The group's bits are an ACL's mask.
    for (const QString& folder :
         {home + QStringLiteral("/new"), settings, settings + QStringLiteral("/Helmark")}) {
        struct stat st = {};
        QCOMPARE(lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, geteuid());
        QCOMPARE(st.st_mode & 07777,
                 mode_t(shared && !folder.endsWith(QLatin1String("/Helmark")) ? 02700 : 0700));
    }
    const auto asNobody = [](const QString& folder) {
        return run(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"),
                                               QStringLiteral("--"), QStringLiteral("ls"), folder});
    };
    QCOMPARE(asNobody(home), 0);
    QVERIFY(asNobody(home + QStringLiteral("/new")) != 0);
}

// In a group's shared settings folder (set-group-ID) the lock and the
// folder of the copy inherit that bit, which lets no one in: a run killed
// in its last step is followed by one that prints the command that puts
// the settings back, with the folder's mode and that bit.
void SeveralTillsTest::sharedGroupFolderTaken()
{
    const passwd* nobody = getpwnam("nobody");
    QVERIFY(nobody);
    static int runs = 0;
    const QString name = QStringLiteral("Shared%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString folder = home + QStringLiteral("/.config/Helmark");
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    const QString keptDir = conf + QStringLiteral(".kept-") + name;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(chown(QFile::encodeName(folder).constData(), 0, nobody->pw_gid) == 0);
    QVERIFY(chmod(QFile::encodeName(folder).constData(), 02750) == 0);
    QVERIFY(writeOthersFile(conf, "[Global]\nDBServer=till-server\n"));
    const QString tills = fileState(conf);
    const QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    const QString before = serverState();
    QByteArray errors;
    QVERIFY2(followReadmeThrough(killAtLastStep(false), home, names, &errors,
                                 {QStringLiteral("TMPDIR=") + home}) != 0,
             errors.constData());
    QCOMPARE(fileState(keptDir + QStringLiteral("/Corvane.conf")), tills);
    const QByteArray putBack = putBackCommand(keptDir, conf, folder, 02750);
    QCOMPARE(followReadme(home, names, &errors), 2);
    QVERIFY2(errors.contains("\n  " + putBack + '\n'), errors.constData());
    QVERIFY2(!errors.contains("in the way"), errors.constData());
    QVERIFY(removeWhatWasLeft(errors));
    QCOMPARE(serverState(), before);
    QCOMPARE(run(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(putBack)}), 0);
    QCOMPARE(fileState(conf), tills);
    QCOMPARE(modeOf(folder), mode_t(02750));
    QCOMPARE(entries(folder).filter(QStringLiteral("Corvane.conf.")), QStringList());
}

// The set-up and its database tool killed together as the tool's save
// writes the settings leave its temporary file (the till login's password
// in it) and its store's lock file: the next run removes them and names
// them, and leaves alone a file beside the settings that was there before.
void SeveralTillsTest::toolKilledWithTheSetUpLeavesNoSave()
{
    static int runs = 0;
    const QString name = QStringLiteral("Together%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString folder = home + QStringLiteral("/.config/Helmark");
    const QString conf = folder + QStringLiteral("/Corvane.conf");
    const QString temp = conf + QStringLiteral(".q7Xk2m");
    const QString backup = conf + QStringLiteral(".backup");
    // The database tool, that writes the settings, leaves what its save
    // leaves when it is ended as it writes (its temporary file is its
    // own), then is killed with the set-up.
    const QString tool =
        writeProgram(QStringLiteral("together-tool"),
                     QStringLiteral("real='%1/src/tools/corvane-db'\n"
                                    "case \"$*\" in *--ddl*) ;; *) exec \"$real\" \"$@\" ;; esac\n"
                                    "\"$real\" \"$@\" || exit\n"
                                    "cp '%2' '%3' && chmod 600 '%3' && : >'%2.lock' || exit\n"
                                    "kill -9 $PPID $$\n")
                         .arg(qEnvironmentVariable("CORVANE_BUILD_DIR"), conf, temp)
                         .toUtf8());
    QVERIFY(!tool.isEmpty());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeOthersFile(conf, "[Global]\nDBServer=till-server\n"));
    QVERIFY(writeFile(backup, "[Global]\nDBServer=till-server\n"));
    QVERIFY(QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString tills = fileState(conf);
    const QString backups = fileState(backup);
    const mode_t folderMode = modeOf(folder);
    const QString before = serverState();
    const QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    QByteArray errors;
    QVERIFY(followReadme(home,
                         names + QStringList{QStringLiteral("--install-dir ") +
                                             qEnvironmentVariable("CORVANE_BUILD_DIR") +
                                             QStringLiteral("/helmark")},
                         &errors, adminCode, password,
                         {QStringLiteral("CORVANE_DB_TOOL=") + tool,
                          QStringLiteral("TMPDIR=") + home}) != 0);
    QVERIFY(QFileInfo::exists(temp));
    QCOMPARE(followReadme(home, names, &errors), 2);
    for (const QString& left : {temp, conf + QStringLiteral(".lock")}) {
        QVERIFY2(errors.contains("removed " + QFile::encodeName(left) +
                                 ", which the database tool of a run of create-shop-db left"),
                 errors.constData());
        QVERIFY2(!QFileInfo::exists(left), qPrintable(left));
    }
    QCOMPARE(fileState(backup), backups);
    const QByteArray putBack =
        putBackCommand(conf + QStringLiteral(".kept-") + name, conf, folder, folderMode);
    QVERIFY2(errors.contains("\n  " + putBack + '\n'), errors.constData());
    QVERIFY(removeWhatWasLeft(errors));
    QCOMPARE(serverState(), before);
    QCOMPARE(run(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(putBack)}), 0);
    QCOMPARE(fileState(conf), tills);
    QCOMPARE(entries(folder),
             (QStringList{QStringLiteral("Corvane.conf"), QStringLiteral("Corvane.conf.backup")}));
}

void SeveralTillsTest::stoppedBeforeAnythingIsMade_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("the terminal closed") << SIGHUP;
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("a kill") << SIGTERM;
}

// A signal to the set-up's whole process group (its terminal closed,
// Ctrl+C) while it asks the server about the names, before it makes
// anything, ends it with the signal's status every time: the lock and the
// folders it made for the settings are gone.
void SeveralTillsTest::stoppedBeforeAnythingIsMade()
{
    QFETCH(int, signal);
    static int runs = 0;
    const QString name = QStringLiteral("Early%1").arg(++runs);
    const QString home = base.filePath(name);
    QVERIFY(QDir().mkpath(home));
    const QString wrapper =
        clientActingOn(QStringLiteral("*@@port*|*pg_roles*"),
                       QStringLiteral("kill -%1 0; sleep 30; exit 1 ;;").arg(signal));
    QVERIFY(!wrapper.isEmpty());
    const auto remove = qScopeGuard([&wrapper] { QFile::remove(wrapper); });
    const QString before = serverState();
    const QStringList env{QStringLiteral("PATH=") + QFileInfo(wrapper).path() + QLatin1Char(':') +
                          qEnvironmentVariable("PATH")};
    for (int i = 0; i < 16; ++i) {
        QByteArray errors;
        QCOMPARE(followReadmeAsGroup(
                     home, {QStringLiteral("--name ") + name, QStringLiteral("--user ") + name},
                     &errors, env),
                 128 + signal);
        QVERIFY2(errors.contains("create-shop-db stopped by SIG"), errors.constData());
        QVERIFY2(errors.contains(": nothing is made"), errors.constData());
        QCOMPARE(entries(home), maria ? QStringList{QStringLiteral(".my.cnf")} : QStringList());
    }
    QCOMPARE(serverState(), before);
}

// A run killed outright as it waits for the server's answer to a check
// leaves no client, nor the subshell that waits for one, holding the lock
// of the settings: the next run goes on. A run that finds the lock held is
// told how to find what holds it.
void SeveralTillsTest::checkClientHoldsNoLock()
{
    static int runs = 0;
    const QString name = QStringLiteral("Holder%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString folder = home + QStringLiteral("/.config/Helmark");
    const QString lock = folder + QStringLiteral("/create-shop-db.lock");
    const QString marker = home + QStringLiteral("/held");
    const QString go = home + QStringLiteral("/go");
    QVERIFY(QDir().mkpath(home));
    // The first check's client kills the set-up (the outermost process
    // that runs the script), then waits to be let go.
    const QString wrapper = clientActingOn(
        QStringLiteral("*@@port*|*pg_roles*"),
        QStringLiteral(
            "    if mkdir '%1' 2>/dev/null; then\n"
            "        echo $$ >'%1/pid'\n"
            "        p=$PPID\n"
            "        while q=$(ps -o ppid= -p \"$p\" | tr -d ' ') &&\n"
            "            tr '\\0' ' ' <\"/proc/$q/cmdline\" | grep -q create-shop-db; do "
            "p=$q; done\n"
            "        kill -9 \"$p\"\n"
            "        for _ in $(seq 600); do [ -e '%2' ] && break; sleep 0.1; done\n"
            "    fi ;;")
            .arg(marker, go));
    QVERIFY(!wrapper.isEmpty());
    const auto letGo = qScopeGuard([&] {
        writeFile(go, "");
        QFile pid(marker + QStringLiteral("/pid"));
        if (pid.open(QIODevice::ReadOnly)) {
            const pid_t held = pid.readAll().trimmed().toInt();
            for (int i = 0; i < 600 && held > 0 && !ended(held); ++i)
                QThread::msleep(100);
        }
        QFile::remove(wrapper);
    });
    const QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name};
    const QStringList env{QStringLiteral("PATH=") + QFileInfo(wrapper).path() + QLatin1Char(':') +
                          qEnvironmentVariable("PATH")};
    QByteArray errors;
    QCOMPARE(followReadme(home, names, &errors, adminCode, password, env), -1);
    QVERIFY(QFileInfo::exists(marker + QStringLiteral("/pid")));
    const int code = followReadme(home, names, &errors, adminCode, password, env);
    QVERIFY2(code == 0, errors.constData());
    QCOMPARE(Config(home + QStringLiteral("/.config")).readEntry(QStringLiteral("/Global/DBName")),
             name);

    // Another holds the lock: the refusal says how to find it.
    QVERIFY(QDir().mkdir(lock));
    QVERIFY(chmod(QFile::encodeName(lock).constData(), 0700) == 0);
    QProcess holder;
    holder.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 9<\"$1/.\" && flock 9 && echo held && exec sleep 120"),
                  QStringLiteral("holder"), lock});
    const auto stopHolder = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished();
    });
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(
        followReadme(home, {QStringLiteral("--name ") + name + QStringLiteral("Next")}, &errors),
        2);
    QVERIFY2(errors.contains("still runs"), errors.constData());
    QVERIFY2(errors.contains("`pgrep -af 'create-shop-db|corvane-db'` on the machine it was "
                             "started on, or `fuser -v " +
                             shellQuoted(lock) + "`, lists what holds the lock"),
             errors.constData());
}

void SeveralTillsTest::appendOnlyRefused_data()
{
    QTest::addColumn<bool>("folder"); // the settings folder made append-only, else the file
    QTest::newRow("the settings folder append-only") << true;
    QTest::newRow("the settings file append-only") << false;
}

// A settings folder or file made append-only, where the tool could not
// write the settings anew nor an undone run put them back, is refused in
// words before anything is made.
void SeveralTillsTest::appendOnlyRefused()
{
    QFETCH(bool, folder);
    static int runs = 0;
    const QString name = QStringLiteral("Append%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString settings = home + QStringLiteral("/.config/Helmark");
    const QString conf = settings + QStringLiteral("/Corvane.conf");
    QVERIFY(QDir().mkpath(settings));
    QVERIFY(writeOthersFile(conf, "[Global]\nDBServer=till-server\n"));
    const QString path = folder ? settings : conf;
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+a"), path}) != 0)
        QSKIP("nothing can be made append-only here");
    const auto changeable = qScopeGuard([&path] {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-a"), path});
    });
    const QString tills = fileState(conf);
    const QStringList beside = entries(settings);
    const QString before = serverState();
    QByteArray errors;
    QCOMPARE(followReadme(home,
                          {QStringLiteral("--name ") + name, QStringLiteral("--user ") + name},
                          &errors, adminCode, password, {QStringLiteral("TMPDIR=") + home}),
             2);
    QVERIFY2(errors.contains("is append-only (chattr +a)"), errors.constData());
    QVERIFY2(errors.contains("Nothing is made"), errors.constData());
    QCOMPARE(serverState(), before);
    QCOMPARE(fileState(conf), tills);
    QCOMPARE(entries(settings), beside);
}

void SeveralTillsTest::fullFileSystemSaid_data()
{
    QTest::addColumn<bool>("folder"); // the settings folder there, else to be made
    QTest::newRow("no inode left for the lock") << true;
    QTest::newRow("no inode left for the settings folder") << false;
}

// A file system with no room left for the lock (or the folders the settings
// need) is named as the cause when the run cannot lock the settings.
void SeveralTillsTest::fullFileSystemSaid()
{
    QFETCH(bool, folder);
    static int runs = 0;
    const QString name = QStringLiteral("Full%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString config = home + QStringLiteral("/.config");
    QVERIFY(QDir().mkpath(config));
    QByteArray said;
    // Its own folder, then the settings folder when asked: no inode more.
    if (run(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("mode=0755,size=64k,nr_inodes=%1").arg(folder ? 2 : 1),
             QStringLiteral("tmpfs"), config},
            &said) != 0)
        QSKIP(qPrintable(QStringLiteral("this machine cannot mount a file system: ") +
                         QString::fromUtf8(said).trimmed()));
    const auto unmount = qScopeGuard([&config] { run(QStringLiteral("umount"), {config}); });
    if (folder)
        QVERIFY(QDir().mkdir(config + QStringLiteral("/Helmark")));
    const QStringList beside = entries(config);
    const QString before = serverState();
    QByteArray errors;
    QCOMPARE(followReadme(home,
                          {QStringLiteral("--name ") + name, QStringLiteral("--user ") + name},
                          &errors),
             2);
    QVERIFY2(errors.contains("could not lock the till's settings in " + QFile::encodeName(config) +
                             "/Helmark/Corvane.conf (" + QFile::encodeName(config) +
                             "/Helmark/create-shop-db.lock): the file system it is on is full, "
                             "or has no inode left"),
             errors.constData());
    QCOMPARE(entries(config), beside);
    QCOMPARE(serverState(), before);
}

// Ctrl+C pressed again while the undo of a run stopped by the first drops
// what the run made ends the undo's client too: the run says that its undo
// was interrupted, and the statements left to run, not that the server
// did not answer.
void SeveralTillsTest::secondInterruptOfTheUndoSaid()
{
    static int runs = 0;
    const QString name = QStringLiteral("Twice%1").arg(++runs);
    const QString home = base.filePath(name);
    const QString tool =
        writeProgram(QStringLiteral("interrupted-tool"),
                     QStringLiteral("case \"$*\" in *--ddl*) kill -INT $PPID; exit 1 ;; esac\n"
                                    "exec '%1/src/tools/corvane-db' \"$@\"\n")
                         .arg(qEnvironmentVariable("CORVANE_BUILD_DIR"))
                         .toUtf8());
    QVERIFY(!tool.isEmpty());
    const QString wrapper =
        clientActingOn(QStringLiteral("*'DROP '*"), QStringLiteral("kill -INT $PPID $$ ;;"));
    QVERIFY(!wrapper.isEmpty());
    const QString before = serverState();
    const QStringList names{QStringLiteral("--name ") + name, QStringLiteral("--user ") + name,
                            QStringLiteral("--install-dir ") +
                                qEnvironmentVariable("CORVANE_BUILD_DIR") +
                                QStringLiteral("/helmark")};
    QByteArray errors;
    QCOMPARE(followReadmeThrough(wrapper, home, names, &errors,
                                 {QStringLiteral("CORVANE_DB_TOOL=") + tool}),
             128 + SIGINT);
    QVERIFY2(errors.contains("the undo was interrupted (SIGINT, a second Ctrl+C) before it took "
                             "back what this run made on the server"),
             errors.constData());
    QVERIFY2(!errors.contains("once it answers"), errors.constData());
    QVERIFY2(errors.contains("create-shop-db stopped by SIGINT before what it made was all "
                             "taken back"),
             errors.constData());
    QVERIFY(removeWhatWasLeft(errors));
    QCOMPARE(serverState(), before);
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    SeveralTillsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_severaltills.moc"
