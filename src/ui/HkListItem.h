#pragma once

#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

// The row of most lists: an integer visual code colours the whole row by its
// low four bits (0 light, 1 mid, 2 red with yellow text, 4 blue with white
// text, every other code dark green with white text); the higher bits are
// carried for the row's users. Every cell is framed in gray.
class HkListItem : public QTreeWidgetItem
{
public:
    // True for a row whose cells show a single line.
    static constexpr int SingleLineRole = Qt::UserRole + 0x484b;

    // A row at the head of the list; cells show a single line.
    explicit HkListItem(QTreeWidget* parent);
    // A row after the given one; a cell text with line feeds shows as
    // several lines.
    HkListItem(QTreeWidget* parent, QTreeWidgetItem* after);
    ~HkListItem() override;

    void setAltVisual(int val);
    int getAltVisual() const { return altVisual; }

    QVariant data(int column, int role) const override;
    // Cells that read as amounts order by value, before the others, which
    // order as text.
    bool operator<(const QTreeWidgetItem& other) const override;

    // The row colours of a visual code, over the list's palette.
    static QColor background(int code, const QPalette& pal);
    // An invalid colour where the list's text colour stays.
    static QColor foreground(int code);

private:
    static void useFramingDelegate(QTreeWidget* view);

    int altVisual = 0;
    bool multiLine = false;
};

// Paints a cell as usual, on one line for a single-line row, then frames
// it in gray. A list with a delegate of its own derives it from this one.
class HkListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
