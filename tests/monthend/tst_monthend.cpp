/*
 * Qt Test cases that hold the month end and analysis pages against amounts worked out by hand and
 * against what invoices, credit notes and cash-ups printed. Some tests run the whole worker
 * through monthEnd, analysis or cashDate with queued dialog answers; others build a document
 * straight from the work tables that fill makes. Rows come from shop, post, line, invoice and
 * receipt, or from the till's own issuing where its posting matters. A recording engine keeps each
 * document's text in parsed, and the preview answers copy it to shown. Answers must be queued
 * before the call that opens the dialogs, and the department page is built before the tax page,
 * which takes its interest.
 */
#include "LogCapture.h"
#include "Money.h"
#include "DbFailure.h"
#include "CashUpDocs.h"
#include "Config.h"
#include "DailyTakingsDoc.h"
#include "DateDialog.h"
#include "Db.h"
#include "DepartmentIncomeDoc.h"
#include "DepartmentPaysReport.h"
#include "ClientExpenditureReport.h"
#include "DocPrint.h"
#include "Globals.h"
#include "IssuedDocuments.h"
#include "PeriodDoc.h"
#include "PostedTotals.h"
#include "StatementDoc.h"
#include "TaxTotalsDoc.h"
#include "MarkupText.h"
#include "TestCups.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

namespace {

using MarkupText::body;
using MarkupText::element;
using MarkupText::values;

// 2024 is a leap year, so february.addDays(28) is the 29th, the last day of the month. The tests
// use that sum as the inclusive end of the range.
const QDate february(2024, 2, 1);

// Gives a 2024 moment in the database's own text form, at 10:00 in February unless told otherwise.
// The second argument is the hour and the month comes last: at(31, 23, 59, 1) is the last minute
// of January, at(1, 0, 0, 3) the first moment of March.
QString at(int day, int hour = 10, int minute = 0, int month = 2)
{
    return Db::dateTimeText(QDateTime(QDate(2024, month, day), QTime(hour, minute)));
}

// Cuts the head element out of a document with its indent and its closing line. The search for the
// closing mark starts at the top of the text, so it relies on the head being the first element
// closed that way; the 5 is the four characters of the mark and the newline after it.
QString headOf(const QString& doc)
{
    const qsizetype from = doc.indexOf(QLatin1String("  <head"));
    return doc.mid(from, doc.indexOf(QLatin1String("  />")) + 5 - from);
}

// The preview the program uses, keeping the text of every document it read.
class RecordingEngine : public DocOutput
{
public:
    // The list belongs to the caller and is only pointed at, so it must outlive the engine.
    explicit RecordingEngine(QStringList* texts) : texts(texts) {}

    // The text is stored before the preview reads it, so by the time the preview's dialog runs,
    // the last entry of the list is the document on show. answerPreviews depends on this order.
    void parseXml(const QString& xml) override
    {
        *texts << xml;
        preview.parseXml(xml);
    }
    // The dialog that opens is the inner DocPrint and not this wrapper, which is why
    // answerPreviews can cast the dialog it gets to DocPrint.
    int exec(bool limit) override { return preview.exec(limit); }
    QString getEmail() const override { return preview.getEmail(); }
    void openDrawer() override { preview.openDrawer(); }
    void setPreview(int width, int height, int zoom) override
    {
        preview.setPreview(width, height, zoom);
    }

private:
    // Not owned: points at the test's parsed list, which the engines made by the factory share.
    QStringList* texts;
    DocPrint preview{QStringLiteral("Corvane")};
};

} // namespace

// Month end and analysis: the worker and its three documents.
class MonthEndTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each data row, not just once per function, so the
    // rows of one table don't see each other's postings.
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data, which supplies its rows.
    // Renaming one without the other leaves QFETCH without its columns.
    void monthEnd_data();
    void monthEnd();
    void analysisAsksTwoDays();
    void failures_data();
    void failures();

    void heads();
    void dailyTakings_data();
    void dailyTakings();
    void departmentIncome();
    void departmentsWithoutInvoices();
    void wholeUnitsNeverCut();
    void taxSplit_data();
    void taxSplit();
    void taxAsIssued_data();
    void taxAsIssued();
    void creditNotesInTheMonth();
    void oneInvoicedPerRun();
    void departmentIncomeAsIssued_data();
    void departmentIncomeAsIssued();
    void monthOfPrintedDocuments_data();
    void monthOfPrintedDocuments();
    void payments_data();
    void payments();
    void documentCountsWherePosted();
    void pagesAsPrinted_data();
    void pagesAsPrinted();
    void documentsKeepTheirTerms_data();
    void documentsKeepTheirTerms();
    void monthSwitchedOnDay20();

    void shippedTemplates_data();
    void shippedTemplates();
    void templatesShowEveryAttribute();

private:
    // Rates are fractions (0.15 is 15 percent), taxMode is "I" for prices that include tax or "E"
    // for prices that exclude it, and unit is the cash unit in cents, 0 for none.
    void shop(const char* taxMode, double tax1, double tax2, int unit = 0);
    void post(int acc, const char* code, const QString& when, double amount, int number,
              double rounding = 0, bool archived = false);
    // A line; a null category is none (a deposit charged).
    void line(int inv, const QString& when, const QString& department, double price, double cost,
              const char* flags, const char* category = "Inventory");
    // An invoice row with its stored rates, its posting and its lines.
    void invoice(int number, const QString& when, double rate1, double rate2, double amount);
    // The kinds are given by position: cash, card, cheque, EFT, coupon, bad debt. A shorter list
    // leaves the rest at 0.
    void receipt(int number, const QString& when, const QList<double>& kinds,
                 const char* code = "R");
    void fill(const QDate& first, const QDate& last);
    bool workTablesPresent();
    // Answers the next previews, keeping what each showed.
    void answerPreviews(int count);

    // Borrowed from the fixture's utils and renewed by each call of shop, so a test must not keep
    // its own copy of the pointer across such a call. Null outside a running test.
    Utility* u = nullptr;
    QStringList parsed; // every document the engine read
    QStringList shown;  // the documents whose previews were shown
};

// Puts a new shop under each row: database first, then the shop opened on it, then the fixed
// clock, the connection settings and a shop with one inclusive tax of 15 percent. Tests that need
// other terms call shop again.
void MonthEndTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    // heads() expects this very moment as the printtime and printdate of its documents, so moving
    // the clock here changes its expected texts.
    env->clock = QDateTime(QDate(2024, 3, 5), QTime(18, 30));
    db.writeConnectionSettings();
    shop("I", 0.15, 0);
    // One test object serves the whole run, so the lists would otherwise still hold the documents
    // of the previous row.
    shown.clear();
    parsed.clear();
    // A work table left behind would make the next one wait: fail, not hang.
    env->onSleep = [this](int) {
        // qFail only records the failure and returns to the wait, so the tables are dropped as
        // well; otherwise the waiting code would find them still there and sleep again.
        QTest::qFail("a work table was waited for", __FILE__, __LINE__);
        u->dropTempTables();
    };
}

// Drops the work tables while the database is still open, then forgets the borrowed Utility before
// the shop is closed. The null test covers an init that stopped before shop had set u.
void MonthEndTest::cleanup()
{
    if (u)
        u->dropTempTables();
    u = nullptr;
    closeShop();
}

// Changes the shop's terms and starts a new Utility under them. Tests call it again in mid-run to
// switch tax mode, rates or cash unit; rows already in the database stay, and only the settings
// row is rewritten.
void MonthEndTest::shop(const char* taxMode, double tax1, double tax2, int unit)
{
    // The settings row is written before newUtility below, because the tests count on the new
    // mode, rates and unit holding from that call on. The ampersand in the shop's name makes the
    // documents prove their escaping.
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1=?, Tax2=?, Tax1Name='VAT', "
                       "Tax2Name='LEVY', Rounding=?, ALINE1='Shop & Co', ALINE2='', ALINE3='', "
                       "ALINE4='', ALINE5='', ALINE6='', ALINE7=''"),
        {QString::fromLatin1(taxMode), tax1, tax2, unit});
    // The factory captures this, not a particular engine: each engine it makes appends to the same
    // parsed list, so the order of documents is kept across several previews.
    DocOutput::setFactory([this] { return new RecordingEngine(&parsed); });
    newUtility();
    u = utils;
    // The login comes before the work table names, which are formed from it. The names are what
    // tempTable and tempJTable hold when workTablesPresent looks for them.
    setLogin(QStringLiteral("Admin"));
    u->setWorkTableNames(u->getLogin());
}

void MonthEndTest::post(int acc, const char* code, const QString& when, double amount, int number,
                        double rounding, bool archived)
{
    sql(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, MyNumber, "
                       "Rounding) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(archived ? QLatin1String("JournalArchive") : QLatin1String("Journal")),
        {acc, QString::fromLatin1(code), when, amount, number, rounding});
}

// Adds one line of quantity 1. flags needs two characters, one per tax: "YN" is taxed by the first
// and not by the second, "NN" is exempt. The line is not tied to a posting here, so a test may
// leave an invoice without lines or give a line another day than its document.
void MonthEndTest::line(int inv, const QString& when, const QString& department, double price,
                        double cost, const char* flags, const char* category)
{
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, "
                       "Department, Code, Cost, Price, Description, Tax1, Tax2) "
                       "VALUES (?, ?, 1, ?, ?, 'C', ?, ?, 'ITEM', ?, ?)"),
        {inv, when,
         category ? QVariant(QString::fromLatin1(category))
                  : QVariant(QMetaType::fromType<QString>()),
         department, cost, price, QString(QLatin1Char(flags[0])), QString(QLatin1Char(flags[1]))});
}

// Stores the rates the invoice was issued with, which may differ from the shop's present ones, and
// posts it as a sale on account 1. The amount is not worked out from the lines, so a test that
// compares postings with lines must pass a matching figure.
void MonthEndTest::invoice(int number, const QString& when, double rate1, double rate2,
                           double amount)
{
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2) "
                       "VALUES (?, ?, 1, 'C', ?, ?)"),
        {number, when, rate1, rate2});
    // The code is fixed to a sale. Tests that want a credit note or a quote change Description in
    // the journal afterwards.
    post(1, "I", when, amount, number);
}

// Writes the receipt row and its posting, which carries the sum of the kinds with the sign turned:
// {100, 20} posts -120, and a payout of {-17.39} posts 17.39. The code may be changed to "VR" to
// make a voided receipt. At most six kinds have a column.
void MonthEndTest::receipt(int number, const QString& when, const QList<double>& kinds,
                           const char* code)
{
    // value() gives 0 for a position past the end of the list, so {115} is 115 in cash and nothing
    // in the other five columns.
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "CardAmount, ChequeAmount, EFTAmount, CouponAmount, BadDebtAmount) "
                       "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"),
        {number, when, kinds.value(0), kinds.value(1), kinds.value(2), kinds.value(3),
         kinds.value(4), kinds.value(5)});
    double total = 0;
    for (double k : kinds)
        total += k;
    post(1, code, when, -total, number);
}

// The work tables as the worker fills them.
void MonthEndTest::fill(const QDate& first, const QDate& last)
{
    // Both days count in full. The range's end is the exclusive one, as the conditions
    // MyDate>=from and MyDate<to in monthOfPrintedDocuments show, so a posting at 15:30 on the
    // last day is still inside.
    const Db::Range range = Db::daysRange(first, last);
    QVERIFY(u->makePeriodTables(range.from, range.to));
}

// Tells whether the tables exist by trying to read them: a query on a missing table fails and
// isn't active. One table without the other gives false, with a warning in the test output, so a
// half-finished fill or drop can be told from a full one.
bool MonthEndTest::workTablesPresent()
{
    const bool lines = Db::exec(QStringLiteral("SELECT COUNT(*) FROM ") + u->tempTable).isActive();
    const bool journal =
        Db::exec(QStringLiteral("SELECT COUNT(*) FROM ") + u->tempJTable).isActive();
    if (lines != journal)
        qWarning("only one work table is there");
    return lines && journal;
}

// Queues one answer per expected preview; nothing runs until the code under test opens a dialog.
// Queue them after the answers to any date pickers that come first, and ask for the exact number,
// since failures() checks that no answer is left over.
void MonthEndTest::answerPreviews(int count)
{
    for (int i = 0; i < count; ++i)
        prompt->answerDialog([this](QDialog& d) {
            if (!qobject_cast<DocPrint*>(&d))
                QTest::qFail("not a preview", __FILE__, __LINE__);
            // The engine has just stored the text of this preview, so the last entry is the
            // document on show. With nothing parsed, value() gives an empty string instead of
            // reading outside the list.
            shown << parsed.value(parsed.size() - 1);
            return 0;
        });
}

// The two printer modes differ here in one attribute: the head's logo holds the image tag in logo
// mode and is empty otherwise.
void MonthEndTest::monthEnd_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("logo mode") << QStringLiteral("logo");
    QTest::newRow("page mode") << QString();
}

// February of a leap year from the menu: the 1st to the 29th as whole days,
// three previews in order, one log row, no work table and no wait cursor
// left.
void MonthEndTest::monthEnd()
{
    QFETCH(QString, mode);
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), mode);
    sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES ('HARDWARE', 1)"));
    // Invoices 49 and 51 lie one minute before the month and at the first moment after it. If
    // either slipped in, the 115.00 expected on the three pages would become 122.00 or 124.00.
    invoice(49, at(31, 23, 59, 1), 0.15, 0, 7);
    line(49, at(31, 23, 59, 1), QStringLiteral("HARDWARE"), 7, 1, "YN");
    invoice(50, at(29, 15, 30), 0.15, 0, 115);
    line(50, at(29, 15, 30), QStringLiteral("HARDWARE"), 115, 60, "YN");
    receipt(60, at(29, 15, 31), {115});
    invoice(51, at(1, 0, 0, 3), 0.15, 0, 9);
    line(51, at(1, 0, 0, 3), QStringLiteral("HARDWARE"), 9, 1, "YN");

    prompt->answerDialog([](QDialog& d) {
        auto& picker = static_cast<DateDialog&>(d);
        // The month picker shows a single date field; the first one is hidden but still holds the
        // date that is read. This tells it apart from the analysis pickers, where dateEdit1 is
        // visible.
        if (picker.windowTitle() != QLatin1String("Month End") || !picker.dateEdit1->isHidden())
            QTest::qFail("not the month picker", __FILE__, __LINE__);
        // A day in the middle of the month on purpose: the run must widen it to the whole of
        // February, as the summary and the log row below confirm.
        picker.dateEdit1->setDate(QDate(2024, 2, 17));
        return 0; // closed: the date shown counts
    });
    answerPreviews(3);
    u->monthEnd();

    QCOMPARE(shown.size(), 3);
    // Equal lists mean that no document was read without being shown and that the previews came in
    // the order they were made.
    QCOMPARE(parsed, shown);
    const QString logo =
        mode == QLatin1String("logo") ? QStringLiteral("<img src=PrintLogo>") : QString();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(
            values(shown[i], "head", "type summary logo"),
            QStringList{
                QStringLiteral("monthend%1|2024-02-01 00:00:00 - 2024-02-29 23:59:59|").arg(i + 1) +
                logo});
    // February has 29 days but a single item is written, for the one day with an invoice.
    QCOMPARE(values(shown[0], "item", "day count invtotal rectotal"),
             QStringList{QStringLiteral("29|1|115.00|115.00")});
    // The interest item has no cost attribute, hence the empty last field. The nameless item at
    // the end stands for lines without a department and is written even when it is zero.
    QCOMPARE(values(shown[1], "item", "description value cost"),
             (QStringList{QStringLiteral("Interest On Arrears|0.00|"),
                          QStringLiteral("HARDWARE|115.00|60.00"), QStringLiteral("|0.00|0.00")}));
    // The price includes 15 percent, so the tax in 115.00 is 115 x 15 / 115 = 15.00 and the total
    // stays 115.00.
    QCOMPARE(values(shown[2], "head", "invtax1total tax1total total"),
             QStringList{QStringLiteral("115.00|15.00|115.00")});
    // The log keeps the login in capitals and names the first of the month, not the 17th that was
    // picked.
    QCOMPARE(rows(QStringLiteral("SELECT Action, Who, Info, Status FROM Actions")),
             QStringList{QStringLiteral("MONTH END|ADMIN|FOR THE MONTH 2024-02-01|0")});
    QVERIFY(!workTablesPresent());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The analysis asks two days on one picker; an end before the start
// selects nothing, and the three documents still come, with zeros.
void MonthEndTest::analysisAsksTwoDays()
{
    // The invoice is dated the 11th, between the two days picked the wrong way round. Were the run
    // to swap them, its 20.00 would show up in the zeros expected below.
    invoice(50, at(11), 0.15, 0, 20);
    // Filled by the second picker's answer, which runs inside analysis() below, so the local is
    // still alive when it is written through the reference.
    QDate startShown;
    prompt->answerDialog([](QDialog& d) {
        auto& picker = static_cast<DateDialog&>(d);
        if (picker.windowTitle() != QLatin1String("Start Date for Analysis") ||
            picker.dateEdit1->isHidden())
            QTest::qFail("not the start picker", __FILE__, __LINE__);
        picker.dateEdit1->setDate(QDate(2024, 2, 12));
        return 1;
    });
    prompt->answerDialog([&startShown](QDialog& d) {
        auto& picker = static_cast<DateDialog&>(d);
        if (picker.windowTitle() != QLatin1String("End Date for Analysis"))
            QTest::qFail("not the end picker", __FILE__, __LINE__);
        // Read before the date is changed: it shows that the end picker opens on the start date
        // just chosen.
        startShown = picker.selectedDate();
        picker.dateEdit1->setDate(QDate(2024, 2, 10));
        return 1;
    });
    answerPreviews(3);
    u->analysis();

    QCOMPARE(startShown, QDate(2024, 2, 12));
    QCOMPARE(shown.size(), 3);
    // The range is printed as it was entered, the later day first.
    QCOMPARE(values(shown[0], "head", "summary"),
             QStringList{QStringLiteral("2024-02-12 00:00:00 - 2024-02-10 23:59:59")});
    // An empty range still yields one item, for its start day, with zeros.
    QCOMPARE(values(shown[0], "item", "day count invtotal"),
             QStringList{QStringLiteral("12|0|0.00")});
    QCOMPARE(values(shown[2], "tail", "rectotal total"), QStringList{QStringLiteral("0.00|0.00")});
    QCOMPARE(rows(QStringLiteral("SELECT Action, Info FROM Actions")),
             QStringList{QStringLiteral("ANALYSIS |FOR 2024-02-12 THROUGH 2024-02-10")});
    QVERIFY(!workTablesPresent());
}

// The number of previews tells which document reads the table: Interest and Departments are needed
// by the second, so the first has been shown; Receipt is needed by the third, so two have.
void MonthEndTest::failures_data()
{
    QTest::addColumn<QString>("table"); // renamed away before the run
    QTest::addColumn<int>("previews");  // shown before the error
    QTest::addColumn<bool>("tablesLeft");

    QTest::newRow("interest") << QStringLiteral("Interest") << 1 << true;
    QTest::newRow("departments") << QStringLiteral("Departments") << 1 << true;
    QTest::newRow("receipts") << QStringLiteral("Receipt") << 2 << true;
    // The fill reads live and archived rows together, so a missing archive table stops it before
    // the first document, and neither work table stays behind.
    QTest::newRow("archived lines: the fill fails")
        << QStringLiteral("InvoiceItemArchive") << 0 << false;
    QTest::newRow("archived postings: the fill fails")
        << QStringLiteral("JournalArchive") << 0 << false;
}

// A failed statement is shown and ends the run: no further document, the
// work tables left for the user's next fill; a failed fill issues nothing.
void MonthEndTest::failures()
{
    QFETCH(QString, table);
    QFETCH(int, previews);
    QFETCH(bool, tablesLeft);
    invoice(50, at(11), 0.15, 0, 20);
    // Renaming makes the next statement on that table fail in the database itself, without
    // changing the code that runs it.
    sql(QStringLiteral("ALTER TABLE %1 RENAME TO Gone").arg(table));
    answerPreviews(previews);
    // One message is expected, after the previews. It is queued here so that the error box finds
    // its answer during the run.
    prompt->answerMessage(0);
    LogCapture log;
    u->analysis(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));

    QCOMPARE(shown.size(), previews);
    QCOMPARE(parsed.size(), previews);
    // No answer left over proves that the expected previews and the error message did open.
    QCOMPARE(prompt->pending(), 0);
    // Told in words; the statement that named the table goes to the log.
    QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.text().contains(table, Qt::CaseInsensitive), qPrintable(log.text()));
    QCOMPARE(workTablesPresent(), tablesLeft);
    QVERIFY(!QGuiApplication::overrideCursor());
    sql(QStringLiteral("ALTER TABLE Gone RENAME TO %1").arg(table));
}

// Each head's attributes in its document's order.
void MonthEndTest::heads()
{
    // Logo mode gives the attribute a value with angle brackets, so the expected text also shows
    // how the head escapes it.
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), QStringLiteral("logo"));
    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    // Starts at a value no interest sum would give here, so the comparison with 0.0 proves that
    // building the department page wrote it.
    double interest = -1;
    const QString takings = *DailyTakingsDoc::build(period);
    const QString departments = *DepartmentIncomeDoc::build(period, &interest);
    // The tax page takes the interest the department page has just worked out, so these two builds
    // can't change places.
    const QString taxes = *TaxTotalsDoc::build(period, interest);
    QCOMPARE(interest, 0.0);

    QString common = QStringLiteral("    printer=\"Mail\"\n"
                                    "    logo=\"&lt;img src=PrintLogo&gt;\"\n"
                                    "    summary=\"2024-02-01 00:00:00 - 2024-02-29 23:59:59\"\n"
                                    "    aline1=\"Shop &amp; Co\"\n");
    for (int i = 2; i <= 7; ++i)
        common += QStringLiteral("    aline%1=\"\"\n").arg(i);
    const QString printed =
        QStringLiteral("    printtime=\"18:30:00\"\n    printdate=\"2024-03-05\"\n  />\n");
    // The order of date and auto differs between the first two documents. The comparison is on raw
    // text, so swapping attributes in a builder fails here even though the markup would mean the
    // same.
    QCOMPARE(headOf(takings), QStringLiteral("  <head\n    type=\"monthend1\"\n") + common +
                                  QStringLiteral("    date=\"2024-03-05\"\n    auto=\"no\"\n") +
                                  printed);
    QCOMPARE(headOf(departments), QStringLiteral("  <head\n    type=\"monthend2\"\n") + common +
                                      QStringLiteral("    auto=\"no\"\n    date=\"2024-03-05\"\n") +
                                      printed);
    // The tax page puts its month figures in the head itself; with no invoices each is 0.00, and
    // both tax names are still written.
    QCOMPARE(headOf(taxes),
             QStringLiteral("  <head\n    type=\"monthend3\"\n") + common +
                 QStringLiteral("    tax1name=\"VAT\"\n    tax2name=\"LEVY\"\n"
                                "    date=\"2024-03-05\"\n    invtax1total=\"0.00\"\n"
                                "    invtax2total=\"0.00\"\n    invexmtotal=\"0.00\"\n"
                                "    tax1total=\"0.00\"\n    tax2total=\"0.00\"\n"
                                "    total=\"0.00\"\n    auto=\"no\"\n") +
                 printed);
    // A month without postings gives one item for its first day. The averages are 0.00 because
    // there is no invoice count to divide by.
    QCOMPARE(
        body(takings),
        element("item", {"day=\"1\"", "date=\"Thu Feb 1 2024\"", "count=\"0\"", "invtotal=\"0.00\"",
                         "rectotal=\"0.00\"", "invave=\"0.00\"", "recave=\"0.00\""}) +
            element("tail", {"count=\"0\"", "invtotal=\"0.00\"", "rectotal=\"0.00\"",
                             "invave=\"0.00\"", "recave=\"0.00\""}) +
            QStringLiteral("</helmark>"));
}

void MonthEndTest::dailyTakings_data()
{
    // Postings: "day code amount [rounding] [A for archived]", separated by ";".
    QTest::addColumn<QString>("postings");
    QTest::addColumn<QStringList>("items"); // day|date|count|invtotal|rectotal|invave|recave
    QTest::addColumn<QString>("tail");      // count|invtotal|rectotal|invave|recave

    // Both averages divide by the number of invoices, not of receipts: one receipt of 30 over two
    // invoices gives a recave of 15.00.
    QTest::newRow("two invoices and a receipt on a day")
        << "5 I 10;5 I 20;5 R -30" << QStringList{"5|Mon Feb 5 2024|2|30.00|30.00|15.00|15.00"}
        << "2|30.00|30.00|15.00|15.00";
    // Day 3 has a live invoice of 10 and an archived one of 20, which join into one item. The tail
    // averages over the three invoices: 35.00 / 3 = 11.67.
    QTest::newRow("live and archived postings of one day make one item")
        << "3 I 10;4 I 5;3 I 20 A"
        << QStringList{"3|Sat Feb 3 2024|2|30.00|0.00|15.00|0.00",
                       "4|Sun Feb 4 2024|1|5.00|0.00|5.00|0.00"}
        << "3|35.00|0.00|11.67|0.00";
    // A day with receipts alone still gets its item when it is the last one. Its own averages are
    // 0.00, having no invoice, while the tail divides the 4.00 by the one invoice of the day
    // before.
    QTest::newRow("the last day has only a receipt")
        << "2 I 10;3 R -4"
        << QStringList{"2|Fri Feb 2 2024|1|10.00|0.00|10.00|0.00",
                       "3|Sat Feb 3 2024|0|0.00|4.00|0.00|0.00"}
        << "1|10.00|4.00|10.00|4.00";
    QTest::newRow("the tail counts every day's invoices")
        << "1 I 10;2 I 30;3 R -40"
        << QStringList{"1|Thu Feb 1 2024|1|10.00|0.00|10.00|0.00",
                       "2|Fri Feb 2 2024|1|30.00|0.00|30.00|0.00",
                       "3|Sat Feb 3 2024|0|0.00|40.00|0.00|0.00"}
        << "2|40.00|40.00|20.00|20.00";
    // The receipt of day 2 has no item of its own but isn't lost: the tail holds 10.00 received,
    // and 10.00 / 2 invoices = 5.00.
    QTest::newRow("a day of receipts alone has no item")
        << "1 I 10;2 R -10;3 I 20"
        << QStringList{"1|Thu Feb 1 2024|1|10.00|0.00|10.00|0.00",
                       "3|Sat Feb 3 2024|1|20.00|0.00|20.00|0.00"}
        << "2|30.00|10.00|15.00|5.00";
    // Day 2 gets no item here although it is the last day with postings, because none of its codes
    // counts.
    QTest::newRow("voids and quotes count nowhere")
        << "1 I 10;2 VI 50;2 VR -50;2 Q 70"
        << QStringList{"1|Thu Feb 1 2024|1|10.00|0.00|10.00|0.00"} << "1|10.00|0.00|10.00|0.00";
    // The credit note lowers the tail to 10 - 5 = 5.00 but leaves the count at one, so the average
    // is 5.00 too. Interest adds no money, yet day 3 still has an item of zeros.
    QTest::newRow("a credit note is taken off its day, interest counts nowhere")
        << "1 I 10;2 RF -5;2 IA 3;3 IA 4"
        << QStringList{"1|Thu Feb 1 2024|1|10.00|0.00|10.00|0.00",
                       "2|Fri Feb 2 2024|0|-5.00|0.00|0.00|0.00",
                       "3|Sat Feb 3 2024|0|0.00|0.00|0.00|0.00"}
        << "1|5.00|0.00|5.00|0.00";
    // The stored amount holds the rounding: 10.02 - 0.02 = 10.00 invoiced, and -9.98 - 0.02 =
    // -10.00, shown as 10.00 received.
    QTest::newRow("roundings taken off")
        << "7 I 10.02 0.02;7 R -9.98 0.02"
        << QStringList{"7|Wed Feb 7 2024|1|10.00|10.00|10.00|10.00"} << "1|10.00|10.00|10.00|10.00";
}

void MonthEndTest::dailyTakings()
{
    QFETCH(QString, postings);
    QFETCH(QStringList, items);
    QFETCH(QString, tail);
    int number = 1;
    for (const QString& p : postings.split(QLatin1Char(';'))) {
        const QStringList f = p.split(QLatin1Char(' '));
        const bool archived = f.last() == QLatin1String("A");
        // The fourth field is either a rounding or the archive mark, so the mark must not be read
        // as a number. An archived posting here has no rounding.
        const double rounding = f.size() > 3 && !archived ? f[3].toDouble() : 0;
        // Each posting gets its own hour, starting at 10:00, and its own number, so that no two
        // rows of a day are alike. The hour limits a row to 14 postings.
        post(1, qPrintable(f[1]), at(f[0].toInt(), 9 + number), f[2].toDouble(), number, rounding,
             archived);
        ++number;
    }
    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    const QString doc = *DailyTakingsDoc::build(period);
    QCOMPARE(values(doc, "item", "day date count invtotal rectotal invave recave"), items);
    QCOMPARE(values(doc, "tail", "count invtotal rectotal invave recave"), QStringList{tail});
}

// Exclusive prices: each document's taxes at its own rates added; a refund
// with its own sign; remarks and quotes left out; the interest of the range; a
// department without lines; the lines without a department last.
void MonthEndTest::departmentIncome()
{
    shop("E", 0.15, 0.05);
    // Entered out of alphabetical order and with the same rank, while the page is expected to list
    // them by name. The apostrophe tests the quoting in the statements and the escaping in the
    // markup.
    for (const char* d : {"TOYS", "HARDWARE", "KIDS' WEAR"})
        sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES (?, 0)"),
            {QString::fromLatin1(d)});
    // The 38 posted is not the sum of the lines with tax (12 + 23 + 5 = 40). That keeps the two
    // sources apart: the shares are taken from postings, the values from lines.
    invoice(1, at(10), 0.15, 0.05, 38);
    line(1, at(10), QStringLiteral("HARDWARE"), 10, 6, "YY");
    line(1, at(10), QStringLiteral("KIDS' WEAR"), 20, 8, "YN");
    // Empty text and the NULL of the next line must land in the same last item: 3 + 2 = 5.00 with
    // costs 1 + 0.50 = 1.50.
    line(1, at(10), QStringLiteral(""), 3, 1, "NN");
    line(1, at(10), QString(), 2, 0.5, "NN"); // stored as NULL
    // Were the remark's 99 counted, HARDWARE would stand far above the 6.25 expected.
    line(1, at(10), QStringLiteral("HARDWARE"), 99, 0, "NN", "Remarks");
    invoice(2, at(11), 0.15, 0.05, -5.75);
    // The helper posts a sale, so the posting is turned into a credit note here. Its amount is -5
    // x 1.15 = -5.75, as its line gives with tax.
    sql(QStringLiteral("UPDATE Journal SET Description='RF' WHERE MyNumber=2"));
    line(2, at(11), QStringLiteral("HARDWARE"), -5, -3, "YN");
    post(1, "Q", at(12), 50, 3);
    line(3, at(12), QStringLiteral("HARDWARE"), 50, 20, "NN");
    // The first and last entries fall on the day before and the day after the month. The two
    // inside add up to 1.50 + 2 = 3.50.
    const std::tuple<int, const char*, double> interest[] = {
        {5, "2024-01-31", 1}, {5, "2024-02-01", 1.5}, {6, "2024-02-29", 2}, {5, "2024-03-01", 4}};
    for (const auto& [acc, day, amount] : interest)
        sql(QStringLiteral("INSERT INTO Interest (AccountNumber, MyDate, D30, D60, D90, D120) "
                           "VALUES (?, ?, ?, 0, 0, 0)"),
            {acc, QString::fromLatin1(day), amount});

    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    double total = 0;
    const QString doc = *DepartmentIncomeDoc::build(period, &total);
    QCOMPARE(total, 3.5);
    // Writes a department's expected item with its attributes in the document's order, since the
    // body is compared as text.
    auto dep = [](const char* name, const char* value, const char* cost, const char* percent,
                  const char* margin) {
        return element("item", {QStringLiteral("description=\"%1\"").arg(QLatin1String(name)),
                                QStringLiteral("value=\"%1\"").arg(QLatin1String(value)),
                                QStringLiteral("cost=\"%1\"").arg(QLatin1String(cost)),
                                QStringLiteral("percent=\"%1\"").arg(QLatin1String(percent)),
                                QStringLiteral("margin=\"%1\"").arg(QLatin1String(margin))});
    };
    // HARDWARE is 10 x 1.20 - 5 x 1.15 = 6.25. Shares are of the amount posted, 38 - 5.75 = 32.25,
    // so 6.25 makes 19.38 percent. The margin is cost over value: 3.00 / 6.25 = 48.00. The tail
    // adds up the departments without the interest: 6.25 + 23.00 + 0.00 + 5.00 = 34.25.
    QCOMPARE(body(doc),
             element("item", {"description=\"Interest On Arrears\"", "value=\"3.50\"",
                              "percent=\"10.85\""}) +
                 dep("HARDWARE", "6.25", "3.00", "19.38", "48.00") +
                 dep("KIDS&apos; WEAR", "23.00", "8.00", "71.32", "34.78") +
                 dep("TOYS", "0.00", "0.00", "0.00", "0.00") +
                 dep("", "5.00", "1.50", "15.50", "30.00") +
                 element("tail", {"description=\"Totals\"", "value=\"34.25\"", "cost=\"12.50\"",
                                  "percent=\"\"", "margin=\"36.50\""}) +
                 QStringLiteral("</helmark>"));
}

// A shop that rounds to whole units: a department's figure with cents keeps
// them, so the page adds up (11.50 + 11.50 under 23).
void MonthEndTest::wholeUnitsNeverCut()
{
    shop("I", 0.15, 0, 100);
    for (const char* d : {"A", "B"})
        sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES (?, 0)"),
            {QString::fromLatin1(d)});
    invoice(1, at(10), 0.15, 0, 23);
    line(1, at(10), QStringLiteral("A"), 11.5, 5.25, "YN");
    line(1, at(10), QStringLiteral("B"), 11.5, 6, "YN");
    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    double interest = 0;
    const QString doc = *DepartmentIncomeDoc::build(period, &interest);
    // Figures without cents are printed bare, as 0 and 6, while 11.50 and 5.25 keep their two
    // decimals. The costs show the same in the tail: 5.25 + 6 = 11.25.
    QCOMPARE(values(doc, "item", "description value cost"),
             (QStringList{"Interest On Arrears|0|", "A|11.50|5.25", "B|11.50|6", "|0|0"}));
    QCOMPARE(values(doc, "tail", "value cost"), QStringList{"23|11.25"});
}

// Without sales invoices every share is 0; inclusive prices are the values.
void MonthEndTest::departmentsWithoutInvoices()
{
    sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES ('TOYS', 0)"));
    // The only posting is a credit note, written without an Invoice row, so the range has no sale
    // to measure shares against.
    post(1, "RF", at(11), -11.5, 2);
    line(2, at(11), QStringLiteral("TOYS"), -11.5, -4, "YN");
    // Only the D120 column is filled here, where departmentIncome used D30: both must count
    // towards the interest.
    sql(QStringLiteral("INSERT INTO Interest (AccountNumber, MyDate, D120) VALUES (5, ?, 2)"),
        {QStringLiteral("2024-02-29")});
    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    double interest = 0;
    const QString doc = *DepartmentIncomeDoc::build(period, &interest);
    // The margin still works with two negative figures: -4.00 / -11.50 = 34.78 percent. The shares
    // are 0.00 even for the interest of 2.00.
    QCOMPARE(values(doc, "item", "description value cost percent margin"),
             (QStringList{QStringLiteral("Interest On Arrears|2.00||0.00|"),
                          QStringLiteral("TOYS|-11.50|-4.00|0.00|34.78"),
                          QStringLiteral("|0.00|0.00|0.00|0.00")}));
}

void MonthEndTest::taxSplit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored"); // the invoice's rates, "none" without its row
    QTest::addColumn<double>("current1");
    QTest::addColumn<QString>("lines");    // "price flags[ category]", separated by ";"
    QTest::addColumn<QString>("expected"); // invtax1 invtax2 invexm tax1 tax2 total

    // 115 includes the tax, 115 x 15 / 115 = 15.00, and the total stays 115.00; in the next row
    // 100 excludes it, so 15.00 is added on top.
    QTest::newRow("inclusive, tax 1") << "I"
                                      << "0.15 0" << 0.15 << "115 YN"
                                      << "115.00|0.00|0.00|15.00|0.00|115.00";
    QTest::newRow("exclusive, tax 1") << "E"
                                      << "0.15 0" << 0.15 << "100 YN"
                                      << "100.00|0.00|0.00|15.00|0.00|115.00";
    // Both rates are taken out together: 120 / 1.20 = 100 before tax, of which 15.00 and 5.00. The
    // line's price counts under both taxes, so the first two figures don't add up to the total.
    QTest::newRow("inclusive, both taxes on a line") << "I"
                                                     << "0.15 0.05" << 0.15 << "120 YY"
                                                     << "120.00|120.00|0.00|15.00|5.00|120.00";
    QTest::newRow("exclusive, both taxes on a line") << "E"
                                                     << "0.15 0.05" << 0.15 << "100 YY"
                                                     << "100.00|100.00|0.00|15.00|5.00|120.00";
    // The invoice was issued at 10 percent and the shop is now at 15: the tax is 10.00, from the
    // invoice's own rate.
    QTest::newRow("stored rates win") << "E"
                                      << "0.10 0" << 0.15 << "100 YN"
                                      << "100.00|0.00|0.00|10.00|0.00|110.00";
    // Without an Invoice row there are no rates to read. The line still counts among those flagged
    // for tax 1, with a tax of 0.00, and the shop's present rate isn't used instead.
    QTest::newRow("no invoice row: no tax") << "E"
                                            << "none" << 0.15 << "100 YN"
                                            << "100.00|0.00|0.00|0.00|0.00|100.00";
    // The exempt figure takes the remark's 4 as well, 50 + 4 = 54.00, unlike the department page,
    // which leaves remarks out.
    QTest::newRow("exempt lines of every category")
        << "I"
        << "0.15 0" << 0.15 << "50 NN;115 YN;4 NN Remarks"
        << "115.00|0.00|54.00|15.00|0.00|169.00";
    // Within one invoice the tax is rounded once: 0.30 x 15 / 115 = 0.039, so 0.04. Rounded line
    // by line it would be three times 0.01.
    QTest::newRow("taxes summed unrounded") << "I"
                                            << "0.15 0" << 0.15 << "0.10 YN;0.10 YN;0.10 YN"
                                            << "0.30|0.00|0.00|0.04|0.00|0.30";
}

// The head: the range's sales invoices split by tax at their stored rates;
// quotes stay out.
void MonthEndTest::taxSplit()
{
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    QFETCH(double, current1);
    QFETCH(QString, lines);
    QFETCH(QString, expected);
    // The shop's second rate is 0.07, which no stored invoice uses, so a figure made with the
    // shop's rate instead of the stored one would stand out.
    shop(qPrintable(mode), current1, 0.07);
    if (stored == QLatin1String("none")) {
        // Posts the sale without writing an Invoice row, which is the case with no stored rates.
        post(1, "I", at(10), 1, 1);
    } else {
        const QStringList rates = stored.split(QLatin1Char(' '));
        invoice(1, at(10), rates[0].toDouble(), rates[1].toDouble(), 1);
    }
    for (const QString& l : lines.split(QLatin1Char(';'))) {
        const QStringList f = l.split(QLatin1Char(' '));
        line(1, at(10), QStringLiteral("D"), f[0].toDouble(), 0, qPrintable(f[1]),
             f.size() > 2 ? qPrintable(f[2]) : "Inventory");
    }
    // A quote is built as a taxed invoice of 400 and then recoded. Its lines sit in InvoiceItem
    // like the others, so only the code in the journal can keep it out.
    invoice(3, at(12), 0.15, 0.05, 400);
    sql(QStringLiteral("UPDATE Journal SET Description='Q' WHERE MyNumber=3"));
    line(3, at(12), QStringLiteral("D"), 400, 0, "YY");

    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    const QString doc = *TaxTotalsDoc::build(period, 0);
    QCOMPARE(values(doc, "head", "invtax1total invtax2total invexmtotal tax1total tax2total total"),
             QStringList{expected});
}

void MonthEndTest::taxAsIssued_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("invoices"); // each "price flags[,price flags]", by ";"
    QTest::addColumn<QString>("expected"); // tax1 tax2 total

    // Each invoice has 0.10 x 15 / 115 = 0.013, printed as 0.01, so three make 0.03. The unrounded
    // sum would have given 0.04.
    QTest::newRow("inclusive, a cent each") << "I"
                                            << "0.10 YN;0.10 YN;0.10 YN"
                                            << "0.03|0.00|0.30";
    // The first invoice has 0.20 x 15 / 115 = 0.026, printed as 0.03, and the second 0.01: 0.04
    // together.
    QTest::newRow("inclusive, lines of one invoice unrounded") << "I"
                                                               << "0.10 YN,0.10 YN;0.10 YN"
                                                               << "0.04|0.00|0.30";
    // 0.10 x 0.15 = 0.015 goes up to 0.02 on each invoice, so the tax is 0.06 and the total 0.30 +
    // 0.06 = 0.36.
    QTest::newRow("exclusive, half cents up") << "E"
                                              << "0.10 YN;0.10 YN;0.10 YN"
                                              << "0.06|0.00|0.36";
    // Each invoice prints 0.02 and, from 0.10 x 0.05 = 0.005, 0.01. Two of them give 0.04 and
    // 0.02, and 0.20 + 0.06 = 0.26.
    QTest::newRow("exclusive, both taxes") << "E"
                                           << "0.10 YY;0.10 YY"
                                           << "0.04|0.02|0.26";
}

// The month's taxes are the sum of each invoice's tax as it was printed,
// whole cents, so the return matches the invoices.
void MonthEndTest::taxAsIssued()
{
    QFETCH(QString, mode);
    QFETCH(QString, invoices);
    QFETCH(QString, expected);
    shop(qPrintable(mode), 0.15, 0.05);
    int number = 0;
    for (const QString& lines : invoices.split(QLatin1Char(';'))) {
        ++number;
        // The posting of 1 doesn't match the lines and needn't: the figures compared here come
        // from lines and stored rates.
        invoice(number, at(10, 9 + number), 0.15, 0.05, 1);
        for (const QString& l : lines.split(QLatin1Char(','))) {
            const QStringList f = l.split(QLatin1Char(' '));
            line(number, at(10, 9 + number), QStringLiteral("D"), f[0].toDouble(), 0,
                 qPrintable(f[1]));
        }
    }

    // What the invoices print, added up (read as text: an invoice's tail
    // carries bare attributes).
    double printed1 = 0, printed2 = 0;
    for (int n = 1; n <= number; ++n) {
        const QString doc = u->buildInvoice(n, true, 0, nullptr, nullptr, nullptr, nullptr);
        // The search starts at the tail so that an attribute of the same name further up can't be
        // taken for it.
        const QString tail = doc.mid(doc.indexOf(QLatin1String("<tail")));
        const QRegularExpressionMatch m1 =
            QRegularExpression(QStringLiteral("tax1total=\"([^\"]*)\"")).match(tail);
        const QRegularExpressionMatch m2 =
            QRegularExpression(QStringLiteral("tax2total=\"([^\"]*)\"")).match(tail);
        QVERIFY2(m1.hasMatch() && m2.hasMatch(), qPrintable(doc));
        printed1 += m1.captured(1).toDouble();
        printed2 += m2.captured(1).toDouble();
    }

    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    const QString doc = *TaxTotalsDoc::build(period, 0);
    QCOMPARE(values(doc, "head", "tax1total tax2total total"), QStringList{expected});
    const QStringList month = expected.split(QLatin1Char('|'));
    // The month's figure is checked twice, against the expected text and against the sum of the
    // printed taxes, so a mistake shared by a row and the month page would still show.
    QCOMPARE(period.money(printed1), month[0]);
    QCOMPARE(period.money(printed2), month[1]);
}

// A day of four invoices and a credit note paid out in cash: the month's
// tax is the documents' as they printed, the credit note's taken off, and
// the cash-up's; the income without tax and the department page follow.
void MonthEndTest::creditNotesInTheMonth()
{
    // Five documents, taxes 7.21 + 32.54 + 110.58 + 11.25 - 2.27 = 159.31, each rounded on its own
    // document.
    sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES ('BAKERY', 0)"));
    const QString bakery = QStringLiteral("BAKERY");
    // Each document's lines; the credit note's are negative.
    const QList<QList<double>> documents = {{55.28}, {100.00, 149.47}, {847.78}, {86.25}, {-17.39}};
    double received = 0;
    for (int n = 1; n <= documents.size(); ++n) {
        double amount = 0;
        for (double price : documents[n - 1]) {
            line(n, at(10, 9 + n), bakery, price, 0, "YN");
            amount += price;
        }
        // One posting holds the sum of the document's lines, so the second document posts 100.00 +
        // 149.47 = 249.47.
        invoice(n, at(10, 9 + n), 0.15, 0, amount);
        // Receipts are numbered from 21 so that they don't share a number with the documents. The
        // update below picks the credit note by MyNumber alone and would otherwise recode a
        // receipt too.
        receipt(20 + n, at(10, 9 + n), {amount});
        received += amount;
    }
    sql(QStringLiteral("UPDATE Journal SET Description='RF' WHERE MyNumber=5"));

    // What each document printed, and the cash-up of the day.
    double printed = 0;
    for (int n = 1; n <= documents.size(); ++n) {
        const QString doc = u->buildInvoice(n, true, 0, nullptr, nullptr, nullptr, nullptr);
        const QString tail = doc.mid(doc.indexOf(QLatin1String("<tail")));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("tax1total=\"([^\"]*)\"")).match(tail);
        QVERIFY2(m.hasMatch(), qPrintable(doc));
        printed += m.captured(1).toDouble();
    }
    // The figures in the shop's money text, "|" between them.
    const auto money = [this](std::initializer_list<double> figures) {
        QStringList texts;
        // Each figure goes through numStr, so expected and printed texts have the same format and
        // no decimals are compared as doubles.
        for (double v : figures)
            texts << u->numStr(v, 2, true);
        return QStringList{texts.join(QLatin1Char('|'))};
    };
    QCOMPARE(money({printed}), money({159.31}));
    CashUpDocs day(*u, CashUpDocs::Source::Unposted, QDate(2024, 2, 10));
    const std::optional<QString> cashUp = day.invoices();
    QVERIFY(cashUp);
    QCOMPARE(values(*cashUp, "tail", "tax1"), money({159.31}));

    fill(february, february.addDays(28));
    PeriodDoc month(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    double interest = 0;
    const QString departments = *DepartmentIncomeDoc::build(month, &interest);
    const QString taxes = *TaxTotalsDoc::build(month, interest);
    QCOMPARE(values(taxes, "head", "tax1total invtax1total total"),
             money({159.31, 1221.39, 1221.39}));
    // The receipts, the refund's payout taken off, less the documents' tax.
    QCOMPARE(money({received}), money({1221.39}));
    // The income is what was received less the printed tax: 1221.39 - 159.31 = 1062.08.
    QCOMPARE(values(taxes, "tail", "rectotal total income tax1total"),
             money({1221.39, 1221.39, 1062.08, 159.31}));
    QCOMPARE(values(departments, "tail", "value"), money({1221.39}));
}

// A shop without departments, whose catalogue kept a blank for "none": two
// invoices and a credit note. The lines count as lines without a
// department on every engine, and every page and the cash-up show the same
// invoiced figure, the sales less the credit note, which the only
// department is all of.
void MonthEndTest::oneInvoicedPerRun()
{
    // The credit note below uses three blanks instead of one. Neither may appear as a department
    // of its own, so blank names of different lengths must fall into one item.
    const QString blank = QStringLiteral(" ");
    invoice(1, at(10, 10), 0.15, 0, 55.20);
    line(1, at(10, 10), blank, 55.20, 20, "YN");
    invoice(2, at(10, 11), 0.15, 0, 41.40);
    line(2, at(10, 11), blank, 41.40, 15, "YN");
    invoice(3, at(11, 9), 0.15, 0, -13.80);
    line(3, at(11, 9), QStringLiteral("   "), -13.80, -5, "YN");
    sql(QStringLiteral("UPDATE Journal SET Description='RF' WHERE MyNumber=3"));
    receipt(21, at(12, 9), {82.80});

    fill(february, february.addDays(28));
    PeriodDoc month(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    const QString takings = *DailyTakingsDoc::build(month);
    double interest = 0;
    const QString departments = *DepartmentIncomeDoc::build(month, &interest);
    const QString taxes = *TaxTotalsDoc::build(month, interest);
    CashUpDocs days(*u, CashUpDocs::Source::Unposted, QDate(2024, 2, 11));

    // 55.20 + 41.40 - 13.80 = 82.80 with costs 20 + 15 - 5 = 30, which is 100 percent of what was
    // invoiced.
    QCOMPARE(values(departments, "item", "description value cost percent"),
             (QStringList{QStringLiteral("Interest On Arrears|0.00||0.00"),
                          QStringLiteral("|82.80|30.00|100.00")}));
    // The 12th has only the receipt and still gets an item, being the last day with postings. The
    // 11th shows the credit note as a negative total with a count of 0.
    QCOMPARE(values(takings, "item", "day count invtotal"),
             (QStringList{QStringLiteral("10|2|96.60"), QStringLiteral("11|0|-13.80"),
                          QStringLiteral("12|0|0.00")}));
    // The credit note lowers the total but not the count: 82.80 / 2 = 41.40.
    QCOMPARE(values(takings, "tail", "count invtotal invave"),
             QStringList{QStringLiteral("2|82.80|41.40")});
    QCOMPARE(values(taxes, "head", "total"), QStringList{QStringLiteral("82.80")});
    // The cash-up is asked for the 11th and its figure includes the two sales of the 10th, so the
    // unposted documents of both days are in it.
    QCOMPARE(values(*days.movements(), "tail", "invoiced"), QStringList{QStringLiteral("82.80")});
}

void MonthEndTest::departmentIncomeAsIssued_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("rateNow"); // the shop's first rate at the month end
    // "department price flags[ category]" by ";": category "none" for none,
    // "-" for a blank one.
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("items"); // DRINKS, FOOD, the lines without one

    // The tax is made on the invoice's sum: 3.30 x 0.15 = 0.495, so 0.50 and 3.80 in all. Taxed
    // line by line, 1.10 becomes 1.27 and three of them 3.81.
    QTest::newRow("exclusive, taxed once on the invoice")
        << "E" << 0.15 << "FOOD 1.10 YN;FOOD 1.10 YN;FOOD 1.10 YN"
        << QStringList{"DRINKS|0.00", "FOOD|3.80", "|0.00"};
    // The shop is at 16 percent by now, which would give 116.00. The invoice's stored 15 percent
    // must win.
    QTest::newRow("exclusive, issued before the rate rose")
        << "E" << 0.16 << "FOOD 100 YN" << QStringList{"DRINKS|0.00", "FOOD|115.00", "|0.00"};
    // The invoice prints taxes of 0.03 and 0.01 on 0.20. The four cents can't be halved for each
    // tax, so DRINKS carries three and FOOD one, and 0.13 + 0.11 is the printed 0.24.
    QTest::newRow("exclusive, two taxes shared over departments")
        << "E" << 0.15 << "FOOD 0.10 YY;DRINKS 0.10 YY"
        << QStringList{"DRINKS|0.13", "FOOD|0.11", "|0.00"};
    QTest::newRow("inclusive, a deposit charged")
        << "I" << 0.15 << "DRINKS 8.25 YN;DRINKS 2.25 YN none"
        << QStringList{"DRINKS|10.50", "FOOD|0.00", "|0.00"};
    // (8.25 + 2.25) x 1.15 = 12.075, shown as 12.08: the deposit's line is taxed and counted with
    // its department although its category is blank.
    QTest::newRow("exclusive, a deposit charged with a blank category")
        << "E" << 0.15 << "DRINKS 8.25 YN;DRINKS 2.25 YN -"
        << QStringList{"DRINKS|12.08", "FOOD|0.00", "|0.00"};
    // The charge and the return of 2.25 cancel out, leaving 8.25. The last line has neither
    // department nor category and goes to the nameless item.
    QTest::newRow("inclusive, deposits charged and given back")
        << "I" << 0.15 << "DRINKS 8.25 YN;DRINKS 2.25 YN none;DRINKS -2.25 YN;-  1.50 NN none"
        << QStringList{"DRINKS|8.25", "FOOD|0.00", "|1.50"};
}

// An invoice's departments add up to what it printed: its taxes made once
// at the rates it was issued with and shared over its departments, the
// deposits charged counted in their line's department.
void MonthEndTest::departmentIncomeAsIssued()
{
    QFETCH(QString, mode);
    QFETCH(double, rateNow);
    QFETCH(QString, lines);
    QFETCH(QStringList, items);
    shop(qPrintable(mode), rateNow, 0.05);
    for (const char* d : {"DRINKS", "FOOD"})
        sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES (?, 0)"),
            {QString::fromLatin1(d)});
    invoice(1, at(10), 0.15, 0.05, 1);
    for (const QString& l : lines.split(QLatin1Char(';'))) {
        // Empty parts are skipped because one row has two blanks in a row; without this its price
        // would be read from the wrong field.
        const QStringList f = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString category = f.value(3, QStringLiteral("Inventory"));
        // A named array has to hold the bytes until line() has used them, since only a pointer is
        // passed. Blank text and a null pointer are separate cases here: "-" stores an empty
        // category, "none" stores NULL.
        const QByteArray latin =
            category == QLatin1String("-") ? QByteArray("") : category.toLatin1();
        line(1, at(10), f[0] == QLatin1String("-") ? QString() : f[0], f[1].toDouble(), 0,
             qPrintable(f[2]), category == QLatin1String("none") ? nullptr : latin.constData());
    }
    // What it prints when it is issued (its posting here is a stand-in).
    double printed = 0;
    QVERIFY(!u->buildInvoice(1, false, 0, &printed, nullptr, nullptr).isEmpty());

    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    double interest = 0;
    const QString doc = *DepartmentIncomeDoc::build(period, &interest);
    // mid(1) leaves out the first item, the interest, so the rows list only the two departments
    // and the nameless item.
    QCOMPARE(values(doc, "item", "description value").mid(1), items);
    // The posting is 1 whatever the lines say, so a tail taken from the journal instead of the
    // invoice's lines would fail here.
    QCOMPARE(values(doc, "tail", "value"), QStringList{period.money(printed)});
}

void MonthEndTest::monthOfPrintedDocuments_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("inclusive") << "I";
    QTest::newRow("exclusive") << "E";
}

// A month of sales and credit notes issued and posted by the till under
// cash units of 0, 5 and 100, with two taxes, deposits charged and given
// back, and an invoice rung up on the last day of January: the department
// income, the payments by department and the client expenditure each come
// to what the documents printed and were paid, to the cent. The work
// tables hold the lines of the documents posted in the month, whatever
// the lines' own days.
void MonthEndTest::monthOfPrintedDocuments()
{
    QFETCH(QString, mode);
    for (const char* d : {"DRINKS", "FOOD", "TOOLS"})
        sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES (?, 0)"),
            {QString::fromLatin1(d)});
    // Accounts 2, 3 and 4 are added here, while one document below goes to account 1, which the
    // test doesn't create itself.
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (2, 'ANN'), (3, 'BEN'), "
                       "(4, 'CAL')"));
    // With preview on for these roles, issuing a document opens a dialog, which the answer queued
    // before processInvoice closes.
    for (const char* role : {"Invoice", "Kitchen", "Receipt"})
        settings->writeEntry(QStringLiteral("/%1Printer/Preview").arg(QLatin1String(role)),
                             QStringLiteral("ON"));

    // rungUp dates the invoice and its lines, and issued sets the clock at the time of posting.
    // Keeping both is what lets the first document cross the end of January.
    struct Document
    {
        int account;
        bool refund;
        int unit;
        QDateTime rungUp;
        QDateTime issued;
        // "department price flags category" by ";", "none" for no category.
        const char* lines;
    };
    const auto day = [](int month, int d, int hour) {
        return QDateTime(QDate(2024, month, d), QTime(hour, 0));
    };
    // The first document is rung up at 23:00 on 31 January and issued at 9:00 on 1 February, so it
    // belongs to February by its posting only. The units of 0, 5 and 100 are spread so that the
    // roundings don't cancel out.
    const QList<Document> documents = {
        {2, false, 0, day(1, 31, 23), day(2, 1, 9),
         "FOOD 1.10 YN Inventory;FOOD 1.10 YN Inventory;FOOD 1.10 YN Inventory"},
        {3, false, 5, day(2, 5, 10), day(2, 5, 10),
         "DRINKS 8.25 YY Inventory;DRINKS 2.25 YY none;TOOLS 3.33 NN Inventory"},
        {2, false, 100, day(2, 9, 10), day(2, 9, 10), "TOOLS 27.60 YN Inventory"},
        {3, true, 5, day(2, 12, 10), day(2, 12, 10),
         "DRINKS -2.25 YY Inventory;FOOD -1.10 YN Inventory"},
        {1, false, 0, day(2, 20, 10), day(2, 20, 10),
         "FOOD 0.10 YY Inventory;DRINKS 0.10 YY Inventory;TOOLS 0.10 YN Inventory"},
        {4, true, 5, day(2, 22, 10), day(2, 22, 10), "TOOLS -6.33 YN Inventory"},
    };

    // Issued through the till; what each printed.
    Money::Cents total = 0, tax1 = 0, tax2 = 0, rounding = 0;
    QList<Money::Cents> due;
    // Sorted by account, the order in which the client report's rows are compared at the end.
    QMap<int, Money::Cents> spent;
    for (qsizetype n = 1; n <= documents.size(); ++n) {
        const Document& d = documents[n - 1];
        // Each document gets its own cash unit, and with it a new Utility in u. The later calls in
        // this loop therefore go through u afresh.
        shop(qPrintable(mode), 0.15, 0.05, d.unit);
        // Only the Invoice row and its lines are written here, with no posting: the till has to
        // make that in processInvoice below, under the date of the clock.
        sql(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, "
                           "Tax2) VALUES (?, ?, ?, 'P', 0.15, 0.05)"),
            {n, Db::dateTimeText(d.rungUp), d.account});
        for (const QString& l : QString::fromLatin1(d.lines).split(QLatin1Char(';'))) {
            const QStringList f = l.split(QLatin1Char(' '));
            const QByteArray category = f[3].toLatin1();
            line(n, Db::dateTimeText(d.rungUp), f[0], f[1].toDouble(), 0, qPrintable(f[2]),
                 f[3] == QLatin1String("none") ? nullptr : category.constData());
        }
        env->clock = d.issued;
        // Mode 2 issues a credit note and 0 a sale. It is set back to 0 after the loop, because
        // the last document is a credit note.
        u->setSalesMode(d.refund ? 2 : 0);
        prompt->answerDialog([](QDialog&) { return 1; });
        QCOMPARE(u->processInvoice(n, false), 1);
        double printed = 0, printed1 = 0, printed2 = 0;
        // The reprint hands back the total and the two taxes through its pointers. These are the
        // figures the reports are held against from here on.
        QVERIFY(!u->buildInvoice(n, true, 0, &printed, &printed1, &printed2).isEmpty());
        const Money::Cents t = Money::cents(printed);
        // The rounding is kept apart from the total: a client owes t - r, while the department
        // income is compared with the unrounded t.
        const Money::Cents r = Money::cashRounding(t, d.unit);
        total += t;
        tax1 += Money::cents(printed1);
        tax2 += Money::cents(printed2);
        rounding += r;
        due << t - r;
        spent[d.account] += t - r;
    }
    u->setSalesMode(0);
    // Guards against an empty proof: if taxes or roundings cancelled out to 0, the comparisons
    // below would pass without testing them.
    QVERIFY(tax1 != 0 && tax2 != 0 && rounding != 0);

    // Paid as posted: receipts of several kinds, one of them for two
    // invoices, the credit notes paid out.
    const QList<std::pair<QList<int>, QList<Money::Cents>>> receipts = {{{1, 3}, {1, 2}},
                                                                        {{2}, {1, 1, 1}},
                                                                        {{4}, {1}},
                                                                        {{5}, {3, 0, 0, 1}},
                                                                        {{6}, {0, 0, 0, 0, 1}}};
    // One running sum for each payment kind, to be compared with the report's totals row.
    QList<Money::Cents> received(DepartmentPaysReport::kinds, 0);
    int number = 100;
    for (const auto& [paid, weights] : receipts) {
        // Receipts are numbered from 101, clear of documents 1 to 6, so that updates by MyNumber
        // reach the documents alone.
        ++number;
        Money::Cents amount = 0;
        for (int n : paid)
            amount += due[n - 1];
        // The amount due is shared out by weight: {1, 2} puts a third in cash and two thirds on
        // the card, {3, 0, 0, 1} three quarters in cash and a quarter in EFT. The resize fills the
        // missing kinds with 0, since the insert below needs a value for each column.
        QList<Money::Cents> kinds = Money::split(amount, weights);
        kinds.resize(DepartmentPaysReport::kinds);
        // The receipt is booked to the client of its first document; the pair paid together, 1 and
        // 3, share account 2.
        QVariantList row{number, Db::dateTimeText(day(2, 25, 10)), documents[paid[0] - 1].account};
        for (int k = 0; k < DepartmentPaysReport::kinds; ++k) {
            row << Money::amount(kinds[k]);
            received[k] += kinds[k];
        }
        sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                           "CardAmount, ChequeAmount, EFTAmount, CouponAmount, BadDebtAmount) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            row);
        post(documents[paid[0] - 1].account, "R", Db::dateTimeText(day(2, 25, 10)),
             -Money::amount(amount), number);
        // CrossRef ties each document to the receipt that paid it. It is set on sales and credit
        // notes only, so the receipt's own posting stays as it was.
        for (int n : paid)
            sql(QStringLiteral("UPDATE Journal SET CrossRef=? WHERE MyNumber=? AND "
                               "Description IN ('I','RF')"),
                {number, n});
    }
    // Posted as printed.
    QCOMPARE(Money::cents(value(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE "
                                               "Description IN ('I','RF')"))
                              .toDouble()),
             total - rounding);

    // The month end's work tables: the documents posted in February.
    const Db::Range range = Db::daysRange(february, february.addDays(28));
    // The lines are chosen by the number of a document posted in the range, not by their own date.
    // A condition on the lines' MyDate would lose the first document, whose lines are dated 31
    // January.
    QVERIFY(u->makeTempInvoiceItemTable(
        QStringLiteral("WHERE InvoiceNumber IN (SELECT MyNumber FROM Journal WHERE MyDate>=? "
                       "AND MyDate<? AND Description IN ('I','RF'))"),
        true, {range.from, range.to}));
    QVERIFY(u->makeTempJournalTable(QStringLiteral("WHERE MyDate>=? AND MyDate<?"), true,
                                    {range.from, range.to}));
    PeriodDoc month(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    double interest = 0;
    const QString income = *DepartmentIncomeDoc::build(month, &interest);
    // The page shows the documents' totals before cash rounding, hence total and not total -
    // rounding.
    QCOMPARE(values(income, "tail", "value"), QStringList{month.money(Money::amount(total))});

    const auto money = [this](Money::Cents c) { return u->centsStr(c); };
    DepartmentPaysReport::Result result;
    QVERIFY(DepartmentPaysReport::read(&result, february, february.addDays(28)).isActive());
    // The three departments alone: the deposit line without a category counts in the department it
    // was charged in and opens no entry of its own.
    QCOMPARE(result.departments.keys(), (QStringList{"DRINKS", "FOOD", "TOOLS"}));
    const QString pays = DepartmentPaysReport::markup(result, february, february.addDays(28));
    QStringList totals{QStringLiteral("Totals")};
    for (Money::Cents k : std::as_const(received))
        totals << money(k);
    const QStringList rows = values(pays, "item", "col0 col1 col2 col3 col4 col5 col6");
    // The last row holds the totals of each kind and must match the receipts to the cent, whatever
    // way the report spread them over the departments.
    QCOMPARE(rows.last(), totals.join(QLatin1Char('|')));
    // Each tax and the rounding over the kinds are the documents'.
    for (const auto& [caption, expected] :
         {std::pair{"VAT", tax1}, std::pair{"LEVY", tax2}, std::pair{"Rounding", -rounding}}) {
        // The caption may occur in more than one row, so it is summed over the rows and payment
        // kinds. Splitting a tax over departments and kinds must neither lose nor add a cent.
        Money::Cents sum = 0;
        for (const QString& r : rows)
            if (r.section(QLatin1Char('|'), 0, 0) == QLatin1String(caption))
                for (int k = 1; k <= DepartmentPaysReport::kinds; ++k)
                    sum += Money::cents(r.section(QLatin1Char('|'), k, k).toDouble());
        QCOMPARE(sum, expected);
    }

    QList<ClientExpenditureReport::Row> clients;
    QVERIFY(ClientExpenditureReport::read(&clients, february, february.addDays(28)).isActive());
    QStringList got;
    for (const ClientExpenditureReport::Row& r : std::as_const(clients))
        got << QStringLiteral("%1|%2").arg(r.account).arg(money(Money::cents(r.amount)));
    // Built from spent, which holds the amounts after cash rounding, with an account's sales and
    // credit notes added together.
    QStringList expected;
    for (auto it = spent.cbegin(); it != spent.cend(); ++it)
        expected << QStringLiteral("%1|%2").arg(it.key()).arg(money(it.value()));
    QCOMPARE(got, expected);
}

// A client's invoice rung up on 29 February and issued on 2 March counts in
// March, all of it, on every page, and in the recall of 2 March as in that
// day's cash-up.
void MonthEndTest::documentCountsWherePosted()
{
    // The clock gives the day of issue, 2 March, while the last argument of issue() gives the day
    // it was rung up, 29 February.
    env->clock = QDateTime(QDate(2024, 3, 2), QTime(10, 0));
    const auto printed = IssuedDocuments::issue(*prompt, 50, 5, 0, 0.15, 0, "115 YN", at(29));
    QVERIFY(printed);
    // Prices include tax in the shop that init makes, so 115.00 holds 15.00, which is 1500 cents.
    QCOMPARE(printed->tax1, Money::Cents(1500));
    CashUpDocs day(*u, CashUpDocs::Source::Unposted, QDate(2024, 3, 2));
    const QString dayInvoices = *day.invoices();
    const QString daySales = *day.productSales();
    QCOMPARE(values(dayInvoices, "tail", "invoiced tax1"), QStringList{"115.00|15.00"});

    // From here on shown is read by position: 0 to 2 are February's pages, 3 to 5 March's, and 6
    // to 10 the recall of the day.
    shown.clear();
    answerPreviews(3);
    u->analysis(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    answerPreviews(3);
    u->analysis(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    QCOMPARE(shown.size(), 6);
    // February must be empty on both the takings and the tax page, although the invoice was rung
    // up in it.
    QCOMPARE(values(shown[0], "tail", "count invtotal"), QStringList{"0|0.00"});
    QCOMPARE(values(shown[2], "head", "invtax1total tax1total total"),
             QStringList{"0.00|0.00|0.00"});
    QCOMPARE(values(shown[3], "tail", "count invtotal"), QStringList{"1|115.00"});
    QCOMPARE(values(shown[4], "tail", "value"), QStringList{"115.00"});
    QCOMPARE(values(shown[5], "head", "invtax1total tax1total total"),
             QStringList{"115.00|15.00|115.00"});

    answerPreviews(5);
    u->cashDate(QDate(2024, 3, 2));
    QCOMPARE(shown.size(), 11);
    // Of the five recalled pages the second is the invoices and the fifth the product sales. Only
    // the bodies are compared, as the heads are not part of the claim.
    QCOMPARE(body(shown[7]), body(dayInvoices));
    QCOMPARE(body(shown[10]), body(daySales));
}

void MonthEndTest::pagesAsPrinted_data()
{
    QTest::addColumn<QString>("taxMode");
    QTest::addColumn<int>("unit");
    QTest::newRow("inclusive, cents") << "I" << 0;
    QTest::newRow("inclusive, unit 5") << "I" << 5;
    QTest::newRow("exclusive, cents") << "E" << 0;
    QTest::newRow("exclusive, unit 5") << "E" << 5;
}

// Two days of sales and credit notes at two taxes, deposits charged and
// given back, each day paid in one receipt: the day's cash-up, its recall,
// the daily takings and the tax totals of the day and of the month are the
// sums of what the documents printed.
void MonthEndTest::pagesAsPrinted()
{
    QFETCH(QString, taxMode);
    QFETCH(int, unit);
    shop(qPrintable(taxMode), 0.15, 0.05);
    // Here the unit is changed behind the running Utility, so it has to be initialised again to
    // take it up.
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=?"), {unit});
    QVERIFY(u->initClass(false));
    // Each day's documents: mode (0 a sale, 2 a credit note) and lines.
    const QList<QList<std::pair<int, const char*>>> days = {
        {{0, "10.03 YN;2.50 YN deposit;1.24 YY"},
         {0, "0.36 NY;3.33 NN;0.09 YN"},
         {2, "-3.72 YN;-2.50 YN returned"},
         {0, "1.24 YY"},
         {0, "0.30 YY"}},
        {{0, "0.09 YN;1.05 YY"}, {2, "-1.24 YY"}, {0, "7.77 NY;0.01 YY"}}};
    auto text = [this](std::initializer_list<Money::Cents> figures) {
        QStringList t;
        for (Money::Cents c : figures)
            t << u->centsStr(c);
        return t.join(QLatin1Char('|'));
    };

    // Runs on through both days, since document numbers must be unique, and also serves as the
    // minute past nine, so the documents are issued in order.
    int number = 1;
    IssuedDocuments::Printed month;
    // Holds the first day's five pages in the order in which cashDate shows them, so that the same
    // index can be used for both.
    QString firstDay[5];
    IssuedDocuments::Printed firstSums;
    for (qsizetype d = 0; d < days.size(); ++d) {
        const int dayOfMonth = 10 + int(d);
        IssuedDocuments::Printed sums;
        QStringList items;
        for (const auto& [mode, lines] : days[d]) {
            env->clock = QDateTime(QDate(2024, 2, dayOfMonth), QTime(9, number));
            const auto p = IssuedDocuments::issue(*prompt, number, 5, mode, 0.15, 0.05,
                                                  QLatin1String(lines), at(dayOfMonth, 9, number));
            QVERIFY(p);
            items << text({p->due, p->tax1, p->tax2});
            // Adds the figures to the day's and the month's sums in one go; for the first day the
            // two are still equal.
            for (auto* s : {&sums, &month}) {
                s->tax1 += p->tax1;
                s->tax2 += p->tax2;
                s->total += p->total;
                s->due += p->due;
            }
            ++number;
        }
        // Paid exactly what is due after rounding, so received and invoiced must agree on each
        // page. The numbers 20 and 21 are clear of the eight documents.
        receipt(20 + int(d), at(dayOfMonth, 12), {Money::amount(sums.due)});
        if (d != 0)
            continue;

        // The first day's cash-up, before the second day's postings.
        CashUpDocs docs(*u, CashUpDocs::Source::Unposted, QDate(2024, 2, 10));
        // Taken while only the first day's postings exist. Made after the second day, this cash-up
        // would no longer show what was printed on the evening of the first.
        firstDay[0] = *docs.movements();
        firstDay[1] = *docs.invoices();
        firstDay[2] = *docs.receipts();
        firstDay[3] = docs.paymentKinds();
        firstDay[4] = *docs.productSales();
        QCOMPARE(values(firstDay[1], "item", "amount tax1 tax2"), items);
        QCOMPARE(values(firstDay[1], "tail", "invoiced tax1 tax2"),
                 QStringList{text({sums.due, sums.tax1, sums.tax2})});
        QCOMPARE(values(firstDay[0], "tail", "invoiced received"),
                 QStringList{text({sums.due, sums.due})});
        // The rounding line holds the documents' roundings once.
        QVERIFY2(values(firstDay[3], "item", "type total")
                     .contains(QStringLiteral("Rounding|") +
                               QString::number(Money::amount(sums.due - sums.total), 'f', 2)),
                 qPrintable(firstDay[3]));
        // Copied before the second day starts, because sums is declared afresh for each day.
        firstSums = sums;
    }

    // The first day recalled is its cash-up.
    shown.clear();
    answerPreviews(5);
    u->cashDate(QDate(2024, 2, 10));
    QCOMPARE(shown.size(), 5);
    // Page 3, the payment kinds, is left out of the whole comparison and checked below by type and
    // total only.
    for (int i : {0, 1, 2, 4})
        QCOMPARE(body(shown[i]), body(firstDay[i]));
    QCOMPARE(values(shown[3], "item", "type total"), values(firstDay[3], "item", "type total"));
    QCOMPARE(values(shown[3], "tail", "total"), values(firstDay[3], "tail", "total"));

    // The first day's analysis, then the month's.
    answerPreviews(3);
    u->analysis(QStringLiteral("2024-02-10"), QStringLiteral("2024-02-10"));
    answerPreviews(3);
    u->analysis(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    QCOMPARE(shown.size(), 11);
    // The five recall pages come first, so the first day's analysis starts at index 5 and the
    // month's at 8. Two further on is the tax page of the same run.
    for (const auto& [doc, sums] : {std::pair{5, firstSums}, std::pair{8, month}}) {
        QCOMPARE(values(shown[doc], "tail", "invtotal rectotal"),
                 QStringList{text({sums.due, sums.due})});
        QCOMPARE(values(shown[doc + 2], "head", "tax1total tax2total total"),
                 QStringList{text({sums.tax1, sums.tax2, sums.total})});
        // Income starts from the money received, which is after cash rounding, and not from the
        // printed totals.
        QCOMPARE(values(shown[doc + 2], "tail", "rectotal income"),
                 QStringList{text({sums.due, sums.due - sums.tax1 - sums.tax2})});
    }
    // The month's takings have two items: the first must equal the tail of the first day's own
    // run, the second is what remains of the month.
    QCOMPARE(values(shown[8], "item", "invtotal"),
             (QStringList{values(shown[5], "tail", "invtotal").value(0),
                          text({month.due - firstSums.due})}));
}

void MonthEndTest::documentsKeepTheirTerms_data()
{
    QTest::addColumn<QString>("from"); // the tax mode the documents are issued in
    QTest::addColumn<QString>("to");   // the mode after
    QTest::addColumn<int>("unit");     // the cash unit after; 5 before

    QTest::newRow("inclusive to exclusive") << "I"
                                            << "E" << 5;
    QTest::newRow("exclusive to inclusive") << "E"
                                            << "I" << 5;
    QTest::newRow("unit 5 to 10") << "I"
                                  << "I" << 10;
    QTest::newRow("unit 5 to 0") << "E"
                                 << "E" << 0;
    // Changes mode and unit together, so that one change can't hide the effect of the other.
    QTest::newRow("both") << "E"
                          << "I" << 10;
}

// A day's sales and a credit note issued and paid under one tax mode and a
// cash unit of 5; then the shop changes its mode or its unit. The reprints,
// the day's cash-up and its recall, the month end, the statement, the
// payments by department and a card charge's tax are what they first were.
void MonthEndTest::documentsKeepTheirTerms()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, unit);
    // The unit of 5 here applies to each row; the row's own unit comes into force only with the
    // second call of shop.
    shop(qPrintable(from), 0.15, 0.05, 5);
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (5, 'ANN')"));
    const QList<std::pair<int, const char*>> documents = {
        {0, "112.37 YN;3.33 NN;1.24 YY"}, {0, "0.36 NY;10.03 YN"}, {2, "-3.72 YN"}};
    Money::Cents due = 0;
    for (int n = 1; n <= documents.size(); ++n) {
        env->clock = QDateTime(QDate(2024, 2, 10), QTime(9, n));
        const auto& [mode, lines] = documents[n - 1];
        const auto p = IssuedDocuments::issue(*prompt, n, 5, mode, 0.15, 0.05, QLatin1String(lines),
                                              at(10, 9, n));
        QVERIFY(p);
        due += p->due;
    }
    // Paid in cash and by card, one receipt for the three.
    const Money::Cents card = 5000;
    sql(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, CashAmount, "
                       "CardAmount) VALUES (20, ?, 5, ?, ?)"),
        {at(10, 12), Money::amount(due - card), Money::amount(card)});
    post(5, "R", at(10, 12), -Money::amount(due), 20);
    // One receipt pays the three documents, so the sales and credit notes in the journal can be
    // tied to it without picking them by number.
    sql(QStringLiteral("UPDATE Journal SET CrossRef=20 WHERE Description IN ('I','RF')"));
    // Set once and left alone, so that both rounds of pages are made at the same moment and their
    // print times can't differ.
    env->clock = QDateTime(QDate(2024, 2, 10), QTime(18, 0));

    const QDate day(2024, 2, 10);
    // Collects twelve texts: three reprints, two cash-up pages, the recalled invoices, three
    // analysis pages, the statement, the payments by department and the charge. It reads u when it
    // is called, so the second round uses the Utility made under the new terms.
    auto pages = [&] {
        QStringList all;
        for (int n = 1; n <= documents.size(); ++n) {
            // The reprint is made in the mode the document was issued in, 2 for the credit note,
            // and the mode goes back to 0 before the cash-up is built.
            u->setSalesMode(documents[n - 1].first);
            all << u->buildInvoice(n, true, 0, nullptr, nullptr, nullptr);
            u->setSalesMode(0);
        }
        CashUpDocs cashUp(*u, CashUpDocs::Source::Unposted, day);
        all << *cashUp.invoices() << *cashUp.movements();
        shown.clear();
        answerPreviews(5);
        u->cashDate(day);
        answerPreviews(3);
        u->analysis(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
        // Returns a single line that tells the count, so a missing page fails the size check below
        // instead of being read outside the list.
        if (shown.size() != 8)
            return QStringList{QStringLiteral("%1 pages shown").arg(shown.size())};
        all << body(shown[1]) << shown.mid(5);
        StatementDoc statement(*u, 5, env->clock, 90);
        all << statement.markup(QStringLiteral("no"), false).value_or(QString());
        DepartmentPaysReport::Result result;
        (void)DepartmentPaysReport::read(&result, day, day);
        all << DepartmentPaysReport::markup(result, day, day);
        PostedTotals::Sums charged;
        // The line is added only when the totals could be read. If that fails, the list is one
        // short and the count of twelve catches it.
        if (PostedTotals::of(*u, {1, 2, 3}, &charged))
            all << QStringLiteral("charge %1 tax %2").arg(charged.total).arg(charged.tax);
        return all;
    };
    const QStringList first = pages();
    QCOMPARE(first.size(), 12);
    // shown still holds the pages of the first round, where index 1 is the recalled list of
    // invoices; it must match the day's own cash-up, the fourth text.
    QCOMPARE(body(first[3]), body(shown[1]));

    shop(qPrintable(to), 0.15, 0.05, unit);
    const QStringList again = pages();
    QCOMPARE(again.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        QCOMPARE(again[i], first[i]);
}

// Prices included tax until the 20th, then excluded it: the month's tax
// and income are what the month's documents printed.
void MonthEndTest::monthSwitchedOnDay20()
{
    IssuedDocuments::Printed month;
    // The same lines are sold in both modes: 112.37 contains its tax on the 10th and gets it added
    // on the 20th. Reading the whole month in either mode would therefore give a wrong sum.
    const QList<std::tuple<const char*, int, const char*>> documents = {
        {"I", 10, "112.37 YN;1.24 YY"},
        {"I", 12, "10.03 YN"},
        {"E", 20, "112.37 YN;1.24 YY"},
        {"E", 25, "10.03 YN;0.36 NY"}};
    int n = 0;
    for (const auto& [mode, d, lines] : documents) {
        // The mode is switched before each document is issued, and the last call leaves the shop
        // on exclusive prices, which is the mode the month end runs in.
        shop(mode, 0.15, 0.05, 5);
        env->clock = QDateTime(QDate(2024, 2, d), QTime(10, 0));
        const auto p =
            IssuedDocuments::issue(*prompt, ++n, 5, 0, 0.15, 0.05, QLatin1String(lines), at(d));
        QVERIFY(p);
        month.tax1 += p->tax1;
        month.tax2 += p->tax2;
        month.total += p->total;
        month.due += p->due;
    }
    env->clock = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    shown.clear();
    answerPreviews(3);
    u->analysis(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    QCOMPARE(shown.size(), 3);
    const auto text = [this](Money::Cents c) { return u->centsStr(c); };
    // The takings show what was due after rounding to the unit of 5, the other two pages the
    // totals before it, so due and total must not be mixed up.
    QCOMPARE(values(shown[0], "tail", "invtotal"), QStringList{text(month.due)});
    QCOMPARE(values(shown[1], "tail", "value"), QStringList{text(month.total)});
    QCOMPARE(values(shown[2], "head", "tax1total tax2total total"),
             QStringList{text(month.tax1) + QLatin1Char('|') + text(month.tax2) + QLatin1Char('|') +
                         text(month.total)});
}

void MonthEndTest::payments_data()
{
    QTest::addColumn<bool>("zeruza");
    QTest::addColumn<QString>("eft");
    // The link changes one caption, the fourth kind's; the amounts are the same in both rows.
    QTest::newRow("standard") << false << QStringLiteral("EFT");
    QTest::newRow("Zeruza link") << true << QStringLiteral("On Acc");
}

// One item per payment kind that took money (a negative total too), the
// receipts taken down by coupons, bad debts and interest, less the taxes.
void MonthEndTest::payments()
{
    QFETCH(bool, zeruza);
    QFETCH(QString, eft);
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), zeruza);
    invoice(1, at(10), 0.15, 0, 115);
    line(1, at(10), QStringLiteral("D"), 115, 0, "YN");
    // The kinds inside the month add up to 100 + 20 + 30 + 5 - 10 = 145. The voided receipt of
    // 1000 and the one of 500 on 1 March must stay out.
    receipt(20, at(10), {100, 20});
    receipt(21, at(11), {0, 0, 0, 30, 5});
    receipt(22, at(12), {0, 0, -10});
    receipt(23, at(13), {1000}, "VR");
    receipt(24, at(1, 9, 0, 3), {500});

    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    // The 2 is the interest, handed in directly because this test doesn't build the department
    // page.
    const QString doc = *TaxTotalsDoc::build(period, 2);
    auto kind = [](const QString& name, const char* value, const char* percent) {
        return element("item", {QStringLiteral("description=\"%1\"").arg(name),
                                QStringLiteral("value=\"%1\"").arg(QLatin1String(value)),
                                QStringLiteral("percent=\"%1\"").arg(QLatin1String(percent))});
    };
    // Cash is 100 / 145 = 68.97 percent, and the negative cheque total gives a negative share. Bad
    // debts took nothing and have no item. The tail runs 145 - 5 of coupons - 2 of interest =
    // 138.00, less 15.00 tax = 123.00.
    QCOMPARE(body(doc),
             kind(QStringLiteral("Cash"), "100.00", "68.97") +
                 kind(QStringLiteral("C/Card"), "20.00", "13.79") +
                 kind(QStringLiteral("Cheque"), "-10.00", "-6.90") + kind(eft, "30.00", "20.69") +
                 kind(QStringLiteral("Coupon"), "5.00", "3.45") +
                 element("tail", {"rectotal=\"145.00\"", "disctotal=\"-5.00\"", "badtotal=\"0.00\"",
                                  "inttotal=\"-2.00\"", "total=\"138.00\"", "income=\"123.00\"",
                                  "tax1total=\"15.00\"", "tax2total=\"0.00\"", "tax1name=\"VAT\"",
                                  "tax2name=\"LEVY\""}) +
                 QStringLiteral("</helmark>"));
}

void MonthEndTest::shippedTemplates_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("tax2");
    // The modes choose between the three kinds of template. The middle row has no second tax,
    // which makes the set for one tax the one in use.
    QTest::newRow("page, both taxes") << QStringLiteral("page") << 0.05;
    QTest::newRow("slip 80, tax 1") << QStringLiteral("slip") << 0.0;
    QTest::newRow("slip 40, both taxes") << QStringLiteral("slip40") << 0.05;
}

// The three shipped sets printed through the mail printer role show their
// figures; a shop with one tax prints no line of the second.
void MonthEndTest::shippedTemplates()
{
    QFETCH(QString, mode);
    QFETCH(double, tax2);
    // Only the page row needs the tool, to get text out of its job; the two slip rows run without
    // it.
    if (mode == QLatin1String("page") &&
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    TestCups cups;
    CORVANE_START_CUPS(cups);
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), mode);
    settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"), cups.queue());
    shop("I", 0.15, tax2);
    sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES ('HARDWARE', 1)"));
    invoice(50, at(29, 15, 30), 0.15, tax2, 115);
    line(50, at(29, 15, 30), QStringLiteral("HARDWARE"), 115, 60, "YN");
    receipt(60, at(29, 15, 31), {115});
    for (int i = 0; i < 3; ++i)
        prompt->answerDialog([](QDialog& d) {
            // printPage is called by name through Qt's meta-object system, as the answer only has
            // a QDialog to hand. The dialog's own result is passed on, so the run sees what
            // printing decided.
            QMetaObject::invokeMethod(&d, "printPage");
            return d.result();
        });
    u->analysis(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    // Printing goes through a real queue and finishes later, so the texts can't be read before
    // three jobs have arrived.
    QVERIFY(cups.waitForJobs(3));

    // 52.17 is the margin, cost over value: 60 / 115. The 100.00 on the tax page fits both the
    // cash share in percent and the income, 115.00 - 15.00.
    const QStringList expected[] = {
        {"DAILY TAKINGS", "Thu Feb 29 2024", "115.00"},
        {"INCOME BY DEPARTMENT", "HARDWARE", "Interest On Arrears", "Totals", "52.17"},
        {"TAXES AND PAYMENTS", "Cash", "115.00", "100.00", "VAT"}};
    for (int i = 0; i < 3; ++i) {
        const QString text = cups.jobText(i, mode == QLatin1String("page"),
                                          QStringLiteral("monthend%1-%2").arg(i + 1).arg(mode));
        for (const QString& e : expected[i])
            QVERIFY2(text.contains(e, Qt::CaseInsensitive) &&
                         text.contains(QLatin1String("Shop & Co")),
                     qPrintable(QStringLiteral("%1 in %2: %3").arg(e).arg(i + 1).arg(text)));
        // The second tax's name belongs on the third document alone, and only when its rate isn't
        // 0. This catches both a line too many and a missing one.
        QCOMPARE(text.contains(QLatin1String("LEVY")), i == 2 && tax2 != 0);
    }
}

// Every figure the documents write has its place in each shipped set; the
// sets for one tax leave out the second.
void MonthEndTest::templatesShowEveryAttribute()
{
    sql(QStringLiteral("INSERT INTO Departments (Department, Rank) VALUES ('HARDWARE', 1)"));
    invoice(50, at(29), 0.15, 0, 115);
    line(50, at(29), QStringLiteral("HARDWARE"), 115, 60, "YN");
    receipt(60, at(29), {115});
    fill(february, february.addDays(28));
    PeriodDoc period(*u, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    double interest = 0;
    const QString docs[] = {*DailyTakingsDoc::build(period),
                            *DepartmentIncomeDoc::build(period, &interest),
                            *TaxTotalsDoc::build(period, interest)};

    // A place in a template is a comment that starts with a dollar sign, and the captured part is
    // the attribute's name. Names with a hyphen would not match.
    static const QRegularExpression placeholder(QStringLiteral("<!--\\$([^-]+)-->"));
    const QString root =
        qEnvironmentVariable("CORVANE_DATA_DIR") + QStringLiteral("/share/Corvane/English/");
    for (int n = 1; n <= 3; ++n) {
        QDomDocument markup;
        QVERIFY(markup.setContent(docs[n - 1]));
        for (const char* part : {"Head", "Item", "Tail"}) {
            // Gathers the names over all elements of the part, since items differ: the interest
            // item, for one, has no cost.
            QSet<QString> written;
            const QString tag = QString::fromLatin1(part).toLower();
            for (QDomElement e = markup.documentElement().firstChildElement(tag); !e.isNull();
                 e = e.nextSiblingElement(tag)) {
                const QDomNamedNodeMap attributes = e.attributes();
                for (int i = 0; i < attributes.count(); ++i)
                    written << attributes.item(i).nodeName();
            }
            // These four steer the engine and are not figures on the page, so a template needs no
            // place for them.
            for (const char* engine : {"type", "printer", "auto", "logo"})
                written.remove(QLatin1String(engine));
            for (const QString& folder :
                 {QString(), QStringLiteral("TAX1/"), QStringLiteral("TAX2/")})
                for (const char* ext : {"html", "slip", "slip40"}) {
                    QString path = root + folder +
                                   QStringLiteral("Monthend%1%2.%3")
                                       .arg(n)
                                       .arg(QLatin1String(part), QLatin1String(ext));
                    // Only templates that show taxes have a version in the tax folders. For the
                    // others the common one is checked again, and one that exists nowhere fails at
                    // the open below.
                    if (!QFile::exists(path)) // a set without taxes is shared
                        path = root + QStringLiteral("Monthend%1%2.%3")
                                          .arg(n)
                                          .arg(QLatin1String(part), QLatin1String(ext));
                    QFile file(path);
                    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                    QSet<QString> placed;
                    for (auto m = placeholder.globalMatch(QString::fromUtf8(file.readAll()));
                         m.hasNext();)
                        placed << m.next().captured(1);
                    // Only one direction is checked: a figure the document writes but the template
                    // lacks. A place without an attribute is not reported.
                    QSet<QString> missing = written - placed;
                    if (folder == QLatin1String("TAX1/")) {
                        const QSet<QString> second = {QStringLiteral("tax2name"),
                                                      QStringLiteral("invtax2total"),
                                                      QStringLiteral("tax2total")};
                        // A set for one tax must not mention the second at all, so its names are
                        // first refused and then taken off the missing list, as the document
                        // writes them in any case.
                        QVERIFY2(!placed.intersects(second), qPrintable(path));
                        missing -= second;
                    }
                    QVERIFY2(
                        missing.isEmpty(),
                        qPrintable(
                            path + QStringLiteral(": ") +
                            QStringList(missing.begin(), missing.end()).join(QLatin1Char(' '))));
                }
        }
    }
}

// Supplies main with the application object that the dialogs need. The include after it brings in
// the meta-object code of the class, needed because a class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(MonthEndTest)
#include "tst_monthend.moc"
