/*
 * Lets the user pick one row of a list, by touching it or stepping with two arrow buttons, and
 * keeps the choice as text and as a row number. populate() fills the list; the arrows only move
 * its current row. Each change of the current row, from whichever source, arrives in
 * itemSelected(), which copies the row's text to the label and its index to picked. getSelection()
 * and selectedRow() then read those copies, not the list.
 */
#include "ZeruzaGui.h"

#include "Globals.h"
#include "Palettes.h"
#include "Utility.h"
#include "ZeruzaText.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {

// The arrow pictures, 48 x 48, drawn by the program.
QPixmap arrow(bool up)
{
    QPixmap pix(48, 48);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 20), 2));
    p.setBrush(QColor(60, 170, 60));
    const QPolygonF down{{16, 4}, {32, 4}, {32, 24}, {44, 24}, {24, 44}, {4, 24}, {16, 24}};
    // The up arrow is the down arrow mirrored: y becomes 48 - y, so the tip at (24, 44) moves to
    // (24, 4).
    p.drawPolygon(up ? QTransform(1, 0, 0, -1, 0, 48).map(down) : down);
    return pix;
}

QFont bigger(QFont f, int points, bool bold = false)
{
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

ZeruzaGui::ZeruzaGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("ZeruzaGui"));
    setModal(modal);
    setMinimumSize(278, 383);

    ZeruzaGuiLayout = new QGridLayout(this);
    ZeruzaGuiLayout->setObjectName(QStringLiteral("ZeruzaGuiLayout"));
    ZeruzaGuiLayout->setContentsMargins(2, 2, 2, 2);
    ZeruzaGuiLayout->setSpacing(6);

    listBox1 = new QListWidget(this);
    listBox1->setObjectName(QStringLiteral("listBox1"));
    listBox1->setFont(bigger(font(), 14));
    // The list spans rows 1 to 5, beside the arrows and their spacers; row 6 holds the label and
    // the process button.
    ZeruzaGuiLayout->addWidget(listBox1, 1, 0, 5, 1);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setFont(bigger(font(), 14));
    // The row picked, as the peer wrote it.
    textLabel1->setTextFormat(Qt::PlainText);
    textLabel1->setFrameShape(QFrame::WinPanel);
    textLabel1->setFrameShadow(QFrame::Sunken);
    ZeruzaGuiLayout->addWidget(textLabel1, 6, 0);

    pushButton2 = new QPushButton(this);
    pushButton2->setObjectName(QStringLiteral("pushButton2"));
    pushButton2->setIcon(arrow(false));
    pushButton2->setIconSize(QSize(48, 48));

    pushButton1 = new QPushButton(this);
    pushButton1->setObjectName(QStringLiteral("pushButton1"));
    pushButton1->setIcon(arrow(true));
    pushButton1->setIconSize(QSize(48, 48));

    pushButton3 = new QPushButton(this);
    pushButton3->setObjectName(QStringLiteral("pushButton3"));
    pushButton3->setFont(bigger(font(), font().pointSize(), true));
    pushButton3->setMinimumHeight(48);

    // Three equally expanding spacers share the spare height, which keeps the arrows evenly
    // spaced. The layout owns them once they are added.
    spacer1 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    spacer2 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    spacer3 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ZeruzaGuiLayout->addItem(spacer1, 1, 1);
    ZeruzaGuiLayout->addWidget(pushButton1, 2, 1);
    ZeruzaGuiLayout->addItem(spacer2, 3, 1);
    ZeruzaGuiLayout->addWidget(pushButton2, 4, 1);
    ZeruzaGuiLayout->addItem(spacer3, 5, 1);
    ZeruzaGuiLayout->addWidget(pushButton3, 6, 1);

    languageChange();

    connect(pushButton1, &QPushButton::clicked, this, &ZeruzaGui::selUp);
    connect(pushButton2, &QPushButton::clicked, this, &ZeruzaGui::selDown);
    connect(pushButton3, &QPushButton::clicked, this, &ZeruzaGui::accept);
    connect(listBox1, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { itemSelected(item); });
}

ZeruzaGui::~ZeruzaGui() = default;

// Besides the texts this resets the selection, so a call after a pick loses the label and the row
// number.
void ZeruzaGui::languageChange()
{
    setWindowTitle(tr("Room/Acc"));
    textLabel1->clear();
    picked = -1;
    pushButton1->setText(QString());
    pushButton2->setText(QString());
    pushButton3->setText(tr("F8 Process"));
    // Set after the text, because QPushButton::setText() replaces the shortcut with the one found
    // in the text, or with none.
    pushButton3->setShortcut(QKeySequence(tr("F8")));
}

void ZeruzaGui::populate(QString text)
{
    pushButton3->setPalette(Palettes::current().lightGreenPal);
    listBox1->clear();
    // This fixed row comes first, so the rows made from the text start at index 1.
    listBox1->addItem(tr("CASH SALE"));
    listBox1->addItems(Zeruza::pickerRows(text));
}

QString ZeruzaGui::getSelection()
{
    return textLabel1->text();
}

void ZeruzaGui::itemSelected(QListWidgetItem* item)
{
    // The list signals a null item when no row is current any more, as when it is cleared.
    if (!item)
        return;
    textLabel1->setText(item->text());
    // The index tells apart two rows that carry the same text, which the label cannot.
    picked = listBox1->row(item);
}

void ZeruzaGui::selUp()
{
    const int row = listBox1->currentRow();
    // Covers both the top row and no current row, where currentRow() is -1.
    if (row > 0)
        listBox1->setCurrentRow(row - 1);
}

void ZeruzaGui::selDown()
{
    const int row = listBox1->currentRow();
    // With nothing current the first press goes to the top row, if there is one. At the end it
    // stays: with 3 rows and row 2 current, 2 + 1 is not below 3.
    if (row < 0) {
        if (listBox1->count() > 0)
            listBox1->setCurrentRow(0);
    } else if (row + 1 < listBox1->count()) {
        listBox1->setCurrentRow(row + 1);
    }
}
