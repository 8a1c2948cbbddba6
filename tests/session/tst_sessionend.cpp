#include "Config.h"
#include "Db.h"
#include "LoginCode.h"
#include "Sales.h"
#include "TestDb.h"
#include "TillSettings.h"
#include "TillChild.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The session check ending a running till (TillChild): the user's Login row
// deleted or taken by another host, or the user's Personel row gone.
class SessionEndTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sessionEnds_data();
    void sessionEnds();
    void settingsWrittenFirst();
    void sessionOfACrashedTillRecovered();

private:
    TestDb db;
    TillSettings* store = nullptr;
};

void SessionEndTest::init()
{
    CORVANE_CREATE_DB(db);
    store = new TillSettings;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    settings->sync();
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                           {LoginCode::hash(QStringLiteral("9999"))});
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
    q = Db::exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP) VALUES (?, ?, 'JJ')"),
                 {QStringLiteral("Jo"), LoginCode::hash(QStringLiteral("1111"))});
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
}

void SessionEndTest::cleanup()
{
    delete store;
    db.drop();
}

void SessionEndTest::sessionEnds_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ends");
    // The most checks a till that ends runs after the change: the one under
    // way as it was made, and the four before the next reading of the rights.
    QTest::addColumn<int>("within");
    QTest::newRow("Login row deleted") << "1111"
                                       << "Jo"
                                       << "DELETE FROM Login WHERE Name=?" << true << 1;
    QTest::newRow("Login row taken by another host")
        << "1111"
        << "Jo"
        << "UPDATE Login SET Host='till9' WHERE Name=?" << true << 1;
    QTest::newRow("Personel row deleted") << "1111"
                                          << "Jo"
                                          << "DELETE FROM Personel WHERE Name=?" << true << 5;
    QTest::newRow("Admin has no session row") << "9999"
                                              << "Admin"
                                              << "DELETE FROM Login WHERE Name<>?" << false << 0;
    QTest::newRow("Admin's Personel row deleted")
        << "9999"
        << "Admin"
        << "DELETE FROM Personel WHERE Name=?" << true << 5;
}

// An ended session stops the program at its next check, with status 0 and
// none of the shut-down; the administrator's till runs on until it is closed.
// Checks are counted from a mark the test leaves once the change is in.
void SessionEndTest::sessionEnds()
{
    QFETCH(QString, code);
    QFETCH(QString, user);
    QFETCH(QString, change);
    QFETCH(bool, ends);
    QFETCH(int, within);

    QTemporaryDir marks;
    const QString mark = marks.filePath(QStringLiteral("changed"));
    qputenv("CORVANE_CHILD_MARK", mark.toLocal8Bit());
    QProcess child;
    TillChild::start(child, store->folder(), code, 60000);
    qunsetenv("CORVANE_CHILD_MARK");
    auto loggedIn = [] {
        return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGIN'"))
                   .toInt() > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), 30000);
    QCOMPARE(child.state(), QProcess::Running);

    QSqlQuery q = Db::exec(change, {user});
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
    q.finish();
    QFile changed(mark);
    QVERIFY(changed.open(QIODevice::WriteOnly));
    changed.close();
    const TillChild::Run run = TillChild::finish(child, 30000);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.done, !ends);
    const int shutDowns =
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='SHUT DOWN'")).toInt();
    QCOMPARE(shutDowns, ends ? 0 : 1);
    if (ends)
        QVERIFY2(run.checksAfterMark <= within, qPrintable(QString::number(run.checksAfterMark)));
    else
        QCOMPARE(run.checksAfterMark, 6);
}

// Jo's till crashes; Jo's next login on the same host recovers the session
// the crashed till left, with a row of its own. The database comes from an
// older release, without the token column (schema version 2), which the
// first till's start-up adds.
void SessionEndTest::sessionOfACrashedTillRecovered()
{
    QSqlQuery drop = Db::exec(QStringLiteral("ALTER TABLE Login DROP COLUMN Token"));
    QVERIFY2(drop.isActive(), qPrintable(Db::errorText(drop)));
    drop.finish();
    QVERIFY(Db::exec(QStringLiteral("UPDATE SchemaVersion SET Version=2")).isActive());
    auto logins = [] {
        return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGIN'"))
            .toInt();
    };
    auto token = [] {
        return Db::scalar(QStringLiteral("SELECT Token FROM Login WHERE Name='Jo'")).toString();
    };

    QProcess first;
    TillChild::start(first, store->folder(), QStringLiteral("1111"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(logins() == 1, 30000);
    const QString firstToken = token();
    QCOMPARE(firstToken.size(), 32);
    first.kill();
    QVERIFY(first.waitForFinished(30000));

    qputenv("CORVANE_CHILD_ANSWER", "0");
    const TillChild::Run recovered = TillChild::run(store->folder(), QStringLiteral("1111"), 3000);
    qunsetenv("CORVANE_CHILD_ANSWER");
    QCOMPARE(recovered.exitCode, 0);
    QVERIFY(recovered.done);
    QVERIFY2(recovered.prompts.contains(QStringLiteral("Corvane|Old session for Jo cleared")),
             qPrintable(recovered.prompts.join(QLatin1Char('\n'))));
    QCOMPARE(logins(), 2);
    const QString secondToken = token();
    QCOMPARE(secondToken.size(), 32);
    QVERIFY(secondToken != firstToken);
}

// What was written to the settings reaches the file before the end.
void SessionEndTest::settingsWrittenFirst()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), store->folder());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-at-once")});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(Config(store->folder()).readEntry(QStringLiteral("/Volatile/Initials")),
             QStringLiteral("WRITTEN"));
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--end-at-once") == 0) {
        QCoreApplication app(argc, argv);
        settings = new Config;
        settings->writeEntry(QStringLiteral("/Volatile/Initials"), QStringLiteral("WRITTEN"));
        Sales::endAtOnce();
    }
    QApplication app(argc, argv);
    SessionEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sessionend.moc"
