/*
 * Takes a payment the customer made by phone and books it as an EFT tender on the receipt page.
 * Local checks come first, then one blocking request to the service, then checks on the returned
 * authorisation code. Each failed check returns before the tender fields are touched, so the
 * receipt stays as it was. Only a completed payment fills the EFT amount and reference, recomputes
 * the balance and goes on to process the receipt.
 */
#include "Sales.h"

#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "SnapScan.h"
#include "Utility.h"

#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>

// The SnapScan check of the receipt page: a payment made from a phone is
// entered as EFT once the service says it went through.

void Sales::snapScanPayment()
{
    const QString notice = tr("Notice");
    // Rounded to whole cents, so a remainder below half a cent does not count as outstanding. An
    // empty balance field counts as 0 and stops here too.
    if (Utility::roundCents(utils->strNum(OutBalEdit->text(), true)) <= 0) {
        Prompt::information(this, notice, tr("No outstanding payments"));
        return;
    }
    const QList<std::pair<int, double>> selected = selectedDocuments();
    if (selected.isEmpty()) {
        Prompt::information(this, notice, tr("No invoice selected for payment"));
        return;
    }
    // With several documents selected, the first one alone identifies the payment to the service.
    const int invoice = selected.first().first;

    const QString error = tr("Error");
    SnapScan check;
    if (!check.ready()) {
        Prompt::warning(this, error, tr("Could not initialise curl"));
        return;
    }
    // Painted before the till blocks on the request.
    statBar->showMessage(tr("Processing SnapScan payment for Invoice #%1").arg(invoice));
    // User input is held back, so a second click cannot start another check from inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const SnapScan::Answer answer = check.verify(invoice);

    switch (answer.outcome) {
    case SnapScan::Outcome::TooLong:
        Prompt::warning(this, tr("SnapScan Error"),
                        tr("SnapScan sent more than %1 bytes: the connection was dropped, "
                           "payment not verified")
                            .arg(SnapScan::maxReply));
        return;
    case SnapScan::Outcome::TransferFailed:
        Prompt::warning(this, tr("SnapScan Error"),
                        tr("Could not perform request, Curl Error %1").arg(answer.curlResult));
        return;
    case SnapScan::Outcome::MerchantRejected:
        Prompt::warning(this, error,
                        tr("SnapScan your Merchant information is incorrect\n"
                           "Please check preferences"));
        return;
    case SnapScan::Outcome::NotPaid:
        Prompt::warning(this, error, tr("SnapScan Invoice (%1) not yet paid").arg(invoice));
        return;
    case SnapScan::Outcome::Unreadable:
        Prompt::warning(
            this, error,
            tr("SnapScan Communication Error, payment not verified (%1)").arg(answer.httpStatus));
        return;
    case SnapScan::Outcome::Pending:
        Prompt::warning(this, error, tr("SnapScan payment pending please try again shortly"));
        return;
    case SnapScan::Outcome::Failed:
        Prompt::warning(this, error, tr("SnapScan payment failed, please try again shortly"));
        return;
    case SnapScan::Outcome::Completed:
        break;
    }

    // The reference is stored whole or the payment is not taken: a code cut
    // to fit would be another payment's.
    const QString reference = tr("SnapScan Auth: %1").arg(answer.authCode);
    const int room = PayRefEdit->maxLength();
    // Measured in its stored form, which may differ in length from the text shown. The message
    // gives the room left for the code: with a limit of 50 and the 15 characters of "SnapScan
    // Auth: ", that is 35.
    if (Db::storedText(reference, true).size() > room) {
        Prompt::warning(this, error,
                        tr("SnapScan authorisation code longer than %1 characters, payment not "
                           "verified")
                            .arg(room - (reference.size() - answer.authCode.size())));
        return;
    }
    // One payment settles once.
    const int earlier = SnapScan::receiptWithReference(reference);
    // Any value but 0 stops the payment; a negative one does so without a message from here.
    if (earlier != 0) {
        if (earlier > 0)
            Prompt::warning(
                this, error,
                tr("SnapScan payment %1 has already been processed").arg(answer.authCode));
        return;
    }
    EFTAmountEdit->setText(utils->numStr(answer.amount, 2, true));
    PayRefEdit->setText(reference);
    // The balance and change must match the new EFT amount before the receipt is processed. For
    // 120 paid against 100, change becomes 20, or stays 0 with the 20 kept as credit if checkBox4
    // is ticked.
    amountTenderedChanged();
    processReceipt();
}
