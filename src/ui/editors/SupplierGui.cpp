/*
 * Lays out the supplier form: entry fields on top, action buttons to their right, the sortable
 * list below and a bottom row with Clear and Close. The constructor creates each widget and puts
 * it in the grid, then sets the texts, the size and the connections, in that order. Button clicks
 * and list clicks lead to virtual slots with empty bodies, so the behaviour comes from a derived
 * class. That class works directly on the public widgets and addresses the list's cells through
 * Column.
 */
#include "SupplierGui.h"

#include "FormHelpers.h"
#include "HkListView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A one-line field that takes spare width but keeps its height.
QLineEdit* field(QWidget* parent, const char* name)
{
    auto* e = form::make<QLineEdit>(parent, name);
    form::setPolicy(e, QSizePolicy::Expanding, QSizePolicy::Fixed);
    return e;
}

// A text box that scrolls rather than grows past 80 pixels.
QTextEdit* box(QWidget* parent, const char* name)
{
    auto* e = form::make<QTextEdit>(parent, name);
    e->setAcceptRichText(false);
    form::setPolicy(e, QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The expanding policy alone would let the box share spare height with the list; the limit
    // leaves that height to the list.
    e->setMaximumHeight(80);
    return e;
}

// For the two address captions, whose texts contain a line break.
QLabel* twoLineLabel(QWidget* parent, const char* name)
{
    auto* l = form::rightLabel(parent, name);
    form::setPolicy(l, QSizePolicy::Preferred, QSizePolicy::Preferred);
    return l;
}

// Makes a bold button. blackText forces black lettering; without it the button keeps the text
// colour it already has. The buttons of this form are made with autoDefault off, so Return in a
// field does not click one of them, as it would with QDialog's default.
QPushButton* button(QWidget* parent, const char* name, bool blackText, bool autoDefault)
{
    auto* b = form::make<QPushButton>(parent, name);
    form::setBold(b);
    if (blackText)
        form::setColours(b, QColor(0, 0, 0));
    b->setAutoDefault(autoDefault);
    return b;
}

} // namespace

SupplierGui::SupplierGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("SupplierGui"));
    setModal(modal);

    SupplierGuiLayout = form::layout<QGridLayout>("SupplierGuiLayout", this);
    SupplierGuiLayout->setContentsMargins(2, 2, 2, 2);
    SupplierGuiLayout->setSpacing(2);

    // The grid has captions in columns 0 and 4, fields in columns 1 to 3 and 5, and buttons in
    // column 6. No tab order is set, so Tab follows the order in which the widgets are created,
    // starting with the phone field. Moving a creation changes that path.
    LineEdit7 = field(this, "LineEdit7");
    SupplierGuiLayout->addWidget(LineEdit7, 2, 5);
    LineEdit3 = form::make<QLineEdit>(this, "LineEdit3");
    SupplierGuiLayout->addWidget(LineEdit3, 1, 5);
    TextLabel8 = form::rightLabel(this, "TextLabel8");
    SupplierGuiLayout->addWidget(TextLabel8, 1, 4);
    TextLabel1_2 = form::rightLabel(this, "TextLabel1_2");
    SupplierGuiLayout->addWidget(TextLabel1_2, 1, 0);
    LineEdit1 = form::make<QLineEdit>(this, "LineEdit1");
    // The name spans columns 1 to 3, as do contact and e-mail. Row 4 uses the same three columns
    // separately, for the notes, the postal caption and the postal address.
    SupplierGuiLayout->addWidget(LineEdit1, 1, 1, 1, 3);
    LineEdit2 = form::make<QLineEdit>(this, "LineEdit2");
    SupplierGuiLayout->addWidget(LineEdit2, 2, 1, 1, 3);
    lineEdit6 = form::make<QLineEdit>(this, "lineEdit6");
    SupplierGuiLayout->addWidget(lineEdit6, 3, 5);
    TextLabel10 = form::rightLabel(this, "TextLabel10");
    SupplierGuiLayout->addWidget(TextLabel10, 2, 4);
    textLabel2 = form::rightLabel(this, "textLabel2");
    SupplierGuiLayout->addWidget(textLabel2, 3, 4);
    lineEdit5 = form::make<QLineEdit>(this, "lineEdit5");
    SupplierGuiLayout->addWidget(lineEdit5, 3, 1, 1, 3);
    TextLabel2_2 = form::rightLabel(this, "TextLabel2_2");
    SupplierGuiLayout->addWidget(TextLabel2_2, 2, 0);
    textLabel1 = form::rightLabel(this, "textLabel1");
    SupplierGuiLayout->addWidget(textLabel1, 3, 0);
    TextEdit1 = box(this, "TextEdit1");
    SupplierGuiLayout->addWidget(TextEdit1, 4, 1);
    TextLabel6 = form::rightLabel(this, "TextLabel6");
    SupplierGuiLayout->addWidget(TextLabel6, 4, 0);
    TextLabel7 = twoLineLabel(this, "TextLabel7");
    SupplierGuiLayout->addWidget(TextLabel7, 4, 2);
    TextEdit2 = box(this, "TextEdit2");
    SupplierGuiLayout->addWidget(TextEdit2, 4, 3);
    TextLabel9 = twoLineLabel(this, "TextLabel9");
    SupplierGuiLayout->addWidget(TextLabel9, 4, 4);
    TextEdit3 = box(this, "TextEdit3");
    SupplierGuiLayout->addWidget(TextEdit3, 4, 5);

    ListView4 = form::make<HkListView>(this, "ListView4");
    // Columns ends the enumeration and equals the number of real columns, 9.
    ListView4->setColumnCount(Columns);
    ListView4->setAllColumnsShowFocus(true);
    ListView4->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView4->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With sorting on, rows added later are placed by company name, whatever order they are
    // inserted in. A row's position is therefore no lasting key to a supplier.
    ListView4->setSortingEnabled(true);
    ListView4->sortByColumn(Company, Qt::AscendingOrder);
    // The list spans all seven grid columns, so it also runs beneath the buttons.
    SupplierGuiLayout->addWidget(ListView4, 5, 0, 1, 7);

    PushButton1 = button(this, "PushButton1", true, false);
    PushButton3 = button(this, "PushButton3", true, false);
    PushButton4 = button(this, "PushButton4", false, false);
    PushButton2 = button(this, "PushButton2", true, false);
    PushButton12 = button(this, "PushButton12", false, false);

    layout3 = form::layout<QVBoxLayout>("layout3");
    layout3->setSpacing(6);
    layout3->addWidget(PushButton1);
    layout3->addWidget(PushButton3);
    layout3->addWidget(PushButton4);
    // The expanding spacer pushes the three buttons to the top of their column. The layout owns
    // it, and the member is only a reference to it, not to be deleted.
    spacer2_2 = new QSpacerItem(21, 31, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout3->addItem(spacer2_2);
    SupplierGuiLayout->addLayout(layout3, 1, 6, 4, 1);

    layout2 = form::layout<QHBoxLayout>("layout2");
    layout2->setSpacing(6);
    layout2->addWidget(PushButton2);
    // This spacer takes the spare width, which keeps Clear at the left edge and Close at the
    // right.
    spacer2 = new QSpacerItem(660, 21, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout2->addItem(spacer2);
    layout2->addWidget(PushButton12);
    SupplierGuiLayout->addLayout(layout2, 6, 0, 1, 7);

    // Runs after the last widget is made, since it writes to all of them, and before the resize,
    // since the texts determine the minimum size hint.
    languageChange();
    // Takes the larger of the two sizes in each direction: a hint of 820 x 400 would give 820 x
    // 449.
    resize(QSize(790, 449).expandedTo(minimumSizeHint()));

    // The slots are virtual, so these connections reach the overrides of a derived class,
    // including that of the private clearSupplier. Connecting them again there would run each
    // action twice.
    connect(PushButton12, &QPushButton::clicked, this, &SupplierGui::saveSettings);
    connect(PushButton1, &QPushButton::clicked, this, &SupplierGui::newSupplier);
    connect(PushButton2, &QPushButton::clicked, this, &SupplierGui::clearSupplier);
    connect(PushButton3, &QPushButton::clicked, this, &SupplierGui::deleteSupplier);
    connect(PushButton4, &QPushButton::clicked, this, &SupplierGui::updateSupplier);
    // A click is reported even on the row that is already current, so clicking it again can reload
    // the fields after edits. The lambda drops the column number, which the slot does not take.
    connect(ListView4, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { supplierSelected(row); });
}

SupplierGui::~SupplierGui() = default;

void SupplierGui::languageChange()
{
    setWindowTitle(tr("Corvane - Supplier Management"));
    TextLabel8->setText(tr("Fax"));
    TextLabel1_2->setText(tr("Name"));
    TextLabel10->setText(tr("Phone"));
    textLabel2->setText(tr("Cell"));
    TextLabel2_2->setText(tr("Contact"));
    textLabel1->setText(tr("Email"));
    TextLabel6->setText(tr("Notes"));
    TextLabel7->setText(tr("Postal\nAddress"));
    TextLabel9->setText(tr("Collection\nAddress"));
    // Nine labels in the order of Column; inserting one without the matching enumerator would
    // shift the headings against the cells.
    ListView4->setHeaderLabels({tr("Company Name"), tr("Contact"), tr("Email"), tr("Phone"),
                                tr("Fax"), tr("Cell"), tr("Notes"), tr("Postal Addr."),
                                tr("Collection Addr.")});
    PushButton1->setText(tr("New"));
    PushButton3->setText(tr("Delete"));
    PushButton4->setText(tr("Update"));
    PushButton2->setText(tr("Clear"));
    PushButton12->setText(tr("Close"));
}

// With these bodies the buttons have no effect, and Close does not close the dialog either until
// saveSettings is overridden.
void SupplierGui::saveSettings() {}
void SupplierGui::newSupplier() {}
void SupplierGui::updateSupplier() {}
void SupplierGui::supplierSelected(QTreeWidgetItem*) {}
void SupplierGui::deleteSupplier() {}
void SupplierGui::clearSupplier() {}
