#pragma once

#include "Db.h"
#include "Items.h"

#include <QDate>
#include <QList>
#include <QStringList>

class ReportMarkup;
class QSqlQuery;

// The six calendar months that end with the month of a chosen day, which
// the six-month reports show one column each.
class SixMonths
{
public:
    explicit SixMonths(const QDate& chosen);

    // The first day of month i, 1 to 6.
    QDate month(int i) const { return firsts.at(i - 1); }
    // The first day of the month after the window.
    QDate end() const { return firsts.last().addMonths(1); }
    // Month i's range and the whole window's, as half-open date-time ranges.
    Db::Range range(int i) const { return Db::monthRange(month(i)); }
    Db::Range whole() const { return Db::daysRange(month(1), end().addDays(-1)); }
    // "2023-11" and so on, in month order.
    QStringList headings() const;
    // The heading and alignment of columns 1 to 6.
    void writeHead(ReportMarkup& text) const;

    // Six conditional sums, one a month, of `what` (a column or "1"):
    // "SUM(CASE WHEN MyDate>=? AND MyDate<? THEN what END)", joined by commas.
    static QString monthSums(const QString& what, const QString& column = QStringLiteral("MyDate"));
    // The twelve bounds of monthSums in order, then the window's own two.
    QVariantList bounds() const;

    // A summed quantity as a cell: three decimals; a whole one without
    // decimals when wholeWhenWhole, else with two; empty for a month
    // without lines.
    static QString quantity(const QVariant& sum, bool wholeWhenWhole);

private:
    QList<QDate> firsts;
};
