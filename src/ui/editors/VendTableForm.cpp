/*
 * Builds the stock dialog's window: draws its small pictures, creates the widgets, lays them out
 * in one grid and connects their signals to the slots that hold the logic. The constructor runs
 * the steps in a fixed order: pictures, widgets, texts, size, connections, then init(). Widgets
 * are created without captions; languageChange() writes those afterwards and also names the list's
 * columns. The small helpers at the top keep labels, edits, rows and spacers alike. The rank group
 * box starts checked here, and the list header and the sort members are set to agree with that.
 */
#include "VendTable.h"

#include "FormHelpers.h"
#include "HkListView.h"
#include "TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

using form::make;

namespace {

const QColor black(0, 0, 0);

// The stock recount's wand, 16 x 20.
QPixmap wand()
{
    QPixmap pix(16, 20);
    // A new QPixmap holds undefined pixels, so it is cleared before painting. What stays unpainted
    // lets the button's own background show through.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 40, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 18), QPointF(11, 7));
    // The white tip starts at (11, 7), where the brown handle ended, so the two strokes read as
    // one stick.
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 7), QPointF(12.5, 5));
    // Four short, thinner strokes around the tip make the sparks.
    p.setPen(QPen(QColor(230, 180, 0), 1.2));
    for (const QLineF& ray : {QLineF(13, 1, 13, 3.5), QLineF(15.5, 4, 13.5, 4.5),
                              QLineF(9.5, 2, 11, 3.5), QLineF(15, 7.5, 13.5, 6.5)})
        p.drawLine(ray);
    return pix;
}

// A round blue button with a white arrow, 16 x 16.
QPixmap arrowButton(bool up)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre (6, 5) lies up and left of the circle's centre (8, 8), which makes the
    // button look lit from that side.
    QRadialGradient shade(QPointF(6, 5), 10);
    shade.setColorAt(0, QColor(120, 170, 255));
    shade.setColorAt(1, QColor(0, 50, 170));
    p.setPen(QPen(QColor(0, 30, 110), 1));
    p.setBrush(shade);
    // A pen 1 wide reaches half a pixel to each side of the line, so a circle from 0.5 to 15.5
    // paints from 0 to 16 and is not cut at the edges of the pixmap.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPainterPath arrow;
    // The two arrows mirror each other about the middle line y = 8: each y of one is 16 minus the
    // y of the other. The tip at 3.5 becomes 12.5, the base of the head at 9 becomes 7 and the end
    // of the shaft at 12.5 becomes 3.5. A change to one shape needs the same change in the other.
    if (up) {
        arrow.moveTo(8, 3.5);
        arrow.lineTo(12.5, 9);
        arrow.lineTo(9.5, 9);
        arrow.lineTo(9.5, 12.5);
        arrow.lineTo(6.5, 12.5);
        arrow.lineTo(6.5, 9);
        arrow.lineTo(3.5, 9);
    } else {
        arrow.moveTo(8, 12.5);
        arrow.lineTo(12.5, 7);
        arrow.lineTo(9.5, 7);
        arrow.lineTo(9.5, 3.5);
        arrow.lineTo(6.5, 3.5);
        arrow.lineTo(6.5, 7);
        arrow.lineTo(3.5, 7);
    }
    arrow.closeSubpath();
    // Without this the dark pen of the circle would outline the arrow too.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return pix;
}

// Right alignment sets a caption against the field that follows it in the row. Passing false
// leaves the label's default alignment.
QLabel* label(QWidget* parent, const char* name, bool rightAligned = true)
{
    auto* l = make<QLabel>(parent, name);
    if (rightAligned)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A stretch of 0 or more makes the edit grow with its row and is handed on as its share of the
// spare width. The default of -1 leaves the size policy alone, for edits that get a set width or
// need no share.
QLineEdit* edit(QWidget* parent, const char* name, int stretch = -1)
{
    auto* e = make<QLineEdit>(parent, name);
    if (stretch >= 0)
        form::setPolicy(e, QSizePolicy::Expanding, QSizePolicy::Fixed, stretch);
    return e;
}

// Rows use a spacing of 6 between their widgets, wider than the 2 of the grid that holds them.
QHBoxLayout* row(const char* name)
{
    auto* l = form::layout<QHBoxLayout>(name);
    l->setSpacing(6);
    return l;
}

// The width is only the preferred one; the spacer grows to take up spare room. The layout it is
// added to becomes its owner.
QSpacerItem* spacer(int width = 20)
{
    return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

// The order of the calls matters. buildForm() puts the pictures on buttons, so they are drawn
// first; languageChange() writes into widgets that buildForm() creates; init() comes last, when
// the form is complete and connected. languageChange() and init() are virtual, but called from
// here they run this class's versions, not an override in a derived class.
VendTable::VendTable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setModal(modal);
    image0 = wand();
    image1 = arrowButton(false);
    image2 = arrowButton(true);
    // Without a name the object is called VendTable, so it can be found by name either way.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("VendTable"));

    buildForm();
    languageChange();
    // The texts are set by now, so the size hint takes them into account. The larger value wins in
    // each direction: a hint of 900 x 400 would give 900 x 515.
    resize(QSize(806, 515).expandedTo(minimumSizeHint()));
    connectForm();
    init();
}

// Nothing is released by hand: the pictures and palettes are plain values, and the widgets belong
// to their Qt parents, which delete them.
VendTable::~VendTable() = default;

// Creates the widgets first and places them afterwards. The grid has six columns and nine rows:
// the fields fill columns 0 to 4 of rows 0 to 5, the buttons stand in column 5 beside them, and
// the line, the list and the bottom row span the full width.
void VendTable::buildForm()
{
    textLabel1 = label(this, "textLabel1");
    toolButton2 = make<QToolButton>(this, "toolButton2");
    // The same 56 x 56 that showTouchIcon() keeps the picture within, so the button does not
    // change the row height when a picture comes or goes.
    toolButton2->setMinimumSize(56, 56);
    toolButton2->setIconSize(QSize(56, 56));
    textLabel2 = label(this, "textLabel2");
    DescriptionEdit = edit(this, "DescriptionEdit", 10);
    CodeEdit = edit(this, "CodeEdit", 1);
    // Texts take no more than their columns hold.
    TextLimit::apply(CodeEdit, "Inventory", "Code");
    TextLimit::apply(DescriptionEdit, "Inventory", "Description");
    textLabel1_5 = label(this, "textLabel1_5");
    DTREdit = edit(this, "DTREdit", 1);
    DTREdit->setMaxLength(4);
    textLabel4 = label(this, "textLabel4");
    DepartmentComboBox = make<QComboBox>(this, "DepartmentComboBox");
    form::setPolicy(DepartmentComboBox, QSizePolicy::Expanding, QSizePolicy::Fixed, 3);
    textLabel1_3 = label(this, "textLabel1_3");
    TouchEdit = edit(this, "TouchEdit", 3);
    TextLimit::apply(TouchEdit, "Images", "Label");
    textLabel3 = label(this, "textLabel3");
    UomEdit = edit(this, "UomEdit", 2);
    TextLimit::apply(UomEdit, "Inventory", "UnitOfMeasure");
    textLabel9 = label(this, "textLabel9", false);
    StockLevelEdit = edit(this, "StockLevelEdit");
    StockLevelEdit->setFixedWidth(70);
    form::setColours(StockLevelEdit, QColor(255, 255, 255), QColor(0, 0, 255));
    StockLevelEdit->setAlignment(Qt::AlignRight);
    toolButton1 = make<QToolButton>(this, "toolButton1");
    toolButton1->setIcon(QIcon(image0));
    textLabel10 = label(this, "textLabel10");
    ReOrderEdit = edit(this, "ReOrderEdit");
    ReOrderEdit->setFixedWidth(70);
    textLabel2_2 = label(this, "textLabel2_2");
    ToQuantityEdit = edit(this, "ToQuantityEdit");
    ToQuantityEdit->setMaximumWidth(70);
    textLabel1_2 = label(this, "textLabel1_2");
    OnOrderEdit = edit(this, "OnOrderEdit");
    OnOrderEdit->setMaximumWidth(70);
    textLabel11 = label(this, "textLabel11");
    SupplierComboBox = make<QComboBox>(this, "SupplierComboBox");
    form::setPolicy(SupplierComboBox, QSizePolicy::Minimum, QSizePolicy::Fixed, 2);
    MFClabel = label(this, "MFClabel");
    MFCodeEdit = edit(this, "MFCodeEdit", 1);
    TextLimit::apply(MFCodeEdit, "Inventory", "MFCode");
    textLabel1_4 = label(this, "textLabel1_4");
    comboBox3 = make<QComboBox>(this, "comboBox3");
    form::setPolicy(comboBox3, QSizePolicy::Minimum, QSizePolicy::Fixed, 1);
    ClearButton = make<QPushButton>(this, "ClearButton");
    form::setBold(ClearButton);
    form::setColours(ClearButton, black);
    CloseButton = make<QPushButton>(this, "CloseButton");
    form::setBold(CloseButton);
    frame3_2 = make<QFrame>(this, "frame3_2");
    frame3_2->setFrameShape(QFrame::HLine);
    frame3_2->setFrameShadow(QFrame::Sunken);
    ReturnableCheckBox = make<QCheckBox>(this, "ReturnableCheckBox");
    depositEdit = edit(this, "depositEdit");
    textLabel1_6 = label(this, "textLabel1_6", false);
    Tier1MarkupEdit = edit(this, "Tier1MarkupEdit");
    textLabel2_3 = label(this, "textLabel2_3", false);
    Tier1SellEdit = edit(this, "Tier1SellEdit");
    textLabel1_6_2 = label(this, "textLabel1_6_2", false);
    Tier2MarkupEdit = edit(this, "Tier2MarkupEdit");
    textLabel2_3_2 = label(this, "textLabel2_3_2", false);
    Tier2SellEdit = edit(this, "Tier2SellEdit");
    textLabel1_7 = label(this, "textLabel1_7", false);
    discountEdit = edit(this, "discountEdit", 1);
    TextLimit::apply(discountEdit, "Inventory", "Discount");
    checkBox3 = make<QCheckBox>(this, "checkBox3");
    form::setColours(checkBox3, QColor(0, 38, 251));
    textLabel5 = label(this, "textLabel5");
    CostEdit = edit(this, "CostEdit", 1);
    textLabel6 = label(this, "textLabel6");
    MarkupEdit = edit(this, "MarkupEdit", 1);
    textLabel8 = label(this, "textLabel8");
    SellEdit = edit(this, "SellEdit", 1);
    Tax1CheckBox = make<QCheckBox>(this, "Tax1CheckBox");
    Tax2CheckBox = make<QCheckBox>(this, "Tax2CheckBox");
    DeleteButton = make<QPushButton>(this, "DeleteButton");
    form::setBold(DeleteButton);
    form::setColours(DeleteButton, black);
    NewButton = make<QPushButton>(this, "NewButton");
    form::setBold(NewButton);
    UpdateButton = make<QPushButton>(this, "UpdateButton");
    form::setBold(UpdateButton);
    SearchButton = make<QPushButton>(this, "SearchButton");
    form::setBold(SearchButton);
    form::setColours(SearchButton, black);
    // The search goes by the field that holds the focus: a click must not
    // take it to the button.
    SearchButton->setFocusPolicy(Qt::TabFocus);
    groupBox1 = make<QGroupBox>(this, "groupBox1");
    groupBox1->setCheckable(true);
    // Starting checked means starting in rank mode, in step with sortColumn = 11 in the class. The
    // toggled signal is not connected yet, so rankToggle() does not run for this; the header is
    // therefore made unclickable by hand further down.
    groupBox1->setChecked(true);
    // The arrows are children of the group box, not of the dialog. Qt disables the children of an
    // unchecked group box, so the rank can be moved only while rank mode is on.
    pushButton7 = make<QPushButton>(groupBox1, "pushButton7");
    pushButton7->setIcon(QIcon(image1));
    pushButton6 = make<QPushButton>(groupBox1, "pushButton6");
    pushButton6->setIcon(QIcon(image2));
    ListView = make<HkListView>(this, "ListView");
    // Must agree with the headings in languageChange() and with the column numbers that the list
    // code fills and searches, the highest being 18.
    ListView->setColumnCount(19);
    // selectedRow() takes the first selected row as the one meant, which holds only while a single
    // row can be selected.
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setAllColumnsShowFocus(true);
    ListView->header()->setSectionsClickable(false);

    // Return in a field never presses a button.
    for (QPushButton* b : {ClearButton, CloseButton, DeleteButton, NewButton, UpdateButton,
                           SearchButton, pushButton6, pushButton7}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return would press
        // one. Here Return has meanings of its own: in the code field it runs barcodeScanned(), in
        // the three price fields forceSell().
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    VendTableLayout = form::layout<QGridLayout>("VendTableLayout", this);
    VendTableLayout->setContentsMargins(2, 2, 2, 2);
    VendTableLayout->setSpacing(2);

    VendTableLayout->addWidget(textLabel1, 0, 0);
    VendTableLayout->addWidget(CodeEdit, 0, 1);
    VendTableLayout->addWidget(textLabel2, 0, 2);
    VendTableLayout->addWidget(DescriptionEdit, 0, 3);
    // Spans rows 0 and 1, so the picture stands beside both lines of fields.
    VendTableLayout->addWidget(toolButton2, 0, 4, 2, 1);

    VendTableLayout->addWidget(textLabel3, 1, 0);
    VendTableLayout->addWidget(UomEdit, 1, 1);
    layout6 = row("layout6");
    // The list type is spelled out because the widgets are of different classes, from which the
    // compiler could not deduce one element type. The loop over the push buttons above needs no
    // such help.
    for (QWidget* w : std::initializer_list<QWidget*>{textLabel1_5, DTREdit, textLabel4,
                                                      DepartmentComboBox, textLabel1_3, TouchEdit})
        layout6->addWidget(w);
    VendTableLayout->addLayout(layout6, 1, 2, 1, 2);

    layout5 = row("layout5");
    layout5->addWidget(textLabel9);
    layout5->addWidget(StockLevelEdit);
    layout5->addWidget(toolButton1);
    // The spacers between the label and field pairs share the spare width, so the four quantities
    // spread evenly over the row.
    spacer3 = spacer();
    layout5->addItem(spacer3);
    layout5->addWidget(textLabel10);
    layout5->addWidget(ReOrderEdit);
    spacer4 = spacer();
    layout5->addItem(spacer4);
    layout5->addWidget(textLabel2_2);
    layout5->addWidget(ToQuantityEdit);
    spacer6 = spacer();
    layout5->addItem(spacer6);
    layout5->addWidget(textLabel1_2);
    layout5->addWidget(OnOrderEdit);
    spacer5 = spacer();
    layout5->addItem(spacer5);
    VendTableLayout->addLayout(layout5, 2, 0, 1, 5);

    layout6_2 = row("layout6_2");
    for (QWidget* w : std::initializer_list<QWidget*>{textLabel11, SupplierComboBox, MFClabel,
                                                      MFCodeEdit, textLabel1_4, comboBox3})
        layout6_2->addWidget(w);
    VendTableLayout->addLayout(layout6_2, 3, 0, 1, 5);

    layout8_2 = row("layout8_2");
    layout8_2->addWidget(textLabel1_7);
    layout8_2->addWidget(discountEdit);
    layout8_2->addWidget(checkBox3);
    spacer6_2 = spacer();
    layout8_2->addItem(spacer6_2);
    for (QWidget* w :
         std::initializer_list<QWidget*>{textLabel5, CostEdit, textLabel6, MarkupEdit, textLabel8,
                                         SellEdit, Tax1CheckBox, Tax2CheckBox})
        layout8_2->addWidget(w);
    VendTableLayout->addLayout(layout8_2, 4, 0, 1, 5);

    layout8 = row("layout8");
    for (QWidget* w : std::initializer_list<QWidget*>{
             ReturnableCheckBox, depositEdit, textLabel1_6, Tier1MarkupEdit, textLabel2_3,
             Tier1SellEdit, textLabel1_6_2, Tier2MarkupEdit, textLabel2_3_2, Tier2SellEdit})
        layout8->addWidget(w);
    VendTableLayout->addLayout(layout8, 5, 0, 1, 5);

    layout8_3 = form::layout<QVBoxLayout>("layout8_3");
    layout8_3->setSpacing(2);
    for (QWidget* w : std::initializer_list<QWidget*>{DeleteButton, NewButton, UpdateButton,
                                                      SearchButton, groupBox1})
        layout8_3->addWidget(w);
    // Column 5, from row 0 over six rows: the buttons run down beside all the field rows and end
    // above the dividing line.
    VendTableLayout->addLayout(layout8_3, 0, 5, 6, 1);
    groupBox1Layout = form::layout<QGridLayout>("groupBox1Layout", groupBox1);
    groupBox1Layout->setContentsMargins(0, 0, 0, 0);
    groupBox1Layout->setSpacing(2);
    groupBox1Layout->setAlignment(Qt::AlignTop);
    // The up arrow goes above the down arrow, although pushButton7 is created first.
    groupBox1Layout->addWidget(pushButton6, 0, 0);
    groupBox1Layout->addWidget(pushButton7, 1, 0);

    VendTableLayout->addWidget(frame3_2, 6, 0, 1, 6);
    VendTableLayout->addWidget(ListView, 7, 0, 1, 6);
    // The list's row is the only one given a stretch, so extra height goes to the list and the
    // field rows stay compact.
    VendTableLayout->setRowStretch(7, 1);

    layout3 = row("layout3");
    layout3->addWidget(ClearButton);
    // Pushes the two buttons apart, Clear to the left edge and Close to the right.
    spacer1 = spacer(540);
    layout3->addItem(spacer1);
    layout3->addWidget(CloseButton);
    VendTableLayout->addLayout(layout3, 8, 0, 1, 6);
}

// Called once, from the constructor: a second call would connect everything again and run each
// slot twice per signal. The slots are virtual, so once the object is built an override in a
// derived class is what gets called.
void VendTable::connectForm()
{
    connect(ClearButton, &QPushButton::clicked, this, [this] { clear(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { deleteEntry(); });
    connect(NewButton, &QPushButton::clicked, this, [this] { newEntry(); });
    // textChanged is also raised when code sets the text. Whoever fills cost or markup fields
    // without wanting a recalculation must block their signals first, as itemSelected() does.
    connect(CostEdit, &QLineEdit::textChanged, this, &VendTable::updateSell);
    connect(MarkupEdit, &QLineEdit::textChanged, this, &VendTable::updateSell);
    // A typed price counts only on Return, not with every key. Filling the field from code raises
    // nothing here.
    connect(SellEdit, &QLineEdit::returnPressed, this, &VendTable::forceSell);
    // The signal does not say which row was picked, so it is looked up. When the selection was
    // cleared this passes null, which itemSelected() ignores.
    connect(ListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { itemSelected(selectedRow()); });
    connect(UpdateButton, &QPushButton::clicked, this, [this] { updateEntry(); });
    // clicked is raised by the user and not by setChecked(), so loading an item into the form does
    // not run taxableChange(). The deposit box below relies on the same.
    connect(Tax1CheckBox, &QCheckBox::clicked, this, [this] { taxableChange(); });
    connect(Tax2CheckBox, &QCheckBox::clicked, this, [this] { taxableChange(); });
    connect(SearchButton, &QPushButton::clicked, this, [this] { searchEntry(); });
    connect(toolButton1, &QToolButton::clicked, this, [this] { stockLevelFix(); });
    connect(toolButton2, &QToolButton::clicked, this, [this] { imageSelection(); });
    // textActivated reports a choice made by the user only. Code that changes the filter box
    // itself has to call filterChange() afterwards, as takeMatch() does.
    connect(comboBox3, &QComboBox::textActivated, this, &VendTable::filterChange);
    connect(pushButton6, &QPushButton::clicked, this, [this] { rankUp(); });
    connect(pushButton7, &QPushButton::clicked, this, [this] { rankDown(); });
    connect(Tier1MarkupEdit, &QLineEdit::textChanged, this, &VendTable::updateSell);
    connect(Tier2MarkupEdit, &QLineEdit::textChanged, this, &VendTable::updateSell);
    connect(Tier1SellEdit, &QLineEdit::returnPressed, this, &VendTable::forceSell);
    connect(Tier2SellEdit, &QLineEdit::returnPressed, this, &VendTable::forceSell);
    connect(CodeEdit, &QLineEdit::returnPressed, this, &VendTable::barcodeScanned);
    connect(ReturnableCheckBox, &QCheckBox::clicked, this, [this] { depositEnabled(); });
    // Unlike clicked, toggled also follows setChecked(), so the list's order changes with the box
    // however it was switched.
    connect(groupBox1, &QGroupBox::toggled, this, &VendTable::rankToggle);
    // The header sends this only while its sections are clickable, which rankToggle() allows only
    // outside rank mode.
    connect(ListView->header(), &QHeaderView::sectionClicked, this,
            &VendTable::descriptionHeaderClicked);

    // The Tab key's path through the form. Each call in the loop places one widget after the one
    // before it, so the 32 entries make 31 links and a new widget only needs its place in the
    // array.
    QWidget* const order[] = {CodeEdit,      DescriptionEdit,    UomEdit,       DepartmentComboBox,
                              TouchEdit,     StockLevelEdit,     ReOrderEdit,   ToQuantityEdit,
                              OnOrderEdit,   SupplierComboBox,   CostEdit,      MarkupEdit,
                              SellEdit,      Tier1MarkupEdit,    Tier1SellEdit, Tier2MarkupEdit,
                              Tier2SellEdit, NewButton,          UpdateButton,  Tax1CheckBox,
                              Tax2CheckBox,  DeleteButton,       ListView,      ClearButton,
                              CloseButton,   SearchButton,       checkBox3,     comboBox3,
                              DTREdit,       ReturnableCheckBox, pushButton6,   pushButton7};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Sets texts, tool tips and shortcuts and leaves field contents alone, so it can run again after a
// change of language. buildForm() must have run before it.
void VendTable::languageChange()
{
    setWindowTitle(tr("Corvane - Stock Management"));
    textLabel1->setText(tr("Code"));
    toolButton2->setText(QString());
    textLabel2->setText(tr("Description"));
    textLabel1_5->setText(tr("DTR"));
    textLabel4->setText(tr("Department"));
    textLabel1_3->setText(tr("Touch Label"));
    textLabel3->setText(tr("UOM"));
    textLabel9->setText(tr("In Stock"));
    toolButton1->setText(QString());
    toolButton1->setToolTip(
        tr("Automatically adjust stock level based on stock received and sold"));
    textLabel10->setText(tr("Re Order @"));
    textLabel2_2->setText(tr("Order Qty."));
    ToQuantityEdit->setToolTip(tr("Set this to 0 to disable stock control"));
    textLabel1_2->setText(tr("On Order"));
    textLabel11->setText(tr("Supplier"));
    MFClabel->setText(tr("MFCode"));
    textLabel1_4->setText(tr("Department Filter"));
    ClearButton->setText(tr("CLEAR"));
    CloseButton->setText(tr("Close"));
    ReturnableCheckBox->setText(tr("Deposit"));
    textLabel1_6->setText(tr("Tier1 Markup"));
    textLabel2_3->setText(tr("Tier1 Price"));
    textLabel1_6_2->setText(tr("Tier2 Markup"));
    textLabel2_3_2->setText(tr("Tier2 Price"));
    textLabel1_7->setText(tr("Disc"));
    discountEdit->setToolTip(tr("Enter the required discount matrix characters (A-J)"));
    checkBox3->setText(tr("Pricing Assitant"));
    textLabel5->setText(tr("Cost"));
    textLabel6->setText(tr("Markup"));
    textLabel8->setText(tr("Sales Price"));
    Tax1CheckBox->setText(tr("VAT"));
    Tax2CheckBox->setText(tr("PST"));
    DeleteButton->setText(tr("Delete"));
    DeleteButton->setShortcut(QKeySequence());
    // The shortcut is set after the text on purpose: setText() replaces a button's shortcut with
    // the one its text defines, or clears it. In the other order F8 and F5 would be lost.
    NewButton->setText(tr("F8 New"));
    NewButton->setShortcut(QKeySequence(tr("F8")));
    UpdateButton->setText(tr("F5 Update"));
    UpdateButton->setShortcut(QKeySequence(tr("F5")));
    SearchButton->setText(tr("Search"));
    SearchButton->setShortcut(QKeySequence());
    groupBox1->setTitle(tr("Rank"));
    pushButton6->setText(QString());
    pushButton6->setShortcut(QKeySequence());
    pushButton7->setText(QString());
    pushButton7->setShortcut(QKeySequence());

    // The position in this array is the column number. The list code uses some of them as plain
    // numbers: 0 code, 1 department, 2 description, 11 rank and 18 MFCode. QT_TR_NOOP only marks
    // the words for translation; tr() in the loop below looks them up.
    const char* const headings[] = {
        QT_TR_NOOP("Code"),        QT_TR_NOOP("Department"),  QT_TR_NOOP("Description"),
        QT_TR_NOOP("UOM"),         QT_TR_NOOP("Cost Price"),  QT_TR_NOOP("Sales Price"),
        QT_TR_NOOP("Tier1 Price"), QT_TR_NOOP("Tier2 Price"), QT_TR_NOOP("In Stock"),
        QT_TR_NOOP("Touch Label"), QT_TR_NOOP("Icon"),        QT_TR_NOOP("Rank"),
        QT_TR_NOOP("VAT"),         QT_TR_NOOP("PST"),         QT_TR_NOOP("Returnable"),
        QT_TR_NOOP("Deposit"),     QT_TR_NOOP("DTR"),         QT_TR_NOOP("Discount"),
        QT_TR_NOOP("MFCode")};
    for (int column = 0; column < 19; ++column)
        ListView->headerItem()->setText(column, tr(headings[column]));
}
