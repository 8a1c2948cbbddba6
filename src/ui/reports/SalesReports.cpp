/*
 * Runs two reports on one pattern: open a ReportFrame on the reporter, read the rows, stop on
 * failure, give a notice if there are none, otherwise show their markup. The report classes read
 * and format; this code adds the rights check, the logging and the clearing of the log.
 */
#include "Sales.h"

#include "ActionsReport.h"
#include "Globals.h"
#include "OpenInvoicesReport.h"
#include "Prompt.h"
#include "ReportFrame.h"
#include "Utility.h"

#include <QStatusBar>

// The action log, newest first; afterwards the log may be cleared.
void Sales::actionReport()
{
    if (!utils->hasRight(QStringLiteral("ViewActions")))
        return;
    {
        // The inner block ends the frame's life before the question below is asked.
        ReportFrame frame(reporter);
        QList<ActionsReport::Row> rows;
        if (frame.failed(ActionsReport::read(&rows)))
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
    // Logged after clear(), so that the clearing does not take this entry with it, and only when
    // no error was reported.
    if (!utils->showDBError(ActionsReport::clear()))
        utils->logAction(QStringLiteral("Actions"), QStringLiteral("Log cleared"), QString(), '2');
    statBar->clearMessage();
}

// The pending invoices with their dates, clients and amounts.
void Sales::viewOpenInvoices()
{
    // Logged before the read, so a failed or empty report leaves an entry too.
    utils->logAction(QStringLiteral("Actions"), QStringLiteral("View Open Invoices"), QString(),
                     '0');
    ReportFrame frame(reporter);
    QList<OpenInvoicesReport::Row> rows;
    if (frame.failed(OpenInvoicesReport::read(&rows)))
        return;
    if (rows.isEmpty()) {
        frame.nothing(tr("Open Invoices"), tr("There are no open invoices"));
        return;
    }
    frame.show(OpenInvoicesReport::markup(rows));
    statBar->clearMessage();
}
