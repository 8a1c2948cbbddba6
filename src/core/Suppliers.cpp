/*
 * Lists, adds, changes and deletes suppliers in the Supply table, with the company text as the
 * key. The writing functions log first, then run one statement whose outcome ran() turns into true
 * or false. Text to be saved goes through stored(), while the company that picks the row to change
 * is bound exactly as given.
 */
#include "Suppliers.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

namespace Suppliers {

namespace {

QString stored(const QString& text)
{
    return Db::storedText(text, true);
}

// The values in the column order of the insert and the update.
QVariantList values(const Supplier& s)
{
    // Notes come last here, unlike in Supplier and in the SELECT of list(). A field moved here
    // must move in both the INSERT and the UPDATE.
    return {stored(s.company),    stored(s.contact),      stored(s.email),
            stored(s.tel),        stored(s.fax),          stored(s.cell),
            stored(s.postalAddr), stored(s.physicalAddr), stored(s.notes)};
}

bool ran(const QSqlQuery& q)
{
    return !utils->showDBError(q);
}

void log(const QString& info)
{
    utils->logAction(QStringLiteral("Suppliers"), info, QString(), '0');
}

} // namespace

bool list(QList<Supplier>* rows)
{
    // The columns follow the member order of Supplier, because each row is built below by
    // position; Notes therefore comes before the two addresses.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Company,Contact,Email,Tel,Fax,Cell,Notes,"
                                          "PostalAddr,PhysicalAddr FROM Supply ORDER BY Company"));
    if (!ran(q))
        return false;
    // Cleared only after the query succeeded, so a failed read leaves the caller's rows alone.
    rows->clear();
    while (q.next()) {
        rows->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                      q.value(6).toString(), q.value(7).toString(), q.value(8).toString()});
    }
    return true;
}

bool companies(QStringList* names)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT UPPER(Company) FROM Supply"));
    if (!ran(q))
        return false;
    names->clear();
    while (q.next())
        names->append(q.value(0).toString());
    return true;
}

bool add(const Supplier& s)
{
    log(QStringLiteral("Added %1").arg(s.company));
    return ran(Db::exec(QStringLiteral("INSERT INTO Supply (Company, Contact, Email, Tel, Fax, "
                                       "Cell, PostalAddr, PhysicalAddr, Notes) "
                                       "VALUES (?,?,?,?,?,?,?,?,?)"),
                        values(s)));
}

bool update(const QString& company, const Supplier& s)
{
    log(QStringLiteral("Updated %1").arg(company));
    // The tenth placeholder is the old key, appended after the nine new values. It skips stored(),
    // so it has to match the text in the table as list() returned it.
    return ran(Db::exec(QStringLiteral("UPDATE Supply SET Company=?, Contact=?, Email=?, Tel=?, "
                                       "Fax=?, Cell=?, PostalAddr=?, PhysicalAddr=?, Notes=? "
                                       "WHERE Company=?"),
                        values(s) + QVariantList{company}));
}

bool remove(const QString& company)
{
    log(QStringLiteral("Deleted %1").arg(company));
    // Company is the key: one row at most on every engine.
    return ran(Db::exec(QStringLiteral("DELETE FROM Supply WHERE Company=?"), {company}));
}

} // namespace Suppliers
