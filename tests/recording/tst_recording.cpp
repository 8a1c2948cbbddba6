#include "CashUpDocs.h"
#include "Config.h"
#include "Db.h"
#include "DbServer.h"
#include "DbFailure.h"
#include "DbSqlite.h"
#include "Dialect.h"
#include "DocPrint.h"
#include "FakeHttpServer.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "LogCapture.h"
#include "MarkupText.h"
#include "NoteEd.h"
#include "PadEntry.h"
#include "Payment.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "Sales.h"
#include "TestCups.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <memory>
#include <tuple>

namespace {

// The till as the tests drive it; the once-a-second check stays off.
struct Till : Sales
{
    Till() : Sales(nullptr, "sales") { timer->stop(); }
};

QString money(double v)
{
    return utils->numStr(v, 2, true);
}

} // namespace

// Recording a sale over a small catalogue, with Jo (cash account 5) logged in
// and invoices printed as slips on a test queue: the invoice tables, pending
// invoices, the invoice kinds, clearing the sale and the tendered amounts.
// Named for the access to the login name.
class RecordingTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cashSaleIssued();
    void saleStatementsFixed_data();
    void saleStatementsFixed();
    void saleUpdatesTheWebHost();
    void kinds_data();
    void kinds();
    void refundedReturnedDeposit();
    void emptiesBroughtBack();
    void positiveRefundPostedAsIssued();
    void closedPreviewComesBack();
    void closedQuotePreviewComesBack();
    void clearedListTakesItsRows();
    void weighedQuantityKeepsItsDecimals_data();
    void weighedQuantityKeepsItsDecimals();
    void editorRefuses_data();
    void editorRefuses();
    void cashSaleReopenedByItsOwnNumber();
    void clientInvoiceStaysPending();
    void reopenedKeepsQuantity();
    void pendingInvoiceProcessedAlone();
    void orderOnOwnCashAccountIsASale();
    void tableOrders_data();
    void tableOrders();
    void orderWithoutClient();
    void refusals_data();
    void refusals();
    void invoiceInfo_data();
    void invoiceInfo();
    void failureLeavesNothing();
    void stockTakenWholeOrNotAtAll();
    void heldNumberSurvivesFailure();
    void refusedLineKeepsTheNumber();
    void twoTillsAtOnce();
    void otherTillsInvoiceLeftAlone();
    void unfinishedSaleComesBack();
    void diskDecidesNothing();
    void takenOverSaleWaitingIsDue();
    void takenLeaseKeepsTheInvoices();
    void takenSaleLeavesTheReceiptPage();
    void recoveredSaleOnTheReceiptPage();
    void saleOnScreenAfterATakeOver_data();
    void saleOnScreenAfterATakeOver();
    void heldNumberTakenElsewhere_data();
    void heldNumberTakenElsewhere();
    void clearedSaleTakenOver();
    void failedPreviewLeavesTheTillsWork_data();
    void failedPreviewLeavesTheTillsWork();
    void unprintedMarkTakenBack_data();
    void unprintedMarkTakenBack();
    void printedThenTakenOver_data();
    void printedThenTakenOver();
    void takenReceiptSettlesWhatItNamed_data();
    void takenReceiptSettlesWhatItNamed();
    void lockPastTimeout_data();
    void lockPastTimeout();
    void keypadWaitsForNoLock_data();
    void keypadWaitsForNoLock();
    void keypadBooksPastALockedRow();

    void pendingTotal_data();
    void pendingTotal();
    void reopening();
    void chargedAsShown_data();
    void chargedAsShown();

    void clearAll_data();
    void clearAll();
    void clearInvoiceKeepsPending();

    void tendered_data();
    void tendered();
    void keypads();

private:
    std::unique_ptr<Till> openTill();
    // Jo's till, logged in, on a lease of 2 s.
    std::unique_ptr<Till> openTillOnShortLease();
    void sql(const QString& statement, const QVariantList& values = {});
    int count(const QString& statement, const QVariantList& values = {});
    QVariant value(const QString& statement, const QVariantList& values = {});
    double stock(const char* code);
    static void call(Sales& till, const char* slot);
    static void sell(Sales& till, const QString& code,
                     const QString& quantity = QStringLiteral("1"));
    static void note(Sales& till, int category, const QString& text);
    static void selectClient(Sales& till, int account, const QString& name);
    static QStringList column(const Sales& till, int field);
    void answerPreview(int code);
    QStringList lines(int invNo);
    // The last box told a refusal in words, without the database's text or
    // the statement, which the log holds.
    void toldInWords(const LogCapture& log, const QString& statement);
    void refuseBottleStock(bool refuse);
    // With previews on: a cash sale of a loaf issued, and its receipt of
    // 10.00 whose posting the database refuses (until Journal is allowed).
    void receiptRefused(Sales& till);
    // With previews on: ACME's sale of a loaf marked and its preview closed,
    // the take-back of its mark refused (until Invoice is allowed).
    void takeBackRefused(Sales& till);
    // A cash sale of a loaf whose preview was closed: the list keeps it, its
    // number returned (0 when it was not), and the preview goes off.
    int listedCashSale(Sales& till);
    // Another till takes this till's lease over; its next renewal is due.
    void leaseTakenElsewhere();
    // The till "other" on machine `host` takes this till's lease over.
    void takenOverBy(const QString& host);

    TestCups* cups = nullptr;
};

void RecordingTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    cups = new TestCups;
    CORVANE_START_CUPS(*cups);
    db.writeConnectionSettings();
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), cups->queue());
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Mode"), QStringLiteral("off"));
    settings->writeEntry(QStringLiteral("/Volatile/Initials"), QStringLiteral("JJ"));

    struct Item
    {
        const char* code;
        const char* description;
        double price, cost, quantity, toQuantity;
        const char* returnable;
        double deposit;
    };
    const Item items[] = {
        {"BREAD", "WHITE BREAD", 10, 6, 10, 1, "N", 0},
        {"SERVICE", "DELIVERY", 20, 0, 5, 0, "N", 0},
        {"BOTTLE", "SODA BOTTLE", 15, 9, 10, 1, "Y", 2},
    };
    for (const Item& i : items)
        sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                           "Price, Cost, Quantity, ToQuantity, Tax1, Returnable, Deposit) "
                           "VALUES (?, 'SHOP', ?, 'EACH', ?, ?, ?, ?, 'Y', ?, ?)"),
            {QString::fromLatin1(i.code), QString::fromLatin1(i.description), i.price, i.cost,
             i.quantity, i.toQuantity, QString::fromLatin1(i.returnable), i.deposit});
    const std::pair<int, const char*> clients[] = {
        {5, "JO'S CASH"}, {300, "ACME"}, {301, "TABLE 12"}, {302, "Table 12"}};
    for (const auto& [acc, name] : clients)
        sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Status) VALUES (?, ?, 'E')"),
            {acc, QString::fromLatin1(name)});
    sql(QStringLiteral(
        "INSERT INTO Personel (Name, Code, SP, CashAcc) VALUES ('Jo', '', 'JJ', 5)"));

    newUtility();
    utils->setLogin(QStringLiteral("Jo"));
    utils->setWorkTableNames(utils->getLogin());
}

void RecordingTest::cleanup()
{
    delete cups;
    cups = nullptr;
    closeShop();
}

std::unique_ptr<Till> RecordingTest::openTill()
{
    auto till = std::make_unique<Till>();
    till->TabWidget2->setCurrentIndex(0);
    till->tabWidget3->setCurrentIndex(0);
    return till;
}

std::unique_ptr<Till> RecordingTest::openTillOnShortLease()
{
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), 2);
    // A statement bound short enough for the till to take it.
    Db::setAnswerWait(1);
    sql(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES ('Jo', ?, ?)"),
        {utils->getHostName(), utils->getSessionToken()});
    return openTill();
}

void RecordingTest::sql(const QString& statement, const QVariantList& values)
{
    QSqlQuery q = Db::exec(statement, values);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
}

int RecordingTest::count(const QString& statement, const QVariantList& values)
{
    return value(statement, values).toInt();
}

QVariant RecordingTest::value(const QString& statement, const QVariantList& values)
{
    QSqlQuery q = Db::exec(statement, values);
    if (q.lastError().isValid())
        qWarning("%s", qPrintable(Db::errorText(q)));
    return q.next() ? q.value(0) : QVariant();
}

double RecordingTest::stock(const char* code)
{
    return value(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"),
                 {QString::fromLatin1(code)})
        .toDouble();
}

void RecordingTest::call(Sales& till, const char* slot)
{
    QVERIFY2(QMetaObject::invokeMethod(&till, slot), slot);
}

// Found by its code and added with the quantity.
void RecordingTest::sell(Sales& till, const QString& code, const QString& quantity)
{
    till.qtyCheck = true;
    till.tw->setText(code);
    call(till, "itemReturnPressed");
    till.QuantityEdit->setText(quantity);
    call(till, "vendAddItem");
}

void RecordingTest::note(Sales& till, int category, const QString& text)
{
    till.TypeComboBox->setCurrentIndex(category);
    QVERIFY(QMetaObject::invokeMethod(&till, "categoryChanged", Q_ARG(int, category)));
    till.NotesEdit->setPlainText(text);
    call(till, "vendAddItem");
    till.TypeComboBox->setCurrentIndex(0);
    QVERIFY(QMetaObject::invokeMethod(&till, "categoryChanged", Q_ARG(int, 0)));
}

// As the client search leaves it: the name shown, the account current.
void RecordingTest::selectClient(Sales& till, int account, const QString& name)
{
    till.NameComboBox->setEditText(name);
    till.AccEdit->setText(QString::number(account));
    till.haveDetails = true;
    utils->setDetails(account);
    till.tab->setEnabled(true);
}

QStringList RecordingTest::column(const Sales& till, int field)
{
    QStringList texts;
    for (int i = 0; i < till.VendListView->topLevelItemCount(); ++i)
        texts << till.VendListView->topLevelItem(i)->text(field);
    return texts;
}

void RecordingTest::receiptRefused(Sales& till)
{
    selectClient(till, 5, QStringLiteral("JO'S CASH"));
    sell(till, QStringLiteral("BREAD"));
    prompt->answerDialog([](QDialog&) { return 1; });
    call(till, "processInvoice");
    QCOMPARE(till.TabWidget2->currentIndex(), 1);
    QVERIFY(TestDb::refuse(QStringLiteral("Journal"), QStringLiteral("INSERT"),
                           QStringLiteral("NEW.Description='R'")));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("ON"));
    prompt->answerDialog([](QDialog&) { return 1; });
    prompt->answerMessage(0);
    till.CashAmountEdit->setText(QStringLiteral("10"));
    call(till, "processReceipt");
    QVERIFY2(prompt->lastText().contains(QLatin1String("did not take it")),
             qPrintable(prompt->lastText()));
}

void RecordingTest::takeBackRefused(Sales& till)
{
    selectClient(till, 300, QStringLiteral("ACME"));
    sell(till, QStringLiteral("BREAD"));
    prompt->answerDialog([](QDialog&) {
        if (!TestDb::refuse(QStringLiteral("Invoice"), QStringLiteral("UPDATE"),
                            QStringLiteral("NEW.IssuedAs IS NULL")))
            QTest::qFail("no refusal", __FILE__, __LINE__);
        return 0; // closed, not printed
    });
    call(till, "processInvoice");
}

// The next invoice is previewed and ended with code (1 Process, 0 Close).
int RecordingTest::listedCashSale(Sales& till)
{
    sell(till, QStringLiteral("BREAD"));
    prompt->answerMessage(0);
    answerPreview(0);
    call(till, "processInvoice");
    const int listed = till.editInvoiceNumber;
    if (listed <= 0 || lines(listed) != QStringList{"1.00 WHITE BREAD 10.00"})
        return 0;
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    return listed;
}

void RecordingTest::leaseTakenElsewhere()
{
    sql(QStringLiteral("DELETE FROM TillLease WHERE Token=?"), {SaleRecording::token()});
    sql(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed, TakenBy) VALUES (?, ?, 0, "
                       "'elsewhere')"),
        {SaleRecording::token(), utils->getHostName()});
    QTest::qWait(1100);
}

void RecordingTest::takenOverBy(const QString& host)
{
    sql(QStringLiteral("DELETE FROM TillLease WHERE Token=?"), {SaleRecording::token()});
    sql(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed, TakenBy) VALUES (?, ?, 0, "
                       "'other')"),
        {SaleRecording::token(), utils->getHostName()});
    sql(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed) VALUES ('other', ?, 0)"),
        {host});
}

void RecordingTest::answerPreview(int code)
{
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    prompt->answerDialog([code](QDialog& d) {
        if (!qobject_cast<DocPrint*>(&d))
            QTest::qFail("not the preview", __FILE__, __LINE__);
        return code;
    });
}

// An invoice's lines as "quantity description price", in line order.
QStringList RecordingTest::lines(int invNo)
{
    QStringList out;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Quantity, Description, Price FROM InvoiceItem "
                                          "WHERE InvoiceNumber=? ORDER BY MyNumber"),
                           {invNo});
    while (q.next())
        out << QStringLiteral("%1 %2 %3")
                   .arg(money(q.value(0).toDouble()), q.value(1).toString(),
                        money(q.value(2).toDouble()));
    return out;
}

void RecordingTest::toldInWords(const LogCapture& log, const QString& statement)
{
    const QString told = prompt->lastCaption() + QLatin1Char('|') + prompt->lastText();
    QVERIFY2(told.contains(DbFailure::reason(DbFailure::Kind::Other)), qPrintable(told));
    QVERIFY2(LogCapture::databaseDetailIn(told).isEmpty(), qPrintable(told));
    QVERIFY2(log.holds(statement), qPrintable(log.text()));
}

// ---------------------------------------------------------------- recording

// Every kind of line, processed with no client chosen: the cash question,
// the tables, the stock of the stock-controlled items only, the slip.
void RecordingTest::cashSaleIssued()
{
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("2"));
    sell(*till, QStringLiteral("SERVICE"));
    sell(*till, QStringLiteral("BOTTLE"));
    till->depositCheckBox->setChecked(true);
    sell(*till, QStringLiteral("BOTTLE"));
    note(*till, 1, QStringLiteral("Deliver after 5\nback door"));
    note(*till, 2, QStringLiteral("Paid by the neighbour"));
    QCOMPARE(till->VendListView->topLevelItemCount(), 7);

    prompt->answerMessage(0);
    call(*till, "processInvoice");
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->shown().at(0).caption, QStringLiteral("Corvane - Sales"));
    QCOMPARE(prompt->shown().at(0).buttons, QStringList({"&Yes", "&No"}));

    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 1);
    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QSqlQuery inv = Db::exec(
        QStringLiteral(
            "SELECT AccountNumber, Status, Tax1, Tax2, Info FROM Invoice WHERE MyNumber=?"),
        {invNo});
    QVERIFY(inv.next());
    QCOMPARE(inv.value(0).toInt(), 5);
    QCOMPARE(inv.value(1).toString(), QStringLiteral("C"));
    QCOMPARE(inv.value(2).toDouble(), 0.15);
    QCOMPARE(inv.value(3).toDouble(), 0.0);
    QCOMPARE(inv.value(4).toString(), QString());
    inv.finish();
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description='I'"),
              {invNo}),
        1);

    const bool sqlite = TestDb::engineUnderTest() == Db::Engine::Sqlite;
    const QString remark = sqlite ? QStringLiteral("DELIVER AFTER 5\\nBACK DOOR")
                                  : QStringLiteral("DELIVER AFTER 5\nBACK DOOR");
    QSqlQuery q =
        Db::exec(QStringLiteral(
                     "SELECT Quantity, Description, Price, Category, Code, Cost, Returnable, DTR, "
                     "Deposit, SP, Department, UnitOfMeasure, Tax1, MyNumber, MyDate "
                     "FROM InvoiceItem WHERE InvoiceNumber=? ORDER BY MyNumber"),
                 {invNo});
    QStringList stored;
    QList<int> returnable;
    while (q.next()) {
        stored << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                      .arg(money(q.value(0).toDouble()), q.value(1).toString(),
                           money(q.value(2).toDouble()), q.value(3).toString(),
                           q.value(4).toString(), money(q.value(5).toDouble()),
                           q.value(6).toString(), q.value(7).toString(),
                           money(q.value(8).toDouble()))
               << q.value(9).toString() + q.value(10).toString() + q.value(11).toString() +
                      q.value(12).toString();
        QCOMPARE(Db::toDateTime(q.value(14)), env->clock);
        if (q.value(6).toString() == QLatin1String("Y"))
            returnable << q.value(13).toInt();
    }
    const QStringList expected = {"2.00|WHITE BREAD|20.00|Inventory|BREAD|12.00|N|0|0.00",
                                  "JJSHOPEACHY",
                                  "1.00|DELIVERY|20.00|Inventory|SERVICE|0.00|N|0|0.00",
                                  "JJSHOPEACHY",
                                  "1.00|SODA BOTTLE|15.00|Inventory|BOTTLE|9.00|Y|0|2.00",
                                  "JJSHOPEACHY",
                                  "1.00|DEP:SODA BOTTLE|2.00|||0.00|N|0|0.00",
                                  "JJSHOPY",
                                  "1.00|RET:SODA BOTTLE|-2.00|Inventory|BOTTLE|0.00|Y|0|2.00",
                                  "JJSHOPEACHY",
                                  "0.00|" + remark + "|0.00|Remarks||0.00||0|0.00",
                                  "",
                                  "0.00|PAID BY THE NEIGHBOUR|0.00|Notes||0.00||0|0.00",
                                  ""};
    QCOMPARE(stored, expected);

    // One outstanding return per returnable line, dated as the line.
    QSqlQuery r =
        Db::exec(QStringLiteral("SELECT InvoiceNumber, InvoiceItemNumber, Status, DateDone "
                                "FROM Returns ORDER BY InvoiceItemNumber"));
    QList<int> returned;
    while (r.next()) {
        QCOMPARE(r.value(0).toInt(), invNo);
        QCOMPARE(r.value(2).toString(), QStringLiteral("O"));
        QCOMPARE(Db::toDateTime(r.value(3)), env->clock);
        returned << r.value(1).toInt();
    }
    QCOMPARE(returned, returnable);

    QCOMPARE(stock("BREAD"), 8.0);
    QCOMPARE(stock("SERVICE"), 5.0);
    QCOMPARE(stock("BOTTLE"), 9.0);

    QVERIFY(cups->waitForJobs(1));
    QVERIFY(cups->jobs().at(0).contains("WHITE BREAD"));
    QVERIFY(cups->jobs().at(0).contains(QByteArray::number(invNo)));

    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(till->TabWidget2->currentIndex(), 1);
    QCOMPARE(till->editInvoiceNumber, -1);
    QCOMPARE(utils->getAccountNumber(), 5);
    QCOMPARE(utils->getSalesMode(), 0);
}

void RecordingTest::saleStatementsFixed_data()
{
    QTest::addColumn<int>("remarks");
    QTest::newRow("few lines") << 2;
    QTest::newRow("lines past one statement") << 60;
}

// A cash sale reads its account's balance once and writes its lines in one
// statement per 50; it runs as many statements on an account with a long
// history as on a fresh one. Its lines stay in order.
void RecordingTest::saleStatementsFixed()
{
    QFETCH(int, remarks);
    auto till = openTill();
    auto sale = [&] {
        till->TabWidget2->setCurrentIndex(0);
        sell(*till, QStringLiteral("BREAD"));
        for (int i = 0; i < remarks; ++i)
            note(*till, 1, QStringLiteral("R%1").arg(i));
        sell(*till, QStringLiteral("SERVICE"));
        QList<Db::Logged> log;
        // No client chosen: the first sale asks whether it is a cash sale.
        if (utils->getAccountNumber() != 5)
            prompt->answerMessage(0);
        // The lease's row is there (each row of data makes the database
        // anew), and renewed: its renewal falls due by the clock, not by
        // the sale.
        (void)TillLease::renew(true);
        Db::setStatementLog(&log);
        call(*till, "processInvoice");
        Db::setStatementLog(nullptr);
        log.removeIf([](const Db::Logged& s) {
            return s.sql.startsWith(QLatin1String("UPDATE TillLease SET Renewed=")) &&
                   s.sql.contains(QLatin1String("Grace=?"));
        });
        return log;
    };
    auto matching = [](const QList<Db::Logged>& log, const char* text) {
        return std::count_if(log.cbegin(), log.cend(), [text](const Db::Logged& s) {
            return s.sql.contains(QLatin1String(text));
        });
    };

    // The first sale also looks up the cash account it is made on: the
    // sale after it is the measure.
    (void)sale();
    const QList<Db::Logged> fresh = sale();
    QCOMPARE(matching(fresh, "SUM(j.Amount-j.Rounding)"), 1);
    QCOMPARE(matching(fresh, "INSERT INTO InvoiceItem"), (remarks + 2 + 49) / 50);
    QCOMPARE(matching(fresh, "TEMPORARY"), 0);
    const int invNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
    const QStringList sold = lines(invNo);
    QCOMPARE(sold.size(), remarks + 2);
    QVERIFY(sold.first().endsWith(QLatin1String("WHITE BREAD 10.00")));
    QVERIFY(sold.last().endsWith(QLatin1String("DELIVERY 20.00")));
    QCOMPARE(sold.at(1), QStringLiteral("0.00 R0 0.00"));

    // Years of settled sales on the cash account.
    QStringList rows;
    for (int n = 1; n <= 3000; ++n) {
        rows << QStringLiteral("(5,'I','2025-01-01 10:00:00',10,%1,7)").arg(100000 + n);
        if (n % 500 == 0) {
            sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                               "MyNumber, CrossRef) VALUES ") +
                rows.join(QLatin1Char(',')));
            rows.clear();
        }
    }
    QCOMPARE(sale().size(), fresh.size());
}

// Each sold stock line is posted to the shop's web host, in the sale's order.
void RecordingTest::saleUpdatesTheWebHost()
{
    FakeHttpServer web;
    QVERIFY(web.listening());
    sql(QStringLiteral("UPDATE SysInfo SET OnlineUrl=?"), {QStringLiteral("127.0.0.1")});
    settings->writeEntry(QStringLiteral("/Global/OnlinePort"), int(web.port()));
    utils->initClass(true);
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("2"));
    sell(*till, QStringLiteral("SERVICE"));
    note(*till, 1, QStringLiteral("No web update for a note"));
    prompt->answerMessage(0);
    call(*till, "processInvoice");
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice")).toString(), QStringLiteral("C"));
    QTRY_COMPARE_WITH_TIMEOUT(web.requests().size(), 2, 10000);
    QVERIFY(web.requests().at(0).line.startsWith("POST /dbupdate.php?action=update"));
    QVERIFY(web.requests().at(0).line.contains("&code=BREAD"));
    QVERIFY(web.requests().at(1).line.contains("&code=SERVICE"));
}

// The four kinds over the same list: a line of 3 breads and one left
// negative by an abandoned refund.
void RecordingTest::kinds_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QStringList>("recorded");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("posting");
    QTest::addColumn<double>("bread");
    QTest::addColumn<int>("jobs");

    QTest::newRow("sale") << "processInvoice"
                          << QStringList{"3.00 WHITE BREAD 30.00", "-1.00 WHITE BREAD -10.00"}
                          << "C"
                          << "I" << 8.0 << 1;
    QTest::newRow("quote: no stock, every line positive")
        << "quoteInvoice" << QStringList{"3.00 WHITE BREAD 30.00", "1.00 WHITE BREAD 10.00"} << "C"
        << "Q" << 10.0 << 1;
    QTest::newRow("refund: every line negative, stock back")
        << "refundInvoice" << QStringList{"-3.00 WHITE BREAD -30.00", "-1.00 WHITE BREAD -10.00"}
        << "C"
        << "RF" << 14.0 << 1;
    QTest::newRow("order: pending, no document, no stock")
        << "orderInvoice" << QStringList{"3.00 WHITE BREAD 30.00", "1.00 WHITE BREAD 10.00"} << "P"
        << "" << 10.0 << 0;
}

void RecordingTest::kinds()
{
    QFETCH(QString, slot);
    QFETCH(QStringList, recorded);
    QFETCH(QString, status);
    QFETCH(QString, posting);
    QFETCH(double, bread);
    QFETCH(int, jobs);

    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("3"));
    sell(*till, QStringLiteral("BREAD"));
    SaleLine& abandoned = till->sale.line(1);
    abandoned.quantityText = QStringLiteral("-1.000");
    abandoned.quantity = -1;
    abandoned.price = -10;
    abandoned.cost = -6;
    if (slot == QLatin1String("refundInvoice"))
        prompt->answerMessage(0);

    call(*till, slot.toLatin1().constData());

    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QCOMPARE(lines(invNo), recorded);
    QCOMPARE(
        value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invNo}).toString(),
        status);
    QCOMPARE(value(QStringLiteral("SELECT Description FROM Journal WHERE MyNumber=?"), {invNo})
                 .toString(),
             posting);
    QCOMPARE(stock("BREAD"), bread);
    if (jobs)
        QVERIFY(cups->waitForJobs(jobs));
    QCOMPARE(cups->jobs().size(), jobs);
    QCOMPARE(utils->getSalesMode(), 0);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    // An order stays pending: the marker shows.
    QCOMPARE(!till->EditPushButton->isHidden(), status == QLatin1String("P"));
}

// A returned deposit refunded: its quantity negative, its amount positive.
void RecordingTest::refundedReturnedDeposit()
{
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    till->depositCheckBox->setChecked(true);
    sell(*till, QStringLiteral("BOTTLE"), QStringLiteral("2"));
    QCOMPARE(column(*till, Sales::LineField::Price), QStringList{"-4.00"});
    prompt->answerMessage(0);
    call(*till, "refundInvoice");
    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QCOMPARE(lines(invNo), QStringList{"-2.00 RET:SODA BOTTLE 4.00"});
    QCOMPARE(stock("BOTTLE"), 10.0);
}

// Two empties brought back on a sale of one bottle: the returned line keeps
// the quantity typed and pays their deposit back, but is no goods sold: no
// cost, and the cash-up counts one bottle sold, at its cost.
void RecordingTest::emptiesBroughtBack()
{
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BOTTLE"));
    till->depositCheckBox->setChecked(true);
    sell(*till, QStringLiteral("BOTTLE"), QStringLiteral("2"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    call(*till, "processInvoice");
    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QCOMPARE(lines(invNo), (QStringList{"1.00 SODA BOTTLE 15.00", "1.00 DEP:SODA BOTTLE 2.00",
                                        "2.00 RET:SODA BOTTLE -4.00"}));
    QCOMPARE(value(QStringLiteral("SELECT SUM(Cost) FROM InvoiceItem")).toDouble(), 9.0);
    QCOMPARE(stock("BOTTLE"), 9.0);

    CashUpDocs docs(*utils, CashUpDocs::Source::Unposted, env->clock.date());
    QCOMPARE(MarkupText::values(*docs.invoices(), "item", "cost"), QStringList{"9.00"});
    const QStringList sold = MarkupText::values(*docs.productSales(), "item", "code quantity cost");
    QVERIFY2(sold.contains(QStringLiteral("BOTTLE|1|9.00")), qPrintable(sold.join(u' ')));
}

// Deposits given back come to a refund of 4.52, whose cents the refund's
// rounding cuts down as it is issued: it is posted as issued, to the cent.
void RecordingTest::positiveRefundPostedAsIssued()
{
    sql(QStringLiteral("UPDATE Inventory SET Deposit=2.26 WHERE Code='BOTTLE'"));
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    till->depositCheckBox->setChecked(true);
    sell(*till, QStringLiteral("BOTTLE"), QStringLiteral("2"));
    prompt->answerMessage(0);
    call(*till, "refundInvoice");
    const QVariant issued = value(QStringLiteral("SELECT IssuedTotal FROM Invoice"));
    QVERIFY(issued.isValid() && !issued.isNull());
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='RF'")).toDouble(),
             issued.toDouble());
}

// A cash sale whose preview was closed stays in the list with its number
// held, its rows stored unissued with this till (never offered as pending);
// processing it again writes the list once under the same number.
void RecordingTest::closedPreviewComesBack()
{
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("2"));
    sell(*till, QStringLiteral("BOTTLE"));
    note(*till, 1, QStringLiteral("Gift"));
    const QStringList before = column(*till, Sales::LineField::Description);

    prompt->answerMessage(0);
    answerPreview(0);
    call(*till, "processInvoice");
    const int held = till->editInvoiceNumber;
    QVERIFY(held > 0);
    QCOMPARE(rows(QStringLiteral("SELECT MyNumber, Status FROM Invoice WHERE IssuedAs IS NULL")),
             QStringList{QStringLiteral("%1|P").arg(held)});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 4);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Returns")), 1);
    // The list as the cashier left it.
    QCOMPARE(column(*till, Sales::LineField::Description), before);
    QVERIFY(till->EditPushButton->isHidden());
    QCOMPARE(stock("BREAD"), 10.0);

    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    call(*till, "processInvoice");
    QCOMPARE(value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt(), held);
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice")).toString(), QStringLiteral("C"));
    QCOMPARE(lines(held), QStringList({"2.00 WHITE BREAD 20.00", "1.00 SODA BOTTLE 15.00",
                                       "1.00 DEP:SODA BOTTLE 2.00", "0.00 GIFT 0.00"}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Returns WHERE InvoiceNumber=?"), {held}),
             1);
    QCOMPARE(till->editInvoiceNumber, -1);
    QCOMPARE(stock("BREAD"), 8.0);
}

// A quote whose preview was closed keeps the sale, as an invoice does.
void RecordingTest::closedQuotePreviewComesBack()
{
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("2"));
    prompt->answerMessage(0);
    answerPreview(0);
    call(*till, "quoteInvoice");
    QCOMPARE(column(*till, Sales::LineField::Description), QStringList{"WHITE BREAD"});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE IssuedAs IS NULL")), 1);

    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    call(*till, "quoteInvoice");
    QCOMPARE(value(QStringLiteral("SELECT Description FROM Journal")).toString(),
             QStringLiteral("Q"));
    QCOMPARE(lines(value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt()),
             QStringList{"2.00 WHITE BREAD 20.00"});
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(stock("BREAD"), 10.0);
}

// The list of a sale whose preview was closed is cleared: its stored rows
// go with it, and the next customer's sale is issued with its own lines
// alone, under the number held.
void RecordingTest::clearedListTakesItsRows()
{
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("2"));
    prompt->answerMessage(0);
    answerPreview(0);
    call(*till, "processInvoice");
    const int held = till->editInvoiceNumber;
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=?"), {held}), 1);
    QVERIFY(till->EditPushButton->isHidden());

    call(*till, "clearInvoice");
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 0);
    QVERIFY(till->EditPushButton->isHidden());

    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    sell(*till, QStringLiteral("BOTTLE"));
    call(*till, "processInvoice");
    QCOMPARE(rows(QStringLiteral("SELECT MyNumber, Status FROM Invoice")),
             QStringList{QStringLiteral("%1|C").arg(held)});
    QCOMPARE(lines(held), QStringList({"1.00 SODA BOTTLE 15.00", "1.00 DEP:SODA BOTTLE 2.00"}));
    QCOMPARE(stock("BREAD"), 10.0);
}

// A weighed quantity is stored and taken off the stock with its three
// decimals, whatever the cash rounding.
void RecordingTest::weighedQuantityKeepsItsDecimals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("stored");
    QTest::newRow("0.125 kg") << "0.125" << 0 << 0.125;
    QTest::newRow("0.125 kg, whole-unit rounding") << "0.125" << 100 << 0.125;
    QTest::newRow("1.005 kg") << "1.005" << 5 << 1.005;
}

void RecordingTest::weighedQuantityKeepsItsDecimals()
{
    QFETCH(QString, quantity);
    QFETCH(int, unit);
    QFETCH(double, stored);
    utils->setRoundingUnit(unit);
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"), quantity);
    QCOMPARE(column(*till, Sales::LineField::Quantity), QStringList{quantity});
    prompt->answerMessage(0);
    call(*till, "processInvoice");
    QCOMPARE(value(QStringLiteral("SELECT Quantity FROM InvoiceItem")).toDouble(), stored);
    QCOMPARE(stock("BREAD"), 10.0 - stored);
}

// What the item editor refuses, naming the field: nothing reaches the sale.
void RecordingTest::editorRefuses_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    const QString notANumber = QStringLiteral("The quantity \"%1\" is not a number.");
    const QString discount = QStringLiteral("The discount must be from 0 to 100 %.");
    QTest::newRow("quantity of letters") << "abc"
                                         << ""
                                         << "" << notANumber.arg("abc");
    QTest::newRow("exponent") << "1e3"
                              << ""
                              << "" << notANumber.arg("1e3");
    QTest::newRow("empty quantity") << ""
                                    << ""
                                    << "" << notANumber.arg("");
    QTest::newRow("zero on a priced line") << "0"
                                           << ""
                                           << ""
                                           << "The quantity can not be 0 on a priced line.";
    QTest::newRow("barcode in the quantity field")
        << "6001234500018"
        << ""
        << ""
        << "The quantity 6001234500018 is larger than a line can hold.";
    QTest::newRow("discount over 100") << "1"
                                       << "150"
                                       << "" << discount;
    QTest::newRow("negative discount") << "1"
                                       << "-5"
                                       << "" << discount;
    QTest::newRow("discount of letters") << "1"
                                         << "ten"
                                         << "" << discount;
    QTest::newRow("line beyond its column")
        << "1"
        << ""
        << "1494999985.05"
        << "The amount 1,494,999,985.05 is larger than the till can record.";
    QTest::newRow("quantity times price beyond the column")
        << "10000"
        << ""
        << "10001"
        << "The amount 100,010,000.00 is larger than the till can record.";
}

void RecordingTest::editorRefuses()
{
    QFETCH(QString, quantity);
    QFETCH(QString, discount);
    QFETCH(QString, price);
    QFETCH(QString, message);
    auto till = openTill();
    till->qtyCheck = true;
    till->tw->setText(QStringLiteral("BREAD"));
    call(*till, "itemReturnPressed");
    till->QuantityEdit->setText(quantity);
    till->LessEdit->setText(discount);
    if (!price.isEmpty())
        till->PriceEdit->setText(price);
    prompt->answerMessage(0);
    call(*till, "vendAddItem");
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Sales"));
    QCOMPARE(prompt->lastText(), message);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    prompt->answerMessage(0);
    prompt->answerMessage(0);
    call(*till, "processInvoice");
    QCOMPARE(prompt->lastText(), QStringLiteral("There are no Items to process"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 0);
}

// While the preview is open another till (a second connection) writes a
// pending sale on the same cash account: closing the preview keeps this
// till's own invoice with its list, and the next F8 issues it with the
// list's lines alone, never the other one's.
void RecordingTest::cashSaleReopenedByItsOwnNumber()
{
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"));
    prompt->answerMessage(0);
    QSqlDatabase other = db.openSecond();
    int theirs = 0;
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    prompt->answerDialog([&](QDialog&) {
        QSqlQuery q = Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status) "
                                              "VALUES ('2026-03-14 10:31:00', 5, 'P')"),
                               {}, other);
        theirs = int(Db::lastInsertId(QStringLiteral("invoice_mynumber_seq"), other));
        Db::exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, "
                                "Category) VALUES (?, 1, 'THEIRS', 'Inventory')"),
                 {theirs}, other);
        return 0;
    });
    call(*till, "processInvoice");
    const int mine = till->editInvoiceNumber;
    QVERIFY(mine > 0);
    QVERIFY(theirs > mine);
    QCOMPARE(column(*till, Sales::LineField::Description), QStringList{"WHITE BREAD"});
    QCOMPARE(lines(mine), QStringList{"1.00 WHITE BREAD 10.00"});
    QCOMPARE(lines(theirs), QStringList{"1.00 THEIRS 0.00"});
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    call(*till, "processInvoice");
    QCOMPARE(
        value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {mine}).toString(),
        QStringLiteral("C"));
    QCOMPARE(lines(mine), QStringList{"1.00 WHITE BREAD 10.00"});
    QCOMPARE(lines(theirs), QStringList{"1.00 THEIRS 0.00"});
}

// A client's invoice whose preview was closed stays pending with its
// marker; the edit button takes it back, and processing it again keeps
// its number.
void RecordingTest::clientInvoiceStaysPending()
{
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("3"));
    answerPreview(0);
    call(*till, "processInvoice");
    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice")).toString(), QStringLiteral("P"));
    QCOMPARE(lines(invNo), QStringList{"3.00 WHITE BREAD 30.00"});
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QVERIFY(!till->EditPushButton->isHidden());
    QVERIFY(!till->PendingLabel->pixmap().isNull());
    QCOMPARE(till->statBar->currentMessage(), QStringLiteral("Items Pending in Invoice"));
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("30.00"));
    QCOMPARE(till->editInvoiceNumber, -1);
    QCOMPARE(stock("BREAD"), 10.0);

    // Another line goes to the same pending invoice.
    sell(*till, QStringLiteral("SERVICE"));
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("50.00"));
    answerPreview(0);
    call(*till, "processInvoice");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 1);
    QCOMPARE(lines(invNo), QStringList({"3.00 WHITE BREAD 30.00", "1.00 DELIVERY 20.00"}));

    call(*till, "editInvoice");
    QCOMPARE(column(*till, Sales::LineField::Description),
             QStringList({"WHITE BREAD", "DELIVERY"}));
    QCOMPARE(till->editInvoiceNumber, invNo);
    QVERIFY(till->EditPushButton->isHidden());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 0);

    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    call(*till, "processInvoice");
    QCOMPARE(value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt(), invNo);
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice")).toString(), QStringLiteral("C"));
    QCOMPARE(stock("BREAD"), 7.0);
    QCOMPARE(stock("SERVICE"), 5.0);
}

// A weighed line left pending comes back at its three decimals and its unit
// price, is stored so again and takes 0.125 of stock, not 0.13.
void RecordingTest::reopenedKeepsQuantity()
{
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("0.125"));
    answerPreview(0);
    call(*till, "processInvoice");
    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();

    call(*till, "editInvoice");
    QCOMPARE(column(*till, Sales::LineField::Quantity), QStringList{"0.125"});
    QCOMPARE(column(*till, Sales::LineField::Price), QStringList{"1.25"});
    QCOMPARE(column(*till, Sales::LineField::UnitPrice), QStringList{"10.0000"});

    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    call(*till, "processInvoice");
    QCOMPARE(
        value(QStringLiteral("SELECT Quantity FROM InvoiceItem WHERE InvoiceNumber=?"), {invNo})
            .toDouble(),
        0.125);
    QCOMPARE(stock("BREAD"), 9.875);
}

// An empty sale list with a pending invoice processes that invoice as it
// stands; its completion takes the stock of its lines, though they were not
// in the list.
void RecordingTest::pendingInvoiceProcessedAlone()
{
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("3"));
    answerPreview(0);
    call(*till, "processInvoice");
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));

    call(*till, "processInvoice");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='C'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 1);
    QCOMPARE(stock("BREAD"), 7.0);
    QVERIFY(till->EditPushButton->isHidden());
    QCOMPARE(till->TabWidget2->currentIndex(), 1);
}

// F7 on the user's own cash account processes a sale, question included.
void RecordingTest::orderOnOwnCashAccountIsASale()
{
    settings->writeEntry(QStringLiteral("/Global/PreProcessMessage"), true);
    auto till = openTill();
    utils->setDetails(0);
    QCOMPARE(utils->getAccountNumber(), 5);
    sell(*till, QStringLiteral("BREAD"));
    prompt->answerMessage(0);
    call(*till, "orderInvoice");
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Pre Process No Configured"));
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice")).toString(), QStringLiteral("C"));
    QCOMPARE(value(QStringLiteral("SELECT Description FROM Journal")).toString(),
             QStringLiteral("I"));
    QCOMPARE(stock("BREAD"), 9.0);
}

void RecordingTest::tableOrders_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("TABLE 12 clears") << 301 << "TABLE 12" << true;
    QTest::newRow("Table 12 does not") << 302 << "Table 12" << false;
}

void RecordingTest::tableOrders()
{
    QFETCH(int, account);
    QFETCH(QString, name);
    QFETCH(bool, cleared);
    auto till = openTill();
    selectClient(*till, account, name);
    sell(*till, QStringLiteral("BREAD"));
    call(*till, "orderInvoice");
    QCOMPARE(value(QStringLiteral("SELECT AccountNumber FROM Invoice WHERE Status='P'")).toInt(),
             account);
    QCOMPARE(till->NameComboBox->currentText().isEmpty(), cleared);
    QCOMPARE(utils->getAccountNumber(), cleared ? -1 : account);
    QCOMPARE(till->invoicedItemLabel->text() == QLatin1String("Next Customer - Please"), cleared);
}

// Without a client's details an order says so and changes nothing.
void RecordingTest::orderWithoutClient()
{
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"));
    till->sale.line(0).quantityText = QStringLiteral("-1.000");
    till->sale.line(0).quantity = -1;
    till->showSale(0);
    prompt->answerMessage(0);
    call(*till, "orderInvoice");
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane - Order"));
    QCOMPARE(prompt->lastText(),
             QStringLiteral("You have not selected a valid Table or Client for this order"));
    QCOMPARE(column(*till, Sales::LineField::Quantity), QStringList{"-1.000"});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 0);
}

// Refused or impossible recordings write nothing and keep the list.
void RecordingTest::refusals_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<bool>("preProcess");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<QString>("firstQuantity");

    QTest::newRow("cash sale declined")
        << "processInvoice" << true << false << QList<int>{1}
        << "You have not selected a client for this Invoice.\nDo you want to process it as a "
           "CASH sale ?\n\n"
        << "1";
    QTest::newRow("nothing to process")
        << "processInvoice" << false << false << QList<int>{0, 0} << "There are no Items to process"
        << "";
    QTest::newRow("pre-process question declined")
        << "processInvoice" << true << true << QList<int>{1} << "Pre Process No Configured"
        << "1";
    QTest::newRow("refund declined") << "refundInvoice" << true << false << QList<int>{1}
                                     << "Are you sure you wish to return these items ?"
                                     << "1";
    // The signs were already changed when the cash question came.
    QTest::newRow("refund abandoned at the cash question")
        << "refundInvoice" << true << false << QList<int>{0, 1}
        << "You have not selected a client for this Invoice.\nDo you want to process it as a "
           "CASH sale ?\n\n"
        << "-1.000";
}

void RecordingTest::refusals()
{
    QFETCH(QString, slot);
    QFETCH(bool, withLine);
    QFETCH(bool, preProcess);
    QFETCH(QList<int>, answers);
    QFETCH(QString, lastText);
    QFETCH(QString, firstQuantity);
    settings->writeEntry(QStringLiteral("/Global/PreProcessMessage"), preProcess);
    auto till = openTill();
    if (withLine)
        sell(*till, QStringLiteral("BREAD"));
    for (int a : answers)
        prompt->answerMessage(a);
    call(*till, slot.toLatin1().constData());
    QCOMPARE(prompt->lastText(), lastText);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 0);
    QCOMPARE(column(*till, Sales::LineField::Quantity),
             firstQuantity.isEmpty() ? QStringList() : QStringList{firstQuantity});
    QCOMPARE(utils->getSalesMode(), 0);
}

// The extra information is asked for a new invoice only, and stored
// upper-cased; without the switch a held text is not written.
void RecordingTest::invoiceInfo_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("stored");
    QTest::newRow("asked for a new invoice") << true << false << "LEAVE AT GATE";
    QTest::newRow("not asked for a pending one") << true << true << "FIRST";
    QTest::newRow("switched off") << false << false << "";
}

void RecordingTest::invoiceInfo()
{
    QFETCH(bool, ask);
    QFETCH(bool, pending);
    QFETCH(QString, stored);
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    if (pending) {
        sql(QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status, Info) "
                           "VALUES ('2026-03-14 09:00:00', 300, 'P', 'FIRST')"));
    }
    till->invInfo = QStringLiteral("from a pulled quote");
    settings->writeEntry(QStringLiteral("/Global/InvoiceInfo"), ask);
    QString offered;
    if (ask && !pending)
        prompt->answerDialog([&offered](QDialog& d) {
            auto* editor = qobject_cast<NoteEd*>(&d);
            offered = editor->getText();
            editor->setText(QStringLiteral("Leave at gate"));
            return int(QDialog::Accepted);
        });
    answerPreview(0);
    sell(*till, QStringLiteral("BREAD"));
    call(*till, "processInvoice");
    QCOMPARE(value(QStringLiteral("SELECT Info FROM Invoice")).toString(), stored);
    if (ask && !pending) {
        QCOMPARE(offered, QStringLiteral("from a pulled quote"));
        QCOMPARE(till->invInfo, QStringLiteral("Leave at gate"));
    }
}

// A statement that fails part-way leaves no row of the recording behind;
// the list keeps its lines and the retry writes each line once.
void RecordingTest::failureLeavesNothing()
{
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BREAD"));
    sell(*till, QStringLiteral("BOTTLE"));
    sql(QStringLiteral("ALTER TABLE Returns RENAME TO ReturnsAway"));
    prompt->answerMessage(0);
    {
        LogCapture log;
        call(*till, "processInvoice");
        toldInWords(log, QStringLiteral("INSERT INTO Returns"));
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 0);
    QCOMPARE(till->VendListView->topLevelItemCount(), 3);
    QCOMPARE(cups->jobs().size(), 0);

    sql(QStringLiteral("ALTER TABLE ReturnsAway RENAME TO Returns"));
    call(*till, "processInvoice");
    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QCOMPARE(lines(invNo), QStringList({"1.00 WHITE BREAD 10.00", "1.00 SODA BOTTLE 15.00",
                                        "1.00 DEP:SODA BOTTLE 2.00"}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Returns")), 1);
    QCOMPARE(stock("BREAD"), 9.0);
}

// A trigger refuses (or, with refuse false, no longer refuses) the stock
// update of the soda bottle.
void RecordingTest::refuseBottleStock(bool refuse)
{
    const Db::Engine engine = TestDb::engineUnderTest();
    if (!refuse) {
        sql(engine == Db::Engine::Postgres ? QStringLiteral("DROP TRIGGER no_bottle ON Inventory")
                                           : QStringLiteral("DROP TRIGGER NoBottle"));
        return;
    }
    switch (engine) {
    case Db::Engine::Sqlite:
        sql(QStringLiteral(
            "CREATE TRIGGER NoBottle BEFORE UPDATE ON Inventory WHEN NEW.Code='BOTTLE' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        break;
    case Db::Engine::MySql:
        sql(QStringLiteral(
            "CREATE TRIGGER NoBottle BEFORE UPDATE ON Inventory FOR EACH ROW BEGIN "
            "IF NEW.Code='BOTTLE' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; "
            "END IF; END"));
        break;
    case Db::Engine::Postgres:
        sql(QStringLiteral(
            "CREATE FUNCTION no_bottle() RETURNS trigger AS $$ BEGIN IF NEW.Code='BOTTLE' "
            "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        sql(QStringLiteral("CREATE TRIGGER no_bottle BEFORE UPDATE ON Inventory FOR EACH ROW "
                           "EXECUTE FUNCTION no_bottle()"));
        break;
    }
}

// The stock of an issued sale goes in one transaction: refused on the second
// line, the first line's stock is not taken either.
void RecordingTest::stockTakenWholeOrNotAtAll()
{
    refuseBottleStock(true);
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"), QStringLiteral("2"));
    sell(*till, QStringLiteral("BOTTLE"));
    prompt->answerMessage(0); // a cash sale
    prompt->answerMessage(0); // the refusal
    {
        LogCapture log;
        call(*till, "processInvoice");
        toldInWords(log, QStringLiteral("UPDATE Inventory"));
    }
    QVERIFY2(prompt->lastText().contains(QLatin1String("was issued")),
             qPrintable(prompt->lastText()));
    QCOMPARE(stock("BREAD"), 10.0);
    QCOMPARE(stock("BOTTLE"), 10.0);
}

// A number taken back stays held through a failed recording.
void RecordingTest::heldNumberSurvivesFailure()
{
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BOTTLE"));
    answerPreview(0);
    call(*till, "processInvoice");
    call(*till, "editInvoice");
    const int held = till->editInvoiceNumber;
    QVERIFY(held > 0);

    sql(QStringLiteral("ALTER TABLE Returns RENAME TO ReturnsAway"));
    prompt->answerMessage(0);
    call(*till, "processInvoice");
    QCOMPARE(till->editInvoiceNumber, held);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 0);

    sql(QStringLiteral("ALTER TABLE ReturnsAway RENAME TO Returns"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    call(*till, "processInvoice");
    QCOMPARE(value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt(), held);
    QCOMPARE(till->editInvoiceNumber, -1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 2);
}

// A line the database refuses fails the recording, said at once; the
// number the new invoice was given is not lost: the next F8 writes the sale
// under it.
void RecordingTest::refusedLineKeepsTheNumber()
{
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BREAD"));
    sell(*till, QStringLiteral("SERVICE"));
    QVERIFY(TestDb::refuse(QStringLiteral("InvoiceItem"), QStringLiteral("INSERT"),
                           QStringLiteral("NEW.Code='SERVICE'")));
    prompt->answerMessage(0);
    {
        LogCapture log;
        call(*till, "processInvoice");
        toldInWords(log, QStringLiteral("INSERT INTO InvoiceItem"));
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 0);
    QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    const int given = till->editInvoiceNumber;
    QVERIFY(given > 0);

    QVERIFY(TestDb::allow(QStringLiteral("InvoiceItem")));
    call(*till, "processInvoice");
    QCOMPARE(value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt(), given);
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice")).toString(), QStringLiteral("C"));
    QCOMPARE(lines(given), QStringList({"1.00 WHITE BREAD 10.00", "1.00 DELIVERY 20.00"}));
}

// Another till (its own connection, in a thread) writes invoices, lines
// and returns without pause while this till records orders: every line
// and every return lands on its own till's invoice.
void RecordingTest::twoTillsAtOnce()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("one writer at a time on SQLite");
    std::atomic<bool> stop = false;
    std::atomic<int> theirs = 0;
    QString failure;
    QThread* other = QThread::create([&] {
        {
            QSqlDatabase conn = db.openSecond(QStringLiteral("other till"));
            while (!stop) {
                QSqlQuery q =
                    Db::exec(QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, "
                                            "Status) VALUES ('2026-03-14 10:00:00', 400, 'P')"),
                             {}, conn);
                const qlonglong inv =
                    Db::lastInsertId(QStringLiteral("invoice_mynumber_seq"), conn);
                q = Db::exec(
                    QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, "
                                   "Description, Returnable) VALUES (?, 1, 'THEIRS', 'Y')"),
                    {inv}, conn);
                const qlonglong line = Db::lastInsertId(QStringLiteral("invoiceitem_seq"), conn);
                q = Db::exec(
                    QStringLiteral("INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber) "
                                   "VALUES (?, ?)"),
                    {inv, line}, conn);
                if (q.lastError().isValid()) {
                    failure = Db::errorText(q);
                    break;
                }
                ++theirs;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other till"));
    });
    other->start();
    // The other till is writing before this one starts (its connection takes
    // a moment to open, longer on a loaded machine).
    (void)QTest::qWaitFor([&] { return theirs > 0 || other->isFinished(); }, 60000);

    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    for (int i = 0; i < 15; ++i) {
        sell(*till, QStringLiteral("BOTTLE"));
        sell(*till, QStringLiteral("BREAD"));
        call(*till, "orderInvoice");
        // Completed, so that the next order is a new invoice.
        sql(QStringLiteral("UPDATE Invoice SET Status='C' WHERE AccountNumber=300"));
    }
    stop = true;
    other->wait();
    delete other;
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(theirs > 0);

    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE AccountNumber=300")), 15);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem i, Invoice v "
                                  "WHERE i.InvoiceNumber=v.MyNumber AND v.AccountNumber=300")),
             45);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem i, Invoice v "
                                  "WHERE i.InvoiceNumber=v.MyNumber AND v.AccountNumber=300 "
                                  "AND i.Description='THEIRS'")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem i, Invoice v "
                                  "WHERE i.InvoiceNumber=v.MyNumber AND v.AccountNumber=400 "
                                  "AND i.Description<>'THEIRS'")),
             0);
    // Each return names a line of its own invoice.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Returns r, InvoiceItem i "
                                  "WHERE r.InvoiceItemNumber=i.MyNumber "
                                  "AND r.InvoiceNumber=i.InvoiceNumber")),
             count(QStringLiteral("SELECT COUNT(*) FROM Returns")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Returns r, Invoice v "
                                  "WHERE r.InvoiceNumber=v.MyNumber AND v.AccountNumber=300")),
             15);
}

// An invoice another till has claimed (it records or issues it) is never
// added to: the order goes to an invoice of its own, the claim is let go
// once the order stays pending.
void RecordingTest::otherTillsInvoiceLeftAlone()
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, ClaimHost, "
                       "ClaimToken) VALUES (40, '2026-03-14 10:00:00', 300, 'P', 'other', "
                       "'0123456789abcdef0123456789abcdef')"));
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Price) "
                       "VALUES (40, 1, 'THEIRS', 5)"));
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    QVERIFY(till->EditPushButton->isHidden());
    sell(*till, QStringLiteral("BREAD"));
    call(*till, "orderInvoice");
    QCOMPARE(lines(40), QStringList({"1.00 THEIRS 5.00"}));
    const int mine =
        value(QStringLiteral("SELECT MyNumber FROM Invoice WHERE MyNumber<>40")).toInt();
    QCOMPARE(lines(mine), QStringList({"1.00 WHITE BREAD 10.00"}));
    QVERIFY(
        value(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE MyNumber=?"), {mine}).isNull());
    QCOMPARE(value(QStringLiteral("SELECT ClaimHost FROM Invoice WHERE MyNumber=40")).toString(),
             QStringLiteral("other"));

    // Released, it is the account's to use again; the next order joins the
    // highest one.
    sell(*till, QStringLiteral("SERVICE"));
    call(*till, "orderInvoice");
    QCOMPARE(lines(mine), QStringList({"1.00 WHITE BREAD 10.00", "1.00 DELIVERY 20.00"}));
}

// At login, a cash sale this host's till left when it ended comes back into
// the list, said to the cashier; what it issued is booked as issued, said
// too, and its open cash sales become this till's; a client's invoice left
// that way is let go; an invoice of a till that still runs is left alone.
void RecordingTest::unfinishedSaleComesBack()
{
    const QString host = utils->getHostName();
    const QString dead = QUuid::createUuid().toString(QUuid::Id128);
    const QString alive = QUuid::createUuid().toString(QUuid::Id128);
    // The running till's lock file on this machine, as it holds it.
    QLockFile running(QDir::temp().filePath(QStringLiteral("corvane-till-%1.lock").arg(alive)));
    QVERIFY(running.tryLock(0));
    const struct
    {
        int invNo, account;
        QString token;
    } left[] = {{41, 5, dead}, {42, 300, dead}, {43, 5, alive}};
    for (const auto& l : left) {
        sql(QStringLiteral(
                "INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, "
                "ClaimHost, ClaimToken) VALUES (?, '2026-03-14 10:00:00', ?, 'P', ?, ?)"),
            {l.invNo, l.account, host, l.token});
        sql(QStringLiteral(
                "INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Price, "
                "Category, Code) VALUES (?, 2, 'WHITE BREAD', 20, 'Inventory', 'BREAD')"),
            {l.invNo});
    }

    // What the ended till issued: a sale printed and not booked, a sale
    // booked and not paid, a receipt printed and not booked.
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, ClaimHost, "
                       "ClaimToken, IssuedAs, IssuedTotal) VALUES (44, '2026-03-14 10:00:00', 5, "
                       "'P', ?, ?, 'I', 20)"),
        {host, dead});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Price, "
                       "Category, Code) VALUES (44, 2, 'WHITE BREAD', 20, 'Inventory', 'BREAD')"));
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, ClaimHost, "
                       "ClaimToken) VALUES (45, '2026-03-14 10:00:00', 5, 'C', ?, ?)"),
        {host, dead});
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                       "MyNumber) VALUES (5, 'I', '2026-03-14 10:00:00', 30, 45)"));
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "IssuedBy) VALUES (50, '2026-03-14 10:01:00', 5, 20, ?)"),
        {dead});
    // Receipts recorded and never issued: the ended till's goes, the running
    // till's is still being issued.
    for (const auto& [recNo, owner] : {std::pair{51, dead}, std::pair{52, alive}})
        sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                           "IssuedBy) VALUES (?, '2026-03-14 10:02:00', 5, 20, ?)"),
            {recNo, Payment::recordedBy(owner)});

    auto till = openTill();
    // Not printed again now.
    prompt->answerMessage(1);
    prompt->answerMessage(0);
    call(*till, "recoverUnfinished");
    const QString booked = prompt->shown().at(0).text;
    QVERIFY2(booked.contains(QLatin1String("Invoice 44 (total 20.00)")) &&
                 booked.contains(QLatin1String("booked now")) &&
                 booked.contains(QLatin1String("Receipt 50")),
             qPrintable(booked));
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=44")).toString(),
             QStringLiteral("C"));
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE MyNumber=44")).toDouble(),
             20.0);
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='R'")).toDouble(),
             -20.0);
    QVERIFY(value(QStringLiteral("SELECT IssuedBy FROM Receipt WHERE MyNumber=50")).isNull());
    QCOMPARE(rows(QStringLiteral("SELECT MyNumber FROM Receipt WHERE MyNumber>50")),
             QStringList({"52"}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")), 1);
    // The open sales now this till's: its receipt page offers them.
    QCOMPARE(value(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE MyNumber=45")).toString(),
             SaleRecording::token());
    QCOMPARE(value(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE MyNumber=44")).toString(),
             SaleRecording::token());
    QVERIFY2(prompt->lastText().contains(QLatin1String("invoice 41")),
             qPrintable(prompt->lastText()));
    QVERIFY(prompt->lastText().contains(QLatin1String("20.00")));
    QCOMPARE(column(*till, Sales::LineField::Description), QStringList({"WHITE BREAD"}));
    QCOMPARE(till->editInvoiceNumber, 41);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=41")), 0);
    QVERIFY(value(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE MyNumber=42")).isNull());
    QCOMPARE(value(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE MyNumber=43")).toString(),
             alive);

    // Issued under its own number, its stock taken once.
    prompt->answerMessage(0);
    call(*till, "processInvoice");
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=41")).toString(),
             QStringLiteral("C"));
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE MyNumber=41")).toDouble(),
             20.0);
    QCOMPARE(stock("BREAD"), 6.0);
    QCOMPARE(lines(43), QStringList({"2.00 WHITE BREAD 20.00"}));
}

// Nothing on a till's disk decides what the books hold: a file beside the
// settings that names an ended till's issued invoice and receipt as taken
// back changes nothing. The next login books both as the database holds
// them, says that they may not have been printed, and the receipt settles
// the invoice its till named when it marked it.
void RecordingTest::diskDecidesNothing()
{
    const QString dead = QUuid::createUuid().toString(QUuid::Id128);
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, ClaimHost, "
                       "ClaimToken, IssuedAs, IssuedTotal) VALUES (44, '2026-03-14 10:00:00', 5, "
                       "'P', ?, ?, 'I', 40)"),
        {utils->getHostName(), dead});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Price, "
                       "Category, Code) VALUES (44, 2, 'WHITE BREAD', 40, 'Inventory', 'BREAD')"));
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "IssuedBy, Settles) VALUES (50, '2026-03-14 10:01:00', 5, 40, ?, '44')"),
        {dead});
    const QString folder =
        QFileInfo(settings->fileName()).absoluteDir().filePath(QStringLiteral("Corvane-unissued"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QLatin1Char('/') + dead);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("I 44\nR 50\n");
    file.close();

    auto till = openTill();
    // Not printed again now.
    prompt->answerMessage(1);
    call(*till, "recoverUnfinished");
    QVERIFY2(prompt->lastText().contains(QLatin1String("may not have been printed")),
             qPrintable(prompt->lastText()));
    // Offered with Yes by default: Enter prints them.
    QCOMPARE(prompt->shown().last().defaultButton, 0);
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=44")).toString(),
             QStringLiteral("C"));
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='I'")).toDouble(),
             40.0);
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='R'")).toDouble(),
             -40.0);
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I'")).toInt(),
             50);
    QVERIFY(value(QStringLiteral("SELECT IssuedBy FROM Receipt WHERE MyNumber=50")).isNull());
    QVERIFY(QFile::remove(file.fileName()));
}

// A cash sale an ended till issued whose booking the database refuses at
// the next login waits as that till's did: its amount is due on its
// account's receipt page meanwhile. Its print, offered and not done (the
// preview closed), leaves it issued.
void RecordingTest::takenOverSaleWaitingIsDue()
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, ClaimHost, "
                       "ClaimToken, IssuedAs, IssuedTotal) VALUES (44, '2026-03-14 10:00:00', 5, "
                       "'P', ?, ?, 'I', 30)"),
        {utils->getHostName(), QUuid::createUuid().toString(QUuid::Id128)});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Price, "
                       "Category, Code) VALUES (44, 2, 'SODA BOTTLE', 30, 'Inventory', 'BOTTLE')"));
    refuseBottleStock(true);
    auto till = openTill();
    prompt->answerMessage(0); // printed now
    answerPreview(0);         // the preview closed
    call(*till, "recoverUnfinished");
    refuseBottleStock(false);
    QVERIFY2(prompt->shown().at(0).text.contains(QLatin1String("did not take it yet")),
             qPrintable(prompt->shown().at(0).text));
    QCOMPARE(value(QStringLiteral("SELECT IssuedAs FROM Invoice WHERE MyNumber=44")).toString(),
             QStringLiteral("I"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=44")), 0);
    const QList<Payment::OpenDocument> due = utils->salesWaiting(5);
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.at(0).number, 44);
    QCOMPARE(due.at(0).amount, 30.0);
}

// Another machine's login took this till's lease, for its receipts, while
// the till was out of reach: the till, learning it at its check, keeps its
// invoices and says so. The sale whose booking waited is booked from here,
// and both sales, not paid yet, stay on its receipt page.
void RecordingTest::takenLeaseKeepsTheInvoices()
{
    auto till = openTillOnShortLease();
    sell(*till, QStringLiteral("BREAD"));
    prompt->answerMessage(0);
    call(*till, "processInvoice");
    const int paidLater = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
    // The next one's booking is refused.
    refuseBottleStock(true);
    sell(*till, QStringLiteral("BOTTLE"));
    prompt->answerMessage(0); // the refusal
    call(*till, "processInvoice");
    refuseBottleStock(false);
    const int waits = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
    QVERIFY2(prompt->lastText().contains(QLatin1String("was issued")),
             qPrintable(prompt->lastText()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=?"), {waits}), 0);

    leaseTakenElsewhere();
    const qsizetype before = prompt->shown().size();
    prompt->answerMessage(0);
    // Five checks: the fifth books what waits.
    for (int i = 0; i < 5; ++i)
        call(*till, "checkGuiPerms");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND "
                                  "Description='I'"),
                   {waits}),
             1);
    QList<Payment::OpenDocument> open;
    QVERIFY(Payment::openDocuments(5, &open));
    QCOMPARE(open.size(), 2);
    QCOMPARE(open.at(0).number, paidLater);
    QCOMPARE(open.at(1).number, waits);
    for (const auto& shownBox : prompt->shown())
        qInfo() << "SHOWN" << shownBox.text;
    QCOMPARE(prompt->shown().size(), before + 1);
    const QString told = prompt->shown().at(before).text;
    QVERIFY2(told.contains(QLatin1String("taken over its receipts")) &&
                 told.contains(QStringLiteral("as soon as the database allows: %1.").arg(waits)) &&
                 told.contains(QStringLiteral("receipt page: %1.").arg(paidLater)),
             qPrintable(told));
}

// Another till took this till's lease and, with it, one of its two cash
// sales not paid yet: the receipt page, read again, offers only the one
// this till may still be paid for.
void RecordingTest::takenSaleLeavesTheReceiptPage()
{
    auto till = openTillOnShortLease();
    sell(*till, QStringLiteral("BREAD"));
    prompt->answerMessage(0); // a cash sale
    call(*till, "processInvoice");
    const int taken = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
    sell(*till, QStringLiteral("SERVICE"));
    call(*till, "processInvoice");
    const int kept = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
    auto offered = [&till] {
        QList<int> numbers;
        for (int i = 0; i < till->PayListView->topLevelItemCount(); ++i)
            numbers << till->PayListView->topLevelItem(i)->text(0).toInt();
        return numbers;
    };
    QCOMPARE(offered(), QList<int>({taken, kept}));

    sql(QStringLiteral("UPDATE Invoice SET ClaimToken='other' WHERE MyNumber=?"), {taken});
    leaseTakenElsewhere();
    prompt->answerMessage(0);
    call(*till, "checkGuiPerms");
    QVERIFY2(prompt->lastText().contains(QLatin1String("taken over its receipts")),
             qPrintable(prompt->lastText()));
    QCOMPARE(offered(), QList<int>{kept});
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("20.00"));
}

// A till of this machine ended with its cash sale 44 printed and not paid:
// the next login takes the sale over, and the receipt page the login filled
// before offers it, never 0.00.
void RecordingTest::recoveredSaleOnTheReceiptPage()
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, ClaimHost, "
                       "ClaimToken) VALUES (44, '2026-03-14 10:00:00', 5, 'C', ?, ?)"),
        {utils->getHostName(), QUuid::createUuid().toString(QUuid::Id128)});
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                       "MyNumber) VALUES (5, 'I', '2026-03-14 10:00:00', 30, 44)"));
    auto till = openTill();
    selectClient(*till, 5, QStringLiteral("JO'S CASH"));
    till->refreshReceipt(5);
    QCOMPARE(till->PayListView->topLevelItemCount(), 0);
    call(*till, "recoverUnfinished");
    QCOMPARE(till->PayListView->topLevelItemCount(), 1);
    QCOMPARE(till->PayListView->topLevelItem(0)->text(0), QStringLiteral("44"));
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("30.00"));
}

// A cash sale whose issue was cancelled stays on the screen with its rows
// stored; the till is then cut off past its grace and another till takes
// its lease. What the other till did with the sale decides: left alone, the
// sale stays this till's and issues under its number; taken into that
// till's list, or issued there, it is the other till's: the list is
// cleared, its number let go, and nothing of it is issued here again.
void RecordingTest::saleOnScreenAfterATakeOver_data()
{
    QTest::addColumn<QString>("taking");
    QTest::addColumn<bool>("taken");
    QTest::newRow("left alone") << QString() << false;
    QTest::newRow("taken into its list")
        << QStringLiteral("DELETE FROM Invoice WHERE MyNumber=?") << true;
    QTest::newRow("issued there")
        << QStringLiteral("UPDATE Invoice SET Status='C', ClaimToken='other' WHERE MyNumber=?")
        << true;
}

void RecordingTest::saleOnScreenAfterATakeOver()
{
    QFETCH(QString, taking);
    QFETCH(bool, taken);
    auto till = openTillOnShortLease();
    const int listed = listedCashSale(*till);
    QVERIFY(listed > 0);

    if (!taking.isEmpty()) {
        if (taking.startsWith(QLatin1String("DELETE")))
            sql(QStringLiteral("DELETE FROM InvoiceItem WHERE InvoiceNumber=?"), {listed});
        sql(taking, {listed});
    }
    leaseTakenElsewhere();
    const qsizetype before = prompt->shown().size();
    prompt->answerMessage(0);
    call(*till, "checkGuiPerms");
    QCOMPARE(prompt->shown().size(), before + 1);
    const QString told = prompt->shown().at(before).text;
    QVERIFY2(told.contains(taken ? QStringLiteral("invoice %1, is the other till's now").arg(listed)
                                 : QStringLiteral("The sale on the screen is kept.")),
             qPrintable(told));
    QCOMPARE(column(*till, Sales::LineField::Description),
             taken ? QStringList() : QStringList{"WHITE BREAD"});
    QCOMPARE(till->editInvoiceNumber, taken ? -1 : listed);

    // The other till records the sale it took under that number.
    if (taking.startsWith(QLatin1String("DELETE")))
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, "
                           "ClaimToken) VALUES (?, '2026-03-14 10:31:00', 5, 'P', 'other')"),
            {listed});
    if (taken)
        prompt->answerMessage(0);
    call(*till, "processInvoice");
    const int invoices = count(QStringLiteral("SELECT COUNT(*) FROM Invoice"));
    QCOMPARE(invoices, 1);
    if (!taken) {
        QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {listed})
                     .toString(),
                 QStringLiteral("C"));
        QCOMPARE(lines(listed), QStringList{"1.00 WHITE BREAD 10.00"});
    } else {
        QVERIFY2(prompt->lastText().contains(QLatin1String("There are no Items to process")),
                 qPrintable(prompt->lastText()));
    }
}

void RecordingTest::heldNumberTakenElsewhere_data()
{
    QTest::addColumn<bool>("takenOver");
    QTest::addColumn<bool>("earlier"); // the till was taken over before the sale
    QTest::newRow("another till took this one's sales over") << true << false;
    QTest::newRow("the number given to another till's sale") << false << false;
    QTest::newRow("the number given to another till's sale, after an earlier take-over")
        << false << true;
}

// A number the till holds for its sale list that the database holds for
// another till by the time of F8. When the leases say that the other till
// took this one's sales over while it was out of reach, the number is let
// go at once: the list is cleared, said in words, and the next sale records
// as any other. When no till took anything over, the number went to another
// sale: the list is recorded under a new number, with its lines. A
// take-over of a lease the till held before the sale, under which the
// number was not written, says nothing of it.
void RecordingTest::heldNumberTakenElsewhere()
{
    QFETCH(bool, takenOver);
    QFETCH(bool, earlier);
    auto till = openTill();
    if (earlier) {
        takenOverBy(QStringLiteral("till2"));
        utils->leaseTakenOver();
        QVERIFY(utils->keepUntaken(-1).contains(QLatin1String("taken over its receipts")));
    }
    sell(*till, QStringLiteral("BREAD"));
    QVERIFY(TestDb::refuse(QStringLiteral("InvoiceItem"), QStringLiteral("INSERT"),
                           QStringLiteral("NEW.Code='BREAD'")));
    prompt->answerMessage(0); // a cash sale
    prompt->answerMessage(0); // the refusal
    call(*till, "processInvoice");
    QVERIFY(TestDb::allow(QStringLiteral("InvoiceItem")));
    const int held = till->editInvoiceNumber;
    QVERIFY(held > 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 0);

    if (takenOver) {
        takenOverBy(QStringLiteral("till2"));
        TillLease::startAfresh();
    }
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, ClaimToken) "
                       "VALUES (?, '2026-03-14 10:31:00', 5, 'P', 'other')"),
        {held});
    const qsizetype asked = prompt->shown().size();
    if (takenOver)
        prompt->answerMessage(0);
    call(*till, "processInvoice");
    QCOMPARE(till->editInvoiceNumber, -1);
    if (!takenOver) {
        QCOMPARE(prompt->shown().size(), asked);
        const int kept = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
        QVERIFY(kept > held);
        QCOMPARE(lines(kept), QStringList{"1.00 WHITE BREAD 10.00"});
        QCOMPARE(
            value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {kept}).toString(),
            QStringLiteral("C"));
        QCOMPARE(value(QStringLiteral("SELECT ClaimToken FROM Invoice WHERE MyNumber=?"), {held})
                     .toString(),
                 QStringLiteral("other"));
        return;
    }
    QVERIFY2(
        prompt->lastText().contains(QStringLiteral("Invoice %1 is another till's now").arg(held)),
        qPrintable(prompt->lastText()));
    QVERIFY(column(*till, Sales::LineField::Description).isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), 1);

    sell(*till, QStringLiteral("SERVICE"));
    call(*till, "processInvoice");
    const int next = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
    QVERIFY(next > held);
    QCOMPARE(lines(next), QStringList{"1.00 DELIVERY 20.00"});
    QCOMPARE(
        value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {next}).toString(),
        QStringLiteral("C"));
}

// A cash sale's preview closed keeps it in the list; another till takes
// this till's lease over and issues the sale. Before this till's check the
// cashier clears the list, told that the invoice is no longer this till's,
// and rings up the next customer's delivery: the check keeps it on the
// screen, and F8 issues it under a number of its own.
void RecordingTest::clearedSaleTakenOver()
{
    auto till = openTillOnShortLease();
    const int listed = listedCashSale(*till);
    QVERIFY(listed > 0);

    sql(QStringLiteral("UPDATE Invoice SET Status='C', ClaimToken='other' WHERE MyNumber=?"),
        {listed});
    leaseTakenElsewhere();
    prompt->answerMessage(0); // clear the items
    prompt->answerMessage(0); // no longer this till's
    call(*till, "clear");
    QVERIFY2(prompt->lastText().contains(
                 QStringLiteral("Invoice %1 is no longer this till's").arg(listed)),
             qPrintable(prompt->lastText()));
    QVERIFY(column(*till, Sales::LineField::Description).isEmpty());
    sell(*till, QStringLiteral("SERVICE"));

    const qsizetype before = prompt->shown().size();
    prompt->answerMessage(0);
    call(*till, "checkGuiPerms");
    QCOMPARE(prompt->shown().size(), before + 1);
    const QString told = prompt->shown().at(before).text;
    QVERIFY2(told.contains(QLatin1String("The sale on the screen is kept.")) &&
                 !told.contains(QLatin1String("other till's now")),
             qPrintable(told));
    QCOMPARE(column(*till, Sales::LineField::Description), QStringList{"DELIVERY"});

    prompt->answerMessage(0); // a cash sale
    call(*till, "processInvoice");
    QCOMPARE(prompt->shown().size(), before + 2);
    const int issued = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
    QVERIFY(issued > listed);
    QCOMPARE(lines(issued), QStringList{"1.00 DELIVERY 20.00"});
    QCOMPARE(
        value(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {issued}).toString(),
        QStringLiteral("C"));
    QCOMPARE(
        rows(QStringLiteral("SELECT Status, ClaimToken FROM Invoice WHERE MyNumber=?"), {listed}),
        QStringList{"C|other"});
}

void RecordingTest::failedPreviewLeavesTheTillsWork_data()
{
    QTest::addColumn<bool>("locked"); // else renamed
    QTest::newRow("a table renamed") << false;
    QTest::newRow("a table locked past the timeout") << true;
}

// A cash sale issued while its posting was refused waits to be booked. A
// cash-up preview whose third page cannot be read shows its box, and the
// till's checks run while it is up, for longer than the till's lease of
// 4 s. The box comes once the preview's reads have ended: the checks book
// the sale for good (another till sees the posting while the box is up),
// renew the lease as the other tills see it, leave the database free for
// their writes and never say that it cannot be reached.
void RecordingTest::failedPreviewLeavesTheTillsWork()
{
    QFETCH(bool, locked);
    const Db::Engine engine = TestDb::engineUnderTest();
    if (locked && engine == Db::Engine::Sqlite)
        QSKIP("no table locks on SQLite");
    // A lease of 4 s, and an answer awaited 3 s: a read refused at the lock
    // timeout (1 s) is answered well within it.
    settings->writeEntry(QStringLiteral("/Global/TillLeaseSeconds"), 4);
    Db::setAnswerWait(3);
    sql(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES ('Jo', ?, ?)"),
        {utils->getHostName(), utils->getSessionToken()});
    auto till = openTill();
    QVERIFY(TestDb::refuse(QStringLiteral("Journal"), QStringLiteral("INSERT"),
                           QStringLiteral("NEW.Description='I'")));
    sell(*till, QStringLiteral("BREAD"));
    prompt->answerMessage(0); // a cash sale
    prompt->answerMessage(0); // its booking waits
    call(*till, "processInvoice");
    QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    QVERIFY2(prompt->lastText().contains(QLatin1String("was issued")),
             qPrintable(prompt->lastText()));
    const int invNo = value(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice")).toInt();
    QSqlDatabase otherTill = db.openSecond(QStringLiteral("otherTill"));
    auto booked = [&] {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND "
                                              "Description='I'"),
                               {invNo}, otherTill);
        return q.next() ? q.value(0).toInt() : -1;
    };
    QCOMPARE(booked(), 0);
    till->TabWidget2->setCurrentIndex(0);

    QSqlDatabase locker;
    if (locked) {
        const bool mariaDb = engine == Db::Engine::MySql;
        sql(mariaDb ? QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")
                    : QStringLiteral("SET lock_timeout='1s'"));
        Db::alignLockWaits();
        locker = db.openSecond(QStringLiteral("locker"));
        QVERIFY(locker.transaction());
        QSqlQuery lock =
            Db::exec(mariaDb ? QStringLiteral("LOCK TABLES Receipt WRITE")
                             : QStringLiteral("LOCK TABLE Receipt IN ACCESS EXCLUSIVE MODE"),
                     {}, locker);
        QVERIFY2(lock.isActive(), qPrintable(Db::errorText(lock)));
    } else {
        sql(QStringLiteral("ALTER TABLE Receipt RENAME TO ReceiptAway"));
    }

    int bookedDuring = -1;
    int leaseDuring = -1;
    bool otherWrote = false;
    QStringList said;
    const QMetaObject::Connection watch =
        connect(till->statBar, &QStatusBar::messageChanged, this, [&said](const QString& text) {
            if (!text.isEmpty())
                said << text;
        });
    const auto unwatch = qScopeGuard([&watch] { disconnect(watch); });
    prompt->answerMessage(1); // Preview
    prompt->answerMessage([&] {
        // The till's timer, once a second, past the lease's grace.
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(1000);
            call(*till, "checkGuiPerms");
        }
        bookedDuring = booked();
        QSqlQuery lease = Db::exec(QStringLiteral("SELECT COUNT(*) FROM TillLease WHERE Token=? "
                                                  "AND TakenBy IS NULL AND Renewed+Grace>=") +
                                       Db::dialect().serverSeconds(),
                                   {SaleRecording::token()}, otherTill);
        leaseDuring = lease.next() ? lease.value(0).toInt() : -1;
        otherWrote = Db::exec(QStringLiteral("UPDATE SysInfo SET Rounding=Rounding"), {}, otherTill)
                         .isActive();
        return 0;
    });
    utils->cashUp();
    QCOMPARE(prompt->shown().size(), 4);
    QCOMPARE(prompt->shown().at(3).text,
             DbFailure::message(locked ? DbFailure::Kind::LockWait : DbFailure::Kind::Other));
    if (locked) {
        if (engine == Db::Engine::MySql)
            Db::exec(QStringLiteral("UNLOCK TABLES"), {}, locker);
        QVERIFY(locker.rollback());
    }
    // While the box was up: the posting seen by another till, the lease
    // alive to it, and its write taken.
    QVERIFY2(bookedDuring == 1 && leaseDuring == 1 && otherWrote,
             qPrintable(QStringLiteral("booked %1, lease %2, other till wrote %3")
                            .arg(bookedDuring)
                            .arg(leaseDuring)
                            .arg(otherWrote)));
    QVERIFY2(said.contains(QStringLiteral("Invoice %1 is booked.").arg(invNo)),
             qPrintable(said.join(QLatin1Char('|'))));
    for (const QString& text : std::as_const(said))
        QVERIFY2(!text.contains(QLatin1String("cannot be reached")), qPrintable(text));

    // Booked once, whatever the checks after the box.
    for (int i = 0; i < 5; ++i)
        call(*till, "checkGuiPerms");
    QCOMPARE(booked(), 1);
    QCOMPARE(prompt->shown().size(), 4);
}

// A sale's invoice is marked and its preview closed, not printed, while
// another till takes this till's lease over. The mark went nowhere, and is
// taken back in its own row whatever the lease: at once, or at the next F8
// when the database refused it at first. The sale stays this till's and
// issues once. When the other till (a login on this machine) had
// already claimed the marked invoice and booked it, the cashier is told
// where it is booked and what to do there, and this till issues nothing of
// it.
void RecordingTest::unprintedMarkTakenBack_data()
{
    QTest::addColumn<bool>("refusedFirst");
    QTest::addColumn<bool>("bookedThere");
    QTest::newRow("taken back at once") << false << false;
    QTest::newRow("taken back at the next F8") << true << false;
    QTest::newRow("booked by the till that took over") << false << true;
}

void RecordingTest::unprintedMarkTakenBack()
{
    QFETCH(bool, refusedFirst);
    QFETCH(bool, bookedThere);
    auto till = openTillOnShortLease();
    sell(*till, QStringLiteral("BREAD"));
    prompt->answerMessage(0); // a cash sale
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    prompt->answerDialog([&](QDialog&) {
        const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
        if (refusedFirst && !TestDb::refuse(QStringLiteral("Invoice"), QStringLiteral("UPDATE"),
                                            QStringLiteral("NEW.IssuedAs IS NULL")))
            QTest::qFail("no refusal", __FILE__, __LINE__);
        takenOverBy(QStringLiteral("till-b"));
        if (bookedThere)
            sql(QStringLiteral("UPDATE Invoice SET Status='C', ClaimToken='other', "
                               "ClaimHost='till-b' WHERE MyNumber=?"),
                {invNo});
        return 0; // closed, not printed
    });
    if (bookedThere)
        prompt->answerMessage(0);
    call(*till, "processInvoice");
    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    QCOMPARE(till->editInvoiceNumber, invNo);
    if (bookedThere) {
        const QString told = prompt->lastText();
        QVERIFY2(told.contains(QStringLiteral("Invoice %1 was not printed here, but the till on "
                                              "machine till-b holds it as issued")
                                   .arg(invNo)) &&
                     told.contains(QLatin1String("void it there")),
                 qPrintable(told));
    } else {
        QCOMPARE(value(QStringLiteral("SELECT COUNT(IssuedAs) FROM Invoice")).toInt(),
                 int(refusedFirst));
    }
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    if (!bookedThere) {
        // F8 again before the till has learnt of the take-over: what waits
        // is taken back first, and nothing is written.
        if (refusedFirst)
            QVERIFY(TestDb::allow(QStringLiteral("Invoice")));
        prompt->answerMessage(0);
        call(*till, "processInvoice");
        QVERIFY2(prompt->lastText().contains(QLatin1String("has taken over the work of this till")),
                 qPrintable(prompt->lastText()));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(IssuedAs) FROM Invoice")).toInt(), 0);
    }

    // The check learns of the take-over, and says what stays.
    QTest::qWait(1100);
    prompt->answerMessage(0);
    call(*till, "checkGuiPerms");
    QVERIFY2(prompt->lastText().contains(bookedThere ? QStringLiteral("is the other till's now")
                                                     : QStringLiteral("on the screen is kept")),
             qPrintable(prompt->lastText()));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(IssuedAs) FROM Invoice")).toInt(),
             int(bookedThere));
    if (bookedThere) {
        QCOMPARE(till->VendListView->topLevelItemCount(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
        return;
    }
    call(*till, "processInvoice");
    QCOMPARE(rows(QStringLiteral("SELECT MyNumber, Status FROM Invoice")),
             QStringList{QStringLiteral("%1|C").arg(invNo)});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND "
                                  "Description='I'"),
                   {invNo}),
             1);
}

// A sale's invoice is printed, and another till takes this till's lease
// over before the invoice is booked. The cashier is told where it is
// booked: by the till that took over, which had claimed and booked it; or
// by this till, which keeps it when the other till did not take it, and
// books it once it has learnt of the take-over.
void RecordingTest::printedThenTakenOver_data()
{
    QTest::addColumn<bool>("bookedThere");
    QTest::newRow("booked by the till that took over") << true;
    QTest::newRow("left to this till") << false;
}

void RecordingTest::printedThenTakenOver()
{
    QFETCH(bool, bookedThere);
    auto till = openTillOnShortLease();
    sell(*till, QStringLiteral("BREAD"));
    prompt->answerMessage(0); // a cash sale
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    prompt->answerDialog([&](QDialog&) {
        takenOverBy(QStringLiteral("till-b"));
        if (bookedThere) {
            const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
            sql(QStringLiteral("UPDATE Invoice SET Status='C', ClaimToken='other', "
                               "ClaimHost='till-b' WHERE MyNumber=?"),
                {invNo});
            sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                               "MyNumber) VALUES (5, 'I', '2026-03-14 10:00:00', 10, ?)"),
                {invNo});
        }
        return 1; // printed
    });
    prompt->answerMessage(0);
    call(*till, "processInvoice");
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    const int invNo = value(QStringLiteral("SELECT MyNumber FROM Invoice")).toInt();
    const QString told = prompt->lastText();
    QVERIFY2(told.startsWith(QStringLiteral("Invoice %1 went out from this till").arg(invNo)) &&
                 told.contains(bookedThere ? QStringLiteral("the till on machine till-b holds "
                                                            "it now")
                                           : QStringLiteral("stays with this till")) &&
                 !told.contains(QLatin1String("database allows")),
             qPrintable(told));

    QTest::qWait(1100);
    prompt->answerMessage(0);
    for (int i = 0; i < 5; ++i)
        call(*till, "checkGuiPerms");
    QVERIFY2(
        prompt->lastText().contains(
            bookedThere
                ? QStringLiteral("Taken over by the other till, and booked there: %1.").arg(invNo)
                : QStringLiteral("booked from here as soon as the database allows: "
                                 "%1.")
                      .arg(invNo)),
        qPrintable(prompt->lastText()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=?"), {invNo}), 1);
    QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice")).toString(), QStringLiteral("C"));
}

void RecordingTest::takenReceiptSettlesWhatItNamed_data()
{
    QTest::addColumn<bool>("itsMachine");
    QTest::addColumn<int>("named");
    QTest::newRow("ended on another machine") << false << 0;
    QTest::newRow("ended on this machine") << true << 0;
    // As many as the column holds on MariaDB (64 kB), 70,000 elsewhere.
    QTest::newRow("a long list") << false
                                 << (TestDb::engineUnderTest() == Db::Engine::MySql ? 10000
                                                                                    : 70000);
}

// An ended till's receipt on the shared cash account names in its row its
// own sale 44 and sale 45, which a running till claims now (as one that took
// it over): the next login books it settling both, the sales it was paid
// for, whether that login took the ended till's sales (its machine) or not,
// and however many other numbers the row names.
void RecordingTest::takenReceiptSettlesWhatItNamed()
{
    QFETCH(bool, itsMachine);
    QFETCH(int, named);
    const QString dead = QUuid::createUuid().toString(QUuid::Id128);
    const QString alive = QUuid::createUuid().toString(QUuid::Id128);
    QLockFile running(QDir::temp().filePath(QStringLiteral("corvane-till-%1.lock").arg(alive)));
    QVERIFY(running.tryLock(0));
    const QString deadHost = itsMachine ? utils->getHostName() : QStringLiteral("till3");
    for (const auto& [invNo, host, token] :
         {std::tuple{44, deadHost, dead}, std::tuple{45, QStringLiteral("till2"), alive}}) {
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, "
                           "ClaimHost, ClaimToken) VALUES (?, '2026-03-14 10:00:00', 5, 'C', ?, "
                           "?)"),
            {invNo, host, token});
        sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "MyNumber) VALUES (5, 'I', '2026-03-14 10:00:00', 20, ?)"),
            {invNo});
    }
    QStringList settles{QStringLiteral("45"), QStringLiteral("44")};
    for (int i = 0; i < named; ++i)
        settles << QString::number(10000 + i);
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "IssuedBy, Settles) VALUES (50, '2026-03-14 10:01:00', 5, 20, ?, ?)"),
        {dead, settles.join(QLatin1Char(','))});

    auto till = openTill();
    prompt->answerMessage(1);
    call(*till, "recoverUnfinished");
    QVERIFY2(prompt->lastText().contains(QLatin1String("Receipt 50 was issued before")),
             qPrintable(prompt->lastText()));
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='R'")).toDouble(),
             -20.0);
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=44")).toInt(), 50);
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=45")).toInt(), 50);
    QVERIFY(value(QStringLiteral("SELECT IssuedBy FROM Receipt WHERE MyNumber=50")).isNull());
}

void RecordingTest::keypadWaitsForNoLock_data()
{
    QTest::addColumn<bool>("receipt"); // a cash receipt to book, else a client's mark to take back
    QTest::newRow("a client's mark to take back") << false;
    QTest::newRow("a cash receipt to book") << true;
}

// At the login keypad the till takes back and books what waits, asking
// nothing: the mark of ACME's sale whose preview was closed and whose
// take-back the database refused once (owed on every till meanwhile), or a
// cash receipt whose posting it refused once. While another connection
// holds the row inside its transaction, as a till frozen there does, the
// keypad waits a moment at most where the server would wait a minute or
// more; the first check after it lets go does the work. SQLite is made to
// wait a minute too, so that one wait not cut short takes longer than all
// the checks may, however busy the machine.
void RecordingTest::keypadWaitsForNoLock()
{
    QFETCH(bool, receipt);
    auto till = openTill();
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    if (receipt) {
        receiptRefused(*till);
        QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    } else {
        takeBackRefused(*till);
        QCOMPARE(Payment::balance(300), 10.0);
        QVERIFY(TestDb::allow(QStringLiteral("Invoice")));
    }
    const qsizetype asked = prompt->shown().size();
    auto done = [&] {
        return receipt ? count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE "
                                              "Description='R'")) == 1
                       : count(QStringLiteral("SELECT COUNT(IssuedAs) FROM Invoice")) == 0;
    };

    constexpr int minute = 60000;
    const bool sqlite = TestDb::engineUnderTest() == Db::Engine::Sqlite;
    if (sqlite)
        Db::exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(minute));
    const auto usualWait = qScopeGuard([sqlite] {
        if (sqlite)
            Db::exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Db::sqliteBusyTimeoutMs));
    });
    QSqlDatabase other = db.openSecond(QStringLiteral("frozen"));
    QVERIFY(other.transaction());
    {
        QSqlQuery lock = Db::exec(receipt ? QStringLiteral("UPDATE Receipt SET PayRef=PayRef")
                                          : QStringLiteral("UPDATE Invoice SET Info=Info"),
                                  {}, other);
        QVERIFY2(lock.isActive(), qPrintable(Db::errorText(lock)));
    }
    utils->setLogin(QStringLiteral("noone"));
    QElapsedTimer waited;
    waited.start();
    for (int tick = 0; tick < 5; ++tick)
        call(*till, "checkGuiPerms");
    QVERIFY2(waited.elapsed() < minute, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(!done());
    QVERIFY(other.rollback());
    for (int tick = 0; tick < 5; ++tick)
        call(*till, "checkGuiPerms");
    QVERIFY(done());
    if (!receipt)
        QCOMPARE(Payment::balance(300), 0.0);
    QCOMPARE(prompt->shown().size(), asked);
}

// At the login keypad two things wait: the mark of ACME's sale whose preview
// was closed and whose take-back the database refused, and a cash receipt
// of this till whose posting it refused once. Another connection holds the
// sale's row inside its transaction, as a till frozen there does: the
// receipt, which needs nothing of that row, is booked all the same within a
// few checks, and the mark is taken back once the row is free.
void RecordingTest::keypadBooksPastALockedRow()
{
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("no row locks on SQLite");
    auto till = openTill();
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    receiptRefused(*till);
    // Refused still, the receipt waits while ACME's sale is rung up.
    till->TabWidget2->setCurrentIndex(0);
    takeBackRefused(*till);
    QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    QVERIFY(TestDb::allow(QStringLiteral("Invoice")));
    const int acme =
        value(QStringLiteral("SELECT MyNumber FROM Invoice WHERE AccountNumber=300")).toInt();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(IssuedAs) FROM Invoice WHERE MyNumber=?"), {acme}),
             1);
    const qsizetype asked = prompt->shown().size();

    QSqlDatabase other = db.openSecond(QStringLiteral("frozen"));
    QVERIFY(other.transaction());
    {
        QSqlQuery lock = Db::exec(QStringLiteral("UPDATE Invoice SET Info=Info WHERE MyNumber=?"),
                                  {acme}, other);
        QVERIFY2(lock.isActive(), qPrintable(Db::errorText(lock)));
    }
    utils->setLogin(QStringLiteral("noone"));
    // Four of the keypad's turns (one every fifth check).
    for (int tick = 0; tick < 20; ++tick)
        call(*till, "checkGuiPerms");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(IssuedAs) FROM Invoice WHERE MyNumber=?"), {acme}),
             1);
    QVERIFY(other.rollback());
    for (int tick = 0; tick < 5; ++tick)
        call(*till, "checkGuiPerms");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(IssuedAs) FROM Invoice WHERE MyNumber=?"), {acme}),
             0);
    QCOMPARE(Payment::balance(300), 0.0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")), 1);
    QCOMPARE(prompt->shown().size(), asked);
}

// Another connection holds the stock row, the store row or a table past the
// lock timeout. Invoice table (the recording meets it; on SQLite the file's
// write lock) and SysInfo: nothing is printed or issued, the sale stays in
// the list (with SysInfo its rows stay stored, unissued, for the next F8). Stock and journal: the
// invoice went out, so the cashier is told once and the list is emptied; the next F8 books it
// before the new sale, never a second invoice for it. Either way the cashier is told in words,
// without a statement or the server's text.
void RecordingTest::lockPastTimeout_data()
{
    QTest::addColumn<QString>("locking");
    QTest::newRow("invoice table") << QStringLiteral("LOCK TABLE Invoice");
    QTest::newRow("SysInfo") << QStringLiteral("SELECT SequenceNo FROM SysInfo FOR UPDATE");
    QTest::newRow("stock row") << QStringLiteral(
        "SELECT Quantity FROM Inventory WHERE Code='BREAD' FOR UPDATE");
    // A table lock ends at the same timeout, not a day later.
    QTest::newRow("journal table") << QStringLiteral("LOCK TABLE Journal");
}

void RecordingTest::lockPastTimeout()
{
    QFETCH(QString, locking);
    const Db::Engine engine = TestDb::engineUnderTest();
    const bool mariaDb = engine == Db::Engine::MySql;
    const bool invoiceTable = locking == QLatin1String("LOCK TABLE Invoice");
    // SQLite locks the whole file for a writer: the recording's first write
    // meets it.
    if (engine == Db::Engine::Sqlite && !invoiceTable)
        QSKIP("no row or table locks on SQLite");
    const bool kept = invoiceTable || locking.contains(QLatin1String("SysInfo"));
    if (locking.startsWith(QLatin1String("LOCK"))) {
        const QString table = locking.section(QLatin1Char(' '), 2, 2);
        locking = engine == Db::Engine::Sqlite
                      ? QStringLiteral("UPDATE SysInfo SET Rounding=Rounding")
                  : mariaDb ? QStringLiteral("LOCK TABLES %1 READ").arg(table)
                            : QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(table);
    }
    sql(engine == Db::Engine::Sqlite ? QStringLiteral("PRAGMA busy_timeout=1000")
        : mariaDb                    ? QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")
                                     : QStringLiteral("SET lock_timeout='1s'"));
    Db::alignLockWaits();
    sql(QStringLiteral("UPDATE SysInfo SET SequenceNo=40"));
    auto till = openTill();
    selectClient(*till, 5, QStringLiteral("JO'S CASH"));
    sell(*till, QStringLiteral("BREAD"));

    QSqlDatabase other = db.openSecond(QStringLiteral("locker"));
    QVERIFY(other.transaction());
    {
        QSqlQuery lock = Db::exec(locking, {}, other);
        QVERIFY2(lock.isActive(), qPrintable(Db::errorText(lock)));
    }
    prompt->answerMessage(0);
    call(*till, "processInvoice");
    QCOMPARE(prompt->shown().size(), 1);
    const ScriptedPrompt::Shown told = prompt->shown().last();
    for (const char* detail :
         {"Unable to", "QMYSQL", "QPSQL", "database is locked", "Lock wait timeout",
          "canceling statement", "55P03", "1205", "CONTEXT", "tuple", "INSERT", "UPDATE", "SELECT",
          "SysInfo", "Inventory"})
        QVERIFY2(!told.caption.contains(QLatin1String(detail)) &&
                     !told.text.contains(QLatin1String(detail)),
                 qPrintable(told.caption + QLatin1Char('|') + told.text));
    if (kept) {
        QCOMPARE(cups->jobs().size(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), invoiceTable ? 0 : 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status<>'P' OR "
                                      "IssuedAs IS NOT NULL")),
                 0);
        QCOMPARE(column(*till, Sales::LineField::Description), QStringList({"WHITE BREAD"}));
        QVERIFY(till->EditPushButton->isHidden());
    } else {
        QVERIFY2(told.text.contains(QLatin1String("was issued")), qPrintable(told.text));
        QVERIFY(cups->waitForJobs(1));
        QCOMPARE(value(QStringLiteral("SELECT Status FROM Invoice")).toString(),
                 QStringLiteral("P"));
        QCOMPARE(till->VendListView->topLevelItemCount(), 0);
        QVERIFY(till->EditPushButton->isHidden());
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
    QCOMPARE(stock("BREAD"), 10.0);
    if (mariaDb)
        Db::exec(QStringLiteral("UNLOCK TABLES"), {}, other);
    QVERIFY(other.rollback());
    if (!kept) {
        // The receipt page shown since issuing lists the sale to be paid
        // though its booking waits, and still once the till's check has
        // booked it.
        QCOMPARE(till->TabWidget2->currentIndex(), 1);
        QCOMPARE(till->PayListView->topLevelItemCount(), 1);
        QVERIFY(till->CashAmountEdit->isEnabled());
        sql(QStringLiteral("INSERT INTO Login (Name, Host, Token) VALUES (?, ?, ?)"),
            {utils->getLogin(), utils->getHostName(), utils->getSessionToken()});
        for (int i = 0; i < 5; ++i)
            QVERIFY(QMetaObject::invokeMethod(till.get(), "checkGuiPerms"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 1);
        QCOMPARE(till->PayListView->topLevelItemCount(), 1);
        QVERIFY(till->CashAmountEdit->isEnabled());
    }

    sell(*till, QStringLiteral("SERVICE"));
    call(*till, "processInvoice");
    QCOMPARE(prompt->shown().size(), 1);
    QVERIFY(cups->waitForJobs(kept ? 1 : 2));
    QCOMPARE(cups->jobs().size(), kept ? 1 : 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='C'")), kept ? 1 : 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice")), kept ? 1 : 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), kept ? 1 : 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT SequenceNo) FROM Invoice")), kept ? 1 : 2);
    QCOMPARE(count(QStringLiteral("SELECT MIN(SequenceNo) FROM Invoice")), 41);
    QCOMPARE(count(QStringLiteral("SELECT SequenceNo FROM SysInfo")), kept ? 41 : 42);
    QCOMPARE(stock("BREAD"), 9.0);
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
}

// ---------------------------------------------------------------- pending

// The amount due of a pending invoice: 100.00 taxed at 15 % and 12.34
// untaxed, rounded to 10 cents.
void RecordingTest::pendingTotal_data()
{
    QTest::addColumn<QString>("taxMode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("prices exclude tax") << "E"
                                        << "127.30";
    QTest::newRow("prices include tax") << "I"
                                        << "112.30";
}

void RecordingTest::pendingTotal()
{
    QFETCH(QString, taxMode);
    QFETCH(QString, shown);
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Rounding=10"), {taxMode});
    QVERIFY(utils->initClass(false));
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1) "
                       "VALUES (70, '2026-03-14 09:00:00', 300, 'P', 0.15)"));
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Price, Tax1, Category) "
                       "VALUES (70, 1, 100, 'Y', 'Inventory'), (70, 1, 12.34, 'N', 'Inventory')"));
    auto till = openTill();
    QVERIFY(till->EditPushButton->isHidden());
    selectClient(*till, 300, QStringLiteral("ACME"));
    call(*till, "clearInvoice");
    QCOMPARE(till->TotalLCD->text(), shown);
    QVERIFY(!till->EditPushButton->isHidden());

    utils->setDetails(-1);
    call(*till, "clearInvoice");
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("0.00"));
    QVERIFY(till->EditPushButton->isHidden());
    QVERIFY(till->PendingLabel->pixmap().isNull());
    prompt->answerMessage(0);
    call(*till, "editInvoice");
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Edit"));
    QCOMPARE(prompt->lastText(), QStringLiteral("There are no Items pending"));
}

// Reopening puts the stored lines above those in the list, in their written
// order, shows what F8 charges (the lines go to the next pending invoice,
// at its rate), deletes the returns, keeps a non-returnable line's deposit
// out and the next pending invoice marked.
void RecordingTest::reopening()
{
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode='E'"));
    QVERIFY(utils->initClass(false));
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Info, Tax1) "
                       "VALUES (70, '2026-03-14 09:00:00', 300, 'P', 'OLDER', 0.15), "
                       "(71, '2026-03-14 09:10:00', 300, 'P', 'AT THE GATE', 0.15)"));
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Description, "
                       "Price, Category, Code, Tax1, Returnable, Deposit, DTR) VALUES "
                       "(71, '2026-03-13 08:00:00', 2, 'SODA BOTTLE', 30, 'Inventory', 'BOTTLE', "
                       "'Y', 'Y', 2, 0), "
                       "(71, '2026-03-13 08:00:00', 1, 'WHITE BREAD', 10, 'Inventory', 'BREAD', "
                       "'Y', 'N', 5, 0)"));
    sql(QStringLiteral("INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber) VALUES (71, 1)"));

    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("SERVICE"));
    call(*till, "editInvoice");

    QCOMPARE(column(*till, Sales::LineField::Description),
             QStringList({"SODA BOTTLE", "WHITE BREAD", "DELIVERY"}));
    QCOMPARE(column(*till, Sales::LineField::Quantity).mid(0, 2), QStringList({"2.000", "1.000"}));
    QCOMPARE(column(*till, Sales::LineField::Deposit).mid(0, 2), QStringList({"2.00", "0"}));
    QCOMPARE(column(*till, Sales::LineField::MyDate).at(0), QStringLiteral("2026-03-13 08:00:00"));
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("69.00"));
    QCOMPARE(till->VendListView->currentItem(), till->VendListView->topLevelItem(2));
    QCOMPARE(till->editInvoiceNumber, 71);
    QCOMPARE(till->invInfo, QStringLiteral("AT THE GATE"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=71")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Returns")), 0);
    // Invoice 70 is still pending.
    QVERIFY(!till->EditPushButton->isHidden());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='EDIT INVOICE' "
                                  "AND Info='#71'")),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='REMOVE ITEM'")), 2);
}

// What the till shows before F8, on every road to it, is what the invoice
// is issued and posted at: a line taken back, a pending invoice edited, a
// pending invoice recorded at a rate since raised (and the prices switched
// from including tax to excluding it).
void RecordingTest::chargedAsShown_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line taken back") << "take back"
                                     << "11.50";
    QTest::newRow("pending invoice edited") << "edit"
                                            << "34.50";
    QTest::newRow("pending across a rate rise") << "rate"
                                                << "138.00";
    // Kept to the four decimals the invoice keeps it at (as a server's
    // store row does).
    QTest::newRow("a rate of more decimals") << "fine rate"
                                             << "1,141.30";
    // Whichever mode it is issued in, the screen says the same.
    QTest::newRow("pending across a rate rise and a mode change") << "rate and mode"
                                                                  << "";
}

void RecordingTest::chargedAsShown()
{
    QFETCH(QString, road);
    QFETCH(QString, shown);
    const bool wasInclusive = road == QLatin1String("rate and mode");
    const bool fine = road == QLatin1String("fine rate");
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1=?, Rounding=0"),
        {wasInclusive ? QStringLiteral("I") : QStringLiteral("E"), fine ? 0.14125 : 0.15});
    QVERIFY(utils->initClass(false));
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    if (road == QLatin1String("take back")) {
        sell(*till, QStringLiteral("BREAD"));
        sell(*till, QStringLiteral("SERVICE"));
        till->VendListView->setCurrentItem(till->VendListView->topLevelItem(1));
        QTest::mouseClick(till->RemoveButton, Qt::LeftButton);
        QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    } else if (road == QLatin1String("edit")) {
        sell(*till, QStringLiteral("BREAD"));
        sell(*till, QStringLiteral("SERVICE"));
        answerPreview(0);
        call(*till, "processInvoice");
        call(*till, "editInvoice");
        QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    } else if (fine) {
        sell(*till, QStringLiteral("SERVICE"), QStringLiteral("50"));
    } else {
        sell(*till, QStringLiteral("BREAD"), QStringLiteral("10"));
        answerPreview(0);
        call(*till, "processInvoice");
        sql(QStringLiteral("UPDATE SysInfo SET TaxMode='E', Tax1=0.20"));
        QVERIFY(utils->initClass(false));
        sell(*till, QStringLiteral("SERVICE"));
    }
    if (shown.isEmpty())
        shown = till->TotalLCD->text();
    QCOMPARE(till->TotalLCD->text(), shown);

    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("OFF"));
    call(*till, "processInvoice");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='C'")), 1);
    QCOMPARE(money(value(QStringLiteral("SELECT IssuedTotal FROM Invoice")).toDouble()), shown);
    QCOMPARE(money(value(QStringLiteral("SELECT Amount-Rounding FROM Journal WHERE "
                                        "Description='I'"))
                       .toDouble()),
             shown);
}

// ---------------------------------------------------------------- clearing

void RecordingTest::clearAll_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("rights"); // StickyCash, CashOnlyLock
    QTest::addColumn<int>("answer");     // to the question; -1 none asked
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<int>("account");
    QTest::addColumn<bool>("clientBox");

    QTest::newRow("empty sale: no question")
        << "Jo"
        << "NN" << -1 << true << "Next Customer - Please" << -1 << true;
    QTest::newRow("lines: Yes clears")
        << "Jo"
        << "NN" << 0 << true << "Next Customer - Please" << -1 << true;
    QTest::newRow("lines: No keeps everything") << "Jo"
                                                << "NN" << 1 << false << "" << 300 << true;
    QTest::newRow("administrator")
        << "Admin"
        << "NN" << -1 << true << "Admin Mode - Till Closed" << -1 << true;
    QTest::newRow("sticky cash") << "Jo"
                                 << "YN" << -1 << true << "Next Customer - Please" << 5 << true;
    QTest::newRow("cash only") << "Jo"
                               << "NY" << -1 << true << "Next Customer - Please" << 5 << false;
}

void RecordingTest::clearAll()
{
    QFETCH(QString, user);
    QFETCH(QString, rights);
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    QFETCH(QString, greeting);
    QFETCH(int, account);
    QFETCH(bool, clientBox);

    auto till = openTill();
    utils->setLogin(user);
    till->stickyCash = rights.at(0) == QLatin1Char('Y');
    till->cashOnlyLock = rights.at(1) == QLatin1Char('Y');
    selectClient(*till, 300, QStringLiteral("ACME"));
    till->SetNameEdit->setText(QStringLiteral("ACME"));
    till->CashAmountEdit->setText(QStringLiteral("12"));
    till->TabWidget2->setCurrentIndex(2);
    if (answer >= 0) {
        sell(*till, QStringLiteral("BREAD"));
        prompt->answerMessage(answer);
    }
    call(*till, "clear");

    if (answer >= 0) {
        const ScriptedPrompt::Shown& asked = prompt->shown().last();
        QCOMPARE(asked.caption, QStringLiteral("Sales"));
        QCOMPARE(asked.buttons, QStringList({"Yes", "No"}));
    } else {
        QCOMPARE(prompt->shown().size(), 0);
    }
    QCOMPARE(utils->getAccountNumber(), account);
    QCOMPARE(till->VendListView->topLevelItemCount(), cleared ? 0 : 1);
    // A cash user's next customer is the cash account, shown in full.
    const QString cashName = account > 0 ? QStringLiteral("JO'S CASH") : QString();
    QCOMPARE(till->SetNameEdit->text(), cleared ? cashName : QStringLiteral("ACME"));
    QCOMPARE(till->CashAmountEdit->text().isEmpty(), cleared);
    // The sales page comes to the front; for the administrator, who may not
    // choose it, the next page that can be chosen.
    QCOMPARE(till->TabWidget2->currentIndex(), !cleared || user == QLatin1String("Admin") ? 2 : 0);
    if (!cleared)
        return;
    QCOMPARE(till->invoicedItemLabel->text(), greeting);
    QCOMPARE(till->NameComboBox->currentText(), cashName);
    QCOMPARE(till->AccEdit->text(), account > 0 ? QString::number(account) : QString());
    QCOMPARE(!till->GroupBox1->isHidden(), clientBox);
    QCOMPARE(till->GroupBox1->isEnabled(), clientBox);
    QCOMPARE(till->logoLabel->isHidden(), clientBox);
    const bool selling = user != QLatin1String("Admin");
    QCOMPARE(till->TabWidget2->isTabEnabled(0), selling);
    QCOMPARE(till->TabWidget2->isTabEnabled(1), selling);
    QCOMPARE(till->TabWidget2->tabText(1), QStringLiteral("&Receipt"));
    QCOMPARE(till->TabWidget2->tabText(3), QStringLiteral("&Client"));
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("0.00"));
    QCOMPARE(till->CurBalEdit->palette().color(QPalette::Base), QColor(Qt::blue));
}

// F5 Clear drops the lines without a question and logs it; a pending invoice
// of the account shows again; the tax boxes follow their enabled state.
void RecordingTest::clearInvoiceKeepsPending()
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status) "
                       "VALUES (70, '2026-03-14 09:00:00', 300, 'P')"));
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Price, Tax1, Category) "
                       "VALUES (70, 1, 40, 'Y', 'Inventory')"));
    settings->writeEntry(QStringLiteral("/Volatile/Initials"), QStringLiteral("JJ"));
    auto till = openTill();
    selectClient(*till, 300, QStringLiteral("ACME"));
    sell(*till, QStringLiteral("BREAD"));
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("50.00"));
    till->tax1_tb->setEnabled(false);
    till->tax2_tb->setEnabled(true);
    till->SalesGuiPersonEdit->clear();
    const int logged =
        count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='CLEAR INVOICE'"));

    call(*till, "clearInvoice");
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("40.00"));
    QVERIFY(!till->EditPushButton->isHidden());
    QCOMPARE(till->invoicedItemLabel->text(), QStringLiteral("Corvane Ver 3.1"));
    QCOMPARE(till->SalesGuiPersonEdit->text(), QStringLiteral("JJ"));
    QVERIFY(!till->tax1_tb->isChecked());
    QVERIFY(till->tax2_tb->isChecked());
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("1"));
    QCOMPARE(utils->getAccountNumber(), 300);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='CLEAR INVOICE'")),
             logged + 1);
}

// ---------------------------------------------------------------- tendered

void RecordingTest::tendered_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("keepCredit");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("outstanding");
    QTest::addColumn<bool>("changeShown");
    QTest::addColumn<bool>("outstandingRed");
    QTest::addColumn<bool>("balanceRed");

    QTest::newRow("overpaid, change given") << "100.00"
                                            << "150.00"
                                            << "" << false << "50.00"
                                            << "0.00" << true << false << true;
    QTest::newRow("overpaid, credit kept") << "100.00"
                                           << "150.00"
                                           << "" << true << "0.00"
                                           << "-50.00" << false << false << true;
    QTest::newRow("underpaid") << "100.00"
                               << "20.00"
                               << "40.00" << false << "0.00"
                               << "40.00" << true << true << true;
    QTest::newRow("not a number counts 0") << "100.00"
                                           << "abc"
                                           << "" << false << "0.00"
                                           << "100.00" << true << true << true;
    QTest::newRow("in credit, paid out") << "-10.00"
                                         << "-10.00"
                                         << "" << false << "0.00"
                                         << "0.00" << true << false << false;
    QTest::newRow("cents add up") << "0.30"
                                  << "0.10"
                                  << "0.20" << false << "0.00"
                                  << "0.00" << true << false << true;
}

void RecordingTest::tendered()
{
    QFETCH(QString, balance);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(bool, keepCredit);
    QFETCH(QString, change);
    QFETCH(QString, outstanding);
    QFETCH(bool, changeShown);
    QFETCH(bool, outstandingRed);
    QFETCH(bool, balanceRed);

    auto till = openTill();
    till->CurBalEdit->setText(balance);
    till->checkBox4->setChecked(keepCredit);
    call(*till, "amountTenderedChanged");
    // Each keystroke in an amount field recomputes; so does the credit box.
    till->CardAmountEdit->setText(card);
    till->CashAmountEdit->setText(cash);
    QCOMPARE(till->ChangeEdit->text(), change);
    QCOMPARE(till->OutBalEdit->text(), outstanding);
    QCOMPARE(!till->ChangeEdit->isHidden(), changeShown);
    QCOMPARE(!till->ChangeDueLabel->isHidden(), changeShown);
    const QColor red(255, 0, 0), blue(0, 0, 255);
    QCOMPARE(till->OutBalEdit->palette().color(QPalette::Base), outstandingRed ? red : blue);
    QCOMPARE(till->OutBalEdit->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(till->CurBalEdit->palette().color(QPalette::Base), balanceRed ? red : blue);

    QTest::mouseClick(till->checkBox4, Qt::LeftButton);
    QCOMPARE(till->ChangeEdit->isHidden(), !keepCredit);
}

// The cash and card keypads start empty and replace the field's amount.
void RecordingTest::keypads()
{
    auto till = openTill();
    till->CurBalEdit->setText(QStringLiteral("100.00"));
    till->CashAmountEdit->setText(QStringLiteral("30"));
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("70.00"));

    int mode = -1;
    prompt->answerDialog([&mode](QDialog& d) {
        auto* pad = qobject_cast<PadEntry*>(&d);
        mode = pad->textLabel1->text() == QLatin1String("C/Card Amount") ? 1 : 0;
        if (!pad->getValue().isEmpty())
            QTest::qFail("the keypad did not start empty", __FILE__, __LINE__);
        for (QPushButton* key :
             {pad->pushButton1, pad->pushButton2, pad->pushButton13, pad->pushButton5})
            key->click();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(till->pushButton33, Qt::LeftButton);
    QCOMPARE(mode, 1);
    QCOMPARE(till->CardAmountEdit->text(), QStringLiteral("12.5"));
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("57.50"));

    // Closed without a digit: the cash field is emptied and counts 0.
    prompt->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    QTest::mouseClick(till->pushButton32, Qt::LeftButton);
    QCOMPARE(till->CashAmountEdit->text(), QString());
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("87.50"));
}

QTEST_MAIN(RecordingTest)
#include "tst_recording.moc"
