#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One payment taken on the receipt page, as the page's fields give it, and
// the rules and writes of the receipt it becomes. No widgets: the till
// window reads its fields into it.
class Payment
{
public:
    // An open invoice ("I") or refund ("RF") of an account: its number and
    // its amount less its cash rounding.
    struct OpenDocument
    {
        int number = 0;
        double amount = 0;
    };

    double cash = 0;
    double card = 0;
    double cheque = 0;
    double coupon = 0;
    double eft = 0;
    double badDebt = 0;
    double change = 0;      // the change due shown on the page
    double outstanding = 0; // what stays outstanding after the tender
    QString payRef;

    // The six amounts as entered.
    double tendered() const;
    // What the receipt takes off the account: the tender less the change.
    double net() const;
    // The cash as stored: the change comes out of it, so that the six stored
    // amounts add up to the net amount (negative when the change exceeds it).
    double storedCash() const;
    // True, with the amount in *amount, when one of the six amounts or their
    // sum is larger than a receipt can record.
    bool tooLarge(double* amount) const;

    // The amount due for the selected documents: their sum, capped at a
    // positive balance; with none selected the balance, unless the listed
    // documents make up exactly the whole balance (then 0).
    static double amountDue(double balance, double selectedSum, double listTotal, bool anySelected);

    // The account's open documents, in number order; false after a database
    // error (shown).
    static bool openDocuments(int acc, QList<OpenDocument>* docs);

    // Inserts the receipt row and returns its number, or 0 after a failure
    // (shown). A held-over number (heldNumber not -1) is used and released;
    // when its insert fails, the error is shown and the row goes in once
    // more under a new number.
    int record(int acc, int* heldNumber, const QDateTime& when) const;
    // Removes a recorded row that never became a receipt.
    static void discard(int recNo);

    // Marks the account's documents as settled by the receipt; a failure is
    // shown.
    static void settle(int recNo, int acc, const QList<int>& documents);

private:
    bool insert(int acc, int number, const QDateTime& when) const;
};
