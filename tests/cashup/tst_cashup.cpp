/*
 * Tests the till's cash-up against a test database: small days of sales are written straight into
 * the tables, and the five reports are then checked down to their figures. Some tests build the
 * documents directly through CashUpDocs, while others drive Utility::cashUp() or cashDate() and
 * read what each preview displayed from the member shown. The fixed date, the frozen clock and the
 * store settings written by init() keep the expected texts repeatable. Answers to dialogs must be
 * queued before the call that opens them, and work tables made by a test must be dropped before
 * others are made.
 */
#include "LogCapture.h"
#include "DbFailure.h"
#include "Dialect.h"
#include "CashUpDocs.h"
#include "Config.h"
#include "Db.h"
#include "DocPrint.h"
#include "Globals.h"
#include "IssuedDocuments.h"
#include "MarkupText.h"
#include "TestCups.h"
#include "TillFixture.h"
#include "Transaction.h"
#include "Utility.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTest>

namespace {

using MarkupText::body;
using MarkupText::element;
using MarkupText::values;

// Rows dated through at() fall on this day and init() stops the clock on it. Expected heads spell
// it out as "Sat Mar 14 2026", so changing the date means changing those texts too.
const QDate day(2026, 3, 14);

// Ends the whole program on a failed statement. QVERIFY inside a helper would only return from
// that helper, and the test would carry on with half its rows and fail later on some misleading
// figure.
void check(const QSqlQuery& q)
{
    if (q.lastError().isValid())
        qFatal("%s", qPrintable(Db::errorText(q)));
}

QString at(int hour, int minute = 0)
{
    // Goes through Db::dateTimeText() so that test rows carry the same text form of a date as rows
    // compared by day elsewhere, for example when a day is recalled.
    return Db::dateTimeText(QDateTime(day, QTime(hour, minute)));
}

QString preview(QDialog& d)
{
    // A dialog that is no DocPrint yields an empty text, so a wrong window shows up as a failed
    // contains() in the test instead of a crash on a null pointer.
    const DocPrint* engine = qobject_cast<DocPrint*>(&d);
    if (!engine)
        return {};
    QString text = engine->view->toPlainText();
    // A line separator (U+2028) left in the text becomes a plain newline, so the tests can search
    // the text without caring how the template broke its lines.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// A line of the totals by payment kind, its total and amount alike.
QString kindLine(const QString& type, const QString& amount)
{
    // The attributes are given in the order in which the document writes them. The comparison is
    // of text, so a reordered attribute fails just as a wrong amount does.
    return element("item", {QStringLiteral("type=\"%1\"").arg(type),
                            QStringLiteral("total=\"%1\"").arg(amount),
                            QStringLiteral("amount=\"%1\"").arg(amount)});
}

// The receipt items of the example day (fixtureDay()).
QString fixtureReceipts()
{
    // Receipt 20 was paid 100.00 in cash and 15.00 by card, so it gives two items with the same
    // number, one for each kind of payment. The tail is left out, because tests append further
    // items before it.
    return element("item", {"number=\"20\"", "acc=\"5\"", "client=\"ACME\"", "type=\"Cash\"",
                            "amount=\"100.00\""}) +
           element("item", {"number=\"20\"", "acc=\"5\"", "client=\"ACME\"", "type=\"C/Card\"",
                            "amount=\"15.00\""}) +
           element("item", {"number=\"21\"", "acc=\"1\"", "client=\"CASH\"", "type=\"Cash\"",
                            "amount=\"9.99\""});
}

} // namespace

// The cash-up: its five documents, the run that posts and archives, and the
// cash-up recalled for a day.
class CashUpTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void documents();
    void taxDocument_data();
    void taxDocument();
    void taxAsPrinted_data();
    void taxAsPrinted();
    void zeroPostingAndFractionalQuantity_data();
    void zeroPostingAndFractionalQuantity();
    void heads();
    void emptyDay();
    void zeruzaAndRounding();
    void balanceOverPostedHistory();
    void takenNotBooked_data();
    void takenNotBooked();
    void chargeNotKnownApart();

    void cancelled_data();
    void cancelled();
    void previewChangesNothing();
    void previewSaysNothingIsPosted_data();
    void previewSaysNothingIsPosted();
    void processPostsAndArchives();
    void otherTillWhilePreviewsOpen();
    void receiptBookedWhileTheRunShows();
    void receiptBookedWhileAPreviewShows_data();
    void receiptBookedWhileAPreviewShows();
    void receiptBookedBeforeThePostingsAreRead_data();
    void receiptBookedBeforeThePostingsAreRead();

    void lineBatches();
    void failingBatchKeepsEveryLineOnce();
    void journalArchiving_data();
    void journalArchiving();

    void recalledAfterProcessing();
    void recallLeavesNoWorkTable();

    void shippedTemplates_data();
    void shippedTemplates();

private:
    void fixtureDay();
    // The price is the amount of the whole line, not of one unit, and is also posted as the
    // invoice's amount. A rec of 0 or less records no receipt, which leaves the account owing.
    // Status "P" makes a pending order, but its posting is still written, so a test that wants an
    // order without one has to delete it.
    void sale(const QSqlDatabase& db, int inv, int acc, const char* code, double qty, double cost,
              double price, int rec, double cash, double card, const char* status = "C");
    // The sign of amount is the caller's: what is invoiced is positive, what is received or
    // refunded is negative. The default status "O" is a posting no cash-up has reported yet, while
    // "P" is one already posted.
    void post(int acc, const char* code, double amount, int number, const char* status = "O",
              double rounding = 0);
    void lines(int inv, int count);
    // The lease of the till `token` on machine m2: "running" (renewed now),
    // "ran out" or "taken over".
    void leaseOnM2(const QString& token, const QString& state);
    // Receipt 70 of 100.00 cash for ACME, taken by till "till-70" and not
    // booked yet; booked on `con`, as another till books it.
    void cashReceiptTaken();
    void bookCashReceipt(const QSqlDatabase& con);
    // Runs the cash-up in a mode, answering every preview; the previews' texts.
    QStringList run(int mode, std::function<void(int)> during = {});
    // Queues the answers and returns an empty list at once, since no dialog has opened yet. The
    // texts arrive in shown while the cash-up or recall runs.
    QStringList answerPreviews(int count, std::function<void(int)> during = {});
    int count(const QString& sql, const QVariantList& values = {});

    // The fixture's utils under a shorter name; it is set in init() and cleared in cleanup().
    Utility* u = nullptr;
    // One text per preview, in the order displayed. It keeps growing until it is cleared: run()
    // does that itself, while tests calling answerPreviews() directly clear it by hand or count
    // on.
    QStringList shown;
};

// The order matters: the database comes first, then the shop and the store's settings, then the
// Utility that works with them, and last the login, from which the work tables get their names.
void CashUpTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    // A stopped clock gives every document the same print time, which lets two previews be
    // compared as whole texts and lets heads() expect 18:30:00.
    env->clock = QDateTime(day, QTime(18, 30));
    db.writeConnectionSettings();
    // Written before newUtility() so that the Utility starts with these values. A test that
    // changes SysInfo later calls u->initClass(false) afterwards, or the old tax mode and rates
    // would still be in use.
    check(Db::exec(
        QStringLiteral("UPDATE SysInfo SET TaxMode='I', Tax1=0.15, Tax2=0, "
                       "Tax1Name='VAT', Tax2Name='', Rounding=0, ALINE1='Shop & Co', "
                       "ALINE2='', ALINE3='', ALINE4='', ALINE5='', ALINE6='', ALINE7=''")));
    newUtility();
    u = utils;
    setLogin(QStringLiteral("Admin"));
    u->setWorkTableNames(u->getLogin());
    shown.clear();
    // A work table left behind would make the next one wait: fail, not hang.
    env->onSleep = [this](int) {
        // Calls qFail() directly because the QFAIL macro also returns, and the tables would then
        // not be dropped. Dropping them is what lets the waiting code go on, so the test ends as
        // failed.
        QTest::qFail("a work table was waited for", __FILE__, __LINE__);
        u->dropTempTables();
    };
}

void CashUpTest::cleanup()
{
    // Cleared before the shop closes, so that u is not left pointing at a Utility the fixture may
    // have taken down.
    u = nullptr;
    closeShop();
}

// A cash sale recorded with its receipt: invoice, line, both postings.
void CashUpTest::sale(const QSqlDatabase& con, int inv, int acc, const char* code, double qty,
                      double cost, double price, int rec, double cash, double card,
                      const char* status)
{
    // The minute comes from the invoice number, which gives neighbouring sales different times:
    // invoice 10 is at 10:10 and invoice 11 at 10:11. The remainder keeps the minute valid for
    // larger numbers, so 70 is at 10:10 again.
    const QString when = at(10, inv % 60);
    check(Db::exec(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, "
                                  "Tax1, Tax2) VALUES (?, ?, ?, ?, 0.15, 0)"),
                   {inv, when, acc, QString::fromLatin1(status)}, con));
    // The line is flagged for tax 1 only. Together with the invoice's rate of 0.15 and inclusive
    // prices, a price of 115.00 holds 15.00 of tax.
    check(Db::exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, "
                                  "Category, Code, Cost, Price, Description, Tax1, Tax2) "
                                  "VALUES (?, ?, ?, 'Inventory', ?, ?, ?, ?, 'Y', 'N')"),
                   {inv, when, qty, QString::fromLatin1(code), cost, price,
                    QStringLiteral("Item ") + QString::fromLatin1(code)},
                   con));
    check(
        Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                                "MyNumber) VALUES (?, 'I', ?, ?, ?)"),
                 {acc, when, price, inv}, con));
    // Without a receipt there is neither a Receipt row nor an 'R' posting, so the account's
    // balance stays at the full price.
    if (rec <= 0)
        return;
    check(Db::exec(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, "
                                  "CashAmount, CardAmount) VALUES (?, ?, ?, ?, ?)"),
                   {rec, when, acc, cash, card}, con));
    // Posted as a negative amount, so that a sale paid in full adds up to zero: 115.00 - (100.00 +
    // 15.00) for ACME. The archiving tests depend on that, because only settled accounts move to
    // the archive.
    check(
        Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                                "MyNumber) VALUES (?, 'R', ?, ?, ?)"),
                 {acc, when, -(cash + card), rec}, con));
}

// The day of the examples: ACME buys two anvils, the cash account a bolt.
void CashUpTest::fixtureDay()
{
    // Account 5 needs a client row for its name in the documents and for its journal to be
    // archived. The cash account 1 is not added here; the documents already name it CASH.
    check(Db::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (5, 'ACME')")));
    sale(QSqlDatabase::database(), 10, 5, "A1", 2, 60.00, 115.00, 20, 100.00, 15.00);
    sale(QSqlDatabase::database(), 11, 1, "B2", 1, 5.00, 9.99, 21, 9.99, 0);
}

void CashUpTest::post(int acc, const char* code, double amount, int number, const char* status,
                      double rounding)
{
    // Writes the posting alone, with no invoice, line or receipt behind it. That is enough for
    // balances and archiving, and lets a test set up combinations that sale() cannot produce.
    check(
        Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                                "MyNumber, Rounding, Status) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {acc, QString::fromLatin1(code), at(9), amount, number, rounding,
                  QString::fromLatin1(status)}));
}

// Lines of one invoice, written in one statement batch.
void CashUpTest::lines(int inv, int n)
{
    // One transaction around the batch keeps thousands of inserts from being committed one by one,
    // and leaves no partial invoice if one of them fails.
    Db::Transaction t;
    QSqlQuery q;
    q.prepare(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Code, Price) "
                             "VALUES (?, ?, 'L', 1)"));
    QVariantList invs, dates;
    for (int i = 0; i < n; ++i) {
        invs << inv;
        dates << at(9);
    }
    // execBatch() takes one list per placeholder and runs the statement once for each position, so
    // both lists must have the same length, n.
    q.addBindValue(invs);
    q.addBindValue(dates);
    QVERIFY2(q.execBatch(), qPrintable(Db::errorText(q)));
    QVERIFY(t.commit());
}

void CashUpTest::leaseOnM2(const QString& token, const QString& state)
{
    const QString now = Db::dialect().serverSeconds();
    // The server's time is an SQL expression and is therefore put into the statement's text, not
    // bound, which would store it as a string. A Renewed of 0 lies so far back that the lease has
    // run out. "Taken over" keeps a fresh time and differs only in TakenBy, which is otherwise a
    // null of string type.
    check(Db::exec(QStringLiteral("INSERT INTO TillLease (Token, Host, Renewed, TakenBy) VALUES "
                                  "(?, 'm2', %1, ?)")
                       .arg(state == QLatin1String("ran out") ? QStringLiteral("0") : now),
                   {token, state == QLatin1String("taken over")
                               ? QVariant(QStringLiteral("taker"))
                               : QVariant(QMetaType(QMetaType::QString))}));
}

void CashUpTest::cashReceiptTaken()
{
    // IssuedBy marks the receipt as taken by a till but not booked, and no 'R' posting exists for
    // it. No lease is written either, so unless a test adds one the documents say that its till
    // has ended.
    check(Db::exec(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, "
                                  "CashAmount, IssuedBy) VALUES (70, ?, 5, 100, 'till-70')"),
                   {at(11)}));
}

void CashUpTest::bookCashReceipt(const QSqlDatabase& con)
{
    // Booking is two steps: the posting appears and the till's mark goes. Both run on the
    // connection passed in, so the test's own connection sees them as another till's work.
    check(Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, "
                                  "Amount, MyNumber) VALUES (5, 'R', ?, -100, 70)"),
                   {at(11)}, con));
    check(Db::exec(QStringLiteral("UPDATE Receipt SET IssuedBy=NULL WHERE MyNumber=70"), {}, con));
}

QStringList CashUpTest::answerPreviews(int n, std::function<void(int)> during)
{
    // The counter i is the document's number, starting at 1. It and during are captured by value,
    // because the answers run long after this function has returned.
    for (int i = 1; i <= n; ++i)
        prompt->answerDialog([this, i, during](QDialog& d) {
            // The text is taken before during() is called, so whatever that call writes to the
            // database cannot be in this page, only in what the cash-up reads afterwards.
            shown << preview(d);
            if (during)
                during(i);
            // The value 0 equals QDialog::Rejected. A run in process mode still posts the day
            // after five such answers, as processPostsAndArchives() shows.
            return 0;
        });
    return {};
}

QStringList CashUpTest::run(int mode, std::function<void(int)> during)
{
    shown.clear();
    // The mode is the index of the button in the first question: 0 is Print/Process, 1 is Preview
    // and 2 is Cancel. It is queued ahead of the five previews because the question comes before
    // them.
    prompt->answerMessage(mode);
    answerPreviews(5, during);
    u->cashUp();
    return shown;
}

int CashUpTest::count(const QString& sql, const QVariantList& values)
{
    // The first column of the first row as a number, or -1 if there is no row. A COUNT returns a
    // row even when it finds nothing, so -1 cannot be mistaken for a count of zero.
    QSqlQuery q = Db::exec(sql, values);
    check(q);
    return q.next() ? q.value(0).toInt() : -1;
}

// The five documents of the example day, as the run reports them.
void CashUpTest::documents()
{
    fixtureDay();
    CashUpDocs docs(*u, CashUpDocs::Source::Unposted, day);

    // Accounts come in order of their number. Both paid in full, so invoiced equals received and
    // the balances are zero: 115.00 and 9.99 make the tail's 124.99.
    QCOMPARE(
        body(*docs.movements()),
        element("item", {"acc=\"1\"", "client=\"CASH\"", "invoiced=\"9.99\"", "received=\"9.99\"",
                         "balance=\"0.00\""}) +
            element("item", {"acc=\"5\"", "client=\"ACME\"", "invoiced=\"115.00\"",
                             "received=\"115.00\"", "balance=\"0.00\""}) +
            element("tail", {"invoiced=\"124.99\"", "received=\"124.99\"", "balance=\"0.00\""}) +
            QStringLiteral("</helmark>"));
    // Prices include 15 % tax: 115.00 holds 15.00, and 9.99 holds 9.99 * 0.15 / 1.15 = 1.303,
    // shown as 1.30. The profit is what is left after cost and tax: 124.99 - 65.00 - 16.30 =
    // 43.69.
    QCOMPARE(
        body(*docs.invoices()),
        element("item", {"number=\"10\"", "acc=\"5\"", "client=\"ACME\"", "amount=\"115.00\"",
                         "cost=\"60.00\"", "tax1=\"15.00\"", "tax2=\"0.00\""}) +
            element("item", {"number=\"11\"", "acc=\"1\"", "client=\"CASH\"", "amount=\"9.99\"",
                             "cost=\"5.00\"", "tax1=\"1.30\"", "tax2=\"0.00\""}) +
            element("tail", {"invoiced=\"124.99\"", "cost=\"65.00\"", "profit=\"43.69\"",
                             "margin=\"53.74\"", "tax1=\"16.30\"", "tax2=\"0.00\""}) +
            QStringLiteral("</helmark>"));
    QCOMPARE(body(*docs.receipts()), fixtureReceipts() + element("tail", {"received=\"124.99\""}) +
                                         QStringLiteral("</helmark>"));
    // Takes total and amount separately, where kindLine() uses one figure for both.
    auto kind = [](const char* type, const char* total, const char* amount) {
        return element("item", {QStringLiteral("type=\"%1\"").arg(QLatin1String(type)),
                                QStringLiteral("total=\"%1\"").arg(QLatin1String(total)),
                                QStringLiteral("amount=\"%1\"").arg(QLatin1String(amount))});
    };
    // Kinds nobody paid with are listed too, at zero. Cash is 100.00 from receipt 20 and 9.99 from
    // receipt 21. The apostrophe in the write-off line is expected in its escaped form.
    QCOMPARE(body(docs.paymentKinds()),
             kind("Cash", "109.99", "109.99") + kind("Cheque", "0.00", "0.00") +
                 kind("Credit Card", "15.00", "15.00") + kind("EFT", "0.00", "0.00") +
                 kind("Coupons", "0.00", "0.00") + kind("Write Off&apos;s", "0.00", "0.00") +
                 kind("Rounding", "0.00", "0.00") +
                 element("tail", {"total=\"124.99\"", "amount=\"124.99\""}) +
                 QStringLiteral("</helmark>"));
    // Sales for A1 are 115.00 with a quantity of 2, since a line's price already covers its
    // quantity. The totals are an ordinary item with visual="4" and an empty code, and the tail
    // carries nothing.
    QCOMPARE(body(*docs.productSales()),
             element("item", {"code=\"A1\"", "description=\"Item A1\"", "quantity=\"2\"",
                              "cost=\"60.00\"", "sales=\"115.00\""}) +
                 element("item", {"code=\"B2\"", "description=\"Item B2\"", "quantity=\"1\"",
                                  "cost=\"5.00\"", "sales=\"9.99\""}) +
                 element("item", {"visual=\"4\"", "code=\"\"", "description=\"Totals\"",
                                  "quantity=\"\"", "cost=\"65.00\"", "sales=\"124.99\""}) +
                 element("tail", {}) + QStringLiteral("</helmark>"));
}

void CashUpTest::taxDocument_data()
{
    // In inclusive mode the price and its posting are the same. In exclusive mode the tax is added
    // to the posting, so 100.00 with both taxes is posted as 119.00.
    QTest::addColumn<QString>("taxMode");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("flags"); // the line's Tax1 and Tax2
    QTest::addColumn<double>("price");  // the line's price and its posting
    QTest::addColumn<double>("posted");
    QTest::addColumn<QStringList>("shown"); // amount, tax1, tax2
    // Rates 14 % and 5 %.
    QTest::newRow("tax 1, inclusive")
        << "I" << 0 << "YN" << 114.0 << 114.0 << QStringList{"114.00", "14.00", "0.00"};
    QTest::newRow("tax 2, inclusive")
        << "I" << 0 << "NY" << 105.0 << 105.0 << QStringList{"105.00", "0.00", "5.00"};
    // With both taxes inside the price, they are taken from one common net amount: 119.00 / 1.19 =
    // 100.00, which gives 14.00 and 5.00. Taking each out on its own would give other figures.
    QTest::newRow("both, inclusive")
        << "I" << 0 << "YY" << 119.0 << 119.0 << QStringList{"119.00", "14.00", "5.00"};
    QTest::newRow("neither, inclusive")
        << "I" << 0 << "NN" << 50.0 << 50.0 << QStringList{"50.00", "0.00", "0.00"};
    QTest::newRow("tax 1, exclusive")
        << "E" << 0 << "YN" << 100.0 << 114.0 << QStringList{"114.00", "14.00", "0.00"};
    QTest::newRow("tax 2, exclusive")
        << "E" << 0 << "NY" << 100.0 << 105.0 << QStringList{"105.00", "0.00", "5.00"};
    QTest::newRow("both, exclusive")
        << "E" << 0 << "YY" << 100.0 << 119.0 << QStringList{"119.00", "14.00", "5.00"};
    // Figures that are no whole unit keep their cents.
    QTest::newRow("both, exclusive, unit 100")
        << "E" << 100 << "YY" << 99.5 << 118.4 << QStringList{"118.40", "13.93", "4.98"};
}

// The taxes of document 2 by the line's flags, the invoice's rates and the
// store's tax mode, with the cash rounding unit's money text.
void CashUpTest::taxDocument()
{
    QFETCH(QString, taxMode);
    QFETCH(int, unit);
    QFETCH(QString, flags);
    QFETCH(double, price);
    QFETCH(double, posted);
    // This local list hides the member of the same name, so here shown means the row's expected
    // amount and taxes, not the texts of previews.
    QFETCH(QStringList, shown);
    check(Db::exec(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1=0.14, Tax2=0.05, "
                                  "Tax2Name='LEVY', Rounding=?"),
                   {taxMode, unit}));
    // Makes the Utility read the store's settings again, since SysInfo was changed after init()
    // had created it.
    QVERIFY(u->initClass(false));
    check(Db::exec(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, "
                                  "Tax1, Tax2) VALUES (10, ?, 1, 'C', 0.14, 0.05)"),
                   {at(10)}));
    check(Db::exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, "
                                  "Category, Code, Cost, Price, Description, Tax1, Tax2) "
                                  "VALUES (10, ?, 1, 'Inventory', 'A1', 40, ?, 'A', ?, ?)"),
                   {at(10), price, flags.left(1), flags.mid(1)}));
    post(1, "I", posted, 10);

    CashUpDocs docs(*u, CashUpDocs::Source::Unposted, day);
    // Only the item is compared: section() cuts the text off where the tail begins, because cost,
    // profit and margin are not what these rows vary.
    QCOMPARE(body(*docs.invoices()).section(QLatin1String("  <tail"), 0, 0),
             element("item", {"number=\"10\"", "acc=\"1\"", "client=\"CASH\"",
                              QStringLiteral("amount=\"%1\"").arg(shown[0]),
                              QStringLiteral("cost=\"%1\"").arg(unit == 100 ? "40" : "40.00"),
                              QStringLiteral("tax1=\"%1\"").arg(shown[1]),
                              QStringLiteral("tax2=\"%1\"").arg(shown[2])}));
}

void CashUpTest::taxAsPrinted_data()
{
    QTest::addColumn<QString>("taxMode");
    QTest::addColumn<double>("rate1");
    QTest::addColumn<double>("rate2");
    QTest::addColumn<QString>("documents"); // each one's lines, "|" between documents
    QTest::addColumn<QString>("taxes");     // the tail's tax1|tax2

    // Each a document whose tax lies on half a cent or a trace below it.
    QTest::newRow("20 % inclusive, 1.05 and 0.09") << "I" << 0.20 << 0.0 << "1.05 YN|0.09 YN"
                                                   << "0.20|0.00";
    // 1.24 / 1.20 * 0.15 = 0.155 and 0.36 / 1.20 * 0.15 = 0.045 are printed as 0.16 and 0.05,
    // together 0.21. The unrounded sum would be 0.20.
    QTest::newRow("15 % and 5 % inclusive, both on a line")
        << "I" << 0.15 << 0.05 << "1.24 YY|0.36 YY"
        << "0.21|0.07";
    // In the second document, tax 2 is 0.015 from the first line and 0.005 from the second, 0.02
    // in all. With 0.01 from the first document, that makes 0.03.
    QTest::newRow("15 % and 5 % exclusive") << "E" << 0.15 << 0.05 << "0.10 YY|0.30 YY;0.10 NY"
                                            << "0.07|0.03";
    // The lines' tax 1 is 0.015 + 0.03 = 0.045, rounded to 0.05, and their tax 2 is 0.005 + 0.01 =
    // 0.015, rounded to 0.02. The semicolon separates lines within one document.
    QTest::newRow("one document's lines of every kind, rounded once")
        << "I" << 0.15 << 0.05 << "0.12 YY;0.23 YN;0.21 NY"
        << "0.05|0.02";
}

// Each document's taxes are those it printed, and the day's are their sum.
void CashUpTest::taxAsPrinted()
{
    QFETCH(QString, taxMode);
    QFETCH(double, rate1);
    QFETCH(double, rate2);
    QFETCH(QString, documents);
    QFETCH(QString, taxes);
    check(Db::exec(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1=?, Tax2=?"),
                   {taxMode, rate1, rate2}));
    QVERIFY(u->initClass(false));
    QStringList items;
    Money::Cents tax1 = 0, tax2 = 0;
    int number = 10;
    for (const QString& lines : documents.split(QLatin1Char('|'))) {
        // The documents are issued by IssuedDocuments instead of being inserted by hand, so the
        // cents compared are those the issuing code worked out. Numbers run up from 10, which
        // keeps the items in the order of the list.
        const auto printed =
            IssuedDocuments::issue(*prompt, number++, 1, 0, rate1, rate2, lines, at(10));
        QVERIFY(printed);
        items << u->centsStr(printed->tax1) + QLatin1Char('|') + u->centsStr(printed->tax2);
        tax1 += printed->tax1;
        tax2 += printed->tax2;
    }

    CashUpDocs docs(*u, CashUpDocs::Source::Unposted, day);
    const QString doc = *docs.invoices();
    // The items are checked against the printed taxes first and the tail against the row's text
    // next. The last comparison ties the two together: the row's text must itself be the sum of
    // the printed cents.
    QCOMPARE(values(doc, "item", "tax1 tax2"), items);
    QCOMPARE(values(doc, "tail", "tax1 tax2"), QStringList{taxes});
    QCOMPARE(taxes, u->centsStr(tax1) + QLatin1Char('|') + u->centsStr(tax2));
}

void CashUpTest::zeroPostingAndFractionalQuantity_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("sales");
    QTest::newRow("cents") << 0 << "2.500"
                           << "25.75";
    QTest::newRow("unit 100") << 100 << "2.500"
                              << "25.75";
}

// A posting of 0 is in neither document 2 nor 3; a quantity of 2.5 is
// written with its three decimals, with a cash rounding unit of 100 too
// (a quantity is no money).
void CashUpTest::zeroPostingAndFractionalQuantity()
{
    QFETCH(int, unit);
    QFETCH(QString, quantity);
    QFETCH(QString, sales);
    check(Db::exec(QStringLiteral("UPDATE SysInfo SET Rounding=?"), {unit}));
    QVERIFY(u->initClass(false));
    // One sale has a fractional quantity and the other is worth nothing. Both have an invoice, a
    // line and a receipt, so only the amount of 0 can be what keeps the second out.
    sale(QSqlDatabase::database(), 10, 1, "W1", 2.5, 10.00, 25.75, 20, 25.75, 0);
    sale(QSqlDatabase::database(), 11, 1, "Z0", 1, 0, 0, 21, 0, 0);

    CashUpDocs docs(*u, CashUpDocs::Source::Unposted, day);
    const QString invoices = body(*docs.invoices());
    QCOMPARE(invoices.count(QLatin1String("<item")), 1);
    QVERIFY(invoices.contains(QLatin1String("number=\"10\"")));
    const QString receipts = body(*docs.receipts());
    QCOMPARE(receipts.count(QLatin1String("<item")), 1);
    QVERIFY(receipts.contains(QLatin1String("number=\"20\"")));
    // The text before the totals item must be W1 alone, so the zero sale Z0 is absent from the
    // product sales as well. With a unit of 100 the cost of 10.00 becomes "10", but 25.75 keeps
    // its cents.
    QCOMPARE(body(*docs.productSales()).section(QLatin1String("  <item\n    visual"), 0, 0),
             element("item", {"code=\"W1\"", "description=\"Item W1\"",
                              QStringLiteral("quantity=\"%1\"").arg(quantity),
                              QStringLiteral("cost=\"%1\"").arg(unit == 100 ? "10" : "10.00"),
                              QStringLiteral("sales=\"%1\"").arg(sales)}));
}

// The heads of the day's cash-up and of a recall differ in their dates and
// in whether the preview may be closed.
void CashUpTest::heads()
{
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), QStringLiteral("logo"));
    // Cuts out the head from its opening to the first closing mark. The 5 added covers the two
    // spaces, the slash, the bracket and the newline after it. This works because the head is the
    // first element to close that way.
    auto headOf = [](const QString& doc) {
        const qsizetype from = doc.indexOf(QLatin1String("  <head"));
        return doc.mid(from, doc.indexOf(QLatin1String("  />")) + 5 - from);
    };
    QString aline = QStringLiteral("    aline1=\"Shop &amp; Co\"\n");
    for (int i = 2; i <= 7; ++i)
        aline += QStringLiteral("    aline%1=\"\"\n").arg(i);

    CashUpDocs live(*u, CashUpDocs::Source::Unposted, day);
    // The logo's tag and the ampersand in the shop's name must arrive escaped, or the document
    // would not be well-formed.
    QCOMPARE(
        headOf(*live.invoices()),
        QStringLiteral("  <head\n    type=\"cashup2\"\n    printer=\"Mail\"\n"
                       "    logo=\"&lt;img src=PrintLogo&gt;\"\n"
                       "    date=\"Sat Mar 14 2026\"\n    summary=\"Sat Mar 14 2026\"\n") +
            aline +
            QStringLiteral("    tax1name=\"VAT\"\n    tax2name=\"\"\n    auto=\"no\"\n"
                           "    notice=\"PREVIEW ONLY - NOTHING IS POSTED\"\n    process=\"no\"\n"
                           "    printtime=\"18:30:00\"\n    printdate=\"2026-03-14\"\n  />\n"));
    // The source Claimed is the run that posts the day. Its preview cannot be cancelled, and it
    // carries neither the notice nor the attribute that switches off Process.
    CashUpDocs claimed(*u, CashUpDocs::Source::Claimed, day);
    const QString processed = headOf(*claimed.movements());
    QVERIFY2(processed.contains(QLatin1String("auto=\"nocancel\"")), qPrintable(processed));
    QVERIFY(!processed.contains(QLatin1String("notice=")));
    QVERIFY(!processed.contains(QLatin1String("process=")));
    QVERIFY(!headOf(*live.movements()).contains(QLatin1String("tax1name")));

    // Documents made from WorkTables read the Utility's work tables, so these must exist
    // beforehand. The condition 1=0 leaves them empty, which is enough where only heads are looked
    // at.
    u->makeTempJournalTable(QStringLiteral("WHERE 1=0"), false);
    u->makeTempInvoiceItemTable(QStringLiteral("WHERE 1=0"), false);
    CashUpDocs recalled(*u, CashUpDocs::Source::WorkTables, QDate(2026, 2, 3));
    // In a recall the first document gives the recalled day as its summary and the day of printing
    // as its date, while the fifth gives the recalled day in both. The order of the two attributes
    // differs as well, and the searched texts depend on it.
    const QString first = headOf(*recalled.movements());
    QVERIFY2(
        first.contains(QLatin1String("summary=\"Tue Feb 3 2026\"\n    date=\"Sat Mar 14 2026\"")),
        qPrintable(first));
    QVERIFY(first.contains(QLatin1String("auto=\"no\"")));
    const QString fifth = headOf(*recalled.productSales());
    QVERIFY2(
        fifth.contains(QLatin1String("date=\"Tue Feb 3 2026\"\n    summary=\"Tue Feb 3 2026\"")),
        qPrintable(fifth));
    // Tables left standing would make the next code that creates them wait, which init() turns
    // into a failure.
    u->dropTempTables();
}

// Nothing to report: empty documents, document 4's seven lines at zero and a
// margin of zero instead of a division by zero.
void CashUpTest::emptyDay()
{
    CashUpDocs docs(*u, CashUpDocs::Source::Unposted, day);
    QCOMPARE(body(*docs.movements()),
             element("tail", {"invoiced=\"0.00\"", "received=\"0.00\"", "balance=\"0.00\""}) +
                 QStringLiteral("</helmark>"));
    QCOMPARE(body(*docs.invoices()),
             element("tail", {"invoiced=\"0.00\"", "cost=\"0.00\"", "profit=\"0.00\"",
                              "margin=\"0.00\"", "tax1=\"0.00\"", "tax2=\"0.00\""}) +
                 QStringLiteral("</helmark>"));
    // The seven kinds appear even on an empty day, and no minus sign may turn up, so a zero must
    // not be written as "-0.00".
    QCOMPARE(body(docs.paymentKinds()).count(QLatin1String("<item")), 7);
    QVERIFY(!body(docs.paymentKinds()).contains(QLatin1Char('-')));
    // With no sales, the totals line is the only item left.
    QCOMPARE(body(*docs.productSales()).count(QLatin1String("<item")), 1);
}

// The balance takes in every posting of a reported account, posted ones too;
// the invoiced and received sums only the unposted ones. An account whose
// only unposted posting is a void, or that has none, is not reported.
void CashUpTest::balanceOverPostedHistory()
{
    // The three accounts get client rows, so a missing client cannot be the reason why 12 and 13
    // are left out.
    for (const char* client : {"(9, 'OLD')", "(12, 'VOIDED')", "(13, 'SETTLED')"})
        check(Db::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES ") +
                       QLatin1String(client)));
    post(9, "I", 100.00, 50, "P");
    post(9, "R", -30.00, 51, "P");
    post(9, "I", 12.50, 52);
    post(9, "R", -40.00, 53);
    post(9, "Q", 999.00, 54);
    post(12, "I", 20.00, 55, "P");
    post(12, "VI", -20.00, 56);
    post(13, "I", 5.00, 57, "P");

    CashUpDocs docs(*u, CashUpDocs::Source::Unposted, day);
    // The balance is 100.00 - 30.00 + 12.50 - 40.00 = 42.50, posted rows included. The quote of
    // 999.00 goes into none of the sums, and the tail equals the single item because the other two
    // accounts add nothing.
    QCOMPARE(
        body(*docs.movements()),
        element("item", {"acc=\"9\"", "client=\"OLD\"", "invoiced=\"12.50\"", "received=\"40.00\"",
                         "balance=\"42.50\""}) +
            element("tail", {"invoiced=\"12.50\"", "received=\"40.00\"", "balance=\"42.50\""}) +
            QStringLiteral("</helmark>"));
}

// A quote, a void and an interest posting; a negative account; a refund's
// negative rounding; EFT on account with the Zeruza link.
void CashUpTest::takenNotBooked_data()
{
    QTest::addColumn<bool>("sale");     // it pays sale 21, whose booking waits on m1
    QTest::addColumn<QString>("lease"); // its till's lease on m2: "running", "ran out",
                                        // "taken over", or none
    QTest::addColumn<QString>("waits");
    QTest::newRow("waits for sale 21 on m1")
        << true << QString()
        << "it pays invoice 21, whose own booking waits on the till on "
           "machine m1";
    QTest::newRow("waits for its till")
        << false << "running"
        << "its till books it as soon as the database allows (the till on "
           "machine m2)";
    QTest::newRow("the lease of its till ran out")
        << false << "ran out"
        << "the lease of its till ran out (the till on machine m2), and the next login on any "
           "till takes it over and books it, unless that till comes back first";
    QTest::newRow("its till was taken over")
        << false << "taken over"
        << "its till (the till on machine m2) was taken over, and the till that took it over or "
           "the next login on any till books it";
    QTest::newRow("its till ended")
        << false << QString()
        << "its till has ended, and the next login on any till takes it over and books it";
}

// Receipt 70, taken by a till and not booked yet: no posting counts it, and
// the day's cash-up shows it apart by kind, with what it waits for, as every
// till reads it; a receipt recorded and never issued is not shown. Neither a
// preview nor a processed run writes a posting for it.
void CashUpTest::takenNotBooked()
{
    // This flag hides the method sale() inside the test, which is why the pending invoice below is
    // inserted by its own statement.
    QFETCH(bool, sale);
    QFETCH(QString, lease);
    QFETCH(QString, waits);
    fixtureDay();
    check(Db::exec(
        QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (9, 'A&B <i>x</i>')")));
    // Invoice 21 is still pending and claimed by a till on m1. The receipt lists "12,21" as what
    // it settles, no invoice 12 exists here, and the expected text names 21 alone.
    if (sale)
        check(Db::exec(QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, "
                                      "Status, SequenceNo, ClaimHost, ClaimToken, IssuedAs, "
                                      "IssuedTotal) VALUES (21, ?, 9, 'P', 21, 'm1', "
                                      "'ended-till', 'I', 115)"),
                       {at(9)}));
    if (!lease.isEmpty())
        leaseOnM2(QStringLiteral("till-70"), lease);
    // Receipt 71 has a dash in front of the till's name in IssuedBy. That is the receipt recorded
    // but never issued, and its 50.00 must appear nowhere.
    check(Db::exec(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, "
                                  "CashAmount, CardAmount, IssuedBy, Settles) VALUES (70, ?, 9, "
                                  "100, 15, 'till-70', ?), (71, ?, 9, 50, 0, '-till-70', '21')"),
                   {at(9), sale ? QStringLiteral("12,21") : QString(), at(9)}));

    CashUpDocs docs(*u, CashUpDocs::Source::Unposted, day);
    QVERIFY(docs.movements() && docs.invoices());
    const QString shownWaits = QStringLiteral("waits=\"taken, not booked: %1\"").arg(waits);
    auto notBooked = [&](const char* type, const char* amount) {
        return element("item",
                       {"number=\"70\"", "acc=\"9\"", "client=\"A&amp;B &lt;i&gt;x&lt;/i&gt;\"",
                        QStringLiteral("type=\"%1\"").arg(QLatin1String(type)),
                        QStringLiteral("amount=\"%1\"").arg(QLatin1String(amount)), shownWaits});
    };
    // Receipt 70 gives one item per kind of payment, after the booked ones and with the reason it
    // waits. The tail stays at 124.99, so the 115.00 not yet booked is not counted as received.
    QCOMPARE(body(*docs.receipts()),
             fixtureReceipts() + notBooked("Cash", "100.00") + notBooked("C/Card", "15.00") +
                 element("tail", {"received=\"124.99\""}) + QStringLiteral("</helmark>"));
    // The totals are those of the postings; what is not booked follows apart.
    const QString fourth = body(docs.paymentKinds());
    // The extra lines exist only for kinds with something outstanding, and they stand after the
    // regular ones, directly before the tail.
    QVERIFY2(fourth.contains(kindLine("Cash", "109.99")) &&
                 fourth.endsWith(kindLine("Cash taken, not booked", "100.00") +
                                 kindLine("Credit Card taken, not booked", "15.00") +
                                 element("tail", {"total=\"124.99\"", "amount=\"124.99\""}) +
                                 QStringLiteral("</helmark>")),
             qPrintable(fourth));

    // As the preview shows it: the name as typed.
    const QStringList previews = run(1);
    QCOMPARE(previews.size(), 5);
    // The client's name contains markup characters. It has to be displayed exactly as typed, which
    // would fail if the preview took the <i> for formatting.
    QVERIFY2(previews.at(2).contains(QStringLiteral("A&B <i>x</i>")) &&
                 previews.at(2).contains(QStringLiteral("Cash taken, not booked: ") + waits) &&
                 previews.at(2).contains(QStringLiteral("C/Card taken, not booked: ") + waits),
             qPrintable(previews.at(2)));
    QVERIFY2(previews.at(3).contains(QLatin1String("Cash taken, not booked")),
             qPrintable(previews.at(3)));
    // The processed run shows it too, and posts nothing of it.
    QVERIFY(run(0).at(2).contains(QStringLiteral("Cash taken, not booked: ") + waits));
    // Both journals are searched, as the run may have moved postings to the archive by now. The
    // receipt must also still carry its till's mark, so that the till can book it later.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=70")) +
                 count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive WHERE MyNumber=70")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE MyNumber=70 AND "
                                  "IssuedBy='till-70'")),
             1);
}

// Receipt 69's charge to Zeruza, held by a running till, has an outcome not
// known: nobody knows it was taken. The cash-up names it after those taken,
// as a charge to be settled in Zeruza Charges, and adds it to no total.
void CashUpTest::chargeNotKnownApart()
{
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), true);
    fixtureDay();
    cashReceiptTaken();
    leaseOnM2(QStringLiteral("till-69"), QStringLiteral("running"));
    check(Db::exec(QStringLiteral("INSERT INTO Receipt (MyNumber, MyDate, AccountNumber, "
                                  "EFTAmount, IssuedBy, ChargeState) VALUES (69, ?, 5, 50, "
                                  "'till-69', 'A')"),
                   {at(11)}));

    CashUpDocs docs(*u, CashUpDocs::Source::Unposted, day);
    QVERIFY(docs.movements() && docs.invoices());
    // Receipt 70 has no lease at all and so reads as a till that has ended. Receipt 69 has a
    // running one, yet its text speaks of the charge and not of the till.
    const QString taken = QStringLiteral("taken, not booked: its till has ended, and the next "
                                         "login on any till takes it over and books it");
    const QString notKnown = QStringLiteral("charge, outcome not known: in no total until a "
                                            "manager settles it with File &gt; Admin &gt; Zeruza "
                                            "Charges");
    // Receipt 70 comes before 69 despite the higher number: money known to be taken is listed
    // first, charges of unknown outcome after it.
    QCOMPARE(
        body(*docs.receipts()),
        fixtureReceipts() +
            element("item", {"number=\"70\"", "acc=\"5\"", "client=\"ACME\"", "type=\"Cash\"",
                             "amount=\"100.00\"", QStringLiteral("waits=\"%1\"").arg(taken)}) +
            element("item", {"number=\"69\"", "acc=\"5\"", "client=\"ACME\"", "type=\"EFT\"",
                             "amount=\"50.00\"", QStringLiteral("waits=\"%1\"").arg(notKnown)}) +
            element("tail", {"received=\"124.99\""}) + QStringLiteral("</helmark>"));
    const QString fourth = body(docs.paymentKinds());
    // The 50.00 appears neither under On Acc. nor in a line of its own: the text ends with the
    // cash line and the tail, both unchanged by the charge.
    QVERIFY2(fourth.contains(kindLine("On Acc.", "0.00")) &&
                 fourth.endsWith(kindLine("Cash taken, not booked", "100.00") +
                                 element("tail", {"total=\"124.99\"", "amount=\"124.99\""}) +
                                 QStringLiteral("</helmark>")),
             qPrintable(fourth));
}

// One set of postings is reported twice, from the live tables and from work tables as a recall
// does. The two agree in their sums, but differ in some labels and in the rounding line's amount.
void CashUpTest::zeruzaAndRounding()
{
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), true);
    check(
        Db::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (7, 'QUOTED')")));
    check(Db::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (8, 'LATE')")));
    post(7, "Q", 50, 30);
    post(8, "IA", 2.50, 31);
    // The refund is -20.00 with a rounding of -0.02, so the note's own amount is -20.00 + 0.02 =
    // -19.98. Account -3 has no client row and is reported as CASH.
    post(-3, "RF", -20.00, 32, "O", -0.02);
    // The EFT part of 30 and the coupons of 5 together make the -35.00 posted for receipt 40
    // below.
    check(Db::exec(QStringLiteral("INSERT INTO Receipt (MyNumber, AccountNumber, EFTAmount, "
                                  "CouponAmount) VALUES (40, 8, 30, 5)")));
    post(8, "R", -35.00, 40);

    for (auto source : {CashUpDocs::Source::Unposted, CashUpDocs::Source::WorkTables}) {
        const bool recall = source == CashUpDocs::Source::WorkTables;
        if (recall) {
            // The condition 1=1 copies everything, so both passes report the same rows. The tables
            // must be filled before CashUpDocs reads them.
            u->makeTempJournalTable(QStringLiteral("WHERE 1=1"), true);
            u->makeTempInvoiceItemTable(QStringLiteral("WHERE 1=1"), true);
        }
        CashUpDocs docs(*u, source, day);
        const QString first = body(*docs.movements());
        QVERIFY(!first.contains(QLatin1String("QUOTED")));
        QVERIFY(first.contains(QLatin1String("acc=\"-3\"\n    client=\"CASH\"")));
        // The interest of 2.50 is not counted as invoiced, but it is in the balance: 2.50 - 35.00
        // = -32.50.
        QVERIFY(
            first.contains(QLatin1String("acc=\"8\"\n    client=\"LATE\"\n    invoiced=\"0.00\"\n"
                                         "    received=\"35.00\"\n    balance=\"-32.50\"")));
        // Both take off the credit note's rounding, as the note printed it.
        const QString second = *docs.invoices();
        QCOMPARE(values(second, "item", "amount"), QStringList{QStringLiteral("-19.98")});
        QCOMPARE(values(second, "tail", "invoiced"), QStringList{QStringLiteral("-19.98")});
        QVERIFY(body(*docs.receipts())
                    .contains(recall ? QLatin1String("type=\"On Acc\"")
                                     : QLatin1String("type=\"EFT\"")));
        const QString fourth = body(docs.paymentKinds());
        QVERIFY2(fourth.contains(recall ? QLatin1String("type=\"On Acc\"\n    total=\"30.00\"")
                                        : QLatin1String("type=\"On Acc.\"\n    total=\"30.00\"")),
                 qPrintable(fourth));
        QVERIFY(fourth.contains(QLatin1String("type=\"Coupons\"\n    total=\"-5.00\"")));
        // The rounding's total is 0.02 in both passes, but its amount is 0.02 only in the recall
        // and 0.00 in the live cash-up.
        QVERIFY(fourth.contains(
            recall ? QLatin1String("type=\"Rounding\"\n    total=\"0.02\"\n    amount=\"0.02\"")
                   : QLatin1String("type=\"Rounding\"\n    total=\"0.02\"\n    amount=\"0.00\"")));
        // The tail's total is 30.00 less the coupons' 5.00. The rounding of 0.02 is listed but not
        // added in.
        QVERIFY(fourth.contains(QLatin1String("<tail\n    total=\"25.00\"")));
        if (recall)
            u->dropTempTables();
    }
}

void CashUpTest::cancelled_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel") << 2;
    QTest::newRow("closed") << -1;
}

void CashUpTest::cancelled()
{
    QFETCH(int, answer);
    fixtureDay();
    // Two answers are queued: the first for the question about the mode, the second for the
    // message that the operation was cancelled. Closing the question, -1, must have the same
    // effect as its Cancel button, 2.
    prompt->answerMessage(answer);
    prompt->answerMessage(0);
    u->cashUp();

    QCOMPARE(prompt->shown().size(), 2);
    QCOMPARE(prompt->shown().at(0).buttons,
             (QStringList{QStringLiteral("&Print/Process"), QStringLiteral("Pre&view"),
                          QStringLiteral("&Cancel")}));
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane - Cash Up"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Operation cancelled"));
    // Cancelling comes before anything is logged or claimed, so there is no entry in Actions and
    // every posting still has its status 'O'.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status<>'O'")), 0);
}

void CashUpTest::previewChangesNothing()
{
    fixtureDay();
    const QStringList once = run(1);
    QCOMPARE(once.size(), 5);
    // The second preview must match the first to the letter. This would fail if the first had
    // marked or moved a row, and it needs the frozen clock, since the heads carry the time of
    // printing.
    QCOMPARE(run(1), once);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='CASH UP' "
                                  "AND Info='PREIVIEW' AND Status='0'")),
             2);
    // Four postings and two lines are what fixtureDay() wrote: an invoice and a receipt posting
    // for each of the two sales.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status='O'")), 4);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItemArchive")), 0);
}

void CashUpTest::previewSaysNothingIsPosted_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("preview") << 1;
    QTest::newRow("print/process") << 0;
}

// Every page of a preview says, on screen, that nothing is posted; it can be
// closed and offers no Process. The run that posts the day keeps its pages
// as they were: no notice, closed only by printing, processing or e-mail.
void CashUpTest::previewSaysNothingIsPosted()
{
    QFETCH(int, mode);
    const bool preview = mode == 1;
    fixtureDay();
    QStringList pages;
    // The answers are queued here instead of through run(), because the test needs the dialog's
    // buttons and not just its text.
    prompt->answerMessage(mode);
    for (int i = 1; i <= 5; ++i)
        prompt->answerDialog([&pages](QDialog& d) {
            auto* engine = qobject_cast<DocPrint*>(&d);
            if (!engine)
                return 0;
            // What the page offers: its notice, Process, Close and Print.
            QStringList offers;
            // The words are collected in a fixed order, so that a page's whole offer can be
            // compared as a single text.
            if (engine->view->toPlainText().contains(
                    QLatin1String("PREVIEW ONLY - NOTHING IS POSTED")))
                offers << QStringLiteral("notice");
            const std::pair<QPushButton*, const char*> buttons[] = {
                {engine->pushButton2, "process"},
                {engine->pushButton4, "close"},
                {engine->pushButton1, "print"}};
            for (const auto& [button, name] : buttons)
                if (button->isEnabled())
                    offers << QString::fromLatin1(name);
            pages << offers.join(QLatin1Char(' '));
            return 0;
        });
    u->cashUp();
    const QString each =
        preview ? QStringLiteral("notice close print") : QStringLiteral("process print");
    // All five pages must offer the same. A preview can be closed but not processed, and a posting
    // run can be processed but not closed.
    QCOMPARE(pages, QStringList(5, each));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status='O'")),
             preview ? 4 : 0);
}

void CashUpTest::processPostsAndArchives()
{
    fixtureDay();
    // A pending order keeps its lines; an account that owes keeps its journal.
    sale(QSqlDatabase::database(), 12, 5, "C3", 1, 1, 10, -1, 0, 0, "P");
    // sale() posts pending orders as well. The row is removed so that order 12 is a plain order
    // with a line and no posting.
    check(Db::exec(QStringLiteral("DELETE FROM Journal WHERE MyNumber=12")));
    check(Db::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (6, 'OWES')")));
    // Account 6 buys for 20.00 and pays nothing, so its posting becomes 'P' but has to stay in
    // Journal.
    sale(QSqlDatabase::database(), 13, 6, "D4", 1, 1, 20, -1, 0, 0);

    const QStringList docs = run(0);
    QCOMPARE(docs.size(), 5);
    const char* titles[] = {"MOVEMENTS PER ACCOUNT", "INVOICES AND REFUNDS", "RECEIPTS",
                            "TOTALS BY PAYMENT KIND", "SALES PER PRODUCT CODE"};
    for (int i = 0; i < 5; ++i)
        QVERIFY2(docs[i].contains(QLatin1String(titles[i])), qPrintable(docs[i]));
    QVERIFY(docs[1].contains(QLatin1String("ACME")) && docs[1].contains(QLatin1String("OWES")));
    // 144.99 is 124.99 for the example day plus the 20.00 of invoice 13. The pending order's 10.00
    // is not a sale yet and is left out.
    QVERIFY(docs[4].contains(QLatin1String("144.99")));

    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='CASH UP' "
                                  "AND Info='PRINT'")),
             1);
    // Everything in Journal is posted now, and the one row left is the debt of account 6. The four
    // rows of accounts 1 and 5, whose balances are zero, have moved to the archive.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status<>'P'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=6")), 1);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive WHERE AccountNumber IN (1,5) "
                             "AND Status='P'")),
        4);
    // Lines follow another rule than postings: the line of invoice 13 is archived although its
    // account still owes, and only the pending order's line stays.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=12")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItemArchive "
                                  "WHERE InvoiceNumber IN (10,11,13)")),
             3);

    // The next cash-up starts from nothing.
    const QStringList next = run(1);
    QVERIFY(!next[1].contains(QLatin1String("ACME")));
    QVERIFY(!next[4].contains(QLatin1String("A1")));
}

// Sales another till records while previews are open are neither posted nor
// archived by this run; the next cash-up reports them.
void CashUpTest::otherTillWhilePreviewsOpen()
{
    fixtureDay();
    // A second connection stands in for the other till, so its sales are separate from whatever
    // the cash-up does on its own connection.
    const QSqlDatabase other = db.openSecond();
    QVERIFY(other.isOpen());
    // One sale arrives during the first document and one during the fourth. By then the run has
    // already claimed its postings, so the newcomers must not be caught up in the posting or
    // archiving that follows.
    run(0, [this, &other](int doc) {
        if (doc == 1)
            sale(other, 50, 1, "E5", 1, 2.00, 7.00, 60, 7.00, 0);
        if (doc == 4)
            sale(other, 51, 1, "F6", 1, 3.00, 8.00, 61, 8.00, 0);
    });

    // Each of the two sales has an invoice and a receipt posting, four in all, still unposted. No
    // 'P' rows remain in Journal, since the example day's own four were archived.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status<>'P' "
                                  "AND MyNumber IN (50,51,60,61)")),
             4);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Status='P'")), 0);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber IN (50,51)")),
        2);
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM JournalArchive WHERE MyNumber IN (50,51,60,61)")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItemArchive")), 2);

    const QStringList next = run(1);
    QVERIFY2(next[1].contains(QLatin1String("50")) && next[1].contains(QLatin1String("51")),
             qPrintable(next[1]));
    // The receipts of 7.00 and 8.00 make up the whole of the next cash-up's 15.00.
    QVERIFY(next[2].contains(QLatin1String("15.00")));
    QVERIFY(next[4].contains(QLatin1String("E5")) && next[4].contains(QLatin1String("F6")));
}

// Receipt 70, taken before the run, is booked by another till while the
// run's first document is shown: after the claim, its posting is the next
// cash-up's. This run names it as taken and not booked, in its totals too;
// the next counts it once, as booked.
void CashUpTest::receiptBookedWhileTheRunShows()
{
    fixtureDay();
    cashReceiptTaken();
    const QSqlDatabase other = db.openSecond();
    QVERIFY(other.isOpen());
    const QStringList docs = run(0, [this, &other](int doc) {
        if (doc == 1)
            bookCashReceipt(other);
    });
    QCOMPARE(docs.size(), 5);
    QVERIFY2(docs[2].contains(QLatin1String("Cash taken, not booked: its till has ended")) &&
                 docs[2].contains(QLatin1String("100.00")) &&
                 docs[2].contains(QLatin1String("124.99")),
             qPrintable(docs[2]));
    QVERIFY2(docs[3].contains(QLatin1String("Cash taken, not booked")), qPrintable(docs[3]));
    // The posting exists but was left unposted, so this run neither claimed it nor swept it up
    // when it posted the day.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=70 AND "
                                  "Status<>'P'")),
             1);

    const QStringList next = run(1);
    QVERIFY2(next[2].contains(QLatin1String("100.00")) &&
                 !next[2].contains(QLatin1String("not booked")),
             qPrintable(next[2]));
    QVERIFY2(next[3].contains(QLatin1String("100.00")) &&
                 !next[3].contains(QLatin1String("not booked")),
             qPrintable(next[3]));
}

void CashUpTest::receiptBookedWhileAPreviewShows_data()
{
    QTest::addColumn<int>("showing");
    // Page 5 is not tried. The documents that name receipts not yet booked are the third and the
    // fourth.
    for (int page : {1, 2, 3, 4})
        QTest::addRow("booked while page %d shows", page) << page;
}

// Receipt 70, taken before a preview, is booked by another till while one
// of its pages is shown: every page counts it as the first did, taken and
// not booked (received 124.99, cash 109.99), never as booked (224.99,
// 209.99). The next preview counts it once, as booked.
void CashUpTest::receiptBookedWhileAPreviewShows()
{
    QFETCH(int, showing);
    fixtureDay();
    cashReceiptTaken();
    const QSqlDatabase other = db.openSecond();
    QVERIFY(other.isOpen());
    const QStringList docs = run(1, [this, &other, showing](int doc) {
        if (doc == showing)
            bookCashReceipt(other);
    });
    QCOMPARE(docs.size(), 5);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=70")), 1);
    // Indexes into docs start at 0 while showing starts at 1, so these are the movements and the
    // receipts. Both must keep to 124.99, whichever page was open when the booking came in.
    for (int page : {0, 2})
        QVERIFY2(docs[page].contains(QLatin1String("124.99")) &&
                     !docs[page].contains(QLatin1String("224.99")),
                 qPrintable(docs[page]));
    QVERIFY2(docs[2].contains(QLatin1String("Cash taken, not booked")), qPrintable(docs[2]));
    QVERIFY2(docs[3].contains(QLatin1String("Cash taken, not booked")) &&
                 docs[3].contains(QLatin1String("109.99")) &&
                 !docs[3].contains(QLatin1String("209.99")),
             qPrintable(docs[3]));

    const QStringList next = run(1);
    QCOMPARE(next.size(), 5);
    // Now the posting counts: 124.99 + 100.00 = 224.99 in both the movements and the receipts, and
    // nothing is left to be named as not booked.
    for (int page : {0, 2})
        QVERIFY2(next[page].contains(QLatin1String("224.99")) &&
                     !next[page].contains(QLatin1String("not booked")),
                 qPrintable(next[page]));
}

void CashUpTest::receiptBookedBeforeThePostingsAreRead_data()
{
    QTest::addColumn<bool>("process"); // the claim, after the read; else the preview
    QTest::newRow("processed, booked before the claim") << true;
    QTest::newRow("preview, booked before its postings are read") << false;
}

// Receipt 70 is booked after the cash-up read what is not booked, and
// before the postings it reports (claimed, or read by the preview): it is
// counted once, as booked, and not named as not booked.
void CashUpTest::receiptBookedBeforeThePostingsAreRead()
{
    QFETCH(bool, process);
    fixtureDay();
    cashReceiptTaken();
    CashUpDocs docs(*u, process ? CashUpDocs::Source::Claimed : CashUpDocs::Source::Unposted, day);
    // Reading what is not booked is called on its own here, so that the booking can be placed
    // exactly between that read and the read of the postings.
    QVERIFY(docs.readNotBooked());
    bookCashReceipt(db.openSecond());
    // Stands in for the run's claim: every unposted row gets the claim mark, receipt 70's fresh
    // posting included. The preview skips this, as its source is the unposted rows themselves.
    if (process)
        check(Db::exec(QStringLiteral("UPDATE Journal SET Status=? WHERE Status<>'P'"),
                       {QLatin1String(CashUpDocs::claimMark)}));

    QVERIFY(docs.movements() && docs.invoices());
    // The receipt was read as not booked and then found among the postings. It must end up as one
    // plain item without a waits attribute, and in the total: 124.99 + 100.00 = 224.99.
    QCOMPARE(body(*docs.receipts()),
             fixtureReceipts() +
                 element("item", {"number=\"70\"", "acc=\"5\"", "client=\"ACME\"", "type=\"Cash\"",
                                  "amount=\"100.00\""}) +
                 element("tail", {"received=\"224.99\""}) + QStringLiteral("</helmark>"));
    const QString fourth = body(docs.paymentKinds());
    QVERIFY2(fourth.contains(kindLine("Cash", "209.99")) &&
                 !fourth.contains(QLatin1String("not booked")),
             qPrintable(fourth));
}

void CashUpTest::lineBatches()
{
    // One line from the sale and 2499 more make 2500 for invoice 70. Invoice 71 is a pending
    // order, whose line must stay behind.
    sale(QSqlDatabase::database(), 70, 1, "X", 1, 0, 1, -1, 0, 0);
    lines(70, 2499);
    sale(QSqlDatabase::database(), 71, 1, "P", 1, 0, 1, -1, 0, 0, "P");
    // The run archives after it has posted, so the postings are set to 'P' first to bring about
    // that state.
    check(Db::exec(QStringLiteral("UPDATE Journal SET Status='P'")));

    // The result lists the number of lines in each batch: 2500 lines go in two full batches of
    // 1000 and a last one of 500.
    QCOMPARE(u->archiveInvoiceLines(), (QList<int>{1000, 1000, 500}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItemArchive WHERE InvoiceNumber=70 "
                                  "AND Code='L' AND Price=1")),
             2499);
    // Counting distinct line numbers shows that no line was copied twice between batches. The
    // second call then finds nothing to do and returns an empty list.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT MyNumber) FROM InvoiceItemArchive")),
             2500);
    QCOMPARE(u->archiveInvoiceLines(), QList<int>());
}

// A batch whose copy fails stops line archiving: nothing of it is deleted,
// nothing copied twice, and no batch is tried again.
void CashUpTest::failingBatchKeepsEveryLineOnce()
{
    sale(QSqlDatabase::database(), 70, 1, "X", 1, 0, 1, -1, 0, 0);
    lines(70, 1499);
    check(Db::exec(QStringLiteral("UPDATE Journal SET Status='P'")));
    // The highest line number is put into the archive in advance, under another invoice. Of the
    // 1500 lines it belongs to the second batch, whose copy therefore fails on a number already in
    // use.
    const int blocker = count(QStringLiteral("SELECT MAX(MyNumber) FROM InvoiceItem"));
    check(Db::exec(QStringLiteral("INSERT INTO InvoiceItemArchive (MyNumber, InvoiceNumber, Code) "
                                  "VALUES (?, 99, 'BLOCK')"),
                   {blocker}));
    prompt->answerMessage(0);

    // The first batch of 1000 stands and the second is undone as a whole: 500 lines remain, none
    // of them copied.
    QCOMPARE(u->archiveInvoiceLines(), QList<int>{1000});
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")), 500);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItemArchive WHERE InvoiceNumber=70")),
        1000);
    // The one number found in both tables is the blocking row itself. A higher count would mean
    // lines that were copied but not deleted.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem l, InvoiceItemArchive a "
                                  "WHERE a.MyNumber=l.MyNumber")),
             1);
}

void CashUpTest::journalArchiving_data()
{
    QTest::addColumn<QString>("rows"); // code amount status, separated by ";"
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("kept"); // rows left in Journal

    // 100 - 100 is zero. The quote's 40 and the void's 30 do not count towards the balance, but
    // they move along with the rest.
    QTest::newRow("settled, with a quote and a void")
        << "I 100 P;R -100 P;Q 40 P;VI 30 P" << true << 0;
    QTest::newRow("a cent owed") << "I 100.01 P;R -100 P" << false << 2;
    QTest::newRow("interest settles it") << "I 100 P;IA 2.5 P;R -102.5 P" << true << 0;
    // 100 - 102.50 leaves -2.50, so an account in credit keeps its rows just as one that owes
    // does. Only an exact zero lets them go.
    QTest::newRow("without the interest it owes") << "I 100 P;R -102.5 P" << false << 2;
    // Only posted rows are weighed: the unposted 7 does not stop the settled pair from moving, and
    // it stays in Journal itself.
    QTest::newRow("a later sale stays unposted") << "I 100 P;R -100 P;I 7 O" << true << 1;
}

void CashUpTest::journalArchiving()
{
    QFETCH(QString, rows);
    QFETCH(bool, moved);
    QFETCH(int, kept);
    check(Db::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (9, 'NINE')")));
    int number = 100;
    for (const QString& row : rows.split(QLatin1Char(';'))) {
        const QStringList f = row.split(QLatin1Char(' '));
        post(9, qPrintable(f[0]), f[1].toDouble(), number++, qPrintable(f[2]));
    }
    // Rows of an account without a client row never move.
    post(404, "I", 0, 1, "P");

    u->archiveJournals();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=9")), kept);
    // The archive starts empty, so any row in it must have come from account 9. This also catches
    // account 404's row if it were moved.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive")) > 0, moved);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive WHERE Status<>'P'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=404")), 1);
}

// The processed day recalled from the archives: the same items, the totals
// of the unrounded taxes, and no work table left.
void CashUpTest::recalledAfterProcessing()
{
    fixtureDay();
    // Another day's sale is not part of it.
    check(
        Db::exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                                "MyNumber) VALUES (77, 'I', ?, 3.33, 90)"),
                 {Db::dateTimeText(QDateTime(day.addDays(1), QTime(0, 0)))}));
    run(0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive")), 4);

    shown.clear();
    answerPreviews(5);
    u->cashDate(day);
    QCOMPARE(shown.size(), 5);
    // The figures match those of documents(): 124.99 received, 43.69 profit, 53.74 margin and 1.30
    // tax on the bolt. Here they are read back from rows that have since been archived.
    QVERIFY2(shown[0].contains(QLatin1String("ACME")) && shown[0].contains(QLatin1String("124.99")),
             qPrintable(shown[0]));
    QVERIFY2(shown[1].contains(QLatin1String("53.74")) &&
                 shown[1].contains(QLatin1String("1.30")) &&
                 shown[1].contains(QLatin1String("43.69")),
             qPrintable(shown[1]));
    QVERIFY(shown[2].contains(QLatin1String("100.00")));
    QVERIFY(shown[3].contains(QLatin1String("109.99")));
    QVERIFY2(shown[4].contains(QLatin1String("Item A1")) &&
                 shown[4].contains(QLatin1String("124.99")),
             qPrintable(shown[4]));
    QVERIFY(!shown[0].contains(QLatin1String("3.33")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='CASH DATE'")), 1);
    // An error is the expected result: the statement can only fail if the recall has dropped its
    // journal work table.
    QVERIFY(
        Db::exec(QStringLiteral("SELECT COUNT(*) FROM ") + u->tempJTable).lastError().isValid());
}

// A failed statement ends the recall, and its work tables go with it.
void CashUpTest::recallLeavesNoWorkTable()
{
    fixtureDay();
    // With the table renamed, the recall gets through two documents and fails at the third, the
    // receipts. Hence two previews and one message are queued.
    check(Db::exec(QStringLiteral("ALTER TABLE Receipt RENAME TO ReceiptGone")));
    shown.clear();
    answerPreviews(2);
    prompt->answerMessage(0);
    // Created before the recall, so that it catches the failed statement. The user sees only a
    // general message, while the log must name the table.
    LogCapture log;
    u->cashDate(day);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("Receipt")), qPrintable(log.text()));
    for (const QString& table : {u->tempTable, u->tempJTable})
        QVERIFY(Db::exec(QStringLiteral("SELECT COUNT(*) FROM ") + table).lastError().isValid());
    // The next recall does not wait for them.
    check(Db::exec(QStringLiteral("ALTER TABLE ReceiptGone RENAME TO Receipt")));
    answerPreviews(5);
    u->cashDate(day);
    // shown was not cleared, so the two pages of the failed recall and the five of this one make
    // seven. Had a work table been left, the hook set in init() would have failed the test.
    QCOMPARE(shown.size(), 7);
}

void CashUpTest::shippedTemplates_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("page") << QStringLiteral("page");
    QTest::newRow("slip 80") << QStringLiteral("slip");
    QTest::newRow("slip 40") << QStringLiteral("slip40");
}

// Each of the five shipped sets printed once, through the mail printer role.
void CashUpTest::shippedTemplates()
{
    QFETCH(QString, mode);
    // Only page mode needs pdftotext to read the printed job back; the slip modes run without it.
    if (mode == QLatin1String("page") &&
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    TestCups cups;
    CORVANE_START_CUPS(cups);
    settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), mode);
    settings->writeEntry(QStringLiteral("/MailPrinter/PrinterName"), cups.queue());
    fixtureDay();
    prompt->answerMessage(1);
    for (int i = 0; i < 5; ++i)
        prompt->answerDialog([](QDialog& d) {
            // printPage is called by its name through Qt's meta-object system, so the lambda needs
            // no cast to DocPrint. The dialog's own result is passed on as the answer.
            QMetaObject::invokeMethod(&d, "printPage");
            return d.result();
        });
    u->cashUp();
    QVERIFY(cups.waitForJobs(5));

    // One text per document that belongs to its content: a client, the margin, a kind of payment,
    // the cash total and the totals line. The shop's name must be on each one as well, with its
    // ampersand readable.
    const char* expected[] = {"ACME", "53.74", "C/Card", "109.99", "Totals"};
    for (int i = 0; i < 5; ++i) {
        const QString text = cups.jobText(i, mode == QLatin1String("page"),
                                          QStringLiteral("cashup%1-%2").arg(i + 1).arg(mode));
        QVERIFY2(text.contains(QLatin1String(expected[i])) &&
                     text.contains(QLatin1String("Shop & Co")),
                 qPrintable(QStringLiteral("%1: %2").arg(i + 1).arg(text)));
    }
}

// The previews are widgets, so the test needs the full application object that QTEST_MAIN sets up.
// The include after it is required because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(CashUpTest)
#include "tst_cashup.moc"
