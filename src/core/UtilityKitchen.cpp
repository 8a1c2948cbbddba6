/*
 * Builds the kitchen docket of one invoice as markup and, in a separate step, marks invoice lines
 * as printed. Building sets no mark itself: it hands back the numbers of the lines it put on the
 * docket, and these are what the marking step takes. A line once marked is left out of later
 * dockets, so a further docket for the same invoice carries just what is new.
 */
#include "Utility.h"

#include "Config.h"
#include "Db.h"
#include "DocMarkup.h"
#include "Env.h"
#include "QuantityText.h"

#include <QSqlQuery>

#include <vector>

namespace {

struct KitchenLine
{
    double quantity;
    QString description;
    QString uom;
    QString category;
    int number;
    int printed;
};

} // namespace

// A failed read returns an empty string and leaves the list empty. With nothing new to print the
// head and tail are still returned, so only the empty list shows that case.
QString Utility::buildKitchen(int invNo, QList<int>* lines)
{
    if (lines)
        lines->clear();
    QVariantList inv;
    if (!readInvoiceRow(invNo, QStringLiteral("MyDate,SequenceNo,AccountNumber"), &inv))
        return {};
    const QDateTime when = Db::toDateTime(inv[0]);
    const int seq = inv[1].toInt();
    const QVariant acc = inv[2];

    QSqlQuery client =
        Db::exec(QStringLiteral("SELECT Name FROM Clients where AccountNumber=?"), {acc});
    if (showDBError(client))
        return {};
    // An account without a client row is no error: the docket carries an empty name.
    const QString name = client.next() ? client.value(0).toString() : QString();
    client.finish();

    auto esc = [this](const QString& s) { return escapeXML(s, false); };
    const QDateTime printed = Env::current()->now();

    DocMarkup doc;
    doc.begin("head");
    doc.attr("type", QStringLiteral("Kitchen"));
    doc.attr("printer", QStringLiteral("Kitchen"));
    doc.attr("number", invNo);
    doc.attr("client", esc(name));
    doc.dates(when, false);
    doc.attr("printtime", DocMarkup::time(printed.time()));
    doc.attr("printdate", DocMarkup::shortDate(printed.date()));
    doc.attr("sequence", seq);
    // Only the exact text ON leaves the attribute out.
    if (settings->readEntry(QStringLiteral("/KitchenPrinter/Preview")) != QLatin1String("ON"))
        doc.attr("auto", QStringLiteral("print"));
    doc.end();

    QList<QVariantList> stored;
    if (!readInvoiceLines(
            invNo, false,
            QStringLiteral("Quantity,UPPER(Description),UnitOfMeasure,Category,MyNumber,Printed"),
            &stored))
        return {};
    std::vector<KitchenLine> rows;
    for (const QVariantList& v : std::as_const(stored)) {
        // Taken by position: the order must match both the column list above and the fields of the
        // struct.
        rows.push_back({v[0].toDouble(), v[1].toString(), v[2].toString(), v[3].toString(),
                        v[4].toInt(), v[5].toInt()});
    }

    QList<int> sent;
    for (const KitchenLine& l : rows) {
        // Notes never enter the sent list, so they stay unmarked.
        if (l.category == QLatin1String("Notes") || l.printed != 0)
            continue;
        // A remark shows its description alone, but still counts as sent.
        const bool remarks = l.category == QLatin1String("Remarks");
        doc.begin("item");
        doc.attr("quantity", remarks ? QString() : quantityText(*this, l.quantity, 2, false));
        doc.attr("iquantity", remarks ? QString() : DocMarkup::wholePart(l.quantity));
        doc.attr("uom", remarks ? QString() : esc(l.uom));
        doc.attr("description", esc(l.description));
        doc.end();
        sent << l.number;
    }

    doc.begin("tail");
    doc.attr("cashier", esc(loginName));
    doc.end();

    if (lines)
        *lines = sent;
    return doc.finish();
}

// Called once the docket went out, so that a docket that was never issued
// leaves its lines for the next one.
void Utility::markKitchenPrinted(int invNo, const QList<int>& lines)
{
    for (int line : lines) {
        // The same update runs on both tables, so the caller need not know which one holds the
        // invoice; where no row matches, nothing changes.
        Db::exec(
            QStringLiteral("UPDATE InvoiceItem set Printed=1 WHERE MyNumber=? AND InvoiceNumber=?"),
            {line, invNo});
        Db::exec(
            QStringLiteral(
                "UPDATE InvoiceItemArchive set Printed=1 WHERE MyNumber=? AND InvoiceNumber=?"),
            {line, invNo});
    }
}
