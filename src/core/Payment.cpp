#include "Payment.h"

#include "Busy.h"
#include "Db.h"
#include "Dialect.h"
#include "Env.h"
#include "Globals.h"
#include "IssueMarks.h"
#include "Prompt.h"
#include "ReceiptBooking.h"
#include "ReceiptRows.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Whole cents, so that sums of amounts compare as the page shows them.
double cents(double v)
{
    return Utility::roundCents(v) + 0.0;
}

// The documents each receipt not booked yet pays.
using PaidBy = QHash<int, QList<int>>;

// What the receipt page knows of an account (Payment::knownDue).
struct Known
{
    // The documents openDocuments() read last, those a receipt not booked
    // yet pays too, and those this till issued since.
    QList<Payment::OpenDocument> listed;
    // Apart: the receipts not booked yet as the database last said, and
    // those this till's own charges named since.
    PaidBy paidAsRead;
    PaidBy namedSince;

    bool paid(int number) const
    {
        auto pays = [number](const PaidBy& by) {
            return std::any_of(by.cbegin(), by.cend(),
                               [number](const QList<int>& docs) { return docs.contains(number); });
        };
        return pays(paidAsRead) || pays(namedSince);
    }
};
QHash<int, Known> known;

// The documents in number order, each number once (the first kept).
void putInOrder(QList<Payment::OpenDocument>* docs)
{
    std::stable_sort(docs->begin(), docs->end(),
                     [](const Payment::OpenDocument& a, const Payment::OpenDocument& b) {
                         return a.number < b.number;
                     });
    docs->erase(std::unique(docs->begin(), docs->end(),
                            [](const Payment::OpenDocument& a, const Payment::OpenDocument& b) {
                                return a.number == b.number;
                            }),
                docs->end());
}

} // namespace

double Payment::Row::paid() const
{
    double sum = 0;
    for (double amount : amounts)
        sum += amount;
    return sum;
}

double Payment::tendered() const
{
    return cash + card + cheque + coupon + eft + badDebt;
}

double Payment::net() const
{
    return cents(tendered() - change);
}

double Payment::storedCash() const
{
    return change != 0 ? cents(cash - change) : cash;
}

void Payment::storedAmounts(double* amounts) const
{
    const double stored[6] = {storedCash(), card, cheque, coupon, eft, badDebt};
    for (int i = 0; i < 6; ++i)
        amounts[i] = Utility::roundCents(stored[i]);
}

double Payment::owedAfter() const
{
    Money::Cents after = Money::cents(owed);
    double amounts[6];
    storedAmounts(amounts);
    for (double amount : amounts)
        after -= Money::cents(amount);
    return Money::amount(after);
}

bool Payment::tooLarge(double* amount) const
{
    for (double a : {cash, card, cheque, coupon, eft, badDebt, tendered()}) {
        if (!(std::abs(a) <= Utility::maxTotal)) {
            *amount = a;
            return true;
        }
    }
    return false;
}

double Payment::amountDue(double balance, double selectedSum, double listTotal, bool anySelected,
                          bool allSelected)
{
    const Money::Cents owed = Money::cents(balance);
    if (owed <= 0)
        return 0;
    const Money::Cents selected = Money::cents(selectedSum);
    Money::Cents due = selected > owed ? owed : selected;
    if (allSelected)
        due = owed;
    else if (!anySelected)
        due = Money::cents(listTotal) == owed ? 0 : owed;
    return Money::amount(due);
}

bool Payment::tillsOwn(int acc, Utility& u)
{
    return acc == u.getCashAccountNumber();
}

bool Payment::tillsOwn(int acc)
{
    return tillsOwn(acc, *utils);
}

namespace {

// The receipts not booked yet, on any till, as rows of a statement of
// documents: number, no amount, their kind and the documents they pay.
QString receiptRows()
{
    return QStringLiteral(" UNION ALL SELECT r.MyNumber, NULL, %1, r.Settles FROM Receipt r WHERE ")
               .arg(Payment::kindLiteral(Payment::ReceiptRow)) +
           Payment::notBookedYet(QStringLiteral("r"));
}

// The open documents of the user's cash account, those of the sales this
// till holds: the columns read. None that a receipt not booked yet pays,
// unless `paid` keeps them and reads those receipts as rows of their own.
QSqlQuery ownOpenOnes(int acc, const QString& columns, bool paid = false)
{
    const QString none = paid ? receiptRows() : QStringLiteral(" AND ") + Payment::noReceiptPays();
    const QString join = paid ? QString() : Payment::receiptsJoin(QStringLiteral("j"));
    return Db::exec(QStringLiteral("SELECT %1 FROM Journal j JOIN Invoice v ON "
                                   "v.MyNumber=j.MyNumber%2 WHERE j.AccountNumber=? "
                                   "AND j.Description IN ('I','RF') AND j.CrossRef=0 "
                                   "AND v.ClaimToken=?%3")
                        .arg(columns, join, none),
                    {acc, SaleRecording::token()});
}

// A client's open documents: number, amount and the row's kind (a sale
// that waits: its amount the total it shows); and the receipts not booked
// yet, in the same statement.
QSqlQuery clientsOpenOnes(int acc)
{
    return Db::exec(QStringLiteral("SELECT j.MyNumber, (j.Amount-j.Rounding), %2, NULL FROM "
                                   "Journal j WHERE j.AccountNumber=? AND j.Description IN "
                                   "('I','RF') AND j.CrossRef=0 UNION ALL SELECT v.MyNumber, "
                                   "v.IssuedTotal, %3, NULL FROM Invoice v WHERE %1")
                            .arg(Payment::waitingOn(QStringLiteral("v")),
                                 Payment::kindLiteral(Payment::PostedRow),
                                 Payment::kindLiteral(Payment::WaitingRow)) +
                        receiptRows(),
                    {acc, acc});
}

// The receipts not booked yet, on any till, and the documents each pays,
// in one statement. False after a database error (shown).
bool receiptsNotBooked(Utility& u, PaidBy* paid)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT r.MyNumber, r.Settles FROM Receipt r WHERE ") +
                           Payment::notBookedYet(QStringLiteral("r")));
    if (u.showDBError(q))
        return false;
    while (q.next())
        (*paid)[q.value(0).toInt()] += ReceiptRows::named(q.value(1).toString());
    return true;
}

// The documents the receipts pay.
QSet<int> paidBy(const PaidBy& receipts)
{
    QSet<int> numbers;
    for (const QList<int>& named : receipts)
        for (int number : named)
            numbers.insert(number);
    return numbers;
}

// The sales of the user's cash account whose booking waits on this till,
// less those a receipt not booked yet pays, on any till, as the database
// says: those receipts read in one statement, and only when a sale waits.
// False after a database error (shown).
bool waitingDue(Utility& u, int acc, QList<Payment::OpenDocument>* docs)
{
    *docs = u.salesWaiting(acc);
    if (docs->isEmpty())
        return true;
    PaidBy receipts;
    if (!receiptsNotBooked(u, &receipts))
        return false;
    const QSet<int> charged = paidBy(receipts);
    docs->removeIf(
        [&charged](const Payment::OpenDocument& d) { return charged.contains(d.number); });
    return true;
}

// What a row of a statement that reads postings and sales whose booking
// waits together owes, in cents: a posting's amount less its rounding, a
// sale that waits as its till will post it.
Money::Cents owedOn(Utility& u, const QSqlQuery& q, int kind, int amount)
{
    const Money::Cents value = Money::cents(q.value(amount).toDouble());
    return q.value(kind).toInt() == Payment::WaitingRow ? value - u.cashRounding(value) : value;
}

} // namespace

// A join, not a NOT EXISTS: MariaDB then reads the few receipts once for
// many documents (its join buffer), where a subquery runs per document.
QString Payment::receiptsJoin(const QString& journal)
{
    const Db::Dialect& d = Db::dialect();
    return QStringLiteral(" LEFT JOIN Receipt pc ON %1 AND %2 LIKE %3")
        .arg(Payment::notBookedYet(QStringLiteral("pc")),
             d.concat({QStringLiteral("','"), QStringLiteral("pc.Settles"), QStringLiteral("','")}),
             d.concat({QStringLiteral("'%,'"), journal + QStringLiteral(".MyNumber"),
                       QStringLiteral("',%'")}));
}

QString Payment::noReceiptPays()
{
    return QStringLiteral("pc.MyNumber IS NULL");
}

QString Payment::saleWaits(const QString& invoice)
{
    return QStringLiteral("%1.Status='P' AND %1.IssuedAs IN ('I','RF')").arg(invoice);
}

// On the index of the account's status.
QString Payment::waitingOn(const QString& invoice)
{
    return QStringLiteral("%1.AccountNumber=? AND ").arg(invoice) + saleWaits(invoice);
}

bool Payment::openDocuments(int acc, QList<OpenDocument>* docs)
{
    docs->clear();
    // The documents and the receipts not booked yet in one statement, so
    // one moment of the database: those a receipt pays are kept as known,
    // due again once a charge is put back. Put in number order here: an
    // ORDER BY leads SQLite to the index that also walks every receipt of
    // the account.
    const bool own = tillsOwn(acc);
    QSqlQuery q = own ? ownOpenOnes(acc,
                                    QStringLiteral("j.MyNumber, (j.Amount-j.Rounding), ") +
                                        kindLiteral(PostedRow) + QStringLiteral(", NULL"),
                                    true)
                      : clientsOpenOnes(acc);
    if (utils->showDBError(q))
        return false;
    Known read;
    PaidBy receipts;
    while (q.next()) {
        if (q.value(2).toInt() == ReceiptRow)
            receipts[q.value(0).toInt()] += ReceiptRows::named(q.value(3).toString());
        else
            read.listed.append({q.value(0).toInt(), Money::amount(owedOn(*utils, q, 2, 1))});
    }
    q.finish();
    // On the cash account, this till's sales issued, and owed as printed,
    // though their booking waits.
    if (own)
        read.listed += utils->salesWaiting(acc);
    putInOrder(&read.listed);
    const QSet<int> charged = paidBy(receipts);
    QSet<int> listed;
    for (const OpenDocument& d : std::as_const(read.listed))
        listed.insert(d.number);
    for (auto it = receipts.cbegin(); it != receipts.cend(); ++it)
        if (std::any_of(it->cbegin(), it->cend(), [&listed](int n) { return listed.contains(n); }))
            read.paidAsRead.insert(it.key(), it.value());
    *docs = read.listed;
    docs->removeIf([&charged](const OpenDocument& d) { return charged.contains(d.number); });
    known.insert(acc, read);
    return true;
}

double Payment::balance(int acc, Utility& u, bool* read, Issuing issuing)
{
    if (read)
        *read = true;
    auto failed = [read] {
        if (read)
            *read = false;
        return 0.0;
    };
    // On the cash account, what this till's open documents come to, with
    // its sales whose booking waits, none that a receipt not booked yet pays.
    if (tillsOwn(acc, u)) {
        QList<OpenDocument> waitingDocs;
        if (!waitingDue(u, acc, &waitingDocs))
            return failed();
        QSqlQuery q = ownOpenOnes(acc, QStringLiteral("SUM(j.Amount-j.Rounding)"));
        if (u.showDBError(q))
            return failed();
        Money::Cents owed = q.next() ? Money::cents(q.value(0).toDouble()) : 0;
        for (const OpenDocument& d : std::as_const(waitingDocs))
            owed += Money::cents(d.amount);
        return Money::amount(owed);
    }
    // A client's: the balance brought forward (Utility::getBalBF) less what
    // the receipts not booked yet pay, and the sales issued on any till
    // whose booking waits, each a row of its own, as their tills will post
    // them. A receipt and the sales it pays come off and go on together,
    // whichever till holds them.
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT %4, COALESCE((%1),0) - COALESCE((SELECT SUM(r.CashAmount+"
                       "r.CardAmount+r.ChequeAmount+r.CouponAmount+r.EFTAmount+"
                       "r.BadDebtAmount) FROM Receipt r WHERE r.AccountNumber=? AND "
                       "r.MyNumber<>? AND %2),0) UNION ALL SELECT %5, v.IssuedTotal FROM "
                       "Invoice v WHERE %3 AND v.MyNumber<>?")
            .arg(Utility::balanceStatement(true), notBookedYet(QStringLiteral("r")),
                 waitingOn(QStringLiteral("v")), kindLiteral(PostedRow), kindLiteral(WaitingRow)),
        {acc, acc, issuing.receipt, acc, issuing.invoice});
    if (u.showDBError(q))
        return failed();
    Money::Cents owed = 0;
    while (q.next())
        owed += owedOn(u, q, 0, 1);
    return Money::amount(owed);
}

bool Payment::settleSquare(int acc)
{
    WriteBatch batch;
    // What it owes as posted, and a row for each sale of it whose booking
    // waits and each receipt of it not booked yet: those settle on their own.
    QSqlQuery q = batch.exec(
        QStringLiteral("SELECT %1, COALESCE((%2),0) UNION ALL SELECT %3, 0 FROM Invoice v WHERE %4 "
                       "UNION ALL SELECT %3, 0 FROM Receipt r WHERE r.AccountNumber=? AND %5")
            .arg(kindLiteral(PostedRow), Utility::balanceStatement(true), kindLiteral(WaitingRow),
                 waitingOn(QStringLiteral("v")), notBookedYet(QStringLiteral("r"))),
        {acc, acc, acc});
    bool square = batch.ok();
    while (square && q.next())
        square = q.value(0).toInt() == PostedRow && Money::cents(q.value(1).toDouble()) <= 0;
    q.finish();
    if (!square) {
        batch.abandon();
        (void)batch.finish(utils);
        return false;
    }
    // The payments booked on it paid them: the last receipt settles them, and
    // its void opens them again. None: a receipt row of nothing names them.
    QSqlQuery last =
        batch.exec(QStringLiteral("SELECT MAX(MyNumber) FROM Journal WHERE AccountNumber=? AND "
                                  "Description='R'"),
                   {acc});
    qlonglong by = batch.ok() && last.next() ? last.value(0).toLongLong() : 0;
    last.finish();
    if (batch.ok() && by == 0) {
        batch.exec(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,PayRef) VALUES "
                                  "(?,?,'')"),
                   {Db::dateTimeText(Env::current()->now()), acc});
        by = batch.insertedKey(QStringLiteral("receipt_mynumber_seq"));
    }
    const QSqlQuery settle =
        batch.exec(QStringLiteral("UPDATE Journal SET CrossRef=? WHERE AccountNumber=? AND "
                                  "Description IN ('I','IA','RF') AND CrossRef=0"),
                   {by, acc});
    // Settled meanwhile by another till: its row of nothing goes too.
    const bool settled = batch.ok() && settle.numRowsAffected() > 0;
    if (batch.ok() && !settled)
        batch.abandon();
    return batch.finish(utils) && settled;
}

double Payment::balance(int acc, bool* read)
{
    return balance(acc, *utils, read);
}

QList<Payment::OpenDocument> Payment::knownDue(int acc)
{
    const Known k = known.value(acc);
    QList<OpenDocument> docs = k.listed + utils->salesWaiting(acc);
    // A receipt that may pay a document, as last known, keeps it off until
    // the database says otherwise or this till puts its charge back.
    docs.removeIf([&k](const OpenDocument& d) { return k.paid(d.number); });
    putInOrder(&docs);
    return docs;
}

void Payment::issuedDue(int acc, const OpenDocument& doc)
{
    known[acc].listed.append(doc);
}

void Payment::settledDue(const QList<int>& numbers)
{
    for (Known& k : known)
        k.listed.removeIf([&numbers](const OpenDocument& d) { return numbers.contains(d.number); });
}

void Payment::putBack(int recNo)
{
    for (Known& k : known) {
        k.paidAsRead.remove(recNo);
        k.namedSince.remove(recNo);
    }
}

void Payment::forgetKnownDue()
{
    for (Known& k : known)
        k.listed.clear();
}

// The row, and for a new number the number the database gave it, in one
// transaction: a number that cannot be read leaves no row. The number, or
// 0 after a failure (lastFailure says why); -1 when the lease fence did not
// let it through.
int Payment::insert(int acc, int number, const QDateTime& when) const
{
    // Held before the first row: other tills see this one running.
    (void)TillLease::hold();
    const bool held = number != -1;
    const Row row = recorded(number, acc, when);
    QVariantList values;
    if (held)
        values << number;
    values << Db::dateTimeText(when) << acc;
    for (double amount : row.amounts)
        values << amount;
    values << row.payRef << row.tendered << row.change << row.balance
           << recordedBy(SaleRecording::token());
    const QString sql =
        QStringLiteral("INSERT INTO Receipt (") +
        (held ? QStringLiteral("MyNumber, ") : QString()) +
        QStringLiteral("MyDate,AccountNumber,CashAmount,CardAmount,ChequeAmount,CouponAmount,"
                       "EFTAmount,BadDebtAmount,PayRef,Tendered,ChangeDue,Balance,IssuedBy) "
                       "VALUES (") +
        (held ? QStringLiteral("?,") : QString()) + QStringLiteral("?,?,?,?,?,?,?,?,?,?,?,?,?)");
    WriteBatch batch;
    const bool fenced = TillLease::fence(batch);
    batch.exec(sql, values);
    if (!held)
        number = int(batch.insertedKey(QStringLiteral("receipt_mynumber_seq")));
    commitUnanswered = batch.ok();
    if (!batch.finish(nullptr)) {
        lastFailure = batch.errorText();
        lastFailed = batch.failure();
        // Its commit got no answer: the row may be there, never issued.
        if (commitUnanswered && number > 0)
            ReceiptBooking::discardLater(number);
        return fenced ? 0 : -1;
    }
    commitUnanswered = false;
    return number;
}

void Payment::notRecorded() const
{
    // A statement's failure and a refusal are told as any other; a lost
    // connection, which the till otherwise says only in its status bar, and
    // a commit without an answer are told here, with what it means for the
    // payment.
    const bool lost = Db::failedForLostConnection(lastFailed) && Db::connectionWatched();
    if (!commitUnanswered && !lost) {
        if (lastFailed.lastError().isValid())
            utils->showDBError(lastFailed);
        else
            Prompt::warning(nullptr, QStringLiteral("Corvane"), lastFailure);
        return;
    }
    Busy::interrupt();
    Prompt::warning(nullptr, QCoreApplication::translate("Utility", "Corvane - Receipt"),
                    QCoreApplication::translate(
                        "Utility", "The payment was not recorded: %1\n\nNothing was printed, "
                                   "charged or booked, and the payment is not taken. The page "
                                   "keeps what was entered: process it again once the database "
                                   "answers.")
                        .arg(lastFailure));
}

int Payment::record(int acc, int* heldNumber, const QDateTime& when) const
{
    SaleRecording::killPoint("receipt record");
    const int held = *heldNumber;
    if (held != -1) {
        const int put = insert(acc, held, when);
        if (put == held) {
            *heldNumber = -1;
            return held;
        }
        if (commitUnanswered)
            *heldNumber = -1;
        // Another till took the number meanwhile: a new one serves. A row
        // the database refused is refused under any number.
        const bool taken =
            put == 0 && !commitUnanswered &&
            Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE MyNumber=?"), {held})
                    .toInt() > 0;
        if (!taken) {
            notRecorded();
            return 0;
        }
        // Said, and the payment goes on.
        utils->showDBError(lastFailed);
        *heldNumber = -1;
    }
    const int put = insert(acc, -1, when);
    if (put > 0)
        return put;
    notRecorded();
    return 0;
}

Payment::Row Payment::recorded(int number, int acc, const QDateTime& when) const
{
    Row row;
    row.number = number;
    // As the database keeps it: to the second.
    row.when = when.addMSecs(-when.time().msec());
    row.account = acc;
    storedAmounts(row.amounts);
    row.payRef = Db::storedText(payRef, true);
    row.tendered = Utility::roundCents(tendered());
    row.change = Utility::roundCents(change);
    row.balance = owedAfter();
    row.counted = true;
    return row;
}

bool Payment::read(int recNo, Row* row)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT MyDate,AccountNumber,CashAmount,CardAmount,"
                                          "ChequeAmount,CouponAmount,EFTAmount,BadDebtAmount,"
                                          "PayRef,Tendered,ChangeDue,Balance,Email"
                                          " FROM Receipt WHERE MyNumber=?"),
                           {recNo});
    if (utils->showDBError(q))
        return false;
    if (!q.next()) {
        qDebug("can't locate receipt # %d", recNo);
        // As after an error shown, the caller's wait goes.
        Busy::interrupt();
        return false;
    }
    row->number = recNo;
    row->when = Db::toDateTime(q.value(0));
    row->account = q.value(1).toInt();
    for (int i = 0; i < 6; ++i)
        row->amounts[i] = q.value(2 + i).toDouble();
    row->payRef = q.value(8).toString();
    row->tendered = q.value(9).toDouble();
    row->change = q.value(10).toDouble();
    row->balance = q.value(11).toDouble();
    row->email = q.value(12).toString();
    return true;
}

QString Payment::recordedBy(const QString& token)
{
    return QLatin1Char('-') + token;
}

// Few, read on the index of IssuedBy (">''" for SQLite, which walks the
// whole table for IS NOT NULL).
QString Payment::notBookedYet(const QString& receipt)
{
    return QStringLiteral("%1.IssuedBy>'' AND %1.IssuedBy NOT LIKE '%2%'")
        .arg(receipt, recordedBy(QString()));
}

IssueMarks::Marked Payment::markIssued(int recNo, int acc, const QList<int>& settles)
{
    const IssueMarks::Marked marked = IssueMarks::markReceipt(recNo, settles, true);
    // Paid by a charge not known, or perhaps so: due nowhere until the
    // database is read again, or the charge is put back.
    if (marked != IssueMarks::Marked::No && !settles.isEmpty())
        known[acc].namedSince.insert(recNo, settles);
    if (marked == IssueMarks::Marked::Unknown) {
        // Nothing went out: the mark is taken back once the database can be
        // reached, and only then is the cashier told to take the payment again.
        utils->withdrawReceipt(recNo);
        Busy::interrupt();
        Prompt::warning(nullptr, QCoreApplication::translate("Utility", "Corvane - Receipt"),
                        QCoreApplication::translate(
                            "Utility",
                            "Receipt %1: the database cannot be reached, and the till does not "
                            "know yet whether it holds the receipt. Nothing was charged or "
                            "printed.\n\nDo not take the payment again until the till tells you "
                            "what the database holds; it keeps trying.")
                            .arg(recNo));
    }
    return marked;
}
