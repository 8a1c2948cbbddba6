/*
 * Builds the markup text of an invoice, quote, return or order from its stored rows, for a first
 * issue or a reprint. buildInvoice() reads the invoice row, settles the sequence number, reads the
 * client, the balance and the lines, has the totals worked out once in whole cents, and writes a
 * head, the items and a tail. Its includeArchive flag stands for a reprint throughout: archived
 * lines are read too, the stamped sequence is kept and the booked totals win. A database read that
 * fails in the helpers for the row, client, lines or booking ends the build with an empty text.
 */
#include "Utility.h"

#include "Busy.h"
#include "Config.h"
#include "Db.h"
#include "DocMarkup.h"
#include "DocumentTerms.h"
#include "Payment.h"
#include "Env.h"
#include "WriteBatch.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>
#include <vector>

namespace {

// One stored line as buildInvoice() uses it. The rows are filled by position, so the fields must
// stay in the order of the column list given to readInvoiceLines() there.
struct Line
{
    double quantity;
    QString description;
    double price;
    QString category;
    double discount;
    QString tax1;
    QString tax2;
    QString serialNo;
    QDateTime when;
    QString uom;
    QString department;
    QString returnable;
    double unitPrice; // 0 on lines written before it was kept
};

// The next store sequence number, stamped on the invoice. The counter is
// raised before it is read, in one transaction, so two tills never get the
// same number; -1 after a failure (shown), with nothing taken.
int nextSequence(Utility* u, int invNo)
{
    WriteBatch batch;
    batch.exec(QStringLiteral("UPDATE SysInfo SET SequenceNo=SequenceNo+1"));
    QSqlQuery last = batch.exec(QStringLiteral("SELECT SequenceNo FROM SysInfo"));
    // With no row in SysInfo to read, the invoice is stamped 1.
    const int seq = batch.ok() && last.next() ? last.value(0).toInt() : 1;
    last.finish();
    batch.exec(QStringLiteral("UPDATE Invoice SET SequenceNo=? WHERE MyNumber=?"), {seq, invNo});
    return batch.finish(u) ? seq : -1;
}

// What a document was booked as, where that is known: its posting's total
// and rounding, or the total it was marked as issued with until it is
// booked (rounded by its own unit).
struct Booked
{
    Money::Cents total = 0;
    Money::Cents rounding = 0;
};

// Looks in Journal and JournalArchive together, because archiving moves postings from one to the
// other. An empty result has two meanings, told apart by *failed: true when the read failed, false
// when there is neither a posting nor an issued total, in which case the figures of the lines
// stand.
std::optional<Booked> readBooked(Utility* u, int invNo, const QVariant& issuedTotal, int unit,
                                 bool* failed)
{
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT Amount, Rounding FROM Journal WHERE MyNumber=? AND Description "
                       "IN ('I','RF','Q','VI') UNION ALL SELECT Amount, Rounding FROM "
                       "JournalArchive WHERE MyNumber=? AND Description IN ('I','RF','Q','VI')"),
        {invNo, invNo});
    *failed = u->showDBError(q);
    if (*failed)
        return std::nullopt;
    if (q.next())
        return Booked{Money::cents(q.value(0).toDouble()), Money::cents(q.value(1).toDouble())};
    if (issuedTotal.isNull())
        return std::nullopt;
    const Money::Cents total = Money::cents(issuedTotal.toDouble());
    return Booked{total, Money::cashRounding(total, unit)};
}

// A document reprints what it was booked as: where its booking says
// otherwise than its lines (one issued by an earlier version), the total
// and rounding booked hold, and the figures around them add up to them;
// the taxes stay those of its lines.
void holdBooked(Money::Figures* f, const Booked& booked, bool inclusive)
{
    if (f->total == booked.total && f->rounding == booked.rounding)
        return;
    f->total = booked.total;
    f->rounding = booked.rounding;
    // Example in cents: booked total 11503 and rounding 3, with line taxes of 1500 and 0, give due
    // 11500, excluding and excluding1 10003, and excluding2 11503. The subtotal is 11503 when
    // prices include tax and 10003 when they do not.
    f->due = f->total - f->rounding;
    f->subtotal = inclusive ? f->total : f->total - f->tax1 - f->tax2;
    f->excluding = f->total - f->tax1 - f->tax2;
    f->excluding1 = f->total - f->tax1;
    f->excluding2 = f->total - f->tax2;
}

// The sequence for a reprint: it only reads, so printing a document again uses up no number. It is
// 1 when the read yields no value.
int stampedSequence(int invNo)
{
    const QVariant stamped =
        Db::scalar(QStringLiteral("SELECT SequenceNo FROM Invoice WHERE MyNumber=?"), {invNo});
    return stamped.isValid() ? stamped.toInt() : 1;
}

} // namespace

// Fills *row in the order of `columns`, and callers pick the values by position. That text goes
// into the statement as it stands, so it must be a fixed column list and not user input. On false,
// after a failed read or for an unknown number, *row is left as it was.
bool Utility::readInvoiceRow(int invNo, const QString& columns, QVariantList* row)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT ") + columns +
                               QStringLiteral(" FROM Invoice WHERE MyNumber=?"),
                           {invNo});
    if (showDBError(q))
        return false;
    if (!q.next()) {
        qWarning("I Can't locate Invoice # %d", invNo);
        Busy::interrupt();
        return false;
    }
    row->clear();
    for (int i = 0; i < q.record().count(); ++i)
        *row << q.value(i);
    return true;
}

// Gives the lines in number order, each with its values in the order of `columns`. An invoice
// without lines is no failure: the result is true and *rows is empty. On false *rows is left
// untouched.
bool Utility::readInvoiceLines(int invNo, bool includeArchive, const QString& columns,
                               QList<QVariantList>* rows)
{
    // Both tables on their InvoiceNumber index, in one statement; the
    // archive's lines take their place by number among the live ones.
    static const QString lineColumns =
        QStringLiteral("MyNumber,MyDate,InvoiceNumber,Quantity,Category,Department,Code,"
                       "UnitOfMeasure,Cost,Price,Discount,Tax1,Tax2,SerialNo,Description,"
                       "Returnable,DTR,Printed,UnitPrice");
    QString from = QStringLiteral("InvoiceItem WHERE InvoiceNumber=?");
    QVariantList values{invNo};
    if (includeArchive) {
        // Only the columns named in lineColumns can be asked for here, since the outer SELECT sees
        // nothing else. UNION ALL is enough because archiving copies a line and deletes it in one
        // transaction, so a line stands in one of the tables and not in both.
        from = QStringLiteral("(SELECT %1 FROM InvoiceItem WHERE InvoiceNumber=? UNION ALL "
                              "SELECT %1 FROM InvoiceItemArchive WHERE InvoiceNumber=?) l")
                   .arg(lineColumns);
        values << invNo;
    }
    QSqlQuery sel = Db::exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + from +
                                 QStringLiteral(" ORDER BY MyNumber"),
                             values);
    if (showDBError(sel))
        return false;
    rows->clear();
    // Columns are counted by their commas, so an entry must not hold one itself:
    // UPPER(Description) is fine, while a function with two arguments would count as two columns.
    const int count = int(columns.count(QLatin1Char(','))) + 1;
    while (sel.next()) {
        QVariantList row;
        for (int i = 0; i < count; ++i)
            row << sel.value(i);
        rows->append(row);
    }
    return true;
}

// Fills *details with seven texts in a fixed order: name, postal address, shipping address, phone,
// cell, email, VAT number. An unknown account still gives true with seven empty texts, so callers
// may index without checking the size; false means that the read failed.
bool Utility::readClientDetails(const QVariant& acc, bool lowerEmail, QStringList* details)
{
    const QString columns =
        QStringLiteral("c.Name,c.PostalAddr,c.ShippingAddr,c.Phone,c.Cell,%1,c.VatNo")
            .arg(lowerEmail ? QStringLiteral("LOWER(c.Email)") : QStringLiteral("c.Email"));
    QSqlQuery client = Db::exec(
        QStringLiteral("SELECT %1 FROM Clients c WHERE c.AccountNumber=?").arg(columns), {acc});
    if (showDBError(client))
        return false;
    const bool found = client.next();
    details->clear();
    for (int i = 0; i < 7; ++i)
        details->append(found ? client.value(i).toString() : QString());
    return true;
}

void Utility::writeStoreLines(DocMarkup& doc)
{
    // Paired by index with lineNames, and the loop's 7 must match both.
    const QString* lines[] = {&ALINE1, &ALINE2, &ALINE3, &ALINE4, &ALINE5, &ALINE6, &ALINE7};
    static const char* const lineNames[] = {"aline1", "aline2", "aline3", "aline4",
                                            "aline5", "aline6", "aline7"};
    for (int i = 0; i < 7; ++i)
        doc.attr(lineNames[i], escapeXML(*lines[i], false));
}

// `takeOutChange` is the money the customer hands over, not the change; at 0 or less the change
// texts are left out. The ret pointers may be null, and they are written only at the end, so a
// failed build leaves the caller's values alone.
QString Utility::buildInvoice(int invNo, bool includeArchive, double takeOutChange,
                              double* retTotal, double* retTax1, double* retTax2, int* retAccount)
{
    // The positions inv[0] to inv[8] used below follow this column list; a new column belongs at
    // its end.
    QVariantList inv;
    if (!readInvoiceRow(invNo,
                        QStringLiteral("MyDate,Tax1,Tax2,AccountNumber,LOWER(Email),Info,TaxMode,"
                                       "RoundingUnit,IssuedTotal"),
                        &inv))
        return {};
    const QDateTime when = Db::toDateTime(inv[0]);
    const double rate1 = inv[1].toDouble();
    const double rate2 = inv[2].toDouble();
    // Priced as it was recorded, whatever the shop's settings are now.
    const DocumentTerms terms = DocumentTerms::of(*this, inv[1], inv[2], inv[6], inv[7]);
    const QVariant accValue = inv[3];
    const QString acc = accValue.toString();
    const QString invoiceEmail = inv[4].toString();
    const QString info = inv[5].toString();

    // A first issue commits its new number here, before the client and the lines are read. If one
    // of those reads fails, the number stays used and the next try takes a higher one.
    const int seq = includeArchive ? stampedSequence(invNo) : nextSequence(this, invNo);
    if (seq < 0)
        return {};

    QStringList client;
    if (!readClientDetails(accValue, true, &client))
        return {};
    const QString name = client[0];
    const QString vatNo = client[6];
    const QString postal = client[1];
    const QString shipping = client[2];
    const QString phone = client[3];
    const QString cell = client[4];
    const QString clientEmail = client[5];

    // On a cash account several tills share, what this till's sales owe:
    // another till's sale is not this customer's. An invoice issued now is
    // added below, even when its mark is in already.
    const double balBF = Payment::balance(acc.toInt(), *this, nullptr,
                                          {.receipt = 0, .invoice = includeArchive ? 0 : invNo});

    // The type follows the current salesMode and not the stored invoice, so whoever reprints must
    // first set the mode to the kind it was issued as, as printIssued() does.
    QString type;
    switch (salesMode) {
    case 0:
        type = name.startsWith(QLatin1String("TABLE")) ? QStringLiteral("InvoiceTable")
                                                       : QStringLiteral("Invoice");
        break;
    case 1:
        type = QStringLiteral("Quote");
        break;
    case 2:
        type = QStringLiteral("Return");
        break;
    default:
        break;
    }
    if (!terms.inclusive)
        type += QLatin1String("exc");

    // Stored texts and settings texts are escaped with this before they go into the markup; a new
    // attribute holding such text needs it too.
    auto esc = [this](const QString& s) { return escapeXML(s, false); };
    auto money = [this](double v) { return centsStr(Money::cents(v)); };
    const QDateTime printed = Env::current()->now();

    DocMarkup doc;
    doc.begin("head");
    doc.attr("type", type);
    doc.attr("printer", QStringLiteral("Invoice"));
    if (settings->readEntry(QStringLiteral("/InvoicePrinter/Mode")) == QLatin1String("logo"))
        doc.attr("logo", QStringLiteral("&lt;img src=PrintLogo&gt;"));
    doc.attr("number", invNo);
    doc.dates(when, false);
    doc.attr("acc", acc);
    // The label and the number are escaped as one text so the blank between them stays.
    doc.attr("client",
             esc(name) + (vatNo.isEmpty() ? QString()
                                          : QStringLiteral("\\n") + esc(tr("VAT No. ") + vatNo)));
    doc.attr("postal", esc(postal));
    doc.attr("info", esc(info));
    doc.attr("shipping", esc(shipping));
    doc.attr("phone", esc(phone));
    doc.attr("cell", esc(cell));
    // A reprint shows the address stored with the invoice, which completion set to the one it went
    // to; a first issue starts from the client's current address.
    doc.attr("email", esc(includeArchive ? invoiceEmail : clientEmail));
    writeStoreLines(doc);
    doc.attr("printtime", DocMarkup::time(printed.time()));
    doc.attr("printdate", DocMarkup::shortDate(printed.date()));
    doc.attr("sequence", seq);
    // Only a first issue asks to be printed at once, and only with the preview off; a reprint
    // carries no such request.
    if (!includeArchive &&
        settings->readEntry(QStringLiteral("/InvoicePrinter/Preview")) != QLatin1String("ON"))
        doc.attr("auto", QStringLiteral("print"));
    doc.end();

    QList<QVariantList> stored;
    if (!readInvoiceLines(
            invNo, includeArchive,
            QStringLiteral("Quantity,UPPER(Description),Price,Category,Discount,Tax1,"
                           "Tax2,SerialNo,MyDate,UnitOfMeasure,Department,Returnable,UnitPrice"),
            &stored))
        return {};
    std::vector<Line> rows;
    for (const QVariantList& v : std::as_const(stored)) {
        rows.push_back({v[0].toDouble(), v[1].toString(), v[2].toDouble(), v[3].toString(),
                        v[4].toDouble(), v[5].toString(), v[6].toString(), v[7].toString(),
                        Db::toDateTime(v[8]), v[9].toString(), v[10].toString(), v[11].toString(),
                        v[12].toDouble()});
    }

    // The document's figures, made once in whole cents: every line's tax
    // is its share of the document's, so the lines add up as printed.
    QList<Money::TaxLine> taxLines;
    // Notes lines carry no money: they are left out of the figures here and get no item below.
    for (const Line& l : rows) {
        if (l.category != QLatin1String("Notes"))
            taxLines.append({Money::cents(l.price), l.tax1 == QLatin1String("Y"),
                             l.tax2 == QLatin1String("Y")});
    }
    QList<Money::Taxes> shares;
    Money::Figures figures =
        Money::figures(taxLines, terms.rates, terms.inclusive, terms.unit, &shares);
    // Only a reprint looks for a booking. On a first issue the figures of the lines are what the
    // caller goes on to mark and post.
    if (includeArchive) {
        bool failed = false;
        const std::optional<Booked> booked = readBooked(this, invNo, inv[8], terms.unit, &failed);
        if (failed)
            return {};
        if (booked)
            holdBooked(&figures, *booked, terms.inclusive);
    }
    auto cents = [this](Money::Cents c) { return centsStr(c); };

    // `shares` has an entry for each line put into taxLines, not for each row, so this index moves
    // only past lines that are not Notes. Both loops must skip the same lines, or the taxes land
    // on the wrong items.
    qsizetype taxed = 0;
    for (const Line& l : rows) {
        if (l.category == QLatin1String("Notes"))
            continue;
        const Money::Taxes lineTax = shares.at(taxed++);
        const bool remarks = l.category == QLatin1String("Remarks");
        // A line priced at zero shows no amounts, and shows its quantity only when it is marked
        // returnable. A Remarks line shows no price even if one is stored.
        const bool priced = !remarks && l.price != 0;
        const bool counted = priced || l.returnable == QLatin1String("Y");
        const bool taxed1 = l.tax1 == QLatin1String("Y");
        const bool taxed2 = l.tax2 == QLatin1String("Y");

        QString description = esc(l.description);
        if (!l.serialNo.isEmpty())
            description += QStringLiteral("\\nSerial No: ") + esc(l.serialNo);
        // taxFlags marks the taxes a line is free of and itaxFlags those it bears, '*' for the
        // first tax and '#' for the second. With rate1 above 0 and rate2 at 0, a line with 'N' for
        // both gets "*" in taxFlags and nothing in itaxFlags; a tax without a rate is not flagged.
        QString taxFlags;
        QString itaxFlags;
        if (rate1 > 0 && l.tax1 == QLatin1String("N"))
            taxFlags += QLatin1Char('*');
        if (rate2 > 0 && l.tax2 == QLatin1String("N"))
            taxFlags += QLatin1Char('#');
        if (rate1 > 0 && taxed1)
            itaxFlags += QLatin1Char('*');
        if (rate2 > 0 && taxed2)
            itaxFlags += QLatin1Char('#');

        doc.begin("item");
        doc.attr("quantity", counted ? numStr(l.quantity, 3, false) : QString());
        doc.attr("iquantity", counted ? DocMarkup::wholePart(l.quantity) : QString());
        doc.attr("uom", remarks ? QString() : esc(l.uom));
        doc.attr("department", priced ? esc(l.department) : QString());
        doc.attr("description", description);
        doc.dates(l.when, true);
        doc.attr("price", priced ? money(l.price) : QString());
        // A priced line without a quantity has no unit price. The unit the
        // line was priced at where it is kept: a weighed line's amount is
        // rounded, and 20.49 / 0.125 is not the 163.88 it was sold at.
        const double unit = l.unitPrice != 0 ? l.unitPrice : l.price / l.quantity;
        // With a quantity of 0 and no kept unit price the division above has no finite result; the
        // quantity test here keeps it from being formatted.
        doc.attr("unitprice", priced && l.quantity != 0 ? money(unit) : QString());
        doc.attr("category", esc(l.category));
        doc.attr("discount", priced ? money(l.discount) : QString());
        doc.attr("tax1", cents(lineTax.tax1));
        doc.attr("tax2", cents(lineTax.tax2));
        doc.attr("taxflags", taxFlags);
        doc.attr("itaxflags", itaxFlags);
        doc.end();
    }

    const double total = Money::amount(figures.total);
    const double due = Money::amount(figures.due);
    // On a first issue balBF leaves this invoice out, so its due is added: 50.00 owed before and
    // 115.00 due now show 165.00. A reprint leaves no invoice out of the balance, so adding the
    // due could count it twice.
    const double out = includeArchive ? balBF : balBF + due;

    doc.begin("tail");
    // The rates are held as fractions: 0.15 is shown as 15 percent.
    doc.attr("tax1", money(rate1 * 100));
    doc.attr("tax1name", esc(Tax1Name));
    doc.attr("tax2", money(rate2 * 100));
    doc.attr("tax2name", esc(Tax2Name));
    // The tax as issued: the month's tax totals add these.
    doc.attr("tax1total", cents(figures.tax1));
    doc.attr("tax2total", cents(figures.tax2));
    // The rounding is held as what comes off the total, so its sign is turned for display: a total
    // of 115.03 due at 115.00 has a rounding of 3 cents and shows minus 3 cents.
    doc.attr("rounding", cents(-figures.rounding));
    doc.attr("subtotal", cents(figures.subtotal));
    doc.attr("total", cents(figures.total));
    doc.attr("outstanding", money(out));
    doc.attr("due", cents(figures.due));
    doc.attr("exctotal", cents(figures.excluding));
    doc.attr("exc1total", cents(figures.excluding1));
    doc.attr("exc2total", cents(figures.excluding2));
    doc.attr("invfoot1", esc(InvFooter1));
    doc.attr("invfoot2", esc(InvFooter2));
    doc.attr("cashier", esc(loginName));
    doc.dates(when, true);
    doc.attr("sequence", seq);
    doc.attr("number", invNo);
    doc.attr("acc", acc);
    doc.attr("client", esc(name));
    // The amount here is in whole cents, unlike the formatted ones around it: 115.00 due gives
    // amount=11500.
    if (salesMode == 0 || salesMode == 3)
        doc.bareAttr("snapinfo",
                     QStringLiteral("amount=%1&id=%2&strict=true").arg(figures.due).arg(invNo));
    // The change is counted from the rounded due and not from the total: 200.00 handed over for
    // 115.00 due gives 85.00.
    if (takeOutChange > 0) {
        doc.bareAttr("takeOutTendered", tr("Change for ") + money(takeOutChange));
        doc.bareAttr("takeOutChange",
                     tr("Change Amt ") + cents(Money::cents(takeOutChange) - figures.due));
    }
    doc.end();

    if (salesMode == 0)
        poleDisplay(tr("Total Due"), cents(figures.total));

    // The total handed back is the one before cash rounding. processInvoice() marks and posts the
    // invoice with it, and completeInvoice() works out the rounding again from the document's own
    // unit.
    if (retTotal)
        *retTotal = total;
    if (retTax1)
        *retTax1 = Money::amount(figures.tax1);
    if (retTax2)
        *retTax2 = Money::amount(figures.tax2);
    if (retAccount)
        *retAccount = accValue.toInt();
    return doc.finish();
}
