#include "BarCodeGui.h"
#include "BarcodeReader.h"
#include "Config.h"
#include "Globals.h"
#include "Sales.h"
#include "SlcsLabel.h"
#include "TestCups.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

// The label dialog on a shop database: the stored choices, the grid of labels
// on the sheet, the item's label, printing on a page printer and on the label
// printer through the private print scheduler, and the till's menu entry.
class LabelsTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void grid_data();
    void grid();
    void cells_data();
    void cells();
    void itemLabel();
    void databaseFailure();
    void pages_data();
    void pages();
    void pageFailures();
    void labelPrinter();
    void labelPrinterFailures_data();
    void labelPrinterFailures();
    void uncarriedCodes_data();
    void uncarriedCodes();
    void fromTheMenu();

private:
    TestCups* cups = nullptr;
};

namespace {

const QString demoCode = QStringLiteral("4711");
const QString longCode = QStringLiteral("6001234500018");
const QString demoItem = QStringLiteral("APPLETISER 340 ML");

// The dialog with its grid and last label in view.
class Dialog : public BarCodeGui
{
public:
    using BarCodeGui::BarCodeGui;
    int columns() const { return numXlabels; }
    int rows() const { return numYlabels; }
    QStringList texts() const { return {slcode, sldesc, slprice}; }
};

// The dialog as the till opens it.
std::unique_ptr<Dialog> opened()
{
    auto d = std::make_unique<Dialog>();
    d->setLabelSize();
    return d;
}

void choosePage(BarCodeGui& d, int index)
{
    d.comboBox2->setCurrentIndex(index);
    emit d.comboBox2->activated(index);
}

void chooseItem(BarCodeGui& d, const QString& description)
{
    d.comboBox1->setCurrentIndex(d.comboBox1->findText(description));
    emit d.comboBox1->textActivated(description);
}

// Answers the print dialog with the queue and the number of copies.
ScriptedPrompt::DialogHandler printTo(const QString& queue, int copies = 1)
{
    return [queue, copies](QDialog& d) {
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        printer->setPrinterName(queue);
        printer->setCopyCount(copies);
        return int(QDialog::Accepted);
    };
}

bool runs(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(15000) && p.exitCode() == 0;
}

// The cells of the sheet preview that show a label. A label on a sheet is
// drawn a fifth lower in its cell, so only the lower part of each cell is
// looked at.
QList<QPoint> inkedCells(const BarCodeGui& d, int columns, int rows)
{
    const QImage sheet = d.pixmapLabel2->pixmap().toImage();
    QList<QPoint> cells;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * sheet.width() / columns;
            const int y0 = row * sheet.height() / rows;
            const int w = sheet.width() / columns;
            const int h = sheet.height() / rows;
            bool ink = false;
            for (int y = y0 + h * 3 / 10; y < y0 + h * 9 / 10 && !ink; ++y)
                for (int x = x0; x < x0 + w && !ink; ++x)
                    ink = qGray(sheet.pixel(x, y)) < 128;
            if (ink)
                cells.append(QPoint(column, row));
        }
    }
    return cells;
}

} // namespace

void LabelsTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    newUtility();
    setLogin(QStringLiteral("Admin"));
    const QString insert = QStringLiteral(
        "INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price) "
        "VALUES (?, 'DRINKS', ?, 'EACH', ?)");
    sql(insert, {demoCode, demoItem, 12.5});
    sql(insert, {longCode, QStringLiteral("JOE'S COFFEE"), 30});
    sql(insert, {QStringLiteral("1002"), QStringLiteral("BREAD"), 9.99});
    sql(insert, {QStringLiteral("1003"), QStringLiteral("BREAD"), 11});
    cups = new TestCups;
}

void LabelsTest::cleanup()
{
    delete cups;
    cups = nullptr;
    closeShop();
}

void LabelsTest::grid_data()
{
    QTest::addColumn<QStringList>("stored"); // key=value under /Global/
    QTest::addColumn<int>("page");           // chosen; -1: none
    QTest::addColumn<int>("width");          // chosen, mm; 0: none
    QTest::addColumn<int>("start");          // chosen; 0: none
    QTest::addColumn<QSize>("shown");        // label width x height, mm
    QTest::addColumn<int>("shownPage");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<QSize>("sheet"); // the sheet preview, pixels
    QTest::addColumn<int>("numberMax");

    const QSize a4(315, 445);
    const QSize defaultSize(42, 30);
    QTest::newRow("defaults") << QStringList() << -1 << 0 << 0 << defaultSize << 0 << QSize(5, 10)
                              << a4 << 50;
    QTest::newRow("Letter") << QStringList() << 1 << 0 << 0 << defaultSize << 1 << QSize(5, 9)
                            << QSize(324, 419) << 45;
    // 2.5 and 3.5 labels across: halves go to the even neighbour.
    QTest::newRow("A4, 84 mm") << QStringList() << -1 << 84 << 0 << QSize(84, 30) << 0
                               << QSize(2, 10) << a4 << 20;
    QTest::newRow("A4, 60 mm") << QStringList() << -1 << 60 << 0 << QSize(60, 30) << 0
                               << QSize(4, 10) << a4 << 40;
    QTest::newRow("Generic") << QStringList() << 2 << 0 << 0 << defaultSize << 2 << QSize(1, 1)
                             << QSize(335, 239) << 1;
    QTest::newRow("SLCS") << QStringList() << 4 << 0 << 0 << defaultSize << 4 << QSize(1, 1)
                          << QSize(335, 239) << 1;
    QTest::newRow("start 48 of 50")
        << QStringList() << -1 << 0 << 48 << defaultSize << 0 << QSize(5, 10) << a4 << 3;
    QTest::newRow("stored 50 x 40") << QStringList{"LabelWidth=50", "LabelHeight=40"} << -1 << 0
                                    << 0 << QSize(50, 40) << 0 << QSize(4, 7) << a4 << 28;
    QTest::newRow("stored width 150") << QStringList{"LabelWidth=150"} << -1 << 0 << 0
                                      << QSize(100, 30) << 0 << QSize(2, 10) << a4 << 20;
    QTest::newRow("stored nonsense") << QStringList{"LabelWidth=wide", "LabelHeight=-3"} << -1 << 0
                                     << 0 << QSize(20, 10) << 0 << QSize(10, 30) << a4 << 300;
    QTest::newRow("stored page 7") << QStringList{"LabelPageSize=7"} << -1 << 0 << 0 << defaultSize
                                   << 0 << QSize(5, 10) << a4 << 50;
    // The sheet preview keeps its first size until a page size is chosen.
    QTest::newRow("stored Letter") << QStringList{"LabelPageSize=1"} << -1 << 0 << 0 << defaultSize
                                   << 1 << QSize(5, 10) << a4 << 50;
    QTest::newRow("stored QL-720") << QStringList{"LabelPageSize=3"} << -1 << 0 << 0 << defaultSize
                                   << 3 << QSize(1, 1) << QSize(335, 239) << 1;
}

// The grid and the maxima from the sheet and the label size; what is chosen
// is stored and comes back when the dialog opens again.
void LabelsTest::grid()
{
    QFETCH(QStringList, stored);
    QFETCH(int, page);
    QFETCH(int, width);
    QFETCH(int, start);
    QFETCH(QSize, shown);
    QFETCH(int, shownPage);
    QFETCH(QSize, grid);
    QFETCH(QSize, sheet);
    QFETCH(int, numberMax);

    for (const QString& entry : stored)
        settings->writeEntry(QStringLiteral("/Global/") + entry.section(u'=', 0, 0),
                             entry.section(u'=', 1));
    auto d = opened();
    if (page >= 0)
        choosePage(*d, page);
    if (width)
        d->spinBox3->setValue(width);
    if (start)
        d->spinBox1->setValue(start);

    QCOMPARE(QSize(d->spinBox3->value(), d->spinBox4->value()), shown);
    QCOMPARE(d->comboBox2->currentIndex(), shownPage);
    QCOMPARE(QSize(d->columns(), d->rows()), grid);
    QCOMPARE(d->pixmapLabel2->size(), sheet);
    QCOMPARE(d->pixmapLabel2->pixmap().size(), sheet);
    QCOMPARE(d->pixmapLabel1->pixmap().size(), shown * 5);
    QCOMPARE(d->spinBox1->maximum(), grid.width() * grid.height());
    QCOMPARE(d->spinBox2->maximum(), numberMax);
    QCOMPARE(d->spinBox2->value(), std::min(50, numberMax));

    QCOMPARE(settings->readEntry(QStringLiteral("/Global/LabelWidth")),
             QString::number(shown.width()));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/LabelHeight")),
             QString::number(shown.height()));
    d.reset();
    const auto again = opened();
    QCOMPARE(QSize(again->spinBox3->value(), again->spinBox4->value()), shown);
    QCOMPARE(again->comboBox2->currentIndex(), shownPage);
}

void LabelsTest::cells_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QPoint>>("cells");

    QTest::newRow("start 12, five")
        << 12 << 5
        << QList<QPoint>{QPoint(1, 2), QPoint(2, 2), QPoint(3, 2), QPoint(4, 2), QPoint(0, 3)};
    QTest::newRow("the last cell") << 50 << 1 << QList<QPoint>{QPoint(4, 9)};
    QList<QPoint> all;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 5; ++column)
            all.append(QPoint(column, row));
    QTest::newRow("the whole sheet") << 1 << 50 << all;
}

// The sheet preview shows the labels from the start label on, row by row.
void LabelsTest::cells()
{
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QList<QPoint>, cells);
    auto d = opened();
    d->spinBox1->setValue(start);
    d->spinBox2->setValue(count);
    QCOMPARE(inkedCells(*d, 5, 10), cells);
}

// The chosen item's code, description and price; a description with a quote
// is found like any other; an item gone since the list was read gives the
// placeholder code.
void LabelsTest::itemLabel()
{
    auto d = opened();
    QCOMPARE(d->comboBox1->count(), 4); // duplicates included
    QCOMPARE(d->comboBox1->itemText(0), QStringLiteral("APPLETISER 340 ML"));
    QCOMPARE(d->comboBox1->itemText(3), QStringLiteral("JOE'S COFFEE"));
    // The first item, with the description and without the price.
    QCOMPARE(d->texts(), (QStringList{demoCode, demoItem, QString()}));

    d->checkBox1->click();
    QCOMPARE(d->texts(), (QStringList{demoCode, demoItem, "12.50"}));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/LabelPriceShow")), QStringLiteral("1"));
    chooseItem(*d, QStringLiteral("JOE'S COFFEE"));
    QCOMPARE(d->texts(), (QStringList{longCode, "JOE'S COFFEE", "30.00"}));
    d->checkBox2->click();
    QCOMPARE(d->texts(), (QStringList{longCode, QString(), "30.00"}));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/LabelDescShow")), QStringLiteral("0"));

    sql(QStringLiteral("DELETE FROM Inventory WHERE Code=?"), {longCode});
    d->checkBox2->click();
    QCOMPARE(d->texts(), (QStringList{"000000000000", "JOE'S COFFEE", "0.00"}));
}

// A catalogue that cannot be read: the error is shown, the list stays empty
// and the refresh stops before it draws or stores anything.
void LabelsTest::databaseFailure()
{
    sql(QStringLiteral("ALTER TABLE Inventory RENAME TO InventoryAway"));
    prompt->answerMessage(0);
    prompt->answerMessage(0);
    auto d = opened();
    QCOMPARE(prompt->shown().size(), 2);
    QCOMPARE(d->comboBox1->count(), 0);
    QVERIFY(d->pixmapLabel1->pixmap().isNull());
    QVERIFY(!settings->contains(QStringLiteral("/Global/LabelWidth")));
    sql(QStringLiteral("ALTER TABLE InventoryAway RENAME TO Inventory"));
}

void LabelsTest::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("width"); // mm
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<QStringList>("read"); // page,column,row:code

    const auto cells = [](const QString& code, const QList<QPoint>& at) {
        QStringList read;
        for (const QPoint& p : at)
            read << QStringLiteral("1,%1,%2:%3").arg(p.x()).arg(p.y()).arg(code);
        return read;
    };
    QTest::newRow("A4, start 12, five")
        << 0 << 42 << 12 << 5 << demoItem << QSize(5, 10)
        << cells(demoCode, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {0, 3}});
    QTest::newRow("Letter, the last two")
        << 1 << 42 << 44 << 2 << demoItem << QSize(5, 9) << cells(demoCode, {{3, 8}, {4, 8}});
    QTest::newRow("Generic, one on the page")
        << 2 << 42 << 1 << 1 << demoItem << QSize(1, 1) << cells(demoCode, {{0, 0}});
    // Thirteen characters need a label of 54 mm or more.
    QTest::newRow("A4, 13 characters on 84 mm")
        << 0 << 84 << 1 << 3 << QStringLiteral("JOE'S COFFEE") << QSize(2, 10)
        << cells(longCode, {{0, 0}, {1, 0}, {0, 1}});
}

// Labels on a page printer chosen in the print dialog: one PDF job whose
// page, rasterised, scans as the item's code in each cell that was filled.
// The bars are drawn narrower than their modules by design, which leaves a
// decoder so little room that they read where a label unit is a whole
// number of pixels: 600 dots per inch.
void LabelsTest::pages()
{
    QFETCH(int, page);
    QFETCH(int, width);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, item);
    QFETCH(QSize, grid);
    QFETCH(QStringList, read);
    CORVANE_NEED_BARCODE_TOOLS();
    CORVANE_START_CUPS(*cups);

    auto d = opened();
    choosePage(*d, page);
    d->spinBox3->setValue(width);
    chooseItem(*d, item);
    d->spinBox1->setValue(start);
    d->spinBox2->setValue(count);
    QCOMPARE(d->spinBox2->value(), count);
    prompt->answerDialog(printTo(cups->queue()));
    d->printLabels();

    QVERIFY(cups->waitForJobs(1, 30000));
    const QByteArray job = cups->jobs().at(0);
    QVERIFY(job.startsWith("%PDF"));
    QCOMPARE(TestCups::jobTitles(cups->queue()), QStringList{QStringLiteral("Helmark Labels")});
    QCOMPARE(BarcodeReader::scanPdfCells(job, 600, grid.width(), grid.height()), read);
    QCOMPARE(prompt->shown().size(), 1);
}

// A cancelled print dialog prints nothing; a printer that cannot start says
// so instead of passing as printed.
void LabelsTest::pageFailures()
{
    CORVANE_START_CUPS(*cups);
    auto d = opened();
    prompt->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    d->printLabels();
    QCOMPARE(prompt->shown().size(), 1);

    QTemporaryDir dir;
    prompt->answerDialog([&](QDialog& dialog) {
        static_cast<QPrintDialog&>(dialog).printer()->setOutputFileName(
            dir.filePath(QStringLiteral("no/such/folder/labels.pdf")));
        return int(QDialog::Accepted);
    });
    prompt->answerMessage(0);
    d->printLabels();
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Error"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Error starting printout"));
    QCOMPARE(prompt->shown().last().icon, Prompt::Critical);
    QTest::qWait(300);
    QCOMPARE(TestCups::jobTitles(cups->queue()).size(), 0);
}

// The label printer: the command text of the chosen item as one raw job per
// copy.
void LabelsTest::labelPrinter()
{
    CORVANE_START_CUPS(*cups);
    auto d = opened();
    choosePage(*d, BarCodeGui::SLCS);
    d->checkBox1->click();
    prompt->answerDialog(printTo(cups->queue(), 3));
    d->printLabels();

    QVERIFY(cups->waitForJobs(3));
    QTest::qWait(200);
    const QByteArray text = "SM6,6\nSS3\nSD20\nSW832\nSOT\nCS0,0\n\n"
                            "B1350,70,1,2,7,100,0,1,'4711'\n"
                            "V415,20,U,30,30,0,B,N,N,0,C,0,'APPLETISER 340 ML'\n"
                            "V415,200,U,35,30,0,B,N,N,0,C,0,'12.50'\nP1\n";
    QCOMPARE(cups->jobs(), QList<QByteArray>(3, text));
    QCOMPARE(TestCups::jobTitles(cups->queue()), QStringList(3, QStringLiteral("Helmark")));
    QCOMPARE(prompt->shown().size(), 1);
}

void LabelsTest::labelPrinterFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // %1: the queue
    QTest::newRow("queue rejecting jobs") << "reject"
                                          << "Error starting printout";
    QTest::newRow("queue removed after the print dialog") << "remove"
                                                          << "Error opening printer %1";
}

// A refused job is reported under "Corvane Error", and no copy is sent
// after it.
void LabelsTest::labelPrinterFailures()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    CORVANE_START_CUPS(*cups);
    const QString queue = cups->queue();
    auto d = opened();
    choosePage(*d, BarCodeGui::SLCS);
    if (fault == QLatin1String("reject"))
        QVERIFY(runs(QStringLiteral("cupsreject"), {queue}));
    prompt->answerDialog([&](QDialog& dialog) {
        printTo(queue, 2)(dialog);
        if (fault == QLatin1String("remove"))
            runs(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
        return int(QDialog::Accepted);
    });
    prompt->answerMessage(0);
    d->printLabels();

    QCOMPARE(prompt->shown().size(), 2);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Error"));
    QCOMPARE(prompt->lastText(), QString(message).replace(QStringLiteral("%1"), queue));
    QCOMPARE(prompt->shown().last().icon, Prompt::Critical);
    QTest::qWait(300);
    QCOMPARE(cups->jobs().size(), 0);
    QCOMPARE(TestCups::jobTitles(queue).size(), 0);
}

void LabelsTest::uncarriedCodes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("named");

    QTest::newRow("A4, e acute") << int(BarCodeGui::A4) << QStringLiteral("ABC\u00e9D")
                                 << QStringLiteral("\"\u00e9\" (U+00E9)");
    QTest::newRow("label printer, e acute") << int(BarCodeGui::SLCS) << QStringLiteral("ABC\u00e9D")
                                            << QStringLiteral("\"\u00e9\" (U+00E9)");
    QTest::newRow("Letter, FNC 3 key")
        << int(BarCodeGui::Letter) << QStringLiteral("AB\u0084") << QStringLiteral("U+0084");
    QTest::newRow("label printer, quote")
        << int(BarCodeGui::SLCS) << QStringLiteral("AB'C") << QStringLiteral("\"'\" (U+0027)");
    QTest::newRow("label printer, beyond the basic plane")
        << int(BarCodeGui::SLCS) << QStringLiteral("1\U0001F600")
        << QStringLiteral("\"\U0001F600\" (U+1F600)");
}

// A code whose bars would leave out a character, and so stand for another
// item, is refused with the character named; nothing is printed.
void LabelsTest::uncarriedCodes()
{
    QFETCH(int, page);
    QFETCH(QString, code);
    QFETCH(QString, named);
    CORVANE_START_CUPS(*cups);
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price) VALUES (?, 'DRINKS', 'ODD CODE', 'EACH', 5)"),
        {code});
    auto d = opened();
    choosePage(*d, page);
    chooseItem(*d, QStringLiteral("ODD CODE"));
    QCOMPARE(d->texts().first(), code);
    prompt->answerMessage(0);
    d->printLabels();

    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Error"));
    QCOMPARE(prompt->lastText(), QStringLiteral("The code %1 holds the character %2, which its "
                                                "barcode cannot carry; the label was not printed.")
                                     .arg(code, named));
    QTest::qWait(300);
    QCOMPARE(cups->jobs().size(), 0);
}

// Edit > Manage > Labels: logged, and the dialog comes back after each print
// with its choices until it is closed.
void LabelsTest::fromTheMenu()
{
    CORVANE_START_CUPS(*cups);
    auto till = std::make_unique<Sales>(nullptr, "sales");
    BarCodeGui* first = nullptr;
    prompt->answerDialog([&](QDialog& d) {
        first = qobject_cast<BarCodeGui*>(&d);
        if (!first)
            return -1;
        // Drawn before it opens.
        if (first->pixmapLabel1->pixmap().size() != QSize(210, 150))
            return -2;
        first->spinBox1->setValue(12);
        first->spinBox2->setValue(5);
        first->buttonOk->click();
        return d.result();
    });
    prompt->answerDialog(printTo(cups->queue()));
    prompt->answerDialog([&](QDialog& d) {
        auto* again = qobject_cast<BarCodeGui*>(&d);
        if (again != first || again->spinBox1->value() != 12 || again->spinBox2->value() != 5)
            return -1;
        again->buttonCancel->click();
        return d.result();
    });
    till->manageLabels();

    QCOMPARE(prompt->pending(), 0);
    QCOMPARE(prompt->shown().size(), 3);
    QCOMPARE(prompt->shown().at(0).dialogClass, QStringLiteral("BarCodeGui"));
    QCOMPARE(prompt->shown().at(1).dialogClass, QStringLiteral("QPrintDialog"));
    QCOMPARE(rows(QStringLiteral("SELECT Action, Info FROM Actions WHERE Action='LABELS'")),
             QStringList{QStringLiteral("LABELS|MANAGE")});
    QVERIFY(cups->waitForJobs(1, 30000));
    QVERIFY(cups->jobs().at(0).startsWith("%PDF"));
}

QTEST_MAIN(LabelsTest)
#include "tst_labels.moc"
