/*
 * Moves an invoice's stock in two statements of the caller's batch: a read that sums the
 * quantities per code, then one UPDATE over all those items. take() and giveBack() differ only in
 * the tables read and the sign, so both pass through the same line filter.
 */
#include "InvoiceStock.h"

#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Per code, in code order, one statement over the item rows: the stock of
// the lines in `tables`, taken (sign 1) or given back (sign -1).
void move(WriteBatch& batch, int invNo, const QStringList& tables, int sign)
{
    const QString returned = InvoiceStock::returnedPrefix();
    QStringList parts;
    QVariantList values;
    for (const QString& table : tables) {
        // COALESCE keeps a line whose description is null: a comparison with null is not true and
        // would drop it.
        parts << QStringLiteral("SELECT Code, Quantity FROM %1 WHERE InvoiceNumber=? "
                                "AND Category='Inventory' AND Code<>'' "
                                "AND COALESCE(SUBSTR(Description,1,?),'')<>?")
                     .arg(table);
        values << invNo << returned.size() << returned;
    }
    // UNION ALL keeps equal rows: two lines of 2 of the same code sum to 4, where UNION would
    // merge them into 2.
    QSqlQuery lines = batch.exec(QStringLiteral("SELECT Code, SUM(Quantity) FROM (") +
                                     parts.join(QStringLiteral(" UNION ALL ")) +
                                     QStringLiteral(") l GROUP BY Code ORDER BY Code"),
                                 values);
    QString cases;
    QStringList marks;
    QVariantList moved;
    QVariantList codes;
    while (batch.ok() && lines.next()) {
        cases += QStringLiteral(" WHEN ? THEN ?");
        marks << QStringLiteral("?");
        moved << lines.value(0) << Utility::roundQuantity(lines.value(1).toDouble());
        codes << lines.value(0);
    }
    lines.finish();
    if (codes.isEmpty())
        return;
    // For A sold 2 and B sold 3 the amount is CASE Code WHEN A THEN 2 WHEN B THEN 3. The code and
    // quantity pairs are bound first, then the codes of the IN list.
    batch.exec(QStringLiteral("UPDATE Inventory SET Quantity=Quantity%1CASE Code")
                       .arg(sign > 0 ? QLatin1Char('-') : QLatin1Char('+')) +
                   cases + QStringLiteral(" ELSE 0.0 END WHERE ToQuantity<>0 AND Code IN (") +
                   marks.join(QLatin1Char(',')) + QLatin1Char(')'),
               moved + codes);
}

} // namespace

namespace InvoiceStock {

QString returnedPrefix()
{
    // Descriptions are stored upper-cased.
    return QCoreApplication::translate("Sales", "RET:").toUpper();
}

void take(WriteBatch& batch, int invNo)
{
    move(batch, invNo, {QStringLiteral("InvoiceItem")}, 1);
}

void giveBack(WriteBatch& batch, int invNo)
{
    move(batch, invNo, {QStringLiteral("InvoiceItemArchive"), QStringLiteral("InvoiceItem")}, -1);
}

} // namespace InvoiceStock
