/*
 * Sets the visible texts of the whole form: captions, tool tips, tab titles, list headings, combo
 * entries and shortcut keys. languageChange() works through the form page by page and uses three
 * helpers for the combos, the headings and the buttons. It uses the widgets without checking them,
 * so the pages have to be built first. It can be run again for another language, but that also
 * empties the amount fields and refills the combos.
 */
#include "SalesGui.h"

#include "HkListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Clearing first keeps a second run from doubling the entries. It also loses the selection: when
// entries go into an empty combo box, Qt makes the first one current, and the box emits its change
// signals on the way.
void setEntries(QComboBox* combo, const QStringList& entries)
{
    combo->clear();
    combo->addItems(entries);
}

// Writes only the columns that have a heading in the list, counting from 0. The lists get their
// number of columns when they are built.
void setHeadings(QTreeWidget* list, const QStringList& headings)
{
    for (int i = 0; i < headings.size(); ++i)
        list->headerItem()->setText(i, headings[i]);
}

// Button text first: a new text replaces the button's key with its mnemonic.
void setButton(QAbstractButton* b, const QString& text, const QString& key = QString())
{
    b->setText(text);
    // An empty key leaves what setText() has set: the mnemonic of the text, or no shortcut if the
    // text has no &, as with RefundButton.
    if (!key.isEmpty())
        b->setShortcut(QKeySequence(key));
}

} // namespace

void SalesGui::languageChange()
{
    setWindowTitle(tr("Corvane"));

    // Header block
    GroupBox1->setTitle(tr("Client"));
    // In a label the & marks a mnemonic, which works only where the label has a buddy to pass the
    // focus to.
    TextLabel1->setText(tr("&Acc"));
    AccEdit->setToolTip(
        tr("Enter an account number<br>Then press <b>Enter</b> to search for that account."));
    TextLabel5->setText(tr("&Tel"));
    // The % signs are meant literally and survive because arg() is not called on this text. With
    // arg(), parts such as %31 and %4 would count as place markers and be replaced.
    TelEdit->setToolTip(tr("Enter a phone number<br>Then press <b>Enter</b> to search for a "
                           "matching client.<br>You can use the "
                           "<b>%</b> wild  card. For example to ignore any area code and match "
                           "national or Southern Cape styled "
                           "numbers, you would use <b><em>%317%4%650</em></b><br>"));
    textLabel4->setText(tr("Pricing"));
    TextLabel2->setText(tr("F1 &Name"));
    NameComboBox->setToolTip(
        tr("Enter the Clients name here.<br>Then press <b>Enter</b> to search for that "
           "Client. You can also enter only part of the name."));
    textLabel2_2_2->setText(tr("Disc."));
    // Used for both discount boxes, so a position means the same in each: 0 is None, 1 is A and 10
    // is J.
    const QStringList bands = {tr("None"), tr("A"), tr("B"), tr("C"), tr("D"), tr("E"),
                               tr("F"),    tr("G"), tr("H"), tr("I"), tr("J")};
    setEntries(discountComboBox, bands);

    // The titles go by position, so these numbers have to follow the order in which the pages are
    // added to TabWidget2.
    TabWidget2->setTabText(0, tr("F9 Sales"));
    TabWidget2->setTabText(1, tr("F10 Receipt"));
    TabWidget2->setTabText(2, tr("Documents"));
    TabWidget2->setTabText(3, tr("Client"));

    // Item page
    tabWidget3->setTabText(0, tr("F2"));
    tabWidget3->setTabText(1, tr("F11 Department Selection"));
    // The empty text clears any earlier shortcut, and the key is set after it. The keys go through
    // tr() as well, so a translation can change them.
    setButton(AddButton, QString(), tr("Ctrl+A"));
    setButton(RemoveButton, QString(), tr("Ctrl+R"));
    GroupBox3->setTitle(QString());
    TextLabel8->setText(tr("S/P"));
    TextLabel14->setText(tr("&Cat."));
    setEntries(TypeComboBox, {tr("Inventory"), tr("Remarks"), tr("Pvt. Notes")});
    ItemLabel->setText(tr("F2 &Item"));
    CodeLabel->setText(tr("Code"));
    // Not the same member as CodeLabel above: that one is the caption, while this one shows the
    // code of the selected item and starts out blank.
    codeLabel->setText(QString());
    codeLabel->setToolTip(tr("This indicates the code for the selected Item."));
    setButton(depositCheckBox, tr("F3 &Ret : Deposit"), tr("Alt+R"));
    depositLabel->setText(QString());
    SNLabel->setText(tr("S/N"));
    SNEdit->setToolTip(tr("Enter the serial number of the Item here."));
    QuantityLabel->setText(tr("Qty."));
    uomLabel->setText(QString());
    StockLabel->setText(tr("Stock"));
    LessLabel->setText(tr("Less"));
    TextLabel16->setText(tr("%"));
    PriceLabel->setText(tr("Unit Price."));
    tax1_tb->setText(tr("VAT"));
    tax2_tb->setText(tr("PST"));
    TextLabel12->setText(tr("Total."));

    // Touch page
    toolButton1->setText(tr("Top Level"));
    toolButton2->setText(tr("Delete"));
    toolButton3->setText(tr("Prev"));
    toolButton4->setText(tr("Next"));
    toolButton21->setText(tr("Qty"));
    QtyLabel->setText(QString());
    toolButton22->setText(tr("Dep"));

    // Sale list box
    GroupBox2->setTitle(tr("Invoiced Items"));
    setHeadings(VendListView, {tr("Qty."), tr("Description"), tr("Disc.%"), tr("Amount")});
    // F5, F6 and F8 are each given to a button here and to one on the receipt page. They do not
    // clash, because Qt matches a button's shortcut only while the button is visible, and just one
    // of the two pages shows at a time.
    setButton(PushButton3, tr("F5 \nClear"), tr("F5"));
    setButton(PushButton4, tr("F6\nQuote"), tr("F6"));
    setButton(RefundButton, tr("Return\nGoods"));
    setButton(EditPushButton, tr("Edit\nInvoice"));
    setButton(OrderButton, tr("F7\nOrder"), tr("F7"));
    setButton(PushButton5, tr("F8\nProcess"), tr("F8"));

    // Receipt page
    setButton(PushButton10, tr("F5\nRefresh"), tr("F5"));
    setButton(pushButton23, tr("F6\nCash Draw"), tr("F6"));
    setButton(pushButton23_2, tr("EFT\nSnapScan"));
    setButton(PushButton11, tr("F8\nProcess"), tr("F8"));
    TextLabel18->setText(tr("Balance"));
    // The balances hold values, not captions, so they are blanked here. Until one is filled in,
    // F10() on the receipt page copies an empty text.
    CurBalEdit->setText(QString());
    TextLabel19->setText(tr("Outstanding"));
    OutBalEdit->setText(QString());
    ChangeDueLabel->setText(tr("Change Due"));
    ChangeEdit->setText(QString());
    checkBox4->setText(tr("Keep Credit"));
    TextLabel17->setText(tr("F10 Cash"));
    CardAssistPushButton->setText(tr("C/Card"));
    ChequeAssistPushButton->setText(tr("Cheque"));
    textLabel6->setText(tr("&Coupon"));
    EFTAssistPushButton->setText(tr("EFT"));
    BadDebtPushButton->setText(tr("Bad Debt"));
    // Any amounts already typed are lost here, so a run of this method in the middle of a payment
    // means entering them again.
    for (QLineEdit* e : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit, CouponAmountEdit,
                         EFTAmountEdit, BadDebtAmountEdit})
        e->setText(QString());
    // The keypad buttons show only the icon they were given when the page was built.
    for (QPushButton* b :
         {pushButton32, pushButton33, pushButton34, pushButton35, pushButton36, pushButton37})
        b->setText(QString());
    setHeadings(PayListView, {tr("Inv. #"), tr("Amount")});
    PayRefLabel->setText(tr("R&ef Notes"));

    // Documents page
    setHeadings(InvoiceListView, {tr("Invoice #"), tr("Date"), tr("Amount"), tr("Receipt #")});
    setHeadings(ReceiptListView, {tr("Receipt #"), tr("Date"), tr("Amount")});
    setHeadings(QuoteListView, {tr("Quote #"), tr("Date"), tr("Amount")});
    setHeadings(RefundListView, {tr("Return #"), tr("Date"), tr("Amount")});
    PushButton17->setText(tr("View Invoice"));
    PushButton18->setText(tr("View Receipt"));
    PushButton17_2->setText(tr("View Quote"));
    pushButton22->setText(tr("Pull Quote"));
    pushButton22->setToolTip(tr("<em>Pull</em> the selected quote into the Sales editor"));
    pushButton21->setText(tr("View Return"));
    pushButton28->setText(tr("Void Receipt"));
    pushButton29->setText(tr("Void Invoice"));
    textLabel1_3->setText(tr("History Over"));
    // The position follows this order, from 0 for Today to 4 for Forever, so code that goes by the
    // index depends on it. After a refill the box stands at Today again.
    setEntries(comboBox5,
               {tr("Today"), tr("This Week"), tr("This Month"), tr("This Year"), tr("Forever")});

    // Client page
    TextLabel1_2->setText(tr("Name"));
    CheckBox2->setText(tr("Bad Debt"));
    textLabel1_4->setText(tr("Status"));
    // Here too the order fixes the index: 0 is Enabled, 1 Blocked and 2 Frozen.
    setEntries(comboBox9, {tr("Enabled"), tr("Blocked"), tr("Frozen")});
    TextLabel2_2->setText(tr("Email"));
    textLabel5->setText(tr("Pricing"));
    textLabel2_2->setText(tr("Discount"));
    setEntries(setDiscountComboBox, bands);
    TextLabel8_2->setText(tr("ID#"));
    TextLabel10_2->setText(tr("Phone"));
    textLabel1->setText(tr("Fax"));
    textLabel2->setText(tr("Cell"));
    // The tags make the label treat this as rich text, so the paragraph carries its own alignment.
    // A translation has to keep them.
    textLabel1_2->setText(tr("<p align=\"right\">Vat#</p>"));
    TextLabel6_2->setText(tr("Notes"));
    // The line break splits the caption in two, which keeps the column beside the address field
    // narrow.
    TextLabel7_2->setText(tr("Postal\nAddress"));
    TextLabel9_2->setText(tr("Shipping\nAddress"));
    PushButton1_2->setText(tr("New"));
    PushButton2_2->setText(tr("Update"));

    actionTexts();
}
