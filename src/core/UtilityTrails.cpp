/*
 * Prints the journal and the audit trail of the account currently selected. Each method creates
 * its wait unshown and lends it to a common helper, which checks the account and reads its client.
 * The documents object then builds the markup, the wait is released, and docPrint shows the
 * result; a missing value at any step ends the method.
 */
#include "Utility.h"

#include "AccountDocs.h"
#include "Busy.h"
#include "Db.h"
#include "DocOutput.h"
#include "Env.h"
#include "Prompt.h"

#include <QSqlQuery>

namespace {

// The current account's documents, the wait shown from the check of the
// account on; nothing when no account is selected or its client cannot be
// read (said).
std::optional<AccountDocs> currentAccount(Utility& u, Busy::Scope& wait)
{
    // An account number of -1 means that none is selected.
    const int acc = u.getAccountNumber();
    if (acc == -1) {
        Prompt::warning(nullptr, Utility::tr("Corvane Error"),
                        Utility::tr("You have not selected a valid client."));
        return std::nullopt;
    }
    wait.resume();
    AccountDocs docs(u, acc, Env::current()->now());
    if (!docs.readClient())
        return std::nullopt;
    return docs;
}

} // namespace

void Utility::processJournalTrail()
{
    // The scope belongs to this method, not to the helper, so that the wait lasts on through the
    // building of the markup.
    Busy::Scope wait(false);
    auto docs = currentAccount(*this, wait);
    if (!docs)
        return;
    const auto markup = docs->journal();
    if (!markup)
        return;
    docPrint->parseXml(*markup);
    wait.release();
    (void)docPrint->exec(false);
}

void Utility::processAuditTrail()
{
    Busy::Scope wait(false);
    auto docs = currentAccount(*this, wait);
    if (!docs)
        return;
    int lines = 0;
    const auto markup = docs->audit(&lines);
    if (!markup)
        return;
    // Without lines, invoices are counted live and archived: 0 live and 3 archived give 3, and the
    // document is still printed. Only a sum of 0 replaces it with the message.
    if (lines == 0) {
        // Told apart: an account that has no invoice at all.
        const int acc = getAccountNumber();
        QSqlQuery invoices = Db::exec(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM Journal WHERE AccountNumber=? AND "
                           "Description='I') + (SELECT COUNT(*) FROM JournalArchive WHERE "
                           "AccountNumber=? AND Description='I')"),
            {acc, acc});
        // The error display ends the wait itself, so no release is needed before this return.
        if (showDBError(invoices))
            return;
        if (!invoices.next() || invoices.value(0).toLongLong() == 0) {
            wait.release();
            Prompt::information(nullptr, tr("Audit Trail"),
                                tr("No transactions found for this account"));
            return;
        }
    }
    docPrint->parseXml(*markup);
    wait.release();
    (void)docPrint->exec(false);
}
