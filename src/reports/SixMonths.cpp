/*
 * Fixes six month starts in the constructor and derives the headings, the SQL sums and their bound
 * values from them. A query must place the monthSums() text before its own window condition,
 * because bounds() gives the values in that order.
 */
#include "SixMonths.h"

#include "Globals.h"
#include "QuantityText.h"
#include "ReportMarkup.h"
#include "Utility.h"

SixMonths::SixMonths(const QDate& chosen)
{
    // November 2023 gives 6, so June to November; March 2024 gives -2, which becomes month 10 of
    // 2023.
    int month = chosen.month() - 5;
    int year = chosen.year();
    if (month < 1) {
        month += 12;
        --year;
    }
    for (QDate d(year, month, 1); firsts.size() < 6; d = d.addDays(d.daysInMonth()))
        firsts.append(d);
}

QStringList SixMonths::headings() const
{
    QStringList h;
    for (const QDate& d : firsts)
        h << QString::asprintf("%04d-%02d", d.year(), d.month());
    return h;
}

void SixMonths::writeHead(ReportMarkup& text) const
{
    for (int i = 1; i <= 6; ++i)
        text.head(QByteArray("col" + QByteArray::number(i) + "align").constData(),
                  QStringLiteral("right"));
}

QString SixMonths::monthSums(const QString& what, const QString& column)
{
    QStringList sums;
    for (int i = 1; i <= 6; ++i)
        sums << QStringLiteral("SUM(CASE WHEN %1>=? AND %1<? THEN %2 END)").arg(column, what);
    return sums.join(QLatin1Char(','));
}

QVariantList SixMonths::bounds() const
{
    QVariantList values;
    for (int i = 1; i <= 6; ++i)
        values << range(i).from << range(i).to;
    values << whole().from << whole().to;
    return values;
}

QString SixMonths::quantity(const QVariant& sum, bool wholeWhenWhole)
{
    // A null sum stays blank, which keeps it apart from sales that add up to zero.
    if (sum.isNull())
        return QString();
    return quantityText(*utils, sum.toDouble(), wholeWhenWhole ? 0 : 2, false);
}
