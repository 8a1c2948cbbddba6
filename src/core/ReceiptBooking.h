#pragma once

#include "Payment.h"
#include "ReceiptRows.h"

#include <QList>
#include <QSqlQuery>
#include <QString>

#include <utility>

// The receipts a till issued, marked or recorded and still has work with:
// booking them behind their mark's gate, taking back the marks of those
// that went nowhere, removing the rows of those never issued. Every write
// is guarded by the row's till (IssuedBy), its charge's state or the lease
// fence; one that counted no row did nothing, and the row, read then, says
// whether the work is done, waits, or is another till's (the cashier told).
// Utility's receipt processing keeps its lists here.
namespace ReceiptBooking {

// A receipt that went out and is still to be booked.
struct Issued
{
    int recNo;
    // The address it went to; unknown for one taken over from a till that
    // ended, whose row keeps what it has.
    bool emailKnown;
    QString email;
    // The documents it settles, as its till's receipt page offered them:
    // settled while still open, whichever till claims them now.
    QList<int> settles;
    // Its row as the till recorded it; when unknown (number 0) read back.
    Payment::Row row;
    // Taken over: the token of the till that issued it.
    QString endedTill = {};
    // Charged to the Zeruza link (the peer said yes, or a manager settled
    // its charge as charged): its row is to say so with its booking. Until
    // then it counts among the receipts not booked yet, whose amount comes
    // off the account's balance.
    bool charged = false;
    ReceiptRows::ChargeRow chargeRow = ReceiptRows::ChargeRow::Written;
    // A manager settles a charge whose outcome is not known as charged: the
    // gate takes the row only while that charge is not known, from the till
    // it names (endedTill, or this one).
    bool settling = false;
    // The sales it waited for at its last booking, whose own booking waited
    // on this till or another: read again before the next try.
    QList<int> waitsFor = {};
};

// Marked, then not issued: its mark to be taken back.
struct TakingBack
{
    int recNo;
    bool refused; // the peer refused its charge
};

// What the lists held when another till took over this till's work
// (TillLease): the till writes nothing more of them; it reads their rows
// and tells the cashier what became of each.
struct Former
{
    // Settling: a manager's settling as charged whose answer was lost.
    enum What { Issued, Charged, NotKnown, TakeBack, Refused, Withdraw, Settling } what;
    int recNo;
    QString token;
};

// Issued and not yet booked: retried until written.
extern QList<Issued> unbooked;
// Recorded, then not issued, and not marked (or its mark taken back):
// removed as soon as the database allows.
extern QList<int> discarding;
// Marked, then not issued (its print not done, or its charge refused or
// never sent): the mark is taken back as soon as the database allows.
// Until then a till taking over from this one books it (or, for a charge,
// leaves it to a manager).
extern QList<TakingBack> takingBack;
// Marks whose answer was lost and that could not be read back yet: the
// cashier was told that the outcome is not known; read back until it is.
extern QList<Issued> unknownReceipts;
// Marked, their answer lost before anything went out: taken back, and the
// cashier (told that the outcome is not known) told once they are.
extern QList<int> withdrawing;
// A manager's settling as charged that was to wait with the sales it pays,
// whose answer was lost and whose row could not be read yet: read back,
// and booked by this till when it holds the row.
extern QList<Issued> settlingNotKnown;
// What the lists held under the tokens of this till that were taken over.
extern QList<Former> former;
// Receipts a booking that told nobody (at the login keypad) found booked
// or held by another till, with what the cashier is to be told of each at
// the next booking that tells. A take-over hands them to former, whose
// rows are read and told then.
struct FoundElsewhere
{
    Issued receipt;
    QString text;
};
extern QList<FoundElsewhere> foundElsewhere;

// After another till took over this till's work, the lists go to former,
// under the token they were kept under.
void forgetIfTakenOver();
void discardLater(int recNo);

// What a booking did:
// - Booked: booked now, or before by this till (a lost answer that
//   committed);
// - Waits: the database did not take it (*error says why), and nothing of
//   it is written;
// - Elsewhere: the row is not this till's to book any more (another till
//   took it, a manager settled it, or it is gone), as the row read after
//   the gate says;
// - WithSales: it pays sales whose own booking waits, on this till or on
//   another (Settled::waiting names them), and waits with them: nothing of
//   it is written, but for a manager's settling, which leaves the row
//   charged and this till's to book after them;
// - NotKnown: a manager's settling whose answer was lost, its row not
//   readable yet: it may have been taken.
enum class Booking { Booked, Waits, Elsewhere, WithSales, NotKnown };
// A sale a booking waits for, and where its own booking waits: on this
// till, or on another (the machine that till's lease names, empty when none
// does).
struct WaitingSale
{
    int number;
    bool here;
    QString host = {};
};
// What a booking did with the documents its receipt named: those it
// settled; those another receipt had settled before, each with that
// receipt's number; and how many others were not open (not read one by one
// in a list too long for one statement). Not booked, the sales it waits
// for, in number order.
struct Settled
{
    QList<int> now;
    QList<std::pair<int, int>> before;
    int notOpen = 0;
    QList<WaitingSale> waiting;

    bool whole() const { return before.isEmpty() && notOpen == 0; }
    QList<int> waitingNumbers() const
    {
        QList<int> numbers;
        for (const WaitingSale& sale : waiting)
            numbers << sale.number;
        return numbers;
    }
};
// The booking of an issued receipt, in one transaction: the address it went
// to, its "R" posting dated when the receipt was stored, and the documents
// it settles among those still open. The receipt's mark is the gate: a
// receipt is booked once. A gate that counted no row booked nothing: the
// row, read then into *row, says why; a row booked is this till's own
// booking only after one whose commit went unanswered. *settled says what
// it settled. Never before a sale it pays whose own booking waits, on any
// till, as the database holds it (issued, still pending): the posting would
// find nothing to settle, and the sale would be posted due once its booking
// went through (WithSales, the row read into *row). A manager's settling
// whose answer was lost is read back at once.
Booking book(const Issued& r, QString* error, Settled* settled, ReceiptRows::Held* row);
// book() once more when a lock that was in the way a moment ago may be gone.
Booking bookRetried(const Issued& r, QString* error, Settled* settled, ReceiptRows::Held* row);
// After a booking that waits with the sales it pays (WithSales): *r names
// them and is this till's to book after them; a charge when its row, read
// then, is one, or when a manager's settling held it.
void waitWithSales(Issued* r, const Settled& settled, const ReceiptRows::Held& row);
// Whether a receipt still waits for sales it pays: those this till holds,
// as it knows them; those it waited for on another till, as the database
// says (an error counts as yes).
bool waitsForSales(const Issued& r);

// What a take-back did: done (taken back now or before, or the row gone);
// waits (tried again); or the row is another till's now (told).
enum class TakenBack { Done, Waits, Elsewhere };
// A receipt that went nowhere: the take-back is written into its row first,
// so that a till taking over from this one removes it instead of booking
// it; then the row goes (or goes later), and its number is free. A take-back
// that counted no row is read: gone, or taken back before, it is done; held
// or booked by another till, the cashier is told where and what to do.
// Waits, with the failed statement in *failed, while the take-back waits.
TakenBack takeBack(int recNo, bool refused, QSqlQuery* failed = nullptr);
// A new receipt that was not issued is taken back, so that the till's next
// receipt takes its number; one the database does not take back now is
// retried (the quit question names it), the failure told as any other.
void discardReceipt(int recNo, bool refused = false);
// The row of a receipt this till took back or never issued, deleted. True
// when it is gone, or is not this till's to delete any more (told when
// another till holds it as paid); false while it waits.
bool dropReceipt(int recNo);

// The cashier's texts: the documents a receipt booked settled ("invoices 11,
// 12"); a receipt booked that did not settle some of the documents it
// named, empty when it settled them all.
QString documentsText(const QList<int>& numbers);
// A till other than this one in words: the till on its machine, or
// "another till" when no machine is named.
QString tillText(const QString& host);
// Sales whose own booking waits, each with where it waits in words ("this
// till", tillText()), grouped by place in the order the places first come,
// each group in the order given: "invoice 21, whose own booking waits on
// the till on machine m1; invoices 22, 23, whose own booking waits on ...".
QString whereEachWaitsText(const QList<std::pair<int, QString>>& sales);
QString unsettledText(int recNo, const Settled& settled);
// A booking that waits with the sales it pays: which, where each waits (on
// this till, or on the till of a machine, whose sales the next login on its
// machine books should it have ended), and that this till books the
// receipt as paid after them ("It pays invoice 21, whose own booking waits
// on this till. ...").
QString waitsText(const Settled& settled);

} // namespace ReceiptBooking
