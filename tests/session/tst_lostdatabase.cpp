#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "TcpRelay.h"
#include "TestCups.h"
#include "TestDb.h"
#include "TestSettings.h"
#include "TillChild.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The database server lost under a running till (TillChild) and back again:
// the till reaches it through a relay that the test cuts, as a stopped
// server would, and opens again. The till says so, keeps the sale, does not
// end, and goes on once the server answers.
class LostDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void serverLostAndBack_data();
    void serverLostAndBack();
};

namespace {

const QString unreachable =
    QStringLiteral("The database cannot be reached: the sale is kept, trying again ...");
const QString reachable = QStringLiteral("The database is reachable again");

} // namespace

void LostDatabaseTest::serverLostAndBack_data()
{
    QTest::addColumn<bool>("midSale");
    QTest::newRow("idle till") << false;
    QTest::newRow("mid-sale") << true;
}

void LostDatabaseTest::serverLostAndBack()
{
    QFETCH(bool, midSale);
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    TestDb db;
    CORVANE_CREATE_DB(db);
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                     {LoginCode::hash(QStringLiteral("1111"))})
                .isActive());
    const QString can = QStringLiteral("6001234500018");

    const QSqlDatabase con = QSqlDatabase::database();
    TcpRelay relay(con.hostName(), quint16(con.port()));
    QVERIFY(relay.port() != 0);
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TestSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/DBServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/DBPport"), int(relay.port()));
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), cups.queue());
    settings->sync();

    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));
    if (midSale) {
        qputenv("CORVANE_CHILD_SCAN", can.toLatin1());
        qputenv("CORVANE_CHILD_HOLD", hold.toLocal8Bit());
    }
    QProcess child;
    // The idle till ends its event loop by itself, after the outage.
    TillChild::start(child, s.folder(), QStringLiteral("1111"), midSale ? 120000 : 30000);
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

    relay.cut();
    QTest::qWait(3500);
    QCOMPARE(child.state(), QProcess::Running);
    QVERIFY(relay.resume());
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
    QCOMPARE(run.prompts, QStringList());
    // The session went on to the program's normal end, its row kept.
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='SHUT DOWN'")).toInt(),
        1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Login WHERE Name='Jo'")).toInt(), 1);
    if (midSale) {
        // The sale kept on screen through the outage was issued after it.
        QVERIFY(run.sold);
        QVERIFY(cups.waitForJobs(1, 30000));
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

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    LostDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lostdatabase.moc"
