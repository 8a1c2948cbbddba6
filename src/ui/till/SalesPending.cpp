#include "Sales.h"

#include "Db.h"
#include "Globals.h"
#include "HkListView.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>

int Sales::pendingInvoice(int account, bool showError)
{
    return SaleRecording::pending(account, showError);
}

// The marker and the total display follow the current account's pending
// invoice; a failed statement counts as none.
double Sales::checkPending(double* t1, double* t2)
{
    const int invNo = qMax(pendingInvoice(utils->getAccountNumber(), false), 0);
    setPending(invNo != 0);

    double tot = 0, ta1 = 0, ta2 = 0;
    // Without a pending invoice there are no lines to read.
    QSqlQuery q;
    if (invNo != 0)
        q = Db::exec(
            QStringLiteral("SELECT Price,Tax1,Tax2 FROM InvoiceItem WHERE InvoiceNumber=?"),
            {invNo});
    while (q.isActive() && q.next()) {
        const double price = q.value(0).toDouble();
        tot += price;
        // Each line's tax in whole cents before it is added.
        if (q.value(1).toString() == QLatin1String("Y"))
            ta1 += utils->calcTax(price, utils->getTax1());
        if (q.value(2).toString() == QLatin1String("Y"))
            ta2 += utils->calcTax(price, utils->getTax2());
    }
    const double rtot = tot;
    if (utils->getTaxMode() == Utility::Exclusive)
        tot = ta1 + ta2 + tot;
    if (t1)
        *t1 = ta1;
    if (t2)
        *t2 = ta2;
    const double rnd = utils->getRounding(&tot);
    TotalLCD->setText(utils->numStr(tot - rnd, 2, true));
    return rtot;
}

void Sales::setPending(bool pending)
{
    PendingLabel->setPixmap(pending ? image4 : QPixmap());
    EditPushButton->setVisible(pending);
    if (pending)
        statBar->showMessage(tr("Items Pending in Invoice"));
    else
        statBar->clearMessage();
}

void Sales::recoverUnfinished()
{
    const SaleRecording::Unfinished left = SaleRecording::takeOverUnfinished(utils->getHostName());
    // What went out is booked as it went out, and the cashier is told.
    const QStringList booked = utils->bookTakenOver(left);
    if (!booked.isEmpty())
        Prompt::warning(this, tr("Corvane - Sales"), booked.join(QStringLiteral("\n\n")));
    const int invNo = left.reopen;
    if (invNo == 0)
        return;
    const QDateTime when = Db::toDateTime(
        Db::scalar(QStringLiteral("SELECT MyDate FROM Invoice WHERE MyNumber=?"), {invNo}));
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

    QSqlQuery q = Db::exec(QStringLiteral("SELECT ") + SaleRecording::lineColumns +
                               QStringLiteral(" FROM InvoiceItem WHERE InvoiceNumber=? "
                                              "ORDER BY MyNumber DESC"),
                           {invNo});
    if (utils->showDBError(q))
        return;
    QList<SaleLine> lines;
    while (q.next())
        lines.append(SaleRecording::storedLine(q));
    q.finish();

    q = Db::exec(QStringLiteral("SELECT Info FROM Invoice WHERE MyNumber=?"), {invNo});
    if (utils->showDBError(q))
        return;
    const bool haveInfo = q.next();
    const QString info = haveInfo ? q.value(0).toString() : QString();
    q.finish();

    {
        WriteBatch batch;
        // Not while another till records or issues it, never once issued.
        QSqlQuery gone =
            batch.exec(QStringLiteral("DELETE FROM Invoice WHERE MyNumber=? AND Status='P' AND "
                                      "IssuedAs IS NULL AND (ClaimToken IS NULL OR ClaimToken=?)"),
                       {invNo, SaleRecording::token()});
        if (batch.ok() && gone.numRowsAffected() != 1)
            batch.abandon();
        batch.exec(QStringLiteral("DELETE FROM InvoiceItem WHERE InvoiceNumber=?"), {invNo});
        batch.exec(QStringLiteral("DELETE FROM Returns WHERE InvoiceNumber=?"), {invNo});
        if (!batch.finish(utils))
            return;
    }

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

    checkPending(nullptr, nullptr);

    TotalLCD->setText(utils->numStr(sale.linesTotal(), 2, true));
    showSale(sale.count() - 1);
    ItemComboBox->clear();
    ItemComboBox->clearEditText();
    Codes.clear();
    QuantityEdit->setText(QStringLiteral("1"));
    QtyLabel->setText(QStringLiteral("1"));
}
