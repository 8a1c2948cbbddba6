#include "../clients/ClientTill.h"

#include "TcpRelay.h"
#include "WriteBatch.h"

#include <QStatusBar>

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
    void actionAnswerLost();
    void writeInTransaction();

private:
    // The once-a-second check, as the till's timer runs it.
    void tick();
    // What the status bar said since the last look.
    QStringList said();

    std::unique_ptr<TcpRelay> relay;
    std::unique_ptr<ClientTill> till;
    QStringList statuses;
};

namespace {

const QString unreachable =
    QStringLiteral("The database cannot be reached: the sale is kept, trying again ...");
const QString reachable = QStringLiteral("The database is reachable again");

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

QTEST_MAIN(LostConnectionTest)
#include "tst_lostconnection.moc"
