/*
 * Finds what was typed or scanned among the items and compositions, and lists the entries of
 * departments. search() goes from the exact to the vague, each step run only when those before it
 * found nothing: code, description, in-store barcode, then part of a description. A hit of the
 * first two steps brings its row along; after the later ones the row is empty and row() can read
 * it by code. The functions returning bool tell a database failure by false, so "nothing found"
 * has to be read from the output.
 */
#include "ItemLookup.h"

#include "Db.h"
#include "DbPrepared.h"
#include "Dialect.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

#include <algorithm>

namespace ItemLookup {

namespace {

// A row whose Returnable is null is left out as well, since a comparison with null is not true.
const QLatin1String returnableOnly(" AND Returnable != ?");

// Expects the description in the first column and the code in the second.
QList<Hit> hits(QSqlQuery& q)
{
    QList<Hit> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

// The values, with the returnable mark when only returnables are wanted.
QVariantList restricted(QVariantList values, bool depositOnly)
{
    if (depositOnly)
        values << QStringLiteral("N");
    return values;
}

// Goes with restricted(): both need the same depositOnly, or placeholders and values no longer
// match in number. The mark is the last value, so this condition has to follow every other
// placeholder.
QString restriction(bool depositOnly)
{
    return depositOnly ? QString(returnableOnly) : QString();
}

// An item's row: the tier's price first, then the rest.
QString rowColumns(int tier)
{
    static const char* const priceColumns[] = {"Price", "Tier1Price", "Tier2Price"};
    // Any tier but 1 and 2 takes the plain Price, which also keeps the index inside the array.
    const char* price = priceColumns[tier == 1 || tier == 2 ? tier : 0];
    // readRow() takes these columns by position, so a change of order here has to be made there
    // too.
    return QStringLiteral("%1,Code,UnitOfMeasure,Tax1,Tax2,Quantity,Department,Cost,ToQuantity,"
                          "ReOrder,Returnable,DTR,Deposit,Discount")
        .arg(QLatin1String(price));
}

// The row's columns from `from` on.
Row readRow(const QSqlQuery& q, int from)
{
    // exact() selects a description before the row's columns and passes 1, row() passes 0; the
    // numbers below count from the price.
    const auto value = [&q, from](int column) { return q.value(from + column); };
    const auto yes = [&value](int column) {
        return value(column).toString() == QLatin1String("Y");
    };
    Row r;
    r.found = true;
    r.price = value(0).toDouble();
    r.code = value(1).toString();
    r.unit = value(2).toString();
    r.tax1 = yes(3);
    r.tax2 = yes(4);
    r.quantity = value(5).toDouble();
    r.department = value(6).toString();
    r.cost = value(7).toDouble();
    r.toQuantity = value(8).toDouble();
    r.reOrder = value(9).toDouble();
    r.returnable = yes(10);
    r.dtr = value(11).toString();
    r.deposit = value(12).toDouble();
    r.discountBands = value(13).toString();
    return r;
}

// Codes and descriptions are stored upper-case: a code is one key lookup,
// a description one lookup on its index. Both kept prepared: every scan
// runs one or both. The first hit's row comes with it, so that the item it
// loads needs no second read.
bool exact(const char* column, const QString& typed, int tier, bool depositOnly, Search* out)
{
    // The column name becomes part of the statement's text, so it has to be a fixed name as
    // search() passes; the typed text is bound.
    QSqlQuery& q =
        Db::execPrepared(QStringLiteral("SELECT UPPER(Description),%1 FROM Inventory WHERE %2=?")
                                 .arg(rowColumns(tier), QLatin1String(column)) +
                             restriction(depositOnly),
                         restricted({typed}, depositOnly));
    if (utils->showDBError(q))
        return false;
    out->hits.clear();
    out->row = Row();
    while (q.next()) {
        if (out->hits.isEmpty())
            out->row = readRow(q, 1);
        // The description is column 0 and the price 1, which puts the code at 2.
        out->hits.append({q.value(0).toString(), q.value(2).toString()});
    }
    // Ends the read but keeps the statement prepared for the next scan.
    q.finish();
    return true;
}

// The drop-down shows the first hits in the description's order, which the
// description's index gives without a sort.
bool like(const QString& condition, const QVariantList& patterns, bool depositOnly, QList<Hit>* out)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT UPPER(Description),Code FROM Inventory WHERE ") +
                     condition + restriction(depositOnly) +
                     QStringLiteral(" ORDER BY Description LIMIT ") + QString::number(dropDownRows),
                 restricted(patterns, depositOnly));
    if (utils->showDBError(q))
        return false;
    *out = hits(q);
    return true;
}

} // namespace

bool isPattern(const QString& text)
{
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

// Returns false only on a database error. The tier picks the price in the row of an exact hit; the
// barcode step reads the plain Price whatever the tier.
bool search(const QString& typed, int tier, bool depositOnly, Search* out)
{
    *out = Search();
    if (!exact("Code", typed, tier, depositOnly, out))
        return false;
    out->found = !out->hits.isEmpty();
    out->autoAdd = out->found;
    if (!out->found) {
        if (!exact("Description", typed, tier, depositOnly, out))
            return false;
        out->found = !out->hits.isEmpty();
        // A hit by description is added by itself only if the first item's code is the typed text.
        out->autoAdd = out->found && out->hits.first().code == typed;
    }

    const bool hasDigit =
        std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    if (!out->found && typed.size() == 13 && hasDigit) {
        // An in-store barcode: the item code, then a weight or a price.
        const double value = utils->strNum(typed.mid(7, 5), true);
        // For 2012345012506 the codes tried are 2012345 and 01234, and the value is read from
        // 01250; the last digit is not used.
        QSqlQuery q = Db::exec(
            QStringLiteral(
                "SELECT UPPER(Description),Code,Price FROM Inventory WHERE Code IN (?,?)") +
                restriction(depositOnly),
            restricted({typed.left(7), typed.mid(1, 5)}, depositOnly));
        if (utils->showDBError(q))
            return false;
        out->hits.clear();
        out->row = Row();
        double basePrice = 0;
        while (q.next()) {
            if (out->hits.isEmpty())
                basePrice = q.value(2).toDouble();
            out->hits.append({q.value(0).toString(), q.value(1).toString()});
        }
        // The first hit's price decides what the value means: 1250 is a weight of 1.25 for an item
        // with a price, and a price of 12.50 for one priced 0.
        if (basePrice != 0) {
            out->embedded = Search::Embedded::Weight;
            out->embeddedValue = value / 1000;
        } else {
            out->embedded = Search::Embedded::Price;
            out->embeddedValue = value / 100;
        }
        out->found = !out->hits.isEmpty();
        out->autoAdd = true;
    }

    // The text is first looked for at the start of the description or after a blank, and anywhere
    // only if that gives nothing: COL lists COLA and DIET COLA, and CHOCOLATE only when no such
    // item exists. `found` stays false for these hits, which are only listed.
    if (!out->found) {
        const QString description = Db::Dialect::like(QStringLiteral("Description"));
        const QString pattern = Db::Dialect::likeText(typed);
        if (!like(QLatin1Char('(') + description + QStringLiteral(" OR ") + description +
                      QLatin1Char(')'),
                  {pattern + QLatin1Char('%'), QStringLiteral("% ") + pattern + QLatin1Char('%')},
                  depositOnly, &out->hits))
            return false;
        if (out->hits.isEmpty() &&
            !like(description, {QLatin1Char('%') + pattern + QLatin1Char('%')}, depositOnly,
                  &out->hits))
            return false;
    }
    return true;
}

// True with an unfound row means that no such item exists, or that it is not returnable when
// depositOnly asks for that.
bool row(int tier, const QString& code, bool depositOnly, Row* out)
{
    *out = Row();
    // Kept prepared: every scan runs it.
    QSqlQuery& q = Db::execPrepared(
        QStringLiteral("SELECT %1 FROM Inventory WHERE Code=?").arg(rowColumns(tier)) +
            restriction(depositOnly),
        restricted({code.toUpper()}, depositOnly));
    if (utils->showDBError(q))
        return false;
    if (q.next())
        *out = readRow(q, 0);
    q.finish();
    return true;
}

// A failed statement lists nothing.
bool departments(QList<Entry>* out)
{
    out->clear();
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Department,Image FROM Departments ORDER By Rank"));
    // The department's name serves as both the code and the description of its entry.
    while (q.next())
        out->append({q.value(0).toString(), q.value(0).toString(), q.value(1).toString()});
    return q.isActive();
}

bool departmentEntries(const QString& department, bool depositOnly, int compositionsUpTo,
                       QList<Entry>* out)
{
    out->clear();
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Code,Description FROM Inventory WHERE Department=?") +
                     restriction(depositOnly) + QStringLiteral(" ORDER BY Rank"),
                 restricted({department}, depositOnly));
    while (q.next())
        out->append({q.value(0).toString(), q.value(1).toString(), QString()});
    // Compositions join the list only while it is short: with a limit of 20, a department of 20
    // items gets them and one of 21 does not. depositOnly does not narrow them. The suffix on
    // their codes is what composition() recognises.
    if (out->size() <= compositionsUpTo) {
        q = Db::exec(QStringLiteral("SELECT Code,Description FROM Compositions WHERE Department=?"),
                     {department});
        while (q.next())
            out->append(
                {q.value(0).toString() + QStringLiteral(".CMP"), q.value(1).toString(), QString()});
    }
    return q.isActive();
}

// A code without a row gives an empty button and still returns true.
bool button(const QString& code, Button* out)
{
    *out = Button();
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Label,Image FROM Images WHERE Code=?"), {code});
    if (q.next())
        *out = {true, q.value(0).toString(), q.value(1).toString()};
    return q.isActive();
}

// The text is tried as a description first, then as a code with its suffix: 12.CMP looks for code
// 12. *code stays 0 when neither exists, and the result is still true.
bool composition(const QString& typed, int* code)
{
    *code = 0;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Code FROM Compositions WHERE Description=?"),
                           {Db::storedText(typed, true)});
    if (utils->showDBError(q))
        return false;
    bool found = q.next();
    const QLatin1String suffix(".CMP");
    if (!found && typed.endsWith(suffix)) {
        // Codes are whole numbers: any other text names no composition.
        bool number = false;
        const int asCode = typed.chopped(suffix.size()).toInt(&number);
        if (number) {
            q = Db::exec(QStringLiteral("SELECT Code FROM Compositions WHERE Code=?"), {asCode});
            if (utils->showDBError(q))
                return false;
            found = q.next();
        }
    }
    if (found)
        *code = q.value(0).toInt();
    return true;
}

bool contents(int code, QList<Content>* out)
{
    out->clear();
    // The LEFT JOIN keeps a content whose code has no item; its description then comes back null.
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT c.Quantity,c.Code,c.Discountable,c.Discount,i.Description "
                                "FROM CompositionContents c LEFT JOIN Inventory i ON i.Code=c.Code "
                                "WHERE c.CompId=? ORDER BY c.id"),
                 {code});
    if (utils->showDBError(q))
        return false;
    while (q.next())
        out->append({q.value(0).toDouble(), q.value(1).toString(),
                     q.value(2).toString() == QLatin1String("Y"), q.value(3).toDouble(),
                     q.value(4)});
    return true;
}

bool compositionsLike(const QString& text, QStringList* out)
{
    out->clear();
    const QString stored = Db::Dialect::likeText(Db::storedText(text, true));
    const QString patterns[] = {stored + QLatin1Char('%'), QLatin1Char('%') + stored,
                                QLatin1Char('%') + stored + QLatin1Char('%')};
    // Tries descriptions that start with the text, then those that end with it, then those that
    // hold it anywhere. The first pattern with a match ends the search, so no description is
    // listed again by a wider one.
    for (const QString& pattern : patterns) {
        QSqlQuery q = Db::exec(QStringLiteral("SELECT Description FROM Compositions WHERE ") +
                                   Db::Dialect::like(QStringLiteral("Description")) +
                                   QStringLiteral(" ORDER BY Description"),
                               {pattern});
        if (utils->showDBError(q))
            return false;
        while (q.next())
            out->append(q.value(0).toString());
        if (!out->isEmpty())
            return true;
    }
    return true;
}

TaxNames taxNames()
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Tax1Name, Tax2Name FROM SysInfo"));
    // A failed read and an empty table both give default names.
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

} // namespace ItemLookup
