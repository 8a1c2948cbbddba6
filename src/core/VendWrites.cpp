/*
 * Keeps a catalogue table in step with what hangs on it: the Images row, the action log, the
 * opening stock trace and the sold lines. insert(), update(), remove() and swapRanks() send their
 * statements through a WriteBatch, whose finish() commits them or rolls them back. insert() and
 * update() ask holder() beforehand whether the code is in use, and call onlineUpdate() once the
 * batch is committed. recount() works without a batch: one UPDATE computes the stock, under a
 * table lock where the dialect calls for it, and a SELECT reads the level back.
 */
#include "VendWrites.h"

#include "Db.h"
#include "DbForward.h"
#include "Dialect.h"
#include "Env.h"
#include "Prompt.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QVariant>

#include <cmath>

namespace VendWrites {

namespace {

// A table name cannot be bound as a value, so a name from the caller passes through here before it
// goes into SQL text.
QString tableName(const QString& table)
{
    return Db::safeIdentifier(table);
}

// Lookups must bind this same form, or they miss the rows written with it.
QString stored(const QString& text)
{
    return Db::storedText(text, true);
}

QString flag(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// A value at its column's scale, so every engine stores the same number.
double scaled(double v, int decimals)
{
    // With 2 decimals f is 100: 0.125 becomes 12.5, rounds to 13 and gives 0.13. Halves go away
    // from zero, so -0.125 gives -0.13.
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

QVariant money(double v)
{
    return scaled(v, 2);
}
QVariant factor(double v)
{
    return scaled(v, 4);
}
QVariant quantity(double v)
{
    return scaled(v, 3);
}

// Code to Deposit in column order, `quantity` after Cost.
QVariantList itemValues(const Item& item, const QVariantList& quantityValue)
{
    // The order must match the column lists in insert() and update(). There are 11 values up to
    // Cost and 9 after it; insert() puts one quantity between them, while update() passes an empty
    // list and so leaves the stock alone.
    return QVariantList{
               stored(item.code),        stored(item.department),  stored(item.description),
               stored(item.uom),         money(item.price),        factor(item.markup),
               money(item.tier1Price),   factor(item.tier1Markup), money(item.tier2Price),
               factor(item.tier2Markup), money(item.cost)} +
           quantityValue +
           QVariantList{quantity(item.reOrder), quantity(item.toQuantity), quantity(item.onOrder),
                        stored(item.supplier),  stored(item.mfcode),       flag(item.tax1),
                        flag(item.tax2),        flag(item.returnable),     money(item.deposit)};
}

void writeTouchRow(WriteBatch& batch, const Item& item)
{
    // Code is named as the key, so a row already there under this code gives way to the new one.
    batch.exec(
        Db::replaceInto(QStringLiteral("Images"),
                        {QStringLiteral("Code"), QStringLiteral("Label"), QStringLiteral("Image")},
                        {QStringLiteral("Code")}),
        {stored(item.code), stored(item.label), item.image});
}

} // namespace

bool nextCode(Utility& u, const QString& table, QString* code)
{
    QSqlQuery q = Db::execForward(QStringLiteral("SELECT Code FROM %1").arg(tableName(table)));
    if (u.showDBError(q))
        return false;
    int n = 0;
    while (q.next()) {
        // A code that is no 32-bit number counts as 0.
        const int v = q.value(0).toString().toInt();
        // The rows may come in any order. Codes 7, 120000 and ABC give 8: 7 raises n to 8, 120000
        // is above the limit, and ABC counts as 0, which is below n.
        if (v >= n && v <= 99999)
            n = v + 1;
    }
    *code = QString::number(n);
    return true;
}

bool holder(Utility& u, const QString& table, const QString& code, QString* description)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Description FROM %1 WHERE Code=?").arg(tableName(table)),
                 {stored(code)});
    if (u.showDBError(q))
        return false;
    *description = q.next() ? q.value(0).toString() : QString();
    // Finding no row is a success too; callers tell it from a used code by the empty description.
    return true;
}

Result insert(Utility& u, const QString& table, const Item& item, double stock,
              const QString& logInfo, QString* holderDescription)
{
    // Asked before the batch opens, so a code in use costs no transaction.
    if (!holder(u, table, item.code, holderDescription))
        return Result::Failed;
    if (!holderDescription->isEmpty())
        return Result::Taken;
    // A negative stock is stored as 0 and so gets no trace below.
    stock = std::max(stock, 0.0);

    // finish() shows nothing for an abandoned batch, so this remembers that the missing trace
    // number was the cause.
    bool noTrace = false;
    {
        WriteBatch batch;
        QSqlQuery rank =
            batch.exec(QStringLiteral("SELECT MAX(Rank)+1 FROM %1").arg(tableName(table)));
        // MAX over an empty table is NULL, which reads as 0, so the first item gets rank 0; with
        // ranks 0 to 4 stored the next is 5.
        const int next = batch.ok() && rank.next() ? rank.value(0).toInt() : 0;
        // logAction() does not go through the batch, so the check that exec() makes for itself has
        // to be made here.
        if (batch.ok())
            u.logAction(table, logInfo, QString(), '0');
        writeTouchRow(batch, item);
        // The 24 placeholders take 21 values from itemValues(), then Rank, DTR and Discount.
        // update() ends with Discount before DTR, so the two tails are not interchangeable.
        batch.exec(
            QStringLiteral("INSERT INTO %1 (Code,Department,Description,UnitOfMeasure,Price,MarkUp,"
                           "Tier1Price,Tier1Markup,Tier2Price,Tier2Markup,Cost,Quantity,ReOrder,"
                           "ToQuantity,OnOrder,Supplier,MFCode,Tax1,Tax2,Returnable,Deposit,Rank,"
                           "DTR,Discount) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(tableName(table)),
            itemValues(item, {quantity(stock)}) + QVariantList{next, item.dtr, item.discount});
        if (stock > 0 && batch.ok()) {
            batch.exec(QStringLiteral("INSERT INTO StockTrace (MyDate, SP, Notes) VALUES (?,?,?)"),
                       {Db::dateText(Env::current()->now().date()), stored(u.getLogin()),
                        stored(QCoreApplication::translate("VendTable",
                                                           "Initial stock quanity on hand"))});
            // Read before the StockTraceItem insert, because that line needs the number of the
            // StockTrace row just added.
            const qlonglong trace =
                batch.ok() ? Db::lastInsertId(QStringLiteral("stocktraceitem_seq")) : 0;
            // The insert went through but gave no usable number. Abandoning the batch makes the
            // next exec() do nothing, so no line is written under trace 0, and finish() rolls the
            // item back as well.
            if (batch.ok() && trace <= 0) {
                noTrace = true;
                batch.abandon();
            }
            // With its code: the recount adds up an item's lines by code.
            batch.exec(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber, Quantity, "
                                      "UnitOfMeasure, Description, Supplier, Adjustment, Code) "
                                      "VALUES (?,?,?,?,?,?,?)"),
                       {trace, quantity(stock), stored(item.uom), stored(item.description),
                        stored(item.supplier), QStringLiteral("Y"), stored(item.code)});
        }
        // A failed statement or commit has been shown by finish() already; just the missing trace
        // number needs its own message, and by now the rollback is done.
        if (!batch.finish(&u)) {
            if (noTrace)
                Prompt::warning(nullptr, QCoreApplication::translate("VendTable", "New Entry"),
                                QCoreApplication::translate("VendTable",
                                                            "The stock trace was given no number"));
            return Result::Failed;
        }
    }
    u.onlineUpdate(stored(item.code), true);
    return Result::Done;
}

Result update(Utility& u, const QString& table, const Item& item, const QString& formerCode,
              bool renameLines, const QStringList& logInfos, QString* holderDescription)
{
    const QString former = stored(formerCode);
    holderDescription->clear();
    // Both codes are compared in stored form, so retyping AB1 as ab1 is no change of code. Without
    // this test holder() would find the item itself and the update would end as Taken.
    if (stored(item.code) != former) {
        if (!holder(u, table, item.code, holderDescription))
            return Result::Failed;
        if (!holderDescription->isEmpty())
            return Result::Taken;
    }

    bool gone = false;
    {
        WriteBatch batch;
        // An UPDATE that matches no row is no database error. Without this look the touch row and
        // the log entries would be committed for an item that is no longer there.
        QSqlQuery there = batch.exec(
            QStringLiteral("SELECT Code FROM %1 WHERE Code=?").arg(tableName(table)), {former});
        if (batch.ok() && !there.next()) {
            gone = true;
            // The statements below are then skipped, and finish() rolls back without a message;
            // the caller learns the cause from Gone.
            batch.abandon();
        }
        writeTouchRow(batch, item);
        if (batch.ok()) {
            for (const QString& info : logInfos)
                u.logAction(table, info, QString(), '0');
        }
        // The 23 placeholders take 20 values from itemValues(), then Discount, DTR and the former
        // code for the WHERE. Quantity is left out, so an edit does not overwrite the stock level.
        batch.exec(
            QStringLiteral("UPDATE %1 SET Code=?,Department=?,Description=?,UnitOfMeasure=?,"
                           "Price=?,MarkUp=?,Tier1Price=?,Tier1MarkUp=?,Tier2Price=?,"
                           "Tier2MarkUp=?,Cost=?,ReOrder=?,ToQuantity=?,OnOrder=?,Supplier=?,"
                           "MFCode=?,Tax1=?,Tax2=?,Returnable=?,Deposit=?,Discount=?,DTR=? "
                           "WHERE Code=?")
                .arg(tableName(table)),
            itemValues(item, {}) + QVariantList{item.discount, item.dtr, former});
        // The sold lines are found by the former code and take the new code, department and
        // description in the same transaction as the item, so the two cannot part after a failure.
        // The caller decides whether this is needed.
        if (renameLines) {
            for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"})
                batch.exec(
                    QStringLiteral("UPDATE %1 SET Code=?,Department=?,Description=? "
                                   "WHERE Code=?")
                        .arg(QLatin1String(lines)),
                    {stored(item.code), stored(item.department), stored(item.description), former});
        }
        // gone is set just where the batch was abandoned, so any other failure comes out as
        // Failed.
        if (!batch.finish(&u))
            return gone ? Result::Gone : Result::Failed;
    }
    u.onlineUpdate(stored(item.code), false);
    return Result::Done;
}

Result remove(Utility& u, const QString& table, const QString& code, const QString& logInfo)
{
    WriteBatch batch;
    u.logAction(table, logInfo, QString(), '0');
    // A DELETE that finds no row is no error, so a code that is not there still ends as Done.
    batch.exec(QStringLiteral("DELETE FROM %1 WHERE Code=?").arg(tableName(table)), {code});
    batch.exec(QStringLiteral("DELETE FROM Images WHERE Code=?"), {code});
    return batch.finish(&u) ? Result::Done : Result::Failed;
}

Result swapRanks(Utility& u, const QString& codeA, int rankA, const QString& codeB, int rankB,
                 const QString& logInfo)
{
    WriteBatch batch;
    u.logAction(QStringLiteral("Inventory Ranking"), logInfo, QString(), '0');
    const QString sql = QStringLiteral("UPDATE Inventory SET Rank=? WHERE Code=?");
    // Each code gets the other's rank as the caller passed it; the ranks are not read again here.
    // With A at 3 and B at 4, A becomes 4 and B becomes 3, and a failure of either update undoes
    // both.
    batch.exec(sql, {rankB, codeA});
    batch.exec(sql, {rankA, codeB});
    return batch.finish(&u) ? Result::Done : Result::Failed;
}

// The new level is what was received less the live and the archived sold lines: 12 received, 3
// sold live and 1 archived give 8. Sums without rows count as 0, and the result may fall below
// zero.
bool recount(Utility& u, const QString& table, const QString& code, const QString& description,
             double* level)
{
    // A sold line counts unless its invoice is a quote or was voided, live or
    // archived; receipts share the numbers but not these codes.
    const QString sold =
        QStringLiteral("COALESCE((SELECT SUM(l.Quantity) FROM %1 l WHERE l.Category=? "
                       "AND l.Description=? AND l.Code=? AND NOT EXISTS (SELECT 1 FROM Journal j "
                       "WHERE j.MyNumber=l.InvoiceNumber AND j.Description IN ('Q','VI')) "
                       "AND NOT EXISTS (SELECT 1 FROM JournalArchive a "
                       "WHERE a.MyNumber=l.InvoiceNumber AND a.Description IN ('Q','VI'))),0)");
    // The item's own trace lines, as receiving books them; an opening-stock
    // line written without a code counts by its description.
    const QString received = QStringLiteral(
        "COALESCE((SELECT SUM(t.Quantity) FROM StockTraceItem t WHERE t.Code=?),0)+"
        "COALESCE((SELECT SUM(t.Quantity) FROM StockTraceItem t WHERE t.Description=? "
        "AND (t.Code='' OR t.Code IS NULL)),0)");
    const QString name = tableName(table);
    // received is a bare sum of two terms, so it has to stand first; after a minus sign it would
    // need brackets. The two sold terms are single COALESCE calls and can be subtracted as they
    // are.
    const QString sql = QStringLiteral("UPDATE %1 SET Quantity=ROUND(%2-%3-%4,3) "
                                       "WHERE Description=? AND Code=?")
                            .arg(name, received, sold.arg(QStringLiteral("InvoiceItem")),
                                 sold.arg(QStringLiteral("InvoiceItemArchive")));
    const QString desc = stored(description);
    const QString key = stored(code);

    // The statement reads and writes at once; the table lock is taken where
    // it leaves the other tables the statement reads open to it.
    const bool lock = !Db::dialect().tableLockBarsOtherTables();
    if (lock)
        u.lockTable(name);
    // The values follow the placeholders: code and description for the received sums, then table,
    // description and code for the live lines and again for the archived ones, and last the WHERE.
    // The table name is bound here as the lines' Category.
    QSqlQuery q = Db::exec(sql, {key, desc, table, desc, key, table, desc, key, desc, key});
    // The copy keeps the error until the lock has been given up, so the message is not shown while
    // the table is held.
    QSqlQuery failed = q;
    const bool ok = q.isActive();
    q = QSqlQuery();
    // A lock taken above is released on both paths: unlocked after a success, abandoned after a
    // failure.
    if (lock && ok)
        u.unlockTable(name);
    else if (lock)
        u.abandonTableLock();
    if (!ok) {
        u.showDBError(failed);
        return false;
    }

    // The UPDATE also succeeds when it matches no item. This read finds that out, and level then
    // keeps its former value.
    QSqlQuery after =
        Db::exec(QStringLiteral("SELECT Quantity FROM %1 WHERE Description=? AND Code=?").arg(name),
                 {desc, key});
    if (u.showDBError(after) || !after.next())
        return false;
    *level = after.value(0).toDouble();
    u.onlineUpdate(key, false);
    return true;
}

} // namespace VendWrites
