/*
 * Feeds small XML documents and the installed invoice to the document engine and compares the
 * preview text, the filled HTML and the printed output with what is expected. A test that uses the
 * engine builds its own DocStation, puts templates, tax rates and settings in place, and only then
 * calls parseXml, which picks the templates, fills them and may print. The station's prompt
 * records what the cashier is told, so a test can also prove that nothing was said. The tests of
 * installed templates take their folder from CORVANE_DATA_DIR; the others write the templates they
 * need.
 */
#include "DocPictures.h"
#include "DocStation.h"

#include <QDirIterator>
#include <QPrinter>
#include <QRegularExpression>

// Page templates: where a template set is found, how a template is filled,
// the shop's own template set as installed, and the renderer used without
// the preview.
class TemplatesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row made there. The names must therefore stay in step. A slot without such a partner runs
    // once.
    void location_data();
    void location();
    void fill_data();
    void fill();
    void parts_data();
    void parts();
    void shippedInvoice();
    void shippedSets_data();
    void shippedSets();
    void shippedPlaceholders();
    void withoutAWindow_data();
    void withoutAWindow();
};

// Every set written by location() holds its own folder name as text, so the "from" column names
// the set that was picked. Together the rows fix the order: the tax folder's alternative set, then
// the tax folder itself, then the base, with tax 2 deciding the folder whenever its rate is not
// zero.
void TemplatesTest::location_data()
{
    QTest::addColumn<QStringList>("installed"); // folders below the language folder
    QTest::addColumn<double>("tax1");
    QTest::addColumn<double>("tax2");
    QTest::addColumn<bool>("altlang");
    QTest::addColumn<QString>("from");

    // The empty string stands for the language folder itself. The others end in a slash because
    // location() appends the set's name directly.
    const QStringList all = {QString(),
                             QStringLiteral("TAX1/"),
                             QStringLiteral("TAX2/"),
                             QStringLiteral("alt/"),
                             QStringLiteral("TAX1/alt/"),
                             QStringLiteral("TAX2/alt/")};
    QTest::newRow("no taxes") << all << 0.0 << 0.0 << false << QStringLiteral("base");
    QTest::newRow("tax 1") << all << 0.15 << 0.0 << false << QStringLiteral("TAX1/");
    QTest::newRow("tax 2 only") << all << 0.0 << 0.02 << false << QStringLiteral("TAX2/");
    QTest::newRow("both taxes") << all << 0.15 << 0.02 << false << QStringLiteral("TAX2/");
    // With both taxes set only TAX2/ is looked for. When it is absent the choice drops straight to
    // the base set, although TAX1/ is installed and tax 1 is charged too.
    QTest::newRow("tax 2 without its folder") << QStringList{QString(), QStringLiteral("TAX1/")}
                                              << 0.15 << 0.02 << false << QStringLiteral("base");
    QTest::newRow("tax 1 without its folder")
        << QStringList{QString()} << 0.15 << 0.0 << false << QStringLiteral("base");
    QTest::newRow("alternative language")
        << all << 0.15 << 0.0 << true << QStringLiteral("TAX1/alt/");
    // A missing alternative set gives up the language before the tax: TAX1/ is used, not the base.
    QTest::newRow("alternative language without its set")
        << QStringList{QString(), QStringLiteral("TAX1/")} << 0.15 << 0.0 << true
        << QStringLiteral("TAX1/");
    // The alternative set below the language folder serves only documents without taxes. Here tax
    // 1 is 0.15 and TAX1/ is absent, so the base set is used even though alt/ exists.
    QTest::newRow("alternative language only without tax folder")
        << QStringList{QString(), QStringLiteral("alt/")} << 0.15 << 0.0 << true
        << QStringLiteral("base");
    QTest::newRow("alternative language, no taxes")
        << all << 0.0 << 0.0 << true << QStringLiteral("alt/");
}

void TemplatesTest::location()
{
    QFETCH(QStringList, installed);
    QFETCH(double, tax1);
    QFETCH(double, tax2);
    QFETCH(bool, altlang);
    QFETCH(QString, from);

    DocStation station;
    // The folder becomes part of the set's name: "TAX1/" gives "TAX1/X", and the empty string
    // gives plain "X". The document's type is a lower-case "x", yet it finds the set named with a
    // capital.
    for (const QString& folder : installed)
        station.writeSet(folder + QStringLiteral("X"),
                         folder.isEmpty() ? QStringLiteral("base") : folder);
    // The rates come before the document, since they decide which folder its templates are taken
    // from.
    station.setTaxes(tax1, tax2);
    station.engine().parseXml(QStringLiteral("<helmark><head type=\"x\" altlang=\"%1\"/></helmark>")
                                  .arg(altlang ? QLatin1String("Y") : QLatin1String("N")));
    QCOMPARE(previewText(station.engine()), from);
}

// A row gives one template line and the head's attributes, then the result twice: as HTML source
// and as the text a reader sees. The pair shows whether a character was escaped in the source or
// taken as markup. The expected source ends in a line feed that the template line does not have.
void TemplatesTest::fill_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("page");  // the filled template
    QTest::addColumn<QString>("shown"); // what the preview shows of it

    QTest::newRow("two placeholders, one twice")
        << QStringLiteral("<p><!--$a--> + <!--$b--> = <!--$b--> + <!--$a--></p>")
        << QStringLiteral("a=\"1\" b=\"2\"") << QStringLiteral("<p>1 + 2 = 2 + 1</p>\n")
        << QStringLiteral("1 + 2 = 2 + 1");
    // A placeholder without a matching attribute is filled with nothing; it neither stays visible
    // nor refuses the document.
    QTest::newRow("missing attribute")
        << QStringLiteral("<p>[<!--$nope-->]</p>") << QStringLiteral("a=\"1\"")
        << QStringLiteral("<p>[]</p>\n") << QStringLiteral("[]");
    QTest::newRow("names are case-sensitive")
        << QStringLiteral("<p><!--$Name-->/<!--$name--></p>")
        << QStringLiteral("Name=\"big\" name=\"small\"") << QStringLiteral("<p>big/small</p>\n")
        << QStringLiteral("big/small");
    // The C++ literal puts a backslash and a letter into the attribute, not a real line feed. Both
    // \n and \N turn into a break with a space on either side, and those spaces do not show in the
    // preview.
    QTest::newRow("escaped line feeds")
        << QStringLiteral("<p><!--$a--></p>") << QStringLiteral("a=\"one\\ntwo\\Nthree\"")
        << QStringLiteral("<p>one <BR> two <BR> three</p>\n") << QStringLiteral("one\ntwo\nthree");
    // The logo attribute is placed unescaped, so its img tag becomes a picture. A text document
    // holds a picture as a single object replacement character, which is what stands between the
    // brackets.
    QTest::newRow("rich text in a value")
        << QStringLiteral("<p>[<!--$logo-->]</p>")
        << QStringLiteral("logo=\"&lt;img src=PrintLogo&gt;\"")
        << QStringLiteral("<p>[<img src=PrintLogo>]</p>\n")
        << QStringLiteral("[%1]").arg(QChar(QChar::ObjectReplacementCharacter));
    // The same value under another attribute name is escaped. The exception hangs on the
    // attribute's name, not on what the value looks like.
    QTest::newRow("the logo's markup elsewhere is text")
        << QStringLiteral("<p>[<!--$a-->]</p>") << QStringLiteral("a=\"&lt;img src=PrintLogo&gt;\"")
        << QStringLiteral("<p>[&lt;img src=PrintLogo&gt;]</p>\n")
        << QStringLiteral("[<img src=PrintLogo>]");
    // XML parsing first undoes the entities, then filling escapes the value again for HTML. Angle
    // brackets, ampersands and double quotes come back as entities, while the apostrophe stays
    // plain, so &apos; in the document ends up as ' in the page.
    QTest::newRow("markup in a value is text")
        << QStringLiteral("<p>[<!--$a-->]</p>")
        << QStringLiteral("a=\"&lt;a href=&quot;http://x.example&quot;&gt;PAY&lt;/a&gt; &amp; "
                          "O&apos;Neil\"")
        << QStringLiteral("<p>[&lt;a href=&quot;http://x.example&quot;&gt;PAY&lt;/a&gt; &amp; "
                          "O'Neil]</p>\n")
        << QStringLiteral("[<a href=\"http://x.example\">PAY</a> & O'Neil]");
    // Values are not searched for placeholders once they are placed: b is "BEE", but the text
    // naming it inside a is not replaced by it. The next row has a value that names itself, which
    // must be placed once and not expand again.
    QTest::newRow("placeholder text in a value stays as written")
        << QStringLiteral("<p>[<!--$a-->]</p>") << QStringLiteral("a=\"&lt;!--$b--&gt;\" b=\"BEE\"")
        << QStringLiteral("<p>[&lt;!--$b--&gt;]</p>\n") << QStringLiteral("[<!--$b-->]");
    QTest::newRow("value holding its own placeholder")
        << QStringLiteral("<p>[<!--$a-->]</p>") << QStringLiteral("a=\"x&lt;!--$a--&gt;y\"")
        << QStringLiteral("<p>[x&lt;!--$a--&gt;y]</p>\n") << QStringLiteral("[x<!--$a-->y]");
    // The accented letter takes two bytes in UTF-8 and the euro sign three, so reading the
    // template in a single-byte encoding would show other characters here.
    QTest::newRow("UTF-8 template")
        << QStringLiteral("<p>Caf\u00e9 \u20ac<!--$a--></p>") << QStringLiteral("a=\"5\"")
        << QStringLiteral("<p>Caf\u00e9 \u20ac5</p>\n") << QStringLiteral("Caf\u00e9 \u20ac5");
}

// The document has a head and nothing else, so the page is the one filled line. Checking the
// source and the preview separately catches a value that looks right on screen but was placed as
// markup.
void TemplatesTest::fill()
{
    QFETCH(QString, line);
    QFETCH(QString, attributes);
    QFETCH(QString, page);
    QFETCH(QString, shown);

    DocStation station;
    station.writeSet(QStringLiteral("X"), line);
    station.engine().parseXml(
        QStringLiteral("<helmark><head type=\"x\" %1/></helmark>").arg(attributes));
    QCOMPARE(station.engine().renderer().pageHtml(), page);
    QCOMPARE(previewText(station.engine()), shown);
}

// The rows vary which parts a document carries and which templates exist. A row expects either
// text in "shown" or a file name in "missing", never both, and parts() branches on the latter.
void TemplatesTest::parts_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("tail");      // the tail's attributes; "-": no tail
    QTest::addColumn<QStringList>("files"); // the templates there; "/" after one: unreadable
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("missing"); // the template told as missing; empty: built

    const QString head = QStringLiteral("XHead.html");
    const QString item = QStringLiteral("XItem.html");
    const QString tail = QStringLiteral("XTail.html");
    const QString values = QStringLiteral("t=\"t\"");
    const QString none = QStringLiteral("-");
    QTest::newRow("three items") << 3 << values << QStringList{head, item, tail}
                                 << QStringLiteral("head\nitem 1\nitem 2\nitem 3\ntail t")
                                 << QString();
    // An item template is needed only if there are items, so its absence does no harm here.
    QTest::newRow("no items, no item template")
        << 0 << values << QStringList{head, tail} << QStringLiteral("head\ntail t") << QString();
    QTest::newRow("no tail, no tail template")
        << 1 << none << QStringList{head, item} << QStringLiteral("head\nitem 1") << QString();
    // A tail element without attributes counts like no tail at all: it carries nothing that would
    // be lost, so no template is asked for.
    QTest::newRow("an empty tail, no tail template")
        << 1 << QString() << QStringList{head, item} << QStringLiteral("head\nitem 1") << QString();
    // A tail template that exists is used even if the document has no tail. Its $t then finds no
    // attribute and only the fixed word "tail" is left.
    QTest::newRow("no tail, its template filled empty")
        << 1 << none << QStringList{head, item, tail} << QStringLiteral("head\nitem 1\ntail")
        << QString();
    // Whatever the document carries and cannot be placed refuses it whole.
    QTest::newRow("no head template")
        << 2 << values << QStringList{item, tail} << QString() << head;
    QTest::newRow("no item template")
        << 2 << values << QStringList{head, tail} << QString() << item;
    QTest::newRow("no tail template")
        << 1 << values << QStringList{head, item} << QString() << tail;
    // An absent tail template is fine for a document without a tail, but one that is there and
    // cannot be read refuses the document. Otherwise the fixed text of that template would be
    // dropped without notice.
    QTest::newRow("a tail template that cannot be read")
        << 1 << none << QStringList{head, item, tail + QLatin1Char('/')} << QString() << tail;
    QTest::newRow("a head template that cannot be read")
        << 1 << values << QStringList{head + QLatin1Char('/'), item, tail} << QString() << head;
}

// A document is built from every template its parts need, or not at all:
// one not built whole is neither shown nor printed, and the cashier is told
// once which file is missing. The check before issuing finds the same file.
void TemplatesTest::parts()
{
    QFETCH(int, items);
    QFETCH(QString, tail);
    QFETCH(QStringList, files);
    QFETCH(QString, shown);
    QFETCH(QString, missing);

    DocStation station;
    // The full path is spelled out here because the messages and unreadableTemplate() are expected
    // to name the file with its folder, not just the file name.
    const QString folder = station.install.path() + QStringLiteral("/share/Corvane/English/");
    for (const QString& file : files) {
        // A folder in its place cannot be read as a file.
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(folder + file));
        else if (file.startsWith(QLatin1String("XHead")))
            station.writeTemplate(file, QStringLiteral("<p>head</p>"));
        else if (file.startsWith(QLatin1String("XItem")))
            station.writeTemplate(file, QStringLiteral("<p>item <!--$n--></p>"));
        else
            station.writeTemplate(file, QStringLiteral("<p>tail <!--$t--></p>"));
    }
    // auto="print" makes parseXml print by itself, so whether the PDF exists afterwards tells if
    // the document was let through to the printer.
    QString xml = QStringLiteral("<helmark><head type=\"x\" auto=\"print\"/>");
    for (int i = 1; i <= items; ++i)
        xml += QStringLiteral("<item n=\"%1\"/>").arg(i);
    // The "-" leaves the element out, while an empty string still writes a tail element, only
    // without attributes. The two cases have rows of their own.
    if (tail != QLatin1String("-"))
        xml += QStringLiteral("<tail %1/>").arg(tail);
    xml += QStringLiteral("</helmark>");

    DocPrint& e = station.engine();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("page.pdf"));
    // The output file is set before parsing because printing happens inside parseXml. The file
    // lies in a temporary folder of this row, so a PDF left by another row cannot be mistaken for
    // it.
    e.renderer().invoicePrinter()->setOutputFileName(pdf);
    // The check made before issuing returns the path of the file at fault, or an empty string if
    // all is in order. It must not raise a message itself, which the next line proves.
    QCOMPARE(e.unreadableTemplate(xml), missing.isEmpty() ? QString() : folder + missing);
    QCOMPARE(station.prompt.shown().size(), 0);

    // The message comes up while parseXml runs, so its answer has to be queued beforehand. It is
    // queued only where a message is expected.
    if (!missing.isEmpty())
        station.prompt.answerMessage(0);
    e.parseXml(xml);
    QCOMPARE(previewText(e), shown);
    if (missing.isEmpty()) {
        QCOMPARE(station.prompt.shown().size(), 0);
        QVERIFY(QFile::exists(pdf));
        return;
    }
    // One message names the file. The count is taken again after exec() to show that asking for
    // the preview does not tell the cashier a second time, and a direct print() must fail without
    // leaving a file.
    QCOMPARE(station.prompt.shown().size(), 1);
    QCOMPARE(station.prompt.lastCaption(), QStringLiteral("Corvane Error"));
    QVERIFY2(station.prompt.lastText().contains(folder + missing),
             qPrintable(station.prompt.lastText()));
    QVERIFY(!QFile::exists(pdf));
    // Not shown: no preview is asked for.
    QCOMPARE(e.exec(false), 0);
    QCOMPARE(station.prompt.shown().size(), 1);
    QVERIFY(!e.renderer().print(e.font(), e.palette()));
    QVERIFY(!QFile::exists(pdf));
}

// A real invoice through the installed templates reads like an invoice.
void TemplatesTest::shippedInvoice()
{
    DocStation station(qEnvironmentVariable("CORVANE_DATA_DIR"));
    station.setTaxes(0.15, 0);
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), true);
    DocPrint& e = station.engine();
    // The widget is never shown, so its size is set by hand; grab() below takes the picture at
    // this size.
    e.resize(760, 1000);
    // Previewed, not printed: no printer is set up.
    e.parseXml(fixture(QStringLiteral("invoice.xml")).remove(QStringLiteral("auto=\"print\"")));

    const QString text = previewText(e);
    // These strings come from different sources: fixed template words, shop details, client, item
    // line, tax label and totals. If one is absent, the failure message is that string.
    for (const char* expected :
         {"TAX INVOICE", "Corvane Demo Bakery and Deli", "Harbour View Guest House", "1042",
          "SOURDOUGH LOAF", "45.00", "90.00", "VAT @ 15.00%", "39.39", "Total", "322.30",
          "Amount Due", "SnapScan", "Thank you for your support"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    // The logo's markup names its picture as PrintLogo, so a picture must be registered under
    // exactly that name once the document has been read.
    QVERIFY(!DocPictures::get(QStringLiteral("PrintLogo")).isNull());

    // The picture is for looking at by eye and is saved only if CORVANE_RENDER_DIR is set. It
    // plays no part in the result.
    const QString dump = qEnvironmentVariable("CORVANE_RENDER_DIR");
    if (!dump.isEmpty())
        e.grab().save(dump + QStringLiteral("/invoice.png"));
}

void TemplatesTest::shippedSets_data()
{
    addShippedDocuments();
}

// Every document type finds a complete template set in every tax folder.
void TemplatesTest::shippedSets()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(double, tax1);
    QFETCH(double, tax2);
    QFETCH(QStringList, expected);

    DocStation station(qEnvironmentVariable("CORVANE_DATA_DIR"));
    station.setTaxes(tax1, tax2);
    station.engine().parseXml(shippedMarkup(file, type, tax2));
    // The tax labels depend on the row's rates and are added here for the invoice alone. The
    // percentages are fixed text, so they fit only rows whose rates are 0.15 and 0.02 when not
    // zero.
    if (file == QLatin1String("invoice.xml")) {
        if (tax1)
            expected << QStringLiteral("VAT @ 15.00%");
        if (tax2)
            expected << QStringLiteral("LEVY @ 2.00%");
    }

    const QString text = previewText(station.engine());
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing in:\n") + text));
    // Text from the right templates is not enough: a single message to the cashier also fails the
    // row.
    QCOMPARE(station.prompt.shown().size(), 0);
}

// The installed page and slip templates place only attributes that their
// documents carry.
void TemplatesTest::shippedPlaceholders()
{
    const QStringList dates = {QStringLiteral("date"), QStringLiteral("datetime"),
                               QStringLiteral("shortdate"), QStringLiteral("time")};
    const QStringList store = {QStringLiteral("aline1"), QStringLiteral("aline2"),
                               QStringLiteral("aline3"), QStringLiteral("aline4"),
                               QStringLiteral("aline5"), QStringLiteral("aline6"),
                               QStringLiteral("aline7")};
    const QStringList client = {QStringLiteral("acc"),    QStringLiteral("client"),
                                QStringLiteral("postal"), QStringLiteral("shipping"),
                                QStringLiteral("phone"),  QStringLiteral("cell"),
                                QStringLiteral("email")};
    const QStringList engine = {QStringLiteral("type"),      QStringLiteral("printer"),
                                QStringLiteral("number"),    QStringLiteral("auto"),
                                QStringLiteral("printtime"), QStringLiteral("printdate")};
    // Splits at single spaces. Adjacent literals are joined by the compiler first, so a list that
    // runs over several lines needs a space at the end of each piece; without it the last name of
    // one line and the first of the next would become one.
    auto words = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };

    // The key is the kind of document, a space and the part, such as "cashup2 Item". When a
    // document gains or loses an attribute, its list here has to follow. Page and slip templates
    // of one kind share a list.
    QHash<QString, QStringList> allowed;
    allowed[QStringLiteral("invoice Head")] =
        engine + dates + store + client + words("logo info sequence");
    allowed[QStringLiteral("invoice Item")] =
        dates + words("quantity iquantity uom department description price unitprice category "
                      "discount tax1 tax2 "
                      "taxflags itaxflags");
    allowed[QStringLiteral("invoice Tail")] =
        dates + words("tax1 tax1name tax2 tax2name tax1total tax2total rounding subtotal total "
                      "outstanding due "
                      "exctotal exc1total exc2total invfoot1 invfoot2 cashier sequence number acc "
                      "client snapinfo "
                      "snapscan takeOutTendered takeOutChange");
    allowed[QStringLiteral("kitchen Head")] = engine + dates + words("client sequence");
    allowed[QStringLiteral("kitchen Item")] = words("quantity iquantity uom description");
    allowed[QStringLiteral("kitchen Tail")] = words("cashier");
    allowed[QStringLiteral("receipt Head")] = engine + dates + store + client + words("logo");
    allowed[QStringLiteral("receipt Item")] = words("description payment");
    allowed[QStringLiteral("receipt Tail")] =
        dates + words("tender change outstanding firstprint recfoot cashier");
    const QStringList cashUpHead =
        engine + store + words("logo date summary tax1name tax2name notice");
    allowed[QStringLiteral("cashup1 Head")] = cashUpHead;
    allowed[QStringLiteral("cashup1 Item")] = words("acc client invoiced received balance");
    allowed[QStringLiteral("cashup1 Tail")] = words("invoiced received balance");
    allowed[QStringLiteral("cashup2 Head")] = cashUpHead;
    allowed[QStringLiteral("cashup2 Item")] = words("number acc client amount cost tax1 tax2");
    allowed[QStringLiteral("cashup2 Tail")] = words("invoiced cost profit margin tax1 tax2");
    allowed[QStringLiteral("cashup3 Head")] = cashUpHead;
    allowed[QStringLiteral("cashup3 Item")] = words("number acc client type amount waits");
    allowed[QStringLiteral("cashup3 Tail")] = words("received");
    allowed[QStringLiteral("cashup4 Head")] = cashUpHead;
    allowed[QStringLiteral("cashup4 Item")] = words("type total amount");
    allowed[QStringLiteral("cashup4 Tail")] = words("total amount");
    allowed[QStringLiteral("cashup5 Head")] = cashUpHead;
    allowed[QStringLiteral("cashup5 Item")] = words("code description quantity cost sales visual");
    // An empty list allows no placeholder at all, so this tail may hold fixed text only. A key
    // that is not entered has the same effect, as with the journal's tail.
    allowed[QStringLiteral("cashup5 Tail")] = QStringList();
    // Written out instead of using the engine list, because the stock head does not allow
    // "number".
    allowed[QStringLiteral("stock Head")] =
        words("type printer auto printtime printdate date sp notes");
    allowed[QStringLiteral("stock Item")] = words("quantity uom description bgcolor");
    allowed[QStringLiteral("stock Tail")] = QStringList();
    allowed[QStringLiteral("order Head")] =
        engine + store + words("logo date company att phone fax email cell postal shipping");
    allowed[QStringLiteral("order Item")] = words("code description uom quantity mfcode");
    allowed[QStringLiteral("order Tail")] = QStringList();
    // The documents of one client account share the account head.
    const QStringList accountHead = engine + store + client + words("logo date");
    allowed[QStringLiteral("statement Head")] = accountHead;
    allowed[QStringLiteral("statement Item")] =
        dates + words("bgcolor description total amount quantity iquantity uom department "
                      "unitprice category discount tax1 tax2 taxflags itaxflags");
    allowed[QStringLiteral("statement Tail")] =
        words("total current day120 day90 day60 day30 statefoot1 statefoot2 statefoot3 handed");
    allowed[QStringLiteral("journal Head")] = accountHead;
    allowed[QStringLiteral("journal Item")] = words("date ref description amount crossref bgcolor");
    allowed[QStringLiteral("audit Head")] = accountHead;
    allowed[QStringLiteral("audit Item")] = words("date description quantity amount bgcolor");
    allowed[QStringLiteral("renewal Head")] = accountHead + words("description expiry");
    const QStringList periodHead = engine + store + words("logo summary date");
    allowed[QStringLiteral("monthend1 Head")] = periodHead;
    allowed[QStringLiteral("monthend1 Item")] =
        words("day date count invtotal rectotal invave recave");
    allowed[QStringLiteral("monthend1 Tail")] = words("count invtotal rectotal invave recave");
    allowed[QStringLiteral("monthend2 Head")] = periodHead;
    allowed[QStringLiteral("monthend2 Item")] = words("description value cost percent margin");
    allowed[QStringLiteral("monthend2 Tail")] = words("description value cost percent margin");
    allowed[QStringLiteral("monthend3 Head")] =
        periodHead + words("tax1name tax2name invtax1total invtax2total invexmtotal tax1total "
                           "tax2total total");
    allowed[QStringLiteral("monthend3 Item")] = words("description value percent");
    allowed[QStringLiteral("monthend3 Tail")] =
        words("rectotal disctotal badtotal inttotal total income tax1total tax2total tax1name "
              "tax2name");

    // Splits a path into folder, document name, part and ending: "TAX1/Cashup2Head.html" gives
    // "Cashup2" and "Head". The folder does not matter for the check, so sets in tax and language
    // folders are held to the same lists.
    static const QRegularExpression name(
        QStringLiteral("^(.*/)?([A-Za-z0-9]+?)(Head|Item|Tail)\\.(html|slip|slip40)$"));
    // Captures the bare name without the dollar sign. It ends at the first hyphen, which begins
    // the closing mark.
    static const QRegularExpression placeholder(QStringLiteral("<!--\\$([^-]+)-->"));
    const QString root =
        qEnvironmentVariable("CORVANE_DATA_DIR") + QStringLiteral("/share/Corvane/English");
    int files = 0;
    // The loop has no step of its own: next() in the body moves the iterator on, so it must be
    // called exactly once per round.
    for (QDirIterator it(
             root, {QStringLiteral("*.html"), QStringLiteral("*.slip"), QStringLiteral("*.slip40")},
             QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QRegularExpressionMatch m = name.match(path);
        // A template whose name does not end in one of the three parts fails the test rather than
        // being skipped.
        QVERIFY2(m.hasMatch(), qPrintable(path));
        const QString base = m.captured(2);
        static const QStringList accountDocs = {QStringLiteral("Statement"),
                                                QStringLiteral("Journal"), QStringLiteral("Audit"),
                                                QStringLiteral("Renewal")};
        // Numbered reports keep their number, so "Cashup2" becomes "cashup2" and gets its own
        // lists. Refund shares those of the receipt. A name not listed here is checked as an
        // invoice, so a new kind of document needs a branch here as well as its lists above.
        const QString kind = base.startsWith(QLatin1String("Cashup")) ||
                                     base.startsWith(QLatin1String("Monthend")) ||
                                     accountDocs.contains(base) || base == QLatin1String("Stock") ||
                                     base == QLatin1String("Order")
                                 ? base.toLower()
                             : base == QLatin1String("Kitchen") ? QStringLiteral("kitchen")
                             : base == QLatin1String("Receipt") || base == QLatin1String("Refund")
                                 ? QStringLiteral("receipt")
                                 : QStringLiteral("invoice");
        // value() returns an empty list for an unknown key and adds nothing to the table, so a
        // placeholder in such a part is reported.
        const QStringList known = allowed.value(kind + QLatin1Char(' ') + m.captured(3));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto p = placeholder.globalMatch(text); p.hasNext();) {
            const QString attribute = p.next().captured(1);
            QVERIFY2(known.contains(attribute),
                     qPrintable(path + QStringLiteral(": ") + attribute));
        }
        ++files;
    }
    // Without this, a wrong or unset CORVANE_DATA_DIR would find no files and the test would pass
    // with nothing checked.
    QVERIFY(files > 0);
}

void TemplatesTest::withoutAWindow_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("page") << QString();
    QTest::newRow("slip") << QStringLiteral("slip");
    QTest::newRow("40-column slip") << QStringLiteral("slip40");
}

// The renderer alone makes what the preview shows and prints, from the tax
// rates it is given rather than the application's; a missing template is
// reported to its owner, not to the cashier.
void TemplatesTest::withoutAWindow()
{
    QFETCH(QString, mode);
    DocStation station(qEnvironmentVariable("CORVANE_DATA_DIR"));
    // The mode is written before either side reads the document, so both work in the same one.
    // Empty means a page.
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), mode);
    const QString xml =
        fixture(QStringLiteral("invoice.xml")).remove(QStringLiteral("auto=\"print\""));

    DocRenderer renderer(QStringLiteral("Corvane"));
    // This renderer gets its rates and finishes its work before the station is given any, so the
    // 15.00% looked for below must come from the rates set here.
    renderer.setTaxes(0.15, 0);
    QVERIFY(renderer.read(xml));
    renderer.render();
    station.setTaxes(0.15, 0);
    station.engine().parseXml(xml);
    const DocRenderer& shown = station.engine().renderer();
    QCOMPARE(renderer.isSlip(), !mode.isEmpty());
    // HTML and slip bytes are compared in all three modes, so a difference between the two paths
    // shows up whichever output the mode uses.
    QCOMPARE(renderer.html(), shown.html());
    QCOMPARE(renderer.slipBytes(), shown.slipBytes());
    QVERIFY(renderer.html().contains(QStringLiteral("15.00%")));

    QStringList failures;
    // Set after the invoice was rendered, so the list counts only the failure provoked by the next
    // call.
    renderer.onFailure = [&failures](const QString& text) { failures << text; };
    // No set is named "Nothing". The head is the template reported, and only once, though the item
    // and tail templates are absent too.
    QVERIFY(!renderer.processDocument(QStringLiteral("Nothing"), renderer.documentElement()));
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains(QStringLiteral("/NothingHead.html")),
             qPrintable(failures.first()));
    // The failed document leaves an empty page, not the invoice rendered before it.
    QVERIFY(renderer.pageHtml().isEmpty());
    QCOMPARE(station.prompt.shown().size(), 0);
}

// The class is declared in a source file rather than a header, so the moc output has to be
// included after it.
QTEST_MAIN(TemplatesTest)
#include "tst_templates.moc"
