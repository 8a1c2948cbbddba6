/*
 * Reads catalogue items, their touch captions and pictures, and the supplier and department names.
 * The first group of functions builds and runs the statements and returns the raw queries. The
 * second group passes those queries through the error display and copies the values out, so its
 * callers see only false or plain values. Table names cannot be bound and are put into the SQL
 * text through one identifier check; codes and departments are bound.
 */
#include "VendCatalogue.h"

#include "Db.h"
#include "DbForward.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlRecord>
#include <QVariant>

namespace VendCatalogue {

namespace {

// A catalogue table's name goes into the statement; only a plain identifier.
QString tableName(const QString& table)
{
    return Db::safeIdentifier(table);
}

// The column order must stay that of ListColumn, since rows are read by position. The left join
// keeps items that have no Images row, and the prefixes are needed because both tables have a
// Code.
QString listSelect(const QString& table)
{
    return QStringLiteral(
               "SELECT i.Code,i.Department,i.Description,i.UnitOfMeasure,i.Cost,i.Price,"
               "i.Tier1Price,i.Tier2Price,i.Quantity,m.Label,m.Image,i.Rank,i.Tax1,i.Tax2,"
               "i.Returnable,i.Deposit,i.DTR,i.Discount,i.MFCode FROM %1 i "
               "LEFT JOIN Images m ON m.Code=i.Code")
        .arg(tableName(table));
}

} // namespace

QSqlQuery list(const QString& table, const std::optional<QString>& department, bool byRank)
{
    // Without a department there is neither a condition nor a bound value, so placeholders and
    // values always match in number.
    QString sql = listSelect(table);
    if (department)
        sql += QStringLiteral(" WHERE i.Department=?");
    sql += byRank ? QStringLiteral(" ORDER BY i.Rank") : QStringLiteral(" ORDER BY i.Description");

    // Forward only: a long catalogue is read once and not kept by the driver.
    return Db::execForward(sql, department ? QVariantList{*department} : QVariantList{});
}

QSqlQuery listRow(const QString& table, const QString& code)
{
    return Db::exec(listSelect(table) + QStringLiteral(" WHERE i.Code=?"), {code});
}

// The order here is that of ItemColumn and differs from the list's: Cost is at position 10 here
// but at 4 in a list row, so the two enums must not be mixed.
QSqlQuery item(const QString& table, const QString& code)
{
    return Db::exec(
        QStringLiteral(
            "SELECT Code,Department,Description,UnitOfMeasure,Price,MarkUp,Tier1Price,"
            "Tier1Markup,Tier2Price,Tier2Markup,Cost,Quantity,ReOrder,ToQuantity,OnOrder,"
            "Supplier,Tax1,Tax2,Returnable,Deposit,DTR,Discount,MFCode FROM %1 "
            "WHERE Code=?")
            .arg(tableName(table)),
        {code});
}

QSqlQuery touchRow(const QString& code)
{
    return Db::exec(QStringLiteral("SELECT Label, Image FROM Images WHERE Code=?"), {code});
}

QSqlQuery suppliers()
{
    return Db::exec(QStringLiteral("SELECT Company FROM Supply"));
}

QSqlQuery departments(bool byName)
{
    return Db::exec(byName
                        ? QStringLiteral("SELECT Department FROM Departments ORDER BY Department")
                        : QStringLiteral("SELECT Department FROM Departments"));
}

namespace {

// The rows of a read, all its columns; false after a shown error.
bool rowsOf(QSqlQuery q, QList<Row>* out, int most = -1)
{
    out->clear();
    if (utils->showDBError(q))
        return false;
    const int columns = q.record().count();
    // The limit is tested before next(), so with 1 no second row is fetched. The default of -1
    // counts down away from 0 and so sets no limit.
    while (most != 0 && q.next()) {
        Row row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        out->append(row);
        --most;
    }
    return true;
}

// The first row whose first value is not null; empty for none.
bool firstRow(QSqlQuery q, Row* out)
{
    // Only one row is fetched: if its first value is null the result is empty, and no later row is
    // tried. After an error *out keeps its old content, whereas firstColumn() clears it
    // beforehand.
    QList<Row> rows;
    if (!rowsOf(std::move(q), &rows, 1))
        return false;
    *out = rows.isEmpty() || rows.first().value(0).isNull() ? Row() : rows.first();
    return true;
}

bool firstColumn(QSqlQuery q, QStringList* out)
{
    out->clear();
    if (utils->showDBError(q))
        return false;
    while (q.next())
        out->append(q.value(0).toString());
    return true;
}

} // namespace

bool eachListRow(const QString& table, const std::optional<QString>& department, bool byRank,
                 const std::function<void(const Row&)>& take)
{
    QSqlQuery q = list(table, department, byRank);
    if (utils->showDBError(q))
        return false;
    // Sized once from the result's columns, then overwritten for each record. What `take` wants to
    // keep beyond its call it must copy.
    Row row(q.record().count());
    while (q.next()) {
        for (qsizetype i = 0; i < row.size(); ++i)
            row[i] = q.value(int(i));
        take(row);
    }
    return true;
}

bool listRowOf(const QString& table, const QString& typedCode, Row* out)
{
    // A typed code is first brought into its stored form; itemOf() and touchOf() bind theirs as
    // given.
    return firstRow(listRow(table, Db::storedText(typedCode, true)), out);
}

bool itemOf(const QString& table, const QString& code, Row* out)
{
    return firstRow(item(table, code), out);
}

bool touchOf(const QString& code, Row* out)
{
    // Label is the first column, so a row with a null Label comes back empty even if it has an
    // Image.
    return firstRow(touchRow(code), out);
}

bool supplierNames(QStringList* out)
{
    return firstColumn(suppliers(), out);
}

bool departmentNames(bool byName, QStringList* out)
{
    return firstColumn(departments(byName), out);
}

} // namespace VendCatalogue
