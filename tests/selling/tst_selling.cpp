/*
 * Drives a Sales window against a database filled afresh before each test and data row, and checks
 * what the cashier sees and what the sale keeps. Most tests open a till, look up an item with
 * scanItem, change the editor's fields, press the add or remove button, and read the result back
 * from the list, the labels and the Actions log. Tests and till share the fixture's database,
 * settings, clock and scripted prompt. Anything the till reads when it is built must therefore be
 * written before openTill, and a message box must have its answer queued before the step that
 * raises it.
 */
#include "ClientLookup.h"
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "HkListView.h"
#include "SaleEditor.h"
#include "SaleRecording.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QClipboard>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Selling on the till window over a small catalogue: the item lookup, the
// item editor, the sold lines with their deposits and totals, and the note
// lines.
class SellingTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data, and runs it once for
    // each row that one adds. The _data slots, init and cleanup are not run as tests of their own.
    void lookups_data();
    void lookups();
    void lookupShowsItem();
    void barcodeValueKeptWhileEditing();
    void secondReturnAddsLoadedHit();
    void choosingAHit();
    void patternOffersItsMatches();
    void priceTierAndBandDiscount_data();
    void priceTierAndBandDiscount();
    void bandDiscountInOtherLanguage();
    void bandNeedsDiscountRight();
    void clearDropsClientTerms();
    void controlsDroppedFromTextField();
    void textsTakeTheirColumns();
    void stockLevels_data();
    void stockLevels();
    void pendingRefundBlocksLookup();
    void noteCategoryIgnoresReturn();

    void editor_data();
    void editor();
    void typedTotalGivesBackTotal();
    void weighedLineAmounts_data();
    void weighedLineAmounts();
    void categorySwitch();

    void depositLine();
    void returnedDeposit();
    void linePlacement();
    void refusals_data();
    void refusals();
    void unvalidatedItem_data();
    void unvalidatedItem();
    void returnInQuantityWithoutPrice();
    void strictStock_data();
    void strictStock();
    void runningTotal_data();
    void runningTotal();
    void lineDate();
    void takeBack_data();
    void takeBack();
    void takeBackOnlyLine();
    void takeBackUnitCost_data();
    void takeBackUnitCost();
    void takeBackItemNoLongerInCatalogue();
    void takeBackReturnedDeposit();

    void noteLine();
    void emptyNoteRefused();
    void noteBlocks_data();
    void noteBlocks();
    void noteLooksLikeMarkup();

    void tillKeysBeforeFieldKeys_data();
    void tillKeysBeforeFieldKeys();
    void fieldKeepsKeyTheTillLeaves();

private:
    std::unique_ptr<Sales> openTill();
    void catalogue();
    static void call(Sales& till, const char* slot);
    static void categoryChanged(Sales& till, int index);
    static void sell(Sales& till, const QString& text,
                     const QString& quantity = QStringLiteral("1"));
    static void addNote(Sales& till, int category, const QString& text);
    static QStringList row(const Sales& till, int index);
    static QStringList hitList(const Sales& till);
};

// Qt Test calls this before each test function and again before each data row, so a test may
// delete items or change SysInfo without harm to the next. The catalogue also writes the tier
// names and discounts to SysInfo, and it comes before newUtility so that these settings are
// already in the table.
void SellingTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop(true);
    catalogue();
    newUtility();
}

void SellingTest::cleanup()
{
    closeShop();
}

// Two tiers and a band discount on bread; a returnable bottle; stock-
// controlled milk, eggs and old stock; items behind in-store barcodes.
void SellingTest::catalogue()
{
    // One row of the Inventory table. The three prices are the base price and those of tiers 1 and
    // 2, and cost is for one unit. A toQuantity of 1 marks an item whose stock is controlled:
    // stockLevels and strictStock count on that, and on 0 for BREAD. The letters in bands are the
    // discount bands the item allows.
    struct Item
    {
        const char* code;
        const char* description;
        const char* uom;
        double price, tier1, tier2, cost, quantity, reOrder, toQuantity;
        const char* tax1;
        const char* returnable;
        double deposit;
        int dtr;
        const char* bands;
    };
    // The figures are chosen for their edges. MILK has stock equal to its re-order level, EGGS has
    // none, and OLD is below zero but above its re-order level of -5. The codes 2012345 and 01234
    // both fit inside one 13-digit barcode. Changing a figure here changes expected values in many
    // tests below.
    const Item items[] = {
        {"BREAD", "White Bread", "EACH", 10, 9, 8, 6, 0, 0, 0, "Y", "N", 0, 0, "AB"},
        {"WINE", "White Wine", "BOTTLE", 80, 75, 70, 50, 0, 0, 0, "Y", "N", 0, 0, ""},
        {"BOTTLE", "Soda Bottle 2L", "EACH", 15, 14, 13, 9, 10, 2, 1, "Y", "Y", 2, 30, ""},
        {"CAN", "Soda Can", "EACH", 6, 6, 6, 4, 0, 0, 0, "N", "N", 0, 0, ""},
        {"MILK", "Fresh Milk", "LITRE", 2.5, 2.5, 2.5, 1.5, 5, 5, 1, "N", "N", 0, 0, ""},
        {"EGGS", "Free Range Eggs", "DOZEN", 30, 30, 30, 20, 0, 2, 1, "N", "N", 0, 0, ""},
        {"OLD", "Old Stock", "EACH", 1, 1, 1, 1, -3, -5, 1, "N", "N", 0, 0, ""},
        {"2012345", "Deli Salad", "KG", 0, 0, 0, 0, 0, 0, 0, "Y", "N", 0, 0, ""},
        {"01234", "Loose Apples", "KG", 4.99, 4.5, 4, 2, 0, 0, 0, "N", "N", 0, 0, ""},
        {"4006381333931", "Pen Blue", "EACH", 7.5, 7.5, 7.5, 3, 0, 0, 0, "Y", "N", 0, 0, ""},
    };
    // The values are bound by position, so their order has to follow the column list in the
    // statement. Descriptions are stored in capitals, which is why the tests expect WHITE BREAD
    // and not White Bread.
    for (const Item& i : items)
        sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                           "Price, Tier1Price, Tier2Price, Cost, Quantity, ReOrder, ToQuantity, "
                           "Tax1, Tax2, Returnable, Deposit, DTR, Discount) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(i.code), QStringLiteral("SHOP"),
             QString::fromLatin1(i.description).toUpper(), QString::fromLatin1(i.uom), i.price,
             i.tier1, i.tier2, i.cost, i.quantity, i.reOrder, i.toQuantity,
             QString::fromLatin1(i.tax1), QStringLiteral("N"), QString::fromLatin1(i.returnable),
             i.deposit, i.dtr, QString::fromLatin1(i.bands)});
    // Band A gives 10 % at the base price but 5 % at tier 1, so a test can tell which of the two
    // was used. No discount is set here for tier 2, and priceTierAndBandDiscount expects 0 for it.
    sql(QStringLiteral("UPDATE SysInfo SET Tier1Name=?, Tier2Name=?, BaseDiscA=?, BaseDiscB=?, "
                       "Tier1DiscA=?"),
        {QStringLiteral("Trade"), QStringLiteral("Staff"), 10, 12.5, 5});
}

// The till as a cashier finds it on the item page of a cleared sale.
std::unique_ptr<Sales> SellingTest::openTill()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    showItemPage(*till);
    return till;
}

// Invokes a slot by its name, so a misspelt name shows up only at run time, when invokeMethod
// returns false. QVERIFY in a helper leaves just the helper: the test is marked as failed, yet the
// caller carries on with its next line.
void SellingTest::call(Sales& till, const char* slot)
{
    QVERIFY(QMetaObject::invokeMethod(&till, slot));
}

// Does what a choice by the cashier would do. A change of index made in code does not emit
// QComboBox's activated signal, so the slot is invoked by hand. The box is set first, so that its
// index and the slot's argument agree.
void SellingTest::categoryChanged(Sales& till, int index)
{
    till.TypeComboBox->setCurrentIndex(index);
    QVERIFY(QMetaObject::invokeMethod(&till, "categoryChanged", Q_ARG(int, index)));
}

// An item found and added at once.
void SellingTest::sell(Sales& till, const QString& text, const QString& quantity)
{
    // With qtyCheck on, an exact code is loaded and not added, which leaves time to set the
    // quantity. With it off, the scan would already add the item at quantity 1 and the click below
    // would come on top of that. The till's own setting is put back straight after the scan.
    const bool check = till.qtyCheck;
    till.qtyCheck = true;
    scanItem(till, text);
    till.qtyCheck = check;
    till.QuantityEdit->setText(quantity);
    QTest::mouseClick(till.AddButton, Qt::LeftButton);
}

// Leaves the till in the note category, where a Return in the item field looks nothing up. A test
// that sells an item afterwards has to switch back with categoryChanged(till, 0) first, as
// noteBlocks does.
void SellingTest::addNote(Sales& till, int category, const QString& text)
{
    categoryChanged(till, category);
    till.NotesEdit->setPlainText(text);
    QTest::mouseClick(till.AddButton, Qt::LeftButton);
}

// Copies the texts of one line in the order of Sales::LineField, so at(1) is the description and
// at(3) the amount. For an index outside the list topLevelItem gives null and the result is empty;
// calling at() on that would stop the program, so tests check the number of lines first.
QStringList SellingTest::row(const Sales& till, int index)
{
    QStringList fields;
    if (const QTreeWidgetItem* r = till.VendListView->topLevelItem(index)) {
        for (int field = 0; field < Sales::LineField::Count; ++field)
            fields << r->text(field);
    }
    return fields;
}

QStringList SellingTest::hitList(const Sales& till)
{
    QStringList entries;
    for (int i = 0; i < till.ItemComboBox->count(); ++i)
        entries << till.ItemComboBox->itemText(i);
    return entries;
}

// ---------------------------------------------------------------- lookup

void SellingTest::lookups_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("remove"); // a code taken out of the catalogue first
    QTest::addColumn<bool>("qtyCheck");
    QTest::addColumn<bool>("depositMode");
    QTest::addColumn<QString>("added");    // description of the line added, none when empty
    // When added is not empty, lookups() compares only the description and the amount and then
    // returns. The hits, price, quantity and validated columns of such a row are there to fill it
    // and are not checked.
    QTest::addColumn<QString>("amount");   // its amount
    QTest::addColumn<QStringList>("hits"); // the list when nothing was added
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("validated");
    QTest::addColumn<QString>("warning");

    const QStringList none;
    // The typed code is in small letters, so this also shows that case does not matter in a code.
    // An exact code with qtyCheck off needs no further key: the line appears at once.
    QTest::newRow("exact code, added at once") << "bread"
                                               << "" << false << false << "WHITE BREAD"
                                               << "10.00" << none << ""
                                               << "1" << false << "";
    QTest::newRow("exact code, focus to the quantity")
        << "BREAD"
        << "" << true << false << ""
        << "" << QStringList{"WHITE BREAD"} << "10.00"
        << "1" << true << "";
    // A description, even a complete one, is only loaded, although qtyCheck is off as in the row
    // above that adds at once. It takes a second Return to sell it, see secondReturnAddsLoadedHit.
    QTest::newRow("exact description, loaded only") << "white bread"
                                                    << "" << false << false << ""
                                                    << "" << QStringList{"WHITE BREAD"} << "10.00"
                                                    << "1" << true << "";
    // Several hits are all listed, but the first one is loaded straight away, so the price is that
    // of WHITE BREAD and validated is already true.
    QTest::newRow("description start") << "WHITE"
                                       << "" << false << false << ""
                                       << "" << QStringList{"WHITE BREAD", "WHITE WINE"} << "10.00"
                                       << "1" << true << "";
    QTest::newRow("word start") << "WIN"
                                << "" << false << false << ""
                                << "" << QStringList{"WHITE WINE"} << "80.00"
                                << "1" << true << "";
    QTest::newRow("part of a description") << "EAD"
                                           << "" << false << false << ""
                                           << "" << QStringList{"WHITE BREAD"} << "10.00"
                                           << "1" << true << "";
    // A barcode that is itself a code in the catalogue is not taken apart for a price or a weight.
    // The amount is the catalogue's 7.50.
    QTest::newRow("13 characters equal to a code") << "4006381333931"
                                                   << "" << false << false << "PEN BLUE"
                                                   << "7.50" << none << ""
                                                   << "1" << false << "";
    // The first seven digits are the code 2012345 and the next five, 01250, are the price 12.50.
    // Digits two to six also read 01234, the code of the weighed apples, so that item is removed
    // to leave one reading.
    QTest::newRow("priced barcode") << "2012345012508"
                                    << "01234" << false << false << "DELI SALAD"
                                    << "12.50" << none << ""
                                    << "1" << false << "";
    // The same barcode with the other item removed. Digits two to six give 01234, and 01250 is now
    // a weight of 1.250. The amount is 4.99 x 1.250 = 6.2375, rounded to 6.24.
    QTest::newRow("weighed barcode, added") << "2012345012508"
                                            << "2012345" << false << false << "LOOSE APPLES"
                                            << "6.24" << none << ""
                                            << "1" << false << "";
    // Stopping at the quantity shows both parts of the sum: the unit price stays the catalogue's
    // 4.99 and the weight goes into the quantity with three decimals.
    QTest::newRow("weighed barcode, focus to the quantity")
        << "2012345012508"
        << "2012345" << true << false << ""
        << "" << QStringList{"LOOSE APPLES"} << "4.99"
        << "1.250" << true << "";
    // A short unknown number raises a message box, while unknown text and unknown 13-digit numbers
    // do not. That is why this is the only row with a warning, and the only one for which an
    // answer is queued.
    QTest::newRow("unknown number") << "12345"
                                    << "" << false << false << ""
                                    << "" << none << "0.00"
                                    << "1" << false << "Inventory item not found";
    // The price read from the barcode stays in the editor although no item was found. The row has
    // qtyCheck on, and at 13 digits lookups() also expects the focus in the quantity.
    QTest::newRow("unknown 13 digits: a beep only") << "2999999012508"
                                                    << "" << true << false << ""
                                                    << "" << none << "12.50"
                                                    << "1" << false << "";
    QTest::newRow("unknown text: a beep only") << "NOTHING LIKE IT"
                                               << "" << false << false << ""
                                               << "" << none << "0.00"
                                               << "1" << false << "";
    QTest::newRow("both kinds of soda")
        << "SODA"
        << "" << false << false << ""
        << "" << QStringList{"SODA BOTTLE 2L", "SODA CAN"} << "15.00"
        << "1" << true << "";
    // SODA CAN has the same first word but is not returnable, so it is left out of the list. The
    // price is 0.00 because only the deposit is handed back, not the price of the item.
    QTest::newRow("deposit mode finds returnables only")
        << "SODA"
        << "" << false << true << ""
        << "" << QStringList{"SODA BOTTLE 2L"} << "0.00"
        << "1" << true << "";
    QTest::newRow("deposit mode, a code not returnable") << "CAN"
                                                         << "" << false << true << ""
                                                         << "" << none << "0.00"
                                                         << "1" << false << "";
    // Bringing back one bottle gives its deposit of 2.00 as a negative amount, and the description
    // gets the prefix RET: in place of a sale line.
    QTest::newRow("deposit mode, exact code added") << "BOTTLE"
                                                    << "" << false << true << "RET:SODA BOTTLE 2L"
                                                    << "-2.00" << none << ""
                                                    << "1" << false << "";
}

void SellingTest::lookups()
{
    QFETCH(QString, typed);
    QFETCH(QString, remove);
    QFETCH(bool, qtyCheck);
    QFETCH(bool, depositMode);
    QFETCH(QString, added);
    QFETCH(QString, amount);
    QFETCH(QStringList, hits);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(bool, validated);
    QFETCH(QString, warning);

    if (!remove.isEmpty())
        sql(QStringLiteral("DELETE FROM Inventory WHERE Code=?"), {remove});
    auto till = openTill();
    till->qtyCheck = qtyCheck;
    till->depositCheckBox->setChecked(depositMode);
    // The answer has to be waiting before the scan, because the message box comes up inside
    // scanItem. Rows that expect no message queue none.
    if (!warning.isEmpty())
        prompt->answerMessage();
    scanItem(*till, typed);

    if (!warning.isEmpty()) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Error"));
        QCOMPARE(prompt->lastText(), warning);
    }
    QCOMPARE(till->VendListView->topLevelItemCount(), added.isEmpty() ? 0 : 1);
    if (!added.isEmpty()) {
        QCOMPARE(row(*till, 0).at(1), added);
        QCOMPARE(row(*till, 0).at(3), amount);
        // After an item has been added the focus is back in the item field, so the next one can be
        // scanned without touching the mouse.
        QVERIFY(till->ItemComboBox->hasFocus());
        return;
    }
    QCOMPARE(hitList(*till), hits);
    // value(0) gives an empty string for an empty list, so the same comparison covers both cases:
    // the first hit stands in the field, or the field is empty when nothing was found.
    QCOMPARE(till->tw->text(), hits.value(0));
    QCOMPARE(till->PriceEdit->text(), price);
    QCOMPARE(till->QuantityEdit->text(), quantity);
    QCOMPARE(till->validated, validated);
    // Only an exact code or a 13-digit number moves the focus to the quantity. A hit by
    // description leaves it where it is, whatever qtyCheck says. BREAD is the one short code among
    // the rows that come this far with qtyCheck on.
    const bool exact = typed.toUpper() == QStringLiteral("BREAD") || typed.size() == 13;
    QCOMPARE(till->QuantityEdit->hasFocus(), qtyCheck && exact);
}

// Everything a loaded item puts into the editor.
void SellingTest::lookupShowsItem()
{
    // BOTTLE is used because it fills every part of the editor: tax, deposit, stock and unit.
    // qtyCheck keeps it there, as otherwise the exact code would be added and the editor cleared
    // before anything could be compared.
    auto till = openTill();
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BOTTLE"));
    QVERIFY(till->validated);
    QCOMPARE(till->itemCode, QStringLiteral("BOTTLE"));
    QCOMPARE(till->codeLabel->text(), QStringLiteral("BOTTLE"));
    QCOMPARE(till->uomLabel->text(), QStringLiteral("EACH"));
    QCOMPARE(till->unitOfMeasure, QStringLiteral("EACH"));
    QCOMPARE(till->Department, QStringLiteral("SHOP"));
    QCOMPARE(till->itemCost, 9.0);
    QVERIFY(till->returnable);
    QCOMPARE(till->DTR, QStringLiteral("30"));
    QCOMPARE(till->Deposit, QStringLiteral("2.00"));
    QCOMPARE(till->depositLabel->text(), QStringLiteral("2.00"));
    QVERIFY(till->tax1_tb->isChecked());
    QVERIFY(!till->tax2_tb->isChecked());
    QCOMPARE(till->LessEdit->text(), QStringLiteral("0.0"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("15.00"));
    // The editor's total carries the deposit.
    QCOMPARE(till->TotalEdit->text(), QStringLiteral("17.00"));
    // The quantity is selected, so the first digit typed replaces the 1 and is not put behind it.
    QVERIFY(!till->QuantityEdit->selectedText().isEmpty());

    // An item that is not returnable shows no deposit.
    scanItem(*till, QStringLiteral("CAN"));
    QCOMPARE(till->depositLabel->text(), QString());
    QCOMPARE(till->Deposit, QStringLiteral("0.00"));
    QVERIFY(!till->returnable);
    QVERIFY(!till->tax1_tb->isChecked());
}

// Editing the item field after a barcode keeps its weight or price.
void SellingTest::barcodeValueKeptWhileEditing()
{
    auto till = openTill();
    till->qtyCheck = true;
    // The first seven digits, 2012347, are no code in this catalogue, so no item has to be
    // removed. Digits two to six find 01234, and 01250 gives the weight 1.250.
    scanItem(*till, QStringLiteral("2012347012508"));
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("1.250"));
    QVERIFY(till->barQuantity);
    // With qtyCheck on the lookup has moved the focus on to the quantity. It is put back into the
    // item field, as when a cashier returns there to correct the text.
    till->ItemComboBox->setFocus();
    till->tw->setText(QString());
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("1.250"));
    QCOMPARE(till->PriceEdit->text(), QString());
    QVERIFY(!till->validated);

    // Without 01234 the next barcode can only be the priced 2012345. It also has to replace the
    // mark left by the weighed one: barPrice is set and barQuantity is off again.
    sql(QStringLiteral("DELETE FROM Inventory WHERE Code=?"), {QStringLiteral("01234")});
    scanItem(*till, QStringLiteral("2012345012508"));
    QVERIFY(till->barPrice);
    QVERIFY(!till->barQuantity);
    till->ItemComboBox->setFocus();
    till->tw->setText(QStringLiteral("X"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("12.50"));
    // Without a barcode weight an emptied field resets the quantity.
    till->tw->setText(QString());
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("1"));

    // A Return on an empty field only clears the barcode marks.
    scanItem(*till, QString());
    QVERIFY(!till->barPrice);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
}

// A hit found by description is added by a second Return on the unchanged
// field; the field's clean-up forgets it as soon as the cashier types.
void SellingTest::secondReturnAddsLoadedHit()
{
    auto till = openTill();
    // WIN is the start of a word and not a code, so the first Return loads the item and adds
    // nothing, even with qtyCheck off.
    scanItem(*till, QStringLiteral("WIN"));
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QVERIFY(till->validated);
    QTest::keyClick(till->ItemComboBox, Qt::Key_Return);
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    QCOMPARE(row(*till, 0).at(1), QStringLiteral("WHITE WINE"));

    scanItem(*till, QStringLiteral("WHITE"));
    // One Backspace in the loaded description is enough to drop the item: validated goes off and
    // the code and total are emptied. Otherwise an item could be sold under a text that no longer
    // belongs to it.
    QTest::keyClick(till->ItemComboBox, Qt::Key_Backspace);
    QVERIFY(!till->validated);
    QCOMPARE(till->TotalEdit->text(), QString());
    QCOMPARE(till->codeLabel->text(), QString());
}

void SellingTest::choosingAHit()
{
    auto till = openTill();
    scanItem(*till, QStringLiteral("WHITE"));
    QCOMPARE(till->itemCode, QStringLiteral("BREAD"));
    till->ItemComboBox->setCurrentIndex(1);
    // Setting the index in code does not emit textActivated, the signal sent when a user picks an
    // entry, so the test emits it. Without this line the second hit would only be displayed and
    // not loaded.
    emit till->ItemComboBox->textActivated(till->ItemComboBox->currentText());
    QCOMPARE(till->itemCode, QStringLiteral("WINE"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("80.00"));
    // Chosen from the list, the deposit always shows.
    QCOMPARE(till->depositLabel->text(), QStringLiteral("0.00"));
    QVERIFY(till->validated);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);

    // While the list offers compositions a choice does nothing.
    till->compWildCard = true;
    till->ItemComboBox->setCurrentIndex(0);
    emit till->ItemComboBox->textActivated(till->ItemComboBox->currentText());
    QCOMPARE(till->itemCode, QStringLiteral("WINE"));
}

// "%" and "_" match descriptions by pattern: the matches are offered to
// choose from and none is taken on its own, so the typed text makes a
// free-text line unless a match is chosen. Compositions likewise.
void SellingTest::patternOffersItsMatches()
{
    auto till = openTill();
    // Free text can only be sold with this right. It is set so that the pattern itself can become
    // a line further down.
    till->AllowUnValidated = true;
    scanItem(*till, QStringLiteral("S%2L"));
    QCOMPARE(hitList(*till), QStringList{"SODA BOTTLE 2L"});
    QCOMPARE(till->tw->text(), QStringLiteral("S%2L"));
    // No entry is current, so the field keeps the pattern as it was typed. A current entry would
    // put its own description into the field, and the line would then carry a name nobody had
    // chosen.
    QCOMPARE(till->ItemComboBox->currentIndex(), -1);
    QVERIFY(!till->validated);
    QCOMPARE(till->itemCode, QString());
    QVERIFY(till->ItemComboBox->view()->isVisible());
    // An open popup takes the mouse and key events for itself, so it is closed before the test
    // goes on to the other fields and buttons. The same is done after each later pattern.
    till->ItemComboBox->hidePopup();

    till->PriceEdit->setText(QStringLiteral("4.00"));
    // Answer 0 is Yes to the question whether an item that was not validated should be processed
    // anyway. The line then has the pattern as its description and no code.
    prompt->answerMessage(0);
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    QCOMPARE(row(*till, 0).at(1), QStringLiteral("S%2L"));
    QCOMPARE(row(*till, 0).at(Sales::LineField::Code), QString());

    // Chosen from the offer, it is the catalogue item.
    scanItem(*till, QStringLiteral("%BOTTLE"));
    till->ItemComboBox->hidePopup();
    till->ItemComboBox->setCurrentIndex(0);
    emit till->ItemComboBox->textActivated(till->ItemComboBox->currentText());
    QCOMPARE(till->itemCode, QStringLiteral("BOTTLE"));
    QVERIFY(till->validated);

    // A pattern that only compositions match: offered, none entered.
    sql(QStringLiteral("INSERT INTO Compositions (Code, Description) VALUES (12, 'PARTY KIT')"));
    // The composition holds BREAD, so if the pattern were to enter it, a line would be added to
    // the list. The count stays at 1, the free-text line from before, even after the same pattern
    // is scanned a second time.
    sql(QStringLiteral("INSERT INTO CompositionContents (CompId, Code, Quantity) "
                       "VALUES (12, 'BREAD', 1)"));
    scanItem(*till, QStringLiteral("P%KIT"));
    QCOMPARE(hitList(*till), QStringList{"PARTY KIT"});
    QCOMPARE(till->tw->text(), QStringLiteral("P%KIT"));
    till->ItemComboBox->hidePopup();
    scanItem(*till, QStringLiteral("P%KIT"));
    till->ItemComboBox->hidePopup();
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
}

void SellingTest::priceTierAndBandDiscount_data()
{
    QTest::addColumn<int>("tier");
    QTest::addColumn<int>("band"); // index in the discount box: 0 None, 1 A, 2 B, 3 C
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("less");
    QTest::addColumn<QString>("total");
    QTest::newRow("base, no band") << 0 << 0 << "10.00"
                                   << "0.0"
                                   << "10.00";
    QTest::newRow("base, band A") << 0 << 1 << "10.00"
                                  << "10"
                                  << "9.00";
    QTest::newRow("base, band B") << 0 << 2 << "10.00"
                                  << "12.5"
                                  << "8.75";
    QTest::newRow("base, band C not allowed") << 0 << 3 << "10.00"
                                              << "0.0"
                                              << "10.00";
    QTest::newRow("tier 1, band A") << 1 << 1 << "9.00"
                                    << "5"
                                    << "8.55";
    QTest::newRow("tier 2, band A") << 2 << 1 << "8.00"
                                    << "0"
                                    << "8.00";
}

void SellingTest::priceTierAndBandDiscount()
{
    QFETCH(int, tier);
    QFETCH(int, band);
    QFETCH(QString, price);
    QFETCH(QString, less);
    QFETCH(QString, total);
    auto till = openTill();
    // Tier and band are chosen before the scan, as they are when a client is on the till, and the
    // lookup then works out the price and the discount from them.
    till->PriceComboBox->setCurrentIndex(tier);
    till->discountComboBox->setCurrentIndex(band);
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BREAD"));
    QCOMPARE(till->PriceEdit->text(), price);
    QCOMPARE(till->LessEdit->text(), less);
    QCOMPARE(till->TotalEdit->text(), total);
}

// Without the Discount right a band left in the client box gives nothing.
void SellingTest::bandNeedsDiscountRight()
{
    auto till = openTill();
    till->discountComboBox->setCurrentIndex(1);
    till->discountAllowed = false;
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BREAD"));
    QCOMPARE(till->LessEdit->text(), QStringLiteral("0.0"));
    QCOMPARE(till->TotalEdit->text(), QStringLiteral("10.00"));
}

// The next customer is priced at the cash account's terms, not at the last
// client's tier and band.
void SellingTest::clearDropsClientTerms()
{
    // Account 400 has tier 1 and band B, both different from the defaults. If clear() left either
    // of them behind, BREAD would come out at 9.00 or with a discount, and not at 10.00.
    sql(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, PriceTier, Discount) "
                       "VALUES (400, 'TRADER', 1, 'B')"));
    auto till = openTill();
    // The criterion looks for the client by account number, so its text stays empty. The two
    // checks that follow make sure the terms really reached the till, as otherwise the rest of the
    // test would pass without proving anything.
    QVERIFY(till->fillInDetails({ClientLookup::Criterion::Kind::Account, QString(), 400}, true));
    QCOMPARE(till->priceTier(), 1);
    QCOMPARE(till->discountComboBox->currentText(), QStringLiteral("B"));

    call(*till, "clear");
    QCOMPARE(till->priceTier(), 0);
    QCOMPARE(till->discountComboBox->currentText(), QStringLiteral("None"));
    // clear() may leave another page in front, so the item page is shown again before the next
    // scan.
    showItemPage(*till);
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BREAD"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("10.00"));
    QCOMPARE(till->TotalEdit->text(), QStringLiteral("10.00"));
}

// Each text field takes no more than its column keeps, SQLite included; the
// free-text line refuses what goes past a TEXT column.
void SellingTest::textsTakeTheirColumns()
{
    auto till = openTill();
    const std::pair<QLineEdit*, int> lines[] = {
        {till->SetNameEdit, 255}, {till->SetIdEdit, 64},          {till->SNEdit, 255},
        {till->PayRefEdit, 255},  {till->SalesGuiPersonEdit, 64}, {till->tw, Db::textColumnLength},
    };
    for (const auto& [field, length] : lines)
        QCOMPARE(field->maxLength(), length);
    till->SetNameEdit->insert(QString(5000, QLatin1Char('x')));
    QCOMPARE(till->SetNameEdit->text().size(), 255);

    categoryChanged(*till, 1);
    till->NotesEdit->setFocus();
    // Fills the editor to one short of the limit. Of the three letters typed next only the a fits,
    // which shows that the text is cut at the exact length and that the part that fits is kept.
    till->NotesEdit->insertPlainText(QString(Db::textColumnLength - 1, QLatin1Char('n')));
    QTest::keyClicks(till->NotesEdit, QStringLiteral("abc"));
    QCOMPARE(till->NotesEdit->toPlainText().size(), Db::textColumnLength);
    QVERIFY(till->NotesEdit->toPlainText().endsWith(QLatin1Char('a')));
    // A line feed counts twice, as SQLite stores it.
    till->NotesEdit->clear();
    till->NotesEdit->insertPlainText(QString(Db::textColumnLength - 1, QLatin1Char('n')));
    // There is room for one character, but a line feed needs two, so Return changes nothing and
    // the length stays one short of the limit.
    QTest::keyClick(till->NotesEdit, Qt::Key_Return);
    QCOMPARE(till->NotesEdit->toPlainText().size(), Db::textColumnLength - 1);
}

// Control characters pasted or scanned into a text field (NUL, escape,
// start of heading) are dropped where they stood.
void SellingTest::controlsDroppedFromTextField()
{
    auto till = openTill();
    // The text is put together from pieces because it has a NUL in the middle. QString carries its
    // own length, so the NUL does not end it, and the L and A behind it still reach the field.
    QGuiApplication::clipboard()->setText(QStringLiteral("C") + QChar(0x1b) + QStringLiteral("O") +
                                          QChar(u'\0') + QStringLiteral("L") + QChar(0x01) +
                                          QStringLiteral("A"));
    till->tw->clear();
    till->tw->setFocus();
    QTest::keyClick(till->tw, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(till->tw->text(), QStringLiteral("COLA"));
    // The cursor stands behind the four letters that were kept. Counting the three dropped
    // characters as well would put it past the end of the text.
    QCOMPARE(till->tw->cursorPosition(), 4);
}

// The band discount is written with a point; a German till shows and reads
// it with a comma.
void SellingTest::bandDiscountInOtherLanguage()
{
    // The language is written before openTill, so that the till comes up with it. The discount in
    // the database is still 12.5; only what is shown and typed uses the comma. 10,00 less 12,5 %
    // is 8,75, both in the editor and on the line.
    settings->writeEntry(QStringLiteral("/Global/i18n"), QStringLiteral("de_DE"));
    auto till = openTill();
    till->discountComboBox->setCurrentIndex(2);
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BREAD"));
    QCOMPARE(till->LessEdit->text(), QStringLiteral("12,5"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("10,00"));
    QCOMPARE(till->TotalEdit->text(), QStringLiteral("8,75"));
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(row(*till, 0).at(3), QStringLiteral("8,75"));
    QCOMPARE(row(*till, 0).at(2), QStringLiteral("12,5"));
}

// The colour turns red when the stock has come down to the re-order level: MILK has 5 with a level
// of 5. OLD shows 0.00 but is blue, because the comparison uses the real figures, -3 against -5,
// and not the zero on the label.
void SellingTest::stockLevels_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("above re-order") << "BOTTLE" << true << "10.00" << QColor(0, 0, 255);
    QTest::newRow("at re-order") << "MILK" << true << "5.00" << QColor(255, 0, 0);
    QTest::newRow("negative shows zero") << "OLD" << true << "0.00" << QColor(0, 0, 255);
    QTest::newRow("not stock-controlled") << "BREAD" << false << "0.00" << QColor();
}

void SellingTest::stockLevels()
{
    QFETCH(QString, code);
    QFETCH(bool, shown);
    QFETCH(QString, level);
    QFETCH(QColor, colour);
    auto till = openTill();
    till->qtyCheck = true;
    scanItem(*till, code);
    // isHidden tells whether the label itself was hidden. isVisible would also be false when just
    // a parent, such as another tab page, is out of sight. The last row has no colour to compare,
    // as its label is not shown.
    QCOMPARE(!till->stockLevelLabel->isHidden(), shown);
    QCOMPARE(!till->StockLabel->isHidden(), shown);
    QCOMPARE(till->stockLevelLabel->text(), level);
    if (shown)
        QCOMPARE(till->stockLevelLabel->palette().color(QPalette::Window), colour);
}

// An unsettled refund on the cash account stops every lookup.
void SellingTest::pendingRefundBlocksLookup()
{
    // A refund this till issued on its cash account and has not paid out.
    sql(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                       "VALUES (1, 'RF', ?, -50, 7)"),
        {QStringLiteral("2026-03-14 09:00:00")});
    // The refund's invoice has status C and carries this program's own token, which ties it to
    // this till. The journal line of -50 and the invoice belong together through the number 7.
    sql(QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status, ClaimHost, "
                       "ClaimToken) VALUES (7, 1, 'C', 'here', ?)"),
        {SaleRecording::token()});
    auto till = openTill();
    // The refund is on account 1, so that account has to be the current one for the lookup to be
    // stopped. Further down account 5 is made current, and the same scan goes through while the
    // refund is still open.
    utils->setDetails(1);
    QCOMPARE(utils->getAccountNumber(), 1);
    prompt->answerMessage();
    scanItem(*till, QStringLiteral("BREAD"));
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Error"));
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Refund process not yet completed\nPlease Process in Receipt page."));
    QCOMPARE(till->ItemComboBox->count(), 0);
    QVERIFY(!till->validated);

    // Another client's account is not held up.
    utils->setDetails(5);
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BREAD"));
    QVERIFY(till->validated);
}

void SellingTest::noteCategoryIgnoresReturn()
{
    auto till = openTill();
    // barPrice serves as a marker. A Return that is dealt with clears it, even on an empty field
    // as barcodeValueKeptWhileEditing shows, so its being still set proves that the slot left
    // before doing anything.
    till->barPrice = true;
    for (int category : {1, 2}) {
        till->TypeComboBox->setCurrentIndex(category);
        till->tw->setText(QStringLiteral("BREAD"));
        call(*till, "itemReturnPressed");
        QVERIFY(!till->validated);
        QVERIFY(till->barPrice);
        QCOMPARE(till->ItemComboBox->count(), 0);
    }
}

// ---------------------------------------------------------------- editor

void SellingTest::editor_data()
{
    QTest::addColumn<QString>("field"); // the field typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("less");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("total"); // TotalEdit before typing
    QTest::addColumn<QString>("expectPrice");
    QTest::addColumn<QString>("expectTotal");

    // Deposits come on top of the discounted amount, once for each unit: 2 x 10.00 less 10 % is
    // 18.00, and 2 x 0.50 brings it to 19.00.
    QTest::newRow("quantity with discount and deposit") << "QuantityEdit"
                                                        << "2"
                                                        << "1"
                                                        << "10"
                                                        << "10.00"
                                                        << "0.50"
                                                        << ""
                                                        << "10.00"
                                                        << "19.00";
    QTest::newRow("discount") << "LessEdit"
                              << "25"
                              << "1"
                              << ""
                              << "8.00"
                              << ""
                              << ""
                              << "8.00"
                              << "6.00";
    QTest::newRow("price") << "PriceEdit"
                           << "3.33"
                           << "3"
                           << "0"
                           << ""
                           << ""
                           << ""
                           << "3.33"
                           << "9.99";
    QTest::newRow("typed total, no discount") << "TotalEdit"
                                              << "18"
                                              << "2"
                                              << "0"
                                              << "1.00"
                                              << ""
                                              << ""
                                              << "9.00"
                                              << "18";
    // The price is worked out backwards through the discount: 18 over 2 is 9.00, and 9.00 over 0.9
    // is 10.00.
    QTest::newRow("typed total gives back the total") << "TotalEdit"
                                                      << "18"
                                                      << "2"
                                                      << "10"
                                                      << "1.00"
                                                      << ""
                                                      << ""
                                                      << "10.00"
                                                      << "18";
    // A total typed by hand is taken as the price of the goods alone. With a deposit of 2.00 the
    // unit price still becomes 10.00 and not 8.00.
    QTest::newRow("typed total, deposit not taken out") << "TotalEdit"
                                                        << "10"
                                                        << "1"
                                                        << "0"
                                                        << "1.00"
                                                        << "2.00"
                                                        << ""
                                                        << "10.00"
                                                        << "10";
    // No unit price can be worked out from a quantity of 0, as that would mean dividing by zero,
    // so the price keeps its 4.00. The next row does the same for a discount of 100 %, where
    // nothing is left to divide by.
    QTest::newRow("typed total, quantity 0") << "TotalEdit"
                                             << "18"
                                             << "0"
                                             << "10"
                                             << "4.00"
                                             << ""
                                             << ""
                                             << "4.00"
                                             << "18";
    QTest::newRow("typed total, discount 100") << "TotalEdit"
                                               << "18"
                                               << "2"
                                               << "100"
                                               << "4.00"
                                               << ""
                                               << ""
                                               << "4.00"
                                               << "18";
    // An emptied quantity does not count as 0: the total stays at 10.00 while the cashier is about
    // to type the new figure.
    QTest::newRow("emptied quantity keeps the total") << "QuantityEdit"
                                                      << ""
                                                      << "2"
                                                      << "0"
                                                      << "5.00"
                                                      << ""
                                                      << "10.00"
                                                      << "5.00"
                                                      << "10.00";
}

void SellingTest::editor()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, quantity);
    QFETCH(QString, less);
    QFETCH(QString, price);
    QFETCH(QString, deposit);
    QFETCH(QString, total);
    QFETCH(QString, expectPrice);
    QFETCH(QString, expectTotal);

    auto till = openTill();
    till->Deposit = deposit;
    till->QuantityEdit->setText(quantity);
    till->LessEdit->setText(less);
    till->PriceEdit->setText(price);
    // The total comes last, because changing the quantity, discount or price recalculates it. Set
    // earlier, the row's value would be overwritten.
    till->TotalEdit->setText(total);
    auto* edit = till->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    // The text is sent key by key, so the till calculates after each character. For 18 it first
    // sees a total of 1, and the comparison below is about the state after the last key. An empty
    // string would send no key at all, so Delete is pressed on the selected text.
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, typed);
    QCOMPARE(till->PriceEdit->text(), expectPrice);
    QCOMPARE(till->TotalEdit->text(), expectTotal);
    // QtyLabel follows the quantity field. The row that empties the field is left out of this
    // comparison.
    if (!typed.isEmpty())
        QCOMPARE(till->QtyLabel->text(), till->QuantityEdit->text());
}

// A typed total gives back a unit price that comes to that total: a price
// worked out without the discount (9.90) made the line 17.82.
void SellingTest::typedTotalGivesBackTotal()
{
    auto till = openTill();
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BREAD"));
    till->QuantityEdit->setText(QStringLiteral("2"));
    till->LessEdit->setText(QStringLiteral("10"));
    till->TotalEdit->setFocus();
    till->TotalEdit->selectAll();
    QTest::keyClicks(till->TotalEdit, QStringLiteral("18"));
    // 18 over 2 units at 10 % off is 10.00 each. The click then has to give a line of exactly the
    // typed 18.00, as the amount is worked out again from the price.
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("10.00"));
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(row(*till, 0).at(3), QStringLiteral("18.00"));
}

// A line's amount is the exact product rounded half away from zero: the
// binary 163.88 x 0.125 is just below 20.485, and was charged 20.48. The
// line keeps the unit price it was made from.
void SellingTest::weighedLineAmounts_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("less");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("unit");
    // The first two rows land exactly on a half cent, 20.485 and 32.085, and both go up. The third
    // gives 20.32112 and goes down.
    QTest::newRow("163.88 x 0.125") << "163.88"
                                    << "0.125"
                                    << "0"
                                    << "20.49"
                                    << "163.8800";
    QTest::newRow("207 x 0.155") << "207.00"
                                 << "0.155"
                                 << "0"
                                 << "32.09"
                                 << "207.0000";
    QTest::newRow("below the half") << "163.88"
                                    << "0.124"
                                    << "0"
                                    << "20.32"
                                    << "163.8800";
    // 9.99 less 2.5 % is 9.74025, kept as a unit price of 9.7403 with four decimals. The amount
    // comes from the exact product, 3 x 9.74025 = 29.22075, and is 29.22.
    QTest::newRow("discounted") << "9.99"
                                << "3"
                                << "2.5"
                                << "29.22"
                                << "9.7403";
}

void SellingTest::weighedLineAmounts()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, less);
    QFETCH(QString, amount);
    QFETCH(QString, unit);
    auto till = openTill();
    till->qtyCheck = true;
    // The loose apples have no deposit, so the editor's total can be compared directly with the
    // amount of the line. Price, discount and quantity are then replaced by those of the row.
    scanItem(*till, QStringLiteral("01234"));
    till->PriceEdit->setText(price);
    till->LessEdit->setText(less);
    till->QuantityEdit->setText(quantity);
    // The editor's total is the amount the line will have.
    QCOMPARE(till->TotalEdit->text(), amount);
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(row(*till, 0).at(Sales::LineField::Price), amount);
    QCOMPARE(row(*till, 0).at(Sales::LineField::UnitPrice), unit);
}

void SellingTest::categorySwitch()
{
    auto till = openTill();
    // The store names one tax: the second box hides.
    QVERIFY(!till->tax1_tb->isHidden());
    QVERIFY(till->tax2_tb->isHidden());
    QVERIFY(till->NotesEdit->isHidden());
    QCOMPARE(till->LessEdit->text(), QString());

    // This text is left in the item field to see that it does not come back: after the switch to
    // notes and back to items the field has to be empty.
    till->tw->setText(QStringLiteral("LEFT OVER"));
    categoryChanged(*till, 1);
    QVERIFY(!till->NotesEdit->isHidden());
    for (QWidget* w :
         QList<QWidget*>{till->ItemComboBox, till->QuantityEdit, till->PriceEdit, till->TotalEdit,
                         till->LessEdit, till->tax1_tb, till->stockLevelLabel})
        QVERIFY(w->isHidden());
    QCOMPARE(till->statBar->currentMessage(), QString());
    QCOMPARE(till->NotesEdit->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));

    // Index 1 is a remark, with ordinary colours and no message. Index 2 is a note that is kept
    // off the invoice, so it gets white text on blue and a message in the status bar. Both must
    // differ clearly, or a cashier would type into the wrong kind.
    categoryChanged(*till, 2);
    QCOMPARE(till->statBar->currentMessage(), QStringLiteral("Notes DO NOT appear on the Invoice"));
    QCOMPARE(till->NotesEdit->palette().color(QPalette::Base), QColor(Qt::blue));
    QCOMPARE(till->NotesEdit->palette().color(QPalette::Text), QColor(Qt::white));

    // The name of the second tax is set while the till is open. The switch back to items shows its
    // box, so the names are looked at on each switch and not just when the window is built.
    sql(QStringLiteral("UPDATE SysInfo SET Tax2Name=?"), {QStringLiteral("PST")});
    categoryChanged(*till, 0);
    QVERIFY(till->NotesEdit->isHidden());
    QVERIFY(!till->ItemComboBox->isHidden());
    QVERIFY(!till->tax2_tb->isHidden());
    QCOMPARE(till->tw->text(), QString());
    QVERIFY(till->stockLevelLabel->isHidden());
}

// ---------------------------------------------------------------- sold lines

void SellingTest::depositLine()
{
    auto till = openTill();
    // The clock is fixed, so both rows can be compared with a date to the second. The single
    // digits in day, hour, minute and second show that zeros are filled in.
    env->clock = QDateTime(QDate(2026, 5, 2), QTime(14, 5, 9));
    till->SalesGuiPersonEdit->setText(QStringLiteral("JB"));
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BOTTLE"));
    till->SNEdit->setText(QStringLiteral("SN1"));
    till->QuantityEdit->setText(QStringLiteral("2"));
    QTest::mouseClick(till->AddButton, Qt::LeftButton);

    QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    // The fields stand in the order of Sales::LineField. Amount and cost are for the whole line, 2
    // x 15.00 = 30.00 and 2 x 9.00 = 18.00, while the deposit of 2.00 and the last field, 15.0000,
    // are for one unit.
    QCOMPARE(row(*till, 0), QStringList({"2", "SODA BOTTLE 2L", "0.0", "30.00", "Inventory",
                                         "BOTTLE", "EACH", "2026-05-02 14:05:09", "Y", "N", "SN1",
                                         "JB", "SHOP", "18.00", "Y", "30", "2.00", "15.0000"}));
    // The deposit row takes over quantity, date, taxes, serial number, sales person and department
    // from its item. It has no category, code or unit, and its cost is 0. Its amount is 2 x 2.00 =
    // 4.00.
    QCOMPARE(row(*till, 1),
             QStringList({"2", "DEP:SODA BOTTLE 2L", "", "4.00", "", "", "", "2026-05-02 14:05:09",
                          "Y", "N", "SN1", "JB", "SHOP", "0", "N", "30", "0", "2.0000"}));
    QCOMPARE(till->VendListView->currentItem(), till->VendListView->topLevelItem(1));
    QCOMPARE(till->invoicedItemLabel->text(),
             QStringLiteral("<html>2&nbsp;SODA BOTTLE 2L&nbsp;&nbsp;30.00 + (Dep:4.00)</html>"));
    // Prices include tax in this store: the total is the sum of the lines.
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("34.00"));

    // The last line added is the one logged.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Action, Info, Status FROM Actions ORDER BY id"));
    QVERIFY(q.last());
    QCOMPARE(q.value(0).toString(), QStringLiteral("INVOICE ITEM"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("2 X DEP:SODA BOTTLE 2L"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("0"));

    // The editor is ready for the next item.
    QCOMPARE(till->ItemComboBox->count(), 0);
    QCOMPARE(till->tw->text(), QString());
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("1"));
    QCOMPARE(till->QtyLabel->text(), QStringLiteral("1"));
    QCOMPARE(till->PriceEdit->text(), QString());
    QCOMPARE(till->TotalEdit->text(), QString());
    QCOMPARE(till->SNEdit->text(), QString());
    QCOMPARE(till->LessEdit->text(), QString());
    QCOMPARE(till->depositLabel->text(), QString());
    QCOMPARE(till->Deposit, QString());
    QVERIFY(!till->validated);
    QVERIFY(till->ItemComboBox->hasFocus());
    QCOMPARE(till->SalesGuiPersonEdit->text(), QStringLiteral("JB"));
    // The item code is not emptied with the rest of the editor. What keeps an old code from being
    // sold again is validated, which is off; unvalidatedItem checks that a free-text line ignores
    // the code left behind.
    QCOMPARE(till->itemCode, QStringLiteral("BOTTLE"));
}

void SellingTest::returnedDeposit()
{
    // Stock is strict and there are no bottles, yet the return has to go through: goods coming
    // back take nothing out of stock. No answer is queued, because no message is expected.
    settings->writeEntry(QStringLiteral("/Global/StrictStock"), true);
    sql(QStringLiteral("UPDATE Inventory SET Quantity=0 WHERE Code=?"), {QStringLiteral("BOTTLE")});
    auto till = openTill();
    till->depositCheckBox->setChecked(true);
    sell(*till, QStringLiteral("BOTTLE"), QStringLiteral("2"));

    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    const QStringList line = row(*till, 0);
    QCOMPARE(line.at(1), QStringLiteral("RET:SODA BOTTLE 2L"));
    QCOMPARE(line.at(3), QStringLiteral("-4.00"));
    // The deposit field keeps the positive 2.00 for one unit. Only the amount is negative: 2 x
    // -2.00 = -4.00.
    QCOMPARE(line.at(16), QStringLiteral("2.00"));
    QCOMPARE(till->invoicedItemLabel->text(),
             QStringLiteral("<html>2&nbsp;RET:SODA BOTTLE 2L&nbsp;&nbsp;-4.00</html>"));
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("-4.00"));
    // The deposit box switches itself off after one line, so the next item scanned is a sale again
    // and not another return.
    QVERIFY(!till->depositCheckBox->isChecked());
}

// A new line follows the current one; its deposit line follows it.
void SellingTest::linePlacement()
{
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"));
    sell(*till, QStringLiteral("WINE"));
    sell(*till, QStringLiteral("CAN"));
    // Makes WHITE WINE the current line, so the bottle has to go in behind it and before SODA CAN.
    // Appending to the end would pass if the last line were current.
    till->VendListView->setCurrentItem(till->VendListView->topLevelItem(1));
    sell(*till, QStringLiteral("BOTTLE"));
    QStringList order;
    for (int i = 0; i < till->VendListView->topLevelItemCount(); ++i)
        order << row(*till, i).at(1);
    QCOMPARE(order, QStringList({"WHITE BREAD", "WHITE WINE", "SODA BOTTLE 2L",
                                 "DEP:SODA BOTTLE 2L", "SODA CAN"}));
    QCOMPARE(till->VendListView->currentItem(), till->VendListView->topLevelItem(3));

    // Quantity 1 shows no quantity; a quantity of 3 at 10 % off does.
    QCOMPARE(till->invoicedItemLabel->text().left(8), QStringLiteral("<html>SO"));
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BREAD"));
    till->QuantityEdit->setText(QStringLiteral("3"));
    till->LessEdit->setText(QStringLiteral("10"));
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(till->invoicedItemLabel->text(),
             QStringLiteral("<html>3&nbsp;WHITE BREAD&nbsp;&nbsp;27.00</html>"));
    // The current line was the deposit at row 3, so the bread goes into row 4 and pushes SODA CAN
    // down to row 5. Its amount is 3 x 10.00 less 10 % = 27.00.
    QCOMPARE(row(*till, 4).at(3), QStringLiteral("27.00"));
}

void SellingTest::refusals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("noCategories");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative quantity") << "-1"
                                       << "BREAD" << false << "Sales"
                                       << "You can not sell negative quantities !";
    QTest::newRow("no category") << "1"
                                 << "BREAD" << true << "Sales"
                                 << "You have no sales privlages at all\nand my not sell anything";
    QTest::newRow("no description") << "1"
                                    << "" << false << "Sales"
                                    << "No valid items to vend.";
}

void SellingTest::refusals()
{
    QFETCH(QString, quantity);
    QFETCH(QString, item);
    QFETCH(bool, noCategories);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    auto till = openTill();
    till->qtyCheck = true;
    if (!item.isEmpty())
        scanItem(*till, item);
    till->QuantityEdit->setText(quantity);
    // An emptied category box stands for a cashier who may not sell in any category.
    if (noCategories)
        till->TypeComboBox->clear();
    const QString total = till->TotalLCD->text();
    prompt->answerMessage();
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(prompt->lastCaption(), caption);
    QCOMPARE(prompt->lastText(), text);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(till->TotalLCD->text(), total);
    // A refusal leaves the loaded item as it is, so the cashier can correct the quantity and try
    // again. In the row without an item there was nothing validated to begin with.
    QCOMPARE(till->validated, !item.isEmpty());
}

void SellingTest::unvalidatedItem_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("answer"); // 0 Yes, 1 No
    QTest::addColumn<bool>("added");
    QTest::newRow("without the right") << false << 0 << false;
    QTest::newRow("with the right, No") << true << 1 << false;
    QTest::newRow("with the right, Yes") << true << 0 << true;
}

void SellingTest::unvalidatedItem()
{
    QFETCH(bool, right);
    QFETCH(int, answer);
    QFETCH(bool, added);
    auto till = openTill();
    till->AllowUnValidated = right;
    // Cost and code are set as if left over from an earlier item. The line made from the typed
    // text must not take them over: its code has to be empty and its cost 0.00.
    till->itemCost = 5;
    till->itemCode = QStringLiteral("OLD");
    till->tw->setText(QStringLiteral("Hand written"));
    till->PriceEdit->setText(QStringLiteral("4.00"));
    till->QuantityEdit->setText(QStringLiteral("2"));
    prompt->answerMessage(answer);
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    // The last box shown is the one compared. Without the right it only informs and the scripted
    // answer 0 changes nothing; with the right it asks, and the answer decides whether the line is
    // added.
    const ScriptedPrompt::Shown asked = prompt->shown().last();
    QCOMPARE(asked.caption, QStringLiteral("Corvane - Sales"));
    if (right) {
        QCOMPARE(asked.text, QStringLiteral("You have not validated this item\nDo you want to "
                                            "process it anyway ?\n\n"));
        QCOMPARE(asked.buttons, QStringList({"Yes", "No"}));
    } else {
        QCOMPARE(asked.text, QStringLiteral("You have not validated this item"));
    }
    QCOMPARE(till->VendListView->topLevelItemCount(), added ? 1 : 0);
    if (!added)
        return;
    const QStringList line = row(*till, 0);
    QCOMPARE(line.at(1), QStringLiteral("Hand written"));
    QCOMPARE(line.at(3), QStringLiteral("8.00"));
    QCOMPARE(line.at(5), QString());
    QCOMPARE(line.at(13), QStringLiteral("0.00"));
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Info, Status FROM Actions WHERE Action=?"),
                           {QStringLiteral("UNVALIDATED ITEM")});
    QVERIFY(q.next());
    // The log writes the description in capitals, although the line itself keeps Hand written as
    // it was typed. The figure after the @ is the amount of the line, 2 x 4.00, and not the unit
    // price.
    QCOMPARE(q.value(0).toString(), QStringLiteral("2  HAND WRITTEN @ 8.00"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("2"));
}

// Return in the quantity of a line without a price leads to the price.
void SellingTest::returnInQuantityWithoutPrice()
{
    auto till = openTill();
    till->AllowUnValidated = true;
    till->tw->setText(QStringLiteral("Gift"));
    till->QuantityEdit->setFocus();
    QTest::keyClick(till->QuantityEdit, Qt::Key_Return);
    QVERIFY(till->PriceEdit->hasFocus());
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);

    // A second Return, now in the price field, does not go round again: after the Yes the line is
    // added at 0.00. A gift can thus be sold without a price, but only after the price field has
    // been offered.
    prompt->answerMessage(0);
    QTest::keyClick(till->PriceEdit, Qt::Key_Return);
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    QCOMPARE(row(*till, 0).at(3), QStringLiteral("0.00"));
}

// The stock may be sold down to nothing: 5 out of 5 is allowed and 5.5 is not. Zero and negative
// stock share a message of their own. BREAD has a stock of 0 as well, but it is not controlled, so
// 100 of it go through.
void SellingTest::strictStock_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("quantity equal to the stock") << "MILK"
                                                 << "5"
                                                 << "";
    QTest::newRow("more than the stock") << "MILK"
                                         << "5.5"
                                         << "Not enought items in stock to make this sale.";
    QTest::newRow("none in stock") << "EGGS"
                                   << "1"
                                   << "Item out of stock.\nSale not possible";
    QTest::newRow("negative stock") << "OLD"
                                    << "1"
                                    << "Item out of stock.\nSale not possible";
    QTest::newRow("not stock-controlled") << "BREAD"
                                          << "100"
                                          << "";
}

void SellingTest::strictStock()
{
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, refusal);
    settings->writeEntry(QStringLiteral("/Global/StrictStock"), true);
    auto till = openTill();
    // Sold from the touch page, the item page out of sight: the item is
    // added as soon as it is found.
    till->tabWidget3->setCurrentIndex(1);
    // The quantity is entered before the code, because here the lookup adds the line itself and
    // there is no moment in between. The rows with 5 and 5.5 also show that the lookup leaves a
    // typed quantity alone.
    till->QuantityEdit->setText(quantity);
    till->tw->setText(code);
    if (!refusal.isEmpty())
        prompt->answerMessage();
    call(*till, "itemReturnPressed");
    QCOMPARE(till->VendListView->topLevelItemCount(), refusal.isEmpty() ? 1 : 0);
    if (!refusal.isEmpty()) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Error"));
        QCOMPARE(prompt->lastText(), refusal);
        // The refusal comes after the item was found, so it stays loaded and can be sold in a
        // smaller quantity.
        QVERIFY(till->validated);
    }
}

void SellingTest::runningTotal_data()
{
    QTest::addColumn<QString>("taxMode");
    QTest::addColumn<int>("rounding");
    QTest::addColumn<QStringList>("lines"); // code:price pairs, quantity 1
    QTest::addColumn<QString>("total");
    QTest::newRow("exclusive, one taxed line") << "E" << 0 << QStringList{"BREAD:100"} << "115.00";
    QTest::newRow("inclusive, one taxed line") << "I" << 0 << QStringList{"BREAD:100"} << "100.00";
    QTest::newRow("exclusive, untaxed line") << "E" << 0 << QStringList{"CAN:50"} << "50.00";
    QTest::newRow("exclusive, taxed and untaxed")
        << "E" << 0 << QStringList{"BREAD:10.01", "CAN:3"} << "14.51";
    QTest::newRow("exclusive, deposit taxed with its item")
        << "E" << 0 << QStringList{"BOTTLE:10"} << "13.80";
    // The rounding is done on the sum, 12.34 to 12.30, and not on the single lines. With a
    // rounding of 100 the total is in whole units and is shown without decimals.
    QTest::newRow("cash rounding of 10 cents")
        << "I" << 10 << QStringList{"CAN:12", "CAN:0.34"} << "12.30";
    QTest::newRow("whole units") << "I" << 100 << QStringList{"CAN:12.34"} << "12";
}

void SellingTest::runningTotal()
{
    QFETCH(QString, taxMode);
    QFETCH(int, rounding);
    QFETCH(QStringList, lines);
    QFETCH(QString, total);
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Rounding=?"), {taxMode, rounding});
    // The order matters: first the settings are written, then utils is initialised again, and only
    // then is the till opened, so that it works with the tax mode and rounding of this row.
    QVERIFY(utils->initClass(true));
    auto till = openTill();
    till->qtyCheck = true;
    for (const QString& line : lines) {
        scanItem(*till, line.section(QLatin1Char(':'), 0, 0));
        // Replaces the catalogue's price by the one in the row. qtyCheck is on so that the item
        // waits in the editor for this.
        till->PriceEdit->setText(line.section(QLatin1Char(':'), 1));
        QTest::mouseClick(till->AddButton, Qt::LeftButton);
    }
    QCOMPARE(till->TotalLCD->text(), total);
}

// Line dates are written the same way whatever the language.
void SellingTest::lineDate()
{
    utils->setLocale(QStringLiteral("de_DE"));
    auto till = openTill();
    env->clock = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
    sell(*till, QStringLiteral("BREAD"));
    // A note is added as well as an item, because both kinds of line carry a date and both have to
    // keep the form that can be sorted and stored.
    addNote(*till, 1, QStringLiteral("Thanks"));
    QCOMPARE(row(*till, 0).at(7), QStringLiteral("2026-12-31 23:59:58"));
    QCOMPARE(row(*till, 1).at(7), QStringLiteral("2026-12-31 23:59:58"));
}

void SellingTest::takeBack_data()
{
    QTest::addColumn<int>("selected");
    QTest::newRow("the item row") << 1;
    QTest::newRow("its deposit line") << 2;
}

// A line taken back leaves the list with its deposit line, and its values
// go back into the editor.
void SellingTest::takeBack()
{
    QFETCH(int, selected);
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"));
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BOTTLE"));
    till->QuantityEdit->setText(QStringLiteral("3"));
    till->SNEdit->setText(QStringLiteral("SN9"));
    till->SalesGuiPersonEdit->setText(QStringLiteral("JB"));
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    sell(*till, QStringLiteral("CAN"));
    QCOMPARE(till->VendListView->topLevelItemCount(), 4);
    // The field still shows JB from the sale before. It is emptied so that the JB expected below
    // can only have come from the line that is taken back.
    till->SalesGuiPersonEdit->clear();

    till->VendListView->setCurrentItem(till->VendListView->topLevelItem(selected));
    QTest::mouseClick(till->RemoveButton, Qt::LeftButton);

    QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    QCOMPARE(row(*till, 0).at(1), QStringLiteral("WHITE BREAD"));
    QCOMPARE(row(*till, 1).at(1), QStringLiteral("SODA CAN"));
    QCOMPARE(till->VendListView->currentItem(), till->VendListView->topLevelItem(0));
    QCOMPARE(till->invoicedItemLabel->text(), QString());
    // Bread at 10.00 and the can at 6.00 are left. The bottles' 45.00 and their deposit of 6.00
    // are both gone, whichever of the two rows was selected.
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("16.00"));

    QCOMPARE(till->tw->text(), QStringLiteral("SODA BOTTLE 2L"));
    QCOMPARE(till->Codes, QStringList{"BOTTLE"});
    // The catalogue still has the bottle, so the item counts as validated and can be added again
    // without a question. takeBackItemNoLongerInCatalogue has the other case.
    QVERIFY(till->validated);
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("3"));
    QCOMPARE(till->QtyLabel->text(), QStringLiteral("3"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("15.00"));
    QCOMPARE(till->SNEdit->text(), QStringLiteral("SN9"));
    QCOMPARE(till->SalesGuiPersonEdit->text(), QStringLiteral("JB"));
    QCOMPARE(till->itemCode, QStringLiteral("BOTTLE"));
    QCOMPARE(till->codeLabel->text(), QStringLiteral("BOTTLE"));
    // The line holds the cost of all three bottles, 27.00, so it has to be divided by the quantity
    // to give 9.0 again. Without that, each round of taking back and adding would multiply the
    // cost.
    QCOMPARE(till->itemCost, 9.0);
    QCOMPARE(till->Deposit, QStringLiteral("2.00"));
    QCOMPARE(till->DTR, QStringLiteral("30"));
    QVERIFY(till->returnable);
    QVERIFY(!till->depositCheckBox->isChecked());
    QCOMPARE(till->TypeComboBox->currentIndex(), 0);
    QVERIFY(till->NotesEdit->isHidden());

    // Added again, it comes back with its deposit line.
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(till->VendListView->topLevelItemCount(), 4);
    QCOMPARE(row(*till, 1).at(3), QStringLiteral("45.00"));
    QCOMPARE(row(*till, 2).at(1), QStringLiteral("DEP:SODA BOTTLE 2L"));
}

void SellingTest::takeBackOnlyLine()
{
    auto till = openTill();
    prompt->answerMessage();
    QTest::mouseClick(till->RemoveButton, Qt::LeftButton);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Sales"));
    QCOMPARE(prompt->lastText(), QStringLiteral("The invoice is empty"));

    sell(*till, QStringLiteral("WINE"));
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("80.00"));
    QTest::mouseClick(till->RemoveButton, Qt::LeftButton);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    // With no line left the label shows the program's name and version again. While other lines
    // remain it is simply emptied, as takeBack checks.
    QCOMPARE(till->invoicedItemLabel->text(), QStringLiteral("Corvane Ver 3.1"));
    QCOMPARE(till->TotalLCD->text(), QStringLiteral("0.00"));
}

// The cost of the line is divided by its quantity: 10.00 over 4 is 2.5. With a quantity of 0 the
// division would give not-a-number for a cost of 0 and infinity for 3.00, so the result has to be
// 0 in both rows.
void SellingTest::takeBackUnitCost_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("unitCost");
    QTest::newRow("10.00 over 4") << "4"
                                  << "10.00" << 2.5;
    QTest::newRow("quantity 0") << "0"
                                << "0.00" << 0.0;
    QTest::newRow("quantity 0, a stored cost") << "0"
                                               << "3.00" << 0.0;
}

void SellingTest::takeBackUnitCost()
{
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(double, unitCost);
    auto till = openTill();
    sell(*till, QStringLiteral("CAN"));
    // The line is changed in the sale itself, and showSale(0) then brings the list into step with
    // it. SODA CAN costs 4 in the catalogue, so none of the expected values can come from there.
    SaleLine& line = till->sale.line(0);
    line.quantityText = quantity;
    line.quantity = quantity.toDouble();
    line.cost = cost.toDouble();
    till->showSale(0);
    QTest::mouseClick(till->RemoveButton, Qt::LeftButton);
    QCOMPARE(till->itemCost, unitCost);
    QVERIFY(!qIsNaN(till->itemCost));
}

// The line's own unit price comes back when the catalogue no longer has
// its item (taken back with the button's key, Ctrl+R).
void SellingTest::takeBackItemNoLongerInCatalogue()
{
    auto till = openTill();
    till->qtyCheck = true;
    scanItem(*till, QStringLiteral("BREAD"));
    till->QuantityEdit->setText(QStringLiteral("2"));
    till->LessEdit->setText(QStringLiteral("10"));
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(row(*till, 0).at(3), QStringLiteral("18.00"));
    // The item is deleted after the sale, so the editor can only be filled from the line: 18.00
    // for 2 units at 10 % off leads back to a price of 10.00. As nothing is found, validated has
    // to stay off.
    sql(QStringLiteral("DELETE FROM Inventory WHERE Code=?"), {QStringLiteral("BREAD")});

    till->ItemComboBox->setFocus();
    QTest::keyClick(till->ItemComboBox, Qt::Key_R, Qt::ControlModifier);
    // The button's key presses it after a short press animation.
    QTRY_COMPARE(till->VendListView->topLevelItemCount(), 0);
    QVERIFY(!till->validated);
    QCOMPARE(till->tw->text(), QStringLiteral("WHITE BREAD"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("10.00"));
    QCOMPARE(till->LessEdit->text(), QStringLiteral("10"));
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("2"));
    QCOMPARE(till->TotalEdit->text(), QStringLiteral("18.00"));
    QCOMPARE(till->itemCode, QStringLiteral("BREAD"));
}

void SellingTest::takeBackReturnedDeposit()
{
    auto till = openTill();
    till->depositCheckBox->setChecked(true);
    sell(*till, QStringLiteral("BOTTLE"), QStringLiteral("2"));
    QTest::mouseClick(till->RemoveButton, Qt::LeftButton);
    // The deposit box is ticked again and the RET: prefix is taken off the description. Both are
    // needed for the second add: without the tick it would become a sale, and with the prefix left
    // in, the item would not be found by its description.
    QVERIFY(till->depositCheckBox->isChecked());
    QCOMPARE(till->tw->text(), QStringLiteral("SODA BOTTLE 2L"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("0.00"));
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(row(*till, 0).at(1), QStringLiteral("RET:SODA BOTTLE 2L"));
    QCOMPARE(row(*till, 0).at(3), QStringLiteral("-4.00"));
}

// ---------------------------------------------------------------- notes

void SellingTest::noteLine()
{
    auto till = openTill();
    sell(*till, QStringLiteral("WINE"));
    const QString total = till->TotalLCD->text();
    const QString label = till->invoicedItemLabel->text();
    addNote(*till, 1, QStringLiteral("Deliver Friday\nBack door"));
    QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    // A note uses the same fields as an item but leaves most of them empty. Its amount and cost
    // are 0.00 and not empty, and its category is Remarks. The line feed between the paragraphs is
    // kept in the description.
    QCOMPARE(row(*till, 1),
             QStringList({"", "Deliver Friday\nBack door", "0.00", "0.00", "Remarks", "", "",
                          "2026-03-14 10:30:00", "", "", "", "", "", "0.00", "", "", "", ""}));
    QCOMPARE(till->VendListView->currentItem(), till->VendListView->topLevelItem(1));
    QCOMPARE(till->NotesEdit->toPlainText(), QString());
    // The category stays on the remark, so several can be entered one after another. The total and
    // the label of the last item sold do not change either, as a note is not a sale.
    QCOMPARE(till->TypeComboBox->currentIndex(), 1);
    QCOMPARE(till->TotalLCD->text(), total);
    QCOMPARE(till->invoicedItemLabel->text(), label);
    QCOMPARE(till->itemCode, QString());
    QCOMPARE(till->unitOfMeasure, QString());

    // The row shows its two paragraphs on two lines.
    const QTreeWidgetItem* one = till->VendListView->topLevelItem(0);
    const QTreeWidgetItem* two = till->VendListView->topLevelItem(1);
    QVERIFY(till->VendListView->visualItemRect(two).height() >
            till->VendListView->visualItemRect(one).height());

    addNote(*till, 2, QStringLiteral("Customer owes a cup"));
    QCOMPARE(row(*till, 2).at(4), QStringLiteral("Notes"));

    // Adding a line during the sale: a look at the list.
    const QString keep = qEnvironmentVariable("CORVANE_SCREENSHOT");
    if (!keep.isEmpty())
        QVERIFY(till->grab().save(keep));
}

void SellingTest::emptyNoteRefused()
{
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"));
    categoryChanged(*till, 1);
    prompt->answerMessage();
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Sales"));
    QCOMPARE(prompt->lastText(), QStringLiteral("No valid message to vend"));
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    QCOMPARE(till->TypeComboBox->currentIndex(), 1);
}

// Neighbouring lines of the same category make a block and are taken back together, whichever of
// them is selected. Note C is next to the remarks but of another category, so it stays. Afterwards
// the line that moved up into the gap is current, or the first line when the block stood at the
// end.
void SellingTest::noteBlocks_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("current");
    // Rows: WHITE BREAD, remark A, remark B, note C, SODA CAN, remark D, remark E.
    QTest::newRow("second remark of a block")
        << 2 << "A\nB" << 1 << QStringList{"WHITE BREAD", "C", "SODA CAN", "D", "E"} << 1;
    QTest::newRow("first remark of a block")
        << 1 << "A\nB" << 1 << QStringList{"WHITE BREAD", "C", "SODA CAN", "D", "E"} << 1;
    QTest::newRow("a lone note") << 3 << "C" << 2
                                 << QStringList{"WHITE BREAD", "A", "B", "SODA CAN", "D", "E"} << 3;
    QTest::newRow("block at the end")
        << 6 << "D\nE" << 1 << QStringList{"WHITE BREAD", "A", "B", "C", "SODA CAN"} << 0;
}

void SellingTest::noteBlocks()
{
    QFETCH(int, selected);
    QFETCH(QString, editor);
    QFETCH(int, category);
    QFETCH(QStringList, left);
    QFETCH(int, current);
    auto till = openTill();
    sell(*till, QStringLiteral("BREAD"));
    addNote(*till, 1, QStringLiteral("A"));
    addNote(*till, 1, QStringLiteral("B"));
    addNote(*till, 2, QStringLiteral("C"));
    // Back to items before the can is sold, as the item field looks nothing up while a note
    // category is chosen.
    categoryChanged(*till, 0);
    sell(*till, QStringLiteral("CAN"));
    addNote(*till, 1, QStringLiteral("D"));
    addNote(*till, 1, QStringLiteral("E"));

    // The editor is given other text and the status bar is cleared, so that what is found there
    // afterwards can only come from the lines taken back. The unsent text is replaced and not
    // joined to them.
    till->NotesEdit->setPlainText(QStringLiteral("unsent text"));
    till->statBar->clearMessage();
    till->VendListView->setCurrentItem(till->VendListView->topLevelItem(selected));
    QTest::mouseClick(till->RemoveButton, Qt::LeftButton);

    QCOMPARE(till->NotesEdit->toPlainText(), editor);
    QCOMPARE(till->TypeComboBox->currentIndex(), category);
    QCOMPARE(till->statBar->currentMessage(),
             category == 2 ? QStringLiteral("Notes DO NOT appear on the Invoice") : QString());
    QStringList rows;
    for (int i = 0; i < till->VendListView->topLevelItemCount(); ++i)
        rows << row(*till, i).at(1);
    QCOMPARE(rows, left);
    QCOMPARE(till->VendListView->currentItem(), till->VendListView->topLevelItem(current));
    // The values of an item must not stay in the editor behind a note. Otherwise the next line
    // could get a deposit that belongs to the item sold before.
    QCOMPARE(till->DTR, QStringLiteral("0"));
    QCOMPARE(till->Deposit, QString());
    QVERIFY(!till->returnable);

    // Added again, the block is one line.
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    // The texts were joined with line feeds, so A and B come back as the single line A, line feed,
    // B. The new line is the current one.
    QCOMPARE(till->VendListView->currentItem()->text(1), editor);
}

// A text edit can read its content as rich text, and then the tags would vanish and the ampersand
// might change. The note has to come through unaltered both ways, into the list and back into the
// editor.
void SellingTest::noteLooksLikeMarkup()
{
    auto till = openTill();
    addNote(*till, 1, QStringLiteral("<b>x</b> & y"));
    QCOMPARE(row(*till, 0).at(1), QStringLiteral("<b>x</b> & y"));
    QTest::mouseClick(till->RemoveButton, Qt::LeftButton);
    QCOMPARE(till->NotesEdit->toPlainText(), QStringLiteral("<b>x</b> & y"));
}

// ---------------------------------------------------------------- keys

// The till's keys come before the fields' editing keys: Ctrl+A adds the line
// from whichever field of the item page has the focus, select-all though it
// is in a text field.
void SellingTest::tillKeysBeforeFieldKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("added");

    QTest::newRow("item field") << "ItemComboBox" << 0 << "WHITE WINE";
    QTest::newRow("quantity") << "QuantityEdit" << 0 << "WHITE WINE";
    QTest::newRow("note editor") << "NotesEdit" << 1 << "Deliver Friday";
}

void SellingTest::tillKeysBeforeFieldKeys()
{
    QFETCH(QString, field);
    QFETCH(int, category);
    QFETCH(QString, added);
    // In both branches something is made ready to be added but not added yet, an item in the
    // editor or a text in the note editor. The one line that appears can then only come from the
    // key.
    auto till = openTill();
    if (category == 0) {
        till->qtyCheck = true;
        scanItem(*till, QStringLiteral("WINE"));
        QVERIFY(till->validated);
    } else {
        categoryChanged(*till, category);
        till->NotesEdit->setPlainText(added);
    }
    auto* target = till->findChild<QWidget*>(field);
    QVERIFY(target);
    target->setFocus();
    // An editable combo box passes the focus to the line edit inside it, so the widget with the
    // focus may be a child of the named one. The key goes to that child, as it would from a real
    // keyboard.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused == target || target->isAncestorOf(focused));

    // The button's key clicks it a moment later, as a button shows its press.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(till->VendListView->topLevelItemCount(), 1);
    QCOMPARE(row(*till, 0).at(1), added);
}

// A key the till answers with nothing at the moment stays the field's: on
// the receipt page, where the add button is not shown, Ctrl+A selects the
// cash field's text.
void SellingTest::fieldKeepsKeyTheTillLeaves()
{
    auto till = openTill();
    till->TabWidget2->setCurrentIndex(1);
    QVERIFY(!till->AddButton->isVisible());
    till->CashAmountEdit->setText(QStringLiteral("12.50"));
    till->CashAmountEdit->setFocus();
    // Any selection is removed first, so the selected text found below must come from Ctrl+A and
    // not from giving the field the focus.
    till->CashAmountEdit->deselect();
    QTest::keyClick(till->CashAmountEdit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(till->CashAmountEdit->selectedText(), QStringLiteral("12.50"));
    // The add button would act a moment after its key, so the test waits before it counts. Checked
    // at once, the list would be empty even if the key had reached the button.
    QTest::qWait(200);
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
}

// Supplies main() with an application object and runs the private slots of the class. The moc file
// is included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(SellingTest)
#include "tst_selling.moc"
