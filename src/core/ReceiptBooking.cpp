#include "ReceiptBooking.h"

#include "Busy.h"
#include "ChargeTexts.h"
#include "Db.h"
#include "Globals.h"
#include "IssueMarks.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlError>

#include <algorithm>

namespace ReceiptBooking {

QList<Issued> unbooked;
QList<int> discarding;
QList<TakingBack> takingBack;
QList<Issued> unknownReceipts;
QList<int> withdrawing;
QList<Issued> settlingNotKnown;
QList<Former> former;
QList<FoundElsewhere> foundElsewhere;

namespace {

// The token the lists were kept under.
QString keptUnder;
// Receipts whose booking this till committed without learning the answer:
// only such a booking is read as this till's own once the row is booked.
QSet<int> commitsNotKnown;

// Bound values a statement carries at most, within every engine's limit.
constexpr qsizetype numbersPerStatement = 500;

QString marks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

// Settles those of `numbers` that are still open on the account, each once;
// how many it settled.
qsizetype settleOpen(WriteBatch& batch, int recNo, const QVariant& acc, const QList<int>& numbers)
{
    qsizetype count = 0;
    for (qsizetype at = 0; batch.ok() && at < numbers.size(); at += numbersPerStatement) {
        const QList<int> part = numbers.mid(at, numbersPerStatement);
        QVariantList values{recNo, acc};
        for (int number : part)
            values << number;
        QSqlQuery q = batch.exec(
            QStringLiteral("UPDATE Journal SET CrossRef=? WHERE AccountNumber=? AND Description "
                           "IN ('I','IA','RF') AND CrossRef=0 AND MyNumber IN (%1)")
                .arg(marks(part.size())),
            values);
        if (batch.ok())
            count += q.numRowsAffected();
    }
    return count;
}

// Where a document a receipt names stands, as the account holds it: not
// posted on it, posted and open, settled by a receipt, or a sale whose own
// booking waits on a till (its machine).
struct Standing
{
    enum State { NotPosted, Open, SettledBy, Waits } state = NotPosted;
    int receipt = 0;
    QString host;
};
using Standings = QHash<int, Standing>;

// The account's documents as one statement reads them, so that each is
// either posted or a sale whose own booking waits, on any till (issued on
// the account and still pending: few rows, on the index of the account's
// status), never neither. `posted` is the condition on its postings, with
// the values it binds after the account's.
Standings readStandings(WriteBatch& batch, const QVariant& acc, const QString& posted,
                        const QVariantList& postedValues)
{
    QVariantList values{acc};
    values += postedValues;
    values << acc;
    QSqlQuery q = batch.exec(QStringLiteral("SELECT MyNumber, CrossRef, %3, '' FROM Journal WHERE "
                                            "AccountNumber=? AND %1 UNION ALL SELECT MyNumber, "
                                            "0, %4, ClaimHost FROM Invoice WHERE AccountNumber=? "
                                            "AND %2")
                                 .arg(posted, Payment::saleWaits(QStringLiteral("Invoice")),
                                      Payment::kindLiteral(Payment::PostedRow),
                                      Payment::kindLiteral(Payment::WaitingRow)),
                             values);
    Standings read;
    while (batch.ok() && q.next()) {
        Standing standing;
        const int by = q.value(1).toInt();
        if (q.value(2).toInt() == Payment::WaitingRow) {
            standing.state = Standing::Waits;
            standing.host = q.value(3).toString();
        } else {
            standing.state = by == 0 ? Standing::Open : Standing::SettledBy;
            standing.receipt = by;
        }
        read.insert(q.value(0).toInt(), standing);
    }
    return read;
}

// The account's open documents, and its sales whose own booking waits.
Standings openOnAccount(WriteBatch& batch, const QVariant& acc)
{
    return readStandings(batch, acc,
                         QStringLiteral("Description IN ('I','IA','RF') AND CrossRef=0"), {});
}

// Those of `numbers` posted on the account, and its sales whose own booking
// waits.
Standings standingOf(WriteBatch& batch, const QVariant& acc, const QList<int>& numbers)
{
    QVariantList values;
    for (int number : numbers)
        values << number;
    return readStandings(
        batch, acc,
        QStringLiteral("Description IN ('I','RF') AND MyNumber IN (%1)").arg(marks(numbers.size())),
        values);
}

// The sales among `numbers` whose own booking waits, as `standings` read
// them: in number order, each another till holds with that till's machine.
void noteWaiting(const Standings& standings, const QList<int>& numbers, Settled* settled)
{
    for (int number : numbers) {
        const Standing standing = standings.value(number);
        if (standing.state != Standing::Waits)
            continue;
        const bool here = utils->invoiceWaits(number);
        settled->waiting.append({number, here, here ? QString() : standing.host});
    }
    std::sort(settled->waiting.begin(), settled->waiting.end(),
              [](const WaitingSale& a, const WaitingSale& b) { return a.number < b.number; });
}

// Settles, in the batch, those of `numbers` that are still open on the
// account `acc`, each once, whichever till claims them now: the receipt's
// till named them from its receipt page. What it settled; those it did not
// are read back with the receipt that settled them before. When one of
// them is a sale whose own booking waits, on any till, settled->waiting
// names it and the receipt is to wait for it: the batch is not to be
// committed. A list too long for one statement is narrowed first to the
// account's open documents.
Settled settle(WriteBatch& batch, int recNo, const QVariant& acc, const QList<int>& numbers)
{
    Settled settled;
    const bool narrowed = numbers.size() > numbersPerStatement;
    QList<int> asked = numbers;
    if (narrowed) {
        const Standings open = openOnAccount(batch, acc);
        noteWaiting(open, numbers, &settled);
        if (!batch.ok() || !settled.waiting.isEmpty())
            return settled;
        asked.removeIf([&open](int number) { return open.value(number).state != Standing::Open; });
    }
    const qsizetype count = settleOpen(batch, recNo, acc, asked);
    if (!batch.ok())
        return Settled();
    if (count == numbers.size()) {
        settled.now = numbers;
        return settled;
    }
    if (narrowed && count == asked.size()) {
        // Narrowed to those open: the others were not, whoever settled them.
        settled.now = asked;
        settled.notOpen = int(numbers.size() - asked.size());
        return settled;
    }
    // Some were not open: by which receipt each was settled, as the account
    // holds it, or a sale whose own booking waits.
    Standings standings = standingOf(batch, acc, asked);
    noteWaiting(standings, numbers, &settled);
    if (!batch.ok() || !settled.waiting.isEmpty())
        return settled;
    // Open now: booked since the update above began, which did not see it.
    // Settled now, unless another receipt settled it meanwhile: then read
    // again, as this transaction sees them.
    QList<int> since = asked;
    since.removeIf(
        [&standings](int number) { return standings.value(number).state != Standing::Open; });
    if (!since.isEmpty()) {
        const qsizetype now = settleOpen(batch, recNo, acc, since);
        if (batch.ok() && now == since.size()) {
            for (int number : std::as_const(since))
                standings.insert(number, {Standing::SettledBy, recNo, QString()});
        } else if (batch.ok()) {
            standings.insert(standingOf(batch, acc, since));
        }
        if (!batch.ok())
            return Settled();
    }
    for (int number : asked) {
        const Standing standing = standings.value(number);
        if (standing.state == Standing::SettledBy && standing.receipt == recNo)
            settled.now << number;
        else if (standing.state == Standing::SettledBy)
            settled.before.append({number, standing.receipt});
        else
            ++settled.notOpen;
    }
    settled.notOpen += int(numbers.size() - asked.size());
    return settled;
}

QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("Utility", text, disambiguation, n);
}

QString caption()
{
    return tr("Corvane - Receipt");
}

// What a gate does with the row: books it (the mark taken off), or, for a
// manager's settling that waits with sales, holds it for this till to book
// after them.
enum class Gate { Book, Hold };

// The gate of a booking: the receipt's mark taken off while the row is this
// till's, with the address it went to and, charged, its charge's state. A
// manager's settling takes it only from the till it names (endedTill, or
// this one), only while its charge is not known and once that till is no
// longer busy with it. Never under a lease taken over.
QSqlQuery openGate(WriteBatch& batch, const Issued& r, const QString& mine, Gate gate = Gate::Book)
{
    const QString holder = r.settling && !r.endedTill.isEmpty() ? r.endedTill : mine;
    QString sql = QStringLiteral("UPDATE Receipt SET ");
    QVariantList values;
    if (r.emailKnown) {
        sql += QStringLiteral("Email=?, ");
        values << r.email;
    }
    if (gate == Gate::Hold) {
        sql += QStringLiteral("IssuedBy=?");
        values << mine;
    } else {
        sql += QStringLiteral("IssuedBy=NULL");
    }
    if (r.charged || r.settling) {
        sql += QStringLiteral(", ChargeState=?");
        values << QString(QLatin1Char(ReceiptRows::charged));
    }
    sql += QStringLiteral(" WHERE MyNumber=? AND IssuedBy=?");
    values << r.recNo << holder;
    if (r.settling) {
        sql += QStringLiteral(" AND ChargeState=?");
        values << QString(QLatin1Char(ReceiptRows::chargeNotKnown));
        ReceiptRows::settleable().andTo(&sql, &values);
    }
    sql += QStringLiteral(" AND ") + TillLease::notTakenOver();
    values << mine;
    return batch.exec(sql, values);
}

// A gate that counted no row wrote nothing: its transaction (the batch)
// ends, rolled back, and is told as a take-over when this till's lease was
// taken over.
void endTransactionAtShutGate(WriteBatch& batch)
{
    if (!TillLease::refuseIfTakenOver(batch))
        batch.abandon();
    (void)batch.finish(nullptr);
}

// Why a gate that counted no row booked nothing, as the row, read into
// *row, says.
Booking notBooked(const Issued& r, const QString& mine, QString* error, ReceiptRows::Held* row)
{
    *row = ReceiptRows::read(r.recNo, mine);
    if (!row->read) {
        *error = tr("The database could not be read.");
        return Booking::Waits;
    }
    // Booked before by this till, its answer lost; else another's (a till
    // that took over, or a manager who settled its charge).
    const bool lost = commitsNotKnown.remove(r.recNo);
    if (lost && row->exists && row->booked && !row->takenOver && !r.settling)
        return Booking::Booked;
    return Booking::Elsewhere;
}

// What a booking posts: the receipt's account, when it was stored, what it
// paid, and the documents it settles.
struct Posting
{
    QVariant account;
    QString when;
    double paid = 0;
    QList<int> settles;
};

// As the till recorded it; taken over, as its row holds it, with the
// documents its till named when it marked it. No account when the row
// could not be read (the batch then failed).
Posting postingOf(WriteBatch& batch, const Issued& r)
{
    Posting posting;
    posting.settles = r.settles;
    if (r.row.number == r.recNo) {
        posting.account = r.row.account;
        posting.when = Db::dateTimeText(r.row.when);
        posting.paid = r.row.paid();
        return posting;
    }
    QSqlQuery rec = batch.exec(QStringLiteral("SELECT MyDate,AccountNumber,CashAmount,CardAmount,"
                                              "ChequeAmount,CouponAmount,EFTAmount,BadDebtAmount,"
                                              "Settles FROM Receipt WHERE MyNumber=?"),
                               {r.recNo});
    if (!batch.ok() || !rec.next())
        return posting;
    for (int i = 2; i < 8; ++i)
        posting.paid += rec.value(i).toDouble();
    posting.when = Db::dateTimeText(Db::toDateTime(rec.value(0)));
    posting.account = rec.value(1);
    // A set: a long list stays linear.
    QSet<int> seen(posting.settles.cbegin(), posting.settles.cend());
    for (int number : ReceiptRows::named(rec.value(8).toString())) {
        if (!seen.contains(number)) {
            seen.insert(number);
            posting.settles << number;
        }
    }
    rec.finish();
    return posting;
}

// A manager's settling whose commit went unanswered: the row, read then,
// says whether its gate took: Booked, or WithSales for a gate that holds
// the row to book after the sales it pays.
Booking settlingReadBack(const Issued& r, const QString& mine, Gate gate, QString* error,
                         ReceiptRows::Held* row)
{
    *row = ReceiptRows::read(r.recNo, mine);
    if (!row->read)
        return Booking::NotKnown;
    if (gate == Gate::Hold && row->chargedHeldBy(mine))
        return Booking::WithSales;
    if (gate == Gate::Book && row->booked && !row->takenOver)
        return Booking::Booked;
    // Still a charge not known, as before: the database did not take it.
    if (row->exists && !row->booked && row->chargeUnknown())
        return Booking::Waits;
    *error = QString();
    return Booking::Elsewhere;
}

// A manager's settling of a receipt that pays sales whose own booking
// waits: the row, taken by the same gate in a transaction of its own,
// becomes charged and held by this till, which books it after them (or a
// till that takes over this one). WithSales when it holds the row.
Booking holdForSales(const Issued& r, const QString& mine, QString* error, Settled* settled,
                     ReceiptRows::Held* row)
{
    WriteBatch hold;
    QSqlQuery gate = openGate(hold, r, mine, Gate::Hold);
    if (hold.ok() && gate.numRowsAffected() != 1) {
        gate.finish();
        endTransactionAtShutGate(hold);
        settled->waiting.clear();
        return notBooked(r, mine, error, row);
    }
    if (hold.finish(nullptr))
        return Booking::WithSales;
    *error = hold.errorText();
    const Booking booking =
        hold.commitNotKnown() ? settlingReadBack(r, mine, Gate::Hold, error, row) : Booking::Waits;
    if (booking != Booking::WithSales && booking != Booking::NotKnown)
        settled->waiting.clear();
    return booking;
}

// What the booking's own transaction came to.
enum class Attempt {
    Committed,
    GateShut,       // the gate counted no row: nothing written
    WaitsForSales,  // a sale it pays waits: nothing written (*done names them)
    Failed,         // the database did not take it (*error)
    CommitNotKnown, // every statement ran, and the commit's answer was lost
};

// The booking in one transaction: the gate, the "R" posting dated when the
// receipt was stored, and the settling of the documents it pays, into *done.
Attempt bookInOneTransaction(const Issued& r, const QString& mine, Settled* done, QString* error)
{
    WriteBatch batch;
    QSqlQuery gate = openGate(batch, r, mine);
    if (batch.ok() && gate.numRowsAffected() != 1) {
        gate.finish();
        endTransactionAtShutGate(batch);
        return Attempt::GateShut;
    }
    const Posting posting = postingOf(batch, r);
    if (batch.ok() && posting.account.isValid())
        batch.exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, "
                                  "MyDate, Amount, MyNumber) VALUES (?, 'R', ?, ?, ?)"),
                   {posting.account, posting.when, Utility::roundCents(-posting.paid), r.recNo});
    QList<int> documents = posting.settles;
    // Its interest, whose rows carry no number of their own, with the rest
    // of what the account owed.
    if (batch.ok() && documents.removeAll(Payment::interestNumber) > 0)
        batch.exec(QStringLiteral("UPDATE Journal SET CrossRef=? WHERE AccountNumber=? AND "
                                  "Description='IA' AND CrossRef=0"),
                   {r.recNo, posting.account});
    if (batch.ok() && !documents.isEmpty())
        *done = settle(batch, r.recNo, posting.account, documents);
    if (batch.ok() && !done->waiting.isEmpty()) {
        batch.abandon();
        (void)batch.finish(nullptr);
        return Attempt::WaitsForSales;
    }
    if (batch.finish(nullptr))
        return Attempt::Committed;
    *error = batch.errorText();
    return batch.commitNotKnown() ? Attempt::CommitNotKnown : Attempt::Failed;
}

} // namespace

void forgetIfTakenOver()
{
    if (keptUnder == SaleRecording::token())
        return;
    if (keptUnder.isEmpty()) {
        keptUnder = SaleRecording::token();
        return;
    }
    // Recorded rows (discarding) are removed by the till that took over.
    for (const Issued& r : std::as_const(unbooked))
        former.append({r.charged ? Former::Charged : Former::Issued, r.recNo, keptUnder});
    for (const FoundElsewhere& found : std::as_const(foundElsewhere))
        former.append({found.receipt.charged ? Former::Charged : Former::Issued,
                       found.receipt.recNo, keptUnder});
    for (const Issued& r : std::as_const(unknownReceipts))
        former.append({Former::NotKnown, r.recNo, keptUnder});
    for (const TakingBack& t : std::as_const(takingBack))
        former.append({t.refused ? Former::Refused : Former::TakeBack, t.recNo, keptUnder});
    for (int recNo : std::as_const(withdrawing))
        former.append({Former::Withdraw, recNo, keptUnder});
    // A settling's row held under the former token is the taker's to book;
    // one whose answer was lost is told as its row says.
    for (const Issued& r : std::as_const(settlingNotKnown))
        former.append({Former::Settling, r.recNo, keptUnder});
    unbooked.clear();
    foundElsewhere.clear();
    settlingNotKnown.clear();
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

Booking book(const Issued& r, QString* error, Settled* settled, ReceiptRows::Held* row)
{
    *settled = Settled();
    const QString mine = SaleRecording::token();
    Settled done;
    switch (bookInOneTransaction(r, mine, &done, error)) {
    case Attempt::Committed:
        commitsNotKnown.remove(r.recNo);
        *settled = done;
        return Booking::Booked;
    case Attempt::GateShut:
        return notBooked(r, mine, error, row);
    case Attempt::WaitsForSales:
        // Booked after the sales it pays; a manager's settling holds the row
        // for this till meanwhile.
        *settled = done;
        if (r.settling)
            return holdForSales(r, mine, error, settled, row);
        *row = ReceiptRows::read(r.recNo, mine);
        return Booking::WithSales;
    case Attempt::CommitNotKnown:
        if (r.settling) {
            // A manager's single try: the row says now whether it took.
            const Booking booking = settlingReadBack(r, mine, Gate::Book, error, row);
            if (booking == Booking::Booked)
                *settled = done;
            return booking;
        }
        commitsNotKnown.insert(r.recNo);
        return Booking::Waits;
    case Attempt::Failed:
        break;
    }
    return Booking::Waits;
}

Booking bookRetried(const Issued& r, QString* error, Settled* settled, ReceiptRows::Held* row)
{
    const Booking first = book(r, error, settled, row);
    return first == Booking::Waits ? book(r, error, settled, row) : first;
}

void waitWithSales(Issued* r, const Settled& settled, const ReceiptRows::Held& row)
{
    r->waitsFor = settled.waitingNumbers();
    for (int number : std::as_const(r->waitsFor)) {
        if (!r->settles.contains(number))
            r->settles << number;
    }
    if (r->settling || (row.read && row.charge == QLatin1Char(ReceiptRows::charged)))
        r->charged = true;
    // Held by this till now, under its own token.
    r->settling = false;
    r->endedTill.clear();
}

bool waitsForSales(const Issued& r)
{
    if (std::any_of(r.settles.cbegin(), r.settles.cend(),
                    [](int invNo) { return utils->invoiceWaits(invNo); }))
        return true;
    if (r.waitsFor.isEmpty())
        return false;
    QVariantList values;
    for (int number : r.waitsFor)
        values << number;
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber IN (%1) "
                                "AND %2")
                     .arg(marks(values.size()), Payment::saleWaits(QStringLiteral("Invoice"))),
                 values);
    return !q.next() || q.value(0).toInt() > 0;
}

QString waitsText(const Settled& settled)
{
    // This till's sales first, then those of each machine.
    QList<std::pair<int, QString>> where;
    for (const WaitingSale& sale : settled.waiting) {
        if (sale.here)
            where.append({sale.number, tr("this till")});
    }
    const bool elsewhere = where.size() < settled.waiting.size();
    for (const WaitingSale& sale : settled.waiting) {
        if (!sale.here)
            where.append({sale.number, tillText(sale.host)});
    }
    QString text = tr("It pays %1.").arg(whereEachWaitsText(where));
    if (elsewhere)
        text += QLatin1Char(' ') + tr("The sales of a till that has ended are booked at the next "
                                      "login on its machine.");
    return text + QLatin1Char(' ') +
           (settled.waiting.size() == 1
                ? tr("This till books the receipt as paid after that invoice, as soon as the "
                     "database allows.")
                : tr("This till books the receipt as paid after those invoices, as soon as the "
                     "database allows."));
}

QString tillText(const QString& host)
{
    return host.isEmpty() ? tr("another till") : tr("the till on machine %1").arg(host);
}

QString whereEachWaitsText(const QList<std::pair<int, QString>>& sales)
{
    QList<QString> places;
    for (const auto& [number, place] : sales) {
        if (!places.contains(place))
            places << place;
    }
    QStringList parts;
    for (const QString& place : std::as_const(places)) {
        QList<int> numbers;
        for (const auto& [number, at] : sales) {
            if (at == place)
                numbers << number;
        }
        parts << tr("%1, whose own booking waits on %2").arg(documentsText(numbers), place);
    }
    return parts.join(QStringLiteral("; "));
}

QString documentsText(const QList<int>& numbers)
{
    if (numbers.isEmpty())
        return tr("no invoice");
    // A few named, then how many more: a receipt may pay thousands.
    constexpr qsizetype shown = 10;
    QStringList named;
    for (int number : numbers.first(qMin(shown, numbers.size())))
        named << QString::number(number);
    QString text = (numbers.size() == 1 ? tr("invoice %1") : tr("invoices %1"))
                       .arg(named.join(QStringLiteral(", ")));
    if (numbers.size() > shown)
        text += QLatin1Char(' ') + tr("and %n more", nullptr, int(numbers.size() - shown));
    return text;
}

QString unsettledText(int recNo, const Settled& settled)
{
    if (settled.before.isEmpty() && settled.notOpen == 0)
        return QString();
    QStringList named;
    for (const auto& [number, by] : settled.before)
        named << tr("invoice %1, which receipt %2 had settled before").arg(number).arg(by);
    if (settled.notOpen > 0)
        named << tr("%n other document(s) it named, not open on the account", nullptr,
                    settled.notOpen);
    QString text = tr("Receipt %1 is booked, but it did not settle %2: that amount stays on the "
                      "account.")
                       .arg(recNo)
                       .arg(named.join(QStringLiteral("; ")));
    if (!settled.now.isEmpty())
        text += QLatin1Char(' ') + tr("It settled %1.").arg(documentsText(settled.now));
    return text;
}

bool dropReceipt(int recNo)
{
    const QSqlQuery q = IssueMarks::dropReceipt(recNo);
    if (!q.isActive())
        return false;
    if (q.numRowsAffected() > 0)
        return true;
    const QString mine = SaleRecording::token();
    const ReceiptRows::Held row = ReceiptRows::read(recNo, mine);
    if (!row.read)
        return false;
    if (row.elsewhere(mine)) {
        Busy::interrupt();
        Prompt::warning(nullptr, caption(),
                        ChargeTexts::paidElsewhereText(recNo, row, tr("did not go out here")));
        return true;
    }
    return !row.exists || row.holder != mine;
}

TakenBack takeBack(int recNo, bool refused, QSqlQuery* failed)
{
    const QSqlQuery q = IssueMarks::takeBackReceipt(recNo, refused);
    if (!q.isActive()) {
        if (failed)
            *failed = q;
        return TakenBack::Waits;
    }
    if (q.numRowsAffected() == 0) {
        const QString mine = SaleRecording::token();
        const ReceiptRows::Held row = ReceiptRows::read(recNo, mine);
        if (!row.read || (row.exists && !row.recorded && !row.elsewhere(mine)))
            return TakenBack::Waits;
        if (row.elsewhere(mine)) {
            Busy::interrupt();
            Prompt::warning(nullptr, caption(),
                            ChargeTexts::paidElsewhereText(recNo, row, tr("did not go out here")));
            return TakenBack::Elsewhere;
        }
        if (!row.exists) {
            Payment::putBack(recNo);
            return TakenBack::Done;
        }
    }
    // Its charge, if any, pays nothing now.
    Payment::putBack(recNo);
    if (!dropReceipt(recNo))
        discardLater(recNo);
    return TakenBack::Done;
}

void discardReceipt(int recNo, bool refused)
{
    QSqlQuery failed;
    if (takeBack(recNo, refused, &failed) != TakenBack::Waits)
        return;
    if (std::none_of(takingBack.cbegin(), takingBack.cend(),
                     [recNo](const TakingBack& t) { return t.recNo == recNo; }))
        takingBack.append({recNo, refused});
    if (failed.lastError().isValid())
        (void)utils->showDBError(failed);
}

} // namespace ReceiptBooking
