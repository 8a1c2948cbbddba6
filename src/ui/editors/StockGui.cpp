/*
 * Builds the dialog for receiving stock and wires its widgets to slots that are empty here and
 * meant to be overridden. The constructor makes the widgets, places them in nested layouts, calls
 * languageChange for their texts, and only then sizes the dialog and connects the signals. Entry
 * fields stand left of a splitter and the list right of it, with two arrow buttons at the edge
 * between them. The small helpers at the top give fields, labels and buttons of one kind the same
 * look. The widgets are public members, so a derived class reads and fills them directly.
 */
#include "StockGui.h"

#include "FormHelpers.h"
#include "HkListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// A small green arrow, 16 x 17, pointing right or (mirrored) left.
QPixmap arrowPicture(bool right)
{
    // The arrow is drawn once, pointing right. For the left one the transform maps x to 16 - x, so
    // the tip at 14.5 lands at 1.5 and the tail at 2 lands at 14.
    QPixmap pm(16, 17);
    // A new QPixmap holds undefined pixels, so it must be filled before painting or the area
    // around the arrow would show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (!right)
        p.setTransform(QTransform(-1, 0, 0, 1, 16, 0));
    // Seven corners, mirrored about y = 8.5: the head runs from 2 to 15 and the shaft from 6 to
    // 11. drawPolygon joins the last corner to the first.
    const QPointF outline[] = {{2, 6}, {8, 6}, {8, 2}, {14.5, 8.5}, {8, 15}, {8, 11}, {2, 11}};
    p.setPen(QColor(0, 96, 0));
    p.setBrush(QColor(40, 170, 60));
    p.drawPolygon(outline, int(std::size(outline)));
    return pm;
}

// The blue entry fields of cost, markup and price.
QLineEdit* priceField(QWidget* parent, const char* name, bool right)
{
    auto* e = form::make<QLineEdit>(parent, name);
    form::setColours(e, QColor(255, 255, 255), QColor(0, 24, 202));
    e->setAutoFillBackground(false);
    form::setBold(e);
    if (right)
        e->setAlignment(Qt::AlignRight);
    return e;
}

// A display-only value in a sunken panel, used for the code and the stock on hand.
QLabel* sunkenLabel(QWidget* parent, const char* name)
{
    auto* l = form::make<QLabel>(parent, name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QPushButton* boldButton(QWidget* parent, const char* name)
{
    auto* b = form::make<QPushButton>(parent, name);
    form::setBold(b);
    // Push buttons in a QDialog are auto-default unless told otherwise. Return in QuantityEdit
    // adds a line, and with an auto-default button the same key press would also click that
    // button.
    b->setAutoDefault(false);
    return b;
}

QToolButton* arrowButton(QWidget* parent, const char* name, const QPixmap& icon)
{
    auto* b = form::make<QToolButton>(parent, name);
    b->setFixedSize(25, 25);
    b->setIcon(QIcon(icon));
    return b;
}

} // namespace

// The two arrow pictures are built in the initialiser list because the body hands them to the tool
// buttons.
StockGui::StockGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl), image0(arrowPicture(true)), image1(arrowPicture(false))
{
    // The object name falls back to the class name when the caller passes null.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("StockGui"));
    setModal(modal);

    StockGuiLayout = form::layout<QGridLayout>("StockGuiLayout", this);
    StockGuiLayout->setContentsMargins(2, 2, 2, 2);
    StockGuiLayout->setSpacing(2);

    pushButton1 = boldButton(this, "pushButton1");
    pushButton2 = boldButton(this, "pushButton2");

    // The splitter shows its children in the order they are created: frame3 first, so on the left,
    // then listPane on the right. Swapping the two creations would swap the panes.
    splitter2 = form::make<QSplitter>(this, "splitter2");
    splitter2->setOrientation(Qt::Horizontal);

    frame3 = form::make<QFrame>(splitter2, "frame3");
    frame3->setFrameShape(QFrame::StyledPanel);
    frame3->setFrameShadow(QFrame::Raised);
    frame3Layout = form::layout<QGridLayout>("frame3Layout", frame3);
    frame3Layout->setContentsMargins(11, 11, 11, 11);
    frame3Layout->setSpacing(6);

    textLabel4 = form::rightLabel(frame3, "textLabel4");
    textEdit1 = form::make<QTextEdit>(frame3, "textEdit1");
    // Pasted text loses its formatting, so the notes stay plain.
    textEdit1->setAcceptRichText(false);
    textLabel1 = form::rightLabel(frame3, "textLabel1");
    SupplierComboBox = form::make<QComboBox>(frame3, "SupplierComboBox");
    SupplierComboBox->setEditable(true);
    // Typed text can be matched against the entries, but Return does not add it to the list as a
    // new one. ItemComboBox follows the same rule.
    SupplierComboBox->setInsertPolicy(QComboBox::NoInsert);
    textLabel3 = form::rightLabel(frame3, "textLabel3");
    ItemComboBox = form::make<QComboBox>(frame3, "ItemComboBox");
    ItemComboBox->setEditable(true);
    ItemComboBox->setInsertPolicy(QComboBox::NoInsert);
    // This only governs entries made by the user; code that fills the box can still add the same
    // text twice.
    ItemComboBox->setDuplicatesEnabled(false);
    textLabel1_4 = form::rightLabel(frame3, "textLabel1_4");
    codeLabel = sunkenLabel(frame3, "codeLabel");
    codeLabel->setMargin(2);
    // A QLabel otherwise guesses the format, and a code containing something like markup would be
    // rendered instead of shown as it is. unitsLabel is set the same way.
    codeLabel->setTextFormat(Qt::PlainText);
    checkBox2 = form::make<QCheckBox>(frame3, "checkBox2");
    textLabel2 = form::rightLabel(frame3, "textLabel2");
    QuantityEdit = form::make<QLineEdit>(frame3, "QuantityEdit");
    unitsLabel = form::make<QLabel>(frame3, "unitsLabel");
    unitsLabel->setTextFormat(Qt::PlainText);
    form::setPolicy(unitsLabel, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    adjustCheckBox = form::make<QCheckBox>(frame3, "adjustCheckBox");
    form::setFont(adjustCheckBox, 7);
    textLabel1_2 = form::rightLabel(frame3, "textLabel1_2");
    onHandLabel = sunkenLabel(frame3, "onHandLabel");
    onHandLabel->setAlignment(Qt::AlignVCenter);
    textLabel1_3 = form::rightLabel(frame3, "textLabel1_3");
    costEdit = priceField(frame3, "costEdit", true);
    textLabel2_2 = form::rightLabel(frame3, "textLabel2_2");
    markUpEdit = priceField(frame3, "markUpEdit", false);
    textLabel3_2 = form::rightLabel(frame3, "textLabel3_2");
    priceEdit = priceField(frame3, "priceEdit", true);
    toolButton1 = arrowButton(frame3, "toolButton1", image0);
    toolButton2 = arrowButton(frame3, "toolButton2", image1);

    // The grid of the left pane: labels in columns 0 and 1, entry widgets in columns 2 to 4, the
    // arrows in column 5. Rows 0 to 7 hold the entries and row 8 the prices.
    frame3Layout->addWidget(textLabel4, 0, 0, 4, 2);
    frame3Layout->addWidget(textEdit1, 0, 2, 1, 3);
    // The expanding spacer in row 1 takes up spare height. The layout owns it, so no pointer is
    // kept.
    frame3Layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 1,
                          2);
    frame3Layout->addWidget(SupplierComboBox, 2, 2, 2, 3);
    frame3Layout->addWidget(textLabel1, 3, 1);
    frame3Layout->addWidget(textLabel3, 4, 0, 1, 2);
    frame3Layout->addWidget(ItemComboBox, 4, 2, 1, 3);
    frame3Layout->addWidget(textLabel1_4, 5, 1);
    frame3Layout->addWidget(codeLabel, 5, 2);
    frame3Layout->addWidget(checkBox2, 5, 3, 1, 2);
    frame3Layout->addWidget(textLabel2, 6, 0, 1, 2);
    frame3Layout->addWidget(QuantityEdit, 6, 2);
    frame3Layout->addWidget(unitsLabel, 6, 3);
    frame3Layout->addWidget(adjustCheckBox, 6, 4);
    frame3Layout->addWidget(textLabel1_2, 7, 0, 1, 2);
    frame3Layout->addWidget(onHandLabel, 7, 2);

    // Cost, markup and price get a row layout of their own, so their widths do not depend on the
    // grid's columns. It spans columns 0 to 4.
    priceRow = form::layout<QHBoxLayout>("priceRow");
    priceRow->setSpacing(6);
    // The casts are needed because a braced list in a range-based for must have one element type,
    // and QLabel* and QLineEdit* differ.
    for (QWidget* w : {static_cast<QWidget*>(textLabel1_3), static_cast<QWidget*>(costEdit),
                       static_cast<QWidget*>(textLabel2_2), static_cast<QWidget*>(markUpEdit),
                       static_cast<QWidget*>(textLabel3_2), static_cast<QWidget*>(priceEdit)})
        priceRow->addWidget(w);
    frame3Layout->addLayout(priceRow, 8, 0, 1, 5);

    // Stretches before, between and after the buttons share the spare height evenly: 90 spare
    // pixels become about 30 in each gap. The strip spans all nine grid rows.
    arrowStrip = form::layout<QVBoxLayout>("arrowStrip");
    arrowStrip->setSpacing(6);
    arrowStrip->addStretch();
    arrowStrip->addWidget(toolButton1);
    arrowStrip->addStretch();
    arrowStrip->addWidget(toolButton2);
    arrowStrip->addStretch();
    frame3Layout->addLayout(arrowStrip, 0, 5, 9, 1);

    listPane = form::make<QWidget>(splitter2, "listPane");
    listPaneLayout = form::layout<QVBoxLayout>("listPaneLayout", listPane);
    listPaneLayout->setContentsMargins(11, 11, 11, 11);
    listPaneLayout->setSpacing(6);
    listView1 = form::make<HkListView>(listPane, "listView1");
    // Columns is the last enumerator of Column and so equals the number of real columns, 9. A new
    // column must go before it and needs a header label in languageChange.
    listView1->setColumnCount(Columns);
    listView1->setAllColumnsShowFocus(true);
    listView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Widths follow the contents, which also means the user cannot drag them.
    listView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    infoLabel = form::make<QLabel>(listPane, "infoLabel");
    form::setColours(infoLabel, QColor(255, 255, 255), QColor(0, 24, 202));
    infoLabel->setFrameShape(QFrame::Panel);
    infoLabel->setFrameShadow(QFrame::Sunken);
    infoLabel->setLineWidth(1);
    infoLabel->setMargin(2);
    infoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    listPaneLayout->addWidget(listView1);
    listPaneLayout->addWidget(infoLabel);

    StockGuiLayout->addWidget(splitter2, 0, 0);
    buttonRow = form::layout<QHBoxLayout>("buttonRow");
    buttonRow->setSpacing(6);
    // The stretch factors 1, 3 and 1 divide the spare width: 500 pixels become 100 at each end and
    // 300 between the buttons.
    buttonRow->addStretch(1);
    buttonRow->addWidget(pushButton1);
    buttonRow->addStretch(3);
    buttonRow->addWidget(pushButton2);
    buttonRow->addStretch(1);
    StockGuiLayout->addLayout(buttonRow, 1, 0);

    // Every widget must exist by now, since languageChange writes to them without checks. It must
    // also run before the resize, because the texts decide the minimum size hint. During
    // construction this class's version runs, even if a derived class overrides it.
    languageChange();
    // expandedTo takes the larger value in each direction: a hint of 760 x 300 gives 760 x 335.
    resize(QSize(736, 335).expandedTo(minimumSizeHint()));

    // The slots are virtual, so connecting them here is enough: a signal reaches the override of a
    // derived class without a second connection.
    connect(pushButton1, &QPushButton::clicked, this, &StockGui::ok);
    connect(pushButton2, &QPushButton::clicked, this, &StockGui::cancel);
    connect(toolButton1, &QToolButton::clicked, this, &StockGui::addItem);
    connect(toolButton2, &QToolButton::clicked, this, &StockGui::removeItem);
    // textActivated comes only from a choice by the user; setting the index or text in code does
    // not call itemSelected.
    connect(ItemComboBox, &QComboBox::textActivated, this, &StockGui::itemSelected);
    connect(QuantityEdit, &QLineEdit::returnPressed, this, &StockGui::addItem);

    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back. It leads from the supplier through item, quantity and notes to the buttons
    // and the list.
    setTabOrder(SupplierComboBox, ItemComboBox);
    setTabOrder(ItemComboBox, QuantityEdit);
    setTabOrder(QuantityEdit, textEdit1);
    setTabOrder(textEdit1, pushButton1);
    setTabOrder(pushButton1, pushButton2);
    setTabOrder(pushButton2, listView1);

    textLabel4->setBuddy(textEdit1);
    textLabel1->setBuddy(SupplierComboBox);
    textLabel3->setBuddy(ItemComboBox);
    textLabel2->setBuddy(QuantityEdit);
}

StockGui::~StockGui() = default;

// Sets all visible texts in the current language. It also empties codeLabel, unitsLabel,
// onHandLabel and infoLabel, so calling it while an item is shown loses those values.
void StockGui::languageChange()
{
    setWindowTitle(tr("Corvane - Receive Stock"));
    pushButton1->setText(tr("Process"));
    pushButton2->setText(tr("Cancel"));
    textLabel4->setText(tr("&Notes"));
    // The tooltip names the button by its caption, so it has to change together with the text of
    // pushButton1.
    textEdit1->setToolTip(tr("These notes only get added when <b>Process</b> is pressed"));
    textLabel1->setText(tr("&Supplier"));
    textLabel3->setText(tr("&Item"));
    textLabel1_4->setText(tr("Code"));
    codeLabel->setText(QString());
    checkBox2->setText(tr("Adjust prices if required"));
    textLabel2->setText(tr("&Quantity"));
    unitsLabel->setText(QString());
    adjustCheckBox->setText(tr("Stock Level\nAdjustment"));
    textLabel1_2->setText(tr("On Hand"));
    onHandLabel->setText(QString());
    textLabel1_3->setText(tr("Cost"));
    textLabel2_2->setText(tr("Markup"));
    textLabel3_2->setText(tr("Price"));
    toolButton1->setText(QString());
    toolButton2->setText(QString());
    // The labels must stand in the order of Column, since cells are addressed by that enumeration.
    listView1->setHeaderLabels({tr("Qty."), tr("UOM"), tr("Item"), tr("Supplier"), tr("Adjustment"),
                                tr("Price"), tr("Markup"), tr("Cost"), tr("Code")});
    infoLabel->setText(QString());
}

void StockGui::addItem() {}
void StockGui::removeItem() {}
// These two are not QDialog's accept and reject. With the empty bodies the buttons leave the
// dialog open, while Escape still closes it through reject.
void StockGui::ok() {}
void StockGui::cancel() {}
void StockGui::itemSelected(const QString&) {}
