#pragma once

#include "Sale.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlQuery;

// Recording a sale: its Invoice, InvoiceItem and Returns rows, and the stock
// it takes off once issued.
//
// An invoice being recorded or issued carries the claim of the till that
// works on it (ClaimHost, ClaimToken): no other till adds lines to it or
// issues it. A cash sale belongs to its till until it is paid: its claim
// stays when it is completed, and the receipt page of a cash account lists
// only the sales its till holds. A client's invoice is let go when it is
// completed or left pending. Invoices left by a till that ended are found
// at the next login there.
//
// An invoice about to be issued is marked with the posting it is to be
// booked as and the total it shows (IssuedAs, IssuedTotal): from then on it
// is booked as issued, never edited again.
class SaleRecording
{
public:
    // The account's pending invoice that this till may add to, never one
    // marked as issued: on a cash account one this till holds, on a client
    // account one no other till holds. 0 for none, -1 when the statement
    // failed (shown when showError).
    static int pending(int account, bool showError);
    // Writes the sale's lines as a new invoice of the account (at heldNumber when
    // it is not -1), or adds them to the pending invoice `pending` when it is
    // not 0 and this till can claim it, in one transaction. Returns the
    // invoice's number, claimed by this till; 0 when there was nothing to
    // write (the pending invoice went to another till and the list is
    // empty); -1 when nothing was written (the failure was shown);
    // numberElsewhere when heldNumber is no longer this till's to write: the
    // database holds that invoice for another till, which took this till's
    // sales over (as the leases say), and nothing was written. Held for
    // another till's sale while no till took this one's over, the number
    // went to that sale, and the list is written under a new one. A new
    // invoice's number stands in *given, written or not, so that a failed
    // recording can hold it for the next one. A recording whose commit got
    // no answer may have been kept: what it may have stored is taken out
    // again before this till's next pending() or write(), so that the sale
    // list is recorded once.
    static int write(const Sale& sale, int account, int pending, int heldNumber,
                     const QDateTime& now, const QString& info, int* given = nullptr);
    static constexpr int numberElsewhere = -3;
    // The invoice's rows, taken into the sale list by a transaction whose
    // commit got no answer, are taken out again before this till's next
    // pending() or write(), when they are still there: the invoice must be
    // this till's claim.
    static void takeOutLater(int invNo);
    // A cash sale recorded and not issued stays in the sale list, and its
    // rows stay stored (a till that ends meanwhile has it back at the next
    // login) until the next write() replaces them with what the list holds
    // then, in its own transaction, or until dropListed(). pending() never
    // offers it as another sale to add to.
    static void keepListed(int invNo);
    // The list cleared: the listed rows are taken out, now or, when the
    // database does not take it, before this till's next pending() or
    // write().
    static void dropListed();
    // A lost mark read back as in: the invoice was issued after all, and
    // the listed sale with it, or apart from the list, which no longer
    // holds that sale (takeIssuedApart()).
    static void listedIssued(int invNo);
    // The invoice is another till's now (it took this till's sales over):
    // a sale list that holds it lets it go, never to issue it again.
    static void wentElsewhere(int invNo);
    // The invoices found issued or gone to another till since the last
    // call, once each.
    static QList<int> takeGoneOut();
    // Those of them that went out from this till (listedIssued()).
    static QList<int> takeIssuedOut();
    // The invoices found issued since the last call that the sale list did
    // not hold as its sale any more (cleared meanwhile), once each: a
    // number the list keeps for its next recording is let go, and the
    // lines it holds now are another sale.
    static QList<int> takeIssuedApart();
    // Whether a recording of the invoice whose commit got no answer waits
    // to be taken out: whether its rows were ever stored is not known.
    static bool storedNotKnown(int invNo);
    // After a take-over (Utility::keepUntaken): the listed invoice if it was
    // recorded under one of the `former` tokens, else 0; keepListedFrom()
    // keeps it as this till's, its rows having followed the current token.
    static int listedUnder(const QStringList& former);
    static void keepListedFrom(const QStringList& former);
    // After a take-over, once the rows of the `former` tokens follow the
    // current one: the numbers written under them are taken as written
    // under it.
    static void followedFrom(const QStringList& former);
    // Issues a recorded invoice as the kind of document the sale is, as
    // Utility::processInvoice does; its result.
    static int issue(const Sale& sale, int invNo);
    // The InvoiceItem columns a stored line is read back from, in order, and
    // the line a row of them gives.
    static const QString lineColumns;
    static SaleLine storedLine(const QSqlQuery& row);
    // Lets go of an invoice left pending, for the account's next recording.
    static void release(int invNo);
    // After the completion took the stock: the online update of each item
    // sold.
    static void postOnline(const Sale& sale, const QString& returned);

    // An invoice issued by a till that ended before it was booked.
    struct Issued
    {
        int invNo = 0;
        QString bookedAs; // "I", "Q" or "RF"
        double total = 0;
        bool cash = false; // on a cash account
        int account = -1;
    };
    // A receipt charged to the Zeruza link by a till that ended before it
    // learnt whether the peer took the charge.
    struct Charge
    {
        int recNo = 0;
        double amount = 0;       // on account
        QList<int> settles = {}; // the invoices it pays, due on no receipt page meanwhile
    };
    // What the tills of a machine left when they ended, now this till's.
    struct Unfinished
    {
        int reopen = 0;       // a cash sale never issued, to edit again
        QList<Issued> issued; // invoices issued and not yet booked
        QList<int> receipts;  // receipts issued and not yet booked (any host)
        // The open cash sales claimed from each ended till: what that
        // till's receipt page offered.
        QHash<QString, QList<int>> tillsSales;
        // What the database did not let this till take yet, a lock an
        // ended till holds inside its transaction past a short wait (or
        // its lease, so that its end is not known): invoices and receipts,
        // taken at a later check (takeOverLeft()).
        QList<int> untakenInvoices;
        QList<int> untakenReceipts;
        // Receipts whose charge's outcome is not known (any host): neither
        // taken nor removed, left for a manager to settle.
        QList<Charge> chargesNotKnown;

        // What a later pass found added, each document once: its sale never
        // issued only when none came back yet, and what it took or found
        // is no longer named as not taken. A field added above is merged
        // there too.
        void merge(const Unfinished& later);
    };
    // Claims what the ended tills of this machine (Utility::getMachineName)
    // left: one cash sale that was never issued, every invoice that was
    // issued, and the open cash sales they still held; any till's issued
    // receipts. Invoices of client
    // accounts left pending are let go (they stay pending, as any). What the
    // database holds as marked is taken as issued, but a receipt only when
    // it has no charge or its charge went through; a receipt an ended till
    // recorded and never marked is removed. A till is ended as TillLease
    // tells.
    static Unfinished takeOverUnfinished(const QString& host);
    // What takeOverUnfinished() could not take yet, taken now as far as the
    // database allows (again later for the rest); its sale never issued
    // comes back only with `reopen`. Whether anything is left to take.
    static Unfinished takeOverLeft(const QString& host, bool reopen);
    static bool leftToTake();

    // This process's mark on its claims (TillLease::token, new after a take-over).
    static QString token();
    // To be called after the connection was opened anew: the lease that tells
    // other tills this one runs is renewed at once (TillLease::renew).
    static void reconnected();
    // Tests only: at the point named by CORVANE_TEST_KILL_AT the process ends
    // abruptly; at the point named by CORVANE_TEST_HOLD_AT it makes the file
    // CORVANE_TEST_HOLD_FILE + ".reached" and waits until that file is there.
    static void killPoint(const char* name);
    // Tests only: called at each such point with its name, in this process.
    static void setPointHook(std::function<void(const char*)> hook);
};
