#include "../clients/ClientTill.h"

#include "HkListView.h"
#include "TcpRelay.h"
#include "WriteBatch.h"

#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

#include <memory>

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
    void writeInTransaction();
    void scanRefused_data();
    void scanRefused();
    void bookingToldInWords();

private:
    // The once-a-second check, as the till's timer runs it.
    void tick();
    // What the status bar said since the last look.
    QStringList said();
    // A code typed into the item field and Return, as a scanner sends it.
    void scan(const QString& code);

    std::unique_ptr<TcpRelay> relay;
    std::unique_ptr<ClientTill> till;
    QStringList statuses;
};

namespace {

const QString unreachable =
    QStringLiteral("The database cannot be reached: the sale is kept, trying again ...");
const QString reachable = QStringLiteral("The database is reachable again");
// An item's barcode, as a scanner sends it.
const QString cola = QStringLiteral("6001234500018");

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

void LostConnectionTest::stickySearchWaits_data()
{
    QTest::addColumn<bool>("cashOnly");
    QTest::newRow("sticky cash") << false;
    QTest::newRow("cash only") << true;
}

// The sticky cash account is searched when the till clears: a search that
// gets no answer is no search that found nothing, and is run again once the
// database is back.
void LostConnectionTest::stickySearchWaits()
{
    QFETCH(bool, cashOnly);
    (cashOnly ? till->cashOnlyLock : till->stickyCash) = true;
    relay->cut();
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

void LostConnectionTest::scanRefused_data()
{
    QTest::addColumn<bool>("knownLost");
    QTest::newRow("the scan finds it lost") << false;
    QTest::newRow("lost at the last check") << true;
}

// A scanner beeps as it sends the code: a scan the till cannot look up is
// refused where the cashier looks, with no box to take the next scan's
// keys. Nothing is added, the line above the sale says so, and the code
// stays selected, so that the same scan once the database is back replaces
// it and adds the line.
void LostConnectionTest::scanRefused()
{
    QFETCH(bool, knownLost);
    till->qtyCheck = false;
    relay->cut();
    if (knownLost)
        tick();
    scan(cola);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(prompt->shown().size(), 0);
    QVERIFY(said().contains(unreachable));
    QCOMPARE(till->invoicedItemLabel->text(),
             QStringLiteral("Not added: the database cannot be reached"));
    QCOMPARE(till->tw->text(), cola);
    QCOMPARE(till->tw->selectedText(), cola);

    QVERIFY(relay->resume());
    tick();
    QCOMPARE(said().last(), reachable);
    scan(cola);
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    QVERIFY2(till->invoicedItemLabel->text().contains(QLatin1String("COLA")),
             qPrintable(till->invoicedItemLabel->text()));
    QCOMPARE(prompt->shown().size(), 0);
}

// The server goes while the invoice is out: the cashier is told in words
// what happened, without the driver's or the server's text or a statement,
// and the till books the invoice once the database is back.
void LostConnectionTest::bookingToldInWords()
{
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    till->NameComboBox->setEditText(QStringLiteral("JO'S CASH"));
    till->AccEdit->setText(QStringLiteral("5"));
    utils->setDetails(5);
    till->haveDetails = true;
    till->tab->setEnabled(true);
    till->qtyCheck = false;
    scan(cola);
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

QTEST_MAIN(LostConnectionTest)
#include "tst_lostconnection.moc"
