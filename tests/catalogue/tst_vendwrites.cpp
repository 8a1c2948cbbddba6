/*
 * Runs the catalogue editor's slots against a newly made shop database and a local web host, then
 * compares what they left in the tables, the Actions log, the editor's list and the host's
 * received requests. A test puts its items in with plain SQL before it opens an editor, because
 * the list is filled from the database on opening, and then selects a row, types into the fields
 * and calls a slot. Answers to message boxes are queued before that call, since the slot runs to
 * its end before the test goes on. Web requests arrive later through the event loop and are waited
 * for.
 */
#include "Config.h"
#include "Db.h"
#include "FakeHttpServer.h"
#include "Globals.h"
#include "HkListView.h"
#include "TillFixture.h"
#include "Utility.h"
#include "editors/VendTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <tuple>

namespace {

// The editor with the button slots callable.
class Editor : public VendTable
{
public:
    using VendTable::deleteEntry;
    using VendTable::newEntry;
    using VendTable::stockLevelFix;
    using VendTable::updateEntry;
};

} // namespace

// The catalogue editor's writes: new items, saves, deletes, rank moves and
// the stock recount, each over a shop database and a local web host.
class VendWritesTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after every test function, once per data row, so no row
    // sees items or log lines left by another.
    void init();
    void cleanup();

    // A slot named like a test with _data added is not a test itself: Qt Test calls it first to
    // build the rows, and the test fetches its columns by name and type, so both sides must change
    // together.
    void newCode_data();
    void newCode();
    void newRefused();
    void numbersRefused_data();
    void numbersRefused();
    void newStored();
    void newWithoutDepartments();
    void newRoundsMoneyOnly();
    void saveRenamesLines();
    void saveLogsFlag_data();
    void saveLogsFlag();
    void saveRefusedOrRolledBack();
    void deleteEntry();
    void rank_data();
    void rank();
    void rankRefused();
    void recount();
    void recountByCode_data();
    void recountByCode();
    void recountFailed();
    void recountShowsQuantity_data();
    void recountShowsQuantity();

private:
    void addItem(const QString& code, const QString& description, int rank,
                 const QString& department = QStringLiteral("A"));
    void open(VendTable& ed);
    static QTreeWidgetItem* row(const VendTable& ed, const QString& code);
    static void select(VendTable& ed, const QString& code);
    QStringList log();

    // Made in init and deleted in cleanup; the tests just read its requests.
    FakeHttpServer* web = nullptr;
};

// The order matters: the database and shop come first, the host must be listening before its port
// can be stored, and newUtility runs last, over settings that are complete. A test that changes
// SysInfo later has to call utils->initClass again.
void VendWritesTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    web = new FakeHttpServer;
    // A failed check returns from init, and Qt Test then skips the test function instead of
    // running it without a host.
    QVERIFY(web->listening());
    sql(QStringLiteral("UPDATE SysInfo SET OnlineUrl=?, TaxMode='I', Tax1=0.14, Tax1Name='VAT', "
                       "Tax2Name='', Rounding=0"),
        {QStringLiteral("127.0.0.1")});
    // The port is read from the running server, so the shop is pointed at this very host.
    settings->writeEntry(QStringLiteral("/Global/OnlinePort"), int(web->port()));
    // Two departments, so that a save can move an item from one to the other and a filter can
    // leave some items out.
    sql(QStringLiteral("INSERT INTO Departments (Department, Image, Rank) VALUES ('A', '', 0)"));
    sql(QStringLiteral("INSERT INTO Departments (Department, Image, Rank) VALUES ('B', '', 1)"));
    newUtility();
}

void VendWritesTest::cleanup()
{
    // The shop closes first, so the host still exists for as long as the shop is open.
    closeShop();
    delete web;
    // Deleting null does nothing, so with the pointer reset a later cleanup cannot delete this
    // host a second time if its init ended before making a new one.
    web = nullptr;
}

// Writes the item past the editor, so it leaves no log line, no stock trace and no web request,
// and a test can count those from zero. Tests rely on the fixed values: a quantity of 2 is what a
// refused recount must leave, and the price 12.5 is what the log later reports as 12.50.
void VendWritesTest::addItem(const QString& code, const QString& description, int rank,
                             const QString& department)
{
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Cost, MarkUp, Price, Quantity, Tax1, Tax2, Rank) "
                       "VALUES (?, ?, ?, 'EACH', 10, 1.5, 12.5, 2, 'Y', 'N', ?)"),
        {code, department, description, rank});
    // The label is the first four characters of the description, so BREAD gets BREA and ALPHABET
    // gets ALPH. Tests compare with it to see whether a save touched the Images row.
    sql(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, '')"),
        {code, description.left(4)});
}

// Call this once the items are in the database: rows added afterwards are not in the list until it
// is loaded again. checkBox3 is cleared ahead of init, so that init runs with it off.
void VendWritesTest::open(VendTable& ed)
{
    ed.checkBox3->setChecked(false);
    ed.init();
}

// Scans the top-level rows for the first visible one whose first column equals the code, case
// included, and gives null if there is none. The list keeps ownership; tests look a row up again
// after a write rather than hold the pointer, as a refilled list would have deleted it.
QTreeWidgetItem* VendWritesTest::row(const VendTable& ed, const QString& code)
{
    for (int i = 0; i < ed.ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = ed.ListView->topLevelItem(i);
        // A hidden row counts as absent, so a test cannot pick an item the user would not see.
        if (!r->isHidden() && r->text(0) == code)
            return r;
    }
    return nullptr;
}

void VendWritesTest::select(VendTable& ed, const QString& code)
{
    QTreeWidgetItem* r = row(ed, code);
    // The check returns from this helper, not from the test that called it: the test is marked as
    // failed but goes on with whatever was selected before.
    QVERIFY2(r, qPrintable(code));
    // Qt keeps the current item and the selection apart, so both are set, as a click on the row
    // would do.
    ed.ListView->setCurrentItem(r);
    r->setSelected(true);
}

// Gives the log texts in the order they were written, which lets a test compare the whole log and
// so catch an extra line as well as a missing one.
QStringList VendWritesTest::log()
{
    QStringList infos;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Info FROM Actions ORDER BY id"));
    while (q.next())
        infos << q.value(0).toString();
    return infos;
}

void VendWritesTest::newCode_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("rank");
    // The next code is one above the highest number that counts: 00040 reads as 40 and gives 41,
    // without the leading zeros. 123456 is passed over, or the result would be 123457. The five
    // items hold ranks 0 to 4, so the new one gets 5.
    QTest::newRow("mixed codes") << QStringList{"12", "00040", "ABC", "-3", "123456"} << "41" << 5;
    // With no items at all numbering starts at 0, whereas a catalogue holding just the code ABC,
    // in the next row, starts at 1.
    QTest::newRow("empty catalogue") << QStringList{} << "0" << 0;
    QTest::newRow("no numbers") << QStringList{"ABC"} << "1" << 1;
    // 99999 still counts, so the new code has six digits, one more than the codes it was worked
    // out from.
    QTest::newRow("top of the range") << QStringList{"99999"} << "100000" << 1;
}

// The code field stays empty, which is what makes newEntry choose a number itself. The item must
// then be found in the table under that number, with the next free rank, and in the list.
void VendWritesTest::newCode()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    QFETCH(int, rank);
    for (int i = 0; i < codes.size(); ++i)
        addItem(codes[i], QStringLiteral("ITEM ") + codes[i], i);

    Editor ed;
    open(ed);
    // Shown and active, the focus elsewhere: the new entry moves it.
    ed.show();
    // A widget has the keyboard focus only while its window is active, so the later hasFocus check
    // would fail if this wait were left out.
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    ed.CodeEdit->setFocus();
    ed.DescriptionEdit->setText(QStringLiteral("Soup"));
    ed.newEntry();
    QCOMPARE(value(QStringLiteral("SELECT Description FROM Inventory WHERE Code=?"), {expected})
                 .toString(),
             QStringLiteral("SOUP"));
    QCOMPARE(value(QStringLiteral("SELECT Rank FROM Inventory WHERE Code=?"), {expected}).toInt(),
             rank);
    QVERIFY(row(ed, expected));
    QCOMPARE(ed.CodeEdit->text(), QString());
    QVERIFY(ed.DescriptionEdit->hasFocus());
    // The request reaches the host after newEntry has returned. This macro keeps the event loop
    // running and compares again until the count fits or its time runs out; a plain compare could
    // look too early.
    QTRY_COMPARE(web->requests().size(), 1);
    QVERIFY(web->requests().first().line.contains("action=insert"));
}

// Two refusals: a missing description, then a code already taken. After either one the tables and
// the log must be as they were.
void VendWritesTest::newRefused()
{
    addItem(QStringLiteral("ABC"), QStringLiteral("ALPHABET"), 1);
    Editor ed;
    open(ed);

    ed.CodeEdit->setText(QStringLiteral("X1"));
    prompt->answerMessage();
    ed.newEntry();
    QCOMPARE(prompt->shown().last().text, QStringLiteral("You must specify the Description"));

    // Codes compare as stored: the lower-case code is the same item.
    ed.CodeEdit->setText(QStringLiteral("abc"));
    ed.DescriptionEdit->setText(QStringLiteral("Other"));
    // A label unlike the stored one, so that the check on Images below would show a label written
    // before the code was refused.
    ed.TouchEdit->setText(QStringLiteral("new label"));
    prompt->answerMessage();
    ed.newEntry();
    QCOMPARE(prompt->shown().last().caption, QStringLiteral("New Entry"));
    QCOMPARE(prompt->shown().last().text,
             QStringLiteral("The product ALPHABET is already allocated Code abc"));
    // One item is ABC itself, so a second would be the refused one.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 1);
    QCOMPARE(value(QStringLiteral("SELECT Label FROM Images WHERE Code='ABC'")).toString(),
             QStringLiteral("ALPH"));
    QCOMPARE(log(), QStringList());
    // What was typed stays in the fields after a refusal, so the user can correct the code and try
    // again.
    QCOMPARE(ed.DescriptionEdit->text(), QStringLiteral("Other"));
}

// A number field holding no number, or more than the till can record, is
// named and nothing is stored: no item saved at a price of 0.
void VendWritesTest::numbersRefused_data()
{
    // The object name of the line edit to fill, which the test looks up with findChild; it must
    // match the editor's own name for it.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("cost with a letter") << "CostEdit"
                                        << "12,50x"
                                        << "Cost must be a number: \"12,50x\" is not one";
    QTest::newRow("price") << "SellEdit"
                           << "abc"
                           << "Sales Price must be a number: \"abc\" is not one";
    QTest::newRow("markup") << "Tier1MarkupEdit"
                            << "1.2.3"
                            << "Tier1 Markup must be a number: \"1.2.3\" is not one";
    // An exponent that was begun but has no digits: the text starts like a number and must still
    // be refused as a whole, not read as 1.
    QTest::newRow("order quantity") << "ToQuantityEdit"
                                    << "1e"
                                    << "Order Qty. must be a number: \"1e\" is not one";
    QTest::newRow("stock level") << "StockLevelEdit"
                                 << "ten"
                                 << "In Stock must be a number: \"ten\" is not one";
    // These last two are proper numbers, refused for their size, so the message is a different
    // one. The limit differs from the syntax check in that it depends on the amount: 12345.67 is
    // accepted as a price in newStored.
    QTest::newRow("huge cost") << "CostEdit"
                               << "150000000000"
                               << "Cost: 150000000000 is larger than the till can record.";
    QTest::newRow("huge tier price")
        << "Tier2SellEdit"
        << "100000000"
        << "Tier2 Price: 100000000 is larger than the till can record.";
}

void VendWritesTest::numbersRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Editor ed;
    open(ed);
    // Code and description are filled in, so the number under test is the one thing left to
    // refuse.
    ed.CodeEdit->setText(QStringLiteral("X1"));
    ed.DescriptionEdit->setText(QStringLiteral("Thing"));
    // findChild gives null for an unknown name, and the call on it would then crash the test
    // rather than fail it.
    ed.findChild<QLineEdit*>(field)->setText(typed);
    prompt->answerMessage();
    ed.newEntry();
    QCOMPARE(prompt->shown().last().caption, QStringLiteral("Corvane - Stock Management"));
    QCOMPARE(prompt->shown().last().text, message);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 0);
}

// A shop without departments shows a blank in the department box: the
// item is stored with no department, as the reports take it.
void VendWritesTest::newWithoutDepartments()
{
    // The departments go before the editor opens, because the check below needs a department box
    // that was filled without them.
    sql(QStringLiteral("DELETE FROM Departments"));
    Editor ed;
    open(ed);
    QCOMPARE(ed.DepartmentComboBox->currentText(), QStringLiteral(" "));
    ed.CodeEdit->setText(QStringLiteral("n1"));
    ed.DescriptionEdit->setText(QStringLiteral("Nails"));
    ed.CostEdit->setText(QStringLiteral("1.00"));
    ed.MarkupEdit->setText(QStringLiteral("1.5"));
    ed.SellEdit->setText(QStringLiteral("1.50"));
    ed.newEntry();
    // The columns are joined with a bar. Nothing follows it, so the blank shown in the box has not
    // been stored as a department of that name.
    QCOMPARE(rows(QStringLiteral("SELECT Code, Department FROM Inventory WHERE Code='N1'")),
             QStringList{QStringLiteral("N1|")});
}

void VendWritesTest::newStored()
{
    // Another connection's traces move the numbers on.
    {
        // A second connection under its own name acts as another till. The block around it
        // matters: the QSqlDatabase object has to be gone before removeDatabase, or Qt warns that
        // the connection is still in use.
        QSqlDatabase other =
            QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("other"));
        QVERIFY(other.open());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!Db::exec(QStringLiteral("INSERT INTO StockTrace (MyDate, SP, Notes) "
                                             "VALUES ('2026-01-01', 'X', 'OTHER')"),
                              {}, other)
                         .lastError()
                         .isValid());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    Editor ed;
    open(ed);
    ed.CodeEdit->setText(QStringLiteral("s1"));
    ed.DescriptionEdit->setText(QStringLiteral("Soup"));
    ed.UomEdit->setText(QStringLiteral("bowl"));
    // One decimal more than money keeps: 3.333 must come back as 3.33.
    ed.CostEdit->setText(QStringLiteral("3.333"));
    ed.MarkupEdit->setText(QStringLiteral("1.35"));
    ed.SellEdit->setText(QStringLiteral("12345.67"));
    ed.StockLevelEdit->setText(QStringLiteral("7"));
    ed.DTREdit->setText(QStringLiteral("30"));
    // Mixed case and a quote mark: the discount is stored exactly as typed, while the description,
    // unit and label are turned to upper case.
    ed.discountEdit->setText(QStringLiteral("aB'"));
    ed.TouchEdit->setText(QStringLiteral("soup"));
    // The box is unticked to store N; the check further down expects it ticked again for the next
    // item.
    ed.Tax1CheckBox->setChecked(false);
    ed.newEntry();

    QSqlQuery q = Db::exec(QStringLiteral("SELECT Description, UnitOfMeasure, Price, MarkUp, Cost, "
                                          "Quantity, DTR, Discount, Tax1, Rank FROM Inventory "
                                          "WHERE Code='S1'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("SOUP"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("BOWL"));
    QCOMPARE(q.value(2).toDouble(), 12345.67);
    QCOMPARE(q.value(3).toDouble(), 1.35);
    QCOMPARE(q.value(4).toDouble(), 3.33);
    QCOMPARE(q.value(5).toDouble(), 7.0);
    QCOMPARE(q.value(6).toInt(), 30);
    QCOMPARE(q.value(7).toString(), QStringLiteral("aB'"));
    QCOMPARE(q.value(8).toString(), QStringLiteral("N"));
    QCOMPARE(value(QStringLiteral("SELECT Label FROM Images WHERE Code='S1'")).toString(),
             QStringLiteral("SOUP"));
    QCOMPARE(log(), QStringList{QStringLiteral("ADDED SOUP STOCK LEVEL 7")});

    // The opening trace: its line under its own header's number.
    QSqlQuery t = Db::exec(QStringLiteral(
        "SELECT h.MyNumber, h.Notes, l.TraceNumber, l.Quantity, l.Description, l.Adjustment, "
        "l.Code FROM StockTrace h JOIN StockTraceItem l ON l.TraceNumber=h.MyNumber"));
    QVERIFY(t.next());
    // The other connection's three traces took the numbers 1 to 3, so this header is 4. The join
    // on TraceNumber shows that the line carries the same number and not one guessed before those
    // traces were written.
    QCOMPARE(t.value(0).toInt(), 4);
    QCOMPARE(t.value(1).toString(), QStringLiteral("INITIAL STOCK QUANITY ON HAND"));
    QCOMPARE(t.value(3).toDouble(), 7.0);
    QCOMPARE(t.value(4).toString(), QStringLiteral("SOUP"));
    QCOMPARE(t.value(5).toString(), QStringLiteral("Y"));
    QCOMPARE(t.value(6).toString(), QStringLiteral("S1"));
    // The other three headers have no lines and drop out of the join, so a second row would mean a
    // second opening line.
    QVERIFY(!t.next());

    // The fields that differ per item are emptied; the list shows the item.
    QCOMPARE(ed.CodeEdit->text(), QString());
    QCOMPARE(ed.StockLevelEdit->text(), QString());
    // The discount is kept for the next item, unlike the code and the stock level, which belong to
    // one item.
    QCOMPARE(ed.discountEdit->text(), QStringLiteral("aB'"));
    QVERIFY(ed.Tax1CheckBox->isChecked());
    QVERIFY(row(ed, QStringLiteral("S1")));
    QTRY_COMPARE(web->requests().size(), 1);

    // A stock below 0 is none and writes no trace; the log keeps the text.
    ed.CodeEdit->setText(QStringLiteral("S2"));
    ed.DescriptionEdit->setText(QStringLiteral("Stew"));
    ed.StockLevelEdit->setText(QStringLiteral("-5"));
    ed.newEntry();
    QCOMPARE(value(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='S2'")).toDouble(),
             0.0);
    // The one line is S1's; S2 added none.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM StockTraceItem")).toInt(), 1);
    QCOMPARE(log().last(), QStringLiteral("ADDED STEW STOCK LEVEL -5"));
}

void VendWritesTest::newRoundsMoneyOnly()
{
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=100"));
    // The utility was set up in init with a rounding unit of 0. It is initialised again so that
    // the new unit applies before the editor opens.
    QVERIFY(utils->initClass(false));
    Editor ed;
    open(ed);
    ed.CodeEdit->setText(QStringLiteral("R1"));
    ed.DescriptionEdit->setText(QStringLiteral("Rice"));
    ed.CostEdit->setText(QStringLiteral("10.75"));
    ed.MarkupEdit->setText(QStringLiteral("1.35"));
    ed.StockLevelEdit->setText(QStringLiteral("2.5"));
    ed.newEntry();
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Cost, MarkUp, Quantity FROM Inventory WHERE Code='R1'"));
    QVERIFY(q.next());
    // With the unit at 100 the cost 10.75 is stored as 10, so it is taken down to the whole unit;
    // the nearest would be 11. The markup 1.35 and the quantity 2.5 are not money and keep their
    // decimals.
    QCOMPARE(q.value(0).toDouble(), 10.0);
    QCOMPARE(q.value(1).toDouble(), 1.35);
    QCOMPARE(q.value(2).toDouble(), 2.5);
}

// Changes an item's code, description and department in one save and follows the change into the
// invoice lines, current and archived. The second item, 11, has lines in both tables to show that
// the rename touches no others.
void VendWritesTest::saveRenamesLines()
{
    addItem(QStringLiteral("10"), QStringLiteral("BREAD"), 1);
    addItem(QStringLiteral("11"), QStringLiteral("MILK"), 2);
    // A table name cannot be bound as a parameter, so it is put into the statement with arg while
    // the values are bound.
    for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"})
        for (const char* code : {"10", "11"})
            sql(QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, Code, Department, "
                               "Description, Quantity, Category) "
                               "VALUES (?, 1, ?, 'A', 'OLD', 1, 'Inventory')")
                    .arg(QLatin1String(lines)),
                {QString::fromLatin1(code).toInt(), QString::fromLatin1(code)});

    Editor ed;
    open(ed);
    select(ed, QStringLiteral("10"));
    // Selecting the row has loaded the item into the fields. The save compares against these
    // loaded values, so the changes below are what the log reports.
    QCOMPARE(ed.CodeEdit->text(), QStringLiteral("10"));
    ed.CodeEdit->setText(QStringLiteral("b10"));
    ed.DescriptionEdit->setText(QStringLiteral("Loaf"));
    ed.DepartmentComboBox->setCurrentText(QStringLiteral("B"));
    ed.SellEdit->setText(QStringLiteral("12.5"));
    // Typed to be ignored: the quantity checked below is still 2, so a save does not write the
    // stock level.
    ed.StockLevelEdit->setText(QStringLiteral("99"));
    // Answer 0 accepts the confirmation; answer 1 declines it, as the refusal tests do.
    prompt->answerMessage(0);
    ed.updateEntry();
    QCOMPARE(prompt->shown().last().text,
             QStringLiteral("Confirm that you will update the highlighted entry\nBREAD, Code "
                            "10\nwith the values shown ?"));

    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Code, Description, Department, Quantity, Rank FROM Inventory "
                       "WHERE Description='LOAF'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("B10"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("B"));
    QCOMPARE(q.value(3).toDouble(), 2.0);
    // The rank is kept, so a renamed item stays at its place in the list.
    QCOMPARE(q.value(4).toInt(), 1);
    for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"}) {
        QSqlQuery l = Db::exec(QStringLiteral("SELECT Code, Department, Description FROM %1 "
                                              "ORDER BY Code")
                                   .arg(QLatin1String(lines)));
        // 11 sorts before B10, so the first row is the untouched line and the second the renamed
        // one. The three columns are run together: 11, A and OLD give 11AOLD.
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toString() + l.value(1).toString() + l.value(2).toString(),
                 QStringLiteral("11AOLD"));
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toString() + l.value(1).toString() + l.value(2).toString(),
                 QStringLiteral("B10BLOAF"));
    }
    // Both labels exist afterwards: the save adds one for B10 and leaves the one for 10.
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM Images WHERE Code IN ('10','B10')")).toInt(), 2);
    // The list row holds the stored texts; "12.5" for "12.50" is a change.
    QCOMPARE(log(), (QStringList{QStringLiteral("UPDATE BREAD : CODE WAS 10 NOW B10"),
                                 QStringLiteral("UPDATE BREAD : DEPARTMENT WAS A NOW B"),
                                 QStringLiteral("UPDATE BREAD : PRICE WAS 12.50 NOW 12.5")}));
    QTreeWidgetItem* r = row(ed, QStringLiteral("B10"));
    QVERIFY(r);
    QCOMPARE(r->text(2), QStringLiteral("LOAF"));
    QTRY_COMPARE(web->requests().size(), 1);
    QVERIFY(web->requests().first().line.contains("action=update"));

    // A second save after the lower-case code still finds the item.
    QCOMPARE(ed.CodeEdit->text(), QStringLiteral("B10"));
    ed.ReOrderEdit->setText(QStringLiteral("7"));
    prompt->answerMessage(0);
    ed.updateEntry();
    QCOMPARE(value(QStringLiteral("SELECT ReOrder FROM Inventory WHERE Code='B10'")).toDouble(),
             7.0);
    // The new reorder level is stored but not logged, so the log still holds the three lines of
    // the first save.
    QCOMPARE(log().size(), 3);
}

void VendWritesTest::saveLogsFlag_data()
{
    QTest::addColumn<QString>("column"); // the flag's column
    QTest::addColumn<bool>("was");
    QTest::addColumn<QString>("logged");
    QTest::newRow("tax 1 off") << "Tax1" << true << "UPDATE BREAD : TAX1 DISABLED";
    QTest::newRow("tax 1 on") << "Tax1" << false << "UPDATE BREAD : TAX1 ENABLED";
    QTest::newRow("tax 2 on") << "Tax2" << false << "UPDATE BREAD : TAX2 ENABLED";
    QTest::newRow("tax 2 off") << "Tax2" << true << "UPDATE BREAD : TAX2 DISABLED";
    QTest::newRow("returnable set") << "Returnable" << false << "UPDATE BREAD : RETURNABLE SET";
    QTest::newRow("returnable reset") << "Returnable" << true << "UPDATE BREAD : RETURNABLE RESET";
}

// A flag ticked or unticked is logged with the item's description, then
// the word for its new state.
void VendWritesTest::saveLogsFlag()
{
    QFETCH(QString, column);
    QFETCH(bool, was);
    QFETCH(QString, logged);
    // The set-up in init leaves the second tax without a name. It gets a rate and a name here,
    // before the utility is initialised again and the editor opens, for the rows that tick or
    // untick Tax2.
    sql(QStringLiteral("UPDATE SysInfo SET Tax2=0.05, Tax2Name='LEVY'"));
    QVERIFY(utils->initClass(false));
    addItem(QStringLiteral("10"), QStringLiteral("BREAD"), 1);
    // All three flags start at N and then the one under test is set, so a single box changes and
    // the log must hold exactly one line.
    sql(QStringLiteral("UPDATE Inventory SET Tax1='N', Tax2='N', Returnable='N'"));
    sql(QStringLiteral("UPDATE Inventory SET %1=?").arg(column),
        {QString::fromLatin1(was ? "Y" : "N")});
    Editor ed;
    open(ed);
    select(ed, QStringLiteral("10"));
    const QMap<QString, QCheckBox*> boxes = {{"Tax1", ed.Tax1CheckBox},
                                             {"Tax2", ed.Tax2CheckBox},
                                             {"Returnable", ed.ReturnableCheckBox}};
    QCheckBox* box = boxes.value(column);
    // Shows that the box was loaded from the item; without this, flipping it might change nothing
    // and the log check would fail for the wrong reason.
    QCOMPARE(box->isChecked(), was);
    box->setChecked(!was);
    prompt->answerMessage(0);
    ed.updateEntry();
    QCOMPARE(log(), QStringList{logged});
    QCOMPARE(value(QStringLiteral("SELECT %1 FROM Inventory").arg(column)).toString(),
             QLatin1String(was ? "N" : "Y"));
}

// Goes through the ways a save can end without storing, in one editor: nothing selected, declined,
// code taken, failure halfway, item gone. The steps build on each other, as the fields keep what
// the earlier ones typed.
void VendWritesTest::saveRefusedOrRolledBack()
{
    addItem(QStringLiteral("10"), QStringLiteral("BREAD"), 1);
    addItem(QStringLiteral("11"), QStringLiteral("MILK"), 2);
    Editor ed;
    open(ed);

    prompt->answerMessage();
    ed.updateEntry();
    QCOMPARE(prompt->shown().last().text, QStringLiteral("You must higlight an entry to modify"));

    select(ed, QStringLiteral("10"));
    // Two boxes follow each other, so two answers are queued in that order: the first declines the
    // confirmation, the second closes the notice.
    prompt->answerMessage(1);
    prompt->answerMessage();
    ed.updateEntry();
    QCOMPARE(prompt->shown().last().text, QStringLiteral("Operation cancelled"));

    // Another item's code: refused before anything is written.
    ed.CodeEdit->setText(QStringLiteral("11"));
    // Had the label been written before the code check, item 11 would now be labelled with this
    // text instead of MILK.
    ed.TouchEdit->setText(QStringLiteral("gone"));
    prompt->answerMessage(0);
    prompt->answerMessage();
    ed.updateEntry();
    QCOMPARE(prompt->shown().last().text,
             QStringLiteral("The product MILK is already allocated Code 11"));
    QCOMPARE(value(QStringLiteral("SELECT Label FROM Images WHERE Code='11'")).toString(),
             QStringLiteral("MILK"));

    // A failing rename leaves nothing behind.
    ed.CodeEdit->setText(QStringLiteral("12"));
    // Without the archive table the rename fails partway, after the save has been confirmed and
    // the code found free. The checks below then need every part undone: the item still at 10, no
    // label for 12, no log line, and the list row unchanged.
    sql(QStringLiteral("DROP TABLE InvoiceItemArchive"));
    prompt->answerMessage(0);
    prompt->answerMessage();
    ed.updateEntry();
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE Code='10'")).toInt(), 1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Images WHERE Code='12'")).toInt(), 0);
    QCOMPARE(log(), QStringList());
    QCOMPARE(row(ed, QStringLiteral("10"))->text(0), QStringLiteral("10"));

    // An item deleted elsewhere is reported gone.
    sql(QStringLiteral("DELETE FROM Inventory WHERE Code='10'"));
    // The code field still held 12 from the failed rename. The list still shows item 10, so the
    // save can be tried although its row has left the table.
    ed.CodeEdit->setText(QStringLiteral("10"));
    prompt->answerMessage(0);
    prompt->answerMessage();
    ed.updateEntry();
    QCOMPARE(prompt->shown().last().text,
             QStringLiteral("The item 10 is no longer in the catalogue"));
    // The label field still holds the text typed earlier, so an unchanged BREA shows that nothing
    // was stored for the missing item.
    QCOMPARE(value(QStringLiteral("SELECT Label FROM Images WHERE Code='10'")).toString(),
             QStringLiteral("BREA"));
    QCOMPARE(web->requests().size(), 0);
}

void VendWritesTest::deleteEntry()
{
    // A code with quotes in it. Joined into a statement as text it would read Code='X' OR 'A'='A',
    // which is true for every row; item 11 is there to show that just the one item goes.
    addItem(QStringLiteral("X' OR 'A'='A"), QStringLiteral("QUOTED"), 1);
    addItem(QStringLiteral("11"), QStringLiteral("MILK"), 2);
    Editor ed;
    open(ed);

    prompt->answerMessage();
    ed.ListView->clearSelection();
    // The current item and the selection are separate in Qt, so both are cleared to leave nothing
    // highlighted.
    ed.ListView->setCurrentItem(nullptr);
    ed.deleteEntry();
    QCOMPARE(prompt->shown().last().text, QStringLiteral("You must higlight an entry to delete"));

    select(ed, QStringLiteral("X' OR 'A'='A"));
    prompt->answerMessage(1);
    prompt->answerMessage();
    ed.deleteEntry();
    QCOMPARE(prompt->shown().last().text, QStringLiteral("Operation cancelled"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 2);

    prompt->answerMessage(0);
    ed.deleteEntry();
    QCOMPARE(value(QStringLiteral("SELECT Code FROM Inventory")).toString(), QStringLiteral("11"));
    // The label goes with the item, and the label of the other item stays.
    QCOMPARE(value(QStringLiteral("SELECT Code FROM Images")).toString(), QStringLiteral("11"));
    QCOMPARE(log(), QStringList{QStringLiteral("DELETED QUOTED")});
    QCOMPARE(ed.ListView->topLevelItemCount() - (row(ed, QStringLiteral("11")) ? 1 : 0),
             ed.ListView->topLevelItemCount() - 1);
    QVERIFY(!row(ed, QStringLiteral("X' OR 'A'='A")));
}

void VendWritesTest::rank_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("neighbour"); // empty: either of two that share a rank
    QTest::newRow("up") << "No Filter"
                        << "C" << true << "B";
    QTest::newRow("down") << "No Filter"
                          << "B" << false << "C";
    // B is in department B, so with the filter on A the row above C is A. The two swap ranks 5 and
    // 3, and B keeps 4 between them.
    QTest::newRow("filtered neighbour") << "A"
                                        << "C" << true << "A";
    // A and D both hold rank 3, and the order of the two in the list is not fixed, so the test
    // takes whichever stands above B.
    QTest::newRow("shared rank") << "No Filter"
                                 << "B" << true << "";
}

void VendWritesTest::rank()
{
    QFETCH(QString, filter);
    QFETCH(QString, moved);
    QFETCH(bool, up);
    QFETCH(QString, neighbour);
    // A, B, C at ranks 3, 4, 5, B in department B; D shares A's rank.
    addItem(QStringLiteral("A"), QStringLiteral("ITEM A"), 3);
    addItem(QStringLiteral("B"), QStringLiteral("ITEM B"), 4, QStringLiteral("B"));
    addItem(QStringLiteral("C"), QStringLiteral("ITEM C"), 5);
    addItem(QStringLiteral("D"), QStringLiteral("ITEM D"), 3, QStringLiteral("B"));
    // Reads all the ranks from the table by code, so one comparison covers the two items that swap
    // and those that must not change.
    auto ranks = [this] {
        QMap<QString, int> byCode;
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Code, Rank FROM Inventory"));
        while (q.next())
            byCode[q.value(0).toString()] = q.value(1).toInt();
        return byCode;
    };
    Editor ed;
    open(ed);
    ed.groupBox1->setChecked(true);
    ed.comboBox3->setCurrentText(filter);
    // The list is loaded again with the filter in place, and the row is selected after that, since
    // a selection made earlier would belong to the old rows.
    ed.selectTable(QStringLiteral("Inventory"));
    select(ed, moved);
    // The row shown next to the moved one, hidden rows passed over.
    QTreeWidgetItem* other = nullptr;
    // Starts one row above or below the current one and keeps going that way until a visible row
    // is found or the list ends. The result decides which two ranks are expected to swap.
    for (int i = ed.ListView->indexOfTopLevelItem(ed.ListView->currentItem()) + (up ? -1 : 1);
         !other && i >= 0 && i < ed.ListView->topLevelItemCount(); i += up ? -1 : 1)
        if (!ed.ListView->topLevelItem(i)->isHidden())
            other = ed.ListView->topLevelItem(i);
    QVERIFY(other);
    if (!neighbour.isEmpty())
        QCOMPARE(other->text(0), neighbour);
    else
        QVERIFY(other->text(0) == QLatin1String("A") || other->text(0) == QLatin1String("D"));

    // Read before the move, then swapped by hand: for C moved up without a filter, B 4 and C 5
    // become B 5 and C 4, while A and D stay at 3.
    QMap<QString, int> expected = ranks();
    std::swap(expected[moved], expected[other->text(0)]);
    up ? ed.rankUp() : ed.rankDown();
    QCOMPARE(ranks(), expected);
    // One line, for the item that was moved; the neighbour whose rank changed too is not logged.
    QCOMPARE(log(), QStringList{QStringLiteral("UPDATE ITEM ") + moved});
    // The moved item stays current, so the user can move it again without selecting it anew.
    QCOMPARE(ed.ListView->currentItem()->text(0), moved);
}

// With two items, A is at the top and B at the bottom, so either move has no neighbour to swap
// with. It must end in a message and leave no log line.
void VendWritesTest::rankRefused()
{
    addItem(QStringLiteral("A"), QStringLiteral("ITEM A"), 1);
    addItem(QStringLiteral("B"), QStringLiteral("ITEM B"), 2);
    Editor ed;
    open(ed);
    ed.groupBox1->setChecked(true);
    select(ed, QStringLiteral("A"));
    prompt->answerMessage();
    ed.rankUp();
    QCOMPARE(prompt->shown().last().text,
             QStringLiteral("Selected item is already at top of ranking"));
    select(ed, QStringLiteral("B"));
    prompt->answerMessage();
    ed.rankDown();
    QCOMPARE(prompt->shown().last().text,
             QStringLiteral("Selected item is already at bottom of ranking"));
    QCOMPARE(log(), QStringList());
}

// The level is what was received less what was sold. Here the received lines carry no code and are
// matched by description, while the sold lines are matched by code; decoys on both sides would
// change the result if they were counted.
void VendWritesTest::recount()
{
    addItem(QStringLiteral("10"), QStringLiteral("BREAD"), 1);
    addItem(QStringLiteral("11"), QStringLiteral("MILK"), 2);
    // Received under the description, whatever the code.
    for (double qty : {10.0, 5.5})
        sql(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, Description) "
                           "VALUES (1, ?, 'BREAD')"),
            {qty});
    // The description contains BREAD without being equal to it. Were it counted, the result would
    // be 100 too high.
    sql(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, Description) "
                       "VALUES (1, 100, 'OLD BREAD')"));
    // Invoice number, posting, archived line, quantity: counted or not.
    struct Line
    {
        int invoice;
        const char* posting;
        const char* journal;
        // Chooses the table for the item line, while journal names the table for the posting; in
        // the rows below both are archived or neither is.
        bool archived;
        double qty;
    } lines[] = {
        {1, nullptr, "Journal", false, 2},    // pending: counts
        {2, "Q", "Journal", false, 3},        // quote: no
        {3, "VI", "JournalArchive", true, 4}, // voided, archived: no
        {4, "RF", "Journal", false, -1},      // refund: counts
        {5, "I", "JournalArchive", true, 1},  // archived invoice: counts
        {6, "R", "Journal", false, 0.5},      // a receipt 6 beside invoice 6: counts
    };
    for (const Line& l : lines) {
        sql(QStringLiteral("INSERT INTO %1 (MyNumber, InvoiceNumber, Code, Description, Quantity, "
                           "Category) VALUES (?, ?, '10', 'BREAD', ?, 'Inventory')")
                .arg(l.archived ? QStringLiteral("InvoiceItemArchive")
                                : QStringLiteral("InvoiceItem")),
            {l.invoice, l.invoice, l.qty});
        // A line without a posting gets no journal row at all, which is what makes it pending.
        if (l.posting)
            sql(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyNumber) "
                               "VALUES (1, ?, ?)")
                    .arg(QLatin1String(l.journal)),
                {QString::fromLatin1(l.posting), l.invoice});
    }
    // The description matches but the code is another item's. Counting it would take 50 more off
    // and give -37 instead of 13.
    sql(QStringLiteral("INSERT INTO InvoiceItem (MyNumber, InvoiceNumber, Code, Description, "
                       "Quantity, Category) VALUES (7, 7, '11', 'BREAD', 50, 'Inventory')"));

    Editor ed;
    open(ed);
    select(ed, QStringLiteral("10"));
    // Declined first: the quantity must still be the 2 it was stored with, not yet the recounted
    // level.
    prompt->answerMessage(1);
    ed.stockLevelFix();
    QCOMPARE(value(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='10'")).toDouble(),
             2.0);

    prompt->answerMessage(0);
    ed.stockLevelFix();
    // 15.5 received less 2 - 1 + 1 + 0.5 sold.
    QCOMPARE(value(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='10'")).toDouble(),
             13.0);
    // The new level appears in the field and in the list, column 8, without the item being loaded
    // again, with three decimals.
    QCOMPARE(ed.StockLevelEdit->text(), QStringLiteral("13.000"));
    QCOMPARE(row(ed, QStringLiteral("10"))->text(8), QStringLiteral("13.000"));
    QCOMPARE(value(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='11'")).toDouble(),
             2.0);
    QTRY_COMPARE(web->requests().size(), 1);
}

void VendWritesTest::recountByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("level");
    // Matching by description alone would give both BREAD items 10. By code they get 6 and 4, and
    // CAKE gets 3 from the line without a code plus 1 from its own, which makes 4. Nothing is sold
    // here, so the level equals what was received.
    QTest::newRow("first of a shared description") << "10" << 6.0;
    QTest::newRow("second of a shared description") << "12" << 4.0;
    QTest::newRow("an opening line without a code") << "13" << 4.0;
}

// Receiving books stock by code: two items sharing a description each
// count their own lines; an opening-stock line written without a code
// counts by its description.
void VendWritesTest::recountByCode()
{
    QFETCH(QString, code);
    QFETCH(double, level);
    addItem(QStringLiteral("10"), QStringLiteral("BREAD"), 1);
    addItem(QStringLiteral("12"), QStringLiteral("BREAD"), 2);
    addItem(QStringLiteral("13"), QStringLiteral("CAKE"), 3);
    const std::tuple<const char*, int, const char*> traces[] = {
        {"10", 6, "BREAD"}, {"12", 4, "BREAD"}, {"", 3, "CAKE"}, {"13", 1, "CAKE"}};
    // Unlike in recount, the Code column is written for all the lines, with an empty text in the
    // one that stands for a line without a code.
    for (const auto& [traced, qty, description] : traces)
        sql(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Code, Quantity, Description) "
                           "VALUES (1, ?, ?, ?)"),
            {QString::fromLatin1(traced), qty, QString::fromLatin1(description)});

    Editor ed;
    open(ed);
    select(ed, code);
    prompt->answerMessage(0);
    ed.stockLevelFix();
    QCOMPARE(
        value(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"), {code}).toDouble(),
        level);
}

void VendWritesTest::recountFailed()
{
    addItem(QStringLiteral("10"), QStringLiteral("BREAD"), 1);
    Editor ed;
    open(ed);
    select(ed, QStringLiteral("10"));
    // Dropped after the editor has opened and the row is selected, so the failure falls inside the
    // recount.
    sql(QStringLiteral("DROP TABLE StockTraceItem"));
    prompt->answerMessage(0);
    prompt->answerMessage();
    ed.stockLevelFix();
    // Both queued answers were used: one for the confirmation, one for the message about the
    // failure.
    QCOMPARE(prompt->pending(), 0);
    QCOMPARE(ed.StockLevelEdit->text(), QStringLiteral("2.000"));
    QCOMPARE(row(ed, QStringLiteral("10"))->text(8), QStringLiteral("2.000"));

    // The table is free for another till.
    {
        // The update would fail if the recount had ended with its transaction still open and the
        // table locked. As in newStored, the block lets go of the connection before it is removed.
        QSqlDatabase other =
            QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("other"));
        QVERIFY(other.open());
        QVERIFY(
            !Db::exec(QStringLiteral("UPDATE Inventory SET Quantity=3 WHERE Code='10'"), {}, other)
                 .lastError()
                 .isValid());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // An item that matches nothing changes nothing and shows nothing new.
    ed.DescriptionEdit->setText(QStringLiteral("NOBODY"));
    // Created again, empty, so that this recount can run and finds no lines, instead of failing
    // like the one before.
    sql(QStringLiteral("CREATE TABLE StockTraceItem (TraceNumber INTEGER, Quantity DECIMAL(12,3), "
                       "Description VARCHAR(255), Code VARCHAR(13))"));
    prompt->answerMessage(0);
    ed.stockLevelFix();
    // The other connection has just set the stored quantity to 3. The field still shows the loaded
    // 2.000, so this recount did not refresh it either.
    QCOMPARE(ed.StockLevelEdit->text(), QStringLiteral("2.000"));
    // Updates go out in order: the marker is the first to arrive.
    utils->onlineUpdate(QStringLiteral("10"), true);
    QTRY_COMPARE(web->requests().size(), 1);
    QVERIFY(web->requests().first().line.contains("action=insert"));
}

void VendWritesTest::recountShowsQuantity_data()
{
    QTest::addColumn<int>("unit"); // the cash rounding unit
    QTest::addColumn<double>("received");
    QTest::addColumn<QString>("shown");
    // 1.495 has a third decimal that matters: shown as money it would lose it, and with the unit
    // at 100 it would be cut to a whole number.
    QTest::newRow("weighed") << 0 << 1.495 << "1.495";
    QTest::newRow("weighed, whole cash units") << 100 << 1.495 << "1.495";
    QTest::newRow("whole, whole cash units") << 100 << 13.0 << "13.000";
}

// The recounted level shows as a loaded one does: three decimals, whatever
// the cash rounding unit.
void VendWritesTest::recountShowsQuantity()
{
    QFETCH(int, unit);
    QFETCH(double, received);
    QFETCH(QString, shown);
    // Set before the editor is opened, and followed by initClass, so that the recount runs with
    // this unit.
    sql(QStringLiteral("UPDATE SysInfo SET Rounding=?"), {unit});
    QVERIFY(utils->initClass(false));
    addItem(QStringLiteral("10"), QStringLiteral("CHEESE"), 1);
    // The one received line, with no sales, so the level must become this quantity in place of the
    // 2 from addItem.
    sql(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Code, Quantity, Description) "
                       "VALUES (1, '10', ?, 'CHEESE')"),
        {received});
    Editor ed;
    open(ed);
    select(ed, QStringLiteral("10"));
    prompt->answerMessage(0);
    ed.stockLevelFix();
    QCOMPARE(ed.StockLevelEdit->text(), shown);
    QCOMPARE(row(ed, QStringLiteral("10"))->text(8), shown);

    // A second editor loads the item from the database, so the same text there shows that the
    // stored quantity kept its decimals and not just the first editor's display.
    Editor reloaded;
    open(reloaded);
    select(reloaded, QStringLiteral("10"));
    QCOMPARE(row(reloaded, QStringLiteral("10"))->text(8), shown);
    QTRY_COMPARE(web->requests().size(), 1);
}

// Makes the application object the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(VendWritesTest)
#include "tst_vendwrites.moc"
