/*
 * Builds a main window's widget tree by hand: a header with the running total and the client box,
 * an item line, and a tab widget whose first page holds item entry, a touch button grid and the
 * sale list. The constructor drives everything in a fixed order, since each build step stores its
 * widgets in members that later steps use as parents or layout targets. Pictures are loaded before
 * any widget takes a copy, and texts are set after the widgets exist. Grid positions and the order
 * of the add calls determine what the user sees, and the touch buttons also carry numeric ids set
 * here.
 */
#include "SalesGui.h"

#include "AmountLabel.h"
#include "FormHelpers.h"
#include "HkButtonGroup.h"
#include "HkListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

using form::make;

// The member pointers have no initial value, so a step that reads a widget must come after the
// step that makes it. A null name falls back to the object name "SalesGui"; a given one is read as
// Latin-1.
SalesGui::SalesGui(QWidget* parent, const char* name, Qt::WindowFlags fl) : QMainWindow(parent, fl)
{
    // The window icon, the logo, the add and remove buttons and the pending mark each take a copy
    // of a pixmap while they are built. Loading later would leave them with null pictures.
    loadImages();
    // The first call to statusBar() creates the bar, so the call matters although its result is
    // dropped.
    statusBar();
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("SalesGui"));
    setWindowIcon(image0);

    auto* central = make<QWidget>(this, "qt_central_widget");
    setCentralWidget(central);
    // Three rows stack in this grid: header block in row 0, item line in row 1, tabs in row 2.
    // buildHeader() fills the first two, so the layout has to exist before it is called.
    SalesGuiLayout = form::layout<QGridLayout>("SalesGuiLayout", central);
    buildHeader(central);

    TabWidget2 = make<QTabWidget>(central, "TabWidget2");
    SalesGuiLayout->addWidget(TabWidget2, 2, 0);
    buildSalesPage();
    buildReceiptPage();
    buildDocumentsPage();
    buildClientPage();

    // In a main window Return never presses a button that lacks the focus.
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    // The search goes through all descendants, not just direct children, so it reaches buttons
    // deep inside the pages. It has to follow the page builders: a push button made after this
    // loop is not covered.
    for (QPushButton* b : buttons)
        b->setAutoDefault(false);

    buildActions();
    buildMenus();
    // A virtual call made in a constructor runs this class's version, so a subclass override of
    // languageChange() is not reached here. A subclass that adds its own texts has to set them
    // itself.
    languageChange();
    // The larger value wins in each direction: with a minimum hint of 900 by 600 the window opens
    // at 900 by 719. The hint depends on the contents, so this follows the steps that add widgets
    // and texts.
    resize(QSize(879, 719).expandedTo(minimumSizeHint()));
    makeConnections();
    makeTabOrder();
    setBuddies();
}

// No widget is deleted by hand: setCentralWidget() gives the central widget to the window, and Qt
// deletes children along with their parent.
SalesGui::~SalesGui() = default;

// Q_INIT_RESOURCE declares a function at global scope, so this body must stay outside any
// namespace.
void SalesGui::loadImages()
{
    // The pictures sit in a static library: registered before their first use.
    Q_INIT_RESOURCE(till);
    // A path that is not in the resource yields a null pixmap and no error. The buttons that take
    // their icon size from a picture would then get an empty size, so a renamed file must be
    // changed here too.
    image0 = QPixmap(QStringLiteral(":/till/icon.png"));
    image1 = QPixmap(QStringLiteral(":/till/logo.png"));
    image2 = QPixmap(QStringLiteral(":/till/add.png"));
    image3 = QPixmap(QStringLiteral(":/till/remove.png"));
    image4 = QPixmap(QStringLiteral(":/till/pending.png"));
    image5 = QPixmap(QStringLiteral(":/till/keypad.png"));
}

// The item line, then the running total, the logo and the client box.
void SalesGui::buildHeader(QWidget* central)
{
    invoicedItemLabel = make<QLabel>(central, "invoicedItemLabel");
    form::setPolicy(invoicedItemLabel, QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Equal minimum and maximum heights pin the line at 44 pixels, so the tabs below do not move
    // when the text is empty or wraps.
    invoicedItemLabel->setMinimumSize(0, 44);
    invoicedItemLabel->setMaximumSize(QWIDGETSIZE_MAX, 44);
    form::setFont(invoicedItemLabel, 20);
    form::setColours(invoicedItemLabel, QColor(255, 0, 0));
    invoicedItemLabel->setFrameShape(QFrame::Box);
    invoicedItemLabel->setFrameShadow(QFrame::Sunken);
    invoicedItemLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    invoicedItemLabel->setWordWrap(true);
    // Markup, each stored or typed value in it escaped.
    invoicedItemLabel->setTextFormat(Qt::RichText);

    layout16 = form::layout<QGridLayout>("layout16");

    TotalLCD = make<AmountLabel>(central, "TotalLCD");
    form::setPolicy(TotalLCD, QSizePolicy::Preferred, QSizePolicy::Minimum, 1);
    form::setFont(TotalLCD, 72, false, QStringLiteral("Arial"));
    form::setColours(TotalLCD, QColor(5, 188, 60), QColor(0, 0, 0));
    TotalLCD->setTextFormat(Qt::PlainText);
    TotalLCD->setFrameShape(QFrame::NoFrame);
    TotalLCD->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The total spans both rows of column 1, which puts it beside the logo in row 0 and the client
    // box in row 1.
    layout16->addWidget(TotalLCD, 0, 1, 2, 1);

    logoLabel = make<QLabel>(central, "logoLabel");
    form::setPolicy(logoLabel, QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The text colour is read from the window's palette once, at this point; only the background
    // is fixed to white.
    form::setColours(logoLabel, palette().color(QPalette::WindowText), QColor(255, 255, 255));
    logoLabel->setPixmap(image1);
    logoLabel->setScaledContents(false);
    logoLabel->setAlignment(Qt::AlignCenter);
    layout16->addWidget(logoLabel, 0, 0);

    GroupBox1 = make<QGroupBox>(central, "GroupBox1");
    // Disabling the box disables all the fields inside it as well. Enabling the box later brings
    // them back together, except for a child that was disabled on its own.
    GroupBox1->setEnabled(false);
    form::setPolicy(GroupBox1, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    GroupBox1Layout = form::layout<QGridLayout>("GroupBox1Layout", GroupBox1);

    TextLabel1 = make<QLabel>(GroupBox1, "TextLabel1");
    TextLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GroupBox1Layout->addWidget(TextLabel1, 0, 0);
    AccEdit = make<QLineEdit>(GroupBox1, "AccEdit");
    AccEdit->setMaximumWidth(64);
    GroupBox1Layout->addWidget(AccEdit, 0, 1);
    // Fills columns 2 and 3 of the first row, taking the width that the 64 pixel limit on AccEdit
    // leaves over.
    GroupBox1LayoutSpacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    GroupBox1Layout->addItem(GroupBox1LayoutSpacer, 0, 2, 1, 2);

    TextLabel5 = make<QLabel>(GroupBox1, "TextLabel5");
    TextLabel5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GroupBox1Layout->addWidget(TextLabel5, 1, 0);
    TelEdit = make<QLineEdit>(GroupBox1, "TelEdit");
    GroupBox1Layout->addWidget(TelEdit, 1, 1, 1, 2);
    // The price caption and its list share column 3 through a small nested row. The discount pair
    // does the same one row down, so the two sit under each other without adding columns to the
    // grid.
    layout13 = form::layout<QHBoxLayout>("layout13");
    textLabel4 = make<QLabel>(GroupBox1, "textLabel4");
    textLabel4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout13->addWidget(textLabel4);
    PriceComboBox = make<QComboBox>(GroupBox1, "PriceComboBox");
    layout13->addWidget(PriceComboBox);
    GroupBox1Layout->addLayout(layout13, 1, 3);

    TextLabel2 = make<QLabel>(GroupBox1, "TextLabel2");
    TextLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GroupBox1Layout->addWidget(TextLabel2, 2, 0);
    NameComboBox = make<QComboBox>(GroupBox1, "NameComboBox");
    NameComboBox->setEditable(true);
    // Typed text stays in the edit field. Under the default policy, pressing Return would append
    // it to the list as a new entry.
    NameComboBox->setInsertPolicy(QComboBox::NoInsert);
    form::setPolicy(NameComboBox, QSizePolicy::Minimum, QSizePolicy::Fixed, 10);
    GroupBox1Layout->addWidget(NameComboBox, 2, 1, 1, 2);
    layout22_2 = form::layout<QHBoxLayout>("layout22_2");
    textLabel2_2_2 = make<QLabel>(GroupBox1, "textLabel2_2_2");
    textLabel2_2_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout22_2->addWidget(textLabel2_2_2);
    discountComboBox = make<QComboBox>(GroupBox1, "discountComboBox");
    layout22_2->addWidget(discountComboBox);
    GroupBox1Layout->addLayout(layout22_2, 2, 3);

    layout16->addWidget(GroupBox1, 1, 0);
    // layout16 was made without a widget of its own and becomes part of the window's layout here.
    // Its widgets already have the central widget as parent, which is the one this layout manages.
    SalesGuiLayout->addLayout(layout16, 0, 0);
    SalesGuiLayout->addWidget(invoicedItemLabel, 1, 0);
}

// The splitter shows its panes in the order they are added, so the entry tabs go in before
// buildSaleList() adds the list and end up on the left. tabWidget3 must exist before the two page
// builders, which add their tabs to it.
void SalesGui::buildSalesPage()
{
    tab = make<QWidget>(TabWidget2, "tab");
    tabLayout = form::layout<QGridLayout>("tabLayout", tab);
    splitter1 = make<QSplitter>(tab, "splitter1", Qt::Horizontal);
    tabLayout->addWidget(splitter1, 0, 0);

    tabWidget3 = make<QTabWidget>(splitter1, "tabWidget3");
    splitter1->addWidget(tabWidget3);
    buildItemPage();
    buildTouchPage();
    buildSaleList();
    TabWidget2->addTab(tab, QString());
}

// The form is a grid of six columns: captions in column 0, fields mainly in columns 1 and 5, and
// units, check boxes or second captions between them. Long fields span columns 1 to 5. The add and
// remove buttons stand in a separate column to the right of the box.
void SalesGui::buildItemPage()
{
    tab_2 = make<QWidget>(tabWidget3, "tab_2");
    tabLayout_2 = form::layout<QGridLayout>("tabLayout_2", tab_2);

    GroupBox3 = make<QGroupBox>(tab_2, "GroupBox3");
    GroupBox3->setFlat(true);
    form::setPolicy(GroupBox3, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    GroupBox3Layout = form::layout<QGridLayout>("GroupBox3Layout", GroupBox3);
    QGridLayout* g = GroupBox3Layout;

    // The parent is looked up through this on each call, so GroupBox3 must be assigned before the
    // first use. Captions are right-aligned to sit against their field unless another alignment is
    // passed.
    auto label = [this](const char* name, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
        QLabel* l = make<QLabel>(GroupBox3, name);
        l->setAlignment(align);
        return l;
    };
    // For labels that show a value or follow a field, which read from the left.
    const Qt::Alignment plain = Qt::AlignLeft | Qt::AlignVCenter;

    TextLabel8 = label("TextLabel8");
    g->addWidget(TextLabel8, 0, 0);
    SalesGuiPersonEdit = make<QLineEdit>(GroupBox3, "SalesGuiPersonEdit");
    g->addWidget(SalesGuiPersonEdit, 0, 1);
    TextLabel14 = label("TextLabel14");
    g->addWidget(TextLabel14, 0, 2, 1, 3);
    TypeComboBox = make<QComboBox>(GroupBox3, "TypeComboBox");
    g->addWidget(TypeComboBox, 0, 5);

    ItemLabel = label("ItemLabel");
    g->addWidget(ItemLabel, 1, 0);
    ItemComboBox = make<QComboBox>(GroupBox3, "ItemComboBox");
    ItemComboBox->setEditable(true);
    ItemComboBox->setInsertPolicy(QComboBox::NoInsert);
    g->addWidget(ItemComboBox, 1, 1, 1, 5);

    CodeLabel = label("CodeLabel");
    g->addWidget(CodeLabel, 2, 0);
    // Differs from CodeLabel only in the case of its first letter: that one is the caption, this
    // one shows the value. The object names differ the same way, and lookups by name respect case.
    codeLabel = label("codeLabel", plain);
    // With plain text, characters such as < in a value are shown as they are, not taken for
    // markup.
    codeLabel->setTextFormat(Qt::PlainText);
    form::setColours(codeLabel, QColor(85, 85, 0));
    codeLabel->setFrameShape(QFrame::Panel);
    codeLabel->setFrameShadow(QFrame::Sunken);
    g->addWidget(codeLabel, 2, 1);
    depositCheckBox = make<QCheckBox>(GroupBox3, "depositCheckBox");
    g->addWidget(depositCheckBox, 2, 2, 1, 3);
    depositLabel = label("depositLabel");
    depositLabel->setFrameShape(QFrame::Panel);
    depositLabel->setFrameShadow(QFrame::Sunken);
    depositLabel->setScaledContents(false);
    g->addWidget(depositLabel, 2, 5);

    SNLabel = label("SNLabel");
    g->addWidget(SNLabel, 3, 0);
    SNEdit = make<QLineEdit>(GroupBox3, "SNEdit");
    g->addWidget(SNEdit, 3, 1, 1, 5);

    QuantityLabel = label("QuantityLabel");
    g->addWidget(QuantityLabel, 4, 0);
    QuantityEdit = make<QLineEdit>(GroupBox3, "QuantityEdit");
    g->addWidget(QuantityEdit, 4, 1);
    uomLabel = label("uomLabel", plain);
    uomLabel->setTextFormat(Qt::PlainText);
    g->addWidget(uomLabel, 4, 2);
    StockLabel = label("StockLabel");
    g->addWidget(StockLabel, 4, 3, 1, 2);
    stockLevelLabel = label("stockLevelLabel");
    form::setColours(stockLevelLabel, QColor(255, 255, 255), QColor(0, 0, 255));
    g->addWidget(stockLevelLabel, 4, 5);

    LessLabel = label("LessLabel");
    g->addWidget(LessLabel, 5, 0);
    LessEdit = make<QLineEdit>(GroupBox3, "LessEdit");
    g->addWidget(LessEdit, 5, 1);
    TextLabel16 = label("TextLabel16", plain);
    g->addWidget(TextLabel16, 5, 2);
    PriceLabel = label("PriceLabel");
    g->addWidget(PriceLabel, 5, 3, 1, 2);
    PriceEdit = make<QLineEdit>(GroupBox3, "PriceEdit");
    PriceEdit->setAlignment(Qt::AlignRight);
    g->addWidget(PriceEdit, 5, 5);

    // Both tax boxes start disabled, so the user cannot toggle them, but code can still set their
    // state.
    tax1_tb = make<QCheckBox>(GroupBox3, "tax1_tb");
    tax1_tb->setEnabled(false);
    g->addWidget(tax1_tb, 6, 1);
    tax2_tb = make<QCheckBox>(GroupBox3, "tax2_tb");
    tax2_tb->setEnabled(false);
    g->addWidget(tax2_tb, 6, 2, 1, 2);
    TextLabel12 = label("TextLabel12");
    g->addWidget(TextLabel12, 6, 4);
    TotalEdit = make<QLineEdit>(GroupBox3, "TotalEdit");
    form::setColours(TotalEdit, QColor(255, 255, 255), QColor(0, 0, 255));
    TotalEdit->setAlignment(Qt::AlignRight);
    g->addWidget(TotalEdit, 6, 5);

    NotesEdit = make<QTextEdit>(GroupBox3, "NotesEdit");
    // Formatting is dropped when text is pasted, so the notes hold plain characters only.
    NotesEdit->setAcceptRichText(false);
    g->addWidget(NotesEdit, 7, 1, 1, 5);

    tabLayout_2->addWidget(GroupBox3, 0, 0);

    layout8 = form::layout<QVBoxLayout>("layout8");
    // Three equal expanding spacers, above, between and below the buttons, share the spare height,
    // which keeps the pair evenly spread as the window grows.
    layout8Spacer1 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout8->addItem(layout8Spacer1);
    AddButton = make<QPushButton>(tab_2, "AddButton");
    AddButton->setIcon(image2);
    // Without this the picture would be scaled down to the style's default icon size.
    AddButton->setIconSize(image2.size());
    layout8->addWidget(AddButton);
    layout8Spacer2 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout8->addItem(layout8Spacer2);
    RemoveButton = make<QPushButton>(tab_2, "RemoveButton");
    RemoveButton->setIcon(image3);
    RemoveButton->setIconSize(image3.size());
    layout8->addWidget(RemoveButton);
    layout8Spacer3 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout8->addItem(layout8Spacer3);
    tabLayout_2->addLayout(layout8, 0, 1);

    tabWidget3->addTab(tab_2, QString());
}

// Row 0 holds seven cells: four buttons, then a quantity label between two more. Rows 1 to 4 hold
// sixteen buttons, four to a row, over the same seven columns. Ids follow position, not the number
// in the name: toolButton21 is 4, toolButton22 is 5, and toolButton5 to toolButton20 are 6 to 21.
void SalesGui::buildTouchPage()
{
    tab_3 = make<QWidget>(tabWidget3, "tab_3");
    tabLayout_3 = form::layout<QGridLayout>("tabLayout_3", tab_3);
    buttonGroup1 = make<HkButtonGroup>(tab_3, "buttonGroup1");
    buttonGroup1Layout = form::layout<QGridLayout>("buttonGroup1Layout", buttonGroup1);

    auto tool = [this](const char* name, int id) {
        QToolButton* b = make<QToolButton>(buttonGroup1, name);
        form::setBold(b);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(false);
        buttonGroup1->insert(b, id);
        return b;
    };
    using P = QSizePolicy;

    // The controls are as wide as their captions need, never cut short.
    toolButton1 = tool("toolButton1", 0);
    form::setPolicy(toolButton1, P::MinimumExpanding, P::MinimumExpanding, 2, 3);
    toolButton1->setMinimumHeight(32);
    buttonGroup1Layout->addWidget(toolButton1, 0, 0);
    // Addresses of the members, so that the loop can store each new button in its own field. The
    // order here must match stepNames, as both are read with the same index.
    QToolButton** steps[] = {&toolButton2, &toolButton3, &toolButton4};
    const char* stepNames[] = {"toolButton2", "toolButton3", "toolButton4"};
    for (int i = 0; i < 3; ++i) {
        *steps[i] = tool(stepNames[i], i + 1);
        form::setPolicy(*steps[i], P::MinimumExpanding, P::MinimumExpanding, 1, 3);
        (*steps[i])->setMinimumHeight(32);
        buttonGroup1Layout->addWidget(*steps[i], 0, i + 1);
    }
    toolButton21 = tool("toolButton21", 4);
    form::setPolicy(toolButton21, P::Minimum, P::Minimum, 1);
    buttonGroup1Layout->addWidget(toolButton21, 0, 4);
    QtyLabel = make<QLabel>(buttonGroup1, "QtyLabel");
    QtyLabel->setTextFormat(Qt::PlainText);
    form::setFont(QtyLabel, 12);
    QtyLabel->setFrameShape(QFrame::StyledPanel);
    QtyLabel->setFrameShadow(QFrame::Sunken);
    QtyLabel->setAlignment(Qt::AlignCenter);
    QtyLabel->setScaledContents(false);
    form::setPolicy(QtyLabel, P::Preferred, P::Preferred, 1);
    buttonGroup1Layout->addWidget(QtyLabel, 0, 5);
    toolButton22 = tool("toolButton22", 5);
    form::setPolicy(toolButton22, P::Minimum, P::Minimum, 1);
    buttonGroup1Layout->addWidget(toolButton22, 0, 6);

    QToolButton** content[] = {&toolButton5,  &toolButton6,  &toolButton7,  &toolButton8,
                               &toolButton9,  &toolButton10, &toolButton11, &toolButton12,
                               &toolButton13, &toolButton14, &toolButton15, &toolButton16,
                               &toolButton17, &toolButton18, &toolButton19, &toolButton20};
    for (int i = 0; i < 16; ++i) {
        // The name is held in a variable so that the pointer from constData() stays valid for the
        // whole call to tool(). For i = 5 this is "toolButton10" with id 11, in row 2.
        const QByteArray name = "toolButton" + QByteArray::number(i + 5);
        QToolButton* b = tool(name.constData(), i + 6);
        form::setPolicy(b, P::MinimumExpanding, P::MinimumExpanding, 1, 4);
        b->setMinimumSize(32, 32);
        const int row = 1 + i / 4;
        const int col = i % 4;
        // The first button takes grid column 0 alone; the others take two columns each, at 1, 3
        // and 5, so four buttons fill all seven. The formula would give column -1 for the first,
        // hence the separate case.
        if (col == 0)
            buttonGroup1Layout->addWidget(b, row, 0);
        else
            buttonGroup1Layout->addWidget(b, row, 2 * col - 1, 1, 2);
        *content[i] = b;
    }

    tabLayout_3->addWidget(buttonGroup1, 0, 0);
    tabWidget3->addTab(tab_3, QString());
}

// Fills the right pane of the splitter: the list of sale lines with a column of buttons beside it.
// It needs splitter1 from buildSalesPage().
void SalesGui::buildSaleList()
{
    GroupBox2 = make<QGroupBox>(splitter1, "GroupBox2");
    form::setPolicy(GroupBox2, QSizePolicy::Preferred, QSizePolicy::Preferred, 2);
    splitter1->addWidget(GroupBox2);
    GroupBox2Layout = form::layout<QGridLayout>("GroupBox2Layout", GroupBox2);

    VendListView = make<HkListView>(GroupBox2, "VendListView");
    VendListView->setColumnCount(4);
    // Applies to all columns. They follow the width of their contents, and the user can no longer
    // drag them.
    VendListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    VendListView->setAllColumnsShowFocus(true);
    GroupBox2Layout->addWidget(VendListView, 0, 0);

    layout17 = form::layout<QVBoxLayout>("layout17");
    // Each call also appends the button to layout17, so the order of the calls is the order on
    // screen.
    auto button = [this](const char* name) {
        QPushButton* b = make<QPushButton>(GroupBox2, name);
        form::setFont(b, 12, true);
        layout17->addWidget(b);
        return b;
    };
    PushButton3 = button("PushButton3");
    PushButton4 = button("PushButton4");
    RefundButton = button("RefundButton");
    EditPushButton = button("EditPushButton");
    PendingLabel = make<QLabel>(GroupBox2, "PendingLabel");
    PendingLabel->setPixmap(image4);
    PendingLabel->setAlignment(Qt::AlignCenter);
    layout17->addWidget(PendingLabel);
    // Pushes the two buttons added after it to the bottom of the column, apart from the four at
    // the top.
    layout17Spacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout17->addItem(layout17Spacer);
    OrderButton = button("OrderButton");
    PushButton5 = button("PushButton5");
    GroupBox2Layout->addLayout(layout17, 0, 1);
}
