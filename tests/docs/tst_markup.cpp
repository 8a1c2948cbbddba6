/*
 * Feeds whole documents, good and broken, to the engine and checks what is left after parseXml:
 * validity, preview text, mail subject, document name and type, printer role and output mode.
 * Broken input must leave nothing behind from an earlier document and must not be issued, which
 * the tests confirm by running exec with a scripted user. Further tests cover the SnapScan QR
 * picture, from the tail's payment reference to reading it back with a scanner program, and the
 * debug copies with their file permissions. A fresh DocStation with small templates serves each
 * case, so what the preview shows comes straight from the document's own values.
 */
#include "DocPictures.h"
#include "DocStation.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

// Reading a document: the ampersand repair, the root check, the engine's head
// attributes, the printer role and output, and the SnapScan QR picture.
class MarkupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markup_data();
    void markup();
    void failedDocumentForgetsPreviousHead_data();
    void failedDocumentForgetsPreviousHead();
    void escapedAddress();
    void unreadableDocumentRefused_data();
    void unreadableDocumentRefused();
    void snapScan_data();
    void snapScan();
    void snapScanQrDecodes();
    void debugCopy();
    void debugCopyRefusesLinks();

private:
    // Replaced for each data row; the settings, prompt and templates go with it.
    DocStation* station = nullptr;
};

void MarkupTest::init()
{
    // Made before any template is written, since the templates live in its temporary install
    // folder.
    station = new DocStation;
    // One template set per document type the cases use; the head shows the
    // values that reach the templates.
    for (const char* base : {"X", "Invoice", "alt/Invoice"})
        station->writeSet(QLatin1String(base), QStringLiteral("<p>[<!--$aline1-->]</p>"),
                          QStringLiteral("<p>item <!--$n--></p>"), QStringLiteral("<!--$t-->"));
    // Only type x is printed on slips in these cases, so only it needs slip templates. They lack
    // the paragraph tags but show the same field, which keeps the expected preview alike.
    for (const char* head : {"XHead.slip", "XHead.slip40"})
        station->writeTemplate(QLatin1String(head), QStringLiteral("[<!--$aline1-->]"));
}

void MarkupTest::cleanup()
{
    delete station;
    station = nullptr;
}

// One row per rule of reading a document. The long tail of columns is what the engine must report
// afterwards, in the order markup() compares it.
void MarkupTest::markup_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("keys"); // "key=value" settings
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("docName");
    QTest::addColumn<QString>("docType");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("slip");
    QTest::addColumn<bool>("slip40");

    // A lone ampersand is not well-formed markup; it has to be repaired before reading and must
    // then give the same result as the escaped form in the next row.
    QTest::newRow("bare ampersand")
        << QStringLiteral("<helmark><head type=\"x\" aline1=\"Salt & Pepper\"/></helmark>")
        << QStringList() << true << QStringLiteral("[Salt & Pepper]")
        << QStringLiteral("x - Salt & Pepper") << QStringLiteral("Corvane_x") << QStringLiteral("X")
        << QStringLiteral("Invoice") << false << false;
    // An ampersand that is already escaped must not be escaped again, or the preview would show
    // "&amp;" as text.
    QTest::newRow("escaped ampersand")
        << QStringLiteral("<helmark><head type=\"x\" aline1=\"Salt &amp; Pepper\"/></helmark>")
        << QStringList() << true << QStringLiteral("[Salt & Pepper]")
        << QStringLiteral("x - Salt & Pepper") << QStringLiteral("Corvane_x") << QStringLiteral("X")
        << QStringLiteral("Invoice") << false << false;
    // Values go into the page as text: a "<" from the data opens no tag.
    QTest::newRow("apostrophe, angle brackets as text")
        << QStringLiteral(
               "<helmark><head type=\"x\" aline1=\"O&apos;Neil &lt; 3 &gt; 2\"/></helmark>")
        << QStringList() << true << QStringLiteral("[O'Neil < 3 > 2]")
        << QStringLiteral("x - O&apos;Neil < 3 > 2") << QStringLiteral("Corvane_x")
        << QStringLiteral("X") << QStringLiteral("Invoice") << false << false;
    // The document just stops after its tail. It is still read as complete, with head, item and
    // tail all rendered.
    QTest::newRow("no closing root tag")
        << QStringLiteral("<helmark>\n  <head\n    type=\"x\"\n    aline1=\"Shop\"\n  />\n  "
                          "<item\n    n=\"1\"\n  />\n"
                          "  <tail\n    t=\"end\"\n  />\n")
        << QStringList() << true << QStringLiteral("[Shop]\nitem 1\nend")
        << QStringLiteral("x - Shop") << QStringLiteral("Corvane_x") << QStringLiteral("X")
        << QStringLiteral("Invoice") << false << false;
    // The root name is compared with its case, so "Helmark" is refused. A refused document has no
    // subject, name or type, and the role stays with Invoice.
    QTest::newRow("root Helmark") << QStringLiteral("<Helmark><head type=\"x\"/></Helmark>")
                                  << QStringList() << false
                                  << QStringLiteral("Not a valid Helmark Document") << QString()
                                  << QString() << QString() << QStringLiteral("Invoice") << false
                                  << false;
    QTest::newRow("empty text") << QString() << QStringList() << false
                                << QStringLiteral("Not a valid Helmark Document") << QString()
                                << QString() << QString() << QStringLiteral("Invoice") << false
                                << false;
    // The role named in the head decides which group the mode is read from. The two flags exclude
    // each other: slip40 sets only the second, and slip in the next row only the first.
    QTest::newRow("kitchen slip40")
        << QStringLiteral("<helmark><head type=\"x\" printer=\"Kitchen\"/></helmark>")
        << QStringList{QStringLiteral("/KitchenPrinter/Mode=slip40")} << true
        << QStringLiteral("[]") << QStringLiteral("x - ") << QStringLiteral("Corvane_x")
        << QStringLiteral("X") << QStringLiteral("Kitchen") << false << true;
    QTest::newRow("receipt slip80")
        << QStringLiteral("<helmark><head type=\"x\" printer=\"Receipt\"/></helmark>")
        << QStringList{QStringLiteral("/ReceiptPrinter/Mode=slip")} << true << QStringLiteral("[]")
        << QStringLiteral("x - ") << QStringLiteral("Corvane_x") << QStringLiteral("X")
        << QStringLiteral("Receipt") << true << false;
    // Role names are matched with their case. "mail" is not known and falls back to Invoice, so
    // the slip mode stored for the mail printer has no effect.
    QTest::newRow("lower-case mail is the invoice role")
        << QStringLiteral("<helmark><head type=\"x\" printer=\"mail\"/></helmark>")
        << QStringList{QStringLiteral("/MailPrinter/Mode=slip")} << true << QStringLiteral("[]")
        << QStringLiteral("x - ") << QStringLiteral("Corvane_x") << QStringLiteral("X")
        << QStringLiteral("Invoice") << false << false;
    // The mode's value is matched with its case as well; "Slip" is no known mode and leaves page
    // output.
    QTest::newRow("Slip with a capital is page output")
        << QStringLiteral("<helmark><head type=\"x\" printer=\"Mail\"/></helmark>")
        << QStringList{QStringLiteral("/MailPrinter/Mode=Slip")} << true << QStringLiteral("[]")
        << QStringLiteral("x - ") << QStringLiteral("Corvane_x") << QStringLiteral("X")
        << QStringLiteral("Mail") << false << false;
    QTest::newRow("label role") << QStringLiteral(
                                       "<helmark><head type=\"x\" printer=\"Label\"/></helmark>")
                                << QStringList() << true << QStringLiteral("[]")
                                << QStringLiteral("x - ") << QStringLiteral("Corvane_x")
                                << QStringLiteral("X") << QStringLiteral("Label") << false << false;
    // The name is built from the type and the number, while the document type, which picks the
    // template, takes a capital letter: "invoice" with 1042 gives "Corvane_invoice1042" and
    // "Invoice".
    QTest::newRow("invoice 1042")
        << QStringLiteral(
               "<helmark><head type=\"invoice\" number=\"1042\" aline1=\"Shop\"/></helmark>")
        << QStringList() << true << QStringLiteral("[Shop]") << QStringLiteral("invoice - Shop")
        << QStringLiteral("Corvane_invoice1042") << QStringLiteral("Invoice")
        << QStringLiteral("Invoice") << false << false;
    // The alternative language changes only the template path, which gains the "alt/" folder; the
    // document name stays as in the row above.
    QTest::newRow("alternative language")
        << QStringLiteral(
               "<helmark><head type=\"invoice\" number=\"1042\" altlang=\"Y\"/></helmark>")
        << QStringList() << true << QStringLiteral("[]") << QStringLiteral("invoice - ")
        << QStringLiteral("Corvane_invoice1042") << QStringLiteral("alt/Invoice")
        << QStringLiteral("Invoice") << false << false;
    // Only the first head counts, for the type as well as for the values.
    QTest::newRow("two heads") << QStringLiteral(
                                      "<helmark><head type=\"x\" aline1=\"one\"/><head type=\"y\" "
                                      "aline1=\"two\"/></helmark>")
                               << QStringList() << true << QStringLiteral("[one]")
                               << QStringLiteral("x - one") << QStringLiteral("Corvane_x")
                               << QStringLiteral("X") << QStringLiteral("Invoice") << false
                               << false;
}

// Reads one row's document and compares everything the engine keeps about it.
void MarkupTest::markup()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, keys);
    QFETCH(bool, valid);
    QFETCH(QString, preview);
    QFETCH(QString, subject);
    QFETCH(QString, docName);
    QFETCH(QString, docType);
    QFETCH(QString, role);
    QFETCH(bool, slip);
    QFETCH(bool, slip40);

    // The first part is the key and the second runs from the first equals sign to the end, so a
    // value may itself contain one.
    for (const QString& k : keys)
        settings->writeEntry(k.section(QLatin1Char('='), 0, 0), k.section(QLatin1Char('='), 1));
    DocPrint& e = station->engine();
    // Kept for comparison: the ampersand repair must work on a copy and leave the caller's text
    // alone.
    const QString original = xml;
    e.parseXml(xml);

    QCOMPARE(xml, original);
    QCOMPARE(e.renderer().valid(), valid);
    QCOMPARE(previewText(e), preview);
    QCOMPARE(e.renderer().mailSubject(), subject);
    QCOMPARE(e.renderer().documentName(), docName);
    QCOMPARE(e.renderer().documentType(), docType);
    // The role is recognised by comparing printer pointers, since the renderer hands out the
    // printer and not the role's name.
    const QPrinter* roles[] = {e.renderer().receiptPrinter(), e.renderer().invoicePrinter(),
                               e.renderer().mailPrinter(), e.renderer().labelPrinter(),
                               e.renderer().kitchenPrinter()};
    // Must stay in the same order as the printers above, because the position found there is used
    // as the index here.
    const QStringList names = {QStringLiteral("Receipt"), QStringLiteral("Invoice"),
                               QStringLiteral("Mail"), QStringLiteral("Label"),
                               QStringLiteral("Kitchen")};
    // If the printer matches none of the five, the index is 5, and value() then gives an empty
    // string, so the comparison fails instead of reading past the list.
    QCOMPARE(names.value(int(std::find(std::begin(roles), std::end(roles), e.renderer().printer()) -
                             std::begin(roles))),
             role);
    QCOMPARE(e.renderer().slipOutput(), slip);
    QCOMPARE(e.renderer().slip40Output(), slip40);
    // Nobody has touched the mode choice, so the role's own mode and the output in use must agree.
    QCOMPARE(e.renderer().roleSlip(), slip);
    QCOMPARE(e.renderer().roleSlip40(), slip40);
    // No row here opens a box; a wrong root is told in the preview alone.
    QCOMPARE(station->prompt.shown().size(), 0);
}

void MarkupTest::failedDocumentForgetsPreviousHead_data()
{
    QTest::addColumn<QString>("next");
    // Carries a head of its own, to show that a head under the wrong root is not picked up.
    QTest::newRow("wrong root") << QStringLiteral("<invoice><head type=\"x\"/></invoice>");
    QTest::newRow("empty") << QString();
    QTest::newRow("not markup") << QStringLiteral("total 12.00");
}

// The address the engine reports is the one the builder escaped, as characters.
void MarkupTest::escapedAddress()
{
    DocPrint& e = station->engine();
    e.parseXml(QStringLiteral(
        "<helmark><head type=\"x\" email=\"pat.o&apos;brien@shop.example\"/></helmark>"));
    QCOMPARE(e.getEmail(), QStringLiteral("pat.o'brien@shop.example"));
}

// A document that cannot be read to its end is never printed cut short: the
// cashier is told where it broke, and it can neither be issued automatically
// nor from its preview.
void MarkupTest::unreadableDocumentRefused_data()
{
    // Three ways for reading to break off, each with the place the cashier must be told. The head
    // asks for an automatic print in all of them.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("where");
    const QString head =
        QStringLiteral("<helmark><head type=\"x\" aline1=\"Shop\" auto=\"print\"/>");
    // The head part is 52 characters long and the first item 13, so the second item starts at
    // column 66 and the "<" that cannot stand inside its tag is at column 78.
    QTest::newRow("syntax error part-way")
        << head + QStringLiteral("<item n=\"1\"/><item n=\"2\" <tail t=\"total\"/></helmark>")
        << QStringLiteral("line 1, column 78");
    // The escape character is not allowed in XML, not even inside a value. Of the second item, 13
    // characters up to "BOLT" precede it, which puts it at column 79.
    QTest::newRow("escape character in a value")
        << head + QStringLiteral("<item n=\"1\"/><item n=\"BOLT") + QChar(0x1b) +
               QStringLiteral("@M6\"/><item n=\"3\"/><tail t=\"total\"/></helmark>")
        << QStringLiteral("line 1, column 79");
    QTest::newRow("start of heading, no root end")
        << head + QStringLiteral("\n<item n=\"") + QChar(0x01) +
               QStringLiteral("\"/>\n<tail t=\"total\"/>\n")
        << QStringLiteral("line 2, column 10");
}

void MarkupTest::unreadableDocumentRefused()
{
    QFETCH(QString, xml);
    QFETCH(QString, where);
    DocPrint& e = station->engine();
    // The box appears while parseXml runs, so its answer has to be waiting already.
    station->prompt.answerMessage(0);
    e.parseXml(xml);

    QCOMPARE(station->prompt.shown().size(), 1);
    QCOMPARE(station->prompt.lastCaption(), QStringLiteral("Corvane Error"));
    // Only the beginning is compared, because the text in the brackets is the reader's own reason.
    QVERIFY2(station->prompt.lastText().startsWith(
                 QStringLiteral("The document cannot be read past %1 (").arg(where)),
             qPrintable(station->prompt.lastText()));
    QVERIFY(!e.renderer().valid());
    // The head was read with auto set to print before the error came; that wish must not survive.
    QCOMPARE(e.renderer().autoStep(), QString());

    station->prompt.answerDialog([](QDialog& d) {
        auto& p = static_cast<DocPrint&>(d);
        // Even when the user goes for processing in the preview, exec has to return 0, so that the
        // document is not taken as issued.
        DocStation::press(p, "processPage");
        return p.result();
    });
    QCOMPARE(e.exec(false), 0);
    QCOMPARE(previewText(e), QStringLiteral("Not a valid Helmark Document"));
}

// A document that fails the root check keeps nothing of the one before: it
// is neither issued automatically nor reported as issued from its preview.
void MarkupTest::failedDocumentForgetsPreviousHead()
{
    QFETCH(QString, next);
    DocPrint& e = station->engine();
    // No printer is set up: the automatic print fails and says so.
    station->prompt.answerMessage(0);
    // Fills everything that the next document must clear: the automatic step, the autoclose flag,
    // the address and the document name.
    e.parseXml(QStringLiteral("<helmark><head type=\"x\" auto=\"print\" autoclose=\"true\" "
                              "email=\"a@shop.example\"/></helmark>"));
    QCOMPARE(e.getEmail(), QStringLiteral("a@shop.example"));

    // The same engine reads the refused text, as leftovers could only show up there.
    e.parseXml(next);
    QCOMPARE(e.getEmail(), QString());
    QCOMPARE(e.renderer().autoStep(), QString());
    QCOMPARE(e.renderer().autoCloses(), false);
    QCOMPARE(e.renderer().documentName(), QString());

    bool buttonsOff = false;
    // The button states are noted inside the callback, while the preview is open, and checked
    // after exec has returned.
    station->prompt.answerDialog([&](QDialog& d) {
        auto& p = static_cast<DocPrint&>(d);
        buttonsOff = !p.pushButton1->isEnabled() && !p.pushButton2->isEnabled() &&
                     !p.pushButton3->isEnabled();
        DocStation::press(p, "processPage");
        return p.result();
    });
    QCOMPARE(e.exec(false), 0);
    QVERIFY(buttonsOff);
    QCOMPARE(previewText(e), QStringLiteral("Not a valid Helmark Document"));
}

// The picture needs both the switch and a payment reference in the tail; the other rows take away
// one of them or the tail itself.
void MarkupTest::snapScan_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("picture");

    QTest::newRow("on, with payment reference")
        << true << QStringLiteral("<tail snapinfo=\"amount=1235&id=7&strict=true\"/>") << true;
    QTest::newRow("on, no payment reference")
        << true << QStringLiteral("<tail total=\"12.35\"/>") << false;
    QTest::newRow("on, no tail") << true << QString() << false;
    // The same tail as in the first row, so only the switch makes the difference.
    QTest::newRow("off") << false
                         << QStringLiteral("<tail snapinfo=\"amount=1235&id=7&strict=true\"/>")
                         << false;
}

void MarkupTest::snapScan()
{
    QFETCH(bool, enabled);
    QFETCH(QString, tail);
    QFETCH(bool, picture);

    // Overwrites the templates from init, so that the brackets in the preview enclose nothing but
    // the snapscan value.
    station->writeSet(QStringLiteral("X"), QStringLiteral("<p>head</p>"), QString(),
                      QStringLiteral("<p>[<!--$snapscan-->]</p>"));
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), enabled);
    DocPrint& e = station->engine();
    e.parseXml(QStringLiteral("<helmark><head type=\"x\"/>") + tail + QStringLiteral("</helmark>"));

    QCOMPARE(e.renderer().hasSnapScan(), picture);
    // The renderer puts its own attribute on the tail element, from where the template field takes
    // it. The test reads it there directly, ahead of its look at the preview.
    const QString reference =
        DocRenderer::firstElement(e.renderer().documentElement(), QStringLiteral("tail"))
            .attribute(QStringLiteral("snapscan"));
    // The picture's name is the one under which DocPictures hands it out in snapScanQrDecodes.
    QCOMPARE(reference, picture ? QStringLiteral("<img src=SnapScanQR><br>SnapScan") : QString());
    // A picture stands in the plain text as the object replacement character, and the line break
    // puts the word SnapScan below it. Without a tail there is no bracketed line to compare.
    if (!tail.isEmpty())
        QCOMPARE(previewText(e), picture ? QStringLiteral("head\n[%1\nSnapScan]")
                                               .arg(QChar(QChar::ObjectReplacementCharacter))
                                         : QStringLiteral("head\n[]"));
}

// The QR picture carries the payment address and reads back with a scanner.
void MarkupTest::snapScanQrDecodes()
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The scanner is a separate program, so its absence skips the test and does not fail it.
    if (zbarimg.isEmpty())
        QSKIP("zbarimg is not installed");
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), true);
    // The merchant id becomes part of the payment address that is checked at the end.
    settings->writeEntry(QStringLiteral("/Global/SnapScan/MerchantId"),
                         QStringLiteral("CorvaneDemo"));
    DocPrint& e = station->engine();
    e.parseXml(QStringLiteral("<helmark><head type=\"x\"/><tail\n"
                              "snapinfo=\"amount=1235&id=7&strict=true\"\n/></helmark>"));
    // Stops the test here if no code was made, since the pointer is used just below.
    QVERIFY(e.renderer().snapScanCode());

    // Fetched by name, as a page asks for it, and not from the renderer directly.
    const QImage qr = DocPictures::get(QStringLiteral("SnapScanQR"));
    // Each module of the code is drawn four pixels wide, so a code of 29 modules, for example,
    // gives a picture of 116 pixels.
    QCOMPARE(qr.width(), e.renderer().snapScanCode()->width * 4);
    QCOMPARE(qr.size(), e.renderer().snapScanPicture().size());
    // A scanner wants a quiet zone, which the printed page gives it.
    QImage page(qr.width() + 64, qr.height() + 64, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so the drawing is finished before
    // the page is saved. The offset of 32 is half of the 64 added, which leaves a white edge of
    // eight modules on all sides.
    QPainter(&page).drawImage(32, 32, qr);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qr.png"));
    QVERIFY(page.save(file));

    // The reference must arrive with plain ampersands: the repair made for reading the document
    // must not show in the address.
    QCOMPARE(scanQrCode(zbarimg, file),
             QStringLiteral("https://pos.snapscan.io/qr/CorvaneDemo?amount=1235&id=7&strict=true"));
}

// The copies go to the user's own runtime folder, for the owner's eyes only;
// one that cannot be written (a pipe nobody reads) is noted and stops nothing.
void MarkupTest::debugCopy()
{
    QTemporaryDir runtime;
    // A null value means the variable was not set at all, which is different from set but empty;
    // the end of the test relies on this to restore it.
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    // Points the engine at a temporary folder, so that the copies neither touch nor depend on the
    // real runtime folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    settings->writeEntry(QStringLiteral("/Dovi/Debug"), QStringLiteral("ON"));
    const QString doc = QStringLiteral("<helmark><head type=\"x\" aline1=\"A & B\"/></helmark>");
    station->engine().parseXml(doc);

    // The markup copy holds the text after the ampersand repair, not as it was passed in, and the
    // page copy holds the rendered templates with the value escaped.
    for (const char* name : {"helmark.xml", "helmark.html"}) {
        const QString path = runtime.filePath(QLatin1String(name));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        const QString text = QString::fromLocal8Bit(file.readAll());
        if (QByteArray(name).endsWith("xml"))
            QCOMPARE(text,
                     QStringLiteral("<helmark><head type=\"x\" aline1=\"A &amp; B\"/></helmark>"));
        else
            QCOMPARE(text, QStringLiteral("<p>[A &amp; B]</p>\n\n"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask keeps the nine permission bits: the owner may read and write, nobody else may
        // do anything.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        // Removed so that the pipe below can take the same name; mkfifo fails where a file already
        // exists.
        QVERIFY(QFile::remove(path));
    }

    // A plain open for writing on a pipe without a reader blocks, so a copy written that way would
    // hang the engine. The test therefore also shows that the engine does not wait.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(runtime.filePath(QStringLiteral("helmark.xml"))).constData(),
                 0600),
        0);
    // This keeps the note out of the output and also makes the test fail if the message does not
    // come.
    QTest::ignoreMessage(QtDebugMsg, "Debug document parsing failed...");
    station->engine().parseXml(doc);
    // The document is shown as usual although its copy could not be written.
    QCOMPARE(previewText(station->engine()), QStringLiteral("[A & B]"));
    if (before.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", before);
}

// The debug copy must never write through a link into another file. Both kinds are tried on a file
// with known content, and a plain new file shows that writing works otherwise.
void MarkupTest::debugCopyRefusesLinks()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("precious"));
    QFile precious(target);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep");
    // Closed so that its content is on disk before the links are tried.
    precious.close();

    const QString symlink = dir.filePath(QStringLiteral("symlink.xml"));
    QVERIFY(QFile::link(target, symlink));
    QVERIFY(!DocRenderer::writeDebugCopy(symlink, QStringLiteral("replaced")));
    const QString hardlink = dir.filePath(QStringLiteral("hardlink.xml"));
    // A hard link is a second name for the same file and not a link one can see in the path, so
    // refusing symbolic links would not be enough here.
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(hardlink).constData()),
             0);
    QVERIFY(!DocRenderer::writeDebugCopy(hardlink, QStringLiteral("replaced")));

    QVERIFY(precious.open(QIODevice::ReadOnly));
    // A refusal that came only after emptying the file would be caught here.
    QCOMPARE(precious.readAll(), QByteArray("keep"));

    const QString fresh = dir.filePath(QStringLiteral("fresh.xml"));
    // Without this case a function that refused everything would pass the checks above.
    QVERIFY(DocRenderer::writeDebugCopy(fresh, QStringLiteral("new text")));
    QFile written(fresh);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("new text"));
}

QTEST_MAIN(MarkupTest)
#include "tst_markup.moc"
