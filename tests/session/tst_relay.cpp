#include "Db.h"
#include "DbPrepared.h"
#include "TcpRelay.h"
#include "TestDb.h"
#include "Transaction.h"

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

QTEST_GUILESS_MAIN(RelayTest)
#include "tst_relay.moc"
