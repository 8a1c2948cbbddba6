/*
 * Reads and writes compositions, their lines and their touch rows with bound SQL statements. Text
 * goes through stored() both when it is written and when a description is looked up, so the two
 * compare alike. Single statements run directly, while update() and remove() change several tables
 * and collect their statements in one WriteBatch. A line read by lines() later serves as the key
 * for updateLine() and removeLines(), which find rows by their stored values because Line carries
 * no id.
 */
#include "Compositions.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QImage>
#include <QSqlQuery>

namespace Compositions {

namespace {

QString stored(const QString& text)
{
    return Db::storedText(text, true);
}

QString flag(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

bool column(const QString& sql, const QVariantList& values, QStringList* out)
{
    out->clear();
    QSqlQuery q = Db::exec(sql, values);
    if (utils->showDBError(q))
        return false;
    while (q.next())
        out->append(q.value(0).toString());
    return true;
}

// The lines equal to `old` in every stored value.
const char* const sameLine =
    " WHERE CompId=? AND Quantity=? AND Code=? AND Discountable=? AND Discount=?";

// The order follows the placeholders of sameLine. The code is bound as it was read, without
// stored(), so that it equals the row's own text; the flag is turned back into "Y" or "N".
QVariantList sameLineValues(int comp, const Line& old)
{
    return {comp, old.quantity, old.code, flag(old.discountable), old.discount};
}

} // namespace

// Composition 12 has its Images row under "12.CMP"; reading, writing and deleting that row all
// build the key here.
QString touchCode(int code)
{
    return QString::number(code) + QStringLiteral(".CMP");
}

bool descriptions(QStringList* out)
{
    return column(QStringLiteral("SELECT Description FROM Compositions ORDER BY Description"), {},
                  out);
}

bool departments(QStringList* out)
{
    return column(QStringLiteral("SELECT Department FROM Departments"), {}, out);
}

bool itemDescriptions(const QString& department, QStringList* out)
{
    return column(
        QStringLiteral("SELECT Description FROM Inventory WHERE Department=? ORDER BY Description"),
        {department}, out);
}

bool itemCode(const QString& description, QString* code)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Code FROM Inventory WHERE Description=?"),
                           {stored(description)});
    if (utils->showDBError(q))
        return false;
    *code = q.next() ? q.value(0).toString() : QString();
    return true;
}

bool find(const QString& description, Head* head)
{
    // When several compositions share a description, the order by Code makes the lowest code win.
    QSqlQuery q =
        Db::exec(QStringLiteral(
                     "SELECT Code,Department FROM Compositions WHERE Description=? ORDER BY Code"),
                 {stored(description)});
    if (utils->showDBError(q))
        return false;
    *head = Head();
    if (q.next()) {
        head->code = q.value(0).toInt();
        head->department = q.value(1).toString();
    }
    return true;
}

bool inUse(const QString& description, int except, bool* used)
{
    // Leaving out `except` lets a composition keep its own description without being reported as a
    // clash.
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Code FROM Compositions WHERE Description=? AND Code<>?"),
                 {stored(description), except});
    if (utils->showDBError(q))
        return false;
    *used = q.next();
    return true;
}

bool touch(int code, Touch* out)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Label,Image FROM Images WHERE Code=?"), {touchCode(code)});
    if (utils->showDBError(q))
        return false;
    *out = Touch();
    // A row whose label is null counts as not found, and its picture is not read either.
    if (q.next() && !q.value(0).isNull()) {
        out->found = true;
        out->label = q.value(0).toString();
        out->picture = q.value(1).toString().toLatin1();
    }
    return true;
}

bool lines(int code, QList<Line>* out)
{
    out->clear();
    // The left join keeps a line whose item is gone from Inventory, and UPPER() lets a line code
    // in lower case still meet its item.
    QSqlQuery q = Db::exec(
        QStringLiteral(
            "SELECT c.Quantity,c.Code,c.Discountable,c.Discount,i.Code,i.Description,"
            "i.Price,i.Tier1Price,i.Tier2Price,i.Department FROM CompositionContents c "
            "LEFT JOIN Inventory i ON i.Code=UPPER(c.Code) WHERE c.CompId=? ORDER BY c.id"),
        {code});
    if (utils->showDBError(q))
        return false;
    while (q.next()) {
        Line line;
        line.quantity = q.value(0).toDouble();
        line.code = q.value(1).toString();
        line.discountable = q.value(2).toString() == QLatin1String("Y");
        line.discount = q.value(3).toDouble();
        // Quantity and discount are repeated in `price` because CompositionPrice::totals() sees
        // nothing else of the line.
        line.price.quantity = line.quantity;
        line.price.discount = line.discount;
        // A null item code means the join found no item: the texts stay empty and the prices 0, so
        // the line adds nothing to a total.
        if (!q.value(4).isNull()) {
            line.description = q.value(5).toString();
            line.department = q.value(9).toString();
            // Columns 6 to 8 are the base, tier 1 and tier 2 prices, in the order of Tiers.
            for (int t = 0; t < 3; ++t)
                line.price.prices[t] = q.value(6 + t).toDouble();
        }
        out->append(line);
    }
    return true;
}

bool add(const QString& description, const QString& department)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("INSERT INTO Compositions (Description,Department) VALUES (?,?)"),
                 {stored(description), stored(department)});
    return !utils->showDBError(q);
}

bool update(int code, const QString& description, const QString& department, const QString& label,
            const QImage& picture)
{
    // A null picture is written as a null text, so a caller that wants to keep the present picture
    // has to pass it again.
    const QString image =
        picture.isNull() ? QString() : QString::fromLatin1(utils->encodeImage(picture, 32));
    WriteBatch batch;
    batch.exec(QStringLiteral("UPDATE Compositions SET Description=?, Department=? WHERE Code=?"),
               {stored(description), stored(department), code});
    // add() writes no Images row, so there may be none yet; Code is named as the key to replace
    // by.
    batch.exec(
        Db::replaceInto(QStringLiteral("Images"),
                        {QStringLiteral("Code"), QStringLiteral("Label"), QStringLiteral("Image")},
                        {QStringLiteral("Code")}),
        {touchCode(code), stored(label), image});
    return batch.finish(utils);
}

bool remove(int code)
{
    // The single statements are not checked here; the result of finish() stands for all three.
    WriteBatch batch;
    batch.exec(QStringLiteral("DELETE FROM CompositionContents WHERE CompId=?"), {code});
    batch.exec(QStringLiteral("DELETE FROM Compositions WHERE Code=?"), {code});
    batch.exec(QStringLiteral("DELETE FROM Images WHERE Code=?"), {touchCode(code)});
    return batch.finish(utils);
}

double storedDiscount(double percent)
{
    // The detour through text does the rounding: 12.3456789 becomes "12.3457" and then 12.3457.
    return QString::number(percent, 'g', 6).toDouble();
}

bool addLine(int comp, const LineValues& line)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("INSERT INTO CompositionContents "
                                "(Quantity,Code,Discountable,Discount,CompId) VALUES (?,?,?,?,?)"),
                 {line.quantity, stored(line.code), flag(line.discountable),
                  storedDiscount(line.discount), comp});
    return !utils->showDBError(q);
}

bool updateLine(int comp, const Line& old, const LineValues& line)
{
    // Equal lines cannot be told apart by their values, so one id is picked first; an update by
    // sameLine would rewrite the duplicates too.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT id FROM CompositionContents") +
                               QLatin1String(sameLine) + QStringLiteral(" ORDER BY id"),
                           sameLineValues(comp, old));
    if (utils->showDBError(q))
        return false;
    if (!q.next())
        return true; // changed elsewhere: nothing to rewrite
    // The id is copied before finish() ends the result it comes from, as q is then reused for the
    // update.
    const QVariant id = q.value(0);
    q.finish();
    q = Db::exec(QStringLiteral("UPDATE CompositionContents SET Quantity=?, Code=?, Discount=?, "
                                "Discountable=? WHERE id=?"),
                 {line.quantity, stored(line.code), storedDiscount(line.discount),
                  flag(line.discountable), id});
    return !utils->showDBError(q);
}

bool removeLines(int comp, const Line& old)
{
    // Two identical lines both go in one call. Matching no line is also a success, since the
    // number of deleted rows is not looked at.
    QSqlQuery q =
        Db::exec(QStringLiteral("DELETE FROM CompositionContents") + QLatin1String(sameLine),
                 sameLineValues(comp, old));
    return !utils->showDBError(q);
}

} // namespace Compositions
