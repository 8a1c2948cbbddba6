/*
 * Reads the tax and rounding terms stored in an invoice's row and works its taxes out of price
 * sums made in SQL. columns() and flagSums() each fix the order of a select list which of() and
 * taxesOfSums() then read by position, so each pair has to change together.
 */
#include "DocumentTerms.h"

#include "Utility.h"

#include <QSqlQuery>
#include <QVariant>

QString DocumentTerms::columns(const QString& invoice)
{
    return QStringLiteral("%1.Tax1, %1.Tax2, %1.TaxMode, %1.RoundingUnit").arg(invoice);
}

DocumentTerms DocumentTerms::of(const Utility& u, const QSqlQuery& q, int at)
{
    return of(u, q.value(at), q.value(at + 1), q.value(at + 2), q.value(at + 3));
}

DocumentTerms DocumentTerms::of(const Utility& u, const QVariant& rate1, const QVariant& rate2,
                                const QVariant& mode, const QVariant& unit)
{
    DocumentTerms t;
    t.rates = Money::Rates::of(rate1.toDouble(), rate2.toDouble());
    // Only a null mode asks the shop's setting; any stored text but "E" reads as inclusive.
    t.inclusive = mode.isNull() ? u.getTaxMode() == Utility::Inclusive
                                : mode.toString() != QLatin1String("E");
    t.unit = unit.isNull() ? u.getRoundingUnit() : unit.toInt();
    return t;
}

QString DocumentTerms::modeText(bool inclusive)
{
    return inclusive ? QStringLiteral("I") : QStringLiteral("E");
}

QString DocumentTerms::flagSums(const QString& lines)
{
    // A line of 10.00 flagged Y and N adds 10 to P1 and 0 to P2 and P12, so no price counts twice.
    // Over no lines the sums are null, which taxesOfSums() reads as 0.
    return QStringLiteral("SUM(CASE WHEN %1Tax1='Y' THEN (CASE WHEN %1Tax2='Y' THEN 0 ELSE "
                          "%1Price END) ELSE 0 END) AS P1, "
                          "SUM(CASE WHEN %1Tax2='Y' THEN (CASE WHEN %1Tax1='Y' THEN 0 ELSE "
                          "%1Price END) ELSE 0 END) AS P2, "
                          "SUM(CASE WHEN %1Tax1='Y' THEN (CASE WHEN %1Tax2='Y' THEN %1Price "
                          "ELSE 0 END) ELSE 0 END) AS P12")
        .arg(lines);
}

Money::Taxes DocumentTerms::taxesOfSums(const QSqlQuery& q, int at) const
{
    return Money::taxesOfSums(q.value(at).toDouble(), q.value(at + 1).toDouble(),
                              q.value(at + 2).toDouble(), rates, inclusive);
}
