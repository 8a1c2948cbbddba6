/*
 * Loads reports of known length, opens the page window and checks page numbers, page markup and
 * printed sheets. The viewer holds the page position and gives the markup of the current page,
 * while the page window carries the buttons and the view, so the tests click in one and compare
 * both. Print dialogs are answered by callbacks queued on prompt before the click; they receive
 * the dialog and set up its printer. Printed PDF files are read with the programs pdfinfo and
 * pdftotext, which must be installed.
 */
#include "Config.h"
#include "Globals.h"
#include "HkRichText.h"
#include "Reporter.h"
#include "TestCups.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>

// The viewer's table pages in the page window: paging, the page text, and
// printing through the print dialog to the test print queue or a PDF file.
class ReportPagesTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paging_data();
    void paging();
    void pageText();
    void fontFromSettings_data();
    void fontFromSettings();
    void printAllRange_data();
    void printAllRange();
    void printAllToQueue();
    void printOneSheetAndFailures();

private:
    // A report of n rows "ROW01".. with one more column.
    void load(int rows, const QString& extraHead = QString(), const QString& visual = QString());
    // The markup of the viewer's current page; the rendered text is read from the page window's
    // view instead.
    QString page() const { return viewer->tableViewLoad(); }
    // Takes off the heading row: a page with five rows has six row tags and gives 5.
    static int rowsOn(const QString& page) { return int(page.count(QStringLiteral("<tr"))) - 1; }

    Reporter* viewer = nullptr;
};

using PrinterSetup = std::function<void(QPrinter&)>;
// Lets a data column carry the function through QVariant.
Q_DECLARE_METATYPE(PrinterSetup)

namespace {

// Returns an empty string when the program cannot start or takes over 30 seconds, so a missing
// tool shows up as a failed comparison in the caller.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Returns -1 when there is no page count to read, a value no real file gives.
int pdfPages(const QString& file)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = pages.match(run(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

void ReportPagesTest::init()
{
    openShop();
    // Fixes the day in the page heading: 5 March 2016 was a Saturday, which pageText expects as
    // "Sat Mar 5 2016".
    env->clock = QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9));
    newUtilityWithoutShop();
    viewer = new Reporter;
}

void ReportPagesTest::cleanup()
{
    delete viewer;
    viewer = nullptr;
    closeShop();
}

void ReportPagesTest::load(int rows, const QString& extraHead, const QString& visual)
{
    QString text =
        QStringLiteral("<helmark><head type=\"report\" title=\"Stock &amp; Co\" columns=\"2\" "
                       "col0=\"Code\" col1=\"Qty &lt;kg&gt;\" %1/>")
            .arg(extraHead);
    // The padding to two digits keeps the default sort by text in numeric order, ROW02 before
    // ROW10. It also keeps one row's name from being part of another's, which the searches in
    // printed text rely on; both hold up to 99 rows.
    for (int r = 1; r <= rows; ++r)
        text += QStringLiteral("<item col0=\"ROW%1\" col1=\"%2\" %3/>")
                    .arg(r, 2, 10, QLatin1Char('0'))
                    .arg(r)
                    .arg(visual);
    QVERIFY(viewer->parseXml(text + QStringLiteral("</helmark>")));
}

void ReportPagesTest::paging_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lines"); // /Misc/RichTextLines
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastPageRows");
    // A report without rows still has one page, with the headings alone.
    QTest::newRow("no rows") << 0 << 36 << 1 << 0;
    QTest::newRow("one full page") << 36 << 36 << 1 << 36;
    // Row 37 does not fit on a page of 36, so a second page holds just that one.
    QTest::newRow("one row over") << 37 << 36 << 2 << 1;
    // With 0 taken as 1, five rows make five pages of one row each.
    QTest::newRow("lines 0 read as 1") << 5 << 0 << 5 << 1;
}

// Print opens page 1 and hides the viewer; Next and Prev walk the pages and
// stop at either end.
void ReportPagesTest::paging()
{
    QFETCH(int, rows);
    QFETCH(int, lines);
    QFETCH(int, pages);
    QFETCH(int, lastPageRows);
    settings->writeEntry(QStringLiteral("/Misc/RichTextLines"), lines);
    load(rows);
    viewer->printPage();

    QCOMPARE(viewer->result(), 1);
    QVERIFY(!viewer->isVisible());
    HkRichText* window = viewer->tableView;
    QVERIFY(window->isVisible());
    // Page indexes count from 0, so two pages give 1 here.
    QCOMPARE(viewer->maxTablePage, pages - 1);
    QVERIFY(!window->prev_pb->isEnabled());
    QCOMPARE(window->next_pb->isEnabled(), pages > 1);
    QVERIFY(window->print_pb->isEnabled() && window->printAll_pb->isEnabled());

    // Qt ignores click() on a disabled button, so the page stays at 0; the extra Next after the
    // loop is ignored at the other end in the same way.
    window->prev_pb->click();
    QCOMPARE(viewer->currentTablePage, 0);
    for (int p = 1; p < pages; ++p)
        window->next_pb->click();
    QCOMPARE(viewer->currentTablePage, pages - 1);
    window->next_pb->click();
    QCOMPARE(viewer->currentTablePage, pages - 1);
    QCOMPARE(rowsOn(page()), lastPageRows);
    QVERIFY(!window->next_pb->isEnabled());
    QCOMPARE(window->prev_pb->isEnabled(), pages > 1);
    // The last page must show the last row, such as ROW37 for 37 rows. With no rows there is no
    // such name to find, so the check is waived.
    QVERIFY(window->view->toPlainText().contains(
                QStringLiteral("ROW%1").arg(rows, 2, 10, QLatin1Char('0'))) ||
            rows == 0);
}

// The page text: the escaped title with the day in the locale's names, the
// headings, then the rows with their colours and sizes; alignments of the
// list are not used.
void ReportPagesTest::pageText()
{
    QVERIFY(viewer->parseXml(QStringLiteral(
        "<helmark><head type=\"report\" title=\"A&amp;B &lt;Pty&gt;\" columns=\"2\" col0=\"Name\" "
        "col1=\"Łódź\" col1align=\"right\" sorting=\"false\"/>"
        "<item col0=\"big\" col1=\"1\" visual=\"129\"/><item col0=\"green\" col1=\"two\\nlines\" "
        "visual=\"3\"/>"
        "<item col0=\"blue\" col1=\"x &amp; y\" visual=\"4\"/><item col0=\"red\" col1=\"\" "
        "visual=\"2\"/>"
        "</helmark>")));
    viewer->printPage();
    // Code 129 gives larger text on grey, 2 and 3 smaller text on a colour of their own, 4 smaller
    // text without a colour. The second column is centred although the head aligns it right. Cell
    // texts are escaped again for the page, and the line feed becomes a break tag.
    QCOMPARE(page(), QStringLiteral(
                         "<center><h2>Corvane A&amp;B &lt;Pty&gt;<br>Sat Mar 5 2016</h2></center>"
                         "<table BORDER CELLSPACING=0 CELLPADDING=2><tr><th><b>Name</b></th>"
                         "<th><b>Łódź</b></th>"
                         "<tr BGCOLOR=\"#CCCCCC\"><td><font size=+2>big</font></td>"
                         "<td align=center><font size=+2>1</font></td></tr>"
                         "<tr BGCOLOR=\"#C0FFCC\"><td><font size=-1>green</font></td>"
                         "<td align=center><font size=-1>two<br>lines</font></td></tr>"
                         "<tr><td><font size=-1>blue</font></td>"
                         "<td align=center><font size=-1>x &amp; y</font></td></tr>"
                         "<tr BGCOLOR=\"#FFCCCC\"><td><font size=-1>red</font></td>"
                         "<td align=center><font size=-1></font></td></tr></table>"));
    QVERIFY(viewer->tableView->view->toPlainText().contains(QStringLiteral("A&B <Pty>")));
}

void ReportPagesTest::fontFromSettings_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("points");
    // The value -1 makes the test leave both settings unwritten, so this row checks the built-in
    // result.
    QTest::newRow("defaults") << -1 << -1 << 11;
    // The size is divided by the zoom in whole numbers: 22 by 3 gives 7.
    QTest::newRow("22 zoom 3") << 22 << 3 << 7;
    QTest::newRow("zoom 0 read as 1") << 14 << 0 << 14;
}

// Each load applies the font and window settings again.
void ReportPagesTest::fontFromSettings()
{
    QFETCH(int, size);
    QFETCH(int, zoom);
    QFETCH(int, points);
    if (size > 0) {
        settings->writeEntry(QStringLiteral("/Misc/RichTextFontSize"), size);
        settings->writeEntry(QStringLiteral("/Misc/RichTextZoom"), zoom);
    }
    // Written after init has built the viewer, so the new size shows up only if loading a report
    // reads the settings again.
    settings->writeEntry(QStringLiteral("/Misc/RichTextWidth"), 400);
    settings->writeEntry(QStringLiteral("/Misc/RichTextHeight"), 300);
    load(1);
    QCOMPARE(viewer->tableView->view->font().pointSize(), points);
    QCOMPARE(viewer->tableView->size(), QSize(400, 300));
}

void ReportPagesTest::printAllRange_data()
{
    QTest::addColumn<PrinterSetup>("setup");
    QTest::addColumn<int>("sheets"); // -1: no file
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("left");
    // With five rows to a page, pages 2 and 3 hold ROW06 to ROW15. ROW05 and ROW16 are the nearest
    // rows outside and must not be printed.
    QTest::newRow("range 2 to 3") << PrinterSetup([](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 3);
    }) << 2 << QStringList{"ROW06", "ROW15"}
                                  << QStringList{"ROW05", "ROW16", "ROW25"};
    // The printer is left as the dialog offers it, which prints all 25 rows on five sheets.
    QTest::newRow("no range") << PrinterSetup([](QPrinter&) {}) << 5
                              << QStringList{"ROW01", "ROW25"} << QStringList{};
    // An empty function tells the test to reject the dialog.
    QTest::newRow("cancelled") << PrinterSetup() << -1 << QStringList{} << QStringList{};
}

// Five pages printed from page 3 as a PDF: one file of the chosen pages,
// and the window still on page 3.
void ReportPagesTest::printAllRange()
{
    QFETCH(PrinterSetup, setup);
    QFETCH(int, sheets);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, left);
    settings->writeEntry(QStringLiteral("/Misc/RichTextLines"), 5);
    load(25);
    viewer->printPage();
    viewer->tableView->next_pb->click();
    viewer->tableView->next_pb->click();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    int minPage = 0, maxPage = 0;
    // Capturing by reference works because the callback runs within the click below, while these
    // variables are still alive. The page limits are read before the dialog is rejected, so the
    // cancelled case checks them too.
    prompt->answerDialog([&](QDialog& d) {
        auto& dialog = static_cast<QPrintDialog&>(d);
        minPage = dialog.minPage();
        maxPage = dialog.maxPage();
        if (!setup)
            return int(QDialog::Rejected);
        dialog.printer()->setOutputFileName(pdf);
        setup(*dialog.printer());
        return int(QDialog::Accepted);
    });
    viewer->tableView->printAll_pb->click();

    // The dialog counts pages from 1, whereas currentTablePage counts from 0 and stays at 2 for
    // the third page.
    QCOMPARE(minPage, 1);
    QCOMPARE(maxPage, 5);
    QCOMPARE(viewer->currentTablePage, 2);
    // ROW11 is the first row of page 3: the view itself must be back there, not just the index.
    QVERIFY(viewer->tableView->view->toPlainText().contains(QStringLiteral("ROW11")));
    QVERIFY(!viewer->tableView->printing());
    if (sheets < 0) {
        QVERIFY(!QFile::exists(pdf));
    } else {
        QCOMPARE(pdfPages(pdf), sheets);
        const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        for (const QString& row : printed)
            QVERIFY2(text.contains(row), qPrintable(row));
        for (const QString& row : left)
            QVERIFY2(!text.contains(row), qPrintable(row));
    }
    // Paging has to go on from the restored page, from index 2 to 1.
    viewer->tableView->prev_pb->click();
    QCOMPARE(viewer->currentTablePage, 1);
}

// A range run on the test print queue is one job.
void ReportPagesTest::printAllToQueue()
{
    TestCups cups;
    CORVANE_START_CUPS(cups);
    settings->writeEntry(QStringLiteral("/Misc/RichTextLines"), 5);
    load(25);
    viewer->printPage();
    prompt->answerDialog([&](QDialog& d) {
        QPrinter* p = static_cast<QPrintDialog&>(d).printer();
        p->setPrinterName(cups.queue());
        p->setPrintRange(QPrinter::PageRange);
        p->setFromTo(2, 3);
        return int(QDialog::Accepted);
    });
    viewer->tableView->printAll_pb->click();
    QVERIFY(cups.waitForJobs(1));
    // Leaves time for a second job to arrive; without the wait, a run that sent one job per page
    // could be counted after its first.
    QTest::qWait(300);
    QCOMPARE(cups.jobs().size(), 1);
    QVERIFY(cups.jobs().at(0).startsWith("%PDF"));
}

// "&Print" prints the page shown on one sheet; a printout that cannot
// start is reported; every print asks again.
void ReportPagesTest::printOneSheetAndFailures()
{
    settings->writeEntry(QStringLiteral("/Misc/RichTextLines"), 5);
    load(12);
    viewer->printPage();
    viewer->tableView->next_pb->click();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    auto toFile = [&](const QString& file) {
        // The file name is captured by value, because the callback runs only after toFile has
        // returned.
        prompt->answerDialog([file](QDialog& d) {
            static_cast<QPrintDialog&>(d).printer()->setOutputFileName(file);
            return int(QDialog::Accepted);
        });
    };
    toFile(pdf);
    viewer->tableView->print_pb->click();
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Of twelve rows at five to a page, page 2 holds ROW06 to ROW10; the rows just before and
    // after must be missing.
    QVERIFY(text.contains(QStringLiteral("ROW06")) && text.contains(QStringLiteral("ROW10")));
    QVERIFY(!text.contains(QStringLiteral("ROW05")) && !text.contains(QStringLiteral("ROW11")));

    // The folders in this path do not exist, so the printer cannot open its output file.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/sheet.pdf"));
    toFile(nowhere);
    // Queued after the print dialog's answer, in the order in which the two open.
    prompt->answerMessage(0);
    viewer->tableView->print_pb->click();
    QCOMPARE(prompt->lastText(), QStringLiteral("Error starting printout"));

    toFile(nowhere);
    prompt->answerMessage(0);
    viewer->tableView->printAll_pb->click();
    QCOMPARE(prompt->lastText(), QStringLiteral("Error starting printout"));
    // A run that could not start must also end the printing state.
    QVERIFY(!viewer->tableView->printing());

    prompt->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    viewer->tableView->print_pb->click();
    // The last dialog is the print dialog itself: it opened again after the earlier prints, and
    // rejecting it brings up no error message.
    QCOMPARE(prompt->shown().last().dialogClass, QStringLiteral("QPrintDialog"));
}

QTEST_MAIN(ReportPagesTest)
#include "tst_reportpages.moc"
