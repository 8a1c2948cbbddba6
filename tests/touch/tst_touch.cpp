/*
 * Drives a Sales window by the ids of its touch buttons and checks the captions, codes, quantity
 * fields and sale lines that come out. A test first inserts its departments, items and
 * compositions by SQL, then openTill() shows the departments, press() clicks keys in order, and
 * shownLabels() or shownCodes() read the page back. Ids 6 to 21 change meaning with the till's
 * state: they are departments, then the entries of one department, and while qtyMode is on 6 to 17
 * form the keypad. Rows and settings therefore go in before openTill(); the redraw test alone adds
 * rows later and calls touchRedraw() to show them.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "HkButtonGroup.h"
#include "HkListView.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

// The touch page over a shop database: departments, their items and
// compositions a page of sixteen at a time, the quantity keypad, selling
// and deleting from the buttons, and the redraw after the editors.
class TouchTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around every test function and, where there is a data
    // table, around every row of it, so each row builds its own shop.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name; the two are tied by
    // name alone, so rename them together.
    void paging_data();
    void paging();
    void keypad_data();
    void keypad();
    void keyedQuantitySells();
    void sellsWithQuantityCheckOn();
    void compositionButtonSells();
    void labelsAndPictures();
    void depositModeOffersReturnables();
    void deleteInDepartment_data();
    void deleteInDepartment();
    void redrawKeepsSale_data();
    void redrawKeepsSale();
    void topLevelClosesKeypad();
    void namesWithQuotes();

private:
    // Button ids in buttonGroup1. Ids 0 to 5 are the fixed keys and 6 to 21 the sixteen page
    // buttons. Ok lies inside that second range, so on a department's page id 17 is the twelfth
    // entry and only on the keypad is it OK.
    enum Key { TopLevel = 0, Delete = 1, Prev = 2, Next = 3, Qty = 4, Dep = 5, Ok = 17 };

    // The caller owns the window. As a local of the test it is destroyed when the test returns,
    // which is before cleanup() closes the shop.
    std::unique_ptr<Sales> openTill();
    void addDepartment(const QString& name, int rank, const QString& image = QString());
    void addItem(const QString& department, const QString& code, int rank,
                 const QString& returnable = QStringLiteral("N"));
    QString addComposition(const QString& department, const QString& description);
    // Labels are the button texts and codes are the touchCode entries behind them. Both leave out
    // hidden buttons, so the length of the list also checks how many are shown.
    static QStringList shownLabels(const Sales& till);
    static QStringList shownCodes(const Sales& till);
    static QToolButton* key(const Sales& till, int id);
    static void press(Sales& till, const QList<int>& ids);
    static void openFirstDepartment(Sales& till);
    static void keep(const Sales& till, const QString& name);
};

void TouchTest::init()
{
    // The database has to exist before openShop(), and both come before any test inserts rows or
    // opens a till.
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
}

void TouchTest::cleanup()
{
    closeShop();
}

void TouchTest::addDepartment(const QString& name, int rank, const QString& image)
{
    // The values are bound in the order of the column list, here and in the other inserts, so a
    // new column needs its value at the same place.
    sql(QStringLiteral("INSERT INTO Departments (Department, Image, Rank) VALUES (?, ?, ?)"),
        {name, image, rank});
}

void TouchTest::addItem(const QString& department, const QString& code, int rank,
                        const QString& returnable)
{
    // Each item costs 4 in all three price columns and has both tax flags at N. The expected line
    // prices rest on this: 12.5 of an item come to 50.00. The description is the code with "ITEM "
    // in front.
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Tier1Price, Tier2Price, Tax1, Tax2, Returnable, Deposit, Rank) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {code, department, QStringLiteral("ITEM ") + code, QStringLiteral("EACH"), 4, 4, 4,
         QStringLiteral("N"), QStringLiteral("N"), returnable, 0, rank});
}

// The button code of a new composition.
QString TouchTest::addComposition(const QString& department, const QString& description)
{
    // No Code is given, so the database assigns it and it has to be read back.
    sql(QStringLiteral("INSERT INTO Compositions (Description, Department) VALUES (?, ?)"),
        {description, department});
    // The row is found by its description, so descriptions must be unique within a test. A Code of
    // 1 gives "1.CMP", the form in which the till holds it in touchCode.
    return Db::scalar(QStringLiteral("SELECT Code FROM Compositions WHERE Description=?"),
                      {description})
               .toString() +
           QStringLiteral(".CMP");
}

// The till with its touch page shown at the departments' first page.
std::unique_ptr<Sales> TouchTest::openTill()
{
    auto till = std::make_unique<Sales>(nullptr, "sales");
    // press() skips keys that are not visible and enabled, so the tab is enabled, the touch page
    // selected and the window shown before a test presses anything.
    till->tab->setEnabled(true);
    till->TabWidget2->setCurrentIndex(0);
    till->tabWidget3->setCurrentIndex(1);
    till->resize(1000, 750);
    till->show();
    till->activateWindow();
    // A window that does not become active only gives a warning, and the test goes on.
    if (!QTest::qWaitForWindowActive(till.get()))
        qWarning("the till window did not become active");
    // Calls the till directly instead of press(), so the departments are drawn whatever state the
    // key is in.
    till->touchButton(TopLevel);
    return till;
}

QToolButton* TouchTest::key(const Sales& till, int id)
{
    // The cast is unchecked, so the id must be that of a tool button in the group.
    return static_cast<QToolButton*>(till.buttonGroup1->find(id));
}

QStringList TouchTest::shownLabels(const Sales& till)
{
    QStringList labels;
    // isHidden() looks at the button's own state and not at its parents', so this tells which
    // entries the till put on the page even if the page itself is not in view.
    for (int id = 6; id <= 21; ++id) {
        if (!key(till, id)->isHidden())
            labels << key(till, id)->text();
    }
    return labels;
}

QStringList TouchTest::shownCodes(const Sales& till)
{
    QStringList codes;
    for (int id = 6; id <= 21; ++id) {
        // touchCode is indexed by button id, not by position on the page: the first entry is at 6.
        if (!key(till, id)->isHidden())
            codes << till.touchCode[id];
    }
    return codes;
}

// Presses as a finger would: a disabled or hidden key does nothing.
void TouchTest::press(Sales& till, const QList<int>& ids)
{
    // Each key is looked at just before its click, because the key before it may have changed the
    // page or the enabled state.
    for (int id : ids) {
        QToolButton* b = key(till, id);
        // click() ignores a disabled button by itself but would still work on a hidden one, hence
        // the test for visibility.
        if (b->isVisible() && b->isEnabled())
            b->click();
    }
}

void TouchTest::openFirstDepartment(Sales& till)
{
    press(till, {6});
    // A failing QVERIFY returns from this helper only; the failure is recorded, but the calling
    // test carries on.
    QVERIFY(!till.department.isEmpty());
}

// Set CORVANE_SCREENSHOT to a file name to keep a picture of the touch page.
void TouchTest::keep(const Sales& till, const QString& name)
{
    const QString file = qEnvironmentVariable("CORVANE_SCREENSHOT");
    // The part after the last dot is replaced: shots/touch.png becomes shots/touch-keypad.png for
    // the name "keypad", so several pictures can be kept in one run.
    if (!file.isEmpty())
        till.tab_3->grab().save(file.section(QLatin1Char('.'), 0, -2) + QLatin1Char('-') + name +
                                QStringLiteral(".png"));
}

// ---------------------------------------------------------------- paging

void TouchTest::paging_data()
{
    QTest::addColumn<int>("departments");
    QTest::addColumn<int>("items"); // in the first department
    QTest::addColumn<int>("compositions");
    QTest::addColumn<QStringList>("page1");
    QTest::addColumn<bool>("next1");
    QTest::addColumn<QStringList>("page2"); // after Next; none when Next is off

    // Numbers are padded to two digits, as in paging() where the rows are made: names("DEP", 1, 3)
    // is DEP01, DEP02, DEP03. The two formats must stay alike.
    auto names = [](const char* prefix, int from, int to) {
        QStringList list;
        for (int i = from; i <= to; ++i)
            list << QStringLiteral("%1%2")
                        .arg(QLatin1String(prefix))
                        .arg(i, 2, 10, QLatin1Char('0'));
        return list;
    };
    // Exactly one full page: sixteen entries must not turn Next on, while the seventeenth in the
    // next row must.
    QTest::newRow("16 departments")
        << 16 << 0 << 0 << names("DEP", 1, 16) << false << QStringList();
    QTest::newRow("17 departments")
        << 17 << 0 << 0 << names("DEP", 1, 16) << true << names("DEP", 17, 17);
    QTest::newRow("16 items and 3 compositions")
        << 1 << 16 << 3 << names("I", 1, 16) << true << names("C", 1, 3);
    // Items and compositions share one run of entries, items first. Ten items leave six places on
    // the first page, so C01 to C06 fill it and C07 to C10 go to the second.
    QTest::newRow("10 items and 10 compositions")
        << 1 << 10 << 10 << names("I", 1, 10) + names("C", 1, 6) << true << names("C", 7, 10);
}

void TouchTest::paging()
{
    QFETCH(int, departments);
    QFETCH(int, items);
    QFETCH(int, compositions);
    QFETCH(QStringList, page1);
    QFETCH(bool, next1);
    QFETCH(QStringList, page2);

    // Ranks run against the names, so that the order is the rank's.
    for (int i = departments; i >= 1; --i)
        addDepartment(QStringLiteral("DEP%1").arg(i, 2, 10, QLatin1Char('0')), i);
    for (int i = items; i >= 1; --i)
        addItem(QStringLiteral("DEP01"), QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')), i);
    QHash<QString, QString> compositionCode;
    for (int i = 1; i <= compositions; ++i) {
        const QString name = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        compositionCode.insert(name, addComposition(QStringLiteral("DEP01"), name));
    }
    // The table names compositions by description, but the till holds codes the database has just
    // assigned. This swaps C01 for its code and leaves items and departments, which are not in the
    // hash, as they are.
    auto expected = [&](QStringList page) {
        for (QString& entry : page)
            entry = compositionCode.value(entry, entry);
        return page;
    };

    auto till = openTill();
    // The departments' page has no codes in touchCode, so it is compared by label; a department's
    // page is compared by code.
    auto shown = [&] { return items ? shownCodes(*till) : shownLabels(*till); };
    if (items)
        openFirstDepartment(*till);
    QCOMPARE(shown(), expected(page1));
    QCOMPARE(key(*till, Next)->isEnabled(), next1);
    QVERIFY(!key(*till, Prev)->isEnabled());
    // With Next off there is no second page, and page2 is empty in such rows.
    if (!next1)
        return;

    press(*till, {Next});
    QCOMPARE(shown(), expected(page2));
    // The first button after the last entry must be gone: with three entries on page two they are
    // on 6, 7 and 8, and 9 is checked. This shows that nothing is left over from the full first
    // page.
    QVERIFY(!key(*till, 6 + int(page2.size()))->isVisible());
    QVERIFY(key(*till, Prev)->isEnabled());
    QVERIFY(!key(*till, Next)->isEnabled());

    press(*till, {Prev});
    QCOMPARE(shown(), expected(page1));
}

// ---------------------------------------------------------------- keypad

void TouchTest::keypad_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<int>>("keys"); // after Qty
    QTest::addColumn<QString>("keyed");   // before OK
    QTest::addColumn<QString>("quantity");

    // On the keypad id 6 types 1, 7 types 2, 8 types 3, 10 types 5, 15 the decimal sign and 16
    // types 0. So 6, 7, 15, 10 reads 12.5.
    QTest::newRow("12.5") << "English" << QList<int>{6, 7, 15, 10} << "12.5"
                          << "12.5";
    QTest::newRow("12,5 where money has a decimal comma")
        << "de" << QList<int>{6, 7, 15, 10} << "12,5"
        << "12,5";
    QTest::newRow("Delete takes the first digit")
        << "English" << QList<int>{6, 7, 8, Delete} << "23"
        << "23";
    // The keypad itself accepts a second point and shows the text as typed. It is OK that judges
    // it: text that is no number, no text at all, and zero all become 1.
    QTest::newRow("1.2.3") << "English" << QList<int>{6, 15, 7, 15, 8} << "1.2.3"
                           << "1";
    QTest::newRow("OK at once") << "English" << QList<int>{} << ""
                                << "1";
    QTest::newRow("zero") << "English" << QList<int>{16} << "0"
                          << "1";
}

void TouchTest::keypad()
{
    QFETCH(QString, language);
    QFETCH(QList<int>, keys);
    QFETCH(QString, keyed);
    QFETCH(QString, quantity);

    addDepartment(QStringLiteral("BAKERY"), 1);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("ROLL"), 1);
    // The till's language gives the money format.
    settings->writeEntry(QStringLiteral("/Global/i18n"), language);
    auto till = openTill();
    openFirstDepartment(*till);

    press(*till, {Qty});
    QVERIFY(till->qtyMode);
    // While a quantity is being keyed the page cannot be changed. Delete stays on because here it
    // edits the digits instead of the sale.
    for (int id : {TopLevel, Prev, Next, Qty, Dep})
        QVERIFY2(!key(*till, id)->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(key(*till, Delete)->isEnabled());
    // The keypad needs twelve of the sixteen buttons, 6 to 17; 18 to 21 must be hidden.
    for (int id = 6; id <= 21; ++id)
        QCOMPARE(key(*till, id)->isVisible(), id <= Ok);
    QVERIFY(!key(*till, 15)->icon().isNull());
    keep(*till, QStringLiteral("keypad"));

    press(*till, keys);
    QCOMPARE(till->QuantityEdit->text(), keyed);
    QCOMPARE(till->QtyLabel->text(), keyed);

    press(*till, {Ok});
    QVERIFY(!till->qtyMode);
    QCOMPARE(till->QuantityEdit->text(), quantity);
    QCOMPARE(till->QtyLabel->text(), quantity);
    // The department's page is back.
    QCOMPARE(shownCodes(*till), QStringList{QStringLiteral("ROLL")});
    // Prev and Next are left out, since a department of one item has no other page.
    for (int id : {TopLevel, Delete, Qty, Dep})
        QVERIFY(key(*till, id)->isEnabled());
}

void TouchTest::keyedQuantitySells()
{
    addDepartment(QStringLiteral("BAKERY"), 1);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("ROLL"), 1);
    auto till = openTill();
    openFirstDepartment(*till);

    // The two 6s differ: the first types the digit 1, the last comes after OK has brought the page
    // back and sells ROLL. The line's price is 12.5 times 4, or 50.00.
    press(*till, {Qty, 6, 7, 15, 10, Ok, 6});
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    const QTreeWidgetItem* line = till->VendListView->topLevelItem(0);
    QCOMPARE(line->text(Sales::LineField::Quantity), QStringLiteral("12.5"));
    QCOMPARE(line->text(Sales::LineField::Code), QStringLiteral("ROLL"));
    QCOMPARE(line->text(Sales::LineField::Price), QStringLiteral("50.00"));
    // The editor is ready for the next item, and the page stays.
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("1"));
    QCOMPARE(shownCodes(*till), QStringList{QStringLiteral("ROLL")});
}

void TouchTest::sellsWithQuantityCheckOn()
{
    addDepartment(QStringLiteral("BAKERY"), 1);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("ROLL"), 1);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("LOAF"), 2);
    settings->writeEntry(QStringLiteral("/Global/QtyCheck"), true);
    auto till = openTill();
    // The flag is also set on the open till, so the test does not depend on when the window reads
    // the setting.
    till->qtyCheck = settings->readBoolEntry(QStringLiteral("/Global/QtyCheck"));
    openFirstDepartment(*till);

    // Pressed against the order of the page, so that the lines must follow the order of selling
    // and not the rank.
    press(*till, {7, 6});
    QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    QStringList codes;
    for (int i = 0; i < 2; ++i)
        codes << till->VendListView->topLevelItem(i)->text(Sales::LineField::Code);
    QCOMPARE(codes, QStringList({QStringLiteral("LOAF"), QStringLiteral("ROLL")}));
    QVERIFY(till->qtyCheck);
    // The caption still names the department, so selling has not sent the page back to the top.
    QCOMPARE(till->tabWidget3->tabText(1), QStringLiteral("F11 BAKERY"));
}

// A composition's button enters its contents, each in its own quantity.
void TouchTest::compositionButtonSells()
{
    addDepartment(QStringLiteral("DRINKS"), 1);
    addItem(QStringLiteral("DRINKS"), QStringLiteral("CAN"), 1);
    const QString pack = addComposition(QStringLiteral("DRINKS"), QStringLiteral("SIX PACK"));
    // CompId is the bare number, so the four characters of ".CMP" are cut off: "1.CMP" gives 1.
    sql(QStringLiteral("INSERT INTO CompositionContents (CompId, Quantity, Code, Discountable, "
                       "Discount) VALUES (?, ?, ?, ?, ?)"),
        {pack.chopped(4).toInt(), 6, QStringLiteral("CAN"), QStringLiteral("Y"), 10});
    auto till = openTill();
    openFirstDepartment(*till);
    QCOMPARE(shownCodes(*till), QStringList({QStringLiteral("CAN"), pack}));

    press(*till, {7});
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
    const QTreeWidgetItem* line = till->VendListView->topLevelItem(0);
    QCOMPARE(line->text(Sales::LineField::Code), QStringLiteral("CAN"));
    QCOMPARE(line->text(Sales::LineField::Quantity), QStringLiteral("6.000"));
    // Six at 4 are 24, less the 10 percent discount of the contents row makes 21.60.
    QCOMPARE(line->text(Sales::LineField::Price), QStringLiteral("21.60"));
    QVERIFY(!till->compWildCard);
}

// ---------------------------------------------------------------- captions

void TouchTest::labelsAndPictures()
{
    QImage red(40, 30, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString picture = QString::fromLatin1(utils->encodeImage(red, 32));
    addDepartment(QStringLiteral("TAKE AWAY"), 1, picture);
    addDepartment(QStringLiteral("FISH & CO"), 2);
    addItem(QStringLiteral("TAKE AWAY"), QStringLiteral("FC"), 1);
    addItem(QStringLiteral("TAKE AWAY"), QStringLiteral("PLAIN"), 2);
    addItem(QStringLiteral("TAKE AWAY"), QStringLiteral("NOPIC"), 3);
    sql(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
        {QStringLiteral("FC"), QStringLiteral("FISH & CHIPS"), picture});
    // This row has a label but an empty picture, the case between FC, which has both, and PLAIN,
    // which has no row.
    sql(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
        {QStringLiteral("NOPIC"), QStringLiteral("NO PICTURE"), QString()});
    auto till = openTill();

    // A department with a picture names itself under it; one without is
    // its name drawn, and an ampersand shows as itself.
    QCOMPARE(shownLabels(*till),
             QStringList({QStringLiteral("TAKE AWAY"), QStringLiteral("FISH && CO")}));
    QCOMPARE(key(*till, 6)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(key(*till, 7)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(!key(*till, 7)->icon().isNull());
    keep(*till, QStringLiteral("departments"));

    press(*till, {7});
    // The doubled ampersand belongs to the caption only; the department is kept under its real
    // name, which is what its items are filed under.
    QCOMPARE(till->department, QStringLiteral("FISH & CO"));
    press(*till, {TopLevel, 6});
    QCOMPARE(shownCodes(*till),
             QStringList({QStringLiteral("FC"), QStringLiteral("PLAIN"), QStringLiteral("NOPIC")}));
    QCOMPARE(key(*till, 6)->text(), QStringLiteral("FISH && CHIPS"));
    QCOMPARE(key(*till, 6)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    const QSize shown = key(*till, 6)->iconSize();
    QVERIFY(shown.width() > 0 && shown.width() <= key(*till, 6)->width());
    // Without an Images row, or without a picture in it, the description is drawn.
    QCOMPARE(key(*till, 7)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(!key(*till, 7)->icon().isNull());
    // The label from Images is still the button's text, though the icon-only style does not show
    // it.
    QCOMPARE(key(*till, 8)->text(), QStringLiteral("NO PICTURE"));
    QCOMPARE(key(*till, 8)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    keep(*till, QStringLiteral("items"));
}

void TouchTest::depositModeOffersReturnables()
{
    addDepartment(QStringLiteral("DRINKS"), 1);
    addItem(QStringLiteral("DRINKS"), QStringLiteral("CAN"), 1);
    addItem(QStringLiteral("DRINKS"), QStringLiteral("BOTTLE"), 2, QStringLiteral("Y"));
    const QString crate = addComposition(QStringLiteral("DRINKS"), QStringLiteral("CRATE"));
    auto till = openTill();
    // The deposit key is off among the departments and comes on once one is open.
    QVERIFY(!key(*till, Dep)->isEnabled());
    openFirstDepartment(*till);
    QCOMPARE(shownCodes(*till),
             QStringList({QStringLiteral("CAN"), QStringLiteral("BOTTLE"), crate}));

    press(*till, {Dep});
    QVERIFY(till->depositCheckBox->isChecked());
    // CAN is not returnable and drops out, so BOTTLE moves up to the first button. The composition
    // is offered in both modes.
    QCOMPARE(shownCodes(*till), QStringList({QStringLiteral("BOTTLE"), crate}));
    press(*till, {Dep});
    QCOMPARE(shownCodes(*till),
             QStringList({QStringLiteral("CAN"), QStringLiteral("BOTTLE"), crate}));
}

// ---------------------------------------------------------------- delete and redraw

void TouchTest::deleteInDepartment_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("a line of the sale") << 2;
    QTest::newRow("empty sale") << 0;
}

void TouchTest::deleteInDepartment()
{
    QFETCH(int, lines);

    addDepartment(QStringLiteral("BAKERY"), 1);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("ROLL"), 1);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("LOAF"), 2);
    auto till = openTill();
    openFirstDepartment(*till);
    if (lines)
        press(*till, {6, 7});
    QCOMPARE(till->VendListView->topLevelItemCount(), lines);
    // The message comes up during the click on Delete, so its answer must be in place before that.
    if (!lines)
        prompt->answerMessage(0);

    press(*till, {Delete});
    // One press takes one line, and an empty sale stays at 0. ROLL was sold before LOAF and
    // remains, so it is the last line that goes.
    QCOMPARE(till->VendListView->topLevelItemCount(), qMax(lines - 1, 0));
    if (lines)
        QCOMPARE(till->VendListView->topLevelItem(0)->text(Sales::LineField::Code),
                 QStringLiteral("ROLL"));
    else
        QCOMPARE(prompt->lastText(), QStringLiteral("The invoice is empty"));
    // Delete must also leave the entry fields as for a new item: no code, quantity 1, no price and
    // nothing validated.
    QCOMPARE(till->ItemComboBox->currentText(), QString());
    QCOMPARE(till->ItemComboBox->count(), 0);
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("1"));
    QCOMPARE(till->PriceEdit->text(), QString());
    QVERIFY(!till->validated);
    QCOMPARE(shownCodes(*till), QStringList({QStringLiteral("ROLL"), QStringLiteral("LOAF")}));
}

// What the department and composition editors run when they close: the
// buttons show the catalogue as it is now, and the sale is left alone.
void TouchTest::redrawKeepsSale_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("shown"); // after the redraw

    QTest::newRow("top level") << "top" << QStringList({"BAKERY", "DELI"});
    QTest::newRow("department open") << "department" << QStringList({"ROLL", "BUN"});
    // The list is empty because this row is checked by the keypad's own state and returns before
    // the comparison.
    QTest::newRow("keypad open") << "keypad" << QStringList();
}

void TouchTest::redrawKeepsSale()
{
    QFETCH(QString, state);
    QFETCH(QStringList, shown);

    addDepartment(QStringLiteral("BAKERY"), 1);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("ROLL"), 1);
    auto till = openTill();
    openFirstDepartment(*till);
    // Two presses give two lines of ROLL, not one line with quantity 2; the count of 2 is checked
    // again after the redraw.
    press(*till, {6, 6});
    if (state == QLatin1String("top"))
        press(*till, {TopLevel});
    else if (state == QLatin1String("keypad"))
        press(*till, {Qty, 6, 7});

    // The new rows go straight to the database while the till is open, so it learns of them
    // through touchRedraw().
    addDepartment(QStringLiteral("DELI"), 2);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("BUN"), 2);
    till->touchRedraw();

    QCOMPARE(till->VendListView->topLevelItemCount(), 2);
    if (state == QLatin1String("keypad")) {
        QVERIFY(till->qtyMode);
        // The digits keyed so far, 1 and 2, must survive the redraw, and the keypad must stay
        // open.
        QCOMPARE(till->QuantityEdit->text(), QStringLiteral("12"));
        QVERIFY(key(*till, Ok)->isVisible());
        return;
    }
    QCOMPARE(state == QLatin1String("top") ? shownLabels(*till) : shownCodes(*till), shown);
}

// Clearing the sale returns the page to the departments, from the keypad too.
void TouchTest::topLevelClosesKeypad()
{
    addDepartment(QStringLiteral("BAKERY"), 1);
    addItem(QStringLiteral("BAKERY"), QStringLiteral("ROLL"), 1);
    auto till = openTill();
    openFirstDepartment(*till);
    press(*till, {Qty, 6, 7});

    // press() would do nothing here, because the keypad disables this key; the call goes to the
    // till directly.
    till->touchButton(TopLevel);
    QVERIFY(!till->qtyMode);
    QCOMPARE(till->department, QString());
    QCOMPARE(shownLabels(*till), QStringList{QStringLiteral("BAKERY")});
    // The 12 that was keyed is dropped without OK, and the editor is back at 1.
    QCOMPARE(till->QuantityEdit->text(), QStringLiteral("1"));
    QCOMPARE(till->QtyLabel->text(), QString());
    QCOMPARE(till->tabWidget3->tabText(1), QStringLiteral("F11 Department Selection"));
    QVERIFY(key(*till, TopLevel)->isEnabled());
    for (int id : {Delete, Qty, Dep})
        QVERIFY(!key(*till, id)->isEnabled());
    // All 22 entries are checked, fixed keys included, so that no item code is left behind a
    // button that now opens a department.
    for (int id = 0; id < 22; ++id)
        QVERIFY(till->touchCode[id].isEmpty());
}

// Names and codes reach the statements as values.
void TouchTest::namesWithQuotes()
{
    // The quote goes through each step: the department is looked up by name, its item by code, the
    // label from Images by code, and the last press sells the item.
    addDepartment(QStringLiteral("JOE'S"), 1);
    addItem(QStringLiteral("JOE'S"), QStringLiteral("O'NEIL"), 1);
    sql(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
        {QStringLiteral("O'NEIL"), QStringLiteral("PIE"), QString()});
    auto till = openTill();
    openFirstDepartment(*till);
    QCOMPARE(shownCodes(*till), QStringList{QStringLiteral("O'NEIL")});
    QCOMPARE(key(*till, 6)->text(), QStringLiteral("PIE"));
    press(*till, {6});
    QCOMPARE(till->VendListView->topLevelItemCount(), 1);
}

// Makes a main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TouchTest)
#include "tst_touch.moc"
