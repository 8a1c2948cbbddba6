/*
 * Checks that what a shop is told to set up by hand works with the real programs. One test writes
 * the connection of a fresh test database into a settings file under several spellings, starts a
 * till on it and reads back the file the till leaves. The other two look at the demo shop: the
 * settings the database tool writes for it, and the user lists kept in three places of the source
 * tree. CORVANE_BUILD_DIR and CORVANE_SOURCE_DIR say where the tool and the source files are.
 */
#include "Config.h"
#include "Db.h"
#include "LoginCode.h"
#include "TestDb.h"
#include "TillChild.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// A shop's settings file written by hand, read by the till at start-up.
class TstHandSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with tillStarts() by its name and runs that test once for each row made
    // here.
    void tillStarts_data();
    void tillStarts();
    void demoNamesNoMediaCommand();
    void demoUsersAsTheReadmeSays();
};

namespace {

// tillStarts() stores the hash of this code for Admin and hands the plain code to the till, so
// both must come from here.
const QString adminCode = QStringLiteral("9999");

// Sections and keys of an INI file that appear more than once, whatever their case.
QStringList doubled(const QByteArray& text)
{
    QStringList seen;
    QStringList twice;
    QString section;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        QString name;
        // The section, brackets included, goes in front of each key: DBName under [Global] becomes
        // "[global]dbname", so equal keys of different sections do not clash.
        if (line.startsWith(QLatin1Char('[')))
            name = section = line.toLower();
        else if (line.contains(QLatin1Char('=')))
            name = section + line.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        else
            continue;
        // Every appearance after the first is listed, so a key written three times comes back
        // twice.
        if (seen.contains(name))
            twice << name;
        seen << name;
    }
    return twice;
}

} // namespace

void TstHandSettings::tillStarts_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("keys");
    // The order matters: tillStarts() pairs these by position with driver, host, database, user,
    // password and port. The other rows keep the same order and differ only in case.
    const QStringList documented = {"DBDriver", "DBServer",   "DBName",
                                    "DBUser",   "DBPassword", "DBPport"};
    QStringList lower;
    for (const QString& k : documented)
        lower << k.toLower();
    QTest::newRow("as the README spells it") << "Global" << documented;
    QTest::newRow("lower case") << "global" << lower;
    QTest::newRow("mixed case") << "GLOBAL" << QStringList{"DbDriver", "dbserver",   "DBNAME",
                                                           "dbUser",   "DBpassword", "DbPport"};
}

void TstHandSettings::tillStarts()
{
    QFETCH(QString, section);
    QFETCH(QStringList, keys);
    TestDb db;
    CORVANE_CREATE_DB(db);
    QSqlQuery code = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                              {LoginCode::hash(adminCode)});
    QVERIFY2(code.isActive(), qPrintable(Db::errorText(code)));

    // The default connection supplies the values, so the till is pointed at the same database
    // whose Admin code was just set.
    const QSqlDatabase open = QSqlDatabase::database();
    const QStringList values = {db.driverSetting(), open.hostName(), open.databaseName(),
                                open.userName(),    open.password(), QString::number(open.port())};
    QByteArray text = QStringLiteral("[%1]\n").arg(section).toUtf8();
    for (int i = 0; i < keys.size(); ++i)
        text += (keys[i] + QLatin1Char('=') + values[i] + QLatin1Char('\n')).toUtf8();

    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Helmark"))));
    QFile file(dir.filePath(QStringLiteral("Helmark/Corvane.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing writes out what QFile still buffers before the till reads it, and lets the same
    // object be opened again for reading below.
    file.close();

    const TillChild::Run run = TillChild::run(dir.path(), adminCode);
    // Compared before the exit code, so that a till that stopped to ask something fails with the
    // text of its prompts.
    QCOMPARE(run.prompts.join(QLatin1Char('\n')), QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.done);

    // What the till wrote went into the shop's own entries, once each.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    QCOMPARE(doubled(after), QStringList());
    // The header must keep the spelling it was given: for the mixed case row the file still begins
    // with "[GLOBAL]".
    QVERIFY2(after.startsWith(text.left(text.indexOf('\n'))), after.constData());
    Config store(dir.path());
    QCOMPARE(store.readEntry(QStringLiteral("/Global/DBDriver")), db.driverSetting());
    // The text written by hand has no InstallDir, so finding it shows that the till did write to
    // this file.
    QVERIFY(store.contains(QStringLiteral("/Global/InstallDir")));
}

// The demo shop has no media to write a backup to: its settings name none.
void TstHandSettings::demoNamesNoMediaCommand()
{
    if (TestDb::engineUnderTest() != Db::Engine::Sqlite)
        QSKIP("the demo shop runs on SQLite");
    QTemporaryDir dir;
    QProcess tool;
    // The environment set on a QProcess replaces the inherited one, so the code is added to a copy
    // of this program's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVANE_ADMIN_CODE"), QStringLiteral("1234"));
    tool.setProcessEnvironment(env);
    tool.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/src/tools/corvane-db"),
               {QStringLiteral("--driver"), QStringLiteral("QSQLITE"), QStringLiteral("--name"),
                dir.filePath(QStringLiteral("demo.db")), QStringLiteral("--ddl"),
                TestDb::ddlFolder(), QStringLiteral("--demo"), QStringLiteral("--settings"),
                dir.filePath(QStringLiteral("config"))});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    Config store(dir.filePath(QStringLiteral("config")));
    // The key has to be present and empty; contains() tells that apart from a key left out.
    QVERIFY(store.contains(QStringLiteral("/Global/BackupCmd")));
    QCOMPARE(store.readEntry(QStringLiteral("/Global/BackupCmd")), QString());
}

// What `scripts/setup run` prints of each demo user (the administrator's
// line and db/demo-users.csv) is what the README's table says: code and
// rights alike.
void TstHandSettings::demoUsersAsTheReadmeSays()
{
    if (TestDb::engineUnderTest() != Db::Engine::Sqlite)
        QSKIP("the files are read once, with the demo shop's engine");
    const QString top = qEnvironmentVariable("CORVANE_SOURCE_DIR");
    auto lines = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly | QIODevice::Text)
                   ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))
                   : QStringList();
    };
    // "| Sam (manager) | 2222 | sell, ... |" -> "Sam|2222|sell, ..."
    QStringList readme;
    bool inTable = false;
    for (const QString& line : lines(top + QStringLiteral("/README.md"))) {
        if (line.startsWith(QLatin1String("| user | code | may |"))) {
            inTable = true;
            continue;
        }
        if (inTable && !line.startsWith(QLatin1Char('|')))
            break;
        // The outer bars give an empty cell at each end, so a row of three columns splits into
        // five: "", user, code, rights, "".
        const QStringList cells = line.split(QLatin1Char('|'));
        if (inTable && cells.size() == 5 && !cells.at(1).startsWith(QLatin1String("---")))
            readme << cells.at(1).trimmed().section(QLatin1Char(' '), 0, 0) + QLatin1Char('|') +
                          cells.at(2).trimmed() + QLatin1Char('|') + cells.at(3).trimmed();
    }
    // The administrator's line: echo '  Admin 1234: everything, ...'
    QStringList printed;
    for (const QString& line : lines(top + QStringLiteral("/scripts/setup"))) {
        const qsizetype at = line.indexOf(QLatin1String("echo '  Admin "));
        if (at < 0)
            continue;
        // The 8 skips "echo '" and its two spaces, leaving the text from "Admin" on; chopped(1)
        // drops the closing quote. "Admin 1234: everything" then becomes "Admin|1234|everything".
        const QString said = line.mid(at + 8).chopped(1);
        printed << said.section(QLatin1Char(' '), 0, 0) + QLatin1Char('|') +
                       said.section(QLatin1Char(' '), 1, 1).chopped(1) + QLatin1Char('|') +
                       said.section(QLatin1String(": "), 1);
    }
    // The rights hold commas themselves, so everything from the third field on is taken as one
    // text.
    for (const QString& line : lines(top + QStringLiteral("/db/demo-users.csv"))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            printed << line.section(QLatin1Char(','), 0, 0) + QLatin1Char('|') +
                           line.section(QLatin1Char(','), 1, 1) + QLatin1Char('|') +
                           line.section(QLatin1Char(','), 2);
    }
    // Order counts as well: the administrator comes first, then the users in the order of the CSV
    // file.
    QCOMPARE(printed, readme);
}

int main(int argc, char** argv)
{
    // Asked first, so that a process started as a till returns here and neither makes the
    // QApplication below nor runs the tests.
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    TstHandSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_handsettings.moc"
