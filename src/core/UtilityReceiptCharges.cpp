#include "Utility.h"

#include "ChargeTexts.h"
#include "Db.h"
#include "Dialect.h"
#include "Payment.h"
#include "Prompt.h"
#include "ReceiptBooking.h"
#include "ReceiptRows.h"
#include "SaleRecording.h"
#include "TillLease.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

// Receipts after a take-over: what this till tells of the receipts it kept
// when another till took its work over; what a login books of the receipts
// of tills that ended; and the charges whose outcome is not known, settled
// by a manager against the peer's own record.

using namespace ReceiptBooking;

namespace {

QString settledBeforeText(int recNo, const ReceiptRows::Held& row)
{
    // Settled by another manager, or this till's lease taken over meanwhile.
    if (!row.read)
        return Utility::tr("Receipt %1 is not settled: the database could not be read.").arg(recNo);
    if (row.takenOver)
        return Utility::tr("Receipt %1 is not settled.").arg(recNo) + QLatin1Char(' ') +
               TillLease::takenOverText();
    if (!row.exists)
        return Utility::tr(
                   "Receipt %1 is not settled: it was removed meanwhile, and nothing of it is "
                   "booked.")
            .arg(recNo);
    if (row.booked)
        return Utility::tr("Receipt %1 is not settled again: it was booked as paid meanwhile.")
            .arg(recNo);
    if (row.chargeUnknown() && row.maySend())
        return ChargeTexts::stillSendingText(recNo, row.chargeBy, row.readAt);
    // Settled as charged meanwhile, and held to be booked (after the sales
    // it pays whose own booking waits, or once the database allows).
    if (!row.recorded && row.charge == QLatin1Char(ReceiptRows::charged)) {
        const QString where =
            row.holder == row.former
                ? Utility::tr("this till holds it, and books it as paid with the invoices it pays")
                : ChargeTexts::whereBooked(row);
        return Utility::tr("Receipt %1 is settled as charged already: %2, as soon as it can. Do "
                           "not settle it again.")
            .arg(recNo)
            .arg(where);
    }
    return Utility::tr("Receipt %1 is not settled: its till holds it again.").arg(recNo);
}

// What became of a manager's settling as charged whose answer was lost, as
// its row says, when this till does not book it: booked, not taken, or as
// another settling left it.
QString settlingOutcomeText(int recNo, const ReceiptRows::Held& row)
{
    if (row.exists && row.booked)
        return Utility::tr("Receipt %1 is booked as paid.").arg(recNo);
    if (row.exists && !row.recorded && row.chargeUnknown())
        return Utility::tr("Receipt %1 is not settled: the database did not take the settling as "
                           "charged. Settle it again with %2.")
            .arg(recNo)
            .arg(Utility::tr("File > Admin > Zeruza Charges"));
    return settledBeforeText(recNo, row);
}

QString formerText(Former::What what, int recNo, const ReceiptRows::Held& row)
{
    // Issued or marked as the row says it: another till's to book (or, for
    // a charge not known, a manager's to settle); recorded or gone, nothing
    // of it is booked anywhere.
    const bool marked = row.exists && !row.recorded;
    const bool waits = marked && !row.booked && row.chargeUnknown();
    switch (what) {
    case Former::Issued:
    case Former::Charged:
        return ChargeTexts::issuedElsewhereText(recNo, row, what == Former::Charged);
    case Former::NotKnown:
        if (marked)
            return ChargeTexts::paidElsewhereText(recNo, row, Utility::tr("was not printed here"));
        return Utility::tr("Receipt %1 was not issued: the database does not hold it. Nothing was "
                           "printed or booked, and the payment is not taken: take it again.")
            .arg(recNo);
    case Former::TakeBack:
    case Former::Refused:
        if (waits)
            return ChargeTexts::notChargedWaitsText(recNo, what == Former::Refused
                                                               ? ChargeTexts::Unsent::Refused
                                                               : ChargeTexts::Unsent::NotSent);
        // Taken back, as the cashier was told.
        return marked
                   ? ChargeTexts::paidElsewhereText(recNo, row, Utility::tr("did not go out here"))
                   : QString();
    case Former::Settling:
        // Held under the former token: the till that took over books it.
        if (row.exists && !row.recorded && !row.booked &&
            row.charge == QLatin1Char(ReceiptRows::charged))
            return Utility::tr("Receipt %1 is settled as charged: the database took the "
                               "settling, and %2.")
                .arg(recNo)
                .arg(ChargeTexts::whereBooked(row));
        return settlingOutcomeText(recNo, row);
    case Former::Withdraw:
        if (waits)
            return ChargeTexts::notChargedWaitsText(recNo, ChargeTexts::Unsent::NotSent);
        if (marked)
            return ChargeTexts::paidElsewhereText(recNo, row, Utility::tr("did not go out here"));
        return Utility::tr(
                   "Receipt %1 was not issued: the database does not hold it. Nothing was "
                   "charged, printed or booked, and the payment is not taken: take it again.")
            .arg(recNo);
    }
    return QString();
}

// A manager's settling whose answer was lost, its row not readable yet.
QString settlingNotKnownText(int recNo)
{
    return Utility::tr("Receipt %1: the database did not answer whether it took the settling as "
                       "charged, and cannot be read now. The till reads it back as soon as the "
                       "database allows and says what it holds; do not settle it again "
                       "meanwhile.")
        .arg(recNo);
}

QString settleCharged(Utility& u, int recNo, const QString& holder, const QList<int>& settles)
{
    Issued issued{recNo, false, QString(), settles, {}, holder};
    issued.settling = true;
    // The sales it pays whose own booking waits here go first.
    (void)u.bookInvoices(settles);
    QString error;
    Settled settled;
    ReceiptRows::Held row;
    switch (book(issued, &error, &settled, &row)) {
    case Booking::WithSales:
        // Charged now, and this till's to book after them.
        waitWithSales(&issued, settled, row);
        unbooked.append(issued);
        return Utility::tr("Receipt %1 is settled as charged.").arg(recNo) + QLatin1Char(' ') +
               waitsText(settled) + QLatin1Char(' ') +
               Utility::tr("Meanwhile no receipt page offers what it pays.");
    case Booking::Booked:
        return settled.whole()
                   ? Utility::tr("Receipt %1 is booked as paid, with the invoices it pays: it "
                                 "settled %2.")
                         .arg(recNo)
                         .arg(documentsText(settled.now))
                   : unsettledText(recNo, settled);
    case Booking::Waits:
        return Utility::tr("Receipt %1 is not settled: the database did not take it:\n%2")
            .arg(recNo)
            .arg(error);
    case Booking::NotKnown:
        // Kept for its row to be read back: held here, it is booked here.
        issued.waitsFor = settled.waitingNumbers();
        settlingNotKnown.append(issued);
        return settlingNotKnownText(recNo);
    case Booking::Elsewhere:
        break;
    }
    return settledBeforeText(recNo, row);
}

QString settleNotCharged(int recNo, const QString& holder, const QList<int>& settles)
{
    const QString mine = SaleRecording::token();
    QString sql =
        QStringLiteral("DELETE FROM Receipt WHERE MyNumber=? AND IssuedBy=? AND ChargeState=?");
    QVariantList values{recNo, holder, QString(QLatin1Char(ReceiptRows::chargeNotKnown))};
    ReceiptRows::settleable().andTo(&sql, &values);
    sql += QStringLiteral(" AND ") + TillLease::notTakenOver();
    values << mine;
    const QSqlQuery q = Db::exec(sql, values);
    if (!q.isActive())
        return Utility::tr("Receipt %1 is not settled: the database did not take it:\n%2")
            .arg(recNo)
            .arg(Db::errorText(q));
    if (q.numRowsAffected() > 0) {
        Payment::putBack(recNo);
        QString text = Utility::tr("Receipt %1 is removed: nothing of it is booked, and its "
                                   "payment is to be taken again.")
                           .arg(recNo);
        if (!settles.isEmpty())
            text += QLatin1Char(' ') + Utility::tr("It was to pay %1, due again on the receipt "
                                                   "page of the till that holds it.")
                                           .arg(documentsText(settles));
        return text;
    }
    return settledBeforeText(recNo, ReceiptRows::read(recNo, mine));
}

// This till's own receipt that it knows was never sent to the peer: its
// mark's answer was lost before the charge (withdrawing), or its charge
// was refused or not sent (takingBack).
bool neverSent(int recNo)
{
    return withdrawing.contains(recNo) ||
           std::any_of(takingBack.cbegin(), takingBack.cend(),
                       [recNo](const TakingBack& t) { return t.recNo == recNo; });
}

// Such a receipt is never offered as charged: its take-back is tried now.
QString takeBackNeverSent(int recNo)
{
    const auto listed = std::find_if(takingBack.cbegin(), takingBack.cend(),
                                     [recNo](const TakingBack& t) { return t.recNo == recNo; });
    const bool refused = listed != takingBack.cend() && listed->refused;
    const QString unsent = Utility::tr("Receipt %1 was never sent to Zeruza from this till: "
                                       "nothing of it was charged.")
                               .arg(recNo);
    const TakenBack taken = takeBack(recNo, refused);
    if (taken == TakenBack::Waits)
        return unsent + QLatin1Char(' ') +
               Utility::tr("The till is taking it back, which the database did not allow yet; it "
                           "keeps trying. Its payment is to be taken again.");
    withdrawing.removeAll(recNo);
    takingBack.removeIf([recNo](const TakingBack& t) { return t.recNo == recNo; });
    // Another till's now: told where it is booked.
    if (taken == TakenBack::Elsewhere)
        return QString();
    return unsent + QLatin1Char(' ') +
           Utility::tr("The till has taken it back: nothing of it is booked, and its payment is "
                       "to be taken again.");
}

// The receipts taken and not booked yet, whichever till holds them, each
// with what it waits for; empty when there is none, or after a failed
// statement (shown). A charge whose outcome is not known is none of them:
// it is settled here.
QString takenNotBookedText(Utility& u)
{
    QSqlQuery q = ReceiptRows::readNotBooked();
    if (u.showDBError(q))
        return QString();
    QStringList named;
    for (const ReceiptRows::NotBooked& r : ReceiptRows::notBooked(q)) {
        if (!r.chargeUnknown)
            named << ChargeTexts::notBookedText(r);
    }
    if (named.isEmpty())
        return QString();
    return Utility::tr("Taken and not booked yet, in no posting and no cash-up total:\n%1.")
        .arg(named.join(QStringLiteral(";\n")));
}

} // namespace

void Utility::tellFormerReceipts()
{
    if (former.isEmpty())
        return;
    // Each former token's rows in one statement.
    QStringList tokens;
    for (const Former& f : std::as_const(former)) {
        if (!tokens.contains(f.token))
            tokens << f.token;
    }
    QStringList told;
    for (const QString& token : std::as_const(tokens)) {
        QList<int> numbers;
        for (const Former& f : std::as_const(former)) {
            if (f.token == token)
                numbers << f.recNo;
        }
        const QHash<int, ReceiptRows::Held> rows = ReceiptRows::read(numbers, token);
        if (rows.isEmpty())
            continue;
        for (qsizetype i = 0; i < former.size();) {
            const Former f = former.at(i);
            if (f.token != token) {
                ++i;
                continue;
            }
            former.removeAt(i);
            const QString text = formerText(f.what, f.recNo, rows.value(f.recNo));
            if (!text.isEmpty())
                told << text;
        }
    }
    if (!told.isEmpty())
        Prompt::warning(nullptr, tr("Corvane - Receipt"), told.join(QStringLiteral("\n\n")));
}

void Utility::readBackSettlings()
{
    const QString mine = SaleRecording::token();
    QStringList told;
    for (qsizetype i = 0; i < settlingNotKnown.size();) {
        Issued r = settlingNotKnown.at(i);
        const ReceiptRows::Held row = ReceiptRows::read(r.recNo, mine);
        if (!row.read) {
            ++i;
            continue;
        }
        settlingNotKnown.removeAt(i);
        if (row.chargedHeldBy(mine)) {
            Settled settled;
            for (int number : std::as_const(r.waitsFor))
                settled.waiting.append({number, invoiceWaits(number)});
            waitWithSales(&r, settled, row);
            unbooked.append(r);
            told << (r.waitsFor.size() == 1
                         ? tr("Receipt %1 is settled as charged: the database took the settling. "
                              "It pays %2, whose own booking waits: the till books the receipt "
                              "as paid after it.")
                         : tr("Receipt %1 is settled as charged: the database took the settling. "
                              "It pays %2, whose own booking waits: the till books the receipt "
                              "as paid after them."))
                        .arg(r.recNo)
                        .arg(documentsText(r.waitsFor));
        } else {
            told << settlingOutcomeText(r.recNo, row);
        }
    }
    if (!told.isEmpty())
        Prompt::information(nullptr, tr("Corvane - Zeruza Charges"),
                            told.join(QStringLiteral("\n\n")));
}

QStringList Utility::takeOverReceipts(const SaleRecording::Unfinished& left)
{
    forgetIfTakenOver();
    QStringList told;
    for (int recNo : left.receipts) {
        const Issued issued{recNo, false, QString(), {}, {}};
        QString error;
        Settled settled;
        ReceiptRows::Held row;
        switch (book(issued, &error, &settled, &row)) {
        case Booking::Booked:
            told << (settled.now.isEmpty()
                         ? tr("Receipt %1 was issued before the till ended: it is booked now. It "
                              "may not have been printed.")
                               .arg(recNo)
                         : tr("Receipt %1 was issued before the till ended: it is booked now, and "
                              "it settled %2. It may not have been printed.")
                               .arg(recNo)
                               .arg(documentsText(settled.now)));
            // Paid twice, or not open on the account: said.
            if (!settled.whole())
                told << unsettledText(recNo, settled);
            break;
        case Booking::WithSales: {
            Issued waits = issued;
            waitWithSales(&waits, settled, row);
            unbooked.append(waits);
            told << tr("Receipt %1 was issued before the till ended.").arg(recNo) +
                        QLatin1Char(' ') + waitsText(settled) + QLatin1Char(' ') +
                        tr("It may not have been printed.");
            break;
        }
        case Booking::Elsewhere:
            told << tr("Receipt %1 was issued before the till ended: %2.")
                        .arg(recNo)
                        .arg(row.exists ? ChargeTexts::whereBooked(row)
                                        : tr("the database no longer holds it"));
            break;
        case Booking::Waits:
        case Booking::NotKnown:
            unbooked.append(issued);
            told << tr("Receipt %1 was issued before the till ended. The database did not take "
                       "it yet:\n%2\nThe till books it as soon as the database allows. It may "
                       "not have been printed.")
                        .arg(recNo)
                        .arg(error);
            break;
        }
    }
    for (const SaleRecording::Charge& c : left.chargesNotKnown) {
        QString text = tr("Receipt %1 (%2 on account) was charged to Zeruza by a till that has "
                          "ended, and whether Zeruza took the charge is not known: it is neither "
                          "booked as paid nor removed, and nothing of it is printed. Do not take "
                          "its payment again until it is settled against Zeruza's own record.")
                           .arg(c.recNo)
                           .arg(numStr(c.amount, 2, true));
        if (!c.settles.isEmpty())
            text += QLatin1Char(' ') + tr("It pays %1: not due until it is settled, and no "
                                          "receipt page offers it meanwhile.")
                                           .arg(documentsText(c.settles));
        told << text + QLatin1Char(' ') + ChargeTexts::settleText();
    }
    return told;
}

void Utility::settleCharges()
{
    const QString caption = tr("Corvane - Zeruza Charges");
    if (!hasRight(QStringLiteral("VoidReceipt"))) {
        Prompt::warning(nullptr, caption, tr("Settling a charge needs the right Void Receipts."));
        return;
    }
    forgetIfTakenOver();
    const QString mine = SaleRecording::token();
    const QString notKnown(QLatin1Char(ReceiptRows::chargeNotKnown));
    // Marked to be charged and never answered, and charged but not booked
    // yet: on the index of the rows not booked yet.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT r.MyNumber, r.MyDate, r.EFTAmount, r.IssuedBy, "
                                          "r.AccountNumber, c.Name, r.ChargeBy, %1, r.Settles, "
                                          "r.ChargeState FROM Receipt r LEFT JOIN Clients c ON "
                                          "c.AccountNumber=r.AccountNumber WHERE r.IssuedBy IS "
                                          "NOT NULL AND r.ChargeState IN (?,?) ORDER BY "
                                          "r.MyNumber")
                               .arg(Db::dialect().serverSeconds()),
                           {notKnown, QString(QLatin1Char(ReceiptRows::charged))});
    if (showDBError(q))
        return;
    struct Waiting
    {
        int recNo;
        QDateTime when;
        double amount;
        QString holder;
        int account;
        QString name;
        // Its till may send the charge until then (server seconds), when
        // that is now or later.
        qint64 sendingUntil;
        qint64 serverNow;
        QList<int> settles;
    };
    QList<Waiting> waiting;
    // Charged, and booked by the till that holds each once it can.
    QStringList toBook;
    while (q.next()) {
        if (q.value(9).toString().trimmed() != notKnown) {
            toBook << QString::number(q.value(0).toInt());
            continue;
        }
        waiting.append({q.value(0).toInt(), Db::toDateTime(q.value(1)), q.value(2).toDouble(),
                        q.value(3).toString(), q.value(4).toInt(), q.value(5).toString(),
                        q.isNull(6) ? -1 : q.value(6).toLongLong(), q.value(7).toLongLong(),
                        ReceiptRows::named(q.value(8).toString())});
    }
    q.finish();
    // This till's own charges that the peer took: booked by this till.
    waiting.removeIf([&toBook](const Waiting& w) {
        const bool own = std::any_of(unbooked.cbegin(), unbooked.cend(),
                                     [&w](const Issued& r) { return r.recNo == w.recNo; });
        if (own)
            toBook << QString::number(w.recNo);
        return own;
    });
    // What is taken and not booked, charged or not, read after the charges
    // (and after their settling): none booked meanwhile goes unnamed.
    auto withNotBooked = [this](QString text) {
        const QString notBooked = takenNotBookedText(*this);
        if (!notBooked.isEmpty())
            text += QStringLiteral("\n\n") + notBooked;
        return text;
    };
    if (waiting.isEmpty() && toBook.isEmpty()) {
        Prompt::information(nullptr, caption,
                            withNotBooked(tr("No charge to Zeruza waits to be settled: every "
                                             "receipt charged on account is booked, or was taken "
                                             "back.")));
        return;
    }
    if (waiting.isEmpty()) {
        Prompt::information(
            nullptr, caption,
            withNotBooked(
                tr("No charge to Zeruza waits to be settled. Charged and not booked yet: receipt "
                   "%1. The till that holds each books it as paid as soon as it can: after the "
                   "sales it pays, whose own booking waits, or once the database allows.")
                    .arg(toBook.join(QStringLiteral(", ")))));
        return;
    }
    QStringList told;
    for (const Waiting& w : std::as_const(waiting)) {
        // This till's own that it knows never went out: taken back.
        if (w.holder == mine && neverSent(w.recNo)) {
            const QString taken = takeBackNeverSent(w.recNo);
            if (!taken.isEmpty())
                told << taken;
            continue;
        }
        // Its till may be sending the charge now: asked about once it can
        // no longer.
        if (ReceiptRows::Held::maySendUntil(w.sendingUntil, w.serverNow)) {
            told << ChargeTexts::stillSendingText(w.recNo, w.sendingUntil, w.serverNow);
            continue;
        }
        // A running till may be charging it now: settled there, or once
        // that till has ended.
        if (w.holder != mine && !TillLease::takeIfEnded(w.holder)) {
            told << tr("Receipt %1: the till that charged it is still running. Settle it on "
                       "that till, or once it has ended.")
                        .arg(w.recNo);
            continue;
        }
        QString question =
            tr("Receipt %1 of %2: %3 on account for %4 (account %5). The till that charged it "
               "to Zeruza never learnt whether Zeruza took the charge.")
                .arg(w.recNo)
                .arg(QLocale().toString(w.when, QLocale::ShortFormat), numStr(w.amount, 2, true),
                     w.name)
                .arg(w.account);
        const QString lookAgain = ChargeTexts::lookAgainText(w.recNo, w.sendingUntil, w.serverNow);
        if (!lookAgain.isEmpty())
            question += QStringLiteral("\n\n") + lookAgain;
        question += QStringLiteral("\n\n") + tr("Look for receipt %1 in Zeruza's own record. Did "
                                                "Zeruza take the charge?")
                                                 .arg(w.recNo);
        const int answer = Prompt::current()->message(
            nullptr, Prompt::Question, caption, question,
            {tr("Charged: book it as paid"), tr("Not charged: remove it"), tr("Later")}, 2, 2);
        if (answer == 0)
            told << settleCharged(*this, w.recNo, w.holder, w.settles);
        else if (answer == 1)
            told << settleNotCharged(w.recNo, w.holder, w.settles);
    }
    if (!told.isEmpty())
        Prompt::information(nullptr, caption, withNotBooked(told.join(QStringLiteral("\n\n"))));
}
