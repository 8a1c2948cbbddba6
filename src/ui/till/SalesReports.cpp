/*
 * Shows the action log, the open invoices and three reports over a window of six months, and
 * starts the analysis. A report class reads into local rows, showDBError tells the frame whether
 * that failed, and markup makes the text that is shown. The six-month reports build their window
 * from one asked date and hand the same window to read and markup, so that both work on the same
 * span.
 */
#include "Sales.h"

#include "ActionsReport.h"
#include "Globals.h"
#include "InventoryPerformanceReport.h"
#include "NewClientsReport.h"
#include "OpenInvoicesReport.h"
#include "Prompt.h"
#include "ReportFrame.h"
#include "SpPerformanceReport.h"
#include "Utility.h"

#include <QStatusBar>

// The action log, newest first; afterwards the log may be cleared.
void Sales::actionReport()
{
    if (!utils->hasRight(QStringLiteral("ViewActions")))
        return;
    {
        // The frame lives only in this block, so it is gone before the question below is asked.
        // The returns inside leave the whole method: a log that could not be read, or is empty, is
        // not offered for clearing.
        ReportFrame frame(reporter);
        QList<ActionsReport::Row> rows;
        if (frame.failed(utils->showDBError(ActionsReport::read(&rows))))
            return;
        if (rows.isEmpty()) {
            frame.nothing(tr("Actions Report"), tr("The Actions log is empty."));
            return;
        }
        frame.show(ActionsReport::markup(rows));
    }
    if (Prompt::question(this, QStringLiteral("Corvane"),
                         tr("Do you wish to clear the Action log ?")) != 0)
        return;
    statBar->showMessage(tr("Clearing Action Log ..."));
    // Logged after the clearing, since an entry written before it would go with the rest. A failed
    // clear writes no such entry.
    if (!utils->showDBError(ActionsReport::clear()))
        utils->logAction(QStringLiteral("Actions"), QStringLiteral("Log cleared"), QString(), '2');
    statBar->clearMessage();
}

// The pending invoices with their dates, clients and amounts.
void Sales::viewOpenInvoices()
{
    utils->logAction(QStringLiteral("Actions"), QStringLiteral("View Open Invoices"), QString(),
                     '0');
    ReportFrame frame(reporter);
    QList<OpenInvoicesReport::Row> rows;
    if (frame.failed(utils->showDBError(OpenInvoicesReport::read(&rows))))
        return;
    if (rows.isEmpty()) {
        frame.nothing(tr("Open Invoices"), tr("There are no open invoices"));
        return;
    }
    frame.show(OpenInvoicesReport::markup(rows));
    statBar->clearMessage();
}

void Sales::merchandiseReport()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    utils->logAction(QStringLiteral("Inventory Performance"), QStringLiteral("Report"), QString(),
                     '0');
    vendReport(QStringLiteral("Inventory"), true);
}

// Checks no right and logs nothing itself: merchandiseReport does both before it calls, and a new
// caller has to do the same.
void Sales::vendReport(const QString& category, bool sum)
{
    const SixMonths window(ReportFrame::askDate(tr("Report Until"), false));
    ReportFrame frame(reporter);
    QList<Items> rows;
    if (frame.failed(
            utils->showDBError(InventoryPerformanceReport::read(&rows, category, sum, window))))
        return;
    frame.show(InventoryPerformanceReport::markup(rows, category, window));
}

void Sales::newClientsReport()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    utils->logAction(QStringLiteral("New Clients"), QStringLiteral("Report"), QString(), '0');
    const SixMonths window(ReportFrame::askDate(tr("Report Until"), false));
    ReportFrame frame(reporter);
    QStringList counts;
    if (frame.failed(utils->showDBError(NewClientsReport::read(&counts, window))))
        return;
    frame.show(NewClientsReport::markup(counts, window));
}

// Archived lines only: what the cash-ups have moved, per description and
// sales person.
void Sales::SpPerformanceReport()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    utils->logAction(QStringLiteral("Sales Personel Performance"), QStringLiteral("Report"),
                     QString(), '0');
    const SixMonths window(ReportFrame::askDate(tr("Report Until"), false));
    ReportFrame frame(reporter);
    QList<Items> rows;
    // The leading :: is needed, because inside this method the plain name means the method itself.
    if (frame.failed(utils->showDBError(::SpPerformanceReport::read(&rows, window))))
        return;
    frame.show(::SpPerformanceReport::markup(rows, window));
}

void Sales::analysisReport()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    utils->analysis();
}
