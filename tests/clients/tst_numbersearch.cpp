#include "ClientTill.h"

#include "DocPrint.h"
#include "HkListView.h"
#include "NumEntry.h"

#include <QTextBrowser>

#include <map>
#include <memory>

namespace {

// The till with a documents page that lists fixed numbers per period.
struct SearchTill : ClientTill
{
    std::map<int, QList<int>> invoices; // period -> numbers listed
    std::map<int, QList<int>> quotes;
    QList<int> periodsListed;

    void historyPeriod(int) override
    {
        const int period = comboBox5->currentIndex();
        periodsListed << period;
        for (auto [list, numbers] :
             {std::pair{InvoiceListView, &invoices}, std::pair{QuoteListView, &quotes}}) {
            list->clear();
            for (int n : (*numbers)[period])
                new QTreeWidgetItem(list, {QString::number(n)});
        }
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

private:
    void document(int number, const char* kind, const char* journal, const char* lines,
                  const char* description, double amount = 10, const char* serial = "");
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

// A completed document on account 10: its row, its posting in `journal`
// and one line in `lines`.
void NumberSearchTest::document(int number, const char* kind, const char* journal,
                                const char* lines, const char* description, double amount,
                                const char* serial)
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "Info) VALUES (?, '2026-03-10 12:00:00', 10, 'C', 0.15, 0, '')"),
        {number});
    sql(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, Rounding, "
                       "MyNumber, CrossRef) VALUES (10, ?, '2026-03-10 12:00:00', ?, 0, ?, 0)")
            .arg(QLatin1String(journal)),
        {QString::fromLatin1(kind), amount, number});
    sql(QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, MyDate, Quantity, Category, "
                       "Code, Price, Tax1, Tax2, Description, SerialNo) VALUES (?, ?, "
                       "'2026-03-10 12:00:00', 1, 'Inventory', 'W1', ?, 'Y', 'N', ?, ?)")
            .arg(QLatin1String(lines)),
        {number * 10, number, amount, QString::fromLatin1(description),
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
// and shown with its archived line.
void NumberSearchTest::archivedInvoice()
{
    document(40, "I", "JournalArchive", "InvoiceItemArchive", "ARCHIVED WIDGET");
    till->invoices[2] = {39, 40};
    typeNumber(QStringLiteral("40"));
    closePreview();
    till->invoiceSearch();

    QCOMPARE(utils->getAccountNumber(), 10);
    QCOMPARE(till->AccEdit->text(), QStringLiteral("10"));
    QCOMPARE(till->comboBox5->currentIndex(), 2);
    QVERIFY(!till->InvoiceListView->topLevelItem(0)->isSelected());
    QVERIFY(till->InvoiceListView->topLevelItem(1)->isSelected());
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
    document(41, "I", "Journal", "InvoiceItem", "OPEN WIDGET", 25);
    document(42, "I", "Journal", "InvoiceItem", "OTHER WIDGET", 7);
    till->invoices[0] = {41, 42};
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
    QTest::addColumn<int>("listedFrom"); // the first period that lists it; 5 none
    QTest::addColumn<int>("stops");
    QTest::newRow("last month: This Year") << 3 << 3;
    QTest::newRow("last year: Forever") << 4 << 4;
    QTest::newRow("listed nowhere") << 5 << 4;
}

// The periods are tried from "Today" on; the first that lists the invoice
// shows it and stays chosen.
void NumberSearchTest::periodsInOrder()
{
    QFETCH(int, listedFrom);
    QFETCH(int, stops);
    document(43, "I", "Journal", "InvoiceItem", "OLD WIDGET");
    for (int period = listedFrom; period <= 4; ++period)
        till->invoices[period] = {43};
    typeNumber(QStringLiteral("43"));
    if (listedFrom <= 4)
        closePreview();
    till->invoiceSearch();

    QCOMPARE(till->comboBox5->currentIndex(), stops);
    QCOMPARE(till->periodsListed.mid(till->periodsListed.size() - (stops + 1)),
             QList<int>({0, 1, 2, 3, 4}).mid(0, stops + 1));
    QCOMPARE(previewText.contains(QStringLiteral("OLD WIDGET")), listedFrom <= 4);
}

// A quote is found by its posting and shown as a quote.
void NumberSearchTest::quote()
{
    document(44, "Q", "Journal", "InvoiceItem", "QUOTED WIDGET");
    document(45, "I", "Journal", "InvoiceItem", "SOLD WIDGET");
    till->quotes[1] = {44};
    till->invoices[1] = {44};
    typeNumber(QStringLiteral("44"));
    closePreview();
    till->quoteSearch();

    QCOMPARE(utils->getAccountNumber(), 10);
    QCOMPARE(till->comboBox5->currentIndex(), 1);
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

QTEST_MAIN(NumberSearchTest)
#include "tst_numbersearch.moc"
