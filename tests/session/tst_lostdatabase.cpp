#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "RelayedShop.h"
#include "TillChild.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// The database server lost under a running till (TillChild) and back again:
// the till reaches it through a relay that the test cuts, as a stopped
// server would, and opens again. The till says so, keeps the sale, does not
// end, and goes on once the server answers.
class LostDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void serverLostAndBack_data();
    void serverLostAndBack();
    void serverLostWhileBooking();

private:
    // The demo shop, Jo's code 1111, and the till's settings through the relay.
    static bool openShop(RelayedShop& shop);
};

namespace {

const QString unreachable =
    QStringLiteral("The database cannot be reached: the sale is kept, trying again ...");
const QString reachable = QStringLiteral("The database is reachable again");
// A can of cola.
const QString can = QStringLiteral("6001234500018");

} // namespace

void LostDatabaseTest::initTestCase()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
}

void LostDatabaseTest::serverLostAndBack_data()
{
    QTest::addColumn<bool>("midSale");
    QTest::newRow("idle till") << false;
    QTest::newRow("mid-sale") << true;
}

void LostDatabaseTest::serverLostAndBack()
{
    QFETCH(bool, midSale);
    RelayedShop shop;
    CORVANE_CREATE_DB(shop.db);
    CORVANE_START_CUPS(shop.cups);
    QVERIFY(openShop(shop));

    const QString hold = shop.hold();
    if (midSale) {
        qputenv("CORVANE_CHILD_SCAN", can.toLatin1());
        qputenv("CORVANE_CHILD_HOLD", hold.toLocal8Bit());
    }
    QProcess child;
    // The idle till ends its event loop by itself, after the outage.
    TillChild::start(child, shop.folder(), QStringLiteral("1111"), midSale ? 120000 : 30000);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_HOLD");
    if (midSale) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hold + QStringLiteral(".scanned")), 30000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGIN'"))
                    .toInt() > 0,
            30000);
    }

    shop.relay->cut();
    QTest::qWait(3500);
    QCOMPARE(child.state(), QProcess::Running);
    QVERIFY(shop.relay->resume());
    QTest::qWait(3000);
    QCOMPARE(child.state(), QProcess::Running);
    QFile go(hold);
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();

    const TillChild::Run run = TillChild::finish(child, 60000);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.done);
    const qsizetype told = run.statuses.indexOf(unreachable);
    QVERIFY2(told >= 0, qPrintable(run.statuses.join(QLatin1Char('\n'))));
    QVERIFY2(run.statuses.indexOf(reachable, told) > told,
             qPrintable(run.statuses.join(QLatin1Char('\n'))));
    // No message box held the till up.
    QVERIFY2(run.prompts.isEmpty(), qPrintable(run.prompts.join(QLatin1Char('\n'))));
    // The session went on to the program's normal end, its row kept.
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='SHUT DOWN'")).toInt(),
        1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Login WHERE Name='Jo'")).toInt(), 1);
    if (midSale) {
        // The sale kept on screen through the outage was issued after it.
        QVERIFY(run.sold);
        QVERIFY(shop.cups.waitForJobs(1, 30000));
        QSqlQuery q =
            Db::exec(QStringLiteral("SELECT i.Status, l.Code, l.Quantity FROM Invoice i "
                                    "JOIN InvoiceItem l ON l.InvoiceNumber = i.MyNumber"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("C"));
        QCOMPARE(q.value(1).toString(), can);
        QCOMPARE(q.value(2).toDouble(), 1.0);
        QVERIFY(!q.next());
    }
}

bool LostDatabaseTest::openShop(RelayedShop& shop)
{
    if (!shop.relayed())
        return false;
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    if (!error.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    if (!Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                  {LoginCode::hash(QStringLiteral("1111"))})
             .isActive())
        return false;
    shop.db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/DBServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/DBPport"), int(shop.relay->port()));
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), shop.cups.queue());
    settings->sync();
    return true;
}

// The server goes while a printed sale is being booked: the cashier is
// told, on every engine, and the till ends before the server is back. The
// next login on that till books the sale as printed, and says so.
void LostDatabaseTest::serverLostWhileBooking()
{
    RelayedShop shop;
    CORVANE_CREATE_DB(shop.db);
    CORVANE_START_CUPS(shop.cups);
    QVERIFY(openShop(shop));
    const double before =
        Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {can}).toDouble();

    const QString hold = shop.hold();
    qputenv("CORVANE_CHILD_SCAN", can.toLatin1());
    qputenv("CORVANE_TEST_HOLD_AT", "printed");
    qputenv("CORVANE_TEST_HOLD_FILE", hold.toLocal8Bit());
    QProcess child;
    TillChild::start(child, shop.folder(), QStringLiteral("1111"), 60000);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_TEST_HOLD_AT");
    qunsetenv("CORVANE_TEST_HOLD_FILE");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hold + QStringLiteral(".reached")), 30000);
    QVERIFY(shop.cups.waitForJobs(1, 30000));
    shop.relay->cut();
    QFile go(hold);
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    const TillChild::Run lost = TillChild::finish(child, 60000);
    QVERIFY(lost.sold);
    // Said first; what the till then reads without a server fails as it may.
    QVERIFY2(!lost.prompts.isEmpty() &&
                 lost.prompts.at(0).contains(QLatin1String("was issued, but the database")),
             qPrintable(lost.prompts.join(QLatin1Char('\n'))));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Status FROM Invoice")).toString(),
             QStringLiteral("P"));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toInt(), 0);

    QVERIFY(shop.relay->resume());
    QVERIFY(TestDb::othersGone());
    // Jo's session unlocked, as the administrator does after a crash.
    Db::exec(QStringLiteral("DELETE FROM Login WHERE Name='Jo'"));
    const TillChild::Run next = TillChild::run(shop.folder(), QStringLiteral("1111"), 5000);
    QCOMPARE(next.exitCode, 0);
    QVERIFY2(next.prompts.size() == 1 && next.prompts.at(0).contains(QLatin1String("booked")),
             qPrintable(next.prompts.join(QLatin1Char('\n'))));
    QSqlQuery q = Db::exec(QStringLiteral("SELECT v.Status, j.Amount FROM Invoice v "
                                          "JOIN Journal j ON j.MyNumber=v.MyNumber"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("C"));
    QVERIFY(shop.cups.jobs().at(0).contains(QByteArray::number(q.value(1).toDouble(), 'f', 2)));
    QVERIFY(!q.next());
    QCOMPARE(shop.cups.jobs().size(), 1);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {can}).toDouble(),
        before - 1);
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    LostDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lostdatabase.moc"
