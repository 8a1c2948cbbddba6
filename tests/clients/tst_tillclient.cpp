/*
 * Sets up a database, a print queue and settings on disk, runs the till as a child process, then
 * compares what the child reports with the rows it left in the database. main() serves both roles:
 * with the child's arguments the process becomes the till, otherwise it runs the test. Database,
 * queue and settings must be ready before the child starts, and the child must have ended before
 * its results are read.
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

// The whole till as a process of its own on the demo shop: Jo logs in,
// presses F1, types part of a client's name and Enter, scans a can of cola
// and presses F8. The invoice is on that client's account and waits on the
// receipt page.
class TillClientTest : public QObject
{
    Q_OBJECT

private slots:
    void saleOnAccount();
};

void TillClientTest::saleOnAccount()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                     {LoginCode::hash(QStringLiteral("1111"))})
                .isActive());
    // A missing client gives an invalid value, which toInt() turns into 0; the check below then
    // stops the test before a sale is made.
    const int acme =
        Db::scalar(
            QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='ACME PLUMBING CC'"))
            .toInt();
    QVERIFY(acme > 0);

    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), cups.queue());
    // Written out before the child starts, because a separate process cannot see entries held in
    // this one's memory.
    settings->sync();

    // The child inherits these variables when it starts; they are removed right afterwards so that
    // nothing started later picks them up.
    qputenv("CORVANE_CHILD_CLIENT", "plumb");
    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    QProcess child;
    TillChild::start(child, s.folder(), QStringLiteral("1111"), 60000);
    qunsetenv("CORVANE_CHILD_CLIENT");
    qunsetenv("CORVANE_CHILD_SCAN");
    // The result is kept and checked after the child's own, so a failed run shows its exit code
    // first.
    const bool printed = cups.waitForJobs(1, 30000);
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.sold);
    QCOMPARE(run.prompts, QStringList());
    QVERIFY(printed);

    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT i.MyNumber, i.AccountNumber, j.Amount FROM Invoice i "
                                "JOIN Journal j ON j.MyNumber=i.MyNumber AND j.Description='I'"));
    QVERIFY(q.next());
    const int invNo = q.value(0).toInt();
    QCOMPARE(q.value(1).toInt(), acme);
    const double amount = q.value(2).toDouble();
    QVERIFY(!q.next());
    // A pay list row is text with fields parted by '|': the invoice number first, then the amount.
    QCOMPARE(run.payList.size(), 1);
    QCOMPARE(run.payList.first().section(QLatin1Char('|'), 0, 0), QString::number(invNo));
    QCOMPARE(run.payList.first().section(QLatin1Char('|'), 1, 1).toDouble(), amount);
}

int main(int argc, char** argv)
{
    // Decided before a QApplication is made here, since a process can hold one at a time.
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    TillClientTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tillclient.moc"
