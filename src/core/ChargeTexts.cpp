/*
 * Puts together the translated sentences that tell a cashier or a manager where a receipt stands
 * and what to do about it. Small clause functions are joined into paragraphs, and the public
 * functions choose between them by the fields of the row passed in, by enum values or by server
 * times. No statement is run and nothing is shown here: the result is a QString, as true as the
 * row was when its caller read it. The order of the checks matters, as a row that was not read or
 * no longer exists has to be sorted out before its other fields count.
 */
#include "ChargeTexts.h"

#include "Env.h"
#include "Globals.h"
#include "ReceiptBooking.h"
#include "TillLease.h"
#include "Utility.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <utility>

namespace ChargeTexts {

namespace {

using ReceiptRows::Held;

// A charge its till was allowed to send less than this long ago is recent:
// a peer slow to read may post it still.
constexpr int recentMinutes = 10;

// Looks the text up in the "Utility" context, so a translation has to be filed under that name;
// under another one the source text would come back untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

// A time given in server seconds, by this machine's clock (the server's may
// differ from it).
QString shownTime(qint64 serverSeconds, qint64 serverNow)
{
    // Only the distance between the two server times is used, added to the local clock: with
    // serverNow 940, server second 1000 is 60 seconds ahead, so at 14:00:00 here it shows as
    // 14:01:00. A time already past gives a negative distance and an earlier clock time.
    return QLocale().toString(Env::current()->now().addSecs(serverSeconds - serverNow).time(),
                              QStringLiteral("hh:mm:ss"));
}

// The clauses the texts share.

QString zeruzaCharges()
{
    return tr("File > Admin > Zeruza Charges");
}

// Put into the middle of other sentences, so it starts in lower case and has no full stop, like
// the other clauses here that are not whole sentences.
QString notKnownCharge()
{
    return tr("a charge whose outcome is not known");
}

QString bookedAsPaid()
{
    return tr("booked as paid, with the invoices it pays");
}

QString takeAgain()
{
    return tr("Take the payment again.");
}

QString doNotTakeAgain()
{
    return tr("Do not take the payment again.");
}

QString nothingMoreHere()
{
    return tr("Nothing more is to be done here; do not take the payment again.");
}

// A predicate without its subject: the texts put "Receipt %1" before it.
QString chargedHere()
{
    return tr("was charged to Zeruza, and the payment is taken");
}

// What a manager's settling did meanwhile, told to the cashier of the till
// that marked the receipt: as charged, booked as paid; as not charged,
// removed.
QString settledCharged()
{
    // Both strings go in by one arg() call, which replaces the markers in a single pass and does
    // not search the inserted text for more of them.
    return tr("a manager has settled its charge as charged in %1 meanwhile, and it is %2")
        .arg(zeruzaCharges(), bookedAsPaid());
}

QString settledNotCharged()
{
    return tr("a manager has settled it as not charged in %1 meanwhile, and nothing of it is "
              "booked")
        .arg(zeruzaCharges());
}

// A receipt this till no longer books, `why` said.
QString notBookedHere(const QString& why)
{
    // `why` has to be a clause without a full stop, as the sentence adds its own.
    return tr("This till does not book it: %1.").arg(why) + QLatin1Char(' ') + nothingMoreHere();
}

// It waits on the till that took over, neither booked nor removed, for a
// manager: `what` became of it here, `advice` follows.
QString chargeWaits(int recNo, const QString& what, const QString& advice)
{
    // The number is an int and goes in by its own call, which fills %1; the next call then fills
    // %2 and %3, the lowest markers left. For receipt 21 with "was not charged" the text opens
    // "Receipt 21 was not charged. Another till took over ...". The advice starts a paragraph of
    // its own, and who settles it comes last.
    return tr("Receipt %1 %2. Another till took over the work of this till: the receipt waits "
              "there as %3, neither booked as paid nor removed, until a manager settles it "
              "against Zeruza's own record.")
               .arg(recNo)
               .arg(what, notKnownCharge()) +
           QStringLiteral("\n\n") + advice + QLatin1Char(' ') + settleText();
}

QString chargedWaits(int recNo, bool took)
{
    // Whether Zeruza took the charge only decides if the manager is told to settle it as charged.
    // The cashier is told in both cases not to take the payment again, since the receipt was
    // issued.
    return chargeWaits(recNo, chargedHere(),
                       took ? tr("Zeruza took the charge: it is to be settled as charged.") +
                                  QLatin1Char(' ') + doNotTakeAgain()
                            : doNotTakeAgain());
}

QString notSent(int recNo)
{
    return tr("Receipt %1 was not sent to Zeruza, and nothing was charged.").arg(recNo);
}

// What became of a receipt this till did not charge, as its row says, and
// what the cashier does.
QString rowWords(int recNo, const Held& row)
{
    // Checked first, because the fields below describe a row that is there. A missing row means
    // nothing of the receipt is booked, so the payment can be taken again at once.
    if (!row.exists)
        return tr("The database no longer holds it: %1.").arg(settledNotCharged()) +
               QLatin1Char(' ') + takeAgain();
    // The receipt counts as paid although no charge went out. It has to be voided before the
    // payment is taken again, or the same payment would stand in the database twice.
    if (row.booked)
        return tr("This till does not book it: %1, though Zeruza was never asked to charge it. "
                  "Before you take the payment again, have receipt %2 voided (Documents page, "
                  "Void Receipt).")
            .arg(settledCharged())
            .arg(recNo);
    // An equal holder and former means that no other till holds the row; with `recorded` set as
    // well, the receipt is told as taken back.
    if (row.recorded && row.holder == row.former)
        return tr("It is taken back.") + QLatin1Char(' ') + takeAgain();
    // The mark is still on the row, but the charge never went out, so the cashier need not wait
    // for it to be cleared and may take the payment again now. The manager's part is named for the
    // case that the till cannot clear it.
    if (!row.recorded && row.holder == row.former && row.chargeUnknown())
        return tr("The till takes it back; where it cannot, the receipt waits on the till that "
                  "took over as %1, for a manager to settle it as not charged.")
                   .arg(notKnownCharge()) +
               QLatin1Char(' ') + takeAgain() + QLatin1Char(' ') + settleText();
    // Takes whatever combination is left, such as a recorded row with holder 7 and former 5. The
    // row does not say enough to allow a second payment, so a manager looks first.
    return tr("The database holds it otherwise now: before you take the payment again, ask a "
              "manager to look for receipt %1 in %2 and on the Documents page.")
        .arg(recNo)
        .arg(zeruzaCharges());
}

// Another till took over this till's work: what the row holds now.
QString takenOverWords(int recNo, const Held& row)
{
    // Begins with a space because the callers append it directly to a finished sentence; one that
    // adds its own separator would double it.
    return QLatin1Char(' ') + TillLease::takenOverText() + QStringLiteral("\n\n") +
           rowWords(recNo, row);
}

} // namespace

// Returns a clause, not a sentence, to stand after a colon. The unbooked row that no other till
// holds is dealt with first, so the cases below can speak of another till.
QString whereBooked(const Held& row)
{
    if (!row.booked && row.holder == row.former)
        return tr("the next login on any till books it, with the invoices it pays, as the work "
                  "of this till was taken over");
    // A charge is booked by a manager's settling as often as by the till
    // that took over, and a manager's till holds one it settled: the row
    // names neither.
    if (!row.charge.isEmpty() || !row.takenOver) {
        // A booked row gets no machine name here, while one still to be booked has a holder whose
        // machine can be named.
        if (row.booked)
            return tr("it is booked as paid on another till, with the invoices it paid");
        return tr("%1 holds it, and books it as paid with the invoices it pays")
            .arg(ReceiptBooking::tillText(row.holderHost));
    }
    // Reached only for a row without a charge whose till was taken over. The machine comes from
    // the taker once the row is booked, and from the present holder until then.
    const QString host = row.booked ? row.takerHost : row.holderHost;
    return tr("%1, which took over the work of this till, %2")
        .arg(ReceiptBooking::tillText(host), row.booked
                                                 ? tr("has booked it, with the invoices it paid")
                                                 : tr("books it, with the invoices it pays"));
}

QString paidElsewhereText(int recNo, const Held& row, const QString& what)
{
    // The marker %1 stands twice and one arg() call fills both places. Voiding comes before a new
    // payment, as the database already holds this one as paid.
    return tr("Receipt %1 %2, but the database holds it as paid: %3.\n\nBefore you take the "
              "payment again, void receipt %1 on that till (Documents page, Void Receipt).")
        .arg(recNo)
        .arg(what, whereBooked(row));
}

QString notChargedWaitsText(int recNo, Unsent why)
{
    // Both reasons lead to the same advice, since no charge was made in either case; they differ
    // in what is said to have happened and in what the manager is told.
    const bool refused = why == Unsent::Refused;
    return chargeWaits(recNo, refused ? tr("was not charged") : tr("was not charged or printed"),
                       (refused ? tr("Zeruza refused the charge: it is to be settled as not "
                                     "charged.")
                                : tr("Nothing was sent to Zeruza: it is to be settled as not "
                                     "charged.")) +
                           QLatin1Char(' ') + takeAgain());
}

QString issuedElsewhereText(int recNo, const Held& row, bool charged,
                            ReceiptRows::ChargeRow chargeRow)
{
    using ReceiptRows::ChargeRow;
    // The payment was taken although nothing of it is booked any more, so it is to be recorded
    // again by way of a manager and not collected a second time.
    if (!row.exists)
        return tr("Receipt %1 was issued and the payment is taken, but the database no longer "
                  "holds it: another till took over the work of this till, or a manager settled "
                  "it meanwhile, and it is not booked. Do not take the payment again: tell a "
                  "manager that the payment of receipt %1 is to be recorded again.")
            .arg(recNo);
    // A row that is booked passes on to the cases below even if its charge still reads as unknown:
    // it waits for nobody.
    if (row.chargeUnknown() && !row.booked)
        return chargedWaits(recNo, charged);
    // Only for a charge whose answer is not known to have reached the row. With NotWritten the
    // booking is put down to a manager's settling; with any other value but Written it cannot be
    // told who booked it, so both possibilities are named.
    if (row.booked && charged && chargeRow != ChargeRow::Written)
        return tr("Receipt %1 %2.").arg(recNo).arg(chargedHere()) + QLatin1Char(' ') +
               notBookedHere(chargeRow == ChargeRow::NotWritten
                                 ? settledCharged()
                                 : tr("it is %1, by a manager who settled its charge in %2 or by "
                                      "the till that took over the work of this till")
                                       .arg(bookedAsPaid(), zeruzaCharges()));
    // Left for issued receipts that another till books or has booked, printed ones as well as
    // charges; whereBooked() supplies the place.
    return tr("Receipt %1 was issued and the payment is taken. This till no longer books it: %2.")
               .arg(recNo)
               .arg(whereBooked(row)) +
           QLatin1Char(' ') + nothingMoreHere();
}

QString settleText()
{
    return tr("A manager settles it with %1.").arg(zeruzaCharges());
}

QString guardNotKnownText(int recNo)
{
    // That nothing was sent is certain, but the row may still carry its mark. So unlike the other
    // texts for a charge not sent, this one holds the cashier back until the till reports the
    // receipt taken back.
    return notSent(recNo) + QLatin1Char(' ') +
           tr("The database cannot be reached, and the till does not know whether it allowed "
              "the charge: the receipt stays marked as about to be charged until the till has "
              "taken it back, which it keeps trying.\n\nDo not take the payment again until the "
              "till tells you that it has taken the receipt back.");
}

QString guardTakenOverText(int recNo, const Held& row)
{
    // No separator here, as takenOverWords() brings its own leading space.
    return notSent(recNo) + takenOverWords(recNo, row);
}

QString guardElsewhereText(int recNo, const Held& row)
{
    return notSent(recNo) + QLatin1Char(' ') + rowWords(recNo, row);
}

QString guardWithheldText(int recNo)
{
    // Takes no row, because the advice is the same whatever the row holds: nothing went out.
    return notSent(recNo) + QLatin1Char(' ') +
           tr("The database did not let this till send it: its lease would not run long enough, "
              "or the receipt was given its time before.") +
           QStringLiteral("\n\n") + takeAgain();
}

QString lateText(int recNo, const Held& row, int windowSeconds)
{
    const QString late =
        notSent(recNo) + QLatin1Char(' ') +
        tr("The time the database allowed this till to send it (%1 seconds) had passed: the "
           "till was held up (stopped or suspended), or Zeruza took that long to answer the "
           "connection.")
            .arg(windowSeconds);
    // A row that could not be read says nothing about a takeover, so `read` is tested first and
    // the plain advice is given. The row's words follow only when a takeover was really seen.
    if (!row.read || !row.takenOver)
        return late + QStringLiteral("\n\n") + takeAgain();
    return late + takenOverWords(recNo, row);
}

QString notAnsweredText(int recNo, const Held& row)
{
    const QString notAnswered = tr("Receipt %1: Zeruza did not answer the charge, so it may have "
                                   "gone through to the guest's or account's bill.")
                                    .arg(recNo) +
                                QLatin1Char(' ');
    // A booked row means that the charge was settled as charged, so the payment stands and must
    // not be taken again.
    if (row.read && row.booked)
        return notAnswered + notBookedHere(settledCharged());
    // With the row gone, rowWords() ends at its first case: settled as not charged, take the
    // payment again.
    if (row.read && !row.exists)
        return notAnswered + rowWords(recNo, row);
    // Also the answer for a row that could not be read: without proof of a settling the charge may
    // have gone through, so the cautious text is the one to give.
    return notAnswered +
           tr("The receipt is kept as %1: it is neither booked as paid nor taken back, and the "
              "invoices it pays stay unpaid, offered on no receipt page until it is settled.\n\n"
              "Do not take the payment again until a manager has looked for receipt %2 in "
              "Zeruza's own record and settled it.")
               .arg(notKnownCharge())
               .arg(recNo) +
           QLatin1Char(' ') + settleText();
}

QString stillSendingText(int recNo, qint64 chargeBy, qint64 serverNow)
{
    // Shows the first second after the busy time, as its last second still belongs to the till: if
    // busyUntil() gives 1000, the time shown is that of 1001.
    return tr("Receipt %1: its till may still be sending the charge, or waiting for Zeruza's "
              "answer to it, until %2: settle it after that.")
        .arg(recNo)
        .arg(shownTime(ReceiptRows::busyUntil(chargeBy) + 1, serverNow));
}

QString lookAgainText(int recNo, qint64 chargeBy, qint64 serverNow)
{
    // A negative chargeBy stands for a charge never allowed. The limit is 10 * 60 = 600 seconds:
    // for chargeBy 1000 the warning is given at 1599 and is empty from 1600 on. A chargeBy still
    // ahead of serverNow gives a negative difference and so the warning too.
    if (chargeBy < 0 || serverNow - chargeBy >= recentMinutes * 60)
        return QString();
    return tr("Receipt %1: its till was allowed to send it to Zeruza only minutes ago (until "
              "%2), and may have sent it. A Zeruza slow to read may still post a charge written "
              "to it: if receipt %1 is not in its record yet, answer Later and look again in a "
              "few minutes before you answer Not charged.")
        .arg(recNo)
        .arg(shownTime(chargeBy, serverNow));
}

QString amountKind(int k)
{
    // The numbers are positions in NotBooked::amounts, so a change of order there has to be made
    // here too, or amounts get the wrong name without any error. Position 5 falls to the default.
    switch (k) {
    case 0:
        return tr("Cash");
    case 1:
        return tr("Credit Card");
    case 2:
        return tr("Cheque");
    case 3:
        return tr("Coupons");
    case 4:
        return tr("On account");
    default:
        return tr("Write Off's");
    }
}

QString waitsForText(const ReceiptRows::NotBooked& r)
{
    // With no sale to wait for, only the till's own booking is outstanding, and the state of its
    // lease says who will do it.
    if (r.waitsFor.isEmpty()) {
        using ReceiptRows::Lease;
        const QString till = ReceiptBooking::tillText(r.holderHost);
        switch (r.lease) {
        case Lease::Running:
            return tr("its till books it as soon as the database allows (%1)").arg(till);
        case Lease::RanOut:
            return tr("the lease of its till ran out (%1), and the next login on any till takes "
                      "it over and books it, unless that till comes back first")
                .arg(till);
        case Lease::TakenOver:
            return tr("its till (%1) was taken over, and the till that took it over or the next "
                      "login on any till books it")
                .arg(till);
        // Leaves the switch for the text below it, which names no machine.
        case Lease::None:
            break;
        }
        return tr("its till has ended, and the next login on any till takes it over and books it");
    }
    // The sales, in number order, grouped by the machine that holds them.
    QList<std::pair<int, QString>> where;
    // Each pair carries the finished till text, so sales held on the same machine have equal texts
    // to be grouped by.
    for (const auto& [number, host] : r.waitsFor)
        where.append({number, ReceiptBooking::tillText(host)});
    return tr("it pays %1").arg(ReceiptBooking::whereEachWaitsText(where));
}

QString notKnownText()
{
    return tr("charge, outcome not known: in no total until a manager settles it with %1")
        .arg(zeruzaCharges());
}

QString notBookedText(const ReceiptRows::NotBooked& r)
{
    QStringList amounts;
    for (int k = 0; k < int(r.amounts.size()); ++k) {
        // Kinds with a zero amount are left out, while a negative amount is still listed. With
        // amounts only at positions 0 and 1 the list reads "Cash ..., Credit Card ...".
        if (r.amounts[k] != 0)
            amounts << amountKind(k) + QLatin1Char(' ') + utils->numStr(r.amounts[k], 2, true);
    }
    // The name is as typed and may itself contain something like "%5". It goes in last, in one
    // call with the waiting text, so such characters stay plain text and are not filled.
    return tr("receipt %1 (%2; account %3, %4): %5")
        .arg(r.recNo)
        .arg(amounts.join(QStringLiteral(", ")))
        .arg(r.account)
        .arg(r.name, waitsForText(r));
}

} // namespace ChargeTexts
