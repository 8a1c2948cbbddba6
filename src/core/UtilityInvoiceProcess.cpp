#include "Utility.h"

#include "Busy.h"
#include "Config.h"
#include "Db.h"
#include "DocOutput.h"
#include "Env.h"
#include "InvoiceStock.h"
#include "IssueMarks.h"
#include "Payment.h"
#include "Prompt.h"
#include "ReceiptBooking.h"
#include "Sale.h"
#include "SaleRecording.h"
#include "ShortLockWait.h"
#include "TillAsk.h"
#include "TillLease.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// An issued document whose completion is still to be written.
struct Issued
{
    int invNo;
    double amount;
    QString email;
    int salesMode;
    // A cash sale stays its till's until it is paid.
    bool keepClaim;
    // The account the document was made out to; -1 to read it.
    int account = -1;
    // The token its mark was written under, or that its rows followed
    // after a take-over.
    QString token = {};
};

// Issued and not yet completed: retried until written.
QList<Issued> unbooked;
// Marked as issued, then not issued after all: the mark is taken back as
// soon as the database allows.
QList<int> unmarking;
// Marks whose answer was lost and that could not be read back yet: the
// cashier was told that the outcome is not known; read back until it is.
QList<Issued> unknown;
// The tokens this till held before its lease was taken (TillLease), and
// whether what they still claim has yet to follow the current token: until
// it has, nothing of these lists is written.
QStringList formerTokens;
bool following = false;

// "?,?,..." for n values.
QString marks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

void unmarkLater(int invNo)
{
    if (!unmarking.contains(invNo))
        unmarking << invNo;
}

// The tokens whose rows are this till's: its own and those it held before a
// take-over, whose rows the take-over has not claimed.
QVariantList ownTokens()
{
    QVariantList tokens{SaleRecording::token()};
    for (const QString& former : std::as_const(formerTokens))
        tokens << former;
    return tokens;
}

// An invoice's row as the database holds it, for a statement of this till's
// on it that counted no row.
struct Holder
{
    bool read = false;      // false: the row could not be read
    bool stored = false;    // there is a row
    bool pending = false;   // Status 'P'
    bool issued = false;    // marked, or booked
    bool ours = false;      // claimed by one of ownTokens(), or by no till
    bool takenOver = false; // the lease of the token asked about was taken over
    // The machine of the till that holds it, or of the one that took over
    // this till's work; empty when neither is known.
    QString host;

    bool elsewhere() const { return stored && (!ours || !pending); }
};

Holder holderOf(int invNo, const QString& marker = QString())
{
    const QVariantList tokens = ownTokens();
    const QString own = marks(tokens.size());
    QVariantList values = tokens;
    values << (marker.isEmpty() ? SaleRecording::token() : marker) << invNo;
    // The holder's machine from its lease; a booked client's invoice is no
    // till's, and the till that took this one over booked it.
    QSqlQuery q = Db::exec(
        QStringLiteral(
            "SELECT v.Status, v.IssuedAs, v.ClaimToken, COALESCE((SELECT t.Host FROM TillLease t "
            "WHERE t.Token=v.ClaimToken), (SELECT MIN(h.Host) FROM TillLease h JOIN TillLease m "
            "ON h.Token=m.TakenBy WHERE m.Token IN (%1)), v.ClaimHost), (%2) FROM Invoice v "
            "WHERE v.MyNumber=?")
            .arg(own, TillLease::takenOverCount()),
        values);
    Holder h;
    h.read = q.isActive();
    if (!q.next())
        return h;
    h.stored = true;
    h.pending = q.value(0).toString() == QLatin1String("P");
    h.issued = !h.pending || !q.isNull(1);
    h.ours = q.isNull(2) || tokens.contains(QVariant(q.value(2).toString()));
    h.host = q.value(3).toString();
    h.takenOver = q.value(4).toInt() > 0;
    return h;
}

// An invoice that did not go out from this till, which another till holds
// as issued since it took over this till's work: where it is booked, and
// what to do there.
QString issuedElsewhereText(int invNo, const QString& host)
{
    const QString where =
        host.isEmpty()
            ? QCoreApplication::translate("Utility", "Invoice %1 was not printed here, but another "
                                                     "till holds it as issued: it is booked there.")
                  .arg(invNo)
            : QCoreApplication::translate("Utility",
                                          "Invoice %1 was not printed here, but the till on "
                                          "machine %2 holds it as issued: it is booked there.")
                  .arg(invNo)
                  .arg(host);
    return where + QLatin1Char(' ') +
           QCoreApplication::translate("Utility", "If the customer does not have it, print it on "
                                                  "that till, or void it there.") +
           QLatin1Char(' ') + TillLease::takenOverText();
}

// Whether the lease of the token `under` was taken over by another till;
// nothing when the database did not say.
std::optional<bool> workTakenOver(const QString& under)
{
    QSqlQuery q = Db::exec(TillLease::takenOverCount(), {under});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt() > 0;
}

// Whether the invoice is still a pending one of this till's own. An error
// counts as yes: the sale stays, as before.
bool stillMine(int invNo)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=? AND "
                                          "Status='P' AND ClaimToken=?"),
                           {invNo, SaleRecording::token()});
    return !q.next() || q.value(0).toInt() > 0;
}

const char* postingCode(int salesMode)
{
    return salesMode == 1 ? "Q" : salesMode == 2 ? "RF" : "I";
}

enum class Unmarked { Done, Waits, Elsewhere };

// Takes back this till's mark of an invoice that went nowhere, in its own
// row: while the invoice is pending and this till's, under its token or one
// it held before a take-over, or nobody's (a client's invoice let go while
// its mark waited to be taken back, which no till can claim while it is
// marked). Not fenced by the lease: the row is this till's until a till
// taking over claims it, and taken back first, the take-over does not book
// it. An un-mark that counted no row is read: Done when the row holds no
// mark of this till's, Elsewhere when another till holds it as issued
// (its machine in *host), Waits while the database does not say.
Unmarked unmarkIssued(int invNo, QString* host = nullptr)
{
    const QVariantList tokens = ownTokens();
    const QSqlQuery q =
        Db::exec(QStringLiteral("UPDATE Invoice SET IssuedAs=NULL, IssuedTotal=NULL "
                                "WHERE MyNumber=? AND Status='P' AND (ClaimToken "
                                "IS NULL OR ClaimToken IN (%1))")
                     .arg(marks(tokens.size())),
                 QVariantList{invNo} + tokens);
    if (!q.isActive())
        return Unmarked::Waits;
    if (q.numRowsAffected() > 0)
        return Unmarked::Done;
    const Holder h = holderOf(invNo);
    if (!h.read || (h.stored && !h.elsewhere() && h.issued))
        return Unmarked::Waits;
    if (!h.elsewhere() || !h.issued)
        return Unmarked::Done;
    if (host)
        *host = h.host;
    return Unmarked::Elsewhere;
}

// An issued sale or refund as its posting will stand on the receipt page.
Payment::OpenDocument dueOf(Utility* u, const Issued& doc)
{
    return {doc.invNo, u->owedAsPosted(doc.amount)};
}

enum class Marked { Yes, No, Unknown };

// What the cashier is told of an invoice not printed or sent because this
// till's lease was taken over while it marked it. A mark that is in, under
// one of this till's tokens (a take-over may have moved the row to its new
// one meanwhile), went nowhere: it is taken back first.
QString takenOverMarkText(int invNo)
{
    QString host;
    const Unmarked unmarked = unmarkIssued(invNo, &host);
    if (unmarked == Unmarked::Elsewhere)
        return issuedElsewhereText(invNo, host);
    if (unmarked == Unmarked::Waits)
        unmarkLater(invNo);
    const QString notOut =
        unmarked == Unmarked::Waits
            ? QCoreApplication::translate(
                  "Utility", "Invoice %1 was not printed or sent here. The till takes back its "
                             "mark as soon as the database allows; until then the database may "
                             "hold it as issued.")
            : QCoreApplication::translate("Utility", "Invoice %1 was not printed or sent here, and "
                                                     "the database does not hold it as issued.");
    return notOut.arg(invNo) + QLatin1Char(' ') + TillLease::takenOverText();
}

// Takes back the mark of an invoice this till marked that did not go out:
// now, or as soon as the database allows. The cashier is told when another
// till holds it as issued; with nobody to tell (`tell` false) it stays to
// be taken back, and told, by the next take-back that tells.
void takeBackMark(int invNo, bool tell = true)
{
    QString host;
    switch (unmarkIssued(invNo, &host)) {
    case Unmarked::Done:
        break;
    case Unmarked::Waits:
        unmarkLater(invNo);
        break;
    case Unmarked::Elsewhere:
        if (!tell) {
            unmarkLater(invNo);
            break;
        }
        Busy::interrupt();
        Prompt::warning(nullptr, QCoreApplication::translate("Utility", "Corvane - Sales"),
                        issuedElsewhereText(invNo, host));
        break;
    }
}

// Committed before any byte of the document goes out (a slip prints as
// soon as it is read): from here on the invoice is booked as it shows,
// whatever becomes of this till. Nothing for a document already completed
// (a reprint). Only while the invoice is pending and this till's or
// nobody's, and while this till's lease is not taken over. No when the
// database did not take it: the cashier is told that nothing went out and
// the sale stays with this till. A mark whose answer was lost is read back
// first; Unknown when it cannot be read back yet (the cashier is told so).
Marked markIssued(int invNo, int salesMode, double total, bool reprint)
{
    const QString mine = SaleRecording::token();
    const QSqlQuery q =
        Db::exec(QStringLiteral("UPDATE Invoice SET IssuedAs=?, IssuedTotal=? WHERE MyNumber=? "
                                "AND Status='P' AND (ClaimToken IS NULL OR ClaimToken=?) AND ") +
                     TillLease::notTakenOver(),
                 {QString::fromLatin1(postingCode(salesMode)), Utility::roundCents(total), invNo,
                  mine, mine});
    if (q.isActive() && q.numRowsAffected() > 0)
        return Marked::Yes;
    if (!q.isActive())
        qWarning("Invoice %d not marked as issued: %s", invNo, qPrintable(Db::errorText(q)));
    const IssueMarks::Outcome kept =
        IssueMarks::afterMark(q, IssueMarks::Kind::Invoice, invNo, reprint, nullptr, mine);
    if (kept == IssueMarks::Outcome::In)
        return Marked::Yes;
    if (kept == IssueMarks::Outcome::TakenOver) {
        // Nothing goes out under a lease taken over.
        Busy::interrupt();
        Prompt::warning(nullptr, QCoreApplication::translate("Utility", "Corvane - Sales"),
                        takenOverMarkText(invNo));
        return Marked::No;
    }
    if (kept == IssueMarks::Outcome::Unknown) {
        Busy::interrupt();
        Prompt::warning(
            nullptr, QCoreApplication::translate("Utility", "Corvane - Sales"),
            QCoreApplication::translate(
                "Utility",
                "Invoice %1: the database cannot be reached, and the till does not know "
                "yet whether the invoice was issued. Nothing was printed.\n\nDo not hand "
                "the goods over or take payment for it until the till tells you what the "
                "database holds; it keeps trying.")
                .arg(invNo));
        return Marked::Unknown;
    }
    Busy::interrupt();
    Prompt::warning(
        nullptr, QCoreApplication::translate("Utility", "Corvane - Sales"),
        QCoreApplication::translate(
            "Utility",
            "Invoice %1 was not issued: the database did not take it in time (another till or "
            "user may be working on it, or the server is out of reach).\n\nNothing was "
            "printed or sent. The sale stays on this till: press F8 to issue it again.")
            .arg(invNo));
    return Marked::No;
}

// Inside the completion: the stock of the invoice's own stock lines,
// whatever the till's list held. A refund's negative quantities put the
// stock back.
void takeStock(WriteBatch& batch, int invNo)
{
    InvoiceStock::take(batch, invNo);
    SaleRecording::killPoint("stock");
}

// The invoice completed with the address it went to and, the first time
// only, its journal posting, renewal reminder and (for a sale or refund) the
// stock of every stock line it holds: all in one transaction, so that a
// failure leaves the invoice pending with nothing posted and no stock taken.
// The amount posted is the document's own total. False with the database's
// text in *error.
bool completeInvoice(Utility* u, const Issued& doc, QString* error)
{
    const int invNo = doc.invNo;
    const int salesMode = doc.salesMode;
    // Posted as issued: the total is in whole cents already.
    const double amount = Utility::roundCents(doc.amount);
    const QDateTime now = Env::current()->now();
    bool first = false;
    int acc = -1;
    {
        WriteBatch batch;
        // The status changes only on the first completion: two tills issuing
        // the same invoice cannot both post it. A client's invoice is let go.
        // Never under a lease taken over.
        QSqlQuery done =
            batch.exec((doc.keepClaim ? QStringLiteral("UPDATE Invoice SET Status='C',Email=? "
                                                       "WHERE MyNumber=? AND Status<>'C' AND ")
                                      : QStringLiteral("UPDATE Invoice SET Status='C',Email=?,"
                                                       "ClaimHost=NULL,ClaimToken=NULL "
                                                       "WHERE MyNumber=? AND Status<>'C' AND ")) +
                           TillLease::notTakenOver(),
                       {doc.email, invNo, SaleRecording::token()});
        first = batch.ok() && done.numRowsAffected() > 0;
        if (batch.ok() && !first)
            (void)TillLease::refuseIfTakenOver(batch);
        if (batch.ok() && !first)
            batch.exec(QStringLiteral("UPDATE Invoice SET Email=? WHERE MyNumber=?"),
                       {doc.email, invNo});

        // Rounded by the unit the document was priced with, as it printed.
        int unit = u->getRoundingUnit();
        if (first) {
            QSqlQuery account = batch.exec(
                QStringLiteral("SELECT AccountNumber, RoundingUnit FROM Invoice WHERE MyNumber=?"),
                {invNo});
            if (batch.ok() && account.next()) {
                acc = account.value(0).toInt();
                if (!account.value(1).isNull())
                    unit = account.value(1).toInt();
            }
            account.finish();
            if (doc.account != -1)
                acc = doc.account;
        }
        if (first) {
            const double rounding = Money::amount(Money::cashRounding(Money::cents(amount), unit));
            const char* code = postingCode(salesMode);
            batch.exec(
                QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                               "Rounding, MyNumber) VALUES (?, ?, ?, ?, ?, ?)"),
                {acc, QString::fromLatin1(code), Db::dateTimeText(now), amount,
                 Utility::roundCents(rounding), invNo});

            if (salesMode == 0) {
                QSqlQuery renewal = batch.exec(
                    QStringLiteral(
                        "SELECT MyNumber,Code,DTR FROM InvoiceItem WHERE InvoiceNumber=? "
                        "AND DTR<>0 ORDER BY MyNumber"),
                    {invNo});
                if (batch.ok() && renewal.next()) {
                    const QVariant line = renewal.value(0);
                    const QVariant itemCode = renewal.value(1);
                    const int days = renewal.value(2).toInt();
                    renewal.finish();
                    batch.exec(QStringLiteral("INSERT INTO DTRHistory (DateDue, InvoiceItemNumber, "
                                              "Code, AccountNumber) VALUES (?, ?, ?, ?)"),
                               {Db::dateText(now.date().addDays(days)), line, itemCode, acc});
                }
            }

            if (salesMode == 0 || salesMode == 2)
                takeStock(batch, invNo);
        }
        if (!batch.finish(nullptr)) {
            *error = batch.errorText();
            return false;
        }
    }

    if (first && salesMode == 2)
        u->logAction(
            QCoreApplication::translate("Utility", "Refund"),
            QCoreApplication::translate("Utility", "Account No %1, Doc No. %2").arg(acc).arg(invNo),
            QString(), '2');
    return true;
}

// What the cashier is told of an invoice that went out and whose booking
// the database did not take.
QString bookingWaitsText(int invNo, const QString& error, const QString& marker)
{
    // Refused for a take-over of the lease it was marked under: where the
    // invoice stands decides who books it.
    const Holder h = holderOf(invNo, marker);
    if (h.read && h.takenOver && h.elsewhere())
        return (h.host.isEmpty()
                    ? QCoreApplication::translate(
                          "Utility",
                          "Invoice %1 went out from this till, and another till holds it now: it "
                          "took over this till's work and books the invoice there, as printed "
                          "here.")
                          .arg(invNo)
                    : QCoreApplication::translate(
                          "Utility",
                          "Invoice %1 went out from this till, and the till on machine %2 holds "
                          "it now: it took over this till's work and books the invoice there, as "
                          "printed here.")
                          .arg(invNo)
                          .arg(h.host)) +
               QLatin1Char(' ') +
               QCoreApplication::translate(
                   "Utility",
                   "Nothing more of it is written from this till. Do not issue it again on either "
                   "till.");
    if (h.read && h.takenOver)
        return QCoreApplication::translate(
                   "Utility",
                   "Invoice %1 went out from this till, but another till took over this till's "
                   "work before it was booked. The invoice stays with this till and is booked "
                   "from here, unless the other till takes it first: the till tells you which in a "
                   "moment. Do not issue it again.")
            .arg(invNo);
    return QCoreApplication::translate(
               "Utility",
               "Invoice %1 was issued, but the database did not take it:\n%2\n\n"
               "The till books it as soon as the database allows. Do not issue it again.")
        .arg(invNo)
        .arg(error);
}

// The marks of invoices that went nowhere, taken back in their rows
// (takeBackMark()), none begun once `until` has expired.
// Those not tried come first next time, those tried that wait after them:
// a row that holds one up does not hold up the rest.
void takeBackMarks(bool tell, const QDeadlineTimer& until)
{
    const QList<int> takingBack = std::exchange(unmarking, {});
    for (qsizetype i = 0; i < takingBack.size(); ++i) {
        if (until.hasExpired()) {
            QList<int> next = takingBack.mid(i);
            for (int invNo : std::as_const(unmarking)) {
                if (!next.contains(invNo))
                    next << invNo;
            }
            unmarking = next;
            return;
        }
        takeBackMark(takingBack.at(i), tell);
    }
}

// The invoices issued here whose booking waits, booked where the database
// allows, none begun once `until` has expired: a line each. Those not tried
// come first next time, those that wait after them.
QStringList bookUnbookedInvoices(Utility* u, const QDeadlineTimer& until = QDeadlineTimer::Forever)
{
    QStringList booked;
    QList<Issued> waiting;
    while (!unbooked.isEmpty() && !until.hasExpired()) {
        const Issued doc = unbooked.takeFirst();
        QString error;
        if (completeInvoice(u, doc, &error))
            booked << Utility::tr("Invoice %1 is booked.").arg(doc.invNo);
        else
            waiting << doc;
    }
    unbooked += waiting;
    return booked;
}

// The kinds of work the login keypad does, in the order its next call takes
// them: a kind whose turn used up the moment (a row a frozen till holds)
// goes last, so that it holds up none of the others.
enum class Unattended { Marks, Invoices, Receipts };
QList<Unattended> unattendedOrder{Unattended::Marks, Unattended::Invoices, Unattended::Receipts};

} // namespace

QStringList Utility::bookUnattended()
{
    // A till whose lease was taken keeps nothing as its own: its lists go
    // to what it tells at the next login, and nothing of them is written.
    ReceiptBooking::forgetIfTakenOver();
    if (unmarking.isEmpty() && unbooked.isEmpty() && ReceiptBooking::unbooked.isEmpty())
        return {};
    // A till frozen inside its transaction holds its rows past any wait:
    // what they hold waits for the next call.
    const Db::ShortLockWait briefly(1);
    const QDeadlineTimer moment(1000);
    QStringList booked;
    for (const Unattended kind : QList<Unattended>(unattendedOrder)) {
        if (moment.hasExpired())
            break;
        switch (kind) {
        case Unattended::Marks:
            takeBackMarks(false, moment);
            break;
        case Unattended::Invoices:
            if (!following)
                booked += bookUnbookedInvoices(this, moment);
            break;
        case Unattended::Receipts:
            booked += bookUnbookedReceipts(false, moment);
            break;
        }
        if (moment.hasExpired()) {
            unattendedOrder.removeOne(kind);
            unattendedOrder.append(kind);
        }
    }
    return booked;
}

QStringList Utility::bookIssued()
{
    // Taken back first, even before what a take-over left this till
    // follows its new token: a mark taken back in its row is never booked.
    takeBackMarks(true, QDeadlineTimer::Forever);
    if (following)
        return bookReceipts();
    QStringList booked = bookUnbookedInvoices(this);
    // What the database holds of a mark whose answer was lost decides, and
    // the cashier, told before that it was not known, is told now.
    for (qsizetype i = 0; i < unknown.size();) {
        const Issued doc = unknown.at(i);
        const IssueMarks::Outcome outcome =
            IssueMarks::readBack(IssueMarks::Kind::Invoice, doc.invNo);
        // Taken over: the take-over says what becomes of it.
        if (outcome == IssueMarks::Outcome::Unknown || outcome == IssueMarks::Outcome::TakenOver) {
            ++i;
            continue;
        }
        const bool notIn = outcome == IssueMarks::Outcome::NotIn;
        // The cashier cleared the sale: its rows are taken out, or wait to be.
        const QString cleared = tr("Invoice %1 was not issued: the database does not hold it. "
                                   "Nothing was printed or booked, and its sale was cleared from "
                                   "the list.")
                                    .arg(doc.invNo);
        if (notIn && !stillMine(doc.invNo)) {
            // Not this till's mark, nor its sale any more. Its row gone, or
            // another sale's under its number while no till took this
            // one's work over: the till took its rows out as the list was
            // cleared (no other till removes them).
            const Holder h = holderOf(doc.invNo);
            const std::optional<bool> taken =
                h.read && h.stored ? workTakenOver(doc.token) : std::optional<bool>(false);
            if (!h.read || !taken) {
                ++i;
                continue;
            }
            unknown.removeAt(i);
            if (!*taken) {
                Prompt::warning(nullptr, tr("Corvane - Sales"), cleared);
                continue;
            }
            // Another till took it over while this one was out of reach, as
            // issued (this till's mark, or its own after it took the sale
            // into its list) or not.
            SaleRecording::wentElsewhere(doc.invNo);
            if (h.elsewhere() && h.issued) {
                Prompt::warning(nullptr, tr("Corvane - Sales"),
                                issuedElsewhereText(doc.invNo, h.host));
                continue;
            }
            Prompt::warning(nullptr, tr("Corvane - Sales"),
                            tr("Invoice %1 is another till's now: it took this till's sales over "
                               "while this till could not reach the database, and the database "
                               "holds it there. Nothing of it is printed or booked from this "
                               "till, and it is not issued from here again: if its sale is on "
                               "the screen, the list is cleared.")
                                .arg(doc.invNo));
            continue;
        }
        unknown.removeAt(i);
        // Its rows still there wait to be taken out: the list was cleared.
        if (notIn && SaleRecording::storedNotKnown(doc.invNo)) {
            Prompt::warning(nullptr, tr("Corvane - Sales"), cleared);
            continue;
        }
        if (notIn) {
            Prompt::warning(nullptr, tr("Corvane - Sales"),
                            tr("Invoice %1 was not issued: the database does not hold it as "
                               "issued. Nothing was printed or booked; the sale stays on this "
                               "till: press F8 to issue it again.")
                                .arg(doc.invNo));
            continue;
        }
        SaleRecording::listedIssued(doc.invNo);
        // Due on its account's receipt page, whether that page can be read or
        // not.
        if (doc.salesMode != 1)
            Payment::issuedDue(doc.account, dueOf(this, doc));
        QString error;
        const bool done = completeInvoice(this, doc, &error);
        if (!done)
            unbooked.append(doc);
        if (Prompt::question(
                nullptr, tr("Corvane - Sales"),
                tr("Invoice %1 (total %2) was issued: the database holds it as "
                   "issued, and it %3. It was not printed.\n\nPrint it now?")
                    .arg(doc.invNo)
                    .arg(numStr(doc.amount, 2, true),
                         done ? tr("is booked") : tr("is booked as soon as the database allows")),
                0) == 0)
            printIssued(false, doc.invNo, doc.salesMode);
    }
    return booked + bookReceipts();
}

int Utility::salesModeOf(const QString& postingCode)
{
    return postingCode == QLatin1String("Q") ? 1 : postingCode == QLatin1String("RF") ? 2 : 0;
}

void Utility::printIssued(bool receipt, int number, int issuedAs)
{
    // Built as the kind it was issued as, whatever is being rung up now (a
    // lost mark may be read back while a return is processed).
    std::optional<SalesModeScope> kind;
    if (!receipt)
        kind.emplace(SalesMode(issuedAs));
    // Closed by the cashier, or refused by the printer (which says so), it
    // is the cashier's to print later; a document the till could not read
    // (the database out of reach, told on the status bar only) is said.
    const int printed = receipt ? processReceipt(number, false, 0, 0, false)
                                : processInvoice(number, true, nullptr, nullptr, nullptr, false);
    if (printed != unreadableDocument)
        return;
    Busy::interrupt();
    Prompt::warning(
        nullptr, tr("Corvane - Sales"),
        (receipt ? tr("Receipt %1 was not printed now.") : tr("Invoice %1 was not printed now."))
                .arg(number) +
            QLatin1Char(' ') +
            tr("It stands issued as the database holds it: print it from the Documents "
               "page once the till can reach the database and its printer."));
}

bool Utility::issueNotKnown(int invNo) const
{
    return std::any_of(unknown.cbegin(), unknown.cend(),
                       [invNo](const Issued& doc) { return doc.invNo == invNo; });
}

bool Utility::bookingWaits() const
{
    return !unbooked.isEmpty() || !unmarking.isEmpty() || !unknown.isEmpty() || receiptsWaiting();
}

QStringList Utility::waitingDocuments() const
{
    QStringList named;
    for (const Issued& doc : unbooked)
        named << tr("Invoice %1: issued, its booking waits.").arg(doc.invNo);
    for (const Issued& doc : unknown)
        named << tr("Invoice %1: not known yet whether the database holds it as issued.")
                     .arg(doc.invNo);
    for (int invNo : unmarking)
        named << tr("Invoice %1: not issued, and not taken back yet: the database may hold "
                    "it as issued.")
                     .arg(invNo);
    return named + receiptsWaitingNamed();
}

bool Utility::invoiceWaits(int invNo) const
{
    return std::any_of(unbooked.cbegin(), unbooked.cend(),
                       [invNo](const Issued& doc) { return doc.invNo == invNo; });
}

QList<int> Utility::bookInvoices(const QList<int>& numbers)
{
    QList<int> waiting;
    // Nothing of the invoices is written until those kept after a take-over
    // follow this till's new token.
    if (following) {
        for (const Issued& doc : std::as_const(unbooked)) {
            if (numbers.contains(doc.invNo))
                waiting << doc.invNo;
        }
        return waiting;
    }
    for (qsizetype i = 0; i < unbooked.size();) {
        if (!numbers.contains(unbooked.at(i).invNo)) {
            ++i;
            continue;
        }
        QString error;
        if (completeInvoice(this, unbooked.at(i), &error)) {
            unbooked.removeAt(i);
        } else {
            waiting << unbooked.at(i).invNo;
            ++i;
        }
    }
    return waiting;
}

double Utility::owedAsPosted(double total)
{
    const Money::Cents amount = Money::cents(total);
    return Money::amount(amount - cashRounding(amount));
}

QList<Payment::OpenDocument> Utility::salesWaiting(int acc)
{
    QList<Payment::OpenDocument> docs;
    for (const Issued& doc : std::as_const(unbooked)) {
        // A quote owes nothing; a sale paid already waits with its receipt.
        if (doc.account != acc || doc.salesMode == 1 || paidWhileWaiting(doc.invNo))
            continue;
        docs.append(dueOf(this, doc));
    }
    return docs;
}

QStringList Utility::bookTakenOver(const SaleRecording::Unfinished& left)
{
    QStringList told;
    for (const SaleRecording::Issued& inv : left.issued) {
        Issued issued{inv.invNo, inv.total, QString(), Utility::salesModeOf(inv.bookedAs),
                      inv.cash};
        // Its booking may wait: shown due on its account's receipt page.
        issued.account = inv.account;
        QString error;
        if (completeInvoice(this, issued, &error)) {
            told << tr("Invoice %1 (total %2) was issued before the till ended: it is booked "
                       "now as issued. It may not have been printed.")
                        .arg(inv.invNo)
                        .arg(numStr(inv.total, 2, true));
        } else {
            unbooked.append(issued);
            told << tr("Invoice %1 (total %2) was issued before the till ended. The database "
                       "did not take it yet:\n%3\nThe till books it as soon as the database "
                       "allows. Do not issue it again. It may not have been printed.")
                        .arg(inv.invNo)
                        .arg(numStr(inv.total, 2, true), error);
        }
    }
    return told + takeOverReceipts(left);
}

QString Utility::untakenText(const SaleRecording::Unfinished& left) const
{
    QStringList named;
    for (int invNo : left.untakenInvoices)
        named << tr("invoice %1").arg(invNo);
    for (int recNo : left.untakenReceipts)
        named << tr("receipt %1").arg(recNo);
    if (named.isEmpty())
        return QString();
    return tr("Not taken over yet: %1. The till that left them still holds them inside its work "
              "in the database (it may have stopped in the middle of it), and the database does "
              "not let this till take them yet. This till takes them over as soon as the database "
              "allows; do not issue them again meanwhile.")
        .arg(named.join(QStringLiteral(", ")));
}

void Utility::leaseTakenOver()
{
    formerTokens << SaleRecording::token();
    following = true;
    TillLease::startAfresh();
    (void)TillLease::renew(true);
}

namespace {

// The rows the former tokens still claim follow the current one, in one
// statement the database guards: only while this till's own lease stands.
bool followFormerTokens(const QString& mine)
{
    QVariantList values{mine};
    for (const QString& former : std::as_const(formerTokens))
        values << former;
    values << mine;
    return Db::exec(QStringLiteral("UPDATE Invoice SET ClaimToken=? WHERE ClaimToken IN (%1) AND "
                                   "EXISTS (SELECT 1 FROM TillLease WHERE Token=? AND TakenBy "
                                   "IS NULL)")
                        .arg(marks(formerTokens.size())),
                    values)
        .isActive();
}

// Who holds each invoice as the database says: its token, or "-" for an
// invoice booked that no till claims; pending and unclaimed, "". And those
// marked or booked, whoever holds them.
struct Claims
{
    QHash<int, QString> holders;
    QSet<int> issued;

    // Claimed or booked by a till other than the one of the token `mine`.
    bool taken(int invNo, const QString& mine) const
    {
        const QString holder = holders.value(invNo);
        return !holder.isEmpty() && holder != mine;
    }
};

std::optional<Claims> readClaims(const QList<int>& numbers)
{
    Claims claims;
    if (numbers.isEmpty())
        return claims;
    QVariantList asked;
    for (int invNo : numbers)
        asked << invNo;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber, ClaimToken, Status, IssuedAs FROM "
                                          "Invoice WHERE MyNumber IN (%1)")
                               .arg(marks(numbers.size())),
                           asked);
    if (!q.isActive())
        return std::nullopt;
    while (q.next()) {
        const bool pending = q.value(2).toString() == QLatin1String("P");
        claims.holders.insert(q.value(0).toInt(), !q.isNull(1) ? q.value(1).toString()
                                                  : pending    ? QString()
                                                               : QStringLiteral("-"));
        if (!pending || !q.isNull(3))
            claims.issued.insert(q.value(0).toInt());
    }
    return claims;
}

// The invoices another till took, by what this till had done with them:
// printed here and booked there; not printed here (its mark waited to be
// taken back, or was not known) and held there as issued; or taken into
// its sale list.
struct TakenThere
{
    QStringList booked;
    QStringList notPrinted;
    QStringList inItsList;
};

TakenThere takenThere(const QList<int>& numbers, int onScreen, const Claims& claims,
                      const QString& mine)
{
    TakenThere there;
    QSet<int> seen;
    for (int invNo : numbers) {
        if (!claims.taken(invNo, mine) || invNo == onScreen || seen.contains(invNo))
            continue;
        seen.insert(invNo);
        const QString named = QString::number(invNo);
        const bool notOut = unmarking.contains(invNo) ||
                            std::any_of(unknown.cbegin(), unknown.cend(),
                                        [invNo](const Issued& doc) { return doc.invNo == invNo; });
        if (!claims.issued.contains(invNo))
            there.inItsList << named;
        else if (notOut)
            there.notPrinted << named;
        else
            there.booked << named;
    }
    return there;
}

// The sale on the screen: another till's when that till holds it, or when
// the rows this till left stored are gone (it took them into its list); its
// client's when let go there; not known when this till never learnt
// whether its rows were stored.
Utility::ScreenSale screenSale(int onScreen, int listed, const Claims& claims, const QString& mine)
{
    if (onScreen <= 0)
        return Utility::ScreenSale::Kept;
    const bool stored = claims.holders.contains(onScreen);
    const bool notKnown = SaleRecording::storedNotKnown(onScreen);
    if (claims.taken(onScreen, mine) || (!stored && listed == onScreen && !notKnown))
        return Utility::ScreenSale::Taken;
    if (stored && claims.holders.value(onScreen).isEmpty())
        return Utility::ScreenSale::LetGo;
    if (!stored && notKnown)
        return Utility::ScreenSale::NumberLetGo;
    return Utility::ScreenSale::Kept;
}

// The cash sales this till issued that are not paid yet and that no receipt
// not booked yet pays: its receipt page offers them.
std::optional<QStringList> unpaidSales(const QString& mine)
{
    QSqlQuery open =
        Db::exec(QStringLiteral("SELECT v.MyNumber FROM Invoice v JOIN Journal j ON "
                                "j.MyNumber=v.MyNumber%1 WHERE v.ClaimToken=? AND "
                                "v.Status='C' AND j.Description IN ('I','RF') AND "
                                "j.CrossRef=0 AND %2 ORDER BY v.MyNumber")
                     .arg(Payment::receiptsJoin(QStringLiteral("j")), Payment::noReceiptPays()),
                 {mine});
    if (!open.isActive())
        return std::nullopt;
    QStringList unpaid;
    while (open.next())
        unpaid << QString::number(open.value(0).toInt());
    return unpaid;
}

// What the cashier is told of what was kept and what the other till took.
QString keptText(const QStringList& unpaid, const TakenThere& there, int onScreen,
                 Utility::ScreenSale screen)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("Utility", text); };
    QStringList waiting;
    for (const Issued& doc : std::as_const(unbooked))
        waiting << QString::number(doc.invNo);
    QString text = tr("This till could not reach the database for longer than %1 seconds, and "
                      "another till has taken over its receipts: those it had issued are booked "
                      "there, as the database holds them, and nothing of them is written from "
                      "this till any more. Check there any payment you were told was not known "
                      "yet.")
                       .arg(TillLease::graceSeconds());
    text += QStringLiteral("\n\n") +
            tr("Its invoices that the other till did not take stay with this till.");
    if (!waiting.isEmpty())
        text += QLatin1Char(' ') + tr("Issued, and booked from here as soon as the database "
                                      "allows: %1.")
                                       .arg(waiting.join(QStringLiteral(", ")));
    if (!unpaid.isEmpty())
        text += QLatin1Char(' ') + tr("Cash sales not paid yet, on this till's receipt page: %1.")
                                       .arg(unpaid.join(QStringLiteral(", ")));
    if (!there.booked.isEmpty())
        text += QLatin1Char(' ') + tr("Taken over by the other till, and booked there: %1.")
                                       .arg(there.booked.join(QStringLiteral(", ")));
    if (!there.notPrinted.isEmpty())
        text += QLatin1Char(' ') +
                tr("Not printed here, and held as issued by the other till, which books them "
                   "there: %1. If the customer does not have one, print it on that till, or void "
                   "it there.")
                    .arg(there.notPrinted.join(QStringLiteral(", ")));
    if (!there.inItsList.isEmpty())
        text += QLatin1Char(' ') + tr("Taken into the other till's sale list, not issued: %1.")
                                       .arg(there.inItsList.join(QStringLiteral(", ")));
    switch (screen) {
    case Utility::ScreenSale::Taken:
        return text + QLatin1Char(' ') +
               tr("The sale on the screen, invoice %1, is the other till's now: this till does "
                  "not issue it again, and its list is cleared.")
                   .arg(onScreen);
    case Utility::ScreenSale::LetGo:
        return text + QLatin1Char(' ') +
               tr("The sale on the screen, invoice %1, was left pending on its client's account "
                  "by the other till: its list is cleared, and F8 on the empty list issues it.")
                   .arg(onScreen);
    case Utility::ScreenSale::NumberLetGo:
        return text + QLatin1Char(' ') +
               tr("The sale on the screen is kept, but not as invoice %1: this till does not "
                  "know whether the database took it before the other till took over, so that "
                  "till may hold it. Before issuing it here, check that the other till does not "
                  "hold invoice %1.")
                   .arg(onScreen);
    case Utility::ScreenSale::Kept:
        break;
    }
    return text + QLatin1Char(' ') + tr("The sale on the screen is kept.");
}

} // namespace

QString Utility::keepUntaken(int onScreen, ScreenSale* screen)
{
    ScreenSale unused;
    if (!screen)
        screen = &unused;
    *screen = ScreenSale::Kept;
    if (!following || !TillLease::hold())
        return QString();
    const QString mine = SaleRecording::token();
    if (!followFormerTokens(mine))
        return QString();

    // Who holds each invoice this till knows of now: what another till
    // claims, or booked, is its own and leaves this till's lists.
    QList<int> numbers;
    for (const Issued& doc : std::as_const(unbooked))
        numbers << doc.invNo;
    for (const Issued& doc : std::as_const(unknown))
        numbers << doc.invNo;
    numbers += unmarking;
    const int listed = SaleRecording::listedUnder(formerTokens);
    if (listed != 0)
        numbers << listed;
    if (onScreen > 0)
        numbers << onScreen;
    const std::optional<Claims> claims = readClaims(numbers);
    if (!claims)
        return QString();
    // The former tokens' rows follow this one unless the guard above held:
    // one still under a former token is read again at the next call.
    for (const QString& holder : claims->holders) {
        if (formerTokens.contains(holder))
            return QString();
    }
    const TakenThere there = takenThere(numbers, onScreen, *claims, mine);
    *screen = screenSale(onScreen, listed, *claims, mine);
    const std::optional<QStringList> unpaid = unpaidSales(mine);
    if (!unpaid)
        return QString();

    const bool screenGone = *screen == ScreenSale::Taken || *screen == ScreenSale::LetGo;
    auto gone = [&claims, &mine, onScreen, screenGone](int invNo) {
        return claims->taken(invNo, mine) || (invNo == onScreen && screenGone);
    };
    unbooked.removeIf([&gone](const Issued& doc) { return gone(doc.invNo); });
    unknown.removeIf([&gone](const Issued& doc) { return gone(doc.invNo); });
    unmarking.removeIf(gone);
    if (listed != 0 && !gone(listed))
        SaleRecording::keepListedFrom(formerTokens);
    // What stays with this till follows the current token.
    SaleRecording::followedFrom(formerTokens);
    for (Issued& doc : unknown)
        doc.token = mine;
    if (*screen != ScreenSale::Kept)
        SaleRecording::wentElsewhere(onScreen);
    following = false;
    return keptText(*unpaid, there, onScreen, *screen);
}

int Utility::processInvoice(int invNo, bool includeArchive, double* total, double* tax1,
                            double* tax2, bool silent)
{
    double tendered = 0;
    if (!includeArchive && settings->readBoolEntry(QStringLiteral("/Global/TakeOutChange"))) {
        tendered = TillAsk::current()->tendered();
        if (tendered < 0)
            return 0;
    }

    double docTotal = 0;
    double docTax1 = 0;
    double docTax2 = 0;
    int docAccount = -1;
    const QString doc =
        buildInvoice(invNo, includeArchive, tendered, &docTotal, &docTax1, &docTax2, &docAccount);
    if (doc.isEmpty())
        return includeArchive ? unreadableDocument : 0;
    if (total)
        *total = docTotal;
    if (tax1)
        *tax1 = docTax1;
    if (tax2)
        *tax2 = docTax2;
    if (silent)
        return 0;

    const bool order = salesMode == 3;
    const bool takeAway = doc.indexOf(tr("TAKE AWAY")) > 0;
    if ((order || takeAway) && !includeArchive &&
        settings->readEntry(QStringLiteral("/KitchenPrinter/Mode")) != QLatin1String("off")) {
        QList<int> lines;
        const QString docket = buildKitchen(invNo, &lines);
        if (docket.isEmpty())
            return 0;
        docPrint->parseXml(docket);
        if (docPrint->exec(false) == 1)
            markKitchenPrinted(invNo, lines);
    }
    // An order stays a pending invoice of its account.
    if (order)
        return 0;

    // Never marked when it cannot go out whole: the mark comes before any
    // output, and a slip prints as soon as it is read. A reprint's reading
    // refuses it and tells why.
    const QString unreadable = includeArchive ? QString() : docPrint->unreadableTemplate(doc);
    if (!unreadable.isEmpty()) {
        Busy::interrupt();
        Prompt::warning(nullptr, tr("Corvane - Sales"),
                        tr("Invoice %1 was not issued: its template %2 is missing or cannot be "
                           "read.\n\nNothing was printed, sent or booked, and the sale is kept. "
                           "Once the till's templates are in its install folder (the setting "
                           "/Global/InstallDir names it), issue it again.")
                            .arg(invNo)
                            .arg(unreadable));
        return 0;
    }

    SaleRecording::killPoint("mark");
    Issued issued{invNo, docTotal, QString(), salesMode, accNo == getCashAccountNumber()};
    issued.account = docAccount;
    const QString marker = SaleRecording::token();
    issued.token = marker;
    const Marked marked = markIssued(invNo, salesMode, docTotal, includeArchive);
    if (marked == Marked::Unknown)
        unknown.append(issued);
    if (marked != Marked::Yes)
        return marked == Marked::Unknown ? -2 : -1;
    // Read (and, when its head asks for it, printed or e-mailed) only now.
    docPrint->parseXml(doc);
    SaleRecording::killPoint("print");
    if (docPrint->exec(false) != 1) {
        // A print again leaves the mark: the invoice stands issued.
        if (!includeArchive)
            takeBackMark(invNo);
        return 0;
    }
    SaleRecording::killPoint("printed");

    // Issued: written now, or kept to be written, never to be sold again.
    // A lock that was in the way a moment ago may be gone: one more try.
    issued.email = docPrint->getEmail();
    // Due on its account's receipt page, whether that page can be read or not.
    if (!includeArchive && salesMode != 1)
        Payment::issuedDue(docAccount, dueOf(this, issued));
    QString error;
    if (completeInvoice(this, issued, &error) || completeInvoice(this, issued, &error))
        return 1;
    unbooked.append(issued);
    Prompt::warning(nullptr, tr("Corvane - Sales"), bookingWaitsText(invNo, error, marker));
    return 2;
}
