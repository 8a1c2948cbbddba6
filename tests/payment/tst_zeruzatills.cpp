#include "Config.h"
#include "Db.h"
#include "FakeZeruza.h"
#include "Globals.h"
#include "LoginCode.h"
#include "ReceiptRows.h"
#include "TestCups.h"
#include "TestDb.h"
#include "TillChild.h"
#include "TillSettings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The tills' lease grace: the charge's window is a third of it.
constexpr int grace = 12;

} // namespace

// A charge to the Zeruza link with real tills on the demo shop. Jo's till
// on the machine "till-a" pays a cash sale on account through the link and
// freezes on the way; past its lease's grace Kim logs in under the same
// machine name from another disk, takes over what Jo's till left, sells and
// takes the payment her receipt page asks for, and settles the charges not
// known in Zeruza Charges as the peer's own record says. Jo's till then goes
// on. Whatever the moment, the peer's record and the books agree: the guest
// is charged at most once, the receipt booked exactly when charged, and no
// sale paid twice.
class ZeruzaTillsTest : public QObject
{
    Q_OBJECT

private slots:
    void frozenCharge_data();
    void frozenCharge();

private:
    // Until the child ended, events processed meanwhile.
    static void waitForEnd(QProcess& child);
    // The invoices a booked receipt named that it did not settle: paid by
    // another receipt as well. Empty when none.
    static QStringList paidTwice();
    // Until no till may still send a charge not known, nor wait for its
    // answer: a manager settles each then.
    static bool chargesSettleable();
};

void ZeruzaTillsTest::frozenCharge_data()
{
    QTest::addColumn<QByteArray>("point"); // where Jo's till freezes
    QTest::addColumn<bool>("charged");     // the peer took the charge
    QTest::addColumn<QString>("told");     // what Jo's cashier reads at last
    QTest::newRow("after the mark's answer")
        << QByteArray("charge marked") << false << "was not sent to Zeruza";
    QTest::newRow("after the database allowed it")
        << QByteArray("charge allowed") << false << "had passed";
    QTest::newRow("after the peer's yes")
        << QByteArray("charged") << true << "a manager has settled its charge as charged";
}

void ZeruzaTillsTest::frozenCharge()
{
    QFETCH(QByteArray, point);
    QFETCH(bool, charged);
    QFETCH(QString, told);
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql")).isEmpty());
    QVERIFY(Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                     {LoginCode::hash(QStringLiteral("1111"))})
                .isActive());
    // Kim on Jo's cash account, with the right to settle charges.
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP, Gross, CashAcc, "
                                    "ViewDocuments, VoidReceipt) SELECT 'Kim', ?, 'KIM', 'Y', "
                                    "CashAcc, 'Y', 'Y' FROM Personel WHERE Name='Jo'"),
                     {LoginCode::hash(QStringLiteral("2222"))})
                .isActive());
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    db.writeConnectionSettings();
    cups.printSlips(true);
    FakeZeruza peer;
    peer.accounts = "<ACC>A100,x,ACME LTD,y<EOF>";
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), true);
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Port"), int(peer.port()));
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), grace);
    settings->sync();
    const TillChild::ShortBound bound(grace);
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));

    // Jo sells a can of cola and pays it on account to ACME.
    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    qputenv("CORVANE_CHILD_PAY", "1");
    qputenv("CORVANE_CHILD_ON_ACCOUNT", "1");
    qputenv("CORVANE_CHILD_HOST", "till-a");
    qputenv("CORVANE_TEST_HOLD_AT", point);
    qputenv("CORVANE_TEST_HOLD_FILE", hold.toLocal8Bit());
    QProcess jo;
    TillChild::start(jo, s.folder(), QStringLiteral("1111"), 120000);
    for (const char* name : {"CORVANE_CHILD_SCAN", "CORVANE_CHILD_PAY", "CORVANE_CHILD_ON_ACCOUNT",
                             "CORVANE_TEST_HOLD_AT", "CORVANE_TEST_HOLD_FILE"})
        qunsetenv(name);
    QVERIFY(TillChild::held(jo, hold));
    const int recNo =
        Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt WHERE EFTAmount>0")).toInt();
    QVERIFY(recNo > 0);
    QVERIFY(TestDb::leasesOlderThan(grace + 1));
    QVERIFY(chargesSettleable());

    // Kim's login on till-a from another disk: her sale, the payment her
    // page asks for, then the charges settled as the peer's record says.
    auto postings = [&peer] {
        return int(std::count_if(peer.requests.cbegin(), peer.requests.cend(),
                                 [](const QByteArray& r) { return r.startsWith("<ACCTRN>"); }));
    };
    QCOMPARE(postings(), charged ? 1 : 0);
    {
        QTemporaryDir otherDisk;
        qputenv("CORVANE_CHILD_TMPDIR", otherDisk.path().toLocal8Bit());
        qputenv("CORVANE_CHILD_SCAN", "1001");
        qputenv("CORVANE_CHILD_PAY", "1");
        qputenv("CORVANE_CHILD_ACTION", "fileAdminSettleChargesAction");
        if (charged)
            qputenv("CORVANE_CHILD_YES", "Did Zeruza take the charge?");
        else
            qputenv("CORVANE_CHILD_ANSWER", "1");
        QProcess kim;
        TillChild::start(kim, s.folder(), QStringLiteral("2222"), 60000);
        for (const char* name : {"CORVANE_CHILD_TMPDIR", "CORVANE_CHILD_SCAN", "CORVANE_CHILD_PAY",
                                 "CORVANE_CHILD_ACTION", "CORVANE_CHILD_YES",
                                 "CORVANE_CHILD_ANSWER", "CORVANE_CHILD_HOST"})
            qunsetenv(name);
        waitForEnd(kim);
        const TillChild::Run run = TillChild::finish(kim);
        const QString said = run.prompts.join(QLatin1Char('\n'));
        QVERIFY2(run.exitCode == 0 && run.acted, qPrintable(run.report.join(QLatin1Char('\n'))));
        QVERIFY2(said.contains(QStringLiteral("Receipt %1 (").arg(recNo)) &&
                     said.contains(
                         QStringLiteral("Receipt %1 is %2")
                             .arg(recNo)
                             .arg(charged ? QLatin1String("booked") : QLatin1String("removed"))),
                 qPrintable(said));
    }

    // Jo's till goes on.
    QVERIFY(TillChild::release(hold));
    waitForEnd(jo);
    const TillChild::Run run = TillChild::finish(jo);
    const QString said = run.prompts.join(QLatin1Char('\n'));
    QVERIFY2(run.exitCode == 0, qPrintable(run.report.join(QLatin1Char('\n'))));

    // The peer's record against the books.
    QCOMPARE(postings(), charged ? 1 : 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' AND "
                                       "MyNumber=?"),
                        {recNo})
                 .toInt(),
             charged ? 1 : 0);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE ChargeState='A'")).toInt(),
        0);
    const QStringList twice = paidTwice();
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char('\n'))));
    // Jo's cashier is told what became of the payment.
    QVERIFY2(said.contains(told) && said.contains(QStringLiteral("Receipt %1").arg(recNo)),
             qPrintable(said));
}

void ZeruzaTillsTest::waitForEnd(QProcess& child)
{
    QDeadlineTimer limit(120000);
    while (child.state() != QProcess::NotRunning && !limit.hasExpired())
        QTest::qWait(50);
}

bool ZeruzaTillsTest::chargesSettleable()
{
    const ReceiptRows::Condition settleable = ReceiptRows::settleable();
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE ChargeState='A' AND NOT ") +
        settleable.sql;
    const QVariantList values = settleable.values;
    QDeadlineTimer limit(60000);
    while (Db::scalar(sql, values).toInt() > 0) {
        if (limit.hasExpired())
            return false;
        QTest::qWait(200);
    }
    return true;
}

QStringList ZeruzaTillsTest::paidTwice()
{
    QStringList twice;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT r.MyNumber, r.Settles FROM Receipt r JOIN "
                                          "Journal j ON j.MyNumber=r.MyNumber AND "
                                          "j.Description='R'"));
    while (q.next()) {
        const int recNo = q.value(0).toInt();
        for (const QString& named :
             q.value(1).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int by = Db::scalar(QStringLiteral("SELECT CrossRef FROM Journal WHERE "
                                                     "MyNumber=? AND Description='I'"),
                                      {named.toInt()})
                               .toInt();
            if (by != recNo)
                twice << QStringLiteral("receipt %1 named invoice %2, which receipt %3 settled")
                             .arg(recNo)
                             .arg(named)
                             .arg(by);
        }
    }
    return twice;
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    ZeruzaTillsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zeruzatills.moc"
