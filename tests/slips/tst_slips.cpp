/*
 * Feeds small XML documents and slip templates through the slip renderer and compares the exact
 * bytes it would send to the printer. Most tests write templates into a DocStation, choose the 80-
 * or 40-column mode through the settings, parse a document and read the result back from the
 * renderer. Templates and settings must be in place before the parse, because the bytes are read
 * straight after it. The bit-image tests check the QR block byte by byte and, where a scanner is
 * installed, redraw it as a picture and scan it. The last two tests turn to the shop's own
 * templates, first printing whole documents, then measuring each line against the paper width.
 */
#include "DocStation.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// Slip output: the slip templates and their fields, the printer codes, the
// QR bit image, the preview, and the shop's own slip templates.
class SlipsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void slip_data();
    void slip();
    void templateFiles_data();
    void templateFiles();
    void preview_data();
    void preview();
    void longPreview();
    void bitImage_data();
    void bitImage();
    void bitImageScans();
    void shipped_data();
    void shipped();
    void shippedWidths();

private:
    // Renders a document on the receipt role's slip, 80 or 40 columns wide.
    QByteArray render(int width, const QString& xml);
    // Made anew by init() and deleted by cleanup(), which QtTest calls around each data row, so no
    // row sees the templates another row wrote into its station.
    DocStation* station = nullptr;
};

namespace {

// Puts the three attribute strings into the markup as they are, so a caller must pass values
// already escaped for XML. By default there are no items and the tail has no attributes.
QString document(const QString& head, const QStringList& items = {}, const QString& tail = {})
{
    QString xml = QStringLiteral("<helmark><head type=\"x\" printer=\"Receipt\" %1/>").arg(head);
    for (const QString& item : items)
        xml += QStringLiteral("<item %1/>").arg(item);
    return xml + QStringLiteral("<tail %1/></helmark>").arg(tail);
}

// The 40-column templates are separate files with their own ending; any width other than 40 takes
// the 80-column ending, as render() does for the mode.
QString extension(int width)
{
    return width == 40 ? QStringLiteral(".slip40") : QStringLiteral(".slip");
}

} // namespace

// Runs before each data row, not once per function, so changes a row makes start from a new
// station.
void SlipsTest::init()
{
    station = new DocStation;
}

void SlipsTest::cleanup()
{
    delete station;
    station = nullptr;
}

// The mode has to be written before parseXml(), since the parse builds the slip; slipBytes() then
// returns what that parse left in the renderer.
QByteArray SlipsTest::render(int width, const QString& xml)
{
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"),
                         width == 40 ? QStringLiteral("slip40") : QStringLiteral("slip"));
    station->engine().parseXml(xml);
    return station->engine().renderer().slipBytes();
}

void SlipsTest::slip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("head"); // template lines, "\n" between them
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("keys"); // settings "key=value"
    // False empties both codes, so that a row lists only the bytes of its own line; true also
    // tests the bytes sent before and after the slip.
    QTest::addColumn<bool>("framed");      // the INIT and EOP codes at their defaults
    QTest::addColumn<QByteArray>("bytes");

    const QString none;
    const QStringList defaults;
    const QString empty = document({});

    // Printer codes and tags.
    QTest::newRow("bold on 80 columns")
        << 80 << QStringLiteral("<b>TOTAL</b>") << none << none << empty << defaults << true
        << QByteArray::fromHex("1b78301b43211b6ad81b6ad81a6a55 1b4520 544f54414c 1b462020 0d0a 0c");
    // A code is written over its tag and the places left over print as blanks. Here the three
    // bytes 1b 47 21 just fill the three characters of the opening tag, while the closing tag has
    // four, so 1b 47 20 is followed by one blank. The final 0c comes from EOP.
    QTest::newRow("bold on 40 columns")
        << 40 << QStringLiteral("<b>TOTAL</b>") << none << none << empty << defaults << true
        << QByteArray::fromHex("1b4721 544f54414c 1b472020 0d0a 0c");
    // With no code set, the whole tag turns to blanks: six characters, six blanks, on either side
    // of the bar.
    QTest::newRow("logo without a code")
        << 80 << QStringLiteral("<LOGO>|<logo>") << none << none << empty << defaults << false
        << QByteArray("      |      \r\n");
    // The four bytes of the code leave two of the tag's six places blank.
    QTest::newRow("logo on 40 columns")
        << 40 << QStringLiteral("<LOGO>|") << none << none << empty << defaults << false
        << QByteArray::fromHex("1c700130 2020 7c 0d0a");
    // A tag acts when it is written wholly in capitals or wholly in small letters; anything
    // between prints as it stands.
    QTest::newRow("mixed case is text")
        << 40 << QStringLiteral("<Logo><Em>") << none << none << empty << defaults << false
        << QByteArray("<Logo><Em>\r\n");
    // The code has four bytes but the opening tag only three characters, so the fourth byte
    // overwrites the next character. The blank before WIDE is there to be lost.
    QTest::newRow("double size") << 80 << QStringLiteral("<d> WIDE</d>") << none << none << empty
                                 << defaults << false
                                 << QByteArray::fromHex("1b77010e 57494445 1b773014 0d0a");
    // Without that blank the code's fourth byte lands on the W, and only IDE prints. Template
    // lines depend on this, so the row pins it down.
    QTest::newRow("double size without the blank")
        << 80 << QStringLiteral("<D>WIDE</D>") << none << none << empty << defaults << false
        << QByteArray::fromHex("1b77010e 494445 1b773014 0d0a");
    QTest::newRow("emphasis and cuts on 40 columns")
        << 40 << QStringLiteral("<em>I</em><CUT><icut>") << none << none << empty << defaults
        << false << QByteArray::fromHex("1b4521 20 49 1b4520 2020 1d564206 20 1d564206 2020 0d0a");
    // Reading stops at the empty piece: 27 is sent, 69 is not, and the tag's other two places are
    // blank.
    QTest::newRow("code ended by an empty piece")
        << 80 << QStringLiteral("<B>") << none << none << empty
        << QStringList{QStringLiteral("/SlipCodes/BOLD=27,,69")} << false
        << QByteArray::fromHex("1b2020 0d0a");
    QString forty;
    QByteArray first31;
    // Builds the setting 1,2,...,40 and, beside it, the 31 bytes expected from it.
    for (int i = 1; i <= 40; ++i) {
        forty += (i > 1 ? QStringLiteral(",") : QString()) + QString::number(i);
        if (i <= 31)
            first31 += char(i);
    }
    // The code runs on past the three characters of its tag and over the line end too, which is
    // why no CR LF is expected after the 31 bytes.
    QTest::newRow("code of 40 values sends 31, over what follows the tag")
        << 80 << QStringLiteral("<B>") << none << none << empty
        << QStringList{QStringLiteral("/SlipCodes/BOLD=") + forty} << false << first31;
    // A value above 255 keeps its low byte, so 300 gives 44, a comma, and a piece that is no
    // number gives 0. The length 10 is passed explicitly because the expected bytes contain zeros,
    // at which a plain literal would end.
    QTest::newRow("code values are bytes")
        << 80 << QStringLiteral("<B>|</B>") << none << none << empty
        << QStringList{QStringLiteral("/SlipCodes/BOLD=27,300"),
                       QStringLiteral("/SlipCodes/BOLDOFF=27,x,0")}
        << false << QByteArray("\x1b\x2c |\x1b\x00\x00 \r\n", 10);
    // The four values spell the emphasis tag and cover the bold tag and the blank after it. They
    // must go out as they are, not be taken for a tag in a second pass.
    QTest::newRow("code bytes are not read again")
        << 80 << QStringLiteral("<B> x") << none << none << empty
        << QStringList{QStringLiteral("/SlipCodes/BOLD=60,69,77,62")} << false
        << QByteArray("<EM>x\r\n");

    // Byte escapes, entity texts and 8-bit output.
    QTest::newRow("byte escapes") << 80 << QStringLiteral("&27&|&300&|&38&65&|&0&") << none << none
                                  << empty << defaults << false
                                  << QByteArray("\x1b|,|A|\x00\r\n", 9);
    // Entities are resolved once only: an escaped ampersand followed by lt; prints the four
    // characters of that entity, not a less-than sign. The left double quote comes out as its
    // three UTF-8 bytes.
    QTest::newRow("entity texts") << 80
                                  << QStringLiteral(
                                         "&amp;lt;|&rsquo;|&ldquo;|&quot;&apos;&frasl;&gt;")
                                  << none << none << empty << defaults << false
                                  << QByteArray("&lt;|`|\xe2\x80\x9c|\"'/>\r\n");
    // In template text the entities are resolved before the tags are looked for, so this one works
    // as bold. Values from a document are treated differently, as the rows on data further down
    // show.
    QTest::newRow("an escaped tag acts") << 80 << QStringLiteral("&lt;B>x") << none << none << empty
                                         << defaults << false << QByteArray("\x1b\x45 x\r\n");
    // Output is one byte a character: the euro sign becomes a question mark, whether it comes from
    // the template or from a value, and the accented e goes out as e9.
    QTest::newRow("outside Latin-1") << 80 << QStringLiteral("\u20ac<!--$v-->\u00e9") << none
                                     << none << document(QStringLiteral("v=\"\u20ac5\""))
                                     << defaults << false << QByteArray("??5\xe9\r\n");

    // Fields of the head and the tail.
    const QString total = QStringLiteral("total=\"12.50\"");
    // A positive width pads on the left: 12.50 has five characters, so the field of 10 starts with
    // five blanks.
    QTest::newRow("right-aligned")
        << 80 << none << none << QStringLiteral("TOTAL [10]<!--$total-->")
        << document({}, {}, total) << defaults << false << QByteArray("TOTAL      12.50\r\n");
    QTest::newRow("left-aligned") << 80 << none << none
                                  << QStringLiteral("TOTAL [-10]<!--$total-->")
                                  << document({}, {}, total) << defaults << false
                                  << QByteArray("TOTAL 12.50     \r\n");
    // A value longer than its field loses its end, even where that cuts an amount: 12.50 in three
    // places prints as 12. with the point.
    QTest::newRow("cut to the width")
        << 80 << none << none << QStringLiteral("TOTAL [3]<!--$total-->") << document({}, {}, total)
        << defaults << false << QByteArray("TOTAL 12.\r\n");
    // The width is applied even though its marker stands behind the placeholder; the marker itself
    // disappears and the blank before it stays.
    QTest::newRow("marker after its placeholder")
        << 80 << QStringLiteral("<!--$aline1--> [-20]|") << none << none
        << document(QStringLiteral("aline1=\"Shop\"")) << defaults << false
        << QByteArray("Shop                 |\r\n");
    // Only items wrap, so the braces print in the head. The marker with two minus signs is removed
    // but sets no width, and one without digits is plain text.
    QTest::newRow("wrap marker in the head is text")
        << 80 << QStringLiteral("{8}<!--$a-->|[--5]<!--$a-->|[x]") << none << none
        << document(QStringLiteral("a=\"A\"")) << defaults << false << QByteArray("{8}A|A|[x]\r\n");
    // A line counts as a comment only if the hash is its very first character; it is dropped
    // together with its line end. One leading blank makes the hash print.
    QTest::newRow("comments") << 80 << QStringLiteral("#gone\n #kept\n#") << none << none << empty
                              << defaults << false << QByteArray(" #kept\r\n");
    // The doubled backslashes give the two characters backslash and n, in the value and in the
    // template alike, and each pair prints as CR LF.
    QTest::newRow("placeholder twice, line breaks")
        << 80 << QStringLiteral("<!--$a-->=<!--$a-->\\nend") << none << none
        << document(QStringLiteral("a=\"1\\n2\"")) << defaults << false
        << QByteArray("1\r\n2=1\r\n2\r\nend\r\n");
    const QString oneil = QStringLiteral("v=\"O&apos;NEIL\"");
    // The width counts printed characters. The apostrophe is six characters as an entity but one
    // on paper, so O'NEIL fills six of the eight places and gets two blanks. The head, the items
    // and the tail are each tried.
    QTest::newRow("entity surplus in the head")
        << 80 << QStringLiteral("[-8]<!--$v-->|") << none << none << document(oneil) << defaults
        << false << QByteArray("O'NEIL  |\r\n");
    QTest::newRow("entity surplus in an item")
        << 80 << none << QStringLiteral("[-8]<!--$v-->|") << none << document({}, {oneil})
        << defaults << false << QByteArray("O'NEIL  |\r\n");
    QTest::newRow("entity surplus in the tail")
        << 80 << none << none << QStringLiteral("[-8]<!--$v-->|") << document({}, {}, oneil)
        << defaults << false << QByteArray("O'NEIL  |\r\n");
    // With several entities in one value each must count as one character: the quoted AB is four
    // wide, so two blanks come first.
    QTest::newRow("two quotes") << 80 << QStringLiteral("[6]<!--$v-->|") << none << none
                                << document(QStringLiteral("v=\"&quot;AB&quot;\"")) << defaults
                                << false << QByteArray("  \"AB\"|\r\n");

    // Items: fixed, free and wrapped fields.
    QTest::newRow("fixed and free fields")
        << 80 << none
        << QStringLiteral("[5]<!--$quantity--> [-20]<!--$description--> <!--$price-->") << none
        << document({}, {QStringLiteral("quantity=\"2\" description=\"TEA\" price=\"9.00\"")})
        << defaults << false << QByteArray("    2 TEA                  9.00\r\n");
    // An empty value still takes its full width, which keeps the columns to its right in line.
    QTest::newRow("empty fixed field") << 80 << none << QStringLiteral("[-10]<!--$department-->|")
                                       << none << document({}, {QStringLiteral("department=\"\"")})
                                       << defaults << false << QByteArray("          |\r\n");
    QTest::newRow("placeholder twice in an item")
        << 80 << none << QStringLiteral("<!--$description-->/[3]<!--$n-->/<!--$description-->")
        << none << document({}, {QStringLiteral("description=\"D\" n=\"7\"")}) << defaults << false
        << QByteArray("D/  7/D\r\n");
    // The value is broken at blanks into pieces of 10, and later pieces are indented by the text
    // before the field, four blanks here. THE QUICK has nine characters and gets one blank; the
    // last piece, JUMPS, is not padded.
    QTest::newRow("wrapped") << 80 << none << QStringLiteral("    {-10}<!--$description-->") << none
                             << document({}, {QStringLiteral(
                                                 "description=\"THE QUICK BROWN FOX JUMPS\"")})
                             << defaults << false
                             << QByteArray("    THE QUICK \r\n    BROWN FOX \r\n    JUMPS\r\n");
    // The price belongs to the first line, so it must follow the first piece and not the last. The
    // later pieces are indented by six: the five places of the quantity and the blank after it.
    QTest::newRow("fields after a wrapped one")
        << 80 << none
        << QStringLiteral("[5]<!--$quantity--> {-20}<!--$description--> [10]<!--$price-->") << none
        << document({},
                    {QStringLiteral("quantity=\"2\" price=\"99.00\" "
                                    "description=\"LARGE MARGHERITA PIZZA WITH EXTRA CHEESE\"")})
        << defaults << false
        << QByteArray("    2 LARGE MARGHERITA          99.00\r\n"
                      "      PIZZA WITH EXTRA    \r\n"
                      "      CHEESE\r\n");
    // Pieces of a split value are padded on the right even though the width is positive: in nine
    // places GE AECFB gets one blank and DGA six.
    QTest::newRow("line break at a segment's end")
        << 80 << none << QStringLiteral("{9}<!--$d-->") << none
        << document({}, {QStringLiteral("d=\"GE AECFB\\nDGA AACEBE\"")}) << defaults << false
        << QByteArray("GE AECFB \r\nDGA      \r\nAACEBE\r\n");
    // A line break within the first ten characters ends the piece early: ONE is filled up to 10,
    // and the bar after the field stays on that first line.
    QTest::newRow("line break inside a segment")
        << 80 << none << QStringLiteral("{-10}<!--$d-->|") << none
        << document({}, {QStringLiteral("d=\"ONE \\nTWO THREE FOUR\"")}) << defaults << false
        << QByteArray("ONE       |\r\nTWO THREE \r\nFOUR\r\n");
    // The value fits its ten places, so it is not split and its second line gets no indent. The
    // break counts as two characters: 3 + 2 + 3 makes 8, hence two blanks before the bar.
    QTest::newRow("short value keeps its line break")
        << 80 << none << QStringLiteral("  {-10}<!--$d-->|") << none
        << document({}, {QStringLiteral("d=\"ONE\\nTWO\"")}) << defaults << false
        << QByteArray("  ONE\r\nTWO  |\r\n");
    // A word longer than the field is cut at the width. It starts on a line of its own, though: AB
    // is padded to five and the long word begins below it.
    QTest::newRow("long word") << 80 << none << QStringLiteral("{5}<!--$d-->") << none
                               << document({}, {QStringLiteral("d=\"ABCDEFGHIJKL\""),
                                                QStringLiteral("d=\"AB CDEFGHIJKL\"")})
                               << defaults << false
                               << QByteArray("ABCDE\r\nFGHIJ\r\nKL\r\nAB   \r\nCDEFG\r\nHIJKL\r\n");
    // A value that needs no splitting follows the sign of the width, unlike the pieces of a split
    // one: 17 blanks come before the first ABC and after the second. A width of 0 pads nothing and
    // cuts nothing.
    QTest::newRow("short wrapped values are padded")
        << 80 << none << QStringLiteral("{20}<!--$d-->|{-20}<!--$f-->|{0}<!--$e-->|") << none
        << document({}, {QStringLiteral("d=\"ABC\" f=\"ABC\" e=\"E\"")}) << defaults << false
        << QByteArray("                 ABC|ABC                 |E|\r\n");

    // Values from the data print as text; the builder's bold line acts.
    QTest::newRow("data makes no codes")
        << 40 << none << QStringLiteral("[-12]<!--$d-->|<!--$n-->") << none
        << document({},
                    {QStringLiteral("d=\"&amp;27&amp;&lt;CUT&gt;\" n=\"[5]{3}&lt;!--$d--&gt;\""),
                     QStringLiteral("d=\"&amp;lt;b&amp;gt;&lt;logo&gt;\" n=\"&amp;#27;\"")})
        << defaults << false
        << QByteArray("&27&<CUT>   |[5]{3}<!--$d-->\r\n<b><logo>   |&#27;\r\n");
    // The tags count towards the field's width: 3 + 18 + 4 characters make 25, so five blanks are
    // added to reach 30. Two more before the bar are what the two-byte code leaves of the closing
    // tag.
    QTest::newRow("builder's bold line")
        << 80 << none << QStringLiteral("{-30}<!--$description-->|") << none
        << document({}, {QStringLiteral("description=\"&lt;b&gt;Bad Debt Write Off&lt;/b&gt;\"")})
        << defaults << false << QByteArray("\x1b\x45 Bad Debt Write Off\x1b\x46       |\r\n");
}

void SlipsTest::slip()
{
    QFETCH(int, width);
    QFETCH(QString, head);
    QFETCH(QString, item);
    QFETCH(QString, tail);
    QFETCH(QString, xml);
    QFETCH(QStringList, keys);
    QFETCH(bool, framed);
    QFETCH(QByteArray, bytes);

    const QString ext = extension(width);
    station->writeTemplate(QStringLiteral("XHead") + ext, head);
    station->writeTemplate(QStringLiteral("XItem") + ext, item);
    station->writeTemplate(QStringLiteral("XTail") + ext, tail);
    // Both widths' groups are emptied, so the same step serves rows of either width.
    if (!framed) {
        for (const char* key : {"INIT", "EOP"}) {
            settings->writeEntry(QStringLiteral("/SlipCodes/") + QLatin1String(key), QString());
            settings->writeEntry(QStringLiteral("/Slip40Codes/") + QLatin1String(key), QString());
        }
    }
    // This comes after the emptying above, so that a row's own settings win. Only the first equals
    // sign separates key from value.
    for (const QString& k : keys)
        settings->writeEntry(k.section(QLatin1Char('='), 0, 0), k.section(QLatin1Char('='), 1));

    const QByteArray raw = render(width, xml);
    // Compared as hex so that a failure shows the control bytes, which would be unreadable as
    // text.
    QCOMPARE(raw.toHex(' '), bytes.toHex(' '));
    // The text form must have one character for each byte sent.
    QCOMPARE(station->engine().renderer().slipText().size(), raw.size());
    // A message box here would mean a template was not found or the slip was refused.
    QCOMPARE(station->prompt.shown().size(), 0);
}

void SlipsTest::templateFiles_data()
{
    QTest::addColumn<QStringList>("files"); // files written, each with its own name as text
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("message"); // the missing template, or empty

    const QStringList all = {QStringLiteral("XHead.slip"),   QStringLiteral("XItem.slip"),
                             QStringLiteral("XTail.slip"),   QStringLiteral("XHead.slip40"),
                             QStringLiteral("XItem.slip40"), QStringLiteral("XTail.slip40")};
    // Each file holds its own name, so the printed text tells which files were read and in what
    // order. The item file shows up twice because templateFiles() prints two items.
    QTest::newRow("80 columns") << all << 80
                                << QStringLiteral(
                                       "XHead.slip\nXItem.slip\nXItem.slip\nXTail.slip\n")
                                << QString();
    QTest::newRow("40 columns") << all << 40
                                << QStringLiteral(
                                       "XHead.slip40\nXItem.slip40\nXItem.slip40\nXTail.slip40\n")
                                << QString();
    // A slip that cannot be built whole prints nothing.
    QTest::newRow("no item file") << QStringList{QStringLiteral("XHead.slip"),
                                                 QStringLiteral("XTail.slip")}
                                  << 80 << QString() << QStringLiteral("XItem.slip");
    // The 80-column files for the head and the item are there, yet the 40-column head is reported
    // missing instead of being replaced by them.
    QTest::newRow("40 columns never read the 80-column files")
        << QStringList{QStringLiteral("XHead.slip"), QStringLiteral("XItem.slip"),
                       QStringLiteral("XTail.slip"), QStringLiteral("XTail.slip40")}
        << 40 << QString() << QStringLiteral("XHead.slip40");
    QTest::newRow("no head file") << QStringList{QStringLiteral("XItem.slip"),
                                                 QStringLiteral("XTail.slip")}
                                  << 80 << QString() << QStringLiteral("XHead.slip");
    // templateFiles() gives the tail an attribute in every row, so the tail has something to print
    // and its file is required.
    QTest::newRow("no tail file for a tail with values")
        << QStringList{QStringLiteral("XHead.slip"), QStringLiteral("XItem.slip")} << 80
        << QString() << QStringLiteral("XTail.slip");
}

// Which template files a slip reads, and the message for a missing one.
void SlipsTest::templateFiles()
{
    QFETCH(QStringList, files);
    QFETCH(int, width);
    QFETCH(QString, printed);
    QFETCH(QString, message);

    for (const QString& file : files)
        station->writeTemplate(file, file);
    // The 40-column INIT is left alone: the 40-column bold row above expects nothing before the
    // text at the defaults.
    settings->writeEntry(QStringLiteral("/SlipCodes/INIT"), QString());
    settings->writeEntry(QStringLiteral("/SlipCodes/EOP"), QString());
    settings->writeEntry(QStringLiteral("/Slip40Codes/EOP"), QString());
    // The answer has to be waiting before render() is called, since the message comes up during
    // the rendering.
    if (!message.isEmpty())
        station->prompt.answerMessage(0);

    const QByteArray raw =
        render(width, document({}, {QString(), QString()}, QStringLiteral("t=\"t\"")));
    // Carriage returns are taken out so that the rows can be written with plain line feeds.
    QCOMPARE(QString::fromLatin1(raw).remove(QLatin1Char('\r')), printed);
    QCOMPARE(station->prompt.shown().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(station->prompt.lastCaption(), QStringLiteral("Corvane Error"));
        // The message must give the full path under the installation folder, so that the user can
        // see where the file is expected.
        const QString path =
            QStringLiteral("%1/share/Corvane/English/%2").arg(station->install.path(), message);
        QVERIFY2(station->prompt.lastText().contains(path), qPrintable(station->prompt.lastText()));
        // The preview has to be empty as well, or it would show a slip that is not printed.
        QVERIFY(station->engine().renderer().slipPreviewText().isEmpty());
    }
}

void SlipsTest::preview_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("html");

    // The byte escape has no meaning on screen and vanishes. Double size becomes a larger font,
    // while an entity in the template stays escaped for the rich-text view.
    QTest::newRow("byte escapes removed, tags kept")
        << QStringLiteral("&27&<B>A</B><d>B</d>&lt;") << QString()
        << QStringLiteral("<pre><B>A</B><font size=\"+3\">B</font>&lt;\n</pre>");
    // Without a QR code the tag in capitals is removed, and the one in small letters stays in the
    // markup.
    QTest::newRow("no QR code") << QStringLiteral("<SNAPSCAN><snapscan>") << QString()
                                << QStringLiteral("<pre><snapscan>\n</pre>");
    // Values are escaped again for the view, so markup in them shows as characters, and an
    // ampersand pair around a number is not dropped as a byte escape.
    QTest::newRow("data shown as text")
        << QStringLiteral("<!--$a-->")
        << QStringLiteral("a=\"&lt;i&gt;O&apos;NEIL &amp; &amp;5&amp;\"")
        << QStringLiteral("<pre>&lt;i&gt;O&apos;NEIL &amp; &amp;5&amp;\n</pre>");
}

void SlipsTest::preview()
{
    QFETCH(QString, line);
    QFETCH(QString, attributes);
    QFETCH(QString, html);

    // Only a head file is needed, since the document has no items and its tail has no attributes.
    station->writeTemplate(QStringLiteral("XHead.slip"), line);
    render(80, document(attributes));
    QCOMPARE(station->engine().renderer().slipPreviewText(), html);
}

// A long slip reaches the rich-text view in pieces cut at line feeds.
void SlipsTest::longPreview()
{
    station->writeTemplate(QStringLiteral("XHead.slip"), QStringLiteral("<!--$a-->"));
    // With its line feed each item makes 100 characters, so the slip has about 100,000 and a piece
    // length of 49152 gives two full pieces and a short rest.
    const QString line = QString(99, QLatin1Char('x'));
    QStringList items(1000, QStringLiteral("a=\"%1\"").arg(line));
    station->writeTemplate(QStringLiteral("XItem.slip"), QStringLiteral("<!--$a-->"));
    render(80, document(QStringLiteral("a=\"start\""), items));

    const QString shown = station->engine().renderer().slipPreviewText();
    const QStringList pieces = shown.split(QStringLiteral("</pre><pre>"));
    QCOMPARE(pieces.size(), 3);
    // The cut waits for the next line feed after 49152 characters, which is less than one line
    // further on.
    QVERIFY(pieces.at(0).size() >= 49152 && pieces.at(0).size() < 49152 + 100);
    // The line feed goes to the start of the following piece, so joining the pieces loses none.
    QVERIFY(pieces.at(1).startsWith(QLatin1Char('\n')));
    QCOMPARE(shown.count(line), 1000);
}

void SlipsTest::bitImage_data()
{
    QTest::addColumn<int>("version"); // of the QR symbol; 0 for a document without one
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("setting"); // BitImage
    QTest::addColumn<int>("tags");
    // For a symbol w modules wide a block is 2 line feeds, then w / 3 + 1 bands of margin + 5 + 24
    // * w + 3 bytes, then 26 bytes of closing text. Version 2 has w = 25 and a margin of 12: 2 + 9
    // * (12 + 5 + 600 + 3) + 26 = 5608.
    QTest::addColumn<int>("blockSize"); // one block, 0 for none

    const QString command = QStringLiteral("ESC * m nL nH d1...dk");
    QTest::newRow("width 25") << 2 << true << command << 1 << 5608;
    QTest::newRow("width 21") << 1 << true << command << 1 << 4228;
    QTest::newRow("two tags") << 2 << true << command << 2 << 5608;
    // Version 11 is 61 modules wide, 488 dots. The remaining 24 dots make less than one blank, so
    // the margin is 0 and drops out of the sum.
    QTest::newRow("wide symbol, no margin")
        << 11 << true << command << 1 << 2 + 21 * (5 + 24 * 61 + 3) + 26;
    // Each of the last three rows lacks one condition for the image: the switch, the code or the
    // matching setting. The tag then leaves nothing behind, not even blanks.
    QTest::newRow("SnapScan off") << 2 << false << command << 1 << 0;
    QTest::newRow("no QR code") << 0 << true << command << 1 << 0;
    QTest::newRow("other bit-image setting") << 2 << true << QStringLiteral("ESC *") << 1 << 0;
}

// The SnapScan tag becomes the QR code as a bit image, in its own place.
void SlipsTest::bitImage()
{
    QFETCH(int, version);
    QFETCH(bool, enabled);
    QFETCH(QString, setting);
    QFETCH(int, tags);
    QFETCH(int, blockSize);

    settings->writeEntry(QStringLiteral("/SlipCodes/INIT"), QString());
    settings->writeEntry(QStringLiteral("/SlipCodes/EOP"), QString());
    settings->writeEntry(QStringLiteral("/SlipCodes/BitImage"), setting);
    DocPrint& e = station->engine();
    // A QR symbol is 17 + 4 * version modules wide. The short text fits version 1 at this level,
    // so the library keeps the version asked for and the widths in the rows hold.
    QRcode* code =
        version > 0 ? QRcode_encodeString("CORVANE", version, QR_ECLEVEL_L, QR_MODE_8, 1) : nullptr;
    // Calls the code step directly, without templates or a parse, so the symbol's size can be
    // chosen freely.
    e.renderer().applySlipCodes(QStringLiteral("<snapscan>|\n").repeated(tags), code, enabled);

    const QByteArray raw = e.renderer().slipBytes();
    // The 3 stands for the bar and the CR LF after each tag.
    QCOMPARE(raw.size(), tags * (blockSize + 3));
    if (blockSize == 0)
        return;
    const int w = e.renderer().snapScanCode()->width;
    // Centres the image on 512 dots, with 8 dots to a module: for w = 25 it is (512 - 200) / 25.4
    // = 12.28, so 12 blanks. A symbol wider than the paper would give a negative number, hence the
    // lower limit of 0.
    const int margin = std::max(0, int((512 - 8 * w) / 25.4));
    const QByteArray block = raw.left(blockSize);
    // The dot columns are sent as low byte, then high byte: 488 goes out as 232 and 1.
    QVERIFY(block.startsWith(QByteArray("\n\n") + QByteArray(margin, ' ') + "\x1b*!" +
                             char(8 * w % 256) + char(8 * w / 256)));
    QVERIFY(block.endsWith(QByteArray("\x1bJ\x03\n") + QByteArray(16, ' ') + "SnapScan\n"));
    // A band is 24 dots high, three modules, so 25 modules need nine bands, the last one partly
    // blank.
    QCOMPARE(block.count("\x1bJ\x03"), w / 3 + 1);
    QCOMPARE(raw.mid(blockSize, 3), QByteArray("|\r\n"));
    // With two tags the second block must equal the first, each followed by its own bar.
    QCOMPARE(raw.right(blockSize + 3), block + "|\r\n");
}

// The bit image on a slip scans back as the payment address.
void SlipsTest::bitImageScans()
{
    // Scanning needs an outside program, so the test is skipped, not failed, on a machine without
    // it.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        QSKIP("zbarimg is not installed");
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), true);
    settings->writeEntry(QStringLiteral("/Global/SnapScan/MerchantId"), QStringLiteral("Demo"));
    settings->writeEntry(QStringLiteral("/SlipCodes/INIT"), QString());
    // The head file must exist even though it prints nothing; a missing one would stop the whole
    // slip.
    station->writeTemplate(QStringLiteral("XHead.slip"), QString());
    station->writeTemplate(QStringLiteral("XTail.slip"), QStringLiteral("<SNAPSCAN>"));
    const QByteArray raw =
        render(80, document({}, {}, QStringLiteral("snapinfo=\"amount=1235&id=7&strict=true\"")));

    // Each band: blanks, ESC * 33 nL nH, three bytes per dot column, ESC J 3.
    const int columns = 8 * station->engine().renderer().snapScanCode()->width;
    // Leaves 40 white dots, five modules, at each side and one empty band above and below, because
    // a scanner needs a clear border around the symbol.
    QImage paper(columns + 80, 24 * (raw.count("\x1b*!") + 2), QImage::Format_Grayscale8);
    paper.fill(255);
    int band = 1;
    for (qsizetype at = raw.indexOf("\x1b*!"); at >= 0;
         at = raw.indexOf("\x1b*!", at + 1), ++band) {
        // Checked before the dots are read, as the loop below takes three bytes for each of these
        // columns.
        QCOMPARE(uchar(raw.at(at + 3)) + 256 * uchar(raw.at(at + 4)), columns);
        const char* dots = raw.constData() + at + 5;
        // The three bytes of a column run from top to bottom, highest bit first. For y = 10 that
        // is byte 1 and mask 0x80 >> 2 = 0x20. A set bit is a printed dot, drawn black.
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < 24; ++y)
                if (uchar(dots[x * 3 + y / 8]) & (0x80 >> (y % 8)))
                    paper.setPixel(40 + x, band * 24 + y, 0);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("slip.png"));
    QVERIFY(paper.save(file));
    QCOMPARE(scanQrCode(zbarimg, file),
             QStringLiteral("https://pos.snapscan.io/qr/Demo?amount=1235&id=7&strict=true"));
}

void SlipsTest::shipped_data()
{
    addShippedDocuments();
}

// Every document type prints on both slip widths in every tax folder.
void SlipsTest::shipped()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(double, tax1);
    QFETCH(double, tax2);
    QFETCH(QStringList, expected);

    // A second station that works on the real data folder, so the shop's own templates are read
    // and not ones written by the test.
    DocStation shop(qEnvironmentVariable("CORVANE_DATA_DIR"));
    shop.setTaxes(tax1, tax2);
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), true);
    QString xml = shippedMarkup(file, type, tax2);
    // Sends every document to the receipt printer, whatever printer its markup names, so that
    // types normally printed elsewhere are tried on a slip too.
    xml.replace(QRegularExpression(QStringLiteral("printer=\"[^\"]*\"")),
                QStringLiteral("printer=\"Receipt\""));
    // The tax lines are expected only for a rate that is not zero, and only on the invoice
    // document.
    if (file == QLatin1String("invoice.xml")) {
        if (tax1)
            expected << QStringLiteral("VAT      @  15.00%");
        if (tax2)
            expected << QStringLiteral("LEVY     @   2.00%");
    }

    for (const int width : {80, 40}) {
        // Every code one control byte, so that the text reads plainly.
        const QString group =
            width == 40 ? QStringLiteral("/Slip40Codes/") : QStringLiteral("/SlipCodes/");
        for (const char* key : {"BOLD", "BOLDOFF", "EMP", "EMPOFF", "LOGO", "CUT", "ICUT", "INIT",
                                "EOP", "DOUBLE", "DOUBLEOFF"})
            settings->writeEntry(group + QLatin1String(key), QStringLiteral("1"));
        settings->writeEntry(QStringLiteral("/ReceiptPrinter/Mode"),
                             width == 40 ? QStringLiteral("slip40") : QStringLiteral("slip"));
        shop.engine().parseXml(xml);
        // Checked inside the loop, so a template missing for just one width is caught.
        QCOMPARE(shop.prompt.shown().size(), 0);

        const QByteArray raw = shop.engine().renderer().slipBytes();
        // The QR image must be on the invoice types and on no others. The codes were set to 1
        // above, so they cannot supply the escape sequence themselves.
        QCOMPARE(raw.contains("\x1b*!"), type.startsWith(QLatin1String("Invoice")));
        QString text = QString::fromLatin1(raw);
        // Removes the control bytes but keeps 0a, so the lines stay apart in the failure message.
        text.remove(QRegularExpression(QStringLiteral("[\\x00-\\x09\\x0b-\\x1f]")));
        for (const QString& e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing in:\n") + text));
        const QString dump = qEnvironmentVariable("CORVANE_RENDER_DIR");
        // The pictures are saved for one tax case only; the file name holds just type and width,
        // so other cases would overwrite them.
        if (!dump.isEmpty() && tax1 == 0.15 && tax2 == 0) {
            shop.engine().resize(760, 1000);
            shop.engine().grab().save(dump + QStringLiteral("/%1-%2.png").arg(type).arg(width));
        }
    }
}

// The fixed parts of the shop's slip lines fit the paper with the default
// codes: a code takes no place, the rest of its tag prints blank, and text
// between the double-size tags takes two columns a character. Values
// without a width are free text and count nothing.
void SlipsTest::shippedWidths()
{
    // Matches a width marker directly before its placeholder and captures the number without its
    // minus signs, as alignment does not change the space taken.
    static const QRegularExpression field(QStringLiteral("[\\[{]-*([0-9]+)[\\]}]<!--\\$[^-]+-->"));
    static const QRegularExpression placeholder(QStringLiteral("<!--\\$[^-]+-->"));
    const std::pair<const char*, const char*> tags[] = {
        {"<LOGO>", "LOGO"},  {"<B>", "BOLD"},       {"</B>", "BOLDOFF"},
        {"<D>", "DOUBLE"},   {"</D>", "DOUBLEOFF"}, {"<EM>", "EMP"},
        {"</EM>", "EMPOFF"}, {"<CUT>", "CUT"},      {"<ICUT>", "ICUT"}};
    const QString root =
        qEnvironmentVariable("CORVANE_DATA_DIR") + QStringLiteral("/share/Corvane/English");
    int files = 0;
    for (QDirIterator it(root, {QStringLiteral("*.slip"), QStringLiteral("*.slip40")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext(); ++files) {
        const QString path = it.next();
        const bool narrow = path.endsWith(QLatin1String("40"));
        const QString group =
            narrow ? QStringLiteral("/Slip40Codes/") : QStringLiteral("/SlipCodes/");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        for (const QString& original : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // Comment lines never reach the paper, and the QR line prints an image whose size has
            // nothing to do with text columns.
            if (original.startsWith(QLatin1Char('#')) ||
                original.contains(QLatin1String("<SNAPSCAN>")))
                continue;
            QString line = original;
            // Puts as many letters as the field is wide in its place, so a quantity of 5, a blank
            // and a description of 20 count 26. The search starts again after each replacement
            // because the positions have shifted; it ends because the letters never match.
            for (QRegularExpressionMatch m = field.match(line); m.hasMatch(); m = field.match(line))
                line.replace(m.capturedStart(), m.capturedLength(),
                             QString(m.captured(1).toInt(), QLatin1Char('x')));
            line.remove(placeholder);
            int columns = 0;
            // Starts afresh on each line, so double size is taken to end with its line.
            bool doubled = false;
            for (qsizetype at = 0; at < line.size();) {
                const auto tag = std::find_if(std::begin(tags), std::end(tags), [&](const auto& t) {
                    const QString upper = QLatin1String(t.first);
                    const QStringView rest = QStringView(line).mid(at);
                    return rest.startsWith(upper) || rest.startsWith(upper.toLower());
                });
                if (tag == std::end(tags)) {
                    columns += doubled ? 2 : 1;
                    ++at;
                    continue;
                }
                const qsizetype size = qstrlen(tag->first);
                const QString code =
                    Config::defaultOf(group + QLatin1String(tag->second)).toString();
                // An empty code has to be handled apart: splitting an empty string yields one
                // empty piece, which would count as a byte.
                const qsizetype bytes = code.isEmpty() ? 0 : code.split(QLatin1Char(',')).size();
                // Updated before the columns are added, so the blanks left of an opening
                // double-size tag count twice and those of a closing one once.
                doubled = tag->second == QLatin1String("DOUBLE") ||
                          (doubled && tag->second != QLatin1String("DOUBLEOFF"));
                columns += int(std::max<qsizetype>(size - bytes, 0)) * (doubled ? 2 : 1);
                // A code longer than its tag swallows the characters after it, so they are skipped
                // and not counted. The four-byte double-size code on a three-character tag skips
                // one, just as in the double size row of slip_data().
                at += std::max(size, bytes);
            }
            QVERIFY2(
                columns <= (narrow ? 40 : 80),
                qPrintable(
                    QStringLiteral("%1: %2 columns: %3").arg(path).arg(columns).arg(original)));
        }
    }
    // A wrong or empty data folder would let the loop pass without measuring anything; the minimum
    // count prevents that.
    QVERIFY(files >= 160);
}

// The engine is resized and grabbed like a widget, so the test needs a full application object and
// not the GUI-less main.
QTEST_MAIN(SlipsTest)
#include "tst_slips.moc"
