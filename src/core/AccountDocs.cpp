/*
 * Writes an account's journal, audit trail and renewal notice as markup. Each document starts with
 * head(), which takes the client's details from client, so readClient() has to run before any of
 * them. The journal and the audit trail then add one item for each row of a query over the live
 * and the archive table, and return nothing when that query fails. Text from the database is
 * escaped on its way into the attributes.
 */
#include "AccountDocs.h"

#include "Config.h"
#include "Db.h"
#include "DbWrittenDate.h"
#include "DocMarkup.h"
#include "QuantityText.h"
#include "Utility.h"

#include <QSqlQuery>

namespace {

// Rows of one date share a colour; the colour changes with the date.
class DateColours
{
public:
    // Compares with the previous row only, so rows must come sorted by date. Dates A, A, B, C give
    // light, light, dark, light; started keeps the first row from switching the colour.
    QString next(const QString& date)
    {
        if (started && date != last)
            light = !light;
        started = true;
        last = date;
        return light ? QStringLiteral("#e0e8f8") : QStringLiteral("#98bff0");
    }

private:
    bool started = false;
    bool light = true;
    QString last;
};

} // namespace

// The time is handed in once, so the number, date and print time of a document agree.
AccountDocs::AccountDocs(Utility& u, int acc, const QDateTime& now)
    : u(u), acc(acc), now(now), client(7)
{
}

QString AccountDocs::esc(const QString& s) const
{
    return u.escapeXML(s, false);
}

QString AccountDocs::isoDate(const QDateTime& when)
{
    // Digit by digit: a trail writes one on every row, and Qt reads its
    // format anew on every call.
    const QDate d = when.date();
    const QTime t = when.time();
    // The digits below have room for a four-digit year only; an invalid date or any other year
    // goes through Qt's own formatting.
    if (!when.isValid() || d.year() < 1000 || d.year() > 9999)
        return when.toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"));
    // Exactly the 19 characters of a text like 2024-03-05T09:07:00, with no terminating zero,
    // which is why the length is passed on return.
    char text[19];
    // Fills the field from its last digit backwards, which pads it with zeros: put(5, 3, 2) writes
    // "03" at positions 5 and 6.
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    put(11, t.hour(), 2);
    put(14, t.minute(), 2);
    put(17, t.second(), 2);
    text[4] = text[7] = '-';
    text[10] = 'T';
    text[13] = text[16] = ':';
    return QLatin1String(text, 19);
}

QString AccountDocs::isoDate(const QVariant& stored)
{
    // The date and time as written: no local time's conversion on every row.
    return isoDate(Db::toWrittenDateTime(stored));
}

bool AccountDocs::readClient()
{
    return u.readClientDetails(acc, false, &client);
}

// Leaves the head element open, so that a caller can add attributes of its own; each caller must
// end it.
void AccountDocs::head(DocMarkup& doc, const QString& type, const QString& autoValue)
{
    const QString vatNo = client.value(6);
    doc.begin("head");
    doc.attr("type", type);
    doc.attr("printer", QStringLiteral("Mail"));
    // The tag is written with its brackets already escaped, so it does not go through esc().
    if (settings->readEntry(QStringLiteral("/MailPrinter/Mode")) == QLatin1String("logo"))
        doc.attr("logo", QStringLiteral("&lt;img src=PrintLogo&gt;"));
    // Day of the month and account: account 120 on the 5th gets "5/120", and gets it again on the
    // 5th of another month.
    doc.attr("number", QStringLiteral("%1/%2").arg(now.date().day()).arg(acc));
    doc.attr("date", esc(DocMarkup::textDate(now)));
    // The separator in the client attribute below is a backslash and the letter n, two characters,
    // not a line break.
    doc.attr("acc", acc);
    // The label and the number are escaped as one text so the blank between them stays.
    doc.attr("client",
             esc(client.value(0)) +
                 (vatNo.isEmpty() ? QString()
                                  : QStringLiteral("\\n") + esc(Utility::tr("VAT No. ") + vatNo)));
    doc.attr("postal", esc(client.value(1)));
    doc.attr("shipping", esc(client.value(2)));
    doc.attr("phone", esc(client.value(3)));
    doc.attr("cell", esc(client.value(4)));
    doc.attr("email", esc(client.value(5)));
    u.writeStoreLines(doc);
    doc.attr("printtime", DocMarkup::time(now.time()));
    doc.attr("printdate", DocMarkup::shortDate(now.date()));
    doc.attr("auto", autoValue);
}

std::optional<QString> AccountDocs::journal()
{
    // The account is bound once for each half. UNION ALL drops no duplicates, and the final ORDER
    // BY sorts both halves together.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT MyDate,MyNumber,Description,Amount,Rounding,CrossRef FROM Journal "
                       "WHERE AccountNumber=? AND Description NOT IN ('VR','VI','Q') UNION ALL "
                       "SELECT MyDate,MyNumber,Description,Amount,Rounding,CrossRef FROM "
                       "JournalArchive WHERE AccountNumber=? AND Description NOT IN "
                       "('VR','VI','Q') ORDER BY MyDate,MyNumber"),
        {acc, acc});
    if (u.showDBError(q))
        return std::nullopt;

    DocMarkup doc;
    head(doc, QStringLiteral("Journal"), QStringLiteral("no"));
    doc.end();
    DateColours colours;
    while (q.next()) {
        const QString date = isoDate(q.value(0));
        const QString code = q.value(2).toString();
        const QString description = code == QLatin1String("I")   ? Utility::tr("Invoice")
                                    : code == QLatin1String("R") ? Utility::tr("Receipt")
                                                                 : code;
        const qlonglong crossRef = q.value(5).toLongLong();
        doc.begin("item");
        doc.attr("date", esc(date));
        doc.attr("ref", q.value(1).toLongLong());
        doc.attr("description", esc(description));
        // Both values become cents before the subtraction, which keeps it off the doubles: 10.02
        // with a rounding of 0.02 gives 1002 - 2 = 1000.
        doc.attr("amount", u.centsStr(Money::cents(q.value(3).toDouble()) -
                                      Money::cents(q.value(4).toDouble())));
        // A null reference reads as 0, and like 0 it leaves the attribute empty.
        doc.attr("crossref", crossRef > 0 ? QString::number(crossRef) : QString());
        doc.attr("bgcolor", colours.next(date));
        doc.end();
    }
    return doc.finish();
}

// lines must not be null. It is set to 0 before the query's error is looked at, so a failure
// leaves 0 there.
std::optional<QString> AccountDocs::audit(int* lines)
{
    // Each invoice once, though a posting of it may be live and archived.
    const QString part = QStringLiteral(
        "SELECT l.MyDate, l.Description, l.Quantity, l.Price, l.InvoiceNumber, l.MyNumber FROM %1 "
        "l JOIN (SELECT MyNumber FROM Journal WHERE AccountNumber=? AND Description='I' UNION "
        "SELECT MyNumber FROM JournalArchive WHERE AccountNumber=? AND Description='I') n ON "
        "l.InvoiceNumber=n.MyNumber");
    // The account is bound four times, as each part asks both journals for the invoice numbers.
    // The union is sorted by column position: date, invoice number, then the line's own number.
    QSqlQuery q =
        Db::exec(part.arg(QLatin1String("InvoiceItemArchive")) + QStringLiteral(" UNION ALL ") +
                     part.arg(QLatin1String("InvoiceItem")) + QStringLiteral(" ORDER BY 1, 5, 6"),
                 {acc, acc, acc, acc});
    *lines = 0;
    if (u.showDBError(q))
        return std::nullopt;

    DocMarkup doc;
    head(doc, QStringLiteral("audit"), QStringLiteral("no"));
    doc.end();
    DateColours colours;
    // The day is put at midnight UTC because a local midnight can be missing when the clocks
    // change.
    while (q.next()) {
        // Counts item rows, not invoices.
        ++*lines;
        // The day alone.
        const QString date = isoDate(QDateTime(Db::toDate(q.value(0)), QTime(0, 0), Qt::UTC));
        // The amount shown is the stored price, not multiplied by the quantity: 2 cents stays 2,
        // while 1 and -500 both become 0.
        const Money::Cents price = Money::cents(q.value(3).toDouble());
        doc.begin("item");
        doc.attr("date", esc(date));
        doc.attr("description", esc(q.value(1).toString()));
        doc.attr("quantity", quantityText(u, q.value(2).toDouble(), 2, true));
        // A cent or less, credits included, shows as nothing charged.
        doc.attr("amount", u.centsStr(price <= 1 ? 0 : price));
        doc.attr("bgcolor", colours.next(date));
        doc.end();
    }
    return doc.finish();
}

// Runs no query, so unlike the other two it always returns a document.
QString AccountDocs::renewal(const QString& description, const QDate& due)
{
    DocMarkup doc;
    head(doc, QStringLiteral("renewal"), QStringLiteral("no"));
    // These attributes still belong to the head element, which stays open until end().
    doc.attr("description", esc(description));
    doc.attr("expiry", due.toString(Qt::TextDate));
    doc.end();
    return doc.finish();
}
