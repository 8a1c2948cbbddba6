/*
 * Tests the chart dialog from its numbers outward: scale and point geometry, then the pixels of a
 * drawing, then a printed page, and last what the report viewer passes in. The pixel tests ask
 * geometry() where a point lies and check what was painted there, so they build on
 * geometryOfPoints. Values form one flat list, six to a series in the order of the legends, and
 * setValues() also fixes the top of the scale.
 */
#include "Globals.h"
#include "HkCanvas.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Plot.h"
#include "Reporter.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The chart dialog without a database: its scale and geometry, what it
// draws into an image and onto a page, and how the report viewer fills it.
class ChartsTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scaleTop_data();
    void scaleTop();
    void geometryOfPoints();
    void lineColours();
    void bars();
    void resizeRedraws();
    void printLandscapeInColour();
    void viewerCharts_data();
    void viewerCharts();
    void viewerWarnsWithoutCurrentRow();

private:
    // What the viewer handed the chart dialog.
    struct Handed
    {
        QString type;
        QDate start;
        QStringList legends;
        QVector<double> values;
    };
    Handed chartFromViewer();

    // Holds the PDF, its picture and the viewer's text copies; Qt removes the folder together with
    // the test object.
    QTemporaryDir dir;
};

void ChartsTest::init()
{
    openShop();
    newUtilityWithoutShop();
}

void ChartsTest::cleanup()
{
    closeShop();
}

// The tops are 1, 2 or 5 times a power of ten, the first one not below the largest value: 7 goes
// to 10, 150 to 200 and 4200 to 5000, while 200 and 10 stay. Values of 1 or less, negative ones
// included, give 1.
void ChartsTest::scaleTop_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("set");
    QTest::addColumn<double>("top");
    QTest::newRow("7") << QVector<double>{7, 0, 3, 0, 0, 0} << true << 10.0;
    QTest::newRow("150") << QVector<double>{150, 20, 0, 0, 0, 0} << true << 200.0;
    QTest::newRow("200 stays") << QVector<double>{200, 0, 0, 0, 0, 0} << true << 200.0;
    QTest::newRow("4200") << QVector<double>{0, 0, 0, 0, 0, 4200} << true << 5000.0;
    QTest::newRow("10") << QVector<double>{10, 0, 0, 0, 0, 0} << true << 10.0;
    QTest::newRow("all at most 1") << QVector<double>{1, 0.5, -3, 0, 0, 0} << true << 1.0;
    // Setting an empty list differs from setting none: the first gives a top of 1, the second
    // keeps the initial 5.
    QTest::newRow("no values") << QVector<double>{} << true << 1.0;
    QTest::newRow("never set") << QVector<double>{} << false << 5.0;
}

void ChartsTest::scaleTop()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, set);
    QFETCH(double, top);
    Plot plot;
    if (set)
        plot.setValues(values);
    QCOMPARE(plot.maxVal, top);
    const Plot::Geometry g = plot.geometry(QSize(800, 600), 40, 60);
    QCOMPARE(g.labels.size(), 11);
    QCOMPARE(g.labels.first(), QStringLiteral("0"));
    QCOMPARE(g.labels.last(), QString::asprintf("%g", top));
}

// The plot area below a title of 40 and beside a legend of 60 on 800 x 600,
// and the six points of a series on a scale to 200: the columns a fifth of
// the width apart, a value's height in proportion, both cut to whole
// pixels.
void ChartsTest::geometryOfPoints()
{
    Plot plot;
    plot.setLegends({QStringLiteral("A")});
    plot.setValues({0, 50, 100, 150, 100, 0});
    const Plot::Geometry g = plot.geometry(QSize(800, 600), 40, 60);
    QCOMPARE(g.left, 100);
    QCOMPARE(g.top, 40);
    QCOMPARE(g.right, 730);
    QCOMPARE(g.bottom, 500);
    // Width and height count both edge pixels: 730 - 100 + 1 and 500 - 40 + 1.
    QCOMPARE(g.width, 631);
    QCOMPARE(g.height, 461);
    // A column is 631 / 5 = 126.2 wide, so point 3 is at 100 + 378.6, cut to 478. The last point,
    // at 731, lies one pixel beyond the right edge because the width counts both edges; in the
    // same way the value 200 lies at 39, one above the top.
    const int xs[] = {100, 226, 352, 478, 604, 731};
    for (int m = 0; m < 6; ++m)
        QCOMPARE(g.x(m), xs[m]);
    // 500 - 461 / 200 x value: 384.75, 269.5, 154.25.
    const std::pair<double, int> ys[] = {{0, 500}, {50, 384}, {100, 269}, {150, 154}, {200, 39}};
    for (const auto& [value, y] : ys)
        QCOMPARE(g.y(value), y);
    QCOMPARE(g.labels.at(5), QStringLiteral("100"));
    QCOMPARE(g.rowY(5), 269);
    QCOMPARE(g.rowY(10), 39);

    // Its own title and legend: the area starts below the one and ends
    // before the other.
    const Plot::Geometry own = plot.geometry(QSize(800, 600));
    // With no title height or legend width passed in, the plot works them out itself, so only
    // bounds are checked. The bottom depends on neither.
    QVERIFY(own.top > 0);
    QVERIFY(own.right < 790 && own.right > 600);
    QCOMPARE(own.bottom, 500);
}

namespace {

// The size must match the one the tests pass to geometry(), or their coordinates miss. A new
// QImage has undefined contents, so the white pixels found later have to come from redraw()
// itself.
QImage render(Plot& plot)
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    plot.redraw(&p);
    return image;
}

} // namespace

// Seven flat series, each between two grid rows: the middle of each
// segment has its series colour, the seventh black again; an empty chart
// leaves the same pixels white.
void ChartsTest::lineColours()
{
    Plot plot;
    QStringList legends;
    QVector<double> values;
    for (int s = 0; s < 7; ++s) {
        legends << QStringLiteral("S%1").arg(s + 1);
        // The series lie at 5, 15 and so on up to 65. With a top of 100 the grid rows are ten
        // apart, so each line keeps five units away from the nearest row and can't be confused
        // with it.
        values << QVector<double>(6, 5 + 10 * s);
    }
    plot.setLegends(legends);
    plot.setValues(values);
    QCOMPARE(plot.maxVal, 100.0);
    const Plot::Geometry g = plot.geometry(QSize(800, 600));
    const QImage image = render(plot);
    const QColor expected[] = {Qt::black,   Qt::red,  QColor(0, 128, 0), Qt::blue,
                               Qt::magenta, Qt::cyan, Qt::black};
    for (int s = 0; s < 7; ++s)
        for (int v = 0; v < 5; ++v) {
            const int x = (g.x(v) + g.x(v + 1)) / 2;
            QCOMPARE(image.pixelColor(x, g.y(5 + 10 * s)), expected[s]);
        }

    Plot empty;
    const QImage blank = render(empty);
    const Plot::Geometry e = empty.geometry(QSize(800, 600));
    // This plot was given no values, so its top is 5 and its rows are 0.5 apart; 0.15 lies clear
    // between the axis and the first row.
    for (int v = 0; v < 5; ++v)
        QCOMPARE(blank.pixelColor((e.x(v) + e.x(v + 1)) / 2, e.y(0.15)), QColor(Qt::white));
}

// One bar a series from its first value, at x + p / 2, from the axis to its
// value; without series only the grid.
void ChartsTest::bars()
{
    Plot plot;
    plot.setType(QStringLiteral("bar"));
    plot.setLegends({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The first of each six makes the bar: 45, 85 and 25. The 99s would make the first bar too
    // tall if they were read.
    plot.setValues({45, 99, 99, 99, 99, 99, 85, 0, 0, 0, 0, 0, 25, 0, 0, 0, 0, 0});
    const Plot::Geometry g = plot.geometry(QSize(800, 600));
    const QImage image = render(plot);
    // Each of the three series has a third of the width and its bar a third of that, hence the 9.
    const int p = g.width / 9;
    QCOMPARE(g.barWidth(3), p);
    const double firsts[] = {45, 85, 25};
    const QColor colours[] = {Qt::black, Qt::red, QColor(0, 128, 0)};
    for (int s = 0; s < 3; ++s) {
        const int x = g.left + s * (g.width / 3) + p / 2;
        const int top = g.y(firsts[s]);
        for (int y = top + 1; y < g.bottom; y += 3)
            QCOMPARE(image.pixelColor(x + 1, y), colours[s]);
        // White is certain only between grid rows: 45, 85 and 25 are each half-way between two
        // rows ten apart.
        QCOMPARE(image.pixelColor(x + 1, top - 3), QColor(Qt::white));
    }

    Plot none;
    none.setType(QStringLiteral("bar"));
    none.setValues({});
    const QImage grid = render(none);
    const Plot::Geometry n = none.geometry(QSize(800, 600));
    QCOMPARE(grid.pixelColor(n.left, (n.top + n.bottom) / 2), QColor(Qt::black));
    QCOMPARE(grid.pixelColor(n.left + 5, n.rowY(1) - 5), QColor(Qt::white));
    // No ticks under the axis of a bar chart.
    QCOMPARE(grid.pixelColor(n.x(1), n.bottom + 5), QColor(Qt::white));
}

// The canvas keeps a picture of its own size and draws it afresh after a
// resize.
void ChartsTest::resizeRedraws()
{
    Plot plot;
    plot.setValues({1, 2, 3, 4, 5, 6});
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.resize(900, 700);
    // The new size reaches the canvas through the event loop, so the comparison is repeated until
    // the stored picture has caught up.
    QTRY_COMPARE(plot.Canvas->backStore.size(), plot.Canvas->size());
    plot.Canvas->repaint();
    const Plot::Geometry g = plot.geometry(plot.Canvas->size());
    const QImage picture = plot.Canvas->backStore.toImage();
    QCOMPARE(picture.pixelColor(g.left, (g.top + g.bottom) / 2), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(g.right - 2, g.bottom), QColor(Qt::black));
}

namespace {

// Gives the program's standard output, or an empty string if it can't start or needs more than 30
// seconds. The exit code is not looked at, so callers judge by the output or the file they wanted.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

} // namespace

// Through the print dialog onto a landscape colour page; a cancelled
// dialog prints nothing.
void ChartsTest::printLandscapeInColour()
{
    Plot plot;
    plot.setLegends({QStringLiteral("A"), QStringLiteral("B")});
    plot.setValues({1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1});
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    bool colour = false;

    // The file name is set although 0 rejects the dialog, so a page printed all the same would
    // land in this PDF and be noticed below.
    prompt->answerDialog([&](QDialog& d) {
        static_cast<QPrintDialog&>(d).printer()->setOutputFileName(pdf);
        return 0;
    });
    plot.PushButton1->click();
    QVERIFY(!QFile::exists(pdf));

    prompt->answerDialog([&](QDialog& d) {
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        colour = printer->colorMode() == QPrinter::Color;
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    plot.PushButton1->click();
    QVERIFY(colour);
    QVERIFY(QFile::exists(pdf));
    // pdfinfo and pdftoppm have to be on the path, or the test fails. The first number is the
    // width, which is the larger one on a landscape page.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
            .match(run(QStringLiteral("pdfinfo"), {pdf}));
    QVERIFY(size.hasMatch());
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
    const QString png = dir.filePath(QStringLiteral("chart"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"),
         QStringLiteral("-singlefile"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    // The second series is red, so one clearly red pixel shows that colour reached the page.
    bool red = false;
    for (int y = 0; y < page.height() && !red; ++y)
        for (int x = 0; x < page.width() && !red; ++x) {
            const QColor c = page.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    QVERIFY(red);
}

ChartsTest::Handed ChartsTest::chartFromViewer()
{
    Handed h;
    prompt->answerDialog([&h](QDialog& d) {
        auto& plot = static_cast<Plot&>(d);
        h = {plot.plotType, plot.date, plot.legends, plot.values};
        return 0;
    });
    return h;
}

void ChartsTest::viewerCharts_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("sortByApril");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("legends");
    QTest::addColumn<QVector<double>>("values");
    // Rows load sorted by column 0: A, B, C, D. B, C and D are selected,
    // A is current.
    QTest::newRow("lines") << 7 << false << "line" << QStringList{"B", "C", "D"}
                           << QVector<double>{2, 0, 0, 0, 0, 9, 3, 1.5, 0,
                                              0, 0, 1, 4, 0, 0, 0, 0,   5};
    // April is column 6, where C has 1, D has 5 and B has 9: the series follow the order shown,
    // not the order of loading.
    QTest::newRow("sorted by April")
        << 7 << true << "line" << QStringList{"C", "D", "B"}
        << QVector<double>{3, 1.5, 0, 0, 0, 1, 4, 0, 0, 0, 0, 5, 2, 0, 0, 0, 0, 9};
    // Only column 1 holds values here, so the other five of each six are filled with 0.
    QTest::newRow("two columns as bars")
        << 2 << false << "bar" << QStringList{"B", "C", "D"}
        << QVector<double>{2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0};
}

// The selected rows in the order shown, six cells each from column 1, the
// first month from column 1's heading; the current row alone is not
// charted.
void ChartsTest::viewerCharts()
{
    QFETCH(int, columns);
    QFETCH(bool, sortByApril);
    QFETCH(QString, type);
    QFETCH(QStringList, legends);
    QFETCH(QVector<double>, values);
    Reporter viewer;
    viewer.debugCopyPath = dir.filePath(QStringLiteral("helmark.xml"));
    QString text = QStringLiteral("<helmark><head type=\"report\" title=\"T\" columns=\"%1\" "
                                  "chart=\"enabled\" col0=\"D\" col1=\"2023-11\" col2=\"2023-12\" "
                                  "col3=\"2024-01\" col4=\"2024-02\" col5=\"2024-03\" "
                                  "col6=\"2024-04\"/>")
                       .arg(columns);
    // Empty cells and text that is no number chart as 0, so B, with its x, gives 2, 0, 0, 0, 0, 9.
    const char* rows[] = {"D|4|||||5", "B|2|x||||9", "A|1|1|1|1|1|1", "C|3|1.5||||1"};
    for (const char* r : rows) {
        const QStringList c = QString::fromLatin1(r).split(QLatin1Char('|'));
        text += QStringLiteral("<item col0=\"%1\" col1=\"%2\" col2=\"%3\" col3=\"%4\" col4=\"%5\" "
                               "col5=\"%6\" col6=\"%7\"/>")
                    .arg(c.at(0), c.at(1), c.at(2), c.at(3), c.at(4), c.at(5), c.at(6));
    }
    QVERIFY(viewer.parseXml(text + QStringLiteral("</helmark>")));
    if (sortByApril)
        viewer.list->sortItems(6, Qt::AscendingOrder);
    // NoUpdate makes A current without selecting it, so the test can tell the current row from the
    // selected ones.
    for (HkListItem* row : viewer.shownRows()) {
        if (row->text(0) == QLatin1String("A"))
            viewer.list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        else
            row->setSelected(true);
    }
    const Handed h = chartFromViewer();
    viewer.pushButton2->click();
    QCOMPARE(h.type, type);
    QCOMPARE(h.start, QDate(2023, 11, 1));
    QCOMPARE(h.legends, legends);
    QCOMPARE(h.values, values);
}

void ChartsTest::viewerWarnsWithoutCurrentRow()
{
    Reporter viewer;
    viewer.debugCopyPath = dir.filePath(QStringLiteral("helmark.xml"));
    QVERIFY(viewer.parseXml(QStringLiteral(
        "<helmark><head type=\"report\" title=\"T\" columns=\"2\" chart=\"enabled\" col0=\"D\" "
        "col1=\"2023-11\"/><item col0=\"A\" col1=\"1\"/></helmark>")));
    // The row is selected but not made current, and the viewer wants a current row before it
    // charts, so the message appears.
    viewer.shownRows().first()->setSelected(true);
    prompt->answerMessage(0);
    viewer.pushButton2->click();
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Graph Results"));
    QCOMPARE(prompt->lastText(), QStringLiteral("You must higlight entries to chart"));
    QCOMPARE(prompt->shown().size(), 1);

    // Year, dash and month number give the first day of that month; a heading of another form
    // gives an invalid date.
    QCOMPARE(Reporter::headingMonth(QStringLiteral("2023-11")), QDate(2023, 11, 1));
    QVERIFY(!Reporter::headingMonth(QStringLiteral("Description")).isValid());
    QVERIFY(!Reporter::headingMonth(QStringLiteral("2023-x")).isValid());
}

QTEST_MAIN(ChartsTest)
#include "tst_charts.moc"
