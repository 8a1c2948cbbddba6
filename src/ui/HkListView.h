#pragma once

#include <QHash>
#include <QTreeWidget>

#include <functional>

class HkListItem;

// A flat list of rows with columns: no tree decoration, sorting off, and an
// alignment per column that every row's cells follow.
class HkListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit HkListView(QWidget* parent = nullptr);

    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;

    // Gives the list count rows, each set by set(row, i). A list of as many
    // rows keeps them, with no current row and scrolled to the top, so that
    // a list shown again takes only what changed; any other is made anew.
    // True where the rows were kept.
    bool refill(qsizetype count, const std::function<void(HkListItem*, qsizetype)>& set);

private:
    QHash<int, Qt::Alignment> alignments;
};
