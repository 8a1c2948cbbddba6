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
    void scanProcessAndPay();

private:
    static bool openDemoShop();
};

void TillSaleTest::scanAndProcess()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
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

    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber, AccountNumber, Status FROM Invoice"));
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

// The demo shop, with Jo's login code 1111.
bool TillSaleTest::openDemoShop()
{
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                           {LoginCode::hash(QStringLiteral("1111"))});
    return error.isEmpty() && q.isActive();
}

// The same sale paid with F10 and Return: the receipt on the receipt
// printer's queue, the invoice settled by it, the drawer kicked.
void TillSaleTest::scanProcessAndPay()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TestSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), QStringLiteral("SLIP80"));
    for (const char* role : {"Invoice", "Receipt"}) {
        const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
        settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
        settings->writeEntry(group + QStringLiteral("PrinterName"), cups.queue());
    }
    settings->sync();

    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    qputenv("CORVANE_CHILD_PAY", "1");
    QProcess child;
    TillChild::start(child, s.folder(), QStringLiteral("1111"), 60000);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_PAY");
    const bool printed = cups.waitForJobs(3, 30000);
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.paid);
    QCOMPARE(run.prompts, QStringList());
    QVERIFY(printed);

    QSqlQuery q = Db::exec(QStringLiteral("SELECT i.MyNumber, i.Status, j.CrossRef, j.Amount "
                                          "FROM Invoice i JOIN Journal j ON j.MyNumber=i.MyNumber "
                                          "AND j.Description='I'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("C"));
    const int recNo = q.value(2).toInt();
    const double due = q.value(3).toDouble();
    QVERIFY(recNo > 0);
    QVERIFY(!q.next());
    q = Db::exec(QStringLiteral("SELECT r.CashAmount, r.Tendered, r.ChangeDue, j.Amount FROM Receipt r "
                                "JOIN Journal j ON j.MyNumber=r.MyNumber AND j.Description='R'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), due);
    QCOMPARE(q.value(1).toDouble(), due);
    QCOMPARE(q.value(2).toDouble(), 0.0);
    QCOMPARE(q.value(3).toDouble(), -due);
    QVERIFY(!q.next());
    // Invoice, receipt, then the kick.
    QVERIFY(cups.jobs().at(0).contains("COLA 330ML CAN"));
    QVERIFY(cups.jobs().at(1).contains(QByteArray::number(recNo)));
    QCOMPARE(cups.jobs().at(2), QByteArray("\x1bp07y"));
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
