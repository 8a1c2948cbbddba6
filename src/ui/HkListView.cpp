#include "HkListView.h"

#include "HkListItem.h"

#include <QHeaderView>

namespace {

// Framed cells as every list row has, aligned per column.
class ColumnAlignDelegate : public HkListDelegate
{
public:
    ColumnAlignDelegate(const HkListView* view, QObject* parent)
        : HkListDelegate(parent), view(view)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        HkListDelegate::initStyleOption(option, index);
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
    setItemDelegate(new ColumnAlignDelegate(this, this));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void HkListView::setColumnAlignment(int column, Qt::Alignment alignment)
{
    alignments.insert(column, alignment);
    headerItem()->setTextAlignment(column, alignment);
    viewport()->update();
}

Qt::Alignment HkListView::columnAlignment(int column) const
{
    return alignments.value(column, Qt::AlignLeft | Qt::AlignVCenter);
}
