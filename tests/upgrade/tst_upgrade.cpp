/*
 * Each test makes a database through TestDb, changes or fills it, then runs SchemaUpgrade in this
 * process, in till processes started by TillChild or through the command-line tool. The outcome is
 * judged mainly by comparing shape() with freshShape and recorded() with latest. Both reference
 * values come from initTestCase(), so it must succeed before the other tests mean anything. The
 * tests share one TestDb member and the default database connection, and cleanup() drops the
 * database after each of them. Tests that start a till write its settings first, and main() lets
 * this same program act as that till.
 */
#include "Config.h"
#include "Db.h"
#include "DbSchema.h"
#include "Globals.h"
#include "LoginCode.h"
#include "SchemaCatalogue.h"
#include "SchemaUpgrade.h"
#include "TestDb.h"
#include "TillSettings.h"
#include "TillChild.h"
#include "Utility.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The schema version and its upgrade steps: a shop made from the frozen first
// schema and each form that shipped before the version was recorded is
// upgraded to what a fresh shop has, rows and all; unknown and newer
// databases are refused; a failed step stops the till's start and the next
// start resumes; two tills starting together upgrade once; corvane-db shows
// and raises the version.
class UpgradeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void firstSchemaUpgraded();
    void earlierFormsMatched_data();
    void earlierFormsMatched();
    void unknownFormRefused_data();
    void unknownFormRefused();
    void failedStepStopsStartAndResumes();
    void newerDatabaseRefused();
    void concurrentStart();
    void toolShowsAndUpgrades();
    void documentsReprintAsBooked();

private:
    static Db::Engine engine() { return TestDb::engineUnderTest(); }
    // A failed check returns from this helper alone: the test is marked as failed, but its caller
    // carries on with the next line.
    void sql(const QString& statement, const QVariantList& values = {});
    int recorded();
    void oldShopWithRows();
    QStringList rows();
    void tillSettings();
    QString stepFolderWith(const QString& file, const QString& text);

    TestDb db;
    // Set once by initTestCase() from a newly made database and not changed afterwards; it is the
    // target that upgraded databases are compared with.
    QStringList freshShape;
    // The newest version the program's steps lead to. It stays 0 until initTestCase() has read it.
    int latest = 0;
    // The first schema's tables and columns, read before an upgrade.
    QMap<QString, QStringList> firstColumns;
    // Owns the temporary step folder. The folder is deleted with this object, so it must live
    // until the tills started with it have finished.
    std::unique_ptr<QTemporaryDir> steps;
};

namespace {

// The tills log in with this code, and tillSettings() stores its hash for Admin, so both must use
// the same constant.
const QString adminCode = QStringLiteral("4711");

// Reads the default connection, so it describes whichever database is open there at the time of
// the call.
QStringList shape()
{
    return SchemaCatalogue::describe(QSqlDatabase::database());
}

// A value that a column of this type takes, different for each row n.
QVariant valueFor(const QString& engineType, int n)
{
    // The order of the checks matters: types are matched by parts of their names, and the text
    // rules at the end take what is left. The dates have room for one digit, so n must stay
    // between 1 and 9.
    const QString type = engineType.toLower();
    if (type.contains(QLatin1String("timestamp")) || type.contains(QLatin1String("datetime")))
        return QStringLiteral("2025-02-0%1 10:30:00").arg(n);
    if (type == QLatin1String("date"))
        return QStringLiteral("2025-02-0%1").arg(n);
    if (type.contains(QLatin1String("int")))
        return 100 + n;
    if (type.contains(QLatin1String("dec")) || type.contains(QLatin1String("numeric")))
        return 12.25 + n;
    // Finds a single number in parentheses, as in varchar(32). A type with two numbers, such as
    // decimal(10,2), would not match, but it has already returned above.
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch m = width.match(type);
    // A one-character column gets a letter, B for n = 1 and C for n = 2; cutting the text below to
    // one character would give a digit.
    if (m.hasMatch() && m.captured(1).toInt() == 1)
        return QString(QChar(u'A' + n));
    // The text holds an apostrophe and, where no width is given, a line feed, so the row
    // comparison also covers such characters. For varchar(10) and n = 1 it is cut to "1: it's a "
    // with its final space.
    const QString text = QStringLiteral("%1: it's a row").arg(n);
    return m.hasMatch() ? text.left(m.captured(1).toInt()) : text + QStringLiteral("\nnext line");
}

// Null gets a mark of its own, since toString() would make it look like an empty text. A date
// without a time reads as 2025-03-05 both as a date and as text, so changing the type of
// Clients.Created does not alter the result.
QString cell(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODate);
    return v.toString();
}

// Takes a LIKE pattern, such as 2025-03-% for March. It returns -1 when the query gives no row,
// which is how an engine that refuses LIKE on the column shows up; 0 means that no client matched.
int newClients(const QString& month)
{
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT COUNT(Created) FROM Clients WHERE Created LIKE ?"), {month});
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Qt Test calls this once before the tests. It drops its database at the end, because each test
// creates one of its own.
void UpgradeTest::initTestCase()
{
    CORVANE_CREATE_DB(db);
    freshShape = shape();
    // The tills' leases are among what is compared: each column and the key.
    const QString fresh = freshShape.join(QLatin1Char('\n')).toLower();
    // The space after a name keeps a longer name that begins the same way from passing for it.
    for (const char* part :
         {"table tilllease ", "column tilllease.token ", "column tilllease.host ",
          "column tilllease.renewed bigint", "column tilllease.takenby "})
        QVERIFY2(fresh.contains(QLatin1String(part)), part);
    // With the multiline option, ^ matches at the start of each line of the joined description.
    // The \S+ leaves the name of the key open and checks only that it is a unique primary key on
    // the token.
    static const QRegularExpression leaseKey(
        QStringLiteral("^index tilllease\\.\\S+ primary unique \\(token\\)"),
        QRegularExpression::MultilineOption);
    QVERIFY(leaseKey.match(fresh).hasMatch());
    {
        SchemaUpgrade upgrade;
        latest = upgrade.latest();
        // At least one step must follow version 1, or the second run from version 1 in
        // firstSchemaUpgraded() would have nothing to do.
        QVERIFY2(latest > 1, qPrintable(upgrade.error()));
    }
    // A fresh database must already record the newest version, otherwise a new shop would be taken
    // for an old one.
    QCOMPARE(recorded(), latest);
    db.drop();
}

// Qt Test calls this after each test, failed ones included. The step folder is a static setting of
// SchemaUpgrade and would outlast the test, so it is set back to the built-in one here.
void UpgradeTest::cleanup()
{
    SchemaUpgrade::setStepFolder(QStringLiteral(":/db/upgrade"));
    steps.reset();
    db.drop();
}

void UpgradeTest::sql(const QString& statement, const QVariantList& values)
{
    QSqlQuery q = Db::exec(statement, values);
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
}

int UpgradeTest::recorded()
{
    // A new object for each call, so nothing an earlier SchemaUpgrade holds can affect the answer.
    // The result is 0 where no version is recorded.
    return SchemaUpgrade().recorded();
}

// A shop of the first release: two rows in every table, values of each
// column's type, and three clients of March 2025 (one without a date).
void UpgradeTest::oldShopWithRows()
{
    CORVANE_CREATE_DB_FROM(db, TestDb::firstSchemaFile());
    SchemaCatalogue catalogue;
    QString error;
    QVERIFY2(catalogue.read(QSqlDatabase::database(), &error), qPrintable(error));
    // The columns are noted before the upgrade so that rows() can ask for exactly these
    // afterwards, when the tables may have more.
    firstColumns.clear();
    for (const QString& table : catalogue.tableNames()) {
        QStringList names;
        QVariantList first, second;
        for (const SchemaCatalogue::Column& c : catalogue.columns(table)) {
            names << c.name;
            first << valueFor(c.type, 1);
            second << valueFor(c.type, 2);
        }
        firstColumns.insert(table, names);
        // Names, placeholders and values run in the same column order. Three columns give VALUES
        // (?,?,?), and the values are bound, so the apostrophes in them need no escaping.
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QLatin1Char(',')),
                     QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        sql(insert, first);
        sql(insert, second);
    }
    // These rows make the expected count of 2: the first two dates match 2025-03-%, the null does
    // not, and the rows inserted above hold no March date. The null is given the type of a string
    // so that it can be bound like the others.
    for (const QVariant& created :
         {QVariant(QStringLiteral("2025-03-05")), QVariant(QStringLiteral("2025-03-20")),
          QVariant(QMetaType(QMetaType::QString))})
        sql(QStringLiteral("INSERT INTO Clients (Name, Created) VALUES ('MARCH', ?)"), {created});
}

// The rows of the first schema's columns, every table.
QStringList UpgradeTest::rows()
{
    QStringList all;
    for (auto t = firstColumns.cbegin(); t != firstColumns.cend(); ++t) {
        // The columns are named instead of using *, so columns added by a step do not change the
        // result.
        QSqlQuery q =
            Db::exec(QStringLiteral("SELECT %1 FROM %2").arg(t->join(QLatin1Char(',')), t.key()));
        // The engine's message becomes the only entry, so a comparison with real rows fails and
        // shows the reason.
        if (!q.isActive())
            return {Db::errorText(q)};
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << cell(q.value(i));
            all << t.key() + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
    }
    // Without ORDER BY an engine may return rows in any order, and an upgrade may change it, so
    // the lists are sorted before they are compared.
    all.sort();
    return all;
}

// The settings of a till on the database under test (a TillSettings lives).
void UpgradeTest::tillSettings()
{
    // The connection goes into the settings because a till runs as a separate process and cannot
    // use this one's connection.
    db.writeConnectionSettings();
    // With action logging on, an empty Actions table is evidence that a refused till did not get
    // as far as logging anything.
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    // Writes the settings out now, since a till started next reads them from storage and not from
    // this process.
    settings->sync();
    sql(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
        {LoginCode::hash(adminCode)});
}

// A copy of the program's steps with one file added or replaced.
QString UpgradeTest::stepFolderWith(const QString& file, const QString& text)
{
    // Replaces the folder of an earlier call, which is deleted with all its files.
    steps = std::make_unique<QTemporaryDir>();
    const QDir from(TestDb::ddlFolder() + QStringLiteral("/upgrade"));
    for (const QString& name : from.entryList({QStringLiteral("*.sql")}, QDir::Files))
        QFile::copy(from.filePath(name), steps->filePath(name));
    // A copied file takes over the permissions of its source, so a step to be replaced is removed
    // and written anew. For a new name there is nothing to remove, and the call does nothing.
    QFile::remove(steps->filePath(file));
    QFile f(steps->filePath(file));
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
    // The path is good until the next call or until cleanup() resets the folder.
    return steps->path();
}

void UpgradeTest::firstSchemaUpgraded()
{
    oldShopWithRows();
    const QStringList before = rows();
    // 0 stands for no recorded version, so the upgrade first has to find out which form the
    // database has.
    QCOMPARE(recorded(), 0);
    // What the upgrade mends: PostgreSQL has no LIKE for a date.
    if (engine() == Db::Engine::Postgres)
        QCOMPARE(newClients(QStringLiteral("2025-03-%")), -1);

    SchemaUpgrade upgrade;
    QVERIFY2(upgrade.run(), qPrintable(upgrade.error()));
    QCOMPARE(upgrade.from(), 0);
    QCOMPARE(upgrade.to(), latest);
    QVERIFY(upgrade.ranSteps());
    QCOMPARE(recorded(), latest);
    QCOMPARE(shape(), freshShape);
    // Same columns, same text: the steps may add to the tables but must not change what the shop
    // had stored.
    QCOMPARE(rows(), before);
    QCOMPARE(newClients(QStringLiteral("2025-03-%")), 2);

    // A current database is left alone.
    SchemaUpgrade again;
    QVERIFY(again.run());
    QVERIFY(!again.ranSteps());

    // Every step is safe to run again: MariaDB commits DDL as it goes, and
    // a restored backup may record an older version than its tables have.
    sql(QStringLiteral("UPDATE SchemaVersion SET Version=1"));
    // The tables are already complete, so each step from 2 on meets its own result. Shape and rows
    // must come out unchanged.
    SchemaUpgrade rerun;
    QVERIFY2(rerun.run(), qPrintable(rerun.error()));
    QCOMPARE(rerun.from(), 1);
    QCOMPARE(shape(), freshShape);
    QCOMPARE(rows(), before);
}

// The forms shops took before the version was recorded: the first schema
// with the balance index run by hand, the columns tills added at start-up,
// Clients.Created made text for new shops. SQLite stored it as text always.
void UpgradeTest::earlierFormsMatched_data()
{
    QTest::addColumn<QStringList>("changes");
    // The version is the last one whose changes, and those of the versions before it, are all
    // present. SQLite has its own column because there the change of Clients.Created, version 4,
    // counts as present from the start.
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("sqliteVersion");
    QTest::newRow("first release") << QStringList{} << 1 << 1;
    QTest::newRow("balance index by hand") << QStringList{"index"} << 2 << 2;
    // The index of version 2 is missing, so the match stays at 1 although later columns exist.
    QTest::newRow("start-up columns on the first release")
        << QStringList{"token", "claims"} << 1 << 1;
    // Index and token give version 3. On SQLite nothing is lacking for version 4 either, so it
    // matches 4.
    QTest::newRow("made with the session token") << QStringList{"index", "token"} << 3 << 4;
    QTest::newRow("made with created as text")
        << QStringList{"index", "token", "created"} << 4 << 4;
    // The claim columns belong to version 5, but with Created still a date the match ends at 3.
    // SQLite has no such gap and reaches 5.
    QTest::newRow("claim columns added at start-up, created a date")
        << QStringList{"index", "token", "claims"} << 3 << 5;
    QTest::newRow("made with every change")
        << QStringList{"index", "token", "created", "claims"} << 5 << 5;
}

void UpgradeTest::earlierFormsMatched()
{
    QFETCH(QStringList, changes);
    QFETCH(int, version);
    QFETCH(int, sqliteVersion);
    CORVANE_CREATE_DB_FROM(db, TestDb::firstSchemaFile());
    if (changes.contains(QLatin1String("index")))
        sql(QStringLiteral("CREATE INDEX Journal_Balance ON Journal (AccountNumber, Description, "
                           "Amount, Rounding)"));
    if (changes.contains(QLatin1String("token")))
        sql(QStringLiteral("ALTER TABLE Login ADD Token VARCHAR(32) DEFAULT ''"));
    // MySQL changes a column's type with MODIFY, PostgreSQL with ALTER COLUMN ... TYPE. SQLite is
    // left out, as the column needs no change there.
    if (changes.contains(QLatin1String("created")) && engine() != Db::Engine::Sqlite)
        sql(engine() == Db::Engine::MySql
                ? QStringLiteral("ALTER TABLE Clients MODIFY Created VARCHAR(10)")
                : QStringLiteral("ALTER TABLE Clients ALTER COLUMN Created TYPE VARCHAR(10)"));
    if (changes.contains(QLatin1String("claims"))) {
        sql(QStringLiteral("ALTER TABLE Invoice ADD ClaimHost VARCHAR(255)"));
        sql(QStringLiteral("ALTER TABLE Invoice ADD ClaimToken VARCHAR(40)"));
    }

    SchemaUpgrade upgrade;
    QStringList differences;
    // Matching must come before run(), which records a version. Columns from later versions, such
    // as the claim columns at version 3, must not be listed as differences.
    QCOMPARE(upgrade.matched(&differences),
             engine() == Db::Engine::Sqlite ? sqliteVersion : version);
    QCOMPARE(differences, QStringList());
    QVERIFY2(upgrade.run(), qPrintable(upgrade.error()));
    QCOMPARE(recorded(), latest);
    // Whatever the starting form, columns a shop already had must end up just as the steps would
    // have made them.
    QCOMPARE(shape(), freshShape);
}

void UpgradeTest::unknownFormRefused_data()
{
    QTest::addColumn<QString>("change");
    // The part of the message that must name what is missing, written in lower case whatever the
    // case in the schema.
    QTest::addColumn<QString>("named");
    // An empty change means that all tables are dropped, which unknownFormRefused() does itself.
    QTest::newRow("no tables") << ""
                               << "table actions is missing";
    QTest::newRow("a table dropped") << "DROP TABLE Supply"
                                     << "table supply is missing";
    QTest::newRow("a column dropped") << "ALTER TABLE Journal DROP COLUMN CrossRef"
                                      << "column journal.crossref is missing";
    QTest::newRow("an index dropped") << "DROP INDEX Journal_MyDate"
                                      << "index journal_mydate on journal is missing";
}

void UpgradeTest::unknownFormRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    CORVANE_CREATE_DB_FROM(db, TestDb::firstSchemaFile());
    if (change.isEmpty()) {
        for (const QString& t : QSqlDatabase::database().tables()) {
            // SQLite lists internal tables under this prefix and refuses to drop them.
            if (!t.startsWith(QLatin1String("sqlite_")))
                sql(QStringLiteral("DROP TABLE ") + t);
        }
    } else {
        // MySQL's DROP INDEX needs the table, while the other engines take the index name alone.
        if (engine() == Db::Engine::MySql && change.startsWith(QLatin1String("DROP INDEX")))
            change += QStringLiteral(" ON Journal");
        sql(change);
    }
    // Taken after the damage and before the run, to show that a refusal leaves the database as it
    // was found.
    const QStringList before = shape();

    SchemaUpgrade upgrade;
    QVERIFY(!upgrade.run());
    QVERIFY2(upgrade.error().startsWith(QLatin1String("This database records no schema version")),
             qPrintable(upgrade.error()));
    QVERIFY2(upgrade.error().contains(named), qPrintable(upgrade.error()));
    QCOMPARE(shape(), before);
}

// A failed step stops the start, naming the step; the database keeps the
// steps before it; the next start, with a till whose step works, goes on
// from there.
void UpgradeTest::failedStepStopsStartAndResumes()
{
    CORVANE_CREATE_DB_FROM(db, TestDb::firstSchemaFile());
    // The settings object must exist before tillSettings() writes to it, and it must live while
    // the tills read its folder.
    TillSettings store;
    tillSettings();
    // The till inherits this variable. The replaced step 5 begins with a statement that can work
    // and goes on with one on a table that does not exist, so it fails half way through.
    qputenv("CORVANE_CHILD_STEPS",
            stepFolderWith(QStringLiteral("005-invoice-claim-columns.sql"),
                           QStringLiteral("ALTER TABLE Invoice ADD COLUMN IF NOT EXISTS ClaimHost "
                                          "VARCHAR(255);\nALTER TABLE NoSuchTable ADD COLUMN "
                                          "ClaimToken VARCHAR(40);\n"))
                .toLocal8Bit());
    const TillChild::Run failed = TillChild::run(store.folder(), adminCode);
    // Without the variable, the second till uses the program's own steps.
    qunsetenv("CORVANE_CHILD_STEPS");
    QCOMPARE(failed.exitCode, 255);
    QCOMPARE(failed.prompts.size(), 1);
    // The child reports a line feed as backslash and n.
    const QString shown =
        QString(failed.prompts.first()).replace(QLatin1String("\\n"), QLatin1String("\n"));
    QVERIFY2(
        shown.startsWith(QLatin1String(
            "Corvane|Upgrading the database failed at step 5 (005-invoice-claim-columns.sql):\n")),
        qPrintable(shown));
    QVERIFY2(shown.contains(QLatin1String("NoSuchTable")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QLatin1String("The database stays at schema version 4.")),
             qPrintable(shown));
    // Steps up to 4 are recorded one by one and survive the failure of step 5.
    QCOMPARE(recorded(), 4);
    // Where the engine's DDL is transactional, the step left nothing behind.
    if (engine() != Db::Engine::MySql)
        QVERIFY(!shape().join(QLatin1Char('\n')).contains(QLatin1String("claimhost")));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), 0);

    // Nothing is repaired in between: this start must pick up at version 4 by itself.
    const TillChild::Run resumed = TillChild::run(store.folder(), adminCode);
    QCOMPARE(resumed.prompts, QStringList());
    QCOMPARE(resumed.exitCode, 0);
    QVERIFY(resumed.done);
    QCOMPARE(recorded(), latest);
    QCOMPARE(shape(), freshShape);
}

// A till older than its database neither starts nor writes to it.
void UpgradeTest::newerDatabaseRefused()
{
    CORVANE_CREATE_DB(db);
    TillSettings store;
    tillSettings();
    // Only the number is raised and the tables stay as they are, so the refusal can rest on
    // nothing but the recorded version.
    sql(QStringLiteral("UPDATE SchemaVersion SET Version=?"), {latest + 1});
    const TillChild::Run run = TillChild::run(store.folder(), adminCode);
    QCOMPARE(run.exitCode, 255);
    QCOMPARE(
        run.prompts,
        QStringList{QStringLiteral("Corvane|This database has schema version %1, but this till "
                                   "knows the versions up to %2 only. Update this till, and "
                                   "every other till of the shop, before starting it.")
                        .arg(latest + 1)
                        .arg(latest)});
    // The till must not set the version back to the one it knows.
    QCOMPARE(recorded(), latest + 1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), 0);
    QCOMPARE(shape(), freshShape);
}

// Two tills start on an old database while the schema lock is held: both
// wait, one upgrades (its extra step leaves one mark), the other then runs.
void UpgradeTest::concurrentStart()
{
    CORVANE_CREATE_DB_FROM(db, TestDb::firstSchemaFile());
    TillSettings store;
    tillSettings();
    // The number is padded to three digits, so if latest were 7 the file would be
    // 008-upgrade-mark.sql and come after the program's own steps.
    const QString mark =
        QStringLiteral("%1-upgrade-mark.sql").arg(latest + 1, 3, 10, QLatin1Char('0'));
    // The insert is not guarded against repetition: if both tills ran the step, there would be two
    // marks.
    qputenv("CORVANE_CHILD_STEPS",
            stepFolderWith(mark, QStringLiteral("INSERT INTO Actions (Action) VALUES ('mark');\n"))
                .toLocal8Bit());

    // The lock is held on a connection of its own, which leaves the default one free to count the
    // waiters.
    QSqlDatabase holder = db.openSecond(QStringLiteral("holder"));
    QVERIFY(holder.isOpen());
    QString error;
    QVERIFY2(Db::lockSchema(holder, 10000, &error), qPrintable(error));
    QProcess first, second;
    TillChild::start(first, store.folder(), adminCode);
    TillChild::start(second, store.folder(), adminCode);
    // Removed only after both tills have been started, since each takes its environment at that
    // moment.
    qunsetenv("CORVANE_CHILD_STEPS");
    // Both wait for the lock, where the engine shows waiters.
    const QString waiting =
        engine() == Db::Engine::MySql
            ? QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE "
                             "STATE='User lock' AND DB=DATABASE()")
            : QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype='advisory' AND NOT "
                             "granted AND database=(SELECT oid FROM pg_database WHERE "
                             "datname=current_database())");
    // SQLite has no server to ask for waiters, so the tills get a fixed three seconds to reach the
    // lock.
    if (engine() == Db::Engine::Sqlite)
        QTest::qWait(3000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(Db::scalar(waiting).toInt(), 2, 60000);
    // Releasing the lock only now makes sure that the tills compete for it instead of running one
    // after the other.
    QVERIFY(Db::unlockSchema(holder, &error));

    const TillChild::Run a = TillChild::finish(first);
    const TillChild::Run b = TillChild::finish(second);
    QCOMPARE(a.prompts, QStringList());
    QCOMPARE(b.prompts, QStringList());
    QVERIFY(a.done && b.done);
    QCOMPARE(recorded(), latest + 1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='mark'")).toInt(),
             1);
    // Qt wants no copy of a connection in use when it is removed, so the handle is emptied first.
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
}

void UpgradeTest::toolShowsAndUpgrades()
{
    CORVANE_CREATE_DB_FROM(db, TestDb::firstSchemaFile());
    const QSqlDatabase open = QSqlDatabase::database();
    // Runs the tool once against the database under test. The password travels in the environment,
    // the rest as arguments. Standard output and errors are joined, so an unexpected error message
    // shows up in the comparison.
    auto tool = [&](const QString& mode) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVANE_DB_PASSWORD"), open.password());
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/src/tools/corvane-db"),
                {QStringLiteral("--driver"), db.driverSetting(), QStringLiteral("--server"),
                 open.hostName(), QStringLiteral("--port"), QString::number(open.port()),
                 QStringLiteral("--name"), open.databaseName(), QStringLiteral("--user"),
                 open.userName(), mode});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    };
    const QString newest = QStringLiteral(" (this program's newest: %1)").arg(latest);
    // The four calls build on each other: asking must not record a version, the upgrade must, and
    // the second upgrade must find nothing to do.
    QCOMPARE(tool(QStringLiteral("--schema-version")),
             QStringLiteral("No schema version recorded; the database matches version 1") + newest);
    QCOMPARE(tool(QStringLiteral("--upgrade")),
             QStringLiteral("Upgraded from no recorded version to version %1").arg(latest));
    QCOMPARE(tool(QStringLiteral("--schema-version")),
             QStringLiteral("Schema version %1").arg(latest) + newest);
    QCOMPARE(tool(QStringLiteral("--upgrade")),
             QStringLiteral("Schema version %1: nothing to upgrade").arg(latest));
    QCOMPARE(shape(), freshShape);
}

// A shop's documents from before their terms were kept: the upgrade gives
// them the shop's tax mode and unit of the day (it rounds to 10 now; they
// were booked under 5), and each reprints the total and rounding it was
// booked with, as does a refund an earlier version booked a cent short.
void UpgradeTest::documentsReprintAsBooked()
{
    CORVANE_CREATE_DB_FROM(db, TestDb::firstSchemaFile());
    TillSettings store;
    tillSettings();
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode='I', Tax1=0.15, Tax2=0, Rounding=10"));
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (7, 'ANN')"));
    // number, posting, amount, rounding, line prices
    const QList<std::tuple<int, const char*, double, double, QList<double>>> documents = {
        {1, "I", 112.37, 0.02, {100.00, 12.37}}, {2, "RF", 4.51, 0, {2.26, 2.26}}};
    for (const auto& [number, code, amount, rounding, prices] : documents) {
        // Only columns of the first schema are filled, so the tax mode and rounding unit have to
        // come from the upgrade.
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, "
                           "Tax2) VALUES (?, '2025-02-03 10:00:00', 7, 'C', 0.15, 0)"),
            {number});
        for (double price : prices)
            sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, "
                               "Category, Price, Description, Tax1, Tax2) VALUES "
                               "(?, '2025-02-03 10:00:00', 1, 'Inventory', ?, 'ITEM', 'Y', 'N')"),
                {number, price});
        // The journal row shares its number with the invoice and holds the booked amount and
        // rounding, the figures the reprint has to agree with.
        sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "Rounding, MyNumber, Status) VALUES (7, ?, '2025-02-03 10:00:00', ?, "
                           "?, ?, 'P')"),
            {QString::fromLatin1(code), amount, rounding, number});
    }
    SchemaUpgrade upgrade;
    QVERIFY2(upgrade.run(), qPrintable(upgrade.error()));
    QSqlQuery kept = Db::exec(
        QStringLiteral("SELECT MyNumber, TaxMode, RoundingUnit FROM Invoice ORDER BY MyNumber"));
    QStringList terms;
    while (kept.next())
        terms << QStringLiteral("%1 %2 %3")
                     .arg(kept.value(0).toInt())
                     .arg(kept.value(1).toString())
                     .arg(kept.value(2).toInt());
    // The inner parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    QCOMPARE(terms, (QStringList{"1 I 10", "2 I 10"}));

    Utility u;
    utils = &u;
    // The global pointer refers to a local object. The guard is declared after that object and so
    // runs before it is destroyed, also when a failed check leaves the function early.
    const auto gone = qScopeGuard([] { utils = nullptr; });
    QVERIFY(u.initClass(false));
    u.setLocale(QStringLiteral("English"));
    u.setLogin(QStringLiteral("Admin"));
    // The work table names are derived from the login, so the login has to be set first.
    u.setWorkTableNames(u.getLogin());
    // subtotal, total, rounding, due
    const QStringList expected[] = {{"112.37", "112.37", "-0.02", "112.35"},
                                    {"4.51", "4.51", "0.00", "4.51"}};
    for (const auto& [number, code, amount, rounding, prices] : documents) {
        u.setSalesMode(qstrcmp(code, "RF") == 0 ? 2 : 0);
        double total = 0;
        const QString markup = u.buildInvoice(number, true, 0, &total, nullptr, nullptr);
        // Only the part from the tail on is searched, so attributes of the same name further up
        // cannot be taken by mistake.
        const QString tail = markup.mid(markup.indexOf(QLatin1String("<tail")));
        QStringList got;
        for (const char* name : {"subtotal", "total", "rounding", "due"}) {
            // The leading space keeps "total" from matching inside "subtotal". A missing attribute
            // gives an empty text and fails the comparison.
            const QRegularExpression attribute(
                QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QLatin1String(name)));
            got << attribute.match(tail).captured(1);
        }
        QCOMPARE(got, expected[number - 1]);
        // The total handed back must be the booked one as well, 4.51 for the refund and not the
        // 4.52 of its lines.
        QCOMPARE(total, amount);
    }
}

int main(int argc, char** argv)
{
    // This comes before QApplication is created and the tests are run, because a child process
    // must take the till's path and not start the tests again.
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    UpgradeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_upgrade.moc"
