#include "Sales.h"

#include "Config.h"
#include "Env.h"
#include "Globals.h"
#include "HkListView.h"
#include "MainWidget.h"
#include "NoteEd.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "TextLimit.h"
#include "Utility.h"

#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <utility>

// F8: the sale list as a sale, after the optional question.
void Sales::processInvoice()
{
    if (recording)
        return;
    if (settings->readBoolEntry(QStringLiteral("/Global/PreProcessMessage"))) {
        const QString question = settings->readEntry(QStringLiteral("/Global/PreProcessString"),
                                                     tr("Pre Process No Configured"));
        if (Prompt::question(this, QStringLiteral("Corvane"), question) != 0)
            return;
    }
    doInvoice(SalesMode::Sale, true);
}

// F6: a quote moves no stock. A quote whose preview was closed comes back
// into the sale as an invoice's does; otherwise the sale is emptied.
void Sales::quoteInvoice()
{
    if (recording)
        return;
    turnLines(false);
    doInvoice(SalesMode::Quote, false);
    if (!sale.isEmpty())
        return;
    clearInvoice();
    clearInvoiceGui();
}

// F7: on the user's own cash account an order is a sale; a client's name
// with "TABLE" in it makes a table order, which clears the till afterwards.
void Sales::orderInvoice()
{
    if (recording)
        return;
    if (utils->getCashAccountNumber() == utils->getAccountNumber()) {
        processInvoice();
        return;
    }
    orderInvoice(NameComboBox->currentText().contains(QLatin1String("TABLE")));
}

void Sales::orderInvoice(bool clr)
{
    if (!haveDetails) {
        Prompt::critical(this, tr("Corvane - Order"),
                         tr("You have not selected a valid Table or Client for this order"));
        NameComboBox->setFocus();
        return;
    }
    turnLines(false);
    doInvoice(SalesMode::Order, true);
    if (clr)
        clear();
}

// Return Goods: after the question, every line negative; the stock comes back.
void Sales::refundInvoice()
{
    if (recording)
        return;
    if (Prompt::question(this, QStringLiteral("Corvane"),
                         tr("Are you sure you wish to return these items ?")) != 0)
        return;
    turnLines(true);
    doInvoice(SalesMode::Refund, true);
}

void Sales::turnLines(bool makeNegative)
{
    sale.turnLines(makeNegative);
    showSale(currentLine());
}

// Writes the sale (or adds it to the account's pending invoice), has it
// issued and, when it was, opens the receipt page. The Invoice, InvoiceItem
// and Returns rows of one recording are written in one transaction that
// claims the invoice for this till, committed before the document goes out:
// a failure leaves nothing behind and a held number still held. The
// completion takes the stock of the invoice's lines.
void Sales::openIssuedSale()
{
    for (QLineEdit* amount : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit, CouponAmountEdit,
                              EFTAmountEdit, BadDebtAmountEdit})
        amount->clear();
    refreshReceipt();
    TabWidget2->setCurrentIndex(1);
}

void Sales::doInvoice(SalesMode mode, bool doStock)
{
    // A second F8 reaching the till while this one runs does nothing.
    if (recording)
        return;
    recording = true;
    // The kind holds while the sale is recorded, issued and shown again.
    sale.setMode(mode);
    const SalesModeScope kind(mode);
    const auto done = qScopeGuard([this] { recording = false; });
    // An earlier issued sale the database refused is written first; the
    // sale on the screen, found issued after all, is paid now.
    if (showBooked(utils->bookIssued()))
        return;

    if (utils->getAccountNumber() == -1) {
        const int answer = Prompt::current()->message(
            this, Prompt::Warning, tr("Corvane - Sales"),
            tr("You have not selected a client for this Invoice.\nDo you want to process it as a "
               "CASH sale ?\n\n"),
            {tr("&Yes"), tr("&No")}, 0, 1);
        if (answer != 0)
            return;
        utils->setDetails(0);
        // The cash account could not be read: the status bar says why.
        if (utils->getAccountNumber() == -1)
            return;
    }
    const int account = utils->getAccountNumber();
    const bool cashSale = utils->getCashAccountNumber() == account;

    const int pending = pendingInvoice(account, true);
    if (pending < 0)
        return;
    auto nothingToProcess = [this] {
        Prompt::warning(this, tr("Process"), tr("There are no Items to process"));
    };
    if (pending == 0 && sale.isEmpty()) {
        setPending(false);
        nothingToProcess();
        return;
    }
    const QDateTime now = Env::current()->now();

    QString info;
    if (pending == 0 && settings->readBoolEntry(QStringLiteral("/Global/InvoiceInfo"))) {
        NoteEd editor(mainWidget());
        TextLimit::apply(editor.textEdit1, "Invoice", "Info");
        editor.setText(invInfo);
        if (Prompt::run(editor) == QDialog::Accepted) {
            info = editor.getText();
            invInfo = info;
        }
    }

    // A sale whose mark's fate is not known yet is not recorded again.
    if (editInvoiceNumber != -1 && utils->issueNotKnown(editInvoiceNumber)) {
        Prompt::warning(this, tr("Corvane - Sales"),
                        tr("Invoice %1: the till does not know yet whether it was issued.\n\n"
                           "Do not hand the goods over or take payment for it until the till "
                           "tells you what the database holds; it keeps trying.")
                            .arg(editInvoiceNumber));
        return;
    }
    // A cleared sale's number is this list's from here on, unless what
    // became of its mark is not known yet.
    const bool takesCleared = pending == 0 && editInvoiceNumber == -1 && clearedNumber != -1 &&
                              !utils->issueNotKnown(clearedNumber);
    if (takesCleared)
        editInvoiceNumber = std::exchange(clearedNumber, -1);
    const bool held = pending == 0 && editInvoiceNumber != -1;
    int given = -1;
    int invNo = SaleRecording::write(sale, account, pending, held ? editInvoiceNumber : -1, now,
                                     info, &given);
    if (invNo == SaleRecording::numberElsewhere && takesCleared) {
        // Another till holds the cleared sale's number: this list was never
        // recorded under it, and takes a number of its own.
        editInvoiceNumber = -1;
        invNo = SaleRecording::write(sale, account, pending, -1, now, info, &given);
    }
    if (invNo == SaleRecording::numberElsewhere) {
        // Another till took this sale over while this one was out of reach.
        const int taken = std::exchange(editInvoiceNumber, -1);
        clearInvoice();
        Prompt::warning(this, tr("Corvane - Sales"),
                        tr("Invoice %1 is another till's now: it took this till's sales over "
                           "while this till could not reach the database, and the database holds "
                           "the sale there. Nothing was written; it is not issued from this till "
                           "again, and the list is cleared.")
                            .arg(taken));
        return;
    }
    if (invNo < 0) {
        // The number the database gave is not lost: the next recording
        // takes it.
        if (given > 0)
            editInvoiceNumber = given;
        return;
    }
    if (invNo == 0) {
        // The pending invoice went to another till first.
        checkPending();
        nothingToProcess();
        return;
    }
    // The number held is in use now, whichever way it was taken.
    if (held || invNo == editInvoiceNumber)
        editInvoiceNumber = -1;

    // 2: issued, its completion left to a retry; the sale is over all the
    // same and never offered again.
    // The lines as issued, whatever the list shows meanwhile.
    const Sale issuing = sale;
    const int result = SaleRecording::issue(issuing, invNo);
    const bool issued = result == 1 || result == 2;
    if (issued && doStock)
        SaleRecording::postOnline(issuing, tr("RET:"));
    // A client's invoice not issued stays pending on its account, for any
    // till to add to or issue. One whose mark the database may hold stays
    // claimed: should the till end before it knows, the next login books
    // what is marked.
    const bool markUnknown = result == -2;
    if (!issued && !cashSale && !markUnknown)
        SaleRecording::release(invNo);
    if (!issued)
        SaleRecording::killPoint("unissued");

    if (issued) {
        setPending(false);
        clearInvoice();
        openIssuedSale();
    } else if ((cashSale || markUnknown) && pending == 0) {
        // The list stays the sale, whatever the database answered: its rows
        // stay stored until the next F8 records the list again under the
        // same number, or the list is cleared. Never another customer's.
        SaleRecording::keepListed(invNo);
        editInvoiceNumber = invNo;
        showRunningTotal();
    } else {
        clearInvoice();
        checkPending();
        // The invoice stays pending on the account, though the database
        // could not be read to say so.
        if (!markUnknown && EditPushButton->isHidden())
            setPending(true);
    }
    comboBox5->setCurrentIndex(0);
    historyPeriod(0);
    if (issued) {
        CashAmountEdit->setFocus();
        invInfo.clear();
    }
}
