#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One line of a sale as the till's list holds it: the texts as shown, the
// amounts read in the till's locale.
struct SaleLine
{
    QString myDate;
    QString sp;
    double quantity = 0;
    QString category;
    QString department;
    QString code;
    QString unitOfMeasure;
    double price = 0;
    double cost = 0;
    double discount = 0;
    QString description;
    QString tax1;
    QString tax2;
    QString serialNo;
    QString returnable;
    int dtr = 0;
    double deposit = 0;
    // The amount of one unit the line was priced at, after its discount.
    double unitPrice = 0;
};

// Recording a sale: its Invoice, InvoiceItem and Returns rows, and the stock
// it takes off once issued.
//
// An invoice being recorded or issued carries the claim of the till that
// works on it (ClaimHost, ClaimToken): no other till adds lines to it or
// issues it. The claim is dropped when the invoice is completed or left
// pending; one left by a till that ended is found at the next login there.
class SaleRecording
{
public:
    // The account's pending invoice that no other till holds; 0 for none,
    // -1 when the statement failed (shown when showError).
    static int pending(int account, bool showError);
    // Writes the lines as a new invoice of the account (at heldNumber when
    // it is not -1), or adds them to the pending invoice `pending` when it is
    // not 0 and this till can claim it, in one transaction. Returns the
    // invoice's number, claimed by this till; 0 when there was nothing to
    // write (the pending invoice went to another till and the list is
    // empty); -1 when nothing was written (the failure was shown).
    static int write(const QList<SaleLine>& lines, int account, int pending, int heldNumber,
                     const QDateTime& now, const QString& info);
    // Lets go of an invoice left pending, for the account's next recording.
    static void release(int invNo);
    // After the completion took the stock: the online update of each item
    // sold.
    static void postOnline(const QList<SaleLine>& lines, const QString& returned);

    // A pending invoice a till of this host claimed and left when it ended,
    // now claimed by this till: its number, or 0. Invoices of client
    // accounts left that way are let go (they stay pending, as any).
    static int takeOverUnfinished(const QString& host);

    // Invoices this till issued whose completion is still to be written
    // (Utility::bookIssued): never a pending invoice to add a sale to.
    static QList<int>& awaitingCompletion();

    // This process's mark on its claims.
    static QString token();
    // Tests only: ends the process abruptly when CORVANE_TEST_KILL_AT names
    // the point.
    static void killPoint(const char* name);
};
