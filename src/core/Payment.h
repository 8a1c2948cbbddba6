#pragma once

#include "IssueMarks.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

class Utility;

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

    // A receipt's row: what its document shows and its posting takes.
    struct Row
    {
        int number = 0;
        QDateTime when;
        int account = 0;
        // Cash (less the change), card, cheque, coupon, EFT and bad debt.
        double amounts[6] = {};
        QString payRef;
        double tendered = 0;
        double change = 0;
        double balance = 0;
        QString email;
        // The balance counted from the account as the till recorded it: its
        // first print shows it as it stands.
        bool counted = false;

        // What the receipt takes off the account.
        double paid() const;
    };

    double cash = 0;
    double card = 0;
    double cheque = 0;
    double coupon = 0;
    double eft = 0;
    double badDebt = 0;
    double change = 0;      // the change due shown on the page
    double outstanding = 0; // what stays outstanding after the tender
    // What the account owes before the receipt, as every page counts it:
    // the row keeps what it owes after, as the receipt prints it.
    double owed = 0;
    QString payRef;

    // The six amounts as entered.
    double tendered() const;
    // What the receipt takes off the account: the tender less the change.
    double net() const;
    // The cash as stored: the change comes out of it, so that the six stored
    // amounts add up to the net amount (negative when the change exceeds it).
    double storedCash() const;
    // What the account owes after the receipt, its stored amounts taken off
    // what it owed: what the receipt prints and its row keeps.
    double owedAfter() const;
    // True, with the amount in *amount, when one of the six amounts or their
    // sum is larger than a receipt can record.
    bool tooLarge(double* amount) const;

    // The amount due for the selected documents: their sum, capped at a
    // positive balance; with every one selected the balance (interest is
    // owed and listed nowhere); with none selected the balance, unless the
    // listed documents make up exactly the whole balance (then 0). Nothing
    // when nothing is owed.
    static double amountDue(double balance, double selectedSum, double listTotal, bool anySelected,
                            bool allSelected);
    // The number a receipt that leaves the account owing nothing adds to
    // the documents it settles: its interest, whose rows carry it, is
    // settled with the rest.
    static constexpr int interestNumber = 0;
    // Settles every open document of a client's account that owes nothing
    // (posted, and no sale of it waits for its booking), without taking
    // money: with the last receipt booked on it, whose payments paid them,
    // or, with none, a receipt row of nothing, neither posted nor printed.
    // True when it settled any; false too after a database error (shown).
    static bool settleSquare(int acc);

    // Whether the account's documents are this till's alone: the user's cash
    // account, which several tills may share, each paid for its own sales.
    static bool tillsOwn(int acc, Utility& u);
    static bool tillsOwn(int acc);
    // A receipt issued and not booked yet, on any till, pays the documents
    // it names, whatever it was paid with (a charge to the Zeruza link
    // whose outcome is not known too): until it is booked, or taken back,
    // they are due on no receipt page. The join that finds such a receipt
    // for the document of the alias `journal`, to follow the FROM clause's
    // tables, and the condition that none does.
    static QString receiptsJoin(const QString& journal);
    static QString noReceiptPays();
    // A sale or refund issued on any till whose own booking waits, as the
    // database holds it: marked as issued, still pending (a quote owes
    // nothing). The condition on the Invoice of the alias `invoice`; few
    // rows, on the index of its status.
    static QString saleWaits(const QString& invoice);
    // The same, of one account (its number bound).
    static QString waitingOn(const QString& invoice);
    // Which a row is, in a statement that reads an account's postings and
    // its sales whose own booking waits together: the value of the column
    // that says so, written in the statement by kindLiteral().
    enum RowKind { PostedRow = 0, WaitingRow = 1, ReceiptRow = 2 };
    static QString kindLiteral(RowKind kind) { return QString::number(int(kind)); }
    // The account's open documents, in number order (on the user's cash
    // account those of the sales this till holds; on a client's, its sales
    // issued on any till whose booking waits too), less those a receipt not
    // booked yet pays; false after a database error (shown).
    static bool openDocuments(int acc, QList<OpenDocument>* docs);
    // What the account owes, in whole cents: on the user's cash account what
    // this till's open documents come to, else the account's balance with
    // the sales issued on any till whose booking waits, less what the
    // receipts not booked yet pay, as the database holds them: the same on
    // every till. 0 and *read false after a database error (shown).
    // A document being issued, left out of the balance it prints: its
    // receipt, or its invoice, whose mark may be in already.
    struct Issuing
    {
        int receipt;
        int invoice;
    };
    static double balance(int acc, Utility& u, bool* read = nullptr, Issuing issuing = {});
    static double balance(int acc, bool* read = nullptr);

    // What this till knows an account owes while its documents cannot be
    // read, in number order: the list openDocuments() read last, the sales
    // this till issued on it since, less those its receipts settled since,
    // and the sales whose booking waits; none that a receipt not booked yet
    // pays as last read, or that a charge of this till named since.
    static QList<OpenDocument> knownDue(int acc);
    // An invoice or refund this till issued, as the account's list will show it.
    static void issuedDue(int acc, const OpenDocument& doc);
    // Documents a receipt of this till settled, or may have.
    static void settledDue(const QList<int>& numbers);
    // The charge of receipt recNo pays nothing any more: this till took it
    // back, or settled it as not charged. What it was to pay is known due
    // again at once.
    static void putBack(int recNo);
    // What the pages listed is forgotten: another till took this till's
    // sales over, or a new cashier logged in. What is known of the receipts
    // not booked yet stays until the database is read again: a receipt
    // forgotten could offer what it paid a second time.
    static void forgetKnownDue();

    // Inserts the receipt row and returns its number, or 0 after a failure:
    // the cashier is told that the payment was not recorded, whatever the
    // failure (a lost connection too). A held-over number (heldNumber not
    // -1) is used and released; when its insert fails because another till
    // took the number meanwhile, the row goes in under a new number; a row
    // the database refused keeps the number held. A row whose commit got no
    // answer may have been kept: it is removed once the database answers
    // (ReceiptBooking::discardLater), and its number is not held.
    int record(int acc, int* heldNumber, const QDateTime& when) const;
    // The row record() wrote, as it stands: the till holds it, and need not
    // read it back.
    Row recorded(int number, int acc, const QDateTime& when) const;
    // A stored receipt's row; false when there is none (noted on the
    // diagnostic output) or after a database error (shown).
    static bool read(int recNo, Row* row);
    // A receipt's row names its till (IssuedBy) until it is booked: this
    // mark of the till's token from its recording, the token itself once it
    // is issued (the former again once a receipt that went nowhere is taken
    // back). A till that ends leaves the former to be removed, the latter
    // to be booked, by the next login.
    static QString recordedBy(const QString& token);
    // Receipts issued (marked) and not booked yet, in cash, by card or
    // charged (its outcome not known, or charged): their till's token in
    // IssuedBy, not the mark of one recorded or taken back. The condition
    // on the Receipt of the alias `receipt`.
    static QString notBookedYet(const QString& receipt);
    // Marks a recorded receipt as about to be charged to the Zeruza link,
    // naming the documents of the account `acc` it settles, committed
    // before the charge goes out: from then on it is never recorded again,
    // and it is booked once the peer said yes (a till that takes it over
    // before then leaves it for a manager to settle). No when the database did not take it (the
    // cashier is told that nothing went out); TakenOver when this till's
    // lease was (told); a mark whose answer was lost is read back first.
    // Unknown when it cannot be read back yet: the cashier is told so, and
    // the till takes the mark back once the database can be reached
    // (Utility::withdrawReceipt); the row stays until then.
    static IssueMarks::Marked markIssued(int recNo, int acc, const QList<int>& settles);

private:
    // The six amounts as the row stores them, in whole cents.
    void storedAmounts(double* amounts) const;
    int insert(int acc, int number, const QDateTime& when) const;
    // Tells the cashier that nothing was recorded, and why.
    void notRecorded() const;

    // The last insert that failed: why, and whether its commit got no
    // answer (every statement ran).
    mutable QString lastFailure;
    mutable QSqlQuery lastFailed;
    mutable bool commitUnanswered = false;
};
