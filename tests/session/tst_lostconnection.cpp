#include "../clients/ClientTill.h"

#include "DbFailure.h"
#include "DbPrepared.h"
#include "DbServer.h"
#include "DocPrint.h"
#include "HkListView.h"
#include "LogCapture.h"
#include "Sale.h"
#include "Dialect.h"
#include "SaleRecording.h"
#include "TcpRelay.h"
#include "TillLease.h"
#include "TillSession.h"
#include "Transaction.h"
#include "WriteBatch.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <signal.h>

// The till's connection lost at a chosen statement: the till reaches the
// server through a relay that the test cuts (a stopped server) and opens
// again. Whatever statement meets the lost connection, the till says so in
// its status bar and shows no box; once the session check has reconnected,
// what waited is done.
class LostConnectionTest : public ShopFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stickySearchWaits_data();
    void stickySearchWaits();
    void actionLogWaits_data();
    void actionLogWaits();
    void actionAnswerLost();
    void writeInTransaction();
    void hungServer();
    void serverEndsSession_data();
    void serverEndsSession();
    void otherErrorKeepsTheConnection();
    void scanRefused_data();
    void scanRefused();
    void bookingToldInWords();
    void receiptPageAfterTheCut_data();
    void receiptPageAfterTheCut();
    void setUpCutOnReconnect();
    void slowSetUpOnReconnect();
    void actionNeverSent();
    void errorWithoutStateShown();
    void commitLostSaysWhy();
    void lockWaitBounded();
    void hungServerBounded_data();
    void hungServerBounded();
    void editAnswerLost_data();
    void editAnswerLost();
    void paymentNotRecordedSaysSo_data();
    void paymentNotRecordedSaysSo();
    void lostMarkReadBack_data();
    void lostMarkReadBack();
    void clearedSaleLeavesTheNextOne_data();
    void clearedSaleLeavesTheNextOne();
    void readBackAfterAnEarlierTakeOver();
    void clientChosenWhileLost();
    void cashQuestionWhileLost_data();
    void cashQuestionWhileLost();
    void clientLeftPendingWhileLost();
    void quitWhileWaiting();
    // Last: nothing in this process holds a lease after it.
    void leaseNotWrittenAfterRelease();

private:
    // The once-a-second check, as the till's timer runs it.
    void tick();
    // What the status bar said since the last look.
    QStringList said();
    // A code typed into the item field and Return, as a scanner sends it.
    void scan(const QString& code);
    // Client ACME (account 7) chosen for the sale, as a search leaves it.
    void chooseAcme();
    // A cola rung up on Jo's cash account, the invoice's preview on.
    void colaForCash();
    // The next customer's two colas issued, their preview printed: the
    // list empties and the receipt page opens, and nothing shown so far
    // told of another till's invoice.
    void issueTwoColas();

    std::unique_ptr<TcpRelay> relay;
    std::unique_ptr<ClientTill> till;
    QStringList statuses;
};

namespace {

const QString unreachable =
    QStringLiteral("The database cannot be reached: the sale is kept, trying again ...");
const QString reachable = QStringLiteral("The database is reachable again");
const QString waiting = QStringLiteral("Waiting for the database to answer: the sale is kept ...");
// An item's barcode, as a scanner sends it.
const QString cola = QStringLiteral("6001234500018");

// Lets the server answer again once the time is up (resume), and at the
// latest when it goes: a till held by the hung server fails the test
// instead of holding it for good.
class Release
{
public:
    Release(std::function<void()> resume, std::chrono::seconds after)
        : resume(std::move(resume)), thread([this, after] {
              std::unique_lock<std::mutex> lock(mutex);
              if (wake.wait_for(lock, after, [this] { return done; }))
                  return;
              fired = true;
              lock.unlock();
              this->resume();
          })
    {
    }
    Release(TcpRelay& relay, std::chrono::seconds after)
        : Release([&relay] { (void)relay.resume(); }, after)
    {
    }
    ~Release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_all();
        thread.join();
        if (!fired)
            resume();
    }
    bool hasFired() const { return fired; }

private:
    std::function<void()> resume;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> fired{false};
    std::thread thread;
};

} // namespace

void LostConnectionTest::init()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to lose");
    CORVANE_CREATE_DB(db);
    openShop({{5, "JO'S CASH"}});
    login();
    sql(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES ('Jo', ?, ?)"),
        {utils->getHostName(), utils->getSessionToken()});
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Cost, Quantity, Tax1) VALUES (?, 'SHOP', 'COLA', 'EACH', 10, 6, "
                       "10, 'Y')"),
        {cola});
    // The till's connection goes through the relay from here on.
    QSqlDatabase con = QSqlDatabase::database();
    relay = std::make_unique<TcpRelay>(con.hostName(), quint16(con.port()));
    QVERIFY(relay->port() != 0);
    con.close();
    con.setHostName(QStringLiteral("127.0.0.1"));
    con.setPort(relay->port());
    QVERIFY(Db::open(con));
    till = std::make_unique<ClientTill>();
    till->show();
    statuses.clear();
    connect(till->statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            statuses << text;
    });
}

void LostConnectionTest::cleanup()
{
    till.reset();
    if (relay) {
        // Listening already after most tests.
        (void)relay->resume();
        Db::reconnect();
    }
    closeShop();
    relay.reset();
}

void LostConnectionTest::tick()
{
    QVERIFY(QMetaObject::invokeMethod(till.get(), "checkGuiPerms"));
}

QStringList LostConnectionTest::said()
{
    const QStringList all = statuses;
    statuses.clear();
    return all;
}

void LostConnectionTest::scan(const QString& code)
{
    till->tabWidget3->setCurrentIndex(0);
    till->ItemComboBox->setFocus();
    QTest::keyClicks(till->tw, code);
    QTest::keyClick(till->tw, Qt::Key_Return);
}

void LostConnectionTest::colaForCash()
{
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    till->NameComboBox->setEditText(QStringLiteral("JO'S CASH"));
    till->AccEdit->setText(QStringLiteral("5"));
    utils->setDetails(5);
    till->haveDetails = true;
    till->tab->setEnabled(true);
    till->qtyCheck = false;
    scan(cola);
}

void LostConnectionTest::issueTwoColas()
{
    // The checks read the quantity switch again.
    till->qtyCheck = false;
    scan(cola);
    scan(cola);
    QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    prompt->answerDialog([](QDialog&) { return 1; });
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    for (const ScriptedPrompt::Shown& told : prompt->shown())
        QVERIFY2(!told.text.contains(QLatin1String("another till's")), qPrintable(told.text));
    QCOMPARE(prompt->shown().last().dialogClass, QStringLiteral("DocPrint"));
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(till->TabWidget2->currentIndex(), 1);
}

void LostConnectionTest::chooseAcme()
{
    till->NameComboBox->setEditText(QStringLiteral("ACME"));
    till->AccEdit->setText(QStringLiteral("7"));
    utils->setDetails(7);
    till->haveDetails = true;
    till->tab->setEnabled(true);
}

void LostConnectionTest::stickySearchWaits_data()
{
    QTest::addColumn<bool>("cashOnly");
    QTest::addColumn<bool>("brokenUnseen");
    QTest::newRow("sticky cash") << false << false;
    QTest::newRow("cash only") << true << false;
    // The driver learnt of the cut outside any statement the till ran (a
    // statement freed after it): PostgreSQL's then refuses the search
    // unsent, with no error.
    QTest::newRow("cut seen by the driver alone") << false << true;
}

// The sticky cash account is searched when the till clears: a search that
// gets no answer is no search that found nothing, and is run again once the
// database is back.
void LostConnectionTest::stickySearchWaits()
{
    QFETCH(bool, cashOnly);
    QFETCH(bool, brokenUnseen);
    (cashOnly ? till->cashOnlyLock : till->stickyCash) = true;
    std::optional<QSqlQuery> freedLater;
    if (brokenUnseen) {
        freedLater.emplace(QSqlDatabase::database());
        QVERIFY(
            freedLater->prepare(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?")));
        freedLater->addBindValue(5);
        QVERIFY(freedLater->exec());
    }
    relay->cut();
    freedLater.reset();
    if (brokenUnseen && TestDb::engineUnderTest() == Db::Engine::Postgres)
        QVERIFY(!QSqlDatabase::database().isOpen());
    till->clear();
    QCOMPARE(prompt->shown().size(), 0);
    QVERIFY(said().contains(unreachable));
    // Still gone at the next check: said again, nothing asked.
    tick();
    QCOMPARE(said(), QStringList({unreachable}));

    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    QVERIFY(till->selected());
    QCOMPARE(utils->getAccountNumber(), 5);
    QCOMPARE(till->SetNameEdit->text(), QStringLiteral("JO'S CASH"));
    QCOMPARE(prompt->shown().size(), 0);
}

void LostConnectionTest::actionLogWaits_data()
{
    QTest::addColumn<bool>("serverBack");
    // The server answers again before the till writes: the till's
    // connection is still the one that was cut.
    QTest::newRow("server still gone") << false;
    QTest::newRow("server back") << true;
}

// The action log's rows wait for the connection, in their order, and none
// is lost.
void LostConnectionTest::actionLogWaits()
{
    QFETCH(bool, serverBack);
    relay->cut();
    if (serverBack)
        QVERIFY(relay->resume());
    utils->logAction(QStringLiteral("First"), QStringLiteral("one"), QString(), '1');
    utils->logAction(QStringLiteral("Second"), QStringLiteral("two"), QString(), '1');
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(said(), QStringList({unreachable}));

    if (!serverBack) {
        tick();
        QVERIFY(relay->resume());
    }
    tick();
    QCOMPARE(said().last(), reachable);
    QCOMPARE(rows(QStringLiteral("SELECT Action, Info FROM Actions WHERE Action IN "
                                 "('FIRST', 'SECOND') ORDER BY id")),
             QStringList({"FIRST|ONE", "SECOND|TWO"}));
    QCOMPARE(prompt->shown().size(), 0);
}

// The answer to an action row's INSERT is lost after the server wrote it:
// the row is not written again, though a row like it (the same second and
// text) was written before it, and the row logged next follows.
void LostConnectionTest::actionAnswerLost()
{
    utils->logAction(QStringLiteral("Same"), QStringLiteral("row"), QString(), '1');
    relay->loseAnswerTo("INSERT INTO Actions");
    utils->logAction(QStringLiteral("Same"), QStringLiteral("row"), QString(), '1');
    QVERIFY(relay->answerLost());
    utils->logAction(QStringLiteral("Next"), QString(), QString(), '1');
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(said(), QStringList({unreachable}));

    tick();
    QCOMPARE(said().last(), reachable);
    QCOMPARE(rows(QStringLiteral("SELECT Action, Info FROM Actions WHERE Action IN "
                                 "('SAME', 'NEXT') ORDER BY id")),
             QStringList({"SAME|ROW", "SAME|ROW", "NEXT|"}));
    QCOMPARE(prompt->shown().size(), 0);
}

// A write batch that meets the lost connection is rolled back without a
// box; the connection is opened again only after its transaction ended, and
// then takes the batch again.
void LostConnectionTest::writeInTransaction()
{
    {
        WriteBatch batch;
        relay->cut();
        batch.exec(QStringLiteral("UPDATE Clients SET Phone='1' WHERE AccountNumber=5"));
        QVERIFY(!batch.ok());
        QVERIFY(!Db::reconnect());
        QVERIFY(relay->resume());
        QVERIFY(!batch.finish(utils));
    }
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(said(), QStringList({unreachable}));
    tick();
    QCOMPARE(said().last(), reachable);
    WriteBatch again;
    again.exec(QStringLiteral("UPDATE Clients SET Phone='1' WHERE AccountNumber=5"));
    QVERIFY(again.finish(utils));
    QCOMPARE(value(QStringLiteral("SELECT Phone FROM Clients WHERE AccountNumber=5")).toString(),
             QStringLiteral("1"));
}

// The server's process stops (the relay takes connections and answers
// nothing) while the till's connection is lost: the till's statements fail
// at once without opening a connection, and the session check's reconnect
// gives up at the connect timeout. Once the server answers, the next check
// reconnects.
void LostConnectionTest::hungServer()
{
    relay->cut();
    QVERIFY(!Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=5")).isActive());
    QVERIFY(Db::connectionLost());
    QCOMPARE(said(), QStringList({unreachable}));
    QVERIFY(relay->resume());
    relay->hang();
    const int before = relay->connections();
    const std::chrono::seconds limit(Db::connectTimeoutSeconds + 10);
    {
        const Release release(*relay, limit);
        QVERIFY(
            !Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=5")).isActive());
        QVERIFY(!Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"), {5})
                     .isActive());
        QVERIFY(
            !Db::execPrepared(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"), {5})
                 .isActive());
        QCOMPARE(relay->connections(), before);
        QVERIFY(!release.hasFired());

        QElapsedTimer took;
        took.start();
        tick();
        QVERIFY(Db::connectionLost());
        QVERIFY(!said().contains(reachable));
        QVERIFY(!release.hasFired());
        QVERIFY2(took.elapsed() < std::chrono::milliseconds(limit).count(),
                 qPrintable(QString::number(took.elapsed())));
        // It did try.
        QVERIFY(relay->connections() > before);
    }
    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    QCOMPARE(prompt->shown().size(), 0);
}

void LostConnectionTest::serverEndsSession_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<bool>("withValues");
    QTest::newRow("idle session, no values") << false << false;
    QTest::newRow("idle session, values") << false << true;
    QTest::newRow("idle in a transaction, no values") << true << false;
    QTest::newRow("idle in a transaction, values") << true << true;
}

// The server ends the till's session when it has been idle too long (in a
// transaction or not): whatever code the server gives for it, the statement
// that meets the ended session takes the lost-connection path, with values
// bound or none. A transaction it broke reports no commit and keeps none of
// its writes. The till's lease, as the other tills see it, outlives the
// session.
void LostConnectionTest::serverEndsSession()
{
    QFETCH(bool, inTransaction);
    QFETCH(bool, withValues);
    const bool mariaDb = TestDb::engineUnderTest() == Db::Engine::MySql;
    QSqlDatabase other = db.openSecond(QStringLiteral("other"));
    QVERIFY(other.isOpen());
    const QString token = SaleRecording::token();
    // The lease as the other tills see it.
    auto tillAlive = [&token, &other] {
        return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM TillLease WHERE Token=? AND "
                                         "TakenBy IS NULL"),
                          {token}, other)
                   .toInt() == 1;
    };
    QVERIFY(TillLease::renew(true) == TillLease::Renewal::Renewed);
    QVERIFY(tillAlive());
    const QVariant session = value(mariaDb ? QStringLiteral("SELECT CONNECTION_ID()")
                                           : QStringLiteral("SELECT pg_backend_pid()"));
    const QString sessionThere =
        mariaDb ? QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=?")
                : QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid=?");
    auto phone = [&other] {
        return Db::scalar(QStringLiteral("SELECT Phone FROM Clients WHERE AccountNumber=5"), {},
                          other)
            .toString();
    };
    const QString phoneBefore = phone();

    {
        std::unique_ptr<Db::Transaction> transaction;
        if (inTransaction) {
            transaction = std::make_unique<Db::Transaction>();
            sql(QStringLiteral("UPDATE Clients SET Phone='1' WHERE AccountNumber=5"));
        }
        // The session idles from the end of this statement.
        sql(inTransaction
                ? (mariaDb ? QStringLiteral("SET SESSION idle_transaction_timeout=1")
                           : QStringLiteral("SET idle_in_transaction_session_timeout='100ms'"))
                : (mariaDb ? QStringLiteral("SET SESSION wait_timeout=1")
                           : QStringLiteral("SET idle_session_timeout='100ms'")));
        // The server has ended it; the till's lease stays: a session lost
        // is no till ended.
        QTRY_VERIFY_WITH_TIMEOUT(Db::scalar(sessionThere, {session}, other).toInt() == 0, 60000);
        QVERIFY(tillAlive());

        const QSqlQuery met =
            withValues
                ? Db::exec(QStringLiteral("UPDATE Clients SET Phone=? WHERE AccountNumber=?"),
                           {QStringLiteral("2"), 5})
                : Db::exec(QStringLiteral("UPDATE Clients SET Phone='2' WHERE AccountNumber=5"));
        QVERIFY(!met.isActive());
        QVERIFY2(Db::failedForLostConnection(met), qPrintable(Db::errorText(met)));
        QVERIFY(Db::connectionLost());
        QCOMPARE(said(), QStringList({unreachable}));
        // Said in the status bar, not in the driver's words in a box.
        QVERIFY(utils->showDBError(met));
        QCOMPARE(prompt->shown().size(), 0);
        // Nothing runs on a connection opened behind the till's back.
        QVERIFY(!Db::exec(QStringLiteral("UPDATE Clients SET Phone='3' WHERE AccountNumber=5"))
                     .isActive());
        if (transaction)
            QVERIFY(!transaction->commit());
    }
    QCOMPARE(phone(), phoneBefore);

    tick();
    QCOMPARE(said().last(), reachable);
    QVERIFY(!Db::connectionLost());
    QVERIFY(tillAlive());
    QCOMPARE(phone(), phoneBefore);
}

// A failure that says nothing of the connection leaves it as it is. On
// MariaDB 10.11 the code 4031 is a trigger's: "referenced trigger does not
// exist".
void LostConnectionTest::otherErrorKeepsTheConnection()
{
    if (TestDb::engineUnderTest() != Db::Engine::MySql)
        QSKIP("a MariaDB code");
    const QSqlQuery q =
        Db::exec(QStringLiteral("CREATE TRIGGER phone_kept BEFORE UPDATE ON Clients FOR EACH ROW "
                                "FOLLOWS no_such_trigger SET NEW.Phone=OLD.Phone"));
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("4031"));
    QVERIFY(!Db::failedForLostConnection(q));
    QVERIFY(!Db::connectionLost());
    QCOMPARE(said(), QStringList());
    QVERIFY(value(QStringLiteral("SELECT COUNT(*) FROM Clients")).toInt() > 0);
}

void LostConnectionTest::scanRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("knownLost");
    QTest::newRow("the scan finds it lost") << cola << false;
    QTest::newRow("lost at the last check") << cola << true;
    QTest::newRow("an item code typed") << QStringLiteral("1001") << false;
    QTest::newRow("a description typed") << QStringLiteral("BROWN BREAD") << false;
    QTest::newRow("part of a description") << QStringLiteral("BROWN") << false;
    QTest::newRow("a description known lost") << QStringLiteral("BROWN BREAD") << true;
}

// A scanner beeps as it sends the code: a scan (or a code or description
// typed) the till cannot look up is refused where the cashier looks, with
// no box to take the next scan's keys: no "not found", no "no match".
// Nothing is added, the line above the sale says so, and the text stays
// selected, so that the same scan once the database is back replaces it and
// finds the item.
void LostConnectionTest::scanRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, knownLost);
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Cost, Quantity, Tax1) VALUES ('1001', 'SHOP', 'BROWN BREAD', "
                       "'EACH', 14, 8, 10, 'Y')"));
    till->qtyCheck = false;
    relay->cut();
    if (knownLost)
        tick();
    scan(typed);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(prompt->shown().size(), 0);
    QVERIFY(said().contains(unreachable));
    QCOMPARE(till->invoicedItemLabel->text(),
             QStringLiteral("Not added: the database cannot be reached"));
    QCOMPARE(till->tw->text(), typed);
    QCOMPARE(till->tw->selectedText(), typed);

    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    scan(typed);
    const QString code = typed == cola ? cola : QStringLiteral("1001");
    QVERIFY2(till->VendListView->topLevelItemCount() == 1 || till->codeLabel->text() == code,
             qPrintable(till->codeLabel->text()));
    QVERIFY(till->invoicedItemLabel->text() !=
            QStringLiteral("Not added: the database cannot be reached"));
    if (typed == cola)
        QVERIFY2(till->invoicedItemLabel->text().contains(QLatin1String("COLA")),
                 qPrintable(till->invoicedItemLabel->text()));
    QCOMPARE(prompt->shown().size(), 0);
}

// The server goes while the invoice is out: the cashier is told in words
// what happened, without the driver's or the server's text or a statement,
// and the till books the invoice once the database is back.
void LostConnectionTest::bookingToldInWords()
{
    colaForCash();
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    // Processed in the preview, the server gone as it closes.
    prompt->answerDialog([this](QDialog&) {
        relay->cut();
        return 1;
    });
    prompt->answerMessage(0);
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    QCOMPARE(prompt->shown().size(), 2);
    const QString told = prompt->lastText();
    QVERIFY2(told.contains(QLatin1String("Invoice 1 was issued")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("the connection to its server was lost")),
             qPrintable(told));
    for (const char* detail : {"QMYSQL", "QPSQL", "Unable to", "server closed", "Lost connection",
                               "gone away", "INSERT", "UPDATE", "Journal"})
        QVERIFY2(!told.contains(QLatin1String(detail)), qPrintable(told));

    QVERIFY(relay->resume());
    for (int i = 0; i < 5; ++i)
        tick();
    QCOMPARE(rows(QStringLiteral("SELECT i.Status, j.Amount FROM Invoice i JOIN Journal j ON "
                                 "j.MyNumber=i.MyNumber")),
             QStringList({"C|10"}));
    QCOMPARE(prompt->shown().size(), 2);
}

void LostConnectionTest::receiptPageAfterTheCut_data()
{
    QTest::addColumn<bool>("client");
    QTest::addColumn<bool>("atF5"); // else the answer to the page's own read is lost
    QTest::newRow("cash account, the page's read lost") << false << false;
    QTest::newRow("cash account, cut, then F5") << false << true;
    QTest::newRow("client, the page's read lost") << true << false;
    QTest::newRow("client, cut, then F5") << true << true;
}

// The invoice is printed and booked, and the connection goes after the
// print: the receipt page says that the database cannot be reached and
// lists what the till knows to be due (the invoice, and for F5 what the
// page read before), never a balance of 0.00; it fills itself as the
// database holds it once the database answers. The invoice is booked once,
// and open.
void LostConnectionTest::receiptPageAfterTheCut()
{
    QFETCH(bool, client);
    QFETCH(bool, atF5);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    till->qtyCheck = false;
    if (client) {
        addClients({{7, "ACME"}});
        sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "MyNumber) VALUES (7, 'I', '2026-03-10 12:00:00', 25, 90)"));
        chooseAcme();
    } else {
        till->NameComboBox->setEditText(QStringLiteral("JO'S CASH"));
        till->AccEdit->setText(QStringLiteral("5"));
        utils->setDetails(5);
        till->haveDetails = true;
        till->tab->setEnabled(true);
    }
    scan(cola);
    if (!atF5)
        relay->loseAnswerTo("j.MyNumber, (j.Amount-j.Rounding)");
    prompt->answerDialog([](QDialog&) { return 1; });
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    QCOMPARE(till->TabWidget2->currentIndex(), 1);
    if (atF5) {
        QVERIFY(till->receiptNotice->isHidden());
        relay->cut();
        till->PushButton10->click();
    } else {
        QVERIFY(relay->answerLost());
    }
    auto payList = [this] {
        QStringList listed;
        for (int i = 0; i < till->PayListView->topLevelItemCount(); ++i)
            listed << till->PayListView->topLevelItem(i)->text(0) + QLatin1Char(' ') +
                          till->PayListView->topLevelItem(i)->text(1);
        return listed;
    };
    const QStringList read = client ? QStringList{"1 10.00", "90 25.00"} : QStringList{"1 10.00"};
    const QStringList known = client && !atF5 ? QStringList{"1 10.00"} : read;
    QCOMPARE(payList(), known);
    QCOMPARE(till->CurBalEdit->text(),
             client && atF5 ? QStringLiteral("35.00") : QStringLiteral("10.00"));
    QVERIFY(till->CashAmountEdit->isEnabled());
    QVERIFY(!till->receiptNotice->isHidden());
    QVERIFY2(till->receiptNotice->text().startsWith(
                 QLatin1String("The database cannot be reached. Listed is only what this till "
                               "knows to be due.")),
             qPrintable(till->receiptNotice->text()));
    // The preview alone: the lost connection is said in the status bar.
    QCOMPARE(prompt->shown().size(), 1);

    if (atF5)
        QVERIFY(relay->resume());
    tick();
    QVERIFY(till->receiptNotice->isHidden());
    QCOMPARE(payList(), read);
    QCOMPARE(till->CurBalEdit->text(), client ? QStringLiteral("35.00") : QStringLiteral("10.00"));
    QCOMPARE(rows(QStringLiteral("SELECT MyNumber, Amount, CrossRef FROM Journal WHERE "
                                 "Description='I' AND MyNumber=1")),
             QStringList{"1|10|0"});
    QCOMPARE(prompt->shown().size(), 1);
}

namespace {

// The driver holds no client handle while its connection is not open.
bool noHandleLeft(const QSqlDatabase& con)
{
    if (con.isOpen())
        return true;
    const QVariant handle = con.driver()->handle();
    return !handle.isValid() || !*static_cast<void* const*>(handle.constData());
}

} // namespace

// The server goes away while a reconnect sets its connection up (the answer
// to choosing the character set is lost): the reconnect is a lost
// connection like any other, the driver keeps nothing of the dead
// connection, and keys typed meanwhile and once the database is back do
// what they do.
void LostConnectionTest::setUpCutOnReconnect()
{
    const bool mariaDb = TestDb::engineUnderTest() == Db::Engine::MySql;
    till->qtyCheck = false;
    relay->cut();
    QVERIFY(!Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=5")).isActive());
    QCOMPARE(said(), QStringList({unreachable}));
    QVERIFY(relay->resume());
    relay->loseAnswerTo(mariaDb ? "SET NAMES" : "DATESTYLE");
    tick();
    QVERIFY(relay->answerLost());
    QVERIFY(Db::connectionLost());
    QVERIFY(!said().contains(reachable));
    QVERIFY(noHandleLeft(Db::connection()));
    // A query made and ended on the connection meanwhile.
    {
        QSqlQuery made(Db::connection());
    }
    scan(cola);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(till->invoicedItemLabel->text(),
             QStringLiteral("Not added: the database cannot be reached"));

    tick();
    QCOMPARE(said().last(), reachable);
    scan(cola);
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    QCOMPARE(value(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=5")).toString(),
             QStringLiteral("JO'S CASH"));
    QCOMPARE(prompt->shown().size(), 0);
}

// The server takes longer to set the reconnected session up than the
// short bound statements are held to, as a busy machine may: the session
// check's reconnect waits for it, and the till is reachable again. The
// bound is for the answers the till waits on, not for a session's start.
void LostConnectionTest::slowSetUpOnReconnect()
{
    if (TestDb::engineUnderTest() == Db::Engine::MySql)
        QSKIP("MariaDB's client waits for each answer of the set-up as for a statement's");
    relay->cut();
    QVERIFY(!Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=5")).isActive());
    QCOMPARE(said(), QStringList({unreachable}));
    QVERIFY(relay->resume());
    Db::setAnswerWait(1);
    relay->hangAt("DATESTYLE");
    {
        const Release release(*relay, std::chrono::seconds(3));
        tick();
        QVERIFY(release.hasFired());
    }
    QVERIFY(!Db::connectionLost());
    QCOMPARE(said().last(), reachable);
    QCOMPARE(value(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=5")).toString(),
             QStringLiteral("JO'S CASH"));
    QCOMPARE(prompt->shown().size(), 0);
}

// An action row whose INSERT never reached the server is written once the
// database is back, though another till wrote a row like it (the same
// second, user and text) before.
void LostConnectionTest::actionNeverSent()
{
    utils->logAction(QStringLiteral("Same"), QStringLiteral("row"), QString(), '1');
    sql(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                       "SELECT MyDate, Action, Who, Info, Status FROM Actions "
                       "WHERE Action='SAME'"));
    relay->cut();
    utils->logAction(QStringLiteral("Same"), QStringLiteral("row"), QString(), '1');
    QCOMPARE(said(), QStringList({unreachable}));
    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    QCOMPARE(rows(QStringLiteral("SELECT Action, Info FROM Actions WHERE Action='SAME'")),
             QStringList({"SAME|ROW", "SAME|ROW", "SAME|ROW"}));
    QCOMPARE(prompt->shown().size(), 0);
}

// A statement the server refused is shown as refused, and the connection
// is kept, though the driver gives its error no SQLSTATE (some of its own
// failures carry none): only a connection the driver holds closed is lost.
void LostConnectionTest::errorWithoutStateShown()
{
    const bool mariaDb = TestDb::engineUnderTest() == Db::Engine::MySql;
    const QSqlError unstated(
        mariaDb ? QStringLiteral("QMYSQL: Unable to prepare statement")
                : QStringLiteral("QPSQL: Unable to prepare statement"),
        mariaDb ? QStringLiteral("Unknown column 'NoSuchColumn' in 'SELECT'")
                : QStringLiteral("ERROR:  column \"nosuchcolumn\" does not exist\n()"),
        QSqlError::StatementError, QString());
    QVERIFY(!Db::failedForLostConnection(unstated, Db::connection()));

    const QString missing =
        QStringLiteral("SELECT NoSuchColumn FROM Clients WHERE AccountNumber=?");
    prompt->answerMessage(0);
    prompt->answerMessage(0);
    LogCapture log;
    QSqlQuery& kept = Db::execPrepared(missing, {5});
    QVERIFY(kept.lastError().isValid());
    QVERIFY2(!Db::failedForLostConnection(kept), qPrintable(Db::errorText(kept)));
    QVERIFY(utils->showDBError(kept));
    const QSqlQuery plain = Db::exec(missing, {5});
    QVERIFY2(!Db::failedForLostConnection(plain), qPrintable(Db::errorText(plain)));
    QVERIFY(utils->showDBError(plain));
    QVERIFY(!Db::connectionLost());
    QCOMPARE(said(), QStringList());
    // Both told as a refusal, not as a lost server; the server's text is in
    // the log.
    QCOMPARE(prompt->shown().size(), 2);
    for (const ScriptedPrompt::Shown& told : prompt->shown())
        QCOMPARE(told.text, DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.text().contains(QLatin1String("nosuchcolumn"), Qt::CaseInsensitive),
             qPrintable(log.text()));
    QCOMPARE(value(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=5")).toString(),
             QStringLiteral("JO'S CASH"));
}

// The connection is lost after a batch's writes and before its commit: no
// COMMIT goes out, and the reason the batch gives is the lost connection,
// never an empty one.
void LostConnectionTest::commitLostSaysWhy()
{
    WriteBatch batch;
    batch.exec(QStringLiteral("UPDATE Clients SET Phone='1' WHERE AccountNumber=5"));
    QVERIFY(batch.ok());
    relay->cut();
    QVERIFY(!Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=5")).isActive());
    QVERIFY(!batch.finish(nullptr));
    QCOMPARE(batch.errorText(), DbFailure::reason(DbFailure::Kind::Lost));
    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    QVERIFY(value(QStringLiteral("SELECT Phone FROM Clients WHERE AccountNumber=5")).toString() !=
            QStringLiteral("1"));
}

// A row another connection holds is waited for up to the shop's lock
// timeout on every engine, or the shorter one the shop's server sets; then
// the write is refused as a lock wait, told in words, and the connection
// is kept.
void LostConnectionTest::lockWaitBounded()
{
    const bool mariaDb = TestDb::engineUnderTest() == Db::Engine::MySql;
    const int shop = Db::lockTimeoutSeconds;
    if (mariaDb) {
        QVERIFY(value(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")).toInt() <= shop);
        QCOMPARE(value(QStringLiteral("SELECT @@SESSION.lock_wait_timeout")),
                 value(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")));
        // The server set to wait a second.
        sql(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1"));
        Db::alignLockWaits();
    } else {
        QCOMPARE(value(QStringLiteral("SHOW lock_timeout")).toString(),
                 QStringLiteral("%1s").arg(shop));
        // The shop's database set to wait a second: the till keeps it.
        const QString name =
            Db::safeIdentifier(value(QStringLiteral("SELECT current_database()")).toString());
        sql(QStringLiteral("ALTER DATABASE %1 SET lock_timeout='1s'").arg(name));
        QVERIFY(Db::reconnect());
        QCOMPARE(value(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("1s"));
    }
    QSqlDatabase other = db.openSecond(QStringLiteral("holder"));
    QVERIFY(other.transaction());
    QVERIFY(
        Db::exec(QStringLiteral("UPDATE Clients SET Phone='9' WHERE AccountNumber=5"), {}, other)
            .isActive());
    QElapsedTimer took;
    took.start();
    WriteBatch batch;
    batch.exec(QStringLiteral("UPDATE Clients SET Phone='1' WHERE AccountNumber=5"));
    QVERIFY(!batch.finish(nullptr));
    QVERIFY2(took.elapsed() < 20000, qPrintable(QString::number(took.elapsed())));
    QVERIFY(other.rollback());
    QCOMPARE(batch.errorText(), DbFailure::reason(DbFailure::Kind::LockWait));
    QVERIFY(!Db::connectionLost());
    QCOMPARE(said(), QStringList());
}

namespace {

// Where the server stops answering.
enum Stop {
    BeforeStatement,
    // After a statement with values answered, before its query is let go.
    BeforeLetGo,
    // As the release of a statement with values (its DEALLOCATE) reaches it.
    AtRelease,
    // Before statements kept prepared go with a reconnect.
    BeforeForget,
};

} // namespace

void LostConnectionTest::hungServerBounded_data()
{
    QTest::addColumn<int>("stop");
    QTest::newRow("statement") << int(BeforeStatement);
    QTest::newRow("answered statement let go") << int(BeforeLetGo);
    QTest::newRow("statement's release") << int(AtRelease);
    QTest::newRow("kept statements forgotten") << int(BeforeForget);
}

// A server whose process stopped while its host still answers holds the
// till no longer than the answer wait: within a few seconds the cashier is
// told that the till waits for the database, then the statement fails as a
// lost connection, said in the status bar, and the next check reconnects
// once the server goes on. On PostgreSQL the till's own server process is
// stopped; MariaDB's one process serves every test beside this one, so the
// relay stops passing on instead, which the till's side of the connection
// cannot tell apart: its peer acknowledges and answers nothing.
// Letting go of what a statement answered asks nothing of the server. The
// release of a statement (PostgreSQL's driver deallocates the one it
// prepared, a round trip) waits within the answer wait: the answer comes
// back, the connection is lost. Statements kept prepared go with their
// session when it is closed: a reconnect sends them nothing (and on
// PostgreSQL another server process takes the new session at once).
void LostConnectionTest::hungServerBounded()
{
    QFETCH(int, stop);
    QSqlDatabase con = Db::connection();
    const bool postgres = TestDb::engineUnderTest() == Db::Engine::Postgres;
    if (stop == AtRelease && !postgres)
        QSKIP("MariaDB's driver waits for no answer as it lets a statement go");
    QVERIFY(Db::answerWaitSeconds > Db::lockTimeoutSeconds);
    const QString options = con.connectOptions();
    if (postgres) {
        for (const char* bound : {"keepalives=1", "keepalives_idle=", "tcp_user_timeout="})
            QVERIFY2(options.contains(QLatin1String(bound)), qPrintable(options));
    } else {
        QVERIFY2(options.contains(
                     QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(Db::answerWaitSeconds)),
                 qPrintable(options));
    }
    // A short answer wait, taken by the connection as it opens.
    const int wait = 4;
    Db::setAnswerWait(wait);
    con.close();
    con.setConnectOptions(QString());
    const bool opened = Db::open(con);
    Db::setAnswerWait(0);
    QVERIFY(opened);
    const QString name = QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?");
    const QString jo = QStringLiteral("JO'S CASH");
    std::optional<QSqlQuery> answered;
    if (stop == BeforeLetGo) {
        answered = Db::exec(name, {5});
        QVERIFY(answered->next());
    } else if (stop == BeforeForget) {
        QSqlQuery& kept = Db::execPrepared(name, {5});
        QVERIFY(kept.next());
        kept.finish();
    }
    const bool stopped = postgres && stop != AtRelease;
    const qint64 backend =
        stopped ? value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() : 0;
    if (stopped) {
        QVERIFY(backend > 0);
        QCOMPARE(::kill(pid_t(backend), SIGSTOP), 0);
    } else if (stop == AtRelease) {
        relay->hangAt("DEALLOCATE");
    } else {
        relay->hang();
    }
    QElapsedTimer took;
    qint64 toldAt = -1;
    const QObject telling;
    connect(till->statusBar(), &QStatusBar::messageChanged, &telling,
            [&toldAt, &took](const QString& text) {
                if (text == waiting && toldAt < 0)
                    toldAt = took.elapsed();
            });
    {
        Db::setAnswerWait(wait);
        const Release release(
            [stopped, backend, this] {
                if (stopped)
                    (void)::kill(pid_t(backend), SIGCONT);
                else
                    (void)relay->resume();
            },
            std::chrono::seconds(30));
        took.start();
        if (stop == BeforeLetGo) {
            answered.reset();
            QVERIFY2(took.elapsed() < Db::waitToldAfterMs,
                     qPrintable(QString::number(took.elapsed())));
            QCOMPARE(said(), QStringList());
        }
        bool reconnected = false;
        QSqlQuery met;
        if (stop == BeforeForget)
            reconnected = Db::reconnect();
        else
            met = Db::exec(name, {5});
        const qint64 ended = took.elapsed();
        Db::setAnswerWait(0);
        QVERIFY(!release.hasFired());
        QVERIFY2(ended < 15000, qPrintable(QString::number(ended)));
        if (stop == AtRelease) {
            // Answered before the release met the stopped server.
            QVERIFY(met.next());
            QCOMPARE(met.value(0).toString(), jo);
        } else {
            QVERIFY(!met.isActive());
        }
        if (stop == BeforeForget && postgres) {
            QVERIFY(reconnected);
            QVERIFY(!Db::connectionLost());
            QCOMPARE(said(), QStringList());
        } else {
            QVERIFY(!reconnected);
            QVERIFY(Db::connectionLost());
            QCOMPARE(said(), QStringList({waiting, unreachable}));
            QVERIFY2(toldAt >= 0 && toldAt < 10000, qPrintable(QString::number(toldAt)));
        }
    }
    if (Db::connectionLost()) {
        tick();
        QCOMPARE(said().last(), reachable);
    }
    QSqlQuery& again = Db::execPrepared(name, {5});
    QVERIFY2(again.next(), qPrintable(Db::errorText(again)));
    QCOMPARE(again.value(0).toString(), jo);
    again.finish();
    QCOMPARE(prompt->shown().size(), 0);
}

void LostConnectionTest::editAnswerLost_data()
{
    QTest::addColumn<bool>("checking");
    // The session check reconnects while the till waits to read back.
    QTest::newRow("database back at once") << true;
    QTest::newRow("database back later") << false;
}

// Edit takes the account's pending invoice back into the list, and the
// answer to the commit that deleted its rows is lost: the lines are in the
// list all the same, and F8 issues them once, under the invoice's number.
void LostConnectionTest::editAnswerLost()
{
    QFETCH(bool, checking);
    addClients({{7, "ACME"}});
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1) "
                       "VALUES (40, '2026-03-14 09:00:00', 7, 'P', 15)"));
    for (int i = 0; i < 2; ++i)
        sql(QStringLiteral("INSERT INTO InvoiceItem (MyDate, InvoiceNumber, SP, Quantity, "
                           "Category, Department, Code, UnitOfMEasure, Price, Cost, Description, "
                           "Tax1, Tax2, Returnable, UnitPrice) VALUES ('2026-03-14 09:00:00', 40, "
                           "'JJ', 1, 'Inventory', 'SHOP', ?, 'EACH', 10, 6, 'COLA', 'Y', 'N', "
                           "'N', 10)"),
            {cola});
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    chooseAcme();
    if (checking)
        till->timer->start(1000);
    relay->loseAnswerTo("COMMIT");
    QVERIFY(QMetaObject::invokeMethod(till.get(), "editInvoice"));
    QVERIFY(relay->answerLost());
    till->timer->stop();
    QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    QCOMPARE(prompt->shown().size(), 0);
    tick();
    QCOMPARE(said().last(), reachable);

    prompt->answerDialog([](QDialog&) { return 1; });
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    // The preview alone.
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(rows(QStringLiteral("SELECT i.MyNumber, i.Status, j.Amount FROM Invoice i JOIN "
                                 "Journal j ON j.MyNumber=i.MyNumber")),
             QStringList({"40|C|20"}));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")).toInt(), 2);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 1);
}

void LostConnectionTest::paymentNotRecordedSaysSo_data()
{
    QTest::addColumn<QByteArray>("lost"); // the statement whose answer is lost
    QTest::newRow("the receipt's insert") << QByteArray("INSERT INTO Receipt");
    QTest::newRow("its commit") << QByteArray("COMMIT");
}

// Return in the cash field of ACME's receipt page while the answer to the
// receipt's recording is lost: the cashier is told that the payment was
// not recorded, the page keeps what was entered, and a row the commit may
// have kept goes once the database answers. The next Return records the
// payment once.
void LostConnectionTest::paymentNotRecordedSaysSo()
{
    QFETCH(QByteArray, lost);
    addClients({{7, "ACME"}});
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                       "MyNumber) VALUES (7, 'I', '2026-03-10 12:00:00', 25, 90)"));
    chooseAcme();
    till->refreshReceipt(7);
    till->CashAmountEdit->setText(QStringLiteral("25"));
    relay->loseAnswerTo(lost);
    prompt->answerMessage(0);
    QTest::keyClick(till->CashAmountEdit, Qt::Key_Return);
    QVERIFY(relay->answerLost());
    QCOMPARE(prompt->shown().size(), 1);
    QVERIFY2(prompt->lastText().startsWith(QLatin1String("The payment was not recorded: The "
                                                         "database cannot be reached")),
             qPrintable(prompt->lastText()));
    QCOMPARE(till->CashAmountEdit->text(), QStringLiteral("25"));
    QCOMPARE(till->PayListView->topLevelItemCount(), 1);

    // Reconnected, and at the booking check the row a lost commit kept is
    // removed.
    for (int i = 0; i < 6; ++i)
        tick();
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("ON"));
    prompt->answerDialog([](QDialog&) { return 1; });
    QTest::keyClick(till->CashAmountEdit, Qt::Key_Return);
    const QStringList paid = rows(QStringLiteral("SELECT r.MyNumber, j.Amount FROM Receipt r JOIN "
                                                 "Journal j ON j.MyNumber=r.MyNumber AND "
                                                 "j.Description='R'"));
    QCOMPARE(paid.size(), 1);
    QVERIFY2(paid.first().endsWith(QLatin1String("|-25")), qPrintable(paid.first()));
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=90")).toString(),
             paid.first().section(QLatin1Char('|'), 0, 0));
}

void LostConnectionTest::lostMarkReadBack_data()
{
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("inReturn"); // read back and printed while a return is rung up
    QTest::newRow("the sale kept in the list") << false << false;
    QTest::newRow("the list cleared, the next sale rung up") << true << false;
    QTest::newRow("printed while a return is rung up") << false << true;
}

// The answer to the mark of a cash sale's invoice is lost and the database
// stays out of reach: the cashier is told that the till does not know yet,
// and the sale stays in the list. Once a check reads the mark back as in,
// the print is offered, the list is cleared and the receipt page opens
// with the invoice due on it, as after an F8 that issued it; printed then
// while a return is rung up, it prints as the invoice it is. When the
// cashier had cleared the list meanwhile, the till lets that sale's number
// go instead: the next F8 issues the sale then rung up, with its lines, as
// a new invoice.
void LostConnectionTest::lostMarkReadBack()
{
    QFETCH(bool, cleared);
    QFETCH(bool, inReturn);
    colaForCash();
    relay->loseAnswerTo("SET IssuedAs");
    SaleRecording::setPointHook([this](const char* point) {
        if (qstrcmp(point, "mark lost") == 0)
            relay->cut();
    });
    prompt->answerMessage(0);
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    SaleRecording::setPointHook(nullptr);
    QVERIFY(relay->answerLost());
    QCOMPARE(prompt->shown().size(), 1);
    QVERIFY2(prompt->lastText().contains(QLatin1String("does not know yet")),
             qPrintable(prompt->lastText()));
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    QCOMPARE(till->TabWidget2->currentIndex(), 0);
    if (cleared) {
        till->PushButton3->click();
        QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    }

    QVERIFY(relay->resume());
    // Printed now, or later from the Documents page.
    prompt->answerMessage(inReturn ? 0 : 1);
    QString printed;
    if (inReturn)
        prompt->answerDialog([&printed](QDialog& d) {
            if (auto* preview = qobject_cast<DocPrint*>(&d))
                printed = preview->renderer().html();
            return 1;
        });
    {
        std::optional<SalesModeScope> refund;
        if (inReturn)
            refund.emplace(SalesMode::Refund);
        for (int i = 0; i < 6 && prompt->shown().size() == 1; ++i)
            tick();
    }
    QVERIFY(prompt->shown().size() >= 2);
    QVERIFY2(
        prompt->shown().at(1).text.startsWith(QLatin1String("Invoice 1 (total 10.00) was issued")),
        qPrintable(prompt->shown().at(1).text));
    QCOMPARE(prompt->shown().size(), inReturn ? 3 : 2);
    QCOMPARE(printed.isEmpty(), !inReturn);
    if (inReturn)
        QVERIFY2(printed.contains(QLatin1String("INVOICE")) &&
                     !printed.contains(QLatin1String("CREDIT NOTE")),
                 qPrintable(printed));
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    if (!cleared) {
        QCOMPARE(till->TabWidget2->currentIndex(), 1);
        QCOMPARE(till->PayListView->topLevelItemCount(), 1);
        QCOMPARE(till->PayListView->topLevelItem(0)->text(0), QStringLiteral("1"));
        QCOMPARE(till->CurBalEdit->text(), QStringLiteral("10.00"));
        QVERIFY(till->receiptNotice->isHidden());
        QCOMPARE(rows(QStringLiteral("SELECT MyNumber, Amount, CrossRef FROM Journal WHERE "
                                     "Description='I'")),
                 QStringList{"1|10|0"});
        return;
    }

    issueTwoColas();
    // Only the invoice's preview.
    QCOMPARE(prompt->shown().size(), 3);
    QCOMPARE(rows(QStringLiteral("SELECT MyNumber, Amount FROM Journal WHERE Description='I' "
                                 "ORDER BY MyNumber")),
             (QStringList{"1|10", "2|20"}));
    QCOMPARE(rows(QStringLiteral("SELECT InvoiceNumber, COUNT(*) FROM InvoiceItem GROUP BY "
                                 "InvoiceNumber ORDER BY InvoiceNumber")),
             (QStringList{"1|1", "2|2"}));
}

void LostConnectionTest::clearedSaleLeavesTheNextOne_data()
{
    QTest::addColumn<bool>("mark"); // the mark's answer lost, else the recording's
    QTest::newRow("the recording's answer lost, its number given to another sale") << false;
    QTest::newRow("the mark's answer lost, the sale's rows taken out") << true;
}

// A cash sale whose recording or mark met a lost connection is cleared by
// the cashier, and the till takes back what it had stored (a mark that did
// not reach the server; a recording that never committed, whose number the
// server gives again to another till's sale, as after a restart). No till
// took this one's work over: nothing is told as another till's, the
// cashier learns that the sale was not issued, and the next sale, two
// colas, is issued with its lines.
void LostConnectionTest::clearedSaleLeavesTheNextOne()
{
    QFETCH(bool, mark);
    colaForCash();
    if (mark) {
        SaleRecording::setPointHook([this](const char* point) {
            if (qstrcmp(point, "mark") == 0)
                relay->cut();
        });
        prompt->answerMessage(0);
    } else {
        relay->loseAnswerTo("INSERT INTO InvoiceItem");
    }
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    SaleRecording::setPointHook(nullptr);
    if (mark)
        QVERIFY2(prompt->lastText().contains(QLatin1String("does not know yet")),
                 qPrintable(prompt->lastText()));
    else
        QVERIFY(relay->answerLost());
    const int held = till->editInvoiceNumber;
    QVERIFY(held > 0);
    till->PushButton3->click();
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QVERIFY(relay->resume());

    const qsizetype before = prompt->shown().size();
    if (mark) {
        prompt->answerMessage(0);
        for (int i = 0; i < 6 && prompt->shown().size() == before; ++i)
            tick();
        QCOMPARE(prompt->shown().size(), before + 1);
        QVERIFY2(
            prompt->lastText().contains(QStringLiteral("Invoice %1 was not issued").arg(held)) &&
                prompt->lastText().contains(QLatin1String("cleared from the list")),
            qPrintable(prompt->lastText()));
    } else {
        tick();
        QCOMPARE(said().last(), reachable);
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, "
                           "ClaimHost, ClaimToken) VALUES (?, '2026-03-14 10:31:00', 5, 'P', "
                           "'till2', 'other')"),
            {held});
    }

    issueTwoColas();
    QCOMPARE(rows(QStringLiteral("SELECT j.Amount, COUNT(*) FROM Journal j JOIN InvoiceItem l ON "
                                 "l.InvoiceNumber=j.MyNumber WHERE j.Description='I' GROUP BY "
                                 "j.Amount")),
             QStringList{"20|2"});
    if (!mark)
        QCOMPARE(
            rows(QStringLiteral("SELECT Status, ClaimToken FROM Invoice WHERE MyNumber=?"), {held}),
            QStringList{"P|other"});
}

// The till was taken over once and goes on under a new lease. A cash
// sale's mark meets a cut; the cashier clears the sale, and its number goes
// to another till's sale (no till took this one's over since); the next
// customer's two colas are rung up. The read-back says that the sale was
// not issued and leaves the colas on the screen: the earlier take-over, of
// a lease the mark was not written under, is no take-over of this number.
void LostConnectionTest::readBackAfterAnEarlierTakeOver()
{
    const QString former = SaleRecording::token();
    sql(QStringLiteral("DELETE FROM TillLease WHERE Token=?"), {former});
    sql(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed, TakenBy) VALUES (?, 'till2', "
                       "0, 'other')"),
        {former});
    utils->leaseTakenOver();
    QVERIFY(utils->keepUntaken(-1).contains(QLatin1String("taken over its receipts")));

    colaForCash();
    SaleRecording::setPointHook([this](const char* point) {
        if (qstrcmp(point, "mark") == 0)
            relay->cut();
    });
    prompt->answerMessage(0);
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    SaleRecording::setPointHook(nullptr);
    QVERIFY2(prompt->lastText().contains(QLatin1String("does not know yet")),
             qPrintable(prompt->lastText()));
    const int held = till->editInvoiceNumber;
    QVERIFY(held > 0);
    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    till->PushButton3->click();
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=?"), {held}).toInt(),
        0);
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, ClaimHost, "
                       "ClaimToken) VALUES (?, '2026-03-14 10:31:00', 5, 'P', 'till3', 'third')"),
        {held});

    till->qtyCheck = false;
    scan(cola);
    scan(cola);
    const qsizetype before = prompt->shown().size();
    prompt->answerMessage(0);
    for (int i = 0; i < 6 && prompt->shown().size() == before; ++i)
        tick();
    QCOMPARE(prompt->shown().size(), before + 1);
    QVERIFY2(prompt->lastText().contains(QStringLiteral("Invoice %1 was not issued").arg(held)),
             qPrintable(prompt->lastText()));
    QCOMPARE(till->VendListView->topLevelItemCount(), 2);

    prompt->answerDialog([](QDialog&) { return 1; });
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    for (const ScriptedPrompt::Shown& told : prompt->shown())
        QVERIFY2(!told.text.contains(QLatin1String("another till's")), qPrintable(told.text));
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(rows(QStringLiteral("SELECT j.Amount, COUNT(*) FROM Journal j JOIN InvoiceItem l ON "
                                 "l.InvoiceNumber=j.MyNumber WHERE j.Description='I' GROUP BY "
                                 "j.Amount")),
             QStringList{"20|2"});
    QCOMPARE(
        rows(QStringLiteral("SELECT Status, ClaimToken FROM Invoice WHERE MyNumber=?"), {held}),
        QStringList{"P|third"});
}

// A client chosen by name while the database is gone: no "no match" box,
// nothing sold to meanwhile, and the name is searched again once the
// database is back, so the cashier sells to the client chosen (never to the
// cash account by a "CASH sale" question).
void LostConnectionTest::clientChosenWhileLost()
{
    addClients({{7, "ACME"}});
    relay->cut();
    till->NameComboBox->setEditText(QStringLiteral("ACME"));
    QVERIFY(QMetaObject::invokeMethod(till.get(), "clientDetails"));
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(utils->getAccountNumber(), -1);
    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    QCOMPARE(utils->getAccountNumber(), 7);
    QVERIFY(till->tab->isEnabled());
    QCOMPARE(till->AccEdit->text(), QStringLiteral("7"));
    QCOMPARE(prompt->shown().size(), 0);
}

void LostConnectionTest::cashQuestionWhileLost_data()
{
    QTest::addColumn<bool>("read");
    QTest::newRow("cash account read before") << true;
    QTest::newRow("cash account never read") << false;
}

// F8 with no account chosen, the database gone: the cashier's "Yes" to the
// cash sale question takes the user's cash account, never one of no client
// nor the shop's: one the till could not read yet chooses none, records
// nothing and keeps the list, and the next F8 once the database is back
// records it on the user's cash account.
void LostConnectionTest::cashQuestionWhileLost()
{
    QFETCH(bool, read);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    till->qtyCheck = false;
    scan(cola);
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    if (read)
        QCOMPARE(utils->getCashAccountNumber(), 5);
    else
        utils->setWorkTableNames(utils->getLogin());
    utils->setDetails(-1);
    relay->cut();
    prompt->answerMessage(0);
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    QCOMPARE(utils->getAccountNumber(), read ? 5 : -1);
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    if (read)
        return;

    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    prompt->answerMessage(0);
    prompt->answerDialog([](QDialog&) { return 1; });
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    QCOMPARE(rows(QStringLiteral("SELECT i.AccountNumber, i.Status, j.Amount FROM Invoice i "
                                 "JOIN Journal j ON j.MyNumber=i.MyNumber")),
             QStringList({"5|C|10"}));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt(), 1);
}

// A client's invoice not issued (its preview closed) stays pending on the
// account: the marker says so though the connection went as the till let
// the invoice go, and stays while no read says otherwise; once the
// database is back it shows the invoice's total, and F8 on the empty list
// issues its lines, once.
void LostConnectionTest::clientLeftPendingWhileLost()
{
    addClients({{7, "ACME"}});
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    till->qtyCheck = false;
    chooseAcme();
    scan(cola);
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);

    relay->loseAnswerTo("SET ClaimHost=NULL");
    prompt->answerDialog([](QDialog&) { return 0; });
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    QVERIFY(relay->answerLost());
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QVERIFY(!till->EditPushButton->isHidden());
    QCOMPARE(prompt->shown().size(), 1);
    // A pending check that cannot read leaves the marker.
    QVERIFY(QMetaObject::invokeMethod(till.get(), "clearInvoice"));
    QVERIFY(!till->EditPushButton->isHidden());
    tick();
    QCOMPARE(said().last(), reachable);
    QVERIFY(!till->EditPushButton->isHidden());
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("10.00"));

    prompt->answerDialog([](QDialog&) { return 1; });
    QVERIFY(QMetaObject::invokeMethod(till.get(), "processInvoice"));
    QCOMPARE(rows(QStringLiteral("SELECT i.AccountNumber, i.Status, j.Amount FROM Invoice i "
                                 "JOIN Journal j ON j.MyNumber=i.MyNumber")),
             QStringList({"7|C|10"}));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")).toInt(), 1);
    QVERIFY(till->EditPushButton->isHidden());
}

// Quitting while a document's outcome waits for the database names it and
// says that the next login settles it by what the database holds; No keeps
// the till open.
void LostConnectionTest::quitWhileWaiting()
{
    relay->cut();
    utils->withdrawReceipt(1);
    prompt->answerMessage(1);
    QVERIFY(!till->close());
    QCOMPARE(prompt->shown().size(), 1);
    const QString asked = prompt->shown().last().text;
    QVERIFY2(asked.contains(QLatin1String("still waits for the database")) &&
                 asked.contains(QLatin1String("Receipt 1: not issued, and not taken back yet")),
             qPrintable(asked));
    QVERIFY(till->isVisible());
}

// At a normal end the lease goes, and the connection the action log's last
// try opens anew writes it no more: no other till waits for it to run out.
void LostConnectionTest::leaseNotWrittenAfterRelease()
{
    QVERIFY(TillLease::hold());
    TillLease::release();
    QVERIFY(TillSession::reconnect());
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM TillLease")).toInt(), 0);
}

QTEST_MAIN(LostConnectionTest)
#include "tst_lostconnection.moc"
