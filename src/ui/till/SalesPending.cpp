#include "Sales.h"

#include "Globals.h"
#include "HkListView.h"
#include "PendingInvoice.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "Utility.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

int Sales::pendingInvoice(int account, bool showError)
{
    return SaleRecording::pending(account, showError);
}

// The marker and the total display follow the current account's pending
// invoice. A failed statement counts as none for the total; the marker of
// the same account stays, as nothing was read to say it went.
SalePending Sales::checkPending()
{
    // No account selected, no pending invoice to look for.
    const int acc = utils->getAccountNumber();
    const int found = acc == -1 ? 0 : pendingInvoice(acc, false);
    if (found >= 0 || acc != markerAccount)
        setPending(found > 0);
    const int invNo = qMax(found, 0);

    const SalePending pending = PendingInvoice::held(invNo);
    TotalLCD->setText(utils->centsStr(Sale().figures(pending).due));
    return pending;
}

void Sales::setPending(bool pending)
{
    markerAccount = pending ? utils->getAccountNumber() : -1;
    PendingLabel->setPixmap(pending ? image4 : QPixmap());
    EditPushButton->setVisible(pending);
    if (pending)
        statBar->showMessage(tr("Items Pending in Invoice"));
    else
        statBar->clearMessage();
}

void Sales::recoverUnfinished()
{
    const SaleRecording::Unfinished left =
        SaleRecording::takeOverUnfinished(utils->getMachineName());
    recoverFrom(left);
    const QString untaken = utils->untakenText(left);
    if (!untaken.isEmpty())
        Prompt::warning(this, tr("Corvane - Sales"), untaken);
}

void Sales::takeOverLeft()
{
    const bool listEmpty = sale.isEmpty() && editInvoiceNumber == -1;
    recoverFrom(SaleRecording::takeOverLeft(utils->getMachineName(), listEmpty));
}

void Sales::recoverFrom(const SaleRecording::Unfinished& left)
{
    // What the database holds as issued is booked as issued; the cashier is
    // told, and offered the print of what may not have been printed.
    const QStringList booked = utils->bookTakenOver(left);
    // Only documents taken over can be printed (a charge not known cannot).
    const qsizetype printable = left.issued.size() + left.receipts.size();
    if (!booked.isEmpty() && printable == 0) {
        Prompt::warning(this, tr("Corvane - Sales"), booked.join(QStringLiteral("\n\n")));
    } else if (!booked.isEmpty()) {
        const QString text = booked.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") +
                             (printable == 1 ? tr("Print it now?") : tr("Print them now?"));
        // Yes by default: Enter prints what the customer is owed.
        if (Prompt::question(this, tr("Corvane - Sales"), text, 0) == 0) {
            for (const SaleRecording::Issued& inv : left.issued)
                utils->printIssued(false, inv.invNo, Utility::salesModeOf(inv.bookedAs));
            for (int recNo : left.receipts)
                utils->printIssued(true, recNo);
        }
    }
    // A receipt page filled before offers what was taken over.
    const bool due = !left.issued.isEmpty() || !left.receipts.isEmpty() ||
                     std::any_of(left.tillsSales.cbegin(), left.tillsSales.cend(),
                                 [](const QList<int>& sales) { return !sales.isEmpty(); });
    if (due && utils->getAccountNumber() != -1)
        refreshReceipt();
    const int invNo = left.reopen;
    if (invNo == 0)
        return;
    const QDateTime when = PendingInvoice::started(invNo);
    reopenInvoice(invNo);
    if (editInvoiceNumber != invNo)
        return;
    Prompt::warning(this, tr("Corvane - Sales"),
                    tr("This till ended during a sale: invoice %1 of %2, total %3.\n"
                       "It is back in the list: issue it with F8 or clear it.")
                        .arg(invNo)
                        .arg(QLocale().toString(when, QLocale::ShortFormat), TotalLCD->text()));
}

// The edit button: the current account's pending invoice back into the sale.
void Sales::editInvoice()
{
    invoicedItemLabel->setText(productBanner());
    utils->poleDisplay(QString(), QString());
    const int invNo = qMax(pendingInvoice(utils->getAccountNumber(), false), 0);
    if (invNo == 0) {
        Prompt::warning(this, tr("Edit"), tr("There are no Items pending"));
        return;
    }
    reopenInvoice(invNo);
}

// The invoice's lines go back into the sale list above any lines there,
// its rows are deleted and its number is held for the next recording. The
// rows are read first and deleted in one transaction: a failure leaves the
// invoice stored and the sale as it was, so its lines never come twice.
void Sales::reopenInvoice(int invNo)
{
    utils->logAction(QStringLiteral("Edit Invoice"), QStringLiteral("#%1").arg(invNo), QString(),
                     '0');

    PendingInvoice::Taken taken;
    if (!PendingInvoice::take(invNo, &taken))
        return;
    const QList<SaleLine>& lines = taken.lines;
    const bool haveInfo = taken.haveInfo;
    const QString& info = taken.info;

    editInvoiceNumber = invNo;
    if (haveInfo)
        invInfo = info;
    // Newest line first, each to the top: they stand in their written order.
    for (const SaleLine& line : std::as_const(lines)) {
        sale.insert(0, line);
        utils->logAction(QStringLiteral("Remove Item"),
                         QStringLiteral("%1 x %2").arg(line.quantityText, line.description),
                         QString(), '0');
    }

    showRunningTotal();
    showSale(sale.count() - 1);
    ItemComboBox->clear();
    ItemComboBox->clearEditText();
    Codes.clear();
    QuantityEdit->setText(QStringLiteral("1"));
    QtyLabel->setText(QStringLiteral("1"));
}
