/*
 * Makes account statements, for the current account or for those that owe more than 1.00.
 * statementAccounts() picks the accounts, mailStatements() makes each one current through accNo,
 * and processStatement() builds the current account's document and hands it to docPrint. The mode
 * chosen in mailStatements(), 0 to preview, 1 to print or 2 to email, is passed on unchanged as
 * autoMode.
 */
#include "Utility.h"

#include "Busy.h"
#include "Db.h"
#include "DocOutput.h"
#include "Env.h"
#include "Payment.h"
#include "Prompt.h"
#include "StatementDoc.h"

#include <QSqlQuery>

void Utility::processStatement(int autoMode)
{
    const int acc = getAccountNumber();
    if (acc == -1) {
        Prompt::warning(nullptr, tr("Corvane Error"), tr("You have not selected a valid client."));
        return;
    }
    // Runs before the sums are read, so that interest it posts can be part of this statement.
    if (ArrearsInterest != 0)
        processInterest();

    StatementDoc statement(*this, acc, Env::current()->now(), MaxStatementDays);
    if (!statement.readSums())
        return;

    bool handOver = false;
    // Only a printed or emailed run checks the limit. The bad debt mark is written before the
    // question is asked, so it does not depend on the answer.
    if (autoMode > 0 && statement.pastLimit()) {
        Db::exec(QStringLiteral("UPDATE Clients SET BadDebt='Y' WHERE AccountNumber=?"), {acc});
        handOver = true;
        const int answer = Prompt::current()->message(
            nullptr, Prompt::Question, tr("Mail Statements"),
            tr("Account #%1 is past the %2 day limit\nThis account should have been handed "
               "over\nWould you like to skip the printing of its statment ?")
                .arg(acc)
                .arg(MaxStatementDays),
            {tr("&No"), tr("&Yes")}, 1, -1);
        // Only No, answer 0, goes on to the document; any other answer, -1 included, skips it.
        if (answer != 0)
            return;
    }

    const QString autoValue = autoMode == 1   ? QStringLiteral("print")
                              : autoMode == 2 ? QStringLiteral("email")
                                              : QStringLiteral("no");
    const auto markup = statement.markup(autoValue, handOver);
    if (!markup)
        return;
    docPrint->parseXml(*markup);
    (void)docPrint->exec(false);
}

bool Utility::statementAccounts(QList<int>* accounts)
{
    // What each account owes as its statement counts it, in one statement:
    // its postings summed on the journal's balance index, its sales whose
    // booking waits and its receipts not booked yet (few, each a row); the
    // sums in whole cents. Only accounts owing more than 1.00 as posted, or
    // with such a sale or receipt, are read with their clients.
    const QString waits = Payment::saleWaits(QStringLiteral("v"));
    const QString notBooked = Payment::notBookedYet(QStringLiteral("r"));
    // UNION ALL keeps equal rows apart: two waiting receipts of 50.00 on one account both count.
    // The 1.005 lies between 1.00 and 1.01, so a tiny rounding error in the sum does not decide
    // which accounts pass. An account with a waiting sale or receipt passes whatever its postings,
    // as those rows can still carry it over or under the limit.
    QSqlQuery q = Db::exec(
        QStringLiteral(
            "SELECT c.AccountNumber, b.Kind, b.Owed FROM (SELECT j.AccountNumber, %3 Kind, "
            "SUM(j.Amount-j.Rounding) Owed FROM Journal j WHERE j.Description NOT IN "
            "('VR','VI','Q') "
            "GROUP BY j.AccountNumber HAVING SUM(j.Amount-j.Rounding) > 1.005 OR j.AccountNumber "
            "IN "
            "(SELECT v.AccountNumber FROM Invoice v WHERE %1 UNION SELECT r.AccountNumber FROM "
            "Receipt r WHERE %2) UNION ALL SELECT v.AccountNumber, %4, v.IssuedTotal FROM Invoice "
            "v "
            "WHERE %1 UNION ALL SELECT r.AccountNumber, %3, -(r.CashAmount+r.CardAmount+"
            "r.ChequeAmount+r.CouponAmount+r.EFTAmount+r.BadDebtAmount) FROM Receipt r WHERE %2) b "
            "JOIN Clients c ON c.AccountNumber=b.AccountNumber ORDER BY c.Name, c.AccountNumber")
            .arg(waits, notBooked, Payment::kindLiteral(Payment::PostedRow),
                 Payment::kindLiteral(Payment::WaitingRow)));
    if (showDBError(q))
        return false;
    // Cleared only once the query has succeeded; on failure the caller's list is left as it was.
    accounts->clear();
    int acc = -1;
    Money::Cents owed = 0;
    // Closes the account just summed. With 150.00 posted and a waiting receipt of 149.50, 15000 -
    // 14950 leaves 50 cents, which is not above 100, so the account is left out.
    auto take = [&] {
        if (acc != -1 && owed > 100)
            accounts->append(acc);
    };
    while (q.next()) {
        const int row = q.value(0).toInt();
        // Relies on the query's order by name and then number, which keeps the rows of one account
        // together.
        if (row != acc) {
            take();
            acc = row;
            owed = 0;
        }
        const double value = q.value(2).toDouble();
        owed +=
            Money::cents(q.value(1).toInt() == Payment::WaitingRow ? owedAsPosted(value) : value);
    }
    // The loop closes an account only when the next one begins, so the last is closed here.
    take();
    return true;
}

void Utility::mailStatements()
{
    const QString caption = tr("Mail Statements");
    if (Prompt::current()->message(nullptr, Prompt::Information, caption,
                                   tr("Confirm that you wish to print statements for mailing\n"
                                      "This may take a few minutes"),
                                   {tr("&Yes"), tr("&No")}, 1, -1) != 0) {
        Prompt::information(nullptr, caption, tr("Operation cancelled"));
        return;
    }
    int mode =
        Prompt::current()->message(nullptr, Prompt::Information, tr("Corvane - Mail Statements"),
                                   tr("Please select the mode for statements"),
                                   {tr("Pre&view"), tr("&Print"), tr("&Email")}, 1, 0);
    // An answer outside the three buttons falls back to preview, which asks for no automatic
    // output.
    if (mode < 0 || mode > 2)
        mode = 0;
    const QString modes[] = {tr("Preview"), tr("Print"), tr("Email")};
    logAction(caption, modes[mode], QString(), '0');
    Busy::Scope wait(mode == 1);

    QList<int> accounts;
    if (!statementAccounts(&accounts))
        return;
    // Each account is current for its statement as it is; the till's own
    // account is current again afterwards.
    const int before = accNo;
    for (const int acc : std::as_const(accounts)) {
        accNo = acc;
        processStatement(mode);
    }
    accNo = before;

    wait.release();
    Prompt::information(nullptr, caption, tr("Operation completed"));
}
