/*
 * Feeds hand-built helmark texts to a Reporter and compares the widgets, files and messages that
 * result with literal expectations. Qt Test runs init and cleanup around each test function, and
 * around each data row of a data-driven one, so every run starts with a fresh viewer. Replies to
 * dialogs are queued on prompt before the action that opens them, because the dialog opens inside
 * the call under test. Texts are put together with head and item, loaded with parseXml, and read
 * back through shown or exportTo.
 */
#include "Config.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "HkRichText.h"
#include "Reporter.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <sys/stat.h>

// The report viewer without a database: report texts in, the list, the
// CSV file and the debug copy out.
class ReporterTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void load_data();
    void load();
    void secondReportReplacesTheFirst();
    void shownOrderRulesExportChartAndPages();
    void csvFileName_data();
    void csvFileName();
    void csvStartFolder();
    void csvFormulaCells();
    void debugCopy();
    void noCurrentRowAfterLoadOrFocus();

private:
    // Rows as "cell|cell", in the order shown.
    QStringList shown() const;
    // Returns the bytes of the exported file, or the word missing when it cannot be opened, so a
    // failed export differs from an empty file in the comparison.
    QByteArray exportTo(const QString& answer);

    // Owned by the test: made in init, deleted and nulled in cleanup, so no rows, switches or
    // windows carry over from one run to the next.
    Reporter* viewer = nullptr;
    // Lives as long as the test object, so files written by one test are still there in the next;
    // a test that needs an empty folder has to make its own, as csvFileName does.
    QTemporaryDir dir;
};

namespace {

// Leaves the root element open, so that callers can append items and then close it or not. The
// two-argument arg fills both markers in one pass, so a percent sign with a digit inside the title
// is not taken for a marker.
QString head(const QString& attributes, const QString& title = QStringLiteral("Stock"))
{
    return QStringLiteral("<helmark>\n  <head type=\"report\" title=\"%1\" %2 />\n")
        .arg(title, attributes);
}

// The attributes go in as raw markup: callers escape special characters themselves, which also
// lets a data row pass a bare ampersand on purpose.
QString item(const QString& attributes)
{
    return QStringLiteral("  <item %1 />\n").arg(attributes);
}

} // namespace

void ReporterTest::init()
{
    openShop();
    newUtilityWithoutShop();
    viewer = new Reporter;
    // Points the debug copy into the test directory; with an empty path it would go to the user's
    // runtime folder, as debugCopy shows with a Reporter of its own.
    viewer->debugCopyPath = dir.filePath(QStringLiteral("helmark.xml"));
}

void ReporterTest::cleanup()
{
    // The viewer goes before the shop is closed, the reverse of the order in init.
    delete viewer;
    viewer = nullptr;
    closeShop();
}

QStringList ReporterTest::shown() const
{
    QStringList rows;
    for (const HkListItem* row : viewer->shownRows()) {
        QStringList cells;
        // With no columns this loop adds nothing and the row becomes an empty string, which is why
        // the "no columns" case expects two empty entries for its two items.
        for (int i = 0; i < viewer->list->columnCount(); ++i)
            cells << row->text(i);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

using Codes = QList<int>;

// Each text is loaded after a report titled "Before" (chart and export on)
// whose viewer was then hidden.
void ReporterTest::load_data()
{
    QTest::addColumn<QString>("text");
    // One flag for two checks: the return value of parseXml and whether the window is visible
    // afterwards.
    QTest::addColumn<bool>("visible");
    // What the window holds after the text, accepted or not. A rejected text keeps the title
    // "Before" but leaves no columns and no rows, so the old rows never stay under a failed load.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<Codes>("codes");
    // The two switches do not simply follow acceptance: a wrong root leaves them as they were, a
    // missing head turns both off, and a head without a type still sets them from its own
    // attributes.
    QTest::addColumn<bool>("chart");
    QTest::addColumn<bool>("exportOn");
    // Empty means that nothing is logged or asked; "refused" selects the message box check; other
    // texts are the exact debug message.
    QTest::addColumn<QString>("diagnostic");

    const QString two =
        QStringLiteral("columns=\"2\" col0=\"Code\" col1=\"Qty\" sorting=\"false\"");
    const QString rows = item(QStringLiteral("col0=\"B\" col1=\"1\"")) +
                         item(QStringLiteral("col0=\"A\" col1=\"2\""));

    // The text ends after the last item with no closing root tag and is accepted all the same.
    // Sorting is off, so B stays ahead of A as in the text.
    QTest::newRow("no closing root")
        << head(two + QStringLiteral(" chart=\"enabled\" export=\"enabled\"")) + rows << true
        << "Stock" << QStringList{"Code", "Qty"} << QStringList{"B|1", "A|2"} << Codes{0, 0} << true
        << true << "";
    // The root name is matched with case, so the capital H is enough to reject the text before its
    // head has any effect on the switches.
    QTest::newRow("root Helmark")
        << QStringLiteral(
               "<Helmark><head type=\"report\" columns=\"1\"/><item col0=\"x\"/></Helmark>")
        << false << "Before" << QStringList{} << QStringList{} << Codes{} << true << true
        << "Not a valid helmark document";
    QTest::newRow("empty text") << QString() << false << "Before" << QStringList{} << QStringList{}
                                << Codes{} << true << true << "Not a valid helmark document";
    // The type value, unlike the root name, may be in capitals. Neither switch is named in this
    // head, so both end off although the report before had them on.
    QTest::newRow("type REPORT")
        << QStringLiteral("<helmark><head type=\"REPORT\" title=\"Big\" columns=\"1\" col0=\"C\"/>"
                          "<item col0=\"x\"/></helmark>")
        << true << "Big" << QStringList{"C"} << QStringList{"x"} << Codes{0} << false << false
        << "";
    // Refused for its missing type, and the title New is not taken over. The switches already
    // follow this head, though: chart stays on because it is enabled here, export goes off because
    // it is absent.
    QTest::newRow("no type") << QStringLiteral(
                                    "<helmark><head title=\"New\" columns=\"1\" chart=\"enabled\"/>"
                                    "<item col0=\"x\"/></helmark>")
                             << false << "Before" << QStringList{} << QStringList{} << Codes{}
                             << true << false << "Not a valid report specification";
    // The root is right, so this gets past the check that stops the two cases above with the other
    // message, and both switches end off.
    QTest::newRow("no head") << QStringLiteral("<helmark><item col0=\"x\"/></helmark>") << false
                             << "Before" << QStringList{} << QStringList{} << Codes{} << false
                             << false << "Not a valid report specification";
    QTest::newRow("no columns") << head(QStringLiteral("chart=\"false\"")) + rows +
                                       QStringLiteral("</helmark>")
                                << true << "Stock" << QStringList{} << QStringList{"", ""}
                                << Codes{0, 0} << false << false << "";
    // Attribute values are matched with case: "False" does not turn sorting off, so A comes before
    // B, and "Enabled" does not turn the chart on.
    QTest::newRow("sorting False sorts")
        << head(QStringLiteral(
               "columns=\"2\" col0=\"Code\" col1=\"Qty\" sorting=\"False\" chart=\"Enabled\"")) +
               rows
        << true << "Stock" << QStringList{"Code", "Qty"} << QStringList{"A|2", "B|1"} << Codes{0, 0}
        << false << false << "";
    // A row's visual number comes back unchanged as its code, 129, 3 and 4 here; a value that is
    // no number and a missing attribute both give 0.
    QTest::newRow("visual codes")
        << head(QStringLiteral("columns=\"1\" col0=\"C\" sorting=\"false\"")) +
               item(QStringLiteral("col0=\"a\" visual=\"129\"")) +
               item(QStringLiteral("col0=\"b\" visual=\"3\"")) +
               item(QStringLiteral("col0=\"c\" visual=\"4\"")) +
               item(QStringLiteral("col0=\"d\" visual=\"x\"")) +
               item(QStringLiteral("col0=\"e\"")) + QStringLiteral("</helmark>")
        << true << "Stock" << QStringList{"C"} << QStringList{"a", "b", "c", "d", "e"}
        << Codes{129, 3, 4, 0, 0} << false << false << "";
    // Never a report cut short: a text broken part-way is refused, and said so.
    QTest::newRow("bare ampersand in row 3")
        << head(two) + rows + item(QStringLiteral("col0=\"A & B\" col1=\"3\"")) +
               item(QStringLiteral("col0=\"D\" col1=\"4\"")) + QStringLiteral("</helmark>")
        << false << "Before" << QStringList{} << QStringList{} << Codes{} << true << true
        << "refused";
    // The character 0x1b is not allowed in XML 1.0, so the parse stops in row 2. Row 1 was well
    // formed, yet the list must end empty rather than show that one row.
    QTest::newRow("escape character in row 2")
        << head(two) + item(QStringLiteral("col0=\"B\" col1=\"1\"")) +
               item(QStringLiteral("col0=\"A") + QChar(0x1b) + QStringLiteral("\" col1=\"2\"")) +
               item(QStringLiteral("col0=\"D\" col1=\"4\""))
        << false << "Before" << QStringList{} << QStringList{} << Codes{} << true << true
        << "refused";
    // The entities are decoded by the parse. The line break reaches the viewer as two characters,
    // a backslash and an n, and ends up as one real line feed in the cell.
    QTest::newRow("escapes and line breaks")
        << head(QStringLiteral("columns=\"1\" col0=\"C\" sorting=\"false\"")) +
               item(QStringLiteral("col0=\"A &amp; B &lt;Pty&gt;\\nline 2\"")) +
               QStringLiteral("</helmark>")
        << true << "Stock" << QStringList{"C"} << QStringList{"A & B <Pty>\nline 2"} << Codes{0}
        << false << false << "";
}

void ReporterTest::load()
{
    QFETCH(QString, text);
    QFETCH(bool, visible);
    QFETCH(QString, title);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, rows);
    QFETCH(Codes, codes);
    QFETCH(bool, chart);
    QFETCH(bool, exportOn);
    QFETCH(QString, diagnostic);

    QVERIFY(
        viewer->parseXml(head(QStringLiteral("columns=\"1\" chart=\"enabled\" export=\"enabled\""),
                              QStringLiteral("Before")) +
                         item(QStringLiteral("col0=\"old\""))));
    QCOMPARE(viewer->textLabel1->text(), QStringLiteral("Before"));
    // An accepted report shows the window by itself; hiding it here makes the later visibility
    // check tell whether the second text opened it.
    viewer->hide();

    const bool refused = diagnostic == QLatin1String("refused");
    // Both kinds of expectation have to be in place before parseXml runs. ignoreMessage also fails
    // the test when the announced message never comes, so it checks the log as well as silencing
    // it.
    if (refused)
        prompt->answerMessage(0);
    else if (!diagnostic.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(diagnostic));
    QCOMPARE(viewer->parseXml(text), visible);
    // Only the start is compared, since what follows depends on where the text breaks. The cases
    // that are not refused must open no dialog at all, even when they are rejected with a debug
    // message.
    if (refused)
        QVERIFY2(
            prompt->lastText().startsWith(QStringLiteral("The report cannot be read past line")),
            qPrintable(prompt->lastText()));
    else
        QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(viewer->isVisible(), visible);
    QCOMPARE(viewer->textLabel1->text(), title);
    // Checked before the loop, because a failed QCOMPARE leaves the function and so the loop never
    // asks the header for a column it lacks.
    QCOMPARE(viewer->list->columnCount(), int(headings.size()));
    for (int i = 0; i < headings.size(); ++i)
        QCOMPARE(viewer->list->headerItem()->text(i), headings.at(i));
    QCOMPARE(shown(), rows);
    // Gathered in the order shown, like the rows, so code and row match by position.
    Codes got;
    for (const HkListItem* row : viewer->shownRows())
        got << row->getAltVisual();
    QCOMPARE(got, codes);
    QCOMPARE(viewer->pushButton2->isEnabled(), chart);
    QCOMPARE(viewer->pushButton4->isEnabled(), exportOn);
}

// Columns, rows, title, alignment and switches all come from the new text;
// a shown page window goes, its rows being gone.
void ReporterTest::secondReportReplacesTheFirst()
{
    viewer->parseXml(head(QStringLiteral("columns=\"2\" col0=\"A\" col1=\"B\" col1align=\"right\" "
                                         "chart=\"enabled\"")) +
                     item(QStringLiteral("col0=\"1\" col1=\"2\"")));
    viewer->printPage();
    QVERIFY(viewer->tableView->isVisible());
    QCOMPARE(viewer->list->columnAlignment(1), Qt::AlignRight | Qt::AlignVCenter);

    // printPage has hidden the viewer, so it is shown again: with both windows open, the next load
    // has to close the page window and keep the viewer.
    viewer->show();
    viewer->parseXml(QStringLiteral("<helmark><head type=\"report\" title=\"Second\" columns=\"3\" "
                                    "col2align=\"center\" export=\"enabled\"/><item col0=\"x\"/>"
                                    "<item col0=\"y\"/></helmark>"));
    QVERIFY(viewer->isVisible());
    QVERIFY(!viewer->tableView->isVisible());
    QCOMPARE(viewer->textLabel1->text(), QStringLiteral("Second"));
    QCOMPARE(viewer->list->columnCount(), 3);
    // The first report aligned this column to the right; the second says nothing about it, so it
    // must fall back to left instead of keeping the old setting.
    QCOMPARE(viewer->list->columnAlignment(1), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(viewer->list->columnAlignment(2), Qt::AlignCenter);
    // The items fill one of three columns, and the missing cells read as empty, hence the two bars
    // at the end.
    QCOMPARE(shown(), (QStringList{"x||", "y||"}));
    // The reverse of the first report, which enabled the chart and did not name export.
    QVERIFY(!viewer->pushButton2->isEnabled());
    QVERIFY(viewer->pushButton4->isEnabled());
}

QByteArray ReporterTest::exportTo(const QString& answer)
{
    // Queued in the order the dialogs open: the file dialog first, then the message box that
    // reports the result.
    prompt->answerFile(answer);
    prompt->answerMessage(0);
    viewer->exportPage();
    // Applies the exporter's own naming rule to find the file: "out" is written as "out.csv",
    // while "OUT.CSV" already has the extension in another case and is kept.
    QFile file(answer.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                   ? answer
                   : answer + QStringLiteral(".csv"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Without sorting the rows follow column 0; after a click on the heading of
// column 2 the CSV file, the charted rows and the pages follow column 2.
void ReporterTest::shownOrderRulesExportChartAndPages()
{
    viewer->parseXml(
        head(QStringLiteral("columns=\"3\" col0=\"Item\" col1=\"Note\" col2=\"Rank\" "
                            "export=\"enabled\"")) +
        item(QStringLiteral("col0=\"PIZZA 12&quot;\" col1=\"hot, large\" col2=\"3\"")) +
        item(QStringLiteral("col0=\"Łódź\" col1=\"two\\nlines\" col2=\"1\"")) +
        item(QStringLiteral("col0=\"BREAD\" col1=\"A&amp;B &lt;Pty&gt;\" col2=\"2\"")) +
        QStringLiteral("</helmark>"));
    // The items arrive as PIZZA, Łódź, BREAD, so this order can only come from the default sort on
    // the first column.
    QCOMPARE(shown(),
             (QStringList{"BREAD|A&B <Pty>|2", "Łódź|two\nlines|1", "PIZZA 12\"|hot, large|3"}));

    viewer->show();
    QHeaderView* header = viewer->list->header();
    // The position is the left edge of the section, and a few pixels more put the click inside it.
    // One click sorts ascending, so the ranks read 1, 2, 3.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QCOMPARE(shown(),
             (QStringList{"Łódź|two\nlines|1", "BREAD|A&B <Pty>|2", "PIZZA 12\"|hot, large|3"}));

    // Quotes doubled, the comma and the line feed inside the quotes, UTF-8.
    const QString file = dir.filePath(QStringLiteral("rows.csv"));
    // The cell PIZZA 12" holds one quote; doubled and then closed by the field's own quote, it
    // ends in three. The first line is already a data row: the headings are not exported.
    QCOMPARE(exportTo(file), QStringLiteral("\"Łódź\",\"two\nlines\",\"1\"\n"
                                            "\"BREAD\",\"A&B <Pty>\",\"2\"\n"
                                            "\"PIZZA 12\"\"\",\"hot, large\",\"3\"\n")
                                 .toUtf8());
    // The first entry is the file dialog, whose name filter is recorded under buttons; the last
    // one is the message box.
    QCOMPARE(prompt->shown().at(0).caption, QStringLiteral("Choose a destination file"));
    QCOMPARE(prompt->shown().at(0).buttons, QStringList{QStringLiteral("Export as CSV (*.csv)")});
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Export Results"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Export to CSV complete"));

    // The charted rows: the selected ones, as shown.
    viewer->list->topLevelItem(2)->setSelected(true);
    // Row 2 was selected before row 0, so a result in the order of selection would put PIZZA
    // first.
    viewer->list->topLevelItem(0)->setSelected(true);
    const QList<HkListItem*> selected = viewer->shownRows(true);
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.at(0)->text(0), QStringLiteral("Łódź"));
    QCOMPARE(selected.at(1)->text(0), QStringLiteral("PIZZA 12\""));

    // The page prints the texts as written, a line feed as a line break.
    viewer->printPage();
    const QString page = viewer->tableView->view->toPlainText();
    const qsizetype first = page.indexOf(QStringLiteral("Łódź"));
    // indexOf gives -1 for a text that is not there, which would count as coming before BREAD;
    // hence the test for 0 or more.
    QVERIFY2(first >= 0 && first < page.indexOf(QStringLiteral("BREAD")), qPrintable(page));
    // A missing BREAD would pass here with -1, but the check above has already required it to
    // stand after Łódź.
    QVERIFY(page.indexOf(QStringLiteral("BREAD")) < page.indexOf(QStringLiteral("PIZZA 12\"")));
    QVERIFY(page.contains(QStringLiteral("A&B <Pty>")));
    // A line break within a paragraph is U+2028 in a text document and may be handed back as a
    // plain line feed, so either form counts.
    QVERIFY(page.contains(QStringLiteral("two\u2028lines")) ||
            page.contains(QStringLiteral("two\nlines")));
}

// A cell a spreadsheet would run as a formula is written as text; numbers,
// negative ones too, stay numbers.
void ReporterTest::csvFormulaCells()
{
    // The first four start with =, +, - or @ and are not plain numbers, so each gets an apostrophe
    // in front. The next three begin with a sign or hold a comma but read as numbers, and a=b has
    // its sign in the middle, so they are written unchanged.
    const QStringList cells = {QStringLiteral("=HYPERLINK(\"http://evil.example\",\"x\")"),
                               QStringLiteral("+1+cmd|' /C calc'!A0"),
                               QStringLiteral("-2+3"),
                               QStringLiteral("@SUM(A1)"),
                               QStringLiteral("-12.50"),
                               QStringLiteral("+5"),
                               QStringLiteral("-1,234.56"),
                               QStringLiteral("a=b"),
                               QString()};
    // Sorting is off so that the lines of the file stand in the order of the cells and can be
    // compared as one block.
    QString text = head(QStringLiteral("columns=\"1\" col0=\"Cell\" sorting=\"false\" "
                                       "export=\"enabled\""));
    for (const QString& cell : cells)
        text += item(QStringLiteral("col0=\"%1\"").arg(cell.toHtmlEscaped()));
    QVERIFY(viewer->parseXml(text + QStringLiteral("</helmark>")));
    // The apostrophe belongs to the cell's text and stands inside the quotes; an empty cell is
    // still written, as a pair of quotes.
    QCOMPARE(exportTo(dir.filePath(QStringLiteral("formulas.csv"))),
             QByteArray("\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"x\"\")\"\n"
                        "\"'+1+cmd|' /C calc'!A0\"\n"
                        "\"'-2+3\"\n"
                        "\"'@SUM(A1)\"\n"
                        "\"-12.50\"\n"
                        "\"+5\"\n"
                        "\"-1,234.56\"\n"
                        "\"a=b\"\n"
                        "\"\"\n"));
}

void ReporterTest::csvFileName_data()
{
    // A path relative to the row's own directory; empty stands for a cancelled file dialog.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written"); // empty: no file
    QTest::addColumn<QString>("message"); // empty: only the beep
    QTest::newRow("extension added") << "out"
                                     << "out.csv"
                                     << "Export to CSV complete";
    QTest::newRow("capitals kept") << "OUT.CSV"
                                   << "OUT.CSV"
                                   << "Export to CSV complete";
    QTest::newRow("cancelled") << ""
                               << ""
                               << "";
    // The exporter does not create the folder. The marker is filled in by the test, because the
    // full path is known only at run time.
    QTest::newRow("folder missing") << "none/out.csv"
                                    << ""
                                    << "CSV Export aborted, can't create %1";
}

void ReporterTest::csvFileName()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QString, message);
    // Hides the class member of the same name: starting from an empty directory, the listing below
    // can prove that the expected file and nothing else was written.
    QTemporaryDir dir;
    viewer->parseXml(head(QStringLiteral("columns=\"3\" export=\"enabled\"")) +
                     item(QStringLiteral("col0=\"A\" col1=\"B\" col2=\"C\"")));

    // filePath would turn an empty name into the path of the directory itself, which would no
    // longer count as a cancelled dialog.
    const QString path = answer.isEmpty() ? QString() : dir.filePath(answer);
    prompt->answerFile(path);
    if (!message.isEmpty())
        prompt->answerMessage(0);
    viewer->exportPage();

    if (message.isEmpty()) {
        // Just the file dialog: cancelling opens no message box after it.
        QCOMPARE(prompt->shown().size(), 1);
    } else {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Export Results"));
        // arg is applied only where there is a marker, since QString logs a warning when it finds
        // none to replace.
        QCOMPARE(prompt->lastText(),
                 message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    }
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(files, written.isEmpty() ? QStringList{} : QStringList{written});
    if (!written.isEmpty()) {
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\"A\",\"B\",\"C\"\n"));
    }
}

// The save dialog starts in the exported-files folder when there is one,
// else in the user's documents.
void ReporterTest::csvStartFolder()
{
    // This head does not enable export, so the button is off; the test calls exportPage directly
    // and needs only the start folder of the dialog.
    viewer->parseXml(head(QStringLiteral("columns=\"1\"")));
    // The folder looked for is HOMEDRIVE, HOMEPATH and "\My Documents" put together; with HOMEPATH
    // empty that is this string. On Unix the backslash is an ordinary character in a name, not a
    // separator.
    const QString docs = dir.path() + QStringLiteral("\\My Documents");
    qputenv("HOMEDRIVE", QFile::encodeName(dir.path()));
    qputenv("HOMEPATH", "");
    prompt->answerFile(QString());
    viewer->exportPage();
    // The folder does not exist yet, so the dialog must start elsewhere, but not with an empty
    // path.
    QVERIFY(prompt->shown().last().text != docs);
    QVERIFY(!prompt->shown().last().text.isEmpty());

    // The same viewer finds the folder once it exists, so the choice is made at each export and
    // not kept from the first.
    QVERIFY(QDir().mkpath(docs));
    prompt->answerFile(QString());
    viewer->exportPage();
    QCOMPARE(prompt->shown().last().text, docs);
    // The environment belongs to the process and would otherwise reach the tests that follow.
    qunsetenv("HOMEDRIVE");
    qunsetenv("HOMEPATH");
}

// With /Dovi/Debug "ON" every text received is copied first, a refused one
// too, into the user's own runtime folder; a copy that cannot be made is
// noted and the report is shown all the same.
void ReporterTest::debugCopy()
{
    // Kept so that the variable can be put back below; a null value is taken to mean that it was
    // not set.
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    // A Reporter of its own, because init has already given viewer a path. Left empty, the path
    // leads to helmark.xml in the runtime folder, which is the test directory here.
    Reporter fresh;
    QCOMPARE(fresh.debugCopyPath, QString());
    settings->writeEntry(QStringLiteral("/Dovi/Debug"), QStringLiteral("ON"));
    // Has no type, so the report is rejected and yet has to be copied; the Ł must survive the way
    // into the file and back.
    const QString refused = QStringLiteral("<helmark><head title=\"Ł\"/></helmark>");
    QTest::ignoreMessage(QtDebugMsg, "Not a valid report specification");
    fresh.parseXml(refused);
    if (runtimeBefore.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtimeBefore);
    QFile copy(dir.filePath(QStringLiteral("helmark.xml")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(copy.readAll()), refused);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(copy.fileName()).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may read and write,
    // group and others nothing.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));

    viewer->parseXml(head(QStringLiteral("columns=\"1\"")) + item(QStringLiteral("col0=\"kept\"")));
    viewer->hide();
    const QString target = dir.filePath(QStringLiteral("precious"));
    QFile precious(target);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep");
    precious.close();
    viewer->debugCopyPath = dir.filePath(QStringLiteral("link.xml"));
    // The copy path is now a symbolic link to a file with content. Writing through it would
    // replace "keep", so the copy must fail and leave the target as it was.
    QVERIFY(QFile::link(target, viewer->debugCopyPath));
    // The message speaks of parsing, but it is logged here for the copy that could not be made;
    // the parse itself succeeds on the next line.
    QTest::ignoreMessage(QtDebugMsg, "document parsing failed...");
    QVERIFY(viewer->parseXml(head(QStringLiteral("columns=\"1\"")) +
                             item(QStringLiteral("col0=\"new\""))));
    QVERIFY(viewer->isVisible());
    QCOMPARE(shown(), QStringList{QStringLiteral("new")});
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep"));
    precious.close();

    // A pipe left where the copy goes neither blocks nor stops the report.
    viewer->debugCopyPath = dir.filePath(QStringLiteral("fifo.xml"));
    // Opening a pipe for writing normally waits until a reader opens it. There is none here, so a
    // copy that opened it that way would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(viewer->debugCopyPath).constData(), 0600), 0);
    QTest::ignoreMessage(QtDebugMsg, "document parsing failed...");
    QVERIFY(viewer->parseXml(head(QStringLiteral("columns=\"1\"")) +
                             item(QStringLiteral("col0=\"piped\""))));
    QCOMPARE(shown(), QStringList{QStringLiteral("piped")});
}

// Charting asks for a current row the user made: neither a load nor the
// focus makes one.
void ReporterTest::noCurrentRowAfterLoadOrFocus()
{
    viewer->parseXml(head(QStringLiteral("columns=\"1\"")) + item(QStringLiteral("col0=\"a\"")) +
                     item(QStringLiteral("col0=\"b\"")));
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY(!viewer->list->currentIndex().isValid());
    // A Qt item view normally makes a row current when it gets the focus without having one; this
    // list must not.
    viewer->activateWindow();
    viewer->list->setFocus(Qt::TabFocusReason);
    // Lets pending activation and focus events arrive, so that the checks see the state after
    // them.
    QApplication::processEvents();
    QVERIFY(!viewer->list->currentIndex().isValid());
    QVERIFY(viewer->list->selectedItems().isEmpty());

    // visualItemRect is given in viewport coordinates, so the click goes to the viewport and lands
    // in the middle of the second row.
    QTest::mouseClick(viewer->list->viewport(), Qt::LeftButton, {},
                      viewer->list->visualItemRect(viewer->list->topLevelItem(1)).center());
    QCOMPARE(viewer->list->currentItem(), viewer->list->topLevelItem(1));
    QVERIFY(viewer->list->topLevelItem(1)->isSelected());
}

// Supplies a main function with a QApplication, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ReporterTest)
#include "tst_reporter.moc"
