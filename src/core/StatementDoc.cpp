/*
 * Builds the statement of one client in two stages that share the object's sums. readSums totals
 * the Journal per age and takes in the documents not booked yet; markup then writes the head, the
 * balance brought forward, a block per posting and the tail from those sums. So readSums has to
 * succeed before markup or pastLimit is asked, or the totals and the waiting documents are those
 * of an object still at 0. Receipts are held as negative amounts, which is why they are added to
 * the charges and not taken off. What is owed for a posting is its amount less its rounding.
 */
#include "StatementDoc.h"

#include "AccountDocs.h"
#include "Db.h"
#include "DocMarkup.h"
#include "DocumentTerms.h"
#include "Money.h"
#include "Payment.h"
#include "QuantityText.h"
#include "Utility.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// A NULL sum, as SQL gives when no row matched, converts to 0.
qint64 cents(const QVariant& sum)
{
    return Money::cents(sum.toDouble());
}

// The very start of the day, so a test MyDate<? leaves out the day itself and takes everything
// before it.
QString at(const QDate& day)
{
    return Db::dateTimeText(day.startOfDay());
}

} // namespace

StatementDoc::StatementDoc(Utility& u, int acc, const QDateTime& now, int limitDays)
    : u(u), acc(acc), now(now), limitDays(limitDays)
{
}

QString StatementDoc::money(qint64 cents)
{
    return u.centsStr(cents);
}

// Takes units of money where the other overload takes cents: 12.5 here and 1250 there give the
// same text. A plain int converts to either equally well and does not compile, so invoiceBlock
// passes 0.0.
QString StatementDoc::money(double v)
{
    return u.centsStr(Money::cents(v));
}

// Escaping also trims the text, so spaces that must survive are joined on after it, as in the
// receipt and invoice numbers.
QString StatementDoc::esc(const QString& s)
{
    return u.escapeXML(s, false);
}

bool StatementDoc::readSums()
{
    // The ages are calendar months, not counted days, and addMonths falls back to the last day of
    // a shorter month: on 31 July the 30-day cut-off is 30 June. Only the statement limit is
    // counted in days.
    const QDate today = now.date();
    // What is owed before a date counts every posting but receipts; all the
    // receipts, of any date, are set against it.
    const QString before = QStringLiteral(
        "SUM(CASE WHEN Description<>'R' AND MyDate<? THEN Amount-Rounding ELSE 0 END),");
    // The placeholders are bound in the order of the text: the five cut-offs from oldest to limit,
    // the start of last month, then the account. A column added here shifts both the bindings and
    // the value indexes below.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT SUM(CASE WHEN Description='R' THEN Amount-Rounding ELSE 0 END),"
                       "SUM(CASE WHEN Description<>'R' THEN Amount-Rounding ELSE 0 END),") +
            before.repeated(5) +
            QStringLiteral("SUM(CASE WHEN MyDate<? THEN Amount-Rounding ELSE 0 END) FROM Journal "
                           "WHERE AccountNumber=? AND Description NOT IN ('VR','VI','Q')"),
        {at(today.addMonths(-4)), at(today.addMonths(-3)), at(today.addMonths(-2)),
         at(today.addMonths(-1)), at(today.addDays(-limitDays)),
         at(QDate(today.year(), today.month(), 1).addMonths(-1)), acc});
    if (u.showDBError(q))
        return false;
    // Owed before each cut-off: 120, 90, 60 and 30 days.
    qint64 owedBefore[4] = {};
    // An aggregate without GROUP BY gives one row even for an account that has no postings.
    if (q.next()) {
        receipts = cents(q.value(0));
        charges = cents(q.value(1));
        for (int i = 0; i < 4; ++i)
            owedBefore[i] = cents(q.value(2 + i));
        owedBeforeLimit = cents(q.value(6));
        // Unlike the cut-off sums this one includes receipts, but just those dated before its
        // bound: on 15 March that is everything before 1 February, where the list in markup
        // begins.
        broughtForward = cents(q.value(7));
    }
    q.finish();
    // Adds to receipts and charges, so it runs after both were set and before the buckets are
    // worked out. Waiting receipts thus pay off old debt, while waiting sales enter charges alone
    // and end up in the current amount whatever their date.
    if (!readWaiting())
        return false;
    // Receipts settle the oldest debt first. With 100.00 owed before the 120-day cut-off, 150.00
    // before the 90-day one and receipts of -120.00, the first gives 0 and the second 30.00: the
    // 20.00 left over has reduced the newer debt. The floor at 0 keeps a surplus from showing as a
    // negative age.
    auto owed = [this, &owedBefore](int bucket) {
        return std::max<qint64>(0, owedBefore[bucket] + receipts);
    };
    // Each cut-off sum includes the older ones, so the buckets already found are taken off to
    // leave the part of this age alone.
    days120 = owed(0);
    days90 = owed(1) - days120;
    days60 = owed(2) - (days120 + days90);
    days30 = owed(3) - (days120 + days90 + days60);
    // Not floored: a negative result means the receipts cover all that was owed before the limit,
    // and pastLimit tests for more than 0.
    owedBeforeLimit += receipts;
    return true;
}

// Both halves of the UNION must have the same number of columns: the constants 0, 0, 'I', 0 in the
// receipt half stand in for the terms columns of a sale, and have to follow any change to
// DocumentTerms::columns. The receipt total is negated to match the sign receipts have in the
// Journal.
bool StatementDoc::readWaiting()
{
    // As Payment::balance counts them: the sales issued on any till whose
    // booking waits, owed as they will be posted, and the receipts issued
    // and not booked yet.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT v.MyDate, v.IssuedAs, v.MyNumber, v.IssuedTotal, %3 "
                       "FROM Invoice v WHERE %1 UNION ALL SELECT r.MyDate, 'R', r.MyNumber, "
                       "0-(r.CashAmount+r.CardAmount+r.ChequeAmount+r.CouponAmount+r.EFTAmount+"
                       "r.BadDebtAmount), 0, 0, 'I', 0 FROM Receipt r WHERE r.AccountNumber=? "
                       "AND %2 ORDER BY 1, 3")
            .arg(Payment::waitingOn(QStringLiteral("v")),
                 Payment::notBookedYet(QStringLiteral("r")),
                 DocumentTerms::columns(QStringLiteral("v"))),
        {acc, acc});
    if (u.showDBError(q))
        return false;
    // Emptied first, so that a second call does not list a document twice.
    waiting.clear();
    while (q.next()) {
        const QString code = q.value(1).toString();
        const bool receipt = code == QLatin1String("R");
        const qint64 amount = cents(q.value(3));
        // A sale owes what its till will post: rounded by its own unit.
        const DocumentTerms terms = DocumentTerms::of(u, q, 4);
        const qint64 owed = receipt ? amount : amount - Money::cashRounding(amount, terms.unit);
        // The rounding is stored as amount less owed, so that amount less rounding gives back what
        // is owed, as for a booked posting: a sale of 1003 cents owed as 1005 keeps a rounding of
        // -2. A receipt gets 0.
        waiting.append({q.value(0), code, q.value(2).toString(), amount, amount - owed, terms});
        (receipt ? receipts : charges) += owed;
    }
    return true;
}

std::optional<QString> StatementDoc::markup(const QString& autoValue, bool handOver)
{
    AccountDocs account(u, acc, now);
    if (!account.readClient())
        return std::nullopt;

    DocMarkup doc;
    account.head(doc, QStringLiteral("statement"), autoValue);
    doc.end();

    doc.begin("item");
    doc.attr("description", esc(Utility::tr("Balance B/F")));
    doc.attr("date", DocMarkup::shortDate(now.date()));
    doc.attr("total", money(broughtForward));
    doc.end();

    // This and last month's postings, with the terms of their invoices.
    const QDate today = now.date();
    // The join finds terms for invoices and refunds alone; other codes get NULL columns. The codes
    // left out have to be the same as in readSums, or the lines would not agree with the totals.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT j.MyDate,j.Description,j.MyNumber,j.Amount,j.Rounding,%1 "
                       "FROM Journal j LEFT JOIN Invoice i ON i.MyNumber=j.MyNumber AND "
                       "j.Description IN ('I','RF') WHERE j.AccountNumber=? AND j.MyDate>=? AND "
                       "j.MyDate<? AND j.Description NOT IN ('VR','VI','Q') "
                       "ORDER BY j.MyDate,j.MyNumber")
            .arg(DocumentTerms::columns(QStringLiteral("i"))),
        {acc, Db::monthRange(today.addMonths(-1)).from, Db::monthRange(today).to});
    QList<Posting> postings;
    // After a failed listing the document goes on with the waiting documents and with the totals
    // readSums found.
    if (!u.showDBError(q)) {
        while (q.next())
            postings.append({q.value(0), q.value(1).toString(), q.value(2).toString(),
                             cents(q.value(3)), cents(q.value(4)), DocumentTerms::of(u, q, 5)});
    }
    q.finish();
    postings += waiting;

    for (const Posting& p : std::as_const(postings)) {
        // Interest and receipts are complete in one line. Every other code is written as a
        // document with lines of its own.
        if (p.code == QLatin1String("IA") || p.code == QLatin1String("R")) {
            doc.begin("item");
            doc.attr("description",
                     p.code == QLatin1String("IA")
                         ? esc(Utility::tr("INTREST ON ARREARS"))
                         : esc(Utility::tr("Receipt")) + QStringLiteral("  ") + esc(p.number));
            doc.attr("date", esc(AccountDocs::isoDate(p.date)));
            doc.attr("amount", money(p.amount - p.rounding));
            doc.end();
        } else if (!invoiceBlock(doc, p)) {
            return std::nullopt;
        }
    }

    doc.begin("tail");
    doc.attr("total", money(charges + receipts));
    // What remains after the four buckets, so that the five figures add up to the total. Charges
    // of 200.00, receipts of -120.00 and buckets of 30.00 and 30.00 leave 20.00 current of 80.00.
    // It is negative when the client is in credit: 50.00 less 80.00 gives -30.00.
    doc.attr("current", money(charges - days120 - days90 - days60 - days30 + receipts));
    doc.attr("day120", money(days120));
    doc.attr("day90", money(days90));
    doc.attr("day60", money(days60));
    doc.attr("day30", money(days30));
    doc.attr("statefoot1", esc(u.StatementFooter1));
    doc.attr("statefoot2", esc(u.StatementFooter2));
    doc.attr("statefoot3", esc(u.StatementFooter3));
    doc.attr("handed", handOver ? esc(u.HandFoot) : QString());
    doc.end();
    return doc.finish();
}

// Writes a heading, the lines, then rounding and added taxes where there are some, and a total. On
// false the heading is already in doc, so the caller has to drop the whole document.
bool StatementDoc::invoiceBlock(DocMarkup& doc, const Posting& p)
{
    const bool invoice = p.code == QLatin1String("I");
    const QString date = esc(AccountDocs::isoDate(p.date));
    const QString number = QStringLiteral("  #") + esc(p.number);

    doc.begin("item");
    doc.attr("bgcolor", u.BlueBg);
    doc.attr("description",
             esc(invoice ? Utility::tr("Invoice") : Utility::tr(qPrintable(p.code))) + number);
    doc.attr("date", date);
    doc.end();

    QList<QVariantList> lines;
    // The indexes l[0] to l[11] below follow the order of this column list; put a new column at
    // the end.
    if (!u.readInvoiceLines(
            p.number.toInt(), true,
            QStringLiteral("Quantity,UPPER(Description),Price,Category,Discount,Tax1,Tax2,"
                           "SerialNo,MyDate,UnitOfMeasure,Department,Returnable"),
            &lines))
        return false;

    QList<Money::TaxLine> taxed;
    for (const QVariantList& l : std::as_const(lines)) {
        const double quantity = l[0].toDouble();
        const double price = l[2].toDouble();
        const QString category = l[3].toString();
        if (category == QLatin1String("Notes"))
            continue;
        const bool remarks = category == QLatin1String("Remarks");
        // A line priced at zero shows no amount, but still shows its quantity when it is
        // returnable.
        const bool priced = !remarks && Money::cents(price) != 0;
        const bool counted = priced || l[11].toString() == QLatin1String("Y");
        const bool taxed1 = l[5].toString() == QLatin1String("Y");
        const bool taxed2 = l[6].toString() == QLatin1String("Y");
        // Each line except Notes counts for the tax, whether or not it shows an amount.
        taxed.append({Money::cents(price), taxed1, taxed2});

        // A taxed line puts its mark in itaxflags, an untaxed one in taxflags. With tax 1 alone in
        // force, a taxed line gives "*" and nothing, an untaxed one nothing and "*".
        QString taxFlags;
        QString itaxFlags;
        if (p.terms.rates.tax1 > 0)
            (taxed1 ? itaxFlags : taxFlags) += QLatin1Char('*');
        if (p.terms.rates.tax2 > 0)
            (taxed2 ? itaxFlags : taxFlags) += QLatin1Char('#');

        QString description = esc(l[1].toString());
        // The backslash and the n go out as two characters, not as a line break, and are joined on
        // unescaped.
        if (!l[7].toString().isEmpty())
            description += QStringLiteral("\\nSerial No: ") + esc(l[7].toString());

        doc.begin("item");
        doc.attr("quantity", counted ? quantityText(u, quantity, 3, true) : QString());
        doc.attr("iquantity", counted ? DocMarkup::wholePart(quantity) : QString());
        doc.attr("uom", remarks ? QString() : esc(l[9].toString()));
        doc.attr("department", priced ? esc(l[10].toString()) : QString());
        doc.attr("description", description);
        doc.dates(Db::toDateTime(l[8]), true);
        // Price is that of the whole line: 3 pieces at 30.00 show the amount 30.00 and the unit
        // price 10.00.
        doc.attr("amount", priced ? money(price) : QString());
        // A priced line without a quantity has no unit price.
        doc.attr("unitprice", priced && quantity != 0 ? money(price / quantity) : QString());
        doc.attr("category", esc(category));
        doc.attr("discount", priced ? money(l[4].toDouble()) : QString());
        doc.attr("tax1", money(0.0));
        doc.attr("tax2", money(0.0));
        doc.attr("taxflags", taxFlags);
        doc.attr("itaxflags", itaxFlags);
        doc.end();
    }

    // As the document printed and posted it: its rounding as posted, its
    // taxes at its own rates and in its own mode, whatever the shop's
    // settings are now.
    if (p.rounding != 0) {
        doc.begin("item");
        doc.attr("bgcolor", u.BlueBg);
        doc.attr("description", QStringLiteral("Rounding"));
        doc.attr("date", date);
        // The sign is turned because the rounding is subtracted from the amount: -2 on 1003 shows
        // as 2 cents added, and the total below as 1005.
        doc.attr("amount", DocMarkup::fixed(-p.rounding));
        doc.end();
    }
    // Taxes charged on top of the prices.
    if (!p.terms.inclusive) {
        const Money::Taxes t = Money::taxes(taxed, p.terms.rates, false);
        const std::pair<qint64, QString> taxes[] = {{t.tax1, u.getTax1Name()},
                                                    {t.tax2, u.getTax2Name()}};
        for (const auto& [tax, name] : taxes) {
            if (tax == 0)
                continue;
            doc.begin("item");
            doc.attr("bgcolor", u.BlueBg);
            doc.attr("description", esc(name));
            doc.attr("date", date);
            doc.attr("amount", DocMarkup::fixed(tax));
            doc.end();
        }
    }

    const QString kind = invoice                         ? Utility::tr("Invoice")
                         : p.code == QLatin1String("RF") ? Utility::tr("Return")
                                                         : esc(Utility::tr(qPrintable(p.code)));
    doc.begin("item");
    doc.attr("bgcolor", u.RedBg);
    doc.attr("description", Utility::tr("Total for ") + kind + number);
    doc.attr("date", date);
    doc.attr("amount", money(p.amount - p.rounding));
    doc.end();
    return true;
}
