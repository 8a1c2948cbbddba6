/*
 * Rows of a tree widget take their colours from one integer code and their order from their cell
 * texts, and a delegate draws them. The view asks data() for the brushes, while HkListDelegate
 * asks the same method for SingleLineRole through the model index, so the delegate needs no
 * pointer to the row. A row constructed with a tree also fits that tree with the delegate.
 */
#include "HkListItem.h"

#include "Globals.h"
#include "Utility.h"

#include <QPainter>
#include <QTreeWidget>

#include <typeinfo>

// With a null tree the row is in no list and belongs to the caller until it is added to one.
HkListItem::HkListItem(QTreeWidget* parent) : QTreeWidgetItem()
{
    // A new row goes to the head of the list, as the list's own rows did.
    if (parent) {
        parent->insertTopLevelItem(0, this);
        useFramingDelegate(parent);
    }
}

HkListItem::HkListItem(QTreeWidget* parent, QTreeWidgetItem* after)
    : QTreeWidgetItem(parent, after), multiLine(true)
{
    if (parent)
        useFramingDelegate(parent);
}

HkListItem::~HkListItem() = default;

void HkListItem::useFramingDelegate(QTreeWidget* view)
{
    // A list that brought its own delegate keeps it (derive it from
    // HkListDelegate for the frames).
    QAbstractItemDelegate* current = view->itemDelegate();
    // The exact type is compared, so a subclass of the stock delegate counts as the list's own.
    // Once the first row has put HkListDelegate in place, later rows find another type and replace
    // nothing.
    if (current && typeid(*current) == typeid(QStyledItemDelegate)) {
        view->setItemDelegate(new HkListDelegate(view));
    }
    // Rows with several lines are taller than the rest, so the view must not take one row's height
    // for all.
    view->setUniformRowHeights(false);
}

void HkListItem::setAltVisual(int val)
{
    if (val == altVisual)
        return;
    altVisual = val;
    // The view learns of the new code only through this signal; data() computes the brushes afresh
    // when asked.
    emitDataChanged();
}

QColor HkListItem::background(int code, const QPalette& pal)
{
    // Code 0x12 has the low bits 2 and gives red; 3 has no case of its own and gives green.
    switch (code & 0x0f) {
    case 0:
        return pal.color(QPalette::Active, QPalette::Light);
    case 1:
        return pal.color(QPalette::Active, QPalette::Mid);
    case 2:
        return QColor(255, 0, 0);
    case 4:
        return QColor(0, 0, 255);
    default:
        return QColor(0, 128, 0);
    }
}

QColor HkListItem::foreground(int code)
{
    switch (code & 0x0f) {
    case 0:
    case 1:
        return {};
    case 2:
        return QColor(255, 255, 0);
    default:
        return QColor(255, 255, 255);
    }
}

QVariant HkListItem::data(int column, int role) const
{
    switch (role) {
    case Qt::BackgroundRole: {
        const QPalette pal = treeWidget() ? treeWidget()->palette() : QPalette();
        return QBrush(background(altVisual, pal));
    }
    case Qt::ForegroundRole: {
        const QColor c = foreground(altVisual);
        // An invalid colour falls back to what the base class holds for the cell.
        return c.isValid() ? QVariant(QBrush(c)) : QTreeWidgetItem::data(column, role);
    }
    case SingleLineRole:
        return !multiLine;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

namespace {
bool readAmount(const QString& text, double* value)
{
    // A blank cell is no amount, so it sorts among the texts and not as zero.
    if (text.trimmed().isEmpty())
        return false;
    bool ok = true;
    *value = utils ? utils->strNum(text, false, &ok) : QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}
} // namespace

bool HkListItem::operator<(const QTreeWidgetItem& other) const
{
    const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QString mine = text(col);
    const QString theirs = other.text(col);
    // Amounts order by value and come before texts, so that the order
    // stays a strict one whatever the mix of cells.
    double a = 0, b = 0;
    const bool mineNumber = readAmount(mine, &a);
    const bool theirsNumber = readAmount(theirs, &b);
    if (mineNumber && theirsNumber)
        return a < b;
    // Of "10" and "abc" the amount comes first, whichever side it is on; "9" and "10" were settled
    // by value above.
    if (mineNumber != theirsNumber)
        return mineNumber;
    return QString::localeAwareCompare(mine, theirs) < 0;
}

void HkListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(HkListItem::SingleLineRole).toBool()) {
        // The base class has to fill in the text first. It can turn line feeds into line
        // separators, so both characters are replaced.
        option->text.replace(QChar::LineSeparator, QLatin1Char(' '));
        option->text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
}

void HkListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(Qt::gray));
    painter->setBrush(Qt::NoBrush);
    // drawRect() with a thin pen reaches one pixel beyond the given width and height, so the
    // rectangle is shrunk to stay inside the cell.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
