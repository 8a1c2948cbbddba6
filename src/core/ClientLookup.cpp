/*
 * Looks up client accounts and paper documents in the database. A client search runs from a
 * criterion through condition(), which picks the WHERE text and its bound values, to find(), which
 * puts the shared column list in front and copies the rows by position. The document lookups share
 * liveOrArchived(), which runs one statement on the live table and then on the archive until a
 * value turns up. A query that matches nothing still succeeds; the caller sees it from an empty
 * list, a false `found` or a null value.
 */
#include "ClientLookup.h"

#include "Db.h"
#include "Dialect.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

namespace ClientLookup {

namespace {

// The columns every search and quick selection reads.
const QLatin1String clientColumns(
    "SELECT UPPER(Name),Phone,AccountNumber,BadDebt,Discount,PriceTier,Status FROM Clients WHERE ");

// The client columns a search by beginning may read.
const char* const searchColumns[] = {"Phone", "Email", "IDno",       "Fax",         "Cell",
                                     "VatNo", "Notes", "PostalAddr", "ShippingAddr"};

// A column name cannot be a bound value and is put into the SQL text itself, so it must equal a
// listed name exactly, case included.
bool searchable(const QString& column)
{
    for (const char* name : searchColumns) {
        if (column == QLatin1String(name))
            return true;
    }
    return false;
}

QString stored(const QVariant& text)
{
    return Db::storedText(text.toString(), true);
}

// The condition and values of a criterion; false for one that finds nothing.
bool condition(const Criterion& c, QString* sql, QVariantList* values)
{
    switch (c.kind) {
    case Criterion::Kind::None:
        return false;
    case Criterion::Kind::Account:
        *sql = QStringLiteral("AccountNumber = ?");
        *values = {c.value.toInt()};
        return true;
    // The percent signs are added after likeText() has run, so they stay wildcards whatever it
    // does to the text.
    case Criterion::Kind::Name:
        *sql = Db::Dialect::like(QStringLiteral("UPPER(Name)")) + QStringLiteral(" ORDER BY Name");
        *values = {QStringLiteral("%") + Db::Dialect::likeText(stored(c.value)) +
                   QStringLiteral("%")};
        return true;
    case Criterion::Kind::Column:
        // An unlisted column ends as a search without a result, not as an error: find() then
        // returns true with an empty list.
        if (!searchable(c.column))
            return false;
        *sql = Db::Dialect::like(QStringLiteral("UPPER(%1)").arg(c.column)) +
               QStringLiteral(" ORDER BY Name");
        *values = {Db::Dialect::likeText(stored(c.value)) + QStringLiteral("%")};
        return true;
    // The letter is bound as given while the column is upper-cased, so it is expected in upper
    // case.
    case Criterion::Kind::Band:
        *sql = QStringLiteral("UPPER(Discount) = ? ORDER BY Name");
        *values = {c.value.toString()};
        return true;
    case Criterion::Kind::BadDebt:
        *sql = QStringLiteral("UPPER(BadDebt) = 'Y' ORDER BY Name");
        values->clear();
        return true;
    }
    return false;
}

// The first value of the first row of a statement on the live table, else
// on its archive; null when neither has one.
bool liveOrArchived(const QString& sql, const QStringList& tables, const QVariantList& values,
                    QVariant* found)
{
    *found = QVariant();
    // The order of `tables` is the order of preference: the second is read only when the first
    // gave no row, or a null in its first row.
    for (const QString& table : tables) {
        QSqlQuery q = Db::exec(sql.arg(table), values);
        if (!q.isActive() && utils->showDBError(q))
            return false;
        if (q.next() && !q.value(0).isNull()) {
            *found = q.value(0);
            return true;
        }
    }
    return true;
}

} // namespace

bool find(const Criterion& criterion, QList<Client>* out)
{
    out->clear();
    QString sql;
    QVariantList values;
    if (!condition(criterion, &sql, &values))
        return true;
    QSqlQuery q = Db::exec(QString(clientColumns) + sql, values);
    if (utils->showDBError(q))
        return false;
    // The positions follow clientColumns and the braces follow the fields of Client, so a new
    // column has to be added in all three places.
    while (q.next())
        out->append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toInt(),
                     q.value(6).toString()});
    return true;
}

bool record(int account, Record* out)
{
    *out = Record();
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT UPPER(Name),ShippingAddr,PostalAddr,Email,IDno,Phone,Fax,Cell,"
                       "Notes,VatNo,BadDebt,Discount,PriceTier,Status FROM Clients WHERE "
                       "AccountNumber = ?"),
        {account});
    if (utils->showDBError(q))
        return false;
    if (q.next()) {
        // The braces fill Record in declared order, starting with `found`; the tier at position 12
        // is the one number among texts.
        const auto text = [&q](int column) { return q.value(column).toString(); };
        *out = {true,    text(0), text(1), text(2), text(3),  text(4),  text(5),
                text(6), text(7), text(8), text(9), text(10), text(11), q.value(12).toInt(),
                text(13)};
    }
    return true;
}

TierNames tierNames()
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT BaseName,Tier1Name,Tier2Name FROM SysInfo"));
    // next() is false for a failed statement as well as for an empty table, so both give three
    // empty names.
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

bool invoiceOfSerial(const QString& serial, QVariant* invoice)
{
    return liveOrArchived(QStringLiteral("SELECT InvoiceNumber FROM %1 WHERE SerialNo = ?"),
                          {QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceItemArchive")},
                          {serial}, invoice);
}

bool accountOfDocument(int number, bool quote, QVariant* account)
{
    // The posting code is part of the key: asking for quote 120 does not return the account of
    // invoice 120.
    return liveOrArchived(
        QStringLiteral("SELECT AccountNumber FROM %1 WHERE MyNumber=? AND Description=?"),
        {QStringLiteral("Journal"), QStringLiteral("JournalArchive")},
        {number, quote ? QStringLiteral("Q") : QStringLiteral("I")}, account);
}

bool kindOfDocument(int number, QVariant* code)
{
    return liveOrArchived(QStringLiteral("SELECT Description FROM %1 WHERE MyNumber=? AND "
                                         "Description IN ('I','RF','Q')"),
                          {QStringLiteral("Journal"), QStringLiteral("JournalArchive")}, {number},
                          code);
}

} // namespace ClientLookup
