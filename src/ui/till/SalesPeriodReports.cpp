/*
 * Runs seven reports from the sales window, each in a straight line from the right check to the
 * finished page. The dates or the form the user chooses go to a report class, whose read fills a
 * local list or result. The outcome passes through showDBError into the frame, and only after a
 * good read does markup turn the data into the text shown. The ReportFrame is made after the
 * questions, so that its wait cursor does not stand over a prompt.
 */
#include "Sales.h"

#include "ClientExpenditureReport.h"
#include "ClientPurchasesReport.h"
#include "CommissionReport.h"
#include "DailySalesReport.h"
#include "DepartmentPaysReport.h"
#include "Globals.h"
#include "Prompt.h"
#include "ReportFrame.h"
#include "StockLevelReport.h"
#include "Utility.h"
#include "VoidsReport.h"

// The sales reports over a day, a month or a range of days, and the stock
// levels. Each checks the Reports right, logs, asks its dates, then reads
// and shows its report under the frame's wait cursor.

namespace {

// False means the caller must stop, and a refusal writes no entry here. The entry is written
// before the dates are asked, so it records that the report was called for, even when the read
// then fails.
bool reportAllowed(const QString& action)
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return false;
    utils->logAction(action, QStringLiteral("Report"), QString(), '0');
    return true;
}

} // namespace

void Sales::clientPurchasesReport()
{
    if (!reportAllowed(QStringLiteral("Client Purchases")))
        return;
    const auto [from, until] = ReportFrame::askRange(tr("Client  purchases from .."),
                                                     tr("Client purchases until .."), true);
    ReportFrame frame(reporter);
    QList<ClientPurchasesReport::Row> rows;
    // showDBError answers true when the read failed; the rows are not used then, and leaving the
    // method ends the frame too.
    if (frame.failed(utils->showDBError(ClientPurchasesReport::read(&rows, from, until))))
        return;
    frame.show(ClientPurchasesReport::markup(rows));
}

void Sales::clientExpenditureReport()
{
    if (!reportAllowed(QStringLiteral("Client Expenditure")))
        return;
    const auto [from, until] = ReportFrame::askRange(tr("Client  Expenditure from .."),
                                                     tr("Client Expenditure until .."), true);
    ReportFrame frame(reporter);
    QList<ClientExpenditureReport::Row> rows;
    if (frame.failed(utils->showDBError(ClientExpenditureReport::read(&rows, from, until))))
        return;
    frame.show(ClientExpenditureReport::markup(rows));
}

void Sales::voidsReport()
{
    if (!reportAllowed(QStringLiteral("Voids")))
        return;
    const auto [from, until] =
        ReportFrame::askRange(tr("Voids from .."), tr("Voids until .."), true);
    ReportFrame frame(reporter);
    QList<VoidsReport::Row> rows;
    if (frame.failed(utils->showDBError(VoidsReport::read(&rows, from, until))))
        return;
    frame.show(VoidsReport::markup(rows));
}

void Sales::departmentPaysReport()
{
    if (!reportAllowed(QStringLiteral("Payments per Department")))
        return;
    const auto [from, until] = ReportFrame::askRange(tr("Department Performance from .."),
                                                     tr("Department Performance until .."), true);
    ReportFrame frame(reporter);
    DepartmentPaysReport::Result result;
    if (frame.failed(utils->showDBError(DepartmentPaysReport::read(&result, from, until))))
        return;
    const QString text = DepartmentPaysReport::markup(result, from, until);
    // One box for each one that notNumbers counts: a count of 2 shows two, 0 shows none. The text
    // is made before and shown after them, so these messages do not hold back the report.
    for (int n = DepartmentPaysReport::notNumbers(result); n > 0; --n)
        Prompt::critical(this, QStringLiteral("Internal Error"), QStringLiteral("NAN"));
    frame.show(text);
}

void Sales::dailySalesReport()
{
    if (!reportAllowed(QStringLiteral("Daily Stock Sales")))
        return;
    const QDate day = ReportFrame::askDate(tr("Stock Sales for .."), true);
    ReportFrame frame(reporter);
    QList<DailySalesReport::Row> rows;
    if (frame.failed(utils->showDBError(DailySalesReport::read(&rows, day))))
        return;
    frame.show(DailySalesReport::markup(rows, day));
}

void Sales::commissionReport()
{
    if (!reportAllowed(QStringLiteral("Commission")))
        return;
    const QDate month = ReportFrame::askDate(tr("Report For"), false);
    ReportFrame frame(reporter);
    QList<CommissionReport::Row> rows;
    if (frame.failed(utils->showDBError(CommissionReport::read(&rows, month))))
        return;
    frame.show(CommissionReport::markup(rows));
}

// Does without reportAllowed, because the log entry names the form chosen and has to wait for the
// answer. The right is still checked first, so a user without it is not asked.
void Sales::stockLevelReport()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    // Only the first button gives the details; closing the box, the simple form.
    const bool detailed = Prompt::current()->message(this, Prompt::Question,
                                                     QStringLiteral("Corvane Stock Level Report"),
                                                     tr("Detailed or Simple Stock Level Report ?"),
                                                     {tr("&Detailed"), tr("&Simple")}, 1, 1) == 0;
    utils->logAction(detailed ? QStringLiteral("Detailed Stock Levels")
                              : QStringLiteral("Simple Stock Levels"),
                     QStringLiteral("Report"), QString(), '0');
    ReportFrame frame(reporter);
    QList<StockLevelReport::Row> rows;
    if (frame.failed(utils->showDBError(StockLevelReport::read(&rows))))
        return;
    // Both forms come from the same rows: the choice is not passed to the read and matters only to
    // the markup.
    frame.show(StockLevelReport::markup(rows, detailed));
}
