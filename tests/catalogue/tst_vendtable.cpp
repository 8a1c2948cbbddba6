/*
 * Checks the catalogue editor VendTable against a shop database, from its widgets and signal
 * wiring to listing, filtering, searching, pricing and pictures. The TillFixture base supplies the
 * database, utils and prompt; store() sets taxes and rounding, and addFixture() adds three items
 * whose ranks, names and prices give each ordering and price check a different answer. Tests then
 * act on an editor's public widgets and read the result back from them. A question has to be
 * answered through prompt before the step that raises it, because it is asked while that step
 * runs. RecordingVendTable replaces the slots to test the wiring alone.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "HkListView.h"
#include "Sales.h"
#include "ShownText.h"
#include "TillFixture.h"
#include "Utility.h"
#include "VendTable.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// An editor that records which slot ran, for the connection table.
class RecordingVendTable : public VendTable
{
public:
    using VendTable::VendTable;
    // Holds one entry per slot run, in order, with the argument after a colon where there is one,
    // as in "updateSell:7". Comparing the whole list also catches a slot that runs twice.
    QStringList calls;

    // The overrides record and do not call the base class, so a click on Update, Delete or Close
    // changes neither the database nor the window.
    void clear() override { calls << QStringLiteral("clear"); }
    void rankUp() override { calls << QStringLiteral("rankUp"); }
    void rankDown() override { calls << QStringLiteral("rankDown"); }
    void close() override { calls << QStringLiteral("close"); }
    void deleteEntry() override { calls << QStringLiteral("deleteEntry"); }
    void filterChange(const QString& t) override { calls << QStringLiteral("filterChange:") + t; }
    void forceSell() override { calls << QStringLiteral("forceSell"); }
    void updateEntry() override { calls << QStringLiteral("updateEntry"); }
    void updateSell(const QString& t) override { calls << QStringLiteral("updateSell:") + t; }
    void newEntry() override { calls << QStringLiteral("newEntry"); }
    void itemSelected(QTreeWidgetItem* row) override
    {
        // A selection change can come without a row; it is recorded as "itemSelected:" with
        // nothing after the colon.
        calls << QStringLiteral("itemSelected:") + (row ? row->text(0) : QString());
    }
    void taxableChange() override { calls << QStringLiteral("taxableChange"); }
    void searchEntry() override { calls << QStringLiteral("searchEntry"); }
    void stockLevelFix() override { calls << QStringLiteral("stockLevelFix"); }
    void imageSelection() override { calls << QStringLiteral("imageSelection"); }
    void barcodeScanned() override { calls << QStringLiteral("barcodeScanned"); }
    void depositEnabled() override { calls << QStringLiteral("depositEnabled"); }
    void rankToggle(bool on) override
    {
        calls << QStringLiteral("rankToggle:") +
                     (on ? QStringLiteral("on") : QStringLiteral("off"));
    }
};

// Builds a plain picture in memory and returns it in the text form the Images table stores, so the
// tests need no picture file.
QString pictureText(const QColor& colour, QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take a format from, so PNG is named.
    img.save(&buffer, "PNG");
    return QString::fromLatin1(Utility::pictureText(png));
}

} // namespace

// The catalogue editor over a shop database: its form, the list with its
// filter, order and pictures, the selection, the search, the prices and the
// pricing assistant, and the touch picture.
class VendTableTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test, and around each row of a test with a
    // _data function, so no row sees what another left in the database.
    void init();
    void cleanup();

    void form();
    void connections();
    void tabOrderAndKeys();
    void listAsOpened();
    void filterAndOrder();
    void refillReusesRows();
    void selectionKeepsStoredPrices();
    void clearResets();
    void taxNameShownWhole();
    void clearWithoutSuppliersOrDepartments();
    void prices_data();
    void prices();
    void assistant_data();
    void assistant();
    void search_data();
    void search();
    void picture();
    void editInventoryOpensList();

private:
    // The rates are fractions, 0.14 for 14 %. An empty tax2Name means there is no second tax,
    // whatever rate2 says. unit is the cash rounding unit: 0 shows cents, 100 whole amounts.
    void store(const QString& mode, double rate1, double rate2, const QString& tax2Name, int unit);
    void addItem(const QString& code, const QString& department, const QString& description,
                 double cost, double markup, double price, int rank,
                 const QString& mfcode = QString(), const QString& tax2 = QStringLiteral("N"));
    void addFixture();
    static QStringList shownCodes(const VendTable& ed);
    static QTreeWidgetItem* row(const VendTable& ed, const QString& code);

    // Made anew in init() as an 84 by 42 picture. The 2:1 shape lets the size checks see that
    // scaling keeps the proportions.
    QString redPicture;
};

void VendTableTest::init()
{
    // The order matters: openShop() needs the database, and the utility object comes after the
    // shop is open.
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility();
    redPicture = pictureText(Qt::red, QSize(84, 42));
}

void VendTableTest::cleanup()
{
    closeShop();
}

void VendTableTest::store(const QString& mode, double rate1, double rate2, const QString& tax2Name,
                          int unit)
{
    // This updates an existing SysInfo row and inserts none. The base markup of 1.5 is the one a
    // cleared form shows again.
    sql(QStringLiteral("UPDATE SysInfo SET TaxMode=?, Tax1=?, Tax2=?, Tax1Name=?, Tax2Name=?, "
                       "Rounding=?, BaseMarkup=?"),
        {mode, rate1, rate2, QStringLiteral("VAT"), tax2Name, unit, 1.5});
    // The settings are read again after the update, so an editor that is already open follows them
    // at its next refill. By default a failure here returns from this helper only, not from the
    // test that called it.
    QVERIFY(utils->initClass(false));
    utils->setLocale(QStringLiteral("English"));
}

void VendTableTest::addItem(const QString& code, const QString& department,
                            const QString& description, double cost, double markup, double price,
                            int rank, const QString& mfcode, const QString& tax2)
{
    // Both tiers get the main markup and price, so a test can compare the three with one value.
    // The stock of 2.5 is a fraction on purpose, to show that money rounding leaves it alone.
    sql(QStringLiteral(
            "INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Cost, "
            "MarkUp, Price, Tier1Markup, Tier1Price, Tier2Markup, Tier2Price, Quantity, "
            "Tax1, Tax2, Rank, MFCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {code, department, description, QStringLiteral("EACH"), cost, markup, price, markup, price,
         markup, price, 2.5, QStringLiteral("Y"), tax2, rank, mfcode});
}

// Departments "A" and "JOE'S", no supplier; VAT at 14 % included, no tax 2.
void VendTableTest::addFixture()
{
    // Tax 2 has a rate but no name. Item 10 is still stored with tax 2 set to "Y", which lets the
    // tests show that an unnamed tax is not applied.
    store(QStringLiteral("I"), 0.14, 0.05, QString(), 0);
    // "JOE'S" goes in before "A", so insertion order differs from order by name, and its
    // apostrophe would break any query built without quoting it.
    for (const QString& d : {QStringLiteral("JOE'S"), QStringLiteral("A")})
        sql(QStringLiteral("INSERT INTO Departments (Department, Image, Rank) VALUES (?, '', 0)"),
            {d});
    // 10 x 1.5 is 15.00, plus 14 % is 17.10, so the stored price of item 10 equals the calculated
    // one. Item 11 has the same cost and markup but 20.00, a price set by hand. Item 12 gives 2 x
    // 2 x 1.14 = 4.56. By rank the order is 11, 12, 10; by description it is 11, 10, 12.
    addItem(QStringLiteral("10"), QStringLiteral("A"), QStringLiteral("BREAD"), 10, 1.5, 17.10, 3,
            QStringLiteral("MF-10"), QStringLiteral("Y"));
    addItem(QStringLiteral("11"), QStringLiteral("A"), QStringLiteral("APPLES"), 10, 1.5, 20.00, 1);
    addItem(QStringLiteral("12"), QStringLiteral("JOE'S"), QStringLiteral("JOE'S PIE"), 2, 2, 4.56,
            2);
    // Only item 10 has a picture and a label, so the other rows show what an item without them
    // looks like.
    sql(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
        {QStringLiteral("10"), QStringLiteral("Loaf"), redPicture});
}

// Gives the codes in display order. Hidden rows are left out because a refill hides its surplus
// rows instead of deleting them.
QStringList VendTableTest::shownCodes(const VendTable& ed)
{
    QStringList codes;
    for (int i = 0; i < ed.ListView->topLevelItemCount(); ++i)
        if (!ed.ListView->topLevelItem(i)->isHidden())
            codes << ed.ListView->topLevelItem(i)->text(0);
    return codes;
}

QTreeWidgetItem* VendTableTest::row(const VendTable& ed, const QString& code)
{
    for (int i = 0; i < ed.ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = ed.ListView->topLevelItem(i);
        // A hidden row may still carry the text of an earlier listing, so a match on the code
        // alone could return a row the user does not see.
        if (!r->isHidden() && r->text(0) == code)
            return r;
    }
    return nullptr;
}

void VendTableTest::form()
{
    // Describes one widget: its name, class, text and, for a line edit, its length limit. The 0
    // given for the other classes is not checked.
    struct Member
    {
        const char* name;
        const char* className;
        const char* text;
        int maxLength;
    };
    // The length limit a QLineEdit has when none is set.
    const int none = 32767;
    const Member members[] = {
        {"CodeEdit", "QLineEdit", "", 13},
        {"DescriptionEdit", "QLineEdit", "", 255},
        {"UomEdit", "QLineEdit", "", 64},
        {"TouchEdit", "QLineEdit", "", 255},
        {"MFCodeEdit", "QLineEdit", "", 255},
        {"DTREdit", "QLineEdit", "", 4},
        {"discountEdit", "QLineEdit", "", 10},
        {"CostEdit", "QLineEdit", "", none},
        {"StockLevelEdit", "QLineEdit", "", none},
        {"textLabel1", "QLabel", "Code", 0},
        {"textLabel10", "QLabel", "Re Order @", 0},
        {"textLabel1_4", "QLabel", "Department Filter", 0},
        {"textLabel2_3_2", "QLabel", "Tier2 Price", 0},
        {"textLabel8", "QLabel", "Sales Price", 0},
        {"ClearButton", "QPushButton", "CLEAR", 0},
        {"NewButton", "QPushButton", "F8 New", 0},
        {"UpdateButton", "QPushButton", "F5 Update", 0},
        {"ReturnableCheckBox", "QCheckBox", "Deposit", 0},
        {"checkBox3", "QCheckBox", "Pricing Assitant", 0},
        {"Tax1CheckBox", "QCheckBox", "VAT", 0},
        {"Tax2CheckBox", "QCheckBox", "", 0},
        {"groupBox1", "QGroupBox", "Rank", 0},
        {"comboBox3", "QComboBox", "", 0},
        {"SupplierComboBox", "QComboBox", " ", 0},
        {"ListView", "HkListView", "", 0},
        {"toolButton1", "QToolButton", "", 0},
        {"pushButton6", "QPushButton", "", 0},
    };

    VendTable ed;
    QCOMPARE(ed.objectName(), QStringLiteral("VendTable"));
    QCOMPARE(ed.windowTitle(), QStringLiteral("Corvane - Stock Management"));
    for (const Member& m : members) {
        QWidget* w = ed.findChild<QWidget*>(QLatin1String(m.name));
        // inherits() accepts subclasses, so a widget may be swapped for a specialised one without
        // touching the table. The name is the failure message, which tells which entry broke.
        QVERIFY2(w && w->inherits(m.className), m.name);
        const QString text = QLatin1String(m.text);
        if (auto* l = qobject_cast<QLabel*>(w))
            QVERIFY2(l->text() == text, m.name);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QVERIFY2(b->text() == text, m.name);
        if (auto* g = qobject_cast<QGroupBox*>(w))
            QVERIFY2(g->title() == text, m.name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            QVERIFY2(e->maxLength() == m.maxLength && !e->validator(), m.name);
        // A combo box text is compared only when the table gives one, since the filter's first
        // entry depends on the departments. The supplier box does have a fixed first entry, a
        // single blank.
        if (auto* c = qobject_cast<QComboBox*>(w))
            QVERIFY2(!c->isEditable() && (text.isEmpty() || c->currentText() == text), m.name);
    }

    // No button of the form is a default; pictures on the recount and rank
    // buttons.
    for (QPushButton* b : ed.findChildren<QPushButton*>())
        if (b->window() == &ed)
            QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
    QVERIFY(!ed.toolButton1->icon().isNull());
    QVERIFY(!ed.pushButton6->icon().isNull() && !ed.pushButton7->icon().isNull());
    QVERIFY(ed.groupBox1->isCheckable() && ed.groupBox1->isChecked());
    QVERIFY(!ed.checkBox3->isChecked());
    QCOMPARE(ed.ListView->columnCount(), 19);
    QCOMPARE(ed.ListView->headerItem()->text(18), QStringLiteral("MFCode"));
    QCOMPARE(ed.ListView->headerItem()->text(12), QStringLiteral("VAT"));
    QVERIFY(!ed.ListView->header()->sectionsClickable());
    QVERIFY(ed.width() >= 806 && ed.height() >= 515);
    // The name passed to the constructor replaces the default "VendTable".
    QCOMPARE(VendTable(nullptr, "named").objectName(), QStringLiteral("named"));
}

void VendTableTest::connections()
{
    // The items must exist before the editor is built, because the list entry below selects item
    // 10 without filling the list itself.
    addFixture();
    const char* const table[][2] = {
        {"ClearButton", "clear"},
        {"CloseButton", "close"},
        {"DeleteButton", "deleteEntry"},
        {"NewButton", "newEntry"},
        {"CostEdit", "updateSell:7"},
        {"MarkupEdit", "updateSell:7"},
        {"SellEdit", "forceSell"},
        {"ListView", "itemSelected:10"},
        {"UpdateButton", "updateEntry"},
        {"Tax1CheckBox", "taxableChange"},
        {"SearchButton", "searchEntry"},
        {"toolButton1", "stockLevelFix"},
        {"toolButton2", "imageSelection"},
        {"comboBox3", "filterChange:A"},
        {"pushButton6", "rankUp"},
        {"pushButton7", "rankDown"},
        {"Tier1MarkupEdit", "updateSell:7"},
        {"Tier2MarkupEdit", "updateSell:7"},
        {"Tier1SellEdit", "forceSell"},
        {"Tier2SellEdit", "forceSell"},
        {"CodeEdit", "barcodeScanned"},
        {"ReturnableCheckBox", "depositEnabled"},
        {"groupBox1", "rankToggle:off"},
        // Fields the slots only read.
        {"DescriptionEdit", ""},
        {"DTREdit", ""},
        {"StockLevelEdit", ""},
        {"depositEdit", ""},
    };

    // While the base constructor runs, virtual calls still reach VendTable's own slots. The list
    // and the combo boxes are therefore filled as usual, and recording starts once the object is
    // complete.
    RecordingVendTable ed;
    for (const auto& c : table) {
        QWidget* w = ed.findChild<QWidget*>(QLatin1String(c[0]));
        QVERIFY2(w, c[0]);
        ed.calls.clear();
        // Check boxes and tool buttons are QAbstractButtons too, so this branch covers every kind
        // of button in the table.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Both triggers are tried on each field. A cost or markup reacts to the text and must
            // not react again to Return; a selling price waits for Return, so that half-typed
            // prices raise no question.
            e->setText(QStringLiteral("7"));
            QTest::keyClick(e, Qt::Key_Return);
        } else if (w == ed.comboBox3) {
            // Qt sends textActivated for a choice made by the user, not for setCurrentIndex(), so
            // the test emits it itself.
            emit ed.comboBox3->textActivated(QStringLiteral("A"));
        } else if (w == ed.ListView) {
            // Clearing the selection may itself run the slot. Its record is dropped, so that what
            // remains comes from selecting item 10.
            ed.ListView->clearSelection();
            ed.calls.clear();
            ed.ListView->setCurrentItem(row(ed, QStringLiteral("10")));
        } else if (w == ed.groupBox1) {
            ed.groupBox1->setChecked(false);
            // rankToggle() only records here, so the buttons go dead because an unchecked group
            // box disables its children, not through the slot.
            QVERIFY(!ed.pushButton6->isEnabled() && !ed.pushButton7->isEnabled());
        }
        const QString slot = QLatin1String(c[1]);
        // The list must match exactly: one call for a wired widget, none for the fields at the end
        // of the table.
        QVERIFY2(ed.calls == (slot.isEmpty() ? QStringList() : QStringList{slot}),
                 qPrintable(QLatin1String(c[0]) + QStringLiteral(": ") + ed.calls.join(u',')));
    }
}

void VendTableTest::tabOrderAndKeys()
{
    RecordingVendTable ed;
    const char* const order[] = {
        "CodeEdit",      "DescriptionEdit",    "UomEdit",       "DepartmentComboBox",
        "TouchEdit",     "StockLevelEdit",     "ReOrderEdit",   "ToQuantityEdit",
        "OnOrderEdit",   "SupplierComboBox",   "CostEdit",      "MarkupEdit",
        "SellEdit",      "Tier1MarkupEdit",    "Tier1SellEdit", "Tier2MarkupEdit",
        "Tier2SellEdit", "NewButton",          "UpdateButton",  "Tax1CheckBox",
        "Tax2CheckBox",  "DeleteButton",       "ListView",      "ClearButton",
        "CloseButton",   "SearchButton",       "checkBox3",     "comboBox3",
        "DTREdit",       "ReturnableCheckBox", "pushButton6",   "pushButton7"};
    // Each name is checked against the one before it, so the first only serves as the starting
    // point and the step from the last back to the first is not tested.
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget* next = ed.findChild<QWidget*>(QLatin1String(order[i - 1]))->nextInFocusChain();
        // The focus chain also holds labels and other widgets Tab does not stop at, so they are
        // stepped over.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), QLatin1String(order[i]));
    }

    ed.show();
    ed.activateWindow();
    // Shortcuts work only in the active window, so the keys wait until the window system has
    // activated it.
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    // The keys are tried from two line edits and the list, since the widget with the focus sees a
    // key press first and must not swallow it.
    for (QWidget* field : {static_cast<QWidget*>(ed.CodeEdit), static_cast<QWidget*>(ed.CostEdit),
                           static_cast<QWidget*>(ed.ListView)}) {
        ed.calls.clear();
        field->setFocus();
        // A shortcut clicks its button a moment later.
        QTest::keyClick(field, Qt::Key_F8);
        QTRY_COMPARE(ed.calls, QStringList{QStringLiteral("newEntry")});
        // The record is not cleared between the keys, so the comparison proves the order and that
        // F8 ran its slot just once.
        QTest::keyClick(field, Qt::Key_F5);
        QTRY_COMPARE(ed.calls,
                     (QStringList{QStringLiteral("newEntry"), QStringLiteral("updateEntry")}));
    }
    ed.calls.clear();
    // Return in a plain field must do nothing, which holds as long as no button is a default.
    QTest::keyClick(ed.DescriptionEdit, Qt::Key_Return);
    QCOMPARE(ed.calls, QStringList());
}

void VendTableTest::listAsOpened()
{
    addFixture();
    VendTable ed;
    ed.comboBox3->setCurrentIndex(ed.comboBox3->findText(QStringLiteral("No Filter")));
    ed.clear();
    ed.selectTable(QStringLiteral("Inventory"));
    // clear() moved the filter from "No Filter" to the first department.
    QCOMPARE(ed.comboBox3->currentText(), QStringLiteral("A"));
    // Department A only, by rank: item 11 has rank 1 and item 10 rank 3.
    QCOMPARE(shownCodes(ed), (QStringList{QStringLiteral("11"), QStringLiteral("10")}));

    QTreeWidgetItem* bread = row(ed, QStringLiteral("10"));
    // One text per column in heading order. Money has two decimals and stock three. Column 10 is
    // blank because the picture is kept there as decoration, not text.
    const QStringList expected = {"10",    "A",     "BREAD", "EACH", "10.00", "17.10", "17.10",
                                  "17.10", "2.500", "Loaf",  "",     "3",     "Y",     "Y",
                                  "N",     "0.00",  "0",     "",     "MF-10"};
    for (int c = 0; c < 19; ++c)
        QCOMPARE(bread->text(c), expected[c]);
    const QPixmap icon = bread->data(10, Qt::DecorationRole).value<QPixmap>();
    // The 84 by 42 picture is shown at half size in the list.
    QCOMPARE(icon.size(), QSize(42, 21));
    QVERIFY(row(ed, QStringLiteral("11"))->data(10, Qt::DecorationRole).isNull());
    QCOMPARE(row(ed, QStringLiteral("11"))->text(9), QString());

    // Tax 2 has no name: its box is off and its column takes no width.
    QCOMPARE(ed.ListView->header()->sectionSize(13), 0);
    QVERIFY(ed.ListView->header()->sectionSize(12) > 0);
    QVERIFY(!ed.Tax2CheckBox->isEnabled());
    QCOMPARE(ed.ListView->headerItem()->text(13), QString());
}

void VendTableTest::filterAndOrder()
{
    addFixture();
    VendTable ed;
    // Emitted while the box still shows "A", to prove that the slot leaves the box where it is. A
    // user's choice moves the box first, which the next two lines imitate.
    emit ed.comboBox3->textActivated(QStringLiteral("JOE'S"));
    QCOMPARE(ed.comboBox3->currentText(), QStringLiteral("A")); // activated does not move it
    ed.comboBox3->setCurrentIndex(ed.comboBox3->findText(QStringLiteral("JOE'S")));
    emit ed.comboBox3->textActivated(QStringLiteral("JOE'S"));
    QCOMPARE(shownCodes(ed), QStringList{QStringLiteral("12")});
    // The department field follows the filter, so a new item starts out in the department being
    // viewed.
    QCOMPARE(ed.DepartmentComboBox->currentText(), QStringLiteral("JOE'S"));

    ed.comboBox3->setCurrentIndex(ed.comboBox3->findText(QStringLiteral("No Filter")));
    emit ed.comboBox3->textActivated(QStringLiteral("No Filter"));
    // Ranks 1, 2 and 3 across both departments.
    QCOMPARE(shownCodes(ed), (QStringList{"11", "12", "10"}));

    // Without ranking the list goes by description: APPLES, BREAD, JOE'S PIE. The headings become
    // clickable, and a refill through selectTable() keeps this order.
    ed.groupBox1->setChecked(false);
    QVERIFY(ed.ListView->header()->sectionsClickable());
    QCOMPARE(shownCodes(ed), (QStringList{"11", "10", "12"}));
    ed.selectTable(QStringLiteral("Inventory"));
    QCOMPARE(shownCodes(ed), (QStringList{"11", "10", "12"}));
    // Only the description heading sorts; a second click turns the order.
    emit ed.ListView->header()->sectionClicked(0);
    // A click on the code heading leaves the order as it was.
    QCOMPARE(shownCodes(ed), (QStringList{"11", "10", "12"}));
    // The list was already ascending by description, so this first click on that heading turns it
    // round.
    emit ed.ListView->header()->sectionClicked(2);
    QCOMPARE(shownCodes(ed), (QStringList{"12", "10", "11"}));
    ed.groupBox1->setChecked(true);
    QVERIFY(!ed.ListView->header()->sectionsClickable());
    // Turning ranking on again drops the heading's order and locks the headings.
    QCOMPARE(shownCodes(ed), (QStringList{"11", "12", "10"}));
}

void VendTableTest::refillReusesRows()
{
    addFixture();
    VendTable ed;
    ed.comboBox3->setCurrentIndex(ed.comboBox3->findText(QStringLiteral("No Filter")));
    ed.selectTable(QStringLiteral("Inventory"));
    QCOMPARE(ed.ListView->topLevelItemCount(), 3);
    // The pointer is kept to show later that the refill wrote into this same row object and did
    // not make a new one.
    QTreeWidgetItem* first = ed.ListView->topLevelItem(0);
    ed.ListView->setCurrentItem(row(ed, QStringLiteral("10")));
    QCOMPARE(ed.CodeEdit->text(), QStringLiteral("10"));

    // A shorter listing keeps the rows and hides the surplus; the current
    // row follows its description.
    ed.comboBox3->setCurrentIndex(ed.comboBox3->findText(QStringLiteral("A")));
    // Item 10 stood third in the full list, after 11 and 12, and is second within department A.
    // Staying current therefore means the editor looked for it again and did not just keep the row
    // position.
    ed.selectTable(QStringLiteral("Inventory"));
    QCOMPARE(ed.ListView->topLevelItemCount(), 3);
    QCOMPARE(shownCodes(ed), (QStringList{"11", "10"}));
    QCOMPARE(ed.ListView->topLevelItem(0), first);
    QCOMPARE(ed.ListView->currentItem()->text(0), QStringLiteral("10"));
    QCOMPARE(ed.CodeEdit->text(), QStringLiteral("10"));
    // The picture moved with the item; the reused row lost the former one.
    QVERIFY(!row(ed, QStringLiteral("10"))->data(10, Qt::DecorationRole).isNull());
    QVERIFY(row(ed, QStringLiteral("11"))->data(10, Qt::DecorationRole).isNull());

    // A hidden row takes no part in the search.
    ed.DescriptionEdit->setText(QStringLiteral("JOE'S PIE"));
    ed.DescriptionEdit->setFocus();
    ed.ListView->clearFocus();
    // The failed search raises a message, so its answer is queued before the search is called.
    prompt->answerMessage(0);
    ed.DescriptionEdit->setFocus();
    // The field with the focus decides what is searched for: CodeEdit still holds "10", yet the
    // search goes by description. Item 12 is in the other department and not listed, so it is not
    // found.
    QMetaObject::invokeMethod(&ed, "searchEntry");
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Search By Description"));
    QCOMPARE(prompt->lastText(), QStringLiteral("<b></b>No entry matching <b>JOE'S PIE</b> found"));
}

void VendTableTest::selectionKeepsStoredPrices()
{
    addFixture();
    VendTable ed;
    // Making a row current is enough to load it into the fields.
    ed.ListView->setCurrentItem(row(ed, QStringLiteral("10")));
    QCOMPARE(ed.CodeEdit->text(), QStringLiteral("10"));
    // A markup loaded from an item shows four decimals, whereas CLEAR shows the base markup with
    // two.
    QCOMPARE(ed.MarkupEdit->text(), QStringLiteral("1.5000"));
    QCOMPARE(ed.CostEdit->text(), QStringLiteral("10.00"));
    QCOMPARE(ed.StockLevelEdit->text(), QStringLiteral("2.500"));
    QCOMPARE(ed.SellEdit->text(), QStringLiteral("17.10"));
    // Blue marks a price equal to the calculated one: 10.00 x 1.5 plus 14 % is 17.10.
    QCOMPARE(ed.SellEdit->palette().color(QPalette::Base), QColor(Qt::blue));
    QVERIFY(ed.Tax1CheckBox->isChecked());
    QVERIFY(!ed.Tax2CheckBox->isChecked()); // stored "Y" under an unnamed tax
    QCOMPARE(ed.TouchEdit->text(), QStringLiteral("Loaf"));
    QCOMPARE(ed.touchPicture().size(), QSize(84, 42));
    // The button scales its icon down, while touchPicture() keeps the full 84 by 42 for storing.
    QCOMPARE(ed.toolButton2->icon().availableSizes().value(0), QSize(56, 28));
    QCOMPARE(ed.SupplierComboBox->itemText(0), QStringLiteral(" "));

    // A hand-set price stays and shows red; the assistant asks at once.
    ed.checkBox3->setChecked(true);
    // Selecting the row asks the question at once, so the answer must be waiting. 0 is Ignore,
    // which leaves the 20.00 in place.
    prompt->answerMessage(0);
    ed.ListView->setCurrentItem(row(ed, QStringLiteral("11")));
    QCOMPARE(ed.SellEdit->text(), QStringLiteral("20.00"));
    QCOMPARE(ed.SellEdit->palette().color(QPalette::Base), QColor(Qt::red));
    QVERIFY(prompt->lastText().contains(QStringLiteral("Selling at 20.00 : Calculated as 17.10")));
    QCOMPARE(ed.TouchEdit->text(), QString());
    // Item 11 has no picture, so the one from item 10 must not linger and be taken for its own.
    QVERIFY(ed.touchPicture().isNull());
    QVERIFY(ed.toolButton2->icon().isNull());

    // Whole cash units round money only: markups and stock keep their
    // fractions in the fields and the list.
    ed.checkBox3->setChecked(false);
    store(QStringLiteral("I"), 0.14, 0.05, QString(), 100);
    // The open editor picks up the new unit with the refill: a cost of 10.00 becomes "10", while
    // the markup stays at 1.5000 and the stock at 2.500.
    ed.selectTable(QStringLiteral("Inventory"));
    QCOMPARE(ed.CostEdit->text(), QStringLiteral("10"));
    QCOMPARE(ed.MarkupEdit->text(), QStringLiteral("1.5000"));
    QCOMPARE(ed.StockLevelEdit->text(), QStringLiteral("2.500"));
    QCOMPARE(row(ed, QStringLiteral("11"))->text(8), QStringLiteral("2.500"));
    QCOMPARE(row(ed, QStringLiteral("11"))->text(5), QStringLiteral("20"));
}

// A tax's name with "&" shows whole beside its box, as opened and after
// CLEAR, and makes no shortcut.
void VendTableTest::taxNameShownWhole()
{
    // In a button's text a single "&" marks a shortcut letter and is not drawn, so the name has to
    // be escaped to appear whole.
    store(QStringLiteral("I"), 0.14, 0.05, QStringLiteral("Levy & Duty"), 0);
    VendTable ed;
    QCOMPARE(shownText(ed.Tax2CheckBox), QStringLiteral("Levy & Duty"));
    ed.clear();
    QCOMPARE(shownText(ed.Tax2CheckBox), QStringLiteral("Levy & Duty"));
    QVERIFY(ed.Tax2CheckBox->shortcut().isEmpty());
}

void VendTableTest::clearResets()
{
    addFixture();
    VendTable ed;
    ed.ListView->setCurrentItem(row(ed, QStringLiteral("10")));
    // These fields are given values so that the checks further down can tell "left alone" from
    // "was empty anyway".
    ed.ReturnableCheckBox->setChecked(true);
    ed.depositEdit->setText(QStringLiteral("1.50"));
    ed.DTREdit->setText(QStringLiteral("30"));
    ed.discountEdit->setText(QStringLiteral("AB"));
    // Only the box is moved; without textActivated the list is not filtered again, so item 10
    // stays listed and current.
    ed.comboBox3->setCurrentIndex(ed.comboBox3->findText(QStringLiteral("JOE'S")));

    ed.clear();
    for (QLineEdit* e : {ed.CodeEdit, ed.DescriptionEdit, ed.UomEdit, ed.CostEdit,
                         ed.StockLevelEdit, ed.TouchEdit, ed.MFCodeEdit})
        QCOMPARE(e->text(), QString());
    // Not blank but the shop's base markup, set to 1.5 by store().
    QCOMPARE(ed.MarkupEdit->text(), QStringLiteral("1.50"));
    QVERIFY(ed.touchPicture().isNull());
    QVERIFY(ed.Tax1CheckBox->isChecked() && ed.Tax1CheckBox->isEnabled());
    QVERIFY(!ed.Tax2CheckBox->isChecked() && !ed.Tax2CheckBox->isEnabled());
    QCOMPARE(ed.Tax2CheckBox->text(), QString());
    // CLEAR keeps a department chosen in the filter and copies it to the department field.
    QCOMPARE(ed.DepartmentComboBox->currentText(), QStringLiteral("JOE'S"));
    QCOMPARE(ed.comboBox3->currentText(), QStringLiteral("JOE'S"));
    QCOMPARE(ed.comboBox3->itemText(ed.comboBox3->count() - 1), QStringLiteral("No Filter"));
    // What CLEAR leaves alone.
    QVERIFY(ed.ReturnableCheckBox->isChecked());
    QCOMPARE(ed.depositEdit->text(), QStringLiteral("1.50"));
    QCOMPARE(ed.DTREdit->text(), QStringLiteral("30"));
    QCOMPARE(ed.discountEdit->text(), QStringLiteral("AB"));
    QCOMPARE(ed.ListView->currentItem()->text(0), QStringLiteral("10"));

    // With "No Filter": the first department by name, and the first the
    // unordered query gives.
    ed.comboBox3->setCurrentIndex(ed.comboBox3->findText(QStringLiteral("No Filter")));
    ed.clear();
    QCOMPARE(ed.comboBox3->currentText(), QStringLiteral("A"));
    QCOMPARE(ed.DepartmentComboBox->currentIndex(), 0);
    // The expected value comes from the same kind of unordered query, because the database does
    // not promise which department such a query returns first.
    QCOMPARE(ed.DepartmentComboBox->currentText(),
             Db::scalar(QStringLiteral("SELECT Department FROM Departments")).toString());
}

void VendTableTest::clearWithoutSuppliersOrDepartments()
{
    VendTable ed;
    // With empty tables the boxes still hold one blank entry, so there is always something to
    // select, and the filter holds just "No Filter".
    QCOMPARE(ed.SupplierComboBox->count(), 1);
    QCOMPARE(ed.SupplierComboBox->itemText(0), QStringLiteral(" "));
    QCOMPARE(ed.DepartmentComboBox->count(), 1);
    QCOMPARE(ed.DepartmentComboBox->itemText(0), QStringLiteral(" "));
    QCOMPARE(ed.comboBox3->count(), 1);
    QCOMPARE(ed.comboBox3->currentText(), QStringLiteral("No Filter"));

    // A failing query shows its error and stops the reset there.
    sql(QStringLiteral("DROP TABLE Supply"));
    ed.MFCodeEdit->setText(QStringLiteral("kept"));
    prompt->answerMessage(0);
    ed.clear();
    QCOMPARE(prompt->shown().size(), 1);
    // A complete CLEAR would have emptied this field. The kept text and the single message show
    // that it stopped at the failed query.
    QCOMPARE(ed.MFCodeEdit->text(), QStringLiteral("kept"));
}

void VendTableTest::prices_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("tax1");
    QTest::addColumn<bool>("tax2");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("sell");
    QTest::addColumn<QString>("tax1Clicked"); // after a click on the tax-1 box
    // 10.00 x 1.5 is 15.00 and 14 % of it 2.10, together 17.10. The click turns tax 1 off, which
    // leaves 15.00.
    QTest::newRow("inclusive one tax") << "I" << true << false << "10.00"
                                       << "1.5"
                                       << "17.10"
                                       << "15.00";
    // Both taxes are taken from the untaxed price, not one on top of the other: 10.00 + 1.40 +
    // 0.50 is 11.90, and 10.50 without tax 1.
    QTest::newRow("inclusive two taxes") << "I" << true << true << "10.00"
                                         << "1"
                                         << "11.90"
                                         << "10.50";
    // In mode "E" the price is kept without tax, so the boxes make no difference.
    QTest::newRow("exclusive ignores boxes") << "E" << true << true << "10.00"
                                             << "1.5"
                                             << "15.00"
                                             << "15.00";
    // The untaxed price comes to 1.60 and its tax of 0.224 to 0.22, together 1.82. Rounding once
    // at the end would give 1.07 x 1.5 x 1.14 = 1.8297, or 1.83.
    QTest::newRow("each tax rounded") << "I" << true << false << "1.07"
                                      << "1.5"
                                      << "1.82"
                                      << "1.60";
    QTest::newRow("cost 0") << "I" << true << false << "0"
                            << "1.5"
                            << "0.00"
                            << "0.00";
}

void VendTableTest::prices()
{
    QFETCH(QString, mode);
    QFETCH(bool, tax1);
    QFETCH(bool, tax2);
    QFETCH(QString, cost);
    QFETCH(QString, markup);
    QFETCH(QString, sell);
    QFETCH(QString, tax1Clicked);
    // Tax 2 needs a name here, because the box of an unnamed tax is disabled.
    store(mode, 0.14, 0.05, QStringLiteral("PST"), 0);
    VendTable ed;
    ed.Tax1CheckBox->setChecked(tax1);
    ed.Tax2CheckBox->setChecked(tax2);
    for (QLineEdit* m : {ed.MarkupEdit, ed.Tier1MarkupEdit, ed.Tier2MarkupEdit})
        m->setText(markup);
    // The cost is set last, so one change has to recalculate all three prices from markups already
    // in place.
    ed.CostEdit->setText(cost);
    for (QLineEdit* p : {ed.SellEdit, ed.Tier1SellEdit, ed.Tier2SellEdit}) {
        QCOMPARE(p->text(), sell);
        QCOMPARE(p->palette().color(QPalette::Base), QColor(Qt::blue));
    }

    // Emptying the cost keeps the prices; a tax box click recomputes them.
    ed.CostEdit->clear();
    // An empty cost is treated as not yet entered, so the prices are not turned to zero while the
    // user retypes it.
    QCOMPARE(ed.SellEdit->text(), sell);
    ed.CostEdit->setText(cost);
    ed.Tax1CheckBox->click();
    // The last of the three prices is read, to show that the recalculation reaches the tiers as
    // well.
    QCOMPARE(ed.Tier2SellEdit->text(), tax1Clicked);
}

void VendTableTest::assistant_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // -1: no question
    QTest::addColumn<QString>("newCost");
    QTest::addColumn<QString>("newMarkup");
    QTest::addColumn<QString>("newSell");
    QTest::newRow("ignore") << 0 << "10.00"
                            << "1.5"
                            << "20.00" << 0 << "10.00"
                            << "1.5"
                            << "20.00";
    // The cost is worked back from the price: 20.00 / (1.5 x 1.14) is 11.70 rounded. The price is
    // then calculated from that cost, 17.55 + 2.46 = 20.01, and so ends a cent off what was typed.
    QTest::newRow("cost") << 0 << "10.00"
                          << "1.5"
                          << "20.00" << 1 << "11.70"
                          << "1.5"
                          << "20.01";
    // 20.00 / (10.00 x 1.14) is 1.7544. With four decimals the calculation leads back to 20.00
    // exactly.
    QTest::newRow("markup") << 0 << "10.00"
                            << "1.5"
                            << "20.00" << 2 << "10.00"
                            << "1.7544"
                            << "20.00";
    // A markup of 0 cannot be divided by, so choosing Cost changes nothing. The next row is the
    // same case for Markup with a cost of 0.
    QTest::newRow("cost at markup 0") << 0 << "10.00"
                                      << "0"
                                      << "20.00" << 1 << "10.00"
                                      << "0"
                                      << "20.00";
    QTest::newRow("markup at cost 0") << 0 << "0"
                                      << "1.5"
                                      << "20.00" << 2 << "0"
                                      << "1.5"
                                      << "20.00";
    // 17.104 is less than a cent from 17.10, so no question is asked and the typed text is left as
    // it is.
    QTest::newRow("under a cent") << 0 << "10.00"
                                  << "1.5"
                                  << "17.104" << -1 << "10.00"
                                  << "1.5"
                                  << "17.104";
    // The comparison uses the same rounding as the calculation. Against an unrounded 1.8297 this
    // price might look hand-set.
    QTest::newRow("computed 1.82") << 0 << "1.07"
                                   << "1.5"
                                   << "1.82" << -1 << "1.07"
                                   << "1.5"
                                   << "1.82";
    // In whole units 17.10 becomes 17, so typing 17 matches and the markup is not adjusted for the
    // rounding difference.
    QTest::newRow("unit 100 keeps markup") << 100 << "10"
                                           << "1.5"
                                           << "17" << -1 << "10"
                                           << "1.5"
                                           << "17";
}

void VendTableTest::assistant()
{
    QFETCH(int, unit);
    QFETCH(QString, cost);
    QFETCH(QString, markup);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, newCost);
    QFETCH(QString, newMarkup);
    QFETCH(QString, newSell);
    store(QStringLiteral("I"), 0.14, 0.05, QString(), unit);
    VendTable ed;
    ed.checkBox3->setChecked(true);
    ed.CostEdit->setText(cost);
    for (QLineEdit* m : {ed.MarkupEdit, ed.Tier1MarkupEdit, ed.Tier2MarkupEdit})
        m->setText(markup);
    // The prices go in after cost and markups, since a change to either of those would write the
    // calculated price over them.
    for (QLineEdit* p : {ed.SellEdit, ed.Tier1SellEdit, ed.Tier2SellEdit})
        p->setText(typed);

    if (answer >= 0)
        prompt->answerMessage(answer);
    // Typing alone asks nothing; the comparison runs on Return.
    QTest::keyClick(ed.SellEdit, Qt::Key_Return);
    if (answer >= 0) {
        QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane"));
        QCOMPARE(prompt->shown().last().buttons,
                 (QStringList{QStringLiteral("&Ignore"), QStringLiteral("&Cost"),
                              QStringLiteral("&Markup")}));
        QVERIFY2(prompt->lastText().contains(
                     QStringLiteral("Selling at %1 : Calculated as ").arg(typed)),
                 qPrintable(prompt->lastText()));
        // Rows with a cost or markup of 0 calculate to something else, so 17.10 is expected only
        // for this pair.
        if (cost == QLatin1String("10.00") && markup == QLatin1String("1.5"))
            QVERIFY(prompt->lastText().contains(QStringLiteral("Calculated as 17.10")));
    } else {
        // A silent case must raise no message at all, not merely one with another text.
        QCOMPARE(prompt->shown().size(), 0);
    }
    QCOMPARE(ed.CostEdit->text(), newCost);
    QCOMPARE(ed.MarkupEdit->text(), newMarkup);
    QCOMPARE(ed.SellEdit->text(), newSell);
    // The same answer also reaches tier 1, whose field shows two decimals: 1.7544 appears as 1.75.
    // The row with a cost of 0 is skipped, as its markup does not change.
    if (answer == 2 && newMarkup != markup)
        QCOMPARE(ed.Tier1MarkupEdit->text(), QStringLiteral("1.75"));
}

void VendTableTest::search_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // code selected, empty for none
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::newRow("code") << "CodeEdit"
                          << "12"
                          << "12"
                          << ""
                          << "";
    // The typed text goes into a rich text message, so "<" and ">" must arrive escaped or they
    // would be read as a tag.
    QTest::newRow("code lower case") << "CodeEdit"
                                     << "x<1>"
                                     << ""
                                     << "Search By Code"
                                     << "<b></b>No entry with code <b>x&lt;1&gt;</b> located";
    QTest::newRow("mfcode") << "MFCodeEdit"
                            << "MF-10"
                            << "10"
                            << ""
                            << "";
    QTest::newRow("mfcode none") << "MFCodeEdit"
                                 << "MF-99"
                                 << ""
                                 << "Search By MFCode"
                                 << "<b></b>No entry with MFCode <b>MF-99</b> located";
    // The only item of that department is 12, so it is also the first match.
    QTest::newRow("department") << "DepartmentComboBox"
                                << "JOE'S"
                                << "12"
                                << ""
                                << "";
    QTest::newRow("description exact") << "DescriptionEdit"
                                       << "APPLES"
                                       << "11"
                                       << ""
                                       << "";
    // No description equals "'s p", but JOE'S PIE contains it when case is ignored. The match is
    // selected and the user is told it was not exact.
    QTest::newRow("description closest") << "DescriptionEdit"
                                         << "'s p"
                                         << "12"
                                         << "Search By Description"
                                         << "<b></b>The exact match of <b>'s p</b> was not "
                                            "found.<p>The closest match <b>JOE'S PIE</b> "
                                            "has been choosen";
    QTest::newRow("description none") << "DescriptionEdit"
                                      << "CAKE"
                                      << ""
                                      << "Search By Description"
                                      << "<b></b>No entry matching <b>CAKE</b> found";
}

void VendTableTest::search()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, found);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    addFixture();
    VendTable ed;
    // The search starts from the full list, so a filter on a department afterwards can only come
    // from the match.
    ed.comboBox3->setCurrentIndex(ed.comboBox3->findText(QStringLiteral("No Filter")));
    ed.selectTable(QStringLiteral("Inventory"));
    ed.show();
    ed.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed));

    QWidget* w = ed.findChild<QWidget*>(field);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else
        ed.DepartmentComboBox->setCurrentIndex(ed.DepartmentComboBox->findText(text));
    // The focus tells the search which field to use, hence the shown and active window.
    w->setFocus();
    // Rows without a caption expect no message, so none is prepared for them.
    if (!caption.isEmpty())
        prompt->answerMessage(0);
    QTest::mouseClick(ed.SearchButton, Qt::LeftButton);

    // With no message shown both values are empty, which makes the same two checks hold for a
    // silent match.
    QCOMPARE(prompt->lastCaption(), caption);
    QCOMPARE(prompt->lastText(), message);
    if (!message.isEmpty())
        QVERIFY(prompt->shown().last().rich);
    if (found.isEmpty()) {
        // A failed search leaves the filter alone.
        QCOMPARE(ed.comboBox3->currentText(), QStringLiteral("No Filter"));
        return;
    }
    // The match is selected and the filter moved to its department.
    const QString department =
        Db::scalar(QStringLiteral("SELECT Department FROM Inventory WHERE Code=?"), {found})
            .toString();
    QCOMPARE(ed.comboBox3->currentText(), department);
    QCOMPARE(ed.ListView->currentItem()->text(0), found);
    QVERIFY(ed.ListView->currentItem()->isSelected());
    // The fields are loaded as if the user had selected the row.
    QCOMPARE(ed.CodeEdit->text(), found);
    // The list itself must have been filtered again, not just the filter box moved.
    for (const QString& shown : shownCodes(ed))
        QCOMPARE(row(ed, shown)->text(1), department);
}

void VendTableTest::picture()
{
    VendTable ed;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("shape.bin"));
    QImage img(200, 100, QImage::Format_ARGB32);
    img.fill(Qt::green);
    // The format is named because the suffix ".bin" gives no hint of it.
    QVERIFY(img.save(png, "PNG"));
    const QString fake = dir.filePath(QStringLiteral("fake.png"));
    QFile f(fake);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture\n");
    // Closing writes the text out, so the editor finds the complete file when it reads it.
    f.close();

    // Told by its contents: a PNG without the suffix loads at full size.
    prompt->answerFile(png);
    ed.toolButton2->click();
    QCOMPARE(ed.touchPicture().size(), QSize(200, 100));
    // 200 by 100 and the earlier 84 by 42 both end as 56 by 28: the icon is fitted to the button
    // and keeps its proportions.
    QCOMPARE(ed.toolButton2->icon().availableSizes().value(0), QSize(56, 28));

    // The suffix says PNG but the contents do not. The load fails and the former picture stays,
    // both in full size and on the button.
    prompt->answerFile(fake);
    ed.toolButton2->click();
    QCOMPARE(ed.touchPicture().size(), QSize(200, 100));
    QVERIFY(!ed.toolButton2->icon().isNull());

    // An empty file name stands for a cancelled file dialog, which leads to the question about
    // removing the picture. Both answers are queued in the order they are needed.
    prompt->answerFile(QString());
    prompt->answerMessage(1); // "&No"
    ed.toolButton2->click();
    QCOMPARE(prompt->lastText(), QStringLiteral("Do you wish to remove the Touch Icon ?"));
    QCOMPARE(prompt->shown().last().buttons, (QStringList{"&Yes", "&No"}));
    QVERIFY(!ed.touchPicture().isNull());

    prompt->answerFile(QString());
    prompt->answerMessage(0); // "&Yes"
    ed.toolButton2->click();
    // Only "&Yes" removes the picture, and it goes from the button together with the stored one.
    QVERIFY(ed.touchPicture().isNull());
    QVERIFY(ed.toolButton2->icon().isNull());
}

// As the till's menu opens it: the right read when it runs, the action
// logged, the fields reset and the list filled, run through the prompt.
void VendTableTest::editInventoryOpensList()
{
    addFixture();
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    // The utility object reads its settings here, so the entry for logging has to be written
    // first.
    QVERIFY(utils->initClass(false));
    sql(QStringLiteral("INSERT INTO Personel (Name, Inventory) VALUES (?, ?)"),
        {utils->getLogin(), QStringLiteral("N")});
    auto till = std::make_unique<Sales>();
    QVERIFY(till->vendEdit);
    // The till owns the editor and keeps one for its lifetime, so fields can carry over from one
    // opening to the next.
    QCOMPARE(till->vendEdit->parent(), till.get());

    // Without the right nothing opens, whatever the menu showed.
    QMetaObject::invokeMethod(till.get(), "editInventory");
    QCOMPARE(prompt->shown().size(), 0);

    // The same till goes on running, so opening the editor now proves that the right is read from
    // the table each time.
    sql(QStringLiteral("UPDATE Personel SET Inventory='Y' WHERE Name=?"), {utils->getLogin()});
    // Text from an earlier use, which opening the editor must clear.
    till->vendEdit->CodeEdit->setText(QStringLiteral("stale"));
    QStringList listed;
    // The callback runs while the dialog is open, inside the call below, so the list is read as
    // the user would first see it and the captured reference is still valid. The return value
    // closes the dialog.
    prompt->answerDialog([&listed](QDialog& d) {
        listed = shownCodes(static_cast<VendTable&>(d));
        return 0;
    });
    QMetaObject::invokeMethod(till.get(), "editInventory");
    QCOMPARE(prompt->shown().last().dialogClass, QStringLiteral("VendTable"));
    // Opening resets the filter to the first department, A, so item 12 is missing from the list.
    QCOMPARE(listed, (QStringList{"11", "10"}));
    QCOMPARE(till->vendEdit->CodeEdit->text(), QString());
    // Exactly one row: the refused attempt is not logged.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='INVENTORY' "
                                       "AND Info='MANAGE'"))
                 .toInt(),
             1);
}

// Supplies main() with the QApplication that widgets need. The moc include below it is required
// because a Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(VendTableTest)
#include "tst_vendtable.moc"
