/*
 * Drives a till through scripted prompts and compares what it sells, shows and stores with fixed
 * expectations. Before each test a fresh database is filled with four items and six compositions
 * and a login is made; the test then opens its own till, scans or clicks, and reads the sale list,
 * the edit fields, the Returns table or a serial line. Prompt answers are queued before the action
 * that raises the prompt, and the log of shown prompts is checked afterwards, so an unexpected
 * message fails a test as well as a missing one. Settings and database rows that a till is to take
 * up are written before that till is opened.
 */
#include "ShopFixture.h"

#include "HkListView.h"
#include "LoginCode.h"
#include "PtyPairs.h"
#include "SaleEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QToolButton>

#include <memory>
#include <tuple>

// What the till adds to a sale beside single items: compositions entered as
// their contents, containers booked back, the deposit mode, the price tier
// chosen, and the greeting of the client.
class SaleAdditionsTest : public ShopFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function, and again for every data
    // row, so no row sees the sales or status changes of another.
    void init();
    void cleanup();

    // Qt Test pairs a function with the one of the same name plus _data and runs it once per row
    // added there.
    void compositions_data();
    void compositions();
    void compositionPickedFromList();

    void returnsRefused_data();
    void returnsRefused();
    void returnsConfirmed_data();
    void returnsConfirmed();

    void depositToggle();
    void priceTiers();
    void welcome();

private:
    // The caller owns the till. Held in a local variable, it is destroyed when the test function
    // returns, which is before cleanup closes the shop.
    std::unique_ptr<Till> openTill();
    void composition(int code, const QString& description,
                     const QList<std::tuple<const char*, double, const char*, double>>& contents);
    // Not part of init: a test that needs Returns rows calls this itself, before it opens the
    // till.
    void returnsFixture();
    static QStringList lines(const Sales& till);
    static QStringList entries(const QComboBox* box);
    static QStringList returnStatus();
};

void SaleAdditionsTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop({});
    struct Item
    {
        const char* code;
        const char* description;
        double price, tier1, tier2;
        const char* returnable;
        double deposit;
    };
    // The prices of BREAD, WINE and BOTTLE differ in each tier, so an amount tells which tier was
    // used; CAN costs 6 in all three. Both tax flags are "N", which lets the expected amounts
    // follow from price, quantity, discount and deposit alone. BOTTLE is the one returnable item
    // and carries the deposit of 2.
    const Item items[] = {
        {"BREAD", "WHITE BREAD", 10, 9, 8, "N", 0},
        {"CAN", "SODA CAN", 6, 6, 6, "N", 0},
        {"WINE", "WHITE WINE", 80, 75, 70, "N", 0},
        {"BOTTLE", "SODA BOTTLE 2L", 15, 14, 13, "Y", 2},
    };
    for (const Item& i : items)
        sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                           "Price, Tier1Price, Tier2Price, Tax1, Tax2, Returnable, Deposit) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(i.code), QStringLiteral("SHOP"),
             QString::fromLatin1(i.description), QStringLiteral("EACH"), i.price, i.tier1, i.tier2,
             QStringLiteral("N"), QStringLiteral("N"), QString::fromLatin1(i.returnable),
             i.deposit});

    // Two discountable contents and one that is not: a discount typed at the till may add to the 5
    // of BREAD and the 0 of CAN, but must leave the 3 of WINE as it is.
    composition(12, QStringLiteral("LUNCH PACK"),
                {{"BREAD", 2, "Y", 5}, {"CAN", 1, "Y", 0}, {"WINE", 1, "N", 3}});
    // This and the next two descriptions hold SOUP at the start, at the end and in the middle,
    // which is what the search order rows rely on.
    composition(13, QStringLiteral("SOUP OF THE DAY"), {{"BREAD", 1, "N", 0}});
    composition(14, QStringLiteral("TOMATO SOUP"), {{"CAN", 1, "N", 0}});
    composition(15, QStringLiteral("HOT SOUP BOWL"), {{"WINE", 1, "N", 0}});
    composition(16, QStringLiteral("EMPTY KIT"), {});
    // GHOST has no row in Inventory, so this kit can be entered only in part.
    composition(17, QStringLiteral("BROKEN KIT"), {{"GHOST", 1, "Y", 0}, {"BREAD", 1, "Y", 0}});
    login();
}

void SaleAdditionsTest::cleanup()
{
    closeShop();
}

// A composition and its contents: code, quantity, discountable, discount.
void SaleAdditionsTest::composition(
    int code, const QString& description,
    const QList<std::tuple<const char*, double, const char*, double>>& contents)
{
    sql(QStringLiteral("INSERT INTO Compositions (Code, Description, Department) VALUES (?, ?, ?)"),
        {code, description, QStringLiteral("SHOP")});
    // CompId repeats the code of the composition and ties the contents to it. With an empty list
    // the loop inserts nothing and the composition stands without contents, as EMPTY KIT does.
    for (const auto& [item, quantity, discountable, discount] : contents)
        sql(QStringLiteral(
                "INSERT INTO CompositionContents "
                "(CompId, Quantity, Code, Discountable, Discount) VALUES (?, ?, ?, ?, ?)"),
            {code, quantity, QString::fromLatin1(item), QString::fromLatin1(discountable),
             discount});
}

std::unique_ptr<Till> SaleAdditionsTest::openTill()
{
    auto till = std::make_unique<Till>();
    showItemPage(*till);
    return till;
}

// Each sold line as code, quantity, discount and amount.
QStringList SaleAdditionsTest::lines(const Sales& till)
{
    QStringList shown;
    for (int i = 0; i < till.VendListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = till.VendListView->topLevelItem(i);
        // The fields are joined by single spaces. The last one is the amount of the whole line,
        // not the unit price: two BREAD at 10 with 15 percent off read "BREAD 2.000 15.00 17.00".
        shown << QStringList{r->text(Sales::LineField::Code), r->text(Sales::LineField::Quantity),
                             r->text(Sales::LineField::Discount), r->text(Sales::LineField::Price)}
                     .join(QLatin1Char(' '));
    }
    return shown;
}

QStringList SaleAdditionsTest::entries(const QComboBox* box)
{
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    return shown;
}

// ---------------------------------------------------------------- compositions

void SaleAdditionsTest::compositions_data()
{
    // QFETCH finds a column by name and type, so both must agree with the fetches in
    // compositions().
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("less"); // the discount typed first
    QTest::addColumn<QStringList>("sold");
    QTest::addColumn<QStringList>("listed"); // the item box after a description search
    QTest::addColumn<bool>("wildCard");
    QTest::addColumn<int>("notFound"); // "Inventory item not found" warnings

    const QStringList none;
    // The typed 10 adds to the discount of discountable contents. BREAD gets 5 + 10 = 15, so 20.00
    // becomes 17.00; CAN gets 0 + 10, so 6.00 becomes 5.40; WINE keeps its 3, so 80.00 becomes
    // 77.60.
    QTest::newRow("description in any case, 10 more on discountable contents")
        << "lunch pack"
        << "10"
        << QStringList{"BREAD 2.000 15.00 17.00", "CAN 1.000 10.00 5.40", "WINE 1.000 3.00 77.60"}
        << none << false << 0;
    // With no typed discount the contents keep their own: BREAD 5 percent off 20.00 gives 19.00.
    QTest::newRow("code with .CMP, as a touch button carries it")
        << "12.CMP"
        << ""
        << QStringList{"BREAD 2.000 5.00 19.00", "CAN 1.000 0.00 6.00", "WINE 1.000 3.00 77.60"}
        << none << false << 0;
    // Without the suffix, 12 is looked up as an item code, and no item has it, hence the warning.
    QTest::newRow("code alone is no composition") << "12"
                                                  << "" << none << none << false << 1;
    // The suffix alone is not enough. This ends silently, unlike the row above, with nothing sold
    // and no warning.
    QTest::newRow("code that is no number") << "1X.CMP"
                                            << "" << none << none << false << 0;
    // SOUP occurs in three descriptions, yet only the one starting with it is listed: a hit at one
    // stage keeps the later stages from adding theirs.
    QTest::newRow("prefix before suffix and substring")
        << "SOUP"
        << "" << none << QStringList{"SOUP OF THE DAY"} << true << 0;
    QTest::newRow("suffix before substring")
        << "OUP"
        << "" << none << QStringList{"TOMATO SOUP"} << true << 0;
    QTest::newRow("substring") << "OUP B"
                               << "" << none << QStringList{"HOT SOUP BOWL"} << true << 0;
    // No description starts or ends with U, so the substring stage supplies all four hits, listed
    // in alphabetical order.
    QTest::newRow("several hits") << "U"
                                  << "" << none
                                  << QStringList{"HOT SOUP BOWL", "LUNCH PACK", "SOUP OF THE DAY",
                                                 "TOMATO SOUP"}
                                  << true << 0;
    // The kit is found by its description but has nothing to sell. That is no error, so no warning
    // is expected.
    QTest::newRow("empty kit") << "EMPTY KIT"
                               << "" << none << none << false << 0;
    // GHOST raises the one warning and is left out, while BREAD is still sold: a missing content
    // does not undo the rest of the kit.
    QTest::newRow("content missing from the catalogue")
        << "BROKEN KIT"
        << "" << QStringList{"BREAD 1.000 0.00 10.00"} << none << false << 1;
    QTest::newRow("nothing matches") << "ZZZ"
                                     << "" << none << none << false << 0;
}

void SaleAdditionsTest::compositions()
{
    QFETCH(QString, typed);
    QFETCH(QString, less);
    QFETCH(QStringList, sold);
    QFETCH(QStringList, listed);
    QFETCH(bool, wildCard);
    QFETCH(int, notFound);

    auto till = openTill();
    // The discount has to be in its field before the scan, because the scan enters the contents at
    // once.
    till->LessEdit->setText(less);
    // One answer is queued for each expected warning, since the messages come up while scanItem
    // runs.
    for (int i = 0; i < notFound; ++i)
        prompt->answerMessage(0);
    scanItem(*till, typed);

    QCOMPARE(lines(*till), sold);
    QCOMPARE(till->compWildCard, wildCard);
    // The item box is compared only after a search that left a list, so the empty list given in
    // the other rows is not checked.
    if (wildCard)
        QCOMPARE(entries(till->ItemComboBox), listed);
    int warnings = 0;
    for (const ScriptedPrompt::Shown& s : prompt->shown())
        warnings += s.text == QLatin1String("Inventory item not found");
    QCOMPARE(warnings, notFound);
    // Together with the count above, this shows that no prompt with any other text came up.
    QCOMPARE(prompt->shown().size(), notFound);
}

// A composition picked from the listed descriptions is entered, by Return
// or by the add button; the list is then done with.
void SaleAdditionsTest::compositionPickedFromList()
{
    auto till = openTill();
    scanItem(*till, QStringLiteral("SOUP"));
    QVERIFY(till->compWildCard);
    // The full description, in lower case, is entered although the search for SOUP listed just
    // SOUP OF THE DAY.
    scanItem(*till, QStringLiteral("tomato soup"));
    QCOMPARE(lines(*till), QStringList{"CAN 1.000 0.00 6.00"});
    QVERIFY(!till->compWildCard);

    scanItem(*till, QStringLiteral("OUP B"));
    QCOMPARE(entries(till->ItemComboBox), QStringList{"HOT SOUP BOWL"});
    // The box still holds the one hit, and the button enters it without further typing. WINE then
    // joins the CAN line already sold.
    QTest::mouseClick(till->AddButton, Qt::LeftButton);
    QCOMPARE(lines(*till), QStringList({"CAN 1.000 0.00 6.00", "WINE 1.000 0.00 80.00"}));
    QVERIFY(!till->compWildCard);
    QCOMPARE(prompt->shown().size(), 0);
}

// ---------------------------------------------------------------- returns

// Each Returns row as invoice/line and status.
QStringList SaleAdditionsTest::returnStatus()
{
    QStringList status;
    // Reading in id order gives the rows a fixed sequence, so whole lists can be compared before
    // and after.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT InvoiceNumber, InvoiceItemNumber, Status FROM Returns ORDER BY id"));
    while (q.next())
        status << QStringLiteral("%1/%2 %3")
                      .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return status;
}

// Invoice 7: outstanding and returned containers, live and archived lines
// (two alike); invoice 8 outstanding; invoice 9 all returned.
void SaleAdditionsTest::returnsFixture()
{
    const QString returns = QStringLiteral(
        "INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber, Status) VALUES (?, ?, ?)");
    sql(returns, {7, 101, QStringLiteral("O")});
    sql(returns, {7, 102, QStringLiteral("R")});
    sql(returns, {8, 201, QStringLiteral("O")});
    sql(returns, {9, 301, QStringLiteral("R")});
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Returnable) "
                       "VALUES (?, ?, ?, ?)"),
        {7, 2, QStringLiteral("SODA BOTTLE 2L"), QStringLiteral("Y")});
    // A line that is not returnable on the same invoice; the confirmation text must leave it out.
    sql(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Quantity, Description, Returnable) "
                       "VALUES (?, ?, ?, ?)"),
        {7, 1, QStringLiteral("WHITE BREAD"), QStringLiteral("N")});
    // The two rows differ only in MyNumber. Read without that column they are equal, so a query
    // that drops duplicates would show one crate instead of two.
    for (int number : {900, 901})
        sql(QStringLiteral("INSERT INTO InvoiceItemArchive "
                           "(MyNumber, InvoiceNumber, Quantity, Description, Returnable) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {number, 7, 1, QStringLiteral("CRATE"), QStringLiteral("Y")});
}

void SaleAdditionsTest::returnsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("warned");
    // Invoice 9 does have a row, but with status R, so a row alone is not enough to offer a
    // return.
    QTest::newRow("all returned already") << "9" << true << true;
    QTest::newRow("no such invoice") << "42" << true << true;
    QTest::newRow("quoted condition") << "7' OR '1'='1" << true << true;
    // Were 7.5 cut down to 7, it would reach an invoice that does have an outstanding container.
    QTest::newRow("not a whole number") << "7.5" << true << true;
    // The number is valid here, so it is the cancelled prompt that must stop the return. Neither
    // this nor an empty entry brings an error message.
    QTest::newRow("cancelled") << "7" << false << false;
    QTest::newRow("empty") << "" << true << false;
}

void SaleAdditionsTest::returnsRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(bool, warned);
    returnsFixture();
    // Taken before the till opens, so the last check covers anything done to the Returns rows by
    // opening it or by the refusal.
    const QStringList before = returnStatus();
    auto till = openTill();
    prompt->answerText(typed, ok);
    if (warned)
        prompt->answerMessage(0);
    till->editReturns();

    QCOMPARE(prompt->shown().first().caption, QStringLiteral("Corvane Returns"));
    QCOMPARE(prompt->shown().first().text, QStringLiteral("Enter Invoice number."));
    // The number prompt is logged first; a refusal adds the error message as second and last.
    QCOMPARE(prompt->shown().size(), warned ? 2 : 1);
    if (warned) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Error"));
        QCOMPARE(prompt->lastText(),
                 QStringLiteral("There are no returnable items for Invoice ") + typed);
        QCOMPARE(prompt->shown().last().buttons.size(), 1);
    } else {
        QCOMPARE(till->statBar->currentMessage(), QString());
    }
    QCOMPARE(returnStatus(), before);
}

void SaleAdditionsTest::returnsConfirmed_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("after");
    // The answer is the index of the button: 0 is Ok and 1 is Cancel. On Ok 7/101 goes from O to
    // R, 7/102 stays R, and the outstanding 8/201 of the other invoice is untouched.
    QTest::newRow("Ok marks every row of the invoice")
        << 0 << QStringList{"7/101 R", "7/102 R", "8/201 O", "9/301 R"};
    QTest::newRow("Cancel writes nothing")
        << 1 << QStringList{"7/101 O", "7/102 R", "8/201 O", "9/301 R"};
}

void SaleAdditionsTest::returnsConfirmed()
{
    QFETCH(int, answer);
    QFETCH(QStringList, after);
    returnsFixture();
    auto till = openTill();
    // The number prompt takes the first answer and the confirmation the second.
    prompt->answerText(QStringLiteral("7"));
    prompt->answerMessage(answer);
    till->editReturns();

    QCOMPARE(prompt->shown().size(), 2);
    const ScriptedPrompt::Shown& question = prompt->shown().last();
    QCOMPARE(question.caption, QStringLiteral("Corvane"));
    QCOMPARE(question.buttons, QStringList({"&Ok", "&Cancel"}));
    // Every returnable line, live and archived, returned before or not.
    QVERIFY2(question.text.startsWith(QLatin1String("Confirm the return of ..\n")),
             qPrintable(question.text));
    QCOMPARE(question.text.count(QLatin1String(" CRATE\n")), 2);
    QCOMPARE(question.text.count(QLatin1String(" SODA BOTTLE 2L\n")), 1);
    QVERIFY(!question.text.contains(QLatin1String("WHITE BREAD")));
    // One line break ends the heading and one each follows the bottle and the two crates, 1 + 1 +
    // 2 = 4, so no further line can hide in the text.
    QCOMPARE(question.text.count(QLatin1Char('\n')), 4);
    QCOMPARE(returnStatus(), after);
    // Cancelling at this point leaves a message in the status bar, while Ok leaves it empty.
    // Cancelling the earlier number prompt leaves no message either.
    QCOMPARE(till->statBar->currentMessage().isEmpty(), answer == 0);
}

// ---------------------------------------------------------------- deposit mode

void SaleAdditionsTest::depositToggle()
{
    auto picture = [](const QString& file) {
        return QImage(qEnvironmentVariable("CORVANE_DATA_DIR") + QStringLiteral("/share/Corvane/") +
                      file)
            .convertToFormat(QImage::Format_ARGB32);
    };
    // Asks the icon for the size of the expected picture and brings it to the same pixel format,
    // as images that differ in size or format would not compare equal.
    auto shown = [](const Sales& till, const QImage& like) {
        return till.toolButton22->icon()
            .pixmap(like.size())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    const QImage normal = picture(QStringLiteral("deposit.png"));
    const QImage returning = picture(QStringLiteral("deposit_ret.png"));
    // A missing file gives a null image, and two equal pictures would let the icon checks pass
    // without showing a change.
    QVERIFY(!normal.isNull() && !returning.isNull() && normal != returning);

    sql(QStringLiteral("UPDATE SysInfo SET Tier1Name=?, Tier2Name=?"),
        {QStringLiteral("Trade"), QStringLiteral("Staff")});
    auto till = openTill();
    QCOMPARE(shown(*till, normal), normal);
    // Tier 1 can be selected because it was given a name above; priceTiers shows the refusal when
    // it has none.
    QVERIFY(Sales::selectTier(till->PriceComboBox, 1));
    // Scanning by description puts the item into the editor without selling it. The total is the
    // tier 1 price plus the deposit, 14.00 + 2.00.
    scanItem(*till, QStringLiteral("SODA BOTTLE 2L"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("14.00"));
    QCOMPARE(till->TotalEdit->text(), QStringLiteral("16.00"));

    struct Step
    {
        bool checked;
        const char* price;
        const char* total;
    };
    // Checked, the price drops to zero and only the deposit of 2.00 remains. Unchecked, the price
    // must return to 14.00 of the chosen tier, not to the retail 15.00.
    for (const Step& step : {Step{true, "0.00", "2.00"}, Step{false, "14.00", "16.00"}}) {
        till->depositCheckBox->click();
        QCOMPARE(till->depositCheckBox->isChecked(), step.checked);
        QCOMPARE(till->PriceEdit->text(), QLatin1String(step.price));
        QCOMPARE(till->TotalEdit->text(), QLatin1String(step.total));
        QCOMPARE(till->depositLabel->text(), QStringLiteral("2.00"));
        // The item stays validated in the editor through both clicks, so it need not be scanned
        // again.
        QVERIFY(till->validated);
        QCOMPARE(shown(*till, normal), step.checked ? returning : normal);
    }
    // Switching the mode changes the item being edited but must not sell it.
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);
    QCOMPARE(prompt->shown().size(), 0);
}

// ---------------------------------------------------------------- price tiers

// The entries keep their tier numbers: with tier 1 unnamed, "Staff" is tier
// 2 and sells at tier 2 prices.
void SaleAdditionsTest::priceTiers()
{
    sql(QStringLiteral("UPDATE SysInfo SET Tier1Name=?, Tier2Name=?"),
        {QString(), QStringLiteral("Staff")});
    settings->writeEntry(QStringLiteral("/Global/ButtonColourMode"), 2);
    auto till = openTill();
    // The unnamed tier 1 gets no entry, so Staff stands at index 1 while its tier number is 2.
    // Index and tier must not be used for one another.
    QCOMPARE(entries(till->PriceComboBox), QStringList({"Retail", "Staff"}));
    QCOMPARE(entries(till->comboBox20), QStringList({"Retail", "Staff"}));
    const QColor red(255, 0, 0);
    const QColor plain = QApplication::palette().color(QPalette::Button);
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the signal is emitted by hand.
    auto choose = [&](int entry) {
        till->PriceComboBox->setCurrentIndex(entry);
        emit till->PriceComboBox->activated(entry);
    };

    // No item in the editor: only the colours change.
    choose(1);
    QCOMPARE(till->PriceComboBox->palette().color(QPalette::Button), red);
    QCOMPARE(till->priceTier(), 2);
    QVERIFY(!till->validated);
    QCOMPARE(till->PriceEdit->text(), QString());

    choose(0);
    QCOMPARE(till->PriceComboBox->palette().color(QPalette::Button), plain);
    scanItem(*till, QStringLiteral("WHITE BREAD"));
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("10.00"));
    // With an item in the editor the choice reprices it at once: BREAD goes from 10.00 to its tier
    // 2 price of 8.00, and back below.
    choose(1);
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("8.00"));
    QVERIFY(till->validated);
    choose(0);
    QCOMPARE(till->PriceEdit->text(), QStringLiteral("10.00"));
    QCOMPARE(till->VendListView->topLevelItemCount(), 0);

    // A tier-2 client, as the client selection shows one.
    QVERIFY(!Sales::selectTier(till->PriceComboBox, 1));
    // The refused tier leaves the box at Retail, tier 0.
    QCOMPARE(till->priceTier(), 0);
    QVERIFY(Sales::selectTier(till->PriceComboBox, 2));
    QVERIFY(Sales::selectTier(till->comboBox20, 2));
    QCOMPARE(Sales::tierOf(till->comboBox20), 2);
    // Scanning the code sells the item directly, unlike the description above. Lines sold this way
    // show quantity and discount as "1" and "0.0", where composition contents show "1.000" and
    // "0.00".
    scanItem(*till, QStringLiteral("BREAD"));
    QCOMPARE(lines(*till), QStringList{"BREAD 1 0.0 8.00"});

    // A named tier 1 is pink.
    till.reset();
    // The first till is gone by now; the new name is taken up by the one opened next.
    sql(QStringLiteral("UPDATE SysInfo SET Tier1Name=?"), {QStringLiteral("Trade")});
    auto trade = openTill();
    QCOMPARE(entries(trade->PriceComboBox), QStringList({"Retail", "Trade", "Staff"}));
    // The helper above works on the first till, which no longer exists, so the two steps are
    // written out for the new one.
    trade->PriceComboBox->setCurrentIndex(1);
    emit trade->PriceComboBox->activated(1);
    QCOMPARE(trade->PriceComboBox->palette().color(QPalette::Button), QColor(255, 205, 205));
    QCOMPARE(prompt->shown().size(), 0);
}

// ---------------------------------------------------------------- greeting

void SaleAdditionsTest::welcome()
{
    PtyPairs ptys;
    CORVANE_START_PTYS(ptys, 1);
    // The test reads one end of the pair, while the settings below give the other end to the till
    // as COM1.
    QSerialPort peer(ptys.device(2));
    QVERIFY(peer.open(QIODevice::ReadOnly));
    settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM1"), ptys.device(1));
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), QStringLiteral("COM1"));
    login();
    // With a size given, waits in steps of up to 100 ms, at most 50 times, until that many bytes
    // are in. With 0 it makes three such waits and returns whatever came, which serves to drain
    // the line or to show that it stays silent.
    auto received = [&peer](int expected) {
        QByteArray got = peer.readAll();
        for (int i = 0; i < (expected ? 50 : 3) && (expected == 0 || got.size() < expected); ++i) {
            peer.waitForReadyRead(100);
            got += peer.readAll();
        }
        return got;
    };

    auto till = openTill();
    // Discards what opening the till sent, so that the first greeting is read on its own.
    received(0);
    const QString company = utils->getCompanyName();
    struct Case
    {
        const char* name;
        const char* greeted;
    };
    // A client is greeted by name, but CASH SALES is addressed as "You".
    for (const Case& c : {Case{"JOE BLOGGS", "JOE BLOGGS"}, Case{"CASH SALES", "You"}}) {
        till->NameComboBox->setEditText(QLatin1String(c.name));
        till->welcomeClient();
        QCOMPARE(till->invoicedItemLabel->text(),
                 QStringLiteral("<center>") + company + QStringLiteral(" Welcomes ") +
                     QLatin1String(c.greeted) + QStringLiteral("</center>"));
        // Waits for 53 bytes but compares the last 40, two rows of 20 characters padded on the
        // left: "You" is preceded by 17 spaces.
        const QByteArray shown = received(53);
        QCOMPARE(shown.right(40), QByteArray("Welcome").rightJustified(20) +
                                      QByteArray(c.greeted).rightJustified(20));
    }

    // The administrator is greeted nowhere.
    sql(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
        {LoginCode::hash(QStringLiteral("9999"))});
    // Queued before validateLoginId, which brings up the pad. Four clicks on the button for 9
    // enter the code whose hash was just stored for Admin.
    prompt->answerDialog([](QDialog& pad) {
        for (int i = 0; i < 4; ++i)
            pad.findChild<QPushButton*>(QStringLiteral("pushButton9"))->click();
        return int(QDialog::Accepted);
    });
    QVERIFY(utils->validateLoginId());
    QCOMPARE(utils->getLogin(), QStringLiteral("Admin"));
    // The line is drained and the label cleared first; otherwise the last greeting could be taken
    // for a new one in the two checks below.
    received(0);
    till->invoicedItemLabel->clear();
    till->NameComboBox->setEditText(QStringLiteral("JOE BLOGGS"));
    till->welcomeClient();
    QCOMPARE(till->invoicedItemLabel->text(), QString());
    QCOMPARE(received(0), QByteArray());
}

// The .moc file has to be included here because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(SaleAdditionsTest)
#include "tst_saleadditions.moc"
