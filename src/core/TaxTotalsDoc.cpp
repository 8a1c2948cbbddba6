/*
 * Builds the markup of the tax totals for a period in two passes over the database. The first
 * walks the posted invoice and credit note lines document by document and gathers prices and taxes
 * in a TaxSplit; the second sums the receipts by payment kind. Both read the period's temporary
 * tables, which must be filled beforehand. The head then shows the tax split, one item follows for
 * each kind with an amount, and the tail takes the receipts down to an income. Sums are kept in
 * whole cents until they are printed.
 */
#include "TaxTotalsDoc.h"

#include "Config.h"
#include "Db.h"
#include "DocumentTerms.h"
#include "DocMarkup.h"
#include "PeriodDoc.h"
#include "Utility.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// The payment kinds in the order of the Receipt columns' sums below.
const char* const payColumns[] = {"CashAmount", "CardAmount",   "ChequeAmount",
                                  "EFTAmount",  "CouponAmount", "BadDebtAmount"};
const char* const StdPayType[] = {
    QT_TRANSLATE_NOOP("Utility", "Cash"),   QT_TRANSLATE_NOOP("Utility", "C/Card"),
    QT_TRANSLATE_NOOP("Utility", "Cheque"), QT_TRANSLATE_NOOP("Utility", "EFT"),
    QT_TRANSLATE_NOOP("Utility", "Coupon"), QT_TRANSLATE_NOOP("Utility", "Bad Debit")};
// Differs from the standard captions only at index 3, where the EFT column is shown as "On Acc".
// Both lists must keep the order of payColumns, since one index serves all three.
const char* const ZeruzaPayType[] = {
    QT_TRANSLATE_NOOP("Utility", "Cash"),   QT_TRANSLATE_NOOP("Utility", "C/Card"),
    QT_TRANSLATE_NOOP("Utility", "Cheque"), QT_TRANSLATE_NOOP("Utility", "On Acc"),
    QT_TRANSLATE_NOOP("Utility", "Coupon"), QT_TRANSLATE_NOOP("Utility", "Bad Debit")};
// Positions in payColumns, used to take these two kinds out of the receipts in the tail;
// reordering the columns means changing them too.
constexpr int couponKind = 4;
constexpr int badDebtKind = 5;

// A line with both flags counts in taxed1 and in taxed2 but once in total, so the two taxed sums
// and the exempt one need not add up to the total.
struct TaxSplit
{
    Money::Cents taxed1 = 0; // invtax1total
    Money::Cents taxed2 = 0; // invtax2total
    Money::Cents exempt = 0; // invexmtotal
    Money::Cents tax1 = 0;
    Money::Cents tax2 = 0;
    Money::Cents total = 0;
};

// A NULL flag reads as an empty string and so counts as not set.
bool isSet(const QVariant& flag)
{
    return flag.toString() == QLatin1String("Y");
}

} // namespace

std::optional<QString> TaxTotalsDoc::build(PeriodDoc& period, double interest)
{
    Utility& u = period.u;
    const QString j = u.tempJTable;

    // The lines of every sales invoice and credit note posted in the range,
    // summed by document, its stored rates (none without an Invoice row) and
    // the lines' flags; a credit note's negative prices take its tax off.
    // Each document's taxes are those it printed, rounded once on it; the
    // range adds them in whole cents, so it agrees with the documents and
    // the cash-ups.
    QSqlQuery q = Db::exec(
        QStringLiteral(
            "SELECT j.MyNumber, %3, t.Tax1, t.Tax2, SUM(t.Price) FROM %1 j "
            "JOIN %2 t ON t.InvoiceNumber=j.MyNumber "
            "LEFT JOIN Invoice i ON i.MyNumber=j.MyNumber WHERE j.Description IN ('I','RF') "
            "GROUP BY j.MyNumber, i.Tax1, i.Tax2, i.TaxMode, i.RoundingUnit, t.Tax1, t.Tax2 "
            "ORDER BY j.MyNumber")
            .arg(j, u.tempTable, DocumentTerms::columns(QStringLiteral("i"))));
    if (u.showDBError(q))
        return std::nullopt;
    // The rows hold the document number at 0, the terms from 1 to 4, the line's two flags at 5 and
    // 6 and the summed price at 7. A change in what DocumentTerms::columns selects would shift the
    // last three.
    TaxSplit split;
    QVariant invoice;
    DocumentTerms terms;
    QList<Money::TaxLine> lines;
    // Exclusive prices have the document's taxes added to its total.
    auto issue = [&] {
        // Closes one document. With exclusive prices of 10000 cents and taxes of 1500, the total
        // grows from 10000 to 11500; with inclusive prices it stays at 10000, as the tax is
        // already inside.
        const Money::Taxes t = Money::taxes(lines, terms.rates, terms.inclusive);
        split.tax1 += t.tax1;
        split.tax2 += t.tax2;
        if (!terms.inclusive)
            split.total += t.tax1 + t.tax2;
        lines.clear();
    };
    while (q.next()) {
        // Works because the rows are ordered by document number. The previous document must be
        // closed before its terms are replaced, or its lines would be taxed at the next one's
        // rates. The first row also lands here, with no lines gathered yet.
        if (q.value(0) != invoice) {
            issue();
            invoice = q.value(0);
            terms = DocumentTerms::of(u, q, 1);
        }
        const bool has1 = isSet(q.value(5));
        const bool has2 = isSet(q.value(6));
        const Money::Cents prices = Money::cents(q.value(7).toDouble());
        lines.append({prices, has1, has2});
        split.total += prices;
        if (has1)
            split.taxed1 += prices;
        if (has2)
            split.taxed2 += prices;
        if (!has1 && !has2)
            split.exempt += prices;
    }
    // No further row announces the end of the last document, so it is closed here.
    issue();

    // Every receipt posted in the range, by payment kind.
    QStringList sums;
    for (const char* column : payColumns)
        sums << QStringLiteral("SUM(r.%1)").arg(QLatin1String(column));
    // Sums without a GROUP BY give one row even when no receipt matches; its values are then NULL
    // and read as 0.
    q = Db::exec(QStringLiteral("SELECT %1 FROM Receipt r, %2 j "
                                "WHERE j.MyNumber=r.MyNumber AND j.Description='R'")
                     .arg(sums.join(QStringLiteral(", ")), j));
    if (u.showDBError(q))
        return std::nullopt;
    Money::Cents kinds[6] = {0, 0, 0, 0, 0, 0};
    Money::Cents received = 0;
    while (q.next())
        for (int k = 0; k < 6; ++k) {
            // Each kind is rounded to cents before it is added, so the total received is exactly
            // the sum of the kinds.
            kinds[k] += Money::cents(q.value(k).toDouble());
            received += Money::cents(q.value(k).toDouble());
        }

    DocMarkup doc;
    const QString tax1Name = period.esc(u.getTax1Name());
    const QString tax2Name = period.esc(u.getTax2Name());
    auto money = [&u](Money::Cents c) { return u.centsStr(c); };
    // Formatted once and used in both the head and the tail, so the two show the same figures.
    const QString tax1 = money(split.tax1), tax2 = money(split.tax2);
    period.openHead(doc, "monthend3");
    doc.attr("tax1name", tax1Name);
    doc.attr("tax2name", tax2Name);
    doc.attr("date", period.today());
    doc.attr("invtax1total", money(split.taxed1));
    doc.attr("invtax2total", money(split.taxed2));
    doc.attr("invexmtotal", money(split.exempt));
    doc.attr("tax1total", tax1);
    doc.attr("tax2total", tax2);
    doc.attr("total", money(split.total));
    doc.attr("auto", QStringLiteral("no"));
    doc.attr("printtime", period.printTime());
    doc.attr("printdate", period.today());
    doc.end();

    const bool zeruza = settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"));
    const char* const* captions = zeruza ? ZeruzaPayType : StdPayType;
    for (int k = 0; k < 6; ++k) {
        // A kind that took nothing in has no item.
        if (kinds[k] == 0)
            continue;
        doc.begin("item");
        doc.attr("description", period.esc(Utility::tr(captions[k])));
        doc.attr("value", money(kinds[k]));
        // The share is of everything received, coupons and bad debts included, not of the reduced
        // total in the tail.
        doc.attr("percent", period.money(PeriodDoc::percent(Money::amount(kinds[k]),
                                                            Money::amount(received))));
        doc.end();
    }

    const Money::Cents coupons = kinds[couponKind], badDebts = kinds[badDebtKind];
    const Money::Cents charged = Money::cents(interest);
    // For example, 100000 cents received less 5000 in coupons, 2000 in bad debts and 1000 in
    // interest leaves 92000. With 12000 of tax in the range, the income below is 80000.
    const Money::Cents total = received - coupons - badDebts - charged;
    doc.begin("tail");
    doc.attr("rectotal", money(received));
    // The deductions are printed with their sign turned, so that the tail reads as a sum down to
    // its total.
    doc.attr("disctotal", money(-coupons));
    doc.attr("badtotal", money(-badDebts));
    doc.attr("inttotal", money(-charged));
    doc.attr("total", money(total));
    doc.attr("income", money(total - split.tax1 - split.tax2));
    doc.attr("tax1total", tax1);
    doc.attr("tax2total", tax2);
    doc.attr("tax1name", tax1Name);
    doc.attr("tax2name", tax2Name);
    doc.end();
    return doc.finish();
}
