/*
 * Builds Utility's work tables and table lock on a test database and checks the copied rows, the
 * questions asked and the number of waits. FakeEnv counts the sleeps between probes and can run a
 * hook on them, and CountingPrompt answers from a queue while noting that count at each Force/Wait
 * question, so answers have to be queued before the call under test. A second connection plays the
 * other till where one is needed. init() and cleanup() make and destroy these objects around every
 * data row, so names, answers and counts do not carry over.
 */
#include "Config.h"
#include "Db.h"
#include "DbFailure.h"
#include "FakeEnv.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "ShownText.h"
#include "TestDb.h"
#include "TillSettings.h"
#include "Utility.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Records, for every Force/Wait question, how many probes had slept before
// it and which buttons it offered as default and escape.
class CountingPrompt : public ScriptedPrompt
{
public:
    struct Asked
    {
        int sleeps;
        int defaultButton;
        int escapeButton;
    };

    int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                const QStringList& buttons, int defaultButton, int escapeButton) override
    {
        // Questions are recognised by their exact button labels; other messages, such as a
        // database error, go to the script without being noted. The note is taken before the
        // answer, so it holds the sleeps up to the question.
        if (buttons == QStringList{QStringLiteral("Force"), QStringLiteral("Wait")})
            asked.append({env->sleeps, defaultButton, escapeButton});
        return ScriptedPrompt::message(parent, icon, caption, text, buttons, defaultButton,
                                       escapeButton);
    }

    // Not owned, and read at every Force/Wait question, so it must be set before one can come up;
    // init() does so at once.
    FakeEnv* env = nullptr;
    QList<Asked> asked;
};

} // namespace

// Per-user work tables filled from a table and its archive, the wait for a
// table another station holds, and the table lock.
class WorkTablesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void names_data();
    void names();
    void copiesInvoiceLines_data();
    void copiesInvoiceLines();
    void copiesJournal();
    void waitsForTableInUse_data();
    void waitsForTableInUse();
    void failedCopyDropsTable();
    void ownToTheConnection();
    void ownLeftoverDroppedAtOnce();
    void dropTempTables();
    void lockTable_data();
    void lockTable();

private:
    void invoiceLine(const char* table, int number, int invoice, const char* description);
    QStringList descriptionsIn(const QString& table);

    TestDb db;
    TillSettings* store = nullptr;
    FakeEnv* env = nullptr;
    CountingPrompt* prompt = nullptr;
    Utility* u = nullptr;
};

void WorkTablesTest::init()
{
    CORVANE_CREATE_DB(db);
    store = new TillSettings;
    env = new FakeEnv;
    prompt = new CountingPrompt;
    prompt->env = env;
    u = new Utility;
    db.writeConnectionSettings();
    QVERIFY(u->initClass(true));
}

void WorkTablesTest::cleanup()
{
    // Reverse order of init(): Utility goes before the prompt and the environment, the prompt
    // before the env it points to, and the database is dropped last. The tests' second connections
    // are locals and have gone out of scope by then.
    delete u;
    delete prompt;
    delete env;
    delete store;
    db.drop();
}

void WorkTablesTest::invoiceLine(const char* table, int number, int invoice,
                                 const char* description)
{
    // A table name cannot be a bound value, so it is put into the statement text; the rest is
    // bound. The fixed quantity 1.5, price 12.34, discount 2.5 and tax mark Y are the values
    // copiesInvoiceLines() reads back.
    QSqlQuery q = Db::exec(
        QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, MyDate, Quantity, Category, "
                       "Price, Discount, Tax1, Description, Printed) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(QLatin1String(table)),
        {number, invoice, QStringLiteral("2026-03-14 09:15:00"), 1.5, QStringLiteral("Inventory"),
         12.34, 2.5, QStringLiteral("Y"), QString::fromLatin1(description), 0});
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
}

QStringList WorkTablesTest::descriptionsIn(const QString& table)
{
    QStringList out;
    // Sorted by MyNumber, so the result does not depend on the order of copying. A failed
    // statement gives no rows, so a table that is missing yields an empty list, which differs from
    // the lists the tests expect.
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Description FROM %1 ORDER BY MyNumber").arg(table));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void WorkTablesTest::names_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("journal");
    // Letters go to upper case, the blank is dropped and the dot becomes an underscore: Jo
    // Ann.Smith gives JOANN_SMITH behind either prefix.
    QTest::newRow("blank and dot") << "Jo Ann.Smith"
                                   << "TEMP_JOANN_SMITH"
                                   << "TEMPJ_JOANN_SMITH";
    QTest::newRow("administrator") << "Admin"
                                   << "TEMP_ADMIN"
                                   << "TEMPJ_ADMIN";
    // The semicolon, the blanks and the dashes are dropped, so what is left is one plain
    // identifier that cannot end the statement it is put into.
    QTest::newRow("statement in a name") << "x; DROP TABLE Clients --"
                                         << "TEMP_XDROPTABLECLIENTS"
                                         << "TEMPJ_XDROPTABLECLIENTS";
    QTest::newRow("quote") << "O'Neil"
                           << "TEMP_ONEIL"
                           << "TEMPJ_ONEIL";
}

void WorkTablesTest::names()
{
    QFETCH(QString, user);
    QFETCH(QString, lines);
    QFETCH(QString, journal);
    u->setWorkTableNames(user);
    QCOMPARE(u->tempTable, lines);
    QCOMPARE(u->tempJTable, journal);
    // initClass() puts the default names back, so names for a user have to be set after it and not
    // before.
    u->initClass(true);
    QCOMPARE(u->tempTable, QStringLiteral("temp"));
    QCOMPARE(u->tempJTable, QStringLiteral("tempj"));
}

void WorkTablesTest::copiesInvoiceLines_data()
{
    QTest::addColumn<bool>("includeArchive");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("live only") << false << QStringList{"LIVE ONE", "LIVE TWO"};
    QTest::newRow("with archive") << true << QStringList{"ARCHIVED", "LIVE ONE", "LIVE TWO"};
}

void WorkTablesTest::copiesInvoiceLines()
{
    QFETCH(bool, includeArchive);
    QFETCH(QStringList, expected);
    // Invoice 7 has one archived and two live lines, numbered 3, 10 and 12; the lines of invoice 8
    // must be kept out of both sources.
    invoiceLine("InvoiceItemArchive", 3, 7, "ARCHIVED");
    invoiceLine("InvoiceItemArchive", 4, 8, "OTHER ARCHIVED");
    invoiceLine("InvoiceItem", 10, 7, "LIVE ONE");
    invoiceLine("InvoiceItem", 11, 8, "OTHER");
    invoiceLine("InvoiceItem", 12, 7, "LIVE TWO");

    u->setWorkTableNames(QStringLiteral("Jo Ann.Smith"));
    u->makeTempInvoiceItemTable(QStringLiteral("WHERE InvoiceNumber=? ORDER BY MyNumber"),
                                includeArchive, {7});
    QCOMPARE(descriptionsIn(QStringLiteral("TEMP_JOANN_SMITH")), expected);
    QCOMPARE(env->sleeps, 0); // an absent table is made at once
    QCOMPARE(prompt->shown().size(), 0);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // Values keep their scale and the date its time on every engine.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Quantity, Price, Discount, Tax1, MyDate FROM TEMP_JOANN_SMITH "
                       "WHERE MyNumber=10"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 1.5);
    QCOMPARE(q.value(1).toDouble(), 12.34);
    QCOMPARE(q.value(2).toDouble(), 2.5);
    QCOMPARE(q.value(3).toString(), QStringLiteral("Y"));
    // Engines hand a date over in different forms, SQLite for one as text, so Db::toDateTime()
    // brings it to one type before the comparison.
    QCOMPARE(Db::toDateTime(q.value(4)), QDateTime(QDate(2026, 3, 14), QTime(9, 15)));
}

void WorkTablesTest::copiesJournal()
{
    const QString insert =
        QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, MyNumber, "
                       "Rounding) VALUES (?, ?, ?, ?, ?, ?)");
    // The amount needs more digits than single precision has: as a float 123456789.5 would come
    // back as 123456792. The row of account 6 below has to stay out of the copy.
    Db::exec(
        insert.arg(QLatin1String("Journal")),
        {5, QStringLiteral("I"), QStringLiteral("2026-03-14 09:15:00"), 123456789.5, 20, 0.02});
    Db::exec(insert.arg(QLatin1String("JournalArchive")),
             {5, QStringLiteral("RF"), QStringLiteral("2026-03-01 08:00:00"), -10.0, 19, 0.0});
    Db::exec(insert.arg(QLatin1String("Journal")),
             {6, QStringLiteral("R"), QStringLiteral("2026-03-14 09:15:00"), -1.0, 21, 0.0});

    u->setWorkTableNames(QStringLiteral("Admin"));
    u->makeTempJournalTable(QStringLiteral("WHERE AccountNumber=?"), true, {5});
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT Description, Amount, Rounding, MyDate FROM TEMPJ_ADMIN ORDER BY MyNumber"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("RF"));
    QCOMPARE(q.value(1).toDouble(), -10.0);
    QCOMPARE(Db::toDate(q.value(3)), QDate(2026, 3, 1));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("I")); // not padded to two characters
    QCOMPARE(q.value(1).toDouble(), 123456789.5);
    QCOMPARE(q.value(2).toDouble(), 0.02);
    QVERIFY(!q.next());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void WorkTablesTest::waitsForTableInUse_data()
{
    QTest::addColumn<bool>("journal");
    QTest::addColumn<QString>("question"); // as laid out, its lines kept
    // The two questions differ in wording and blank lines, and the invoice one is rich text while
    // the journal one is plain, so each row has its own expected layout.
    QTest::newRow("invoice lines")
        << false
        << "Corvane has been waiting quite a long time for\na temporary system resource."
           "\nShould I Force its use or Wait longer ?\nYou should only use Force if "
           "you know\nthere was an application crash and no\nother stations are busy !";
    QTest::newRow("journal")
        << true
        << "Corvane has been waiting quite a long time for\na temporary system resource."
           "\n\nShould I force its use or wait longer ?\n\nYou should only use Force if "
           "you know\nthere was an application crash and no\nother stations are busy !";
}

// Another station's table stands in the way. The first Force meets a view
// that DROP TABLE cannot remove (as if the table were back at once), so the
// question returns after five more probes; the second Force frees the name.
void WorkTablesTest::waitsForTableInUse()
{
    QFETCH(bool, journal);
    QFETCH(QString, question);
    u->setWorkTableNames(QStringLiteral("Jo Ann.Smith"));
    const QString name = journal ? u->tempJTable : u->tempTable;
    // The view is made through a second connection and is not temporary, so the first connection
    // meets a name it does not own, unlike the leftover in ownLeftoverDroppedAtOnce().
    QSqlDatabase other = db.openSecond();
    QSqlQuery view = Db::exec(
        QStringLiteral("CREATE VIEW %1 AS SELECT MyNumber FROM Invoice").arg(name), {}, other);
    QVERIFY2(!view.lastError().isValid(), qPrintable(Db::errorText(view)));
    // One row matches in either case, invoice 7 for the lines and MyNumber 7 for the journal,
    // which is the count of 1 at the end.
    invoiceLine("InvoiceItem", 10, 7, "LIVE ONE");
    if (journal)
        Db::exec(QStringLiteral(
            "INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
            "VALUES (5, 'I', '2026-03-14 09:15:00', 10, 7)"));

    // n is the running count of sleeps. Number 33 falls between the second question at 31 and the
    // third at 36, so the first Force meets the view and the second a real table. The hook holds
    // locals by reference and so must not run after this function.
    env->onSleep = [&](int n) {
        // A real table takes the view's place before the last question. Long
        // after it the other station gives the name up, so that a wrong count
        // fails the test instead of waiting for ever.
        if (n == 33) {
            Db::exec(QStringLiteral("DROP VIEW ") + name, {}, other);
            Db::exec(QStringLiteral("CREATE TABLE %1 (x INTEGER)").arg(name), {}, other);
        } else if (n == 60) {
            Db::exec(QStringLiteral("DROP TABLE ") + name, {}, other);
        }
    };
    // Answers are used up in this order. They are button positions, 0 for Force and 1 for Wait,
    // and the third goes to the error message that the failed DROP raises between two questions.
    prompt->answerMessage(1); // Wait
    prompt->answerMessage(0); // Force: the DROP fails
    prompt->answerMessage(0); // the database error
    prompt->answerMessage(0); // Force

    LogCapture log;
    if (journal)
        u->makeTempJournalTable(QStringLiteral("WHERE MyNumber=?"), false, {7});
    else
        u->makeTempInvoiceItemTable(QStringLiteral("WHERE InvoiceNumber=?"), false, {7});

    QCOMPARE(prompt->pending(), 0);
    QCOMPARE(prompt->unexpected(), 0);
    QCOMPARE(prompt->asked.size(), 3);
    // The first question comes after 16 sleeps; Wait buys 15 more, so the next is at 31; the
    // failed Force buys 5, so the last is at 36. The second Force works without another sleep,
    // which leaves the total at 36.
    QCOMPARE(prompt->asked[0].sleeps, 16);
    QCOMPARE(prompt->asked[1].sleeps, 31);
    QCOMPARE(prompt->asked[2].sleeps, 36);
    QCOMPARE(prompt->asked[0].defaultButton, 0); // Enter forces
    QCOMPARE(prompt->asked[0].escapeButton, 1);  // Escape waits
    QCOMPARE(env->sleeps, 36);
    // Four messages were shown, of which asked holds three: positions 0, 1 and 3 are questions and
    // position 2 is the database error.
    const auto& shown = prompt->shown();
    QCOMPARE(shown[0].caption, QStringLiteral("Corvane"));
    QCOMPARE(shown[0].rich, !journal);
    QCOMPARE(shown[0].rich ? shownRich(shown[0].text) : shown[0].text, question);
    QCOMPARE(shown[0].icon, Prompt::Information);
    QCOMPARE(shown[2].icon, Prompt::Warning);
    // The failed DROP told in words, the statement in the log.
    QCOMPARE(shown[2].text, DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("DROP TABLE ") + name), qPrintable(log.text()));

    // The table put in the way had no rows, so a count of 1 shows that it was replaced by the
    // copy.
    QSqlQuery made = Db::exec(QStringLiteral("SELECT COUNT(*) FROM ") + name);
    QVERIFY(made.next());
    QCOMPARE(made.value(0).toInt(), 1);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void WorkTablesTest::failedCopyDropsTable()
{
    u->setWorkTableNames(QStringLiteral("Admin"));
    prompt->answerMessage(0);
    {
        LogCapture log;
        // The condition names an unknown column, so the copying statement fails and the error is
        // told once, using up the one answer queued above.
        u->makeTempInvoiceItemTable(QStringLiteral("WHERE NoSuchColumn=?"), true, {7});
        QCOMPARE(prompt->shown().size(), 1);
        QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
        QVERIFY2(log.holds(QStringLiteral("FROM InvoiceItem WHERE NoSuchColumn")),
                 qPrintable(log.text()));
    }
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The table is gone, so the next copy starts at once.
    invoiceLine("InvoiceItem", 10, 7, "LIVE ONE");
    u->makeTempInvoiceItemTable(QStringLiteral("WHERE InvoiceNumber=?"), false, {7});
    QCOMPARE(env->sleeps, 0);
    QCOMPARE(descriptionsIn(QStringLiteral("TEMP_ADMIN")), QStringList{"LIVE ONE"});
}

// Another till of the same user neither sees the work tables nor waits for
// them: each builds its own at once.
void WorkTablesTest::ownToTheConnection()
{
    u->setWorkTableNames(QStringLiteral("Admin"));
    invoiceLine("InvoiceItem", 10, 7, "LIVE ONE");
    u->makeTempInvoiceItemTable(QStringLiteral("WHERE InvoiceNumber=?"), false, {7});
    QSqlDatabase other = db.openSecond();
    // A temporary table belongs to the connection that made it, so the same name is unknown here,
    // can be created again and can be dropped without touching the first till's rows.
    QVERIFY(Db::exec(QStringLiteral("SELECT COUNT(*) FROM TEMP_ADMIN"), {}, other)
                .lastError()
                .isValid());
    QVERIFY(!Db::exec(QStringLiteral("CREATE TEMPORARY TABLE TEMP_ADMIN (x INTEGER)"), {}, other)
                 .lastError()
                 .isValid());
    Db::exec(QStringLiteral("DROP TABLE TEMP_ADMIN"), {}, other);
    QCOMPARE(descriptionsIn(QStringLiteral("TEMP_ADMIN")), QStringList{"LIVE ONE"});
    QCOMPARE(env->sleeps, 0);
}

// A work table this connection left behind, as a statement that failed
// before the drop leaves it, is its own: the next build drops it and never
// waits for it.
void WorkTablesTest::ownLeftoverDroppedAtOnce()
{
    u->setWorkTableNames(QStringLiteral("Admin"));
    invoiceLine("InvoiceItem", 10, 7, "LIVE ONE");
    // The leftover has a single column x. Were it kept and reused, reading Description from it
    // would fail and the list at the end would be empty.
    QVERIFY(!Db::exec(QStringLiteral("CREATE TEMPORARY TABLE TEMP_ADMIN (x INTEGER)"))
                 .lastError()
                 .isValid());
    u->makeTempInvoiceItemTable(QStringLiteral("WHERE InvoiceNumber=?"), false, {7});
    QCOMPARE(env->sleeps, 0);
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(descriptionsIn(QStringLiteral("TEMP_ADMIN")), QStringList{"LIVE ONE"});
}

void WorkTablesTest::dropTempTables()
{
    u->setWorkTableNames(QStringLiteral("Admin"));
    u->dropTempTables(); // neither exists: nothing is shown
    QCOMPARE(prompt->shown().size(), 0);
    u->makeTempInvoiceItemTable(QStringLiteral("WHERE InvoiceNumber=?"), false, {7});
    u->makeTempJournalTable(QStringLiteral("WHERE MyNumber=?"), false, {7});
    u->dropTempTables();
    QVERIFY(Db::exec(QStringLiteral("SELECT COUNT(*) FROM TEMP_ADMIN")).lastError().isValid());
    QVERIFY(Db::exec(QStringLiteral("SELECT COUNT(*) FROM TEMPJ_ADMIN")).lastError().isValid());
    QCOMPARE(prompt->shown().size(), 0);
}

void WorkTablesTest::lockTable_data()
{
    QTest::addColumn<bool>("qtName");
    QTest::newRow("documented driver setting") << false;
    // "QMYSQL" once took no lock: the engine is the connection's.
    QTest::newRow("Qt driver name as setting") << true;
}

void WorkTablesTest::lockTable()
{
    QFETCH(bool, qtName);
    if (qtName)
        settings->writeEntry(QStringLiteral("/Global/DBDriver"),
                             Db::qtDriver(settings->readEntry(QStringLiteral("/Global/DBDriver"))));
    QSqlDatabase other = db.openSecond();
    const Db::Engine engine = TestDb::engineUnderTest();
    // Another till gives up after a second instead of waiting for the lock.
    if (engine == Db::Engine::MySql)
        Db::exec(QStringLiteral("SET SESSION lock_wait_timeout=1"), {}, other);
    else if (engine == Db::Engine::Postgres)
        Db::exec(QStringLiteral("SET lock_timeout='1s'"), {}, other);
    const QString read = QStringLiteral("SELECT COUNT(*) FROM Inventory");

    u->lockTable(QStringLiteral("Inventory"));
    QCOMPARE(prompt->shown().size(), 0);
    // On SQLite the other till's read is expected to succeed while the lock is held, on the other
    // engines to fail at its time limit. The same read passing after unlockTable() shows that the
    // failure came from the lock.
    QCOMPARE(Db::exec(read, {}, other).lastError().isValid(), engine != Db::Engine::Sqlite);
    QVERIFY(!Db::exec(read).lastError().isValid()); // the holder goes on
    u->unlockTable(QStringLiteral("Inventory"));
    QCOMPARE(prompt->shown().size(), 0);
    QVERIFY(!Db::exec(read, {}, other).lastError().isValid());
}

QTEST_MAIN(WorkTablesTest)
#include "tst_worktables.moc"
