/*
 * Starts this same program again as a child till, steers it through environment variables and
 * checks what it reports back: its exit code, dialogs, viewer rows and prompts. Parent and child
 * share no memory, so database rows, connection settings and variables all have to be in place
 * before the child starts. The second test runs two children in turn, and the sale made by the
 * first is what the second one's report has to show.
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
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// The whole till as a process of its own: Admin logs in and runs "&Actions"
// from the menu; the viewer lists the newest entry first and the default
// answer to the clearing question keeps the log.
class TillReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void actionLogFromTheMenu();
    void dailyStockSalesAfterASale();
};

void TillReportsTest::actionLogFromTheMenu()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    // The table holds the hash of the login code, while the child is given the plain code to log
    // in with.
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                           {LoginCode::hash(QStringLiteral("9999"))});
    QVERIFY(q.isActive());
    const QString insert = QStringLiteral(
        "INSERT INTO Actions (MyDate, Who, Action, Info, Status) VALUES (?, ?, ?, ?, ?)");
    QVERIFY(Db::exec(insert, {"2016-03-06 18:30:05", "JO", "NEWER", "", "0"}).isActive());
    // This entry has the earlier date but is inserted last, and is expected in the viewer's first
    // row: newest means last written, not latest by MyDate.
    QVERIFY(Db::exec(insert, {"2016-03-05 14:07:09", "HOST TILL2", "NEWEST", "BY KEY", "3"})
                .isActive());

    TillSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    // The child reads the settings in another process, so they have to be written out before it
    // starts.
    settings->sync();

    qputenv("CORVANE_CHILD_ACTION", "ViewReportsGroupActionsAction");
    const TillChild::Run run = TillChild::run(s.folder(), QStringLiteral("9999"), 60000);
    // Removed at once, so that a till started later in this process does not inherit the action.
    qunsetenv("CORVANE_CHILD_ACTION");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.acted);
    QVERIFY(run.done);
    QCOMPARE(run.dialogs, QStringList{QStringLiteral("Reporter|Corvane Reporter")});
    QCOMPARE(run.rows.size(), 2);
    QVERIFY2(run.rows.at(0).endsWith(QStringLiteral("|HOST TILL2|NEWEST|BY KEY")),
             qPrintable(run.rows.at(0)));
    QVERIFY(run.rows.at(1).contains(QStringLiteral("|JO|NEWER|")));
    QCOMPARE(run.prompts,
             QStringList{QStringLiteral("Corvane|Do you wish to clear the Action log ?")});
    // Still the two rows inserted above: the log was not cleared, and the run left no entry of its
    // own.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), 2);
}

// Jo sells a can of cola on the demo shop; then Admin runs "Daily Stock
// Sales" from the menu, closes the date picker (today) and the viewer lists
// the can's code with its quantity and the totals.
void TillReportsTest::dailyStockSalesAfterASale()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const auto& [name, code] : {std::pair{"Jo", "1111"}, std::pair{"Admin", "9999"}})
        QVERIFY(Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name=?"),
                         {LoginCode::hash(QLatin1String(code)), QLatin1String(name)})
                    .isActive());
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    // The sale prints its slip to the test's own CUPS queue, whose job count then tells when the
    // sale has got that far.
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), cups.queue());
    settings->sync();

    // One clock for both tills: the day picked is the sale's.
    qputenv("CORVANE_CHILD_NOW", "2026-03-14T10:30:00");
    const QString can = QStringLiteral("6001234500018");
    qputenv("CORVANE_CHILD_SCAN", can.toLatin1());
    QProcess seller;
    TillChild::start(seller, s.folder(), QStringLiteral("1111"), 60000);
    // The seller received its copy of the environment when it started, so the variable can go now;
    // the reporting till must not scan the can again.
    qunsetenv("CORVANE_CHILD_SCAN");
    // Waits for the slip while the seller is still running, and only then collects its result.
    QVERIFY(cups.waitForJobs(1, 30000));
    const TillChild::Run sale = TillChild::finish(seller);
    QCOMPARE(sale.exitCode, 0);
    QVERIFY(sale.sold);

    qputenv("CORVANE_CHILD_ACTION", "ViewReportsGroupDaily_Stock_SalesAction");
    const TillChild::Run run = TillChild::run(s.folder(), QStringLiteral("9999"), 60000);
    qunsetenv("CORVANE_CHILD_ACTION");
    qunsetenv("CORVANE_CHILD_NOW");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.acted);
    QCOMPARE(run.dialogs,
             (QStringList{"DateDialog|Stock Sales for ..", "Reporter|Corvane Reporter"}));
    QCOMPARE(run.rows.size(), 2);
    QVERIFY2(run.rows.at(0).startsWith(can + QStringLiteral("|")), qPrintable(run.rows.at(0)));
    QVERIFY2(run.rows.at(0).contains(QStringLiteral("|COLA 330ML CAN|1|")),
             qPrintable(run.rows.at(0)));
    // The totals row follows the single item row and leaves the code column empty.
    QVERIFY2(run.rows.at(1).startsWith(QStringLiteral("||Totals||")), qPrintable(run.rows.at(1)));
}

int main(int argc, char** argv)
{
    // Has to come first: a child takes this branch and never reaches the tests, which would
    // otherwise start further children.
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    TillReportsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tillreports.moc"
