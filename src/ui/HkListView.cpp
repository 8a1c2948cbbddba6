#include "HkListView.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

class ColumnAlignDelegate : public QStyledItemDelegate
{
public:
    ColumnAlignDelegate(const HkListView* view, QObject* parent)
        : QStyledItemDelegate(parent), view(view)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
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
