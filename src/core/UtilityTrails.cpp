#include "Utility.h"

#include "AccountDocs.h"
#include "Db.h"
#include "DocOutput.h"
#include "Env.h"
#include "Globals.h"
#include "Prompt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSqlQuery>

namespace {

// The current account's documents under the wait cursor, its client read;
// nothing when no account is selected or its client cannot be read (said).
std::optional<AccountDocs> currentAccount(Utility& u)
{
    const int acc = u.getAccountNumber();
    if (acc == -1) {
        Prompt::warning(mainWidget(), Utility::tr("Corvane Error"),
                        Utility::tr("You have not selected a valid client."));
        return std::nullopt;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    AccountDocs docs(u, acc, Env::current()->now());
    if (!docs.readClient())
        return std::nullopt;
    return docs;
}

} // namespace

void Utility::processJournalTrail()
{
    auto docs = currentAccount(*this);
    if (!docs)
        return;
    const auto markup = docs->journal();
    if (!markup)
        return;
    docPrint->parseXml(*markup);
    QGuiApplication::restoreOverrideCursor();
    (void)docPrint->exec(false);
}

void Utility::processAuditTrail()
{
    auto docs = currentAccount(*this);
    if (!docs)
        return;
    const int acc = getAccountNumber();
    QSqlQuery invoices =
        Db::exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Journal WHERE AccountNumber=? AND "
                                "Description='I') + (SELECT COUNT(*) FROM JournalArchive WHERE "
                                "AccountNumber=? AND Description='I')"),
                 {acc, acc});
    if (showDBError(invoices))
        return;
    if (!invoices.next() || invoices.value(0).toLongLong() == 0) {
        QGuiApplication::restoreOverrideCursor();
        Prompt::information(mainWidget(), tr("Audit Trail"),
                            tr("No transactions found for this account"));
        return;
    }
    invoices.finish();

    // The lines of every invoice of the account, each once, archived or not.
    if (!makeTempAuditTable(
            QStringLiteral("l JOIN (SELECT MyNumber FROM Journal WHERE AccountNumber=? AND "
                           "Description='I' UNION SELECT MyNumber FROM JournalArchive WHERE "
                           "AccountNumber=? AND Description='I') n ON l.InvoiceNumber=n.MyNumber"),
            {acc, acc})) {
        // The failure shown gave back the table's wait cursor, not this one.
        QGuiApplication::restoreOverrideCursor();
        Db::exec(QStringLiteral("DROP TABLE ") + tempTable);
        return;
    }
    const auto markup = docs->audit(tempTable);
    if (!markup) {
        Db::exec(QStringLiteral("DROP TABLE ") + tempTable);
        return;
    }
    docPrint->parseXml(*markup);
    QGuiApplication::restoreOverrideCursor();
    (void)docPrint->exec(false);
    Db::exec(QStringLiteral("DROP TABLE ") + tempTable);
}
