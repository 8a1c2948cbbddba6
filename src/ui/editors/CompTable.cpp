/*
 * Builds the composition dialog: creates the widgets, arranges them in two panes side by side,
 * sets their texts and wires their signals to the slots. Small local helpers give buttons, grids,
 * totals and captions a common look. The constructor works in a fixed order: widgets, layouts,
 * texts, initial size, connections, text limits, and finally init(), which loads the data. Loading
 * comes last because it writes into finished widgets and relies on one of the connections to
 * update the touch button.
 */
#include "CompTable.h"

#include "FormHelpers.h"
#include "HkListView.h"
#include "TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// No button takes Return: a dialog without a default button would give it
// to the first auto-default one.
QPushButton* button(QWidget* parent, const char* name, bool bold = true)
{
    auto* b = form::make<QPushButton>(parent, name);
    b->setAutoDefault(false);
    // EXIT passes false here; the six editing buttons take the bold default.
    if (bold)
        form::setBold(b);
    return b;
}

// Margins differ by use: 11 for the two large panes, 6 for the dialog itself and the small boxes.
// The spacing between cells is 6 throughout.
QGridLayout* grid(const char* name, QWidget* on, int margin)
{
    auto* g = form::layout<QGridLayout>(name, on);
    g->setContentsMargins(margin, margin, margin, margin);
    g->setSpacing(6);
    return g;
}

// A total is a label in a sunken frame, so it looks like a field but cannot be typed into. Plain
// text format keeps Qt from reading the content as markup.
QLabel* totalDisplay(QWidget* parent, const char* name)
{
    auto* l = form::make<QLabel>(parent, name);
    form::setColours(l, QColor(255, 255, 255), QColor(0, 0, 255));
    l->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Right alignment puts the caption next to the field in the following grid column.
QLabel* label(QWidget* parent, const char* name)
{
    auto* l = form::make<QLabel>(parent, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// The virtual slots called while this runs, here and through init(), are CompTable's own versions:
// an override in a derived class does not take part until its own construction has begun.
CompTable::CompTable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    // A null name falls back to the class name, so the object name is set either way.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("CompTable"));
    setModal(modal);

    PushButton8 = button(this, "PushButton8", false);
    splitter5 = form::make<QSplitter>(this, "splitter5", Qt::Horizontal);

    // Mind the case of the names: GroupBox6 is the whole left pane, while groupBox6 is the small
    // frame around the Tier2 total. GroupBox7 and groupBox7 differ in the same way, the right pane
    // against the touch button's frame, and so do their layouts. The splitter places its children
    // in the order they are created, so GroupBox6 has to come before GroupBox7 to stand on the
    // left.
    GroupBox6 = form::make<QGroupBox>(splitter5, "GroupBox6");
    PushButton1 = button(GroupBox6, "PushButton1");
    PushButton2 = button(GroupBox6, "PushButton2");
    PushButton3 = button(GroupBox6, "PushButton3");
    compListBox = form::make<QListWidget>(GroupBox6, "compListBox");
    compEdit = form::make<QLineEdit>(GroupBox6, "compEdit");
    groupBox5 = form::make<QGroupBox>(GroupBox6, "groupBox5");
    total1Edit = totalDisplay(groupBox5, "total1Edit");
    groupBox4 = form::make<QGroupBox>(GroupBox6, "groupBox4");
    totalEdit = totalDisplay(groupBox4, "totalEdit");
    groupBox6 = form::make<QGroupBox>(GroupBox6, "groupBox6");
    total2Edit = totalDisplay(groupBox6, "total2Edit");
    groupBox3 = form::make<QGroupBox>(GroupBox6, "groupBox3");
    comboBox3 = form::make<QComboBox>(groupBox3, "comboBox3");
    groupBox7 = form::make<QGroupBox>(GroupBox6, "groupBox7");
    TouchEdit = form::make<QLineEdit>(groupBox7, "TouchEdit");
    form::setPolicy(TouchEdit, QSizePolicy::Expanding, QSizePolicy::Fixed, 3, 0);
    toolButton2 = form::make<QToolButton>(groupBox7, "toolButton2");
    // The 56 pixel icon leaves 84 - 56 = 28 pixels of height for the caption under it and the
    // button's frame. imageSelection() scales pictures to the same 56, so a change of the icon
    // size belongs in both places.
    toolButton2->setFixedSize(84, 84);
    toolButton2->setIconSize(QSize(56, 56));
    toolButton2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    GroupBox7 = form::make<QGroupBox>(splitter5, "GroupBox7");
    compListView = form::make<HkListView>(GroupBox7, "compListView");
    // The column numbers are used directly elsewhere: init() aligns by them, compSelected() fills
    // by them and itemSelected() reads 0, 1, 2, 3 and 9 back. Moving a column means changing all
    // of these together with the header labels.
    compListView->setColumnCount(10);
    // Column widths follow the contents, which also means the user cannot drag them.
    compListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    form::setBase(compListView, QColor(195, 195, 195));
    PushButton4 = button(GroupBox7, "PushButton4");
    PushButton5 = button(GroupBox7, "PushButton5");
    PushButton6 = button(GroupBox7, "PushButton6");
    descComboBox = form::make<QComboBox>(GroupBox7, "descComboBox");
    TextLabel9_3_2 = label(GroupBox7, "TextLabel9_3_2");
    DepartmentComboBox = form::make<QComboBox>(GroupBox7, "DepartmentComboBox");
    DepartmentComboBox->setMaxVisibleItems(20);
    textLabel1 = label(GroupBox7, "textLabel1");
    TextLabel9_3 = label(GroupBox7, "TextLabel9_3");
    TextLabel9_3_2_2 = label(GroupBox7, "TextLabel9_3_2_2");
    discountEdit = form::make<QLineEdit>(GroupBox7, "discountEdit");
    checkBox1 = form::make<QCheckBox>(GroupBox7, "checkBox1");
    checkBox1->setChecked(true);
    quantityEdit = form::make<QLineEdit>(GroupBox7, "quantityEdit");

    // The dialog: the splitter above, EXIT at the bottom right.
    CompTableLayout = grid("CompTableLayout", this, 6);
    CompTableLayout->addWidget(splitter5, 0, 0);
    Layout16_2 = form::layout<QHBoxLayout>("Layout16_2");
    Layout16_2->setSpacing(6);
    // The expanding spacer takes the free width and so pushes EXIT to the right edge.
    Horizontal_Spacing2_2 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    Layout16_2->addItem(Horizontal_Spacing2_2);
    Layout16_2->addWidget(PushButton8);
    CompTableLayout->addLayout(Layout16_2, 1, 0);

    // Left: the compositions.
    GroupBox6Layout = grid("GroupBox6Layout", GroupBox6, 11);
    Layout15 = form::layout<QVBoxLayout>("Layout15");
    Layout15->setSpacing(6);
    Layout15->addWidget(compListBox);
    Layout15->addWidget(compEdit);
    // Spans rows 0 to 6, the seven rows that the buttons, boxes and spacer fill in column 1. A row
    // added there needs a larger span here.
    GroupBox6Layout->addLayout(Layout15, 0, 0, 7, 1);
    Layout14 = form::layout<QVBoxLayout>("Layout14");
    Layout14->setSpacing(6);
    Layout14->addWidget(PushButton1);
    Layout14->addWidget(PushButton2);
    Layout14->addWidget(PushButton3);
    GroupBox6Layout->addLayout(Layout14, 0, 1);
    groupBox3Layout = grid("groupBox3Layout", groupBox3, 6);
    groupBox3Layout->addWidget(comboBox3, 0, 0);
    GroupBox6Layout->addWidget(groupBox3, 1, 1);
    groupBox7Layout = grid("groupBox7Layout", groupBox7, 6);
    // One expanding spacer on either side keeps the fixed-size touch button centred; the caption
    // field below spans all three columns.
    spacer5 = new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    groupBox7Layout->addItem(spacer5, 0, 0);
    groupBox7Layout->addWidget(toolButton2, 0, 1);
    spacer6 = new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    groupBox7Layout->addItem(spacer6, 0, 2);
    groupBox7Layout->addWidget(TouchEdit, 1, 0, 1, 3);
    GroupBox6Layout->addWidget(groupBox7, 2, 1);
    // Takes up the spare height in row 3, so the totals in rows 4 to 6 stay at the bottom, with
    // Tier2 uppermost and the base total last.
    Spacer15 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    GroupBox6Layout->addItem(Spacer15, 3, 1);
    groupBox6Layout = grid("groupBox6Layout", groupBox6, 6);
    groupBox6Layout->addWidget(total2Edit, 0, 0);
    GroupBox6Layout->addWidget(groupBox6, 4, 1);
    groupBox5Layout = grid("groupBox5Layout", groupBox5, 6);
    groupBox5Layout->addWidget(total1Edit, 0, 0);
    GroupBox6Layout->addWidget(groupBox5, 5, 1);
    groupBox4Layout = grid("groupBox4Layout", groupBox4, 6);
    groupBox4Layout->addWidget(totalEdit, 0, 0);
    GroupBox6Layout->addWidget(groupBox4, 6, 1);

    // Right: the lines.
    GroupBox7Layout = grid("GroupBox7Layout", GroupBox7, 11);
    GroupBox7Layout->addWidget(TextLabel9_3, 0, 0);
    GroupBox7Layout->addWidget(DepartmentComboBox, 0, 1, 1, 2);
    GroupBox7Layout->addWidget(TextLabel9_3_2, 0, 3);
    GroupBox7Layout->addWidget(quantityEdit, 0, 4);
    spacer44 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    GroupBox7Layout->addItem(spacer44, 0, 5);
    GroupBox7Layout->addWidget(textLabel1, 1, 0);
    GroupBox7Layout->addWidget(discountEdit, 1, 1);
    GroupBox7Layout->addWidget(checkBox1, 1, 2);
    spacer45 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    GroupBox7Layout->addItem(spacer45, 1, 3, 1, 3);
    GroupBox7Layout->addWidget(TextLabel9_3_2_2, 2, 0);
    GroupBox7Layout->addWidget(descComboBox, 2, 1, 1, 5);
    Layout16 = form::layout<QVBoxLayout>("Layout16");
    Layout16->setSpacing(6);
    Layout16->addWidget(PushButton4);
    Layout16->addWidget(PushButton5);
    Layout16->addWidget(PushButton6);
    // The buttons stand in column 6 beside the three editor rows, 0 to 2. The line list then
    // starts at row 3 and spans columns 0 to 6, running under the buttons as well.
    GroupBox7Layout->addLayout(Layout16, 0, 6, 3, 1);
    GroupBox7Layout->addWidget(compListView, 3, 0, 1, 7);

    // The texts must be set before the resize, since minimumSizeHint() depends on them.
    languageChange();
    // The larger value wins in each direction: a minimum of 820 by 500 would open the dialog at
    // 820 by 524.
    resize(QSize(787, 524).expandedTo(minimumSizeHint()));

    connect(PushButton1, &QPushButton::clicked, this, &CompTable::deleteComposition);
    connect(PushButton2, &QPushButton::clicked, this, &CompTable::newComposition);
    connect(PushButton3, &QPushButton::clicked, this, &CompTable::updateComposition);
    connect(PushButton4, &QPushButton::clicked, this, &CompTable::deleteItem);
    connect(PushButton5, &QPushButton::clicked, this, &CompTable::newItem);
    connect(PushButton6, &QPushButton::clicked, this, &CompTable::updateItem);
    // EXIT only closes the dialog; there is nothing left to store at that point.
    connect(PushButton8, &QPushButton::clicked, this, &CompTable::accept);
    // The signal also carries the clicked column, which the lambda drops because a click anywhere
    // in the row loads the same line.
    connect(compListView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { itemSelected(item); });
    // Fires on changes made by code too, which is why reloadCompositions() blocks the list's
    // signals while refilling it and newComposition() can load a row just by making it current.
    connect(compListBox, &QListWidget::currentTextChanged, this, &CompTable::compSelected);
    // textActivated reports the user's choices and not setCurrentIndex(), so departmentSelected()
    // can set the index of this same box without calling itself again.
    connect(DepartmentComboBox, &QComboBox::textActivated, this, &CompTable::departmentSelected);
    connect(toolButton2, &QToolButton::clicked, this, &CompTable::imageSelection);
    // Has to be connected before init(), because compSelected() sets the caption field and leaves
    // it to this signal to put the text on the button.
    connect(TouchEdit, &QLineEdit::textChanged, this, &CompTable::touchLabelChanged);

    TextLimit::apply(compEdit, "Compositions", "Description");
    TextLimit::apply(TouchEdit, "Images", "Label");

    init();
}

// Deletes nothing by hand: the child widgets go with their Qt parents and the spacers with the
// layouts that hold them.
CompTable::~CompTable() = default;

// Sets the captions and also the starting values of some fields: totals of 0.00, a discount of 0
// and a quantity of 1. A call while a composition is shown therefore overwrites those figures too;
// compSelected() brings the totals back.
void CompTable::languageChange()
{
    setWindowTitle(tr("Corvane Composition Manager"));
    PushButton8->setText(tr("EXIT"));
    GroupBox6->setTitle(tr("Composition"));
    PushButton1->setText(tr("Delete"));
    PushButton2->setText(tr("New"));
    PushButton3->setText(tr("Update"));
    groupBox5->setTitle(tr("Tier1 Total"));
    total1Edit->setText(tr("0.00"));
    groupBox4->setTitle(tr("Base Total"));
    totalEdit->setText(tr("0.00"));
    groupBox6->setTitle(tr("Tier2 Total"));
    total2Edit->setText(tr("0.00"));
    groupBox3->setTitle(tr("Department"));
    groupBox7->setTitle(tr("Touch Button"));
    // The button has no fixed text of its own; touchLabelChanged() gives it the composition's
    // caption.
    toolButton2->setText(QString());
    GroupBox7->setTitle(tr("Composition Items"));
    // Ten labels for the ten columns, in the order the column numbers rely on.
    compListView->setHeaderLabels({tr("Quantity"), tr("Description"), tr("Discount"), tr("Disc."),
                                   tr("Code"), tr("Unit Price"), tr("Price"), tr("Tier1 Price"),
                                   tr("Tier2 Price"), tr("Department")});
    PushButton4->setText(tr("Delete"));
    PushButton5->setText(tr("New"));
    PushButton6->setText(tr("Update"));
    TextLabel9_3_2->setText(tr("Quantity"));
    textLabel1->setText(tr("Discount"));
    TextLabel9_3->setText(tr("Department"));
    TextLabel9_3_2_2->setText(tr("Description"));
    discountEdit->setText(tr("0"));
    checkBox1->setText(tr("Discountable"));
    // With these starting values an item can be added without typing a quantity or discount.
    quantityEdit->setText(tr("1"));
}
