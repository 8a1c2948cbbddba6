#include "Config.h"
#include "Db.h"
#include "LoginCode.h"
#include "TestDb.h"
#include "TillChild.h"
#include "TillSettings.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Tills of the demo shop (TillChild) whose machines a name does not tell
// apart: two tills on one host, machines whose names do not resolve (each
// "unknown" to the login), machines cloned from one disk. Each machine is
// named by CORVANE_CHILD_HOST and has its own temporary folder, where its
// tills' lock files are, unless it is the same host.
class TillMachinesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loginLeavesARunningTill_data();
    void loginLeavesARunningTill();
    void unresolvedMachinesKeepTheirSales();

private:
    struct Machine
    {
        QString name;
        bool resolves = true;
        QString tmp; // empty: this host's own
    };
    // Sets the next child's machine.
    static void onMachine(const Machine& m);
    static void offMachine();

    TestDb db;
    TillSettings* store = nullptr;
};

void TillMachinesTest::init()
{
    CORVANE_CREATE_DB(db);
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                           {LoginCode::hash(QStringLiteral("1111"))});
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
    q = Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP, CashAcc) VALUES ('Till1', "
                                "?, 'T1', 1)"),
                 {LoginCode::hash(QStringLiteral("3001"))});
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
    store = new TillSettings;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->sync();
}

void TillMachinesTest::cleanup()
{
    offMachine();
    delete store;
    db.drop();
}

void TillMachinesTest::onMachine(const Machine& m)
{
    qputenv("CORVANE_CHILD_HOST", m.name.toLocal8Bit());
    if (m.resolves)
        qunsetenv("CORVANE_CHILD_UNRESOLVED");
    else
        qputenv("CORVANE_CHILD_UNRESOLVED", "1");
    if (m.tmp.isEmpty())
        qunsetenv("CORVANE_CHILD_TMPDIR");
    else
        qputenv("CORVANE_CHILD_TMPDIR", m.tmp.toLocal8Bit());
}

void TillMachinesTest::offMachine()
{
    for (const char* name : {"CORVANE_CHILD_HOST", "CORVANE_CHILD_UNRESOLVED",
                             "CORVANE_CHILD_TMPDIR", "CORVANE_CHILD_ANSWER", "CORVANE_CHILD_SCAN",
                             "CORVANE_CHILD_HOLD", "CORVANE_TEST_KILL_AT", "CORVANE_CHILD_YES"})
        qunsetenv(name);
}

void TillMachinesTest::loginLeavesARunningTill_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("two tills on one host") << "one host";
    QTest::newRow("two machines whose names do not resolve") << "unresolved";
    QTest::newRow("two machines cloned from one disk") << "cloned";
}

// Jo rings up a line at till A; then Jo's code is typed at till B, whose
// cashier would answer Yes to any question. Till B is refused, told where
// Jo's till runs, and asks nothing; till A runs on with its line, which it
// issues with F8, its session row its own.
void TillMachinesTest::loginLeavesARunningTill()
{
    QFETCH(QString, kind);
    QTemporaryDir diskA, diskB;
    Machine a{QStringLiteral("till-a"), true, QString()};
    Machine b = a;
    if (kind == QLatin1String("unresolved")) {
        a = {QStringLiteral("till-a"), false, diskA.path()};
        b = {QStringLiteral("till-b"), false, diskB.path()};
    } else if (kind == QLatin1String("cloned")) {
        a.tmp = diskA.path();
        b.tmp = diskB.path();
    }
    QTemporaryDir marks;
    const QString hold = marks.filePath(QStringLiteral("go"));
    onMachine(a);
    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    qputenv("CORVANE_CHILD_HOLD", hold.toLocal8Bit());
    QProcess tillA;
    TillChild::start(tillA, store->folder(), QStringLiteral("1111"), 120000);
    offMachine();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hold + QStringLiteral(".scanned")), 60000);
    const QString session =
        Db::scalar(QStringLiteral("SELECT Token FROM Login WHERE Name='Jo'")).toString();
    QVERIFY(!session.isEmpty());

    onMachine(b);
    qputenv("CORVANE_CHILD_ANSWER", "0");
    const TillChild::Run refused = TillChild::run(store->folder(), QStringLiteral("1111"), 3000);
    offMachine();
    QVERIFY2(refused.report.contains(QStringLiteral("CHILD|LOGIN REFUSED")),
             qPrintable(refused.report.join(QLatin1Char('\n'))));
    QVERIFY(!refused.prompts.isEmpty());
    QCOMPARE(refused.prompts.filter(QStringLiteral("Would you like to recover")), QStringList());
    QCOMPARE(refused.prompts.first(),
             QStringLiteral("Corvane Error|Jo currently running on to till-a"));
    QCOMPARE(tillA.state(), QProcess::Running);

    QFile go(hold);
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    const TillChild::Run jo = TillChild::finish(tillA, 120000);
    QCOMPARE(jo.exitCode, 0);
    QVERIFY(jo.sold);
    QVERIFY(jo.done);
    QCOMPARE(jo.lists, QStringList{QStringLiteral("6001234500018")});
}

// Jo's till on till-a, whose name does not resolve, records a sale and
// ends before it issues it. A login on till-b, whose name does not resolve
// either, takes nothing of it; Jo's next login on till-a has it back.
void TillMachinesTest::unresolvedMachinesKeepTheirSales()
{
    QTemporaryDir diskA, diskB;
    // Till A's process is seen gone from both: they share a temporary
    // folder, so that its end is known at once.
    const Machine a{QStringLiteral("till-a"), false, diskA.path()};
    const Machine b{QStringLiteral("till-b"), false, diskA.path()};
    onMachine(a);
    qputenv("CORVANE_CHILD_SCAN", "6001234500018");
    qputenv("CORVANE_TEST_KILL_AT", "unissued");
    const TillChild::Run ended = TillChild::run(store->folder(), QStringLiteral("1111"), 60000);
    offMachine();
    QVERIFY(!ended.done);
    const auto claim = [] {
        return Db::scalar(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE Status='P'"))
            .toString();
    };
    const QString left = claim();
    QVERIFY(!left.isEmpty());

    onMachine(b);
    const TillChild::Run other = TillChild::run(store->folder(), QStringLiteral("3001"), 3000);
    offMachine();
    QCOMPARE(other.exitCode, 0);
    QCOMPARE(other.prompts, QStringList());
    QCOMPARE(claim(), left);

    onMachine(a);
    qputenv("CORVANE_CHILD_YES", "Would you like to recover");
    const TillChild::Run back = TillChild::run(store->folder(), QStringLiteral("1111"), 3000);
    offMachine();
    QCOMPARE(back.exitCode, 0);
    QVERIFY2(back.prompts.contains(QStringLiteral("Corvane|Old session for Jo cleared")),
             qPrintable(back.prompts.join(QLatin1Char('\n'))));
    const QString reopened = QStringLiteral("Corvane - Sales|This till ended during a sale");
    QVERIFY2(std::any_of(back.prompts.cbegin(), back.prompts.cend(),
                         [&reopened](const QString& p) { return p.startsWith(reopened); }),
             qPrintable(back.prompts.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    TillMachinesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tillmachines.moc"
