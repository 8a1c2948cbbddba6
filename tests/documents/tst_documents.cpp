/*
 * Checks the invoice and kitchen documents that Utility builds, by writing clients, invoices and
 * lines straight into a fresh shop database and reading the resulting markup back. The insert
 * helpers hand out the account and invoice numbers that tie the rows together, and a small line
 * parser turns a document into elements whose attributes can be compared, while whole layouts are
 * compared with golden files. Qt Test runs init() and cleanup() around each test function and each
 * data row, so sequence numbers, settings and rows start afresh. A test that needs other tax or
 * rounding settings calls store() before it builds.
 */
#include "Config.h"
#include "Db.h"
#include "DbFailure.h"
#include "DocMarkup.h"
#include "LogCapture.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Fixed times keep the documents the same from run to run. The two differ by 30 seconds, so
// compareGolden() can tell the invoice's time from a line's time and give each its own
// placeholder.
const QDateTime invoiceTime(QDate(2026, 3, 14), QTime(9, 15, 0));
const QDateTime lineTime(QDate(2026, 3, 14), QTime(9, 14, 30));

// One invoice line, with defaults for a plain taxed item, so a test names just what matters to it.
// Designated initializers must follow the order of the fields here, so moving a field breaks the
// callers.
struct LineSpec
{
    double quantity = 1;
    const char* description = "item";
    // The amount for the whole line, not for one unit: the ham in golden() has quantity 0.125 and
    // price 20.49.
    double price = 0;
    const char* category = "Inventory";
    const char* tax1 = "Y";
    const char* tax2 = "N";
    const char* serialNo = "";
    const char* uom = "each";
    const char* department = "HARDWARE";
    const char* returnable = "N";
    double discount = 0;
    double unitPrice = 0; // 0: a line written before the unit price was kept
};

// One element of a document: its name and its attributes in order.
struct Element
{
    QString name;
    QList<std::pair<QString, QString>> attrs;
    // Returns the first attribute of that name. The marker for a missing one differs from an empty
    // string, so a test can tell an attribute that was left out from one written with no value.
    QString value(const QString& attr) const
    {
        for (const auto& [n, v] : attrs) {
            if (n == attr)
                return v;
        }
        return QStringLiteral("<absent>");
    }
};

// Reads the builders' layout: one element start per line, one attribute per line.
QList<Element> elements(const QString& doc)
{
    // Works on text lines and is no XML parser: entities stay escaped, and an attribute that comes
    // before the first element is dropped. A closing "/>" matches neither branch and is skipped.
    QList<Element> out;
    const QStringList lines = doc.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // The root's opening and closing tags carry no data, so they are kept out of the list.
        if (t.startsWith(QLatin1Char('<')) && t != QLatin1String("<helmark>") &&
            t != QLatin1String("</helmark>")) {
            // The line "<tail" becomes an element named "tail", with its attributes still to come
            // from the lines below it.
            out.append({t.mid(1), {}});
        } else if (t.contains(QLatin1Char('=')) && !out.isEmpty()) {
            // Splits at the first equals sign, so a later one stays in the value.
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            // For cashier="Jo Ann" the sign is at index 7: the name is the first 7 characters, the
            // value starts at index 9, past the opening quote, and chopped(1) takes off the
            // closing quote.
            out.last().attrs.append({t.left(eq), t.mid(eq + 2).chopped(1)});
        }
    }
    return out;
}

// Keeps document order, which lets a test address the lines by index.
QList<Element> items(const QString& doc)
{
    QList<Element> out;
    const QList<Element> all = elements(doc);
    for (const Element& e : all) {
        if (e.name == QLatin1String("item"))
            out << e;
    }
    return out;
}

// Returns the first element of that name. When there is none, the result has no attributes, so
// value() gives "<absent>" and the comparison fails with a readable text instead of a crash.
Element element(const QString& doc, const char* name)
{
    const QList<Element> all = elements(doc);
    for (const Element& e : all) {
        if (e.name == QLatin1String(name))
            return e;
    }
    return {};
}

// At namespace scope because a Qt message handler is a plain function and can't carry state of its
// own.
QStringList debugLines;
// While this handler is installed, messages of other types are dropped, so it should be in place
// just for the build under test.
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtDebugMsg)
        debugLines << msg;
}

} // namespace

// The invoice document and the kitchen docket built from the database.
class DocumentsTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // A slot ending in _data supplies the rows for the slot of the same name; Qt Test pairs them
    // by that suffix.
    void golden_data();
    void golden();
    void kinds_data();
    void kinds();
    void sequenceAndReprint();
    void reprintAsBooked_data();
    void reprintAsBooked();
    void missingInvoice();
    void clientReadFails();
    void kitchenSendsOnlyNewLines();
    void kitchenUnissuedDocketKeepsLines();
    void kitchenGolden();

private:
    void store(const char* taxMode, double rate1, double rate2, int unit);
    int client(const QString& name, const QString& vat = QString(),
               const QString& email = QString());
    int invoice(int acc, double rate1, double rate2, const QString& email = QString());
    int line(int inv, const LineSpec& spec);
    void post(int acc, double amount, int number);
    int sysSequence();
    int invoiceSequence(int inv);
    void compareGolden(const QString& name, QString doc);

    // Owned by the fixture: created in init() and deleted in cleanup().
    Utility* u = nullptr;
    // Next account for client(). Some tests use account 1 directly, which lies outside this range.
    int nextAccount = 300;
    int nextInvoice = 7001;
};

// The database and shop have to exist before the Utility is created and initialised. The login is
// set before the work table names, which are formed from it. Starting SequenceNo at 41 means the
// first document built takes 42, the number the tests look for.
void DocumentsTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    db.writeConnectionSettings();
    nextAccount = 300;
    nextInvoice = 7001;
    u = new Utility;
    QVERIFY(u->initClass(true));
    u->setLocale(QStringLiteral("English"));
    u->setLogin(QStringLiteral("Jo Ann"));
    u->setWorkTableNames(u->getLogin());
    Db::exec(QStringLiteral("UPDATE SysInfo SET SequenceNo=41"));
    // A work table left behind would make the next build wait: fail, not hang.
    env->onSleep = [this](int) {
        // qFail() records the failure but does not stop the running build, so the table is dropped
        // afterwards to let the wait end. The lambda reads u when it is called, so it sees the
        // table name in force at that time.
        QTest::qFail("a build waited for its work table", __FILE__, __LINE__);
        Db::exec(QStringLiteral("DROP TABLE ") + u->tempTable);
    };
}

void DocumentsTest::cleanup()
{
    // The Utility goes before the shop it works on is closed. Deleting a null pointer does
    // nothing, so this also holds when init() stopped before creating it.
    delete u;
    u = nullptr;
    closeShop(false);
}

// Sets the shop-wide tax mode, rates and rounding unit. Rates are fractions, 0.14 for 14 percent,
// and the unit counts cents, with 0 for no rounding. The ampersands in the address and footer make
// the golden files cover how markup characters are written.
void DocumentsTest::store(const char* taxMode, double rate1, double rate2, int unit)
{
    Db::exec(QStringLiteral(
                 "UPDATE SysInfo SET TaxMode=?, Tax1=?, Tax2=?, Tax2Name=?, Rounding=?, ALINE2=?, "
                 "InvFooter2=?"),
             {QString::fromLatin1(taxMode), rate1, rate2, QStringLiteral("LEVY"), unit,
              QStringLiteral("1 Main Road & Co"), QStringLiteral("E&OE")});
    // init() has already initialised u with the earlier SysInfo row, so this is repeated after the
    // UPDATE, and the work table names are set again as they are there.
    QVERIFY(u->initClass(true));
    u->setWorkTableNames(u->getLogin());
}

// The name is more than a label: in sales mode 0 a name such as "TABLE 12" turns the invoice into
// a table order, as kinds_data() shows.
int DocumentsTest::client(const QString& name, const QString& vat, const QString& email)
{
    const int acc = nextAccount++;
    QSqlQuery q = Db::exec(
        QStringLiteral("INSERT INTO Clients (AccountNumber, Name, PostalAddr, ShippingAddr, Phone, "
                       "Cell, Email, VatNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {acc, name, QStringLiteral("PO Box 12\nTown"), QStringLiteral("3 Dock St"),
         QStringLiteral("021 555 0101"), QStringLiteral("082 555 0101"), email, vat});
    // A missing fixture row would make later checks misleading, so a failed insert ends the whole
    // test program with the database's error text.
    if (q.lastError().isValid())
        qFatal("%s", qPrintable(Db::errorText(q)));
    return acc;
}

// The invoice holds its own tax rates and email, apart from those of the shop and the client. The
// angle brackets in the info text are there to be escaped.
int DocumentsTest::invoice(int acc, double rate1, double rate2, const QString& email)
{
    const int inv = nextInvoice++;
    QSqlQuery q = Db::exec(
        QStringLiteral("INSERT INTO Invoice (MyNumber, MyDate, AccountNumber, Status, Tax1, Tax2, "
                       "Info, Email) VALUES (?, ?, ?, 'P', ?, ?, ?, ?)"),
        {inv, Db::dateTimeText(invoiceTime), acc, rate1, rate2, QStringLiteral("Deliver <after> 5"),
         email});
    if (q.lastError().isValid())
        qFatal("%s", qPrintable(Db::errorText(q)));
    return inv;
}

// Returns the new row's own number, which sequenceAndReprint() uses to archive a single line. The
// code and cost are the same for each line.
int DocumentsTest::line(int inv, const LineSpec& s)
{
    QSqlQuery q = Db::exec(
        QStringLiteral(
            "INSERT INTO InvoiceItem (InvoiceNumber, MyDate, Quantity, Category, Department, "
            "Code, UnitOfMeasure, Cost, Price, Discount, Tax1, Tax2, SerialNo, Description, "
            "Returnable, UnitPrice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {inv, Db::dateTimeText(lineTime), s.quantity, QString::fromLatin1(s.category),
         QString::fromLatin1(s.department), QStringLiteral("C1"), QString::fromLatin1(s.uom), 1.0,
         s.price, s.discount, QString::fromLatin1(s.tax1), QString::fromLatin1(s.tax2),
         QString::fromLatin1(s.serialNo), QString::fromLatin1(s.description),
         QString::fromLatin1(s.returnable), s.unitPrice});
    if (q.lastError().isValid())
        qFatal("%s", qPrintable(Db::errorText(q)));
    // Has to follow the insert directly, as another insert into InvoiceItem would move the
    // sequence on.
    return int(Db::lastInsertId(QStringLiteral("invoiceitem_seq")));
}

// Books an amount on the account without going through a sale. A positive amount is owed by the
// client: 5 booked here and 30 of new lines give 35.00 outstanding in sequenceAndReprint().
void DocumentsTest::post(int acc, double amount, int number)
{
    Db::exec(
        QStringLiteral(
            "INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, Rounding, MyNumber) "
            "VALUES (?, 'I', ?, ?, 0, ?)"),
        {acc, QStringLiteral("2026-03-01 10:00:00"), amount, number});
}

// The shop's last number taken; invoiceSequence() reads the one stored with a single invoice. A
// new build moves both, a reprint neither.
int DocumentsTest::sysSequence()
{
    return Db::scalar(QStringLiteral("SELECT SequenceNo FROM SysInfo")).toInt();
}

int DocumentsTest::invoiceSequence(int inv)
{
    return Db::scalar(QStringLiteral("SELECT SequenceNo FROM Invoice WHERE MyNumber=?"), {inv})
        .toInt();
}

// Golden files hold placeholders for the system's local date-time form.
void DocumentsTest::compareGolden(const QString& name, QString doc)
{
    // The document is taken by value so that it can be changed here. The replacement comes before
    // the golden file is written as well as before it is compared, so the stored files don't
    // depend on the machine's locale.
    doc.replace(DocMarkup::localDateTime(invoiceTime), QStringLiteral("#LOCAL-INVOICE#"));
    doc.replace(DocMarkup::localDateTime(lineTime), QStringLiteral("#LOCAL-LINE#"));
    const QString path = qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                         QStringLiteral("/tests/documents/golden/") + name;
    // With this variable set, the golden file is rewritten from the present output and then read
    // back, so the comparison below matches and changes must be judged from the file itself.
    if (qEnvironmentVariableIsSet("CORVANE_UPDATE_GOLDEN")) {
        // The inner scope closes the file, and so flushes it, before it is opened again for
        // reading.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(doc.toUtf8());
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(doc, QString::fromUtf8(in.readAll()));
}

void DocumentsTest::golden_data()
{
    // The name selects the branch in golden() and is the stem of the golden file. "lines" is
    // served by the final else, so a new row without a branch of its own would build that invoice.
    QTest::addColumn<QString>("name");
    QTest::newRow("prices inclusive") << "inclusive";
    QTest::newRow("prices exclusive") << "exclusive";
    QTest::newRow("cash rounding and tendered amount") << "rounding";
    QTest::newRow("table order with logo and preview") << "table";
    QTest::newRow("kinds of lines") << "lines";
}

void DocumentsTest::golden()
{
    QFETCH(QString, name);
    double tendered = 0;
    int inv = 0;
    // With tax inside the price, 114.00 at 14 percent stands for 100.00 plus 14.00. The earlier
    // booking of 50 gives the account a balance before this invoice.
    if (name == QLatin1String("inclusive")) {
        store("I", 0.14, 0, 0);
        const int acc =
            client(QStringLiteral("Jo Ann Smith"), QString(), QStringLiteral("Jo@Example.COM"));
        post(acc, 50, 1);
        inv = invoice(acc, 0.14, 0);
        line(inv, {.description = "widget", .price = 114.00, .discount = 6});
    } else if (name == QLatin1String("exclusive")) {
        // Tax comes on top here, so the 100.00 for the four widgets is the amount before tax.
        store("E", 0.14, 0, 0);
        inv = invoice(client(QStringLiteral("Jo Ann Smith")), 0.14, 0);
        line(inv, {.quantity = 4, .description = "widget", .price = 100.00});
    } else if (name == QLatin1String("rounding")) {
        // The lines add up to 10.00 + 2.37 + 20.49 = 32.86, which is no multiple of 0.05, so the
        // rounding has something to do. The 40 tendered is more than that, which leaves change.
        store("I", 0.15, 0, 5);
        inv = invoice(1, 0.15, 0);
        line(inv, {.description = "bread", .price = 10.00});
        line(inv, {.quantity = 0.25, .description = "cheese", .price = 2.37, .uom = "kg"});
        // Weighed: the unit price is the one it was sold at, not 20.49 / 0.125.
        line(inv, {.quantity = 0.125,
                   .description = "ham",
                   .price = 20.49,
                   .uom = "kg",
                   .unitPrice = 163.88});
        tendered = 40;
    } else if (name == QLatin1String("table")) {
        // Logo and preview are printer settings, not part of the invoice, so they are written
        // before the build.
        store("I", 0.15, 0, 0);
        settings->writeEntry(QStringLiteral("/InvoicePrinter/Mode"), QStringLiteral("logo"));
        settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), QStringLiteral("ON"));
        inv = invoice(client(QStringLiteral("TABLE 12")), 0.15, 0);
        line(inv, {.quantity = 2,
                   .description = "soup",
                   .price = 90.00,
                   .uom = "bowl",
                   .department = "KITCHEN"});
    } else {
        // Both tax rates are in use, and the lines mix them: both taxes, the first alone, the
        // second alone and none.
        store("I", 0.14, 0.05, 0);
        inv = invoice(client(QStringLiteral("A&B'S"), QStringLiteral("4001234567")), 0.14, 0.05);
        line(inv, {.quantity = 2.5,
                   .description = "drill",
                   .price = 250.00,
                   .tax2 = "Y",
                   .serialNo = "AB1"});
        // A note that carries a price, so that any effect it had on the totals would show in the
        // golden file.
        line(inv, {.description = "private note", .price = 99.00, .category = "Notes"});
        line(inv, {.description = "gift wrapped", .price = 0, .category = "Remarks"});
        line(inv, {.quantity = 2,
                   .description = "crate deposit",
                   .category = "Remarks",
                   .returnable = "Y"});
        line(inv, {.quantity = 0.25, .description = "free sample", .price = 0, .uom = "kg"});
        // A returned line has both quantity and price negative.
        line(inv, {.quantity = -3, .description = "RET:bolts", .price = -30.00, .tax1 = "N"});
        // A priced line without a quantity: no unit price, and no division by zero.
        line(inv,
             {.quantity = 0, .description = "delivery", .price = 45.00, .tax1 = "N", .tax2 = "Y"});
    }

    // A starting value of -1 exposes an output the build leaves unset, as it would print as -1.00
    // and not match the tail.
    double total = -1, tax1 = -1, tax2 = -1;
    const QString doc = u->buildInvoice(inv, false, tendered, &total, &tax1, &tax2);
    QVERIFY(!doc.isEmpty());
    compareGolden(name + QStringLiteral(".xml"), doc);
    const Element tail = element(doc, "tail");
    // The returned numbers must agree with the printed ones, so they are formatted to two decimals
    // before comparing.
    QCOMPARE(u->numStr(total, 2, true), tail.value(QStringLiteral("total")));
    QCOMPARE(u->numStr(tax1, 2, true), tail.value(QStringLiteral("tax1total")));
    QCOMPARE(u->numStr(tax2, 2, true), tail.value(QStringLiteral("tax2total")));
    // The build must leave no override cursor behind when it returns.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The expected type is a base name chosen by sales mode, with "exc" added for tax mode E: a table
// order in mode 0 gives "InvoiceTable" or "InvoiceTableexc". The last two columns tell whether the
// tail has a snapinfo attribute and whether the pole display shows the total.
void DocumentsTest::kinds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("taxMode");
    QTest::addColumn<QString>("clientName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<bool>("pole");
    QTest::newRow("sale") << 0 << "I"
                          << "CASH SALE"
                          << "Invoice" << true << true;
    QTest::newRow("sale exclusive") << 0 << "E"
                                    << "CASH SALE"
                                    << "Invoiceexc" << true << true;
    QTest::newRow("table") << 0 << "I"
                           << "TABLE 12"
                           << "InvoiceTable" << true << true;
    QTest::newRow("table exclusive") << 0 << "E"
                                     << "TABLE 12"
                                     << "InvoiceTableexc" << true << true;
    // The match on the table name is case-sensitive, so this is an ordinary invoice.
    QTest::newRow("table in lower case") << 0 << "I"
                                         << "Table 12"
                                         << "Invoice" << true << true;
    // A table name counts in mode 0 alone; in mode 1 the document stays a quote.
    QTest::newRow("quote") << 1 << "I"
                           << "TABLE 12"
                           << "Quote" << false << false;
    QTest::newRow("refund exclusive") << 2 << "E"
                                      << "CASH SALE"
                                      << "Returnexc" << false << false;
    QTest::newRow("order") << 3 << "I"
                           << "TABLE 12"
                           << "" << true << false;
    QTest::newRow("order exclusive") << 3 << "E"
                                     << "CASH SALE"
                                     << "exc" << true << false;
}

void DocumentsTest::kinds()
{
    QFETCH(int, mode);
    QFETCH(QString, taxMode);
    QFETCH(QString, clientName);
    QFETCH(QString, type);
    QFETCH(bool, snap);
    QFETCH(bool, pole);
    // A pole display whose port does not open still traces its lines.
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), QStringLiteral("COM1"));
    settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM1"),
                         QStringLiteral("/nonexistent/tty"));
    settings->writeEntry(QStringLiteral("/Dovi/Debug"), QStringLiteral("ON"));
    store(taxMode.toLatin1().constData(), 0.15, 0, 0);
    const int inv = invoice(client(clientName), 0.15, 0);
    // Refund lines are stored with negative prices.
    line(inv, {.description = "widget", .price = mode == 2 ? -12.50 : 12.50});
    u->setSalesMode(mode);

    // The handler is installed just around the build and restored before the first comparison,
    // which could leave the function early. The captured list then holds the build's debug lines
    // alone.
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    const QString doc = u->buildInvoice(inv, false, 0, nullptr, nullptr, nullptr);
    qInstallMessageHandler(previous);

    QCOMPARE(element(doc, "head").value(QStringLiteral("type")), type);
    QCOMPARE(element(doc, "tail").value(QStringLiteral("snapinfo")) != QLatin1String("<absent>"),
             snap);
    // The exclusive price gains 15 percent: 12.50 x 1.15 = 14.375, printed as 14.38. The inclusive
    // one stays at 12.50.
    QString total =
        taxMode == QLatin1String("E") ? QStringLiteral("14.38") : QStringLiteral("12.50");
    if (mode == 2)
        total.prepend(QLatin1Char('-'));
    QCOMPARE(element(doc, "tail").value(QStringLiteral("total")), total);
    // Each traced pole line is 20 characters wide and right-justified, so "12.50" is preceded by
    // 15 spaces.
    const QStringList shown{QStringLiteral("POLE1 >           Total Due<"),
                            QStringLiteral("POLE2 >") + total.rightJustified(20) +
                                QLatin1Char('<')};
    QCOMPARE(debugLines, pole ? shown : QStringList());
    QCOMPARE(invoiceSequence(inv), 42); // every kind takes a number
}

// Follows one invoice through a first build, a reprint after it was booked and partly archived,
// and a second new build, to pin down when numbers are taken and where the email and balance come
// from.
void DocumentsTest::sequenceAndReprint()
{
    store("I", 0.15, 0, 0);
    const int acc =
        client(QStringLiteral("Jo Ann Smith"), QString(), QStringLiteral("now@client.com"));
    const int inv = invoice(acc, 0.15, 0, QStringLiteral("Sent@Client.COM"));
    const int first = line(inv, {.description = "bread", .price = 10.00});
    line(inv, {.description = "milk", .price = 20.00});
    post(acc, 5, 1);

    const QString doc = u->buildInvoice(inv, false, 0, nullptr, nullptr, nullptr);
    const Element head = element(doc, "head");
    QCOMPARE(head.value(QStringLiteral("sequence")), QStringLiteral("42"));
    // A new build uses the client's present address; the reprint further down uses the one kept on
    // the invoice, in lower case.
    QCOMPARE(head.value(QStringLiteral("email")), QStringLiteral("now@client.com"));
    QCOMPARE(head.value(QStringLiteral("auto")), QStringLiteral("print"));
    // The 5 already booked plus the two lines of 10 and 20. The invoice itself is not in the
    // journal yet, so the build adds it.
    QCOMPARE(element(doc, "tail").value(QStringLiteral("outstanding")), QStringLiteral("35.00"));
    QCOMPARE(sysSequence(), 42);
    QCOMPARE(invoiceSequence(inv), 42);

    // Posted and partly archived by a cash-up; the reprint still shows every line.
    post(acc, 30, inv);
    Db::exec(
        QStringLiteral(
            "INSERT INTO InvoiceItemArchive (MyNumber, InvoiceNumber, MyDate, Quantity, Category, "
            "Price, Tax1, Description) SELECT MyNumber, InvoiceNumber, MyDate, Quantity, Category, "
            "Price, Tax1, Description FROM InvoiceItem WHERE MyNumber=?"),
        {first});
    // Deleted after the copy, since the copy selects from this same row. The first line now exists
    // in the archive alone.
    Db::exec(QStringLiteral("DELETE FROM InvoiceItem WHERE MyNumber=?"), {first});
    double total = 0;
    const QString reprint = u->buildInvoice(inv, true, 0, &total, nullptr, nullptr);
    const Element again = element(reprint, "head");
    QCOMPARE(again.value(QStringLiteral("sequence")), QStringLiteral("42"));
    QCOMPARE(again.value(QStringLiteral("email")), QStringLiteral("sent@client.com"));
    QCOMPARE(again.value(QStringLiteral("auto")), QStringLiteral("<absent>"));
    // Still 35.00: the journal now holds 5 + 30, and a reprint must not add the invoice a second
    // time.
    QCOMPARE(element(reprint, "tail").value(QStringLiteral("outstanding")),
             QStringLiteral("35.00"));
    QCOMPARE(items(reprint).size(), 2);
    QCOMPARE(total, 30.0);
    QCOMPARE(sysSequence(), 42);
    QCOMPARE(invoiceSequence(inv), 42);

    // A new build of the same invoice takes the next number.
    u->buildInvoice(inv, false, 0, nullptr, nullptr, nullptr);
    QCOMPARE(sysSequence(), 43);
    QCOMPARE(invoiceSequence(inv), 43);
}

// In the first two rows the booking disagrees with what would be worked out again. Two lines of
// 2.26 make 4.52 but 4.51 was booked, and a unit of 10 can't turn 112.37 into 112.35. A booked
// rounding of 0.02 is printed as -0.02 and lowers the amount due: 112.37 - 0.02 = 112.35.
void DocumentsTest::reprintAsBooked_data()
{
    QTest::addColumn<QString>("code");     // its posting
    QTest::addColumn<QString>("lines");    // prices, by ";"
    QTest::addColumn<int>("unit");         // the unit its row keeps
    QTest::addColumn<double>("amount");    // booked
    QTest::addColumn<double>("rounding");  // booked
    QTest::addColumn<QStringList>("tail"); // subtotal, total, rounding, due

    // Two deposits given back, rounded down to 4.51 by an earlier version.
    QTest::newRow("old refund") << "RF"
                                << "2.26;2.26" << 0 << 4.51 << 0.0
                                << QStringList{"4.51", "4.51", "0.00", "4.51"};
    // Booked under a unit of 5; the step found the shop at 10.
    QTest::newRow("unit changed before the step")
        << "I"
        << "112.37" << 10 << 112.37 << 0.02 << QStringList{"112.37", "112.37", "-0.02", "112.35"};
    // Here the lines and the kept unit of 5 lead to the booked figures too: 112.37 goes down to
    // 112.35.
    QTest::newRow("as its lines") << "I"
                                  << "112.37" << 5 << 112.37 << 0.02
                                  << QStringList{"112.37", "112.37", "-0.02", "112.35"};
}

// A reprint shows the total and rounding its document was booked with,
// whatever its lines or the unit its row keeps say.
void DocumentsTest::reprintAsBooked()
{
    QFETCH(QString, code);
    QFETCH(QString, lines);
    QFETCH(int, unit);
    QFETCH(double, amount);
    QFETCH(double, rounding);
    QFETCH(QStringList, tail);
    // The shop's present unit is 10, which differs from the unit kept on the invoice in two of the
    // rows.
    store("I", 0.15, 0, 10);
    const int acc = client(QStringLiteral("Jo Ann Smith"));
    const int inv = invoice(acc, 0.15, 0);
    // The invoice gets its own tax mode and rounding unit, so that it doesn't rest on the shop's
    // settings alone.
    Db::exec(QStringLiteral("UPDATE Invoice SET TaxMode='I', RoundingUnit=?, Status='C' "
                            "WHERE MyNumber=?"),
             {unit, inv});
    for (const QString& price : lines.split(QLatin1Char(';')))
        line(inv, {.description = "crate", .price = price.toDouble(), .category = "", .tax1 = "N"});
    // Inserted here and not through post(), which fixes the code at 'I' and the rounding at 0.
    QSqlQuery q = Db::exec(
        QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, Rounding, "
                       "MyNumber) VALUES (?, ?, ?, ?, ?, ?)"),
        {acc, code, QStringLiteral("2026-03-01 10:00:00"), amount, rounding, inv});
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));

    u->setSalesMode(code == QLatin1String("RF") ? 2 : 0);
    double total = 0;
    const QString reprint = u->buildInvoice(inv, true, 0, &total, nullptr, nullptr);
    u->setSalesMode(0);
    const Element t = element(reprint, "tail");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE((QStringList{t.value(QStringLiteral("subtotal")), t.value(QStringLiteral("total")),
                          t.value(QStringLiteral("rounding")), t.value(QStringLiteral("due"))}),
             tail);
    // The returned total is the booked amount before rounding, 112.37 and not the 112.35 that is
    // due.
    QCOMPARE(total, amount);
}

// An unknown invoice gives an empty document and a warning in the log but no message box. The
// caller's total stays at 7 and no sequence number is used up.
void DocumentsTest::missingInvoice()
{
    double total = 7;
    // Must be registered before the call that logs it, and covers one message, so the kitchen
    // build needs its own.
    QTest::ignoreMessage(QtWarningMsg, "I Can't locate Invoice # 999");
    QCOMPARE(u->buildInvoice(999, false, 0, &total, nullptr, nullptr), QString());
    QCOMPARE(total, 7.0);
    QCOMPARE(sysSequence(), 41);
    QTest::ignoreMessage(QtWarningMsg, "I Can't locate Invoice # 999");
    QCOMPARE(u->buildKitchen(999), QString());
    QCOMPARE(prompt->shown().size(), 0);
}

// With the Clients table gone, both builders must fail in the same way: an empty result, one
// general message to the user, and the failed query in the log.
void DocumentsTest::clientReadFails()
{
    const int inv = invoice(1, 0.15, 0);
    line(inv, {.price = 10});
    Db::exec(QStringLiteral("DROP TABLE Clients"));
    double total = 7;
    // The answers are queued beforehand, one for each of the two builds.
    prompt->answerMessage(0);
    prompt->answerMessage(0);
    LogCapture log;
    QCOMPARE(u->buildInvoice(inv, false, 0, &total, nullptr, nullptr), QString());
    QCOMPARE(u->buildKitchen(inv), QString());
    QCOMPARE(prompt->shown().size(), 2);
    for (const ScriptedPrompt::Shown& told : prompt->shown())
        QCOMPARE(told.text, DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("FROM Clients")), qPrintable(log.text()));
    // A failed build must not write to the caller's total.
    QCOMPARE(total, 7.0);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// Building a docket collects the rows it sent, and markKitchenPrinted() marks them afterwards as a
// separate step. Marked rows stay off the next docket.
void DocumentsTest::kitchenSendsOnlyNewLines()
{
    u->setSalesMode(3);
    const int inv = invoice(client(QStringLiteral("TABLE 4")), 0.15, 0);
    line(inv, {.description = "soup", .price = 40});
    line(inv, {.description = "no onions", .category = "Notes"});
    line(inv, {.description = "steak", .price = 120});
    line(inv, {.description = "chips", .price = 30});

    QList<int> sent;
    QString docket = u->buildKitchen(inv, &sent);
    // Four lines were stored, but the note does not go to the kitchen.
    QCOMPARE(items(docket).size(), 3);
    QCOMPARE(sent.size(), 3);
    u->markKitchenPrinted(inv, sent);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=1")).toInt(),
             3);
    // The note was not sent, so it must not be marked either.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Printed FROM InvoiceItem WHERE Category='Notes'"))
                 .toInt(),
             0);

    docket = u->buildKitchen(inv, &sent);
    QCOMPARE(items(docket).size(), 0); // still a complete docket
    QVERIFY(docket.endsWith(QStringLiteral("  <tail\n    cashier=\"Jo Ann\"\n  />\n</helmark>")));
    // The list came in with three numbers from the first docket; the build has to reset it, not
    // append to it.
    QVERIFY(sent.isEmpty());

    line(inv, {.description = "salad", .price = 35});
    line(inv, {.description = "wine", .price = 60});
    docket = u->buildKitchen(inv, &sent);
    const QList<Element> second = items(docket);
    QCOMPARE(second.size(), 2);
    // The docket prints descriptions in upper case.
    QCOMPARE(second[0].value(QStringLiteral("description")), QStringLiteral("SALAD"));
    QCOMPARE(second[1].value(QStringLiteral("description")), QStringLiteral("WINE"));
    QCOMPARE(sent.size(), 2);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void DocumentsTest::kitchenUnissuedDocketKeepsLines()
{
    const int inv = invoice(1, 0.15, 0);
    line(inv, {.description = "soup", .price = 40});
    line(inv, {.description = "bread", .price = 10});
    QList<int> sent;
    u->buildKitchen(inv, &sent); // closed without printing: nothing marked
    // A second build still finds both lines, as building alone marks nothing.
    QCOMPARE(items(u->buildKitchen(inv, &sent)).size(), 2);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Printed=0")).toInt(),
             2);

    // With preview on, the head has no auto attribute, so its absence is what is tested.
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Preview"), QStringLiteral("ON"));
    QCOMPARE(element(u->buildKitchen(inv), "head").value(QStringLiteral("auto")),
             QStringLiteral("<absent>"));
}

void DocumentsTest::kitchenGolden()
{
    u->setSalesMode(3);
    const int inv = invoice(client(QStringLiteral("A&B'S")), 0.15, 0);
    line(inv, {.quantity = 1.5, .description = "fish & chips", .price = 90, .uom = "plate"});
    line(inv, {.quantity = 0.5, .description = "coleslaw", .price = 10, .uom = "cup"});
    line(inv, {.description = "extra crispy", .category = "Remarks"});
    line(inv, {.description = "customer is allergic to nuts", .category = "Notes"});
    // No invoice is built here, so the number that buildInvoice() would have stored is set
    // directly.
    Db::exec(QStringLiteral("UPDATE Invoice SET SequenceNo=42 WHERE MyNumber=?"), {inv});

    const QString docket = u->buildKitchen(inv);
    compareGolden(QStringLiteral("kitchen.xml"), docket);
}

// The test needs an application object, as the builders are checked for their effect on the
// application's cursor. The moc file is included below because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(DocumentsTest)
#include "tst_documents.moc"
