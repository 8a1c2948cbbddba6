#include "VendCatalogue.h"

#include "Db.h"

#include <QVariant>

namespace VendCatalogue {

namespace {

// A catalogue table's name goes into the statement; only a plain identifier.
QString tableName(const QString& table)
{
    return Db::safeIdentifier(table);
}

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
    QString sql = listSelect(table);
    if (department)
        sql += QStringLiteral(" WHERE i.Department=?");
    sql += byRank ? QStringLiteral(" ORDER BY i.Rank") : QStringLiteral(" ORDER BY i.Description");

    // Forward only: a long catalogue is read once and not kept by the driver.
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return q;
    if (department)
        q.addBindValue(*department);
    q.exec();
    return q;
}

QSqlQuery listRow(const QString& table, const QString& code)
{
    return Db::exec(listSelect(table) + QStringLiteral(" WHERE i.Code=?"), {code});
}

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

} // namespace VendCatalogue
