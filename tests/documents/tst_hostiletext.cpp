/*
 * Stores a hostile text as a client's name and as the middle line of a three-line invoice, then
 * checks what the documents made from them show. The invoice markup is built once and read into
 * one DocRenderer, which is rendered in mode 3 for the page and the e-mail and again in mode 1 for
 * the slip's bytes; the report is read from the database apart from that. HTML results are judged
 * through shownOf(), so a text that was not escaped turns up as missing characters or as a link.
 */
#include "Config.h"
#include "Db.h"
#include "DocRenderer.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkRichText.h"
#include "OpenInvoicesReport.h"
#include "Reporter.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// The text a page shows, and whether any of it is a link.
struct Shown
{
    QString text;
    bool link = false;
};

// Qt parses the page, so an escaped angle bracket comes back as the typed character, while a bare
// tag would vanish from the text.
Shown shownOf(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    Shown shown{doc.toPlainText()};
    // Plain text has lost its links; they survive in the character format of the fragments, so the
    // fragments of each block are looked through and one anchor is enough to set the flag.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            shown.link = shown.link || it.fragment().charFormat().isAnchor();
    }
    return shown;
}

} // namespace

// Hostile texts typed as a client's name and as a sold line, through every
// document made from them: the invoice page, the e-mail, the slip and the
// report viewer's pages. Each shows the text as typed (control characters
// left out), adds no markup, and loses nothing after it.
class HostileTextTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void documents_data();
    void documents();

private:
    void exec(const QString& sql, const QVariantList& values);
};

void HostileTextTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    db.writeConnectionSettings();
    exec(QStringLiteral("UPDATE SysInfo SET TaxMode='I', Tax1=0.15, Tax2=0, Rounding=0"), {});
    newUtility();
    utils->setWorkTableNames(QStringLiteral("Jo"));
}

void HostileTextTest::cleanup()
{
    closeShop(false);
}

void HostileTextTest::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = Db::exec(sql, values);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
}

void HostileTextTest::documents_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    const auto row = [](const char* name, const QString& typed, const QString& shown) {
        QTest::newRow(name) << typed << shown;
    };
    const QString link = QStringLiteral("<a href=\"http://evil.example/pay\">PAY HERE</a>");
    row("live link", link, link);
    const QString font = QStringLiteral("<font size=7 color=red>PAID IN FULL</font>");
    row("font tag", font, font);
    const QString quotes = QStringLiteral("Tom & \"Jerry's\" <b>");
    row("entities and quotes", quotes, quotes);
    row("placeholder text", QStringLiteral("<!--$total-->"), QStringLiteral("<!--$total-->"));
    // The two escape characters go and the characters after them stay as plain text. They are
    // joined on as QChar because in a single literal the d after \x1b would be read as one more
    // hex digit.
    row("escape and printer reset",
        QStringLiteral("BOLT") + QChar(0x1b) + QStringLiteral("@M6") + QChar(0x1b) +
            QStringLiteral("d"),
        QStringLiteral("BOLT@M6d"));
    row("start of heading", QStringLiteral("NUT") + QChar(0x01) + QStringLiteral("S"),
        QStringLiteral("NUTS"));
    // Nothing here is left out, so typed and shown are equal; the e and its combining accent must
    // stay two characters. The text does not fit Latin-1, which matters for the slip below.
    const QString unicode = QStringLiteral("CAF\u00c9 \u202eREVO\u202c e\u0301 \U0001F355");
    row("right-to-left override, combining mark, emoji", unicode, unicode);
}

void HostileTextTest::documents()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Lines are printed upper-cased.
    const QString line = shown.toUpper();

    exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (300, ?)"), {typed});
    exec(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2) "
                        "VALUES (7001, '2026-03-14 09:15:00', 300, 'P', 0.15, 0)"),
         {});
    // The typed text stands between two plain lines, so a tag or comment opened by it and
    // swallowing what follows would take LAST LINE with it.
    const QStringList descriptions = {QStringLiteral("FIRST LINE"), typed,
                                      QStringLiteral("LAST LINE")};
    // Prices are 10, 20 and 30 at quantity 1, which gives the 60.00 looked for in each document.
    for (int i = 0; i < descriptions.size(); ++i)
        exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, "
                            "Code, Price, Tax1, Tax2, Description) VALUES (7001, "
                            "'2026-03-14 09:14:30', 1, 'Inventory', 'C1', ?, 'Y', 'N', ?)"),
             {10.0 * (i + 1), descriptions.at(i)});

    const QString markup = utils->buildInvoice(7001, false, 0, nullptr, nullptr, nullptr);
    QVERIFY(!markup.isEmpty());
    DocRenderer doc(QStringLiteral("Corvane"));
    doc.setTaxes(0.15, 0);
    QVERIFY(doc.read(markup));

    // The page and the e-mail made from it.
    doc.setMode(3);
    doc.render();
    for (const QString& html : {doc.html(), DocRenderer::mailHtml(doc.html())}) {
        const Shown page = shownOf(html);
        QVERIFY2(page.text.contains(shown), qPrintable(page.text));
        QVERIFY2(page.text.contains(line), qPrintable(page.text));
        QVERIFY(page.text.contains(QStringLiteral("LAST LINE")));
        QVERIFY(page.text.contains(QStringLiteral("60.00")));
        QVERIFY(!page.link);
    }

    // The slip's printer bytes.
    doc.setMode(1);
    doc.render();
    const QByteArray slip = doc.slipBytes();
    // toLatin1() puts a substitute for what Latin-1 lacks, so the round trip differs for the emoji
    // row and the exact bytes are asked for just where the slip can hold them.
    if (QString::fromLatin1(shown.toLatin1()) == shown)
        QVERIFY2(slip.contains(shown.toLatin1()), slip.constData());
    QVERIFY(slip.contains("LAST LINE"));
    QVERIFY(slip.contains("60.00"));
    // M6 is part of the search so that an escape and @ sent by the slip for its own use would not
    // match.
    QVERIFY(!slip.contains("\x1b@M6"));

    // The report viewer's list and pages.
    QList<OpenInvoicesReport::Row> rows;
    QVERIFY(!OpenInvoicesReport::read(&rows).lastError().isValid());
    Reporter viewer;
    QVERIFY(viewer.parseXml(OpenInvoicesReport::markup(rows)));
    QCOMPARE(viewer.shownRows().size(), 1);
    QCOMPARE(viewer.shownRows().first()->text(1), shown);
    viewer.printPage();
    const Shown pages = shownOf(viewer.tableView->text());
    QVERIFY2(pages.text.contains(shown), qPrintable(pages.text));
    QVERIFY(pages.text.contains(QStringLiteral("60.00")));
    QVERIFY(!pages.link);
}

QTEST_MAIN(HostileTextTest)
#include "tst_hostiletext.moc"
