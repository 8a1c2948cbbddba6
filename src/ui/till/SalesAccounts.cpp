#include "Sales.h"

#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextEdit>

// The account documents and the account maintenance of the till's menus
// and client page. Each command checks its right when it runs.

namespace {

const QLatin1String bandLetters("NABCDEFGHIJ");
const QLatin1String statusLetters("EBF");

QChar letterOf(const QLatin1String& letters, const QComboBox* box)
{
    return QLatin1Char(letters.at(qBound(0, box->currentIndex(), int(letters.size()) - 1)));
}

// Runs a document command under its status text when the user holds its right.
void runGuarded(QWidget* parent, QStatusBar* bar, const char* right, const QString& caption,
                const QString& busy, void (Utility::*command)())
{
    if (!utils->hasRight(QLatin1String(right))) {
        Prompt::information(parent, caption, Sales::tr("Operation cancelled"));
        return;
    }
    bar->showMessage(busy);
    (utils->*command)();
    bar->clearMessage();
}

// A status text for the bar; an empty one clears it.
std::function<void(const QString&)> statusOf(QStatusBar* bar)
{
    return [bar](const QString& text) {
        if (text.isEmpty())
            bar->clearMessage();
        else
            bar->showMessage(text);
    };
}

} // namespace

void Sales::viewStatement()
{
    if (!utils->hasRight(QStringLiteral("ViewStatement"))) {
        Prompt::information(this, tr("Statement"), tr("Operation cancelled"));
        return;
    }
    utils->processStatement(0);
}

void Sales::mailStatements()
{
    runGuarded(this, statBar, "MailStatement", Utility::tr("Mail Statements"),
               tr("Mailing Statements ..."), &Utility::mailStatements);
}

void Sales::journalTrail()
{
    runGuarded(this, statBar, "JornalTrail", tr("Journal Trail"), tr("Building Journal Trail ..."),
               &Utility::processJournalTrail);
}

void Sales::auditTrail()
{
    runGuarded(this, statBar, "AuditTrail", Utility::tr("Audit Trail"),
               tr("Building Audit Trail ..."), &Utility::processAuditTrail);
}

void Sales::renewals()
{
    utils->mailRenewals();
}

ClientAccounts::Record Sales::clientPage() const
{
    ClientAccounts::Record r;
    r.name = SetNameEdit->text();
    r.shipping = SetShippingText->toPlainText();
    r.postal = SetPostalText->toPlainText();
    r.email = SetEmailEdit->text();
    r.idNo = SetIdEdit->text();
    r.phone = SetPhoneEdit->text();
    r.fax = SetFaxEdit->text();
    r.cell = SetCellEdit->text();
    r.notes = SetNotesText->toPlainText();
    r.vatNo = SetVatEdit->text();
    r.badDebt = CheckBox2->isChecked();
    r.tier = tierOf(comboBox20);
    r.band = letterOf(bandLetters, setDiscountComboBox);
    r.status = letterOf(statusLetters, comboBox9);
    return r;
}

void Sales::newAccount()
{
    ClientAccounts::Record r = clientPage();
    ClientAccounts(*utils).create(&r);
    // A user without the discount right sees the band the account got.
    if (r.band != letterOf(bandLetters, setDiscountComboBox))
        setDiscountComboBox->setCurrentIndex(int(bandLetters.indexOf(r.band)));
}

void Sales::updateAccount()
{
    if (ClientAccounts(*utils).update(clientPage())) {
        // The cash account's terms, if they changed, show at the next customer.
        cashTermsAccount = -1;
        clientDetails();
    }
}

void Sales::purgeClient()
{
    if (ClientAccounts(*utils, statusOf(statBar)).purge())
        clear();
}

void Sales::mergeClient()
{
    ClientAccounts(*utils, statusOf(statBar)).merge(&mergeFrom);
}
