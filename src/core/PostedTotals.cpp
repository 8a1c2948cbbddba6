#include "PostedTotals.h"

#include "Db.h"
#include "Payment.h"
#include "Utility.h"

#include <QSqlQuery>
#include <QStringList>

namespace PostedTotals {

bool of(Utility& u, const QList<int>& numbers, Sums* sums)
{
    *sums = Sums();
    if (numbers.isEmpty())
        return true;
    const QString in = QStringList(numbers.size(), QStringLiteral("?")).join(QLatin1Char(','));
    // A document's line amounts added up by their tax flags, as
    // Money::taxesOfSums takes them; notes carry no amount.
    const QString lines = QStringLiteral(
        "SELECT InvoiceNumber, Price, Tax1, Tax2 FROM %1 WHERE InvoiceNumber IN (%2) AND "
        "(Category IS NULL OR Category<>'Notes')");
    QSqlQuery q = Db::exec(
        QStringLiteral(
            "SELECT v.Tax1, v.Tax2, CASE WHEN %1 THEN v.IssuedTotal ELSE j.Amount END, "
            "SUM(CASE WHEN l.Tax1='Y' THEN (CASE WHEN l.Tax2='Y' THEN 0 ELSE l.Price END) "
            "ELSE 0 END), "
            "SUM(CASE WHEN l.Tax2='Y' THEN (CASE WHEN l.Tax1='Y' THEN 0 ELSE l.Price END) "
            "ELSE 0 END), "
            "SUM(CASE WHEN l.Tax1='Y' THEN (CASE WHEN l.Tax2='Y' THEN l.Price ELSE 0 END) "
            "ELSE 0 END) "
            "FROM Invoice v LEFT JOIN Journal j ON j.MyNumber=v.MyNumber AND "
            "j.Description IN ('I','RF') LEFT JOIN (%2 UNION ALL %3) l ON "
            "l.InvoiceNumber=v.MyNumber WHERE v.MyNumber IN (%4) "
            "GROUP BY v.MyNumber, v.Tax1, v.Tax2, v.Status, v.IssuedAs, v.IssuedTotal, j.Amount")
            .arg(Payment::saleWaits(QStringLiteral("v")),
                 lines.arg(QStringLiteral("InvoiceItem"), in),
                 lines.arg(QStringLiteral("InvoiceItemArchive"), in), in),
        [&numbers] {
            QVariantList values;
            for (int pass = 0; pass < 3; ++pass)
                for (int n : numbers)
                    values << n;
            return values;
        }());
    if (u.showDBError(q))
        return false;
    const bool inclusive = u.getTaxMode() == Utility::Inclusive;
    while (q.next()) {
        sums->total += Money::cents(q.value(2).toDouble());
        const Money::Taxes t = Money::taxesOfSums(
            q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
            Money::Rates::of(q.value(0).toDouble(), q.value(1).toDouble()), inclusive);
        sums->tax += t.tax1 + t.tax2;
    }
    return true;
}

} // namespace PostedTotals
