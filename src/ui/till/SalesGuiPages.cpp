/*
 * Builds three pages of the till form, for taking payments, listing past documents and editing a
 * client, and adds each to TabWidget2 with an empty tab title. Small helpers and per-page lambdas
 * create the named widgets and place them, and the results are kept in SalesGui members that the
 * slots and languageChange() use later. No captions are set here: languageChange() fills them in,
 * so it has to run after the builders. Titles and focus go by tab position, so the pages must be
 * added in the order receipt, documents, client, behind the sales page at index 0.
 */
#include "SalesGui.h"

#include "AmountField.h"
#include "FormHelpers.h"
#include "HkListView.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

using form::make;

namespace {

// Default of label(): a caption stands to the left of its field, so right alignment keeps the two
// close together.
const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

QFrame* raisedBox(QWidget* parent, const char* name)
{
    QFrame* f = make<QFrame>(parent, name);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

QLabel* label(QWidget* parent, const char* name, Qt::Alignment align = right)
{
    QLabel* l = make<QLabel>(parent, name);
    l->setAlignment(align);
    return l;
}

// A list of the form: its columns size themselves to their contents.
HkListView* listView(QWidget* parent, const char* name, int columns)
{
    HkListView* v = make<HkListView>(parent, name);
    // The count must agree with the headings languageChange() gives the list, such as 4 for
    // InvoiceListView. A column left without a heading would show its number, which is Qt's
    // default.
    v->setColumnCount(columns);
    // In this mode Qt works out the widths and the user cannot drag them, so a longer number
    // widens its column by itself.
    v->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->setAllColumnsShowFocus(true);
    return v;
}

// A read-only balance field of the receipt page.
QLineEdit* balanceField(QWidget* parent, const char* name, const QColor& back)
{
    QLineEdit* e = make<AmountField>(parent, name);
    // Read-only stops typing but not setText(), so code can still fill the field.
    e->setReadOnly(true);
    form::setFont(e, 28, false, QStringLiteral("Luxi Mono"));
    form::setColours(e, QColor(255, 255, 255), back);
    e->setAlignment(Qt::AlignRight);
    form::setPolicy(e, QSizePolicy::Preferred, QSizePolicy::Fixed, 10);
    return e;
}

} // namespace

// Frame4 takes the left of the page and a column of buttons the right. The grid in Frame4 has the
// balances, the payment rows and PayListView in row 0, then the reference, the notice and the note
// buttons in rows 1 to 3, across columns 0 and 1. image5 must be loaded before this is called,
// because the keypad buttons take both their icon and its size from it.
void SalesGui::buildReceiptPage()
{
    tab_4 = make<QWidget>(TabWidget2, "tab_4");
    tabLayout_4 = form::layout<QHBoxLayout>("tabLayout_4", tab_4);

    Frame4 = raisedBox(tab_4, "Frame4");
    Frame4Layout = form::layout<QGridLayout>("Frame4Layout", Frame4);

    // This layout has no parent until addLayout() puts it into Frame4Layout, so its widgets are
    // given Frame4 as their parent when they are made.
    layout11 = form::layout<QGridLayout>("layout11");
    TextLabel18 = label(Frame4, "TextLabel18");
    layout11->addWidget(TextLabel18, 0, 0);
    // The balances share one style and differ in back colour: blue for this one and the change,
    // red for the outstanding amount. F10() copies the text of this field into CashAmountEdit.
    CurBalEdit = balanceField(Frame4, "CurBalEdit", QColor(0, 0, 255));
    layout11->addWidget(CurBalEdit, 0, 1);
    TextLabel19 = label(Frame4, "TextLabel19");
    layout11->addWidget(TextLabel19, 1, 0);
    OutBalEdit = balanceField(Frame4, "OutBalEdit", QColor(255, 0, 0));
    layout11->addWidget(OutBalEdit, 1, 1);
    ChangeDueLabel = label(Frame4, "ChangeDueLabel");
    layout11->addWidget(ChangeDueLabel, 2, 0);
    ChangeEdit = balanceField(Frame4, "ChangeEdit", QColor(0, 0, 255));
    layout11->addWidget(ChangeEdit, 2, 1);
    // Lets row 3 take the spare height, so the three balances stay together at the top. checkBox4
    // sits in that stretching row.
    layout11Spacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout11->addItem(layout11Spacer, 3, 0);
    checkBox4 = make<QCheckBox>(Frame4, "checkBox4");
    layout11->addWidget(checkBox4, 3, 1);
    Frame4Layout->addLayout(layout11, 0, 0);

    // One row per payment kind: label or assist button, amount, keypad.
    layout32 = form::layout<QGridLayout>("layout32");
    // The lambdas fix the column and the caller gives the row: assist() uses column 0, amount() 1
    // and pad() 2. Three calls with row 1 thus make up the card line. They add to layout32 at
    // once, so it has to exist before the first call.
    auto amount = [this](const char* name, int row) {
        QLineEdit* e = make<AmountField>(Frame4, name);
        form::setFont(e, 16, false, QStringLiteral("Luxi Mono"));
        e->setAlignment(Qt::AlignRight);
        form::setPolicy(e, QSizePolicy::Preferred, QSizePolicy::Fixed, 10);
        layout32->addWidget(e, row, 1);
        return e;
    };
    auto pad = [this](const char* name, int row) {
        QPushButton* b = make<QPushButton>(Frame4, name);
        b->setIcon(image5);
        b->setIconSize(image5.size());
        // Together with the maximum below, this holds the width at exactly 40, while the height
        // may still grow beyond 40.
        b->setMinimumSize(40, 40);
        b->setMaximumWidth(40);
        layout32->addWidget(b, row, 2);
        return b;
    };
    auto assist = [this](const char* name, int row) {
        QPushButton* b = make<QPushButton>(Frame4, name);
        form::setBold(b);
        layout32->addWidget(b, row, 0);
        return b;
    };
    TextLabel17 = label(Frame4, "TextLabel17");
    // Cash and coupon have a plain label in column 0; the other four payment kinds have an assist
    // button there.
    layout32->addWidget(TextLabel17, 0, 0);
    CashAmountEdit = amount("CashAmountEdit", 0);
    pushButton32 = pad("pushButton32", 0);
    CardAssistPushButton = assist("CardAssistPushButton", 1);
    CardAmountEdit = amount("CardAmountEdit", 1);
    pushButton33 = pad("pushButton33", 1);
    ChequeAssistPushButton = assist("ChequeAssistPushButton", 2);
    ChequeAmountEdit = amount("ChequeAmountEdit", 2);
    pushButton34 = pad("pushButton34", 2);
    textLabel6 = label(Frame4, "textLabel6");
    layout32->addWidget(textLabel6, 3, 0);
    CouponAmountEdit = amount("CouponAmountEdit", 3);
    pushButton35 = pad("pushButton35", 3);
    EFTAssistPushButton = assist("EFTAssistPushButton", 4);
    EFTAmountEdit = amount("EFTAmountEdit", 4);
    pushButton36 = pad("pushButton36", 4);
    BadDebtPushButton = assist("BadDebtPushButton", 5);
    form::setColours(BadDebtPushButton, QColor(0, 0, 0));
    BadDebtAmountEdit = amount("BadDebtAmountEdit", 5);
    pushButton37 = pad("pushButton37", 5);
    Frame4Layout->addLayout(layout32, 0, 1);

    PayListView = listView(Frame4, "PayListView", 2);
    // In this mode a click toggles one row and leaves the others as they are, so several can be
    // picked without a modifier key.
    PayListView->setSelectionMode(QAbstractItemView::MultiSelection);
    PayListView->setMinimumWidth(122);
    form::setPolicy(PayListView, QSizePolicy::Preferred, QSizePolicy::Expanding);
    Frame4Layout->addWidget(PayListView, 0, 2);

    receiptNotice = label(Frame4, "receiptNotice", Qt::AlignLeft | Qt::AlignTop);
    receiptNotice->setWordWrap(true);
    form::setFont(receiptNotice, 12, true);
    form::setColours(receiptNotice, QColor(255, 0, 0));
    // An explicit hide() lasts when the page itself is shown, so the notice stays out of sight
    // until code shows it.
    receiptNotice->hide();

    layout12 = form::layout<QHBoxLayout>("layout12");
    // On one line: the row is as high as its field, and a second line
    // would be cut.
    PayRefLabel = label(Frame4, "PayRefLabel");
    layout12->addWidget(PayRefLabel);
    PayRefEdit = make<QLineEdit>(Frame4, "PayRefEdit");
    layout12->addWidget(PayRefEdit);
    Frame4Layout->addLayout(layout12, 1, 0, 1, 2);
    Frame4LayoutSpacer1 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    // Row 1, column 2, three rows high: the spacer fills rows 1 to 3 below PayListView, beside the
    // reference, the notice and the note buttons.
    Frame4Layout->addItem(Frame4LayoutSpacer1, 1, 2, 3, 1);
    Frame4LayoutSpacer2 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    Frame4Layout->addItem(Frame4LayoutSpacer2, 2, 0);
    // Shares its place with Frame4LayoutSpacer2. While hidden, the notice takes no room and the
    // spacer alone keeps the gap; once shown, it spreads over columns 0 and 1.
    Frame4Layout->addWidget(receiptNotice, 2, 0, 1, 2);

    layout7 = form::layout<QHBoxLayout>("layout7");
    // One expanding spacer on each side of the note buttons keeps them centred.
    layout7Spacer1 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout7->addItem(layout7Spacer1);
    // Holds the addresses of the members, so that the loop sets the members themselves. The number
    // of entries and the loop bound have to change together.
    QPushButton** notes[] = {&bankNoteButton1, &bankNoteButton2, &bankNoteButton3,
                             &bankNoteButton4, &bankNoteButton5, &bankNoteButton6};
    for (int i = 0; i < 6; ++i) {
        // The names count from 1: i = 0 gives bankNoteButton1 and i = 5 gives bankNoteButton6, in
        // step with the members. The local variable keeps the bytes alive while make() reads them.
        const QByteArray name = "bankNoteButton" + QByteArray::number(i + 1);
        *notes[i] = make<QPushButton>(Frame4, name.constData());
        layout7->addWidget(*notes[i]);
    }
    layout7Spacer2 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout7->addItem(layout7Spacer2);
    Frame4Layout->addLayout(layout7, 3, 0, 1, 2);
    tabLayout_4->addWidget(Frame4);

    layout16_2 = form::layout<QVBoxLayout>("layout16_2");
    // Each call appends to layout16_2, so the order of the calls and of the spacers between them
    // is the order on screen, from top to bottom.
    auto pageButton = [this](const char* name) {
        QPushButton* b = make<QPushButton>(tab_4, name);
        form::setFont(b, 12, true);
        form::setPolicy(b, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout16_2->addWidget(b);
        return b;
    };
    PushButton10 = pageButton("PushButton10");
    pushButton23 = pageButton("pushButton23");
    form::setColours(pushButton23, QColor(0, 0, 0));
    layout16_2Spacer1 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout16_2->addItem(layout16_2Spacer1);
    pushButton23_2 = pageButton("pushButton23_2");
    form::setColours(pushButton23_2, QColor(0, 0, 0));
    layout16_2Spacer2 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout16_2->addItem(layout16_2Spacer2);
    PushButton11 = pageButton("PushButton11");
    tabLayout_4->addLayout(layout16_2);

    // Lands at index 1, where languageChange() sets the title and tabChanged() looks for the page.
    TabWidget2->addTab(tab_4, QString());
}

// InvoiceListView and ReceiptListView fill both rows of columns 0 and 1, QuoteListView and
// RefundListView are stacked in column 2, and the controls take column 3 over both rows.
void SalesGui::buildDocumentsPage()
{
    tab_5 = make<QWidget>(TabWidget2, "tab_5");
    tabLayout_5 = form::layout<QGridLayout>("tabLayout_5", tab_5);

    // Gives each list its own back colour and stretch factor. InvoiceListView gets 4 against 3 for
    // the others, and has four columns against their three.
    auto history = [this](const char* name, int columns, const QColor& back, int stretch) {
        HkListView* v = listView(tab_5, name, columns);
        form::setBase(v, back);
        form::setPolicy(v, QSizePolicy::Expanding, QSizePolicy::Expanding, stretch);
        return v;
    };
    InvoiceListView = history("InvoiceListView", 4, QColor(255, 205, 205), 4);
    tabLayout_5->addWidget(InvoiceListView, 0, 0, 2, 1);
    ReceiptListView = history("ReceiptListView", 3, QColor(211, 255, 219), 3);
    tabLayout_5->addWidget(ReceiptListView, 0, 1, 2, 1);
    QuoteListView = history("QuoteListView", 3, QColor(174, 231, 255), 3);
    tabLayout_5->addWidget(QuoteListView, 0, 2);
    RefundListView = history("RefundListView", 3, QColor(242, 228, 255), 3);
    tabLayout_5->addWidget(RefundListView, 1, 2);

    layout12_2 = form::layout<QVBoxLayout>("layout12_2");
    auto button = [this](const char* name) {
        QPushButton* b = make<QPushButton>(tab_5, name);
        layout12_2->addWidget(b);
        return b;
    };
    PushButton17 = button("PushButton17");
    PushButton18 = button("PushButton18");
    PushButton17_2 = button("PushButton17_2");
    pushButton22 = button("pushButton22");
    form::setColours(pushButton22, QColor(0, 0, 0));
    pushButton21 = button("pushButton21");
    pushButton28 = button("pushButton28");
    pushButton29 = button("pushButton29");
    textLabel1_3 = make<QLabel>(tab_5, "textLabel1_3");
    layout12_2->addWidget(textLabel1_3);
    comboBox5 = make<QComboBox>(tab_5, "comboBox5");
    layout12_2->addWidget(comboBox5);
    // Added last, so it takes the spare height and keeps the controls above it packed at the top.
    layout12_2Spacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout12_2->addItem(layout12_2Spacer);
    tabLayout_5->addLayout(layout12_2, 0, 3, 2, 1);

    TabWidget2->addTab(tab_5, QString());
}

// Labels and fields run down columns 0 and 1 of the grid in rows 0 to 7. Columns 2 to 4 hold the
// check box and the combos in rows 0 and 1, and the address block below them.
void SalesGui::buildClientPage()
{
    tab_6 = make<QWidget>(TabWidget2, "tab_6");
    tabLayout_6 = form::layout<QHBoxLayout>("tabLayout_6", tab_6);

    Frame5 = raisedBox(tab_6, "Frame5");
    Frame5Layout = form::layout<QGridLayout>("Frame5Layout", Frame5);
    QGridLayout* g = Frame5Layout;

    // Makes two widgets at once and so writes them through pointers to the members instead of
    // returning them. With row 2, for example, the label goes to cell (2, 0) and the edit to (2,
    // 1).
    auto line = [this, g](QLabel** l, const char* labelName, QLineEdit** e, const char* editName,
                          int row) {
        *l = label(Frame5, labelName);
        g->addWidget(*l, row, 0);
        *e = make<QLineEdit>(Frame5, editName);
        g->addWidget(*e, row, 1);
    };
    // A label and a combo side by side in one cell.
    auto pair = [this, g](QHBoxLayout** box, const char* boxName, QLabel** l, const char* labelName,
                          Qt::Alignment align, QComboBox** c, const char* comboName, int row,
                          int col) {
        *box = form::layout<QHBoxLayout>(boxName);
        *l = label(Frame5, labelName, align);
        (*box)->addWidget(*l);
        *c = make<QComboBox>(Frame5, comboName);
        (*box)->addWidget(*c);
        // Only here does the box get an owner. Its label and combo already belong to Frame5.
        g->addLayout(*box, row, col);
    };

    line(&TextLabel1_2, "TextLabel1_2", &SetNameEdit, "SetNameEdit", 0);
    CheckBox2 = make<QCheckBox>(Frame5, "CheckBox2");
    g->addWidget(CheckBox2, 0, 2);
    pair(&layout16_3, "layout16_3", &textLabel1_4, "textLabel1_4", Qt::AlignLeft | Qt::AlignVCenter,
         &comboBox9, "comboBox9", 0, 3);
    line(&TextLabel2_2, "TextLabel2_2", &SetEmailEdit, "SetEmailEdit", 1);
    pair(&layout38, "layout38", &textLabel5, "textLabel5", right, &comboBox20, "comboBox20", 1, 3);
    pair(&layout22, "layout22", &textLabel2_2, "textLabel2_2", right, &setDiscountComboBox,
         "setDiscountComboBox", 1, 4);
    line(&TextLabel8_2, "TextLabel8_2", &SetIdEdit, "SetIdEdit", 2);
    line(&TextLabel10_2, "TextLabel10_2", &SetPhoneEdit, "SetPhoneEdit", 3);
    form::setPolicy(SetPhoneEdit, QSizePolicy::Expanding, QSizePolicy::Fixed, 2);
    line(&textLabel1, "textLabel1", &SetFaxEdit, "SetFaxEdit", 4);
    line(&textLabel2, "textLabel2", &SetCellEdit, "SetCellEdit", 5);
    line(&textLabel1_2, "textLabel1_2", &SetVatEdit, "SetVatEdit", 6);
    TextLabel6_2 = label(Frame5, "TextLabel6_2");
    g->addWidget(TextLabel6_2, 7, 0);
    SetNotesText = make<QTextEdit>(Frame5, "SetNotesText");
    // Keeps the notes plain: formatting in pasted text is dropped. The two address fields are set
    // the same way.
    SetNotesText->setAcceptRichText(false);
    g->addWidget(SetNotesText, 7, 1);

    layout7_2 = form::layout<QGridLayout>("layout7_2");
    TextLabel7_2 = label(Frame5, "TextLabel7_2", Qt::AlignCenter);
    layout7_2->addWidget(TextLabel7_2, 0, 0);
    SetPostalText = make<QTextEdit>(Frame5, "SetPostalText");
    SetPostalText->setAcceptRichText(false);
    layout7_2->addWidget(SetPostalText, 0, 1);
    TextLabel9_2 = label(Frame5, "TextLabel9_2", Qt::AlignCenter);
    layout7_2->addWidget(TextLabel9_2, 1, 0);
    SetShippingText = make<QTextEdit>(Frame5, "SetShippingText");
    SetShippingText->setAcceptRichText(false);
    layout7_2->addWidget(SetShippingText, 1, 1);
    // Starts at row 2, column 2 and spans six rows and three columns, so it covers rows 2 to 7 and
    // columns 2 to 4, from the ID field down to the notes.
    g->addLayout(layout7_2, 2, 2, 6, 3);
    tabLayout_6->addWidget(Frame5);

    Layout13 = form::layout<QVBoxLayout>("Layout13");
    PushButton1_2 = make<QPushButton>(tab_6, "PushButton1_2");
    form::setBold(PushButton1_2);
    form::setColours(PushButton1_2, QColor(0, 0, 0));
    Layout13->addWidget(PushButton1_2);
    // Pushes the button before it to the top of the column and the one after it to the bottom.
    Layout13Spacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    Layout13->addItem(Layout13Spacer);
    PushButton2_2 = make<QPushButton>(tab_6, "PushButton2_2");
    form::setBold(PushButton2_2);
    Layout13->addWidget(PushButton2_2);
    tabLayout_6->addLayout(Layout13);

    TabWidget2->addTab(tab_6, QString());
}
