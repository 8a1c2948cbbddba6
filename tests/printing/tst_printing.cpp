/*
 * Feeds small XML documents to DocPrint and checks what comes out at the other end: the bytes and
 * titles of spooler jobs, a written file, the text of a PDF, or the messages shown to the user.
 * The document's type "x" leads to the X templates that init() writes, and its printer role
 * decides which settings apply. A test first writes the settings and queues its answers, then
 * parses the document, because a document marked for automatic printing is printed during parsing.
 * Manual printing is started by pressing printPage, and the dialog's result tells whether it
 * succeeded.
 */
#include "DocStation.h"
#include "TestCups.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

// Printing a rendered document: raw slip jobs on the spooler, the slip into
// a file, pages with their numbers, and the drawer kick.
class PrintingTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so templates, settings and print queue are set up
    // afresh for each of them.
    void init();
    void cleanup();

    void rawCopies_data();
    void rawCopies();
    void automaticPrint_data();
    void automaticPrint();
    void slipToFile();
    void printDialogCancelled();
    void slipOnAnotherPrinter();
    void pages_data();
    void pages();
    void pageQrScans();
    void pageCopies();
    void unknownPagePrinter();
    void drawer_data();
    void drawer();
    void drawerFailure();
    void tillDrawerBehindSlipPrinter();

private:
    // A slip document on the receipt role, printed on the test queue.
    QString slipDocument(const QString& head = {});
    // Both objects are created in init() and deleted in cleanup(); the tests only borrow them.
    DocStation* station = nullptr;
    TestCups* cups = nullptr;
};

void PrintingTest::init()
{
    station = new DocStation;
    // Only created here. Tests that need a running spooler start it themselves with
    // CORVANE_START_CUPS; those that print to a PDF file do without.
    cups = new TestCups;
    station->writeTemplate(QStringLiteral("XHead.slip"),
                           QStringLiteral("<b>SLIP <!--$number--></b>"));
    // Shows the slip markup at work: [5] right-aligns the value in five columns and &27& becomes
    // the byte 27. Item 1 gives four spaces, "1", a space and 0x1b, as rawCopies() expects.
    station->writeTemplate(QStringLiteral("XItem.slip"), QStringLiteral("[5]<!--$n--> &27&"));
    // The page versions of head, item and tail. There is no slip template for the tail here;
    // slipToFile() writes one of its own.
    station->writeSet(QStringLiteral("X"), QStringLiteral("<p>PAGE <!--$number--></p>"),
                      QStringLiteral("<p>line <!--$n--></p>"),
                      QStringLiteral("<p><!--$snapscan--></p>"));
}

void PrintingTest::cleanup()
{
    delete station;
    station = nullptr;
    delete cups;
    cups = nullptr;
}

// Besides returning the XML, this points the receipt role at the test queue in slip mode. A test
// that wants another printer name must write it after this call. The argument adds attributes to
// the head, such as auto="print".
QString PrintingTest::slipDocument(const QString& head)
{
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), cups->queue());
    return QStringLiteral("<helmark><head type=\"x\" printer=\"Receipt\" number=\"7\" %1/>"
                          "<item n=\"1\"/><item n=\"2\"/><tail/></helmark>")
        .arg(head);
}

void PrintingTest::rawCopies_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("jobs");
    QTest::newRow("three copies") << 3 << 3;
    // A count of 0 or below still prints once, so a missing or odd setting never loses the slip.
    QTest::newRow("no copies set") << 0 << 1;
    QTest::newRow("negative") << -2 << 1;
}

// Each copy is a raw job of its own, named "Helmark", with the slip's bytes.
void PrintingTest::rawCopies()
{
    QFETCH(int, copies);
    QFETCH(int, jobs);
    CORVANE_START_CUPS(*cups);
    // Written before the document is parsed and printed, so the count is in place when the jobs
    // are made.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/NumCopies"), copies);
    DocPrint& e = station->engine();
    e.parseXml(slipDocument());
    // A value printing does not set, so the 1 checked below can only come from the press. The same
    // trick serves wherever the result is set to -1.
    e.setResult(-1);
    DocStation::press(e, "printPage");

    QCOMPARE(e.result(), 1);
    QVERIFY(cups->waitForJobs(jobs));
    // The wait above ends once enough jobs are there; the pause gives a surplus job time to arrive
    // before they are counted.
    QTest::qWait(200);
    QCOMPARE(cups->jobs().size(), jobs);
    // The codes ahead of the text are followed by the head line, the two items at width five and a
    // closing form feed. Each line ends in CR LF.
    const QByteArray expected =
        QByteArray("\x1b\x78\x30\x1b\x43\x21\x1b\x6a\xd8\x1b\x6a\xd8\x1a\x6a\x55"
                   "\x1b\x45 SLIP 7\x1b\x46  \r\n    1 \x1b\r\n    2 \x1b\r\n\x0c");
    QCOMPARE(e.renderer().slipBytes(), expected);
    // Each job holds the whole slip, so three copies are three equal jobs and not one job with the
    // slip three times.
    for (const QByteArray& job : cups->jobs())
        QCOMPARE(job, expected);
    QCOMPARE(TestCups::jobTitles(cups->queue()), QStringList(jobs, QStringLiteral("Helmark")));
}

void PrintingTest::automaticPrint_data()
{
    // exec is what exec() returns, while result is what the dialog holds afterwards. They differ
    // for autoclose, where exec() gives 1 and the result is 0.
    QTest::addColumn<QString>("head");
    QTest::addColumn<bool>("queueExists");
    QTest::addColumn<QString>("user"); // in the preview; empty: no preview
    QTest::addColumn<int>("exec");
    QTest::addColumn<int>("result"); // the dialog's
    QTest::addColumn<int>("jobs");

    const QString print = QStringLiteral("auto=\"print\"");
    QTest::newRow("printed") << print << true << QString() << 1 << 1 << 1;
    QTest::newRow("printed, autoclose")
        << QStringLiteral("auto=\"print\" autoclose=\"true\"") << true << QString() << 1 << 0 << 1;
    // Nothing reaches the queue, yet the user may still accept the document from the preview, so
    // both values are 1 with no job.
    QTest::newRow("missing queue, processed")
        << print << false << QStringLiteral("process") << 1 << 1 << 0;
    QTest::newRow("missing queue, closed")
        << print << false << QStringLiteral("close") << 0 << 0 << 0;
    // The second attempt fails like the first, and the preview is then closed, so the document
    // counts as not issued.
    QTest::newRow("missing queue, printed again")
        << print << false << QStringLiteral("print") << 0 << 0 << 0;
}

// A failed automatic print is no issued document: the cashier is told, and
// the preview decides.
void PrintingTest::automaticPrint()
{
    QFETCH(QString, head);
    QFETCH(bool, queueExists);
    QFETCH(QString, user);
    QFETCH(int, exec);
    QFETCH(int, result);
    QFETCH(int, jobs);
    CORVANE_START_CUPS(*cups);

    QString xml = slipDocument(head);
    const QString missing = QStringLiteral("corvane_no_such_queue");
    if (!queueExists) {
        // Has to follow slipDocument(), which has just written the working queue's name to the
        // same key.
        settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), missing);
        // Queued before parsing because the automatic print, and with it the error, happens inside
        // parseXml().
        station->prompt.answerMessage(0);
    }
    DocPrint& e = station->engine();
    e.parseXml(xml);
    if (!queueExists) {
        QCOMPARE(station->prompt.lastCaption(), QStringLiteral("Corvane Error"));
        QCOMPARE(station->prompt.lastText(),
                 QStringLiteral("Error opening printer %1").arg(missing));
    }
    if (!user.isEmpty()) {
        // Runs when exec() opens the preview. For the rows without a user nothing is queued, since
        // the preview must not appear at all.
        station->prompt.answerDialog([&](QDialog& d) {
            // The dialog handed over is the DocPrint itself, so the cast gives access to its
            // buttons.
            auto& p = static_cast<DocPrint&>(d);
            if (user == QLatin1String("print"))
                p.pushButton1->click(); // fails again and stays open: then closed
            if (user == QLatin1String("process"))
                p.pushButton2->click();
            else
                p.pushButton4->click();
            return p.result();
        });
        // Answers the second error, which comes up while the preview is still open.
        if (user == QLatin1String("print"))
            station->prompt.answerMessage(0);
    }
    QCOMPARE(e.exec(false), exec);
    QCOMPARE(e.result(), result);
    // No answer may be left over: each prompt the row expects must really have been shown.
    QCOMPARE(station->prompt.pending(), 0);
    // Printing again on a missing queue makes three prompts: the first error, the preview and the
    // second error. A plain success makes none.
    QCOMPARE(station->prompt.shown().size(),
             (queueExists ? 0 : 1) + (user.isEmpty() ? 0 : 1) + (user == QLatin1String("print")));
    // With no job expected there is nothing to wait for, and the count below settles it.
    if (jobs)
        QVERIFY(cups->waitForJobs(jobs));
    QCOMPARE(TestCups::jobTitles(cups->queue()).size(), jobs);
}

// Printing to a file from the print dialog writes the slip's bytes, zero
// bytes included, and makes no job.
void PrintingTest::slipToFile()
{
    CORVANE_START_CUPS(*cups);
    // &0& puts a zero byte into the slip, which would cut the output short if it were handled as a
    // C string anywhere on the way.
    station->writeTemplate(QStringLiteral("XTail.slip"), QStringLiteral("&0&<CUT>"));
    DocPrint& e = station->engine();
    e.parseXml(slipDocument());
    e.comboBox1->setCurrentIndex(1);
    // Setting the index does not emit activated(), so the slot is called directly. In this mode,
    // printing asks with a print dialog first.
    e.mode_activated(1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("slip.prn"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The file already holds 10000 bytes, far more than the slip. If it were not emptied on
    // opening, the rest would remain and the comparison would fail.
    old.write(QByteArray(10000, 'x'));
    old.close();
    // Stands in for the user, who chooses a file as the target and accepts. Setting the output
    // name on the dialog's printer has the same effect.
    station->prompt.answerDialog([&](QDialog& d) {
        static_cast<QPrintDialog&>(d).printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
    e.setResult(-1);
    DocStation::press(e, "printPage");

    QCOMPARE(e.result(), 1);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes, e.renderer().slipBytes());
    // The length is given because the literal contains a zero byte: 2 for CR LF, 1 for the zero, 5
    // spaces, 2 for CR LF and 1 for the form feed make 11.
    QVERIFY(bytes.endsWith(QByteArray("\r\n\0     \r\n\x0c", 11)));
    QCOMPARE(TestCups::jobTitles(cups->queue()).size(), 0);

    // A file that cannot be made is reported; the preview stays open.
    station->prompt.answerDialog([&](QDialog& d) {
        // The directory does not exist, so the file cannot be created.
        static_cast<QPrintDialog&>(d).printer()->setOutputFileName(
            dir.filePath(QStringLiteral("no/such/slip.prn")));
        return int(QDialog::Accepted);
    });
    station->prompt.answerMessage(0);
    // The first print left a 1 behind; without this reset the check below could not tell failure
    // from success.
    e.setResult(-1);
    DocStation::press(e, "printPage");
    QCOMPARE(e.result(), -1);
    QCOMPARE(station->prompt.lastText(),
             QStringLiteral("Error creating slip printer file %1")
                 .arg(dir.filePath(QStringLiteral("no/such/slip.prn"))));
}

// Cancelling the print dialog is no error: it is the only prompt shown, no job is made, and the
// untouched result leaves the preview open.
void PrintingTest::printDialogCancelled()
{
    CORVANE_START_CUPS(*cups);
    DocPrint& e = station->engine();
    e.parseXml(slipDocument());
    e.comboBox1->setCurrentIndex(1);
    e.mode_activated(1);
    station->prompt.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    e.setResult(-1);
    DocStation::press(e, "printPage");
    QCOMPARE(e.result(), -1);
    QCOMPARE(station->prompt.shown().size(), 1);
    QCOMPARE(TestCups::jobTitles(cups->queue()).size(), 0);
}

// A slip sent to another printer than its role's prints as pages there.
void PrintingTest::slipOnAnotherPrinter()
{
    CORVANE_START_CUPS(*cups);
    // A second print server with its own queue, so that a job sent to the wrong printer can be
    // told from one sent to the right one.
    TestCups other;
    CORVANE_START_CUPS(other);
    DocPrint& e = station->engine();
    e.parseXml(slipDocument());
    e.comboBox1->setCurrentIndex(1);
    e.mode_activated(1);
    station->prompt.answerDialog([&](QDialog& d) {
        static_cast<QPrintDialog&>(d).printer()->setPrinterName(other.queue());
        return int(QDialog::Accepted);
    });
    e.setResult(-1);
    DocStation::press(e, "printPage");

    QCOMPARE(e.result(), 1);
    QVERIFY(other.waitForJobs(1));
    // A PDF arrives in place of slip codes, which are meant only for the printer set up for the
    // role.
    QVERIFY(other.jobs().at(0).startsWith("%PDF"));
    QCOMPARE(TestCups::jobTitles(cups->queue()).size(), 0);
}

void PrintingTest::pages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    // The line counts are chosen for the X item template, where 10 lines fit on one page and 100
    // need three.
    QTest::newRow("one page") << 10 << 1;
    QTest::newRow("three pages") << 100 << 3;
}

// Page numbers and continuation lines stand only on documents of more than
// one page; the last page has no continuation line.
void PrintingTest::pages()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    DocPrint& e = station->engine();
    // With an output file set, the printer writes a PDF and no spooler is needed. It must be set
    // before parseXml(), which already prints.
    e.renderer().invoicePrinter()->setOutputFileName(pdf);
    QString xml = QStringLiteral("<helmark><head type=\"x\" number=\"9\" auto=\"print\"/>");
    for (int i = 1; i <= lines; ++i)
        xml += QStringLiteral("<item n=\"%1\"/>").arg(i);
    e.parseXml(xml + QStringLiteral("<tail/></helmark>"));
    QCOMPARE(e.exec(false), 1);
    QCOMPARE(station->prompt.shown().size(), 0);

    // When this variable names a directory, the PDF is copied there to be looked at; the checks do
    // not depend on it.
    const QString dump = qEnvironmentVariable("CORVANE_RENDER_DIR");
    if (!dump.isEmpty())
        QFile::copy(pdf, dump + QStringLiteral("/pages%1.pdf").arg(pages));
    // pdftotext ends each page with a form feed. Splitting there gives one entry per page, and the
    // empty rest after the last one is dropped.
    const QStringList paper = TestCups::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(paper.size(), pages);
    QVERIFY(paper.at(0).contains(QLatin1String("PAGE 9")));
    QVERIFY(paper.last().contains(QStringLiteral("line %1").arg(lines)));
    const QString all = paper.join(QLatin1Char('\f'));
    QCOMPARE(all.count(QLatin1String("Continued on page")), pages > 1 ? pages - 1 : 0);
    // The match is case-sensitive, so neither the heading "PAGE 9" nor "Continued on page 2" is
    // counted. Three pages give three numbers and two continuation lines.
    QCOMPARE(all.count(QRegularExpression(QStringLiteral("\\bPage \\d"))), pages > 1 ? pages : 0);
    // The second condition skips the loop for a one-page document, which carries no number.
    for (int page = 1; page <= pages && pages > 1; ++page) {
        QVERIFY2(paper.at(page - 1).contains(QStringLiteral("Page %1").arg(page)),
                 qPrintable(paper.at(page - 1)));
        // Of three pages, page 1 points to 2 and page 2 to 3, while page 3 must not mention a page
        // 4.
        QCOMPARE(paper.at(page - 1).contains(QStringLiteral("Continued on page %1").arg(page + 1)),
                 page < pages);
    }
}

// The SnapScan code printed on a page reads back with a scanner.
void PrintingTest::pageQrScans()
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // One tool turns the PDF into an image and the other reads the code from it, so without either
    // the test is skipped.
    if (zbarimg.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("zbarimg or pdftoppm is not installed");
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), true);
    settings->writeEntry(QStringLiteral("/Global/SnapScan/MerchantId"), QStringLiteral("Demo"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    DocPrint& e = station->engine();
    e.renderer().invoicePrinter()->setOutputFileName(pdf);
    // snapinfo becomes the query part of the address behind the merchant's name. Its ampersands
    // stand unescaped in the XML and must come through as they are.
    e.parseXml(QStringLiteral("<helmark><head type=\"x\" auto=\"print\"/>"
                              "<tail snapinfo=\"amount=32230&id=1042&strict=true\"/></helmark>"));
    QCOMPARE(e.exec(false), 1);

    QProcess raster;
    // pdftoppm adds the page number to the name it is given, so "page" becomes page-1.png.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf,
                  dir.filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(30000));
    QCOMPARE(scanQrCode(zbarimg, dir.filePath(QStringLiteral("page-1.png"))),
             QStringLiteral("https://pos.snapscan.io/qr/Demo?amount=32230&id=1042&strict=true"));
}

// A page role with no copy count set prints once.
void PrintingTest::pageCopies()
{
    CORVANE_START_CUPS(*cups);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"), cups->queue());
    settings->writeEntry(QStringLiteral("/InvoicePrinter/NumCopies"), 0);
    DocPrint& e = station->engine();
    e.parseXml(QStringLiteral("<helmark><head type=\"x\" number=\"3\" auto=\"print\"/></helmark>"));
    QCOMPARE(e.exec(false), 1);
    QVERIFY(cups->waitForJobs(1));
    QVERIFY(cups->jobs().at(0).startsWith("%PDF"));
    QCOMPARE(e.renderer().invoicePrinter()->copyCount(), 1);
    // The title is made of the document's type and number: "x" and 3 give "Corvane_x3". Slips are
    // titled "Helmark" instead.
    QCOMPARE(TestCups::jobTitles(cups->queue()), QStringList{QStringLiteral("Corvane_x3")});
}

// A page printer the print system does not know is not swapped for another.
void PrintingTest::unknownPagePrinter()
{
    CORVANE_START_CUPS(*cups);
    settings->writeEntry(QStringLiteral("/InvoicePrinter/PrinterName"),
                         QStringLiteral("Back Office"));
    // The error comes while parsing, as in automaticPrint(), so its answer has to be waiting by
    // then.
    station->prompt.answerMessage(0);
    DocPrint& e = station->engine();
    e.parseXml(QStringLiteral("<helmark><head type=\"x\" auto=\"print\"/></helmark>"));
    QCOMPARE(station->prompt.lastText(), QStringLiteral("Error opening printer Back Office"));
    station->prompt.answerDialog([](QDialog& d) {
        DocStation::press(static_cast<DocPrint&>(d), "closePage");
        return 0;
    });
    // After the failed print exec() opens the preview, and closing it there gives 0: the document
    // was not printed.
    QCOMPARE(e.exec(false), 0);
}

void PrintingTest::drawer_data()
{
    // Each entry is a setting written as "key=value", which drawer() takes apart.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray kick = QByteArray::fromHex("1b70303779");
    QTest::newRow("80-column slip")
        << QStringList{QStringLiteral("/ReceiptPrinter/Mode=slip")} << true << kick;
    QTest::newRow("three copies still kick once")
        << QStringList{QStringLiteral("/ReceiptPrinter/Mode=slip"),
                       QStringLiteral("/ReceiptPrinter/NumCopies=3")}
        << true << kick;
    // In slip40 mode the numbers under Slip40Codes are used and the SlipCodes entry is ignored.
    // Each becomes one byte: 25 is 0x19 and 250 is 0xfa, 300 wraps to 44 or 0x2c, and "x", not
    // being a number, becomes 0.
    QTest::newRow("40-column code")
        << QStringList{QStringLiteral("/ReceiptPrinter/Mode=slip40"),
                       QStringLiteral("/Slip40Codes/KICK=27,112,0,25,250,300,x"),
                       QStringLiteral("/SlipCodes/KICK=1")}
        << true << QByteArray::fromHex("1b700019fa2c00");
    // Only the slip modes can carry a kick code. In the other modes nothing is sent, and that is
    // not treated as an error.
    QTest::newRow("page mode") << QStringList{QStringLiteral("/ReceiptPrinter/Mode=page")} << false
                               << QByteArray();
    QTest::newRow("logo mode") << QStringList{QStringLiteral("/ReceiptPrinter/Mode=logo")} << false
                               << QByteArray();
    QTest::newRow("no mode") << QStringList() << false << QByteArray();
}

// The drawer behind the receipt slip printer: its kick code as one job.
void PrintingTest::drawer()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, sent);
    QFETCH(QByteArray, bytes);
    CORVANE_START_CUPS(*cups);
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), cups->queue());
    // The key is the part before the first "=", the value all that follows it, so a value may
    // itself contain an "=".
    for (const QString& k : keys)
        settings->writeEntry(k.section(QLatin1Char('='), 0, 0), k.section(QLatin1Char('='), 1));

    DocPrint& e = station->engine();
    e.setResult(-1);
    e.openDrawer();
    // When there is nothing to send, the result keeps the -1 set above, and no message is shown.
    QCOMPARE(e.result(), sent ? 1 : -1);
    QCOMPARE(station->prompt.shown().size(), 0);
    if (sent) {
        QVERIFY(cups->waitForJobs(1));
        // Leaves time for a second job, which would show that the copy count had been applied to
        // the kick.
        QTest::qWait(200);
        QCOMPARE(cups->jobs(), QList<QByteArray>{bytes});
        QCOMPARE(e.renderer().slipPrinterText(), cups->queue().toLocal8Bit());
    }
    QCOMPARE(TestCups::jobTitles(cups->queue()),
             sent ? QStringList{QStringLiteral("Helmark")} : QStringList());
}

// The mode allows a kick but the queue does not exist. Unlike a mode without a drawer, this is
// reported, and the result stays at -1.
void PrintingTest::drawerFailure()
{
    CORVANE_START_CUPS(*cups);
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"),
                         QStringLiteral("Till Printer"));
    station->prompt.answerMessage(0);
    DocPrint& e = station->engine();
    e.setResult(-1);
    e.openDrawer();
    QCOMPARE(e.result(), -1);
    QCOMPARE(station->prompt.lastCaption(), QStringLiteral("Corvane Error"));
    QCOMPARE(station->prompt.lastText(), QStringLiteral("Error opening printer Till Printer"));
}

// The till's drawer button with the drawer wired to the receipt slip printer.
void PrintingTest::tillDrawerBehindSlipPrinter()
{
    CORVANE_START_CUPS(*cups);
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), cups->queue());
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), QStringLiteral("None"));
    utils->openDrawer();
    // That nothing was sent cannot be waited for, so the test allows a fixed time for a job to
    // turn up.
    QTest::qWait(300);
    QCOMPARE(cups->jobs().size(), 0);

    // The setting takes effect on the next call, without initialising utils again.
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), QStringLiteral("SLIP80"));
    QVERIFY(utils->hasCashDraw());
    utils->openDrawer();
    QVERIFY(cups->waitForJobs(1));
    // The till's button sends the same bytes as DocPrint::openDrawer() does for an 80-column slip.
    QCOMPARE(cups->jobs().at(0), QByteArray::fromHex("1b70303779"));
}

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
