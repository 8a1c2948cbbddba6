/*
 * Reads and writes the users' rows in Personel, their sessions in Login and the cash accounts in
 * Clients, one call for each action of the preferences. The table behind rights() ties it
 * together: read() selects its columns and update() sets them in that order, so position i in a
 * list of rights means the same right on both sides. Results come back through pointers, while the
 * bool tells only whether the database answered: a user or client not found is still true. Codes
 * are upper-cased before hashing and before comparing, so their case does not count at login code
 * checks.
 */
#include "Users.h"

#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "Transaction.h"
#include "Utility.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace Users {

const QLatin1String admin("Admin");

namespace {

// Column names cannot be bound as values, so they go into the statement's text; they come from the
// fixed table of rights() and from no input.
QString rightList()
{
    QStringList columns;
    for (const Right& r : rights())
        columns << QLatin1String(r.column);
    return columns.join(QLatin1Char(','));
}

// True means the statement failed, so callers return false on it. A lost connection counts as
// failed too, though no message appears for it here.
bool failed(const QSqlQuery& q)
{
    return utils->showDBError(q);
}

} // namespace

// Built at the first call and kept for the life of the process, so the reference stays valid. A
// position here is not one in TillSession::rights(), which has its own order: MonthEnd is 5 here
// and 4 there. Labels are only marked for translation and must be translated where they are shown.
// The last three numbers are row, column and row span: View Stock Prices takes rows 14 and 15 of
// column 1, so Void Receipts starts at 16.
const QList<Right>& rights()
{
    static const QList<Right> all = {
        {"MailStatement", "CheckBox2", QT_TRANSLATE_NOOP("PrefsGui", "Mail Statements"), 0, 0, 1},
        {"EmailRuns", "CheckBox3", QT_TRANSLATE_NOOP("PrefsGui", "Email Runs"), 1, 0, 1},
        {"Backup", "CheckBox4", QT_TRANSLATE_NOOP("PrefsGui", "Backup Database"), 2, 0, 1},
        {"CashUp", "CheckBox5", QT_TRANSLATE_NOOP("PrefsGui", "Cash Up"), 3, 0, 1},
        {"CashDate", "checkBox29", QT_TRANSLATE_NOOP("PrefsGui", "Cash Date"), 4, 0, 1},
        {"MonthEnd", "CheckBox6", QT_TRANSLATE_NOOP("PrefsGui", "Month End"), 5, 0, 1},
        {"ReceiveStock", "CheckBox7", QT_TRANSLATE_NOOP("PrefsGui", "Receive Stock"), 12, 1, 1},
        {"PurgeClient", "CheckBox8", QT_TRANSLATE_NOOP("PrefsGui", "Purge Clients"), 8, 0, 1},
        {"MergeClient", "CheckBox9", QT_TRANSLATE_NOOP("PrefsGui", "Merge Clients"), 7, 0, 1},
        {"Inventory", "CheckBox10", QT_TRANSLATE_NOOP("PrefsGui", "Manage Inventory"), 9, 0, 1},
        {"Departments", "CheckBox11", QT_TRANSLATE_NOOP("PrefsGui", "Manage Departments"), 10, 0,
         1},
        {"Suppliers", "CheckBox22", QT_TRANSLATE_NOOP("PrefsGui", "Manage Suppliers"), 11, 0, 1},
        {"Stock", "CheckBox23", QT_TRANSLATE_NOOP("PrefsGui", "Order Stock"), 11, 1, 1},
        {"Reports", "CheckBox12", QT_TRANSLATE_NOOP("PrefsGui", "View Reports"), 14, 0, 1},
        {"AuditTrail", "CheckBox13", QT_TRANSLATE_NOOP("PrefsGui", "View Audit Trails"), 0, 1, 1},
        {"JornalTrail", "CheckBox14", QT_TRANSLATE_NOOP("PrefsGui", "View Journal Trails"), 1, 1,
         1},
        {"ViewStatement", "CheckBox15", QT_TRANSLATE_NOOP("PrefsGui", "View Statements"), 2, 1, 1},
        {"Discount", "CheckBox21", QT_TRANSLATE_NOOP("PrefsGui", "Discount Sales"), 3, 1, 1},
        {"Preferences", "CheckBox16", QT_TRANSLATE_NOOP("PrefsGui", "Modify Preferences"), 4, 1, 1},
        {"TaxControl", "CheckBox24", QT_TRANSLATE_NOOP("PrefsGui", "Tax Control"), 5, 1, 1},
        {"PriceOveride", "CheckBox25", QT_TRANSLATE_NOOP("PrefsGui", "Price Overide"), 6, 1, 1},
        {"AllowUnValidated", "CheckBox26", QT_TRANSLATE_NOOP("PrefsGui", "Allow Unvalidated Items"),
         7, 1, 1},
        {"ViewActions", "CheckBox27", QT_TRANSLATE_NOOP("PrefsGui", "View Action Report"), 13, 0,
         1},
        {"CashOnlyLock", "CheckBox28", QT_TRANSLATE_NOOP("PrefsGui", "Cash Acc Only Lock"), 9, 1,
         1},
        {"Refunds", "CheckBox29", QT_TRANSLATE_NOOP("PrefsGui", "Allow Refunds"), 10, 1, 1},
        {"ModifyClient", "checkBox32", QT_TRANSLATE_NOOP("PrefsGui", "Add/Modify Clients"), 6, 0,
         1},
        {"ViewDocuments", "checkBox33", QT_TRANSLATE_NOOP("PrefsGui", "Access Documents"), 12, 0,
         1},
        {"StockPriceAdjust", "checkBox35",
         QT_TRANSLATE_NOOP("PrefsGui", "Adjust Rec. Stock Prices"), 13, 1, 1},
        {"StockPriceView", "checkBox36", QT_TRANSLATE_NOOP("PrefsGui", "View Stock Prices"), 14, 1,
         2},
        {"StickyCash", "checkBox37", QT_TRANSLATE_NOOP("PrefsGui", "Sticky Cash Acc"), 8, 1, 1},
        {"VoidInvoice", "checkBox38", QT_TRANSLATE_NOOP("PrefsGui", "Void Invoices"), 15, 0, 2},
        {"VoidReceipt", "checkBox39", QT_TRANSLATE_NOOP("PrefsGui", "Void Receipts"), 16, 1, 1},
    };
    return all;
}

int rightIndex(const QString& column)
{
    const QList<Right>& all = rights();
    for (int i = 0; i < all.size(); ++i)
        if (column.compare(QLatin1String(all[i].column), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool names(QStringList* out)
{
    out->clear();
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Name FROM Personel ORDER BY Name"));
    if (failed(q))
        return false;
    while (q.next())
        *out << q.value(0).toString();
    return true;
}

// Without such a user it returns true, with *found false and *row left as it was, so the caller
// must look at *found before using the row.
bool read(const QString& name, Row* row, bool* found)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT SP,Commision,CashAcc,%1 FROM Personel WHERE Name=?")
                     .arg(rightList()),
                 {name});
    *found = false;
    if (failed(q))
        return false;
    if (!q.next())
        return true;
    *found = true;
    row->sp = q.value(0).toString();
    row->commission = q.value(1).toDouble();
    row->cashAcc = q.value(2).toInt();
    row->rights.clear();
    // The three fixed columns come first, so right i is in column 3 + i: CashUp, at 3, is read
    // from column 6. Anything but the exact text "Y", a NULL included, is no right.
    for (int i = 0; i < rights().size(); ++i)
        row->rights << (q.value(3 + i).toString() == QLatin1String("Y"));
    return true;
}

bool cashAccounts(QStringList* out)
{
    out->clear();
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE Name LIKE 'CASH%' OR "
                                          "Name LIKE 'TILL%' ORDER BY AccountNumber"));
    if (failed(q))
        return false;
    while (q.next())
        *out << q.value(0).toString();
    return true;
}

// Names of clients may repeat; the order makes the first row the lowest account number. An empty
// *account after true means no such client, after false that the database failed.
bool accountOf(const QString& clientName, std::optional<int>* account)
{
    account->reset();
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=? ORDER BY AccountNumber"),
        {clientName});
    if (failed(q))
        return false;
    if (q.next())
        *account = q.value(0).toInt();
    return true;
}

bool clientName(int account, QString* name)
{
    name->clear();
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"), {account});
    if (failed(q))
        return false;
    if (q.next())
        *name = q.value(0).toString();
    return true;
}

// Stored codes are hashes, so each row is tested in turn by LoginCode::matches(), and the time
// grows with the number of users. The name is compared first, which spares the hash of the
// excepted user.
bool codeInUse(const QString& code, const QString& except, bool* inUse)
{
    *inUse = false;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Name, Code FROM Personel"));
    if (failed(q))
        return false;
    const QString typed = code.toUpper();
    while (q.next())
        if (q.value(0).toString() != except && LoginCode::matches(typed, q.value(1).toString()))
            *inUse = true;
    return true;
}

bool initialsInUse(const QString& sp, const QString& except, bool* inUse)
{
    *inUse = false;
    // Empty initials may be shared by several users, so they are never in use and the database is
    // not asked.
    if (sp.isEmpty())
        return true;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Name FROM Personel WHERE SP=?"), {sp});
    if (failed(q))
        return false;
    while (q.next())
        if (q.value(0).toString() != except)
            *inUse = true;
    return true;
}

// Builds the SET list and the bound values side by side; both must grow in step, as the values are
// matched to the "?" by position. A name without a row changes nothing and still returns true.
bool update(const Update& u)
{
    QStringList sets = {QStringLiteral("SP=?"), QStringLiteral("Commision=?"),
                        QStringLiteral("Gross='Y'")};
    // The commission is cut to six significant digits by way of text: 12.3456789 is stored as
    // 12.3457. Gross is a literal in the statement and so has no value here.
    QVariantList values = {u.sp, QString::number(u.commission, 'g', 6).toDouble()};
    // An empty code leaves the column out of the statement, so the stored hash stays.
    if (!u.code.isEmpty()) {
        sets << QStringLiteral("Code=?");
        values << LoginCode::hash(u.code.toUpper());
    }
    const int preferences = rightIndex(QStringLiteral("Preferences"));
    for (int i = 0; i < rights().size(); ++i) {
        // A list shorter than rights() denies the rest: an empty one writes "N" for each right.
        // The exception is Preferences of the user named exactly "Admin", written as "Y" whatever
        // the list says, so that the preferences stay open to one user.
        const bool granted =
            (i < u.rights.size() && u.rights[i]) || (i == preferences && u.name == admin);
        sets << QLatin1String(rights()[i].column) + QStringLiteral("=?");
        values << (granted ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    if (u.cashAcc) {
        sets << QStringLiteral("CashAcc=?");
        values << *u.cashAcc;
    }
    // Last, as the "?" of the WHERE clause follows those of the SET list.
    values << u.name;
    QSqlQuery q = Db::exec(
        QStringLiteral("UPDATE Personel SET %1 WHERE Name=?").arg(sets.join(QLatin1Char(','))),
        values);
    return !failed(q);
}

// Rights, commission and cash account are not given here; update() sets them later. The code is
// upper-cased as in update(), or codeInUse() would not find it.
bool create(const QString& name, const QString& sp, const QString& code)
{
    QSqlQuery q = Db::exec(QStringLiteral("INSERT INTO Personel (Name, SP, Code) VALUES (?, ?, ?)"),
                           {name, sp, LoginCode::hash(code.toUpper())});
    return !failed(q);
}

bool remove(const QString& name)
{
    // The error is shown once the transaction has ended.
    QSqlQuery bad;
    {
        // Both deletes run in this transaction, so a failure of the second does not leave the
        // sessions of a user already removed. The failed query is copied to the outer variable to
        // outlive the block.
        Db::Transaction t;
        QSqlQuery user = Db::exec(QStringLiteral("DELETE FROM Personel WHERE Name=?"), {name});
        if (user.lastError().isValid()) {
            bad = user;
        } else {
            QSqlQuery sessions = Db::exec(QStringLiteral("DELETE FROM Login WHERE Name=?"), {name});
            if (sessions.lastError().isValid())
                bad = sessions;
            else
                return t.commit();
        }
    }
    // Shown only here, as a message open inside the transaction would keep its locks while the
    // user reads it.
    failed(bad);
    return false;
}

// Deletes by name alone, unlike TillSession::end(), which also asks for the token. A till still
// logged in as this user then finds its row gone at its next TillSession::held().
bool unlock(const QString& name)
{
    QSqlQuery q = Db::exec(QStringLiteral("DELETE FROM Login WHERE Name=?"), {name});
    return !failed(q);
}

} // namespace Users
