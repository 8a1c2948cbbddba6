#pragma once

#include "DocumentTerms.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class DocMarkup;
class Utility;

// The statement of one client account ("statement"): the balance brought
// forward, this and last month's postings with the lines of their invoices
// and refunds, the balance aged into current, 30, 60, 90 and 120 days, and
// the store's footers. Each document shows what it printed and posted; the
// sales and receipts whose booking waits count as the account's balance
// counts them. Amounts are summed on whole cents.
class StatementDoc
{
public:
    // now: the moment of the statement; limitDays: the store's statement
    // limit, for pastLimit().
    StatementDoc(Utility& u, int acc, const QDateTime& now, int limitDays);

    // The account's sums in one statement, and what waits for its booking
    // in another; false after a database error (shown).
    bool readSums();
    // Owes something dated before the statement limit: it should have been
    // handed over.
    bool pastLimit() const { return owedBeforeLimit > 0; }

    // The document; nothing after a failed line query (shown). A failed
    // listing (shown) leaves the postings out. autoValue: "print", "email"
    // or "no"; handOver adds the store's hand-over footer.
    std::optional<QString> markup(const QString& autoValue, bool handOver);

    // The sums, in cents: all receipts, all other postings (with the
    // receipts and sales whose booking waits), the buckets and the balance
    // brought forward (the postings before the first of last month).
    qint64 receipts = 0;
    qint64 charges = 0;
    qint64 days120 = 0, days90 = 0, days60 = 0, days30 = 0;
    qint64 broughtForward = 0;

private:
    // A posting, or a document whose booking waits, as it is owed: its
    // total (Amount) and its cash rounding, in cents.
    struct Posting
    {
        QVariant date;
        QString code;
        QString number;
        qint64 amount;
        qint64 rounding;
        DocumentTerms terms; // of an invoice or refund
    };

    // The documents whose booking waits, into `waiting`, charges and
    // receipts; false after a database error (shown).
    bool readWaiting();
    // One invoice or refund with its lines; false after a failed line
    // query.
    bool invoiceBlock(DocMarkup& doc, const Posting& p);
    QString money(qint64 cents);
    QString money(double v);
    QString esc(const QString& s);

    Utility& u;
    int acc;
    QDateTime now;
    int limitDays;
    qint64 owedBeforeLimit = 0;
    // The sales and receipts issued on any till whose booking waits: owed
    // as the balance counts them, listed after the postings.
    QList<Posting> waiting;
};
