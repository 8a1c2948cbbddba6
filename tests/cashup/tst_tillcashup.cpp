/*
 * Drives the till as a separate child process against a freshly built demo shop and checks, from
 * what it printed, prompted and stored, how cash up, the day's listing and month end behave with
 * and without the right to run them. init() prepares the database, login codes, two print queues
 * and the settings; runTill() then hands a login code, a scan and a menu action to the child and
 * returns its Run. Settings must be synced and the environment set before the child starts,
 * because it reads them from outside this process. The tests look at the queues and tables after
 * the child has finished.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "TestCups.h"
#include "TestDb.h"
#include "TillSettings.h"
#include "TillChild.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// The whole till as a process of its own (TillChild) on the demo shop: a
// sale, then "&Cash Up" from the menu in process mode with the mail printer
// on a print queue.
class TillCashUpTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saleThenCashUp();
    void cashUpRefusedWithoutTheRight();
    void saleThenCashDate();
    void monthEndAsAdmin();
    void monthEndRefusedWithoutTheRight();

private:
    // jobs is how many documents to wait for on the mail queue; 0 skips the wait, as the refused
    // runs do. An empty scan runs the action without a sale first.
    TillChild::Run runTill(const char* code, const QString& scan, int jobs,
                           const char* action = "fileCashUpAction");
    int count(const QString& sql);

    // The tills' clock: the day's documents and the month stay those of the
    // sale whenever the test runs.
    const QDateTime tillTime = QDateTime(QDate(2026, 3, 14), QTime(10, 30));
    TestDb db;
    // The tests count jobs on mail alone. Whatever goes to the invoice printer lands on slips, so
    // it cannot upset the five or three documents expected.
    TestCups* mail = nullptr;
    TestCups* slips = nullptr;
    TillSettings* store = nullptr;
};

void TillCashUpTest::init()
{
    CORVANE_CREATE_DB(db);
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Jo may not cash up, Sam may.
    QVERIFY(Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                     {LoginCode::hash(QStringLiteral("1111"))})
                .isActive());
    // The table holds a hash, while the tests pass the plain code to runTill(): "2222" runs the
    // till as Sam, "1111" as Jo.
    QVERIFY(Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Sam'"),
                     {LoginCode::hash(QStringLiteral("2222"))})
                .isActive());
    mail = new TestCups;
    slips = new TestCups;
    CORVANE_START_CUPS(*mail);
    CORVANE_START_CUPS(*slips);
    store = new TillSettings;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), slips->queue());
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"), mail->queue());
    // The child is another process, so entries still held in memory here would not reach it. A
    // test that writes more settings has to sync again before runTill().
    settings->sync();
}

void TillCashUpTest::cleanup()
{
    delete store;
    delete slips;
    delete mail;
    // A check that fails in init() ends it early and cleanup() still runs. Null pointers make the
    // deletes harmless then, where stale ones would free the previous test's objects twice.
    store = nullptr;
    slips = mail = nullptr;
    db.drop();
}

TillChild::Run TillCashUpTest::runTill(const char* code, const QString& scan, int jobs,
                                       const char* action)
{
    // A child process inherits the environment as it is at its start, so these are set before
    // start() and can be cleared straight after it without affecting the running till.
    qputenv("CORVANE_CHILD_SCAN", scan.toLatin1());
    qputenv("CORVANE_CHILD_ACTION", action);
    qputenv("CORVANE_CHILD_PRINT", "1");
    qputenv("CORVANE_CHILD_ENABLE", "1");
    qputenv("CORVANE_CHILD_NOW", tillTime.toString(Qt::ISODate).toLatin1());
    QProcess child;
    TillChild::start(child, store->folder(), QString::fromLatin1(code), 60000);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_ACTION");
    qunsetenv("CORVANE_CHILD_PRINT");
    qunsetenv("CORVANE_CHILD_ENABLE");
    qunsetenv("CORVANE_CHILD_NOW");
    // The wait comes before finish(), while the child's documents may still be on their way to the
    // queue.
    if (jobs > 0)
        mail->waitForJobs(jobs, 30000);
    return TillChild::finish(child);
}

int TillCashUpTest::count(const QString& sql)
{
    return Db::scalar(sql).toInt();
}

void TillCashUpTest::saleThenCashUp()
{
    // One sale of one item, then the default action, cash up. Its five documents run from the
    // account movements (job 0) to the item sold (job 4).
    const TillChild::Run run = runTill("2222", QStringLiteral("6001234500018"), 5);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.sold);
    QVERIFY(run.acted);
    QVERIFY(run.done);

    QCOMPARE(mail->jobs().size(), 5);
    QVERIFY(mail->jobs().at(0).contains("Movements Per Account"));
    QVERIFY(mail->jobs().at(4).contains("COLA 330ML CAN"));
    // Cash up posts the day: no journal row is left with a status other than 'P', and the sale's
    // single item has moved from InvoiceItem to InvoiceItemArchive.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status<>'P'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItemArchive")), 1);
}

// Jo's menu may say otherwise: the right is read when the cash-up runs.
void TillCashUpTest::cashUpRefusedWithoutTheRight()
{
    const TillChild::Run run = runTill("1111", QString(), 0);
    // A refusal is not a failed run: the child still exits with 0 and the action still counts as
    // triggered. It shows in the prompt, recorded as caption|text, and in the empty queue.
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.acted);
    QCOMPARE(run.prompts, QStringList{QStringLiteral("Corvane - Cash Up|Operation cancelled")});
    QCOMPARE(mail->jobs().size(), 0);
}

// "Cash &Date" asks the day on the date picker (closed, so today) and shows
// the five documents of the day's sale; nothing is posted and no work table
// is left.
void TillCashUpTest::saleThenCashDate()
{
    // The work tables are the till's own: only its connection could see them.
    qputenv("CORVANE_CHILD_PROBE", "SELECT COUNT(*) FROM TEMP_SAM;SELECT COUNT(*) FROM TEMPJ_SAM");
    const TillChild::Run run =
        runTill("2222", QStringLiteral("6001234500018"), 5, "fileAdminGroupCash_DateAction");
    // runTill() does not clear this variable, so it is removed here to keep the probe out of later
    // tests' children.
    qunsetenv("CORVANE_CHILD_PROBE");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.sold);
    QVERIFY(run.acted);
    // The probes are split at the semicolon and reported one by one as statement|result. Failing
    // here is the wanted outcome: on the till's own connection the tables no longer exist.
    QCOMPARE(run.probes, (QStringList{"SELECT COUNT(*) FROM TEMP_SAM|failed",
                                      "SELECT COUNT(*) FROM TEMPJ_SAM|failed"}));

    QCOMPARE(mail->jobs().size(), 5);
    QVERIFY(mail->jobs().at(0).contains("Movements Per Account"));
    QVERIFY(mail->jobs().at(4).contains("COLA 330ML CAN"));
    // The reverse of a cash up: no row is posted and the item stays in InvoiceItem, so the day can
    // still be cashed up afterwards.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status='P'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 1);
}

// "&Month End" as Admin: the picker closed (this month), the three period
// documents of this month's sale printed on the mail queue, the status text
// while it runs and the log row afterwards; nothing posted.
void TillCashUpTest::monthEndAsAdmin()
{
    QVERIFY(Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                     {LoginCode::hash(QStringLiteral("1234"))})
                .isActive());
    // The rows are dated by the child's clock, 14 March 2026. With the real date they would fall
    // outside the month the child reports on.
    const QString now = Db::dateTimeText(tillTime);
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, "
                                    "Category, Code, Price, Description) "
                                    "VALUES (900, ?, 1, 'Inventory', 'X', 12.34, 'X')"),
                     {now})
                .isActive());
    // Invoice 900 appears in both tables with the same 12.34, the amount looked for in the first
    // document.
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, "
                                    "Amount, MyNumber) VALUES (1, 'I', ?, 12.34, 900)"),
                     {now})
                .isActive());
    // The log row checked below depends on this entry, and init() has already synced, hence the
    // second sync.
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    settings->sync();
    const TillChild::Run run = runTill("1234", QString(), 3, "fileMonthEndAction");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.acted);
    QVERIFY(run.dialogs.contains(QStringLiteral("DateDialog|Month End")));
    QVERIFY(run.statuses.contains(QStringLiteral("Performing Month End ...")));

    QCOMPARE(mail->jobs().size(), 3);
    QVERIFY(mail->jobs().at(0).contains("Daily Takings"));
    QVERIFY(mail->jobs().at(0).contains("12.34"));
    QVERIFY(mail->jobs().at(1).contains("Income By Department"));
    QVERIFY(mail->jobs().at(2).contains("Taxes And Payments"));
    // The 01 in the format is literal text, so the month is logged by its first day: 2026-03-01
    // for a clock at 14 March.
    const QString month = tillTime.date().toString(QStringLiteral("yyyy-MM-01"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='MONTH END' "
                                  "AND Who='ADMIN' AND Info='FOR THE MONTH %1'")
                       .arg(month)),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status='P'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 1);
}

void TillCashUpTest::monthEndRefusedWithoutTheRight()
{
    const TillChild::Run run = runTill("1111", QString(), 0, "fileMonthEndAction");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.acted);
    QCOMPARE(run.prompts, QStringList{QStringLiteral("Month End|Operation cancelled")});
    QCOMPARE(mail->jobs().size(), 0);
}

int main(int argc, char** argv)
{
    // The test starts its own executable again as the till. That case is told apart before the
    // QApplication below is made, so the child never enters the tests.
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    TillCashUpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tillcashup.moc"
