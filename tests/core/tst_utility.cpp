/*
 * Runs the application object against a freshly opened shop database and compares what it reports
 * with rows the tests write themselves. A test usually changes a table or setting, has initClass
 * read the store details again where they matter, and then asks the getters, the account
 * selection, the balance or the action log. Failures are provoked on purpose, by a dropped table,
 * a held lock or a bad statement, and are judged by the scripted prompt, the captured log and the
 * application's override cursor, which must be gone once the work ends.
 */
#include "Busy.h"
#include "Config.h"
#include "Db.h"
#include "DbFailure.h"
#include "LogCapture.h"
#include "Palettes.h"
#include "TestDb.h"
#include "TillFixture.h"
#include "Transaction.h"
#include "Utility.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <optional>

// The application object over a shop database: store details, accounts,
// balances, the action log and the database error display.
class UtilityTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and around each data row, so no
    // case sees the tables or the object of the one before.
    void init();
    void cleanup();

    void storeDetails();
    void missingStoreRow();
    void failedStoreQuery();
    void unresolvedHost();
    // Qt Test calls a slot ending in _data first and then its partner once per row, with the row's
    // values fetched by column name.
    void palettes_data();
    void palettes();
    void cashAccount();
    void setDetails_data();
    void setDetails();
    void balances();
    void actionLog();
    void actionLogWaitsForLock();
    void dbErrorRestoresCursorOnce();

private:
    void post(int acc, const char* code, double amount, double rounding, int number);

    // Made in init and deleted in cleanup; null between tests.
    Utility* u = nullptr;
};

// The database and the shop are opened before the object is made, and cleanup goes the other way
// round, so the object lives wholly inside an open shop.
void UtilityTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    u = new Utility;
}

void UtilityTest::cleanup()
{
    delete u;
    u = nullptr;
    closeShop(false);
}

// Adds one journal row for an account. The date is the same for all rows, so only the account,
// code, amounts and number can make a difference to a balance.
void UtilityTest::post(int acc, const char* code, double amount, double rounding, int number)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                                "Rounding, MyNumber) VALUES (?, ?, ?, ?, ?, ?)"),
                 {acc, QString::fromLatin1(code), QStringLiteral("2026-03-01 10:00:00"), amount,
                  rounding, number});
    // showDBError returns true when the query failed, hence the negation.
    QVERIFY2(!u->showDBError(q), "journal insert");
}

void UtilityTest::storeDetails()
{
    // Without a WHERE clause the update reaches whatever row the table holds, so the test need not
    // know its key.
    Db::exec(
        QStringLiteral("UPDATE SysInfo SET ALINE1=?, Tax1=?, Tax1Name=?, TaxMode=?, Rounding=?, "
                       "Tier2DiscJ=?, Tier1Markup=?, OnlineUrl=?"),
        {QStringLiteral("THE SHOP"), 0.14, QStringLiteral("VAT"), QStringLiteral("E"), 5, 7.5, 1.4,
         QStringLiteral("shop.example")});
    QVERIFY(u->initClass(true));
    QCOMPARE(u->getCompanyName(), QStringLiteral("THE SHOP"));
    QCOMPARE(u->getTax1(), 0.14);
    QCOMPARE(u->getTax1Name(), QStringLiteral("VAT"));
    QCOMPARE(u->getTaxMode(), Utility::Exclusive);
    QCOMPARE(u->getRoundingUnit(), 5);
    // The value was stored in Tier2DiscJ: the first argument is the tier and the second the letter
    // counted from A as 0, which makes J 9.
    QCOMPARE(u->getDiscount(2, 9), 7.5);
    // The markup was stored as the number 1.4 but is handed out as text.
    QCOMPARE(u->getMarkupValue(1), QStringLiteral("1.4"));
    QCOMPARE(u->getOnlineUrl(), QStringLiteral("shop.example"));
    QCOMPARE(u->tempTable, QStringLiteral("temp"));
    QCOMPARE(u->tempJTable, QStringLiteral("tempj"));
    QCOMPARE(u->getHostName(), QStringLiteral("till1"));

    // The same letter in lower case, read by a second initClass, has to move the mode away from
    // the Exclusive found above.
    Db::exec(QStringLiteral("UPDATE SysInfo SET TaxMode=?"), {QStringLiteral("e")});
    u->initClass(true);
    QCOMPARE(u->getTaxMode(), Utility::Inclusive); // only "E" means exclusive
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The argument decides how a missing row is taken: with false initClass succeeds silently, with
// true it tells the user and returns false.
void UtilityTest::missingStoreRow()
{
    Db::exec(QStringLiteral("DELETE FROM SysInfo"));
    QVERIFY(u->initClass(false)); // start-up goes on with empty details
    QCOMPARE(u->getCompanyName(), QString());
    QCOMPARE(u->getTax1(), 0.0);

    // The answer is queued before the call, because the box opens while initClass is still
    // running.
    prompt->answerMessage(0);
    QVERIFY(!u->initClass(true));
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane"));
    QCOMPARE(prompt->lastText(), QStringLiteral("No Store details were located in the database"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void UtilityTest::failedStoreQuery()
{
    // A dropped table makes the query itself fail, unlike the merely empty table of
    // missingStoreRow, so here even initClass(false) must return false.
    Db::exec(QStringLiteral("DROP TABLE SysInfo"));
    prompt->answerMessage(0);
    // The capture has to exist before initClass runs, or the logged statement would be missed.
    LogCapture log;
    QVERIFY(!u->initClass(false));
    // Told in words; the statement goes to the log.
    QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("FROM SysInfo")), qPrintable(log.text()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void UtilityTest::unresolvedHost()
{
    env->resolves = false;
    u->initClass(false);
    QCOMPARE(u->getHostName(), QStringLiteral("unknown"));
}

void UtilityTest::palettes_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("plain 0") << 0;
    QTest::newRow("text 1") << 1;
    QTest::newRow("faces 2") << 2;
    QTest::newRow("plain 3") << 3;
}

void UtilityTest::palettes()
{
    QFETCH(int, mode);
    settings->writeEntry(QStringLiteral("/Global/ButtonColourMode"), mode);
    // Taken after the setting was written, so that the palettes are built for this row's mode.
    const Palettes fresh = Palettes::current();
    const QPalette app = QApplication::palette();
    const QPalette* all[] = {&fresh.redPal,   &fresh.greenPal,     &fresh.bluePal,
                             &fresh.cyanPal,  &fresh.pinkPal,      &fresh.yellowPal,
                             &fresh.mauvePal, &fresh.lightGreenPal};
    // Modes 0 and 3 leave all eight palettes equal to the application's own; 3 shows that a number
    // beyond the two coloured modes changes nothing.
    if (mode == 0 || mode == 3) {
        for (const QPalette* p : all)
            QVERIFY(*p == app);
    } else if (mode == 1) {
        // Mode 1 colours only the button text. Yellow is the exception and keeps the application
        // palette.
        QCOMPARE(fresh.redPal.color(QPalette::ButtonText), QColor(255, 0, 0));
        QCOMPARE(fresh.mauvePal.color(QPalette::ButtonText), QColor(138, 46, 138));
        QVERIFY(fresh.yellowPal == app);
    } else {
        // Mode 2 colours the button face and picks a text colour to go with it: pale yellow on
        // red, white on blue.
        QCOMPARE(fresh.redPal.color(QPalette::Button), QColor(255, 0, 0));
        QCOMPARE(fresh.redPal.color(QPalette::ButtonText), QColor(255, 255, 192));
        QCOMPARE(fresh.yellowPal.color(QPalette::Button), QColor(255, 255, 0));
        QCOMPARE(fresh.bluePal.color(QPalette::ButtonText), QColor(255, 255, 255));
    }
}

void UtilityTest::cashAccount()
{
    // The login name is looked up whole, with its blank and dot. A login without a row falls back
    // to account 1.
    Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, CashAcc) VALUES (?, ?, ?)"),
             {QStringLiteral("Jo Ann.Smith"), QString(), 12});
    u->setLogin(QStringLiteral("Jo Ann.Smith"));
    QCOMPARE(u->getCashAccountNumber(), 12);
    u->setLogin(QStringLiteral("noone"));
    QCOMPARE(u->getCashAccountNumber(), 1);
}

void UtilityTest::setDetails_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("after");
    // Account 1 stays selected on request 0 although Jo's own cash account is 12; the next row
    // starts from 57 and request 1 leads to 12.
    QTest::newRow("cash kept at 1") << "Jo" << 1 << 0 << 1;
    QTest::newRow("cash of the user") << "Jo" << 57 << 1 << 12;
    // The stored name is "Jo", so the lookup must not depend on upper or lower case.
    QTest::newRow("user in another case") << "JO" << 57 << 0 << 12;
    // The shop's cash account, never 0, which is no client.
    QTest::newRow("no user row") << "noone" << 57 << 0 << 1;
    // Unlike 0 and 1, the requests -1 and 300 are taken as the account number itself.
    QTest::newRow("clear") << "Jo" << 57 << -1 << -1;
    QTest::newRow("client") << "Jo" << 1 << 300 << 300;
}

void UtilityTest::setDetails()
{
    QFETCH(QString, login);
    QFETCH(int, before);
    QFETCH(int, request);
    QFETCH(int, after);
    Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, CashAcc) VALUES (?, ?, ?)"),
             {QStringLiteral("Jo"), QString(), 12});
    u->setLogin(login);
    // The account held before matters: request 0 leaves 1 alone but turns 57 into the cash
    // account.
    u->setAccountNumber(before);
    u->setDetails(request);
    QCOMPARE(u->getAccountNumber(), after);
}

void UtilityTest::balances()
{
    post(7, "I", 100.00, 0.02, 1);
    post(7, "R", -50.00, 0, 2);
    post(7, "Q", 30.00, 0, 3);
    post(7, "VI", 20.00, 0, 4);
    post(7, "VR", 10.00, 0, 5);
    post(7, "IA", 5.00, 0, 6);
    // Another account's row, which must not leak into the balance of account 7.
    post(8, "I", 999.00, 0, 7);
    QCOMPARE(u->getBalBF(7, true), 54.98);
    QCOMPARE(u->getBalBF(7, false), 49.98);
    // An int picks another overload than a bool, so 1 and true are not interchangeable here.
    // Without the 99.98 of invoice 1, -50.00 and 5.00 remain.
    QCOMPARE(u->getBalBF(7, 1), -45.0); // before invoice 1
    QCOMPARE(u->getBalBF(9, true), 0.0);
    // A Q row and a VI row of the same amount leave the balance at zero.
    post(10, "Q", 30.00, 0, 8);
    post(10, "VI", 30.00, 0, 9);
    QCOMPARE(u->getBalBF(10, true), 0.0);
}

void UtilityTest::actionLog()
{
    u->logAction(QStringLiteral("Start up"), QString(), QStringLiteral("Host till1"), '3');
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), 0); // log off

    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    // The store details are read again after the switch is written and before the next entry, so
    // that the log is on for the two calls below.
    u->initClass(false);
    u->logAction(QStringLiteral("Start up"), QString(), QStringLiteral("Host till1"), '3');
    u->logAction(QStringLiteral("Client O'Neil"), QStringLiteral("two\nlines"), QString(), '0');
    // Sorting by id gives the rows back in the order they were logged.
    QSqlQuery q(
        QStringLiteral("SELECT MyDate, Action, Who, Info, Status FROM Actions ORDER BY id"));
    QVERIFY(q.next());
    QCOMPARE(Db::dateTimeText(Db::toDateTime(q.value(0))), QStringLiteral("2026-03-14 10:30:00"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("START UP"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("HOST TILL1"));
    QCOMPARE(q.value(3).toString(), QString());
    // The status is passed as the character '3' and stored as the number 3.
    QCOMPARE(q.value(4).toInt(), 3);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("CLIENT O'NEIL"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("NOONE"));
    // On SQLite the line feed is kept as a backslash and a small n. The n is small because the
    // replacement comes after the upper-casing; done before, it would read N.
    const bool sqlite = TestDb::engineUnderTest() == Db::Engine::Sqlite;
    QCOMPARE(q.value(3).toString(),
             sqlite ? QStringLiteral("TWO\\nLINES") : QStringLiteral("TWO\nLINES"));
}

// Another connection holds the action log's table past the lock timeout:
// the row waits without a box and is written, before the next one, once
// the lock is gone.
void UtilityTest::actionLogWaitsForLock()
{
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    u->initClass(false);
    const Db::Engine engine = TestDb::engineUnderTest();
    // This connection gives up on a lock soon.
    const QString shortWait =
        engine == Db::Engine::Sqlite  ? QStringLiteral("PRAGMA busy_timeout=200")
        : engine == Db::Engine::MySql ? QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")
                                      : QStringLiteral("SET lock_timeout='200ms'");
    QVERIFY(Db::exec(shortWait).isActive());
    Db::alignLockWaits();
    {
        // The outer block ends the life of this handle before removeDatabase is called, as Qt
        // requires that no copy of a connection is left then. The inner block ends the transaction
        // or lock earlier still, while the connection is open.
        QSqlDatabase other = db.openSecond(QStringLiteral("locker"));
        {
            // SQLite has no table lock: a write in a transaction holds the file.
            std::optional<Db::Transaction> writing;
            // Only one of the two is filled, depending on the engine, and either is let go at the
            // end of the inner block.
            std::optional<Db::TableLock> lock;
            if (engine == Db::Engine::Sqlite) {
                writing.emplace(other);
                QVERIFY(Db::exec(QStringLiteral("DELETE FROM Actions"), {}, other).isActive());
            } else {
                lock.emplace(QStringLiteral("Actions"), other);
                QVERIFY(lock->locked().isActive());
            }
            u->logAction(QStringLiteral("First"), QStringLiteral("one"), QString(), '1');
            QCOMPARE(prompt->shown().size(), 0);
        }
        // The lock is gone by now but nothing has retried yet, so the first row is still waiting
        // in the program.
        QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    // This call writes the waiting row first and then its own, which the order by id below shows.
    u->logAction(QStringLiteral("Second"), QStringLiteral("two"), QString(), '1');
    QCOMPARE(prompt->shown().size(), 0);
    QSqlQuery q(QStringLiteral("SELECT Action, Info FROM Actions ORDER BY id"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    QCOMPARE(rows, QStringList({"FIRST|ONE", "SECOND|TWO"}));
}

void UtilityTest::dbErrorRestoresCursorOnce()
{
    // Neither a query that worked nor one that never ran counts as an error, and no box is shown
    // for them.
    QSqlQuery good = Db::exec(QStringLiteral("SELECT COUNT(*) FROM Actions"));
    QVERIFY(!u->showDBError(good));
    QVERIFY(!u->showDBError(QSqlQuery()));
    QCOMPARE(prompt->shown().size(), 0);

    {
        // Two waits are nested so that the test can tell taking one away from clearing them all.
        Busy::Scope outer;
        Busy::Scope inner;
        prompt->answerMessage(0);
        LogCapture log;
        QSqlQuery bad = Db::exec(QStringLiteral("SELECT Nothing FROM NoSuchTable"));
        QVERIFY(u->showDBError(bad));
        QCOMPARE(prompt->shown().last().icon, Prompt::Warning);
        QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
        // The database's text and the statement are in the log.
        QVERIFY2(log.holds(bad.lastError().databaseText()), qPrintable(log.text()));
        QVERIFY2(log.holds(QStringLiteral("SELECT Nothing FROM NoSuchTable")),
                 qPrintable(log.text()));
        // The box took the inner wait away; the outer one still shows.
        QVERIFY(!inner.isShown());
        QVERIFY(outer.isShown());
        QVERIFY(QApplication::overrideCursor() != nullptr);
    }
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// QTEST_MAIN supplies main() with the application object that the palette and cursor checks need.
// The moc file is included because the class is declared in a source file and not in a header.
QTEST_MAIN(UtilityTest)
#include "tst_utility.moc"
