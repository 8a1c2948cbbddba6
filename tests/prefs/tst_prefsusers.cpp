/*
 * Drives the Prefs dialog the way a user would and checks what it leaves behind in three places:
 * the Personel and Login tables, the settings keys and the action log. The tests queue their
 * answers on the fixture's scripted prompt before the click or call that asks for them, since the
 * dialog asks while that call is still running. To check the log, a test notes its length first
 * and compares only the entries added after that point. Each test and each data row begins again
 * with the same three users, so no test relies on another having run.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "PrefsFixture.h"
#include "Utility.h"
#include "prefs/Prefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Each right's column and the box that grants it.
const char* const rightBoxes[][2] = {
    {"MailStatement", "CheckBox2"},   {"EmailRuns", "CheckBox3"},
    {"Backup", "CheckBox4"},          {"CashUp", "CheckBox5"},
    {"CashDate", "checkBox29"},       {"MonthEnd", "CheckBox6"},
    {"ReceiveStock", "CheckBox7"},    {"PurgeClient", "CheckBox8"},
    {"MergeClient", "CheckBox9"},     {"Inventory", "CheckBox10"},
    {"Departments", "CheckBox11"},    {"Suppliers", "CheckBox22"},
    {"Stock", "CheckBox23"},          {"Reports", "CheckBox12"},
    {"AuditTrail", "CheckBox13"},     {"JornalTrail", "CheckBox14"},
    {"ViewStatement", "CheckBox15"},  {"Discount", "CheckBox21"},
    {"Preferences", "CheckBox16"},    {"TaxControl", "CheckBox24"},
    {"PriceOveride", "CheckBox25"},   {"AllowUnValidated", "CheckBox26"},
    {"ViewActions", "CheckBox27"},    {"CashOnlyLock", "CheckBox28"},
    {"Refunds", "CheckBox29"},        {"ModifyClient", "checkBox32"},
    {"ViewDocuments", "checkBox33"},  {"StockPriceAdjust", "checkBox35"},
    {"StockPriceView", "checkBox36"}, {"StickyCash", "checkBox37"},
    {"VoidInvoice", "checkBox38"},    {"VoidReceipt", "checkBox39"},
};

// The pieces of a text of markup laid out in bold.
QStringList boldPieces(const QString& markup)
{
    // QTextDocument resolves the markup into blocks and, inside them, fragments of one character
    // format each. "Press <b>Update</b> now" gives three fragments, of which only "Update" is
    // returned.
    QTextDocument laidOut;
    laidOut.setHtml(markup);
    QStringList bold;
    for (QTextBlock block = laidOut.begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            // The comparison also takes in weights heavier than Bold. A bold passage with a format
            // change inside it comes back as several pieces.
            if (piece.fragment().charFormat().fontWeight() >= QFont::Bold)
                bold << piece.fragment().text();
        }
    }
    return bold;
}

} // namespace

// The users page: rights, codes, initials, cash accounts, styles, and the
// New, Update, Delete and Unlock buttons. Users Admin (9999), Jo (1111, JJ)
// and Bo (2222, BB); Jo and Bo hold sessions.
class PrefsUsersTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function and each of its data rows,
    // so the rights test alone builds its database once per entry of rightBoxes.
    void init();
    void cleanup();

    // A slot ending in _data supplies the rows for the test of the same name. Qt Test pairs them
    // by that name, so both must be renamed together.
    void oneRightAlone_data();
    void oneRightAlone();
    void adminKeepsPreferences();
    void newUser();
    void newUserCancelled_data();
    void newUserCancelled();
    void newUserRefused_data();
    void newUserRefused();
    void updateCodeInitialsCommission();
    void deleteAndUnlock();
    void cashAccountAndStyle();
    void styleAppliedForTheLoggedInUserOnly();

private:
    static void select(Prefs& dlg, const QString& user);
    QString column(const QString& user, const QString& column) const;
    // Returns the entries logged after the given count: with 4 noted and 6 present, the last two.
    // An empty list means that nothing was logged.
    QStringList logSince(int before) const { return fx.actions().mid(before); }

    // Shared by all the tests: database, action log, login and scripted prompt are reached through
    // it. init() fills it and cleanup() takes it down.
    PrefsFixture fx;
};

// Jo and Bo are added to the Admin user that is already there, which gives the count of 3 that the
// refusal tests compare against.
void PrefsUsersTest::init()
{
    CORVANE_CREATE_DB(fx.db);
    fx.setUp();
    // The code is stored as a hash, as the dialog stores it. No right is named here, so the right
    // columns keep their defaults, which oneRightAlone() expects to read as "N".
    fx.exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP, CashAcc) VALUES (?, ?, 'JJ', 1)"),
            {QStringLiteral("Jo"), LoginCode::hash(QStringLiteral("1111"))});
    fx.exec(QStringLiteral("INSERT INTO Personel (Name, Code, SP, CashAcc) VALUES (?, ?, 'BB', 1)"),
            {QStringLiteral("Bo"), LoginCode::hash(QStringLiteral("2222"))});
    // One session for each user, on different hosts, lets deleteAndUnlock() tell whose session was
    // ended.
    fx.exec(
        QStringLiteral("INSERT INTO Login (Name, Host) VALUES ('Jo', 'till1'), ('Bo', 'till2')"));
}

void PrefsUsersTest::cleanup()
{
    fx.tearDown();
}

// Makes the named user the current one, which has the dialog load that user's values. The match is
// exact and must be unique, so a name that is part of another cannot pick the wrong row.
void PrefsUsersTest::select(Prefs& dlg, const QString& user)
{
    const QList<QListWidgetItem*> items = dlg.ListBox1->findItems(user, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    dlg.ListBox1->setCurrentItem(items.first());
}

// Reads one field of a user's row straight from the database, bypassing the dialog. The result is
// text, so callers convert numbers before comparing: 2.5 is checked as a double.
QString PrefsUsersTest::column(const QString& user, const QString& column) const
{
    // A column name cannot be bound as a query parameter, so it is put into the statement text;
    // the user's name is bound.
    return Db::scalar(QStringLiteral("SELECT %1 FROM Personel WHERE Name=?").arg(column), {user})
        .toString();
}

void PrefsUsersTest::oneRightAlone_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("box");
    // The column name doubles as the row name, so a failing row says which right is concerned.
    for (const auto& r : rightBoxes)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
}

// One click on a box: one log line, one row with exactly that right; the
// box alone is ticked when the user is shown again.
void PrefsUsersTest::oneRightAlone()
{
    QFETCH(QString, right);
    QFETCH(QString, box);
    // Saving Jo with no stored style also logs a style change, as cashAccountAndStyle() shows.
    // Storing "Default" first keeps the log down to the one entry expected below.
    settings->writeEntry(QStringLiteral("/Personal/GUIStyle/Jo"), QStringLiteral("Default"));
    const int before = int(fx.actions().size());
    {
        // The dialog lives in its own scope and is gone before the checks, so they see what was
        // stored and not what a widget still holds.
        Prefs dlg;
        select(dlg, QStringLiteral("Jo"));
        // Object names are matched with their case: "checkBox29" is CashDate while "CheckBox29" is
        // Refunds.
        auto* tick = dlg.findChild<QCheckBox*>(box);
        QVERIFY(tick);
        QVERIFY(!tick->isChecked());
        // click() toggles the box and emits clicked() as a mouse would. No Update follows, so the
        // click itself has to save.
        tick->click();
    }
    QCOMPARE(logSince(before), QStringList{"PERSONEL|USER JO UPDATED|0"});
    // Every right is compared, not only the clicked one. For "Backup" that column must read "Y"
    // and the others "N", which catches a box saved into a neighbour's column.
    for (const auto& r : rightBoxes)
        QCOMPARE(column(QStringLiteral("Jo"), QLatin1String(r[0])),
                 QLatin1String(r[0]) == right ? QStringLiteral("Y") : QStringLiteral("N"));
    // Bo is untouched.
    QCOMPARE(column(QStringLiteral("Bo"), right), QStringLiteral("N"));

    // A second dialog starts from the stored row, which tests the way back from column to box.
    Prefs again;
    select(again, QStringLiteral("Jo"));
    for (const auto& r : rightBoxes)
        QCOMPARE(again.findChild<QCheckBox*>(QLatin1String(r[1]))->isChecked(),
                 QLatin1String(r[0]) == right);
}

// Admin's Preferences right cannot be taken away, while another right of Admin's can. The Backup
// click shows that the lock covers one box and not the whole user.
void PrefsUsersTest::adminKeepsPreferences()
{
    Prefs dlg;
    select(dlg, QStringLiteral("Admin"));
    auto* prefs = dlg.findChild<QCheckBox*>(QStringLiteral("CheckBox16"));
    auto* backup = dlg.findChild<QCheckBox*>(QStringLiteral("CheckBox4"));
    QVERIFY(prefs->isChecked());
    prefs->click();
    // The click would have cleared the box, so finding it ticked means that the dialog put it
    // back.
    QVERIFY(prefs->isChecked());
    backup->click();
    // Read after the Backup click, so that save must not have carried a cleared Preferences into
    // the row either.
    QCOMPARE(column(QStringLiteral("Admin"), QStringLiteral("Preferences")), QStringLiteral("Y"));
    QCOMPARE(column(QStringLiteral("Admin"), QStringLiteral("Backup")), QStringLiteral("N"));
}

void PrefsUsersTest::newUser()
{
    const int before = int(fx.actions().size());
    Prefs dlg;
    // Jo is selected beforehand so that the end of the test can tell whether refilling the list
    // keeps the selection.
    select(dlg, QStringLiteral("Jo"));
    // The prompts come in the order name, initials, code, and the answers are used up in the order
    // they are queued.
    fx.prompt->answerText(QStringLiteral("Ann"));
    fx.prompt->answerText(QStringLiteral("AN"));
    fx.prompt->answerText(QStringLiteral("ab12"));
    dlg.PushButton16->click();

    const QString code = column(QStringLiteral("Ann"), QStringLiteral("Code"));
    // "ab12" was typed and "AB12" matches, so the case of a typed code does not matter. The next
    // check makes sure that the code does not stand readable in the column.
    QVERIFY(LoginCode::matches(QStringLiteral("AB12"), code));
    QVERIFY(!code.contains(QLatin1String("AB12"), Qt::CaseInsensitive));
    QCOMPARE(column(QStringLiteral("Ann"), QStringLiteral("SP")), QStringLiteral("AN"));
    QCOMPARE(logSince(before), QStringList{"PERSONEL|NEW USER ANN ADDED TO SYSTEM|0"});
    // Listed by name; the selection stays.
    QStringList listed;
    for (int i = 0; i < dlg.ListBox1->count(); ++i)
        listed << dlg.ListBox1->item(i)->text();
    QCOMPARE(listed, (QStringList{"Admin", "Ann", "Bo", "Jo"}));
    QCOMPARE(dlg.ListBox1->currentItem()->text(), QStringLiteral("Jo"));
    // The code was asked with hidden echo, under the dialog's captions.
    QCOMPARE(fx.prompt->shown().size(), 3);
    QCOMPARE(fx.prompt->shown().at(2).caption, QStringLiteral("New User"));
    // Prompt 1 asks for the initials and is shown as typed; prompt 2 asks for the code and is
    // hidden.
    QVERIFY(!fx.prompt->shown().at(1).hidden);
    QVERIFY(fx.prompt->shown().at(2).hidden);
}

void PrefsUsersTest::newUserCancelled_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("empty");
    // Makes six rows: each of the three prompts is once cancelled and once confirmed empty. The
    // number is how many prompts are answered properly before that.
    for (int at = 0; at < 3; ++at) {
        QTest::addRow("cancel at prompt %d", at + 1) << at << false;
        QTest::addRow("empty at prompt %d", at + 1) << at << true;
    }
}

void PrefsUsersTest::newUserCancelled()
{
    QFETCH(int, at);
    QFETCH(bool, empty);
    const int before = int(fx.actions().size());
    Prefs dlg;
    const QString answers[] = {QStringLiteral("Ann"), QStringLiteral("AN"), QStringLiteral("5555")};
    // With at = 2, "Ann" and "AN" are given and the code prompt is the one that is cancelled or
    // left empty.
    for (int i = 0; i < at; ++i)
        fx.prompt->answerText(answers[i]);
    // The flag says whether the prompt was confirmed: false is a cancel, true an accepted but
    // empty text. Both must end in the same message.
    fx.prompt->answerText(QString(), empty);
    fx.prompt->answerMessage(0);
    dlg.newUser();
    QCOMPARE(fx.prompt->lastCaption(), QStringLiteral("New User"));
    QCOMPARE(fx.prompt->lastText(), QStringLiteral("Operation cancelled"));
    // Still Admin, Jo and Bo: a user must not be stored before all three answers are in.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel")).toInt(), 3);
    QCOMPARE(logSince(before), QStringList());
}

void PrefsUsersTest::newUserRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sp");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("prompts");     // answered before the refusal
    QTest::addColumn<QString>("refusal"); // empty: the database's own error

    // A taken name is only noticed when the row is inserted, so all three prompts are answered
    // first.
    QTest::newRow("name taken") << "Jo"
                                << "XX"
                                << "7777" << 3 << QString();
    QTest::newRow("code in use, typed in lower case")
        << "Ann"
        << "AN"
        << "9999" << 3 << "This login code is already in use";
    // BB belongs to Bo. Initials are checked as soon as they are entered, so the code prompt never
    // comes and two answers are enough.
    QTest::newRow("initials in use")
        << "Ann"
        << "BB" << QString() << 2 << "These S/P initials are already in use";
    // 33 characters is one more than allowed, and the refusal comes right after the first prompt.
    QTest::newRow("name too long") << QString(33, QLatin1Char('n')) << QString() << QString() << 1
                                   << "A user's name may have at most 32 characters";
}

void PrefsUsersTest::newUserRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, sp);
    QFETCH(QString, code);
    QFETCH(int, prompts);
    QFETCH(QString, refusal);
    const int before = int(fx.actions().size());
    const QString jo = column(QStringLiteral("Jo"), QStringLiteral("Code"));
    Prefs dlg;
    const QString answers[] = {name, sp, code};
    // Only as many answers are queued as prompts are expected; the message answer after them must
    // meet the refusal.
    for (int i = 0; i < prompts; ++i)
        fx.prompt->answerText(answers[i]);
    fx.prompt->answerMessage(0);
    dlg.newUser();
    // The database words its own error, so for that row only the kind of the last prompt is
    // checked.
    if (!refusal.isEmpty())
        QCOMPARE(fx.prompt->lastText(), refusal);
    QCOMPARE(fx.prompt->shown().last().kind, ScriptedPrompt::Message);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel")).toInt(), 3);
    // Matters for the taken name: its new code "7777" must not replace the one Jo already has.
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("Code")), jo);
    QCOMPARE(logSince(before), QStringList());
}

// Update: a code only when typed, hashed and checked; initials checked when
// changed; a commission that is a number.
void PrefsUsersTest::updateCodeInitialsCommission()
{
    fx.exec(QStringLiteral("UPDATE SysInfo SET Rounding=100"));
    // utils is initialised again after SysInfo was changed behind its back. With this rounding,
    // 2.5 and 3.75 pass through the dialog unchanged.
    QVERIFY(utils->initClass(true));
    fx.exec(QStringLiteral("UPDATE Personel SET Commision=2.5 WHERE Name='Jo'"));
    const QString jo = column(QStringLiteral("Jo"), QStringLiteral("Code"));
    Prefs dlg;
    select(dlg, QStringLiteral("Jo"));
    // The stored code is a hash and cannot be shown, so the field starts empty and an empty field
    // has to mean "no change".
    QCOMPARE(dlg.LineEdit31->text(), QString());
    QCOMPARE(dlg.LineEdit31->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg.LineEdit32->text(), QStringLiteral("2.50"));
    // Its tip names the button in bold, and nothing more.
    QVERIFY(Qt::mightBeRichText(dlg.LineEdit32->toolTip()));
    QCOMPARE(boldPieces(dlg.LineEdit32->toolTip()), QStringList{QStringLiteral("Update")});

    // Nothing typed: the code stays.
    dlg.PushButton15->click();
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("Code")), jo);
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("Commision")).toDouble(), 2.5);

    // Refusals write and log nothing.
    const int before = int(fx.actions().size());
    // Each case puts one bad value into an otherwise valid form. The code 2222 and the initials BB
    // are Bo's.
    struct Case
    {
        QLineEdit* field;
        QString typed;
        QString refusal;
    } refused[] = {
        {dlg.LineEdit31, QStringLiteral("2222"),
         QStringLiteral("This login code is already in use")},
        {dlg.LineEdit30, QStringLiteral("BB"),
         QStringLiteral("These S/P initials are already in use")},
        {dlg.LineEdit32, QStringLiteral("5%"),
         QStringLiteral("Commision must be a number: \"5%\" is not one")},
    };
    for (const Case& c : refused) {
        // The old text is put back after each case; otherwise the next Update would meet two bad
        // fields, and its message might be about the wrong one.
        const QString was = c.field->text();
        c.field->setText(c.typed);
        fx.prompt->answerMessage(0);
        dlg.PushButton15->click();
        QCOMPARE(fx.prompt->lastText(), c.refusal);
        c.field->setText(was);
    }
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("Code")), jo);
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("SP")), QStringLiteral("JJ"));
    QCOMPARE(logSince(before), QStringList());

    dlg.LineEdit31->setText(QStringLiteral("zz9"));
    dlg.LineEdit30->setText(QStringLiteral("JO"));
    dlg.LineEdit32->setText(QStringLiteral("3.75"));
    dlg.PushButton15->click();
    QVERIFY(LoginCode::matches(QStringLiteral("ZZ9"),
                               column(QStringLiteral("Jo"), QStringLiteral("Code"))));
    // The field is emptied after saving, so the next Update does not take the code for a newly
    // typed one.
    QCOMPARE(dlg.LineEdit31->text(), QString());
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("SP")), QStringLiteral("JO"));
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("Commision")).toDouble(), 3.75);
    // Jo may keep Jo's own code and initials.
    dlg.LineEdit31->setText(QStringLiteral("ZZ9"));
    // The check for codes in use has to leave out the user's own row, or this second save would be
    // refused.
    dlg.PushButton15->click();
    QVERIFY(LoginCode::matches(QStringLiteral("ZZ9"),
                               column(QStringLiteral("Jo"), QStringLiteral("Code"))));
}

// Runs through the refusals first and the successes last, all in one dialog. The log is compared
// from the same starting point throughout, so each refused step must have added nothing.
void PrefsUsersTest::deleteAndUnlock()
{
    const int before = int(fx.actions().size());
    // Nobody is logged in, so the dialog opens without a current user. With a login it opens on
    // that user, as styleAppliedForTheLoggedInUserOnly() checks.
    Prefs dlg;
    // Update without a selected user does nothing.
    dlg.PushButton15->click();
    QCOMPARE(fx.prompt->shown().size(), 0);
    fx.prompt->answerMessage(0);
    dlg.PushButton14->click();
    QCOMPARE(fx.prompt->lastText(),
             QStringLiteral("You must have a user selected to perform a delete"));
    fx.prompt->answerMessage(0);
    dlg.pushButton17->click();
    QCOMPARE(fx.prompt->lastText(),
             QStringLiteral("You must have a user selected to perform an unlock"));

    select(dlg, QStringLiteral("Admin"));
    // A single answer is enough: Admin is refused outright, without a question to confirm first.
    fx.prompt->answerMessage(0);
    dlg.PushButton14->click();
    QCOMPARE(fx.prompt->lastText(), QStringLiteral("You may not delete the Administrator"));

    // "&No", the default, cancels.
    select(dlg, QStringLiteral("Jo"));
    // The first answer picks the second button of the question, the next one closes the "Operation
    // cancelled" message. That is why the question is looked up second from the end.
    fx.prompt->answerMessage(1);
    fx.prompt->answerMessage(0);
    dlg.PushButton14->click();
    QCOMPARE(fx.prompt->shown().at(fx.prompt->shown().size() - 2).text,
             QStringLiteral("Confirm that you will remove user 'Jo' from the system"));
    QCOMPARE(fx.prompt->lastText(), QStringLiteral("Operation cancelled"));
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel")).toInt(), 3);
    QCOMPARE(logSince(before), QStringList());

    // The sessions cannot be ended: the user stays too.
    fx.exec(QStringLiteral("ALTER TABLE Login RENAME TO LoginAway"));
    // Confirms the delete, then closes the error that the renamed table causes.
    fx.prompt->answerMessage(0);
    fx.prompt->answerMessage(0);
    dlg.PushButton14->click();
    // The table gets its name back at once, since the steps below count and remove rows in Login.
    fx.exec(QStringLiteral("ALTER TABLE LoginAway RENAME TO Login"));
    QCOMPARE(fx.prompt->shown().last().kind, ScriptedPrompt::Message);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel WHERE Name='Jo'")).toInt(),
             1);
    QCOMPARE(logSince(before), QStringList());

    fx.prompt->answerMessage(0);
    dlg.PushButton14->click();
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel WHERE Name='Jo'")).toInt(),
             0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Login WHERE Name='Jo'")).toInt(), 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Login WHERE Name='Bo'")).toInt(), 1);
    QCOMPARE(dlg.ListBox1->count(), 2);
    // No neighbour is selected after the delete, so pressing the button again would not remove the
    // next user.
    QCOMPARE(dlg.ListBox1->currentItem(), nullptr);

    select(dlg, QStringLiteral("Bo"));
    fx.prompt->answerMessage(0);
    dlg.pushButton17->click();
    // The question is still the last prompt shown, so a successful unlock adds no message of its
    // own.
    QCOMPARE(fx.prompt->lastText(), QStringLiteral("Confirm that you will unlock user 'Bo', this "
                                                   "will result in their sessions terminating"));
    // Jo's session went with the delete and Bo's with the unlock; Bo's user row and selection
    // stay.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Login")).toInt(), 0);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel WHERE Name='Bo'")).toInt(),
             1);
    QCOMPARE(dlg.ListBox1->currentItem()->text(), QStringLiteral("Bo"));
    QCOMPARE(logSince(before),
             (QStringList{"PERSONEL|USER JO DELETED FROM SYSTEM|0", "PERSONEL|UNLOCK USER BO|0"}));
}

void PrefsUsersTest::cashAccountAndStyle()
{
    // With account 1, three accounts are offered: "TILL 2" and "CASH OFFICE" join "CASH", while
    // "Other" is left out.
    fx.exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (5, 'TILL 2'), "
                           "(7, 'CASH OFFICE'), (8, 'Other')"));
    fx.exec(QStringLiteral("UPDATE Personel SET CashAcc=8 WHERE Name='Jo'"));
    settings->writeEntry(QStringLiteral("/Personal/GUIStyle/Bo"), QStringLiteral("Motif"));
    Prefs dlg;
    QCOMPARE(dlg.CashAccComboBox->count(), 3);
    QCOMPARE(dlg.CashAccComboBox->itemText(1), QStringLiteral("TILL 2"));
    QCOMPARE(dlg.StyleComboBox->itemText(dlg.StyleComboBox->count() - 1),
             QStringLiteral("Default"));

    // Jo's account is not offered: no entry shown, and it is kept.
    select(dlg, QStringLiteral("Jo"));
    QCOMPARE(dlg.CashAccComboBox->currentIndex(), -1);
    QCOMPARE(dlg.StyleComboBox->currentText(), QStringLiteral("Default"));
    const int before = int(fx.actions().size());
    // With no entry selected, Update has no account to store and must keep 8. Jo had no style key,
    // so this first save also writes "Default" and logs the change.
    dlg.PushButton15->click();
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("CashAcc")).toInt(), 8);
    QCOMPARE(settings->readEntry(QStringLiteral("/Personal/GUIStyle/Jo"), QString()),
             QStringLiteral("Default"));
    // The stored style now equals the one shown, so this save adds only the user entry: three
    // entries in all, two from the first press and one from the second.
    dlg.PushButton15->click();
    QCOMPARE(logSince(before), (QStringList{"PERSONEL|USER JO UPDATED|0",
                                            "CHANGED GUI STYLE FOR JO|OLD:'' NEW:'DEFAULT'|2",
                                            "PERSONEL|USER JO UPDATED|0"}));

    dlg.CashAccComboBox->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so it
    // is emitted by hand. The account is stored without pressing Update.
    emit dlg.CashAccComboBox->activated(1);
    QCOMPARE(column(QStringLiteral("Jo"), QStringLiteral("CashAcc")).toInt(), 5);

    // Bo's stored style is not offered: no entry, the key is kept.
    select(dlg, QStringLiteral("Bo"));
    QCOMPARE(dlg.CashAccComboBox->currentText(), QStringLiteral("CASH"));
    QCOMPARE(dlg.StyleComboBox->currentIndex(), -1);
    dlg.PushButton15->click();
    QCOMPARE(settings->readEntry(QStringLiteral("/Personal/GUIStyle/Bo"), QString()),
             QStringLiteral("Motif"));
    QCOMPARE(column(QStringLiteral("Bo"), QStringLiteral("CashAcc")).toInt(), 1);
}

void PrefsUsersTest::styleAppliedForTheLoggedInUserOnly()
{
    QVERIFY(fx.login(QStringLiteral("9999")));
    const QString start = QApplication::style()->name();
    // Picks a style that surely differs from the running one: Fusion when that is Windows, Windows
    // otherwise. Style names may differ in case, so case is ignored.
    const QString other = start.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("Fusion")
                              : QStringLiteral("Windows");
    Prefs dlg;
    QCOMPARE(dlg.ListBox1->currentItem()->text(), QStringLiteral("Admin"));
    const int index = dlg.StyleComboBox->findText(other);
    QVERIFY(index >= 0);

    select(dlg, QStringLiteral("Jo"));
    // The style is stored under Jo's key, yet the running application keeps its look, because
    // Admin is the one logged in.
    dlg.StyleComboBox->setCurrentIndex(index);
    emit dlg.StyleComboBox->activated(index);
    emit dlg.StyleComboBox->textActivated(other);
    QCOMPARE(QApplication::style()->name(), start);
    QCOMPARE(settings->readEntry(QStringLiteral("/Personal/GUIStyle/Jo"), QString()), other);

    select(dlg, QStringLiteral("Admin"));
    // Changing the user loaded that user's own style into the box, so the index has to be set
    // again.
    dlg.StyleComboBox->setCurrentIndex(index);
    emit dlg.StyleComboBox->textActivated(other);
    QCOMPARE(QApplication::style()->name().toLower(), other.toLower());
    // The style belongs to the whole application and would otherwise stay changed for whatever
    // runs after this.
    QApplication::setStyle(start);
}

// Creates the application object the widgets need and runs the slots. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PrefsUsersTest)
#include "tst_prefsusers.moc"
