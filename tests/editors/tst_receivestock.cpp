/*
 * Receives stock through the Stock dialog and checks the lines, the item figures, the trace and
 * the log. A line goes through three steps: enter finds and loads an item, the quantity and prices
 * are set, and Return or toolButton1 lists it; pushButton1 then processes the whole list at once.
 * Up to that last step nothing is written, so refusals are checked both in the list and in the
 * tables. init stores two suppliers and four items whose figures the expected sums start from.
 */
#include "LogCapture.h"
#include "DbFailure.h"
#include "EditorFixture.h"
#include "HkListView.h"
#include "Sales.h"
#include "ShownText.h"
#include "Stock.h"
#include "Supplier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <memory>

// The receive-stock dialog over a shop database: the item search, the
// lines, the rights, and processing into one stock trace.
class ReceiveStockTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { f.tearDown(); }

    void processWritesOneTrace();
    void stockAndOnOrder_data();
    void stockAndOnOrder();
    void itemSearch();
    void itemShownAsTyped();
    void addRefusals_data();
    void addRefusals();
    void numbersRefused_data();
    void numbersRefused();
    void stockPastItsColumn_data();
    void stockPastItsColumn();
    void stockPastItsColumnAtProcessing();
    void totalsAndTakingBack();
    void rights_data();
    void rights();
    void unreadableSuppliersOfferNoAdjustment();
    void cancel();
    void failureWritesNothing();
    void twoTillsAtOnce();
    void wholeUnitsLeaveQuantitiesAndMarkups();
    void fromTheMenu();
    void suppliersFromTheMenu();

private:
    // The fields stand in the order of the braced values in addItem calls: {10, 3, 100, 1.5,
    // 66.67} is 10 on hand, 3 on order, price 100, markup 1.5 and cost 66.67.
    struct Stocked
    {
        double quantity;
        double onOrder;
        double price;
        double markup;
        double cost;
    };
    static void addItem(const QString& code, const QString& description, Stocked s,
                        const QString& supplier = QStringLiteral("ACME"));
    static Stocked stocked(const QString& code);
    // Each trace line: number columns as numbers, "|" between columns.
    static QStringList traceLines();
    static void showActive(QDialog& dlg);
    // Types a text into the item box and presses Return.
    static void enter(Stock& dlg, const QString& text);
    // Loads an item (two Returns) and adds it with a quantity.
    void receive(Stock& dlg, const QString& code, const QString& quantity, bool adjust = false);

    EditorFixture f;
};

void ReceiveStockTest::init()
{
    EDITOR_INIT(f);
    EditorFixture::sql(QStringLiteral("INSERT INTO Supply (Company) VALUES ('ACME'), ('BOLTS')"));
    // 1001 and 1002 differ only in their code, so an update that went by description would change
    // both and be noticed.
    addItem(QStringLiteral("1001"), QStringLiteral("WHITE BREAD"), {10, 3, 100, 1.5, 66.67});
    addItem(QStringLiteral("1002"), QStringLiteral("WHITE BREAD"), {10, 3, 100, 1.5, 66.67});
    addItem(QStringLiteral("2002"), QStringLiteral("BROWN BREAD"), {10, 0, 20, 2, 10},
            QStringLiteral("BOLTS"));
    // Its negative quantity on order shows whether processing raises such values to 0 for an item
    // that is in no line.
    addItem(QStringLiteral("3003"), QStringLiteral("RYE"), {0, -4, 5, 2, 2.5});
}

void ReceiveStockTest::addItem(const QString& code, const QString& description, Stocked s,
                               const QString& supplier)
{
    // Columns not named here keep the table's defaults; a test that needs a re-order level inserts
    // its own item.
    EditorFixture::sql(
        QStringLiteral("INSERT INTO Inventory (Code, Description, UnitOfMeasure, Quantity, "
                       "OnOrder, Price, MarkUp, Cost, Supplier) VALUES (?,?,'EACH',?,?,?,?,?,?)"),
        {code, description, s.quantity, s.onOrder, s.price, s.markup, s.cost, supplier});
}

ReceiveStockTest::Stocked ReceiveStockTest::stocked(const QString& code)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Quantity, OnOrder, Price, MarkUp, Cost FROM "
                                          "Inventory WHERE Code=?"),
                           {code});
    // An unknown code gives -1 in every field, so the caller's comparison fails with a
    // recognisable number.
    if (!q.next())
        return {-1, -1, -1, -1, -1};
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
            q.value(3).toDouble(), q.value(4).toDouble()};
}

QStringList ReceiveStockTest::traceLines()
{
    QStringList out;
    // The inner join drops a line whose trace does not exist, so an expected line also proves that
    // its trace was stored. The order is that in which the lines were written.
    QSqlQuery q = Db::exec(QStringLiteral(
        "SELECT t.SP, t.Notes, i.Quantity, i.UnitOfMeasure, i.Description, i.Supplier, "
        "i.Adjustment, i.Price, i.MarkUp, i.Cost, i.Code FROM StockTraceItem i "
        "JOIN StockTrace t ON t.MyNumber=i.TraceNumber ORDER BY i.id"));
    while (q.next()) {
        QStringList cols;
        for (int c = 0; c < 11; ++c) {
            // Column 2 is the quantity and 7 to 9 are price, markup and cost. Engines return
            // decimals with different trailing zeros, so these go through a double: 5.000 and 5
            // both become "5". Twelve significant digits keep 12345.67 whole.
            const bool number = c == 2 || (c >= 7 && c <= 9);
            cols << (number ? QString::number(q.value(c).toDouble(), 'g', 12)
                            : q.value(c).toString());
        }
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

void ReceiveStockTest::showActive(QDialog& dlg)
{
    dlg.show();
    dlg.activateWindow();
    // Keyboard focus belongs to the active window, so the hasFocus checks mean something only once
    // the window system has activated this one.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

void ReceiveStockTest::enter(Stock& dlg, const QString& text)
{
    // Keys go to the box, as they do from the keyboard.
    dlg.ItemComboBox->lineEdit()->selectAll();
    // Typing replaces the selected text, but an empty string types nothing and would leave the old
    // text in the box; Delete removes it.
    if (text.isEmpty())
        QTest::keyClick(dlg.ItemComboBox, Qt::Key_Delete);
    else
        QTest::keyClicks(dlg.ItemComboBox, text);
    QTest::keyClick(dlg.ItemComboBox, Qt::Key_Return);
}

void ReceiveStockTest::receive(Stock& dlg, const QString& code, const QString& quantity,
                               bool adjust)
{
    // The Return in enter finds the item by its code and puts its description into the box; the
    // second Return accepts that entry.
    enter(dlg, code);
    QTest::keyClick(dlg.ItemComboBox, Qt::Key_Return);
    // Stops here if another item was loaded, before a line is added for it.
    QCOMPARE(dlg.codeLabel->text(), code);
    dlg.QuantityEdit->setText(quantity);
    dlg.adjustCheckBox->setChecked(adjust);
    // Return in the quantity field adds the line, as toolButton1 does.
    QTest::keyClick(dlg.QuantityEdit, Qt::Key_Return);
}

// 5 received of an item with 3 on order and a new price, a level
// adjustment of -2 of another: one trace, its lines in list order, the
// stock by code (the item sharing the first one's description untouched),
// quantities on order floored across the catalogue (the adjusted item's
// left as it was), and one price adjustment, written at full precision.
void ReceiveStockTest::processWritesOneTrace()
{
    // The two arguments are the rights to adjust and to view prices, in that order.
    Stock dlg(true, true);
    showActive(dlg);
    QCOMPARE(dlg.objectName(), QStringLiteral("StockGui"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Corvane - Receive Stock"));
    QCOMPARE(dlg.adjustCheckBox->text(), QStringLiteral("Stock Level\nAdjustment"));

    enter(dlg, QStringLiteral("1001"));
    QCOMPARE(dlg.ItemComboBox->currentText(), QStringLiteral("WHITE BREAD"));
    // Loading proposes the quantity on order, 3, as the quantity received.
    QCOMPARE(dlg.QuantityEdit->text(), QStringLiteral("3.000"));
    QCOMPARE(dlg.SupplierComboBox->currentText(), QStringLiteral("ACME"));
    QCOMPARE(dlg.onHandLabel->text(), QStringLiteral("10.00"));
    QCOMPARE(dlg.unitsLabel->text(), QStringLiteral("EACH"));
    QVERIFY(!dlg.QuantityEdit->hasFocus());
    // The second Return takes the entry and moves on to the quantity.
    QTest::keyClick(dlg.ItemComboBox, Qt::Key_Return);
    QVERIFY(dlg.QuantityEdit->hasFocus());
    QCOMPARE(dlg.QuantityEdit->selectedText(), QStringLiteral("3.000"));
    // The proposed quantity is selected, so typing replaces it: the line gets 5, not 3.0005.
    QTest::keyClicks(dlg.QuantityEdit, QStringLiteral("5"));
    // Seven digits on purpose: a value written with six significant digits would become 12345.7
    // and fail the comparisons below.
    dlg.priceEdit->setText(QStringLiteral("12345.67"));
    dlg.costEdit->setText(QStringLiteral("8230.45"));
    QTest::keyClick(dlg.QuantityEdit, Qt::Key_Return);
    QCOMPARE(dlg.listView1->topLevelItemCount(), 1);
    QVERIFY(dlg.ItemComboBox->hasFocus());

    // Minus 2 is accepted because the line is marked as a level adjustment; a plain receipt
    // refuses it.
    receive(dlg, QStringLiteral("2002"), QStringLiteral("-2"), true);
    QCOMPARE(dlg.listView1->topLevelItemCount(), 2);
    dlg.textEdit1->setPlainText(QStringLiteral("Late van"));
    dlg.pushButton1->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT MyDate, SP, Notes FROM StockTrace")).size(),
             1);
    QCOMPARE(Db::toDate(EditorFixture::value(QStringLiteral("SELECT MyDate FROM StockTrace"))),
             QDate(2026, 3, 14));
    // The typed note is stored in upper case with both lines' trace. The seventh column tells them
    // apart: N for the receipt, Y for the adjustment.
    QCOMPARE(traceLines(),
             (QStringList{"ADMIN|LATE VAN|5|EACH|WHITE BREAD|ACME|N|12345.67|1.5|8230.45|1001",
                          "ADMIN|LATE VAN|-2|EACH|BROWN BREAD|BOLTS|Y|20|2|10|2002"}));

    // 10 on hand and 5 received make 15. Of the 3 on order, 5 came, so the rest is 0 and not -2.
    // Price and cost are as typed, and the markup stays 1.5 because nobody changed it.
    const Stocked white = stocked(QStringLiteral("1001"));
    QCOMPARE(white.quantity, 15.0);
    QCOMPARE(white.onOrder, 0.0);
    QCOMPARE(white.price, 12345.67);
    QCOMPARE(white.markup, 1.5);
    QCOMPARE(white.cost, 8230.45);
    const Stocked other = stocked(QStringLiteral("1002"));
    QCOMPARE(other.quantity, 10.0);
    QCOMPARE(other.onOrder, 3.0);
    QCOMPARE(other.price, 100.0);
    const Stocked brown = stocked(QStringLiteral("2002"));
    QCOMPARE(brown.quantity, 8.0);
    QCOMPARE(brown.onOrder, 0.0);
    QCOMPARE(brown.price, 20.0);
    // The item was in no line, yet its -4 on order is now 0.
    QCOMPARE(stocked(QStringLiteral("3003")).onOrder, 0.0);

    // Only the changed line is logged, with status 2.
    const QStringList adjusted = EditorFixture::rows(
        QStringLiteral("SELECT Info, Status FROM Actions WHERE Action='STOCK PRICE ADJUSTMENT'"));
    // The brown bread's price fields were left alone, so it has no entry. Only the start, with the
    // old price, and the end, with the new cost and the status, are fixed here.
    QCOMPARE(adjusted.size(), 1);
    QVERIFY2(adjusted.first().startsWith(QStringLiteral("WHITE BREAD - CODE 1001, PRICE 100")),
             qPrintable(adjusted.first()));
    QVERIFY(adjusted.first().endsWith(QStringLiteral("-> 8230.45|2")));
}

void ReceiveStockTest::stockAndOnOrder_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<double>("onOrder"); // before
    QTest::addColumn<double>("stock");   // after, from 5
    QTest::addColumn<double>("left");    // on order after

    // 5 on hand and 2 received make 7, with 3 - 2 = 1 still on order.
    QTest::newRow("received, part of the order") << "2" << false << 3.0 << 7.0 << 1.0;
    // More came than was ordered: 3 - 4.5 would be -1.5 and is kept as 0.
    QTest::newRow("received, more than ordered") << "4.5" << false << 3.0 << 9.5 << 0.0;
    // 5 - 4.5 leaves 0.5, which together with nothing on order is below the re-order level of 1.
    // This is the one row in which the item is due again.
    QTest::newRow("written off, nothing on order") << "-4.5" << true << 0.0 << 0.5 << 0.0;
    // Had the adjustment been taken off the order as well, 3 on order would become 5; it must stay
    // 3.
    QTest::newRow("written off, some on order") << "-2" << true << 3.0 << 3.0 << 3.0;
    QTest::newRow("counted up, some on order") << "1.25" << true << 3.0 << 6.25 << 3.0;
}

// A received line moves its quantity from the order into the stock; a
// level adjustment changes the stock on hand alone, so an item written off
// below its re-order level is ordered again.
void ReceiveStockTest::stockAndOnOrder()
{
    QFETCH(QString, quantity);
    QFETCH(bool, adjust);
    QFETCH(double, onOrder);
    QFETCH(double, stock);
    QFETCH(double, left);
    // Every row starts from 5 on hand and a re-order level of 1; only the quantity on order
    // differs.
    EditorFixture::sql(
        QStringLiteral("INSERT INTO Inventory (Code, Description, UnitOfMeasure, Quantity, "
                       "OnOrder, ReOrder, ToQuantity, Supplier) "
                       "VALUES ('5005', 'POTATO SALAD', 'KG', 5, ?, 1, 6, 'ACME')"),
        {onOrder});
    Stock dlg(true, true);
    receive(dlg, QStringLiteral("5005"), quantity, adjust);
    dlg.pushButton1->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const Stocked salad = stocked(QStringLiteral("5005"));
    QCOMPARE(salad.quantity, stock);
    QCOMPARE(salad.onOrder, left);
    // Due on the next order run exactly when stock and order reach the level.
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE "
                                                 "Code='5005' AND Quantity+OnOrder <= ReOrder"))
                 .toInt(),
             stock + left <= 1 ? 1 : 0);
}

// Exact code or description, else part of a description; an entry chosen
// from the list is loaded by its own code.
void ReceiveStockTest::itemSearch()
{
    Stock dlg(true, true);
    showActive(dlg);
    // A typed description that is the item's exactly moves on at once.
    enter(dlg, QStringLiteral("BROWN BREAD"));
    // One Return was enough, because the typed text already was the item's description. A code
    // needs a second Return, since the box then changes to the description.
    QVERIFY(dlg.QuantityEdit->hasFocus());
    QCOMPARE(dlg.codeLabel->text(), QStringLiteral("2002"));
    QCOMPARE(dlg.SupplierComboBox->currentText(), QStringLiteral("BOLTS"));

    dlg.ItemComboBox->setFocus();
    enter(dlg, QStringLiteral("bread"));
    QStringList entries;
    for (int i = 0; i < dlg.ItemComboBox->count(); ++i)
        entries << dlg.ItemComboBox->itemText(i);
    // The matches are sorted by description. The first of them, brown bread, is loaded, but the
    // focus stays in the box so that another can be chosen.
    QCOMPARE(entries, (QStringList{"BROWN BREAD", "WHITE BREAD", "WHITE BREAD"}));
    QCOMPARE(dlg.codeLabel->text(), QStringLiteral("2002"));
    QVERIFY(!dlg.QuantityEdit->hasFocus());

    // The third entry is the second white bread.
    dlg.ItemComboBox->setCurrentIndex(2);
    // Setting the index in code does not emit textActivated, which Qt sends only for a user's
    // choice, so the test emits it. Both white breads pass the same text, so the dialog has to go
    // by the index to tell them apart.
    emit dlg.ItemComboBox->textActivated(dlg.ItemComboBox->currentText());
    const QString chosen = dlg.codeLabel->text();
    // Equal descriptions may come in either order, so either code is right here; the other entry
    // must then give the other code.
    QVERIFY(chosen == QLatin1String("1001") || chosen == QLatin1String("1002"));
    dlg.ItemComboBox->setCurrentIndex(1);
    emit dlg.ItemComboBox->textActivated(dlg.ItemComboBox->currentText());
    QVERIFY(dlg.codeLabel->text() != chosen);

    // Nothing found: an empty box, no unit or code, the numbers 0, loaded.
    enter(dlg, QStringLiteral("nosuch"));
    // A failed search also clears what the previous one loaded, so no old item is left to be
    // received by mistake.
    QCOMPARE(dlg.ItemComboBox->count(), 0);
    QCOMPARE(dlg.ItemComboBox->currentText(), QString());
    QCOMPARE(dlg.unitsLabel->text(), QString());
    QCOMPARE(dlg.codeLabel->text(), QString());
    QCOMPARE(dlg.priceEdit->text(), QStringLiteral("0.00"));
    QCOMPARE(dlg.onHandLabel->text(), QStringLiteral("0.00"));
}

// An item's code and unit with markup in them show as typed.
void ReceiveStockTest::itemShownAsTyped()
{
    const QString code = QStringLiteral("<B>88</B>");
    const QString unit = QStringLiteral("<I>KG<BR>");
    EditorFixture::sql(QStringLiteral("INSERT INTO Inventory (Code, Description, UnitOfMeasure, "
                                      "Supplier) VALUES (?, 'OLIVES', ?, 'ACME')"),
                       {code, unit});
    Stock dlg(true, true);
    showActive(dlg);
    enter(dlg, QStringLiteral("OLIVES"));
    // A label may take text with tags for rich text and show it formatted. Comparing the text as
    // shown proves that the tags appear as characters.
    QCOMPARE(shownText(dlg.codeLabel), code);
    QCOMPARE(shownText(dlg.unitsLabel), unit);
}

// Each row tries to add one line. A row with an empty refusal must succeed without a message; the
// others must give exactly this caption and text and list nothing.
void ReceiveStockTest::addRefusals_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<bool>("editedAfter");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("refusal"); // empty: the line is added

    const QString check = QStringLiteral("Check your quantity, zero or negative values are not "
                                         "accepted.\n");
    const QString corvane = QStringLiteral("Corvane - Receive Stock");
    QTest::newRow("no item") << QString() << "5" << false << false << "Receive Stock"
                             << "No valid items to receive.";
    QTest::newRow("nothing found") << "nosuch"
                                   << "5" << false << false << "Receive Stock"
                                   << "No valid items to receive.";
    // The item was loaded, but a character typed afterwards makes the box differ from it, so the
    // line could name something other than what is shown.
    QTest::newRow("edited after the load")
        << "2002"
        << "5" << false << true << corvane
        << "You have not validated this item\nYou can not receive unknown stock\n\n";
    QTest::newRow("zero") << "2002"
                          << "0" << false << false << corvane << check;
    QTest::newRow("negative") << "2002"
                              << "-1" << false << false << corvane << check;
    QTest::newRow("no number") << "2002"
                               << "abc" << false << false << corvane
                               << "Quantity must be a number: \"abc\" is not one";
    QTest::newRow("received") << "2002"
                              << "1.5" << false << false << QString() << QString();
    // An adjustment corrects a count rather than taking in goods, so it may be negative, or zero
    // as in the next row.
    QTest::newRow("negative adjustment") << "2002"
                                         << "-1" << true << false << QString() << QString();
    QTest::newRow("zero adjustment") << "2002"
                                     << "0" << true << false << QString() << QString();
}

void ReceiveStockTest::addRefusals()
{
    QFETCH(QString, item);
    QFETCH(QString, quantity);
    QFETCH(bool, adjust);
    QFETCH(bool, editedAfter);
    QFETCH(QString, caption);
    QFETCH(QString, refusal);

    Stock dlg(true, true);
    enter(dlg, item);
    // Adds to the loaded text without pressing Return, so no new search runs.
    if (editedAfter)
        QTest::keyClicks(dlg.ItemComboBox, QStringLiteral("X"));
    dlg.QuantityEdit->setText(quantity);
    dlg.adjustCheckBox->setChecked(adjust);
    // A reply is queued only where a message is due; in the other rows the number of messages
    // shown must stay 0.
    if (!refusal.isEmpty())
        f.prompt->answerMessage(0);
    dlg.toolButton1->click();
    if (refusal.isEmpty()) {
        QCOMPARE(f.prompt->shown().size(), 0);
        QCOMPARE(dlg.listView1->topLevelItemCount(), 1);
        QTreeWidgetItem* row = dlg.listView1->topLevelItem(0);
        // The row keeps the quantity as it was typed, 1.5 and not 1.500.
        QCOMPARE(row->text(Stock::Qty), quantity);
        QCOMPARE(row->text(Stock::Adjustment), adjust ? QStringLiteral("Y") : QStringLiteral("N"));
        QCOMPARE(row->text(Stock::Code), QStringLiteral("2002"));
        // The editor is ready for the next line.
        QCOMPARE(dlg.ItemComboBox->currentText(), QString());
        // After an add the quantity is 1 and the adjustment mark is off, so the mark does not
        // carry over to the next line.
        QCOMPARE(dlg.QuantityEdit->text(), QStringLiteral("1"));
        QVERIFY(!dlg.adjustCheckBox->isChecked());
    } else {
        QCOMPARE(f.prompt->lastCaption(), caption);
        QCOMPARE(f.prompt->lastText(), refusal);
        QCOMPARE(dlg.listView1->topLevelItemCount(), 0);
    }
}

// Each row types a refused text into one field and then a corrected one that must be accepted and
// stored. The field is found by its object name, so renaming an edit in the dialog breaks the row.
void ReceiveStockTest::numbersRefused_data()
{
    QTest::addColumn<QString>("field"); // the edit's object name
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("corrected");

    QTest::newRow("cost") << "costEdit"
                          << "12,50x"
                          << "Cost must be a number: \"12,50x\" is not one"
                          << "12.50";
    QTest::newRow("markup") << "markUpEdit"
                            << "1.2.3"
                            << "Markup must be a number: \"1.2.3\" is not one"
                            << "1.25";
    QTest::newRow("price") << "priceEdit"
                           << "ten"
                           << "Price must be a number: \"ten\" is not one"
                           << "30";
    // The two values stand on either side of the limit: 99999999.99 is taken, and one cent more is
    // refused.
    QTest::newRow("price too large") << "priceEdit"
                                     << "100000000"
                                     << "Price: 100000000 is larger than the till can record."
                                     << "99999999.99";
    QTest::newRow("quantity too large")
        << "QuantityEdit"
        << "1000000000"
        << "Quantity: 1000000000 is larger than the till can record."
        << "2";
    // Numbers as the shop's locale writes them: no exponent, groups of three.
    QTest::newRow("cost with an exponent") << "costEdit"
                                           << "1e3"
                                           << "Cost must be a number: \"1e3\" is not one"
                                           << "1,000.00";
    // A C++ parser would read 2E1 as 20, the very value of the correction; the dialog takes it
    // only when written out.
    QTest::newRow("quantity with an exponent") << "QuantityEdit"
                                               << "2E1"
                                               << "Quantity must be a number: \"2E1\" is not one"
                                               << "20";
    QTest::newRow("price grouped as no locale writes it")
        << "priceEdit"
        << "12,50"
        << "Price must be a number: \"12,50\" is not one"
        << "1,250";
}

// A number the till cannot read is refused with the field's name before the
// line is taken, the cursor put in the field; corrected, it is taken and
// processed as typed.
void ReceiveStockTest::numbersRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, corrected);

    Stock dlg(true, true);
    showActive(dlg);
    enter(dlg, QStringLiteral("1002"));
    QCOMPARE(dlg.codeLabel->text(), QStringLiteral("1002"));
    dlg.QuantityEdit->setText(QStringLiteral("2"));
    // The edit is looked up by name, so one function serves all fields; a wrong name stops the
    // test here.
    auto* edit = dlg.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->clear();
    // Typed key by key, because setText would pass by any validator on the field.
    QTest::keyClicks(edit, typed);
    f.prompt->answerMessage(0);
    dlg.toolButton1->click();
    QCOMPARE(f.prompt->lastCaption(), QStringLiteral("Corvane - Receive Stock"));
    QCOMPARE(f.prompt->lastText(), refusal);
    QCOMPARE(dlg.listView1->topLevelItemCount(), 0);
    // The focus shows which number was refused, so the user can correct it at once.
    QVERIFY(edit->hasFocus());

    edit->setText(corrected);
    dlg.toolButton1->click();
    QCOMPARE(dlg.listView1->topLevelItemCount(), 1);
    dlg.pushButton1->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const Stocked bread = stocked(QStringLiteral("1002"));
    // The expected value comes from the shop's own number reading, so "1,250" is compared as 1250.
    const double value = utils->strNum(corrected, false);
    // Three fields are stored as they are. The quantity is added to the 10 on hand, so the 10 is
    // taken off again: 12 in stock means that 2 were received.
    const QMap<QString, double> kept = {{QStringLiteral("costEdit"), bread.cost},
                                        {QStringLiteral("markUpEdit"), bread.markup},
                                        {QStringLiteral("priceEdit"), bread.price},
                                        {QStringLiteral("QuantityEdit"), bread.quantity - 10}};
    QCOMPARE(kept.value(field), value);
}

void ReceiveStockTest::stockPastItsColumn_data()
{
    QTest::addColumn<double>("onHand");
    QTest::addColumn<QStringList>("quantities"); // the last one is refused
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<QString>("refusal");

    const QString most = QStringLiteral("999,999,999.999");
    // 999,999,999 + 6 = 1,000,000,005, which is over the most. The 6 alone is well within what the
    // field accepts, so this check is about the sum.
    QTest::newRow("received past the most")
        << 999999999.0 << QStringList{"6"} << false
        << "The stock of BROWN BREAD (2002) would be 1,000,000,005.000, more than the till can "
           "record (" +
               most + ").";
    QTest::newRow("adjusted past the least")
        << -999999999.0 << QStringList{"-6"} << true
        << "The stock of BROWN BREAD (2002) would be -1,000,000,005.000, less than the till can "
           "record (-" +
               most + ").";
    // The first line fits: 999,999,990 + 5 = 999,999,995. The second brings it to 1,000,000,000.5,
    // so the check must count the lines already listed and not just the stock in the table.
    QTest::newRow("two lines of the item together")
        << 999999990.0 << QStringList{"5", "5.5"} << false
        << "The stock of BROWN BREAD (2002) would be 1,000,000,000.500, more than the till can "
           "record (" +
               most + ").";
}

// A quantity within its field's limit that would take the stock on hand past
// what its column keeps is refused in words when the line is added: nothing
// is listed, nothing written, on any engine.
void ReceiveStockTest::stockPastItsColumn()
{
    QFETCH(double, onHand);
    QFETCH(QStringList, quantities);
    QFETCH(bool, adjust);
    QFETCH(QString, refusal);

    EditorFixture::sql(QStringLiteral("UPDATE Inventory SET Quantity=? WHERE Code='2002'"),
                       {onHand});
    Stock dlg(true, true);
    showActive(dlg);
    // One reply for all the lines: only the last one may bring up a message, and the count of
    // messages shown confirms it.
    f.prompt->answerMessage(0);
    for (const QString& quantity : std::as_const(quantities))
        receive(dlg, QStringLiteral("2002"), quantity, adjust);
    QCOMPARE(f.prompt->shown().size(), 1);
    QCOMPARE(f.prompt->lastCaption(), QStringLiteral("Corvane - Receive Stock"));
    QCOMPARE(f.prompt->lastText(),
             refusal + QStringLiteral("\n\nThe line was not added: take the quantity down."));
    // The lines before the refused one stay listed, and the cursor is in the quantity, ready for a
    // smaller number.
    QCOMPARE(dlg.listView1->topLevelItemCount(), quantities.size() - 1);
    QVERIFY(dlg.QuantityEdit->hasFocus());
    QCOMPARE(stocked(QStringLiteral("2002")).quantity, onHand);
}

// The stock moved on after the line was listed (another till received the
// item): processing refuses the line in words and writes nothing, on every
// engine; the lines stay for another try.
void ReceiveStockTest::stockPastItsColumnAtProcessing()
{
    // 999,999,990 + 9.999 = 999,999,999.999 is exactly the most, so the line is accepted when it
    // is added.
    EditorFixture::sql(QStringLiteral("UPDATE Inventory SET Quantity=999999990 WHERE Code='2002'"));
    Stock dlg(true, true);
    showActive(dlg);
    receive(dlg, QStringLiteral("1001"), QStringLiteral("5"));
    receive(dlg, QStringLiteral("2002"), QStringLiteral("9.999"));
    QCOMPARE(dlg.listView1->topLevelItemCount(), 2);
    QCOMPARE(f.prompt->shown().size(), 0);
    // Stands in for the other till. With 5 more on hand the same line now leads to
    // 1,000,000,004.999, so only a check against the stock at the time of processing can catch it.
    EditorFixture::sql(QStringLiteral("UPDATE Inventory SET Quantity=999999995 WHERE Code='2002'"));

    f.prompt->answerMessage(0);
    dlg.pushButton1->click();
    QCOMPARE(f.prompt->shown().size(), 1);
    QCOMPARE(f.prompt->lastText(),
             QStringLiteral("The stock of BROWN BREAD (2002) would be 1,000,000,004.999, more than "
                            "the till can record (999,999,999.999).\n\nNothing was received; the "
                            "lines stay in the list. Take the quantity down, then process again."));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.listView1->topLevelItemCount(), 2);
    QCOMPARE(stocked(QStringLiteral("2002")).quantity, 999999995.0);
    // The bread's line comes first and is fine by itself, but it is not applied either: the list
    // is received whole or not at all.
    QCOMPARE(stocked(QStringLiteral("1001")).quantity, 10.0);
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 0);
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM StockTraceItem")).toInt(),
             0);

    // Taken down, it is received.
    dlg.listView1->topLevelItem(1)->setText(Stock::Qty, QStringLiteral("4.999"));
    // Processing reads the quantity from the row's text, so the change made there counts:
    // 999,999,995 + 4.999 is exactly the most.
    dlg.pushButton1->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(stocked(QStringLiteral("2002")).quantity, 999999999.999);
    QCOMPARE(stocked(QStringLiteral("1001")).quantity, 15.0);
}

// The totals add the columns unweighted; taking a line back puts it into
// the editor with its own item's stock, whatever the last search found.
void ReceiveStockTest::totalsAndTakingBack()
{
    Stock dlg(true, true);
    QCOMPARE(dlg.infoLabel->text(), QString());
    // The rows give two items with different quantities, so that a total weighted by quantity
    // would differ from a plain one.
    for (const auto& [code, quantity, cost, price] :
         {std::tuple{"2002", "2", "1.5", "3"}, std::tuple{"1001", "1", "4", "5"}}) {
        enter(dlg, QLatin1String(code));
        dlg.QuantityEdit->setText(QLatin1String(quantity));
        dlg.costEdit->setText(QLatin1String(cost));
        dlg.priceEdit->setText(QLatin1String(price));
        dlg.toolButton1->click();
    }
    // The cost is 1.5 + 4 = 5.50 and the price 3 + 5 = 8.00. Multiplied by the quantities they
    // would be 7.00 and 11.00.
    QCOMPARE(dlg.infoLabel->text(), QStringLiteral("3.00 Items : Total cost 5.50 : price 8.00"));

    // The white bread's line is current; the last search found the
    // brown bread only by its code.
    enter(dlg, QStringLiteral("2002"));
    // Takes back the current line of the list, the white bread, although the editor holds the
    // brown bread.
    dlg.toolButton2->click();
    QCOMPARE(dlg.infoLabel->text(), QStringLiteral("2.00 Items : Total cost 1.50 : price 3.00"));
    QCOMPARE(dlg.ItemComboBox->currentText(), QStringLiteral("WHITE BREAD"));
    QCOMPARE(dlg.codeLabel->text(), QStringLiteral("1001"));
    // Cost and price come back as the line had them, not as the catalogue has them. The quantity
    // below does not: it shows the 3 on order instead of the line's 1.
    QCOMPARE(dlg.costEdit->text(), QStringLiteral("4"));
    QCOMPARE(dlg.priceEdit->text(), QStringLiteral("5"));
    QCOMPARE(dlg.QuantityEdit->text(), QStringLiteral("3.000")); // on order
    // The line that remains becomes current, so pressing the button again takes that one back.
    QCOMPARE(dlg.listView1->currentItem()->text(Stock::Code), QStringLiteral("2002"));
    // Loaded, so it can be added again.
    dlg.toolButton1->click();
    QCOMPARE(dlg.listView1->topLevelItemCount(), 2);

    // Each press takes back one line and makes another current, which ends the loop; the next
    // press finds an empty list and gives a message.
    while (dlg.listView1->topLevelItemCount() > 0)
        dlg.toolButton2->click();
    QCOMPARE(dlg.infoLabel->text(), QStringLiteral("0.00 Items : Total cost 0.00 : price 0.00"));
    f.prompt->answerMessage(0);
    dlg.toolButton2->click();
    QCOMPARE(f.prompt->lastText(), QStringLiteral("The received stock list is empty"));
}

// The two rights are independent. Either of them shows the totals of cost and price; with neither,
// the label ends after the number of items.
void ReceiveStockTest::rights_data()
{
    QTest::addColumn<bool>("adj");
    QTest::addColumn<bool>("view");
    QTest::addColumn<QString>("totals");
    QTest::newRow("adjust") << true << false << "1.00 Items : Total cost 10.00 : price 20.00";
    QTest::newRow("view") << false << true << "1.00 Items : Total cost 10.00 : price 20.00";
    QTest::newRow("neither") << false << false << "1.00 Items";
}

// Without a right no price is shown; viewing shows cost and price only;
// only adjusting lets them change and offers the price adjustment.
void ReceiveStockTest::rights()
{
    QFETCH(bool, adj);
    QFETCH(bool, view);
    QFETCH(QString, totals);

    Stock dlg(adj, view);
    // Cost and price need either right, while the markup needs the right to adjust, so viewing
    // alone does not show how a price is made up.
    const bool shown = adj || view;
    for (QWidget* w :
         {static_cast<QWidget*>(dlg.costEdit), static_cast<QWidget*>(dlg.priceEdit),
          static_cast<QWidget*>(dlg.textLabel1_3), static_cast<QWidget*>(dlg.textLabel3_2)})
        QCOMPARE(w->isHidden(), !shown);
    QCOMPARE(dlg.markUpEdit->isHidden(), !adj);
    QCOMPARE(dlg.textLabel2_2->isHidden(), !adj);
    // With the viewing right alone the fields are visible but cannot be edited.
    for (QLineEdit* e : {dlg.costEdit, dlg.markUpEdit, dlg.priceEdit})
        QCOMPARE(e->isReadOnly(), !adj);
    QCOMPARE(dlg.checkBox2->isHidden(), !adj);
    QCOMPARE(dlg.checkBox2->isChecked(), adj);
    QCOMPARE(dlg.listView1->isColumnHidden(Stock::Price), !shown);
    QCOMPARE(dlg.listView1->isColumnHidden(Stock::Cost), !shown);
    QCOMPARE(dlg.listView1->isColumnHidden(Stock::Markup), !adj);

    // Receiving itself needs neither of these rights; they only govern what is shown and changed.
    receive(dlg, QStringLiteral("2002"), QStringLiteral("1"));
    QCOMPARE(dlg.infoLabel->text(), totals);
    dlg.pushButton1->click();
    // The trace has price 20, markup 2 and cost 10 in every row: hidden fields are still loaded
    // and stored, so a user without rights does not write empty prices.
    QCOMPARE(traceLines(), QStringList{"ADMIN||1|EACH|BROWN BREAD|BOLTS|N|20|2|10|2002"});
    QCOMPARE(stocked(QStringLiteral("2002")).quantity, 11.0);
}

// Suppliers that cannot be read end the set-up: the price adjustment is
// not offered ticked, whatever the user's rights.
void ReceiveStockTest::unreadableSuppliersOfferNoAdjustment()
{
    // With the table under another name the read fails while the dialog is being built, so the
    // reply must be queued before the constructor runs.
    EditorFixture::sql(QStringLiteral("ALTER TABLE Supply RENAME TO SupplyKept"));
    f.prompt->answerMessage(0); // the database's complaint
    Stock dlg(true, true);
    QCOMPARE(f.prompt->shown().size(), 1);
    // Both rights are given, so the box would be ticked had the set-up gone through.
    QVERIFY(!dlg.checkBox2->isChecked());
    QCOMPARE(dlg.SupplierComboBox->count(), 0);
    EditorFixture::sql(QStringLiteral("ALTER TABLE SupplyKept RENAME TO Supply"));
}

// An empty list closes at once. With a line listed the dialog asks first: No leaves it open with
// the line, and Yes closes it as rejected with nothing written.
void ReceiveStockTest::cancel()
{
    {
        Stock dlg(true, true);
        dlg.show();
        dlg.pushButton2->click();
        QVERIFY(dlg.isHidden());
        QCOMPARE(f.prompt->shown().size(), 0);
    }
    Stock dlg(true, true);
    dlg.show();
    receive(dlg, QStringLiteral("2002"), QStringLiteral("1"));
    f.prompt->answerMessage(1); // No, which Escape answers too
    dlg.pushButton2->click();
    const ScriptedPrompt::Shown asked = f.prompt->shown().last();
    QCOMPARE(asked.caption, QStringLiteral("Corvane - Receive Stock"));
    QCOMPARE(asked.text, QStringLiteral("You have not processed this stock\nDo you want to "
                                        "abandon receiving stock ?"));
    QCOMPARE(asked.buttons, (QStringList{"Yes", "No"}));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.listView1->topLevelItemCount(), 1);
    f.prompt->answerMessage(0);
    dlg.pushButton2->click();
    QVERIFY(dlg.isHidden());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 0);
}

// The second line's trace line refused: nothing stays, the log entries
// and the first line's stock included; the error is shown, the lines
// stay, and the next Process applies each line once.
void ReceiveStockTest::failureWritesNothing()
{
    // The real table is set aside, not dropped, so that it can come back for the second try.
    EditorFixture::sql(QStringLiteral("ALTER TABLE StockTraceItem RENAME TO StockTraceKept"));
    // The CHECK lets the first line, 1001, through and refuses 2002, so the failure comes when
    // part of the work is already done.
    EditorFixture::sql(QStringLiteral(
        "CREATE TABLE StockTraceItem (id INTEGER, TraceNumber INTEGER, Quantity DECIMAL(12,3), "
        "UnitOfMeasure VARCHAR(64), Description VARCHAR(255), Supplier VARCHAR(255), "
        "Adjustment VARCHAR(1), Price DECIMAL(12,2), MarkUp DECIMAL(10,4), Cost DECIMAL(12,2), "
        "Code VARCHAR(13) CHECK (Code <> '2002'))"));
    Stock dlg(true, true);
    dlg.show();
    receive(dlg, QStringLiteral("1001"), QStringLiteral("5"));
    receive(dlg, QStringLiteral("2002"), QStringLiteral("1"));
    // A changed price makes the first line due for a price adjustment and a log entry, so both can
    // be shown to have been undone.
    dlg.listView1->topLevelItem(0)->setText(Stock::Price, QStringLiteral("99"));
    f.prompt->answerMessage(0); // the database's refusal
    {
        LogCapture log;
        dlg.pushButton1->click();
        // Told in words; the statement goes to the log.
        QCOMPARE(f.prompt->lastText(), DbFailure::message(DbFailure::Kind::Other));
        QVERIFY2(log.holds(QStringLiteral("INSERT INTO StockTraceItem")), qPrintable(log.text()));
    }
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.listView1->topLevelItemCount(), 2);
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 0);
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM StockTraceItem")).toInt(),
             0);
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE "
                                                 "Action='STOCK PRICE ADJUSTMENT'"))
                 .toInt(),
             0);
    // The first line had gone through before the failure, so 10 and 100 here mean that its changes
    // were taken back.
    QCOMPARE(stocked(QStringLiteral("1001")).quantity, 10.0);
    QCOMPARE(stocked(QStringLiteral("1001")).price, 100.0);
    // Raising negative quantities on order to 0 belongs to the same unit of work and is not kept
    // either.
    QCOMPARE(stocked(QStringLiteral("3003")).onOrder, -4.0);

    EditorFixture::sql(QStringLiteral("DROP TABLE StockTraceItem"));
    EditorFixture::sql(QStringLiteral("ALTER TABLE StockTraceKept RENAME TO StockTraceItem"));
    // The same list is processed again without being touched. 15 on hand, not 20, and a single log
    // entry show that the first try left nothing behind.
    dlg.pushButton1->click();
    QVERIFY(dlg.isHidden());
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM StockTrace")).toInt(), 1);
    QCOMPARE(traceLines().size(), 2);
    QCOMPARE(stocked(QStringLiteral("1001")).quantity, 15.0);
    QCOMPARE(stocked(QStringLiteral("1001")).price, 99.0);
    QCOMPARE(stocked(QStringLiteral("2002")).quantity, 11.0);
    QCOMPARE(EditorFixture::value(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE "
                                                 "Action='STOCK PRICE ADJUSTMENT'"))
                 .toInt(),
             1);
}

// Another till (its own connection, in a thread) writes traces without
// pause while this one processes: every line lands on its own till's trace.
void ReceiveStockTest::twoTillsAtOnce()
{
    // SQLite locks the whole database for a writer, so two tills writing without pause would only
    // test waiting.
    if (TestDb::engineUnderTest() == Db::Engine::Sqlite)
        QSKIP("one writer at a time on SQLite");
    // Both threads use these two, so they are atomic. failure is a plain string, which is sound
    // because it is read only after the thread has ended.
    std::atomic<bool> stop = false;
    std::atomic<int> theirs = 0;
    QString failure;
    QThread* other = QThread::create([&] {
        {
            // Qt allows a database connection to be used only in the thread that created it, so it
            // is opened in here and not before the start.
            QSqlDatabase conn = f.db.openSecond(QStringLiteral("other till"));
            while (!stop) {
                QSqlQuery q = Db::exec(QStringLiteral("INSERT INTO StockTrace (MyDate, SP, "
                                                      "Notes) VALUES ('2026-03-14', 'OTHER', '')"),
                                       {}, conn);
                // The number is asked for on the connection that did the insert, so it is this
                // till's own trace even while the other one inserts too.
                const qlonglong trace =
                    Db::lastInsertId(QStringLiteral("stocktraceitem_seq"), conn);
                q = Db::exec(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, "
                                            "Description) VALUES (?, 1, 'THEIRS')"),
                             {trace}, conn);
                // The loop stops at its first error and leaves the text for the main thread, which
                // makes the comparison after the wait.
                if (q.lastError().isValid()) {
                    failure = Db::errorText(q);
                    break;
                }
                ++theirs;
            }
        }
        // removeDatabase needs every copy of the connection and every query on it to be gone,
        // which the inner block sees to.
        QSqlDatabase::removeDatabase(QStringLiteral("other till"));
    });
    other->start();
    // The other till is writing before this one starts (its connection takes
    // a moment to open, longer on a loaded machine).
    (void)QTest::qWaitFor([&] { return theirs > 0 || other->isFinished(); }, 60000);
    // Ten receipts, each from a new dialog, so that the two tills' inserts have many chances to
    // fall between each other.
    for (int i = 0; i < 10; ++i) {
        Stock dlg(true, true);
        receive(dlg, QStringLiteral("2002"), QStringLiteral("1"));
        dlg.pushButton1->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    // The order matters: the flag ends the loop, wait lets the thread finish, and only a finished
    // QThread may be deleted.
    stop = true;
    other->wait();
    delete other;
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(theirs > 0);
    // Leaves out the pairs that are wholly the other till's. A line on the wrong trace would show
    // as OTHER|BROWN BREAD or ADMIN|THEIRS; exactly ten correct pairs must remain.
    QCOMPARE(EditorFixture::rows(QStringLiteral(
                 "SELECT t.SP, i.Description FROM StockTraceItem i JOIN StockTrace t "
                 "ON t.MyNumber=i.TraceNumber WHERE t.SP<>'OTHER' OR i.Description<>'THEIRS'")),
             QStringList(10, QStringLiteral("ADMIN|BROWN BREAD")));
    // 10 on hand and ten receipts of 1 make 20.
    QCOMPARE(stocked(QStringLiteral("2002")).quantity, 20.0);
}

// With a cash rounding unit of 100 prices and costs are whole, while a
// quantity of 2.5 and a markup of 1.35 stay as they are.
void ReceiveStockTest::wholeUnitsLeaveQuantitiesAndMarkups()
{
    EditorFixture::sql(QStringLiteral("UPDATE SysInfo SET Rounding=100"));
    // The settings are read again here, so the new unit holds for the dialog opened below.
    QVERIFY(utils->initClass(false));
    addItem(QStringLiteral("4004"), QStringLiteral("OATS"), {1, 0, 100, 1.35, 74});
    Stock dlg(true, true);
    receive(dlg, QStringLiteral("4004"), QStringLiteral("2.5"));
    QTreeWidgetItem* row = dlg.listView1->topLevelItem(0);
    // The price loses its decimals in the row, while the markup keeps three.
    QCOMPARE(row->text(Stock::Price), QStringLiteral("100"));
    QCOMPARE(row->text(Stock::Markup), QStringLiteral("1.350"));
    // Put into the row directly. It is stored as 120 and not 121, so the decimals are cut off
    // rather than rounded.
    row->setText(Stock::Price, QStringLiteral("120.70"));
    dlg.pushButton1->click();
    const Stocked oats = stocked(QStringLiteral("4004"));
    // 1 on hand and 2.5 received: the half unit is kept although prices are whole.
    QCOMPARE(oats.quantity, 3.5);
    QCOMPARE(oats.price, 120.0);
    QCOMPARE(oats.markup, 1.35);
    QCOMPARE(oats.cost, 74.0);
}

// File > Admin > Receive Stock: the right read when it runs, the log entry,
// and the price rights handed to the dialog.
void ReceiveStockTest::fromTheMenu()
{
    // Only viewing is allowed, so the two rights passed to the dialog differ and a mix-up of them
    // would show.
    EditorFixture::sql(QStringLiteral("UPDATE Personel SET StockPriceAdjust='N', "
                                      "StockPriceView='Y' WHERE Name='Admin'"));
    auto till = std::make_unique<Sales>(nullptr, "sales");
    // Starts as true, so the check below fails if the callback never gets to the dialog.
    bool adjustOffered = true;
    // The callback receives a line and presses Process, which ends the dialog; it then passes on
    // that result. The -1 is for a dialog of another type.
    f.prompt->answerDialog([this, &adjustOffered](QDialog& d) {
        auto* dlg = qobject_cast<Stock*>(&d);
        if (!dlg)
            return -1;
        adjustOffered = !dlg->checkBox2->isHidden();
        receive(*dlg, QStringLiteral("2002"), QStringLiteral("6"));
        dlg->pushButton1->click();
        return dlg->result();
    });
    till->receiveStock();
    QVERIFY(!adjustOffered);
    QCOMPARE(traceLines(), QStringList{"ADMIN||6|EACH|BROWN BREAD|BOLTS|N|20|2|10|2002"});
    QCOMPARE(stocked(QStringLiteral("2002")).quantity, 16.0);
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Action, Info, Status FROM Actions "
                                                "WHERE Action='STOCK RECEIEVED'")),
             QStringList{"STOCK RECEIEVED||0"});

    // No answer is queued for this second call, which must end before the dialog.
    EditorFixture::sql(QStringLiteral("UPDATE Personel SET ReceiveStock='N' WHERE Name='Admin'"));
    till->receiveStock(); // no dialog may open
}

// Opens the suppliers from the till and reads the list while the dialog is there; the names are
// copied out because the dialog is not available after the call. The entry is logged once, and
// without the right the second call opens nothing.
void ReceiveStockTest::suppliersFromTheMenu()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    QStringList listed;
    f.prompt->answerDialog([&listed](QDialog& d) {
        auto* dlg = qobject_cast<Supplier*>(&d);
        if (!dlg)
            return -1;
        for (int i = 0; i < dlg->ListView4->topLevelItemCount(); ++i)
            listed << dlg->ListView4->topLevelItem(i)->text(0);
        return 0;
    });
    till->manageSuppliers();
    QCOMPARE(listed, (QStringList{"ACME", "BOLTS"}));
    QCOMPARE(EditorFixture::rows(QStringLiteral("SELECT Action, Info FROM Actions "
                                                "WHERE Action='SUPPLIERS'")),
             QStringList{"SUPPLIERS|MANAGE"});
    EditorFixture::sql(QStringLiteral("UPDATE Personel SET Suppliers='N' WHERE Name='Admin'"));
    till->manageSuppliers(); // no dialog may open
}

QTEST_MAIN(ReceiveStockTest)
#include "tst_receivestock.moc"
