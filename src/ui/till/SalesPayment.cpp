#include "Sales.h"

#include "Busy.h"
#include "Config.h"
#include "Env.h"
#include "Globals.h"
#include "HkListView.h"
#include "Payment.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>

// Turning the receipt page's tender into a receipt on the current account.

void Sales::processReceipt()
{
    Busy::Scope wait;
    const int acc = utils->getAccountNumber();
    const QString caption = tr("Corvane - Receipt");
    if (acc == -1) {
        wait.release();
        Prompt::critical(this, caption, tr("You have not selected a valid client."));
        return;
    }

    auto amount = [](const QLineEdit* field) { return utils->strNum(field->text(), true); };
    Payment pay;
    pay.cash = amount(CashAmountEdit);
    pay.card = amount(CardAmountEdit);
    pay.cheque = amount(ChequeAmountEdit);
    pay.coupon = amount(CouponAmountEdit);
    pay.eft = amount(EFTAmountEdit);
    pay.badDebt = amount(BadDebtAmountEdit);
    pay.change = amount(ChangeEdit);
    pay.outstanding = amount(OutBalEdit);
    pay.payRef = PayRefEdit->text();
    const double tendered = pay.tendered();

    double tooLarge = 0;
    if (pay.tooLarge(&tooLarge)) {
        wait.release();
        Prompt::warning(this, caption,
                        tr("The amount %1 is larger than the till can record.")
                            .arg(utils->numStr(tooLarge, 2, true)));
        return;
    }

    if (pay.net() == 0) {
        wait.release();
        Prompt::critical(this, caption, tr("The amount tendered for this receipt is zero"));
        return;
    }

    // What it settles: the selected documents when it leaves nothing
    // outstanding on the page; every one listed when it leaves the account
    // owing nothing, with the interest when some is owed apart from them.
    const QList<std::pair<int, double>> selected = selectedDocuments();
    pay.owed = receiptOwed;
    const bool own = Payment::tillsOwn(acc);
    const bool squares = !own && receiptUnread != acc && pay.owedAfter() <= 0;
    QList<int> settled;
    for (int i = 0; i < PayListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = PayListView->topLevelItem(i);
        if (squares || (pay.outstanding <= 0 && row->isSelected()))
            settled << row->text(0).toInt();
    }
    QList<int> settles = settled;
    if (squares && listedTotal() != Money::cents(pay.owed))
        settles << Payment::interestNumber;

    // The till's own sales on its cash account are paid whole: a part paid
    // there would be set against none of them.
    if (own && pay.outstanding > 0) {
        wait.release();
        Prompt::warning(this, caption,
                        tr("A payment on the cash account pays this till's sales in full: the "
                           "%1 outstanding would stay owed on them. Tender the amount due, or take "
                           "a part payment on the client's own account.")
                            .arg(utils->numStr(pay.outstanding, 2, true)));
        return;
    }

    // A receipt that covers no selected document and settles none: ask first.
    const bool coversOne = std::any_of(selected.begin(), selected.end(), [tendered](const auto& d) {
        return Utility::roundCents(d.second) <= Utility::roundCents(tendered);
    });
    if (!coversOne && settled.isEmpty() && CashAmountEdit->isEnabled()) {
        // Plain text in red, each of its lines kept.
        const QString text =
            QStringLiteral("<font color=\"red\">") +
            tr("The amount tendered is less than the smallest invoice selected.\n"
               "If you proceede this receipt will not be cross referenced to any invoice,\n"
               "however it will be deducted from the outstanding amount on this account.\n"
               "Are you sure you want to process this receipt ?")
                .toHtmlEscaped()
                .replace(QLatin1Char('\n'), QLatin1String("<br>")) +
            QStringLiteral("</font>");
        if (Prompt::current()->richMessage(this, Prompt::Warning, tr("Receipt"), {text},
                                           {tr("Yes"), tr("No")}, 0, 1) != 0)
            return;
    }

    const QDateTime when = Env::current()->now();
    const int recNo = pay.record(acc, &closedReceiptNumber, when);
    wait.release();
    if (recNo <= 0)
        return;

    const bool zeruza =
        settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"), false) && pay.eft != 0;
    if (zeruza) {
        // Charged before the receipt is issued: a refused charge issues
        // nothing. Marked first, as about to be charged: a charge that
        // went out is never sent again, and is booked once the peer said
        // yes, whatever the receipt's document does.
        const QString picked = zeruzaChoice();
        const QString marker = SaleRecording::token();
        const IssueMarks::Marked marked =
            picked.isEmpty() ? IssueMarks::Marked::No : Payment::markIssued(recNo, acc, settles);
        ReceiptCharge::Guard guard = ReceiptCharge::Guard::Open;
        const Zeruza::Posted posted = marked == IssueMarks::Marked::Yes
                                          ? zeruzaPost(picked, recNo, pay.eft, marker, &guard)
                                          : Zeruza::Posted::NotSent;
        if (posted != Zeruza::Posted::Charged) {
            // Nothing charged: taken back. One whose mark is not known yet
            // is taken back by the till; one another till took over stays
            // as that till holds it; one whose charge's outcome is not known
            // stays marked for a manager to settle. A mark under a token
            // this till left, or a row that is no longer its charge, is not
            // this till's to take back; one whose charge the database may
            // have allowed is taken back once it answers, as a lost mark is.
            const bool ours =
                marked == IssueMarks::Marked::Yes && posted != Zeruza::Posted::NotKnown &&
                guard != ReceiptCharge::Guard::Elsewhere && SaleRecording::token() == marker;
            if (ours && guard == ReceiptCharge::Guard::NotKnown)
                utils->withdrawReceipt(recNo);
            else if (marked == IssueMarks::Marked::No || ours)
                utils->takeBackReceipt(recNo, posted == Zeruza::Posted::Refused);
            EFTAmountEdit->clear();
            amountTenderedChanged();
            if (posted == Zeruza::Posted::NotKnown) {
                // As one whose mark is not known: the tender goes so that
                // it is not taken twice.
                for (QLineEdit* field : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit,
                                         CouponAmountEdit, BadDebtAmountEdit})
                    field->clear();
                refreshReceipt(acc);
            }
            return;
        }
    }
    statBar->clearMessage();
    // 2: issued, its booking left to a retry; the payment is taken all the
    // same. A charged one is always 1 or 2.
    const Payment::Row recorded = pay.recorded(recNo, acc, when);
    const int result =
        utils->processReceipt(recNo, true, tendered, pay.change, zeruza, settles, &recorded);
    // 3: not known yet whether the database holds it: its number is never
    // given again, and the tender goes so that it is not taken twice.
    if (result != 1 && result != 2 && result != 3) {
        closedReceiptNumber = recNo;
        return;
    }
    // Not known due any more, even on a page that cannot be read now (one
    // whose receipt the till does not know the fate of is not to be paid
    // again meanwhile).
    Payment::settledDue(settled);
    // Sticky Cash: a client's payment ends the sale, paid in part or not.
    const bool sticky = stickyCash && acc != utils->getCashAccountNumber();
    if (result != 3 && (settled.size() == PayListView->topLevelItemCount() || sticky)) {
        clear();
    } else {
        for (QLineEdit* field : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit, CouponAmountEdit,
                                 EFTAmountEdit, BadDebtAmountEdit})
            field->clear();
        refreshReceipt(acc);
        // The receipt among the account's documents.
        historyPeriod(comboBox5->currentIndex());
        QApplication::beep();
    }
    if (result == 3)
        return;
    utils->openDrawer();
    statBar->showMessage(tr("Change due %1").arg(utils->numStr(pay.change, 2, true)));
}
