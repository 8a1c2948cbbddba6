#include "Config.h"
#include "CoreFixture.h"
#include "Db.h"
#include "DbServer.h"
#include "Dialect.h"
#include "SchemaUpgrade.h"
#include "TillLease.h"

#include <QSqlQuery>
#include <QTest>

// The edges of a till's lease: the grace period it takes, its renewal after
// the machine slept, and an upgrade while other tills hold theirs.
class TillLeaseTest : public QObject, public CoreFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void graceAgainstTheStatementBound_data();
    void graceAgainstTheStatementBound();
    void resumedTillAsksTheDatabase_data();
    void resumedTillAsksTheDatabase();
    void upgradeWaitsForRunningTills_data();
    void upgradeWaitsForRunningTills();
};

void TillLeaseTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
}

void TillLeaseTest::cleanup()
{
    closeShop();
}

void TillLeaseTest::graceAgainstTheStatementBound_data()
{
    QTest::addColumn<int>("set");   // /Global/TillLeaseSeconds
    QTest::addColumn<int>("bound"); // Db::answerWait(), 0 for the shop's 80 s
    QTest::addColumn<int>("taken"); // the grace in the lease row
    QTest::newRow("shorter than the bound") << 60 << 0 << 180;
    QTest::newRow("within the margin") << 89 << 0 << 180;
    QTest::newRow("the bound and its margin") << 90 << 0 << 90;
    QTest::newRow("longer") << 600 << 0 << 600;
    QTest::newRow("a test's short grace and bound") << 2 << 1 << 2;
}

// A till that waits on one statement for as long as the bound allows must
// still renew its lease before other tills take it for ended: a grace
// shorter than the bound and its margin is refused, in words, and the
// default kept in the lease row.
void TillLeaseTest::graceAgainstTheStatementBound()
{
    QFETCH(int, set);
    QFETCH(int, bound);
    QFETCH(int, taken);
    Db::setAnswerWait(bound);
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), set);
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    QCOMPARE(
        value(QStringLiteral("SELECT Grace FROM TillLease WHERE Token=?"), {TillLease::token()})
            .toInt(),
        taken);
    const QString refused = TillLease::graceRefused();
    if (taken == set) {
        QCOMPARE(refused, QString());
        return;
    }
    QCOMPARE(refused,
             QStringLiteral("The grace period of this till's lease (/Global/TillLeaseSeconds) is "
                            "set to %1 seconds, which is refused: one statement may wait 80 "
                            "seconds for the database's answer, and other tills would take this "
                            "till for ended while it waits. Set it to 90 seconds or more. Until "
                            "then the till keeps 180 seconds.")
                 .arg(set));
}

void TillLeaseTest::resumedTillAsksTheDatabase_data()
{
    QTest::addColumn<int>("moved"); // seconds the wall clock moved meanwhile
    QTest::newRow("resumed after an hour's suspend") << 3600;
    QTest::newRow("clock set back") << -3600;
}

// The lease was renewed a moment ago by the monotonic clock, which stands
// still while the machine sleeps; meanwhile another till took it over.
// The wall clock counts the gap: the till asks the database before it
// writes, and learns that it no longer holds its lease.
void TillLeaseTest::resumedTillAsksTheDatabase()
{
    QFETCH(int, moved);
    QCOMPARE(TillLease::renew(true), TillLease::Renewal::Renewed);
    QVERIFY(TillLease::hold());
    sql(QStringLiteral("UPDATE TillLease SET TakenBy='other' WHERE Token=?"), {TillLease::token()});
    env->clock = env->clock.addSecs(moved);
    QVERIFY(!TillLease::hold());
    // The next till of this process starts afresh.
    TillLease::startAfresh();
}

void TillLeaseTest::upgradeWaitsForRunningTills_data()
{
    QTest::addColumn<QString>("renewed"); // of till-b's lease
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("another till runs") << "NOW" << false;
    QTest::newRow("its lease ran out") << "0" << true;
}

// A database one step behind, and the lease of a till on till-b: while it
// is live the upgrade is refused, naming the machine, and the database
// stays as it is; a lease that ran out holds nothing up.
void TillLeaseTest::upgradeWaitsForRunningTills()
{
    QFETCH(QString, renewed);
    QFETCH(bool, upgraded);
    SchemaUpgrade upgrade;
    const int latest = upgrade.latest();
    sql(QStringLiteral("UPDATE SchemaVersion SET Version=?"), {latest - 1});
    sql(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed, Grace) VALUES ('b', "
                       "'till-b', ") +
        (renewed == QLatin1String("NOW") ? Db::dialect().serverSeconds() : renewed) +
        QStringLiteral(", 180)"));
    QCOMPARE(upgrade.run(0), upgraded);
    QCOMPARE(value(QStringLiteral("SELECT Version FROM SchemaVersion")).toInt(),
             upgraded ? latest : latest - 1);
    if (!upgraded)
        QVERIFY2(upgrade.error().startsWith(QLatin1String(
                     "The database was not upgraded: tills still run on till-b. Close every till "
                     "of the shop, then start this one again.")),
                 qPrintable(upgrade.error()));
}

QTEST_GUILESS_MAIN(TillLeaseTest)
#include "tst_tilllease.moc"
