/*
 * Adds, changes, purges and merges client accounts. Each operation first checks the user's right,
 * then the input or the selected account, writes an entry to the action log and only then changes
 * the database; all but the update ask for confirmation before that. Update, purge and merge work
 * on the account selected in Utility, where -1 means none, and they refuse account 1, the CASH
 * account. Purge and merge touch several tables and send their statements through one WriteBatch.
 */
#include "ClientAccounts.h"

#include "Db.h"
#include "Env.h"
#include "Prompt.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QSqlQuery>

namespace {

// The fields as the Clients row keeps them: texts upper-cased, in the
// order of the columns below.
QVariantList storedFields(const ClientAccounts::Record& r)
{
    // Ten texts and then four other values, bound by position: the order has to stay that of
    // fieldColumns, or values land in the wrong columns.
    QVariantList values;
    for (const QString* text : {&r.name, &r.shipping, &r.postal, &r.email, &r.idNo, &r.phone,
                                &r.fax, &r.cell, &r.notes, &r.vatNo})
        values << Db::storedText(*text, true);
    // BadDebt is kept as "Y" or a single space, not as an empty text, and the band goes into the
    // column Discount.
    values << (r.badDebt ? QStringLiteral("Y") : QStringLiteral(" ")) << r.tier << QString(r.band)
           << QString(r.status);
    return values;
}

// Has to stay free of spaces and end without a comma, since update() turns each comma into "=?,".
// A new column also needs its value in storedFields() and one more placeholder in create().
const QLatin1String fieldColumns("Name,ShippingAddr,PostalAddr,Email,IDno,Phone,Fax,Cell,Notes,"
                                 "VatNo,BadDebt,PriceTier,Discount,Status");

// Name and postal address are required; said under the caption when missing.
bool complete(const ClientAccounts::Record& r, const QString& caption)
{
    if (!r.name.isEmpty() && !r.postal.isEmpty())
        return true;
    Prompt::warning(nullptr, caption,
                    QStringLiteral("You need to fill in at least the following fields..\n"
                                   "Name, and Postal Address"));
    return false;
}

} // namespace

ClientAccounts::ClientAccounts(Utility& u, std::function<void(const QString&)> status)
    : u(u), status(std::move(status))
{
}

// The callback may be left empty, and calling an empty std::function would throw.
void ClientAccounts::showStatus(const QString& text)
{
    if (status)
        status(text);
}

// Tells the user about the refusal itself, so a caller only has to return.
bool ClientAccounts::allowed(const char* right, const QString& caption)
{
    if (u.hasRight(QLatin1String(right)))
        return true;
    Prompt::information(nullptr, caption, tr("Operation cancelled"));
    return false;
}

// Takes a pointer because it may change the caller's band. True is returned only once the row is
// inserted; a missing right or field, a refusal and a failed statement all give false.
bool ClientAccounts::create(Record* r)
{
    const QString caption = QStringLiteral("New Account");
    if (!allowed("ModifyClient", caption) || !complete(*r, QStringLiteral("Corvane - New Account")))
        return false;
    // The answer is the position of the button, so 0 is Yes and anything else cancels.
    if (Prompt::current()->message(
            nullptr, Prompt::Question, caption,
            tr("Confirm that you wish to add a new account for %1").arg(r->name),
            {QStringLiteral("&Yes"), QStringLiteral("&No")}, 1, 1) != 0) {
        Prompt::information(nullptr, caption, QStringLiteral("Operation cancelled"));
        return false;
    }
    u.logAction(tr("New Client"), r->name, QString(), '0');
    // Without the Discount right the band is set to N, whatever was entered. This has to come
    // before storedFields() copies the record.
    if (!u.hasRight(QStringLiteral("Discount")))
        r->band = QLatin1Char('N');

    QVariantList values = storedFields(*r);
    // The fifteenth value, after the fourteen fields, for the column Created.
    values << Db::dateText(Env::current()->now().date());
    QSqlQuery q = Db::exec(QStringLiteral("INSERT INTO Clients (") + fieldColumns +
                               QStringLiteral(",Created) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                           values);
    // showDBError() gives true for a failed statement, hence the negation.
    return !u.showDBError(q);
}

bool ClientAccounts::update(const Record& r)
{
    const QString caption = QStringLiteral("Corvane - Update Client");
    if (!allowed("ModifyClient", caption))
        return false;
    const int acc = u.getAccountNumber();
    if (acc == -1) {
        Prompt::warning(
            nullptr, caption,
            QStringLiteral("You must select a Client before you can execute an update"));
        return false;
    }
    if (acc == 1) {
        Prompt::warning(nullptr, caption, tr("You may not modify the CASH account !"));
        return false;
    }
    // Logged before the fields are checked.
    u.logAction(tr("Update Client"), tr("Acc: %1 - %2").arg(QString::number(acc), r.name),
                QString(), '0');
    if (!complete(r, QStringLiteral("Corvane - Update Account")))
        return false;

    QVariantList values = storedFields(r);
    // Bound last, for the account number in the WHERE clause.
    values << acc;
    // Turns the column list into assignments: "Name,ShippingAddr" becomes "Name=?,ShippingAddr",
    // and the last column, which has no comma after it, gets its "=?" from the literal that
    // follows.
    QSqlQuery q =
        Db::exec(QStringLiteral("UPDATE Clients SET ") +
                     QString(fieldColumns).replace(QLatin1Char(','), QLatin1String("=?,")) +
                     QStringLiteral("=? WHERE AccountNumber=?"),
                 values);
    return !u.showDBError(q);
}

bool ClientAccounts::purge()
{
    const QString caption = tr("Corvane - Purge Client");
    if (!allowed("PurgeClient", caption))
        return false;
    const int acc = u.getAccountNumber();
    if (acc == -1) {
        Prompt::warning(nullptr, caption, tr("There is no Client selected, purge impossible !"));
        return false;
    }
    if (acc == 1) {
        Prompt::warning(nullptr, caption, tr("You may not purge the CASH account !"));
        return false;
    }
    // What a cash-up has not posted yet would vanish from it.
    QSqlQuery unposted = Db::exec(
        QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=? AND Status<>'P'"),
        {acc});
    // If the count fails, the purge stops: going on could delete postings that no cash-up has
    // reported. The count takes in postings a cash-up has claimed but not yet marked P.
    if (u.showDBError(unposted))
        return false;
    if (unposted.next() && unposted.value(0).toLongLong() > 0) {
        Prompt::warning(nullptr, caption,
                        tr("This client has postings that are not cashed up.\n"
                           "Cash up first, then purge."));
        return false;
    }
    // Ends the read before the questions below, which can stay open for as long as the user likes,
    // and before the deletes on the same tables.
    unposted.finish();

    const QString question = tr("Purge Client");
    if (!Prompt::confirmed(nullptr, question,
                           tr("Confirm that you will purge Client number %1").arg(acc))) {
        Prompt::information(nullptr, question, tr("Operation cancelled"));
        return false;
    }
    showStatus(tr("Purging client ..."));
    u.logAction(tr("Purge Client"), tr("Acc: %1").arg(acc), QString(), '0');
    // Has to come before the deletes, which remove the client and its postings. Answering No skips
    // the statement only; the purge goes on.
    if (Prompt::confirmed(nullptr, question, tr("Do you wish to print a statement first ?")))
        u.processStatement(0);

    // The invoices stay, with their lines.
    WriteBatch batch;
    // The client's own row goes last, after the rows that carry its account number.
    for (const char* table : {"Receipt", "Journal", "JournalArchive", "Clients"})
        batch.exec(QStringLiteral("DELETE FROM %1 WHERE AccountNumber=?").arg(QLatin1String(table)),
                   {acc});
    return batch.finish(&u);
}

// Works in two calls, with *from keeping the old account between them; -1 means that none is
// chosen yet. With client 12 selected, the first call sets *from to 12; once the user has selected
// 15, the second moves the rows of 12 to 15 and sets *from back to -1. The caller has to keep the
// variable from one call to the next.
void ClientAccounts::merge(int* from)
{
    const QString caption = tr("Merge Clients");
    if (!allowed("MergeClient", caption)) {
        *from = -1;
        return;
    }
    const int current = u.getAccountNumber();
    // Resetting *from makes the next call start again with the choice of the old client.
    const auto cancelled = [&caption, from] {
        *from = -1;
        Prompt::information(nullptr, caption, tr("Operation cancelled"));
    };

    if (*from == -1) {
        if (current == -1 || current == 1) {
            Prompt::warning(nullptr, caption,
                            current == -1
                                ? tr("You must first select the old client you are going to "
                                     "merge from")
                                : tr("You may not merge the CASH account !"));
            return;
        }
        *from = current;
        if (Prompt::current()->message(nullptr, Prompt::Information, caption,
                                       tr("Now select the new client\nthen select Merge Clients "
                                          "again"),
                                       {QStringLiteral("Ok"), QStringLiteral("Cancel")}, 0, 1) != 0)
            cancelled();
        return;
    }

    // Merging an account into itself would end with its row deleted, so the same number is refused
    // too. Ok keeps *from, and the user can select another client and call again; Cancel drops the
    // merge.
    if (current == -1 || current == 1 || current == *from) {
        if (Prompt::current()->message(nullptr, Prompt::Warning, caption,
                                       tr("You have not selected a valid new client. Try again."),
                                       {tr("Ok"), tr("Cancel")}, 0, 1) != 0)
            cancelled();
        return;
    }
    if (!Prompt::confirmed(
            nullptr, caption,
            tr("Confirm that you will merge Account number %1\nto this new client ?").arg(*from))) {
        cancelled();
        return;
    }

    showStatus(tr("Merging clients ..."));
    u.logAction(caption, tr("Acc: %1 to %2").arg(*from).arg(current), QString(), '0');
    WriteBatch batch;
    // The rows are moved before the old client is deleted, and invoices move as well. The new
    // number is bound first, for SET, and the old one second, for WHERE.
    for (const char* table : {"Invoice", "Journal", "Receipt", "JournalArchive"})
        batch.exec(QStringLiteral("UPDATE %1 SET AccountNumber=? WHERE AccountNumber=?")
                       .arg(QLatin1String(table)),
                   {current, *from});
    batch.exec(QStringLiteral("DELETE FROM Clients WHERE AccountNumber=?"), {*from});
    // Whatever comes of the batch, *from is reset afterwards, so another try starts from the first
    // step.
    batch.finish(&u);
    *from = -1;
    showStatus(QString());
}
