/*
 * Feeds lists of composition lines to CompositionPrice::totals and compares the results, as text,
 * with expected strings. tiers_data fills a table of lines, per-line cells and totals, and tiers
 * runs once for each row. It fetches the values by column name, so the names in the two functions
 * must match.
 */
#include "CompositionPrice.h"

#include <QTest>

// A composition's tier prices from its lines, without a database.
class CompositionPriceTest : public QObject
{
    Q_OBJECT

private slots:
    void tiers_data();
    void tiers();
};

using Lines = QList<CompositionPrice::Line>;
// Declaring the element type also makes a QList of it known to the meta-type system, which
// addColumn<Lines> and QFETCH need.
Q_DECLARE_METATYPE(CompositionPrice::Line)

void CompositionPriceTest::tiers_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QStringList>("cells"); // each line's three cells, line after line
    QTest::addColumn<QStringList>("totals");

    // A line holds the quantity, the discount in percent and three tier prices: 2 x 5 less 10% is
    // 9.00.
    QTest::newRow("two at 10% off")
        << Lines{{2, 10, {5, 6, 7}}} << QStringList{"9.00", "10.80", "12.60"}
        << QStringList{"9.00", "10.80", "12.60"};
    // The totals add the unrounded amounts: 1.005, not 3 x 0.34.
    QTest::newRow("sum of unrounded amounts")
        << Lines{{0.335, 0, {1, 1, 1}}, {0.335, 0, {1, 1, 1}}, {0.335, 0, {1, 1, 1}}}
        << QStringList{"0.34", "0.34", "0.34", "0.34", "0.34", "0.34", "0.34", "0.34", "0.34"}
        << QStringList{"1.01", "1.01", "1.01"};
    QTest::newRow("discount 100") << Lines{{3, 100, {4, 5, 6}}}
                                  << QStringList{"0.00", "0.00", "0.00"}
                                  << QStringList{"0.00", "0.00", "0.00"};
    // The discount is not capped at 100: 4 less 150% is -2.00.
    QTest::newRow("discount 150") << Lines{{1, 150, {4, 5, 6}}}
                                  << QStringList{"-2.00", "-2.50", "-3.00"}
                                  << QStringList{"-2.00", "-2.50", "-3.00"};
    // An item no longer in the catalogue is priced 0 in every tier.
    QTest::newRow("missing item") << Lines{{2, 10, {0, 0, 0}}, {1, 0, {10, 20, 30}}}
                                  << QStringList{"0.00", "0.00", "0.00", "10.00", "20.00", "30.00"}
                                  << QStringList{"10.00", "20.00", "30.00"};
    // An empty list has no cells but still three totals.
    QTest::newRow("no lines") << Lines{} << QStringList{} << QStringList{"0.00", "0.00", "0.00"};
}

void CompositionPriceTest::tiers()
{
    QFETCH(Lines, lines);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, totals);

    QList<CompositionPrice::Tiers> amounts;
    // Besides returning the sums, the call fills amounts with three amounts per line, in line
    // order.
    const CompositionPrice::Tiers sum = CompositionPrice::totals(lines, &amounts);
    QStringList shownCells;
    for (const CompositionPrice::Tiers& a : amounts) {
        for (double v : a)
            shownCells << CompositionPrice::text(v);
    }
    QCOMPARE(shownCells, cells);
    QCOMPARE((QStringList{CompositionPrice::text(sum[0]), CompositionPrice::text(sum[1]),
                          CompositionPrice::text(sum[2])}),
             totals);
}

QTEST_APPLESS_MAIN(CompositionPriceTest)
#include "tst_compositionprice.moc"
