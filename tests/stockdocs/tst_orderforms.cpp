/*
 * Drives the supplier order forms from the due items in the database to the quantities put on
 * order, with the prompts answered from a queue. Each test inserts suppliers and items, queues its
 * answers in the order the prompts will come, and then runs the order management, directly or
 * through the till window. The results are read back from the Inventory table, the action log and
 * the texts of the previews. A queue out of step with the prompts answers the wrong one, so the
 * order of the queueing calls matters.
 */
#include "LogCapture.h"
#include "DbFailure.h"
#include "DateDialog.h"
#include "OrderForms.h"
#include "Sales.h"
#include "Stock.h"
#include "StockDocsFixture.h"
#include "TestDb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

// The supplier order forms: which items are due, the form of each supplier,
// and the quantities put on order once a form went out.
class OrderFormsTest : public QObject, public StockDocsFixture
{
    Q_OBJECT

private slots:
    // QTest calls this before each data row as well, so quantities put on order by one row do not
    // reach the next.
    void init()
    {
        CORVANE_CREATE_DB(db);
        setUp();
    }
    void cleanup() { closeShop(); }

    void dueRule_data();
    void dueRule();
    void markup_data();
    void markup();
    void onlyAnIssuedFormPutsOnOrder();
    void failedWriteRollsBack();
    void printed_data();
    void printed();
    void stockCycle();
    void fromTheMenu();

private:
    static void supplier(const QString& company);
    static void item(const QString& code, const QString& supplier, double quantity, double onOrder,
                     double reOrder, double toQuantity);
    static double onOrder(const QString& code);
    // Queues Yes to the confirmation, before the answers to the forms.
    void confirm() { prompt->answerMessage(0); }
};

// The fixed contact details are the ones printed() looks for on the paper, so a change here has to
// be made there too.
void OrderFormsTest::supplier(const QString& company)
{
    sql(QStringLiteral("INSERT INTO Supply (Company, Contact, Email, Tel, Fax, Cell, Notes, "
                       "PostalAddr, PhysicalAddr) VALUES (?, 'PAT', 'orders@x.example', "
                       "'021 1', '021 2', '082 3', '', 'PO BOX 1', '2 DOCK ROAD')"),
        {company});
}

// The description and maker's code are derived from the code, A1 giving "ITEM A1" and "MF-A1", so
// a test can recognise an item in a document. The supplier is linked by company name, and no
// Supply row needs to exist for it.
void OrderFormsTest::item(const QString& code, const QString& supplier, double quantity,
                          double onOrder, double reOrder, double toQuantity)
{
    sql(QStringLiteral("INSERT INTO Inventory (Code, Description, UnitOfMeasure, Supplier, "
                       "MFCode, Quantity, OnOrder, ReOrder, ToQuantity) "
                       "VALUES (?, ?, 'BOX', ?, ?, ?, ?, ?, ?)"),
        {code, QStringLiteral("ITEM ") + code, supplier, QStringLiteral("MF-") + code, quantity,
         onOrder, reOrder, toQuantity});
}

double OrderFormsTest::onOrder(const QString& code)
{
    return value(QStringLiteral("SELECT OnOrder FROM Inventory WHERE Code=?"), {code}).toDouble();
}

// An item is due when its quantity plus what is on order does not exceed the re-order level, and
// its ToQuantity is not zero. So 2 + 3 = 5 against a level of 5 is due, while 2 + 3.5 = 5.5 is
// not; the last row is below its level but has a ToQuantity of 0.
void OrderFormsTest::dueRule_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("onOrder");
    QTest::addColumn<double>("reOrder");
    QTest::addColumn<double>("toQuantity");
    QTest::addColumn<bool>("due");

    QTest::newRow("at the re-order level") << 5.0 << 0.0 << 5.0 << 10.0 << true;
    QTest::newRow("one above it") << 6.0 << 0.0 << 5.0 << 10.0 << false;
    QTest::newRow("below it with some on order") << 2.0 << 3.0 << 5.0 << 10.0 << true;
    QTest::newRow("enough on order") << 2.0 << 3.5 << 5.0 << 10.0 << false;
    QTest::newRow("no stock control") << 0.0 << 0.0 << 5.0 << 0.0 << false;
}

void OrderFormsTest::dueRule()
{
    QFETCH(double, quantity);
    QFETCH(double, onOrder);
    QFETCH(double, reOrder);
    QFETCH(double, toQuantity);
    QFETCH(bool, due);
    supplier(QStringLiteral("ACME"));
    item(QStringLiteral("A1"), QStringLiteral("ACME"), quantity, onOrder, reOrder, toQuantity);
    // Due, but of no supplier on the list.
    item(QStringLiteral("Z1"), QStringLiteral("GONE"), 0, 0, 5, 10);

    QList<OrderForms::Supplier> listed;
    check(OrderForms::read(&listed));
    // A supplier with nothing due is left out of the list altogether, rather than listed with no
    // items.
    QCOMPARE(listed.size(), due ? 1 : 0);
    if (due) {
        QCOMPARE(listed.first().items.size(), 1);
        QCOMPARE(listed.first().items.first().code, QStringLiteral("A1"));
        // The order is for the whole ToQuantity, not for the shortfall: with 2 in stock and 3 on
        // order, the form still asks for 10.
        QCOMPARE(listed.first().items.first().quantity, toQuantity);
    }
}

void OrderFormsTest::markup_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("logo");
    QTest::newRow("logo") << QStringLiteral("logo") << true;
    QTest::newRow("page") << QStringLiteral("page") << false;
    QTest::newRow("no mode") << QString() << false;
}

// A supplier with an apostrophe finds its items, listed by code; no
// account selected; a quantity keeps its decimals under a cash rounding
// unit of 100.
void OrderFormsTest::markup()
{
    QFETCH(QString, mode);
    QFETCH(bool, logo);
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=100"));
    // setUp() has already built the utilities with a rounding unit of 0, so they are built again
    // after the change and Admin is logged in anew.
    newUtility();
    setLogin(QStringLiteral("Admin"));
    if (!mode.isEmpty())
        settings->writeEntry(QStringLiteral("/MailPrinter/Mode"), mode);
    const QString company = QStringLiteral("O'BRIEN & SONS");
    // Inserted here rather than through supplier(), because the name, contact and addresses carry
    // an apostrophe, an ampersand, angle brackets, quotes and a line feed that the markup has to
    // cope with.
    sql(QStringLiteral("INSERT INTO Supply (Company, Contact, Email, Tel, Fax, Cell, Notes, "
                       "PostalAddr, PhysicalAddr) VALUES (?, 'PAT <BUYER>', 'pat@obrien.example', "
                       "'021 555 1', '021 555 2', '082 555 3', 'NOT PRINTED', ?, ?)"),
        {company, QStringLiteral("PO BOX 12\nHARBOUR TOWN"), QStringLiteral("4 \"THE\" QUAY")});
    // B2 goes in before A1, so a list in order of insertion would not match. A1 is due with
    // everything at zero, since 0 + 0 does not exceed a level of 0; C3 is not, as 9 is above 4.
    item(QStringLiteral("B2"), company, 1, 0, 4, 2.5);
    item(QStringLiteral("A1"), company, 0, 0, 0, 12);
    item(QStringLiteral("C3"), company, 9, 0, 4, 2); // not due

    QList<OrderForms::Supplier> due;
    check(OrderForms::read(&due));
    QCOMPARE(due.size(), 1);
    QString doc = OrderForms::markup(*utils, due.first(), day(), env->clock);
    // One golden file: without the logo mode the head has no logo line.
    if (!logo) {
        QVERIFY(!doc.contains(QLatin1String("logo=")));
        // The missing line is put in where the logo mode writes it. This happens before
        // compareGolden, so that updating the golden file gives the same content whichever row
        // writes last.
        doc.replace(
            QStringLiteral("    printer=\"Mail\"\n"),
            QStringLiteral("    printer=\"Mail\"\n    logo=\"&lt;img src=PrintLogo&gt;\"\n"));
    }
    compareGolden(QStringLiteral("order.xml"), doc);
}

// The confirmation refused writes nothing; a closed form leaves its items
// due, an issued one puts each on order once; with nothing due only the
// log row is written.
void OrderFormsTest::onlyAnIssuedFormPutsOnOrder()
{
    supplier(QStringLiteral("ACME"));
    supplier(QStringLiteral("BOLTS"));
    item(QStringLiteral("A1"), QStringLiteral("ACME"), 0, 0, 2, 2.5);
    item(QStringLiteral("A2"), QStringLiteral("ACME"), 1, 1, 5, 12);
    item(QStringLiteral("B1"), QStringLiteral("BOLTS"), 0, 0, 5, 7);

    // The first answer refuses the confirmation, the second closes the notice that the operation
    // was cancelled.
    prompt->answerMessage(1);
    prompt->answerMessage(0);
    utils->manageStockOrders();
    QCOMPARE(prompt->shown().at(0).caption, QStringLiteral("Order Management"));
    QCOMPARE(prompt->shown().at(0).text,
             QStringLiteral("Confirm that you wish to print order forms\nThis may take a few "
                            "minutes"));
    QCOMPARE(prompt->lastText(), QStringLiteral("Operation cancelled"));
    // The log row belongs to a confirmed run, so a refusal leaves none.
    QVERIFY(logged(QStringLiteral("ORDER")).isEmpty());

    QStringList shown;
    confirm();
    answerPreview(0, &shown); // ACME closed
    answerPreview(1, &shown); // BOLTS issued
    utils->manageStockOrders();
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.at(0).contains(QLatin1String("ITEM A2")));
    QVERIFY(shown.at(1).contains(QLatin1String("ITEM B1")));
    // The closed form changed nothing, so ACME's items are still due for the next run; the issued
    // one took B1 from 0 to 7.
    QCOMPARE(onOrder(QStringLiteral("A1")), 0.0);
    QCOMPARE(onOrder(QStringLiteral("B1")), 7.0);

    confirm();
    // One preview is enough now: B1 has 0 + 7 = 7, above its level of 5, so BOLTS is no longer
    // listed.
    answerPreview(1, &shown); // ACME, listed again
    utils->manageStockOrders();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(onOrder(QStringLiteral("A1")), 2.5);
    // The ordered quantity is added to what was already on order: 1 + 12 = 13.
    QCOMPARE(onOrder(QStringLiteral("A2")), 13.0);
    QCOMPARE(onOrder(QStringLiteral("B1")), 7.0);

    confirm();
    // All three are above their levels by now: A1 has 2.5 against 2, A2 has 1 + 13 = 14 against 5,
    // and B1 has 7 against 5.
    utils->manageStockOrders(); // nothing due: no document, no message
    QCOMPARE(shown.size(), 3);
    // Shows that the confirmation was asked even though no form followed.
    QCOMPARE(prompt->pending(), 0);
    QCOMPARE(logged(QStringLiteral("ORDER")),
             (QStringList{"MANAGEMENT|0", "MANAGEMENT|0", "MANAGEMENT|0"}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

// A write refused on the second order quantity takes the first one's back
// and is shown; the next supplier's form goes on.
void OrderFormsTest::failedWriteRollsBack()
{
    // Each engine needs its own way to refuse an update of A2. The triggers act on updates only,
    // so the items can still be inserted below.
    switch (TestDb::engineUnderTest()) {
    case Db::Engine::Sqlite:
        sql(QStringLiteral("CREATE TRIGGER NoA2 BEFORE UPDATE ON Inventory WHEN NEW.Code='A2' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        break;
    case Db::Engine::MySql:
        sql(QStringLiteral("CREATE TRIGGER NoA2 BEFORE UPDATE ON Inventory FOR EACH ROW BEGIN "
                           "IF NEW.Code='A2' THEN SIGNAL SQLSTATE '45000' SET "
                           "MESSAGE_TEXT='refused'; END IF; END"));
        break;
    case Db::Engine::Postgres:
        // A BEFORE row trigger in PostgreSQL has to return NEW, or the updates of the other items
        // would be silently skipped.
        sql(QStringLiteral("CREATE FUNCTION no_a2() RETURNS trigger AS $$ BEGIN IF "
                           "NEW.Code='A2' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                           "END $$ LANGUAGE plpgsql"));
        sql(QStringLiteral("CREATE TRIGGER no_a2 BEFORE UPDATE ON Inventory FOR EACH ROW "
                           "EXECUTE FUNCTION no_a2()"));
        break;
    }
    supplier(QStringLiteral("ACME"));
    supplier(QStringLiteral("BOLTS"));
    // A1 comes before A2, so its update has already succeeded when A2 is refused; only a rollback
    // can bring it back to 0.
    item(QStringLiteral("A1"), QStringLiteral("ACME"), 0, 0, 5, 2);
    item(QStringLiteral("A2"), QStringLiteral("ACME"), 0, 0, 5, 3);
    item(QStringLiteral("B1"), QStringLiteral("BOLTS"), 0, 0, 5, 7);

    QStringList shown;
    confirm();
    answerPreview(1, &shown);
    // Stands between the two previews because the refusal is shown before the form of BOLTS opens.
    prompt->answerMessage(0); // the refusal
    answerPreview(1, &shown);
    LogCapture log;
    utils->manageStockOrders();
    QCOMPARE(shown.size(), 2);
    // Dialogs count among the prompts shown: 0 is the confirmation, 1 the form of ACME, 2 the
    // refusal. The user reads a general message, while the database's own word "refused" goes to
    // the log.
    QCOMPARE(prompt->shown().at(2).text, DbFailure::message(DbFailure::Kind::Other));
    QVERIFY2(log.holds(QStringLiteral("refused")), qPrintable(log.text()));
    QCOMPARE(onOrder(QStringLiteral("A1")), 0.0);
    QCOMPARE(onOrder(QStringLiteral("A2")), 0.0);
    QCOMPARE(onOrder(QStringLiteral("B1")), 7.0);
}

void OrderFormsTest::printed_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("page") << QStringLiteral("page");
    QTest::newRow("slip") << QStringLiteral("slip");
}

// Printed on the mail printer role: a page arrives as a PDF, a slip as the
// printer's bytes; printing issues the form.
void OrderFormsTest::printed()
{
    QFETCH(QString, mode);
    // Only the page row needs the tool, to get text out of a PDF, so the slip row runs without it.
    if (mode == QLatin1String("page") &&
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    TestCups cups;
    CORVANE_START_CUPS(cups);
    mailPrinter(cups, mode);
    supplier(QStringLiteral("ACME"));
    item(QStringLiteral("A1"), QStringLiteral("ACME"), 0, 0, 5, 24);
    confirm();
    answerPrint();
    utils->manageStockOrders();
    // The job reaches the queue on its own time, so it is awaited before its bytes are read.
    QVERIFY(cups.waitForJobs(1));
    QCOMPARE(onOrder(QStringLiteral("A1")), 24.0);

    const QByteArray job = cups.jobs().first();
    // Checked both ways: a page must be a PDF and a slip must not be one.
    QCOMPARE(job.startsWith("%PDF"), mode == QLatin1String("page"));
    const QString text = TestCups::jobText(job);
    // Page and slip are laid out differently, so only pieces of text common to both are looked
    // for.
    for (const char* expected : {"ORDER", "Shop & Co", "14/-1", "ACME", "PAT", "orders@x.example",
                                 "2 DOCK ROAD", "A1", "MF-A1", "ITEM A1", "BOX", "24.00"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(expected + (": " + text)));
}

// An issued order puts the item on order; receiving it in the receive-stock
// dialog, which offers the quantity on order, takes it off again; the day's
// stock trace lists the line.
void OrderFormsTest::stockCycle()
{
    supplier(QStringLiteral("ACME"));
    item(QStringLiteral("A1"), QStringLiteral("ACME"), 1, 0, 5, 24);
    // The same window serves all three steps, which are called by slot name, as an order, a
    // receipt and a report would follow each other in one session.
    auto till = std::make_unique<Sales>(nullptr, "sales");
    QStringList shown;
    confirm();
    answerPreview(1, &shown);
    QMetaObject::invokeMethod(till.get(), "manageStockOrders");
    QCOMPARE(onOrder(QStringLiteral("A1")), 24.0);

    QString offered;
    prompt->answerDialog([&offered](QDialog& d) {
        auto* dlg = qobject_cast<Stock*>(&d);
        // The answer -1 marks a dialog of another kind than the one expected at this place in the
        // queue.
        if (!dlg)
            return -1;
        // The whole text is selected so that the typed code replaces whatever the box holds.
        dlg->ItemComboBox->lineEdit()->selectAll();
        QTest::keyClicks(dlg->ItemComboBox, QStringLiteral("A1"));
        QTest::keyClick(dlg->ItemComboBox, Qt::Key_Return);
        // Read after the first Return has brought up the item and before the later keys enter the
        // line. The test never types a quantity, so what is received is exactly what was offered.
        offered = dlg->QuantityEdit->text();
        QTest::keyClick(dlg->ItemComboBox, Qt::Key_Return);
        QTest::keyClick(dlg->QuantityEdit, Qt::Key_Return);
        dlg->pushButton1->click();
        return dlg->result();
    });
    QMetaObject::invokeMethod(till.get(), "receiveStock");
    QCOMPARE(offered, QStringLiteral("24.000"));
    // Receiving moves the quantity from one column to the other: on order goes from 24 to 0, in
    // stock from 1 to 1 + 24 = 25.
    QCOMPARE(onOrder(QStringLiteral("A1")), 0.0);
    QCOMPARE(value(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='A1'")).toDouble(),
             25.0);

    // One answer each for the start and the end of the period. Closing the picker keeps the date
    // it shows, so both stay on the dates they open with.
    for (int run = 0; run < 2; ++run)
        prompt->answerDialog([](QDialog& d) { return qobject_cast<DateDialog*>(&d) ? 0 : -1; });
    answerPreview(0, &shown);
    QMetaObject::invokeMethod(till.get(), "stockTraceAudit");
    QCOMPARE(shown.size(), 2);
    for (const char* expected : {"ACME", "ITEM A1", "24.00", "BOX"})
        QVERIFY2(shown.last().contains(QLatin1String(expected)), expected);
}

// Edit > Manage > Orders, for a user with the right to order stock only.
void OrderFormsTest::fromTheMenu()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    // With no items in the shop the confirmation is the only prompt, which makes the count below
    // exactly 1.
    confirm();
    QMetaObject::invokeMethod(till.get(), "manageStockOrders");
    QCOMPARE(prompt->shown().size(), 1);

    // The right is withdrawn while the window is open and Admin logged in, so the slot has to look
    // it up on each call. No answer is queued for the second call, and the log keeps the single
    // row of the first.
    sql(QStringLiteral("UPDATE Personel SET Stock='N' WHERE Name='Admin'"));
    QMetaObject::invokeMethod(till.get(), "manageStockOrders"); // nothing may be asked
    QCOMPARE(logged(QStringLiteral("ORDER")).size(), 1);
}

QTEST_MAIN(OrderFormsTest)
#include "tst_orderforms.moc"
