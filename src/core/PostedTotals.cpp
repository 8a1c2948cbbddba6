/*
 * Adds up totals and taxes for a list of documents with one query grouped by document. Each row
 * brings a document's terms, its total and its line sums by tax flag; its taxes are worked out
 * from these before being added in cents.
 */
#include "PostedTotals.h"

#include "Db.h"
#include "DocumentTerms.h"
#include "Payment.h"
#include "Utility.h"

#include <QSqlQuery>
#include <QStringList>

namespace PostedTotals {

bool of(Utility& u, const QList<int>& numbers, Sums* sums)
{
    *sums = Sums();
    // With no numbers the lists would read "IN ()", which many engines reject; the sums stay zero.
    if (numbers.isEmpty())
        return true;
    const QString in = QStringList(numbers.size(), QStringLiteral("?")).join(QLatin1Char(','));
    // A document's line amounts added up by their tax flags; notes carry
    // no amount.
    const QString lines = QStringLiteral(
        "SELECT InvoiceNumber, Price, Tax1, Tax2 FROM %1 WHERE InvoiceNumber IN (%2) AND "
        "(Category IS NULL OR Category<>'Notes')");
    // The LEFT JOINs keep a document without lines, and UNION ALL keeps equal lines that UNION
    // would merge.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT %5, CASE WHEN %1 THEN v.IssuedTotal ELSE j.Amount END, %6 "
                       "FROM Invoice v LEFT JOIN Journal j ON j.MyNumber=v.MyNumber AND "
                       "j.Description IN ('I','RF') LEFT JOIN (%2 UNION ALL %3) l ON "
                       "l.InvoiceNumber=v.MyNumber WHERE v.MyNumber IN (%4) "
                       "GROUP BY v.MyNumber, v.Tax1, v.Tax2, v.TaxMode, v.RoundingUnit, v.Status, "
                       "v.IssuedAs, v.IssuedTotal, j.Amount")
            .arg(Payment::saleWaits(QStringLiteral("v")),
                 lines.arg(QStringLiteral("InvoiceItem"), in),
                 lines.arg(QStringLiteral("InvoiceItemArchive"), in), in,
                 DocumentTerms::columns(QStringLiteral("v")),
                 DocumentTerms::flagSums(QStringLiteral("l."))),
        [&numbers] {
            // The marks stand three times in the statement, so two numbers bind six values.
            QVariantList values;
            for (int pass = 0; pass < 3; ++pass)
                for (int n : numbers)
                    values << n;
            return values;
        }());
    if (u.showDBError(q))
        return false;
    // The total is column 4 and the flag sums start at 5: the SELECT order must match.
    while (q.next()) {
        sums->total += Money::cents(q.value(4).toDouble());
        const Money::Taxes t = DocumentTerms::of(u, q, 0).taxesOfSums(q, 5);
        sums->tax += t.tax1 + t.tax2;
    }
    return true;
}

} // namespace PostedTotals
