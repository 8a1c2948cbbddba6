#include "TaxTotalsDoc.h"

#include "Config.h"
#include "Db.h"
#include "DocMarkup.h"
#include "PeriodDoc.h"
#include "Utility.h"

#include <QSqlQuery>
#include <QStringList>

#include <cmath>

namespace {

// The payment kinds in the order of the Receipt columns' sums below.
const char* const payColumns[] = {"CashAmount", "CardAmount",   "ChequeAmount",
                                  "EFTAmount",  "CouponAmount", "BadDebtAmount"};
const char* const StdPayType[] = {
    QT_TRANSLATE_NOOP("Utility", "Cash"),   QT_TRANSLATE_NOOP("Utility", "C/Card"),
    QT_TRANSLATE_NOOP("Utility", "Cheque"), QT_TRANSLATE_NOOP("Utility", "EFT"),
    QT_TRANSLATE_NOOP("Utility", "Coupon"), QT_TRANSLATE_NOOP("Utility", "Bad Debit")};
const char* const ZeruzaPayType[] = {
    QT_TRANSLATE_NOOP("Utility", "Cash"),   QT_TRANSLATE_NOOP("Utility", "C/Card"),
    QT_TRANSLATE_NOOP("Utility", "Cheque"), QT_TRANSLATE_NOOP("Utility", "On Acc"),
    QT_TRANSLATE_NOOP("Utility", "Coupon"), QT_TRANSLATE_NOOP("Utility", "Bad Debit")};
constexpr int couponKind = 4;
constexpr int badDebtKind = 5;

struct TaxSplit
{
    double taxed1 = 0; // invtax1total
    double taxed2 = 0; // invtax2total
    double exempt = 0; // invexmtotal
    double tax1 = 0;
    double tax2 = 0;
    double total = 0;
};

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
    // the lines' flags; a credit note's negative prices take its tax off. A
    // document's taxes are linear in its prices, summed unrounded as the
    // document sums them; the range adds each document's tax as it was
    // issued, in whole cents, so it agrees with the documents and the
    // cash-ups.
    QSqlQuery q = Db::exec(
        QStringLiteral(
            "SELECT j.MyNumber, i.Tax1, i.Tax2, t.Tax1, t.Tax2, SUM(t.Price) FROM %1 j "
            "JOIN %2 t ON t.InvoiceNumber=j.MyNumber "
            "LEFT JOIN Invoice i ON i.MyNumber=j.MyNumber WHERE j.Description IN ('I','RF') "
            "GROUP BY j.MyNumber, i.Tax1, i.Tax2, t.Tax1, t.Tax2 ORDER BY j.MyNumber")
            .arg(j, u.tempTable));
    if (u.showDBError(q))
        return std::nullopt;
    const bool inclusive = u.getTaxMode() == Utility::Inclusive;
    TaxSplit split;
    QVariant invoice;
    double invoiceTax1 = 0, invoiceTax2 = 0;
    auto issue = [&] {
        split.tax1 += Utility::roundCents(invoiceTax1);
        split.tax2 += Utility::roundCents(invoiceTax2);
        invoiceTax1 = invoiceTax2 = 0;
    };
    while (q.next()) {
        if (q.value(0) != invoice) {
            issue();
            invoice = q.value(0);
        }
        const double rate1 = q.value(1).toDouble();
        const double rate2 = q.value(2).toDouble();
        const bool has1 = isSet(q.value(3));
        const bool has2 = isSet(q.value(4));
        const double prices = q.value(5).toDouble();
        // Inclusive prices hold their taxes: the net is taxed at each rate.
        const double net =
            inclusive ? prices / (1 + (has1 ? rate1 : 0) + (has2 ? rate2 : 0)) : prices;
        split.total += prices;
        if (has1) {
            split.taxed1 += prices;
            invoiceTax1 += net * rate1;
        }
        if (has2) {
            split.taxed2 += prices;
            invoiceTax2 += net * rate2;
        }
        if (!has1 && !has2)
            split.exempt += prices;
    }
    issue();
    if (!inclusive)
        split.total += split.tax1 + split.tax2;

    // Every receipt posted in the range, by payment kind.
    QStringList sums;
    for (const char* column : payColumns)
        sums << QStringLiteral("SUM(r.%1)").arg(QLatin1String(column));
    q = Db::exec(QStringLiteral("SELECT %1 FROM Receipt r, %2 j "
                                "WHERE j.MyNumber=r.MyNumber AND j.Description='R'")
                     .arg(sums.join(QStringLiteral(", ")), j));
    if (u.showDBError(q))
        return std::nullopt;
    double kinds[6] = {0, 0, 0, 0, 0, 0};
    double received = 0;
    while (q.next())
        for (int k = 0; k < 6; ++k) {
            kinds[k] += q.value(k).toDouble();
            received += q.value(k).toDouble();
        }

    DocMarkup doc;
    const QString tax1Name = period.esc(u.getTax1Name());
    const QString tax2Name = period.esc(u.getTax2Name());
    const QString tax1 = period.money(split.tax1), tax2 = period.money(split.tax2);
    period.openHead(doc, "monthend3");
    doc.attr("tax1name", tax1Name);
    doc.attr("tax2name", tax2Name);
    doc.attr("date", period.today());
    doc.attr("invtax1total", period.money(split.taxed1));
    doc.attr("invtax2total", period.money(split.taxed2));
    doc.attr("invexmtotal", period.money(split.exempt));
    doc.attr("tax1total", tax1);
    doc.attr("tax2total", tax2);
    doc.attr("total", period.money(split.total));
    doc.attr("auto", QStringLiteral("no"));
    doc.attr("printtime", period.printTime());
    doc.attr("printdate", period.today());
    doc.end();

    const bool zeruza = settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"));
    const char* const* captions = zeruza ? ZeruzaPayType : StdPayType;
    for (int k = 0; k < 6; ++k) {
        // A kind that took nothing in has no item.
        if (std::abs(kinds[k]) < 0.005)
            continue;
        doc.begin("item");
        doc.attr("description", period.esc(Utility::tr(captions[k])));
        doc.attr("value", period.money(kinds[k]));
        doc.attr("percent", period.money(PeriodDoc::percent(kinds[k], received)));
        doc.end();
    }

    const double coupons = kinds[couponKind], badDebts = kinds[badDebtKind];
    const double total = received - coupons - badDebts - interest;
    doc.begin("tail");
    doc.attr("rectotal", period.money(received));
    doc.attr("disctotal", period.money(-coupons));
    doc.attr("badtotal", period.money(-badDebts));
    doc.attr("inttotal", period.money(-interest));
    doc.attr("total", period.money(total));
    doc.attr("income", period.money(total - split.tax1 - split.tax2));
    doc.attr("tax1total", tax1);
    doc.attr("tax2total", tax2);
    doc.attr("tax1name", tax1Name);
    doc.attr("tax2name", tax2Name);
    doc.end();
    return doc.finish();
}
