#include "Utility.h"

#include "Busy.h"
#include "DailyTakingsDoc.h"
#include "Db.h"
#include "DepartmentIncomeDoc.h"
#include "PeriodDoc.h"
#include "TaxTotalsDoc.h"
#include "TillAsk.h"

#include <QDate>

void Utility::monthEnd()
{
    const QDate month = TillAsk::current()->month(tr("Month End"));
    const QString start = month.toString(tr("yyyy-MM-01"));
    const QString end =
        QDate(month.year(), month.month(), month.daysInMonth()).toString(tr("yyyy-MM-dd"));
    logAction(tr("Month End"), tr("For the month %1").arg(start), QString(), '0');
    analysis(start, end);
}

void Utility::analysis()
{
    // An end before the start is not refused: nothing lies between them.
    const auto [first, last] =
        TillAsk::current()->days(tr("Start Date for Analysis"), tr("End Date for Analysis"));
    const QString start = first.toString(tr("yyyy-MM-dd"));
    const QString end = last.toString(tr("yyyy-MM-dd"));
    logAction(tr("Analysis "), tr("For %1 through %2").arg(start, end), QString(), '0');
    analysis(start, end);
}

void Utility::analysis(const QString& start, const QString& end)
{
    PeriodDoc period(*this, start, end);
    if (!period.first.isValid() || !period.last.isValid())
        return;
    Busy::Scope wait;

    // The postings of whole days, the end date's after midnight included,
    // and their documents' lines.
    const Db::Range range = Db::daysRange(period.first, period.last);
    if (!makePeriodTables(range.from, range.to, true)) {
        // Nothing is issued from a part of the range.
        dropTempTables();
        return;
    }

    // A failed statement has been shown and ends the run; the work tables
    // stay until this user's next fill.
    const auto takings = DailyTakingsDoc::build(period);
    if (!takings)
        return;
    showCashUpDoc(*takings, true);
    double interest = 0;
    const auto departments = DepartmentIncomeDoc::build(period, &interest);
    if (!departments)
        return;
    showCashUpDoc(*departments, true);
    const auto taxes = TaxTotalsDoc::build(period, interest);
    if (!taxes)
        return;
    dropTempTables();
    showCashUpDoc(*taxes, false);
}
