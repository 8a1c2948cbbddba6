/*
 * Checks four account reports at three levels: the rows each read() takes from the database, the
 * text markup() makes of them, and the way from a menu action to the viewer. Most tests plant
 * accounts with client() and journal postings with post(), then compare whole lists, so a row that
 * must be missing counts as much as one that must be there. The till tests queue their answer on
 * the prompt before triggering an action, because the dialog or message opens and is answered
 * inside the slot.
 */
#include "LogCapture.h"
#include "DbFailure.h"
#include "AllClientsReport.h"
#include "ClientDebtReport.h"
#include "Db.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "MainWidget.h"
#include "OutstandingInvoicesReport.h"
#include "Reporter.h"
#include "ReturnablesReport.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlError>
#include <QTest>

#include <memory>

// The client debt report and the client, outstanding invoice and
// returnables lists on each engine: what each reads, the text it writes,
// and the till's slots around the viewer.
class AccountReportsTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void debtCutOffs_data();
    void debtCutOffs();
    void debtAges();
    void debtText();
    void allClients();
    void outstandingInvoices();
    void returnablesRead();
    void returnablesShading();
    void inTheTill_data();
    void inTheTill();
    void noOutstandingInvoices();
    void refusedOrFailing();

private:
    static void client(int acc, const QVariant& name, const QString& status = QStringLiteral("E"));
    static void post(int acc, const char* code, const char* when, double amount, int number = 0,
                     int crossRef = 0);
    std::unique_ptr<Sales> openTill();
    // The viewer's title, then its rows as "cell|cell #visual".
    static QStringList shown(const Reporter& viewer);
};

// Qt Test calls this before each test function and again for each data row, so every row starts
// from its own fixture.
void AccountReportsTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
    setLogin(QStringLiteral("Admin"));
}

// The cursor is checked first: a report that set the wait cursor and left without restoring it
// fails the very test that ran it.
void AccountReportsTest::cleanup()
{
    QVERIFY(!QApplication::overrideCursor());
    closeShop();
}

// Phone and cell are made from the account number, so account 5 gets "021 5" and "082 5", the
// values the expected texts spell out.
void AccountReportsTest::client(int acc, const QVariant& name, const QString& status)
{
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Phone, Cell, Status, Created) "
                       "VALUES (?, ?, ?, ?, ?, '2020-01-01')"),
        {acc, name, QStringLiteral("021 %1").arg(acc), QStringLiteral("082 %1").arg(acc), status});
}

// Amounts go in signed: debits positive, receipts and refunds negative. The number is the
// document's own, and a cross reference other than 0 marks an invoice as settled. Both stay 0 in
// debtAges, which depends on code, date and amount.
void AccountReportsTest::post(int acc, const char* code, const char* when, double amount,
                              int number, int crossRef)
{
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber, "
                       "CrossRef) VALUES (?, ?, ?, ?, ?, ?)"),
        {acc, QLatin1String(code), QLatin1String(when), amount, number, crossRef});
}

// The caller owns the till; setMainWidget() gets only the bare pointer, so the result has to be
// held for as long as the test works with the till.
std::unique_ptr<Sales> AccountReportsTest::openTill()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    setMainWidget(till.get());
    till->reporter->debugCopyPath = store->folder() + QStringLiteral("/helmark.xml");
    return till;
}

// Empty cells stay as empty places between the bars, so the cash account's eight columns read
// "CASH|1|||||| #0". The number after the hash is the row's visual code: 2 for an overdue client,
// 0 or 1 for the shade of the returnables.
QStringList AccountReportsTest::shown(const Reporter& viewer)
{
    QStringList out = {viewer.textLabel1->text()};
    for (const HkListItem* row : viewer.shownRows()) {
        QStringList cells;
        for (int i = 0; i < viewer.list->columnCount(); ++i)
            cells << row->text(i);
        out << cells.join(QLatin1Char('|')) + QStringLiteral(" #%1").arg(row->getAltVisual());
    }
    return out;
}

// The four dates are the first of the month four, three and two months back, then of the current
// month. June gives February, March, April and June; May is no boundary, so the 30 column spans
// April and May. The February and April rows step back over the year's end, and 31 July starts
// from a day that shorter months lack.
void AccountReportsTest::debtCutOffs_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("cutOffs");
    QTest::newRow("mid-year") << QDate(2024, 6, 15)
                              << "2024-02-01 2024-03-01 2024-04-01 2024-06-01";
    QTest::newRow("February") << QDate(2024, 2, 10)
                              << "2023-10-01 2023-11-01 2023-12-01 2024-02-01";
    QTest::newRow("April") << QDate(2024, 4, 3) << "2023-12-01 2024-01-01 2024-02-01 2024-04-01";
    QTest::newRow("last day of a month")
        << QDate(2024, 7, 31) << "2024-03-01 2024-04-01 2024-05-01 2024-07-01";
}

void AccountReportsTest::debtCutOffs()
{
    QFETCH(QDate, today);
    QFETCH(QString, cutOffs);
    QStringList days;
    for (const QDate& day : ClientDebtReport::cutOffs(today))
        days << Db::dateText(day);
    QCOMPARE(days.join(QLatin1Char(' ')), cutOffs);
}

// On 15 June 2024 (cut-offs 02-01, 03-01, 04-01, 06-01): the credits pay the
// oldest debits; refunds and interest count in the total, which is the
// balance; the threshold is 1.00 to the cent.
void AccountReportsTest::debtAges()
{
    client(2, QStringLiteral("OLDEST FIRST"));
    post(2, "I", "2024-01-15 10:00:00", 100.00);
    post(2, "I", "2024-02-10 10:00:00", 50.00);
    // The 120.00 clears January's 100.00 and 20.00 of February's 50.00, which leaves 30.00 under
    // 90 and nothing under 120+.
    post(2, "R", "2024-06-01 09:00:00", -120.00);
    // 1.00 in three postings, however the engine adds them: not listed.
    client(3, QStringLiteral("EXACTLY ONE"));
    post(3, "I", "2024-06-01 10:00:00", 0.70);
    post(3, "I", "2024-06-02 10:00:00", 0.20);
    post(3, "I", "2024-06-03 10:00:00", 0.10);
    client(4, QStringLiteral("ONE CENT OVER"));
    post(4, "I", "2024-06-14 10:00:00", 1.01);
    // The refund pays the March interest; the rest is May's invoice. Quotes
    // and voided documents are no debt.
    client(5, QStringLiteral("REFUND AND INTEREST"));
    // The refund of 50.00 takes these 10.00 and then 40.00 of the 200.00, so 160.00 stays under
    // 30.
    post(5, "IA", "2024-03-31 23:00:00", 10.00);
    post(5, "I", "2024-05-20 10:00:00", 200.00);
    post(5, "RF", "2024-06-02 10:00:00", -50.00);
    post(5, "Q", "2024-01-02 10:00:00", 999.00);
    post(5, "VI", "2024-01-02 10:00:00", 500.00);
    post(5, "VR", "2024-01-02 10:00:00", -7.00);
    // Dated after today: Current.
    client(6, QStringLiteral("FUTURE"));
    post(6, "I", "2024-07-01 10:00:00", 80.00);
    post(6, "I", "2024-06-01 00:00:00", 20.00);
    // The first second of a month belongs to it; interest ages by its date.
    client(7, QStringLiteral("EDGES"));
    post(7, "I", "2024-02-01 00:00:00", 5.00);
    post(7, "IA", "2024-01-31 23:59:59", 3.00);
    post(7, "I", "2024-04-01 00:00:00", 7.00);
    // Together with April's 7.00 this makes 18.00 under 30. The interest, one second before
    // February, lands in 120+ and the invoice of 1 February in 90: 3.00 + 5.00 + 18.00 = 26.00.
    post(7, "I", "2024-05-31 23:59:59", 11.00);
    // Credit larger than the debts, and postings without a client row.
    client(8, QStringLiteral("IN CREDIT"));
    post(8, "I", "2024-01-01 10:00:00", 10.00);
    post(8, "R", "2024-02-01 10:00:00", -20.00);
    post(99, "I", "2024-01-01 10:00:00", 500.00);

    // read() fills the list and hands back its query, so that lastError() can tell a failed
    // statement from an empty result.
    QList<ClientDebtReport::Row> rows;
    QSqlQuery q = ClientDebtReport::read(&rows, QDate(2024, 6, 15));
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    QStringList got;
    for (const ClientDebtReport::Row& r : std::as_const(rows)) {
        QStringList cells = {QString::number(r.account)};
        for (double a : r.ages)
            cells << QString::number(a, 'f', 2);
        cells << QString::number(r.total, 'f', 2) << (r.overdue() ? "red" : "plain");
        got << cells.join(QLatin1Char(' '));
    }
    // The amounts run from oldest to newest, 120+, 90, 60, 30 and Current, then the total.
    // Accounts 3, 8 and 99 must be absent: one owes exactly 1.00, one is 10.00 in credit and one
    // has no client row. Accounts 4 and 6 are plain because all their debt is Current.
    QCOMPARE(got, (QStringList{"2 0.00 30.00 0.00 0.00 0.00 30.00 red",
                               "4 0.00 0.00 0.00 0.00 1.01 1.01 plain",
                               "5 0.00 0.00 0.00 160.00 0.00 160.00 red",
                               "6 0.00 0.00 0.00 0.00 100.00 100.00 plain",
                               "7 3.00 5.00 0.00 18.00 0.00 26.00 red"}));
}

// The report's text: a row with an overdue amount is red, the others carry
// no visual code; a client without a name stays well-formed.
void AccountReportsTest::debtText()
{
    QList<ClientDebtReport::Row> rows;
    ClientDebtReport::Row overdue;
    overdue.account = 12;
    overdue.name = QStringLiteral("J&J <Ltd>");
    overdue.phone = QStringLiteral("021");
    // The tiny negative in Current has to come out as "0.00"; plain formatting to two decimals
    // would write "-0.00".
    overdue.ages = {1234.5, 0, 0, 0, -0.001};
    overdue.total = 1234.5;
    rows << overdue;
    ClientDebtReport::Row current;
    // Name, phone and cell stay null and must still be written as empty attributes.
    current.account = 13;
    current.ages = {0, 0, 0, 0, 2};
    current.total = 2;
    rows << current;
    const QString text = ClientDebtReport::markup(rows);
    QVERIFY2(
        text.startsWith(QStringLiteral(
            "<helmark>\n  <head\n    type=\"report\"\n    title=\"Clients Debt Report\"\n"
            "    columns=\"10\"\n    col0=\"Client\"\n    col1=\"Account No.\"\n"
            "    col2=\"Phone No.\"\n    col3=\"Cell No.\"\n    col4=\"120+\"\n    col5=\"90\"\n"
            "    col6=\"60\"\n    col7=\"30\"\n    col8=\"Current\"\n    col9=\"Total\"\n"
            "    chart=\"disabled\"\n    export=\"enabled\"\n    col4align=\"right\"\n")),
        qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("    col9align=\"right\"\n  />\n")));
    // The red row ends with visual 2. In the check after this one the item closes directly after
    // col9, which shows that a row without overdue debt has no visual attribute at all.
    QVERIFY2(text.contains(QStringLiteral(
                 "  <item\n    col0=\"J&amp;J &lt;Ltd&gt;\"\n    col1=\"12\"\n    col2=\"021\"\n"
                 "    col3=\"\"\n    col4=\"1234.50\"\n    col5=\"0.00\"\n    col6=\"0.00\"\n"
                 "    col7=\"0.00\"\n    col8=\"0.00\"\n    col9=\"1234.50\"\n    visual=\"2\"\n")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral(
        "  <item\n    col0=\"\"\n    col1=\"13\"\n    col2=\"\"\n    col3=\"\"\n    col4=\"0.00\"\n"
        "    col5=\"0.00\"\n    col6=\"0.00\"\n    col7=\"0.00\"\n    col8=\"2.00\"\n"
        "    col9=\"2.00\"\n  />\n")));
}

// Every account, the cash and blocked ones too; a stored line break (a
// backslash and "n" or "N") is a line of the address, any other backslash
// stays.
void AccountReportsTest::allClients()
{
    client(5, QStringLiteral("BLOCKED"), QStringLiteral("B"));
    // The first address stores its breaks as a backslash and capital N, and the markup writes a
    // backslash and small n; the viewer shows that as a real line break, as inTheTill expects. In
    // the second address the backslash stands before a T and is kept.
    sql(QStringLiteral("UPDATE Clients SET ShippingAddr=?, PostalAddr=? WHERE AccountNumber=5"),
        {QStringLiteral("UNIT 4\\NMAIN RD\\nCAPE TOWN"), QStringLiteral("C:\\TEMP & <BOX>")});
    QList<AllClientsReport::Row> rows;
    QSqlQuery q = AllClientsReport::read(&rows);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).account, 1);
    const QString text = AllClientsReport::markup(rows);
    QVERIFY2(text.contains(QStringLiteral(
                 "    col0=\"BLOCKED\"\n    col1=\"5\"\n    col2=\"\"\n    col3=\"021 5\"\n"
                 "    col4=\"\"\n    col5=\"082 5\"\n    col6=\"UNIT 4\\nMAIN RD\\nCAPE TOWN\"\n"
                 "    col7=\"C:\\TEMP &amp; &lt;BOX&gt;\"\n  />\n")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("    col1=\"1\"\n")));
    QVERIFY(!text.contains(QStringLiteral("visual")));
    QVERIFY(!text.contains(QStringLiteral("sorting")));
}

// Accounts owing more than 1.00 without their refunds, each with its
// invoices no receipt settled; a shop of whole units sees their cents.
void AccountReportsTest::outstandingInvoices()
{
    client(2, QStringLiteral("ONE"));
    // Exactly 1.00 is not more than 1.00. If the quote below counted, the account would pass the
    // threshold.
    post(2, "I", "2024-01-01 10:00:00", 1.00, 20);
    post(2, "Q", "2024-01-01 10:00:00", 100.00, 21);
    client(3, QStringLiteral("ONE CENT OVER"));
    post(3, "I", "2024-01-01 10:00:00", 1.01, 30);
    client(4, QStringLiteral("PART PAID"));
    // Cross reference 7 is the number of the receipt below. The balance is 50.00 + 20.00 - 50.00 =
    // 20.00, so the account qualifies, but only invoice 41, with cross reference 0, is listed.
    post(4, "I", "2024-01-01 10:00:00", 50.00, 40, 7);
    post(4, "I", "2024-01-02 10:00:00", 20.00, 41);
    post(4, "R", "2024-01-03 10:00:00", -50.00, 7);
    client(5, QStringLiteral("REFUNDED"));
    post(5, "I", "2024-01-01 10:00:00", 30.00, 50);
    post(5, "RF", "2024-01-02 10:00:00", -29.50, 51);
    client(6, QStringLiteral("ALL SETTLED"));
    // No receipt 9 is posted: the cross reference alone keeps the invoice out, although the
    // account's postings add up to 80.00.
    post(6, "I", "2024-01-01 10:00:00", 80.00, 60, 9);
    post(99, "I", "2024-01-01 10:00:00", 80.00, 90);

    QList<OutstandingInvoicesReport::Row> rows;
    QSqlQuery q = OutstandingInvoicesReport::read(&rows);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    // The rounding changes between read() and markup(), and initClass() follows so that utils
    // works with the new value. The amount must still be written as 1.01, not as a whole unit.
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=100"));
    QVERIFY(utils->initClass(false));
    const QString text = OutstandingInvoicesReport::markup(rows);
    QStringList got;
    for (const OutstandingInvoicesReport::Row& r : std::as_const(rows))
        got << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.account)
                   .arg(r.name)
                   .arg(r.invoice)
                   .arg(r.amount);
    // REFUNDED owes 0.50 once its credit note counts: not taken.
    QCOMPARE(got, (QStringList{"3 ONE CENT OVER 30 1.01", "4 PART PAID 41 20"}));
    QVERIFY2(text.contains(
                 QStringLiteral("    col0=\"ONE CENT OVER\"\n    col1=\"3\"\n    col2=\"021 3\"\n"
                                "    col3=\"082 3\"\n    col4=\"30\"\n    col5=\"1.01\"\n  />\n")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("title=\"Outstanding Invoice Report\"")));
}

// Outstanding returns with their clients and sold lines, live or archived.
void AccountReportsTest::returnablesRead()
{
    client(2, QStringLiteral("CONTAINERS"));
    const QString invoice = QStringLiteral(
        "INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status) VALUES (?, ?, ?, 'C')");
    sql(invoice, {10, "2024-01-01 10:00:00", 2});
    sql(invoice, {11, "2024-01-02 10:00:00", 77});
    sql(QStringLiteral("INSERT INTO InvoiceItem (MyNumber, InvoiceNumber, Quantity, Description) "
                       "VALUES (500, 10, 2, 'CRATE & LID')"));
    sql(QStringLiteral("INSERT INTO InvoiceItemArchive (MyNumber, InvoiceNumber, Quantity, "
                       "Description) VALUES (400, 10, 1.5, 'GAS BOTTLE')"));
    const QString ret = QStringLiteral("INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber, "
                                       "DateDone, Status) VALUES (?, ?, ?, ?)");
    // Four of the six returns come back. The one with status R is dropped, and so is the last,
    // whose invoice 12 does not exist. Item 600 is in neither item table, so that row has its
    // client but no line. Invoice 11 names account 77, which has no client row, so the client flag
    // is off while the account is still filled in. Item 500 was sold on invoice 10, yet the return
    // on invoice 11 finds it: the item number alone decides.
    sql(ret, {10, 500, "2024-01-01 10:00:00", "O"});
    sql(ret, {10, 400, "2024-01-01 10:00:01", "O"});
    sql(ret, {10, 600, "2024-01-01 10:00:02", "O"});
    sql(ret, {10, 500, "2024-01-01 10:00:03", "R"});
    sql(ret, {11, 500, "2024-01-02 10:00:00", "O"});
    sql(ret, {12, 500, "2024-01-02 10:00:00", "O"});

    QList<ReturnablesReport::Row> rows;
    QSqlQuery q = ReturnablesReport::read(&rows);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    QStringList got;
    for (const ReturnablesReport::Row& r : std::as_const(rows))
        got << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(r.date)
                   .arg(r.invoice)
                   .arg(r.account)
                   .arg(r.client ? r.name : QStringLiteral("-"))
                   .arg(r.line ? QString::number(r.quantity) : QStringLiteral("-"))
                   .arg(r.description);
    QCOMPARE(got, (QStringList{"2024-01-01 10:00:00 10 2 CONTAINERS 2 CRATE & LID",
                               "2024-01-01 10:00:01 10 2 CONTAINERS 1.5 GAS BOTTLE",
                               "2024-01-01 10:00:02 10 2 CONTAINERS - ",
                               "2024-01-02 10:00:00 11 77 - 2 CRATE & LID"}));
}

// The shade turns at every change of invoice between consecutive returns,
// a return left out for want of a client row included.
void AccountReportsTest::returnablesShading()
{
    QList<ReturnablesReport::Row> rows;
    const auto add = [&rows](int invoice, bool client, bool line) {
        ReturnablesReport::Row r;
        r.date = QStringLiteral("2024-01-01 10:00:00");
        r.invoice = invoice;
        r.account = 2;
        r.client = client;
        r.name = QStringLiteral("N%1").arg(rows.size());
        r.line = line;
        r.quantity = 2;
        r.description = QStringLiteral("CRATE & LID");
        rows << r;
    };
    add(10, true, true);
    add(10, true, false);
    add(11, false, true);
    add(12, true, true);
    add(10, true, true);
    add(10, false, true);
    add(13, true, true);
    const QString text = ReturnablesReport::markup(rows);
    QStringList got;
    QRegularExpression item(QStringLiteral("col1=\"(N\\d)\"\n(?:.*\n)*?    visual=\"(\\d)\""));
    for (auto m = item.globalMatch(text); m.hasNext();) {
        const auto one = m.next();
        got << one.captured(1) + QLatin1Char(':') + one.captured(2);
    }
    // Invoices 10, 10, 11, 12, 10, 10, 13 give the shades 0, 0, 1, 0, 1, 1, 0. N2 and N5 have no
    // client and are not written, but N2 still turns the shade, which is why N3 is back at 0 and
    // not at 1.
    QCOMPARE(got, (QStringList{"N0:0", "N1:0", "N3:0", "N4:1", "N6:0"}));
    QVERIFY(text.contains(QStringLiteral("    col6=\"2.00 CRATE &amp; LID\"\n")));
    // Without its line, a row has no description cell.
    QVERIFY(text.contains(QStringLiteral("col5=\"10\"\n    visual=\"0\"")));
    // The shade depends on neighbouring rows, which a re-sort in the viewer would pull apart.
    QVERIFY(text.contains(QStringLiteral("sorting=\"false\"")));
}

// On 14 March 2026 the cut-offs are 1 November, 1 December, 1 January and 1 March, so January's
// 40.00 falls under 30 and March's 12.00 under Current. The debt report counts both invoices,
// while the outstanding list leaves out invoice 31 for its cross reference 5. An empty last value
// means that the slot writes no log entry, as for all clients.
void AccountReportsTest::inTheTill_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("viewer");
    QTest::addColumn<QString>("logged");
    QTest::newRow("debt") << "viewReportsClientDebtAction"
                          << QStringList{"Clients Debt Report",
                                         "MAIN & CO|2|021 2|082 2|0.00|0.00|0.00|40.00|12.00|"
                                         "52.00 #2"}
                          << "CLIENT DEBT|REPORT|0";
    QTest::newRow("all clients") << "ViewReportsGroupAll_clientsAction"
                                 << QStringList{"All Clients", "CASH|1|||||| #0",
                                                "MAIN & CO|2||021 2||082 2|UNIT 4\nMAIN RD| #0"}
                                 << "";
    QTest::newRow("outstanding") << "ViewReportsGroupOutstanding_InvoicesAction"
                                 << QStringList{"Outstanding Invoice Report",
                                                "MAIN & CO|2|021 2|082 2|30|40.00 #0"}
                                 << "OUTSTANDING INVOICES|REPORT|0";
    QTest::newRow("returnables")
        << "ViewReportsGroupReturnablesAction"
        << QStringList{"Outstanding Returns Report",
                       "2026-03-01 09:00:00|MAIN & CO|2|021 2|082 2|30|1.00 CRATE #0"}
        << "OUTSTANDING RETURNABLES|REPORT|0";
}

// Admin runs each from the reports menu on 14 March 2026: the slot logs
// where it should and runs the viewer until it is closed.
void AccountReportsTest::inTheTill()
{
    QFETCH(QString, action);
    QFETCH(QStringList, viewer);
    QFETCH(QString, logged);
    client(2, QStringLiteral("MAIN & CO"));
    sql(QStringLiteral("UPDATE Clients SET ShippingAddr=? WHERE AccountNumber=2"),
        {QStringLiteral("UNIT 4\\NMAIN RD")});
    post(2, "I", "2026-01-20 10:00:00", 40.00, 30);
    post(2, "I", "2026-03-01 09:00:00", 12.00, 31, 5);
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status) "
                       "VALUES (30, '2026-03-01 09:00:00', 2, 'C')"));
    sql(QStringLiteral("INSERT INTO InvoiceItem (MyNumber, InvoiceNumber, Quantity, Description) "
                       "VALUES (300, 30, 1, 'CRATE')"));
    sql(QStringLiteral("INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber, DateDone, Status) "
                       "VALUES (30, 300, '2026-03-01 09:00:00', 'O')"));
    auto till = openTill();
    setActionLog(true);
    QStringList got;
    // Queued before the trigger, because the slot does not return until the viewer is closed. The
    // rows are read inside the answer, while the viewer is still open, and closePage() then ends
    // it.
    prompt->answerDialog([&got](QDialog& d) {
        auto& reporter = static_cast<Reporter&>(d);
        got = shown(reporter);
        reporter.closePage();
        return reporter.result();
    });
    auto* entry = till->findChild<QAction*>(action);
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(got, viewer);
    QCOMPARE(
        rows(QStringLiteral("SELECT Action, Info, Status FROM Actions")).join(QLatin1Char(',')),
        logged);
}

// No account owes more than 1.00: only the warning, the viewer untouched.
void AccountReportsTest::noOutstandingInvoices()
{
    client(2, QStringLiteral("SETTLED"));
    // The account's only invoice carries a cross reference, like account 6 in outstandingInvoices,
    // so the report has no rows and the viewer is not opened.
    post(2, "I", "2026-01-20 10:00:00", 40.00, 30, 5);
    auto till = openTill();
    prompt->answerMessage(0);
    till->ViewReportsGroupOutstanding_InvoicesAction->trigger();
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->shown().last().icon, Prompt::Warning);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane"));
    QCOMPARE(prompt->lastText(), QStringLiteral("There are no Outstanding Invoices"));
    QVERIFY(!till->reporter->isVisible());
}

// Without the Reports right nothing runs, not even the log entry; a failing
// statement is shown and nothing reaches the viewer.
void AccountReportsTest::refusedOrFailing()
{
    auto till = openTill();
    setActionLog(true);
    const QList<QAction*> entries = {
        till->viewReportsClientDebtAction, till->ViewReportsGroupAll_clientsAction,
        till->ViewReportsGroupOutstanding_InvoicesAction, till->ViewReportsGroupReturnablesAction};
    // The right is withdrawn while the till is already open, so the slots have to look it up when
    // they are triggered and not rely on what held at opening.
    sql(QStringLiteral("UPDATE Personel SET Reports='N' WHERE Name='Admin'"));
    for (QAction* entry : entries)
        entry->trigger();
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), 0);

    sql(QStringLiteral("UPDATE Personel SET Reports='Y' WHERE Name='Admin'"));
    // Each of the four reports reads at least one of the three dropped tables, so each of them
    // must fail.
    sql(QStringLiteral("DROP TABLE Returns"));
    sql(QStringLiteral("DROP TABLE Journal"));
    sql(QStringLiteral("DROP TABLE Clients"));
    for (QAction* entry : entries) {
        // The capture is new for each entry, so the SELECT found in it belongs to this report and
        // not to an earlier one.
        prompt->answerMessage(0);
        LogCapture log;
        entry->trigger();
        QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
        QVERIFY2(log.holds(QStringLiteral("SELECT")), qPrintable(entry->objectName()));
        QVERIFY(!till->reporter->isVisible());
    }
    // The refused round showed nothing, so this total means exactly one message for each failing
    // report.
    QCOMPARE(prompt->shown().size(), entries.size());
}

QTEST_MAIN(AccountReportsTest)
#include "tst_accountreports.moc"
