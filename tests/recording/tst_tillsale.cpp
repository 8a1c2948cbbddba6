#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "TestCups.h"
#include "TestDb.h"
#include "TestSettings.h"
#include "TillChild.h"

#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// The whole till as a process of its own (TillChild) on the demo shop: Jo
// logs in on the keypad, scans a can of cola, presses F8; the invoice is
// issued on the slip queue and the stock taken off.
class TillSaleTest : public QObject
{
    Q_OBJECT

private slots:
    void scanAndProcess();
};

void TillSaleTest::scanAndProcess()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                           {LoginCode::hash(QStringLiteral("1111"))});
    QVERIFY(q.isActive());
    const QString can = QStringLiteral("6001234500018");
    auto stock = [&can] {
        return Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {can})
            .toDouble();
    };
    const double before = stock();
    const int cashAccount =
        Db::scalar(QStringLiteral("SELECT CashAcc FROM Personel WHERE Name='Jo'")).toInt();

    TestCups cups;
    CORVANE_START_CUPS(cups);
    TestSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), cups.queue());
    settings->sync();

    qputenv("CORVANE_CHILD_SCAN", can.toLatin1());
    QProcess child;
    TillChild::start(child, s.folder(), QStringLiteral("1111"), 60000);
    qunsetenv("CORVANE_CHILD_SCAN");
    // The job reaches the queue while the till runs.
    const bool printed = cups.waitForJobs(1, 30000);
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.sold);
    QVERIFY(run.done);
    QCOMPARE(run.prompts, QStringList());
    QVERIFY(printed);

    q = Db::exec(QStringLiteral("SELECT MyNumber, AccountNumber, Status FROM Invoice"));
    QVERIFY(q.next());
    const int invNo = q.value(0).toInt();
    QCOMPARE(q.value(1).toInt(), cashAccount);
    QCOMPARE(q.value(2).toString(), QStringLiteral("C"));
    QVERIFY(!q.next());
    q = Db::exec(QStringLiteral("SELECT Code, Quantity, Description FROM InvoiceItem WHERE InvoiceNumber=?"),
                 {invNo});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), can);
    QCOMPARE(q.value(1).toDouble(), 1.0);
    QCOMPARE(q.value(2).toString(), QStringLiteral("COLA 330ML CAN"));
    QVERIFY(!q.next());
    QCOMPARE(stock(), before - 1);
    QVERIFY(cups.jobs().at(0).contains("COLA 330ML CAN"));
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    TillSaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tillsale.moc"
