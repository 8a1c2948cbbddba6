/*
 * Drives a Utility object through issuing invoices and receipts, booking them in the journal and
 * voiding them. For each test, init() sets up a database, a scripted prompt and a print queue, and
 * cleanup() takes them down. The small builders insert rows directly, so a test starts from stored
 * state; it then queues its prompt answers or points the printers at the queue, calls the engine,
 * and reads the result back from the tables, the captured jobs and the list of prompts shown.
 * Answers have to be queued before the call that opens the dialog they are meant for.
 */
#include "LogCapture.h"
#include "DbFailure.h"
#include "Change.h"
#include "Config.h"
#include "Db.h"
#include "DocOutput.h"
#include "DocPrint.h"
#include "Globals.h"
#include "Payment.h"
#include "SaleRecording.h"
#include "TestCups.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QDirIterator>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The date the builders give invoices. The posting in saleIssuedAndPosted() is expected at
// 10:30:00 of the same day, so one that copied 09:15:00 from the invoice row would be noticed.
const QDateTime storedTime(QDate(2026, 3, 14), QTime(9, 15, 0));
// A day before storedTime, because a receipt's posting has to carry the date of its own row:
// receiptPosted() expects exactly this time in the journal.
const QDateTime receiptTime(QDate(2026, 3, 13), QTime(16, 45, 10));

// One invoice line with harmless defaults, so that a test names just the fields it is about.
// Designated initialisers must follow the order of declaration, so moving a field here breaks the
// callers that name several.
struct Line
{
    const char* code = "C1";
    double quantity = 1;
    // With tax mode "I" the price already includes tax, with "E" tax is added: 100.00 at 0.14
    // becomes 114.00.
    double price = 0;
    // Days from the posting to the renewal reminder: 365 on 14 March 2026 gives 14 March 2027.
    // With 0 no reminder is booked.
    int dtr = 0;
    const char* description = "item";
    // "Y" taxes the line at the invoice's Tax1 rate, "N" leaves it untaxed.
    const char* tax1 = "Y";
};

// The payment side of a receipt row. The six amounts in the first group are signed, and the
// posting is their sum negated: 100 in cash and 20 on card post as -120.00. Negative cash is a
// refund, or cash back when another amount outweighs it.
struct StoredReceipt
{
    double cash = 0, card = 0, cheque = 0, coupon = 0, eft = 0, badDebt = 0;
    // A borrowed pointer, so the text behind it must live until receipt() has returned.
    const char* payRef = "";
    double tendered = 0, change = 0, balance = 0;
    const char* email = "";
};

// Ends the whole run when a statement has failed. The builders return values, so QVERIFY with its
// bare return cannot be used in them, and a test running on half its rows would report misleading
// results.
void check(const QSqlQuery& q)
{
    if (q.lastError().isValid())
        qFatal("%s", qPrintable(Db::errorText(q)));
}

// The attributes of the builders' layout: one element start per line, one
// attribute per line, as "element.attribute" (items numbered from 1).
QMap<QString, QString> attributes(const QString& doc)
{
    QMap<QString, QString> out;
    QString element;
    // Counts the items across the whole document, so the first "<item" becomes item1 and the next
    // item2.
    int items = 0;
    const QStringList lines = doc.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // A line with helmark in it starts no element, and neither does a lone "/>". After either
        // one, element keeps its value, and attributes that follow are still filed under the name
        // before it.
        if (t.startsWith(QLatin1Char('<')) && !t.contains(QLatin1String("helmark")) &&
            t != QLatin1String("/>")) {
            element = t.mid(1);
            if (element == QLatin1String("item"))
                element += QString::number(++items);
        } else if (t.contains(QLatin1Char('='))) {
            // For total="12.37" under tail, eq is 5: the key becomes tail.total, mid(7) skips the
            // equals sign and the opening quote, and chopped(1) drops the closing one. Entities
            // stay escaped, which is why the expected values hold text such as &amp;. A repeated
            // key keeps its last value.
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            out.insert(element + QLatin1Char('.') + t.left(eq), t.mid(eq + 2).chopped(1));
        }
    }
    return out;
}

// Lists the items as "description=payment", counting up from item1 until a number is missing.
// Asking by number keeps the order of the document, where walking the sorted map would put item10
// before item2. An item without a payment attribute ends in a bare equals sign, as the reference
// line of receiptItems_data() does.
QStringList paymentLines(const QString& doc)
{
    const QMap<QString, QString> a = attributes(doc);
    QStringList out;
    for (int i = 1; a.contains(QStringLiteral("item%1.description").arg(i)); ++i)
        out << a.value(QStringLiteral("item%1.description").arg(i)) + QLatin1Char('=') +
                   a.value(QStringLiteral("item%1.payment").arg(i));
    return out;
}

// Every document issued as soon as it is read: the last one's markup kept.
struct IssuingEngine : DocOutput
{
    // Overwritten by each parseXml(), so a test has to read it before the next document is issued.
    QString last;
    void parseXml(const QString& xml) override { last = xml; }
    // 1 is the code a preview gives for Process, so the caller takes the document as issued
    // without a window or a printer.
    int exec(bool) override { return 1; }
    QString getEmail() const override { return {}; }
    void openDrawer() override {}
    void setPreview(int, int, int) override {}
};

} // namespace

// Issuing invoices and receipts through the engine, their postings, and voids.
class ProcessingTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each row
    // of a data table, so the rows of one table do not see each other's records.
    void init();
    void cleanup();

    void saleIssuedAndPosted();
    // A slot whose name ends in _data is not run as a test: it fills the table for the slot named
    // before the suffix, and the two names must stay paired.
    void kinds_data();
    void kinds();
    void kitchen_data();
    void kitchen();
    void notIssued_data();
    void notIssued();
    void documentWithoutItsTemplate_data();
    void documentWithoutItsTemplate();
    void reprintNeverAsksTendered();
    void exclusivePostsPrintedTotal();
    void silentTotalsOfIssuedInvoice();
    void roundingAsPosted();
    void journalInsertFails_data();
    void journalInsertFails();

    void receiptItems_data();
    void receiptItems();
    void receiptFirstPrintAndReprint();
    void receiptPosted();
    void receiptNotIssuedFreesNumber();
    void receiptIssuedBookedLater();
    void receiptReprintWritesNothing();
    void receiptSilent();

    void voidInvoice();
    void voidReceipt();
    void voidFailsWritesNothing();
    void voidCancelled_data();
    void voidCancelled();
    void voidOfAVoidedDocument_data();
    void voidOfAVoidedDocument();

private:
    void store(const char* taxMode, double rate, int unit);
    void slipPrinters();
    void answerPreview(int code);
    int client(const QString& name, const QString& email = QString(),
               const QString& vat = QString());
    int invoice(int acc, double rate, const QString& info = QString(), const char* status = "P");
    int line(int inv, const Line& l, const char* table = "InvoiceItem");
    int receipt(int acc, const StoredReceipt& p, int number = -1);
    void post(const char* table, int acc, const char* code, double amount, int number,
              int crossRef = 0);
    int count(const QString& sql, const QVariantList& values = {});
    QString journal(int number);
    void renameJournalNumber();

    // Created in init() and deleted in cleanup(). Creating it does not start the server: tests
    // that print do that with CORVANE_START_CUPS.
    TestCups* cups = nullptr;
    // The same object the global utils points to. cleanup() just clears this copy and does not
    // delete it here.
    Utility* u = nullptr;
    // Set back to 300 by init(), so the first client of a test is account 300.
    // voidFailsWritesNothing() counts on that when it posts to 300 directly.
    int nextAccount = 300;
    // Set back to 7001 by init(). Numbers are handed out one by one, so a test may use the one
    // after its last invoice for a document that must stay untouched.
    int nextInvoice = 7001;
    // Archived lines need their MyNumber given in the insert. The counter is not set back by
    // init(), since these numbers have to differ but no test compares them.
    int nextArchivedLine = 90001;
};

// The order matters: the database and the shop come first, since creating the Utility, setting the
// login and calling store() build on them. The login is set before store(), which names the work
// tables after it.
void ProcessingTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    cups = new TestCups;
    db.writeConnectionSettings();
    nextAccount = 300;
    nextInvoice = 7001;
    u = new Utility;
    utils = u;
    // Mixed case on purpose: a receipt prints the cashier as typed, while the Voids row and the
    // refund entry in Actions hold JO ANN.
    u->setLogin(QStringLiteral("Jo Ann"));
    store("I", 0.15, 0);
    // A known start for the shop's sequence number. Building an invoice for issue moves it to 42,
    // so a test can tell from 41 that nothing was built.
    Db::exec(QStringLiteral("UPDATE SysInfo SET SequenceNo=41"));
    // A work table left behind would make the next build wait: fail, not hang.
    env->onSleep = [this](int) {
        QTest::qFail("a build waited for its work table", __FILE__, __LINE__);
        // Removing the table ends what the build is waiting for, so the test can come to its end
        // with the failure already recorded.
        Db::exec(QStringLiteral("DROP TABLE ") + u->tempTable);
    };
}

// Runs after a failed test as well, because a failing check leaves just the test function. The
// test's own pointer is cleared before closeShop(), so nothing here can use the Utility after the
// shop is closed.
void ProcessingTest::cleanup()
{
    delete cups;
    cups = nullptr;
    u = nullptr;
    closeShop();
}

// Puts the tax mode, the tax rate and the rounding unit in cents into SysInfo, then initialises
// the Utility again so that it works with them. Tests call it a second time to change what init()
// chose. A failing QVERIFY here leaves store() alone: called from init() it keeps the test from
// running, called from a test it marks the failure and the test goes on.
void ProcessingTest::store(const char* taxMode, double rate, int unit)
{
    check(Db::exec(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1=?, Tax2=0, Rounding=?"),
                   {QString::fromLatin1(taxMode), rate, unit}));
    QVERIFY(u->initClass(true));
    u->setLocale(QStringLiteral("English"));
    // The work tables carry the login in their names, so this has to follow setLogin().
    u->setWorkTableNames(u->getLogin());
}

// The three printing roles print slips at once on the test queue.
void ProcessingTest::slipPrinters()
{
    // Callers start the test server first and then come here. A test that wants one role different
    // writes its setting afterwards, as kitchen() does.
    for (const char* role : {"Invoice", "Kitchen", "Receipt"}) {
        const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
        settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
        settings->writeEntry(group + QStringLiteral("PrinterName"), cups->queue());
    }
}

// The next document is previewed and ended with code (1 Process, 0 Close).
void ProcessingTest::answerPreview(int code)
{
    // All three roles are switched to preview, so the same helper serves invoices and receipts.
    for (const char* role : {"Invoice", "Kitchen", "Receipt"})
        settings->writeEntry(QStringLiteral("/%1Printer/Preview").arg(QLatin1String(role)),
                             QStringLiteral("ON"));
    prompt->answerDialog([code](QDialog& d) {
        // The answer goes to the next dialog, whatever it is. Another dialog in its place marks
        // the test as failed, but still gets the code so that it closes and the run does not hang.
        if (!qobject_cast<DocPrint*>(&d))
            QTest::qFail("not the preview", __FILE__, __LINE__);
        return code;
    });
}

// Stores a customer and returns its account number. The address is kept as given, so a test can
// follow how its capitals come out on the document and in the database.
int ProcessingTest::client(const QString& name, const QString& email, const QString& vat)
{
    const int acc = nextAccount++;
    check(Db::exec(
        QStringLiteral("INSERT INTO Clients (AccountNumber, Name, PostalAddr, Phone, "
                       "Email, VatNo) VALUES (?, ?, ?, ?, ?, ?)"),
        {acc, name, QStringLiteral("PO Box 12"), QStringLiteral("021 555 0101"), email, vat}));
    return acc;
}

// Stores an invoice without lines and returns its number. Status "P" is pending, "C" completed.
// The rate is the invoice's own and may differ from the shop's, which exclusivePostsPrintedTotal()
// relies on. Its sequence number 17 is far from the 41 in SysInfo, so a test can tell which of the
// two was used or changed.
int ProcessingTest::invoice(int acc, double rate, const QString& info, const char* status)
{
    const int inv = nextInvoice++;
    check(Db::exec(
        QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, "
                       "Tax1, Tax2, Info, SequenceNo) VALUES (?, ?, ?, ?, ?, 0, ?, 17)"),
        {inv, Db::dateTimeText(storedTime), acc, QString::fromLatin1(status), rate, info}));
    return inv;
}

// Adds a line to an invoice, live or archived, and returns the line's number. The invoice need not
// exist: voidInvoice() adds a line to a number that has no row.
int ProcessingTest::line(int inv, const Line& l, const char* table)
{
    const bool archived = QLatin1String(table) == QLatin1String("InvoiceItemArchive");
    const QString columns = QStringLiteral(
        "InvoiceNumber, MyDate, Quantity, Category, Code, Price, Tax1, Tax2, Description, DTR");
    // Ten values in the order of the ten names above. A change to one list needs the same change
    // at the same place in the other.
    QVariantList values = {inv,
                           Db::dateTimeText(storedTime),
                           l.quantity,
                           QStringLiteral("Inventory"),
                           QString::fromLatin1(l.code),
                           l.price,
                           QString::fromLatin1(l.tax1),
                           QStringLiteral("N"),
                           QString::fromLatin1(l.description),
                           l.dtr};
    // Goes to the front because "MyNumber, " is put before the other column names further down.
    if (archived)
        values.prepend(nextArchivedLine);
    // One question mark and then ", ?" for each further value: ten values give nine repeats,
    // eleven for an archived line give ten.
    check(
        Db::exec(QStringLiteral("INSERT INTO %1 (%2%3) VALUES (?%4)")
                     .arg(QLatin1String(table), archived ? QStringLiteral("MyNumber, ") : QString(),
                          columns, QStringLiteral(", ?").repeated(values.size() - 1)),
                 values));
    // The insert used the counter before it was raised, so the number returned is the one stored.
    // A live line gets its number from the database.
    return archived ? nextArchivedLine++ : int(Db::lastInsertId(QStringLiteral("invoiceitem_seq")));
}

// A receipt as the till stores it; with a number, under that number.
int ProcessingTest::receipt(int acc, const StoredReceipt& p, int number)
{
    // Fourteen names, matched one by one by the values that follow. An explicit number goes to the
    // front of both lists, so the two stay in step.
    QString columns = QStringLiteral(
        "MyDate, AccountNumber, CashAmount, CardAmount, ChequeAmount, CouponAmount, EFTAmount, "
        "BadDebtAmount, PayRef, Tendered, ChangeDue, Balance, Email, IssuedBy");
    QVariantList values = {Db::dateTimeText(receiptTime), acc, p.cash, p.card, p.cheque, p.coupon,
                           p.eft, p.badDebt, QString::fromLatin1(p.payRef), p.tendered, p.change,
                           p.balance, QString::fromLatin1(p.email),
                           // Recorded by this till, not issued yet.
                           Payment::recordedBy(SaleRecording::token())};
    if (number > 0) {
        columns.prepend(QStringLiteral("MyNumber, "));
        values.prepend(number);
    }
    QSqlQuery q = Db::exec(QStringLiteral("INSERT INTO Receipt (%1) VALUES (?%2)")
                               .arg(columns, QStringLiteral(", ?").repeated(values.size() - 1)),
                           values);
    // A refused insert is an answer here and not the end of the run: receiptIssuedBookedLater()
    // stores a second receipt under a taken number and expects -1.
    if (q.lastError().isValid())
        return -1;
    return number > 0 ? number : int(Db::lastInsertId(QStringLiteral("receipt_mynumber_seq")));
}

// Writes a posting directly, as if the document had been booked on 1 March. The amount takes the
// sign it has in the journal: positive for what the customer owes, negative for payments and
// credit. crossRef is the number of the receipt that settled the posting, 0 while it is open.
void ProcessingTest::post(const char* table, int acc, const char* code, double amount, int number,
                          int crossRef)
{
    check(Db::exec(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, "
                                  "MyNumber, CrossRef) VALUES (?, ?, ?, ?, ?, ?)")
                       .arg(QLatin1String(table)),
                   {acc, QString::fromLatin1(code), QStringLiteral("2026-03-01 10:00:00"), amount,
                    number, crossRef}));
}

// Reads the first column of the first row as a whole number, so it serves for a quantity or a
// sequence number as well as for COUNT. -1 means there was no row at all, which keeps that apart
// from a count of 0.
int ProcessingTest::count(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = Db::exec(sql, values);
    check(q);
    return q.next() ? q.value(0).toInt() : -1;
}

// The postings of a document: "code amount rounding date", one per row.
QString ProcessingTest::journal(int number)
{
    // Further postings of the same number would be joined with "; ", so comparing the whole string
    // also shows that there is just one. Without any posting the result is empty.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Description, Amount, Rounding, MyDate, "
                                          "AccountNumber FROM Journal WHERE MyNumber=?"),
                           {number});
    check(q);
    QStringList rows;
    // Amounts are written with two decimals and the date goes through Db, so the text does not
    // depend on how the database returns them.
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 acc %5")
                    .arg(q.value(0).toString(), QString::number(q.value(1).toDouble(), 'f', 2),
                         QString::number(q.value(2).toDouble(), 'f', 2),
                         Db::dateTimeText(Db::toDateTime(q.value(3))), q.value(4).toString());
    return rows.join(QLatin1String("; "));
}

// The fixture of a failing journal insert: the column it names is gone.
void ProcessingTest::renameJournalNumber()
{
    // Queries that do not name the column go on working, so the rows can still be counted
    // meanwhile. journal() selects by MyNumber and can be used again once the test has renamed the
    // column back.
    check(Db::exec(QStringLiteral("ALTER TABLE Journal RENAME COLUMN MyNumber TO DocNumber")));
}

// An automatic print on the slip queue completes the sale once: status,
// the address bound as the engine reports it, one posting with its cash
// rounding, one renewal reminder. The reprint posts nothing.
void ProcessingTest::saleIssuedAndPosted()
{
    CORVANE_START_CUPS(*cups);
    slipPrinters();
    // Rounds to 5 cents in place of the 0 from init(), so the posting has a rounding to show.
    store("I", 0.15, 5);
    const int acc =
        client(QStringLiteral("Pat O'Brien"), QStringLiteral("Pat.O'Brien@Example.com"));
    const int inv = invoice(acc, 0.15);
    // Two lines with renewal days, but one reminder is expected: that of SUB1, which comes first
    // and has the longer term. Its line number is kept to compare with the reminder's
    // InvoiceItemNumber.
    const int renewed = line(inv, {.code = "SUB1", .price = 10.00, .dtr = 365});
    line(inv, {.code = "SUB2", .price = 2.37, .dtr = 30});
    // Selects an account other than the invoice's. Processing must leave that choice alone, which
    // the last line of the test checks.
    u->setDetails(acc + 1);

    QCOMPARE(u->processInvoice(inv, false, nullptr, nullptr, nullptr, false), 1);
    QVERIFY(cups->waitForJobs(1));
    QVERIFY(cups->jobs().at(0).contains("INVOICE"));
    QCOMPARE(prompt->shown().size(), 0);

    // The same checks run after the first print and after the reprint. As they compare the
    // complete posting text and allow a single reminder, a second posting or reminder from the
    // reprint would fail them. A failing check leaves the lambda, not the test.
    auto checkCompleted = [&] {
        QCOMPARE(Db::scalar(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {inv})
                     .toString(),
                 QStringLiteral("C"));
        // Stored as the engine reports it, apostrophe and all.
        QCOMPARE(u->getDocPrint()->getEmail(), QStringLiteral("pat.o'brien@example.com"));
        QCOMPARE(Db::scalar(QStringLiteral("SELECT Email FROM Invoice WHERE MyNumber=?"), {inv})
                     .toString(),
                 u->getDocPrint()->getEmail());
        // 10.00 and 2.37 make 12.37. Rounded to 5 cents that is 12.35, so 0.02 is posted as
        // rounding.
        QCOMPARE(journal(inv), QStringLiteral("I 12.37 0.02 2026-03-14 10:30:00 acc %1").arg(acc));
        QSqlQuery dtr = Db::exec(QStringLiteral(
            "SELECT AccountNumber, Code, InvoiceItemNumber, DateDue, Sent FROM DTRHistory"));
        QVERIFY(dtr.next());
        QCOMPARE(dtr.value(0).toInt(), acc);
        QCOMPARE(dtr.value(1).toString(), QStringLiteral("SUB1"));
        QCOMPARE(dtr.value(2).toInt(), renewed);
        QCOMPARE(Db::toDate(dtr.value(3)), QDate(2027, 3, 14));
        QVERIFY(dtr.value(4).toString() != QLatin1String("Y"));
        QVERIFY(!dtr.next());
    };
    checkCompleted();
    // The customer owes the rounded amount: 12.37 less 0.02.
    QCOMPARE(u->getBalBF(acc, true), 12.35);

    // The reprint previews (reprints never print at once) and writes no posting.
    prompt->answerDialog([](QDialog&) { return 1; });
    QCOMPARE(u->processInvoice(inv, true, nullptr, nullptr, nullptr, false), 1);
    checkCompleted();
    QCOMPARE(u->getAccountNumber(), acc + 1);
}

void ProcessingTest::kinds_data()
{
    // The sales mode set on the Utility: 0 is a sale, 1 a quote, 2 a refund. The table in
    // kitchen_data() adds 3, an order.
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("posted");
    QTest::addColumn<int>("refundLogs");

    QTest::newRow("sale") << 0 << 80.00 << "I 80.00" << 0;
    QTest::newRow("quote") << 1 << 80.00 << "Q 80.00" << 0;
    // A refund is entered with a negative price and keeps that sign in the journal. It is also the
    // one kind here that leaves an entry in Actions.
    QTest::newRow("refund") << 2 << -80.00 << "RF -80.00" << 1;
}

// Each kind posts its own code; quotes and refunds book no renewal.
void ProcessingTest::kinds()
{
    QFETCH(int, mode);
    QFETCH(double, price);
    QFETCH(QString, posted);
    QFETCH(int, refundLogs);
    const int acc = client(QStringLiteral("Sam"));
    const int inv = invoice(acc, 0.15);
    // Each kind gets a line with renewal days, so that a missing reminder comes from the kind of
    // document and not from the line.
    line(inv, {.price = price, .dtr = 30});
    u->setSalesMode(mode);
    answerPreview(1);

    QCOMPARE(u->processInvoice(inv, false, nullptr, nullptr, nullptr, false), 1);
    // The first two words of the posting, as in "I 80.00"; rounding, date and account are left
    // aside.
    QCOMPARE(journal(inv).section(QLatin1Char(' '), 0, 1), posted);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DTRHistory")), mode == 0 ? 1 : 0);
    QSqlQuery log =
        Db::exec(QStringLiteral("SELECT Who, Info, Status FROM Actions WHERE Action='REFUND'"));
    // next() has to find a row exactly when one is expected. The values are read only in that
    // case.
    QCOMPARE(log.next(), refundLogs == 1);
    if (refundLogs) {
        QCOMPARE(log.value(0).toString(), QStringLiteral("JO ANN"));
        QCOMPARE(log.value(1).toString(),
                 QStringLiteral("ACCOUNT NO %1, DOC NO. %2").arg(acc).arg(inv));
        QCOMPARE(log.value(2).toString(), QStringLiteral("2"));
    }
}

void ProcessingTest::kitchen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("kitchenMode");
    QTest::addColumn<QStringList>("jobs");
    // What processInvoice() returns. An order gives 0 even when its docket is printed, because no
    // invoice was issued and the sale stays pending.
    QTest::addColumn<int>("result");

    const QString docket = QStringLiteral("KITCHEN ORDER");
    const QString invoice = QStringLiteral("INVOICE");
    QTest::newRow("order: the docket only") << 3 << QString() << "slip" << QStringList{docket} << 0;
    QTest::newRow("order, kitchen off: nothing") << 3 << QString() << "off" << QStringList() << 0;
    // The list is in printing order: the docket has to reach the queue before the invoice.
    QTest::newRow("take-away: docket, then invoice") << 0 << "TAKE AWAY"
                                                     << "slip" << QStringList{docket, invoice} << 1;
    QTest::newRow("take-away, kitchen off") << 0 << "TAKE AWAY"
                                            << "off" << QStringList{invoice} << 1;
    QTest::newRow("sale") << 0 << "EAT IN"
                          << "slip" << QStringList{invoice} << 1;
}

void ProcessingTest::kitchen()
{
    QFETCH(int, mode);
    QFETCH(QString, info);
    QFETCH(QString, kitchenMode);
    QFETCH(QStringList, jobs);
    QFETCH(int, result);
    CORVANE_START_CUPS(*cups);
    slipPrinters();
    // Has to come after slipPrinters(), which has just set this role to slip.
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Mode"), kitchenMode);
    const int inv = invoice(client(QStringLiteral("TABLE 4")), 0.15, info);
    line(inv, {.price = 20.00, .description = "soup"});
    line(inv, {.price = 30.00, .description = "fish"});
    u->setSalesMode(mode);

    QCOMPARE(u->processInvoice(inv, false, nullptr, nullptr, nullptr, false), result);
    // Wait for the jobs that should come, then a little longer, so that one job too many has time
    // to arrive before they are counted.
    if (!jobs.isEmpty())
        QVERIFY(cups->waitForJobs(int(jobs.size())));
    QTest::qWait(200);
    QCOMPARE(cups->jobs().size(), jobs.size());
    // Compared place by place, so the right documents in the wrong order fail too.
    for (qsizetype i = 0; i < jobs.size(); ++i)
        QVERIFY2(cups->jobs().at(i).contains(jobs.at(i).toLatin1()), qPrintable(jobs.at(i)));
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {inv}).toString(),
        result ? QStringLiteral("C") : QStringLiteral("P"));
    // result doubles as the number of postings: 1 for an issued invoice, 0 for an order.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), result);
    const bool docketOut = jobs.contains(QStringLiteral("KITCHEN ORDER"));
    // Both lines are marked as printed when a docket went out, and neither when there was none,
    // even if the invoice itself was printed.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=1")),
             docketOut ? 2 : 0);

    // A reprint never sends a docket.
    if (result) {
        prompt->answerDialog([](QDialog&) { return 1; });
        QCOMPARE(u->processInvoice(inv, true, nullptr, nullptr, nullptr, false), 1);
        QTest::qWait(200);
        QCOMPARE(cups->jobs().size(), jobs.size());
    }
}

void ProcessingTest::notIssued_data()
{
    QTest::addColumn<bool>("tendered");
    // The preview needs a built document, and building takes the next number, 41 to 42. The
    // tendered amount is asked for before the build, so cancelling there leaves 41.
    QTest::addColumn<int>("sequence"); // SysInfo's afterwards
    QTest::newRow("preview closed") << false << 42;
    QTest::newRow("tendered amount cancelled: nothing built") << true << 41;
}

// Nothing issued, nothing written but the build's sequence number.
void ProcessingTest::notIssued()
{
    QFETCH(bool, tendered);
    QFETCH(int, sequence);
    const int inv = invoice(client(QStringLiteral("Sam")), 0.15);
    line(inv, {.price = 10.00, .dtr = 30});
    if (tendered) {
        settings->writeEntry(QStringLiteral("/Global/TakeOutChange"), true);
        // The dialog arrives as a plain QDialog, so its cancel slot is called by name. The code
        // returned is the one that slot has left in the dialog.
        prompt->answerDialog([](QDialog& d) {
            QMetaObject::invokeMethod(&d, "cancel");
            return d.result();
        });
    } else {
        answerPreview(0);
    }

    QCOMPARE(u->processInvoice(inv, false, nullptr, nullptr, nullptr, false), 0);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {inv}).toString(),
        QStringLiteral("P"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DTRHistory")), 0);
    QCOMPARE(count(QStringLiteral("SELECT SequenceNo FROM SysInfo")), sequence);
}

void ProcessingTest::documentWithoutItsTemplate_data()
{
    QTest::addColumn<bool>("sale"); // an invoice, else a receipt
    QTest::addColumn<bool>("slip"); // printed at once, else previewed
    // A slip is built from the .slip templates and a preview from the .html ones, so each row
    // removes a file its own way of issuing needs.
    QTest::addColumn<QString>("removed");

    QTest::newRow("invoice on a slip") << true << true << "InvoiceHead.slip";
    QTest::newRow("invoice previewed") << true << false << "InvoiceHead.html";
    QTest::newRow("receipt on a slip") << false << true << "ReceiptHead.slip";
    QTest::newRow("receipt previewed, no tail") << false << false << "ReceiptTail.html";
}

// A document whose template the install folder lacks is never marked,
// shown, printed or booked: the invoice stays pending with its till, the
// receipt's number is free again, and the cashier is told once which file
// is missing. With the file back, the same document goes out.
void ProcessingTest::documentWithoutItsTemplate()
{
    QFETCH(bool, sale);
    QFETCH(bool, slip);
    QFETCH(QString, removed);
    if (slip) {
        CORVANE_START_CUPS(*cups);
        slipPrinters();
    } else {
        for (const char* role : {"Invoice", "Receipt"})
            settings->writeEntry(QStringLiteral("/%1Printer/Preview").arg(QLatin1String(role)),
                                 QStringLiteral("ON"));
    }
    // The shipped templates without that file, in every tax folder.
    QTemporaryDir install;
    const QString shipped = qEnvironmentVariable("CORVANE_DATA_DIR");
    QStringList left;
    // The folder tree is copied with its structure: mid(shipped.size()) cuts the source folder off
    // the path, and what is left, from /share on, is added to the new one.
    for (QDirIterator it(shipped + QStringLiteral("/share"), QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString from = it.next();
        const QString to = install.path() + from.mid(shipped.size());
        // The missing file may occur in several folders. Each path is remembered, so the files can
        // be put back and taken away again later.
        if (it.fileName() == removed)
            left << from;
        else
            QVERIFY(QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to));
    }
    // Without this check a misspelt name in the table would leave the copy complete, and the test
    // would not be about a missing file.
    QVERIFY(!left.isEmpty());
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), install.path());

    const int acc = client(QStringLiteral("Pat"));
    int number = 0;
    // number is captured by reference because it gets its value further down. The same call is
    // used before and after the file is put back.
    auto issue = [&] {
        if (sale)
            return u->processInvoice(number, false, nullptr, nullptr, nullptr, false);
        return u->processReceipt(number, true, 12.50, 0, false);
    };
    if (sale) {
        number = invoice(acc, 0.15);
        line(number, {.price = 12.50});
    } else {
        number = receipt(acc, {.cash = 12.50});
    }
    prompt->answerMessage(0);
    QCOMPARE(issue(), 0);

    // One message and no preview: the document was stopped before anything could be shown.
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->shown().at(0).kind, ScriptedPrompt::Message);
    const QString told = prompt->lastText();
    // The message has to give both the folder in use and the file name, so the cashier can see
    // where the file belongs.
    QVERIFY2(told.contains(install.path()) && told.contains(QLatin1Char('/') + removed),
             qPrintable(told));
    QVERIFY2(!told.contains(QLatin1String("Instalation")), qPrintable(told));
    if (slip)
        QCOMPARE(TestCups::jobTitles(cups->queue()), QStringList());
    if (sale) {
        QSqlQuery row = Db::exec(
            QStringLiteral("SELECT Status, IssuedAs, IssuedTotal FROM Invoice WHERE MyNumber=?"),
            {number});
        // IssuedAs and IssuedTotal must still be null: an invoice that did not go out may not
        // carry the marks of one that did.
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("P"));
        QVERIFY(row.value(1).isNull());
        QVERIFY(row.value(2).isNull());
    } else {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Receipt")), 0);
        // Storing under the same number shows that it is free. It also puts back the row that the
        // second attempt below will issue.
        QCOMPARE(receipt(acc, {.cash = 12.50}, number), number);
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
    QVERIFY(!u->bookingWaits());

    for (const QString& from : std::as_const(left))
        QVERIFY(QFile::copy(from, install.path() + from.mid(shipped.size())));
    // The preview needs an answer, while a slip is printed without asking.
    if (!slip)
        answerPreview(1);
    QCOMPARE(issue(), 1);
    if (slip) {
        QVERIFY(cups->waitForJobs(1));
        QVERIFY(cups->jobs().at(0).contains(sale ? "INVOICE" : "RECEIPT"));
    }
    // A payment lowers what the customer owes, so a receipt of 12.50 is posted as -12.50.
    QCOMPARE(journal(number).section(QLatin1Char(' '), 0, 1),
             sale ? QStringLiteral("I 12.50") : QStringLiteral("R -12.50"));
    if (!sale)
        return;

    // A reprint without the file: told once which file, nothing shown.
    for (const QString& from : std::as_const(left))
        QVERIFY(QFile::remove(install.path() + from.mid(shipped.size())));
    prompt->answerMessage(0);
    // Earlier prompts of this test are still in the list, so the reprint is measured by the
    // difference.
    const qsizetype before = prompt->shown().size();
    QCOMPARE(u->processInvoice(number, true, nullptr, nullptr, nullptr, false), 0);
    QCOMPARE(prompt->shown().size(), before + 1);
    // The invoice did go out earlier, so the message about the reprint names the file but must not
    // say that it was not issued.
    QVERIFY2(prompt->lastText().contains(QLatin1Char('/') + removed) &&
                 !prompt->lastText().contains(QLatin1String("not issued")),
             qPrintable(prompt->lastText()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 1);
}

void ProcessingTest::reprintNeverAsksTendered()
{
    // With this setting a first issue asks for the amount tendered, as in notIssued(), so it is
    // the reprint that keeps the question away.
    settings->writeEntry(QStringLiteral("/Global/TakeOutChange"), true);
    const int inv = invoice(client(QStringLiteral("Sam")), 0.15, QString(), "C");
    line(inv, {.price = 10.00});
    // Only the preview: an unexpected tendered-amount dialog fails the test.
    prompt->answerDialog([](QDialog& d) { return qobject_cast<Change*>(&d) ? 0 : 1; });
    QCOMPARE(u->processInvoice(inv, true, nullptr, nullptr, nullptr, false), 1);
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->shown().at(0).dialogClass, QStringLiteral("DocPrint"));
}

// Prices without tax: the posting is the printed total, taxed at the
// invoice's own rate.
void ProcessingTest::exclusivePostsPrintedTotal()
{
    store("E", 0.15, 0);
    const int inv = invoice(client(QStringLiteral("Sam")), 0.14);
    line(inv, {.price = 100.00});
    line(inv, {.price = 33.33, .tax1 = "N"});
    answerPreview(1);
    double total = 0;
    QCOMPARE(u->processInvoice(inv, false, &total, nullptr, nullptr, false), 1);
    // 100.00 at the invoice's 0.14 is 114.00, and the untaxed 33.33 makes it 147.33. The shop's
    // own rate of 0.15 would give 148.33.
    QCOMPARE(total, 147.33);
    QCOMPARE(journal(inv).section(QLatin1Char(' '), 0, 2), QStringLiteral("I 147.33 0.00"));
}

// The totals the receipt page needs of an issued invoice: taken with its
// archived lines, under its own sequence number, and nothing else happens.
void ProcessingTest::silentTotalsOfIssuedInvoice()
{
    settings->writeEntry(QStringLiteral("/Global/TakeOutChange"), true);
    const int inv = invoice(client(QStringLiteral("Sam")), 0.15, QString(), "C");
    line(inv, {.price = 46.00});
    line(inv, {.price = 69.00}, "InvoiceItemArchive");

    // Start values no real total has, so an output that was never written is noticed.
    double total = -1, tax1 = -1, tax2 = -1;
    // The last argument asks for the silent way: the totals are filled in, but the result is 0
    // because nothing is issued.
    QCOMPARE(u->processInvoice(inv, true, &total, &tax1, &tax2, true), 0);
    QCOMPARE(total, 115.00);
    // 46.00 live and 69.00 archived make 115.00 with tax included, and 115.00 * 0.15 / 1.15 is
    // 15.00. Compared as text with two decimals, so a tiny remainder of the division does not
    // matter.
    QCOMPARE(u->numStr(tax1, 2, true), QStringLiteral("15.00"));
    QCOMPARE(tax2, 0.0);
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(count(QStringLiteral("SELECT SequenceNo FROM SysInfo")), 41);
    QCOMPARE(count(QStringLiteral("SELECT SequenceNo FROM Invoice WHERE MyNumber=?"), {inv}), 17);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
}

// For every unit the preferences take, and whole numbers beyond them, sales
// and refunds of 11.90 to 14.10 a cent apart, in whole cents and with a
// part of one: each invoice prints the total, rounding and amount due its
// posting holds, and a larger total never owes less.
void ProcessingTest::roundingAsPosted()
{
    // The whole table on SQLite; on a server, whose statements cost more,
    // the units a whole total tests most over 12.90 to 13.10.
    const bool sqlite = Db::engine() == Db::Engine::Sqlite;
    // SQLite then does not wait for the disk after each write. The full table issues 12 units * 2
    // kinds * 2 parts * 221 prices, which is 10608 invoices; on a server it is 3 * 2 * 2 * 21,
    // which is 252.
    if (sqlite)
        check(Db::exec(QStringLiteral("PRAGMA synchronous=OFF")));
    const QList<int> units =
        sqlite ? QList<int>{0, 1, 2, 5, 7, 10, 12, 20, 25, 50, 100, 200} : QList<int>{7, 100, 200};
    const int from = sqlite ? 1190 : 1290;
    const int to = sqlite ? 1410 : 1310;
    IssuingEngine* engine = nullptr;
    // The factory keeps a pointer to the engine it made, so the test can read its markup. It
    // refers to a local variable and must not outlive this function; the guard below removes it on
    // every return, including the one inside QFAIL.
    DocOutput::setFactory([&engine] { return engine = new IssuingEngine; });
    const auto restore = qScopeGuard([] { DocOutput::setFactory({}); });
    // Has to follow setFactory(), so that the Utility works with the new engine and not with the
    // one it had before.
    u->newDocPrint();
    for (const int unit : units) {
        u->setRoundingUnit(unit);
        for (const bool refund : {false, true}) {
            u->setSalesMode(refund ? 2 : 0);
            // The second value adds a tenth of a cent to each price, so totals are tried that are
            // not whole cents.
            for (const double part : {0.0, 0.001}) {
                // An account each: its balance, read by every invoice, stays short.
                const int acc = client(QStringLiteral("Pat"));
                // Starts again for each series, since amounts are compared only within one run of
                // rising prices.
                Money::Cents owed = 0;
                for (int c = from; c <= to; ++c) {
                    // 1190 gives 11.90, or 11.901 with the part added, and the same with a minus
                    // sign for a refund.
                    const double price = (c / 100.0 + part) * (refund ? -1 : 1);
                    const QString what = QStringLiteral("unit %1, %2 of %3")
                                             .arg(unit)
                                             .arg(QLatin1String(refund ? "refund" : "sale"))
                                             .arg(price, 0, 'f', 3);
                    const int inv = invoice(acc, 0.15);
                    line(inv, {.price = price, .tax1 = "N"});
                    if (u->processInvoice(inv, false, nullptr, nullptr, nullptr, false) != 1)
                        QFAIL(qPrintable(what + QStringLiteral(": not issued")));
                    QSqlQuery q = Db::exec(
                        QStringLiteral("SELECT Amount, Rounding FROM Journal WHERE MyNumber=?"),
                        {inv});
                    check(q);
                    if (!q.next())
                        QFAIL(qPrintable(what + QStringLiteral(": not posted")));
                    // Compared in whole cents, so the way a double is stored cannot cause a
                    // difference.
                    const Money::Cents amount = Money::cents(q.value(0).toDouble());
                    const Money::Cents rounding = Money::cents(q.value(1).toDouble());
                    const QMap<QString, QString> printed = attributes(engine->last);
                    const QStringList shown = {printed.value(QStringLiteral("tail.total")),
                                               printed.value(QStringLiteral("tail.rounding")),
                                               printed.value(QStringLiteral("tail.due"))};
                    // The journal holds what was taken off the total, the document what is added
                    // to it, so the sign is turned. For 12.37 at a unit of 5 the posting has 0.02,
                    // the document -0.02 and 12.35 due.
                    const QStringList posted = {u->centsStr(amount), u->centsStr(-rounding),
                                                u->centsStr(amount - rounding)};
                    if (shown != posted)
                        QFAIL(qPrintable(
                            what + QStringLiteral(": printed ") + shown.join(QLatin1Char(' ')) +
                            QStringLiteral(", posted ") + posted.join(QLatin1Char(' '))));
                    // Turned round for refunds, whose amounts are negative, so that a larger
                    // refund also counts as a larger number. Equal to the one before is allowed,
                    // because neighbouring totals can round to the same amount.
                    const Money::Cents due = refund ? rounding - amount : amount - rounding;
                    if (due < owed)
                        QFAIL(qPrintable(what + QStringLiteral(": owes less than the one before")));
                    owed = due;
                }
            }
        }
    }
}

void ProcessingTest::journalInsertFails_data()
{
    QTest::addColumn<bool>("withRenewal");
    QTest::newRow("sale") << false;
    QTest::newRow("sale with a renewal") << true;
}

// The document went out but its posting failed: the invoice stays pending,
// nothing of the completion is kept, the processing says so once and counts
// it as issued; the completion is written once the database takes it.
void ProcessingTest::journalInsertFails()
{
    QFETCH(bool, withRenewal);
    const int inv = invoice(client(QStringLiteral("Sam"), QStringLiteral("sam@example.com")), 0.15);
    line(inv, {.price = 10.00, .dtr = withRenewal ? 30 : 0});
    // Has to come before processing, so that the document goes out and the posting is what fails.
    renameJournalNumber();
    answerPreview(1);
    prompt->answerMessage(0);

    // 2 stands for issued but not booked, unlike 1 for a completed sale and 0 for nothing issued.
    QCOMPARE(u->processInvoice(inv, false, nullptr, nullptr, nullptr, false), 2);
    QCOMPARE(prompt->shown().last().icon, Prompt::Warning);
    QVERIFY2(prompt->lastText().contains(QStringLiteral("Invoice %1 was issued").arg(inv)),
             qPrintable(prompt->lastText()));
    QSqlQuery row =
        Db::exec(QStringLiteral("SELECT Status, Email FROM Invoice WHERE MyNumber=?"), {inv});
    QVERIFY(row.next());
    // Status, address, posting and reminder are written together or not at all, so the address is
    // still empty here as well.
    QCOMPARE(row.value(0).toString(), QStringLiteral("P"));
    QCOMPARE(row.value(1).toString(), QString());
    // Ends the read, so that no open statement is left behind for the writes that follow.
    row.finish();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DTRHistory")), 0);
    // Another attempt while the column is still missing books nothing and loses nothing: the
    // invoice goes on waiting.
    QCOMPARE(u->bookIssued(), QStringList());
    QVERIFY(u->bookingWaits());

    check(Db::exec(QStringLiteral("ALTER TABLE Journal RENAME COLUMN DocNumber TO MyNumber")));
    // With the column back, the same call reports one line for the invoice it has booked, and
    // afterwards nothing waits.
    QCOMPARE(u->bookIssued(), QStringList{QStringLiteral("Invoice %1 is booked.").arg(inv)});
    QVERIFY(!u->bookingWaits());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=?"), {inv}), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DTRHistory")), withRenewal ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='C'")), 1);
}

void ProcessingTest::receiptItems_data()
{
    QTest::addColumn<QList<double>>("amounts"); // cash card cheque coupon eft bad debt
    QTest::addColumn<QString>("payRef");
    QTest::addColumn<bool>("zeruza");
    QTest::addColumn<QString>("type");
    // In the form paymentLines() returns, in the order of the document.
    QTest::addColumn<QStringList>("items");

    QTest::newRow("cash and card")
        << QList<double>{100, 20, 0, 0, 0, 0} << QString() << false << "receipt"
        << QStringList{"Payment - Thank you=100.00", "C/Card Payment - Thank you=20.00"};
    QTest::newRow("refund") << QList<double>{-50, 0, 0, 0, 0, 0} << QString() << false << "refund"
                            << QStringList{"Refund=-50.00"};
    // 11.50 paid with 100 on card: the change is cash back, taken out of the
    // cash. Money came in: a receipt, not a refund.
    QTest::newRow("card with cash back")
        << QList<double>{-88.50, 100, 0, 0, 0, 0} << QString() << false << "receipt"
        << QStringList{"C/Card Payment - Thank you=100.00", "Cash back=-88.50"};
    // The description carries markup of its own, which must arrive escaped inside the attribute.
    QTest::newRow("bad debt beside EFT")
        << QList<double>{0, 0, 0, 0, 30, 12.5} << QString() << false << "receipt"
        << QStringList{"EFT Payment - Thank you=30.00",
                       "&lt;b&gt;Bad Debt Write Off&lt;/b&gt;=12.50"};
    // The same EFT amount as in the row above, but with the setting on it is described as a
    // payment on account.
    QTest::newRow("on account through the link")
        << QList<double>{0, 0, 0, 0, 30, 0} << QString() << true << "receipt"
        << QStringList{"On Account - Thank you=30.00"};
    // The reference gets an item of its own after the payments, without an amount, with its quote
    // and angle brackets escaped.
    QTest::newRow("cheque, coupon and a reference")
        << QList<double>{0, 0, 40, 5, 0, 0} << "CHQ 1'2 <A>" << false << "receipt"
        << QStringList{"Cheque Payment - Thank you=40.00", "Coupon Payment - Thank you=5.00",
                       "Ref: CHQ 1&apos;2 &lt;A&gt;="};
}

void ProcessingTest::receiptItems()
{
    QFETCH(QList<double>, amounts);
    QFETCH(QString, payRef);
    QFETCH(bool, zeruza);
    QFETCH(QString, type);
    QFETCH(QStringList, items);
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), zeruza);
    // Keeps the bytes alive while receipt() reads them through the pointer. receipt() takes them
    // as Latin-1, which equals UTF-8 for the plain ASCII text used here.
    const QByteArray ref = payRef.toUtf8();
    const int rec = receipt(client(QStringLiteral("Sam")), {.cash = amounts[0],
                                                            .card = amounts[1],
                                                            .cheque = amounts[2],
                                                            .coupon = amounts[3],
                                                            .eft = amounts[4],
                                                            .badDebt = amounts[5],
                                                            .payRef = ref.constData()});
    const QString doc = u->buildReceipt(rec, true, 0, 0);
    QCOMPARE(attributes(doc).value(QStringLiteral("head.type")), type);
    QCOMPARE(paymentLines(doc), items);
}

// What differs between the first print and a reprint.
void ProcessingTest::receiptFirstPrintAndReprint()
{
    const int acc =
        client(QStringLiteral("A&B"), QStringLiteral("Now@Example.com"), QStringLiteral("4001"));
    // The invoice is posted but the receipt is not, so the first print has to take its 120 off by
    // itself: 150.00 less 120.00 leaves the 30.00 expected below.
    post("Journal", acc, "I", 150.00, 7001);
    // The stored balance and address differ on purpose from what the first print works out, so a
    // reprint that calculated again would be noticed.
    const int rec = receipt(acc, {.cash = 100,
                                  .card = 20,
                                  .tendered = 140,
                                  .change = 20,
                                  .balance = 44.44,
                                  .email = "then@example.com"});

    QMap<QString, QString> first = attributes(u->buildReceipt(rec, true, 140, 20));
    // The name is escaped, and the two lines are divided by a backslash and the letter n, not by a
    // real line break.
    QCOMPARE(first.value(QStringLiteral("head.client")), QStringLiteral("A&amp;B\\nVAT No.4001"));
    QCOMPARE(first.value(QStringLiteral("head.email")), QStringLiteral("Now@Example.com"));
    QCOMPARE(first.value(QStringLiteral("head.acc")), QString::number(acc));
    QCOMPARE(first.value(QStringLiteral("head.auto")), QStringLiteral("print"));
    QCOMPARE(first.value(QStringLiteral("head.shortdate")), QStringLiteral("2026-03-13"));
    QCOMPARE(first.value(QStringLiteral("tail.time")), QStringLiteral("16:45:10"));
    QCOMPARE(first.value(QStringLiteral("tail.tender")), QStringLiteral("140.00"));
    QCOMPARE(first.value(QStringLiteral("tail.change")), QStringLiteral("20.00"));
    QCOMPARE(first.value(QStringLiteral("tail.outstanding")), QStringLiteral("30.00"));
    QCOMPARE(first.value(QStringLiteral("tail.firstprint")), QStringLiteral("true"));
    QCOMPARE(first.value(QStringLiteral("tail.cashier")), QStringLiteral("Jo Ann"));
    // The last argument set to false leaves out the mark that makes the document print by itself.
    QVERIFY(!u->buildReceipt(rec, true, 140, 20, false).contains(QLatin1String("auto=")));

    // Tendered and change are passed as 0, yet 140.00 and 20.00 are expected: a reprint takes
    // them, like the address and the balance, from the receipt's row.
    const QMap<QString, QString> again = attributes(u->buildReceipt(rec, false, 0, 0));
    QCOMPARE(again.value(QStringLiteral("head.email")), QStringLiteral("then@example.com"));
    QVERIFY(!again.contains(QStringLiteral("head.auto")));
    QCOMPARE(again.value(QStringLiteral("tail.tender")), QStringLiteral("140.00"));
    QCOMPARE(again.value(QStringLiteral("tail.change")), QStringLiteral("20.00"));
    QCOMPARE(again.value(QStringLiteral("tail.outstanding")), QStringLiteral("44.44"));
    QCOMPARE(again.value(QStringLiteral("tail.firstprint")), QStringLiteral("false"));

    // The cash account owes nothing, whatever its journal says.
    post("Journal", 1, "I", 75.00, 7002);
    const int cash = receipt(1, {.cash = 10});
    QCOMPARE(
        attributes(u->buildReceipt(cash, true, 10, 0)).value(QStringLiteral("tail.outstanding")),
        QStringLiteral("0.00"));
    // A number without a receipt gives an empty document.
    QCOMPARE(u->buildReceipt(9999, true, 0, 0), QString());
}

// Printed at once on the slip queue: the address bound as reported, one
// "R" posting of the six amounts, dated when the receipt was stored.
void ProcessingTest::receiptPosted()
{
    CORVANE_START_CUPS(*cups);
    slipPrinters();
    const int acc = client(QStringLiteral("Pat"), QStringLiteral("pat.o'brien@example.com"));
    const int rec = receipt(acc, {.cash = 100, .card = 20, .tendered = 120});
    QCOMPARE(u->processReceipt(rec, true, 120, 0, false), 1);
    QVERIFY(cups->waitForJobs(1));
    QVERIFY(cups->jobs().at(0).contains("Payment - Thank you"));
    // 100 and 20 negated make -120.00. The time is the one in the receipt's row, where an invoice
    // is dated when it is issued.
    QCOMPARE(journal(rec), QStringLiteral("R -120.00 0.00 2026-03-13 16:45:10 acc %1").arg(acc));
    QCOMPARE(u->getDocPrint()->getEmail(), QStringLiteral("pat.o'brien@example.com"));
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT Email FROM Receipt WHERE MyNumber=?"), {rec}).toString(),
        u->getDocPrint()->getEmail());
    // Any busy cursor put up during processing must be taken down again.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// A receipt that was not issued is gone, and the till's next receipt stores
// under its number.
void ProcessingTest::receiptNotIssuedFreesNumber()
{
    const int acc = client(QStringLiteral("Pat"));
    const int closed = receipt(acc, {.cash = 10});
    answerPreview(0);
    QCOMPARE(u->processReceipt(closed, true, 10, 0, false), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Receipt")), 0);
    // The insert names the number itself, so it succeeds only if the first row is really gone.
    QCOMPARE(receipt(acc, {.cash = 25}, closed), closed);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// A receipt that went out and whose posting the database then refused keeps
// its row and its number: the cashier is told once, and it is booked as soon
// as the database takes it. Its number is never another receipt's.
void ProcessingTest::receiptIssuedBookedLater()
{
    const int acc = client(QStringLiteral("Pat"));
    const int rec = receipt(acc, {.cash = 25});
    renameJournalNumber();
    answerPreview(1);
    prompt->answerMessage(0);
    QCOMPARE(u->processReceipt(rec, true, 25, 0, false), 2);
    QVERIFY2(prompt->lastText().contains(QStringLiteral("Receipt %1 was issued").arg(rec)),
             qPrintable(prompt->lastText()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Receipt")), 1);
    // The row is still there, so a second receipt under its number is refused.
    QCOMPARE(receipt(acc, {.cash = 5}, rec), -1);
    QVERIFY(u->bookingWaits());
    QCOMPARE(u->bookIssued(), QStringList());

    check(Db::exec(QStringLiteral("ALTER TABLE Journal RENAME COLUMN DocNumber TO MyNumber")));
    QCOMPARE(u->bookIssued(), QStringList{QStringLiteral("Receipt %1 is booked.").arg(rec)});
    QVERIFY(!u->bookingWaits());
    QCOMPARE(journal(rec).section(QLatin1Char(' '), 0, 1), QStringLiteral("R -25.00"));
    // Booked once and then forgotten: another call finds nothing to do, and the journal keeps its
    // single posting.
    QCOMPARE(u->bookIssued(), QStringList());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 1);
    // The preview and the one message.
    QCOMPARE(prompt->shown().size(), 2);
}

void ProcessingTest::receiptReprintWritesNothing()
{
    const int rec =
        receipt(client(QStringLiteral("Pat")), {.cash = 10, .email = "was@example.com"});
    // Whichever way the preview ends, a receipt's reprint returns 0, while the reprint of an
    // invoice returns 1.
    for (int code : {1, 0}) {
        prompt->answerDialog([code](QDialog&) { return code; });
        QCOMPARE(u->processReceipt(rec, false, 0, 0, false), 0);
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Receipt")), 1);
    QCOMPARE(
        Db::scalar(QStringLiteral("SELECT Email FROM Receipt WHERE MyNumber=?"), {rec}).toString(),
        QStringLiteral("was@example.com"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
}

// A payment to the link, marked before its charge: posted without being
// shown or printed.
void ProcessingTest::receiptSilent()
{
    // Server and slip printers are set up although nothing should print: with them in place, a
    // slip sent in spite of the silent argument would show up as a job.
    CORVANE_START_CUPS(*cups);
    slipPrinters();
    const int rec = receipt(client(QStringLiteral("Pat")), {.eft = 55});
    QCOMPARE(Payment::markIssued(rec, 0, {}), IssueMarks::Marked::Yes);
    QCOMPARE(u->processReceipt(rec, true, 55, 0, true), 1);
    // Gives a job that should not exist the time to arrive before the empty list is checked.
    QTest::qWait(300);
    QCOMPARE(cups->jobs().size(), 0);
    QCOMPARE(prompt->shown().size(), 0);
    QCOMPARE(journal(rec).section(QLatin1Char(' '), 0, 1), QStringLiteral("R -55.00"));
}

// Stock of every line back (two lines of one code, an archived line), not of
// returned goods nor of an item that keeps no stock (ToQuantity 0: the sale
// took none); the posting re-coded live and archived; the void recorded.
void ProcessingTest::voidInvoice()
{
    const int acc = client(QStringLiteral("Sam"));
    u->setDetails(acc);
    // Each code starts with 10 in stock, so a changed level shows directly how much was given
    // back.
    for (const char* code : {"A", "B", "C", "D", "E"})
        check(Db::exec(QStringLiteral("INSERT INTO Inventory (Code, Quantity, ToQuantity) "
                                      "VALUES (?, 10, ?)"),
                       {QString::fromLatin1(code), QLatin1String(code) == "E" ? 0 : 1}));
    const int inv = invoice(acc, 0.15, QString(), "C");
    line(inv, {.code = "A", .quantity = 2, .price = 20});
    line(inv, {.code = "A", .quantity = 3, .price = 30});
    line(inv, {.code = "B", .quantity = 1, .price = -5, .description = "RET:BOTTLE"});
    line(inv, {.code = "C", .quantity = 4, .price = 40}, "InvoiceItemArchive");
    line(inv, {.code = "E", .quantity = 3, .price = 9});
    // A line and a posting of the next invoice number, to show that the void keeps to its own
    // document.
    line(inv + 1, {.code = "D", .quantity = 6, .price = 60});
    post("Journal", acc, "I", 100, inv);
    post("JournalArchive", acc, "I", 100, inv);
    post("Journal", acc, "I", 60, inv + 1);
    // A quote posted under the same number. It must not be re-coded: just one "VI" is expected in
    // the live journal.
    post("Journal", acc, "Q", 10, inv);

    // Answers in the order the prompts appear: an empty reason, the message that refuses it, then
    // a reason that is accepted.
    prompt->answerText(QString());
    prompt->answerMessage(0);
    prompt->answerText(QStringLiteral("wrong price"));
    u->voidInvoice(inv);

    QCOMPARE(prompt->shown().size(), 3);
    QCOMPARE(prompt->shown().at(0).caption, QStringLiteral("Void Invoice"));
    QCOMPARE(prompt->shown().at(0).text,
             QStringLiteral("Enter the reason why you will void invoice number %1").arg(inv));
    QCOMPARE(prompt->shown().at(1).text,
             QStringLiteral("You must give a reason you are trying to void this Invoice"));
    QSqlQuery stock =
        Db::exec(QStringLiteral("SELECT Code, Quantity FROM Inventory ORDER BY Code"));
    QStringList levels;
    while (stock.next())
        levels << stock.value(0).toString() + QLatin1Char('=') +
                      QString::number(stock.value(1).toDouble());
    // A gets 2 and 3 back, C gets 4 from its archived line. B was a returned item, D belongs to
    // the other invoice and E keeps no stock, so these stay at 10.
    QCOMPARE(levels, (QStringList{"A=15", "B=10", "C=14", "D=10", "E=10"}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='VI'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive WHERE Description='VI'")),
             1);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?"),
              {inv + 1}),
        1);
    // Of the live postings just the other invoice's 60 still counts; neither the voided 100 nor
    // the quote does.
    QCOMPARE(u->getBalBF(acc, true), 60.0);

    QSqlQuery v =
        Db::exec(QStringLiteral("SELECT Reason, DocType, Number, MyDate, Who FROM Voids"));
    QVERIFY(v.next());
    QCOMPARE(v.value(0).toString(), QStringLiteral("WRONG PRICE"));
    QCOMPARE(v.value(1).toString(), QStringLiteral("I"));
    QCOMPARE(v.value(2).toInt(), inv);
    QCOMPARE(Db::toDate(v.value(3)), QDate(2026, 3, 14));
    QCOMPARE(v.value(4).toString(), QStringLiteral("JO ANN"));
    QVERIFY(!v.next());
    QSqlQuery log = Db::exec(QStringLiteral("SELECT Action, Info, Who, Status FROM Actions"));
    QVERIFY(log.next());
    QCOMPARE(log.value(0).toString(), QStringLiteral("VOID INVOICE"));
    QCOMPARE(log.value(1).toString(), QStringLiteral("ACC: %1").arg(acc));
    QCOMPARE(log.value(2).toString(), QStringLiteral("INV #: %1 - WRONG PRICE").arg(inv));
    QCOMPARE(log.value(3).toString(), QStringLiteral("0"));
}

// The receipt's posting no longer counts, live or archived, and what it
// settled, an invoice and a credit note, is open again.
void ProcessingTest::voidReceipt()
{
    const int acc = client(QStringLiteral("Sam"));
    const int rec = 55;
    post("Journal", acc, "I", 100, 7001, rec);
    // Settled by another receipt, 77, and so it must keep its reference when 55 is voided.
    post("Journal", acc, "I", 40, 7002, 77);
    post("Journal", acc, "RF", -10, 7003, rec);
    post("Journal", acc, "R", -90, rec);
    post("JournalArchive", acc, "R", -90, rec);
    prompt->answerText(QStringLiteral("keyed twice"));
    u->voidReceipt(rec);

    QSqlQuery j = Db::exec(QStringLiteral("SELECT MyNumber, Description, CrossRef FROM Journal "
                                          "ORDER BY MyNumber"));
    QStringList rows;
    while (j.next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(j.value(0).toString(), j.value(1).toString(), j.value(2).toString());
    QCOMPARE(rows, (QStringList{"55 VR 0", "7001 I 0", "7002 I 77", "7003 RF 0"}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM JournalArchive WHERE Description='VR'")),
             1);
    // 100 and 40 less the credit of 10. With the receipt's -90 still counted it would be 40.
    QCOMPARE(u->getBalBF(acc, true), 130.0);
    QSqlQuery v = Db::exec(QStringLiteral("SELECT Reason, DocType, Number FROM Voids"));
    QVERIFY(v.next());
    QCOMPARE(v.value(0).toString(), QStringLiteral("KEYED TWICE"));
    QCOMPARE(v.value(1).toString(), QStringLiteral("R"));
    QCOMPARE(v.value(2).toInt(), rec);
}

// A void whose record cannot be written leaves the posting and the stock as
// they were.
void ProcessingTest::voidFailsWritesNothing()
{
    check(Db::exec(QStringLiteral("INSERT INTO Inventory (Code, Quantity) VALUES ('A', 10)")));
    const int inv = invoice(client(QStringLiteral("Sam")), 0.15, QString(), "C");
    line(inv, {.code = "A", .quantity = 2, .price = 20});
    post("Journal", 300, "I", 20, inv);
    // The record of the void can then not be inserted, while the journal and the stock could still
    // be changed. That is what shows whether they are left alone.
    check(Db::exec(QStringLiteral("ALTER TABLE Voids RENAME COLUMN Reason TO Why")));
    prompt->answerText(QStringLiteral("typo"));
    prompt->answerMessage(0);
    {
        // Limited to this block, so the log holds what the void itself wrote, and the statement
        // that failed can be looked for in it.
        LogCapture log;
        u->voidInvoice(inv);
        QCOMPARE(prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
        QVERIFY2(log.holds(QStringLiteral("INSERT INTO Voids")), qPrintable(log.text()));
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='A'")), 10);
}

void ProcessingTest::voidCancelled_data()
{
    QTest::addColumn<bool>("invoice");
    QTest::newRow("invoice") << true;
    QTest::newRow("receipt") << false;
}

void ProcessingTest::voidCancelled()
{
    QFETCH(bool, invoice);
    // A posting alone is enough here: the void is cancelled at the question for a reason, before
    // the document matters.
    post("Journal", 300, invoice ? "I" : "R", 10, 12);
    // false answers the question as cancelled, which differs from accepting an empty reason: the
    // void ends and does not ask again.
    prompt->answerText(QString(), false);
    prompt->answerMessage(0);
    if (invoice)
        u->voidInvoice(12);
    else
        u->voidReceipt(12);
    QCOMPARE(prompt->lastCaption(),
             invoice ? QStringLiteral("Void Invoice") : QStringLiteral("Void Receipt"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Operation cancelled"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description IN ('I','R')")),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voids")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Actions")), 0);
}

void ProcessingTest::voidOfAVoidedDocument_data()
{
    QTest::addColumn<bool>("isInvoice");
    QTest::newRow("invoice") << true;
    QTest::newRow("receipt") << false;
}

// A document another till voided meanwhile is voided once: the second void
// changes nothing, gives no stock back, opens no invoice, and says so.
void ProcessingTest::voidOfAVoidedDocument()
{
    QFETCH(bool, isInvoice);
    check(Db::exec(QStringLiteral("INSERT INTO Inventory (Code, Quantity) VALUES ('A', 10)")));
    const int acc = client(QStringLiteral("Sam"));
    // The receipt needs no row of its own, since its posting and the invoice it settled are all
    // the test looks at.
    const int number = isInvoice ? invoice(acc, 0.15, QString(), "C") : 55;
    if (isInvoice) {
        line(number, {.code = "A", .quantity = 2, .price = 20});
        // Already coded as voided, which is how the till finds a document that another one has
        // dealt with in the meantime.
        post("Journal", acc, "VI", 20, number);
    } else {
        post("Journal", acc, "I", 100, 7001, number);
        post("Journal", acc, "VR", -100, number);
    }
    prompt->answerText(QStringLiteral("keyed twice"));
    prompt->answerMessage(0);
    if (isInvoice)
        u->voidInvoice(number);
    else
        u->voidReceipt(number);
    QVERIFY2(prompt->lastText().contains(QStringLiteral("nothing was voided")),
             qPrintable(prompt->lastText()));
    QCOMPARE(count(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='A'")), 10);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Voids")), 0);
    // Invoice 7001 must still point to receipt 55, as the second void may not open it again. In
    // the invoice case no posting has such a reference.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CrossRef=55")),
             isInvoice ? 0 : 1);
}

// Creates a QApplication, which the preview and the other dialogs need.
QTEST_MAIN(ProcessingTest)
#include "tst_processing.moc"
