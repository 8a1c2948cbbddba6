/*
 * Checks a tree row class and the delegate it installs, partly through item data and signals and
 * partly by reading pixels from a grabbed viewport. The style is fixed once before the other cases
 * run, because the pixel checks depend on how it paints. Each tree lives on the stack and owns the
 * rows made with new, so no case deletes them. The constructor used matters: a row made from the
 * tree alone goes to the top, while one made after another row follows it and may show several
 * lines.
 */
#include "HkListItem.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTreeWidget>

// The list row: colours by visual code, gray cell frames, single and
// multi-line rows, repaint only on a change, sort order.
class TstListItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void colours_data();
    void colours();
    void placementAndLines();
    void sameCodeDoesNotRepaint();
    void ownDelegateIsKept();
    void sorting_data();
    void sorting();
};

void TstListItem::initTestCase()
{
    // QApplication takes ownership of the style object.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TstListItem::colours_data()
{
    const QPalette pal = QApplication::palette();
    const QColor light = pal.color(QPalette::Active, QPalette::Light);
    const QColor mid = pal.color(QPalette::Active, QPalette::Mid);
    const QColor text = pal.color(QPalette::Active, QPalette::Text);
    const QColor red(255, 0, 0), yellow(255, 255, 0), blue(0, 0, 255), white(255, 255, 255),
        green(0, 128, 0);
    QTest::addColumn<int>("code");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("fore");
    // -1 is not a code: it tells colours() to skip setAltVisual(), so the row shows its initial
    // look.
    QTest::newRow("new row") << -1 << light << text;
    QTest::newRow("0") << 0 << light << text;
    QTest::newRow("1") << 1 << mid << text;
    QTest::newRow("2") << 2 << red << yellow;
    QTest::newRow("3") << 3 << green << white;
    QTest::newRow("4") << 4 << blue << white;
    QTest::newRow("15") << 15 << green << white;
    // From here the colours repeat those of the code less 16: 18 - 16 = 2 gives red and yellow
    // again.
    QTest::newRow("16 like 0") << 16 << light << text;
    QTest::newRow("18 like 2") << 18 << red << yellow;
    QTest::newRow("20 like 4") << 20 << blue << white;
}

void TstListItem::colours()
{
    QFETCH(int, code);
    QFETCH(QColor, back);
    QFETCH(QColor, fore);
    QTreeWidget tree;
    tree.setColumnCount(2);
    // Without decoration column 0 starts at the left edge and, 120 wide, ends at x = 119. The last
    // column stretches by default, so x = 180 falls in column 1. Focus and hover are turned off so
    // that neither tints the background being sampled.
    tree.setRootIsDecorated(false);
    tree.header()->hide();
    tree.setColumnWidth(0, 120);
    tree.setFocusPolicy(Qt::NoFocus);
    tree.viewport()->setAttribute(Qt::WA_Hover, false);
    tree.resize(300, 120);
    auto* row = new HkListItem(&tree);
    row->setText(0, QStringLiteral("W"));
    row->setText(1, QStringLiteral("W"));
    if (code >= 0)
        row->setAltVisual(code);
    // The code comes back as it was set: 18 stays 18, though it is coloured like 2.
    QCOMPARE(row->getAltVisual(), code < 0 ? 0 : code);
    const QVariant f = row->data(0, Qt::ForegroundRole);
    // A row may leave the foreground role unset, which means the tree's own text colour.
    QCOMPARE((f.isValid() ? f.value<QBrush>().color() : tree.palette().color(QPalette::Text)).rgb(),
             fore.rgb());

    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    const QRect cell = tree.visualItemRect(row);
    const QImage shot = tree.viewport()->grab().toImage();
    // Inside a cell: the row's background; on its edge: the gray frame.
    QCOMPARE(shot.pixelColor(cell.left() + 100, cell.center().y()).rgb(), back.rgb());
    const QColor gray(160, 160, 164);
    QCOMPARE(shot.pixelColor(cell.left() + 60, cell.top()).rgb(), gray.rgb());
    QCOMPARE(shot.pixelColor(cell.left(), cell.center().y()).rgb(), gray.rgb());
    QCOMPARE(shot.pixelColor(119, cell.center().y()).rgb(), gray.rgb()); // right edge of column 0
    QCOMPARE(shot.pixelColor(180, cell.bottom()).rgb(), gray.rgb());     // second column framed too
}

void TstListItem::placementAndLines()
{
    QTreeWidget tree;
    tree.setColumnCount(1);
    auto* first = new HkListItem(&tree);
    first->setText(0, QStringLiteral("first"));
    // The order grows from first, to head and first, to head, after and first.
    auto* head = new HkListItem(&tree); // goes to the head
    head->setText(0, QStringLiteral("one\ntwo"));
    auto* after = new HkListItem(&tree, head);
    after->setText(0, QStringLiteral("three\nfour"));
    QCOMPARE(tree.topLevelItem(0), head);
    QCOMPARE(tree.topLevelItem(1), after);
    QCOMPARE(tree.topLevelItem(2), first);
    // Single-line rows show the line feeds as blanks; rows made after
    // another show several lines, and grow. The texts stay as set.
    QCOMPARE(head->text(0), QStringLiteral("one\ntwo"));
    QCOMPARE(after->text(0), QStringLiteral("three\nfour"));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // Both texts hold one line feed, so the difference in height comes from the way the rows were
    // made.
    QVERIFY(tree.visualItemRect(after).height() > tree.visualItemRect(head).height());
}

// itemChanged stands in for a repaint here. A new row already has code 0, so setting 0 is silent;
// the first 2 counts once and the repeat adds nothing.
void TstListItem::sameCodeDoesNotRepaint()
{
    QTreeWidget tree;
    auto* row = new HkListItem(&tree);
    QSignalSpy changed(&tree, &QTreeWidget::itemChanged);
    row->setAltVisual(0);
    QCOMPARE(changed.count(), 0);
    row->setAltVisual(2);
    QCOMPARE(changed.count(), 1);
    row->setAltVisual(2);
    QCOMPARE(changed.count(), 1);
}

// The first row puts HkListDelegate on a tree that still has Qt's own delegate, but leaves one set
// earlier in place. Aligning has no Q_OBJECT, so its meta-object reports QStyledItemDelegate; a
// check of that name alone could not tell it from the stock one.
void TstListItem::ownDelegateIsKept()
{
    class Aligning : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
    };
    QTreeWidget plain;
    new HkListItem(&plain);
    QVERIFY(qobject_cast<HkListDelegate*>(plain.itemDelegate()));

    QTreeWidget own;
    auto* mine = new Aligning(&own);
    own.setItemDelegate(mine);
    new HkListItem(&own);
    QCOMPARE(own.itemDelegate(), static_cast<QAbstractItemDelegate*>(mine));
}

void TstListItem::sorting_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("amounts by value")
        << QStringList{"100.00", "20.00", "3.50"} << QStringList{"3.50", "20.00", "100.00"};
    QTest::newRow("texts by text")
        << QStringList{"pear", "Apple", "fig"} << QStringList{"Apple", "fig", "pear"};
    // 9 and 10 compare as numbers, so 9 comes first although "10" sorts lower as text. 1a is not a
    // number and goes with the texts.
    QTest::newRow("amounts before texts")
        << QStringList{"9", "1a", "abc", "10"} << QStringList{"9", "10", "1a", "abc"};
}

void TstListItem::sorting()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    QTreeWidget tree;
    tree.setColumnCount(2);
    for (const QString& c : cells) {
        // Each row goes in at the top, so the tree starts with the cells in reverse order. Column
        // 0 stays empty, which shows that the column asked for is the one compared.
        auto* row = new HkListItem(&tree);
        row->setText(1, c);
    }
    tree.sortItems(1, Qt::AscendingOrder);
    QStringList got;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        got << tree.topLevelItem(i)->text(1);
    QCOMPARE(got, ascending);
    tree.sortItems(1, Qt::DescendingOrder);
    QStringList down;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        down << tree.topLevelItem(i)->text(1);
    // Descending must be the exact mirror of ascending. This works because no two cells in a data
    // row tie; tied cells with different texts could keep their order both ways.
    std::reverse(down.begin(), down.end());
    QCOMPARE(down, got);
}

QTEST_MAIN(TstListItem)
#include "tst_listitem.moc"
