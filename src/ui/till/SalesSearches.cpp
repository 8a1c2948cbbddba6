/*
 * Finds a document by a typed number and processes it. The serial search goes from the serial
 * number to the invoice and on to its kind. The number search, shared by invoices and quotes,
 * finds the account first, brings that client up, selects the document among the open ones and
 * then goes through the history periods until it appears. A lookup that returns false ends the
 * search without a warning; one that succeeds but leaves its value null found no match, and the
 * user is told.
 */
#include "Sales.h"

#include "ClientLookup.h"
#include "Globals.h"
#include "HkListView.h"
#include "NumEntry.h"
#include "Prompt.h"
#include "Sale.h"
#include "Utility.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>

// Documents found by a number from paper: the serial number of an item
// sold, an invoice or a quote number. The numbers are looked up in the live
// table first, then in its archive.

void Sales::serialSearch()
{
    if (!documentsAllowed())
        return;
    statBar->showMessage(tr("Searching for serial number ..."));
    bool ok = false;
    const QString serial = Prompt::current()->text(this, QStringLiteral("Corvane"),
                                                   tr("Enter serial number."), QString(), &ok);
    if (!ok || serial.isEmpty()) {
        statBar->clearMessage();
        return;
    }
    QVariant invNo;
    if (!ClientLookup::invoiceOfSerial(serial, &invNo)) {
        statBar->clearMessage();
        return;
    }
    if (invNo.isNull()) {
        Prompt::warning(this, tr("Error"),
                        tr("Could not find any matching serial number %1").arg(serial));
        statBar->clearMessage();
        return;
    }
    // Printed as the kind it was issued as, whatever is being rung up.
    QVariant code;
    if (!ClientLookup::kindOfDocument(invNo.toInt(), &code)) {
        statBar->clearMessage();
        return;
    }
    {
        // The scope object ends with this block, so the document's own mode covers processInvoice
        // and nothing after it.
        const SalesModeScope kind(SalesMode(Utility::salesModeOf(code.toString())));
        utils->processInvoice(invNo.toInt(), true, nullptr, nullptr, nullptr, false);
    }
    statBar->clearMessage();
}

void Sales::invoiceSearch()
{
    numberSearch(false);
}

void Sales::quoteSearch()
{
    numberSearch(true);
}

void Sales::numberSearch(bool quote)
{
    if (!documentsAllowed())
        return;
    statBar->showMessage(quote ? tr("Searching for quote number ...")
                               : tr("Searching for invoice number ..."));
    QString typed;
    {
        NumEntry pad(this);
        pad.setMode(quote ? 1 : 2);
        pad.clear();
        Prompt::run(pad);
        typed = pad.getValue();
    }
    if (typed.isEmpty()) {
        statBar->clearMessage();
        return;
    }
    // Only a whole number can name a document.
    bool number = false;
    const int docNo = typed.toInt(&number);
    QVariant account;
    // Text such as "12a" skips the lookup and leaves the account null, so it gets the same warning
    // as a number that names no document.
    if (number && !ClientLookup::accountOfDocument(docNo, quote, &account)) {
        statBar->clearMessage();
        return;
    }
    if (account.isNull()) {
        Prompt::warning(this, tr("Error"),
                        (quote ? tr("Could not find any matching Quote # %1")
                               : tr("Could not find any matching Invoice # %1"))
                            .arg(typed));
        statBar->clearMessage();
        return;
    }

    const int acc = account.toInt();
    AccEdit->setText(QString::number(acc));
    stickyClientSearch(true);
    // The limit is half a cent, so a rounding remainder such as 0.004 does not count as a balance,
    // while 0.01 does.
    if (utils->getBalBF(acc, true) > 0.005)
        TabWidget2->setCurrentWidget(tab_4);

    // Built from the number and not from the typed text: "007" becomes 7 and matches a row showing
    // "7".
    const QString wanted = QString::number(docNo);
    bool listed = false;
    {
        // The one row alone: row by row costs the square of the rows.
        const QSignalBlocker quiet(PayListView);
        PayListView->clearSelection();
        for (int i = 0; i < PayListView->topLevelItemCount() && !listed; ++i) {
            QTreeWidgetItem* row = PayListView->topLevelItem(i);
            if (row->text(0) == wanted) {
                row->setSelected(true);
                listed = true;
            }
        }
    }
    // The list's signals were blocked during the selection, so the amount due is worked out here,
    // once. A document not in the list ends on tab_5, even where the balance has just chosen
    // tab_4.
    if (listed)
        payInvChanged();
    else
        TabWidget2->setCurrentWidget(tab_5);

    // The shortest period that lists the document shows it.
    HkListView* history = quote ? QuoteListView : InvoiceListView;
    // Each pass brings up one period, and the first hit ends the method. A document first found at
    // index 2 has had periods 0, 1 and 2 brought up, and the box stays at 2.
    for (int period = 0; period < comboBox5->count(); ++period) {
        comboBox5->setCurrentIndex(period);
        historyPeriod(period);
        for (int i = 0; i < history->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = history->topLevelItem(i);
            const bool hit = row->text(0) == wanted;
            row->setSelected(hit);
            if (!hit)
                continue;
            history->scrollToItem(row);
            if (quote)
                utils->setQuoteMode(true);
            else
                utils->setRefundMode(false);
            utils->processInvoice(docNo, true, nullptr, nullptr, nullptr, false);
            return;
        }
    }
}
