/*
 * Tests the backup at three depths: its static helpers, the table text written straight to an open
 * file, and a whole run with its file dialog, messages, status texts, log rows and media command.
 * init gives each test a new database, shop and temporary folder; a test then puts its settings
 * and queued answers in place before it starts the backup. The checks compare what was left
 * behind: file text, database rows after a restore, or entries in Actions. Failures are forced
 * from outside, by a file size limit, a full disk, an unreadable table name or a relay that drops
 * the connection.
 */
#include "Backup.h"
#include "Config.h"
#include "Db.h"
#include "DbServer.h"
#include "Dialect.h"
#include "Globals.h"
#include "SchemaCatalogue.h"
#include "SchemaUpgrade.h"
#include "SmallDisk.h"
#include "TcpRelay.h"
#include "TillLease.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <sys/resource.h>

// The database backup: the file against golden files, the optimised form,
// a restore with each engine's own client, the media command and the
// status texts and log entries of a run.
class BackupTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void extension_data();
    void extension();
    void mediaCommand_data();
    void mediaCommand();

    void goldenPlain();
    void optimisedStatements();
    void caseOfSkippedNames();
    void restoreWithClient_data();
    void restoreWithClient();
    void olderBackupUpgradedAfterRestore();
    void sqliteBackupHoldsTheLog();

    void cancelledOrUncreatable_data();
    void cancelledOrUncreatable();
    void media_data();
    void media();
    void writeErrorRemovesFile();
    void fullDiskNamed();
    void failingSelectRemovesFile();
    void cutInsideTable();
    void cutShortBackup_data();
    void cutShortBackup();
    void mediaKeepsLease();

private:
    static Db::Engine engine() { return TestDb::engineUnderTest(); }
    void smallShop();
    void exec(const QString& sql, const QVariantList& values = {});
    QString backupText(Backup::Form form);
    QStringList snapshot();
    QStringList logRows(int after);
    int lastLogId();
    QString script(int exitCode);
    bool runClient(const QString& file, QString* why);
    QSqlDatabase relayedWithBigTable();

    // Borrowed from the fixture's utils, so cleanup just clears it and does not delete it.
    Utility* u = nullptr;
    // A new folder for each test, removed with its contents in cleanup. Backups, media scripts and
    // the arguments a script received go here, so tests can list the folder to see what a run
    // left.
    std::unique_ptr<QTemporaryDir> dir;
    // Set by relayedWithBigTable alone and null in the other tests, where resetting it does
    // nothing.
    std::unique_ptr<TcpRelay> relay;
    // The status texts in the order the backup reported them, collected by the callbacks passed to
    // Backup.
    QStringList shownStatus;
    // After C++ unescaping the pattern is two backslashes and [nN], which matches one literal
    // backslash followed by n or N. It does not match a real line feed.
    const QRegularExpression NL{QStringLiteral("\\\\[nN]")};
};

void BackupTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    db.writeConnectionSettings();
    newUtility(false);
    u = utils;
    shownStatus.clear();
    dir = std::make_unique<QTemporaryDir>();
}

void BackupTest::cleanup()
{
    dir.reset();
    u = nullptr;
    closeShop(false);
    relay.reset();
}

// A failed QVERIFY2 marks the test as failed but returns from this helper only, so the calling
// test runs on with its next statement.
void BackupTest::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = Db::exec(sql, values);
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
}

void BackupTest::extension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("used");
    QTest::newRow("plain name") << "/tmp/monday"
                                << "/tmp/monday.cbk";
    QTest::newRow("with extension") << "/tmp/monday.cbk"
                                    << "/tmp/monday.cbk";
    // A name that holds .cbk somewhere before its end is left alone too, so the rule is not simply
    // "append unless it ends in .cbk".
    QTest::newRow("extension inside") << "/tmp/old.cbk.txt"
                                      << "/tmp/old.cbk.txt";
}

void BackupTest::extension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, used);
    QCOMPARE(Backup::withExtension(chosen), used);
}

void BackupTest::mediaCommand_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("command");
    // The space in the folder name shows that the path stays one argument, whether it is appended
    // or put in place of %1.
    const QString path = QStringLiteral("/media/my backups/monday.cbk");
    QTest::newRow("program only") << "/opt/helmark/backup"
                                  << QStringList{"/opt/helmark/backup", path};
    QTest::newRow("with arguments")
        << "burn -v  --fast" << QStringList{"burn", "-v", "--fast", path};
    // With %1 in the setting the path goes there and is not appended a second time.
    QTest::newRow("path in place of %1")
        << "copyto %1 /media/usb" << QStringList{"copyto", path, "/media/usb"};
    QTest::newRow("quoted program")
        << "\"/opt/my tools/burn\" -q" << QStringList{"/opt/my tools/burn", "-q", path};
    // A setting of blanks gives an empty list, not a list that holds just the path, so a caller
    // can tell that there is no program to run.
    QTest::newRow("empty") << "  " << QStringList{};
}

void BackupTest::mediaCommand()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, command);
    QCOMPARE(Backup::mediaCommand(setting, QStringLiteral("/media/my backups/monday.cbk")),
             command);
}

// A few small tables in place of the shop's, created in the order of their
// names: pictures, the session table, notes with awkward texts, two work
// tables, a table without a key and an empty one.
void BackupTest::smallShop()
{
    // The names are copied into a list first, as the loop drops the tables it walks through.
    // SQLite does not allow its own sqlite_ tables to be dropped, so they are passed over.
    const QStringList tables = QSqlDatabase::database().tables();
    for (const QString& t : tables)
        if (!t.startsWith(QLatin1String("sqlite_")))
            exec(QStringLiteral("DROP TABLE ") + t);
    // The inserts into Notes give no id, so each engine must number the rows itself, in its own
    // syntax.
    const QString serial = engine() == Db::Engine::Postgres ? QStringLiteral("SERIAL PRIMARY KEY")
                           : engine() == Db::Engine::MySql
                               ? QStringLiteral("INTEGER AUTO_INCREMENT PRIMARY KEY")
                               : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString stamp =
        engine() == Db::Engine::Postgres ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
    exec(QStringLiteral("CREATE TABLE Images (Code VARCHAR(24) NOT NULL PRIMARY KEY, Label "
                        "VARCHAR(255), Image TEXT)"));
    exec(QStringLiteral(
        "CREATE TABLE Login (Name VARCHAR(32) NOT NULL PRIMARY KEY, Host VARCHAR(255))"));
    exec(QStringLiteral("CREATE TABLE Notes (id %1, Body TEXT, Made %2, Amount DECIMAL(10,2), "
                        "Spare VARCHAR(10))")
             .arg(serial, stamp));
    exec(QStringLiteral("CREATE TABLE TEMP_ADMIN (x INTEGER)"));
    exec(QStringLiteral("CREATE TABLE Things (Name VARCHAR(20), Qty INTEGER)"));
    exec(QStringLiteral("CREATE TABLE Unused (k INTEGER NOT NULL PRIMARY KEY)"));
    exec(QStringLiteral("CREATE TABLE tempj (x INTEGER)"));

    // The length is given because the data is binary. Its 11 bytes include line feeds, a quote and
    // a backslash, which would need escaping if they reached an SQL text as they are.
    const QString picture =
        QString::fromLatin1(Utility::pictureText(QByteArray("\x89PNG\r\n\x1a\n'x\\", 11)));
    exec(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
         {QStringLiteral("A1"), QStringLiteral("Apple"), picture});
    // B2 has an empty picture and C3 below has none at all, so the backup has to keep an empty
    // string and NULL apart.
    exec(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
         {QStringLiteral("B2"), QStringLiteral("Banana"), QStringLiteral("")});
    exec(QStringLiteral("INSERT INTO Images (Code, Label) VALUES ('C3', 'Cherry')"));
    exec(QStringLiteral("INSERT INTO Login (Name, Host) VALUES ('Jo', 'till1')"));
    const QString made = QStringLiteral("2026-03-14 10:30:00");
    // A QVariant with a type but no value binds as NULL, so Spare is NULL here and 'x' in the next
    // row.
    exec(QStringLiteral("INSERT INTO Notes (Body, Made, Amount, Spare) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("It's here"), made, 12.5, QVariant(QMetaType(QMetaType::QString))});
    exec(QStringLiteral("INSERT INTO Notes (Body, Made, Amount, Spare) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("two\nlines"), made, 0, QStringLiteral("x")});
    exec(QStringLiteral("INSERT INTO Notes (Body, Made, Amount, Spare) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("C:\\new \\N and \\\\"), made, -3.25, QString()});
    exec(QStringLiteral("INSERT INTO TEMP_ADMIN (x) VALUES (1)"));
    exec(QStringLiteral("INSERT INTO Things (Name, Qty) VALUES ('bolt', 5)"));
    exec(QStringLiteral("INSERT INTO Things (Name) VALUES ('nut')"));
    exec(QStringLiteral("INSERT INTO tempj (x) VALUES (1)"));
}

// Writes the tables straight to a file, without the dialog, log and media command of a full run,
// and returns the file as text. Failure is reported through the returned text, empty or "not
// written", so that the caller's comparison fails; this helper makes no check of its own.
QString BackupTest::backupText(Backup::Form form)
{
    QFile file(dir->filePath(QStringLiteral("direct.cbk")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    Backup backup(
        nullptr, [this](const QString& t) { shownStatus << t; }, NL);
    if (backup.writeTables(file, form) != Backup::Written)
        return QStringLiteral("not written");
    // Closing first flushes what is still buffered, and opening again starts the read at the
    // beginning.
    file.close();
    file.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(file.readAll());
}

void BackupTest::goldenPlain()
{
    smallShop();
    const QString got = backupText(Backup::Plain);

    // The golden file holds each table's statements under "#### table" and
    // what comes before the tables under "#### (head)"; the backup writes
    // the tables in the order the database lists them.
    QFile golden(qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                 QStringLiteral("/tests/backup/golden/") + Db::engineName(engine()) +
                 QStringLiteral(".cbk"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // Table name to the lines that stand under its heading, each with its line feed put back.
    // Lines before the first heading are dropped, because current is still empty there.
    QHash<QString, QString> sections;
    QString current;
    QStringList lines = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'));
    lines.removeLast(); // after the file's last line feed
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("#### ")))
            current = line.mid(5);
        else if (!current.isEmpty())
            sections[current] += line + QLatin1Char('\n');
    }
    // Built by walking the tables in the database's own order, so the golden file's order does not
    // matter. A table without a section adds nothing to the text, yet its "Processing" status is
    // still expected.
    QString expected = sections.value(QStringLiteral("(head)"));
    QStringList processed;
    for (const QString& t : QSqlDatabase::database().tables()) {
        processed << QStringLiteral("Processing ") + t;
        expected += sections.value(t);
    }
    QCOMPARE(got, expected);
    QCOMPARE(shownStatus, processed);
}

void BackupTest::optimisedStatements()
{
    // PostgreSQL alone is left out, as it has no REPLACE INTO. SQLite accepts that statement and
    // lists of several rows, so it runs this test too.
    if (engine() == Db::Engine::Postgres)
        QSKIP("the optimised form is offered on MySQL only");
    smallShop();
    exec(QStringLiteral("CREATE TABLE Zbig (n INTEGER NOT NULL PRIMARY KEY, v VARCHAR(10))"));
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO Zbig (n, v) VALUES (?, ?)"));
        QVariantList n, v;
        // 2000 rows are enough for two full statements and a short third: 999 + 999 + 2.
        for (int i = 1; i <= 2000; ++i) {
            n << i;
            v << QStringLiteral("r%1").arg(i);
        }
        // Each bound value is a whole list; execBatch runs the statement once for each position in
        // the two lists.
        q.addBindValue(n);
        q.addBindValue(v);
        QVERIFY2(q.execBatch(), qPrintable(Db::errorText(q)));
    }
    const QString got = backupText(Backup::MySqlOptimised);
    QStringList big, images;
    for (const QString& line : got.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("REPLACE INTO Zbig ")))
            big << line;
        if (line.startsWith(QLatin1String("REPLACE INTO Images ")))
            images << line;
    }
    // A statement with k rows has k - 1 separators "),(", hence the + 1. The second statement
    // therefore starts at row 1000 and the third at 2 * 999 + 1 = 1999.
    QCOMPARE(big.size(), 3);
    QCOMPARE(big[0].count(QLatin1String("),(")) + 1, 999);
    QCOMPARE(big[1].count(QLatin1String("),(")) + 1, 999);
    QCOMPARE(big[2],
             QStringLiteral("REPLACE INTO Zbig (n,v) VALUES ('1999','r1999'),('2000','r2000');"));
    QVERIFY(
        big[0].startsWith(QLatin1String("REPLACE INTO Zbig (n,v) VALUES ('1','r1'),('2','r2'),")));
    QVERIFY(big[0].endsWith(QLatin1String(",('999','r999');")));
    QVERIFY(big[1].startsWith(QLatin1String("REPLACE INTO Zbig (n,v) VALUES ('1000','r1000'),")));
    // Pictures stay one row a statement.
    QCOMPARE(images.size(), 3);
    // This covers the empty and the NULL picture as well: they too get a statement of their own.
    for (const QString& line : images)
        QVERIFY(line.endsWith(QLatin1String(");")) && !line.contains(QLatin1String("),(")));
    // The other tables: one statement each, the table's line feed after it.
    QVERIFY(got.contains(
        QStringLiteral("REPLACE INTO Things (Name,Qty) VALUES ('bolt','5'),('nut',NULL);\n\n")));
}

void BackupTest::caseOfSkippedNames()
{
    if (engine() != Db::Engine::MySql)
        QSKIP("only MySQL keeps table names that differ in case apart");
    smallShop();
    // Stands beside the Login table made by smallShop. The backup must leave out Login but keep
    // login, and leave out TEMP_ADMIN and tempj but keep Temp_x, so on MySQL the skipped names are
    // matched with their exact case.
    exec(QStringLiteral("CREATE TABLE login (Name VARCHAR(32))"));
    exec(QStringLiteral("CREATE TABLE Temp_x (x INTEGER)"));
    exec(QStringLiteral("INSERT INTO login (Name) VALUES ('kept')"));
    exec(QStringLiteral("INSERT INTO Temp_x (x) VALUES (7)"));
    const QString got = backupText(Backup::Plain);
    QVERIFY(got.contains(QStringLiteral("REPLACE INTO login (Name) VALUES ('kept');\n")));
    QVERIFY(got.contains(QStringLiteral("REPLACE INTO Temp_x (x) VALUES ('7');\n")));
    QVERIFY(!got.contains(QStringLiteral("INTO Login ")));
    QVERIFY(!got.contains(QStringLiteral("TEMP_ADMIN")));
    QVERIFY(!got.contains(QStringLiteral("tempj")));
}

// Turns the database into a sorted list of "table|cell|cell" lines, so that the state before a
// backup and after a restore can be compared whole. Sorting is needed because a SELECT without
// ORDER BY promises no order. The session and temp tables are left out whatever their case, since
// their rows are not expected back.
QStringList BackupTest::snapshot()
{
    QStringList rows;
    for (const QString& t : QSqlDatabase::database().tables()) {
        if (t.compare(QLatin1String("Login"), Qt::CaseInsensitive) == 0 ||
            t.startsWith(QLatin1String("temp"), Qt::CaseInsensitive))
            continue;
        QSqlQuery q(QStringLiteral("SELECT * FROM ") + t);
        while (q.next()) {
            QStringList cells;
            // NULL gets a mark of its own; toString alone would make it look the same as an empty
            // string.
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            rows << t + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
    }
    rows.sort();
    return rows;
}

// Feeds a backup to the engine's command line client, using the connection data of the default
// database, and returns whether the client accepted all of it. On failure *why holds the client's
// error output, or a text ending in " not found" when the program is missing. Callers test for
// that ending to choose between skipping and failing, so its wording must not change on its own.
bool BackupTest::runClient(const QString& file, QString* why)
{
    QProcess client;
    client.setStandardInputFile(file);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString program;
    QStringList args;
    const QSqlDatabase con = QSqlDatabase::database();
    switch (engine()) {
    case Db::Engine::Sqlite:
        program = QStringLiteral("sqlite3");
        // With -bail the client stops at the first failing statement instead of carrying on with
        // the next.
        args = {QStringLiteral("-bail"), con.databaseName()};
        break;
    case Db::Engine::MySql:
        program = QStringLiteral("mariadb");
        // Passed in the environment, the password does not show up among the program's arguments.
        environment.insert(QStringLiteral("MYSQL_PWD"), con.password());
        args = {QStringLiteral("-h"),        con.hostName(),       QStringLiteral("-P"),
                QString::number(con.port()), QStringLiteral("-u"), con.userName(),
                con.databaseName()};
        break;
    case Db::Engine::Postgres:
        program = QStringLiteral("psql");
        // Without ON_ERROR_STOP psql carries on after a failed statement in its input and still
        // exits with 0, which would make a broken restore look like a good one.
        args = {QStringLiteral("-h"),
                con.hostName(),
                QStringLiteral("-p"),
                QString::number(con.port()),
                QStringLiteral("-U"),
                con.userName(),
                QStringLiteral("-d"),
                con.databaseName(),
                QStringLiteral("-q"),
                QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1")};
        break;
    }
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        *why = program + QStringLiteral(" not found");
        return false;
    }
    client.setProcessEnvironment(environment);
    client.start(program, args);
    // waitForFinished also gives false when the program could not be started or has not ended
    // after two minutes, so these cases count as failures as well.
    if (!client.waitForFinished(120000) || client.exitCode() != 0) {
        *why = QString::fromLocal8Bit(client.readAllStandardError());
        return false;
    }
    return true;
}

void BackupTest::restoreWithClient_data()
{
    QTest::addColumn<bool>("optimised");
    QTest::newRow("plain") << false;
    if (engine() == Db::Engine::MySql)
        QTest::newRow("optimised") << true;
}

void BackupTest::restoreWithClient()
{
    QFETCH(bool, optimised);
    // The shop's own tables with awkward values.
    exec(
        QStringLiteral(
            "INSERT INTO Clients (Name, Notes, PostalAddr, Email, Created) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("O'Neil"), QStringLiteral("first\nsecond"), QStringLiteral("C:\\new\\box"),
         QVariant(QMetaType(QMetaType::QString)), QStringLiteral("2026-03-01")});
    exec(QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status, Tax1, Info) VALUES "
                        "(?, ?, ?, ?, ?)"),
         {QStringLiteral("2026-03-14 10:30:00"), 2, QStringLiteral("C"), 0.15,
          QStringLiteral("It's \"quoted\"")});
    exec(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
         {QStringLiteral("A1"), QStringLiteral("Apple"),
          QString::fromLatin1(u->encodeImage(QImage(8, 8, QImage::Format_ARGB32), 32))});
    for (int i = 0; i < 30; ++i)
        exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Price) "
                            "VALUES (?, ?, ?, ?)"),
             {1, 1.5, QStringLiteral("line %1").arg(i), 9.99});
    exec(QStringLiteral("INSERT INTO Login (Name, Host) VALUES ('Jo', 'till1')"));
    // A character outside the basic plane and, where the engine stores
    // one (written past the program, which drops NUL), a NUL byte.
    QString odd = QStringLiteral("smile \U0001F600 end");
    // Index 5 is the space after "smile", so the NUL lands in the middle of the text. Code that
    // treats it as the end of a string would cut the note down to "smile".
    if (engine() == Db::Engine::MySql)
        odd.insert(5, QChar(u'\0'));
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO Clients (Name, Notes) VALUES ('Odd', ?)"));
        q.addBindValue(odd);
        QVERIFY2(q.exec(), qPrintable(Db::errorText(q)));
    }
    // Checked before the backup as well, so that a difference after the restore cannot come from
    // the way the row was first stored.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Notes FROM Clients WHERE Name='Odd'")).toString(),
             odd);
    const QStringList before = snapshot();

    // The file is written in a block of its own: leaving it closes the file, and the client then
    // reads it complete.
    const QString path = dir->filePath(QStringLiteral("restore.cbk"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Backup backup(
            nullptr, [](const QString&) {}, NL);
        QCOMPARE(backup.writeTables(file, optimised ? Backup::MySqlOptimised : Backup::Plain),
                 Backup::Written);
    }
    // Just the rows go; the tables stay for the restore to fill. The empty snapshot that follows
    // proves that what is compared later came out of the backup file.
    for (const QString& t : QSqlDatabase::database().tables())
        exec(QStringLiteral("DELETE FROM ") + t);
    QVERIFY(snapshot().isEmpty());

    QString why;
    if (!runClient(path, &why)) {
        // A missing client skips the test on a developer's machine, but fails it where the CI
        // variable is set, so that a build server cannot pass without having tried the restore.
        if (why.endsWith(QLatin1String(" not found")) && !qEnvironmentVariableIsSet("CI"))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    QCOMPARE(snapshot(), before);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Notes FROM Clients WHERE Name='Odd'")).toString(),
             odd);
    // Jo's session row was in the table when the backup was taken, so an empty table here shows
    // that sessions are not carried into a restored shop.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toInt(), 0);
    // Numbering goes on above the restored keys.
    exec(QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status) VALUES ('2026-03-15 "
                        "09:00:00', 1, 'P')"));
    // The insert gives no number, so the engine picks it. The highest number must be exactly 2
    // afterwards: the counter neither starts again on a used key nor jumps ahead.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt(), 2);
}

// Rows another till committed that are still only in SQLite's write-ahead
// log, not yet in the shop file, are in the backup.
void BackupTest::sqliteBackupHoldsTheLog()
{
    if (engine() != Db::Engine::Sqlite)
        QSKIP("SQLite's log");
    // On SQLite the database name is the path of the shop file; its write-ahead log lies beside it
    // with -wal added.
    const QString path = QSqlDatabase::database().databaseName();
    {
        // The handle and the query live in this block so that they are gone before removeDatabase
        // at the end, which warns about a connection still in use.
        QSqlDatabase till2 = db.openSecond(QStringLiteral("till2"));
        QVERIFY(till2.isOpen());
        QSqlQuery q(till2);
        // With automatic checkpoints off, this connection's commit does not move its rows from the
        // log into the shop file.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        // Empties the log first, so that bytes found in it later come from what is written after
        // this point.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        QVERIFY(till2.transaction());
        for (int i = 0; i < 3; ++i)
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO Departments (Department) VALUES "
                                           "('LOGGED%1')")
                                .arg(i)),
                     qPrintable(Db::errorText(q)));
        QVERIFY(till2.commit());
    }
    // Without this check the test could pass on rows that had already reached the shop file, and
    // would prove nothing about the log.
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);

    const QString text = backupText(Backup::Plain);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(text.contains(QStringLiteral("'LOGGED%1'").arg(i)), qPrintable(text.left(2000)));
    QSqlDatabase::removeDatabase(QStringLiteral("till2"));
}

namespace {

// Describes the tables of the default connection, so that two states of the schema can be compared
// as lists.
QStringList shape()
{
    return SchemaCatalogue::describe(QSqlDatabase::database());
}

} // namespace

// The backup holds the schema version it was taken at. Restored into a shop
// database of this release, it records that version again, and the next
// start runs the steps after it once more over the restored rows.
void BackupTest::olderBackupUpgradedAfterRestore()
{
    // Both values must be taken now, while the database made by init is still there: the next step
    // replaces it with one of the first release.
    const QStringList fresh = shape();
    const int latest = SchemaUpgrade().latest();

    // A shop of the first release, upgraded by a program that knew three steps.
    QString why;
    QVERIFY2(db.create(&why, TestDb::firstSchemaFile()), qPrintable(why));
    QTemporaryDir older;
    const QDir steps(TestDb::ddlFolder() + QStringLiteral("/upgrade"));
    // The pattern lets through just the steps numbered 001, 002 and 003, so the upgrade below ends
    // at version 3.
    for (const QString& name : steps.entryList({QStringLiteral("00[123]-*.sql")}, QDir::Files))
        QVERIFY(QFile::copy(steps.filePath(name), older.filePath(name)));
    SchemaUpgrade::setStepFolder(older.path());
    SchemaUpgrade toThree;
    const bool upgraded = toThree.run();
    // The step folder is a static setting that outlives this test. It is put back before the
    // result is checked, because a failing check returns at once and would leave later tests with
    // three steps.
    SchemaUpgrade::setStepFolder(QStringLiteral(":/db/upgrade"));
    QVERIFY2(upgraded, qPrintable(toThree.error()));
    QCOMPARE(toThree.to(), 3);
    exec(QStringLiteral("INSERT INTO Clients (Name, Created) VALUES ('MARCH', ?)"),
         {QStringLiteral("2019-03-05")});

    const QString path = dir->filePath(QStringLiteral("older.cbk"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Backup backup(
            nullptr, [](const QString&) {}, NL);
        QCOMPARE(backup.writeTables(file, Backup::Plain), Backup::Written);
    }

    // Restored into an emptied database of this release.
    QVERIFY2(db.create(&why), qPrintable(why));
    // The new database has rows of its own, its recorded version among them. Deleting them makes
    // sure that the 3 read after the restore comes from the backup.
    for (const QString& t : QSqlDatabase::database().tables())
        if (!t.startsWith(QLatin1String("sqlite_")))
            exec(QStringLiteral("DELETE FROM ") + t);
    if (!runClient(path, &why)) {
        if (why.endsWith(QLatin1String(" not found")) && !qEnvironmentVariableIsSet("CI"))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    QCOMPARE(SchemaUpgrade().recorded(), 3);

    // The tables already have this release's shape while the record says 3, so the later steps
    // meet changes that are already there. The run must still succeed, reach the latest version
    // and leave the same shape as a fresh database.
    SchemaUpgrade start;
    QVERIFY2(start.run(), qPrintable(start.error()));
    QCOMPARE(start.from(), 3);
    QCOMPARE(start.to(), latest);
    QCOMPARE(shape(), fresh);
    // COUNT(Created) passes over NULL, so the result of 1 needs a date that survived. The pattern
    // looks at year and month and leaves the day open.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(Created) FROM Clients WHERE Created LIKE ?"),
                        {QStringLiteral("2019-03-%")})
                 .toInt(),
             1);
}

// Returns the log rows with an id above `after`, oldest first, as "Action|Info|Who|Status". Tests
// take lastLogId before a run and pass it here, which keeps entries made while the shop was opened
// out of the comparison.
QStringList BackupTest::logRows(int after)
{
    QStringList rows;
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Action, Info, Who, Status FROM Actions WHERE id > ? ORDER BY id"),
        {after});
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}
                    .join(QLatin1Char('|'));
    return rows;
}

int BackupTest::lastLogId()
{
    // COALESCE turns the NULL that MAX gives on an empty table into 0, and "id > 0" then takes in
    // the rows that follow.
    return Db::scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM Actions")).toInt();
}

void BackupTest::cancelledOrUncreatable_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancelled") << ""
                               << "Backup aborted, no destination choosen";
    // The chosen name has no extension but the message does: .cbk is added before the file is
    // created, so the user reads the name that was really tried.
    QTest::newRow("no such folder")
        << "/nonexistent/folder/monday"
        << "Backup aborted, can't create /nonexistent/folder/monday.cbk";
}

void BackupTest::cancelledOrUncreatable()
{
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    const int from = lastLogId();
    prompt->answerFile(chosen);
    Backup(
        nullptr, [this](const QString& t) { shownStatus << t; }, NL)
        .run();
    QCOMPARE(shownStatus, QStringList{text});
    // Even a run that stops at once logs two rows: its start with no info, then the reason in
    // capitals.
    QCOMPARE(logRows(from), QStringList({QStringLiteral("BACKUP||NOONE|0"),
                                         QStringLiteral("BACKUP|") + text.toUpper() +
                                             QStringLiteral("|NOONE|0")}));
    QCOMPARE(prompt->shown().first().caption, QStringLiteral("Choose a destination backup"));
}

// Writes a stand-by media command that records how it was called and ends with the given code. It
// puts the number of arguments and then each argument on a line of its own into media.args, so one
// path gives "1" and the path below it. A missing media.args therefore means that the script did
// not run. The script's own name holds a space.
QString BackupTest::script(int exitCode)
{
    const QString path = dir->filePath(QStringLiteral("media %1.sh").arg(exitCode));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\nexit %2\n")
                .arg(dir->filePath(QStringLiteral("media.args")))
                .arg(exitCode)
                .toLocal8Bit());
    // The script must be closed before it is run: Linux refuses to execute a file that is still
    // open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void BackupTest::media_data()
{
    // -1: no media command, -2: a path that does not exist, -3: a name not on the path
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("finalText");
    QTest::addColumn<QString>("lastLog");
    QTest::newRow("no media command")
        << -1 << "Backup complete"
        << "BACKUP|NO BACKUP MEDIA APP|SKIPING WRITING BACKUP TO MEDIA|2";
    QTest::newRow("media written") << 0 << "Backup complete"
                                   << "BACKUP|WRITING BACKUP TO MEDIA ...|COMPLETE|3";
    QTest::newRow("media failed") << 3 << "Backup created, but writing to media failed."
                                  << "BACKUP|WRITING BACKUP TO MEDIA ...|FAILED|2";
    QTest::newRow("media command missing")
        << -2 << "Backup created, but the media command %1 does not exist."
        << "BACKUP|NO BACKUP MEDIA APP|NOT FOUND|2";
    QTest::newRow("media command not on the path")
        << -3 << "Backup created, but the media command %1 does not exist."
        << "BACKUP|NO BACKUP MEDIA APP|NOT FOUND|2";
}

void BackupTest::media()
{
    QFETCH(int, exitCode);
    QFETCH(QString, finalText);
    QFETCH(QString, lastLog);
    QString command;
    // The quotes keep the script's path together, as its name, such as "media 3.sh", contains a
    // space.
    if (exitCode >= 0)
        command = QLatin1Char('"') + script(exitCode) + QLatin1Char('"');
    else if (exitCode == -2)
        command = dir->filePath(QStringLiteral("no-such-program"));
    else if (exitCode == -3)
        command = QStringLiteral("corvane-no-such-media-program --eject");
    settings->writeEntry(QStringLiteral("/Global/BackupCmd"), command);
    // Takes the program without its arguments: "corvane-no-such-media-program --eject" leaves
    // corvane-no-such-media-program in the message. An empty command gives an empty text, and the
    // row that uses one has no %1 to fill.
    finalText.replace(QLatin1String("%1"), QProcess::splitCommand(command).value(0));

    const QString chosen = dir->filePath(QStringLiteral("my backup"));
    const int from = lastLogId();
    prompt->answerFile(chosen);
    // MySQL alone asks a second question, whether to write the optimised form, so an answer is
    // queued for that engine and no other.
    if (engine() == Db::Engine::MySql)
        prompt->answerMessage(1); // plain form
    Backup(
        nullptr, [this](const QString& t) { shownStatus << t; }, NL)
        .run();

    QCOMPARE(shownStatus.last(), finalText);
    QCOMPARE(shownStatus.first(),
             QStringLiteral("Processing ") + QSqlDatabase::database().tables().first());
    const QStringList log = logRows(from);
    QCOMPARE(log.first(), QStringLiteral("BACKUP||NOONE|0"));
    QCOMPARE(log.last(), lastLog);
    // No override cursor may be left on the application's stack once the run is over.
    QVERIFY(QApplication::overrideCursor() == nullptr);

    const QString file = chosen + QStringLiteral(".cbk");
    QVERIFY(QFile::exists(file));
    // The backup is a copy of the shop's tables, so the file must give group and others no rights
    // at all, whatever the folder allows.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(file) & others, QFile::Permissions());
    QVERIFY(QFile::permissions(file) & QFile::ReadOwner);
    QFile content(file);
    QVERIFY(content.open(QIODevice::ReadOnly));
    // Compared in lower case because the engines list table names in different case; PostgreSQL
    // folds unquoted names to lower case.
    QVERIFY(content.readAll().toLower().contains("into sysinfo "));
    if (exitCode >= 0) {
        // The start of the media step is logged as a row of its own before the outcome, so it
        // stands second to last.
        QCOMPARE(log.at(log.size() - 2),
                 QStringLiteral("BACKUP|WRITING BACKUP TO MEDIA ...|NOONE|0"));
        QCOMPARE(shownStatus.at(shownStatus.size() - 2),
                 QStringLiteral("Writing Backup to media ..."));
        QFile args(dir->filePath(QStringLiteral("media.args")));
        QVERIFY(args.open(QIODevice::ReadOnly));
        // The chosen name "my backup" holds a space, so a count of 1 shows that the path reached
        // the script in one piece.
        QCOMPARE(QString::fromLocal8Bit(args.readAll()),
                 QStringLiteral("1\n") + file + QLatin1Char('\n'));
    }
    if (engine() == Db::Engine::MySql) {
        // The file dialog comes first and the question second, hence index 1. The other engines
        // show the file dialog and nothing else.
        QCOMPARE(prompt->shown().at(1).caption, QStringLiteral("Backup"));
        QCOMPARE(prompt->shown().at(1).text,
                 QStringLiteral("Do you want to create a MySQL optimized backup"));
    } else {
        QCOMPARE(prompt->shown().size(), 1);
    }
}

// Once the first table is being read no file of this process may grow: the
// backup's writes fail as on a full disk. The error is shown, no file is put
// in place and no media command runs.
void BackupTest::writeErrorRemovesFile()
{
    const QString chosen = dir->filePath(QStringLiteral("full.cbk"));
    settings->writeEntry(QStringLiteral("/Global/BackupCmd"), script(0));
    prompt->answerFile(chosen);
    if (engine() == Db::Engine::MySql)
        prompt->answerMessage(1);
    // Closes the message that reports the error.
    prompt->answerMessage(0);
    rlimit unlimited = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    // By default SIGXFSZ ends a process that writes past its file size limit. Ignored, it lets the
    // write fail with "File too large" instead, which the backup can report.
    const auto signalled = ::signal(SIGXFSZ, SIG_IGN);
    bool limited = false;
    Backup(
        nullptr,
        [&](const QString& t) {
            shownStatus << t;
            // Only the soft limit drops to 0. The hard limit keeps its value, because a process
            // without privileges could not raise it again afterwards.
            const rlimit none = {0, unlimited.rlim_max};
            // Setting the limit from the first status text lets the backup create its file before
            // writes start to fail. Once it has worked, `limited` keeps it from being set again.
            limited = limited || ::setrlimit(RLIMIT_FSIZE, &none) == 0;
        },
        NL)
        .run();
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::signal(SIGXFSZ, signalled);
    // Limit and signal handler are back in place before the first check, because a failing check
    // returns at once and would leave the rest of the program unable to write files.
    QVERIFY(limited);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Backup"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Backup aborted, File too large"));
    // QDir::Hidden makes the listing show a leftover temporary file with a leading dot too.
    // media.args is missing as well, so the script did not run.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("media 0.sh")});
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The backup's small writes fill the disk part way: the reason is named,
// and the backup that was there stays as it was, alone.
void BackupTest::fullDiskNamed()
{
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("disk")));
    const QString folder = dir->filePath(QStringLiteral("disk"));
    SmallDisk disk(folder);
    // Without the small disk the test would fill the real one, so it stops here.
    if (!disk.mounted())
        QSKIP("mounting a small disk needs root");
    const QString chosen = folder + QStringLiteral("/full.cbk");
    QFile old(chosen);
    // Stands for an earlier backup of the same name, which the failed run must not touch.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("OLD") == 3);
    old.close();
    // A page of room; the backup needs more.
    QVERIFY(disk.fillBut(4096));
    // 20,000 characters in one picture are several times the 4096 bytes left, so the backup cannot
    // fit even if the other tables are tiny.
    exec(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
         {QStringLiteral("BIG"), QStringLiteral("Big"), QString(20000, QLatin1Char('a'))});
    prompt->answerFile(chosen);
    if (engine() == Db::Engine::MySql)
        prompt->answerMessage(1);
    prompt->answerMessage(0);
    Backup(
        nullptr, [this](const QString& t) { shownStatus << t; }, NL)
        .run();
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Backup"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Backup aborted, No space left on device"));
    QFile kept(chosen);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("OLD"));
    // .filler takes up the disk's space. Apart from it the old backup must be alone, with no
    // half-written file beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral(".filler"), QStringLiteral("full.cbk")}));
}

void BackupTest::failingSelectRemovesFile()
{
    // A table whose name the statement cannot carry unquoted.
    const QString odd = engine() == Db::Engine::MySql
                            ? QStringLiteral("CREATE TABLE `Zz Odd` (a INTEGER)")
                            : QStringLiteral("CREATE TABLE \"Zz Odd\" (a INTEGER)");
    // Unquoted, "Zz Odd" reads as a table Zz with the alias Odd, and there is no table Zz, so the
    // SELECT fails on each engine.
    exec(odd);
    settings->writeEntry(QStringLiteral("/Global/BackupCmd"), script(0));
    const QString chosen = dir->filePath(QStringLiteral("partial.cbk"));
    prompt->answerFile(chosen);
    if (engine() == Db::Engine::MySql)
        prompt->answerMessage(1);
    prompt->answerMessage(0); // the database error
    Backup(
        nullptr, [this](const QString& t) { shownStatus << t; }, NL)
        .run();
    const QString aborted =
        QStringLiteral("Backup aborted, the table Zz Odd could not be read to its end");
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Backup"));
    // The message starts with the status text and goes on after a line feed, whereas the status
    // line must hold the first part alone.
    QVERIFY2(prompt->lastText().startsWith(aborted + QLatin1Char('\n')),
             qPrintable(prompt->lastText()));
    QCOMPARE(shownStatus.last(), aborted);
    QVERIFY(!QFile::exists(chosen));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("media.args"))));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The backup reads through a relay of its own connection, which a test cuts.
// The table zbig's rows (40 of 60,000 characters) are more than twice the
// 1,000,000 bytes after which a cut set at "Processing zbig" drops the
// connection, and what comes before them (the table's columns and key) is a
// few kilobytes: the cut falls inside its rows.
QSqlDatabase BackupTest::relayedWithBigTable()
{
    // The table is made over the fixture's direct connection; the relay is needed just for reading
    // it.
    exec(QStringLiteral("CREATE TABLE zbig (n INTEGER NOT NULL PRIMARY KEY, v TEXT)"));
    for (int i = 1; i <= 40; ++i)
        exec(QStringLiteral("INSERT INTO zbig (n, v) VALUES (?, ?)"),
             {i, QString(60000, QLatin1Char(char('a' + i % 26)))});
    const QSqlDatabase direct = QSqlDatabase::database();
    // The relay passes traffic on to the real server's host and port, read from the direct
    // connection.
    relay = std::make_unique<TcpRelay>(direct.hostName(), quint16(direct.port()));
    // A name of its own each time: a connection found lost stays so by name.
    static int made = 0;
    QSqlDatabase con = QSqlDatabase::cloneDatabase(direct, QStringLiteral("relayed%1").arg(++made));
    // The numeric address matters: MySQL's client library takes "localhost" to mean its local
    // socket and would go round the relay.
    con.setHostName(QStringLiteral("127.0.0.1"));
    con.setPort(relay->port());
    // A failure to connect is just printed here; the tests that call this check isOpen themselves.
    if (!Db::open(con))
        qWarning("relayed connection: %s", qPrintable(con.lastError().text()));
    return con;
}

// Where the cut falls: through the relay the table is read whole; cut, it
// is named, and none of its rows is written (a whole answer is taken before
// its first row, within the statement's answer wait).
void BackupTest::cutInsideTable()
{
    if (engine() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no connection to lose");
    QSqlDatabase con = relayedWithBigTable();
    QVERIFY(con.isOpen());
    QString failedTable;
    int rows = 0;
    // Runs one backup over the relayed connection and leaves the failed table's name and the
    // number of zbig rows written in the outer variables. With `cut` set, the relay is armed from
    // the status text, that is, just as the backup turns to zbig.
    auto backUp = [&](bool cut) {
        QFile file(dir->filePath(QStringLiteral("cut.cbk")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Backup::WriteFailed;
        Backup backup(
            nullptr,
            [&](const QString& t) {
                if (cut && t == QLatin1String("Processing zbig"))
                    relay->cutAfter(1000000);
            },
            NL, con);
        const Backup::Result result = backup.writeTables(file, Backup::Plain);
        failedTable = backup.failedTable();
        file.close();
        file.open(QIODevice::ReadOnly);
        rows = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            // The statement's verb depends on the engine, so both are counted. The comparison
            // gives 0 or 1, which is added for each line.
            rows += line.startsWith("INSERT INTO zbig ") || line.startsWith("REPLACE INTO zbig ");
        }
        return result;
    };
    // The whole run has to come first: both use the same connection, and the second one loses it.
    // It also proves that the relay by itself does no harm to the rows.
    QCOMPARE(backUp(false), Backup::Written);
    QCOMPARE(rows, 40);
    QCOMPARE(backUp(true), Backup::ReadFailed);
    QCOMPARE(failedTable, QStringLiteral("zbig"));
    QCOMPARE(rows, 0);
}

void BackupTest::cutShortBackup_data()
{
    // The status at which the relay is set to cut; empty: cut before the
    // start, or lose the answer to the first statement that holds `lose`.
    QTest::addColumn<QString>("cutAt");
    QTest::addColumn<QByteArray>("lose");
    QTest::addColumn<QString>("aborted"); // %1: the first table backed up
    QTest::newRow("inside a table")
        << "Processing zbig" << QByteArray()
        << "Backup aborted, the table zbig could not be read to its end";
    QTest::newRow("before the list of tables")
        << "" << QByteArray() << "Backup aborted, the list of tables could not be read";
    if (engine() == Db::Engine::Postgres)
        QTest::newRow("the key sequences after a table's rows")
            << "" << QByteArray("pg_get_serial_sequence")
            << "Backup aborted, the table %1 could not be read to its end";
}

// A backup whose connection ends on the way fails, says which table it could
// not read and leaves no file.
void BackupTest::cutShortBackup()
{
    QFETCH(QString, cutAt);
    QFETCH(QByteArray, lose);
    QFETCH(QString, aborted);
    if (engine() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no connection to lose");
    QSqlDatabase con = relayedWithBigTable();
    QVERIFY(con.isOpen());
    // The rows cut in three ways: a lost answer is armed here, an empty cutAt cuts the connection
    // before the backup begins, and a named status arms the cut later, in the callback.
    if (!lose.isEmpty()) {
        const QStringList tables = con.tables();
        // Finds the first table that the backup would really read, passing over the session and
        // temp tables. Lower-case names are enough, because the row with `lose` exists on
        // PostgreSQL alone, which folds unquoted names.
        const auto first = std::find_if(tables.begin(), tables.end(), [](const QString& t) {
            return t != QLatin1String("login") && !t.startsWith(QLatin1String("temp"));
        });
        QVERIFY(first != tables.end());
        aborted = aborted.arg(*first);
        relay->loseAnswerTo(lose);
    } else if (cutAt.isEmpty()) {
        relay->cut();
    }
    settings->writeEntry(QStringLiteral("/Global/BackupCmd"),
                         QLatin1Char('"') + script(0) + QLatin1Char('"'));
    const QString chosen = dir->filePath(QStringLiteral("cut.cbk"));
    // The log is read over the fixture's own connection, which does not pass through the relay and
    // so still works after the cut.
    const int from = lastLogId();
    prompt->answerFile(chosen);
    if (engine() == Db::Engine::MySql)
        prompt->answerMessage(1);
    prompt->answerMessage(0);
    Backup(
        nullptr,
        [&](const QString& t) {
            shownStatus << t;
            if (t == cutAt)
                relay->cutAfter(1000000);
        },
        NL, con)
        .run();

    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Backup"));
    // The message opens with the status text and closes with the advice. What stands between them
    // is left open, since it may differ from engine to engine.
    QVERIFY2(prompt->lastText().startsWith(aborted + QLatin1Char('\n')) &&
                 prompt->lastText().endsWith(
                     QLatin1String("\nNo backup file was kept: run the backup again.")),
             qPrintable(prompt->lastText()));
    QCOMPARE(shownStatus.last(), aborted);
    // The log carries the reason in capitals with FAILED and 2, unlike a cancelled run, which is
    // logged with NOONE and 0.
    QCOMPARE(logRows(from).last(),
             QStringLiteral("BACKUP|") + aborted.toUpper() + QStringLiteral("|FAILED|2"));
    QVERIFY(!QFile::exists(chosen));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("media.args"))));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

QTEST_MAIN(BackupTest)
#include "tst_backup.moc"

// A media command that runs longer than the lease's renewal step: the
// till's lease is renewed meanwhile, so that another till looking at it
// (on a connection of its own) never finds it run out.
void BackupTest::mediaKeepsLease()
{
    // The lease in seconds. The media script sleeps for 6, twice as long, so a lease that was not
    // renewed during the script would be seen to run out.
    const int grace = 3;
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), grace);
    // A statement bound short enough for the till to take it.
    Db::setAnswerWait(2);
    QVERIFY(TillLease::hold());
    const QString media = dir->filePath(QStringLiteral("slow media.sh"));
    {
        QFile f(media);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 6\n");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    settings->writeEntry(QStringLiteral("/Global/BackupCmd"),
                         QLatin1Char('"') + media + QLatin1Char('"'));
    prompt->answerFile(dir->filePath(QStringLiteral("slow")));
    if (engine() == Db::Engine::MySql)
        prompt->answerMessage(1);

    const QSqlDatabase till = Db::connection();
    // Counts the till's lease if its last renewal lies more than the grace time back. The
    // comparison uses the server's seconds, so the clocks of the tills play no part.
    const QString ranOut = QStringLiteral("SELECT COUNT(*) FROM TillLease WHERE Token=? AND "
                                          "Renewed<") +
                           Db::dialect().serverSeconds() + QStringLiteral("-?");
    // Shared between the two threads, hence atomic: this thread sets `done`, and the other one
    // does the counting.
    std::atomic<bool> done{false};
    std::atomic<int> looks{0};
    std::atomic<int> outOfLease{0};
    // The connection data and the token are copied into the thread as it is created. Qt lets a
    // connection be used just in the thread that made it, so the thread opens one of its own and
    // does not touch the till's.
    std::thread other([&, driver = till.driverName(), host = till.hostName(), port = till.port(),
                       name = till.databaseName(), user = till.userName(),
                       password = till.password(), token = TillLease::token()] {
        {
            // Declared in an inner block so that the handle and its queries are destroyed before
            // removeDatabase is called.
            QSqlDatabase look = QSqlDatabase::addDatabase(driver, QStringLiteral("other till"));
            look.setHostName(host);
            look.setPort(port);
            look.setDatabaseName(name);
            look.setUserName(user);
            look.setPassword(password);
            // open is called on each pass, and a failure ends the loop early. The count of looks
            // below then stays too low, so a thread that could not watch does not pass unnoticed.
            while (look.open() && !done) {
                QSqlQuery q(look);
                q.prepare(ranOut);
                q.addBindValue(token);
                q.addBindValue(grace);
                if (q.exec() && q.next()) {
                    ++looks;
                    if (q.value(0).toInt() > 0)
                        ++outOfLease;
                }
                // With 200 ms between looks, the script's 6 seconds leave room for up to about 30
                // of them; the test asks for more than 10, which allows for a slow server.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other till"));
    });
    Backup(
        nullptr, [this](const QString& t) { shownStatus << t; }, NL)
        .run();
    // The thread is stopped and joined before the first check. A failing check would return from
    // the function, and destroying a std::thread that is still joinable ends the program.
    done = true;
    other.join();
    QCOMPARE(shownStatus.last(), QStringLiteral("Backup complete"));
    QVERIFY2(looks > 10, qPrintable(QString::number(looks)));
    QCOMPARE(outOfLease.load(), 0);
}
