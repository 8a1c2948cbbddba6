/*
 * Drives the SnapScan button of the receipt page end to end. Each test sets the reply of a local
 * HTTPS server, posts documents for a client, clicks the button, then compares the messages shown
 * with the Receipt and Journal rows and with what the server received. The database and settings
 * are set up anew for each test, but the server lives through the whole run, so requests and
 * connections are counted from a value read before the click. Answers to prompts are queued before
 * the click that raises them, because the click comes back only once they are answered.
 */
#include "DocPrint.h"
#include "FakeSnapScan.h"
#include "HkListView.h"
#include "SaleEditor.h"
#include "ShopFixture.h"
#include "TestCups.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <memory>

namespace {

// A posting: code, amount, number, the receipt that settled it.
struct Posting
{
    const char* code;
    // In whole currency units, while the server's total_amount is in cents: 9.5 here is paid by
    // 950 there.
    double amount;
    int number;
    // Zero leaves the posting open. A receipt's number here marks it as settled, as in {"I", 5, 6,
    // 99}, an invoice already paid by receipt 99.
    int crossRef = 0;
};
using Postings = QList<Posting>;

QByteArray completed(const char* amount, const char* auth = "AB12")
{
    return QByteArray(R"({"status":"completed","total_amount":)") + amount + R"(,"auth_code":")" +
           auth + R"("})";
}

} // namespace

// The SnapScan check of the receipt page against a local HTTPS server. Jo
// (cash account 5) is logged in; client ACME (300) owes invoice 7 of 9.50
// unless a case says otherwise; receipts are previewed.
class SnapScanTest : public ShopFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void completedPayment_data();
    void completedPayment();
    void request();
    void refusedAnswers_data();
    void refusedAnswers();
    void longAnswers_data();
    void longAnswers();
    void unverifiedServer_data();
    void unverifiedServer();
    void noRequest_data();
    void noRequest();
    void samePaymentTwice();
    void soldAndPaidOnTheTill();

private:
    std::unique_ptr<Till> openTill(const Postings& postings);
    void answerPreview();
    // Clicks "EFT\nSnapScan" expecting one message: "caption|text".
    void check(Till& till, const QString& message);
    QStringList shown() const;
    static QStringList receipts();

    // Shared by all tests from initTestCase() to cleanupTestCase(). Its last answer outlives a
    // test, so each test sets the answer of the server it talks to before it clicks.
    FakeSnapScan* server = nullptr;
};

void SnapScanTest::initTestCase()
{
    server = new FakeSnapScan;
    CORVANE_START_SNAPSCAN(*server);
}

void SnapScanTest::cleanupTestCase()
{
    delete server;
}

void SnapScanTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop({{5, "JO'S CASH"}, {300, "ACME"}});
    // Host and CA file both come from the fake server, so its certificate verifies.
    // unverifiedServer() breaks one half of this pair at a time.
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Host"), server->host());
    settings->writeEntry(QStringLiteral("/Global/SnapScan/MerchantId"), QStringLiteral("SHOP1"));
    settings->writeEntry(QStringLiteral("/Global/SnapScan/CAFile"), server->caFile());
    // With the preview on, an issued receipt opens a dialog, so a test that expects a receipt must
    // call answerPreview() first. soldAndPaidOnTheTill() turns it off again to print to a queue.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("ON"));
    login();
}

void SnapScanTest::cleanup()
{
    closeShop();
}

// The caller owns the till. Held in a local variable of the test, it is destroyed before cleanup()
// closes the shop.
std::unique_ptr<Till> SnapScanTest::openTill(const Postings& postings)
{
    // The rows go in before refreshReceipt() fills the page, so that the page lists them as due.
    for (const Posting& p : postings)
        sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "MyNumber, CrossRef) VALUES (300, ?, '2026-03-10 12:00:00', ?, ?, ?)"),
            {QString::fromLatin1(p.code), p.amount, p.number, p.crossRef});
    auto till = std::make_unique<Till>();
    utils->setDetails(300);
    till->AccEdit->setText(QStringLiteral("300"));
    till->refreshReceipt(300);
    // Tab 1 is the receipt page, the one the till also moves to after a sale on account.
    till->TabWidget2->setCurrentIndex(1);
    return till;
}

void SnapScanTest::answerPreview()
{
    prompt->answerDialog([](QDialog& d) {
        // QFAIL cannot be used here: it holds a plain return, and this lambda must return an int.
        // A wrong dialog is recorded as a failure but still gets its answer, so the click can
        // finish.
        if (!qobject_cast<DocPrint*>(&d))
            QTest::qFail("not the preview", __FILE__, __LINE__);
        return 1;
    });
}

void SnapScanTest::check(Till& till, const QString& message)
{
    // Drops what earlier clicks showed, so that the comparison covers this click alone. In
    // samePaymentTwice() the question of the first payment would otherwise be counted too.
    prompt->clear();
    prompt->answerMessage(0);
    till.pushButton23_2->click();
    // A failed comparison leaves only this helper; the calling test goes on with its own checks.
    QCOMPARE(shown(), QStringList{message});
}

QStringList SnapScanTest::shown() const
{
    QStringList out;
    // Dialogs are left out, so an empty list means that no message came up, even when a preview
    // was opened.
    for (const ScriptedPrompt::Shown& s : prompt->shown()) {
        if (s.kind == ScriptedPrompt::Message)
            out << s.caption + QLatin1Char('|') + s.text;
    }
    return out;
}

// Every receipt as "EFT|payref|posting", its "R" or "VR" posting.
QStringList SnapScanTest::receipts()
{
    QStringList out;
    // The left join keeps a receipt that has no posting, and one posted twice gives two rows, so
    // comparing the whole list catches both. The filter on Description keeps out an invoice that
    // happens to have the receipt's number.
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT r.EFTAmount, r.PayRef, j.Amount FROM Receipt r LEFT JOIN Journal j ON "
        "j.MyNumber=r.MyNumber AND j.Description IN ('R','VR') ORDER BY r.MyNumber"));
    auto m = [](const QVariant& v) { return utils->numStr(v.toDouble(), 2, true); };
    while (q.next())
        out << m(q.value(0)) + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                   m(q.value(2));
    return out;
}

// ---------------------------------------------------------------- completed

void SnapScanTest::completedPayment_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("950 cents") << completed("950");
    // Rounding would make this 951 cents; the test expects 9.50 as for the plain 950, so the
    // fraction is dropped.
    QTest::newRow("950.9 cut to whole cents") << completed("950.9");
    QTest::newRow("words after the object") << completed("950") + " and some words\n<html>";
}

// The payment is entered as EFT with its reference and processed: the
// receipt settles the invoice and the customer ends.
void SnapScanTest::completedPayment()
{
    QFETCH(QByteArray, body);
    server->answer(200, body);
    auto till = openTill({{"I", 9.5, 7}});
    const int before = int(server->requests().size());

    // The status shows before the request goes out.
    QStringList statuses;
    // Each text is prefixed with the number of requests received so far. "0 Processing..." proves
    // that the status was shown before the server got the request, "1 Change due 0.00" that the
    // payment was finished after it. The signal also comes with an empty text when the bar is
    // cleared, which is skipped.
    connect(till->statBar, &QStatusBar::messageChanged, this, [&](const QString& text) {
        if (!text.isEmpty())
            statuses << QStringLiteral("%1 %2").arg(server->requests().size() - before).arg(text);
    });
    answerPreview();
    till->pushButton23_2->click();

    QCOMPARE(shown(), QStringList{});
    QCOMPARE(statuses,
             QStringList({"0 Processing SnapScan payment for Invoice #7", "1 Change due 0.00"}));
    QCOMPARE(receipts(), QStringList{"9.50|SNAPSCAN AUTH: AB12|-9.50"});
    // With one invoice and one receipt in the database each query gives a single value: the
    // invoice's CrossRef must be the number of the receipt that paid it.
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I'")),
             value(QStringLiteral("SELECT MyNumber FROM Receipt")));
    QCOMPARE(utils->getAccountNumber(), -1);
}

// One GET for the top-most selected invoice, the merchant id escaped.
void SnapScanTest::request()
{
    // Each special character would change the request if sent as it is: "&" would start another
    // parameter, for instance. The é must go out as its two UTF-8 bytes, %C3%A9.
    settings->writeEntry(QStringLiteral("/Global/SnapScan/MerchantId"),
                         QStringLiteral("Shop & Co/1?x=é"));
    server->answer(404, QByteArray());
    auto till = openTill({{"I", 9.5, 7}, {"I", 3, 8}, {"I", 4, 9}});
    // The page opens with its invoices selected. Without invoice 7, numbers 8 and 9 stay selected
    // and only 8, the upper one, may be asked about.
    till->PayListView->topLevelItem(0)->setSelected(false);
    const int before = int(server->requests().size());
    check(*till, QStringLiteral("Error|SnapScan Invoice (8) not yet paid"));

    const QList<FakeSnapScan::Request> requests = server->requests().mid(before);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].line, QByteArray("GET /snapscan/verify?merchant=Shop%20%26%20Co%2F1%3Fx%"
                                          "3D%C3%A9&id=8 HTTP/1.1"));
    // The lists are compared whole, so an added, missing or reordered header fails too.
    QCOMPARE(requests[0].headers,
             QList<QByteArray>({"Host: " + server->host().toLatin1(), "User-Agent: Corvane",
                                "Accept: */*", "Content-Type: application/x-www-form-urlencoded"}));
}

// ------------------------------------------------------------------ refused

void SnapScanTest::refusedAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    const QString unreadable =
        QStringLiteral("Error|SnapScan Communication Error, payment not verified (%1)");
    QTest::newRow("400") << 400 << completed("950")
                         << "Error|SnapScan your Merchant information is incorrect\n"
                            "Please check preferences";
    QTest::newRow("404") << 404 << QByteArray() << "Error|SnapScan Invoice (7) not yet paid";
    QTest::newRow("500 with a page")
        << 500 << QByteArray("<html><body>Internal Server Error</body></html>")
        << unreadable.arg(500);
    // Only a 200 reply books: a "completed" body under any other status does not.
    for (int other : {201, 204, 302, 500})
        QTest::addRow("%d saying completed", other)
            << other << completed("950") << unreadable.arg(other);
    QTest::newRow("404 saying completed")
        << 404 << completed("950") << "Error|SnapScan Invoice (7) not yet paid";
    QTest::newRow("pending") << 200
                             << QByteArray(R"({"status":"pending","total_amount":950,)"
                                           R"("auth_code":""})")
                             << "Error|SnapScan payment pending please try again shortly";
    // The status is matched with its case: "Completed" is a readable reply but not a success, so
    // it gets the message for a failed payment, not the one for a communication error.
    QTest::newRow("Completed") << 200
                               << QByteArray(R"({"status":"Completed","total_amount":950,)"
                                             R"("auth_code":"AB12"})")
                               << "Error|SnapScan payment failed, please try again shortly";
    QTest::newRow("not an object")
        << 200 << QByteArray(R"(["completed",950,"AB12"])") << unreadable.arg(200);
    QTest::newRow("no auth_code") << 200
                                  << QByteArray(R"({"status":"completed","total_amount":950})")
                                  << unreadable.arg(200);
    // A number in quotes is not converted: a field of the wrong type makes the whole reply
    // unreadable, as does the numeric status below.
    QTest::newRow("amount as text")
        << 200 << QByteArray(R"({"status":"completed","total_amount":"950","auth_code":"AB12"})")
        << unreadable.arg(200);
    // 1e400 is valid JSON but lies beyond the largest double, about 1.8e308.
    QTest::newRow("amount beyond any number") << 200 << completed("1e400") << unreadable.arg(200);
    QTest::newRow("status as a number")
        << 200 << QByteArray(R"({"status":1,"total_amount":950,"auth_code":"AB12"})")
        << unreadable.arg(200);
}

// Nothing is entered: the page stays as it was and no receipt is made.
void SnapScanTest::refusedAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    server->answer(status, body);
    auto till = openTill({{"I", 9.5, 7}});
    check(*till, message);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    QCOMPARE(till->PayRefEdit->text(), QString());
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("9.50"));
    QCOMPARE(receipts(), QStringList{});
}

void SnapScanTest::longAnswers_data()
{
    QTest::addColumn<QByteArray>("body"); // "@FILL@" stands for fill bytes of "A"
    QTest::addColumn<qint64>("fill");
    QTest::addColumn<QString>("message"); // empty: the payment is taken

    // The template is 62 bytes long, 6 of them the "@FILL@" that the filling replaces. The room is
    // therefore 65536 - 62 + 6 = 65480, and 56 + 65480 gives a reply of exactly 65536 bytes.
    const QByteArray code = completed("950", "@FILL@");
    // A reply may hold 64 KiB.
    const qint64 room = 65536 - code.size() + 6;
    const QString tooLong =
        QStringLiteral("SnapScan Error|SnapScan sent more than 65536 bytes: the connection was "
                       "dropped, payment not verified");
    const QString codeTooLong =
        QStringLiteral("Error|SnapScan authorisation code longer than 240 characters, payment "
                       "not verified");
    // The reference "SNAPSCAN AUTH: " and the code fill PayRef's 255.
    QTest::newRow("code of 240") << code << qint64(240) << QString();
    // 15 characters of prefix and 241 of code make 256, one more than PayRef holds.
    QTest::newRow("code of 241") << code << qint64(241) << codeTooLong;
    // The code is far too long in this case and the next, so the message tells which limit acted:
    // at 65536 bytes the reply is read and its code refused, at 65537 the connection is dropped
    // before the code matters.
    QTest::newRow("reply as long as it may be") << code << room << codeTooLong;
    QTest::newRow("reply a byte longer") << code << room + 1 << tooLong;
    QTest::newRow("reply of 100 MB") << code << qint64(100'000'000) << tooLong;
    QTest::newRow("page of 100 MB")
        << QByteArray("<html>@FILL@</html>") << qint64(100'000'000) << tooLong;
}

// A reply is held up to a limit no real one reaches, and a code is taken
// only when its reference is stored whole; else nothing is entered.
void SnapScanTest::longAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, fill);
    QFETCH(QString, message);
    server->answer(200, body, fill);
    auto till = openTill({{"I", 9.5, 7}});
    if (message.isEmpty()) {
        answerPreview();
        till->pushButton23_2->click();
        QCOMPARE(shown(), QStringList{});
        QCOMPARE(receipts(),
                 QStringList{"9.50|SNAPSCAN AUTH: " + QString(fill, QLatin1Char('A')) + "|-9.50"});
        return;
    }
    check(*till, message);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    QCOMPARE(till->PayRefEdit->text(), QString());
    QCOMPARE(receipts(), QStringList{});
}

// A server the CA file does not vouch for is refused at once: one
// connection, no request, no second try without verification.
void SnapScanTest::unverifiedServer_data()
{
    QTest::addColumn<bool>("selfSigned");
    QTest::addColumn<bool>("testCa");
    // The CA file still names the test CA, which did not sign this server's certificate.
    QTest::newRow("self-signed") << true << true;
    QTest::newRow("test CA not named") << false << false;
}

void SnapScanTest::unverifiedServer()
{
    QFETCH(bool, selfSigned);
    QFETCH(bool, testCa);
    FakeSnapScan selfSignedServer(true);
    FakeSnapScan* peer = server;
    if (selfSigned) {
        CORVANE_START_SNAPSCAN(selfSignedServer);
        peer = &selfSignedServer;
        // init() pointed the host at the shared server, so the setting must follow the peer before
        // the till is opened.
        settings->writeEntry(QStringLiteral("/Global/SnapScan/Host"), peer->host());
    }
    if (!testCa)
        settings->writeEntry(QStringLiteral("/Global/SnapScan/CAFile"), QString());
    peer->answer(200, completed("950"));
    const int connections = peer->connections();
    const int requests = int(peer->requests().size());
    auto till = openTill({{"I", 9.5, 7}});
    // Curl's error 60 means that the peer's certificate could not be verified. That happens in the
    // TLS handshake, hence one connection and no request.
    check(*till, QStringLiteral("SnapScan Error|Could not perform request, Curl Error 60"));
    QCOMPARE(peer->connections() - connections, 1);
    QCOMPARE(peer->requests().size(), requests);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    QCOMPARE(receipts(), QStringList{});
}

void SnapScanTest::noRequest_data()
{
    QTest::addColumn<Postings>("postings");
    QTest::addColumn<bool>("deselect");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("message");

    const QString nothing = QStringLiteral("Notice|No outstanding payments");
    QTest::newRow("nothing owed") << Postings{} << false << "" << nothing;
    // The 9.50 typed as cash already covers the invoice, so nothing is left for SnapScan although
    // the invoice is still selected.
    QTest::newRow("0.00 outstanding, invoice selected")
        << Postings{{"I", 9.5, 7}} << false << "9.50" << nothing;
    QTest::newRow("no invoice selected") << Postings{{"I", 9.5, 7}, {"I", 5, 6, 99}} << true << ""
                                         << "Notice|No invoice selected for payment";
}

void SnapScanTest::noRequest()
{
    QFETCH(Postings, postings);
    QFETCH(bool, deselect);
    QFETCH(QString, cash);
    QFETCH(QString, message);
    // The server would confirm a payment if asked, so a request sent by mistake would also show in
    // the EFT field.
    server->answer(200, completed("950"));
    const int connections = server->connections();
    auto till = openTill(postings);
    if (deselect)
        till->PayListView->clearSelection();
    if (!cash.isEmpty())
        till->CashAmountEdit->setText(cash);
    check(*till, message);
    QCOMPARE(server->connections(), connections);
    QCOMPARE(till->EFTAmountEdit->text(), QString());
}

// A payment of 60.00 on an invoice of 100.00 is booked once: checked again
// it is refused, until its receipt is voided.
void SnapScanTest::samePaymentTwice()
{
    server->answer(200, completed("6000", "XY9"));
    auto till = openTill({{"I", 100, 7}});
    prompt->answerMessage(0); // less than the smallest invoice: proceed
    answerPreview();
    till->pushButton23_2->click();
    QCOMPARE(receipts(), QStringList{"60.00|SNAPSCAN AUTH: XY9|-60.00"});
    // 100.00 less 60.00: the invoice stays open, so the next click asks about the same invoice and
    // gets the same code XY9 back.
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("40.00"));

    // The page keeps the reference after a receipt that settled nothing.
    till->PayRefEdit->setText(QStringLiteral("typed"));
    check(*till, QStringLiteral("Error|SnapScan payment XY9 has already been processed"));
    QCOMPARE(till->EFTAmountEdit->text(), QString());
    QCOMPARE(till->PayRefEdit->text(), QStringLiteral("typed"));
    QCOMPARE(receipts(), QStringList{"60.00|SNAPSCAN AUTH: XY9|-60.00"});

    prompt->answerText(QStringLiteral("paid twice"));
    utils->voidReceipt(value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt());
    till->refreshReceipt(300);
    prompt->clear();
    prompt->answerMessage(0);
    answerPreview();
    till->pushButton23_2->click();
    // Voiding keeps the old receipt's row, reference and amount; only its posting turns from R
    // into VR. The reference alone therefore cannot tell whether a payment still counts.
    QCOMPARE(receipts(),
             QStringList({"60.00|SNAPSCAN AUTH: XY9|-60.00", "60.00|SNAPSCAN AUTH: XY9|-60.00"}));
    QCOMPARE(rows(QStringLiteral("SELECT Description FROM Journal WHERE Description IN "
                                 "('R','VR') ORDER BY MyNumber")),
             QStringList({"VR", "R"}));
}

// -------------------------------------------------------------- on the till

// A sale on account, its invoice printed, then paid from a phone: the
// receipt prints with the authorisation and the invoice is settled.
void SnapScanTest::soldAndPaidOnTheTill()
{
    TestCups cups;
    CORVANE_START_CUPS(cups);
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Cost, Quantity, Tax1) VALUES ('BREAD', 'SHOP', 'WHITE BREAD', "
                       "'EACH', 12.35, 6, 10, 'N')"));
    for (const char* role : {"/InvoicePrinter/", "/ReceiptPrinter/"}) {
        settings->writeEntry(QLatin1String(role) + QLatin1String("Mode"), QStringLiteral("slip"));
        settings->writeEntry(QLatin1String(role) + QLatin1String("PrinterName"), cups.queue());
        settings->writeEntry(QLatin1String(role) + QLatin1String("Preview"), QStringLiteral("OFF"));
    }
    // With the kitchen printer off, the first job in the queue is the invoice and the second the
    // receipt.
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Mode"), QStringLiteral("off"));

    Till till;
    showItemPage(till);
    utils->setDetails(300);
    till.AccEdit->setText(QStringLiteral("300"));
    till.qtyCheck = true;
    scanItem(till, QStringLiteral("BREAD"));
    till.QuantityEdit->setText(QStringLiteral("1"));
    QTest::mouseClick(till.AddButton, Qt::LeftButton);
    QTest::mouseClick(till.PushButton5, Qt::LeftButton); // process the sale
    QVERIFY(cups.waitForJobs(1));
    // The till gives the invoice its number, so it is read back here to check the id in the
    // request.
    const int invoice = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QCOMPARE(till.TabWidget2->currentIndex(), 1);
    QCOMPARE(till.OutBalEdit->text(), QStringLiteral("12.35"));

    server->answer(200, completed("1235", "PHONE77"));
    QTest::mouseClick(till.pushButton23_2, Qt::LeftButton);
    QVERIFY(cups.waitForJobs(2));
    const QByteArray slip = cups.jobs().at(1);
    QVERIFY2(slip.contains("SNAPSCAN AUTH: PHONE77") && slip.contains("12.35"), slip.constData());
    QCOMPARE(server->requests().last().line,
             QStringLiteral("GET /snapscan/verify?merchant=SHOP1&id=%1 HTTP/1.1")
                 .arg(invoice)
                 .toLatin1());
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I'")),
             value(QStringLiteral("SELECT MyNumber FROM Receipt")));
    QCOMPARE(utils->getBalBF(300, true), 0.0);
    QCOMPARE(shown(), QStringList{});
}

QTEST_MAIN(SnapScanTest)
#include "tst_snapscan.moc"
