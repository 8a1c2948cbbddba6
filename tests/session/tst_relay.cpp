#include "Db.h"
#include "DbPrepared.h"
#include "TcpRelay.h"
#include "TestDb.h"
#include "Transaction.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// The test relay that stands between a till and its server: what the
// lost-answer tests rely on is that the server ran the statement whose
// answer never came.
class RelayTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answerLostAfterTheWrite_data();
    void answerLostAfterTheWrite();
    void hungServerPassesNothing();
    void cutInTheMiddleOfARead();
    void chaosWithinItsBounds();
    void chaosRepeatsBySeed();

private:
    int count(const QString& sql);

    TestDb db;
    std::unique_ptr<TcpRelay> relay;
    QSqlDatabase other;
};

void RelayTest::init()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("an SQLite file has no server to relay");
    CORVANE_CREATE_DB(db);
    other = db.openSecond();
    QSqlDatabase con = QSqlDatabase::database();
    relay = std::make_unique<TcpRelay>(con.hostName(), quint16(con.port()));
    QVERIFY(relay->port() != 0);
    con.close();
    con.setHostName(QStringLiteral("127.0.0.1"));
    con.setPort(relay->port());
    QVERIFY(Db::open(con));
}

void RelayTest::cleanup()
{
    relay.reset();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("second"));
    db.drop();
}

int RelayTest::count(const QString& sql)
{
    QSqlQuery q(other);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

void RelayTest::answerLostAfterTheWrite_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("bound values") << "values";
    QTest::newRow("kept prepared") << "kept";
    QTest::newRow("commit") << "commit";
}

// The write is in the table; the till heard nothing.
void RelayTest::answerLostAfterTheWrite()
{
    QFETCH(QString, how);
    const QString insert = QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                          "VALUES ('2026-01-01 10:00:00', ?, 'T', 'I', '1')");
    if (how == QLatin1String("kept")) {
        // Prepared and run once before: the answer lost is a later run's.
        QVERIFY(Db::execPrepared(insert, {QStringLiteral("FIRST")}).isActive());
        Db::execPrepared(insert, {QStringLiteral("FIRST")}).finish();
    }
    relay->loseAnswerTo(how == QLatin1String("commit") ? "COMMIT" : "INSERT INTO Actions");
    bool heard = false;
    if (how == QLatin1String("commit")) {
        Db::Transaction t;
        QVERIFY(Db::exec(insert, {QStringLiteral("LOST")}).isActive());
        QVERIFY(!relay->answerLost());
        heard = t.commit();
    } else if (how == QLatin1String("kept")) {
        heard = Db::execPrepared(insert, {QStringLiteral("LOST")}).isActive();
    } else {
        heard = Db::exec(insert, {QStringLiteral("LOST")}).isActive();
    }
    QVERIFY(!heard);
    QVERIFY(relay->answerLost());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOST'")), 1);
    // Taken again, the relay passes everything on.
    QVERIFY(Db::reconnect());
    QVERIFY(Db::exec(QStringLiteral("SELECT COUNT(*) FROM Actions")).isActive());
}

// A stopped server: nothing comes back, and a new connection is taken but
// never answered.
void RelayTest::hungServerPassesNothing()
{
    const int before = relay->connections();
    relay->hang();
    QSqlDatabase late =
        QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("late"));
    late.setConnectOptions(late.driverName() == QLatin1String("QPSQL")
                               ? QStringLiteral("connect_timeout=2")
                               : QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2"));
    QVERIFY(!late.open());
    QCOMPARE(relay->connections(), before + 1);
    late = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("late"));
    QVERIFY(relay->resume());
    QVERIFY(Db::exec(QStringLiteral("SELECT COUNT(*) FROM Actions")).isActive());
}

// The connection ends after part of a long answer.
void RelayTest::cutInTheMiddleOfARead()
{
    QSqlQuery fill(other);
    QVERIFY(fill.exec(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                     "VALUES ('2026-01-01 10:00:00', 'A', 'T', '%1', '1')")
                          .arg(QString(2000, QLatin1Char('x')))));
    for (int i = 0; i < 7; ++i)
        QVERIFY(fill.exec(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                         "SELECT MyDate, Action, Who, Info, Status FROM Actions")));
    relay->cutAfter(20000);
    QSqlQuery q(QSqlDatabase::database());
    q.setForwardOnly(true);
    int rows = 0;
    if (q.exec(QStringLiteral("SELECT Info FROM Actions"))) {
        while (q.next())
            ++rows;
    }
    // Some rows or none came, never all (a driver that reads row by row may
    // not say that the read ended early); the connection is gone.
    QVERIFY(rows < 128);
    QSqlQuery after(QSqlDatabase::database(QSqlDatabase::defaultConnection, false));
    QVERIFY(!after.exec(QStringLiteral("SELECT COUNT(*) FROM Actions")));
}

namespace {

// Connections of a test's own through the relay, opened anew after each
// loss.
class ChaosClient
{
public:
    // other: a connection of the test's own straight to the server.
    explicit ChaosClient(const QSqlDatabase& other) : other(other) {}
    ~ChaosClient()
    {
        con = QSqlDatabase();
        for (int i = 1; i <= opened; ++i)
            QSqlDatabase::removeDatabase(QStringLiteral("chaos%1").arg(i));
    }
    bool connect()
    {
        con = QSqlDatabase();
        const QString name = QStringLiteral("chaos%1").arg(++opened);
        con = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), name);
        return con.open();
    }
    // A few tries: a connection's set-up may lose an answer too.
    bool reconnect()
    {
        QDeadlineTimer limit(10000);
        while (!connect()) {
            if (limit.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    }
    bool insert(const QString& action)
    {
        QSqlQuery q(con);
        return q.prepare(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                        "VALUES ('2026-01-01 10:00:00', ?, 'T', 'I', '1')")) &&
               (q.addBindValue(action), q.exec());
    }
    // An insert, again until it is heard or the server holds it (counted in
    // *unheard); false when the relay takes no connection.
    bool insertUntilHeld(const QString& action, int* unheard = nullptr)
    {
        while (!insert(action)) {
            if (!reconnect())
                return false;
            QSqlQuery q(other);
            if (q.exec(
                    QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='%1'").arg(action)) &&
                q.next() && q.value(0).toInt() == 1) {
                if (unheard)
                    ++*unheard;
                break;
            }
        }
        return true;
    }
    bool select()
    {
        QSqlQuery q(con);
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM Actions"));
    }

private:
    QSqlDatabase other;
    int opened = 0;
    QSqlDatabase con;
};

} // namespace

// Chaos from a seed: of the statements run, some run on the server and lose
// their answer, never more than its bound; every write ran once all the
// same. A cut drops the connection; the port takes connections again after
// it.
void RelayTest::chaosWithinItsBounds()
{
    ChaosClient client(other);
    TcpRelay::Chaos plan;
    plan.seed = 7;
    plan.statementOdds = 4;
    plan.commitOdds = 2;
    plan.maxLosses = 3;
    plan.maxCuts = 0;
    relay->chaos(plan);
    // Each write until it is heard or found on the server: one whose
    // answer was lost is found there.
    int ranUnheard = 0;
    for (int i = 0; i < 60; ++i)
        QVERIFY(client.insertUntilHeld(QStringLiteral("N%1").arg(i), &ranUnheard));
    QCOMPARE(relay->chaosLosses(), 3);
    QVERIFY(ranUnheard >= 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action LIKE 'N%'")), 60);

    QVERIFY(client.connect());
    plan.maxLosses = 0;
    plan.maxCuts = 1;
    plan.cutOdds = 1;
    plan.cutMs[0] = plan.cutMs[1] = 1500;
    relay->chaos(plan);
    QVERIFY(!client.insert(QStringLiteral("CUT")));
    QCOMPARE(relay->chaosCuts(), 1);
    qint64 lasted = 0, left = 0;
    QVERIFY(relay->cutUnderWay(&lasted, &left));
    QVERIFY(left <= 1500);
    QVERIFY(client.reconnect());
    QVERIFY(!relay->cutUnderWay(&lasted, &left));
    QVERIFY(client.insert(QStringLiteral("AFTER")));
    relay->calm();
}

// A seed repeats its losses and cuts: the n-th run of a statement rolls the
// same whatever other statements ran between.
void RelayTest::chaosRepeatsBySeed()
{
    ChaosClient client(other);
    TcpRelay::Chaos plan;
    plan.seed = 11;
    plan.statementOdds = 5;
    plan.maxLosses = 100;
    plan.maxCuts = 100;
    plan.cutOdds = 9;
    plan.cutMs[0] = plan.cutMs[1] = 0;
    // The events of 40 inserts, with a read before each or not.
    auto play = [&](bool withReads, QStringList* events) {
        const qsizetype before = relay->chaosEvents().size();
        relay->chaos(plan);
        for (int i = 0; i < 40; ++i) {
            if (withReads) {
                while (!client.select())
                    QVERIFY(client.reconnect());
            }
            // A run cut before it got there is run again, as the next run
            // of its text.
            QVERIFY(
                client.insertUntilHeld(QStringLiteral("%1%2").arg(withReads ? 'B' : 'A').arg(i)));
        }
        relay->calm();
        *events = relay->chaosEvents().mid(before).filter(QStringLiteral("INSERT"));
    };
    QVERIFY(client.connect());
    QStringList first, again;
    play(false, &first);
    QVERIFY(!first.filter(QStringLiteral("lost")).isEmpty());
    QVERIFY(!first.filter(QStringLiteral("cut")).isEmpty());
    play(true, &again);
    QCOMPARE(again, first);
}

QTEST_GUILESS_MAIN(RelayTest)
#include "tst_relay.moc"
