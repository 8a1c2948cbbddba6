/*
 * Checks a statement end to end across two processes that share a database and a settings folder.
 * The test prepares both, starts this same executable again as the till, and reads the slip that
 * arrives at a test print queue. Environment variables tell the child which client to look for,
 * which action to trigger and what time it is. The settings must be saved before the child starts,
 * since it runs in a process of its own.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "TestCups.h"
#include "TestDb.h"
#include "TillSettings.h"
#include "TillChild.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

// The whole till as a process of its own on the demo shop: Jo logs in,
// presses F1, types part of a client's name and Enter, and chooses
// "&Statement"; the preview is printed on the mail printer's queue.
class TillStatementTest : public QObject
{
    Q_OBJECT

private slots:
    void statementOfTheSelectedClient();
};

void TillStatementTest::statementOfTheSelectedClient()
{
    TestDb db;
    CORVANE_CREATE_DB(db);
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The table holds a hash of the code; the plain 1111 is handed to the child further down.
    QVERIFY(Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                     {LoginCode::hash(QStringLiteral("1111"))})
                .isActive());
    const int acme =
        Db::scalar(
            QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='ACME PLUMBING CC'"))
            .toInt();
    // toInt gives 0 for a missing client, so this stops the test before a posting goes to account
    // 0.
    QVERIFY(acme > 0);
    // The till's clock, so that the statement's day is the posting's.
    const QDate today(2026, 3, 14);
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, "
                                    "Amount, MyNumber) VALUES (?, 'R', ?, -123.45, 9)"),
                     {acme, Db::dateTimeText(QDateTime(today, QTime(8, 0)))})
                .isActive());

    TestCups mail;
    CORVANE_START_CUPS(mail);
    TillSettings s;
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"), mail.queue());
    settings->sync();

    qputenv("CORVANE_CHILD_CLIENT", "plumb");
    qputenv("CORVANE_CHILD_ACTION", "viewStatementAction");
    qputenv("CORVANE_CHILD_PRINT", "1");
    qputenv("CORVANE_CHILD_NOW", QDateTime(today, QTime(10, 30)).toString(Qt::ISODate).toLatin1());
    QProcess child;
    TillChild::start(child, s.folder(), QStringLiteral("1111"), 60000);
    // The child has been started with its copy; clearing them here keeps them out of anything this
    // process starts later.
    qunsetenv("CORVANE_CHILD_CLIENT");
    qunsetenv("CORVANE_CHILD_ACTION");
    qunsetenv("CORVANE_CHILD_PRINT");
    qunsetenv("CORVANE_CHILD_NOW");
    const bool printed = mail.waitForJobs(1, 30000);
    // The wait's result is kept until the child has been gathered in, because a failing check
    // returns at once.
    const TillChild::Run run = TillChild::finish(child);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.acted);
    QCOMPARE(run.prompts, QStringList());
    QVERIFY(printed);

    const QString slip = QString::fromLatin1(mail.jobs().first());
    QVERIFY2(slip.contains(QLatin1String("STATEMENT")), qPrintable(slip));
    QVERIFY2(slip.contains(QLatin1String("ACME PLUMBING CC")), qPrintable(slip));
    QVERIFY2(slip.contains(QLatin1String("-123.45")), qPrintable(slip));
    // Day of the month and account number: 14, a slash and the client's number.
    QVERIFY2(slip.contains(QStringLiteral("%1/%2").arg(today.day()).arg(acme)), qPrintable(slip));
}

int main(int argc, char** argv)
{
    if (TillChild::isChild(argc, argv))
        return TillChild::runChild(argc, argv);
    QApplication app(argc, argv);
    TillStatementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tillstatement.moc"
