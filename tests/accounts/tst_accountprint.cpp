/*
 * Runs four account documents end to end and checks the text that comes out at the far side. The
 * tests share one small client account, built by fixtureAccount after the printer or mail settings
 * are written, and then call the document's method on utils. Dialogs and messages are answered
 * from replies queued on prompt, so these must be queued before the call that shows them. Printed
 * jobs are fetched back from a test print server and turned into text, and the mailed statement is
 * read from what a fake mail server received.
 */
#include "AccountFixture.h"
#include "Config.h"
#include "FakeEnv.h"
#include "FakeSmtpServer.h"
#include "TestCups.h"

#include <QDialog>
#include <QStandardPaths>
#include <QTemporaryDir>

// The account documents through the shipped templates and the real
// document engine: printed on the mail printer's queue as page and slips,
// and a statement e-mailed at once to a local mail server.
class AccountPrintTest : public AccountFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shippedTemplates_data();
    void shippedTemplates();
    void statementMailed();

private:
    void fixtureAccount();
};

void AccountPrintTest::init()
{
    CORVANE_CREATE_DB(db);
    openAccounts(false);
}

void AccountPrintTest::cleanup()
{
    closeAccounts();
}

void AccountPrintTest::fixtureAccount()
{
    store(0, 3650);
    client(12, "Harbour & View", "accounts@harbourview.example", "4120");
    const QDateTime sold(QDate(2026, 12, 3), QTime(9, 30));
    invoice(503, 12, sold);
    line(9001, 503, sold, {"copper pipe", 2, 300});
    // The invoice of 300 and the receipt of -20 leave 280, which is the "280.00" that the printed
    // and the mailed statement are searched for. Changing either amount means changing those
    // texts.
    post(12, "I", sold, 300, 503);
    post(12, "R", QDateTime(QDate(2026, 12, 4), QTime(9, 0)), -20, 77);
    sql(QStringLiteral("INSERT INTO Inventory (Code, Description) VALUES ('LIC1', 'ANNUAL "
                       "LICENCE')"));
    // The due date is counted from the fixture's clock, not from the date of the test run, so the
    // licence stays five days ahead of that clock.
    sql(QStringLiteral("INSERT INTO DTRHistory (AccountNumber, Code, DateDue) VALUES (12, 'LIC1', "
                       "?)"),
        {Db::dateText(env->clock.date().addDays(5))});
    utils->setDetails(12);
}

void AccountPrintTest::shippedTemplates_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("expected");

    // The search is case-sensitive, so the rows also fix the case: the statement must show COPPER
    // PIPE in capitals, the audit trail copper pipe as entered.
    const std::pair<const char*, QStringList> documents[] = {
        {"statement", {"STATEMENT", "COPPER PIPE", "280.00", "Balance B/F"}},
        {"journal", {"JOURNAL TRAIL", "300.00", "-20.00"}},
        {"audit", {"AUDIT TRAIL", "copper pipe", "300.00"}},
        {"renewal", {"RENEWAL NOTICE", "ANNUAL LICENCE"}}};
    for (const char* mode : {"page", "slip", "slip40"})
        for (const auto& [document, expected] : documents)
            QTest::addRow("%s %s", document, mode)
                << QString::fromLatin1(mode) << QString::fromLatin1(document) << expected;
}

// Each set printed once through the mail printer role.
void AccountPrintTest::shippedTemplates()
{
    QFETCH(QString, mode);
    QFETCH(QString, document);
    QFETCH(QStringList, expected);
    if (mode == QLatin1String("page") &&
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    TestCups cups;
    CORVANE_START_CUPS(cups);
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), mode);
    settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"), cups.queue());
    fixtureAccount();

    // printPage is invoked by name because the lambda sees just a QDialog; the dialog's own result
    // then becomes the answer.
    const auto print = [](QDialog& d) {
        QMetaObject::invokeMethod(&d, "printPage");
        return d.result();
    };
    if (document == QLatin1String("statement")) {
        utils->processStatement(1);
    } else if (document == QLatin1String("journal")) {
        prompt->answerDialog(print);
        utils->processJournalTrail();
    } else if (document == QLatin1String("audit")) {
        prompt->answerDialog(print);
        utils->processAuditTrail();
    } else {
        // The replies are queued in the order in which the renewal run asks for them, with the
        // dialog between the messages.
        prompt->answerMessage(0); // Yes
        prompt->answerMessage(0); // Print
        prompt->answerDialog(print);
        prompt->answerMessage(0); // Operation completed
        utils->mailRenewals();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DTRHistory WHERE Sent='Y'")), 1);
    }
    QVERIFY(cups.waitForJobs(1));

    const QByteArray job = cups.jobs().first();
    QString text;
    if (mode == QLatin1String("page")) {
        QTemporaryDir dir;
        QFile pdf(dir.filePath(QStringLiteral("job.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(job);
        // Closing writes out the buffered bytes, so a reader that opens the file by name sees the
        // whole job.
        pdf.close();
        text = TestCups::pdfText(pdf.fileName());
    } else {
        text = QString::fromLatin1(job);
    }
    const QString dump = qEnvironmentVariable("CORVANE_RENDER_DIR");
    if (!dump.isEmpty()) {
        QFile out(dump + QStringLiteral("/%1-%2.txt").arg(document, mode));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
    // The ampersands matter: a name still escaped for HTML would not match.
    expected << QStringLiteral("Shop & Co") << QStringLiteral("Harbour & View");
    for (const QString& e : std::as_const(expected))
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing in:\n") + text));
}

// E-mail mode sends the statement at once to the client's address.
void AccountPrintTest::statementMailed()
{
    FakeSmtpServer server;
    QVERIFY(server.isListening());
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server.port()));
    settings->writeEntry(QStringLiteral("/Global/FromEmail"), QStringLiteral("shop@example.test"));
    fixtureAccount();
    utils->processStatement(2);
    // QUIT ends an SMTP session, so once it has arrived the whole message is there to check.
    QVERIFY(QTest::qWaitFor([&server] { return server.commands.contains(QStringLiteral("QUIT")); },
                            10000));
    QVERIFY(server.commands.contains(QStringLiteral("RCPT TO: <accounts@harbourview.example>")));
    const QByteArray message = server.message();
    QVERIFY(message.contains("Subject: statement - Shop & Co"));
    QVERIFY(message.contains("280.00"));
    QCOMPARE(prompt->shown().size(), 0);
}

QTEST_MAIN(AccountPrintTest)
#include "tst_accountprint.moc"
