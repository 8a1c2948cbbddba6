/*
 * Checks the till's documents page against a fixed set of postings: which documents each period
 * lists, how their rows look, and what voiding, reprinting and pulling a quote do to the database
 * and the sale. The fixture builds a shop, fills both journal tables, fixes the clock and logs in
 * before every test; a test then opens a till on account 300 and drives it through its widgets or
 * slots. Answers to dialogs have to be queued on the prompt object before the action that raises
 * them. Results are mostly compared as short strings built from list rows or query results, so one
 * comparison covers a whole list.
 */
#include "DocPrint.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "ShopFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// A posting: table, code, date, amount, number, settling receipt.
struct Posting
{
    // Put into the INSERT as text, because a table name cannot be bound to a placeholder; the
    // other fields are bound as values.
    const char* table;
    const char* code;
    const char* date;
    // Signed as the journal keeps it: invoices and quotes above zero, receipts and credit notes
    // below.
    double amount;
    int number;
    // 0 stands for a document that no receipt has settled; the list is expected to show that as an
    // empty cell, not as a zero.
    int crossRef;
};

// ACME's history around mid-March 2026 (Sunday the 15th, Monday the 16th).
const Posting history[] = {
    {"Journal", "I", "2025-11-20 09:00:00", 40, 1, 0},   // old, unpaid
    {"Journal", "I", "2025-12-01 09:00:00", 60, 2, 57},  // last year, paid
    {"Journal", "I", "2026-03-15 10:00:00", 100, 3, 57}, // Sunday, paid
    {"Journal", "R", "2026-03-16 08:15:00", -100, 57, 0},
    {"Journal", "VR", "2026-03-08 12:00:00", -20, 58, 0},
    {"Journal", "VI", "2026-03-07 09:00:00", 15, 4, 0},
    {"Journal", "Q", "2026-02-20 09:00:00", 70, 5, 0},
    {"Journal", "RF", "2026-03-14 09:00:00", -30, 6, 0},
    {"Journal", "IA", "2026-03-16 00:00:00", 2, 0, 0},
    {"Journal", "IA", "2026-03-15 00:00:00", 2, 0, 0},
    // Moved by this morning's cash-up.
    {"JournalArchive", "I", "2026-03-16 07:00:00", 50, 7, 60},
    {"JournalArchive", "R", "2026-03-16 07:00:00", -50, 60, 0},
    {"JournalArchive", "Q", "2026-01-10 09:00:00", 80, 8, 0},
    {"JournalArchive", "RF", "2025-06-01 09:00:00", -5, 9, 0},
    {"JournalArchive", "IA", "2026-03-16 07:00:00", 3, 0, 0},
};

// A till whose inherited members are made public by the using declarations, so that the tests can
// call them and set qtyCheck directly. They name the base's own members and override nothing, so
// the behaviour under test stays that of Sales.
struct DocTill : Sales
{
    // The timer is stopped at once, so that it cannot fire while a dialog or a click is being
    // handled and change the page between two checks.
    DocTill() : Sales(nullptr, "sales") { timer->stop(); }
    using Sales::historyPeriod;
    using Sales::pullQuote;
    using Sales::qtyCheck;
    using Sales::showPastInvoice;
    using Sales::showPastQuote;
    using Sales::showPastReceipt;
    using Sales::showPastRefund;
    using Sales::voidInvoice;
    using Sales::voidReceipt;
};

// A list's document numbers, top to bottom.
QString numbers(const HkListView* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    // An empty list gives an empty string, which is what the "" entries in the data tables stand
    // for.
    return out.join(QLatin1Char(' '));
}

// Finds a row by the number in its first column and gives null when no row has it. Callers hand
// that null straight to setCurrentItem, where it means no current row, so a number from one list
// can be tried on all the others.
QTreeWidgetItem* rowOf(const HkListView* list, int number)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0).toInt() == number)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// A row's cells and look: "3|2026-03-15|100.00|57 visual 0 selectable".
QString cells(const HkListView* list, int number)
{
    // A missing row comes back as the word "none", so a comparison fails with a readable text
    // instead of a crash on a null row.
    const QTreeWidgetItem* row = rowOf(list, number);
    if (!row)
        return QStringLiteral("none");
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << row->text(c);
    // An empty last cell still leaves its separator: the unpaid invoice 1 reads
    // "1|2025-11-20|40.00| visual 0 selectable". The static_cast is unchecked and relies on the
    // list holding HkListItem rows; a list filled with plain tree items must not be passed here.
    return texts.join(QLatin1Char('|')) +
           QStringLiteral(" visual %1").arg(static_cast<const HkListItem*>(row)->getAltVisual()) +
           (row->flags() & Qt::ItemIsSelectable ? QStringLiteral(" selectable") : QString());
}

} // namespace

// The documents page of ACME (account 300) with Jo (cash account 5) logged
// in: the periods, the voids, the reprints and a quote pulled into the sale.
class DocPageTest : public ShopFixture
{
    Q_OBJECT

private slots:
    // QTest runs init before and cleanup after each test function and each data row, so a test may
    // change postings, clock or rights without putting them back for the next one.
    void init();
    void cleanup();

    // QTest calls the function ending in _data first, then the test of the same name once for each
    // row it added; the column names there must match the QFETCH names in the test.
    void periods_data();
    void periods();
    void rowCells();
    void noAccountNoRows();
    void rowsShownAgainTakeTheNewDocuments();

    void voids_data();
    void voids();

    void closedReprintWritesNothing_data();
    void closedReprintWritesNothing();

    void pulledQuote();
    void quoteLinesWhateverQtyCheck_data();
    void quoteLinesWhateverQtyCheck();

    void everyWayNeedsTheRight_data();
    void everyWayNeedsTheRight();

private:
    // The caller owns the till. Held in a local variable, it is destroyed when the test function
    // returns, which is before cleanup closes the shop.
    std::unique_ptr<DocTill> openTill(int entry);
    QString snapshot();
};

// Builds the state that the tests share. The order counts: the database and its accounts come
// first, then the postings that refer to them, and the right to view documents is granted before
// the login, so that Jo's session starts with it.
void DocPageTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop({{5, "JO'S CASH"}, {300, "ACME"}, {301, "BETA"}});
    for (const Posting& p : history)
        sql(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, MyNumber, "
                           "CrossRef) VALUES (300, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(p.table)),
            {QString::fromLatin1(p.code), QString::fromLatin1(p.date), p.amount, p.number,
             p.crossRef});
    // Another account's unpaid invoice of today.
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                       "VALUES (301, 'I', '2026-03-16 09:00:00', 10, 20)"));
    // Monday at 11:00, later than every posting in the history, so that by default no document
    // lies in the future. The periods test sets its own clock over this one.
    env->clock = QDateTime(QDate(2026, 3, 16), QTime(11, 0));
    sql(QStringLiteral("UPDATE Personel SET ViewDocuments='Y' WHERE Name='Jo'"));
    login();
}

void DocPageTest::cleanup()
{
    closeShop();
}

// The till with ACME selected and the page filled for a period entry.
std::unique_ptr<DocTill> DocPageTest::openTill(int entry)
{
    // The account is chosen before the lists are filled, since they show that account's documents.
    // The box is set as well as the argument, because historyPeriod goes by the entry the box
    // shows. It is called outright because a combo box does not signal a change when the index is
    // already the current one.
    auto till = std::make_unique<DocTill>();
    utils->setDetails(300);
    till->comboBox5->setCurrentIndex(entry);
    till->historyPeriod(entry);
    return till;
}

// What the documents' rows hold.
QString DocPageTest::snapshot()
{
    // Builds one text from four queries, a line for each row, so that a single comparison before
    // and after an action shows a changed status, e-mail address or posting, and also an added or
    // removed row.
    QStringList out;
    for (const char* sqlText :
         {"SELECT MyNumber, Status, Email FROM Invoice ORDER BY MyNumber",
          "SELECT MyNumber, Email FROM Receipt ORDER BY MyNumber",
          "SELECT AccountNumber, Description, MyNumber, Amount, CrossRef FROM Journal "
          "ORDER BY AccountNumber, MyNumber, Description",
          "SELECT COUNT(*) FROM Actions"}) {
        // The ORDER BY clauses keep the text independent of the order in which the database
        // returns rows. Journal rows that still tie, such as the two IA postings numbered 0, have
        // the same amount and cross reference, so their order makes no difference.
        QSqlQuery q = Db::exec(QString::fromLatin1(sqlText));
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            out << fields.join(QLatin1Char(' '));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// ------------------------------------------------------------------ periods

void DocPageTest::periods_data()
{
    // The entry is the index in the period box: 0 today, 1 this week, 2 this month, 3 this year, 4
    // forever. Each list is given as its numbers from top to bottom, so the order of the rows is
    // checked along with the choice of documents.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("invoices");
    QTest::addColumn<QString>("receipts");
    QTest::addColumn<QString>("quotes");
    QTest::addColumn<QString>("refunds");

    const QDate sunday(2026, 3, 15);
    // The two days differ in where the week begins. On Sunday the 15th it reaches back to the 8th,
    // which takes in receipt 58 and credit note 6; on Monday the 16th it reaches back to the 15th,
    // which leaves both out but keeps invoice 3.
    const QDate monday(2026, 3, 16);
    // The unpaid invoice 1 of last year is listed in every period.
    QTest::newRow("Sunday, today") << sunday << 0 << "3 1"
                                   << ""
                                   << ""
                                   << "";
    // Documents dated Monday, invoice 7 and receipts 57 and 60, are expected here although the
    // clock says Sunday: the week has a beginning but no end. "Today" does end with the day, so
    // receipt 57 is absent from the row above. Invoice 4 of the 7th falls one day before this week
    // and first appears under the month.
    QTest::newRow("Sunday, this week from the Sunday before") << sunday << 1 << "7 3 1"
                                                              << "60 58 57"
                                                              << ""
                                                              << "6";
    QTest::newRow("Sunday, this month") << sunday << 2 << "7 4 3 1"
                                        << "60 58 57"
                                        << ""
                                        << "6";
    // Quotes 5 of February and 8 of January come in with the year, the second of them from the
    // archive table.
    QTest::newRow("Sunday, this year") << sunday << 3 << "7 4 3 1"
                                       << "60 58 57"
                                       << "8 5"
                                       << "6";
    // Invoice 2 and credit note 9, both dated 2025, appear under this entry alone. Unlike invoice
    // 1 of the same year, invoice 2 is paid, so the shorter periods leave it out.
    QTest::newRow("Sunday, forever") << sunday << 4 << "7 4 3 2 1"
                                     << "60 58 57"
                                     << "8 5"
                                     << "9 6";
    // Archived this morning: not under "Today".
    QTest::newRow("Monday, today") << monday << 0 << "1"
                                   << "57"
                                   << ""
                                   << "";
    QTest::newRow("Monday, this week from the day before") << monday << 1 << "7 3 1"
                                                           << "60 57"
                                                           << ""
                                                           << "";
}

void DocPageTest::periods()
{
    QFETCH(QDate, today);
    QFETCH(int, entry);
    QFETCH(QString, invoices);
    QFETCH(QString, receipts);
    QFETCH(QString, quotes);
    QFETCH(QString, refunds);

    // The last second of the day, so that the whole of it has passed. It has to be set before
    // openTill, which fills the lists by this clock.
    env->clock = QDateTime(today, QTime(23, 59, 59));
    auto till = openTill(entry);
    QCOMPARE(numbers(till->InvoiceListView), invoices);
    QCOMPARE(numbers(till->ReceiptListView), receipts);
    QCOMPARE(numbers(till->QuoteListView), quotes);
    QCOMPARE(numbers(till->RefundListView), refunds);

    // Refilled from elsewhere: the entry the box shows, whatever is passed.
    till->historyPeriod(4 - entry);
    // With entry 0 the argument was 4, which would give "7 4 3 2 1" if it counted; on the Sunday
    // the list has to stay "3 1".
    QCOMPARE(numbers(till->InvoiceListView), invoices);
    QCOMPARE(numbers(till->RefundListView), refunds);
}

// Pins down the look of each kind of row. A voided document, 4 or 58, has visual 1 and cannot be
// selected. A receipt is stored as -100 and shown as 100.00, while a credit note keeps its sign,
// -30.00. Invoices alone have a fourth cell, for the receipt that settled them.
void DocPageTest::rowCells()
{
    auto till = openTill(4);
    QCOMPARE(cells(till->InvoiceListView, 3),
             QStringLiteral("3|2026-03-15|100.00|57 visual 0 selectable"));
    QCOMPARE(cells(till->InvoiceListView, 1),
             QStringLiteral("1|2025-11-20|40.00| visual 0 selectable"));
    // The cell after the amount is empty because this invoice has cross reference 0.
    QCOMPARE(cells(till->InvoiceListView, 4), QStringLiteral("4|2026-03-07|15.00| visual 1"));
    QCOMPARE(cells(till->ReceiptListView, 57),
             QStringLiteral("57|2026-03-16|100.00 visual 0 selectable"));
    QCOMPARE(cells(till->ReceiptListView, 58), QStringLiteral("58|2026-03-08|20.00 visual 1"));
    QCOMPARE(cells(till->RefundListView, 6),
             QStringLiteral("6|2026-03-14|-30.00 visual 0 selectable"));
    QCOMPARE(cells(till->QuoteListView, 8),
             QStringLiteral("8|2026-01-10|80.00 visual 0 selectable"));
}

void DocPageTest::noAccountNoRows()
{
    // The lists are filled for ACME first, so the zero counts below show that the rows were taken
    // away and not merely that none were added.
    auto till = openTill(4);
    utils->setDetails(-1);
    till->historyPeriod(0);
    for (const HkListView* list :
         {till->InvoiceListView, till->ReceiptListView, till->QuoteListView, till->RefundListView})
        QCOMPARE(list->topLevelItemCount(), 0);
}

// A list of as many rows as the next account's keeps them: each takes the
// new account's cells and look; nothing is left selected or current on the
// documents page, and every row is selected on the receipt page.
void DocPageTest::rowsShownAgainTakeTheNewDocuments()
{
    // These four and invoice 20 from init make five rows, the same number that ACME shows under
    // this entry. Keep the two counts equal when changing the history, or the rows shown again are
    // no longer what is tested.
    struct Row
    {
        const char* code;
        int number;
        int crossRef;
    };
    // BETA's five invoices against ACME's 7 4 3 2 1 (4 voided, 7, 3 and 2
    // paid): a voided row where ACME's is not and the other way round, and
    // no receipt where ACME's 2 has one. Both owe on two documents.
    for (const Row& r : {Row{"VI", 24, 0}, Row{"I", 23, 61}, Row{"I", 22, 61}, Row{"I", 21, 0}})
        sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "MyNumber, CrossRef) VALUES (301, ?, '2026-03-01 09:00:00', 5, ?, ?)"),
            {QString::fromLatin1(r.code), r.number, r.crossRef});
    // Row 3 is made current, which also selects it, so that there is a selection that could
    // wrongly survive the change of account.
    auto till = openTill(4);
    QCOMPARE(numbers(till->InvoiceListView), QStringLiteral("7 4 3 2 1"));
    till->InvoiceListView->setCurrentItem(rowOf(till->InvoiceListView, 3));
    QVERIFY(rowOf(till->InvoiceListView, 3)->isSelected());
    till->refreshReceipt(300);
    QCOMPARE(numbers(till->PayListView), QStringLiteral("1 6"));
    // Cleared so that the selection found on the receipt page at the end must come from the second
    // refresh and cannot be left over from this one.
    till->PayListView->clearSelection();

    utils->setDetails(301);
    till->historyPeriod(4);
    QCOMPARE(numbers(till->InvoiceListView), QStringLiteral("24 23 22 21 20"));
    QCOMPARE(cells(till->InvoiceListView, 24), QStringLiteral("24|2026-03-01|5.00| visual 1"));
    QCOMPARE(cells(till->InvoiceListView, 23),
             QStringLiteral("23|2026-03-01|5.00|61 visual 0 selectable"));
    QCOMPARE(cells(till->InvoiceListView, 21),
             QStringLiteral("21|2026-03-01|5.00| visual 0 selectable"));
    QCOMPARE(cells(till->InvoiceListView, 20),
             QStringLiteral("20|2026-03-16|10.00| visual 0 selectable"));
    // BETA has no receipts, so ACME's rows must be gone from this list and not just overwritten.
    QCOMPARE(numbers(till->ReceiptListView), QString());
    QVERIFY(till->InvoiceListView->selectedItems().isEmpty());
    QVERIFY(!till->InvoiceListView->currentItem());

    till->refreshReceipt(301);
    // Two open documents for each account again. Invoice 20 stands above 21 although its date is
    // later.
    QCOMPARE(numbers(till->PayListView), QStringLiteral("20 21"));
    // ACME's first row held invoice 1 at 40.00; 10.00 shows that the cell was written anew for
    // invoice 20.
    QCOMPARE(till->PayListView->topLevelItem(0)->text(1), QStringLiteral("10.00"));
    QCOMPARE(till->PayListView->selectedItems().size(), 2);
}

// -------------------------------------------------------------------- voids

void DocPageTest::voids_data()
{
    // Chooses the list and the button: true voids a receipt, false an invoice. The number is the
    // row made current before the click.
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("reason");   // empty: the question cancelled
    QTest::addColumn<QString>("message");  // caption and text shown, if any
    QTest::addColumn<QString>("postings"); // ACME's I, VI, R and VR postings after
    QTest::addColumn<QString>("invoices"); // the invoice list's look after
    QTest::addColumn<QString>("payList");  // the receipt page's open documents after

    // Each item is number:description:cross reference, ordered by number, from Journal alone;
    // invoice 7 and receipt 60 are in the archive table and so do not appear. The refused and
    // cancelled cases expect this same text afterwards, meaning that no posting changed.
    const QString before = QStringLiteral("1:I:0 2:I:57 3:I:57 4:VI:0 57:R:0 58:VR:0");
    QTest::newRow("unpaid invoice") << false << 1 << "Y"
                                    << "DAMAGED"
                                    << ""
                                    << "1:VI:0 2:I:57 3:I:57 4:VI:0 57:R:0 58:VR:0"
                                    << "1|2025-11-20|40.00| visual 1"
                                    << "6";
    QTest::newRow("paid invoice refused")
        << false << 3 << "Y"
        << ""
        << "Error|You may not Void an Invoice that has been paid.\nUse return instead" << before
        << "3|2026-03-15|100.00|57 visual 0 selectable"
        << "6 1";
    // The button may still show it: the right is read when the command runs.
    QTest::newRow("invoice without the right")
        << false << 1 << "N"
        << ""
        << "Void Invoice|Operation cancelled" << before << "1|2025-11-20|40.00| visual 0 selectable"
        << "6 1";
    // A question closed without an answer ends in the same message as a lacking right, and
    // likewise leaves the postings alone.
    QTest::newRow("invoice reason cancelled")
        << false << 1 << "Y"
        << ""
        << "Void Invoice|Operation cancelled" << before << "1|2025-11-20|40.00| visual 0 selectable"
        << "6 1";
    // The invoices it settled are open again.
    QTest::newRow("receipt") << true << 57 << "Y"
                             << "BOUNCED"
                             << ""
                             << "1:I:0 2:I:0 3:I:0 4:VI:0 57:VR:0 58:VR:0"
                             << "3|2026-03-15|100.00| visual 0 selectable"
                             << "6 3 2 1";
    QTest::newRow("receipt without the right") << true << 57 << "N"
                                               << ""
                                               << "Void Receipt|Operation cancelled" << before
                                               << "3|2026-03-15|100.00|57 visual 0 selectable"
                                               << "6 1";
}

void DocPageTest::voids()
{
    QFETCH(bool, receipt);
    QFETCH(int, number);
    QFETCH(QString, right);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    QFETCH(QString, postings);
    QFETCH(QString, invoices);
    QFETCH(QString, payList);

    // Both rights are given before the till opens, and the one under test is set afterwards. In
    // the rows with "N" the page has thus been opened with the right and the command runs without
    // it.
    sql(QStringLiteral("UPDATE Personel SET VoidInvoice='Y', VoidReceipt='Y'"));
    auto till = openTill(4);
    till->refreshReceipt(300);
    // A click on a disabled button does nothing, so both are enabled by hand to make sure that the
    // command itself is reached and has to decide.
    till->pushButton28->setEnabled(true);
    till->pushButton29->setEnabled(true);
    sql(QStringLiteral("UPDATE Personel SET %1=?")
            .arg(receipt ? QStringLiteral("VoidReceipt") : QStringLiteral("VoidInvoice")),
        {right});

    HkListView* list = receipt ? till->ReceiptListView : till->InvoiceListView;
    list->setCurrentItem(rowOf(list, number));
    // Answers are queued before the click, because the command asks while the click is still being
    // handled. A reason is typed when the row has one. An empty reason with the right "Y" and a
    // message ending in "cancelled" means that the question is dismissed. The remaining rows
    // expect no question and queue none: the paid invoice is refused, and without the right the
    // command stops first.
    if (!reason.isEmpty())
        prompt->answerText(reason);
    else if (message.endsWith(QLatin1String("cancelled")) && right == QLatin1String("Y"))
        prompt->answerText(QString(), false);
    if (!message.isEmpty())
        prompt->answerMessage();
    (receipt ? till->pushButton28 : till->pushButton29)->click();

    // Rows without a message skip this, as there is no caption or text of theirs to compare.
    if (!message.isEmpty())
        QCOMPARE(prompt->lastCaption() + QLatin1Char('|') + prompt->lastText(), message);
    QStringList after;
    // Read from the database and not from the page, so that a list that looks right over wrong
    // postings still fails.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber, Description, CrossRef FROM Journal "
                                          "WHERE AccountNumber=300 AND Description IN "
                                          "('I','VI','R','VR') ORDER BY MyNumber"));
    while (q.next())
        after << QStringLiteral("%1:%2:%3")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    QCOMPARE(after.join(QLatin1Char(' ')), postings);
    // The page and the receipt page are refilled.
    QCOMPARE(cells(till->InvoiceListView, receipt ? 3 : number), invoices);
    QStringList open;
    for (int i = 0; i < till->PayListView->topLevelItemCount(); ++i)
        open << till->PayListView->topLevelItem(i)->text(0);
    // Sorted as text, highest first, so the order on the page plays no part here. This matches the
    // expected "6 3 2 1" because the open numbers have one digit; as text, "10" would sort after
    // "6".
    std::sort(open.begin(), open.end(), std::greater<>());
    QCOMPARE(open.join(QLatin1Char(' ')), payList);
}

// ----------------------------------------------------------------- reprints

void DocPageTest::closedReprintWritesNothing_data()
{
    // The name of the slot to call, looked up at run time, so it has to match the method's
    // spelling exactly.
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("mode"); // the sales mode the document is built in

    QTest::newRow("invoice") << "showPastInvoice" << 3 << 0;
    QTest::newRow("quote") << "showPastQuote" << 5 << 1;
    QTest::newRow("return") << "showPastRefund" << 6 << 2;
    QTest::newRow("receipt") << "showPastReceipt" << 57 << 0;
}

void DocPageTest::closedReprintWritesNothing()
{
    QFETCH(QString, slot);
    QFETCH(int, number);
    QFETCH(int, mode);

    // The history holds postings only, which is enough to list a document but not to print it.
    // Invoice 3, quote 5 and credit note 6 each get a header in the Invoice table and one line
    // here.
    for (int inv : {3, 5, 6}) {
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, "
                           "Tax2, Email, SequenceNo) VALUES (?, '2026-03-01 10:00:00', 300, 'C', "
                           "0.15, 0, 'old@acme.test', 4)"),
            {inv});
        sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, "
                           "Code, Price, Tax1, Tax2, Description) VALUES (?, '2026-03-01 "
                           "10:00:00', 1, 'Inventory', 'A1', 100, 'Y', 'N', 'ANVIL')"),
            {inv});
    }
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "Tendered, Email) VALUES (57, '2026-03-16 08:15:00', 300, 100, 100, "
                       "'old@acme.test')"));
    auto till = openTill(4);
    // Taken once the page is filled, so that whatever opening the till may write is not counted
    // against the reprint.
    const QString before = snapshot();

    HkListView* list = slot == QLatin1String("showPastInvoice")  ? till->InvoiceListView
                       : slot == QLatin1String("showPastQuote")  ? till->QuoteListView
                       : slot == QLatin1String("showPastRefund") ? till->RefundListView
                                                                 : till->ReceiptListView;
    list->setCurrentItem(rowOf(list, number));
    // Not one of the expected modes, so the comparison below fails if no dialog ever appears.
    int builtIn = -1;
    // Runs while the dialog is up, which is the moment when the mode used to build the document
    // can be read. DocPrint is closed with 0, the value of QDialog::Rejected, as if the user had
    // left without printing; another dialog would get 1.
    prompt->answerDialog([&builtIn](QDialog& d) {
        builtIn = utils->getSalesMode();
        return qobject_cast<DocPrint*>(&d) ? 0 : 1;
    });
    // invokeMethod gives false when the till has no slot of that name, so a misspelt row in the
    // data table fails here.
    QVERIFY(QMetaObject::invokeMethod(till.get(), slot.toLatin1().constData()));
    QCOMPARE(builtIn, mode);
    QCOMPARE(snapshot(), before);
    utils->setQuoteMode(false);

    // Without a current row nothing is shown.
    list->setCurrentItem(nullptr);
    QVERIFY(QMetaObject::invokeMethod(till.get(), slot.toLatin1().constData()));
}

// -------------------------------------------------------------- pull quote

// Quote 8, archived by a cash-up but for a note added after it: a remark, a
// free-text line at its stored amount, a catalogue line at today's price
// and a private note.
void DocPageTest::pulledQuote()
{
    // The catalogue price, 25 each, differs on purpose from the 1.00 at which the quote was made,
    // so the result shows which of the two was used.
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Cost, Tax1, Tax2) VALUES ('A1', 'SHOP', 'ANVIL', 'EACH', 25, 10, "
                       "'Y', 'N')"));
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "Info) VALUES (8, '2026-01-10 09:00:00', 300, 'C', 0.15, 0, "
                       "'DELIVER FRIDAY')"));
    struct Line
    {
        const char* table;
        double quantity;
        const char* category;
        const char* code;
        double discount;
        const char* serial;
        QString description;
        // The amount of the whole line and not the price of one unit.
        double price;
    };
    const Line lines[] = {
        {"InvoiceItemArchive", 1, "Remarks", "", 0, "",
         Db::storedText(QStringLiteral("Please call\nafter 5"), true), 0},
        // 2 at 50.00 less 10 %: stored as the line's 90.00.
        {"InvoiceItemArchive", 2, "Inventory", "", 10, "G7", QStringLiteral("GIFT WRAP"), 90},
        // Quoted at 1.00 each; the catalogue asks 25.00 now.
        {"InvoiceItemArchive", 3, "Inventory", "A1", 0, "SN1", QStringLiteral("ANVIL"), 3},
        {"InvoiceItem", 1, "Notes", "", 0, "", QStringLiteral("CALL BACK"), 0},
    };
    // Archive rows are given their own number, counting up from 100 in the order of the array;
    // rows for InvoiceItem leave that column out.
    int archived = 100;
    for (const Line& l : lines) {
        const bool archive = QLatin1String(l.table) == QLatin1String("InvoiceItemArchive");
        QVariantList values = {8,
                               l.quantity,
                               QString::fromLatin1(l.category),
                               QString::fromLatin1(l.code),
                               l.discount,
                               QString::fromLatin1(l.serial),
                               l.description,
                               l.price};
        // Goes to the front because its placeholder is the first in the statement: an archive row
        // binds nine values, a row for InvoiceItem eight. The list above must stay in the order of
        // the columns.
        if (archive)
            values.prepend(archived++);
        sql(QStringLiteral("INSERT INTO %1 (%2InvoiceNumber, MyDate, Quantity, Category, Code, "
                           "Discount, SerialNo, Description, Price, Tax1, Tax2) VALUES (%3?, "
                           "'2026-01-10 09:00:00', ?, ?, ?, ?, ?, ?, ?, 'Y', 'N')")
                .arg(QLatin1String(l.table), archive ? QStringLiteral("MyNumber, ") : QString(),
                     archive ? QStringLiteral("?, ") : QString()),
            values);
    }
    auto till = openTill(4);
    till->TabWidget2->setTabEnabled(2, true);
    till->TabWidget2->setCurrentIndex(2);
    // Makes sure that the documents page is showing, so that index 0 at the end can be put down to
    // the pull.
    QCOMPARE(till->TabWidget2->currentIndex(), 2);
    till->QuoteListView->setCurrentItem(rowOf(till->QuoteListView, 8));
    till->pushButton22->click();

    QStringList sale;
    for (int i = 0; i < till->VendListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = till->VendListView->topLevelItem(i);
        sale << QStringList{r->text(Sales::LineField::Category),
                            r->text(Sales::LineField::Description),
                            r->text(Sales::LineField::Quantity),
                            r->text(Sales::LineField::Price),
                            r->text(Sales::LineField::Code),
                            r->text(Sales::LineField::SerialNo)}
                    .join(QLatin1Char('|'));
    }
    // The free-text line has no code and keeps its stored 90.00. The anvils have one and are
    // priced again: 3 at 25.00 make 75.00, where the quote stored 3. Remarks and notes carry no
    // quantity. The line from InvoiceItem follows those from the archive.
    QCOMPARE(sale, (QStringList{"Remarks|PLEASE CALL\nAFTER 5||0.00||",
                                "Inventory|GIFT WRAP|2.000|90.00||G7",
                                "Inventory|ANVIL|3.000|75.00|A1|SN1", "Notes|CALL BACK||0.00||"}));
    QCOMPARE(till->invInfo, QStringLiteral("DELIVER FRIDAY"));
    QCOMPARE(till->TabWidget2->currentIndex(), 0);
    // The quote itself is left as it was.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM InvoiceItemArchive WHERE "
                                  "InvoiceNumber=8"))
                 .toInt(),
             3);
}

// A quote of three catalogue lines pulled with Pull Quote: every line comes
// into the sale, with its quantity, whether the quantity check (the
// preference "Qty Check") is on or off.
void DocPageTest::quoteLinesWhateverQtyCheck_data()
{
    QTest::addColumn<bool>("qtyCheck");
    QTest::newRow("Qty Check off") << false;
    QTest::newRow("Qty Check on") << true;
}

void DocPageTest::quoteLinesWhateverQtyCheck()
{
    QFETCH(bool, qtyCheck);
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Cost, Tax1, Tax2) VALUES ('B1', 'SHOP', 'WHITE BREAD', 'EACH', 12, "
                       "6, 'Y', 'N'), ('M1', 'SHOP', 'BLUEBERRY MUFFIN', 'EACH', 8, 3, 'Y', 'N'), "
                       "('T1', 'SHOP', 'ROOIBOS TEA', 'EACH', 15, 7, 'Y', 'N')"));
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2) "
                       "VALUES (9, '2026-03-16 09:00:00', 300, 'C', 0.15, 0)"));
    // The quote list is filled from postings, so the quote needs this one to be found on the page.
    // Its amount is the sum of the lines: 12 + 24 + 15 = 51.
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber, "
                       "CrossRef) VALUES (300, 'Q', '2026-03-16 09:00:00', 51, 9, 0)"));
    // The last figure is the line's amount, so the three muffins at 8 are stored as 24. Catalogue
    // and quote agree on prices here, which leaves the quantity check as the one thing that
    // varies.
    for (const auto& [quantity, code, description, price] :
         {std::tuple{1, "B1", "WHITE BREAD", 12}, std::tuple{3, "M1", "BLUEBERRY MUFFIN", 24},
          std::tuple{1, "T1", "ROOIBOS TEA", 15}})
        sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, "
                           "Code, Description, Price, Tax1, Tax2) VALUES (9, '2026-03-16 "
                           "09:00:00', ?, 'Inventory', ?, ?, ?, 'Y', 'N')"),
            {quantity, QString::fromLatin1(code), QString::fromLatin1(description), price});
    // Written before the till is created, so that code reading the preference at start-up finds
    // the value under test.
    settings->writeEntry(QStringLiteral("/Global/QtyCheck"), qtyCheck);
    auto till = openTill(4);
    // As the till's check reads the preference.
    till->qtyCheck = qtyCheck;
    till->TabWidget2->setTabEnabled(2, true);
    till->TabWidget2->setCurrentIndex(2);
    // Stops here if the quote is not listed; otherwise the click would be made without a current
    // row and the failure would show up further down as an empty sale.
    QVERIFY(rowOf(till->QuoteListView, 9));
    till->QuoteListView->setCurrentItem(rowOf(till->QuoteListView, 9));
    till->pushButton22->click();

    QStringList sale;
    for (int i = 0; i < till->VendListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = till->VendListView->topLevelItem(i);
        sale << QStringList{r->text(Sales::LineField::Description),
                            r->text(Sales::LineField::Quantity), r->text(Sales::LineField::Price)}
                    .join(QLatin1Char('|'));
    }
    QCOMPARE(sale, (QStringList{"WHITE BREAD|1.000|12.00", "BLUEBERRY MUFFIN|3.000|24.00",
                                "ROOIBOS TEA|1.000|15.00"}));
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("51.00"));
    // No message or question may come up during the pull, with the check on as well as off.
    QCOMPARE(prompt->shown().size(), 0);
}

// ------------------------------------------------------------------ rights

// Without Access Documents no way leads to a past document, whatever the
// page or the menus show: the reprints, the quote pulled back, and the
// searches by invoice number (F12), quote number and serial number.
void DocPageTest::everyWayNeedsTheRight_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("number"); // the page's current row; 0 for a search

    QTest::newRow("invoice reprint") << "showPastInvoice" << 3;
    QTest::newRow("quote reprint") << "showPastQuote" << 5;
    QTest::newRow("return reprint") << "showPastRefund" << 6;
    QTest::newRow("receipt reprint") << "showPastReceipt" << 57;
    QTest::newRow("quote pulled into the sale") << "pullQuote" << 5;
    QTest::newRow("search for invoice #") << "invoiceSearch" << 0;
    QTest::newRow("search for quote #") << "quoteSearch" << 0;
    QTest::newRow("search on S/N") << "serialSearch" << 0;
}

void DocPageTest::everyWayNeedsTheRight()
{
    QFETCH(QString, slot);
    QFETCH(int, number);

    auto till = openTill(4);
    // Taken away after the till has opened and its lists are filled, so the rows are still there
    // to act on and each command has to look the right up for itself.
    sql(QStringLiteral("UPDATE Personel SET ViewDocuments='N' WHERE Name='Jo'"));
    // Only the list that holds the number gets a current row; in the others rowOf gives null,
    // which clears theirs. For the searches, number 0 clears all four.
    for (HkListView* list :
         {till->InvoiceListView, till->QuoteListView, till->RefundListView, till->ReceiptListView})
        list->setCurrentItem(rowOf(list, number));
    // Page and number of sale lines are noted before the call, to show afterwards that the refused
    // command neither changed the page nor added a line.
    const QWidget* page = till->TabWidget2->currentWidget();
    const int lines = till->VendListView->topLevelItemCount();

    prompt->answerMessage();
    QVERIFY(QMetaObject::invokeMethod(till.get(), slot.toLatin1().constData()));
    // Exactly one: the refusal has to come first, with no search dialog or print preview before or
    // after it.
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->lastCaption() + QLatin1Char('|') + prompt->lastText(),
             QStringLiteral("Access Documents|Operation cancelled"));
    QCOMPARE(till->TabWidget2->currentWidget(), page);
    QCOMPARE(till->VendListView->topLevelItemCount(), lines);
}

// Supplies main with an application object, which the widgets need. The class is declared in a
// .cpp, so moc's output is included after it; without that include the Q_OBJECT members would have
// no definition and the program would not link.
QTEST_MAIN(DocPageTest)
#include "tst_docpage.moc"
