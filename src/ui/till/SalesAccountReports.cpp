/*
 * Builds five of the till's reports for users who hold the Reports right; without it a slot
 * returns before anything is read. Each slot sets up a ReportFrame on the window's shared viewer,
 * has a report class fill a list of rows, and hands the markup made from them to the frame. A read
 * that failed ends the slot before any markup is made.
 */
#include "Sales.h"

#include "AllClientsReport.h"
#include "ClientDebtReport.h"
#include "Env.h"
#include "Globals.h"
#include "OutstandingInvoicesReport.h"
#include "PriceListReport.h"
#include "ReportFrame.h"
#include "ReturnablesReport.h"
#include "Utility.h"

#include <QComboBox>

// What each account owes today, by age.
void Sales::clientDebtReport()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    // Logged ahead of the read, so a report that then fails has still left its entry.
    utils->logAction(QStringLiteral("Client Debt"), QStringLiteral("Report"), QString(), '0');
    ReportFrame frame(reporter);
    QList<ClientDebtReport::Row> rows;
    // The date is taken once and passed in, so a run past midnight still measures ages against one
    // day.
    if (frame.failed(
            utils->showDBError(ClientDebtReport::read(&rows, Env::current()->now().date()))))
        return;
    frame.show(ClientDebtReport::markup(rows));
}

// Every account with its contact details.
void Sales::allClientsReport()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    ReportFrame frame(reporter);
    QList<AllClientsReport::Row> rows;
    if (frame.failed(utils->showDBError(AllClientsReport::read(&rows))))
        return;
    frame.show(AllClientsReport::markup(rows));
}

// The unsettled invoices of the accounts that owe more than 1.00.
void Sales::outstandingInvoices()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    utils->logAction(QStringLiteral("Outstanding Invoices"), QStringLiteral("Report"), QString(),
                     '0');
    ReportFrame frame(reporter);
    QList<OutstandingInvoicesReport::Row> rows;
    if (frame.failed(utils->showDBError(OutstandingInvoicesReport::read(&rows))))
        return;
    // Tested after the failure check, because a failed read may also leave the list empty and must
    // not pass for "no invoices".
    if (rows.isEmpty()) {
        frame.nothing(QStringLiteral("Corvane"), tr("There are no Outstanding Invoices"), true);
        return;
    }
    frame.show(OutstandingInvoicesReport::markup(rows));
}

// Returnable items sold and not yet brought back.
void Sales::returnablesReport()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    utils->logAction(QStringLiteral("Outstanding Returnables"), QStringLiteral("Report"), QString(),
                     '0');
    ReportFrame frame(reporter);
    QList<ReturnablesReport::Row> rows;
    if (frame.failed(utils->showDBError(ReturnablesReport::read(&rows))))
        return;
    frame.show(ReturnablesReport::markup(rows));
}

// The catalogue's prices in the tiers the client page offers; the viewer
// stays open beside the till.
void Sales::priceList()
{
    if (!utils->hasRight(QStringLiteral("Reports")))
        return;
    QList<PriceListReport::Tier> tiers;
    // The tier number is the entry's data, not its position: a first entry holding 3 goes in as
    // tier 3, under the name the list shows.
    for (int i = 0; i < comboBox20->count(); ++i)
        tiers.append({comboBox20->itemText(i), comboBox20->itemData(i).toInt()});
    ReportFrame frame(reporter);
    QList<PriceListReport::Row> rows;
    if (frame.failed(utils->showDBError(PriceListReport::read(&rows))))
        return;
    frame.showOpen(PriceListReport::markup(rows, tiers));
}
