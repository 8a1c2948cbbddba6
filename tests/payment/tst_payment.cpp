/*
 * Drives the till's receipt page against a freshly created shop database and checks what each
 * payment leaves behind. A test posts journal rows, opens a till on the account, fills in tenders
 * and processes the receipt, then compares the widgets, the Receipt and Journal tables and the
 * jobs on the test print queue with literal expectations. Dialogs are answered by scripts, which
 * have to be queued on the prompt before the call or click that opens them. The till, the helpers
 * and the assertions share the account currently selected in utils, so it is set before a page is
 * refreshed.
 */
#include "LogCapture.h"
#include "DbFailure.h"
#include "DocPrint.h"
#include "HkListView.h"
#include "PadEntry.h"
#include "Payment.h"
#include "SaleRecording.h"
#include "ShopFixture.h"
#include "ShownText.h"
#include "TestCups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {

// A posting: code, amount, number ("R -30 3").
struct Posting
{
    // Goes into Journal.Description as it stands; post() also compares it to decide whether the
    // row needs an Invoice record.
    const char* code;
    // Signed as the journal keeps it: what the account owes is positive, while receipts and
    // refunds are negative, so adding up the postings gives the balance.
    double amount;
    // Stored as MyNumber. Tests find and update rows by it, sometimes without the code, so numbers
    // should differ within one test.
    int number;
};
using Postings = QList<Posting>;

// Expected content of the job that opens the drawer, compared as a whole job. The hex escape ends
// at 1b because p is no hex digit; a character from 0-9 or a-f in that place would be swallowed
// into it.
const QByteArray kick("\x1bp07y");

} // namespace
// Lets addColumn and QFETCH carry the list inside a QVariant. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Postings)

// The receipt page and the processing of a payment, with Jo (cash account
// 5) logged in, client ACME on account 300, receipts previewed and the
// drawer behind the receipt slip printer on a test queue.
class PaymentTest : public ShopFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and for a data-driven one
    // around each of its rows, so no row sees the postings of the row before.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its table by the _data suffix; renaming one without the other
    // leaves QFETCH with no data.
    void amountDue_data();
    void amountDue();
    void fillers();
    void tenderInput();
    void cashDrawer();

    void processing_data();
    void processing();
    void someLeftUnselected();
    void paidInPart_data();
    void paidInPart();
    void manyOpenInvoices_data();
    void manyOpenInvoices();
    void closedPreviewHoldsNumber();
    void heldNumberTakenElsewhere();
    void refusedRowReportedOnce();
    void unreadNumberShown();
    void cashAccountSharedByTills();
    void issuedSaleWaitingIsDue();
    void balancedToTheCent();
    void settledMeanwhile();
    void paymentStatementsFixed_data();
    void paymentStatementsFixed();

private:
    std::unique_ptr<Till> openTill(int acc);
    void post(int acc, const Postings& postings);
    void answerPreview(int code);
    QStringList listed(const Till& till) const;
    QStringList receipts();

    // Owned here: made in init and deleted in cleanup, as it is no QObject child.
    TestCups* cups = nullptr;
};

// The order matters: the shop and its accounts exist before the settings are written, and the
// settings are in place before Jo logs in and a test builds its first Till.
void PaymentTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop({{5, "JO'S CASH"}, {300, "ACME"}, {301, "BETA"}});
    cups = new TestCups;
    CORVANE_START_CUPS(*cups);
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), QStringLiteral("SLIP80"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), cups->queue());
    // With the preview on, a receipt that gets as far as printing opens a dialog, so every test
    // that expects one to be stored queues answerPreview() first.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), QStringLiteral("ON"));
    // Note n is worth n * 50, giving 50, 100, 150 up to 300. The second is therefore 100, which is
    // why two presses of fastCash2() in fillers() must give 200.00.
    for (int note = 1; note <= 6; ++note)
        settings->writeEntry(QStringLiteral("/Global/BankNote%1Value").arg(note), note * 50.0);
    login();
}

void PaymentTest::cleanup()
{
    delete cups;
    // Keeps no address of a deleted object until the next init; a second delete would then be
    // harmless, since deleting null does nothing.
    cups = nullptr;
    closeShop();
}

// The till with the account selected and its receipt page built.
std::unique_ptr<Till> PaymentTest::openTill(int acc)
{
    auto till = std::make_unique<Till>();
    // Selects the account in utils before the page is built, because the page and the later
    // processing work on that shared selection.
    utils->setDetails(acc);
    // -1 stands for no account selected; the edit is then left as the constructor made it, which
    // the "no account" row of processing() relies on.
    if (acc != -1)
        till->AccEdit->setText(QString::number(acc));
    till->refreshReceipt(acc);
    // Tab 1 is the receipt page. processing() later tells a finished sale from one still open by
    // whether the till went back to tab 0.
    till->TabWidget2->setCurrentIndex(1);
    return till;
}

// On the cash account 5 an invoice or refund is this till's sale.
void PaymentTest::post(int acc, const Postings& postings)
{
    // Rows go straight into the tables, not through the till, so a test can set up any mix of
    // postings. An open page does not notice them until refreshReceipt() runs again.
    for (const Posting& p : postings) {
        const QString code = QString::fromLatin1(p.code);
        sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                           "MyNumber) VALUES (?, ?, '2026-03-10 12:00:00', ?, ?)"),
            {acc, code, p.amount, p.number});
        // The claim token ties the sale to this till. Without the Invoice row a posting on account
        // 5 would not count as this till's, which is how cashAccountSharedByTills() plays the
        // other till. A receipt posting on account 5 gets no such row.
        if (acc == 5 && (code == QLatin1String("I") || code == QLatin1String("RF")))
            sql(QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status, ClaimHost, "
                               "ClaimToken) VALUES (?, 5, 'C', 'here', ?)"),
                {p.number, SaleRecording::token()});
    }
}

// Queues the answer to one preview. With 1 the receipt goes on and is stored; with 0 the preview
// counts as closed and nothing is written, as closedPreviewHoldsNumber() shows.
void PaymentTest::answerPreview(int code)
{
    prompt->answerDialog([code](QDialog& d) {
        // qFail records the failure but does not leave the function, unlike the QFAIL macro, whose
        // bare return would not compile in a lambda that gives back an int. The dialog therefore
        // still gets its code and closes.
        if (!qobject_cast<DocPrint*>(&d))
            QTest::qFail("not the preview", __FILE__, __LINE__);
        return code;
    });
}

// The pay list as "number amount selected".
QStringList PaymentTest::listed(const Till& till) const
{
    // Rows are read in the order shown, so a comparison checks sorting as well as content. A
    // selected invoice 2 of 50.00 reads "2 50.00 *", an unselected one "2 50.00".
    QStringList rows;
    for (int i = 0; i < till.PayListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = till.PayListView->topLevelItem(i);
        rows << row->text(0) + QLatin1Char(' ') + row->text(1) +
                    (row->isSelected() ? QStringLiteral(" *") : QString());
    }
    return rows;
}

// Every receipt as "account cash card tendered change balance | R posting".
QStringList PaymentTest::receipts()
{
    QStringList out;
    // The left join keeps a receipt that has no R posting yet; its amount is then null and is
    // written as "-", which is how issuedSaleWaitingIsDue() sees a booking that still waits.
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT r.AccountNumber, r.CashAmount, r.CardAmount, r.Tendered, r.ChangeDue, r.Balance, "
        "j.Amount FROM Receipt r LEFT JOIN Journal j ON j.MyNumber=r.MyNumber AND "
        "j.Description='R' ORDER BY r.MyNumber"));
    auto m = [](const QVariant& v) { return utils->numStr(v.toDouble(), 2, true); };
    // Paying 100 with 120 in cash gives "300 100.00 0.00 120.00 20.00 0.00 | -100.00": 100 kept as
    // cash, no card, 120 tendered, 20 change, nothing left owing, and 100 taken off the account.
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 | %7")
                   .arg(q.value(0).toString(), m(q.value(1)), m(q.value(2)), m(q.value(3)),
                        m(q.value(4)), m(q.value(5)),
                        q.value(6).isNull() ? QStringLiteral("-") : m(q.value(6)));
    return out;
}

// ------------------------------------------------------------ receipt page

void PaymentTest::amountDue_data()
{
    QTest::addColumn<int>("acc");
    QTest::addColumn<Postings>("postings");
    // Cash rounding unit written to SysInfo. 0 leaves the cents alone, while 100 turns 120.75 into
    // 120, shown without decimals.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("select"); // "all", "none" or the number kept selected
    QTest::addColumn<QStringList>("rows");
    // Expected text of CurBalEdit: the sum of the selected rows, held down to the account's
    // balance.
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("outstanding");
    // What the page itself puts into the cash field. It stays empty unless the account is in
    // credit.
    QTest::addColumn<QString>("cash");
    // Whether the cash and bad-debt fields and the card and EFT assists are enabled; they are off
    // when nothing is owed.
    QTest::addColumn<bool>("tender");
    // Whether the keep-credit box is both enabled and still ticked after the test has ticked it
    // and refreshed.
    QTest::addColumn<bool>("keepCredit");

    // The balance is 100 + 50 - 30 = 120. The receipt of 30 lowers it but is no row of the pay
    // list, so the two listed rows add up to 150, more than is owed.
    const Postings split = {{"I", 100, 1}, {"I", 50, 2}, {"R", -30, 3}};
    const QStringList splitRows = {"1 100.00 *", "2 50.00 *"};
    QTest::newRow("zero balance") << 300 << Postings{} << 0 << "all" << QStringList{} << "0.00"
                                  << "0.00"
                                  << "" << false << true;
    // A credit is offered for paying back: nothing is due, 50.00 is outstanding and the cash field
    // is filled with -50.00 while it is disabled.
    QTest::newRow("credit of 50") << 300 << Postings{{"R", -50, 9}} << 0 << "all" << QStringList{}
                                  << "0.00"
                                  << "50.00"
                                  << "-50.00" << false << true;
    QTest::newRow("120 due on 100 + 50, all") << 300 << split << 0 << "all" << splitRows << "120.00"
                                              << "120.00"
                                              << "" << true << true;
    // One row of 50 is below the balance of 120, so the cap does not apply and 50.00 is due.
    QTest::newRow("120 due on 100 + 50, one")
        << 300 << split << 0 << "2" << QStringList{"1 100.00", "2 50.00 *"} << "50.00"
        << "50.00"
        << "" << true << true;
    // Nothing is selected, yet the whole balance of 120 is due, because it differs from the 150
    // the list adds up to. Compare the next row, where both are 150 and the same choice gives
    // 0.00.
    QTest::newRow("120 due on 100 + 50, none")
        << 300 << split << 0 << "none" << QStringList{"1 100.00", "2 50.00"} << "120.00"
        << "120.00"
        << "" << true << true;
    QTest::newRow("150 due on 100 + 50, none")
        << 300 << Postings{{"I", 100, 1}, {"I", 50, 2}} << 0 << "none"
        << QStringList{"1 100.00", "2 50.00"} << "0.00"
        << "0.00"
        << "" << true << true;
    // The refund is listed and taken off: 100 - 20 = 80. The Q posting of 70 is neither listed nor
    // part of the amount due.
    QTest::newRow("refund row") << 300 << Postings{{"I", 100, 1}, {"RF", -20, 2}, {"Q", 70, 3}} << 0
                                << "all" << QStringList{"1 100.00 *", "2 -20.00 *"} << "80.00"
                                << "80.00"
                                << "" << true << true;
    QTest::newRow("voided left out") << 300 << Postings{{"I", 100, 1}, {"VI", 40, 2}} << 0 << "all"
                                     << QStringList{"1 100.00 *"} << "100.00"
                                     << "100.00"
                                     << "" << true << true;
    // The cash account has no client to hold a credit for, so the keep-credit box must come out
    // disabled and unticked.
    QTest::newRow("cash account") << 5 << Postings{{"I", 30, 1}} << 0 << "all"
                                  << QStringList{"1 30.00 *"} << "30.00"
                                  << "30.00"
                                  << "" << true << false;
    QTest::newRow("rounding unit 100")
        << 300 << Postings{{"I", 120.75, 1}} << 100 << "all" << QStringList{"1 120 *"} << "120"
        << "120"
        << "" << true << true;
}

void PaymentTest::amountDue()
{
    QFETCH(int, acc);
    QFETCH(Postings, postings);
    QFETCH(int, unit);
    QFETCH(QString, select);
    QFETCH(QStringList, rows);
    QFETCH(QString, due);
    QFETCH(QString, outstanding);
    QFETCH(QString, cash);
    QFETCH(bool, tender);
    QFETCH(bool, keepCredit);

    // The unit is written straight to the table, so initClass(true) is run after it and before the
    // postings and the page that depend on it.
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=?"), {unit});
    QVERIFY(utils->initClass(true));
    post(acc, postings);
    // Posted under the unit: each holds its cash rounding.
    for (const Posting& p : std::as_const(postings))
        sql(QStringLiteral("UPDATE Journal SET Rounding=? WHERE MyNumber=?"),
            {Money::amount(Money::cashRounding(Money::cents(p.amount), unit)), p.number});
    auto till = openTill(acc);
    // Ticked before a second refresh on purpose: refreshReceipt() has to clear the box on the cash
    // account and leave it ticked on a client.
    till->checkBox4->setChecked(true);
    till->refreshReceipt(acc);
    // A click on a row toggles it; each change recomputes the amount due.
    for (int i = 0; i < till->PayListView->topLevelItemCount(); ++i) {
        // Rows start out selected. For "2" every row with another number is let go; "none" equals
        // no number, so all rows are.
        QTreeWidgetItem* row = till->PayListView->topLevelItem(i);
        if (select != QLatin1String("all") && row->text(0) != select)
            row->setSelected(false);
    }
    QCOMPARE(listed(*till), rows);
    QCOMPARE(till->CurBalEdit->text(), due);
    QCOMPARE(till->OutBalEdit->text(), outstanding);
    QCOMPARE(till->CashAmountEdit->text(), cash);
    for (QWidget* w :
         std::initializer_list<QWidget*>{till->CashAmountEdit, till->BadDebtAmountEdit,
                                         till->CardAssistPushButton, till->EFTAssistPushButton})
        QCOMPARE(w->isEnabled(), tender);
    QCOMPARE(till->checkBox4->isEnabled(), keepCredit);
    QCOMPARE(till->checkBox4->isChecked(), keepCredit);
}

// Bank notes, assists and keypads on 100.00 due.
void PaymentTest::fillers()
{
    post(300, {{"I", 100, 1}});
    auto till = openTill(300);

    // Each press adds its note to what is there: 100 + 100 = 200.00, of which 100.00 is change on
    // the 100 due.
    till->fastCash2();
    till->fastCash2();
    QCOMPARE(till->CashAmountEdit->text(), QStringLiteral("200.00"));
    QCOMPARE(till->ChangeEdit->text(), QStringLiteral("100.00"));

    // The assist fills what is still missing, 100 - 30 = 70.00. A second click takes it out again,
    // leaving 0.00 in the field and 70.00 outstanding.
    till->CashAmountEdit->setText(QStringLiteral("30"));
    QTest::mouseClick(till->CardAssistPushButton, Qt::LeftButton);
    QCOMPARE(till->CardAmountEdit->text(), QStringLiteral("70.00"));
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("0.00"));
    QTest::mouseClick(till->CardAssistPushButton, Qt::LeftButton);
    QCOMPARE(till->CardAmountEdit->text(), QStringLiteral("0.00"));
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("70.00"));

    // The keypads: the mode's caption, whatever the close, into the field.
    auto typed = [this](const char* caption, QList<int> keys, int result) {
        // The script runs later, when the click opens the pad, so the keys and the result are
        // captured by value. The caption may stay a pointer, since the callers pass string
        // literals.
        prompt->answerDialog([caption, keys, result](QDialog& d) {
            auto* pad = qobject_cast<PadEntry*>(&d);
            if (!pad || pad->textLabel1->text() != QLatin1String(caption))
                QTest::qFail(caption, __FILE__, __LINE__);
            // The index equals the digit, so the zero key, pushButton10, comes first. Digits above
            // 5 are not in the array and must not be asked for.
            QPushButton* digit[] = {pad->pushButton10, pad->pushButton1, pad->pushButton2,
                                    pad->pushButton3,  pad->pushButton4, pad->pushButton5};
            for (int k : keys)
                digit[k]->click();
            return result;
        });
    };
    // The pad is rejected, yet the 10 typed on it must still arrive in the cheque field.
    typed("Cheque Amount", {1, 0}, QDialog::Rejected);
    QTest::mouseClick(till->pushButton34, Qt::LeftButton);
    QCOMPARE(till->ChequeAmountEdit->text(), QStringLiteral("10"));
    typed("Eft Amount", {5}, QDialog::Accepted);
    QTest::mouseClick(till->pushButton36, Qt::LeftButton);
    QCOMPARE(till->EFTAmountEdit->text(), QStringLiteral("5"));
    typed("Coupon Amount", {}, QDialog::Accepted);
    QTest::mouseClick(till->pushButton35, Qt::LeftButton);
    QCOMPARE(till->CouponAmountEdit->text(), QString());
    // The pad captioned "Tip Amount" is the one that fills BadDebtAmountEdit.
    typed("Tip Amount", {2}, QDialog::Accepted);
    QTest::mouseClick(till->pushButton37, Qt::LeftButton);
    QCOMPARE(till->BadDebtAmountEdit->text(), QStringLiteral("2"));
    // 100 due less 30 cash, 0 card, 10 cheque, 5 EFT and 2 bad debt leaves 53.
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("53.00"));

    // Nothing owed: the notes and the bad-debt keypad do nothing, the other
    // keypads still fill their field.
    post(300, {{"R", -100, 2}});
    // Marks the invoice as settled by receipt 2. The posting of -100 brings the balance to zero,
    // and the cross reference keeps the invoice off the pay list.
    sql(QStringLiteral("UPDATE Journal SET CrossRef=2 WHERE MyNumber=1"));
    // The cash field is left out, so the check after the refresh shows that refreshReceipt()
    // empties it itself.
    for (QLineEdit* field : {till->CardAmountEdit, till->ChequeAmountEdit, till->EFTAmountEdit,
                             till->BadDebtAmountEdit})
        field->clear();
    till->refreshReceipt(300);
    QCOMPARE(till->CashAmountEdit->text(), QString());
    QVERIFY(!till->CashAmountEdit->isEnabled());
    till->fastCash1();
    QCOMPARE(till->CashAmountEdit->text(), QString());
    // No answer is queued for this click, as the bad-debt keypad must not open when nothing is
    // owed.
    QTest::mouseClick(till->pushButton37, Qt::LeftButton);
    typed("Cheque Amount", {3}, QDialog::Accepted);
    QTest::mouseClick(till->pushButton34, Qt::LeftButton);
    QCOMPARE(till->ChequeAmountEdit->text(), QStringLiteral("3"));
    // With nothing due, the whole cheque of 3 comes back as change.
    QCOMPARE(till->ChangeEdit->text(), QStringLiteral("3.00"));
}

// A tender takes only what its validator accepts, however the text comes:
// from the keypad, pasted or typed.
void PaymentTest::tenderInput()
{
    post(300, {{"I", 100, 1}});
    auto till = openTill(300);
    // Puts the text into the pad's edit directly, so it can hold what the digit keys would not
    // produce, such as a sign.
    auto keypad = [this](const QString& text) {
        prompt->answerDialog([text](QDialog& d) {
            qobject_cast<PadEntry*>(&d)->lineEdit1->setText(text);
            return int(QDialog::Accepted);
        });
    };
    keypad(QStringLiteral("-50"));
    QTest::mouseClick(till->pushButton32, Qt::LeftButton);
    QCOMPARE(till->CashAmountEdit->text(), QString());
    // Three decimals are refused as a whole: the field stays empty and is not cut to 12.34.
    keypad(QStringLiteral("12.345"));
    QTest::mouseClick(till->pushButton32, Qt::LeftButton);
    QCOMPARE(till->CashAmountEdit->text(), QString());
    keypad(QStringLiteral("12.5"));
    QTest::mouseClick(till->pushButton32, Qt::LeftButton);
    QCOMPARE(till->CashAmountEdit->text(), QStringLiteral("12.5"));

    // insert() checks the resulting text against the validator as a paste does, so a refused text
    // leaves the field as it was.
    till->CardAmountEdit->insert(QStringLiteral("1e300"));
    QCOMPARE(till->CardAmountEdit->text(), QString());
    till->CardAmountEdit->insert(QStringLiteral("-50"));
    QCOMPARE(till->CardAmountEdit->text(), QString());
    // Keys arrive one at a time, so just the refused ones drop out: of "7-e.25" the minus and the
    // e are lost and 7.25 stays.
    QTest::keyClicks(till->CardAmountEdit, QStringLiteral("7-e.25"));
    QCOMPARE(till->CardAmountEdit->text(), QStringLiteral("7.25"));
    // 100 due less 12.5 cash and 7.25 card.
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("80.25"));
}

void PaymentTest::cashDrawer()
{
    auto till = openTill(300);
    till->pushButton23->click(); // "F6\nCash Draw"
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Who='JO' AND "
                                  "Action='CASH DRAW OPENED' AND Status='0'"))
                 .toInt(),
             1);
    // The job reaches the queue on its own time, so the test waits for it before reading jobs().
    QVERIFY(cups->waitForJobs(1));
    QCOMPARE(cups->jobs().at(0), kick);
    // Opening the drawer by hand logs an action but must not create a receipt.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
}

// -------------------------------------------------------------- processing

void PaymentTest::processing_data()
{
    QTest::addColumn<int>("acc");
    QTest::addColumn<Postings>("postings");
    QTest::addColumn<bool>("keepCredit");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message"); // the caption and text shown, if any, as laid out
    QTest::addColumn<int>("answer");      // to the question; -1 none asked
    // Expected receipts(); an empty list means the payment was refused and also that no preview is
    // scripted.
    QTest::addColumn<QStringList>("stored");
    // Numbers of the postings that carry a cross reference afterwards.
    QTest::addColumn<QStringList>("settled");
    // True when the till lets go of the account and goes back to its first tab; false when the
    // receipt page stays open for the rest.
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QString>("status");

    const Postings one = {{"I", 100, 1}};
    const Postings two = {{"I", 100, 1}, {"I", 50, 2}};
    // Its lines kept.
    const QString question =
        QStringLiteral("Receipt|The amount tendered is less than the smallest invoice selected.\n"
                       "If you proceede this receipt will not be cross referenced to any "
                       "invoice,\nhowever it will be deducted from the outstanding amount on "
                       "this account.\nAre you sure you want to process this receipt ?");
    QTest::newRow("cash exact") << 300 << one << false << "100"
                                << ""
                                << "" << -1
                                << QStringList{"300 100.00 0.00 100.00 0.00 0.00 | -100.00"}
                                << QStringList{"1"} << true << "Change due 0.00";
    QTest::newRow("cash with change")
        << 300 << one << false << "120"
        << ""
        << "" << -1 << QStringList{"300 100.00 0.00 120.00 20.00 0.00 | -100.00"}
        << QStringList{"1"} << true << "Change due 20.00";
    // With the credit kept, all 120 is posted and no change is given, so the balance ends at 100 -
    // 120 = -20.
    QTest::newRow("keep credit") << 300 << one << true << "120"
                                 << ""
                                 << "" << -1
                                 << QStringList{"300 120.00 0.00 120.00 0.00 -20.00 | -120.00"}
                                 << QStringList{"1"} << true << "Change due 0.00";
    // 120 would cover the invoice of 100, but both rows are selected and add up to 150, so neither
    // is marked settled. No question is asked, since 120 is not below the smallest invoice, 50.
    QTest::newRow("120 on 150 due settles nothing")
        << 300 << two << false << "120"
        << ""
        << "" << -1 << QStringList{"300 120.00 0.00 120.00 0.00 30.00 | -120.00"} << QStringList{}
        << false << "Change due 0.00";
    // 40 is below the smallest selected invoice, 50, so the cashier is asked. Answer 0 goes on and
    // posts 40 without settling anything; answer 1, in the next row, writes nothing.
    QTest::newRow("40 on 150, yes")
        << 300 << two << false << "40"
        << "" << question << 0 << QStringList{"300 40.00 0.00 40.00 0.00 110.00 | -40.00"}
        << QStringList{} << false << "Change due 0.00";
    QTest::newRow("40 on 150, no")
        << 300 << two << false << "40"
        << "" << question << 1 << QStringList{} << QStringList{} << false << "";
    // The cash column is empty so that the -50.00 filled in by the page is used. The receipt holds
    // -50 and its posting +50, which brings the account to zero.
    QTest::newRow("credit paid back")
        << 300 << Postings{{"R", -50, 9}} << false << ""
        << ""
        << "" << -1 << QStringList{"300 -50.00 0.00 -50.00 0.00 0.00 | 50.00"} << QStringList{}
        << true << "Change due 0.00";
    QTest::newRow("zero tender") << 300 << one << false << ""
                                 << ""
                                 << "Corvane - Receipt|The amount tendered for this receipt is zero"
                                 << -1 << QStringList{} << QStringList{} << false << "";
    // The excess on the card is paid out of the drawer: 120 by card less 20 change gives cash of
    // -20, and the account still gets just 100.
    QTest::newRow("card over the amount due")
        << 300 << one << false << ""
        << "120"
        << "" << -1 << QStringList{"300 -20.00 120.00 120.00 20.00 0.00 | -100.00"}
        << QStringList{"1"} << true << "Change due 20.00";
    // Beyond what a receipt's columns keep: refused, nothing written.
    QTest::newRow("twenty nines") << 300 << one << false << "99999999999999999999"
                                  << ""
                                  << "Corvane - Receipt|The amount "
                                     "100,000,000,000,000,000,000.00 is larger than the till "
                                     "can record."
                                  << -1 << QStringList{} << QStringList{} << false << "";
    // Two tenders of 9,999,999,999 add up to 19,999,999,998, so the limit has to hold for the sum.
    // In the row above, the message shows a one and twenty zeros because a double cannot hold
    // twenty nines and rounds to the nearest value.
    QTest::newRow("tenders summing beyond")
        << 300 << one << false << "9999999999"
        << "9999999999"
        << "Corvane - Receipt|The amount 19,999,999,998.00 is larger than the till can record."
        << -1 << QStringList{} << QStringList{} << false << "";
    QTest::newRow("no account") << -1 << Postings{} << false << "10"
                                << ""
                                << "Corvane - Receipt|You have not selected a valid client." << -1
                                << QStringList{} << QStringList{} << false << "";
}

void PaymentTest::processing()
{
    QFETCH(int, acc);
    QFETCH(Postings, postings);
    QFETCH(bool, keepCredit);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, settled);
    QFETCH(bool, ended);
    QFETCH(QString, status);

    post(acc, postings);
    auto till = openTill(acc);
    till->checkBox4->setChecked(keepCredit);
    // An empty cash column leaves the field untouched, so an amount the page filled in survives;
    // setting an empty text would wipe it.
    if (!cash.isEmpty()) {
        // Typed into the field, enabled or not (a keypad fills a disabled one).
        till->CashAmountEdit->setText(cash);
    }
    till->CardAmountEdit->setText(card);
    // The rows with a question and a stored receipt need both answers, and the question comes
    // before the preview. Plain messages are given 0.
    if (!message.isEmpty())
        prompt->answerMessage(answer < 0 ? 0 : answer);
    if (!stored.isEmpty())
        answerPreview(1);
    // "F8\nProcess".
    till->PushButton11->click();
    if (!message.isEmpty()) {
        // The question in red is the one written as markup.
        const ScriptedPrompt::Shown& asked = prompt->shown().at(0);
        // A question is shown as markup and a plain message is not, so the flag has to agree with
        // whether an answer was scripted.
        QCOMPARE(asked.rich, answer >= 0);
        const QString shown =
            asked.caption + QLatin1Char('|') + (asked.rich ? shownRich(asked.text) : asked.text);
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
    }

    QCOMPARE(receipts(), stored);
    QStringList crossed;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber FROM Journal WHERE CrossRef<>0 "
                                          "ORDER BY MyNumber"));
    while (q.next())
        crossed << q.value(0).toString();
    QCOMPARE(crossed, settled);
    // The settled posting must point at the receipt just stored, the one row in Receipt at this
    // point.
    if (!settled.isEmpty()) {
        QCOMPARE(value(QStringLiteral("SELECT MIN(CrossRef) FROM Journal WHERE CrossRef<>0")),
                 value(QStringLiteral("SELECT MyNumber FROM Receipt")));
    }
    QCOMPARE(till->statBar->currentMessage(), status);
    if (!stored.isEmpty()) {
        QCOMPARE(utils->getAccountNumber(), ended ? -1 : acc);
        QCOMPARE(till->TabWidget2->currentIndex(), ended ? 0 : 1);
        // The stored rows that leave the sale open both use the two invoices of 100 and 50. As
        // nothing was settled, both are listed again, and the amount due is the new balance, 30 or
        // 110, not their sum of 150.
        if (!ended) {
            // Rebuilt: the same documents listed, the amount due capped.
            QCOMPARE(till->PayListView->topLevelItemCount(), 2);
            QCOMPARE(till->CashAmountEdit->text(), QString());
            QCOMPARE(till->CurBalEdit->text(), utils->numStr(utils->getBalBF(acc, true), 2, true));
        }
        QVERIFY(cups->waitForJobs(1));
        QCOMPARE(cups->jobs().last(), kick);
    } else {
        // After a refusal the typed cash is still in the field, so the cashier can correct it.
        QCOMPARE(till->CashAmountEdit->text(), cash);
    }
}

// Nothing outstanding and one of two left unselected: the selected one is
// settled and the page rebuilt with the other.
void PaymentTest::someLeftUnselected()
{
    post(300, {{"I", 100, 1}, {"I", 50, 2}});
    auto till = openTill(300);
    // Lets go of the invoice of 100, so the 50 tendered matches the remaining selection exactly
    // and settles invoice 2 alone.
    till->PayListView->topLevelItem(0)->setSelected(false);
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("50.00"));
    till->CashAmountEdit->setText(QStringLiteral("50"));
    answerPreview(1);
    till->processReceipt();
    QCOMPARE(value(QStringLiteral("SELECT MyNumber FROM Journal WHERE CrossRef<>0")).toInt(), 2);
    QCOMPARE(listed(*till), QStringList{"1 100.00 *"});
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("100.00"));
    QCOMPARE(utils->getAccountNumber(), 300);
}

void PaymentTest::paidInPart_data()
{
    QTest::addColumn<bool>("sticky");
    QTest::newRow("the client's pages read again") << false;
    QTest::newRow("Sticky Cash: back on the cash account") << true;
}

// 120 paid on ACME's 150: the till stays on ACME, its receipt page and its
// documents page read again (the receipt listed without the period picked
// again); with Sticky Cash it returns to the cashier's cash account, as
// after every sale.
void PaymentTest::paidInPart()
{
    QFETCH(bool, sticky);
    post(300, {{"I", 100, 1}, {"I", 50, 2}});
    auto till = openTill(300);
    // Set on the till after it is built and before the payment, which reads it when deciding where
    // to go next.
    till->stickyCash = sticky;
    till->comboBox5->setCurrentIndex(4); // "Forever"
    // The slot is called by name, so a rename is not caught when compiling; invokeMethod then
    // returns false and QVERIFY reports it.
    QVERIFY(QMetaObject::invokeMethod(till.get(), "historyPeriod", Q_ARG(int, 4)));
    // Empty before the payment, so the one row found later must come from the page being read
    // again after processing.
    QCOMPARE(till->ReceiptListView->topLevelItemCount(), 0);
    till->CashAmountEdit->setText(QStringLiteral("120"));
    answerPreview(1);
    till->processReceipt();
    QCOMPARE(receipts(), QStringList{"300 120.00 0.00 120.00 0.00 30.00 | -120.00"});
    QCOMPARE(utils->getAccountNumber(), sticky ? 5 : 300);
    QCOMPARE(till->AccEdit->text(), sticky ? QStringLiteral("5") : QStringLiteral("300"));
    // What follows is about ACME's pages, which the till has left when it returns to the cash
    // account.
    if (sticky)
        return;
    QCOMPARE(listed(*till), QStringList({"1 100.00 *", "2 50.00 *"}));
    QCOMPARE(till->ReceiptListView->topLevelItemCount(), 1);
    QCOMPARE(till->ReceiptListView->topLevelItem(0)->text(0),
             value(QStringLiteral("SELECT MyNumber FROM Receipt")).toString());
}

void PaymentTest::manyOpenInvoices_data()
{
    QTest::addColumn<int>("acc");
    // The client's 10000 is 100.00, posted as a receipt; 0 posts none.
    QTest::addColumn<int>("credit"); // cents of a receipt on the account
    QTest::newRow("client") << 300 << 10000;
    QTest::newRow("cash account") << 5 << 0;
}

// Thousands of open invoices: every one listed in number order and
// selected, the amount due their sum less the credit; one row let go takes
// its amount off.
void PaymentTest::manyOpenInvoices()
{
    QFETCH(int, acc);
    QFETCH(int, credit);
    const int count = 4000;
    qint64 sum = 0; // in cents
    QStringList values;
    for (int n = 1; n <= count; ++n) {
        // Amounts run from 0.25 to 8.25 and are kept as integers, so the expected sum is exact
        // however many rows there are.
        const int cents = (n % 9) * 100 + 25;
        sum += cents;
        values << QStringLiteral("(%1,'I','2026-03-10 12:00:00',%2.%3,%4)")
                      .arg(acc)
                      .arg(cents / 100)
                      .arg(cents % 100, 2, 10, QLatin1Char('0'))
                      .arg(n);
        // Sent in batches of 500 to keep each statement bounded. The count has to be a multiple of
        // 500, or the last rows would never be inserted.
        if (n % 500 == 0) {
            sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                               "MyNumber) VALUES ") +
                values.join(QLatin1Char(',')));
            values.clear();
        }
    }
    // The cash account lists this till's sales alone, so each posting gets an Invoice row with its
    // token, copied from the journal in one statement.
    if (acc == 5)
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status, ClaimHost, "
                           "ClaimToken) SELECT MyNumber, 5, 'C', 'here', ? FROM Journal "
                           "WHERE AccountNumber=5"),
            {SaleRecording::token()});
    if (credit != 0)
        post(acc, {{"R", -credit / 100.0, count + 1}});

    auto till = openTill(acc);
    auto money = [](qint64 cents) { return utils->numStr(cents / 100.0, 2, true); };
    QCOMPARE(till->PayListView->topLevelItemCount(), count);
    QCOMPARE(till->PayListView->selectedItems().size(), count);
    QCOMPARE(till->PayListView->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(till->PayListView->topLevelItem(count - 1)->text(0), QString::number(count));
    // The amounts add up to 16,994.00. The client therefore owes 16,894.00 after the credit of
    // 100, and the cash account the full sum.
    QCOMPARE(till->CurBalEdit->text(), money(sum - credit));

    // The last row costs 4.25 (4000 % 9 == 4): left out, what is selected is
    // owed, up to the balance.
    till->PayListView->topLevelItem(count - 1)->setSelected(false);
    QCOMPARE(till->PayListView->selectedItems().size(), count - 1);
    // For the client the balance, 16,894.00, is the smaller and caps the amount. On the cash
    // account there is no credit, so dropping the row brings it to 16,989.75.
    QCOMPARE(till->CurBalEdit->text(), money(std::min(sum - 425, sum - credit)));
}

// A receipt whose preview is closed leaves nothing; its number goes to the
// next receipt, on another account too.
void PaymentTest::closedPreviewHoldsNumber()
{
    post(300, {{"I", 100, 1}});
    post(301, {{"I", 40, 2}});
    auto till = openTill(300);
    till->CashAmountEdit->setText(QStringLiteral("100"));
    // The reference is typed once, for the first account, and must outlive both the closed preview
    // and the change of account; it is stored in capitals.
    till->PayRefEdit->setText(QStringLiteral("first try"));
    answerPreview(0);
    till->processReceipt();
    // The number was already drawn when the preview closed. It is kept on the till, not in a row,
    // so no gap is left if the next receipt uses it.
    const int held = till->closedReceiptNumber;
    QVERIFY(held > 0);
    QCOMPARE(receipts(), QStringList());
    QCOMPARE(till->CashAmountEdit->text(), QStringLiteral("100"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef<>0")).toInt(), 0);

    utils->setDetails(301);
    till->refreshReceipt(301);
    till->CashAmountEdit->setText(QStringLiteral("40"));
    answerPreview(1);
    till->processReceipt();
    // -1 means no number is held; using the held one must clear it, or a later receipt would try
    // it again.
    QCOMPARE(till->closedReceiptNumber, -1);
    QCOMPARE(value(QStringLiteral("SELECT MyNumber FROM Receipt WHERE AccountNumber=301")).toInt(),
             held);
    QCOMPARE(value(QStringLiteral("SELECT PayRef FROM Receipt")).toString(),
             QStringLiteral("FIRST TRY"));
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=2")).toInt(), held);
}

// The held number was taken by another till meanwhile: the error shows,
// and the receipt goes in under a new number.
void PaymentTest::heldNumberTakenElsewhere()
{
    post(300, {{"I", 100, 1}});
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount) "
                       "VALUES (77, '2026-03-14 10:00:00', 301, 5)"));
    auto till = openTill(300);
    // Set by hand to the number of the row above, so the first insert collides with it.
    till->closedReceiptNumber = 77;
    till->CashAmountEdit->setText(QStringLiteral("100"));
    prompt->answerMessage(0);
    answerPreview(1);
    till->processReceipt();
    // The failure has to be the first thing shown, ahead of the preview of the receipt that then
    // succeeds.
    QCOMPARE(prompt->shown().at(0).kind, ScriptedPrompt::Message);
    QCOMPARE(till->closedReceiptNumber, -1);
    const int number =
        value(QStringLiteral("SELECT MyNumber FROM Receipt WHERE AccountNumber=300")).toInt();
    QVERIFY(number > 0 && number != 77);
    QCOMPARE(
        value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=1 AND Description='I'"))
            .toInt(),
        number);
    QCOMPARE(value(QStringLiteral("SELECT Amount FROM Journal WHERE Description='R'")).toDouble(),
             -100.0);
}

// A row the database refuses under the held number is refused under any:
// said once, nothing written, the number still held.
void PaymentTest::refusedRowReportedOnce()
{
    post(300, {{"I", 100, 1}});
    auto till = openTill(300);
    till->closedReceiptNumber = 77;
    till->CashAmountEdit->setText(QStringLiteral("100"));
    // Refuses inserts for account 300 whatever their number, so a retry under a new number would
    // fail as well and would show a second message.
    QVERIFY(TestDb::refuse(QStringLiteral("Receipt"), QStringLiteral("INSERT"),
                           QStringLiteral("NEW.AccountNumber=300")));
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->shown().at(0).kind, ScriptedPrompt::Message);
    // Nothing used the number, so it has to stay held for the next receipt, unlike in
    // heldNumberTakenElsewhere().
    QCOMPARE(till->closedReceiptNumber, 77);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toInt(),
             0);
}

// The database does not tell the number it gave the receipt: the failure
// is shown and no row is left without its number known.
void PaymentTest::unreadNumberShown()
{
    if (TestDb::engineUnderTest() != Db::Engine::Postgres)
        QSKIP("the number is read by the sequence's name on PostgreSQL only");
    post(300, {{"I", 100, 1}});
    // With the sequence renamed, asking for the new number by the old name fails although the
    // table itself is intact.
    sql(QStringLiteral("ALTER SEQUENCE receipt_mynumber_seq RENAME TO receipt_seq_away"));
    auto till = openTill(300);
    till->CashAmountEdit->setText(QStringLiteral("100"));
    prompt->answerMessage(0);
    // Starts just before the payment, so the failure has to be logged by it and to name the
    // sequence.
    LogCapture log;
    till->processReceipt();
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("receipt_mynumber_seq")), qPrintable(log.text()));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Receipt")).toInt(), 0);
    QCOMPARE(till->closedReceiptNumber, -1);
}

// Tills share cash account 5: the page offers this till's sales alone, its
// receipt settles them and no other till's; another till's unpaid refund
// does not stop this one selling, its own does.
void PaymentTest::cashAccountSharedByTills()
{
    post(5, {{"I", 30, 1}});
    // Written directly because post() would stamp these sales with this till's token. The account
    // now totals 30 + 40 - 20 = 50, yet the page must show 30.00.
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                       "VALUES (5, 'I', '2026-03-10 12:00:00', 40, 2), "
                       "(5, 'RF', '2026-03-10 12:00:00', -20, 3)"));
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status, ClaimHost, "
                       "ClaimToken) VALUES (2, 5, 'C', 'there', 'another'), "
                       "(3, 5, 'C', 'there', 'another')"));
    auto till = openTill(5);
    QCOMPARE(listed(*till), QStringList{"1 30.00 *"});
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("30.00"));
    // Its invoice shows what this till's sales owe, not the other till's.
    const QString invoice = utils->buildInvoice(1, true, 0, nullptr, nullptr, nullptr);
    QVERIFY2(invoice.contains(QLatin1String("outstanding=\"30.00\"")), qPrintable(invoice));

    // Starts a sale by entering a code on the first tab. The till checks for an unpaid refund at
    // this point, so an empty prompt means that selling is allowed.
    auto sellFirstLine = [&till] {
        till->TabWidget2->setCurrentIndex(0);
        till->tw->setText(QStringLiteral("NOTHING"));
        QMetaObject::invokeMethod(till.get(), "itemReturnPressed");
    };
    sellFirstLine();
    QCOMPARE(prompt->shown().size(), 0);

    till->TabWidget2->setCurrentIndex(1);
    till->CashAmountEdit->setText(QStringLiteral("30"));
    answerPreview(1);
    till->processReceipt();
    // One posting is settled, and the next check shows it is invoice 1, so the other till's 40 and
    // -20 stay open.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef<>0")).toInt(), 1);
    QVERIFY(
        value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=1 AND Description='I'"))
            .toInt() > 0);

    // This till's own refund, not yet paid out.
    post(5, {{"RF", -10, 4}});
    // Selects the cash account again after the refund was posted behind the till's back.
    utils->setDetails(5);
    prompt->answerMessage(0);
    sellFirstLine();
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Refund process not yet completed\nPlease Process in Receipt page."));
}

// A cash sale printed while the database refused its booking: the receipt
// page shows what it printed as due, the payment is taken for it, and the
// receipt's booking waits with the sale's, to settle it once both land.
void PaymentTest::issuedSaleWaitingIsDue()
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "SequenceNo, ClaimHost, ClaimToken) VALUES (21, '2026-03-10 12:00:00', 5, "
                       "'P', 0, 0, 1, 'here', ?)"),
        {SaleRecording::token()});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, Code, "
                       "Price, Tax1, Tax2, Description, DTR) VALUES (21, '2026-03-10 12:00:00', "
                       "1, 'Inventory', 'ROOM', 46.38, 'N', 'N', 'SERVICE', 0)"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    // Refuses invoice postings alone. The receipt's own posting is not refused by this; it waits
    // because the sale it settles is not booked.
    QVERIFY(TestDb::refuse(QStringLiteral("Journal"), QStringLiteral("INSERT"),
                           QStringLiteral("NEW.Description='I'")));
    utils->setDetails(5);
    answerPreview(1);
    prompt->answerMessage(0);
    // 2 is the result for a sale that was printed but could not be booked; the scripted message
    // tells the cashier so.
    QCOMPARE(utils->processInvoice(21, false, nullptr, nullptr, nullptr, false), 2);

    auto till = openTill(5);
    // Invoice 21 has no journal row at this point, so the page has to take it from the waiting
    // booking.
    QCOMPARE(listed(*till), QStringList{"21 46.38 *"});
    QCOMPARE(till->OutBalEdit->text(), QStringLiteral("46.38"));
    till->CashAmountEdit->setText(QStringLiteral("50"));
    answerPreview(1);
    prompt->answerMessage(0);
    till->processReceipt();
    QVERIFY2(prompt->lastText().contains(QLatin1String("payment is taken")) &&
                 prompt->lastText().contains(QLatin1String("21")),
             qPrintable(prompt->lastText()));
    // 50 less 46.38 gives 3.62 change. The receipt row is stored at once, and the "-" shows that
    // its posting is still missing.
    QCOMPARE(receipts(), QStringList{"5 46.38 0.00 50.00 3.62 0.00 | -"});
    // Paid: no longer due, though both bookings wait.
    till->refreshReceipt(5);
    QCOMPARE(listed(*till), QStringList());
    QCOMPARE(Payment::balance(5), 0.0);

    QVERIFY(TestDb::allow(QStringLiteral("Journal")));
    const int recNo = value(QStringLiteral("SELECT MyNumber FROM Receipt")).toInt();
    // The order is part of the check: the invoice has to be booked first, so that the receipt
    // finds a posting to settle.
    QCOMPARE(utils->bookIssued(),
             (QStringList{QStringLiteral("Invoice 21 is booked."),
                          QStringLiteral("Receipt %1 is booked.").arg(recNo)}));
    QCOMPARE(receipts(), QStringList{"5 46.38 0.00 50.00 3.62 0.00 | -46.38"});
    QCOMPARE(value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=21 AND "
                                  "Description='I'"))
                 .toInt(),
             recNo);
    QVERIFY(!utils->bookingWaits());
}

// Postings that add up to nothing: no credit on the page and the till
// sells, whatever the engine makes of their sum.
void PaymentTest::balancedToTheCent()
{
    // In doubles 0.3 - 0.1 - 0.2 comes to about -0.00000000000000003, not zero. Read as it stands,
    // that would be a credit on the client's page.
    post(300, {{"I", 0.3, 1}, {"R", -0.1, 2}, {"R", -0.2, 3}});
    sql(QStringLiteral("UPDATE Journal SET CrossRef=3 WHERE MyNumber=1"));
    // The same sum on the cash account, with refunds: a tiny negative rest would look like a
    // refund not yet paid out and stop the sale below.
    post(5, {{"I", 0.3, 4}, {"RF", -0.1, 5}, {"RF", -0.2, 6}});
    auto till = openTill(300);
    QCOMPARE(utils->getBalBF(300, true), 0.0);
    QCOMPARE(till->CashAmountEdit->text(), QString());
    QCOMPARE(till->CurBalEdit->text(), QStringLiteral("0.00"));

    till = openTill(5);
    QCOMPARE(Payment::balance(5), 0.0);
    till->TabWidget2->setCurrentIndex(0);
    till->tw->setText(QStringLiteral("NOTHING"));
    QMetaObject::invokeMethod(till.get(), "itemReturnPressed");
    QCOMPARE(prompt->shown().size(), 0);
}

// Another till's receipt settled the invoice while this page showed it:
// the receipt is taken and booked, settles nothing, and the cashier is told
// the amount stays on the account.
void PaymentTest::settledMeanwhile()
{
    post(300, {{"I", 100, 1}});
    auto till = openTill(300);
    // Changed after the page was built, so the till still lists the invoice and tenders for it.
    // The 99 must survive: a receipt may not take over a posting that another one settled.
    sql(QStringLiteral("UPDATE Journal SET CrossRef=99 WHERE MyNumber=1"));
    till->CashAmountEdit->setText(QStringLiteral("100"));
    answerPreview(1);
    prompt->answerMessage(0);
    till->processReceipt();
    QCOMPARE(
        value(QStringLiteral("SELECT CrossRef FROM Journal WHERE MyNumber=1 AND Description='I'"))
            .toInt(),
        99);
    // The money is booked in full even though no invoice was settled.
    QCOMPARE(receipts(), QStringList{"300 100.00 0.00 100.00 0.00 0.00 | -100.00"});
    QVERIFY2(prompt->lastText().contains(QLatin1String("stays on the account")),
             qPrintable(prompt->lastText()));
}

void PaymentTest::paymentStatementsFixed_data()
{
    QTest::addColumn<int>("acc");
    // The insert, its number, the client shown (a client's balance is the
    // one the page read, kept with the row), the mark, the booking (the
    // gate, the posting and the settling) and the log of the sale cleared
    // for the next customer.
    QTest::addColumn<int>("statements");
    QTest::newRow("client") << 300 << 8;
    QTest::newRow("cash account") << 5 << 8;
}

// A payment that settles what the page lists runs a fixed few statements:
// the receipt it stored is not read back, nor what the till shows and
// holds already, and the cash account's history is not summed for a
// receipt that shows no balance.
void PaymentTest::paymentStatementsFixed()
{
    QFETCH(int, acc);
    QFETCH(int, statements);
    auto till = openTill(acc);
    int invNo = 0;
    // Each call posts a new invoice of 100 and pays it exactly, so the first and second run do the
    // same work and their statement counts can be compared.
    auto pay = [&] {
        post(acc, {{"I", 100, ++invNo}});
        utils->setDetails(acc);
        till->refreshReceipt(acc);
        till->TabWidget2->setCurrentIndex(1);
        till->CashAmountEdit->setText(QStringLiteral("100"));
        answerPreview(1);
        QList<Db::Logged> log;
        // The log is a local list whose address the database layer holds, so it is detached again
        // before the list goes out of scope.
        Db::setStatementLog(&log);
        till->processReceipt();
        Db::setStatementLog(nullptr);
        // The lease's own statements (its renewal when due, the fence
        // before the insert) are not the payment's.
        QStringList ran;
        for (const Db::Logged& s : std::as_const(log)) {
            // Looks at the part before WHERE alone: a statement on TillLease itself is dropped,
            // while one of the payment's that merely checks the lease in its condition still
            // counts. Spaces are then evened out so the text checks below can match.
            if (!s.sql.section(QLatin1String(" WHERE"), 0, 0).contains(QLatin1String("TillLease")))
                ran << s.sql.simplified();
        }
        return ran;
    };

    auto settled = [&] {
        return value(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND "
                                    "Description='I' AND CrossRef<>0"),
                     {invNo})
            .toInt();
    };
    const QStringList fresh = pay();
    QCOMPARE(settled(), 1);
    QVERIFY2(fresh.size() == statements, qPrintable(fresh.join(QLatin1Char('\n'))));
    // The receipt's row is not read back.
    for (const QString& s : fresh)
        QVERIFY2(!s.startsWith(QLatin1String("SELECT")) ||
                     !s.contains(QLatin1String("FROM Receipt WHERE MyNumber")),
                 qPrintable(s));

    // Years of settled trade on the account, each invoice paid.
    QStringList rows;
    // Each pair is an invoice of 10 and the receipt that settled it, so the history adds 6000 rows
    // but nothing to the balance. The high numbers keep clear of the invoices made by pay(). As
    // above, the count must be a multiple of the batch size.
    for (int n = 1; n <= 3000; ++n) {
        rows << QStringLiteral("(%1,'I','2025-01-01 10:00:00',10,%2,%3)")
                    .arg(acc)
                    .arg(100000 + n)
                    .arg(200000 + n)
             << QStringLiteral("(%1,'R','2025-01-01 10:00:00',-10,%2,0)").arg(acc).arg(200000 + n);
        if (n % 500 == 0) {
            sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                               "MyNumber, CrossRef) VALUES ") +
                rows.join(QLatin1Char(',')));
            rows.clear();
        }
    }
    const QStringList old = pay();
    QCOMPARE(settled(), 1);
    // The same count after the added history shows that the number of statements does not grow
    // with the account.
    QCOMPARE(old.size(), fresh.size());
    // A receipt on the cash account prints no balance, so adding up its long history would be
    // wasted work. A client's row does keep a balance, so it is left out of this check.
    if (acc == 5) {
        for (const QString& s : old)
            QVERIFY2(!s.contains(QLatin1String("SUM(")), qPrintable(s));
    }
}

// Builds a main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(PaymentTest)
#include "tst_payment.moc"
