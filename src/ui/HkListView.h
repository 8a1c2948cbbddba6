#pragma once

#include <QHash>
#include <QTreeWidget>

// A flat list of rows with columns: no tree decoration, sorting off, and an
// alignment per column that every row's cells follow.
class HkListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit HkListView(QWidget* parent = nullptr);

    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;

private:
    QHash<int, Qt::Alignment> alignments;
};
