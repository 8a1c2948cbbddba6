/*
 * Manages the user page: the list of users, the selected user's row, and adding, deleting and
 * unlocking users. The selection in ListBox1 decides whom an action concerns; userSelected loads
 * that user into the fields and updateUser checks and saves them. Adding, deleting and unlocking
 * end in reloadData, which fills the list again and shows the selected user. The GUI style is kept
 * in the settings under the user's name, apart from the user's row.
 */
#include "Prefs.h"

#include "Busy.h"
#include "Config.h"
#include "FieldLengths.h"
#include "Globals.h"
#include "PrefsChange.h"
#include "Prompt.h"
#include "Users.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyleFactory>

namespace {

QString styleKey(const QString& user)
{
    return QStringLiteral("/Personal/GUIStyle/") + user;
}

} // namespace

// The box is cleared only after the accounts were read, so a failed read leaves its entries in
// place.
bool Prefs::loadCashAccounts()
{
    QStringList accounts;
    if (!Users::cashAccounts(&accounts))
        return false;
    CashAccComboBox->clear();
    CashAccComboBox->addItems(accounts);
    return true;
}

// Adds to the box without clearing it, so a second call would list the styles twice.
void Prefs::loadStyles()
{
    StyleComboBox->addItems(QStyleFactory::keys());
    StyleComboBox->addItem(QStringLiteral("Default"));
}

// An empty result means no selection; the actions below test for it before doing anything.
QString Prefs::selectedUser() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    return item ? item->text() : QString();
}

// The user list again, keeping the selection; the stored language selected.
void Prefs::reloadData()
{
    selectStoredLanguage();
    QString target = selectedUser();
    // With nothing selected yet, the user logged in is shown.
    if (target.isEmpty())
        target = utils->getLogin();
    ListBox1->setFocus();
    QStringList names;
    if (!Users::names(&names))
        return;
    {
        // Clearing and refilling would otherwise signal selection changes for half-built states.
        // The block ends with these braces, and the user is then loaded by one direct call.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(names);
        const int row = int(names.lastIndexOf(target));
        // The target can be missing, for instance just after deleteUser removed it. Then no row is
        // chosen here and userSelected is not called.
        if (row < 0)
            return;
        ListBox1->setCurrentRow(row);
    }
    userSelected(target);
}

void Prefs::userSelected(const QString& user)
{
    Users::Row row;
    bool found = false;
    if (!Users::read(user, &row, &found))
        return;
    if (found) {
        LineEdit30->setText(row.sp);
        // Kept so that updateUser can tell whether the initials were edited.
        shownInitials = row.sp;
        // The code is stored hashed: the field only takes a new one.
        LineEdit31->clear();
        LineEdit32->setText(utils->numStr(row.commission, 2, false));
        RadioButton1->setChecked(true);
        // Box i shows right i, and updateUser collects them in the same order. A right missing
        // from the row shows as unticked.
        for (int i = 0; i < rightBoxes.size(); ++i)
            rightBoxes[i]->setChecked(row.rights.value(i));
        QString cash;
        if (!Users::clientName(row.cashAcc, &cash))
            return;
        // An account the list does not offer shows no entry and is kept.
        CashAccComboBox->setCurrentIndex(cash.isEmpty() ? -1 : CashAccComboBox->findText(cash));
    }

    // The first entry whose name occurs within the stored text wins, so "QFusionStyle" would
    // select "Fusion". With no match the index is -1, and updateUser then leaves the stored style
    // alone.
    const QString stored = settings->readEntry(styleKey(user), QStringLiteral("Default"));
    int style = -1;
    for (int i = 0; i < StyleComboBox->count() && style < 0; ++i)
        if (stored.contains(StyleComboBox->itemText(i)))
            style = i;
    StyleComboBox->setCurrentIndex(style);
}

// The selected user's whole row, as the page shows it.
void Prefs::updateUser()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return;
    const QString caption = tr("Update User");
    // Must come before the rights are collected below, so that the administrator's row is saved
    // with the Preferences right even if its box was unticked.
    if (name == Users::admin)
        rightBoxes[Users::rightIndex(QStringLiteral("Preferences"))]->setChecked(true);

    bool ok = true;
    const double commission = utils->strNum(LineEdit32->text(), false, &ok);
    if (!ok) {
        refuseNumber(LineEdit32, tr("Commision"));
        return;
    }

    Users::Update u;
    u.name = name;
    u.sp = LineEdit30->text();
    u.code = LineEdit31->text();
    u.commission = commission;
    for (QCheckBox* box : rightBoxes)
        u.rights << box->isChecked();

    // Unchanged initials need no search. For edited ones the user's name is passed along with the
    // question.
    if (u.sp != shownInitials) {
        bool taken = false;
        if (!Users::initialsInUse(u.sp, name, &taken))
            return;
        if (taken) {
            Prompt::warning(this, caption, tr("These S/P initials are already in use"));
            return;
        }
    }
    // The field is emptied whenever a user is loaded, so text in it means a new code was typed.
    if (!u.code.isEmpty()) {
        bool taken = false;
        bool checked = false;
        {
            // The inner braces end the wait before a warning can open; checked and taken are
            // declared outside to outlive it.
            Busy::Scope wait;
            checked = Users::codeInUse(u.code, name, &taken);
        }
        if (!checked)
            return;
        if (taken) {
            Prompt::warning(this, caption, tr("This login code is already in use"));
            return;
        }
    }
    // With index -1, which userSelected sets for an account not in the list, no account is
    // assigned to the update.
    if (CashAccComboBox->currentIndex() >= 0) {
        std::optional<int> account;
        if (!Users::accountOf(CashAccComboBox->currentText(), &account))
            return;
        u.cashAcc = account;
    }

    // A failed update returns here, so it is not logged, the typed code stays in its field and the
    // style is not stored.
    if (!Users::update(u))
        return;
    utils->logAction(tr("Personel"), tr("User %1 updated").arg(name), QString(), '0');
    // The saved initials become the new reference, so saving again does not search for them.
    shownInitials = u.sp;
    LineEdit31->clear();

    if (StyleComboBox->currentIndex() >= 0) {
        const QString key = styleKey(name);
        const QString style = StyleComboBox->currentText();
        // logKey's result decides the write: the style is stored only when it returns true.
        if (PrefsChange::logKey(key, style, tr("Changed GUI Style for %1").arg(name)))
            settings->writeEntry(key, style);
    }
}

// Asks for name, initials and login code in turn, checking each answer before the next question.
// Nothing is stored until create, so stopping at any step leaves no partial user.
void Prefs::newUser()
{
    const QString caption = tr("New User");
    auto cancelled = [&] { Prompt::information(this, caption, tr("Operation cancelled")); };
    bool ok = false;
    const QString name =
        Prompt::current()->text(this, caption, tr("Enter the new users name"), QString(), &ok);
    if (!ok || name.isEmpty())
        return cancelled();
    if (name.size() > Users::nameLength) {
        Prompt::warning(this, caption,
                        tr("A user's name may have at most %1 characters").arg(Users::nameLength));
        return;
    }
    const QString sp =
        Prompt::current()->text(this, caption, tr("Enter the users SP initials"), QString(), &ok);
    if (!ok || sp.isEmpty())
        return cancelled();
    // A length of 0 or less is treated as no known limit, and the size check is skipped.
    const int spLength = FieldLengths::of("Personel", "SP");
    if (spLength > 0 && sp.size() > spLength) {
        Prompt::warning(this, caption,
                        tr("S/P initials may have at most %1 characters").arg(spLength));
        return;
    }
    bool taken = false;
    // The name is empty because the new user has no row yet; updateUser passes the existing name
    // here.
    if (!Users::initialsInUse(sp, QString(), &taken))
        return;
    if (taken) {
        Prompt::warning(this, caption, tr("These S/P initials are already in use"));
        return;
    }
    const QString code =
        Prompt::current()->secret(this, caption, tr("Enter the user Login code"), &ok);
    if (!ok || code.isEmpty())
        return cancelled();
    bool checked = false;
    {
        Busy::Scope wait;
        checked = Users::codeInUse(code, QString(), &taken);
    }
    if (!checked)
        return;
    if (taken) {
        Prompt::warning(this, caption, tr("This login code is already in use"));
        return;
    }

    if (!Users::create(name, sp, code))
        return;
    utils->logAction(tr("Personel"), tr("New user %1 added to system").arg(name), QString(), '0');
    // The new user appears in the list, but the earlier selection is kept.
    reloadData();
}

void Prefs::deleteUser()
{
    const QString caption = tr("Delete User");
    const QString name = selectedUser();
    if (name.isEmpty()) {
        Prompt::warning(this, caption, tr("You must have a user selected to perform a delete"));
        return;
    }
    // Tested before the confirmation, so the question is never put for the administrator.
    if (name == Users::admin) {
        Prompt::warning(this, caption, tr("You may not delete the Administrator"));
        return;
    }
    // The answer is the button's position: 0 is Yes, and anything else cancels.
    if (Prompt::current()->message(
            this, Prompt::Information, caption,
            tr("Confirm that you will remove user '%1' from the system").arg(name),
            {tr("&Yes"), tr("&No")}, 1, 1) != 0) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    if (!Users::remove(name))
        return;
    utils->logAction(tr("Personel"), tr("User %1 deleted from system").arg(name), QString(), '0');
    reloadData();
}

// Needs a selection and a Yes, as deleteUser does, but the administrator may be unlocked too.
void Prefs::unlockLogin()
{
    const QString caption = tr("Unlock User");
    const QString name = selectedUser();
    if (name.isEmpty()) {
        Prompt::warning(this, caption, tr("You must have a user selected to perform an unlock"));
        return;
    }
    if (Prompt::current()->message(this, Prompt::Information, caption,
                                   tr("Confirm that you will unlock user '%1', this will result in "
                                      "their sessions terminating")
                                       .arg(name),
                                   {tr("&Yes"), tr("&No")}, 1, 1) != 0) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    if (!Users::unlock(name))
        return;
    utils->logAction(tr("Personel"), tr("Unlock user %1").arg(name), QString(), '0');
    reloadData();
}

// The chosen style at once, for the user logged in here only.
void Prefs::applyStyle(const QString&)
{
    // The argument is ignored and the box is read instead. Styles picked for other users do not
    // touch the running program; updateUser is what stores them.
    if (selectedUser() != utils->getLogin())
        return;
    QString chosen = StyleComboBox->currentText();
    // "Default" is not a style Qt can create, so defStyle takes its place.
    if (chosen == QLatin1String("Default"))
        chosen = defStyle;
    const QStringList keys = QStyleFactory::keys();
    // The first key contained in the chosen text is applied to the whole application. If none
    // fits, the current style stays.
    for (const QString& key : keys)
        if (chosen.contains(key)) {
            QApplication::setStyle(key);
            return;
        }
}
