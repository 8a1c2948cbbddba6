/*
 * Finds the items due, lays out one order document per supplier and books the ordered quantities.
 * read() fills the suppliers, and markup() and putOnOrder() both work from such a Supplier, so the
 * form and the booking use the same quantities. Since the due condition counts OnOrder, booking a
 * form is what keeps its items from coming up again: with stock 2, re-order level 5 and order
 * quantity 10, an item is due at 2 but no longer at 12.
 */
#include "OrderForms.h"

#include "Config.h"
#include "Db.h"
#include "Dialect.h"
#include "DocMarkup.h"
#include "QuantityText.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QMap>

QSqlQuery OrderForms::read(QList<Supplier>* due)
{
    // A supplier's items are those naming its company exactly, as the
    // engine compares them. The catalogue is read once for the few items
    // due: the engines cannot tell how few, and would rather walk every
    // supplier's items through the supplier index.
    QSqlQuery q = Db::exec(
        QStringLiteral(
            "SELECT s.Company, s.Contact, s.Tel, s.Fax, s.PostalAddr, s.PhysicalAddr, s.Email, "
            "s.Cell, i.Code, i.Description, i.UnitOfMeasure, i.ToQuantity, i.MFCode "
            "FROM Inventory i %1 Supply s ON s.Company=i.Supplier "
            "WHERE i.Quantity+i.OnOrder<=i.ReOrder AND i.ToQuantity>0 ORDER BY s.Company, i.Code")
            .arg(Db::dialect().orderedJoin()));
    // A failed statement is not active: the list stays as it was and the caller finds the error in
    // the returned query.
    while (q.isActive() && q.next()) {
        const QString company = q.value(0).toString();
        // Rows arrive sorted by company, so a change of name starts the next supplier. The list is
        // appended to, not cleared, so pass it empty.
        if (due->isEmpty() || due->last().company != company)
            due->append({company,
                         q.value(1).toString(),
                         q.value(2).toString(),
                         q.value(3).toString(),
                         q.value(4).toString(),
                         q.value(5).toString(),
                         q.value(6).toString(),
                         q.value(7).toString(),
                         {}});
        due->last().items.append(
            {q.value(8).toString(), q.value(9).toString(), q.value(10).toString(),
             Utility::roundQuantity(q.value(11).toDouble()), q.value(12).toString()});
    }
    return q;
}

QString OrderForms::markup(Utility& u, const Supplier& s, const QDate& day, const QDateTime& now)
{
    auto esc = [&u](const QString& text) { return u.escapeXML(text, false); };
    DocMarkup doc;
    doc.begin("head");
    doc.attr("type", QStringLiteral("order"));
    doc.attr("printer", QStringLiteral("Mail"));
    // This value is already written with entities; passing it through esc as well would escape it
    // twice.
    if (settings->readEntry(QStringLiteral("/MailPrinter/Mode")) == QLatin1String("logo"))
        doc.attr("logo", QStringLiteral("&lt;img src=PrintLogo&gt;"));
    // Day 14 and account number 1203 give "14/1203". Neither part comes from the supplier, so the
    // number alone does not tell two suppliers' forms apart.
    doc.attr("number", QStringLiteral("%1/%2").arg(day.day()).arg(u.getAccountNumber()));
    doc.attr("date", day.toString(Qt::TextDate));
    doc.attr("company", esc(s.company));
    doc.attr("att", esc(s.contact));
    doc.attr("phone", esc(s.tel));
    doc.attr("fax", esc(s.fax));
    doc.attr("email", esc(s.email));
    doc.attr("cell", esc(s.cell));
    doc.attr("postal", esc(s.postalAddr));
    doc.attr("shipping", esc(s.physicalAddr));
    u.writeStoreLines(doc);
    doc.attr("auto", QStringLiteral("no"));
    doc.attr("printtime", DocMarkup::time(now.time()));
    doc.attr("printdate", DocMarkup::shortDate(now.date()));
    doc.end();

    for (const Item& item : s.items) {
        doc.begin("item");
        doc.attr("code", esc(item.code));
        doc.attr("description", esc(item.description));
        doc.attr("uom", esc(item.uom));
        // A quantity, not money: the cash rounding does not apply.
        doc.attr("quantity", quantityText(u, item.quantity, 2, false));
        doc.attr("mfcode", esc(item.mfcode));
        doc.end();
    }
    return doc.finish();
}

bool OrderForms::putOnOrder(Utility& u, const Supplier& s)
{
    // One statement for the items of one order quantity, a few hundred
    // codes at a time.
    constexpr int codesPerStatement = 500;
    // Items A, B and C with quantities 10, 5 and 10 make two groups, 5 with B and 10 with A and C.
    QMap<double, QVariantList> byQuantity;
    for (const Item& item : s.items)
        byQuantity[item.quantity] << item.code;

    WriteBatch batch;
    for (auto it = byQuantity.cbegin(); it != byQuantity.cend() && batch.ok(); ++it) {
        // 1200 codes go out as 500, 500 and 200; mid() cuts the last slice short by itself. A
        // failed statement ends both loops.
        for (qsizetype at = 0; at < it.value().size() && batch.ok(); at += codesPerStatement) {
            const QVariantList codes = it.value().mid(at, codesPerStatement);
            // The quantity is bound first because its placeholder stands before those of the
            // codes. The sum is made in the database, so it builds on the OnOrder of that moment
            // and not on a value read earlier.
            batch.exec(
                QStringLiteral("UPDATE Inventory SET OnOrder=OnOrder+? WHERE Code IN (%1)")
                    .arg(QStringList(codes.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                QVariantList{it.key()} + codes);
        }
    }
    return batch.finish(&u);
}
