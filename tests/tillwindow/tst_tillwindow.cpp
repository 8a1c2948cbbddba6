/*
 * Builds the till window over a shop database and reads its widgets to check what construction,
 * settings, records and login make of it. Each test runs between init, which creates the database,
 * opens the shop and makes the utility, and cleanup, which closes the shop. Settings and database
 * rows a test needs are written before its Sales window is built, because the checks look at what
 * the window took from them. Tests whose utility must know of the change also call newUtility
 * again in between. Tests with a _data partner run once for each row that partner adds.
 */
#include "Config.h"
#include "Db.h"
#include "DocPrint.h"
#include "Globals.h"
#include "HkListView.h"
#include "LcdCheck.h"
#include "LoginCode.h"
#include "Palettes.h"
#include "SaleEditor.h"
#include "Sales.h"
#include "ShownText.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QScreen>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The till window's frame over a shop database: what its construction sets
// up, the status-bar clock, the drawer button, the price tiers and the
// client box's selection.
class TillWindowTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each data row,
    // so settings and records written for one row are set up anew for the next.
    void init();
    void cleanup();

    void construction();
    void saleListColumns();
    void listFont_data();
    void listFont();
    void buttonPalettes_data();
    void buttonPalettes();
    void clock();
    void drawerButton_data();
    void drawerButton();
    void priceTiers_data();
    void priceTiers();
    void nameEditCancelsSelection();
    void pictures_data();
    void pictures();
    void closedTillOverDemo();
    void typedTextShownAsTyped();
    void windowsFitTheScreen();
    void saleListShowsItsColumns();

private:
};

void TillWindowTest::init()
{
    // The order matters: the shop is opened on the database just created, and the utility is made
    // last, over the opened shop.
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility(false);
}

void TillWindowTest::cleanup()
{
    closeShop(false);
}

// Reads what the constructor alone leaves behind. The window is not shown and nobody logs in, so a
// check that fails here points at construction and not at a later step.
void TillWindowTest::construction()
{
    Sales till(nullptr, "sales");
    QCOMPARE(till.objectName(), QStringLiteral("sales"));
    QCOMPARE(prompt->shown().size(), 0);

    QCOMPARE(till.TotalLCD->text(), utils->numStr(0, 2, true));
    // Guards the comparison above: if numStr gave an empty text, an empty label would match it and
    // the test would prove nothing.
    QVERIFY(!till.TotalLCD->text().isEmpty());
    QVERIFY(!till.haveDetails);
    // -1 stands for no client chosen; nameEditCancelsSelection expects the same value once a
    // selection is dropped.
    QCOMPARE(utils->getAccountNumber(), -1);
    // The sale was cleared on the way: the next customer is greeted, the
    // client box is up (no rights yet) and the sales page can be chosen.
    QCOMPARE(till.invoicedItemLabel->text(), QStringLiteral("Next Customer - Please"));
    // isHidden is asked, not isVisible: the window itself is never shown here, so isVisible would
    // be false for each child whatever the constructor did with it.
    QVERIFY(!till.GroupBox1->isHidden());
    QVERIFY(till.GroupBox1->isEnabled());
    QVERIFY(till.logoLabel->isHidden());
    QVERIFY(till.tab->isEnabled());
    QCOMPARE(till.tabWidget3->currentIndex(), 1);
    QCOMPARE(till.tabWidget3->tabText(0), QStringLiteral("F2"));
    QCOMPARE(till.editInvoiceNumber, -1);
    QCOMPARE(till.closedReceiptNumber, -1);
    QCOMPARE(till.statBar, till.statusBar());
    // Both names lead to the same line edit, so text set through tw is text in the item box.
    QCOMPARE(till.tw, till.ItemComboBox->lineEdit());
    QCOMPARE(till.installDir, qEnvironmentVariable("CORVANE_DATA_DIR"));
    // NL matches a typed backslash followed by n or N, not a real line break. The seven characters
    // a, \, n, b, \, N, c become five: a, break, b, break, c.
    QCOMPARE(QString(QStringLiteral("a\\nb\\Nc")).replace(till.NL, QStringLiteral("\n")),
             QStringLiteral("a\nb\nc"));

    // The once-a-second check runs from the end of construction.
    QVERIFY(till.timer->isActive());
    QCOMPARE(till.timer->interval(), 1000);
    QVERIFY(!till.timer->isSingleShot());
    QCOMPARE(till.timer->parent(), &till);

    // The help browser's program and arguments: tests/menus.
    QCOMPARE(till.helper->parent(), &till);
    // The help process is created with the window but must not be started by it.
    QCOMPARE(till.helper->state(), QProcess::NotRunning);
    QVERIFY(till.mySocket);
    QCOMPARE(till.mySocket->parent(), &till);
}

// Columns 0 to 3 are for the cashier to read. Columns 4 to 14 hold further fields of a sale line
// and are kept out of sight by an empty heading and a width of zero.
void TillWindowTest::saleListColumns()
{
    Sales till(nullptr, "sales");
    HkListView* list = till.VendListView;
    QCOMPARE(list->columnCount(), 15);
    // With sorting on, a tree widget moves its rows by their text; with it off they stay in the
    // order they were added.
    QVERIFY(!list->isSortingEnabled());
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("Amount"));
    for (int column = 0; column < 15; ++column) {
        // An Interactive section keeps the width it was given. With ResizeToContents a hidden
        // column would grow as soon as a row put text in it.
        QCOMPARE(list->header()->sectionResizeMode(column), QHeaderView::Interactive);
        if (column >= 4) {
            QCOMPARE(list->headerItem()->text(column), QString());
            QCOMPARE(list->header()->sectionSize(column), 0);
        }
        const bool right = column == 2 || column == 3;
        // The mask drops vertical flags such as AlignVCenter, so that only left or right is
        // compared.
        QCOMPARE(list->columnAlignment(column) & Qt::AlignHorizontal_Mask,
                 right ? Qt::AlignRight : Qt::AlignLeft);
    }
    for (HkListView* v :
         {till.InvoiceListView, till.ReceiptListView, till.QuoteListView, till.RefundListView}) {
        QVERIFY(!v->isSortingEnabled());
        QCOMPARE(v->columnAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(v->columnAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }
    QCOMPARE(till.PayListView->columnAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // A hidden field of a row stays out of sight.
    auto* row = new QTreeWidgetItem(list);
    // The row belongs to the list, which deletes it. Filling all 15 columns gives the hidden ones
    // a text that could widen them, and the last, 14, is then measured.
    for (int column = 0; column < 15; ++column)
        row->setText(column, QStringLiteral("TEXT %1").arg(column));
    QCOMPARE(list->header()->sectionSize(14), 0);
}

void TillWindowTest::listFont_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("weight");
    // With set false nothing is written to the settings, so this row's family, size and weight are
    // the defaults expected of the window.
    QTest::newRow("defaults") << false << "Arial" << 10 << int(QFont::Normal);
    QTest::newRow("bold mono") << true << "DejaVu Sans Mono" << 14 << int(QFont::Bold);
}

void TillWindowTest::listFont()
{
    QFETCH(bool, set);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(int, weight);
    // The weight column is only the expected result; what gets stored is the fixed 75, which must
    // come back as QFont::Bold. The entries are written before the window exists because its list
    // already has its font when construction ends.
    if (set) {
        settings->writeEntry(QStringLiteral("/Global/ListFont"), family);
        settings->writeEntry(QStringLiteral("/Global/ListFontSize"), size);
        // Stored on the old scale: 75 is bold.
        settings->writeEntry(QStringLiteral("/Global/ListFontWeight"), 75);
    }
    Sales till(nullptr, "sales");
    const QFont f = till.VendListView->font();
    // QFont::family gives the family that was asked for, not the one the system matched, so this
    // holds on a machine without that font too.
    QCOMPARE(f.family(), family);
    QCOMPARE(f.pointSize(), size);
    QCOMPARE(int(f.weight()), weight);
    QVERIFY(!f.italic());
}

void TillWindowTest::buttonPalettes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("palette");
    const char* rows[][2] = {
        {"PushButton3", "red"},         {"EditPushButton", "red"},
        {"BadDebtPushButton", "red"},   {"pushButton28", "red"},
        {"pushButton29", "red"},        {"PushButton4", "blue"},
        {"pushButton22", "blue"},       {"RefundButton", "pink"},
        {"OrderButton", "pink"},        {"PushButton10", "pink"},
        {"PushButton17", "pink"},       {"PushButton5", "lightGreen"},
        {"PushButton11", "lightGreen"}, {"PushButton18", "lightGreen"},
        {"pushButton23", "cyan"},       {"PushButton17_2", "cyan"},
        {"pushButton21", "mauve"},      {"PushButton1_2", "green"},
        {"PushButton2_2", "yellow"},
    };
    // The button's object name is also the row's name, so a failure tells which button has the
    // wrong colours.
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
}

void TillWindowTest::buttonPalettes()
{
    QFETCH(QString, button);
    QFETCH(QString, palette);
    // Coloured faces, so that every palette differs from the others.
    settings->writeEntry(QStringLiteral("/Global/ButtonColourMode"), 2);
    // Made again after the colour mode is written and before the palettes are read and the window
    // is built, so that the expected and the actual colours come from the same mode.
    newUtility(false);
    const Palettes colours = Palettes::current();
    // The table holds pointers into colours, which therefore has to outlive it.
    const QHash<QString, const QPalette*> palettes = {
        {QStringLiteral("red"), &colours.redPal},
        {QStringLiteral("green"), &colours.greenPal},
        {QStringLiteral("blue"), &colours.bluePal},
        {QStringLiteral("cyan"), &colours.cyanPal},
        {QStringLiteral("pink"), &colours.pinkPal},
        {QStringLiteral("yellow"), &colours.yellowPal},
        {QStringLiteral("mauve"), &colours.mauvePal},
        {QStringLiteral("lightGreen"), &colours.lightGreenPal}};
    Sales till(nullptr, "sales");
    auto* b = till.findChild<QPushButton*>(button);
    // findChild gives null when no QPushButton has that name; stopping here keeps the lines below
    // from using a null pointer.
    QVERIFY(b);
    // The sales page's buttons are disabled until a client is chosen.
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText})
        QCOMPARE(b->palette().color(QPalette::Active, role),
                 palettes[palette]->color(QPalette::Active, role));
}

// The clock shows the date and time of construction until the check moves it.
void TillWindowTest::clock()
{
    // Set before the window is built, as the display is filled during construction. The 31 seconds
    // do not appear in it.
    env->clock = QDateTime(QDate(2026, 7, 9), QTime(16, 45, 31));
    Sales till(nullptr, "sales");
    QCOMPARE(till.timeLcd->parent(), till.statBar);
    // "2026-07-09  16:45" needs 17 places: 10 for the date, 2 spaces and 5 for the time.
    QCOMPARE(till.timeLcd->digitCount(), 17);
    QCOMPARE(till.timeLcd->segmentStyle(), QLCDNumber::Flat);
    QCOMPARE(till.timeLcd->palette().color(QPalette::WindowText), QColor(15, 56, 128));
    QCOMPARE(till.timeLcd->palette().color(QPalette::Window), QColor(185, 185, 164));
    QVERIFY(lcdShows(*till.timeLcd, QStringLiteral("2026-07-09  16:45")));
    // These two checks show that lcdShows can tell displays apart by a single minute or a single
    // space; without them the match above could be empty.
    QVERIFY(!lcdShows(*till.timeLcd, QStringLiteral("2026-07-09  16:46")));
    QVERIFY(!lcdShows(*till.timeLcd, QStringLiteral("2026-07-09 16:45")));
}

void TillWindowTest::drawerButton_data()
{
    QTest::addColumn<QString>("drawer");
    QTest::addColumn<bool>("shown");
    // The null string means that the setting is not written at all, which differs from the word
    // None stored in the next row.
    QTest::newRow("unset") << QString() << false;
    QTest::newRow("None") << QStringLiteral("None") << false;
    QTest::newRow("SLIP40") << QStringLiteral("SLIP40") << true;
    QTest::newRow("SLIP80") << QStringLiteral("SLIP80") << true;
    QTest::newRow("slip80 (case counts)") << QStringLiteral("slip80") << false;
    QTest::newRow("COM1, port not opened") << QStringLiteral("COM1") << true;
}

void TillWindowTest::drawerButton()
{
    QFETCH(QString, drawer);
    QFETCH(bool, shown);
    // isNull and not isEmpty: only the unset row skips the write.
    if (!drawer.isNull())
        settings->writeEntry(QStringLiteral("/Global/CashDraw"), drawer);
    // Written for each row, though it concerns the COM1 one: the device is a path in the test's
    // own folder, and the button is expected all the same.
    settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM1"),
                         store->folder() + QStringLiteral("/no-port"));
    newUtility(false);
    // The utility's answer is checked before the window's, so a failure shows which of the two is
    // at fault.
    QCOMPARE(utils->hasCashDraw(), shown);
    Sales till(nullptr, "sales");
    QCOMPARE(!till.pushButton23->isHidden(), shown);
}

void TillWindowTest::priceTiers_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("tier1");
    QTest::addColumn<QString>("tier2");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("tiers"); // each entry's tier number
    QTest::newRow("none named") << ""
                                << ""
                                << "" << QStringList{"Base"} << QList<int>{0};
    QTest::newRow("all named") << "Retail"
                               << "Trade"
                               << "Wholesale" << QStringList{"Retail", "Trade", "Wholesale"}
                               << QList<int>{0, 1, 2};
    // An unnamed tier gets no entry, yet the others keep their numbers: Staff is the second entry,
    // at index 1, but carries tier 2. Code that reads the choice must therefore use the item's
    // data and not its index. The unnamed base price appears as "Base".
    QTest::newRow("tier 2 only") << ""
                                 << ""
                                 << "Staff" << QStringList{"Base", "Staff"} << QList<int>{0, 2};
    QTest::newRow("tier 1 only") << "Walk-in"
                                 << "Trade"
                                 << "" << QStringList{"Walk-in", "Trade"} << QList<int>{0, 1};
}

void TillWindowTest::priceTiers()
{
    QFETCH(QString, base);
    QFETCH(QString, tier1);
    QFETCH(QString, tier2);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, tiers);
    // The names change after init made the utility, and it is not made again, so the window has to
    // pick up the new names when it is built.
    QSqlQuery q =
        Db::exec(QStringLiteral("UPDATE SysInfo SET BaseName=?, Tier1Name=?, Tier2Name=?"),
                 {base, tier1, tier2});
    QVERIFY(!utils->showDBError(q));
    Sales till(nullptr, "sales");
    // Both boxes must offer the same tiers. Texts and numbers are gathered in order, so the
    // comparison covers count, order and pairing.
    for (QComboBox* c : {till.PriceComboBox, till.comboBox20}) {
        QStringList shown;
        QList<int> numbers;
        for (int i = 0; i < c->count(); ++i) {
            shown << c->itemText(i);
            numbers << c->itemData(i).toInt();
        }
        QCOMPARE(shown, entries);
        QCOMPARE(numbers, tiers);
    }
}

void TillWindowTest::nameEditCancelsSelection()
{
    Sales till(nullptr, "sales");
    // Puts the till by hand into the state of a chosen client, without going through the choosing.
    till.haveDetails = true;
    utils->setDetails(7);
    till.tab->setEnabled(true);
    // While details are held, the window takes the account number from AccEdit and not from the 7
    // given to the utility: "42" gives 42, and "4x", which is no number, gives 0.
    till.AccEdit->setText(QStringLiteral("42"));
    QCOMPARE(till.getAccountNumber(), 42);
    till.AccEdit->setText(QStringLiteral("4x"));
    QCOMPARE(till.getAccountNumber(), 0);

    // Changing the name, as typing would, must undo the selection in the window and in the utility
    // alike. The result is then -1, no client, as distinct from the 0 of an unreadable number.
    till.NameComboBox->setEditText(QStringLiteral("SMITH"));
    QVERIFY(!till.haveDetails);
    QCOMPARE(utils->getAccountNumber(), -1);
    QVERIFY(!till.tab->isEnabled());
    QCOMPARE(till.getAccountNumber(), -1);
}

void TillWindowTest::pictures_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("install folder with pictures") << true;
    QTest::newRow("pictures missing") << false;
}

// A missing picture leaves its button without one and says nothing.
void TillWindowTest::pictures()
{
    QFETCH(bool, installed);
    // Points the install folder at the test's own folder, where the pictures are not found. This
    // has to come before the window, which loads its icons during construction.
    if (!installed)
        settings->writeEntry(QStringLiteral("/Global/InstallDir"), store->folder());
    Sales till(nullptr, "sales");
    for (QToolButton* b : {till.toolButton1, till.toolButton2, till.toolButton3, till.toolButton4,
                           till.toolButton21})
        QCOMPARE(b->icon().isNull(), !installed);
    QCOMPARE(till.tabWidget3->tabIcon(0).isNull(), !installed);
    QCOMPARE(prompt->shown().size(), 0);
}

// The closed till over the demo shop, rendered off screen while the login
// keypad waits; then Jo logs in. Set CORVANE_SCREENSHOT to a file name to
// keep the pictures.
// A size saved on a larger screen opens within this one; what is stored stays.
void TillWindowTest::windowsFitTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Larger than any size that fits: with 1024 x 768 available, 1504 x 1168 is stored, and the
    // left and top offsets would push the window out further still.
    const int width = area.width() + 480, height = area.height() + 400;
    for (const auto& [key, v] :
         {std::pair{"width", width}, {"height", height}, {"left", 300}, {"top", 200}})
        settings->writeEntry(QStringLiteral("/Personal/%1/noone").arg(QLatin1String(key)), v);
    // The preview's stored height is 190 above what the screen offers, so that it too has to be
    // cut to fit.
    settings->writeEntry(QStringLiteral("/Misc/PreviewWidth"), 600);
    settings->writeEntry(QStringLiteral("/Misc/PreviewHeight"), area.height() + 190);
    newUtility(false);
    {
        // The inner block destroys the window before the stored sizes are read, so anything it
        // writes on its way out is covered by the checks as well.
        Sales till(nullptr, "sales");
        till.timer->stop();
        // Checked without show(): the size must already fit when construction ends.
        QVERIFY2(area.contains(till.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(till.x())
                                                                .arg(till.y())
                                                                .arg(till.width())
                                                                .arg(till.height())));
        // Runs the size handler while the window is at its reduced size; the stored values read
        // below must come through unchanged. invokeMethod finds the slot by name and returns false
        // if name or arguments do not match, hence the QVERIFY.
        QVERIFY(QMetaObject::invokeMethod(&till, "doSizeChanges", Q_ARG(int, 0), Q_ARG(int, 0),
                                          Q_ARG(int, 0)));
    }
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/width/noone")), width);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/height/noone")), height);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/left/noone")), 300);

    auto* preview = static_cast<DocPrint*>(utils->getDocPrint());
    preview->show();
    QVERIFY(area.contains(preview->geometry()));
    const QList<QPushButton*> buttons = preview->findChildren<QPushButton*>();
    // With no buttons found, the loop below would pass without checking anything.
    QVERIFY(!buttons.isEmpty());
    // The buttons are checked in screen coordinates one by one, since a window that fits can still
    // have a layout that pushes a button past its edge.
    for (const QPushButton* b : buttons)
        QVERIFY2(area.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())),
                 qPrintable(b->text()));
    preview->hide();
    // Read after the preview has been shown and hidden, so a height saved by either step would be
    // noticed.
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Misc/PreviewHeight")), area.height() + 190);
}

// At the default size the sale list shows quantity, description, discount
// and amount: the description gives way on screen, its stored width stays.
void TillWindowTest::saleListShowsItsColumns()
{
    Sales till(nullptr, "sales");
    till.timer->stop();
    till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));
    // Gives the event loop 50 ms to finish laying out the page, as the column widths are settled
    // only once the list has its real size.
    QTest::qWait(50);
    const QHeaderView* header = till.VendListView->header();
    // The right edge of the amount column, 3, in viewport coordinates. If it lies within the
    // viewport, columns 0 to 3 can be read without scrolling sideways.
    const int right = header->sectionViewportPosition(3) + header->sectionSize(3);
    QVERIFY2(right <= till.VendListView->viewport()->width(),
             qPrintable(
                 QStringLiteral("%1 > %2").arg(right).arg(till.VendListView->viewport()->width())));
    // The description may shrink to make room, but not to nothing.
    QVERIFY(header->sectionSize(1) > 0);
    QVERIFY(QMetaObject::invokeMethod(&till, "doSizeChanges", Q_ARG(int, 0), Q_ARG(int, 0),
                                      Q_ARG(int, 0)));
    // The size handler must store the description's full width of 195 and not the narrower one it
    // may have on screen; otherwise the column would shrink a little more with each start.
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/DescriptionWidth/noone")), 195);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/width/noone")), 800);
}

void TillWindowTest::closedTillOverDemo()
{
    // runScript returns the error text, which is empty when the script ran through.
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Login codes are stored as hashes, so Jo is given the hash of 1111, the code keyed in on the
    // pad below.
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
                           {LoginCode::hash(QStringLiteral("1111"))});
    QVERIFY(!utils->showDBError(q));
    // Made again so that it works with the demo shop's records and not with those present at init.
    newUtility(false);
    // Clearing the sale is not this test's business.
    struct Till : Sales
    {
        Till() : Sales(nullptr, "sales") {}
        // This override counts only once Sales has been constructed: a call to clear() from within
        // the Sales constructor still runs the one in Sales. Later calls, such as during login, do
        // nothing.
        void clear() override {}
    } till;
    QCOMPARE(till.PriceComboBox->itemText(1), QStringLiteral("Trade"));
    QCOMPARE(till.PriceComboBox->itemText(2), QStringLiteral("Wholesale"));
    till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));
    const QString keep = qEnvironmentVariable("CORVANE_SCREENSHOT");
    QString closedTitle, closedLabel;
    QImage shot;
    QSize closedSize;
    // Has to be handed over before logout(), which waits in the login dialog. The closed till
    // exists only during that wait, so its title, label and picture are copied out here and
    // compared after logout() has returned.
    prompt->answerDialog([&](QDialog& pad) {
        closedTitle = till.windowTitle();
        closedLabel = till.invoicedItemLabel->text();
        shot = till.grab().toImage();
        closedSize = till.size();
        if (!keep.isEmpty()) {
            // The other pages beside it.
            for (int page = 1; page < till.TabWidget2->count(); ++page) {
                till.TabWidget2->setCurrentIndex(page);
                till.grab().save(QStringLiteral("%1.page%2.png").arg(keep).arg(page));
            }
            // Back to the first page, so that the rest of the test runs the same with and without
            // pictures being kept.
            till.TabWidget2->setCurrentIndex(0);
        }
        // Four presses of the 1 key enter 1111. The pad is then not confirmed by a button; the
        // handler's return value accepts it.
        for (const char* digit : {"pushButton1", "pushButton1", "pushButton1", "pushButton1"})
            pad.findChild<QPushButton*>(QLatin1String(digit))->click();
        return int(QDialog::Accepted);
    });
    till.logout();
    QCOMPARE(closedTitle, QStringLiteral("Corvane - Waiting for login"));
    QVERIFY(closedLabel.contains(QStringLiteral("Corvane Demo Bakery and Deli - Till Closed")));
    QCOMPARE(shot.size(), closedSize);
    QVERIFY(till.windowTitle().startsWith(QStringLiteral("Corvane - Jo Logged in at ")));
    if (!keep.isEmpty()) {
        QVERIFY(shot.save(keep));
        // The item page as a cashier sees it.
        till.tab->setEnabled(true);
        // Enabled by hand, because no client has been chosen in this test.
        till.GroupBox1->setEnabled(true);
        till.GroupBox1->show();
        till.tabWidget3->setCurrentIndex(0);
        QVERIFY(till.grab().save(keep + QStringLiteral(".items.png")));
    }
}

// Texts typed into the shop's records with markup in them, on the till's
// labels as typed: the shop's name on the closed till and in the greeting,
// the client's name in the greeting, an item's code and unit on the item
// page, a quantity typed.
void TillWindowTest::typedTextShownAsTyped()
{
    const QString error = Db::runScript(TestDb::ddlFolder() + QStringLiteral("/demo.sql"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Read as rich text this name would lose its tags, show &amp; as a bare &, break at <br>, and
    // the open comment at its end could swallow whatever the till appends.
    const QString shop = QStringLiteral("<b></b>TOM &amp; <i>JERRY</i><br>DELI<!--");
    const QString client = QStringLiteral("<font size=7>ACME</font> &lt;12&gt;");
    const QString code = QStringLiteral("<B>77</B>");
    const QString unit = QStringLiteral("<I>KG<BR>");
    sql(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Jo'"),
        {LoginCode::hash(QStringLiteral("1111"))});
    sql(QStringLiteral("UPDATE SysInfo SET ALINE1=?"), {shop});
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price) VALUES (?, 'DELI', 'OLIVES', ?, 5)"),
        {code, unit});
    // Follows the change of the shop's name, so that the utility and the window work with the new
    // one.
    newUtility(false);
    struct Till : Sales
    {
        Till() : Sales(nullptr, "sales") {}
        // As in closedTillOverDemo, this silences clearing after construction, so that it cannot
        // wipe the texts the test compares.
        void clear() override {}
    } till;
    till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));
    QString closed;
    prompt->answerDialog([&](QDialog& pad) {
        // Taken while the pad is open, as the closed text is gone once Jo is logged in.
        closed = shownText(till.invoicedItemLabel);
        for (int i = 0; i < 4; ++i)
            pad.findChild<QPushButton*>(QStringLiteral("pushButton1"))->click();
        return int(QDialog::Accepted);
    });
    till.logout();
    QCOMPARE(closed, shop + QStringLiteral(" - Till Closed"));

    // The greeting joins two typed texts, so markup in the shop's name must not affect how the
    // client's name after it is shown.
    till.NameComboBox->setEditText(client);
    till.welcomeClient();
    QCOMPARE(shownText(till.invoicedItemLabel), shop + QStringLiteral(" Welcomes ") + client);

    showItemPage(till);
    scanItem(till, code);
    QCOMPARE(shownText(till.codeLabel), code);
    QCOMPARE(shownText(till.uomLabel), unit);
    // Only the edit is set; the label has to follow it through the window's own connection.
    till.QuantityEdit->setText(QStringLiteral("<b>2"));
    QCOMPARE(shownText(till.QtyLabel), QStringLiteral("<b>2"));
}

// Supplies main() with a QApplication, which widgets need. The generated .moc is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TillWindowTest)
#include "tst_tillwindow.moc"
