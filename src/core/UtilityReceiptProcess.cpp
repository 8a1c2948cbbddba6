#include "Utility.h"

#include "Busy.h"
#include "ChargeTexts.h"
#include "DocOutput.h"
#include "IssueMarks.h"
#include "Payment.h"
#include "Prompt.h"
#include "ReceiptBooking.h"
#include "SaleRecording.h"

#include <algorithm>
#include <utility>

using namespace ReceiptBooking;
using ReceiptRows::ChargeRow;

int Utility::processReceipt(int recNo, bool addToJournal, double tender, double change,
                            bool charged, const QList<int>& settles, const Payment::Row* recorded)
{
    Busy::Scope wait;
    // A charged receipt is neither shown nor printed: it carries no automatic print.
    const QString doc = recorded ? buildReceipt(*recorded, addToJournal, tender, change, !charged)
                                 : buildReceipt(recNo, addToJournal, tender, change, !charged);
    // Charged already: booked from its row as the till recorded it, with or
    // without its document.
    const bool goesOut = addToJournal && charged;
    // The peer said yes: its row says so at once, for a till that takes it
    // over; failing that, the booking's gate writes it.
    ChargeRow chargeRow = ChargeRow::NotKnown;
    if (goesOut) {
        const QSqlQuery q = IssueMarks::markCharged(recNo);
        if (q.isActive())
            chargeRow = q.numRowsAffected() > 0 ? ChargeRow::Written : ChargeRow::NotWritten;
    }
    if (doc.isEmpty() && !goesOut) {
        // The build has shown its failure and taken the wait cursor away.
        if (addToJournal)
            discardReceipt(recNo);
        return addToJournal ? 0 : unreadableDocument;
    }
    // Never marked when it cannot go out whole (a charged one does not go out).
    if (addToJournal && !charged) {
        const QString unreadable = docPrint->unreadableTemplate(doc);
        if (!unreadable.isEmpty()) {
            wait.release();
            Prompt::warning(
                nullptr, tr("Corvane - Receipt"),
                tr("Receipt %1 was not issued: its template %2 is missing or cannot be read.\n\n"
                   "Nothing was printed, sent or booked. Once the till's templates are in its "
                   "install folder (the setting /Global/InstallDir names it), process the "
                   "payment again.")
                    .arg(recNo)
                    .arg(unreadable));
            discardReceipt(recNo);
            return 0;
        }
    }
    // Marked, and the mark committed, before the document is read, which
    // prints a slip at once. A mark that took is booked as it goes out,
    // whatever becomes of this till; one refused is taken back with its
    // row, and the number may be given again; one left unknown waits for
    // what the database holds, and nothing goes out meanwhile. A charged
    // receipt was marked before its charge (Payment::markIssued).
    SaleRecording::killPoint("receipt mark");
    Issued issued{recNo, !doc.isEmpty(), QString(), settles, recorded ? *recorded : Payment::Row()};
    issued.charged = goesOut;
    issued.chargeRow = chargeRow;
    forgetIfTakenOver();
    const IssueMarks::Marked marked = addToJournal && !charged
                                          ? IssueMarks::markReceipt(recNo, settles)
                                          : IssueMarks::Marked::Yes;
    if (marked == IssueMarks::Marked::Unknown) {
        // What the database holds decides, once it can be read.
        unknownReceipts.append(issued);
        wait.release();
        Prompt::warning(nullptr, tr("Corvane - Receipt"),
                        tr("Receipt %1: the database cannot be reached, and the till does not "
                           "know yet whether the payment was taken. Nothing was printed.\n\nDo "
                           "not take the payment again until the till tells you what the "
                           "database holds; it keeps trying.")
                            .arg(recNo));
        return 3;
    }
    if (marked == IssueMarks::Marked::TakenOver) {
        // Told what its row says: another till's now, or recorded and
        // removed by the till that took over. Nothing is written of it.
        return 3;
    }
    if (marked == IssueMarks::Marked::No) {
        // The cashier has been told; the row goes without a second message.
        if (!dropReceipt(recNo))
            discardLater(recNo);
        return 0;
    }
    if (!doc.isEmpty())
        docPrint->parseXml(doc);
    wait.release();
    if (!addToJournal) {
        (void)docPrint->exec(false);
        return 0;
    }
    if (!charged && docPrint->exec(false) != 1) {
        discardReceipt(recNo);
        return 0;
    }
    SaleRecording::killPoint("receipt");

    Issued printed = issued;
    if (printed.emailKnown)
        printed.email = docPrint->getEmail();
    // The sales it pays whose own booking waits are booked first: until
    // they are, the receipt waits with them.
    const QList<int> before = bookInvoices(settles);
    if (!before.isEmpty()) {
        unbooked.append(printed);
        QStringList numbers;
        for (int invNo : before)
            numbers << QString::number(invNo);
        Prompt::warning(nullptr, tr("Corvane - Receipt"),
                        tr("Receipt %1 was issued and the payment is taken. The database has "
                           "not booked the invoice it pays (%2) yet: the till books both as "
                           "soon as the database allows. Do not take the payment again.")
                            .arg(recNo)
                            .arg(numbers.join(QStringLiteral(", "))));
        return 2;
    }
    QString error;
    Settled settled;
    ReceiptRows::Held row;
    switch (bookRetried(printed, &error, &settled, &row)) {
    case Booking::Booked:
        if (!settled.whole())
            Prompt::warning(nullptr, tr("Corvane - Receipt"), unsettledText(recNo, settled));
        return 1;
    case Booking::Elsewhere:
        Prompt::warning(
            nullptr, tr("Corvane - Receipt"),
            ChargeTexts::issuedElsewhereText(recNo, row, printed.charged, printed.chargeRow));
        return 2;
    case Booking::WithSales:
        // A sale it pays waits on another till.
        waitWithSales(&printed, settled, row);
        unbooked.append(printed);
        Prompt::warning(nullptr, tr("Corvane - Receipt"),
                        tr("Receipt %1 was issued and the payment is taken.").arg(recNo) +
                            QLatin1Char(' ') + waitsText(settled) + QLatin1Char(' ') +
                            tr("Do not take the payment again."));
        return 2;
    case Booking::Waits:
    case Booking::NotKnown:
        break;
    }
    unbooked.append(printed);
    Prompt::warning(nullptr, tr("Corvane - Receipt"),
                    tr("Receipt %1 was issued, but the database did not take it:\n%2\n\nThe till "
                       "books it as soon as the database allows. Do not take the payment again.")
                        .arg(recNo)
                        .arg(error));
    return 2;
}

QStringList Utility::bookUnbookedReceipts(bool tellNow, const QDeadlineTimer& until)
{
    QStringList booked;
    // Those not tried come first next time, those that wait after them.
    QList<Issued> waiting;
    while (!unbooked.isEmpty() && !until.hasExpired()) {
        QString error;
        Settled settled;
        ReceiptRows::Held row;
        Issued r = unbooked.takeFirst();
        const Booking booking = waitsForSales(r) ? Booking::Waits : book(r, &error, &settled, &row);
        if (booking == Booking::WithSales)
            waitWithSales(&r, settled, row);
        if (booking == Booking::Waits || booking == Booking::WithSales ||
            booking == Booking::NotKnown) {
            waiting << r;
            continue;
        }
        if (booking == Booking::Elsewhere)
            foundElsewhere.append(
                {r, ChargeTexts::issuedElsewhereText(r.recNo, row, r.charged, r.chargeRow)});
        else
            booked << (!settled.whole() ? unsettledText(r.recNo, settled)
                                        : tr("Receipt %1 is booked.").arg(r.recNo));
    }
    unbooked += waiting;
    if (tellNow) {
        for (const FoundElsewhere& found : std::exchange(foundElsewhere, {}))
            Prompt::warning(nullptr, tr("Corvane - Receipt"), found.text);
    }
    return booked;
}

QStringList Utility::bookReceipts()
{
    forgetIfTakenOver();
    QStringList booked;
    tellFormerReceipts();
    readBackSettlings();
    // What the database holds of a mark whose answer was lost decides, and
    // the cashier, told before that it was not known, is told now.
    for (qsizetype i = 0; i < unknownReceipts.size();) {
        Issued r = unknownReceipts.at(i);
        const IssueMarks::Outcome outcome =
            IssueMarks::readBack(IssueMarks::Kind::Receipt, r.recNo);
        // Taken over: read again under the former token once the till
        // goes on under its new one.
        if (outcome == IssueMarks::Outcome::Unknown || outcome == IssueMarks::Outcome::TakenOver) {
            ++i;
            continue;
        }
        unknownReceipts.removeAt(i);
        if (outcome == IssueMarks::Outcome::NotIn) {
            discardLater(r.recNo);
            Prompt::warning(nullptr, tr("Corvane - Receipt"),
                            tr("Receipt %1 was not issued: the database does not hold it. "
                               "Nothing was printed or booked, and the payment is not taken: "
                               "take it again.")
                                .arg(r.recNo));
            continue;
        }
        QString error;
        Settled settled;
        ReceiptRows::Held row;
        const Booking booking = waitsForSales(r) ? Booking::Waits : book(r, &error, &settled, &row);
        if (booking == Booking::Elsewhere) {
            Prompt::warning(nullptr, tr("Corvane - Receipt"),
                            ChargeTexts::paidElsewhereText(r.recNo, row, tr("was not printed")));
            continue;
        }
        const bool done = booking == Booking::Booked;
        if (booking == Booking::WithSales)
            waitWithSales(&r, settled, row);
        if (done && !settled.whole())
            booked << unsettledText(r.recNo, settled);
        else if (done)
            booked << tr("Receipt %1 is booked.").arg(r.recNo);
        else
            unbooked.append(r);
        if (Prompt::question(
                nullptr, tr("Corvane - Receipt"),
                tr("Receipt %1 was issued: the database holds it, so the payment "
                   "is taken; it %2. It was not printed.\n\nPrint it now?")
                    .arg(r.recNo)
                    .arg(done ? tr("is booked") : tr("is booked as soon as the database allows")),
                0) == 0)
            printIssued(true, r.recNo);
    }
    booked += bookUnbookedReceipts(true);
    for (qsizetype i = 0; i < withdrawing.size();) {
        const int recNo = withdrawing.at(i);
        const TakenBack taken = takeBack(recNo, false);
        if (taken == TakenBack::Waits) {
            ++i;
            continue;
        }
        withdrawing.removeAt(i);
        if (taken == TakenBack::Done)
            Prompt::warning(nullptr, tr("Corvane - Receipt"),
                            tr("Receipt %1 was not issued: the till has taken it back, and the "
                               "database does not hold it. Nothing was charged, printed or "
                               "booked, and the payment is not taken: take it again.")
                                .arg(recNo));
    }
    for (qsizetype i = 0; i < takingBack.size();) {
        if (takeBack(takingBack.at(i).recNo, takingBack.at(i).refused) != TakenBack::Waits)
            takingBack.removeAt(i);
        else
            ++i;
    }
    for (qsizetype i = 0; i < discarding.size();) {
        if (dropReceipt(discarding.at(i)))
            discarding.removeAt(i);
        else
            ++i;
    }
    return booked;
}

bool Utility::receiptsWaiting() const
{
    // What is still to be told counts: the next booking that tells says it.
    return !unbooked.isEmpty() || !foundElsewhere.isEmpty() || !discarding.isEmpty() ||
           !takingBack.isEmpty() || !unknownReceipts.isEmpty() || !withdrawing.isEmpty() ||
           !settlingNotKnown.isEmpty() || !former.isEmpty();
}

QStringList Utility::receiptsWaitingNamed() const
{
    QStringList named;
    for (const Issued& r : unbooked)
        named << tr("Receipt %1: issued, its booking waits.").arg(r.recNo);
    for (const Issued& r : unknownReceipts)
        named << tr("Receipt %1: not known yet whether the database holds it.").arg(r.recNo);
    for (const Issued& r : settlingNotKnown)
        named << tr("Receipt %1: settled as charged here, not known yet whether the database "
                    "took it.")
                     .arg(r.recNo);
    QList<int> notTakenBack = withdrawing;
    for (const TakingBack& t : takingBack)
        notTakenBack << t.recNo;
    for (int recNo : notTakenBack)
        named << tr("Receipt %1: not issued, and not taken back yet: the database may "
                    "hold it as issued.")
                     .arg(recNo);
    for (int recNo : discarding)
        named << tr("Receipt %1: not issued, its row is still to be removed.").arg(recNo);
    for (const Former& f : former)
        named << tr("Receipt %1: another till took over the work of this till; what the "
                    "database holds of it is not read yet.")
                     .arg(f.recNo);
    return named;
}

bool Utility::paidWhileWaiting(int invNo) const
{
    auto pays = [invNo](const Issued& r) { return r.settles.contains(invNo); };
    return std::any_of(unbooked.cbegin(), unbooked.cend(), pays) ||
           std::any_of(unknownReceipts.cbegin(), unknownReceipts.cend(), pays);
}

void Utility::takeBackReceipt(int recNo, bool refused)
{
    forgetIfTakenOver();
    discardReceipt(recNo, refused);
}

void Utility::withdrawReceipt(int recNo)
{
    forgetIfTakenOver();
    if (!withdrawing.contains(recNo))
        withdrawing << recNo;
}
