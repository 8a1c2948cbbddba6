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

// Chaos from a seed: of the statements run, some run on the server and lose
// their answer, never more than its bound; every write ran once all the
// same. A cut drops the connection; the port takes connections again after
// it. (Connections of the test's own, opened anew after each loss.)
void RelayTest::chaosWithinItsBounds()
{
    int opened = 0;
    QSqlDatabase con;
    auto connect = [&opened, &con] {
        con = QSqlDatabase();
        const QString name = QStringLiteral("chaos%1").arg(++opened);
        con = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), name);
        return con.open();
    };
    // A few tries: a connection's set-up may lose an answer too.
    auto reconnect = [&connect] {
        QDeadlineTimer limit(10000);
        while (!connect()) {
            if (limit.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    };
    auto insert = [&con](const QString& action) {
        QSqlQuery q(con);
        return q.prepare(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                        "VALUES ('2026-01-01 10:00:00', ?, 'T', 'I', '1')")) &&
               (q.addBindValue(action), q.exec());
    };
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
    for (int i = 0; i < 60; ++i) {
        const QString action = QStringLiteral("N%1").arg(i);
        while (!insert(action)) {
            QVERIFY(reconnect());
            if (count(
                    QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='%1'").arg(action)) ==
                1) {
                ++ranUnheard;
                break;
            }
        }
    }
    QCOMPARE(relay->chaosLosses(), 3);
    QVERIFY(ranUnheard >= 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action LIKE 'N%'")), 60);

    QVERIFY(connect());
    plan.maxLosses = 0;
    plan.maxCuts = 1;
    plan.cutEveryMs[0] = plan.cutEveryMs[1] = 0;
    plan.cutMs[0] = plan.cutMs[1] = 300;
    relay->chaos(plan);
    QTRY_COMPARE(relay->chaosCuts(), 1);
    QVERIFY(!insert(QStringLiteral("CUT")));
    QVERIFY(reconnect());
    QVERIFY(insert(QStringLiteral("AFTER")));
    relay->calm();
    con = QSqlDatabase();
    for (int i = 1; i <= opened; ++i)
        QSqlDatabase::removeDatabase(QStringLiteral("chaos%1").arg(i));
}

QTEST_GUILESS_MAIN(RelayTest)
#include "tst_relay.moc"
