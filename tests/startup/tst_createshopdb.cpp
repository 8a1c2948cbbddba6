#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// scripts/create-shop-db against stand-in server clients that write down
// their command lines and what they read: the till login's password reaches
// the server on standard input or through the environment, never on a
// command line that the process list shows.
class CreateShopDbTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordNotOnCommandLine_data();
    void passwordNotOnCommandLine();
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

QTEST_GUILESS_MAIN(CreateShopDbTest)
#include "tst_createshopdb.moc"
