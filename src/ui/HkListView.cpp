/*
 * A flat list keeps one alignment per column and has its delegate look it up whenever a cell is
 * drawn, so rows store no alignment themselves. refill() either writes new values into the rows
 * already there or replaces them all, depending on the row count and the row type.
 */
#include "HkListView.h"

#include "HkListItem.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace {

// Framed cells as every list row has, aligned per column.
class ColumnAlignDelegate : public HkListDelegate
{
public:
    // The view is both the source of the alignments and, as the parent, the owner of the delegate,
    // so the pointer stays good while the delegate is in use.
    ColumnAlignDelegate(const HkListView* view, QObject* parent)
        : HkListDelegate(parent), view(view)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        HkListDelegate::initStyleOption(option, index);
        // Set after the base call, which fills in an alignment of its own.
        option->displayAlignment = view->columnAlignment(index.column());
    }

private:
    const HkListView* view;
};

} // namespace

HkListView::HkListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSortingEnabled(false);
    // This type is not the stock delegate, so rows constructed with this list leave it in place.
    setItemDelegate(new ColumnAlignDelegate(this, this));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void HkListView::setColumnAlignment(int column, Qt::Alignment alignment)
{
    alignments.insert(column, alignment);
    headerItem()->setTextAlignment(column, alignment);
    // The cells' data did not change, so the repaint must be asked for.
    viewport()->update();
}

Qt::Alignment HkListView::columnAlignment(int column) const
{
    return alignments.value(column, Qt::AlignLeft | Qt::AlignVCenter);
}

// Kept rows still hold their old texts and codes, so set must write every value that can differ
// between fills.
bool HkListView::refill(qsizetype count, const std::function<void(HkListItem*, qsizetype)>& set)
{
    QList<HkListItem*> rows;
    rows.reserve(count);
    if (topLevelItemCount() == count) {
        for (int i = 0; i < count; ++i) {
            // One row of another type ends the loop with too few rows collected, and the list is
            // then rebuilt.
            auto* row = dynamic_cast<HkListItem*>(topLevelItem(i));
            if (!row)
                break;
            rows.append(row);
        }
    }
    const bool kept = topLevelItemCount() == count && rows.size() == count;
    if (kept) {
        // NoUpdate drops the current row without altering the selection.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        scrollToTop();
        for (qsizetype i = 0; i < count; ++i)
            set(rows[i], i);
        return true;
    }
    // The old rows are deleted here; pointers to them must not be used afterwards.
    clear();
    QList<QTreeWidgetItem*> made;
    made.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // The row is in no tree while set runs, so set cannot rely on treeWidget(). The rows then
        // go in together, and the list takes ownership.
        auto* row = new HkListItem(nullptr);
        set(row, i);
        made.append(row);
    }
    addTopLevelItems(made);
    return false;
}
