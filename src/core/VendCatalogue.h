#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The catalogue editor's reads, every value bound. Each returns the executed
// query; hand it to the error display before reading it.
namespace VendCatalogue {

// Columns of list(), in the order of the editor's list columns.
enum ListColumn {
    Code,
    Department,
    Description,
    Uom,
    Cost,
    Price,
    Tier1Price,
    Tier2Price,
    Quantity,
    Label,
    Image,
    Rank,
    Tax1,
    Tax2,
    Returnable,
    Deposit,
    DTR,
    Discount,
    MFCode,
    ListColumns
};

// The items of a catalogue table, those of one department when given, by
// Rank or by Description, each with its touch caption and picture (null
// without an Images row), in one statement read forwards once.
QSqlQuery list(const QString& table, const std::optional<QString>& department, bool byRank);

// The list() row of one item by its code.
QSqlQuery listRow(const QString& table, const QString& code);

// Columns of item().
enum ItemColumn {
    ItemCode,
    ItemDepartment,
    ItemDescription,
    ItemUom,
    ItemPrice,
    ItemMarkUp,
    ItemTier1Price,
    ItemTier1Markup,
    ItemTier2Price,
    ItemTier2Markup,
    ItemCost,
    ItemQuantity,
    ItemReOrder,
    ItemToQuantity,
    ItemOnOrder,
    ItemSupplier,
    ItemTax1,
    ItemTax2,
    ItemReturnable,
    ItemDeposit,
    ItemDTR,
    ItemDiscount,
    ItemMFCode
};

// One item of a catalogue table by its code.
QSqlQuery item(const QString& table, const QString& code);
// Label and Image of a code's touch row.
QSqlQuery touchRow(const QString& code);
// The suppliers' companies in stored order.
QSqlQuery suppliers();
// The departments' names, unordered or by name.
QSqlQuery departments(bool byName);

// The same reads as values for the editor, a database error shown through
// utils: false then. A row's values are in the order of its columns.
using Row = QVariantList;
// The list() rows handed to `take` one after the other in one row kept for
// the whole read: a catalogue of many items builds no list of its rows.
bool eachListRow(const QString& table, const std::optional<QString>& department, bool byRank,
                 const std::function<void(const Row&)>& take);
// The list() row of the item a code typed names; empty when there is none.
bool listRowOf(const QString& table, const QString& typedCode, Row* out);
// item() and touchRow() rows; empty when there is none or its first value is null.
bool itemOf(const QString& table, const QString& code, Row* out);
bool touchOf(const QString& code, Row* out);
// The first column of suppliers() and departments().
bool supplierNames(QStringList* out);
bool departmentNames(bool byName, QStringList* out);

} // namespace VendCatalogue
