/*
 * Drives a real till window over a freshly made shop database and checks what a login, a rights
 * change, a layout, a language or a close leaves in its widgets, the settings and the tables. A
 * test first queues the answers to the dialogs it will meet, then calls logout() or close(), which
 * consumes them before it returns. The periodic check runs only when a test calls tick(), so the
 * number of checks between two steps is exact. Settings, translator, style and default locale
 * outlive a single till, so init() sets them up and cleanup() puts them back for the next data
 * row.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "HkListView.h"
#include "LcdCheck.h"
#include "LoginCode.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {

// The Personel columns that hold a right. The names are pasted into UPDATE statements, so each
// must be spelled just as the database has it, and setRight() refuses a name that is not listed
// here. rights_data() has one row for each of them; a new right needs an entry in both places.
const QStringList rightColumns = {
    "MailStatement",    "EmailRuns",     "Backup",           "CashUp",         "MonthEnd",
    "ReceiveStock",     "PurgeClient",   "MergeClient",      "Inventory",      "Departments",
    "Suppliers",        "Stock",         "Reports",          "AuditTrail",     "JornalTrail",
    "ViewStatement",    "Discount",      "Preferences",      "TaxControl",     "PriceOveride",
    "AllowUnValidated", "ViewActions",   "CashOnlyLock",     "Refunds",        "CashDate",
    "ModifyClient",     "ViewDocuments", "StockPriceAdjust", "StockPriceView", "StickyCash",
    "VoidReceipt",      "VoidInvoice"};

// The till with the sale's clearing stood in for: it notes what the rights
// were when the login cleared the sale.
class Till : public Sales
{
public:
    // With the timer left running, a wait for a window to be exposed could let an extra check in,
    // and a test that counts four ticks and then a fifth would no longer know where it stands.
    Till() : Sales(nullptr, "sales")
    {
        // The tests tick the check themselves.
        timer->stop();
    }
    // Does not call Sales::clear(), so nothing of the sale is reset by a login in these tests. The
    // rights have to be noted here, in the middle of the login, because after logout() returns a
    // late rights read could no longer be told from an early one.
    void clear() override
    {
        // isHidden() tells the button's own state; isVisible() would be false whatever the rights,
        // as most tests never show the window.
        ++clears;
        lockAtClear = cashOnlyLock;
        refundsAtClear = !RefundButton->isHidden();
    }
    // Calls the check by name through the meta-object, which works whatever the slot's access. The
    // till lives in the calling thread, so each call has finished before the next begins. The
    // rights are read on every fifth check: tick(5) is enough to bring in a change from any
    // starting point.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QMetaObject::invokeMethod(this, "checkGuiPerms");
    }

    // One for each login that succeeded: it stays 0 while the keypad is refusing codes.
    int clears = 0;
    // Both flags describe the latest clear() and mean nothing while clears is 0.
    bool lockAtClear = false;
    bool refundsAtClear = false;
};

} // namespace

// The till in use over a shop database with the users Admin (9999), Jo
// (1111, cash account 5 "JO'S CASH") and O'Brien (3333): the rights and
// session check, the login gate, layouts, language, about box and closing.
class SessionTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rights_data();
    void rights();
    void adminKeepsPreferences();
    void rightsInForceAtClear_data();
    void rightsInForceAtClear();
    void rightsReadEveryFifthTick();
    void taxBoxesNotesAndQtyCheck();
    void fullScreen();
    void clockAtWholeMinute();
    void loginLoop_data();
    void loginLoop();
    void logoutAndLoginAgain();
    void nameWithQuote();
    void firstLayoutOfAUser();
    void splitterPanes();
    void closing_data();
    void closing();
    void language_data();
    void language();
    void aboutBox_data();
    void aboutBox();

private:
    // Queues the keypad's answer: the code typed, with a look at the till first.
    void typeCode(const QString& code, std::function<void()> whilePad = {});
    void login(Till& till, const QString& code);
    void setRights(const QString& user, const QString& value);
    void setRight(const QString& user, const QString& column, const QString& value);
    void exec(const QString& sql, const QVariantList& values = {});
    QStringList loginRows();

    // The default locale belongs to the whole process, so the one found at the start is kept here
    // until cleanup() restores it.
    QLocale startLocale;
};

void SessionTest::init()
{
    // Comes first because the shop, the settings and the users below all build on this database.
    CORVANE_CREATE_DB(db);
    openShop(true);
    db.writeConnectionSettings();
    // Locale and style are noted before any till exists, since building a till or logging in may
    // change them.
    startLocale = QLocale();
    defStyle = QApplication::style()->name();
    // Installed while still empty; the tests watch isEmpty() to see whether a till has loaded a
    // language into it or a logout has cleared it.
    nls = new QTranslator;
    QCoreApplication::installTranslator(nls);
    newUtility(false);

    // Codes are stored hashed, so a plain 9999 in the column would match no login. This is an
    // UPDATE: the Admin row is already there.
    exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
         {LoginCode::hash(QStringLiteral("9999"))});
    // Account 5 must carry this name for Jo's row in aboutBox_data(), and the quote in it is
    // bound, not written into the statement.
    exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Status) VALUES (5, ?, 'E')"),
         {QStringLiteral("JO'S CASH")});
    const struct
    {
        const char* name;
        const char* code;
        int cash;
    } users[] = {{"Jo", "1111", 5}, {"O'Brien", "3333", 1}};
    // No rights column is filled in, so a user starts without the rights a test does not grant.
    // rightsInForceAtClear() leans on this when it expects Jo to have no refund button.
    for (const auto& u : users)
        exec(
            QStringLiteral("INSERT INTO Personel (Name, Code, SP, CashAcc) VALUES (?, ?, 'JJ', ?)"),
            {QString::fromLatin1(u.name), LoginCode::hash(QString::fromLatin1(u.code)), u.cash});
}

// Runs after each data row, also after a failed one. The translator is taken out of the
// application before it is deleted, and the pointer is cleared so that nothing can reach the dead
// object before the next init().
void SessionTest::cleanup()
{
    QCoreApplication::removeTranslator(nls);
    delete nls;
    nls = nullptr;
    QLocale::setDefault(startLocale);
    QApplication::setStyle(defStyle);
    closeShop();
}

// For set-up statements that must work. A failure marks the test as failed with the database's
// message, but QVERIFY2 returns from this helper only: the calling test goes on to its next line.
void SessionTest::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = Db::exec(sql, values);
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
}

// Nothing is pressed yet when this returns: the lambda runs once the till opens its keypad, and so
// keeps its own copies of the code and the callback. Calls queue up, one for each time the pad
// opens. A callback that captures a test's locals by reference is fine as long as logout() is
// called in the same scope.
void SessionTest::typeCode(const QString& code, std::function<void()> whilePad)
{
    prompt->answerDialog([code, whilePad](QDialog& pad) {
        // Before the first key, so the callback sees the till as the previous attempt or the
        // logout left it.
        if (whilePad)
            whilePad();
        // Keys are found by object name, and the zero key is pushButton10: "1111" clicks
        // pushButton1 four times, while a code of "10" would click pushButton1 and then
        // pushButton10. An empty code clicks nothing and is accepted as a blank entry.
        for (QChar c : code)
            pad.findChild<QPushButton*>(c == QLatin1Char('0')
                                            ? QStringLiteral("pushButton10")
                                            : QStringLiteral("pushButton%1").arg(c))
                ->click();
        return int(QDialog::Accepted);
    });
}

// logout() both ends the session in force and asks for the next user, so this one call also serves
// to change users. The code must be a right one: a wrong one opens the keypad again, with no
// answer queued for it. The queueing has to come before logout(), which does not return until
// somebody is in.
void SessionTest::login(Till& till, const QString& code)
{
    typeCode(code);
    till.logout();
}

// Writes the same value to every right in one statement. The text becomes
// "MailStatement=?,EmailRuns=?,..." with one bound value for each column.
void SessionTest::setRights(const QString& user, const QString& value)
{
    QStringList sets;
    QVariantList values;
    for (const QString& c : rightColumns) {
        sets << c + QStringLiteral("=?");
        values << value;
    }
    // The user goes last because the placeholder of the WHERE clause comes after those of the
    // columns.
    values << user;
    exec(QStringLiteral("UPDATE Personel SET %1 WHERE Name=?").arg(sets.join(QLatin1Char(','))),
         values);
}

// Changes the database only; a till that is already logged in keeps its old rights until its next
// rights read.
void SessionTest::setRight(const QString& user, const QString& column, const QString& value)
{
    // A placeholder cannot stand for a column name, so the name goes into the text and is checked
    // against the list first.
    QVERIFY(rightColumns.contains(column));
    exec(QStringLiteral("UPDATE Personel SET %1=? WHERE Name=?").arg(column), {value, user});
}

// The open sessions as "user@host", such as "Jo@till1", sorted by name so that lists compare
// directly. Admin's login leaves no row, so an empty list is expected while Admin is in.
QStringList SessionTest::loginRows()
{
    QStringList rows;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Name, Host FROM Login ORDER BY Name"));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('@') + q.value(1).toString();
    return rows;
}

// What a right governs: "action:", "group:", "widget:" (enabled), "shown:",
// "tab:" (enabled tab of the main tab widget) or "flag:" (member), several
// joined by "+".
static bool granted(Till& till, const QString& targets)
{
    // True only when every target is on. A false result therefore means that at least one is off,
    // not that all are.
    bool all = true;
    for (const QString& target : targets.split(QLatin1Char('+'))) {
        // "widget:tax1_tb+widget:tax2_tb" splits into two targets, and the first of them into the
        // kind "widget" and the name "tax1_tb".
        const QString kind = target.section(QLatin1Char(':'), 0, 0);
        const QString name = target.section(QLatin1Char(':'), 1);
        // Actions, groups and widgets are looked up by object name; flags are members of the till
        // and are compared by name one at a time. A flag or kind not handled below ends the run
        // through qFatal() instead of passing for a right that is off.
        bool on = false;
        if (kind == QLatin1String("action"))
            on = till.findChild<QAction*>(name)->isEnabled();
        else if (kind == QLatin1String("group"))
            on = till.findChild<QActionGroup*>(name)->isEnabled();
        else if (kind == QLatin1String("widget")) // its own state: its page may be disabled
            on = !till.findChild<QWidget*>(name)->testAttribute(Qt::WA_ForceDisabled);
        else if (kind == QLatin1String("shown"))
            on = !till.findChild<QWidget*>(name)->isHidden();
        else if (kind == QLatin1String("tab"))
            on = till.TabWidget2->isTabEnabled(name.toInt());
        else if (name == QLatin1String("AllowUnValidated"))
            on = till.AllowUnValidated;
        else if (name == QLatin1String("cashOnlyLock"))
            on = till.cashOnlyLock;
        else if (name == QLatin1String("stockPriceAdjust"))
            on = till.stockPriceAdjust;
        else if (name == QLatin1String("viewStockPrice"))
            on = till.viewStockPrice;
        else if (name == QLatin1String("stickyCash"))
            on = till.stickyCash;
        else if (name == QLatin1String("discountAllowed"))
            on = till.discountAllowed;
        else
            qFatal("unknown target %s", qPrintable(target));
        all = all && on;
    }
    return all;
}

// One row for each right, named after its column. "Reports" governs three targets in one string,
// the adjacent literals being joined by the compiler.
void SessionTest::rights_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("governs");
    const char* rows[][2] = {
        {"MailStatement", "action:fileMailStatementsAction"},
        {"EmailRuns", "action:fileMailEmailAction"},
        {"Backup", "action:fileBackupAction"},
        {"CashUp", "action:fileCashUpAction"},
        {"MonthEnd", "action:fileMonthEndAction"},
        {"ReceiveStock", "action:fileReceiveStockAction"},
        {"PurgeClient", "action:editClientPurgeAction"},
        {"MergeClient", "action:editClientMergeAction"},
        {"Inventory", "action:editInventoryAction"},
        {"Departments", "action:editManageGroupDepartmentsAction"},
        {"Suppliers", "action:editManageGroupSuppliersAction"},
        {"Stock", "action:editManageGroupOrdersAction"},
        {"Reports", "group:ViewReportsActionGroup+action:viewReportsInventoryAction"
                    "+action:ViewReportsGroupSP_PerformanceAction"},
        {"AuditTrail", "action:viewAuditAction"},
        {"JornalTrail", "action:viewJournalAction"},
        {"ViewStatement", "action:viewStatementAction"},
        {"Discount", "widget:LessEdit+widget:setDiscountComboBox+widget:discountComboBox"
                     "+flag:discountAllowed"},
        {"Preferences", "action:editPreferencesAction"},
        {"TaxControl", "widget:tax1_tb+widget:tax2_tb"},
        {"PriceOveride", "widget:PriceEdit"},
        {"AllowUnValidated", "flag:AllowUnValidated"},
        {"ViewActions", "action:ViewReportsGroupActionsAction"},
        {"CashOnlyLock", "flag:cashOnlyLock"},
        {"Refunds", "shown:RefundButton"},
        {"CashDate", "action:fileAdminGroupCash_DateAction"},
        {"ModifyClient", "tab:3"},
        {"ViewDocuments", "tab:2"},
        {"StockPriceAdjust", "flag:stockPriceAdjust"},
        {"StockPriceView", "flag:viewStockPrice"},
        {"StickyCash", "flag:stickyCash"},
        {"VoidReceipt", "widget:pushButton28"},
        {"VoidInvoice", "widget:pushButton29"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
}

// Each right alone: only "Y" grants it, and a change reaches the till at
// the next rights read.
void SessionTest::rights()
{
    QFETCH(QString, column);
    QFETCH(QString, governs);
    // Everything is granted except the column under test, which gets a small "y". An off target
    // can then only come from that one column, and the login shows that case matters.
    setRights(QStringLiteral("Jo"), QStringLiteral("Y"));
    setRight(QStringLiteral("Jo"), column, QStringLiteral("y"));
    Till till;
    login(till, QStringLiteral("1111"));
    QVERIFY(!granted(till, governs));

    setRight(QStringLiteral("Jo"), column, QStringLiteral("Y"));
    // Five checks hold exactly one rights read, wherever in the cycle the login left the count.
    till.tick(5);
    QVERIFY(granted(till, governs));

    // An empty value takes the right away again, just as the small "y" did not grant it.
    setRight(QStringLiteral("Jo"), column, QStringLiteral(""));
    till.tick(5);
    QVERIFY(!granted(till, governs));
    // The others keep what they had.
    QVERIFY(till.editClearAllAction->isEnabled());
    QVERIFY(till.fileLogoutAction->isEnabled());
}

// Admin keeps the preferences action even with "N" stored for it, while the same "N" for Refunds
// does hide the button: the exception covers the one right, not the user.
void SessionTest::adminKeepsPreferences()
{
    setRight(QStringLiteral("Admin"), QStringLiteral("Preferences"), QStringLiteral("N"));
    setRight(QStringLiteral("Admin"), QStringLiteral("Refunds"), QStringLiteral("N"));
    Till till;
    login(till, QStringLiteral("9999"));
    QVERIFY(till.editPreferencesAction->isEnabled());
    QVERIFY(till.RefundButton->isHidden());
    QCOMPARE(loginRows(), QStringList());
    // Ten checks make two further rights reads, so the exception has to hold on the periodic read
    // and not just at login.
    till.tick(10);
    QVERIFY(till.editPreferencesAction->isEnabled());
}

void SessionTest::rightsInForceAtClear_data()
{
    QTest::addColumn<int>("ticksBefore");
    // Zero to four ticks put the login at each position of the five-tick cycle.
    for (int t = 0; t < 5; ++t)
        QTest::newRow(qPrintable(QStringLiteral("%1 ticks before").arg(t))) << t;
}

// Whatever the tick count, the new user's rights are in force when the
// login clears the sale.
void SessionTest::rightsInForceAtClear()
{
    QFETCH(int, ticksBefore);
    // Jo gets the lock and no refunds, the opposite of what the till shows before the login. The
    // values noted by clear() can then only be Jo's.
    setRight(QStringLiteral("Jo"), QStringLiteral("CashOnlyLock"), QStringLiteral("Y"));
    Till till;
    till.tick(ticksBefore);
    QVERIFY(!till.cashOnlyLock);
    QVERIFY(!till.RefundButton->isHidden());
    login(till, QStringLiteral("1111"));
    QCOMPARE(till.clears, 1);
    QVERIFY(till.lockAtClear);
    QVERIFY(!till.refundsAtClear);
}

// The login reads the rights itself, after which four checks change nothing and the fifth brings
// in the new value.
void SessionTest::rightsReadEveryFifthTick()
{
    setRights(QStringLiteral("Jo"), QStringLiteral("Y"));
    Till till;
    login(till, QStringLiteral("1111"));
    setRight(QStringLiteral("Jo"), QStringLiteral("Backup"), QStringLiteral("N"));
    till.tick(4);
    QVERIFY(till.fileBackupAction->isEnabled());
    till.tick();
    QVERIFY(!till.fileBackupAction->isEnabled());
}

void SessionTest::taxBoxesNotesAndQtyCheck()
{
    // A tax without a name hides its box: the first one stays, the second goes.
    exec(QStringLiteral("UPDATE SysInfo SET Tax1Name='VAT', Tax2Name=''"));
    // Width and height differ, so a button that mixed them up would fail the size checks.
    QImage note(40, 30, QImage::Format_RGB32);
    note.fill(Qt::darkGreen);
    const QString notePath = store->folder() + QStringLiteral("/R50.png");
    QVERIFY(note.save(notePath));
    settings->writeEntry(QStringLiteral("/Global/BankNote1Logo"), notePath);
    // No picture is saved under this name, so the second button has an entry whose file cannot be
    // loaded.
    settings->writeEntry(QStringLiteral("/Global/BankNote2Logo"),
                         store->folder() + QStringLiteral("/none.png"));
    Till till;
    // Off in a new till and on after the login, although no QtyCheck entry has been written:
    // without an entry the check counts as on.
    QVERIFY(till.qtyCheck == false);
    login(till, QStringLiteral("1111"));
    QVERIFY(!till.tax1_tb->isHidden());
    QVERIFY(till.tax2_tb->isHidden());
    QVERIFY(!till.bankNoteButton1->isHidden());
    QCOMPARE(till.bankNoteButton1->minimumSize(), QSize(40, 30));
    QCOMPARE(till.bankNoteButton1->maximumSize(), QSize(40, 30));
    QCOMPARE(till.bankNoteButton1->iconSize(), QSize(40, 30));
    // A picture that does not load: shown, but of no size.
    QVERIFY(!till.bankNoteButton2->isHidden());
    QCOMPARE(till.bankNoteButton2->maximumSize(), QSize(0, 0));
    // No entry at all hides the button, unlike an entry whose picture fails to load.
    for (QPushButton* b :
         {till.bankNoteButton3, till.bankNoteButton4, till.bankNoteButton5, till.bankNoteButton6})
        QVERIFY(b->isHidden());
    QVERIFY(till.qtyCheck);

    // Buttons one and three swap roles and the quantity check is turned off, all under a running
    // session. Five ticks must bring this in without a new login.
    settings->writeEntry(QStringLiteral("/Global/BankNote3Logo"), notePath);
    settings->writeEntry(QStringLiteral("/Global/BankNote1Logo"), QString());
    settings->writeEntry(QStringLiteral("/Global/QtyCheck"), false);
    exec(QStringLiteral("UPDATE SysInfo SET Tax2Name='LEVY'"));
    till.tick(5);
    QVERIFY(till.bankNoteButton1->isHidden());
    QVERIFY(!till.bankNoteButton3->isHidden());
    QCOMPARE(till.bankNoteButton3->maximumSize(), QSize(40, 30));
    QVERIFY(!till.qtyCheck);
    // Nothing here shows a tax box again.
    QVERIFY(till.tax2_tb->isHidden());
}

// Applied on every tick, also while the till is closed.
void SessionTest::fullScreen()
{
    // There is no login here: the setting takes effect at the next single tick, without waiting
    // for the five-tick rights read.
    Till till;
    till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));
    till.tick();
    QVERIFY(!till.isFullScreen());
    settings->writeEntry(QStringLiteral("/Global/FullScreen"), true);
    till.tick();
    QVERIFY(till.isFullScreen());
    settings->writeEntry(QStringLiteral("/Global/FullScreen"), false);
    till.tick();
    QVERIFY(!till.isFullScreen());
}

// A tick moves the display only when the seconds are zero. The till is built at 16:45:31 and shows
// 16:45; a tick at 16:46:01 leaves that standing, and one at 16:47:00 changes it to 16:47.
void SessionTest::clockAtWholeMinute()
{
    env->clock = QDateTime(QDate(2026, 7, 9), QTime(16, 45, 31));
    Till till;
    env->clock = QDateTime(QDate(2026, 7, 9), QTime(16, 46, 1));
    till.tick();
    QVERIFY(lcdShows(*till.timeLcd, QStringLiteral("2026-07-09  16:45")));
    env->clock = QDateTime(QDate(2026, 7, 9), QTime(16, 47, 0));
    till.tick();
    QVERIFY(lcdShows(*till.timeLcd, QStringLiteral("2026-07-09  16:47")));
}

void SessionTest::loginLoop_data()
{
    QTest::addColumn<QVariant>("vendPage");
    QTest::addColumn<int>("page");
    // An invalid QVariant means that the test writes no VendPage entry, which leaves the till on
    // its default.
    QTest::newRow("touch page by default") << QVariant() << 1;
    QTest::newRow("typed entry page") << QVariant(false) << 0;
}

// A blank code and a wrong one keep the till closed with its caption
// changed; the right one opens it.
void SessionTest::loginLoop()
{
    QFETCH(QVariant, vendPage);
    QFETCH(int, page);
    if (vendPage.isValid())
        settings->writeEntry(QStringLiteral("/Global/VendPage"), vendPage.toBool());
    Till till;
    // Starts on the other page, 0 for 1 and 1 for 0, so the login itself has to switch to the
    // expected one.
    till.tabWidget3->setCurrentIndex(1 - page);
    QStringList captions;
    // Run each time the keypad opens, before a key is pressed. It notes the caption left by the
    // previous attempt and checks that the till is still closed with nobody logged in.
    auto look = [&] {
        captions << till.windowTitle();
        QVERIFY(till.GroupBox1->isHidden());
        QVERIFY(!till.logoLabel->isHidden());
        QCOMPARE(till.invoicedItemLabel->text(), QStringLiteral("<center>") +
                                                     utils->getCompanyName() +
                                                     QStringLiteral(" - Till Closed</center>"));
        QCOMPARE(utils->getLogin(), QStringLiteral("noone"));
        QCOMPARE(till.clears, 0);
    };
    // Three answers for a single logout(), taken in this order: blank, wrong, right. The captions
    // run one step behind the codes, so the first is the waiting text and the other two report the
    // blank and the wrong code.
    typeCode(QString(), look);
    typeCode(QStringLiteral("4444"), look);
    typeCode(QStringLiteral("1111"), look);
    till.logout();

    // The test's clock stands still, so both bad attempts and the login carry the same time.
    const QString at = env->clock.toString(Qt::TextDate);
    QCOMPARE(captions, QStringList({QStringLiteral("Corvane - Waiting for login"),
                                    QStringLiteral("Corvane - Bad login attempt at ") + at,
                                    QStringLiteral("Corvane - Bad login attempt at ") + at}));
    QCOMPARE(till.windowTitle(), QStringLiteral("Corvane - Jo Logged in at ") + at);
    QCOMPARE(utils->getLogin(), QStringLiteral("Jo"));
    QCOMPARE(loginRows(), QStringList({QStringLiteral("Jo@till1")}));
    QCOMPARE(till.clears, 1);
    QCOMPARE(till.tabWidget3->currentIndex(), page);
    // The first logout had nobody to close for.
    QVERIFY(!settings->contains(QStringLiteral("/Personal/left/noone")));
    // The first logout() found nobody logged in, so it writes no LOGOUT entry either.
    QVERIFY(
        !Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='LOGOUT'")).toInt());
}

// Logging out saves the user's layout, ends the session and clears the
// translator; the next login brings the saved layout back.
void SessionTest::logoutAndLoginAgain()
{
    // Both entries must be there before the till is built and Jo logs in, as the checks after the
    // login look for a loaded translator and the changed style.
    settings->writeEntry(QStringLiteral("/Global/i18n"), QStringLiteral("af"));
    settings->writeEntry(QStringLiteral("/Personal/GUIStyle/Jo"), QStringLiteral("Windows"));
    Till till;
    login(till, QStringLiteral("1111"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    QVERIFY(!nls->isEmpty());

    // A column resize saves the whole layout at once; 9 pixels or less is kept as hidden.
    till.VendListView->header()->resizeSection(2, 120);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/DiscWidth/Jo")), 120);
    QVERIFY(settings->contains(QStringLiteral("/Personal/left/Jo")));
    // Width 9 is stored as 0, so at Jo's next login the column comes back hidden and not 9 pixels
    // wide.
    till.VendListView->header()->resizeSection(0, 9);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/QtyWidth/Jo")), 0);
    // The splitter's keys end in the user's name followed by the pane's index: "Jo0" is the first
    // pane for Jo.
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/split/Jo0")),
             till.splitter1->sizes().at(0));

    bool emptied = false;
    QString style;
    QStringList rowsAtPad;
    // This look falls between the two sessions: Jo's is already ended and Admin's has not begun.
    // After logout() returns, Admin's login may have changed the same things again.
    typeCode(QStringLiteral("9999"), [&] {
        emptied = nls->isEmpty();
        style = QApplication::style()->name();
        rowsAtPad = loginRows();
    });
    till.logout();
    QVERIFY(emptied);
    QCOMPARE(style, defStyle);
    QCOMPARE(rowsAtPad, QStringList());
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Who, Status FROM Actions WHERE Action='LOGOUT'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("JO"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
    QCOMPARE(utils->getLogin(), QStringLiteral("Admin"));
    // Admin's layout was never saved: the defaults.
    QCOMPARE(till.VendListView->columnWidth(0), 75);
    QCOMPARE(till.VendListView->columnWidth(2), 50);

    // Admin leaves: the entry names Admin, there is no row to delete.
    login(till, QStringLiteral("1111"));
    // Newest first, since Jo's earlier logout has left an entry too.
    q = Db::exec(QStringLiteral("SELECT Who FROM Actions WHERE Action='LOGOUT' ORDER BY id DESC"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ADMIN"));
    // Jo's stored layout is back, the hidden quantity column and the 120 pixels included, after
    // Admin's defaults were in force in between.
    QCOMPARE(till.VendListView->columnWidth(0), 0);
    QCOMPARE(till.VendListView->columnWidth(2), 120);
    QCOMPARE(till.clears, 3);
}

// Names are bound into every statement: a quote in a name neither blocks
// the login nor ends the till at the next check.
void SessionTest::nameWithQuote()
{
    setRight(QStringLiteral("O'Brien"), QStringLiteral("Refunds"), QStringLiteral("Y"));
    Till till;
    login(till, QStringLiteral("3333"));
    QCOMPARE(utils->getLogin(), QStringLiteral("O'Brien"));
    QCOMPARE(loginRows(), QStringList({QStringLiteral("O'Brien@till1")}));
    QVERIFY(!till.RefundButton->isHidden());
    // Seven checks after the login hold at least one periodic rights read with the quoted name.
    till.tick(7);
    // Logging O'Brien out has to delete the session row by that name as well, which the empty list
    // then shows.
    login(till, QStringLiteral("9999"));
    QCOMPARE(loginRows(), QStringList());
}

// A user's first login: the default widths and geometry.
void SessionTest::firstLayoutOfAUser()
{
    Till till;
    // A width that is not the default, so the 195 expected below must have been set by the login.
    till.VendListView->setColumnWidth(1, 300);
    login(till, QStringLiteral("1111"));
    QCOMPARE(till.VendListView->columnWidth(0), 75);
    QCOMPARE(till.VendListView->columnWidth(1), 195);
    QCOMPARE(till.VendListView->columnWidth(2), 50);
    QCOMPARE(till.VendListView->columnWidth(3), 50);
    // The default (4, 20, 800 wide), moved left to fit the test's 800-pixel screen.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().width(), 800);
    QCOMPARE(till.geometry().topLeft(), QPoint(0, 20));
    QCOMPARE(till.geometry().width(), 800);
}

// Splitter sizes are read up to the first pane not stored.
void SessionTest::splitterPanes()
{
    Till till;
    // Well inside the screen, frame included, so that the login moves nothing.
    till.setGeometry(4, 20, 790, 600);
    till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));
    const QList<int> before = till.splitter1->sizes();
    QCOMPARE(before.size(), 2);
    // Moves 40 pixels from the second pane to the first. The sum stays the same, so the splitter
    // has no reason to rescale the sizes.
    const QList<int> wanted = {before[0] + 40, before[1] - 40};
    // The same window, so that the panes are not scaled to another size.
    const QRect g = till.geometry();
    const std::pair<const char*, int> keys[] = {{"left", g.x()},
                                                {"top", g.y()},
                                                {"width", g.width()},
                                                {"height", g.height()},
                                                {"split", wanted[0]}};
    // Writes keys such as "/Personal/left/Jo"; only "split" gets a "0" added, as its entries are
    // numbered by pane.
    for (const auto& [key, value] : keys)
        settings->writeEntry(QStringLiteral("/Personal/%1/Jo").arg(QLatin1String(key)) +
                                 (qstrcmp(key, "split") == 0 ? QStringLiteral("0") : QString()),
                             value);
    settings->writeEntry(QStringLiteral("/Personal/split/Jo1"), wanted[1]);
    // There is no entry for pane 2, so reading ends there and the 999 of pane 3 plays no part.
    settings->writeEntry(QStringLiteral("/Personal/split/Jo3"), 999);
    login(till, QStringLiteral("1111"));
    QCOMPARE(till.splitter1->sizes(), wanted);
}

void SessionTest::closing_data()
{
    QTest::addColumn<int>("answer");
    // The answer is the index of the button in the question: 0 is &Yes, 1 is &No.
    QTest::newRow("&No keeps the till open") << 1;
    QTest::newRow("&Yes closes it") << 0;
}

void SessionTest::closing()
{
    QFETCH(int, answer);
    Till till;
    login(till, QStringLiteral("1111"));
    till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));
    till.VendListView->setColumnWidth(1, 5);
    till.VendListView->setColumnWidth(3, 77);
    // The till's constructor here stops the timer. It has to run again, or it would be found
    // stopped after either answer.
    till.timer->start(1000);
    // Queued before close(), which asks the question and returns false when the till stays open.
    prompt->answerMessage(answer);
    QCOMPARE(till.close(), answer == 0);
    QCOMPARE(till.timer->isActive(), answer != 0);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane"));
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Have you done your cash up ?\nAre you sure you wish to quit ?"));
    const ScriptedPrompt::Shown& question = prompt->shown().last();
    QCOMPARE(question.buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    // With &No nothing may have happened: Jo's session row is still there and no layout is stored
    // for the closed till.
    if (answer != 0) {
        QVERIFY(till.isVisible());
        QVERIFY(!settings->contains(QStringLiteral("/Personal/left/noone")));
        QCOMPARE(loginRows(), QStringList({QStringLiteral("Jo@till1")}));
        return;
    }
    // Closing logs Jo out first and then saves the layout once more under "noone". The same
    // 5-pixel column is stored as 0 for Jo but as 5 for "noone".
    QCOMPARE(loginRows(), QStringList());
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/DescriptionWidth/Jo")), 0);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/DescriptionWidth/noone")), 5);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/AmountWidth/noone")), 77);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/left/noone")), till.geometry().x());
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Personal/split/noone1")),
             till.splitter1->sizes().at(1));

    // The next start shows the closed till's layout.
    newUtility(false);
    // Built without a login, so its widths can only come from the entries of "noone".
    Till next;
    QCOMPARE(next.VendListView->columnWidth(1), 5);
    QCOMPARE(next.VendListView->columnWidth(3), 77);
}

void SessionTest::language_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("zeruza");
    QTest::addColumn<QString>("eft");
    QTest::addColumn<QString>("money");
    // The money column is 1234.5 with two decimals; Afrikaans groups it with a no-break space,
    // which an ordinary space would not match.
    QTest::newRow("af") << "af" << false << "EFO"
                        << "1\u00a0234,50";
    QTest::newRow("af, Zeruza") << "af" << true << "Op Rek"
                                << "1\u00a0234,50";
    // A null QString makes language() write no i18n entry at all.
    QTest::newRow("English: no file") << QString() << false << "EFT"
                                      << "1,234.50";
    // "start" is a marker and not an amount: the number format must still be the German one set
    // before the till was built.
    QTest::newRow("empty: nothing loaded") << "" << true << "On Acc"
                                           << "start";
    // No translation is loaded, yet the number format does change: 1234.50 without grouping in
    // place of the German 1.234,50.
    QTest::newRow("a language without file") << "zz" << false << "EFT"
                                             << "1234.50";
}

void SessionTest::language()
{
    QFETCH(QString, code);
    QFETCH(bool, zeruza);
    QFETCH(QString, eft);
    QFETCH(QString, money);
    if (!code.isNull())
        settings->writeEntry(QStringLiteral("/Global/i18n"), code);
    settings->writeEntry(QStringLiteral("/Global/Zeruza/Enabled"), zeruza);
    // German is used by none of the rows, so a format left untouched can be told from one the till
    // has set. This has to be done before the till is built, since the constructor applies the
    // language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    utils->setLocale(QStringLiteral("de_DE"));
    Till till;
    QCOMPARE(till.EFTAssistPushButton->text(), eft);
    if (money == QLatin1String("start"))
        QCOMPARE(utils->numStr(1234.5, 2, true),
                 QLocale(QLocale::German, QLocale::Germany).toString(1234.5, 'f', 2));
    else
        QCOMPARE(utils->numStr(1234.5, 2, true), money);
    // The map leads from the translated text back to the English name, so the lookup uses whatever
    // translation is in force in this row.
    QCOMPARE(till.categories.size(), 3);
    for (const char* category : {"Inventory", "Remarks", "Pvt. Notes"})
        QCOMPARE(till.categories.value(QCoreApplication::translate("SalesGui", category)),
                 QLatin1String(category));
    QCOMPARE(nls->isEmpty(), code != QLatin1String("af"));
}

void SessionTest::aboutBox_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("cash");
    QTest::newRow("Jo and the cash client") << "1111"
                                            << "Jo"
                                            << "JO'S CASH";
    QTest::newRow("Admin: none stored") << "9999"
                                        << "Admin"
                                        << "CASH";
}

void SessionTest::aboutBox()
{
    QFETCH(QString, code);
    QFETCH(QString, who);
    QFETCH(QString, cash);
    Till till;
    // Uses up its own queued keypad answer before the one for the about box is queued, so the two
    // cannot be confused.
    login(till, code);
    QString text, caption;
    bool icon = false;
    int buttons = 0;
    // Copies what the checks need while the box exists; it may be gone once the trigger below
    // returns. The cast holds only because the about box is a QMessageBox.
    prompt->answerDialog([&](QDialog& d) {
        auto& box = static_cast<QMessageBox&>(d);
        text = box.text();
        caption = box.windowTitle();
        icon = !box.iconPixmap().isNull();
        buttons = int(box.buttons().size());
        return int(QMessageBox::Ok);
    });
    till.helpAboutAction->trigger();
    QCOMPARE(caption, QStringLiteral("Corvane"));
    QVERIFY(icon);
    QCOMPARE(buttons, 1);
    // Only the start and the end of the text are compared, so the lines between them may change
    // freely.
    QVERIFY(text.startsWith(
        QStringLiteral("<h3>Corvane - Point Of Sale System</h3>Corvane Ver 3.1<br>")));
    QVERIFY2(
        text.endsWith(
            QStringLiteral("<P>You are <b><em>") + who +
            QStringLiteral("</em></b> on <b><em>till1</em></b><br>Your Cash account is <b><em>") +
            cash + QStringLiteral("</em></b>")),
        qPrintable(text));
    QCOMPARE(Sales::aboutText().section(QLatin1Char('<'), 0, 0), QStringLiteral("Corvane Ver 3.1"));
}

// Widgets, styles and screens need a full QApplication, which this macro creates before the tests
// run.
QTEST_MAIN(SessionTest)
#include "tst_session.moc"
