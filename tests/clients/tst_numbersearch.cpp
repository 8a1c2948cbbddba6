#include "ClientTill.h"

#include "DocPrint.h"
#include "HkListView.h"
#include "NumEntry.h"
#include "Sale.h"

#include <QTextBrowser>

#include <memory>

namespace {

// The till, noting each period its documents page lists.
struct SearchTill : ClientTill
{
    QList<int> periodsListed;

    void historyPeriod(int period) override
    {
        periodsListed << comboBox5->currentIndex();
        ClientTill::historyPeriod(period);
    }
};

} // namespace

// Documents found by serial, invoice or quote number, with Jo logged in,
// client SMITH on account 10 and documents previewed.
class NumberSearchTest : public ShopFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void archivedInvoice();
    void openInvoiceInPayList();
    void periodsInOrder_data();
    void periodsInOrder();
    void quote();
    void notFound_data();
    void notFound();
    void serialLiveFirst();
    void serialPrintedAsIssued();

private:
    // A completed document on account 10, paid unless it is an open
    // invoice, dated `when` (the clock stands at Saturday 2026-03-14 10:30).
    void document(int number, const char* kind, const char* journal, const char* lines,
                  const char* description, double amount = 10, const char* serial = "",
                  const char* when = "2026-03-10 12:00:00", bool open = false);
    void typeNumber(const QString& number);
    // The next preview is closed; its text is kept in previewText.
    void closePreview();

    std::unique_ptr<SearchTill> till;
    QString previewText;
};

void NumberSearchTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop({{5, "JO'S CASH"}, {10, "SMITH"}});
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("slip"));
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
    sql(QStringLiteral("UPDATE Personel SET ViewDocuments='Y' WHERE Name='Jo'"));
    login();
    till = std::make_unique<SearchTill>();
    previewText.clear();
}

void NumberSearchTest::cleanup()
{
    till.reset();
    closeShop();
}

void NumberSearchTest::document(int number, const char* kind, const char* journal,
                                const char* lines, const char* description, double amount,
                                const char* serial, const char* when, bool open)
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "Info) VALUES (?, ?, 10, 'C', 0.15, 0, '')"),
        {number, QString::fromLatin1(when)});
    sql(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, Rounding, "
                       "MyNumber, CrossRef) VALUES (10, ?, ?, ?, 0, ?, ?)")
            .arg(QLatin1String(journal)),
        {QString::fromLatin1(kind), QString::fromLatin1(when), amount, number, open ? 0 : 99});
    sql(QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, MyDate, Quantity, Category, "
                       "Code, Price, Tax1, Tax2, Description, SerialNo) VALUES (?, ?, "
                       "?, 1, 'Inventory', 'W1', ?, 'Y', 'N', ?, ?)")
            .arg(QLatin1String(lines)),
        {number * 10, number, QString::fromLatin1(when), amount, QString::fromLatin1(description),
         QString::fromLatin1(serial)});
}

void NumberSearchTest::typeNumber(const QString& number)
{
    prompt->answerDialog([number](QDialog& d) {
        auto* pad = qobject_cast<NumEntry*>(&d);
        if (!pad)
            return int(QDialog::Rejected);
        pad->lineEdit1->setText(number);
        return int(QDialog::Accepted);
    });
}

void NumberSearchTest::closePreview()
{
    prompt->answerDialog([this](QDialog& d) {
        if (auto* preview = qobject_cast<DocPrint*>(&d))
            previewText = preview->view->toPlainText();
        return 0;
    });
}

// An invoice archived by a cash-up is found through the journal archive
// and shown with its archived line, in the first period that lists it.
void NumberSearchTest::archivedInvoice()
{
    document(39, "I", "JournalArchive", "InvoiceItemArchive", "OLDER WIDGET", 10, "",
             "2026-03-03 12:00:00");
    document(40, "I", "JournalArchive", "InvoiceItemArchive", "ARCHIVED WIDGET", 10, "",
             "2026-03-03 12:00:00");
    typeNumber(QStringLiteral("40"));
    closePreview();
    till->invoiceSearch();

    QCOMPARE(utils->getAccountNumber(), 10);
    QCOMPARE(till->AccEdit->text(), QStringLiteral("10"));
    QCOMPARE(till->comboBox5->currentIndex(), 2);
    QCOMPARE(till->InvoiceListView->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem* row = till->InvoiceListView->topLevelItem(i);
        QCOMPARE(row->isSelected(), row->text(0) == QLatin1String("40"));
    }
    QVERIFY2(previewText.contains(QStringLiteral("ARCHIVED WIDGET")), qPrintable(previewText));
    QCOMPARE(utils->getSalesMode(), 0);
    // Not in the pay list: the documents page comes to the front.
    QCOMPARE(till->TabWidget2->currentWidget(), till->tab_5);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal")).toInt(), 0);
}

// An open invoice is selected in the pay list with the amount due for it,
// the receipt page in front.
void NumberSearchTest::openInvoiceInPayList()
{
    // Open invoices of any date are listed under "Today".
    document(41, "I", "Journal", "InvoiceItem", "OPEN WIDGET", 25, "", "2025-01-05 12:00:00", true);
    document(42, "I", "Journal", "InvoiceItem", "OTHER WIDGET", 7, "", "2026-03-10 12:00:00", true);
    typeNumber(QStringLiteral("41"));
    closePreview();
    till->invoiceSearch();

    QCOMPARE(till->PayListView->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem* row = till->PayListView->topLevelItem(i);
        QCOMPARE(row->isSelected(), row->text(0) == QLatin1String("41"));
    }
    QCOMPARE(till->CurBalEdit->text(), utils->numStr(25, 2, true));
    QCOMPARE(till->TabWidget2->currentWidget(), till->tab_4);
    QCOMPARE(till->comboBox5->currentIndex(), 0);
    QVERIFY(previewText.contains(QStringLiteral("OPEN WIDGET")));
}

void NumberSearchTest::periodsInOrder_data()
{
    QTest::addColumn<QString>("journal"); // where the paid invoice's posting is
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("stops"); // the first period that lists it
    QTest::newRow("today") << "Journal"
                           << "2026-03-14 09:00:00" << 0;
    QTest::newRow("Sunday: This Week") << "Journal"
                                       << "2026-03-08 00:00:00" << 1;
    QTest::newRow("Saturday before: This Month") << "Journal"
                                                 << "2026-03-07 23:59:59" << 2;
    QTest::newRow("last month: This Year") << "Journal"
                                           << "2026-02-10 12:00:00" << 3;
    QTest::newRow("last year: Forever") << "Journal"
                                        << "2025-12-31 23:59:59" << 4;
    QTest::newRow("archived today: This Week") << "JournalArchive"
                                               << "2026-03-14 09:00:00" << 1;
    QTest::newRow("archived last year: Forever") << "JournalArchive"
                                                 << "2025-06-01 12:00:00" << 4;
}

// The periods are tried from "Today" on, as the documents page lists them;
// the first that lists the invoice shows it and stays chosen.
void NumberSearchTest::periodsInOrder()
{
    QFETCH(QString, journal);
    QFETCH(QString, when);
    QFETCH(int, stops);
    const QByteArray table = journal.toLatin1();
    const QByteArray day = when.toLatin1();
    document(43, "I", table.constData(),
             journal == QLatin1String("Journal") ? "InvoiceItem" : "InvoiceItemArchive",
             "OLD WIDGET", 10, "", day.constData());
    typeNumber(QStringLiteral("43"));
    closePreview();
    till->invoiceSearch();

    QCOMPARE(till->comboBox5->currentIndex(), stops);
    QCOMPARE(till->periodsListed.mid(till->periodsListed.size() - (stops + 1)),
             QList<int>({0, 1, 2, 3, 4}).mid(0, stops + 1));
    QVERIFY2(previewText.contains(QStringLiteral("OLD WIDGET")), qPrintable(previewText));
}

// A quote is found by its posting and shown as a quote.
void NumberSearchTest::quote()
{
    document(44, "Q", "Journal", "InvoiceItem", "QUOTED WIDGET", 10, "", "2026-03-09 12:00:00");
    document(45, "I", "Journal", "InvoiceItem", "SOLD WIDGET");
    typeNumber(QStringLiteral("44"));
    closePreview();
    till->quoteSearch();

    QCOMPARE(utils->getAccountNumber(), 10);
    QCOMPARE(till->comboBox5->currentIndex(), 1);
    QCOMPARE(till->QuoteListView->topLevelItemCount(), 1);
    QVERIFY(till->QuoteListView->topLevelItem(0)->isSelected());
    QCOMPARE(utils->getSalesMode(), 1);
    QVERIFY(previewText.contains(QStringLiteral("QUOTED WIDGET")));
    // An invoice number is no quote.
    typeNumber(QStringLiteral("45"));
    prompt->answerMessage(0);
    till->quoteSearch();
    QCOMPARE(prompt->lastText(), QStringLiteral("Could not find any matching Quote # 45"));
}

void NumberSearchTest::notFound_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("unknown") << "46"
                             << "Could not find any matching Invoice # 46";
    QTest::newRow("past an int") << "99999999999"
                                 << "Could not find any matching Invoice # 99999999999";
    QTest::newRow("a quote's number") << "47"
                                      << "Could not find any matching Invoice # 47";
}

void NumberSearchTest::notFound()
{
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    document(47, "Q", "Journal", "InvoiceItem", "QUOTED WIDGET");
    typeNumber(typed);
    if (!warning.isEmpty())
        prompt->answerMessage(0);
    till->invoiceSearch();
    QCOMPARE(prompt->shown().size(), warning.isEmpty() ? 1 : 2);
    if (!warning.isEmpty()) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Error"));
        QCOMPARE(prompt->lastText(), warning);
    }
    QCOMPARE(utils->getAccountNumber(), -1);
    QCOMPARE(till->statBar->currentMessage(), QString());
}

// A serial number in both the live lines and the archive: the live one's
// invoice is shown; a quote in the text finds nothing.
void NumberSearchTest::serialLiveFirst()
{
    document(48, "I", "JournalArchive", "InvoiceItemArchive", "ARCHIVED DRILL", 10, "SN-1");
    document(49, "I", "Journal", "InvoiceItem", "LIVE DRILL", 10, "SN-1");
    prompt->answerText(QStringLiteral("SN-1"));
    closePreview();
    till->serialSearch();
    QCOMPARE(prompt->shown().first().text, QStringLiteral("Enter serial number."));
    QCOMPARE(prompt->shown().first().caption, QStringLiteral("Corvane"));
    QVERIFY(previewText.contains(QStringLiteral("LIVE DRILL")));
    QCOMPARE(utils->getAccountNumber(), -1);

    previewText.clear();
    prompt->answerText(QStringLiteral("X' OR '1'='1"));
    prompt->answerMessage(0);
    till->serialSearch();
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Could not find any matching serial number X' OR '1'='1"));
    QVERIFY(previewText.isEmpty());
}

// A refund found by a serial number prints as the refund it was issued as,
// though the till is taking a quote; the till stays on its quote.
void NumberSearchTest::serialPrintedAsIssued()
{
    document(50, "RF", "Journal", "InvoiceItem", "RETURNED DRILL", -10, "SN-RF");
    utils->setQuoteMode(true);
    prompt->answerText(QStringLiteral("SN-RF"));
    int printedAs = -1;
    prompt->answerDialog([&printedAs](QDialog&) {
        printedAs = utils->getSalesMode();
        return 0;
    });
    till->serialSearch();
    QCOMPARE(printedAs, int(SalesMode::Refund));
    QCOMPARE(utils->getSalesMode(), int(SalesMode::Quote));
}

QTEST_MAIN(NumberSearchTest)
#include "tst_numbersearch.moc"
