#include "Utility.h"

#include "Busy.h"
#include "Db.h"
#include "DocOutput.h"
#include "Globals.h"
#include "IssueMarks.h"
#include "Payment.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {

// A receipt that went out and is still to be booked.
struct Issued
{
    int recNo;
    // The address it went to; unknown for one taken over from a till that
    // ended, whose row keeps what it has.
    bool emailKnown;
    QString email;
    // The documents it settles, on the user's cash account only this till's.
    QList<int> settles;
    bool tillsOwn;
    // Its row as the till recorded it; when unknown (number 0) read back.
    Payment::Row row;
    // Taken over: the token of the till that issued it, and the open cash
    // sales taken from that till. On a cash account it settles only what
    // that till's receipt page offered: these, and the sales its token
    // still claims.
    QString endedTill = {};
    QList<int> tillsSales = {};
};

// Bound values a statement carries at most, within every engine's limit.
constexpr qsizetype numbersPerStatement = 500;

QString marks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

// The numbers of a list in their first order, each once (a set: linear).
QList<int> distinctNumbers(const QStringList& named)
{
    QList<int> numbers;
    QSet<int> seen;
    for (const QString& text : named) {
        const int number = text.toInt();
        if (number > 0 && !seen.contains(number)) {
            seen.insert(number);
            numbers << number;
        }
    }
    return numbers;
}

// Settles, in the batch, those of `numbers` that are still open on the
// account `acc`, each once; on a cash account (salesOf not empty) only the
// sales the token salesOf claims or that `taken` names. The number of
// documents settled. A list too long for one statement is narrowed first
// to the account's open documents, which one statement reads.
int settle(WriteBatch& batch, int recNo, const QVariant& acc, QList<int> numbers,
           const QString& salesOf, const QList<int>& taken)
{
    const QString open =
        QStringLiteral("AccountNumber=? AND Description IN ('I','IA','RF') AND CrossRef=0");
    if (numbers.size() > numbersPerStatement) {
        QSqlQuery q =
            batch.exec(QStringLiteral("SELECT MyNumber FROM Journal WHERE ") + open, {acc});
        QSet<int> openOnes;
        while (batch.ok() && q.next())
            openOnes.insert(q.value(0).toInt());
        q.finish();
        numbers.removeIf([&openOnes](int number) { return !openOnes.contains(number); });
    }
    const QSet<int> takenSales(taken.cbegin(), taken.cend());
    int settled = 0;
    for (qsizetype at = 0; batch.ok() && at < numbers.size(); at += numbersPerStatement) {
        const QList<int> part = numbers.mid(at, numbersPerStatement);
        QVariantList values{recNo, acc};
        for (int number : part)
            values << number;
        QString sql = QStringLiteral("UPDATE Journal SET CrossRef=? WHERE ") + open +
                      QStringLiteral(" AND MyNumber IN (%1)").arg(marks(part.size()));
        if (!salesOf.isEmpty()) {
            // Never another till's cash sale.
            QList<int> takenHere;
            for (int number : part) {
                if (takenSales.contains(number))
                    takenHere << number;
            }
            sql += QStringLiteral(" AND (EXISTS (SELECT 1 FROM Invoice v WHERE "
                                  "v.MyNumber=Journal.MyNumber AND v.ClaimToken=?)");
            values << salesOf;
            if (!takenHere.isEmpty()) {
                sql += QStringLiteral(" OR MyNumber IN (%1)").arg(marks(takenHere.size()));
                for (int number : std::as_const(takenHere))
                    values << number;
            }
            sql += QLatin1Char(')');
        }
        QSqlQuery q = batch.exec(sql, values);
        if (batch.ok())
            settled += q.numRowsAffected();
    }
    return settled;
}

// Issued and not yet booked: retried until written.
QList<Issued> unbooked;
// Recorded, then not issued, and not marked (or its mark taken back):
// removed as soon as the database allows.
QList<int> discarding;
// Marked, then not issued: the mark is taken back (takeBack) as soon as the
// database allows. Until then a till taking over from this one books it.
QList<int> takingBack;
// Marks whose answer was lost and that could not be read back yet: the
// cashier was told that the outcome is not known; read back until it is.
QList<Issued> unknownReceipts;
// Marked, their answer lost before anything went out: taken back, and the
// cashier (told that the outcome is not known) told once they are.
QList<int> withdrawing;
// The token these lists were kept under: after a take-over (TillLease) the
// till writes nothing of them.
QString keptUnder;

void forgetIfTakenOver()
{
    if (keptUnder == SaleRecording::token())
        return;
    unbooked.clear();
    discarding.clear();
    takingBack.clear();
    unknownReceipts.clear();
    withdrawing.clear();
    keptUnder = SaleRecording::token();
}

void discardLater(int recNo)
{
    if (!discarding.contains(recNo))
        discarding << recNo;
}

// The booking of an issued receipt, in one transaction: the address it went
// to, its "R" posting dated when the receipt was stored, and the documents
// it settles among those still open. The receipt's mark is the gate: a
// receipt is booked once. False with the database's text in *error;
// *unsettled counts the documents another receipt had settled meanwhile.
bool book(const Issued& r, QString* error, int* unsettled)
{
    *unsettled = 0;
    const QString mine = SaleRecording::token();
    WriteBatch batch;
    // Never under a lease taken over.
    QSqlQuery gate = batch.exec(
        (r.emailKnown ? QStringLiteral("UPDATE Receipt SET Email=?, IssuedBy=NULL WHERE "
                                       "MyNumber=? AND IssuedBy=? AND ")
                      : QStringLiteral("UPDATE Receipt SET IssuedBy=NULL WHERE MyNumber=? AND "
                                       "IssuedBy=? AND ")) +
            TillLease::notTakenOver(),
        r.emailKnown ? QVariantList{r.email, r.recNo, mine, mine}
                     : QVariantList{r.recNo, mine, mine});
    if (batch.ok() && gate.numRowsAffected() != 1 && TillLease::refuseIfTakenOver(batch)) {
        (void)batch.finish(nullptr);
        *error = batch.errorText();
        return false;
    }
    if (batch.ok() && gate.numRowsAffected() != 1) {
        // Booked already, or gone.
        batch.abandon();
        batch.finish(nullptr);
        return true;
    }
    QVariant acc;
    QString when;
    double paid = 0;
    QList<int> settles = r.settles;
    QString salesOf = r.tillsOwn ? mine : QString();
    if (r.row.number == r.recNo) {
        acc = r.row.account;
        when = Db::dateTimeText(r.row.when);
        paid = r.row.paid();
    } else {
        // Taken over: the row as its till recorded it, and the documents
        // that till named when it marked it.
        QSqlQuery rec = batch.exec(QStringLiteral("SELECT MyDate,AccountNumber,CashAmount,"
                                                  "CardAmount,ChequeAmount,CouponAmount,"
                                                  "EFTAmount,BadDebtAmount,Settles,"
                                                  "AccountNumber IN (SELECT CashAcc FROM "
                                                  "Personel) FROM Receipt WHERE MyNumber=?"),
                                   {r.recNo});
        if (batch.ok() && rec.next()) {
            for (int i = 2; i < 8; ++i)
                paid += rec.value(i).toDouble();
            when = Db::dateTimeText(Db::toDateTime(rec.value(0)));
            acc = rec.value(1);
            QStringList named;
            for (int number : r.settles)
                named << QString::number(number);
            named += rec.value(8).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
            settles = distinctNumbers(named);
            if (!r.endedTill.isEmpty() && rec.value(9).toBool())
                salesOf = r.endedTill;
            rec.finish();
        }
    }
    if (batch.ok() && acc.isValid())
        batch.exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, "
                                  "MyDate, Amount, MyNumber) VALUES (?, 'R', ?, ?, ?)"),
                   {acc, when, Utility::roundCents(-paid), r.recNo});
    if (batch.ok() && !settles.isEmpty()) {
        const int settled = settle(batch, r.recNo, acc, settles, salesOf, r.tillsSales);
        if (batch.ok())
            *unsettled = int(settles.size()) - settled;
    }
    if (batch.finish(nullptr))
        return true;
    *error = batch.errorText();
    return false;
}

QString unsettledText(int recNo)
{
    return QCoreApplication::translate(
               "Utility", "Receipt %1 is booked, but another receipt had settled some of the "
                          "invoices it was to settle: its amount stays on the account.")
        .arg(recNo);
}

bool dropReceipt(int recNo)
{
    return IssueMarks::dropReceipt(recNo).isActive();
}

// A receipt that went nowhere: the take-back is written into its row first,
// so that a till taking over from this one removes it instead of booking
// it; then the row goes (or goes later), and its number is free. False, with
// the failed statement in *failed, while the take-back waits.
bool takeBack(int recNo, QSqlQuery* failed = nullptr)
{
    const QSqlQuery q = IssueMarks::takeBackReceipt(recNo);
    if (!q.isActive()) {
        if (failed)
            *failed = q;
        return false;
    }
    if (!dropReceipt(recNo))
        discardLater(recNo);
    return true;
}

// A new receipt that was not issued is taken back, so that the till's next
// receipt takes its number; one the database does not take back now is
// retried (the quit question names it), the failure told as any other.
void discardReceipt(int recNo)
{
    QSqlQuery failed;
    if (takeBack(recNo, &failed))
        return;
    if (!takingBack.contains(recNo))
        takingBack << recNo;
    (void)utils->showDBError(failed);
}

} // namespace

int Utility::processReceipt(int recNo, bool addToJournal, double tender, double change,
                            bool charged, const QList<int>& settles, const Payment::Row* recorded)
{
    Busy::Scope wait;
    // A charged receipt is neither shown nor printed: it carries no automatic print.
    const QString doc = recorded ? buildReceipt(*recorded, addToJournal, tender, change, !charged)
                                 : buildReceipt(recNo, addToJournal, tender, change, !charged);
    // Charged already: booked from its row as the till recorded it, with or
    // without its document.
    const bool goesOut = addToJournal && charged;
    if (doc.isEmpty() && !goesOut) {
        // The build has shown its failure and taken the wait cursor away.
        if (addToJournal)
            discardReceipt(recNo);
        return addToJournal ? 0 : unreadableDocument;
    }
    // Never marked when it cannot go out whole (a charged one does not go out).
    if (addToJournal && !charged) {
        const QString unreadable = docPrint->unreadableTemplate(doc);
        if (!unreadable.isEmpty()) {
            wait.release();
            Prompt::warning(
                nullptr, tr("Corvane - Receipt"),
                tr("Receipt %1 was not issued: its template %2 is missing or cannot be read.\n\n"
                   "Nothing was printed, sent or booked. Once the till's templates are in its "
                   "install folder (the setting /Global/InstallDir names it), process the "
                   "payment again.")
                    .arg(recNo)
                    .arg(unreadable));
            discardReceipt(recNo);
            return 0;
        }
    }
    // Marked, and the mark committed, before the document is read, which
    // prints a slip at once. A mark that took is booked as it goes out,
    // whatever becomes of this till; one refused is taken back with its
    // row, and the number may be given again; one left unknown waits for
    // what the database holds, and nothing goes out meanwhile. A charged
    // receipt was marked before its charge (Payment::markIssued).
    SaleRecording::killPoint("receipt mark");
    const Issued issued{recNo,
                        !doc.isEmpty(),
                        QString(),
                        settles,
                        accNo == getCashAccountNumber(),
                        recorded ? *recorded : Payment::Row()};
    forgetIfTakenOver();
    const IssueMarks::Marked marked = addToJournal && !charged
                                          ? IssueMarks::markReceipt(recNo, settles)
                                          : IssueMarks::Marked::Yes;
    if (marked == IssueMarks::Marked::Unknown) {
        // What the database holds decides, once it can be read.
        unknownReceipts.append(issued);
        wait.release();
        Prompt::warning(nullptr, tr("Corvane - Receipt"),
                        tr("Receipt %1: the database cannot be reached, and the till does not "
                           "know yet whether the payment was taken. Nothing was printed.\n\nDo "
                           "not take the payment again until the till tells you what the "
                           "database holds; it keeps trying.")
                            .arg(recNo));
        return 3;
    }
    if (marked == IssueMarks::Marked::No) {
        // The cashier has been told; the row goes without a second message.
        if (!dropReceipt(recNo))
            discardLater(recNo);
        return 0;
    }
    if (!doc.isEmpty())
        docPrint->parseXml(doc);
    wait.release();
    if (!addToJournal) {
        (void)docPrint->exec(false);
        return 0;
    }
    if (!charged && docPrint->exec(false) != 1) {
        discardReceipt(recNo);
        return 0;
    }
    SaleRecording::killPoint("receipt");

    Issued printed = issued;
    if (printed.emailKnown)
        printed.email = docPrint->getEmail();
    // The sales it pays whose own booking waits are booked first: until
    // they are, the receipt waits with them.
    const QList<int> before = bookInvoices(settles);
    if (!before.isEmpty()) {
        unbooked.append(printed);
        QStringList numbers;
        for (int invNo : before)
            numbers << QString::number(invNo);
        Prompt::warning(nullptr, tr("Corvane - Receipt"),
                        tr("Receipt %1 was issued and the payment is taken. The database has "
                           "not booked the invoice it pays (%2) yet: the till books both as "
                           "soon as the database allows. Do not take the payment again.")
                            .arg(recNo)
                            .arg(numbers.join(QStringLiteral(", "))));
        return 2;
    }
    QString error;
    int unsettled = 0;
    if (book(printed, &error, &unsettled) || book(printed, &error, &unsettled)) {
        if (unsettled > 0)
            Prompt::warning(nullptr, tr("Corvane - Receipt"), unsettledText(recNo));
        return 1;
    }
    unbooked.append(printed);
    Prompt::warning(nullptr, tr("Corvane - Receipt"),
                    tr("Receipt %1 was issued, but the database did not take it:\n%2\n\nThe till "
                       "books it as soon as the database allows. Do not take the payment again.")
                        .arg(recNo)
                        .arg(error));
    return 2;
}

QStringList Utility::bookReceipts()
{
    forgetIfTakenOver();
    QStringList booked;
    // Booked after the invoices it pays, whose own booking may wait still.
    auto paysWaiting = [this](const Issued& r) {
        return std::any_of(r.settles.cbegin(), r.settles.cend(),
                           [this](int invNo) { return invoiceWaits(invNo); });
    };
    // What the database holds of a mark whose answer was lost decides, and
    // the cashier, told before that it was not known, is told now.
    for (qsizetype i = 0; i < unknownReceipts.size();) {
        const Issued r = unknownReceipts.at(i);
        const IssueMarks::Outcome outcome =
            IssueMarks::readBack(IssueMarks::Kind::Receipt, r.recNo);
        // Taken over: the take-over says what becomes of it.
        if (outcome == IssueMarks::Outcome::Unknown || outcome == IssueMarks::Outcome::TakenOver) {
            ++i;
            continue;
        }
        unknownReceipts.removeAt(i);
        if (outcome == IssueMarks::Outcome::NotIn) {
            discardLater(r.recNo);
            Prompt::warning(nullptr, tr("Corvane - Receipt"),
                            tr("Receipt %1 was not issued: the database does not hold it. "
                               "Nothing was printed or booked, and the payment is not taken: "
                               "take it again.")
                                .arg(r.recNo));
            continue;
        }
        QString error;
        int unsettled = 0;
        const bool done = !paysWaiting(r) && book(r, &error, &unsettled);
        if (done)
            booked << tr("Receipt %1 is booked.").arg(r.recNo);
        else
            unbooked.append(r);
        if (Prompt::question(
                nullptr, tr("Corvane - Receipt"),
                tr("Receipt %1 was issued: the database holds it, so the payment "
                   "is taken; it %2. It was not printed.\n\nPrint it now?")
                    .arg(r.recNo)
                    .arg(done ? tr("is booked") : tr("is booked as soon as the database allows")),
                0) == 0)
            printIssued(true, r.recNo);
    }
    for (qsizetype i = 0; i < unbooked.size();) {
        QString error;
        int unsettled = 0;
        if (!paysWaiting(unbooked.at(i)) && book(unbooked.at(i), &error, &unsettled)) {
            booked << (unsettled > 0 ? unsettledText(unbooked.at(i).recNo)
                                     : tr("Receipt %1 is booked.").arg(unbooked.at(i).recNo));
            unbooked.removeAt(i);
        } else
            ++i;
    }
    for (qsizetype i = 0; i < withdrawing.size();) {
        const int recNo = withdrawing.at(i);
        if (!takeBack(recNo)) {
            ++i;
            continue;
        }
        withdrawing.removeAt(i);
        Prompt::warning(nullptr, tr("Corvane - Receipt"),
                        tr("Receipt %1 was not issued: the till has taken it back, and the "
                           "database does not hold it. Nothing was charged, printed or booked, "
                           "and the payment is not taken: take it again.")
                            .arg(recNo));
    }
    for (qsizetype i = 0; i < takingBack.size();) {
        if (takeBack(takingBack.at(i)))
            takingBack.removeAt(i);
        else
            ++i;
    }
    for (qsizetype i = 0; i < discarding.size();) {
        if (dropReceipt(discarding.at(i)))
            discarding.removeAt(i);
        else
            ++i;
    }
    return booked;
}

bool Utility::receiptsWaiting() const
{
    return !unbooked.isEmpty() || !discarding.isEmpty() || !takingBack.isEmpty() ||
           !unknownReceipts.isEmpty() || !withdrawing.isEmpty();
}

QStringList Utility::receiptsWaitingNamed() const
{
    QStringList named;
    for (const Issued& r : unbooked)
        named << tr("Receipt %1: issued, its booking waits.").arg(r.recNo);
    for (const Issued& r : unknownReceipts)
        named << tr("Receipt %1: not known yet whether the database holds it.").arg(r.recNo);
    for (const QList<int>* list : {&withdrawing, &takingBack}) {
        for (int recNo : *list)
            named << tr("Receipt %1: not issued, and not taken back yet: the database may "
                        "hold it as issued.")
                         .arg(recNo);
    }
    for (int recNo : discarding)
        named << tr("Receipt %1: not issued, its row is still to be removed.").arg(recNo);
    return named;
}

bool Utility::paidWhileWaiting(int invNo) const
{
    return std::any_of(unbooked.cbegin(), unbooked.cend(),
                       [invNo](const Issued& r) { return r.settles.contains(invNo); });
}

void Utility::takeBackReceipt(int recNo)
{
    forgetIfTakenOver();
    discardReceipt(recNo);
}

void Utility::withdrawReceipt(int recNo)
{
    forgetIfTakenOver();
    if (!withdrawing.contains(recNo))
        withdrawing << recNo;
}

QStringList Utility::takeOverReceipts(const SaleRecording::Unfinished& left)
{
    forgetIfTakenOver();
    QStringList told;
    for (int recNo : left.receipts) {
        const QString till = left.receiptTills.value(recNo);
        const Issued issued{recNo, false, QString(), {},
                            false, {},    till,      left.tillsSales.value(till)};
        QString error;
        int unsettled = 0;
        if (book(issued, &error, &unsettled)) {
            told << tr("Receipt %1 was issued before the till ended: it is booked now, with the "
                       "invoices it paid. It may not have been printed.")
                        .arg(recNo);
        } else {
            unbooked.append(issued);
            told << tr("Receipt %1 was issued before the till ended. The database did not take "
                       "it yet:\n%2\nThe till books it as soon as the database allows. It may "
                       "not have been printed.")
                        .arg(recNo)
                        .arg(error);
        }
    }
    return told;
}
