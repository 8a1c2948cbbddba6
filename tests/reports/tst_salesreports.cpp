/*
 * Runs the shop's reports against one seeded database and compares titles, figures and row colours
 * with fixed expected strings. The data is filled once and shared, so a test that changes a row or
 * a setting puts it back for the tests after it. Most tests call a report's read and then its
 * markup directly, and parse turns the markup into short strings that compare in one go. The last
 * three tests go through the Sales window instead: the first two queue scripted answers before
 * triggering a menu action, then check the viewer and the action log, and the third checks that
 * nothing opens or is logged without the right.
 */
#include "ClientExpenditureReport.h"
#include "ClientPurchasesReport.h"
#include "CommissionReport.h"
#include "Config.h"
#include "DailySalesReport.h"
#include "DateDialog.h"
#include "Db.h"
#include "DepartmentPaysReport.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "MainWidget.h"
#include "Reporter.h"
#include "Sales.h"
#include "StockLevelReport.h"
#include "TillFixture.h"
#include "Utility.h"
#include "VoidsReport.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QSqlError>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

// The sales reports over a period on each engine, all read from one shop:
// March 2016 with lines at 15:30 on its last day and the next day's lines,
// an invoice whose lines a cash-up archived while its posting stayed live,
// another archived with its posting, a quote, a voided invoice, refunds, a
// receipt of cash and card settling lines of two departments, a coupon
// receipt, a document rounding, and a receipt numbered like the quote.
class SalesReportsTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the first two run once around the whole class, the other
    // two around each test or data row. The remaining slots run in the order declared, and a slot
    // ending in _data supplies the rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void purchases();
    void expenditure();
    void voids();
    void departmentPays_data();
    void departmentPays();
    void departmentPaysEmptyRange();
    void departmentPaysAsPrinted_data();
    void departmentPaysAsPrinted();
    void departmentPaysByPosting();
    void expenditureAsPrinted();
    void dailySales_data();
    void dailySales();
    void commission();
    void commissionSharedCode();
    void stockLevels_data();
    void stockLevels();
    void reportsInTheTill_data();
    void reportsInTheTill();
    void reportsRefusedWithoutTheRight();

private:
    // March 2016, with neighbouring documents just outside the month. Nearly every expected figure
    // in the March tests is a sum over these rows, so a new row here shifts several tests at once.
    void fillShop();
    // June 2018: documents as they printed, whose figures a sum of their
    // lines or of their amounts would miss.
    void fillJune();
    // The tax mode and names of the store row.
    void setTaxMode(const char* mode, const QString& name1, const QString& name2);

    // A report's markup boiled down to strings. Kept as text so that number formatting, such as
    // 3.50 against 3.5, is part of what a test checks.
    struct Parsed
    {
        // The attributes of the head element by name: title, column headings, alignment, export
        // and the like.
        QMap<QString, QString> head;
        // The part after # is the item's visual attribute, which the viewer shows as colour; it is
        // empty when the item has none.
        QStringList rows; // "cell|cell#visual"
    };
    // Never fails outright: broken markup shows up as an extra row, so any comparison of rows
    // catches it.
    static Parsed parse(const QString& markup);
    // The payments by department rows over the days; the error alone when
    // the report failed.
    static QStringList paysRows(const QDate& from, const QDate& until);

    // Built by the first test that needs the window and kept for the later ones. Tests that need
    // it check for null first, so that each can also be run alone.
    std::unique_ptr<Sales> till;
};

namespace {

// The period is inclusive of both days. The last day needs care: documents at 15:30 on 31 March
// must count, while one at midnight on 1 April must not.
const QDate first(2016, 3, 1);
const QDate last(2016, 3, 31);

} // namespace

// The order matters: the database and shop must exist before the fills insert rows, and the action
// log is switched on because the window tests read the Actions table to see what was logged.
void SalesReportsTest::initTestCase()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    newUtility();
    setLogin(QStringLiteral("Admin"));
    setActionLog(true);
    fillShop();
    fillJune();
}

void SalesReportsTest::cleanupTestCase()
{
    // The window goes before the shop it works on is closed.
    till.reset();
    closeShop();
}

void SalesReportsTest::init()
{
    prompt->clear();
}

// Runs after each data row too. It fails a test that raised a prompt nobody scripted, left a
// scripted answer unused, or ended with the busy cursor still set, so the test bodies need not
// check these themselves.
void SalesReportsTest::cleanup()
{
    QCOMPARE(prompt->unexpected(), 0);
    QCOMPARE(prompt->pending(), 0);
    QVERIFY(!QApplication::overrideCursor());
}

void SalesReportsTest::fillShop()
{
    // Account 1 is the CASH account, which the shop already has, so these start at 2. The
    // ampersand and angle brackets in the first name test that the markup escapes its values:
    // without that, parse would report an error.
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (2, 'ACME & <SONS>'), "
                       "(3, 'BETA'), (4, 'GAMMA')"));
    // The lines carry the SP code, not the name. SAM's code is SM, so a commission report that
    // matched on names would lose him, and no one here has the code XX used on invoice 116.
    sql(QStringLiteral("INSERT INTO Personel (Name, SP, Commision) VALUES ('JO', 'JO', 10), "
                       "('SAM', 'SM', 5)"));

    // Invoices: number, date, account, the rates of tax 1 and 2.
    const QString invoice =
        QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2) "
                       "VALUES (?, ?, ?, 'C', 0.15, 0.05)");
    // Invoice 107 falls on the first instant of April, the tightest check of the upper bound.
    // Invoices 100 and 107 lie on either side of March and must stay out of its reports.
    const std::tuple<int, const char*, int> invoices[] = {
        {100, "2016-02-20 10:00:00", 2}, {101, "2016-03-10 10:00:00", 2},
        {102, "2016-03-12 11:00:00", 4}, {103, "2016-03-12 12:00:00", 4},
        {104, "2016-03-14 09:00:00", 1}, {105, "2016-03-31 15:30:00", 1},
        {106, "2016-03-31 15:30:00", 2}, {107, "2016-04-01 00:00:00", 2},
        {108, "2016-03-15 09:00:00", 4}, {109, "2016-03-16 09:00:00", 1},
        {110, "2016-03-11 09:00:00", 2}, {111, "2016-03-11 10:00:00", 2},
        {112, "2016-03-20 09:00:00", 2}, {113, "2016-03-05 09:00:00", 3},
        {114, "2016-03-25 09:00:00", 3}, {115, "2016-03-31 09:00:00", 1},
        {116, "2016-03-31 12:00:00", 4}};
    // Lets the lines below take their invoice's time, so the two cannot drift apart. A line naming
    // an invoice that is not in the list above would get an empty date.
    QHash<int, QString> dated;
    for (const auto& [number, when, account] : invoices) {
        sql(invoice, {number, QString::fromLatin1(when), account});
        dated.insert(number, QString::fromLatin1(when));
    }

    // Lines: archived, invoice, salesperson, quantity, category, department,
    // code, price, cost, description, taxes; dated as their invoice.
    struct Line
    {
        // Chooses the table, InvoiceItemArchive or InvoiceItem. It is set apart from the flag on
        // the posting, so that a line can be archived while its posting is live, as for invoice
        // 108.
        bool archived;
        int invoice;
        const char* sp;
        double quantity;
        const char* category;
        const char* department;
        const char* code;
        // For the whole line, not per unit, and so is the cost. Invoice 101 has bread at 70 and
        // milk at 30, and its posting is 100 whatever the quantities.
        double price;
        double cost;
        const char* description;
        // Y or N: whether the line bears the tax, at the rate held on its invoice. Only invoices
        // 102 and 103 have taxed lines here.
        const char* tax1;
        const char* tax2;
    };
    // The amounts are chosen so that a wrongly counted document shows: 999 on the February
    // invoice, for example, would stand out in any March sum. Refund lines carry quantity, price
    // and cost all negative, so plain sums take them off. The note on invoice 106 has no price and
    // must not make a row in the daily sales.
    const Line lines[] = {
        {false, 100, "JO", 1, "Inventory", "BAKERY", "B1", 999, 600, "BREAD", "N", "N"},
        {false, 101, "JO", 2, "Inventory", "BAKERY", "B1", 70, 42, "BREAD", "N", "N"},
        {false, 101, "SM", 3, "Inventory", "DAIRY", "D1", 30, 18, "MILK", "N", "N"},
        {false, 102, "JO", 1, "Inventory", "SPIRITS", "W1", 115, 80, "WINE", "Y", "N"},
        {false, 103, "JO", 1, "Inventory", "TOBACCO", "C2", 120, 90, "CIGARS", "Y", "Y"},
        {false, 104, "SM", 1, "Inventory", "SUNDRY", "S1", 10.02, 6, "SOAP", "N", "N"},
        {false, 105, "SM", 1, "Inventory", "SUNDRY", "S2", 20, 12, "CANDLE", "N", "N"},
        {false, 106, "JO", 3, "Inventory", "BAKERY", "B1", 30, 18, "BREAD", "N", "N"},
        {false, 106, "JO", 1, "Note", "BAKERY", "", 0, 0, "THANK YOU", "N", "N"},
        {false, 107, "JO", 1, "Inventory", "BAKERY", "B1", 10, 6, "BREAD", "N", "N"},
        {true, 108, "JO", 2, "Inventory", "DAIRY", "D1", 20, 12, "MILK", "N", "N"},
        {true, 109, "SM", 1, "Inventory", "DELI", "C1", 10, 7, "CHEESE", "N", "N"},
        {false, 110, "JO", 5, "Inventory", "BAKERY", "B1", 50, 30, "BREAD", "N", "N"},
        {false, 111, "JO", 7, "Inventory", "BAKERY", "B1", 70, 42, "BREAD", "N", "N"},
        {false, 112, "JO", -1, "Inventory", "BAKERY", "B1", -10, -6, "BREAD", "N", "N"},
        {true, 113, "SM", 1, "Inventory", "DELI", "C1", 40, 28, "CHEESE", "N", "N"},
        {false, 114, "SM", -1, "Inventory", "DELI", "C1", -40, -28, "CHEESE", "N", "N"},
        {true, 115, "JO", 1.005, "Inventory", "DAIRY", "D1", 15, 9, "MILK", "N", "N"},
        {false, 116, "XX", 1, "Inventory", "DAIRY", "D1", 10, 6, "MILK", "N", "N"},
    };
    // One run of numbers, from 1001 on, serves both tables, so a live line and an archived one
    // never share a number.
    int lineNo = 1000;
    for (const Line& l : lines)
        sql(QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, MyDate, SP, Quantity, "
                           "Category, Department, Code, Price, Cost, Description, Tax1, Tax2) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(l.archived ? QStringLiteral("InvoiceItemArchive")
                                : QStringLiteral("InvoiceItem")),
            {++lineNo, l.invoice, dated.value(l.invoice), l.sp, l.quantity, l.category,
             l.department, l.code, l.price, l.cost, l.description, l.tax1, l.tax2});

    // Postings: archived, account, code, date, amount, number, rounding,
    // the receipt that settled it.
    struct Posting
    {
        // Chooses JournalArchive or Journal, independently of where the invoice's lines are.
        bool archived;
        int account;
        const char* code;
        const char* when;
        // Signed: invoices add to what the client owes, receipts and refunds take off. It includes
        // the rounding, so invoice 104 at 10.02 with 0.02 of rounding is due at 10.00, which is
        // what its receipt takes.
        double amount;
        int number;
        double rounding;
        // Number of the receipt that paid the invoice, or 0. One receipt can settle several: 100
        // and 101 both point at 501.
        int crossRef;
    };
    // Number 110 appears twice, as ACME's quote and as a receipt of 5, so a report that joins on
    // the number alone would mix them up. Receipt 506 is posted on 2 April for an invoice of 31
    // March, which counts as a March sale but not as a March payment.
    const Posting postings[] = {
        {false, 2, "I", "2016-02-20 10:00:00", 999, 100, 0, 501},
        {false, 2, "I", "2016-03-10 10:00:00", 100, 101, 0, 501},
        {false, 2, "R", "2016-03-10 10:05:00", -100, 501, 0, 0},
        {false, 4, "I", "2016-03-12 11:00:00", 115, 102, 0, 502},
        {false, 4, "R", "2016-03-12 11:05:00", -115, 502, 0, 0},
        {false, 4, "I", "2016-03-12 12:00:00", 120, 103, 0, 503},
        {false, 4, "R", "2016-03-12 12:05:00", -120, 503, 0, 0},
        {false, 1, "I", "2016-03-14 09:00:00", 10.02, 104, 0.02, 504},
        {false, 1, "R", "2016-03-14 09:05:00", -10, 504, 0, 0},
        {false, 1, "I", "2016-03-31 15:30:00", 20, 105, 0, 505},
        {false, 1, "R", "2016-03-31 15:35:00", -20, 505, 0, 0},
        {false, 2, "I", "2016-03-31 15:30:00", 30, 106, 0, 506},
        {false, 2, "R", "2016-04-02 10:00:00", -30, 506, 0, 0},
        {false, 2, "I", "2016-04-01 00:00:00", 10, 107, 0, 0},
        {false, 4, "I", "2016-03-15 09:00:00", 20, 108, 0, 0},
        {true, 1, "I", "2016-03-16 09:00:00", 10, 109, 0, 509},
        {true, 1, "R", "2016-03-16 09:05:00", -10, 509, 0, 0},
        {false, 2, "Q", "2016-03-11 09:00:00", 50, 110, 0, 0},
        {false, 2, "VI", "2016-03-11 10:00:00", 70, 111, 0, 0},
        {false, 2, "RF", "2016-03-20 09:00:00", -10, 112, 0, 0},
        {false, 2, "R", "2016-03-20 10:00:00", -5, 110, 0, 0},
        {true, 3, "I", "2016-03-05 09:00:00", 40, 113, 0, 0},
        {false, 3, "RF", "2016-03-25 09:00:00", -40, 114, 0, 0},
        {true, 1, "I", "2016-03-31 09:00:00", 15, 115, 0, 0},
        {false, 4, "I", "2016-03-31 12:00:00", 10, 116, 0, 0},
    };
    for (const Posting& p : postings)
        sql(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, MyNumber, "
                           "Rounding, Status, CrossRef) VALUES (?, ?, ?, ?, ?, ?, 'P', ?)")
                .arg(p.archived ? QStringLiteral("JournalArchive") : QStringLiteral("Journal")),
            {p.account, p.code, p.when, p.amount, p.number, p.rounding, p.crossRef});

    // Receipts: number, account, cash, card, coupon; dated as their posting.
    const std::tuple<int, int, double, double, double> receipts[] = {
        {501, 2, 60, 40, 0}, {502, 4, 115, 0, 0}, {503, 4, 120, 0, 0}, {504, 1, 10, 0, 0},
        {505, 1, 0, 0, 20},  {506, 2, 30, 0, 0},  {509, 1, 10, 0, 0},  {110, 2, 5, 0, 0}};
    // Each row gets the same date, 20 March, whatever the day of its R posting. Receipt 506 is
    // posted on 2 April, so leaving it out of the March payments works only if the report goes by
    // the posting's date and not by this one.
    for (const auto& [number, account, cash, card, coupon] : receipts)
        sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                           "CardAmount, CouponAmount) VALUES (?, ?, ?, ?, ?, ?)"),
            {number, QStringLiteral("2016-03-20 10:00:00"), account, cash, card, coupon});

    // Entered out of date order, while the report is expected in date order. Rows on 29 February
    // and 1 April sit just outside the period, rows on the 1st and the 31st just inside.
    const QString voidRow = QStringLiteral(
        "INSERT INTO Voids (MyDate, Who, DocType, Number, Reason) VALUES (?, ?, ?, ?, ?)");
    sql(voidRow, {"2016-02-29", "SAM", "I", 99, "OLD"});
    sql(voidRow, {"2016-03-31", "JO", "R", 507, "DOUBLE & <TAPED>"});
    sql(voidRow, {"2016-03-01", "SAM", "I", 111, "WRONG CLIENT"});
    sql(voidRow, {"2016-03-15", "JO", "X", 12, "ODD"});
    sql(voidRow, {"2016-04-01", "SAM", "I", 200, "LATE"});

    // The catalogue: quantity, reorder level and quantity on order.
    const QString item = QStringLiteral(
        "INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Quantity, ReOrder, "
        "OnOrder, Price, Cost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Entered out of code order too, because the viewer is expected to sort. The four items cover
    // the row colours: nothing in stock, at the reorder level, above it, and in stock with no
    // reorder level.
    sql(item, {"D1", "DAIRY", "MILK", "L", 6, 5, 0, 10, 6});
    sql(item, {"B1", "BAKERY", "BREAD", "EACH", 5, 5, 1, 10, 6});
    sql(item, {"D2", "DAIRY", "CREAM & <FRESH>", "L", 7.495, 0, 0, 4, 2});
    sql(item, {"A1", "BAKERY", "BAGEL", "EACH", 0, 0, 0, 5, 3});
}

// Kept in another year from the March data, so that neither set can reach into the other's
// periods. The client accounts follow on from those of fillShop, which must run first if numbers
// are ever shared out differently.
void SalesReportsTest::fillJune()
{
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (5, 'DORA'), (6, 'ED'), "
                       "(7, 'FAY'), (8, 'GUS')"));
    // Invoices: number, the day its lines were rung up, account.
    const std::tuple<int, const char*, int> invoices[] = {{801, "2018-06-10 10:00:00", 5},
                                                          {802, "2018-06-10 11:00:00", 5},
                                                          {803, "2018-06-15 08:00:00", 6},
                                                          {807, "2018-05-31 23:00:00", 5},
                                                          {808, "2018-06-01 08:00:00", 5}};
    for (const auto& [number, when, account] : invoices)
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, "
                           "Tax2) VALUES (?, ?, ?, 'C', 0.15, 0.05)"),
            {number, QString::fromLatin1(when), account});
    // A cent and a half of tax on each of two invoices; three departments
    // of one invoice; an invoice rung up the day before the month and
    // issued in it, another rung up in the month and issued the day after.
    const std::tuple<int, const char*, double, const char*> lines[] = {
        {801, "FRUIT", 0.10, "Y"}, {802, "FRUIT", 0.10, "Y"}, {803, "A", 1, "N"},
        {803, "B", 1, "N"},        {803, "C", 1, "N"},        {807, "D", 5, "N"},
        {808, "E", 2, "N"}};
    // The number and date are selected from the invoice, so the line carries the time it was rung
    // up and not that of the posting. Were the invoice missing, the SELECT would find nothing and
    // no line would be added, without an error.
    for (const auto& [number, department, price, tax1] : lines)
        sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, SP, Quantity, "
                           "Category, Department, Code, Price, Cost, Description, Tax1, Tax2) "
                           "SELECT MyNumber, MyDate, 'JO', 1, 'Inventory', ?, 'X', ?, 0, 'ITEM', "
                           "?, 'N' FROM Invoice WHERE MyNumber=?"),
            {QString::fromLatin1(department), price, QString::fromLatin1(tax1), number});
    // Postings: account, code, day, amount, number, rounding, receipt.
    const std::tuple<int, const char*, const char*, double, int, double, int> postings[] = {
        {5, "I", "2018-06-10 10:00:00", 0.12, 801, 0, 901},
        {5, "I", "2018-06-10 11:00:00", 0.12, 802, 0, 901},
        {5, "R", "2018-06-10 11:05:00", -0.24, 901, 0, 0},
        {6, "I", "2018-06-15 09:00:00", 3, 803, 0, 902},
        {6, "R", "2018-06-15 09:05:00", -3, 902, 0, 0},
        {5, "I", "2018-06-01 09:00:00", 5, 807, 0, 903},
        {5, "R", "2018-06-01 09:05:00", -5, 903, 0, 0},
        {5, "I", "2018-06-02 09:00:00", 2, 808, 0, 904},
        {5, "R", "2018-06-02 09:05:00", -2, 904, 0, 0},
        {6, "I", "2018-06-16 09:00:00", 6.33, 804, 0.03, 0},
        {7, "RF", "2018-06-20 09:00:00", -4, 805, 0, 0},
        {8, "I", "2018-06-21 09:00:00", 27.60, 806, 1.60, 0}};
    for (const auto& [account, code, when, amount, number, rounding, crossRef] : postings)
        sql(QStringLiteral(
                "INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                "MyNumber, Rounding, Status, CrossRef) VALUES (?, ?, ?, ?, ?, ?, 'P', ?)"),
            {account, QString::fromLatin1(code), QString::fromLatin1(when), amount, number,
             rounding, crossRef});
    // Receipt 901 pays two invoices at once. Receipt 902 takes 1 in cash and 2 by card for three
    // equal departments, a split that does not come out in whole cents.
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "CardAmount) VALUES (901, '2018-06-10 11:05:00', 5, 0.24, 0), "
                       "(902, '2018-06-15 09:05:00', 6, 1, 2), (903, '2018-06-01 09:05:00', 5, "
                       "5, 0), (904, '2018-06-02 09:05:00', 5, 2, 0)"));
}

void SalesReportsTest::setTaxMode(const char* mode, const QString& name1, const QString& name2)
{
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1Name=?, Tax2Name=?"),
        {QString::fromLatin1(mode), name1, name2});
    // A new utility is made after the row has changed, and then needs its login and action log set
    // again, as in initTestCase.
    newUtility();
    setLogin(QStringLiteral("Admin"));
    setActionLog(true);
}

SalesReportsTest::Parsed SalesReportsTest::parse(const QString& markup)
{
    // Walks the start tags only. The reader undoes the escaping, so the strings compared hold the
    // plain & and < of the data.
    Parsed p;
    QXmlStreamReader r(markup);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("head")) {
            for (const QXmlStreamAttribute& at : a)
                p.head.insert(at.name().toString(), at.value().toString());
        } else if (r.name() == QLatin1String("item")) {
            QStringList cells;
            // Cells are numbered from col0 without gaps, and the first missing number ends the
            // row. An empty cell still counts, because the attribute is there.
            for (int c = 0; a.hasAttribute(QStringLiteral("col%1").arg(c)); ++c)
                cells << a.value(QStringLiteral("col%1").arg(c)).toString();
            p.rows << cells.join(QLatin1Char('|')) + QLatin1Char('#') +
                          a.value(QStringLiteral("visual")).toString();
        }
    }
    // Added as a row rather than asserted, since the QtTest macros return without a value and
    // cannot be used in a function that returns one. The reader's message then appears in the
    // failed comparison.
    if (r.hasError())
        p.rows << QStringLiteral("ERROR ") + r.errorString();
    return p;
}

QStringList SalesReportsTest::paysRows(const QDate& from, const QDate& until)
{
    DepartmentPaysReport::Result result;
    QSqlQuery q = DepartmentPaysReport::read(&result, from, until);
    // The error text becomes the only row, so a failed query shows its reason where the rows were
    // expected.
    if (q.lastError().isValid())
        return {Db::errorText(q)};
    return parse(DepartmentPaysReport::markup(result, from, until)).rows;
}

// The until day's 15:30 lines count and the next day's do not; the line
// archived with its posting still live counts; quotes and voids do not; a
// refund takes its quantity off; one row per client and description.
void SalesReportsTest::purchases()
{
    QList<ClientPurchasesReport::Row> rows;
    QSqlQuery q = ClientPurchasesReport::read(&rows, first, last);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    const Parsed p = parse(ClientPurchasesReport::markup(rows));
    QCOMPARE(p.head.value(QStringLiteral("title")), QStringLiteral("Clients Purchases Report"));
    QCOMPARE(p.head.value(QStringLiteral("columns")), QStringLiteral("4"));
    QCOMPARE(p.head.value(QStringLiteral("export")), QStringLiteral("enabled"));
    QCOMPARE(p.head.value(QStringLiteral("col3align")), QStringLiteral("right"));
    // ACME's bread is 2 from invoice 101 and 3 from 106, less 1 for refund 112, which makes 4.
    // GAMMA's milk adds the archived line of 2 to the live one of 1. BETA's cheese comes to 0 and
    // is still listed: unlike the expenditure report, this one keeps rows of zero. The order is by
    // description, then by client name.
    QCOMPARE(p.rows, (QStringList{"ACME & <SONS>|2|BREAD|4#0", "CASH|1|CANDLE|1#0",
                                  "BETA|3|CHEESE|0#0", "CASH|1|CHEESE|1#0", "GAMMA|4|CIGARS|1#0",
                                  "CASH|1|MILK|1.005#0", "ACME & <SONS>|2|MILK|3#0",
                                  "GAMMA|4|MILK|3#0", "CASH|1|SOAP|1#0", "GAMMA|4|WINE|1#0"}));
}

// Both journals summed per account before the filter: BETA's invoice,
// archived at a cash-up, and its later refund come to nothing and leave it
// out; receipts (one numbered like the quote) never count; the cash
// account's invoice counts as due, its rounding off.
void SalesReportsTest::expenditure()
{
    QList<ClientExpenditureReport::Row> rows;
    QSqlQuery q = ClientExpenditureReport::read(&rows, first, last);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    const Parsed p = parse(ClientExpenditureReport::markup(rows));
    QCOMPARE(p.head.value(QStringLiteral("title")), QStringLiteral("Clients Expenditure Report"));
    QCOMPARE(p.head.value(QStringLiteral("col2align")), QStringLiteral("right"));
    // CASH is 10.00 for invoice 104 without its rounding, 20 for 105, and 10 and 15 from the
    // archive, 55.00 in all. ACME is 100 and 30 less the refund of 10. GAMMA is 115, 120, 20 and
    // 10.
    QCOMPARE(p.rows,
             (QStringList{"CASH|1|55.00#0", "ACME & <SONS>|2|120.00#0", "GAMMA|4|265.00#0"}));
}

// Voids of both end days, none of the days around; other types read as
// receipts; no export.
void SalesReportsTest::voids()
{
    QList<VoidsReport::Row> rows;
    QSqlQuery q = VoidsReport::read(&rows, first, last);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    const Parsed p = parse(VoidsReport::markup(rows));
    QCOMPARE(p.head.value(QStringLiteral("title")), QStringLiteral("Voids Report"));
    QVERIFY(!p.head.contains(QStringLiteral("export")));
    // Type X on 15 March has no name of its own and is worded as a receipt.
    QCOMPARE(p.rows, (QStringList{"2016-03-01|SAM|Invoice # 111|WRONG CLIENT#0",
                                  "2016-03-15|JO|Receipt # 12|ODD#0",
                                  "2016-03-31|JO|Receipt # 507|DOUBLE & <TAPED>#0"}));
}

// Each row sets the tax mode, the two tax names and one setting that changes a column heading,
// then lists the closing rows expected. The department rows are the same for all three, so the
// test holds them itself.
void SalesReportsTest::departmentPays_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<bool>("zeruza");
    QTest::addColumn<QString>("eftHeading");
    // In the order the test reads them: index 0 for SPIRITS, 1 and 2 for TOBACCO.
    QTest::addColumn<QList<double>>("taxes"); // SPIRITS tax 1, TOBACCO tax 1 and 2, in cash
    QTest::addColumn<QStringList>("totals");

    const QString zeros = QStringLiteral("|0.00|0.00|0.00|0.00|0.00");
    // The tax is inside the price: 115 at 15% holds 15, and 120 at 15% and 5% together holds 15
    // and 5. Cash of 315.02 less these 35.00 leaves 280.02. The second tax has no name and so no
    // row of its own, yet it is part of the last row: 315.02 less 0.02 of rounding is 315.00.
    QTest::newRow("inclusive, first tax named")
        << "I"
        << "VAT"
        << "" << false << "EFT" << QList<double>{15, 15, 5}
        << QStringList{"Totals Excl.|280.02|40.00|0.00|0.00|20.00|0.00#4",
                       "VAT|30.00" + zeros + "#4", "Rounding|-0.02" + zeros + "#2",
                       "Totals|315.00|40.00|0.00|0.00|20.00|0.00#4"};
    // The tax comes on top: 15% of 115 is 17.25, and 120 bears 18 and 6. So 315.02 with 35.25 and
    // 6.00 added and 0.02 of rounding taken off gives 356.25.
    QTest::newRow("exclusive, both named, on account")
        << "E"
        << "VAT"
        << "LEVY" << true << "On Acc" << QList<double>{17.25, 18, 6}
        << QStringList{"Totals Excl.|315.02|40.00|0.00|0.00|20.00|0.00#4",
                       "VAT|35.25" + zeros + "#4", "LEVY|6.00" + zeros + "#4",
                       "Rounding|-0.02" + zeros + "#2",
                       "Totals|356.25|40.00|0.00|0.00|20.00|0.00#4"};
    // With neither tax named, the rows for the taxes and for the total without them both drop out,
    // and the closing total is the cash less tax and rounding: 315.02 less 35.00 less 0.02.
    QTest::newRow("inclusive, no tax named")
        << "I"
        << ""
        << "" << false << "EFT" << QList<double>{15, 15, 5}
        << QStringList{"Rounding|-0.02" + zeros + "#2",
                       "Totals|280.00|40.00|0.00|0.00|20.00|0.00#4"};
}

// Receipt 501 (60.00 cash, 40.00 card) spreads invoice 101 over BAKERY and
// DAIRY; the February invoice it also settles and the invoice paid in April
// stay out; the coupon receipt at 15:35 on the last day counts; invoice
// 104's rounding of 0.02 paid in cash is the rounding row. Taxes come out
// of the invoices' own rates.
void SalesReportsTest::departmentPays()
{
    QFETCH(QString, mode);
    QFETCH(QString, name1);
    QFETCH(QString, name2);
    QFETCH(bool, zeruza);
    QFETCH(QString, eftHeading);
    QFETCH(QList<double>, taxes);
    QFETCH(QStringList, totals);
    setTaxMode(qPrintable(mode), name1, name2);
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), zeruza);

    DepartmentPaysReport::Result result;
    QSqlQuery q = DepartmentPaysReport::read(&result, first, last);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    // Switched off before the checks that follow, because a failed QCOMPARE leaves the function at
    // once and would carry the setting over into later tests. It is switched on again just for the
    // markup.
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), false);
    // Compared in whole cents, as the taxes are computed doubles and need not match exactly. Index
    // 0 is the cash share, the first of the payment columns.
    QCOMPARE(qRound(result.departments.value("SPIRITS").tax1[0] * 100), qRound(taxes[0] * 100));
    QCOMPARE(qRound(result.departments.value("TOBACCO").tax1[0] * 100), qRound(taxes[1] * 100));
    QCOMPARE(qRound(result.departments.value("TOBACCO").tax2[0] * 100), qRound(taxes[2] * 100));

    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), zeruza);
    const Parsed p = parse(DepartmentPaysReport::markup(result, first, last));
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), false);
    // XML turns a bare line break inside an attribute into a space when read, so this matches only
    // if the markup writes the break as a character reference.
    QCOMPARE(p.head.value(QStringLiteral("title")),
             QStringLiteral("Payment by Department Report\n2016-03-01 - 2016-03-31"));
    QCOMPARE(p.head.value(QStringLiteral("col4")), eftHeading);
    QCOMPARE(p.head.value(QStringLiteral("col6")), QStringLiteral("Write Off's"));
    QCOMPARE(p.head.value(QStringLiteral("sorting")), QStringLiteral("false"));
    const QString none = QStringLiteral("|0.00|0.00|0.00|0.00");
    // Invoice 101 was paid 60% in cash and 40% by card, so bread at 70 splits into 42 and 28, and
    // milk at 30 into 18 and 12. SUNDRY has 10.02 in cash from invoice 104 and 20 by coupon from
    // 105.
    QStringList expected{"BAKERY|42.00|28.00" + none + "#0",
                         "DAIRY|18.00|12.00" + none + "#0",
                         "DELI|10.00|0.00" + none + "#0",
                         "SPIRITS|115.00|0.00" + none + "#0",
                         "SUNDRY|10.02|0.00|0.00|0.00|20.00|0.00#0",
                         "TOBACCO|120.00|0.00" + none + "#0"};
    QCOMPARE(p.rows, expected + totals);
    setTaxMode("I", QStringLiteral("VAT"), QString());
}

// From after until: no departments, totals of zeros.
void SalesReportsTest::departmentPaysEmptyRange()
{
    DepartmentPaysReport::Result result;
    // The days are swapped on purpose. The query must succeed and find nothing, and the closing
    // rows must still be written.
    QSqlQuery q = DepartmentPaysReport::read(&result, last, first);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    const QString zeros = QStringLiteral("|0.00|0.00|0.00|0.00|0.00|0.00");
    QCOMPARE(parse(DepartmentPaysReport::markup(result, last, first)).rows,
             (QStringList{"Totals Excl." + zeros + "#4", "VAT" + zeros + "#4",
                          "Rounding" + zeros + "#2", "Totals" + zeros + "#4"}));
}

void SalesReportsTest::departmentPaysAsPrinted_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("totals"); // Totals Excl., VAT, Totals: cash|card

    // Prices that include 15% hold 0.013 in each 0.10, printed as 0.01, so two invoices make 0.02
    // and leave 1.18 of the 1.20 in cash. On top, each bears 0.02, which makes 0.04 and a total of
    // 1.24.
    QTest::newRow("inclusive") << "I" << QStringList{"1.18|2.00", "0.02|0.00", "1.20|2.00"};
    QTest::newRow("exclusive") << "E" << QStringList{"1.20|2.00", "0.04|0.00", "1.24|2.00"};
}

// The taxes as the invoices printed them, each rounded on its invoice; a
// receipt of cash and card shares every department so that the rows add
// up to what each kind took.
void SalesReportsTest::departmentPaysAsPrinted()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, totals);
    setTaxMode(qPrintable(mode), QStringLiteral("VAT"), QString());
    const QString none = QStringLiteral("|0.00|0.00|0.00|0.00#");
    // A third of 1.00 in cash is 0.33 for each department, and the cent left over goes to A. Each
    // card share is then the rest of the department's 1.00, so the columns add up to 1.00 and 2.00
    // as well as the rows.
    QCOMPARE(paysRows(QDate(2018, 6, 10), QDate(2018, 6, 15)),
             (QStringList{"A|0.34|0.66" + none + "0", "B|0.33|0.67" + none + "0",
                          "C|0.33|0.67" + none + "0", "FRUIT|0.20|0.00" + none + "0",
                          "Totals Excl.|" + totals[0] + none + "4", "VAT|" + totals[1] + none + "4",
                          "Rounding|0.00|0.00" + none + "2", "Totals|" + totals[2] + none + "4"}));
    setTaxMode("I", QStringLiteral("VAT"), QString());
}

// An invoice counts with all its lines on the day of its posting: the one
// rung up the day before counts whole, the one rung up that day and
// issued the next does not.
void SalesReportsTest::departmentPaysByPosting()
{
    const QString none = QStringLiteral("|0.00|0.00|0.00|0.00|0.00#");
    // Only invoice 807 counts: its lines are from 31 May but it is posted on 1 June. Invoice 808
    // has lines of 1 June and a posting of 2 June, so department E must not appear.
    QCOMPARE(paysRows(QDate(2018, 6, 1), QDate(2018, 6, 1)),
             (QStringList{"D|5.00" + none + "0", "Totals Excl.|5.00" + none + "4",
                          "VAT|0.00" + none + "4", "Rounding|0.00" + none + "2",
                          "Totals|5.00" + none + "4"}));
}

// What the documents printed as due, their cash rounding off; a client of
// credit notes alone is listed with its minus.
void SalesReportsTest::expenditureAsPrinted()
{
    QList<ClientExpenditureReport::Row> rows;
    QSqlQuery q = ClientExpenditureReport::read(&rows, QDate(2018, 6, 1), QDate(2018, 6, 30));
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    // DORA is 0.12 twice, 5 and 2. ED is 3.00 and 6.33 less 0.03 of rounding, and GUS is 27.60
    // less 1.60.
    QCOMPARE(parse(ClientExpenditureReport::markup(rows)).rows,
             (QStringList{"DORA|5|7.24#0", "ED|6|9.30#0", "FAY|7|-4.00#0", "GUS|8|26.00#0"}));
}

void SalesReportsTest::dailySales_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("rows");
    // Bread at 15:30; milk archived with its posting and live, one row;
    // the note priced 0 left out.
    QTest::newRow("last day") << last
                              << QStringList{"B1|BAKERY|BREAD|3|18.00|30.00#0",
                                             "D1|DAIRY|MILK|2.005|15.00|25.00#0",
                                             "S2|SUNDRY|CANDLE|1|12.00|20.00#0",
                                             "||Totals||45.00|75.00#4"};
    QTest::newRow("archived, posting live")
        << QDate(2016, 3, 15)
        << QStringList{"D1|DAIRY|MILK|2|12.00|20.00#0", "||Totals||12.00|20.00#4"};
    // A day with documents but no sales still gets its totals row.
    QTest::newRow("quote and void only")
        << QDate(2016, 3, 11) << QStringList{"||Totals||0.00|0.00#4"};
}

void SalesReportsTest::dailySales()
{
    QFETCH(QDate, day);
    QFETCH(QStringList, rows);
    QList<DailySalesReport::Row> read;
    QSqlQuery q = DailySalesReport::read(&read, day);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    const Parsed p = parse(DailySalesReport::markup(read, day));
    QCOMPARE(p.head.value(QStringLiteral("title")),
             QStringLiteral("Stock Sales Report ") + day.toString(Qt::ISODate));
    QCOMPARE(p.rows, rows);
}

// Archived lines plain, live ones red; the archived line whose posting is
// still live counts; quotes, voids, refunds, February and an unknown
// salesperson do not.
void SalesReportsTest::commission()
{
    QList<CommissionReport::Row> rows;
    // Any day of the month will do: the report covers the whole of March, including lines from the
    // 5th, before this day, and from the 31st, after it.
    QSqlQuery q = CommissionReport::read(&rows, QDate(2016, 3, 9));
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    const Parsed p = parse(CommissionReport::markup(rows));
    QCOMPARE(p.head.value(QStringLiteral("title")), QStringLiteral("Sales Commission Report"));
    // JO's archived lines are 20 and 15, at 10%; his live ones are 70, 115, 120 and 30. SAM's are
    // 10 and 40 archived, and 30, 10.02 and 20 live, at 5%, where 3.001 prints as 3.00.
    QCOMPARE(p.rows, (QStringList{"JO|35.00|3.50#0", "SAM|50.00|2.50#0", "JO|335.00|33.50#2",
                                  "SAM|60.02|3.00#2"}));
}

// Two people under one salesperson code each have the code's whole sales,
// at their own rates.
void SalesReportsTest::commissionSharedCode()
{
    sql(QStringLiteral("INSERT INTO Personel (Name, SP, Commision) VALUES ('JOANNE', 'JO', 20)"));
    QList<CommissionReport::Row> rows;
    QSqlQuery q = CommissionReport::read(&rows, QDate(2016, 3, 9));
    // Removed before any check, since a failed one would return early and leave the extra person
    // for the tests that follow.
    sql(QStringLiteral("DELETE FROM Personel WHERE Name='JOANNE'"));
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    QCOMPARE(parse(CommissionReport::markup(rows)).rows,
             (QStringList{"JO|35.00|3.50#0", "JOANNE|35.00|7.00#0", "SAM|50.00|2.50#0",
                          "JO|335.00|33.50#2", "JOANNE|335.00|67.00#2", "SAM|60.02|3.00#2"}));
}

void SalesReportsTest::stockLevels_data()
{
    // The index of the button the question is answered with; 1 is also what closing the question
    // without a choice comes to.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QStringList>("rows");
    // Quantity, reorder level, on order: 0/0/0 red, 5/5/1 mid, 6/5/0 and
    // 7.495/0/0 plain; quantities to the three decimals stored. The viewer
    // sorts by code.
    QTest::newRow("detailed") << 0 << "DETAILED STOCK LEVELS"
                              << QStringList{
                                     "A1|BAKERY|BAGEL|EACH|0.00|0.00|5.00|3.00|0.00#2",
                                     "B1|BAKERY|BREAD|EACH|5.00|1.00|10.00|6.00|30.00#1",
                                     "D1|DAIRY|MILK|L|6.00|0.00|10.00|6.00|36.00#0",
                                     "D2|DAIRY|CREAM & <FRESH>|L|7.495|0.00|4.00|2.00|14.99#0"};
    QTest::newRow("closed: simple")
        << 1 << "SIMPLE STOCK LEVELS"
        << QStringList{"A1|BAKERY|BAGEL|EACH|0.00|0.00|#2", "B1|BAKERY|BREAD|EACH|5.00|1.00|#1",
                       "D1|DAIRY|MILK|L|6.00|0.00|#0", "D2|DAIRY|CREAM & <FRESH>|L|7.495|0.00|#0"};
}

// Through the till: the question, then the viewer.
void SalesReportsTest::stockLevels()
{
    QFETCH(int, answer);
    QFETCH(QString, logged);
    QFETCH(QStringList, rows);
    if (!till)
        till = std::make_unique<Sales>(nullptr, "sales");
    setMainWidget(till.get());
    // Both answers must be queued before the action is triggered, in the order they will be asked
    // for, because the trigger does not return until the viewer has closed.
    prompt->answerMessage(answer);
    QStringList shown;
    // Rows are read from the open viewer, as the user sees them after sorting, and copied into
    // strings because the dialog will not outlive the call. The cast is unchecked, so the second
    // prompt has to be the viewer.
    prompt->answerDialog([&shown](QDialog& d) {
        auto& viewer = static_cast<Reporter&>(d);
        for (const HkListItem* row : viewer.shownRows()) {
            QStringList cells;
            for (int i = 0; i < viewer.list->columnCount(); ++i)
                cells << row->text(i);
            shown << cells.join(QLatin1Char('|')) + QStringLiteral("#%1").arg(row->getAltVisual());
        }
        viewer.closePage();
        return viewer.result();
    });
    till->ViewReportsGroupStock_LevelsAction->trigger();
    const ScriptedPrompt::Shown question = prompt->shown().first();
    QCOMPARE(question.caption, QStringLiteral("Corvane Stock Level Report"));
    QCOMPARE(question.text, QStringLiteral("Detailed or Simple Stock Level Report ?"));
    QCOMPARE(question.buttons, (QStringList{"&Detailed", "&Simple"}));
    QCOMPARE(shown, rows);
    // The newest report entry, which must name the form that was chosen.
    QCOMPARE(value(QStringLiteral("SELECT Action FROM Actions WHERE Info='REPORT' "
                                  "ORDER BY id DESC"))
                 .toString(),
             logged);
}

void SalesReportsTest::reportsInTheTill_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QList<QDate>>("dates");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("title");
    // Total rows count as well: payments has six departments and four closing rows, daily sales
    // three items and one total.
    QTest::addColumn<int>("rows");
    const QList<QDate> march{first, last};
    QTest::newRow("purchases") << "viewReportsClientPurchasesAction" << march
                               << QStringList{"Client  purchases from ..",
                                              "Client purchases until .."}
                               << "CLIENT PURCHASES"
                               << "Clients Purchases Report" << 10;
    QTest::newRow("expenditure") << "viewReportsClientExpenditureAction" << march
                                 << QStringList{"Client  Expenditure from ..",
                                                "Client Expenditure until .."}
                                 << "CLIENT EXPENDITURE"
                                 << "Clients Expenditure Report" << 3;
    QTest::newRow("voids") << "ViewReportsGroupVoided_documentsAction" << march
                           << QStringList{"Voids from ..", "Voids until .."} << "VOIDS"
                           << "Voids Report" << 3;
    QTest::newRow("payments") << "ViewReportsGroupPayments_by_DepartmentAction" << march
                              << QStringList{"Department Performance from ..",
                                             "Department Performance until .."}
                              << "PAYMENTS PER DEPARTMENT"
                              << "Payment by Department Report\n2016-03-01 - 2016-03-31" << 10;
    QTest::newRow("daily") << "ViewReportsGroupDaily_Stock_SalesAction" << QList<QDate>{last}
                           << QStringList{"Stock Sales for .."} << "DAILY STOCK SALES"
                           << "Stock Sales Report 2016-03-31" << 4;
    // Another day of March than in the commission test, with the same four rows expected.
    QTest::newRow("commission") << "ViewReportsGroupCommisonsAction"
                                << QList<QDate>{QDate(2016, 3, 20)} << QStringList{"Report For"}
                                << "COMMISSION"
                                << "Sales Commission Report" << 4;
}

// Each menu entry logs, asks its dates under its captions and shows its
// report for the dates chosen.
void SalesReportsTest::reportsInTheTill()
{
    QFETCH(QString, entry);
    QFETCH(QList<QDate>, dates);
    QFETCH(QStringList, captions);
    QFETCH(QString, logged);
    QFETCH(QString, title);
    QFETCH(int, rows);
    if (!till)
        till = std::make_unique<Sales>(nullptr, "sales");
    setMainWidget(till.get());
    // One answer for each date, in the order asked. The dialog is answered as rejected and the
    // report is still expected, so the day is taken from the field however the dialog is closed.
    for (const QDate& day : std::as_const(dates))
        prompt->answerDialog([day](QDialog& d) {
            static_cast<DateDialog&>(d).dateEdit1->setDate(day);
            return int(QDialog::Rejected);
        });
    QString shownTitle;
    // Stays at -1 if the viewer never opens, which tells that apart from a viewer with no rows.
    int shownRows = -1;
    prompt->answerDialog([&](QDialog& d) {
        auto& viewer = static_cast<Reporter&>(d);
        shownTitle = viewer.textLabel1->text();
        shownRows = int(viewer.shownRows().size());
        viewer.closePage();
        return viewer.result();
    });
    // Looked up by object name, so renaming an action in the window breaks this at run time and
    // not when compiling.
    auto* action = till->findChild<QAction*>(entry);
    QVERIFY(action);
    action->trigger();

    QStringList asked;
    // The viewer is among the dialogs shown as well, so only the date dialogs are picked out.
    for (const ScriptedPrompt::Shown& s : prompt->shown())
        if (s.dialogClass == QLatin1String("DateDialog"))
            asked << s.caption;
    QCOMPARE(asked, captions);
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownRows, rows);
    QCOMPARE(value(QStringLiteral("SELECT Action FROM Actions WHERE Info='REPORT' "
                                  "ORDER BY id DESC"))
                 .toString(),
             logged);
}

// The right is read when the report runs, whatever the menu shows.
void SalesReportsTest::reportsRefusedWithoutTheRight()
{
    if (!till)
        till = std::make_unique<Sales>(nullptr, "sales");
    setMainWidget(till.get());
    // Counted once the window is up, so that nothing logged while building it can blur the
    // comparison.
    const int logged = value(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt();
    sql(QStringLiteral("UPDATE Personel SET Reports='N' WHERE Name='Admin'"));
    // Called directly by name, past the menu, to show that each report checks the right itself.
    // The QVERIFY proves only that the slot exists and was called; the refusal shows in the two
    // counts below.
    for (const char* slot :
         {"clientPurchasesReport", "clientExpenditureReport", "voidsReport", "departmentPaysReport",
          "dailySalesReport", "commissionReport", "stockLevelReport"})
        QVERIFY(QMetaObject::invokeMethod(till.get(), slot));
    // Given back before the comparisons, so that a failure there does not leave Admin without the
    // right.
    sql(QStringLiteral("UPDATE Personel SET Reports='Y' WHERE Name='Admin'"));
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), logged);
}

// Supplies main with an application object, which the widgets need. The moc output is included
// below it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(SalesReportsTest)
#include "tst_salesreports.moc"
