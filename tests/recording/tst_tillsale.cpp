#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "RelayedShop.h"
#include "TcpRelay.h"
#include "TestCups.h"
#include "TestDb.h"
#include "TillSettings.h"
#include "TillChild.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <algorithm>
#include <csignal>
#include <memory>

using TillChild::held;
using TillChild::release;

// The whole till as a process of its own (TillChild) on the demo shop: Jo
// logs in on the keypad, scans a can of cola, presses F8; the invoice is
// issued on the slip queue and the stock taken off.
class TillSaleTest : public QObject
{
    Q_OBJECT

private slots:
    void scanAndProcess();
    void scanProcessAndPay();
    void fourTillsOneCashAccount();
    void tillsSellAndPayOnOneCashAccount();
    void unissuedSaleStaysWithItsTill();
    void killedMidSale_data();
    void killedMidSale();
    void markMeetsLock();
    void markRefusedThenIssued();
    void receiptMarkMeetsLock();
    void recordingAnswerLost_data();
    void recordingAnswerLost();
    void actionAnswerLost();
    void saleCutAtF8();
    void markAnswerLost_data();
    void markAnswerLost();
    void cutOffTillNotEnded_data();
    void cutOffTillNotEnded();
    void takenTillKeepsItsSale();
    void frozenTillTakenOver_data();
    void frozenTillTakenOver();
    void leaseJudgedByItsHoldersGrace();
    void lostMarkTakenBackAfterATakeOver();
    void takeOverMeetsAFrozenBooking_data();
    void takeOverMeetsAFrozenBooking();

private:
    // A slip that went out: the invoice number it shows and its bytes.
    struct Slip
    {
        int invNo;
        QByteArray text;
    };
    // Every invoice slip the queue took, in order, once each has arrived;
    // empty (with the reason) unless each shows a number of its own whose
    // one posting is the total the slip shows.
    static QList<Slip> slipsBooked(TestCups& cups);
    // Until the child has shown a message.
    static bool waitForPrompt(QProcess& child, int timeoutMs);
    // Starts Jo's till, to hold at `point` with a lock timeout of a second
    // (SQLite's busy timeout: 5 s).
    static void startHeld(QProcess& child, const QString& folder, const char* point,
                          const QString& hold);
    // Once the till holds: another connection takes the row of `table`
    // numbered `number`, lets the till go on and keeps the row until the
    // till has told the cashier (or, with untilEnded, until the till has
    // ended). False when it was not told.
    static bool lockUntilTold(TestDb& db, QProcess& child, const QString& table, int number,
                              const QString& hold, bool untilEnded = false);
    static bool openDemoShop();
    // Cashiers Till1 ... TillN, login codes 3001 ..., on cash account 1.
    static bool addTills(int n);
    // Tills printing invoices as slips on the test queue.
    static void slipTills(TestDb& db, const TestCups& cups);
    // Tills printing receipts as slips on the test queue too (settings not
    // synced).
    static void slipReceipts(const TestCups& cups);
    // The tills' connection through the relay.
    static void throughRelay(const TcpRelay& relay);
    // Starts Jo's till through the relay, to sell `codes` with F8 once the
    // test has made the file `hold`.
    static void startScanned(QProcess& child, const QString& folder, const QByteArray& codes,
                             const QString& hold);
    // Until the child's scan is done: it waits for `hold`.
    static bool scanned(const QString& hold);
    // The codes of an invoice's lines in their order, "," between.
    static QString invoiceCodes(int invNo);
    // A lost answer to the issued mark of the cola's invoice (F8) or, with
    // receipt, of its receipt (F10, Return): Jo's till through the relay,
    // held at that point until the test makes the file `hold`.
    static void startMarkLost(QProcess& child, const QString& folder, bool receipt,
                              const QString& hold);
    // The demo shop on the relayed shop's database, with the cashiers
    // Till1 ... TillN, its tills printing invoices as slips on the test
    // queue.
    // Once its database is made and its queue started.
    static bool openRelayed(RelayedShop& shop, int tills = 0);
    // The shop's tills print receipts as slips too, and the relay loses the
    // answer to the issued mark of the invoice or, with receipt, of the
    // receipt.
    static void markLostThroughRelay(RelayedShop& shop, bool receipt);
    // The receipt slips the queue took.
    static int receiptSlips(TestCups& cups);
    // The receipts booked that settle an invoice at its amount.
    static int receiptsSettling();
    // Jo's till on the machine "till-a", selling the cola (and, with pay,
    // paying for it) and holding at `point` until the test makes `hold`.
    static void startOnTillA(QProcess& child, const QString& folder, const char* point, bool pay,
                             const QString& hold);
    // Till1's login under the machine name "till-a" from another disk (a
    // temporary folder of its own, as a till made from the same disk image),
    // scanning `codes` with F8 or, with none, ending after a few seconds.
    static TillChild::Run tillAAgain(const QString& folder, const QByteArray& codes);
    // The same login started on the disk `disk`, its event loop ended after
    // quitAfterMs.
    static void startTillAAgain(QProcess& child, const QString& folder, const QString& disk,
                                const QByteArray& codes, int quitAfterMs);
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
    TillSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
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
    q = Db::exec(
        QStringLiteral("SELECT Code, Quantity, Description FROM InvoiceItem WHERE InvoiceNumber=?"),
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
    TillSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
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
    q = Db::exec(
        QStringLiteral("SELECT r.CashAmount, r.Tendered, r.ChangeDue, j.Amount FROM Receipt r "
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

void TillSaleTest::slipTills(TestDb& db, const TestCups& cups)
{
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), cups.queue());
    settings->sync();
}

// Four cashiers on one cash account, each on a till of its own selling its
// own item 50 times at once: every invoice holds one till's one line, its slip shows that line
// and the amount posted, and the stock went down by what each till sold.
void TillSaleTest::fourTillsOneCashAccount()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    const QStringList codes = {"1001", "1002", "1003", "1004"};
    const QStringList names = {"WHITE BREAD 700G", "BROWN BREAD 700G", "BUTTER CROISSANT",
                               "BLUEBERRY MUFFIN"};
    Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=1000"));
    QVERIFY(addTills(4));
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);

    const int sales = 50;
    qputenv("CORVANE_CHILD_SALES", QByteArray::number(sales));
    QProcess tills[4];
    for (int t = 0; t < 4; ++t) {
        qputenv("CORVANE_CHILD_SCAN", codes[t].toLatin1());
        TillChild::start(tills[t], s.folder(), QStringLiteral("300%1").arg(t + 1), 600000);
    }
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_SALES");
    const bool printed = cups.waitForJobs(4 * sales, 240000);
    for (QProcess& till : tills) {
        const TillChild::Run run = TillChild::finish(till, 60000);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.sold);
        QVERIFY2(run.prompts.isEmpty(), qPrintable(run.prompts.join(QLatin1Char('\n'))));
    }
    QVERIFY(printed);
    QCOMPARE(cups.jobs().size(), 4 * sales);

    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='C' "
                                       "AND AccountNumber=1"))
                 .toInt(),
             4 * sales);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 4 * sales);
    // One line each, and one posting of the document's amount.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice v WHERE (SELECT COUNT(*) "
                                       "FROM InvoiceItem i WHERE i.InvoiceNumber=v.MyNumber)<>1"))
                 .toInt(),
             0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice v WHERE (SELECT COUNT(*) "
                                       "FROM Journal j WHERE j.MyNumber=v.MyNumber "
                                       "AND j.Description='I')<>1"))
                 .toInt(),
             0);
    for (int t = 0; t < 4; ++t) {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT COUNT(*), MIN(j.Amount), MAX(j.Amount) "
                                              "FROM InvoiceItem i JOIN Journal j "
                                              "ON j.MyNumber=i.InvoiceNumber WHERE i.Code=?"),
                               {codes[t]});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), sales);
        const double amount = q.value(1).toDouble();
        QCOMPARE(q.value(2).toDouble(), amount);
        const QByteArray shown = QByteArray::number(amount, 'f', 2);
        int slips = 0;
        for (const QByteArray& job : cups.jobs()) {
            if (!job.contains(names[t].toLatin1()))
                continue;
            ++slips;
            for (int other = 0; other < 4; ++other)
                QVERIFY(other == t || !job.contains(names[other].toLatin1()));
            QVERIFY2(job.contains(shown), shown.constData());
        }
        QCOMPARE(slips, sales);
        QCOMPARE(
            Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {codes[t]})
                .toDouble(),
            1000.0 - sales);
    }
}

bool TillSaleTest::addTills(int n)
{
    for (int t = 1; t <= n; ++t) {
        if (!Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP, Gross, CashAcc, "
                                     "ViewStatement, ModifyClient, ViewDocuments, StickyCash) "
                                     "VALUES (?, ?, ?, 'Y', 1, 'Y', 'Y', 'Y', 'Y')"),
                      {QStringLiteral("Till%1").arg(t),
                       LoginCode::hash(QStringLiteral("300%1").arg(t)),
                       QStringLiteral("T%1").arg(t)})
                 .isActive())
            return false;
    }
    return true;
}

// Four cashiers on one cash account, each selling its own item and taking
// the payment after every sale, all at once: the receipt page of each till
// offers its own sale alone, every receipt pays its till's invoice to the
// cent, and the account ends at 0.00 with no sale refused on the way.
void TillSaleTest::tillsSellAndPayOnOneCashAccount()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    const QStringList codes = {"1001", "1002", "1003", "1004"};
    QVERIFY(addTills(4));
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);
    slipReceipts(cups);
    settings->sync();

    const int sales = 8;
    qputenv("CORVANE_CHILD_SALES", QByteArray::number(sales));
    qputenv("CORVANE_CHILD_PAY", "1");
    QProcess tills[4];
    for (int t = 0; t < 4; ++t) {
        qputenv("CORVANE_CHILD_SCAN", codes[t].toLatin1());
        TillChild::start(tills[t], s.folder(), QStringLiteral("300%1").arg(t + 1), 600000);
    }
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_SALES");
    qunsetenv("CORVANE_CHILD_PAY");
    for (QProcess& till : tills) {
        const TillChild::Run run = TillChild::finish(till, 240000);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.sold);
        QCOMPARE(run.paid, sales);
        QVERIFY2(run.prompts.isEmpty(), qPrintable(run.prompts.join(QLatin1Char('\n'))));
        // Each time the page offered the sale just issued, and nothing else.
        QCOMPARE(run.payList.size(), sales);
    }

    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='C'")).toInt(),
             4 * sales);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice v WHERE (SELECT COUNT(*) "
                                       "FROM InvoiceItem i WHERE i.InvoiceNumber=v.MyNumber)<>1"))
                 .toInt(),
             0);
    // Every receipt settles one invoice, of the same amount.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 4 * sales);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal r JOIN Journal i "
                                  "ON i.CrossRef=r.MyNumber AND i.Description='I' "
                                  "WHERE r.Description='R' AND r.Amount=-(i.Amount-i.Rounding)"))
            .toInt(),
        4 * sales);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' "
                                       "AND CrossRef=0"))
                 .toInt(),
             0);
    const QVariant balance = Db::scalar(
        QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=1"));
    QCOMPARE(qRound64(balance.toDouble() * 100), 0);
}

// A cash sale whose preview was closed stays with the till that rang it
// up: held there before it goes back into the list, another till on the
// same cash account sells meanwhile and issues its own line alone.
void TillSaleTest::unissuedSaleStaysWithItsTill()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    QVERIFY(addTills(2));
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings previewing;
    slipTills(db, cups);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    settings->sync();
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));

    qputenv("CORVANE_CHILD_SCAN", "1001");
    qputenv("CORVANE_TEST_HOLD_AT", "unissued");
    qputenv("CORVANE_TEST_HOLD_FILE", hold.toLocal8Bit());
    QProcess first;
    TillChild::start(first, previewing.folder(), QStringLiteral("3001"), 60000);
    qunsetenv("CORVANE_TEST_HOLD_AT");
    qunsetenv("CORVANE_TEST_HOLD_FILE");
    QVERIFY(held(first, hold));

    {
        TillSettings printing;
        slipTills(db, cups);
        qputenv("CORVANE_CHILD_SCAN", "1002");
        const TillChild::Run second =
            TillChild::run(printing.folder(), QStringLiteral("3002"), 60000);
        qunsetenv("CORVANE_CHILD_SCAN");
        QCOMPARE(second.exitCode, 0);
        QVERIFY(second.sold);
        QVERIFY(cups.waitForJobs(1, 30000));
    }
    QFile go(hold);
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    const TillChild::Run firstRun = TillChild::finish(first);
    QCOMPARE(firstRun.exitCode, 0);

    QSqlQuery q = Db::exec(QStringLiteral("SELECT i.Code FROM Invoice v JOIN InvoiceItem i "
                                          "ON i.InvoiceNumber=v.MyNumber WHERE v.Status='C'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1002"));
    QVERIFY(!q.next());
    QVERIFY(cups.jobs().at(0).contains("BROWN BREAD 700G"));
    QVERIFY(!cups.jobs().at(0).contains("WHITE BREAD 700G"));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toInt(), 1);
}

void TillSaleTest::killedMidSale_data()
{
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<int>("printed");
    QTest::newRow("before the invoice is marked") << QByteArray("mark") << 0;
    QTest::newRow("as the slip went out") << QByteArray("print") << 1;
    QTest::newRow("after printing") << QByteArray("printed") << 1;
    QTest::newRow("during the stock update") << QByteArray("stock") << 1;
}

// A till killed at a point of a sale: nothing is booked and no stock taken.
// At the next login on that till the cashier scans a loaf and presses F8. A
// sale that never printed came back into the list, told to the cashier, and
// is issued with the loaf under its own number; a printed one is booked as
// printed, told to the cashier, offered for print (Enter opens it), and the
// loaf is a sale of its own. Either way
// every slip's number is booked once, at the total that slip shows, and the
// stock agrees with what was sold.
void TillSaleTest::killedMidSale()
{
    QFETCH(QByteArray, point);
    QFETCH(int, printed);
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    const QString can = QStringLiteral("6001234500018");
    auto stock = [&can] {
        return Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {can})
            .toDouble();
    };
    const double before = stock();
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);

    qputenv("CORVANE_CHILD_SCAN", can.toLatin1());
    qputenv("CORVANE_TEST_KILL_AT", point);
    QProcess child;
    TillChild::start(child, s.folder(), QStringLiteral("1111"), 60000);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_TEST_KILL_AT");
    const TillChild::Run killed = TillChild::finish(child);
    QCOMPARE(killed.exitCode, -998);
    QVERIFY(TestDb::othersGone());
    // Every job the scheduler took before the till died.
    QCOMPARE(TestCups::jobTitles(cups.queue()).size(), printed);
    const int invNo =
        Db::scalar(QStringLiteral("SELECT MyNumber FROM Invoice WHERE Status='P'")).toInt();
    QVERIFY(invNo > 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toInt(), 0);
    QCOMPARE(stock(), before);
    // Jo's session unlocked, as the administrator does after a crash.
    Db::exec(QStringLiteral("DELETE FROM Login WHERE Name='Jo'"));

    qputenv("CORVANE_CHILD_SCAN", "1001");
    const TillChild::Run next = TillChild::run(s.folder(), QStringLiteral("1111"), 60000);
    qunsetenv("CORVANE_CHILD_SCAN");
    QCOMPARE(next.exitCode, 0);
    QVERIFY(next.sold);
    QCOMPARE(next.prompts.size(), 1);
    QVERIFY2(next.prompts.at(0).contains(printed ? QStringLiteral("Invoice %1").arg(invNo)
                                                 : QStringLiteral("invoice %1").arg(invNo)),
             qPrintable(next.prompts.at(0)));
    QCOMPARE(next.prompts.at(0).contains(QLatin1String("booked")), bool(printed));
    QCOMPARE(next.dialogs.count(QStringLiteral("DocPrint|Corvane")), printed);

    const QList<Slip> slips = slipsBooked(cups);
    QCOMPARE(slips.size(), printed + 1);
    QCOMPARE(slips.first().invNo, invNo);
    QVERIFY(slips.first().text.contains("COLA 330ML CAN"));
    QCOMPARE(slips.first().text.contains("WHITE BREAD 700G"), !printed);
    QVERIFY(slips.last().text.contains("WHITE BREAD 700G"));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='C'")).toInt(),
             printed + 1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), printed + 1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?"),
                        {invNo})
                 .toInt(),
             printed ? 1 : 2);
    QCOMPARE(stock(), before - 1);
}

// Another connection holds the sale's invoice row past the till's lock
// timeout while the till marks it as issued: nothing prints, the cashier is
// told in words (no statement), and the sale stays with the till, unissued.
// At the next login it comes back into the list and is issued once, with the
// loaf scanned then, under its number and at the total its one slip shows.
void TillSaleTest::markMeetsLock()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));

    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    QProcess child;
    startHeld(child, s.folder(), "mark", hold);
    qunsetenv("CORVANE_CHILD_SCAN");
    QVERIFY(held(child, hold));
    const int invNo =
        Db::scalar(QStringLiteral("SELECT MyNumber FROM Invoice WHERE Status='P'")).toInt();
    QVERIFY(invNo > 0);
    QVERIFY(lockUntilTold(db, child, QStringLiteral("Invoice"), invNo, hold));
    const TillChild::Run first = TillChild::finish(child);
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.sold);
    QCOMPARE(first.prompts.size(), 1);
    for (const char* statement : {"UPDATE", "DELETE", "IssuedAs", "Invoice SET"})
        QVERIFY2(!first.prompts.at(0).contains(QLatin1String(statement)),
                 qPrintable(first.prompts.at(0)));
    QVERIFY(TestDb::othersGone());
    QCOMPARE(TestCups::jobTitles(cups.queue()).size(), 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toInt(), 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=? AND "
                                       "Status='P' AND IssuedAs IS NULL"),
                        {invNo})
                 .toInt(),
             1);
    Db::exec(QStringLiteral("DELETE FROM Login WHERE Name='Jo'"));

    qputenv("CORVANE_CHILD_SCAN", "1001");
    const TillChild::Run next = TillChild::run(s.folder(), QStringLiteral("1111"), 60000);
    qunsetenv("CORVANE_CHILD_SCAN");
    QCOMPARE(next.exitCode, 0);
    QVERIFY(next.sold);
    QCOMPARE(next.prompts.size(), 1);
    QVERIFY2(next.prompts.at(0).contains(QStringLiteral("invoice %1").arg(invNo)),
             qPrintable(next.prompts.at(0)));

    const QList<Slip> slips = slipsBooked(cups);
    QCOMPARE(slips.size(), 1);
    QCOMPARE(slips.first().invNo, invNo);
    QVERIFY(slips.first().text.contains("COLA 330ML CAN"));
    QVERIFY(slips.first().text.contains("WHITE BREAD 700G"));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 1);
}

// The mark refused as above, the cashier scans again on the same till and
// presses F8: the sale's invoice, still pending with this till, takes the
// new line and is issued, one invoice under its number at the total its one
// slip shows.
void TillSaleTest::markRefusedThenIssued()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));
    // Each sale waits after its scan for this file.
    const QString scanned = marks.filePath(QStringLiteral("scan"));
    auto make = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };

    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    qputenv("CORVANE_CHILD_SALES", "2");
    qputenv("CORVANE_CHILD_HOLD", scanned.toLocal8Bit());
    QProcess child;
    startHeld(child, s.folder(), "mark", hold);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_SALES");
    qunsetenv("CORVANE_CHILD_HOLD");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(scanned + QStringLiteral(".scanned")), 60000);
    QVERIFY(make(scanned));
    QVERIFY(held(child, hold));
    // The second sale waits until the lock is gone.
    QVERIFY(QFile::remove(scanned));
    const int invNo =
        Db::scalar(QStringLiteral("SELECT MyNumber FROM Invoice WHERE Status='P'")).toInt();
    QVERIFY(invNo > 0);
    QVERIFY(lockUntilTold(db, child, QStringLiteral("Invoice"), invNo, hold));
    QVERIFY(make(scanned));
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.sold);
    // The refusal alone.
    QCOMPARE(run.prompts.size(), 1);
    // The refused sale stayed in the list; the second scan added to it.
    QCOMPARE(run.lists.size(), 2);
    QCOMPARE(invoiceCodes(invNo), run.lists.last());

    const QList<Slip> slips = slipsBooked(cups);
    QCOMPARE(slips.size(), 1);
    QCOMPARE(slips.first().invNo, invNo);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?"),
                        {invNo})
                 .toInt(),
             2);
}

// The same sale paid with F10 and Return while another connection holds the
// receipt's row past the till's lock timeout, until the till has ended: the
// receipt neither prints nor is booked, the cashier is told in words, and
// the invoice stays unpaid. The receipt's row, which the till could not
// remove either, goes at the next login on that till.
void TillSaleTest::receiptMarkMeetsLock()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);
    slipReceipts(cups);
    settings->sync();
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));

    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    qputenv("CORVANE_CHILD_PAY", "1");
    QProcess child;
    startHeld(child, s.folder(), "receipt mark", hold);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_PAY");
    QVERIFY(held(child, hold));
    const int recNo = Db::scalar(QStringLiteral("SELECT MAX(MyNumber) FROM Receipt")).toInt();
    QVERIFY(recNo > 0);
    QVERIFY(lockUntilTold(db, child, QStringLiteral("Receipt"), recNo, hold, true));
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.prompts.size(), 1);
    for (const char* statement : {"UPDATE", "DELETE", "IssuedBy", "Receipt SET"})
        QVERIFY2(!run.prompts.at(0).contains(QLatin1String(statement)),
                 qPrintable(run.prompts.at(0)));
    QVERIFY(TestDb::othersGone());

    // The invoice's slip alone, booked and still open.
    auto paymentRows = [] {
        return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' "
                                         "OR CrossRef<>0"))
            .toInt();
    };
    const QList<Slip> slips = slipsBooked(cups);
    QCOMPARE(slips.size(), 1);
    QCOMPARE(cups.jobs().size(), 1);
    QCOMPARE(paymentRows(), 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 1);

    Db::exec(QStringLiteral("DELETE FROM Login WHERE Name='Jo'"));
    const TillChild::Run next = TillChild::run(s.folder(), QStringLiteral("1111"), 5000);
    QCOMPARE(next.exitCode, 0);
    QCOMPARE(next.prompts, QStringList());
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    QCOMPARE(paymentRows(), 0);
}

void TillSaleTest::markAnswerLost_data()
{
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<bool>("serverBack");
    QTest::newRow("invoice, server back") << false << true;
    QTest::newRow("invoice, till ends first") << false << false;
    QTest::newRow("receipt, server back") << true << true;
    QTest::newRow("receipt, till ends first") << true << false;
}

// The answer to the issued mark of a sale's invoice (F8) or of its receipt
// (F10, Return) is lost: the server kept the mark, the till's connection
// went. Once the session check is through again the till reads the mark
// back and issues the document as any other, without a word. When the
// server is not back before the till ends, the cashier is told that the
// outcome is not known yet (never that it was not issued), and the
// database decides: the next login on that till books what is marked and
// says that it may not have been printed, offering the print, which Enter
// opens.
// Either way every slip is booked once at its printed total, the marked
// document is booked once, and nothing else is booked.
void TillSaleTest::markAnswerLost()
{
    QFETCH(bool, receipt);
    QFETCH(bool, serverBack);
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    RelayedShop shop;
    CORVANE_CREATE_DB(shop.db);
    CORVANE_START_CUPS(shop.cups);
    QVERIFY(openRelayed(shop));
    TcpRelay& relay = *shop.relay;
    markLostThroughRelay(shop, receipt);
    const QString hold = shop.hold();

    QProcess child;
    if (serverBack) {
        qputenv("CORVANE_CHILD_SCAN", "6001234500018");
        if (receipt)
            qputenv("CORVANE_CHILD_PAY", "1");
        TillChild::start(child, shop.folder(), QStringLiteral("1111"), 60000);
        qunsetenv("CORVANE_CHILD_SCAN");
        qunsetenv("CORVANE_CHILD_PAY");
    } else {
        startMarkLost(child, shop.folder(), receipt, hold);
        // Stopped before the till's session check can reach it again.
        QVERIFY(held(child, hold));
        relay.cut();
        QVERIFY(release(hold));
    }
    const TillChild::Run first = TillChild::finish(child, 120000);
    QVERIFY(relay.answerLost());
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.sold);
    QCOMPARE(first.paid, int(receipt));
    for (const QString& told : first.prompts) {
        for (const char* statement : {"UPDATE", "SELECT", "IssuedAs", "IssuedBy", "not issued"})
            QVERIFY2(!told.contains(QLatin1String(statement)), qPrintable(told));
    }
    if (serverBack) {
        QCOMPARE(first.prompts, QStringList());
    } else {
        QCOMPARE(first.prompts.size(), 1);
        QVERIFY2(first.prompts.at(0).contains(QLatin1String("does not know yet")),
                 qPrintable(first.prompts.at(0)));
        QVERIFY(relay.resume());
    }
    QVERIFY(TestDb::othersGone());
    const int invNo = Db::scalar(QStringLiteral("SELECT MIN(MyNumber) FROM Invoice")).toInt();
    QVERIFY(invNo > 0);

    if (!serverBack) {
        // Jo's session unlocked, as the administrator does after a crash.
        Db::exec(QStringLiteral("DELETE FROM Login WHERE Name='Jo'"));
        const TillChild::Run next = TillChild::run(shop.folder(), QStringLiteral("1111"), 5000);
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(next.prompts.size(), 1);
        const QString told = next.prompts.at(0);
        QVERIFY2(told.contains(receipt ? QStringLiteral("Receipt 1 was issued before the till")
                                       : QStringLiteral("Invoice %1 (total").arg(invNo)) &&
                     told.contains(QLatin1String("may not have been printed")) &&
                     told.contains(QLatin1String("Print it now?")),
                 qPrintable(told));
        QCOMPARE(next.dialogs, QStringList{QStringLiteral("DocPrint|Corvane")});
    }

    // The sale on one invoice, booked once at its total; printed unless
    // its mark was left to the database.
    const bool invoicePrinted = serverBack || receipt;
    const QList<Slip> slips = invoicePrinted ? slipsBooked(shop.cups) : QList<Slip>();
    QCOMPARE(slips.size(), int(invoicePrinted));
    if (invoicePrinted) {
        QCOMPARE(slips.first().invNo, invNo);
        QVERIFY(slips.first().text.contains("COLA 330ML CAN"));
    }
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 1);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I'")).toInt(),
        1);
    // The payment taken once, settling the invoice; printed when the
    // server was back.
    QCOMPARE(receiptSlips(shop.cups), int(receipt && serverBack));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), int(receipt));
    QCOMPARE(receiptsSettling(), int(receipt));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toInt(), 1 + int(receipt));
}

void TillSaleTest::cutOffTillNotEnded_data()
{
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<bool>("leaseRanOut");
    QTest::newRow("invoice, a login on its machine") << false << false;
    QTest::newRow("receipt, a login on another machine") << true << false;
    QTest::newRow("receipt, its lease ran out") << true << true;
}

// Jo's till loses the answer to the issued mark of the cola's invoice or
// receipt, and stays cut off while Till1 logs in on another till: on the same
// machine, or on another one (a temporary folder of its own, as another
// machine has). Within the grace period Till1's takes nothing of it, and
// Jo's, through again, reads its mark back and issues the document as any
// other. When Jo's lease ran out first (a grace of 2 s), Till1's login books
// the receipt with the invoice it paid and prints it, and Jo's till, back,
// learns of the take-over before it prints: it never prints, deletes or
// books it again, and tells its cashier that the other till booked it as
// paid and to void it there before taking the payment again. Either way the
// invoice and the receipt are printed and booked once, and the receipt
// settles the invoice.
void TillSaleTest::cutOffTillNotEnded()
{
    QFETCH(bool, receipt);
    QFETCH(bool, leaseRanOut);
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to be cut off from");
    RelayedShop shop;
    CORVANE_CREATE_DB(shop.db);
    CORVANE_START_CUPS(shop.cups);
    QVERIFY(openRelayed(shop, 1));
    TcpRelay& relay = *shop.relay;
    std::optional<TillChild::ShortBound> bound;
    if (leaseRanOut) {
        settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), 2);
        bound.emplace(2);
    }
    markLostThroughRelay(shop, receipt);
    const QString hold = shop.hold();
    QProcess child;
    startMarkLost(child, shop.folder(), receipt, hold);
    QVERIFY(held(child, hold));
    QVERIFY(relay.answerLost());
    if (leaseRanOut) {
        // Held, Jo's till renews nothing.
        QTest::qWait(4000);
    }

    // Till1's login, on this machine or on another one.
    QTemporaryDir otherMachine;
    const QByteArray tmp = qgetenv("TMPDIR");
    if (receipt)
        qputenv("TMPDIR", otherMachine.path().toLocal8Bit());
    // Its cashier prints what it booked.
    qputenv("CORVANE_CHILD_YES", "Print it now?");
    qputenv("CORVANE_CHILD_PRINT", "1");
    const TillChild::Run other = TillChild::run(shop.folder(), QStringLiteral("3001"), 3000);
    qunsetenv("CORVANE_CHILD_YES");
    qunsetenv("CORVANE_CHILD_PRINT");
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    QCOMPARE(other.exitCode, 0);
    auto posted = [](const char* code) {
        return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description=?"),
                          {QLatin1String(code)})
            .toInt();
    };
    if (leaseRanOut) {
        QCOMPARE(other.prompts.size(), 1);
        QVERIFY2(other.prompts.at(0).contains(QLatin1String("Receipt 1 was issued before")),
                 qPrintable(other.prompts.at(0)));
        QCOMPARE(posted("R"), 1);
    } else {
        QCOMPARE(other.prompts, QStringList());
        QCOMPARE(posted(receipt ? "R" : "I"), 0);
    }

    QVERIFY(release(hold));
    const TillChild::Run first = TillChild::finish(child, 120000);
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.sold);
    QCOMPARE(first.paid, int(receipt));
    for (const QString& told : first.prompts) {
        QVERIFY2(!told.contains(QLatin1String("not issued")) &&
                     !told.contains(QLatin1String("not taken")),
                 qPrintable(told));
    }
    if (leaseRanOut) {
        // What the mark's row says: the other till's, booked there as paid,
        // and what to do there.
        const QStringList takenOver =
            first.prompts.filter(QLatin1String("has taken over the work of this till"));
        QVERIFY2(takenOver.size() == 1 &&
                     takenOver.first().contains(QLatin1String(
                         "Receipt 1 was not printed or charged here, but the database holds it "
                         "as paid")) &&
                     takenOver.first().contains(QLatin1String("has booked it")) &&
                     takenOver.first().contains(QLatin1String("void receipt 1 on that till")),
                 qPrintable(first.prompts.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(first.prompts, QStringList());
    }
    QVERIFY(TestDb::othersGone());

    const QList<Slip> slips = slipsBooked(shop.cups);
    QCOMPARE(slips.size(), 1);
    QCOMPARE(posted("I"), 1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), int(receipt));
    QCOMPARE(posted("R"), int(receipt));
    QCOMPARE(receiptSlips(shop.cups), int(receipt));
    // The receipt settles the invoice it paid, at its amount.
    QCOMPARE(receiptsSettling(), int(receipt));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='P'")).toInt(),
             0);
}

// Jo's till, frozen as it takes the payment of its cash sale, outlives a
// grace of 2 s while Till1 logs in on another machine and takes its
// receipts (the one being paid goes, never issued). Back, Jo's till learns
// of it at its check, keeps the sale, which the other machine did not take,
// says so, and its receipt page offers the sale again.
void TillSaleTest::takenTillKeepsItsSale()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop() && addTills(1));
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), 2);
    settings->sync();
    const TillChild::ShortBound bound(2);
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));
    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    qputenv("CORVANE_CHILD_PAY", "1");
    qputenv("CORVANE_TEST_HOLD_AT", "receipt mark");
    qputenv("CORVANE_TEST_HOLD_FILE", hold.toLocal8Bit());
    // Its checks counted once it goes on.
    qputenv("CORVANE_CHILD_MARK", hold.toLocal8Bit());
    QProcess child;
    TillChild::start(child, s.folder(), QStringLiteral("1111"), 120000);
    for (const char* name : {"CORVANE_CHILD_SCAN", "CORVANE_CHILD_PAY", "CORVANE_TEST_HOLD_AT",
                             "CORVANE_TEST_HOLD_FILE", "CORVANE_CHILD_MARK"})
        qunsetenv(name);
    QVERIFY(held(child, hold));
    const int invNo = Db::scalar(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QVERIFY(invNo > 0);
    // Held, Jo's till renews nothing.
    QTest::qWait(4000);

    QTemporaryDir otherMachine;
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", otherMachine.path().toLocal8Bit());
    qputenv("CORVANE_CHILD_HOST", "till2");
    const TillChild::Run other = TillChild::run(s.folder(), QStringLiteral("3001"), 3000);
    qunsetenv("CORVANE_CHILD_HOST");
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    QCOMPARE(other.exitCode, 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);

    QVERIFY(release(hold));
    const TillChild::Run first = TillChild::finish(child, 120000);
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.sold);
    QCOMPARE(first.checksAfterMark, 6);
    // The page after the sale, then read again at the end.
    QCOMPARE(first.payList.size(), 2);
    QCOMPARE(first.payList.at(1), first.payList.at(0));
    QVERIFY2(first.payList.at(1).startsWith(QStringLiteral("%1|").arg(invNo)),
             qPrintable(first.payList.at(1)));
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I'")).toInt(),
        1);
    // The receipt it was marking is told first; the check then names what
    // the till kept.
    const QString kept = QStringLiteral("receipt page: %1.").arg(invNo);
    const auto told =
        std::find_if(first.prompts.cbegin(), first.prompts.cend(), [&kept](const QString& p) {
            return p.contains(QLatin1String("taken over")) && p.contains(kept);
        });
    QVERIFY2(told != first.prompts.cend(), qPrintable(first.prompts.join(QLatin1Char('\n'))));
}

void TillSaleTest::frozenTillTakenOver_data()
{
    QTest::addColumn<bool>("receipt");
    QTest::newRow("its sale issued by the other login") << false;
    QTest::newRow("its issued cash sale taken, then paid") << true;
}

// Jo's till, with a grace of 2 s, is frozen past it: before it marks the
// cola's invoice, or on its receipt page before it records the payment. A
// login under its machine name from another disk takes its sale over: it
// rings up a loaf on the sale it took back and issues it, or it takes the
// unpaid cash sale. Jo's till, going on, prints, records, marks and books
// nothing under the lease that was taken, and tells the cashier so: one
// slip, the other till's, and no receipt.
void TillSaleTest::frozenTillTakenOver()
{
    QFETCH(bool, receipt);
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    QVERIFY(addTills(1));
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);
    slipReceipts(cups);
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), 2);
    settings->sync();
    const TillChild::ShortBound bound(2);
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));

    QProcess frozen;
    startOnTillA(frozen, s.folder(), receipt ? "receipt record" : "mark", receipt, hold);
    QVERIFY(held(frozen, hold));
    QCOMPARE(::kill(pid_t(frozen.processId()), SIGSTOP), 0);
    QVERIFY(TestDb::leasesOlderThan(3));
    const TillChild::Run taker = tillAAgain(s.folder(), receipt ? QByteArray() : "1001");
    QCOMPARE(taker.exitCode, 0);
    QCOMPARE(taker.sold, !receipt);
    QVERIFY(cups.waitForJobs(1, 30000));

    QCOMPARE(::kill(pid_t(frozen.processId()), SIGCONT), 0);
    QVERIFY(release(hold));
    const TillChild::Run jo = TillChild::finish(frozen, 120000);
    QVERIFY2(jo.exitCode == 0, qPrintable(QStringLiteral("exit %1\n").arg(jo.exitCode) +
                                          jo.report.join(QLatin1Char('\n'))));
    // The cola's slip and, after a take-back, the other till's one slip of
    // the same invoice with the loaf; nothing paid.
    const QList<Slip> slips = slipsBooked(cups);
    QCOMPARE(slips.size(), 1);
    QCOMPARE(slips.first().text.contains("WHITE BREAD 700G"), !receipt);
    QCOMPARE(receiptSlips(cups), 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' OR "
                                       "CrossRef<>0"))
                 .toInt(),
             0);
    const bool told = std::any_of(jo.prompts.cbegin(), jo.prompts.cend(), [](const QString& p) {
        return p.contains(QLatin1String("has taken over the work of this till"));
    });
    QVERIFY2(told, qPrintable(jo.prompts.join(QLatin1Char('\n'))));
    for (const QString& p : jo.prompts)
        QVERIFY2(!p.contains(QLatin1String("had settled")), qPrintable(p));
}

// Jo's till, on the default grace, holds a marked receipt it printed and
// has not booked yet; a till set to a grace of 2 s logs in under its
// machine name from another disk 3 s after Jo's till last renewed its
// lease. It judges that lease by its holder's grace: it takes nothing, and
// Jo's till books its receipt as any other, its lease never taken.
void TillSaleTest::leaseJudgedByItsHoldersGrace()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    QVERIFY(addTills(1));
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);
    slipReceipts(cups);
    settings->sync();
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));

    QProcess running;
    startOnTillA(running, s.folder(), "receipt", true, hold);
    QVERIFY(held(running, hold));
    QVERIFY(TestDb::leasesOlderThan(3));
    {
        TillSettings shortGrace;
        slipTills(db, cups);
        settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), 2);
        settings->sync();
        const TillChild::ShortBound bound(2);
        const TillChild::Run other = tillAAgain(shortGrace.folder(), QByteArray());
        QCOMPARE(other.exitCode, 0);
        QCOMPARE(other.prompts, QStringList());
    }
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM TillLease WHERE TakenBy IS NOT "
                                       "NULL"))
                 .toInt(),
             0);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toInt(),
        0);

    QVERIFY(release(hold));
    const TillChild::Run jo = TillChild::finish(running, 120000);
    QCOMPARE(jo.exitCode, 0);
    QCOMPARE(jo.paid, 1);
    QCOMPARE(jo.prompts, QStringList());
    QCOMPARE(slipsBooked(cups).size(), 1);
    QCOMPARE(receiptSlips(cups), 1);
    QCOMPARE(receiptsSettling(), 1);
}

// The answer to the issued mark of Jo's cash sale is lost, and while Jo's
// till (a grace of 2 s) waits to reach the server again another machine's
// login takes its lease over, for its receipts. The mark, in under Jo's
// token, went nowhere: Jo's till reads it there, takes it back and says
// so. Nothing is printed or booked, and the next login on Jo's machine has
// the sale back in its list, never booked as issued.
void TillSaleTest::lostMarkTakenBackAfterATakeOver()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    RelayedShop shop;
    CORVANE_CREATE_DB(shop.db);
    CORVANE_START_CUPS(shop.cups);
    QVERIFY(openRelayed(shop));
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), 2);
    markLostThroughRelay(shop, false);
    const QString hold = shop.hold();
    QProcess child;
    startMarkLost(child, shop.folder(), false, hold);
    QVERIFY(held(child, hold));
    QVERIFY(shop.relay->answerLost());
    QVERIFY(TestDb::leasesOlderThan(3));
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed) VALUES "
                                    "('other', 'till2', 0)"))
                .isActive());
    QVERIFY(Db::exec(QStringLiteral("UPDATE TillLease SET TakenBy='other' WHERE Token<>'other'"))
                .isActive());
    QVERIFY(release(hold));
    const TillChild::Run jo = TillChild::finish(child, 120000);
    QCOMPARE(jo.exitCode, 0);
    QVERIFY(jo.sold);
    const int invNo = Db::scalar(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QVERIFY(invNo > 0);
    const QString told = QStringLiteral("Invoice %1 was not printed or sent here, and the "
                                        "database does not hold it as issued.")
                             .arg(invNo);
    QVERIFY2(jo.prompts.filter(told).size() == 1, qPrintable(jo.prompts.join(QLatin1Char('\n'))));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(IssuedAs) FROM Invoice")).toInt(), 0);

    Db::exec(QStringLiteral("DELETE FROM Login WHERE Name='Jo'"));
    const TillChild::Run next = TillChild::run(shop.folder(), QStringLiteral("1111"), 5000);
    QCOMPARE(next.exitCode, 0);
    QVERIFY2(
        next.prompts.filter(QStringLiteral("ended during a sale: invoice %1").arg(invNo)).size() ==
            1,
        qPrintable(next.prompts.join(QLatin1Char('\n'))));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toInt(), 0);
    QCOMPARE(shop.cups.jobs().size(), 0);
}

void TillSaleTest::takeOverMeetsAFrozenBooking_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("the frozen till is killed") << true;
    QTest::newRow("the frozen till goes on") << false;
}

// Jo's till (a grace of 4 s) prints the cola's invoice and is frozen inside
// the transaction that books it, holding the invoice's row. A login under
// its machine name from another disk cannot take the invoice yet: it names
// it to its cashier and goes on. Once Jo's till is gone (its transaction
// ended by the server) a later check of that login takes the invoice and
// books it, telling its cashier; when Jo's till goes on instead, its own
// booking stands. Either way the invoice is booked once, as printed.
void TillSaleTest::takeOverMeetsAFrozenBooking()
{
    QFETCH(bool, killed);
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("a till inside its transaction holds an SQLite file whole");
    TestDb db;
    CORVANE_CREATE_DB(db);
    QVERIFY(openDemoShop());
    QVERIFY(addTills(1));
    TestCups cups;
    CORVANE_START_CUPS(cups);
    TillSettings s;
    slipTills(db, cups);
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), 4);
    settings->sync();
    // Longer than the take-over's brief wait on a lock.
    const TillChild::ShortBound bound(4);
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));
    const QString checks = marks.filePath(QStringLiteral("checks"));

    QProcess frozen;
    startOnTillA(frozen, s.folder(), "stock", false, hold);
    QVERIFY(held(frozen, hold));
    QCOMPARE(::kill(pid_t(frozen.processId()), SIGSTOP), 0);
    QVERIFY(cups.waitForJobs(1, 30000));
    const int invNo = Db::scalar(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QVERIFY(invNo > 0);
    QVERIFY(TestDb::leasesOlderThan(5));

    // Till1's login under till-a from another disk; its checks run on once
    // the test has made the file `checks`. It prints nothing again.
    QTemporaryDir otherDisk;
    qputenv("CORVANE_CHILD_MARK", checks.toLocal8Bit());
    qputenv("CORVANE_CHILD_ANSWER", "1");
    QProcess taker;
    startTillAAgain(taker, s.folder(), otherDisk.path(), QByteArray(), 120000);
    qunsetenv("CORVANE_CHILD_MARK");
    qunsetenv("CORVANE_CHILD_ANSWER");
    QVERIFY(waitForPrompt(taker, 60000));

    if (killed) {
        QCOMPARE(::kill(pid_t(frozen.processId()), SIGKILL), 0);
    } else {
        QCOMPARE(::kill(pid_t(frozen.processId()), SIGCONT), 0);
        QVERIFY(release(hold));
    }
    const TillChild::Run jo = TillChild::finish(frozen, 120000);
    QCOMPARE(jo.exitCode, killed ? -998 : 0);
    QVERIFY(release(checks));
    const TillChild::Run other = TillChild::finish(taker, 120000);
    QCOMPARE(other.exitCode, 0);
    QCOMPARE(other.checksAfterMark, 6);
    const QString named = QStringLiteral("Not taken over yet: invoice %1.").arg(invNo);
    QVERIFY2(!other.prompts.isEmpty() && other.prompts.at(0).contains(named),
             qPrintable(other.prompts.join(QLatin1Char('\n'))));
    const QString booked = QStringLiteral("Invoice %1 (total").arg(invNo);
    QCOMPARE(other.prompts.filter(booked).size(), int(killed));

    const QList<Slip> slips = slipsBooked(cups);
    QCOMPARE(slips.size(), 1);
    QCOMPARE(slips.first().invNo, invNo);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='P'")).toInt(),
             0);
}

void TillSaleTest::startOnTillA(QProcess& child, const QString& folder, const char* point, bool pay,
                                const QString& hold)
{
    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    if (pay)
        qputenv("CORVANE_CHILD_PAY", "1");
    qputenv("CORVANE_CHILD_HOST", "till-a");
    qputenv("CORVANE_TEST_HOLD_AT", point);
    qputenv("CORVANE_TEST_HOLD_FILE", hold.toLocal8Bit());
    TillChild::start(child, folder, QStringLiteral("1111"), 120000);
    for (const char* name : {"CORVANE_CHILD_SCAN", "CORVANE_CHILD_PAY", "CORVANE_CHILD_HOST",
                             "CORVANE_TEST_HOLD_AT", "CORVANE_TEST_HOLD_FILE"})
        qunsetenv(name);
}

TillChild::Run TillSaleTest::tillAAgain(const QString& folder, const QByteArray& codes)
{
    QTemporaryDir otherDisk;
    QProcess child;
    startTillAAgain(child, folder, otherDisk.path(), codes, codes.isEmpty() ? 3000 : 60000);
    return TillChild::finish(child);
}

void TillSaleTest::startTillAAgain(QProcess& child, const QString& folder, const QString& disk,
                                   const QByteArray& codes, int quitAfterMs)
{
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", disk.toLocal8Bit());
    qputenv("CORVANE_CHILD_HOST", "till-a");
    if (!codes.isEmpty())
        qputenv("CORVANE_CHILD_SCAN", codes);
    TillChild::start(child, folder, QStringLiteral("3001"), quitAfterMs);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_HOST");
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
}

void TillSaleTest::slipReceipts(const TestCups& cups)
{
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), cups.queue());
}

void TillSaleTest::markLostThroughRelay(RelayedShop& shop, bool receipt)
{
    slipReceipts(shop.cups);
    settings->sync();
    shop.relay->loseAnswerTo(receipt ? "UPDATE Receipt SET IssuedBy"
                                     : "UPDATE Invoice SET IssuedAs");
}

bool TillSaleTest::openRelayed(RelayedShop& shop, int tills)
{
    if (!openDemoShop() || (tills > 0 && !addTills(tills)) || !shop.relayed())
        return false;
    slipTills(shop.db, shop.cups);
    throughRelay(*shop.relay);
    return true;
}

int TillSaleTest::receiptSlips(TestCups& cups)
{
    int slips = 0;
    for (const QByteArray& job : cups.jobs())
        slips += job.contains("Receipt No.") ? 1 : 0;
    return slips;
}

int TillSaleTest::receiptsSettling()
{
    return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal r JOIN Journal i ON "
                                     "i.CrossRef=r.MyNumber AND i.Description='I' WHERE "
                                     "r.Description='R' AND r.Amount=-(i.Amount-i.Rounding)"))
        .toInt();
}

void TillSaleTest::startMarkLost(QProcess& child, const QString& folder, bool receipt,
                                 const QString& hold)
{
    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    if (receipt)
        qputenv("CORVANE_CHILD_PAY", "1");
    qputenv("CORVANE_TEST_HOLD_AT", receipt ? "receipt mark lost" : "mark lost");
    qputenv("CORVANE_TEST_HOLD_FILE", hold.toLocal8Bit());
    TillChild::start(child, folder, QStringLiteral("1111"), 60000);
    for (const char* name : {"CORVANE_CHILD_SCAN", "CORVANE_CHILD_PAY", "CORVANE_TEST_HOLD_AT",
                             "CORVANE_TEST_HOLD_FILE"})
        qunsetenv(name);
}

void TillSaleTest::startHeld(QProcess& child, const QString& folder, const char* point,
                             const QString& hold)
{
    // SQLite waits out its busy timeout.
    const Db::Engine engine = TestDb::engineUnderTest();
    qputenv("CORVANE_CHILD_SESSION", engine == Db::Engine::MySql
                                         ? "SET SESSION innodb_lock_wait_timeout=1"
                                     : engine == Db::Engine::Postgres ? "SET lock_timeout='1s'"
                                                                      : "");
    qputenv("CORVANE_TEST_HOLD_AT", point);
    qputenv("CORVANE_TEST_HOLD_FILE", hold.toLocal8Bit());
    TillChild::start(child, folder, QStringLiteral("1111"), 60000);
    qunsetenv("CORVANE_CHILD_SESSION");
    qunsetenv("CORVANE_TEST_HOLD_AT");
    qunsetenv("CORVANE_TEST_HOLD_FILE");
}

bool TillSaleTest::lockUntilTold(TestDb& db, QProcess& child, const QString& table, int number,
                                 const QString& hold, bool untilEnded)
{
    bool told = false;
    {
        QSqlDatabase other = db.openSecond(QStringLiteral("locker"));
        if (!other.transaction()) {
            qWarning("no transaction: %s", qPrintable(other.lastError().text()));
            return false;
        }
        QSqlQuery lock =
            Db::exec(QStringLiteral("UPDATE %1 SET Email=Email WHERE MyNumber=?").arg(table),
                     {number}, other);
        const bool locked = lock.isActive();
        if (!locked)
            qWarning("%s", qPrintable(Db::errorText(lock)));
        lock.finish();
        QFile go(hold);
        if (locked && go.open(QIODevice::WriteOnly)) {
            go.close();
            told = waitForPrompt(child, 60000);
            if (!told)
                qWarning("not told: %s", child.peek(1 << 20).constData());
            if (told && untilEnded && !child.waitForFinished(60000))
                qWarning("the till did not end");
        }
        other.rollback();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    return told;
}

bool TillSaleTest::waitForPrompt(QProcess& child, int timeoutMs)
{
    // Peeked, not read: finish() reads the whole report.
    child.setReadChannel(QProcess::StandardError);
    QDeadlineTimer limit(timeoutMs);
    while (!child.peek(1 << 20).contains("PROMPT|")) {
        if (limit.hasExpired() || child.state() == QProcess::NotRunning)
            return false;
        child.waitForReadyRead(100);
    }
    return true;
}

QList<TillSaleTest::Slip> TillSaleTest::slipsBooked(TestCups& cups)
{
    QList<Slip> slips;
    const int taken = int(TestCups::jobTitles(cups.queue()).size());
    if (!cups.waitForJobs(taken, 30000)) {
        qWarning("%d jobs taken, %d received", taken, int(cups.jobs().size()));
        return slips;
    }
    static const QRegularExpression number(QStringLiteral("Invoice No\\.\\s+(\\d+)"));
    // The line "Total", not "Total excl. VAT": the amount at its end.
    static const QRegularExpression total(
        QStringLiteral("Total[^a-z\\n]*?(-?[0-9,]*[0-9]\\.[0-9]{2})[^0-9\\n]*$"),
        QRegularExpression::MultilineOption);
    QSet<int> seen;
    for (const QByteArray& job : cups.jobs()) {
        if (job.contains("Receipt No."))
            continue;
        const QString text = QString::fromLatin1(job);
        const int invNo = number.match(text).captured(1).toInt();
        const QString shown = total.match(text).captured(1).remove(QLatin1Char(','));
        // One slip a number, its total booked once as that number's posting.
        QSqlQuery q = Db::exec(QStringLiteral("SELECT COUNT(*), MIN(Amount) FROM Journal "
                                              "WHERE MyNumber=? AND Description='I'"),
                               {invNo});
        const bool booked = q.next() && q.value(0).toInt() == 1 &&
                            QString::number(q.value(1).toDouble(), 'f', 2) == shown;
        if (invNo <= 0 || seen.contains(invNo) || !booked) {
            qWarning("slip of invoice %d (total %s) is not booked once as shown:\n%s", invNo,
                     qPrintable(shown), job.constData());
            return {};
        }
        seen.insert(invNo);
        slips.append({invNo, job});
    }
    return slips;
}
void TillSaleTest::throughRelay(const TcpRelay& relay)
{
    settings->writeEntry(QStringLiteral("/Global/DBServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/DBPport"), int(relay.port()));
    settings->sync();
}

void TillSaleTest::startScanned(QProcess& child, const QString& folder, const QByteArray& codes,
                                const QString& hold)
{
    qputenv("CORVANE_CHILD_SCAN", codes);
    qputenv("CORVANE_CHILD_HOLD", hold.toLocal8Bit());
    TillChild::start(child, folder, QStringLiteral("1111"), 120000);
    qunsetenv("CORVANE_CHILD_SCAN");
    qunsetenv("CORVANE_CHILD_HOLD");
}

bool TillSaleTest::scanned(const QString& hold)
{
    QDeadlineTimer limit(60000);
    while (!QFile::exists(hold + QStringLiteral(".scanned"))) {
        if (limit.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

void TillSaleTest::recordingAnswerLost_data()
{
    QTest::addColumn<bool>("client");
    QTest::newRow("cash sale") << false;
    QTest::newRow("added to a client's pending invoice") << true;
}

// The answer to the commit of a sale's recording never reaches the till:
// the server kept the lines, a returnable bottle's Returns row among them,
// on a new invoice or on the client's pending one. The till finds the
// database again and the cashier presses F8 once more on the same list;
// the next sale rings up the same three items. Each list is on one invoice
// once, each invoice printed once and booked once at its printed total;
// nothing stays pending, and the next login brings nothing back.
void TillSaleTest::recordingAnswerLost()
{
    QFETCH(bool, client);
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    RelayedShop shop;
    CORVANE_CREATE_DB(shop.db);
    CORVANE_START_CUPS(shop.cups);
    QVERIFY(openRelayed(shop));
    TcpRelay& relay = *shop.relay;
    const QStringList codes = {"1001", "6001234500056", "6001234500018"};
    auto stock = [](const QString& code) {
        return Db::scalar(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {code})
            .toDouble();
    };
    QList<double> before;
    for (const QString& code : codes)
        before << stock(code);
    const QString croissant = QStringLiteral("1003 1 14.95");
    if (client) {
        // An earlier order left pending on the client's account.
        QVERIFY(Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status, Tax1) "
                                        "SELECT '2026-03-14 09:00:00', AccountNumber, 'P', 15 "
                                        "FROM Clients WHERE Name='ACME PLUMBING CC'"))
                    .isActive());
        QVERIFY(Db::exec(QStringLiteral("INSERT INTO InvoiceItem (MyDate, InvoiceNumber, SP, "
                                        "Quantity, Category, Department, Code, UnitOfMEasure, "
                                        "Price, Cost, Description, Tax1, Tax2, Returnable, "
                                        "UnitPrice) SELECT '2026-03-14 09:00:00', MyNumber, 'JO', "
                                        "1, 'Inventory', 'BAKERY', '1003', 'EACH', 14.95, 6.50, "
                                        "'BUTTER CROISSANT', 'Y', 'N', 'N', 14.95 FROM Invoice"))
                    .isActive());
    }
    const QString hold = shop.hold();

    qputenv("CORVANE_CHILD_SALES", "2");
    qputenv("CORVANE_CHILD_AGAIN", "The database is reachable again");
    if (client)
        qputenv("CORVANE_CHILD_CLIENT", "plumb");
    QProcess child;
    startScanned(child, shop.folder(), codes.join(QLatin1Char(',')).toLatin1(), hold);
    qunsetenv("CORVANE_CHILD_SALES");
    qunsetenv("CORVANE_CHILD_AGAIN");
    qunsetenv("CORVANE_CHILD_CLIENT");
    QVERIFY(scanned(hold));
    relay.loseAnswerTo("COMMIT");
    QVERIFY(release(hold));
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.sold);
    QVERIFY(relay.answerLost());
    QVERIFY2(run.prompts.isEmpty(), qPrintable(run.prompts.join(QLatin1Char('\n'))));
    QVERIFY(TestDb::othersGone());
    Db::exec(QStringLiteral("DELETE FROM Login WHERE Name='Jo'"));

    const TillChild::Run next = TillChild::run(shop.folder(), QStringLiteral("1111"), 5000);
    QCOMPARE(next.exitCode, 0);
    QVERIFY2(next.prompts.isEmpty(), qPrintable(next.prompts.join(QLatin1Char('\n'))));

    const QList<Slip> slips = slipsBooked(shop.cups);
    QCOMPARE(slips.size(), 2);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I'")).toInt(),
        2);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 2);
    // The same list rung twice: the same lines twice, each line once.
    QList<QStringList> lists;
    for (const Slip& slip : slips) {
        QCOMPARE(
            Db::scalar(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {slip.invNo})
                .toString(),
            QStringLiteral("C"));
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Code, Quantity, Price FROM InvoiceItem "
                                              "WHERE InvoiceNumber=? ORDER BY MyNumber"),
                               {slip.invNo});
        QStringList lines;
        while (q.next())
            lines << QStringLiteral("%1 %2 %3")
                         .arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                              QString::number(q.value(2).toDouble()));
        lists << lines;
        for (const QString& code : codes)
            QVERIFY2(lines.filter(code + QLatin1Char(' ')).size() == 1,
                     qPrintable(lines.join(QLatin1Char('\n'))));
    }
    // The client's invoice keeps its order ahead of the list.
    QCOMPARE(lists.at(0), (client ? QStringList({croissant}) : QStringList()) + lists.at(1));
    // A bottle's Returns row for each bottle line, none for a line gone.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Returns")).toInt(), 2);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Returns r JOIN InvoiceItem i ON "
                                       "i.MyNumber=r.InvoiceItemNumber AND "
                                       "i.InvoiceNumber=r.InvoiceNumber WHERE i.Code=?"),
                        {codes.at(1)})
                 .toInt(),
             2);
    for (qsizetype i = 0; i < codes.size(); ++i)
        QCOMPARE(stock(codes.at(i)), before.at(i) - 2);
}

// The answer to an action row's INSERT never reaches the till: the row is
// in the table once, and the rows logged after it follow.
void TillSaleTest::actionAnswerLost()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    RelayedShop shop;
    CORVANE_CREATE_DB(shop.db);
    CORVANE_START_CUPS(shop.cups);
    QVERIFY(openRelayed(shop));
    TcpRelay& relay = *shop.relay;
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    settings->sync();
    const QString hold = shop.hold();

    QProcess child;
    startScanned(child, shop.folder(), "1001", hold);
    QVERIFY(scanned(hold));
    const int logged = Db::scalar(QStringLiteral("SELECT MAX(id) FROM Actions")).toInt();
    relay.loseAnswerTo("INSERT INTO Actions");
    QVERIFY(release(hold));
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.sold);
    QVERIFY(run.done);
    QVERIFY(relay.answerLost());
    QVERIFY2(run.prompts.isEmpty(), qPrintable(run.prompts.join(QLatin1Char('\n'))));

    QSqlQuery twice = Db::exec(QStringLiteral("SELECT Action, Info FROM Actions WHERE id>? "
                                              "GROUP BY MyDate, Action, Who, Info, Status "
                                              "HAVING COUNT(*)>1"),
                               {logged});
    QVERIFY(twice.isActive());
    QVERIFY2(!twice.next(), qPrintable(twice.value(0).toString()));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE id>? AND "
                                       "Action='CLEAR INVOICE'"),
                        {logged})
                 .toInt(),
             1);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE id>? AND "
                                       "Action='SHUT DOWN'"),
                        {logged})
                 .toInt(),
             1);
    QCOMPARE(slipsBooked(shop.cups).size(), 1);
}

// The connection goes as F8 reads the cash sale's invoice back to print
// it: nothing is printed and the sale stays in the list, the till says the
// database cannot be reached. Once it is back, the cashier presses F8 again;
// the next customer's sale follows. Each invoice holds the lines its list
// showed at the F8 that printed it, nothing else; nothing stays pending.
void TillSaleTest::saleCutAtF8()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    RelayedShop shop;
    CORVANE_CREATE_DB(shop.db);
    CORVANE_START_CUPS(shop.cups);
    QVERIFY(openRelayed(shop));
    TcpRelay& relay = *shop.relay;
    const QString hold = shop.hold();
    const QByteArray codes = "6001234500018,1001";

    qputenv("CORVANE_CHILD_SALES", "2");
    qputenv("CORVANE_CHILD_AGAIN", "The database is reachable again");
    QProcess child;
    startScanned(child, shop.folder(), codes, hold);
    qunsetenv("CORVANE_CHILD_SALES");
    qunsetenv("CORVANE_CHILD_AGAIN");
    QVERIFY(scanned(hold));
    // The invoice's own row, read to build its document.
    relay.loseAnswerTo("LOWER(Email),Info");
    QVERIFY(release(hold));
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.sold);
    QVERIFY(relay.answerLost());
    QVERIFY2(run.prompts.isEmpty(), qPrintable(run.prompts.join(QLatin1Char('\n'))));
    QVERIFY(run.statuses.contains(
        QStringLiteral("The database cannot be reached: the sale is kept, trying again ...")));
    // The sale stayed in the list for the F8 after the cut.
    QCOMPARE(run.lists, QStringList(3, QString::fromLatin1(codes)));

    const QList<Slip> slips = slipsBooked(shop.cups);
    QCOMPARE(slips.size(), 2);
    for (const Slip& slip : slips)
        QCOMPARE(invoiceCodes(slip.invNo), QString::fromLatin1(codes));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 2);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status<>'C'")).toInt(),
             0);
}

QString TillSaleTest::invoiceCodes(int invNo)
{
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Code FROM InvoiceItem WHERE InvoiceNumber=? ORDER BY MyNumber"),
        {invNo});
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    return codes.join(QLatin1Char(','));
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
