#include "SaleRecording.h"

#include "Db.h"
#include "DbPrepared.h"
#include "Dialect.h"
#include "DocumentTerms.h"
#include "Globals.h"
#include "Payment.h"
#include "Prompt.h"
#include "ReceiptRows.h"
#include "ShortLockWait.h"
#include "StoreRow.h"
#include "TillLease.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace {

// A line's 19 values: 50 lines stay within every engine's bound-value limit
// (SQLite's oldest is 999).
constexpr qsizetype linesPerStatement = 50;

QString lineInsert(int rows)
{
    QStringList marks(rows, QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    return QStringLiteral("INSERT INTO InvoiceItem (MyDate,InvoiceNumber,SP,Quantity,Category,"
                          "Department,Code,UnitOfMEasure,Price,Cost,Discount,Description,Tax1,"
                          "Tax2,SerialNo,Returnable,DTR,Deposit,UnitPrice) VALUES ") +
           marks.join(QLatin1Char(','));
}

QVariantList lineValues(const SaleLine& l, int invNo)
{
    auto stored = [](const QString& text) { return Db::storedText(text, true); };
    auto cents = [](double amount) { return Utility::roundCents(amount); };
    // A quantity keeps its three decimals (0.125 kg is never 0.13); a
    // discount is a rate, never cut to whole units.
    return {l.myDate,
            invNo,
            stored(l.sp),
            Utility::roundQuantity(l.quantity),
            l.category,
            stored(l.department),
            stored(l.code),
            stored(l.unitOfMeasure),
            cents(l.price),
            cents(l.cost),
            cents(l.discount),
            stored(l.description),
            l.tax1,
            l.tax2,
            stored(l.serialNo),
            l.returnable,
            l.dtr,
            cents(l.deposit),
            Utility::roundDecimals(l.unitPrice, 4)};
}

// Claimed when nobody holds it or this till does.
const QString claimable = QStringLiteral("(ClaimToken IS NULL OR ClaimToken=?)");

// Rows this till stored and must take out again: a recording whose commit
// got no answer (the server may have kept it), a recording whose invoice
// was not issued while the sale list still holds its lines, or an invoice
// taken back for editing whose commit got no answer. Its invoice, the last
// line key that invoice had before (its own lines come after it), whether
// the rows to take out include the invoice itself, and whether it is a cash
// sale.
struct Unsure
{
    int invNo = 0;
    qlonglong after = 0;
    bool made = false;
    bool cash = false;
};
QList<Unsure> unsure;

// A cash sale recorded and not issued whose lines the sale list still
// holds: its rows stay stored until the list is recorded again or cleared.
// The token it was recorded under: after a take-over it is no longer this
// till's.
struct Listed
{
    int invNo = 0;
    QString token;
};
std::optional<Listed> listed;
// The token each number this till was given was written under, or that its
// rows followed after a take-over: whether another till took the number
// over is that lease's take-over to say, no other's.
QHash<int, QString> writtenUnder;
// Invoices found issued after all, or gone to another till, for a sale
// list that holds one to be emptied.
QList<int> goneOut;
// Those of them issued from this till after all.
QList<int> issuedOut;
// Invoices found issued after all while the list held another sale.
QList<int> issuedApart;
// The ended tills (or those whose end the database did not say) a take-over
// could not take everything of yet: a lock their transaction still holds.
// Taken at a later check (takeOverLeft()).
QSet<QString> untakenTills;

QString markWaitsText(int invNo)
{
    return QCoreApplication::translate(
               "Utility", "Invoice %1 still stands marked as issued, though it was not issued. The "
                          "till takes the mark back as soon as the database allows: press F8 "
                          "again then.")
        .arg(invNo);
}

QString notFollowedText()
{
    return QCoreApplication::translate(
        "Utility", "Another till took this till's sales over while it could not reach the "
                   "database, and the till has not read yet what stays with it. Nothing was "
                   "written: press F8 again in a moment.");
}

// Takes out, in the batch, whatever `u` notes: only while the invoice is
// this till's own and unissued, so that lines that came later on one
// another till holds are never this till's.
void takeOut(WriteBatch& batch, const Unsure& u)
{
    const QString mine = SaleRecording::token();
    const QString own = QStringLiteral(
        " AND InvoiceNumber IN (SELECT MyNumber FROM Invoice WHERE MyNumber=? AND Status='P' "
        "AND IssuedAs IS NULL AND ClaimToken=?)");
    const QString ownInvoice =
        QStringLiteral(" WHERE MyNumber=? AND Status='P' AND IssuedAs IS NULL AND ClaimToken=?");
    batch.exec(QStringLiteral("DELETE FROM Returns WHERE InvoiceNumber=? AND InvoiceItemNumber>?") +
                   own,
               {u.invNo, u.after, u.invNo, mine});
    batch.exec(QStringLiteral("DELETE FROM InvoiceItem WHERE InvoiceNumber=? AND MyNumber>?") + own,
               {u.invNo, u.after, u.invNo, mine});
    if (u.made)
        batch.exec(QStringLiteral("DELETE FROM Invoice") + ownInvoice, {u.invNo, mine});
    else if (!u.cash)
        // As a client's invoice left pending is let go.
        batch.exec(QStringLiteral("UPDATE Invoice SET ClaimHost=NULL, ClaimToken=NULL") +
                       ownInvoice,
                   {u.invNo, mine});
}

// Takes out whatever the rows noted in `unsure` may hold, so that the
// database holds what the till believes: the sale list still holds those
// lines, and the number of an invoice it made is held for the next
// recording. The invoice's row is read first, as the writes are guarded by
// this till's claim: gone, nothing of it is stored; another till's (or
// issued there), its rows are not this till's to take out, and the cashier
// is told; still under this till's token from before a take-over, or
// marked as issued, it waits. False after a failure or while it waits
// (shown when showError); it is tried again then.
bool settleUnsure(bool showError)
{
    const QString mine = SaleRecording::token();
    while (!unsure.isEmpty()) {
        const Unsure u = unsure.constFirst();
        WriteBatch batch;
        QSqlQuery row = batch.exec(
            QStringLiteral("SELECT ClaimToken, Status, IssuedAs FROM Invoice WHERE MyNumber=?"),
            {u.invNo});
        const bool stored = batch.ok() && row.next();
        const QString holder = stored ? row.value(0).toString() : QString();
        const bool pending = stored && row.value(1).toString() == QLatin1String("P");
        const bool marked = stored && !row.isNull(2);
        row.finish();
        if (!batch.ok())
            return batch.finish(showError ? utils : nullptr);
        if (!stored) {
            (void)batch.finish(nullptr);
            unsure.removeFirst();
            continue;
        }
        if (holder != mine && !TillLease::formerToken(holder)) {
            (void)batch.finish(nullptr);
            SaleRecording::wentElsewhere(u.invNo);
            Prompt::warning(nullptr, QCoreApplication::translate("Utility", "Corvane - Sales"),
                            QCoreApplication::translate(
                                "Utility",
                                "Invoice %1 is no longer this till's: another till took it over, "
                                "issued it or left it pending for anybody. It may hold lines of "
                                "this till's sale list, which the till recorded on it while the "
                                "database's answer was lost; they are not taken out from here. "
                                "Check invoice %1 on the till that holds it before "
                                "you issue those lines again.")
                                .arg(u.invNo));
            continue;
        }
        if (holder != mine)
            batch.refuse(notFollowedText());
        else if (pending && marked)
            batch.refuse(markWaitsText(u.invNo));
        takeOut(batch, u);
        if (!batch.finish(showError ? utils : nullptr))
            return false;
        unsure.removeFirst();
    }
    return true;
}

// What the database holds under the number held for the sale list.
enum class HeldNumber {
    Free,      // nothing, or this till's own unissued rows (taken out in the batch)
    TakenOver, // another till's, which took this till's sales over
    Reused,    // another till's sale, though no till took this one's over
};

// Where the invoice a held number names stands. Another till's row is a
// take-over of this till's sales only when the lease the number was written
// under was taken over; else the number went to another sale (its own
// rows gone, or never committed, and the number given again), and is not
// this till's to write. Rows of its own that are still there are taken out
// in the batch, as the sale list replaces them; a mark of its own that
// waits to be taken back refuses the batch instead.
HeldNumber heldNumberStands(WriteBatch& batch, int invNo)
{
    QSqlQuery row = batch.exec(
        QStringLiteral("SELECT ClaimToken, Status, IssuedAs, (%1) FROM Invoice WHERE MyNumber=?")
            .arg(TillLease::takenOverCount()),
        {writtenUnder.value(invNo, SaleRecording::token()), invNo});
    if (!batch.ok() || !row.next())
        return HeldNumber::Free;
    const bool own = row.value(0).toString() == SaleRecording::token() &&
                     row.value(1).toString() == QLatin1String("P");
    const bool marked = !row.isNull(2);
    const bool takenOver = row.value(3).toInt() > 0;
    row.finish();
    if (!own)
        return takenOver ? HeldNumber::TakenOver : HeldNumber::Reused;
    if (marked)
        batch.refuse(markWaitsText(invNo));
    else
        takeOut(batch, Unsure{invNo, 0, true, true});
    return HeldNumber::Free;
}

// The listed invoice, while it is still this till's.
std::optional<Listed> ownListed()
{
    if (listed && listed->token != SaleRecording::token())
        return std::nullopt;
    return listed;
}

} // namespace

QString SaleRecording::token()
{
    return TillLease::token();
}

int SaleRecording::listedUnder(const QStringList& former)
{
    return listed && former.contains(listed->token) ? listed->invNo : 0;
}

void SaleRecording::keepListedFrom(const QStringList& former)
{
    if (listed && former.contains(listed->token))
        listed->token = token();
}

void SaleRecording::followedFrom(const QStringList& former)
{
    for (QString& under : writtenUnder) {
        if (former.contains(under))
            under = token();
    }
}

void SaleRecording::reconnected()
{
    (void)TillLease::renew(true);
}

namespace {

std::function<void(const char*)>& pointHook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

} // namespace

void SaleRecording::setPointHook(std::function<void(const char*)> hook)
{
    pointHook() = std::move(hook);
}

void SaleRecording::killPoint(const char* name)
{
    if (pointHook())
        pointHook()(name);
    static const QByteArray hold = qgetenv("CORVANE_TEST_HOLD_AT");
    if (!hold.isEmpty() && hold == name) {
        const QString file = qEnvironmentVariable("CORVANE_TEST_HOLD_FILE");
        QFile reached(file + QStringLiteral(".reached"));
        (void)reached.open(QIODevice::WriteOnly);
        reached.close();
        for (int i = 0; i < 1200 && !QFile::exists(file); ++i)
            QThread::msleep(100);
    }
    static const QByteArray at = qgetenv("CORVANE_TEST_KILL_AT");
    if (at.isEmpty() || at != name)
        return;
#ifdef Q_OS_UNIX
    ::kill(::getpid(), SIGKILL);
#endif
    std::_Exit(137);
}

int SaleRecording::pending(int account, bool showError)
{
    if (!settleUnsure(showError))
        return -1;
    // A cash sale is its till's alone; a client's pending invoice is any
    // till's that no other holds. One issued is no sale to add to.
    // Kept prepared: every scan runs it for the running total.
    // The sale the list holds is no other sale to add to.
    const bool cash = account == utils->getCashAccountNumber();
    const std::optional<Listed> own = ownListed();
    QSqlQuery& q =
        Db::execPrepared(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice WHERE AccountNumber=? "
                                        "AND Status='P' AND IssuedAs IS NULL AND MyNumber<>? "
                                        "AND ") +
                             (cash ? QStringLiteral("ClaimToken=?") : claimable),
                         {account, own ? own->invNo : 0, token()});
    if (showError ? utils->showDBError(q) : !q.isActive())
        return -1;
    // No pending invoice gives a null maximum.
    const int invNo = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return invNo;
}

int SaleRecording::write(const Sale& sale, int account, int pending, int heldNumber,
                         const QDateTime& now, const QString& info, int* given)
{
    if (!settleUnsure(true))
        return -1;
    const QList<SaleLine>& lines = sale.lines();
    // Held before the first claim: other tills see this one running.
    (void)TillLease::hold();
    // The rows of the list's earlier recording give way to what it holds
    // now, in the same transaction. Its number, no longer this till's after
    // a take-over, is not written again.
    const std::optional<Listed> wasListed = listed;
    const std::optional<Listed> replaced = ownListed();
    if (!replaced && wasListed && heldNumber == wasListed->invNo) {
        // Taken over, and what stays with this till not read yet.
        listed = wasListed;
        WriteBatch waiting;
        waiting.refuse(notFollowedText());
        (void)waiting.finish(utils);
        return -1;
    }
    const QString host = utils->getMachineName();
    int invNo = pending;
    // The last line key of the pending invoice before this recording's.
    qlonglong after = 0;
    WriteBatch batch;
    // Nothing under a lease taken over.
    (void)TillLease::fence(batch);
    if (replaced)
        takeOut(batch, Unsure{replaced->invNo, 0, true, true});
    if (pending != 0) {
        // Taken in this transaction or not at all: another till that got
        // there first keeps it, and one marked as issued is never added to.
        QSqlQuery claim = batch.exec(
            QStringLiteral("UPDATE Invoice SET ClaimHost=?, ClaimToken=? WHERE MyNumber=? AND "
                           "AccountNumber=? AND Status='P' AND IssuedAs IS NULL AND ") +
                claimable,
            {host, token(), pending, account, token()});
        if (batch.ok() && claim.numRowsAffected() != 1) {
            if (lines.isEmpty()) {
                batch.abandon();
                batch.finish(utils);
                return 0;
            }
            invNo = 0;
        } else if (batch.ok()) {
            QSqlQuery last = batch.exec(
                QStringLiteral("SELECT MAX(MyNumber) FROM InvoiceItem WHERE InvoiceNumber=?"),
                {invNo});
            if (batch.ok() && last.next())
                after = last.value(0).toLongLong();
            last.finish();
        }
    }
    const bool made = invNo == 0;
    if (invNo == 0 && batch.ok()) {
        // The rates in force, as precise as the column keeps them, and the
        // mode and unit the sale is priced with: the document keeps them.
        const QVariantList values = {
            Db::dateTimeText(now),
            account,
            StoreRow::keptRate(utils->getTax1()),
            StoreRow::keptRate(utils->getTax2()),
            DocumentTerms::modeText(utils->getTaxMode() == Utility::Inclusive),
            utils->getRoundingUnit(),
            Db::storedText(info, true),
            host,
            token()};
        const HeldNumber held =
            heldNumber != -1 && batch.ok() ? heldNumberStands(batch, heldNumber) : HeldNumber::Free;
        if (held == HeldNumber::TakenOver) {
            batch.abandon();
            (void)batch.finish(nullptr);
            wentElsewhere(heldNumber);
            return numberElsewhere;
        }
        if (heldNumber != -1 && held == HeldNumber::Free) {
            batch.exec(QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,"
                                      "Status,Tax1,Tax2,TaxMode,RoundingUnit,Info,ClaimHost,"
                                      "ClaimToken) VALUES (?,?,?,'P',?,?,?,?,?,?,?)"),
                       QVariantList{heldNumber} + values);
            invNo = heldNumber;
        } else {
            batch.exec(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,"
                                      "Tax2,TaxMode,RoundingUnit,Info,ClaimHost,ClaimToken) "
                                      "VALUES (?,?,'P',?,?,?,?,?,?,?)"),
                       values);
            invNo = int(batch.insertedKey(QStringLiteral("invoice_mynumber_seq")));
            if (given)
                *given = invNo;
        }
        if (invNo > 0)
            writtenUnder.insert(invNo, token());
    }

    // Runs of lines go in multi-row statements, in line order; a returnable
    // line goes alone, as its key is read back for its Returns row.
    qsizetype from = 0;
    while (from < lines.size() && batch.ok()) {
        const bool returnable = lines.at(from).returnable == QLatin1String("Y");
        qsizetype to = from + 1;
        while (!returnable && to < lines.size() && to - from < linesPerStatement &&
               lines.at(to).returnable != QLatin1String("Y"))
            ++to;
        QVariantList values;
        for (qsizetype i = from; i < to; ++i)
            values << lineValues(lines.at(i), invNo);
        batch.execPrepared(lineInsert(int(to - from)), values);
        if (returnable && batch.ok()) {
            const qlonglong line = batch.insertedKey(QStringLiteral("invoiceitem_seq"));
            batch.exec(QStringLiteral("INSERT INTO Returns (InvoiceNumber,InvoiceItemNumber,"
                                      "DateDone,Status) VALUES (?,?,?,'O')"),
                       {invNo, line, lines.at(from).myDate});
        }
        from = to;
    }
    // Every statement ran: a commit that fails may still have been kept.
    const bool sent = batch.ok();
    const Unsure written{invNo, after, made, account == utils->getCashAccountNumber()};
    if (!batch.finish(utils)) {
        if (sent) {
            unsure.append(written);
            if (replaced && replaced->invNo != invNo)
                unsure.append(Unsure{replaced->invNo, 0, true, true});
            listed.reset();
        }
        return -1;
    }
    listed.reset();
    return invNo;
}

void SaleRecording::keepListed(int invNo)
{
    listed = Listed{invNo, token()};
}

void SaleRecording::dropListed()
{
    const std::optional<Listed> own = ownListed();
    listed.reset();
    if (!own)
        return;
    unsure.append(Unsure{own->invNo, 0, true, true});
    (void)settleUnsure(false);
}

void SaleRecording::listedIssued(int invNo)
{
    if (!listed || listed->invNo != invNo) {
        issuedApart << invNo;
        return;
    }
    listed.reset();
    goneOut << invNo;
    issuedOut << invNo;
}

void SaleRecording::wentElsewhere(int invNo)
{
    writtenUnder.remove(invNo);
    if (listed && listed->invNo == invNo)
        listed.reset();
    // Nothing of it is this till's to take out any more.
    unsure.removeIf([invNo](const Unsure& u) { return u.invNo == invNo; });
    if (!goneOut.contains(invNo))
        goneOut << invNo;
}

QList<int> SaleRecording::takeGoneOut()
{
    return std::exchange(goneOut, {});
}

QList<int> SaleRecording::takeIssuedOut()
{
    return std::exchange(issuedOut, {});
}

QList<int> SaleRecording::takeIssuedApart()
{
    return std::exchange(issuedApart, {});
}

bool SaleRecording::storedNotKnown(int invNo)
{
    return std::any_of(unsure.cbegin(), unsure.cend(),
                       [invNo](const Unsure& u) { return u.invNo == invNo && u.made; });
}

void SaleRecording::takeOutLater(int invNo)
{
    unsure.append(Unsure{invNo, 0, true, false});
}

void SaleRecording::release(int invNo)
{
    Db::exec(QStringLiteral("UPDATE Invoice SET ClaimHost=NULL, ClaimToken=NULL "
                            "WHERE MyNumber=? AND ClaimToken=?"),
             {invNo, token()});
}

void SaleRecording::postOnline(const Sale& sale, const QString& returned)
{
    QStringList sold;
    for (const SaleLine& l : sale.lines()) {
        if (l.category == QLatin1String("Inventory") && !l.code.isEmpty() &&
            !l.description.startsWith(returned) && !sold.contains(l.code))
            sold << l.code;
    }
    for (const QString& code : std::as_const(sold))
        utils->onlineUpdate(code, false);
}

namespace {

// One pass of a take-over, of every till's documents or of those of the
// tills `only` names: what it found and took, what it could not take yet,
// and whether each till it met has ended.
class TakeOverPass
{
public:
    TakeOverPass(const QString& host, const QSet<QString>* only)
        : host(host), only(only), mine(SaleRecording::token())
    {
    }

    // A till whose row changed between its reading and its claim is noted
    // in *changed.
    SaleRecording::Unfinished run(bool reopen, QSet<QString>* changed)
    {
        const QList<Left> left = readInvoices();
        const QList<LeftReceipt> receipts = readReceipts();
        if (left.isEmpty() && receipts.isEmpty())
            return found;
        claimInvoices(left, reopen, changed);
        takeReceipts(receipts);
        // What was left of a till and is taken now, or whose till turned
        // out running, is done with.
        if (only)
            untakenTills -= *only;
        untakenTills += untaken;
        return found;
    }

private:
    struct Left
    {
        int invNo;
        QString token;
        bool cash;
        bool pending;
        QString bookedAs;
        double total;
        int account = -1;
    };
    struct LeftReceipt
    {
        int recNo;
        QString by; // IssuedBy as read
        bool chargeNotKnown;
        double onAccount;
        QList<int> settles;
    };
    enum class Taken { Done, Moved, Untaken };

    bool wanted(const QString& owner) const { return !only || only->contains(owner); }

    // Whether the till has ended (its lease then taken); one the database
    // did not say of counts as running, its work named as not taken yet.
    bool tillEnded(const QString& owner)
    {
        if (!alive.contains(owner)) {
            (void)TillLease::hold();
            bool known = true;
            alive.insert(owner, !TillLease::takeIfEnded(owner, &known));
            if (!known)
                notKnown.insert(owner);
        }
        return !alive.value(owner);
    }
    // What is left of a till to take at a later check.
    void notTaken(const QString& owner, QList<int>* numbers, int number)
    {
        untaken.insert(owner);
        if (!numbers->contains(number))
            numbers->append(number);
    }
    // A till that is not taken: named when the database did not say
    // whether it ended.
    void notEnded(const QString& owner, QList<int>* numbers, int number)
    {
        if (notKnown.contains(owner))
            notTaken(owner, numbers, number);
    }

    // What this machine's other tills hold: pending invoices, and the cash
    // sales they issued that are not paid yet. A machine whose name does
    // not resolve also finds what a previous release claimed for it under
    // its host name ("unknown").
    QList<Left> readInvoices() const
    {
        QList<Left> left;
        const QString written = utils ? utils->getHostName() : host;
        QSqlQuery q = Db::exec(
            QStringLiteral("SELECT MyNumber, ClaimToken, AccountNumber IN (SELECT CashAcc FROM "
                           "Personel), IssuedAs, IssuedTotal, AccountNumber FROM Invoice WHERE "
                           "Status='P' AND ClaimHost IN (?, ?) AND ClaimToken<>? ORDER BY "
                           "MyNumber"),
            {host, written, mine});
        while (q.next()) {
            if (wanted(q.value(1).toString()))
                left.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toBool(), true,
                             q.value(3).toString(), q.value(4).toDouble(), q.value(5).toInt()});
        }
        q = Db::exec(QStringLiteral("SELECT v.MyNumber, v.ClaimToken FROM Journal j JOIN Invoice "
                                    "v ON v.MyNumber=j.MyNumber WHERE j.AccountNumber IN (SELECT "
                                    "CashAcc FROM Personel) AND j.Description IN ('I','RF') "
                                    "AND j.CrossRef=0 AND v.Status='C' AND v.ClaimHost IN (?, ?) "
                                    "AND v.ClaimToken<>? ORDER BY v.MyNumber"),
                     {host, written, mine});
        while (q.next()) {
            if (wanted(q.value(1).toString()))
                left.append({q.value(0).toInt(), q.value(1).toString(), true, false, QString(), 0});
        }
        return left;
    }

    // Any till's receipts: issued, or recorded and never issued.
    QList<LeftReceipt> readReceipts() const
    {
        QList<LeftReceipt> receipts;
        const QString recorded = Payment::recordedBy(QString());
        QSqlQuery q = Db::exec(QStringLiteral("SELECT MyNumber, IssuedBy, ChargeState, EFTAmount, "
                                              "Settles FROM Receipt WHERE IssuedBy IS NOT NULL "
                                              "AND IssuedBy<>? ORDER BY MyNumber"),
                               {mine});
        while (q.next()) {
            const QString by = q.value(1).toString();
            if (wanted(by.startsWith(recorded) ? by.mid(recorded.size()) : by))
                receipts.append(
                    {q.value(0).toInt(), by,
                     q.value(2).toString().trimmed() == QLatin1Char(ReceiptRows::chargeNotKnown),
                     q.value(3).toDouble(), ReceiptRows::named(q.value(4).toString())});
        }
        return receipts;
    }

    void claimInvoices(const QList<Left>& left, bool reopen, QSet<QString>* changed)
    {
        const QVariant none(QMetaType(QMetaType::QString));
        for (const Left& l : left) {
            if (!tillEnded(l.token)) {
                notEnded(l.token, &found.untakenInvoices, l.invNo);
                continue;
            }
            const bool issued = !l.pending || !l.bookedAs.isEmpty();
            // One unissued sale at a time comes back; a client's invoice
            // stays pending for anybody; whatever was issued is this till's
            // to book.
            const bool take = issued || (l.cash && reopen && found.reopen == 0);
            if (!take && l.cash) {
                // Back only into an empty list: until then it waits.
                if (!reopen)
                    notTaken(l.token, &found.untakenInvoices, l.invNo);
                continue;
            }
            // Only as it was read: a mark its till took back meanwhile makes
            // it a sale never issued, which is read again.
            const QString as = !l.pending ? QStringLiteral(" AND Status='C'")
                               : l.bookedAs.isEmpty()
                                   ? QStringLiteral(" AND Status='P' AND IssuedAs IS NULL")
                                   : QStringLiteral(" AND Status='P' AND IssuedAs IS NOT NULL");
            QSqlQuery claim = Db::exec(
                QStringLiteral("UPDATE Invoice SET ClaimHost=?, ClaimToken=? WHERE MyNumber=? "
                               "AND ClaimToken=?") +
                    as,
                {take ? QVariant(host) : none, take ? QVariant(mine) : none, l.invNo, l.token});
            if (!claim.isActive()) {
                notTaken(l.token, &found.untakenInvoices, l.invNo);
                continue;
            }
            if (claim.numRowsAffected() != 1) {
                changed->insert(l.token);
                continue;
            }
            if (!take)
                continue;
            if (l.cash && issued)
                found.tillsSales[l.token] << l.invNo;
            if (!l.pending)
                continue;
            if (issued)
                found.issued.append({l.invNo, l.bookedAs, l.total, l.cash, l.account});
            else
                found.reopen = l.invNo;
        }
    }

    // The write of a receipt an ended till left, guarded by the token it
    // left it under (`by`, as read): a recorded one is removed (nothing of
    // it went out, and the number is free again), an issued one claimed,
    // never one whose charge is not known.
    Taken takeReceipt(int recNo, const QString& by, bool recorded)
    {
        const QSqlQuery q =
            recorded
                ? Db::exec(QStringLiteral("DELETE FROM Receipt WHERE MyNumber=? AND IssuedBy=?"),
                           {recNo, by})
                : Db::exec(QStringLiteral("UPDATE Receipt SET IssuedBy=? WHERE MyNumber=? AND "
                                          "IssuedBy=? AND (ChargeState IS NULL OR "
                                          "ChargeState<>?)"),
                           {mine, recNo, by, QString(QLatin1Char(ReceiptRows::chargeNotKnown))});
        if (!q.isActive())
            return Taken::Untaken;
        if (q.numRowsAffected() != 1)
            return Taken::Moved;
        if (!recorded)
            found.receipts << recNo;
        return Taken::Done;
    }

    // Charged, or not: only the peer's own record says. Neither booked as
    // paid nor removed.
    void chargeNotKnown(int recNo, double onAccount, const QList<int>& settles)
    {
        found.chargesNotKnown.append({recNo, onAccount, settles});
    }

    void takeReceipts(const QList<LeftReceipt>& receipts)
    {
        const QString recordedMark = Payment::recordedBy(QString());
        // Rows that changed between the read and their claim, by the till
        // they were read under: read again.
        QHash<int, QString> moved;
        for (const LeftReceipt& r : receipts) {
            const bool recorded = r.by.startsWith(recordedMark);
            const QString owner = recorded ? r.by.mid(recordedMark.size()) : r.by;
            if (!tillEnded(owner)) {
                notEnded(owner, &found.untakenReceipts, r.recNo);
                continue;
            }
            if (!recorded && r.chargeNotKnown) {
                chargeNotKnown(r.recNo, r.onAccount, r.settles);
                continue;
            }
            switch (takeReceipt(r.recNo, r.by, recorded)) {
            case Taken::Done:
                break;
            case Taken::Moved:
                moved.insert(r.recNo, owner);
                break;
            case Taken::Untaken:
                notTaken(owner, &found.untakenReceipts, r.recNo);
                break;
            }
        }
        takeMoved(moved);
    }

    // Receipts whose row changed between the take-over's read and its claim
    // or removal, read again: marked meanwhile by a till that then ended,
    // taken now (a charge not known only named); taken back by it, removed.
    // Another till's claim, a booking or a removal leaves nothing here to
    // do. What the database did not read or write, or what changed once
    // more, is named as not taken yet and taken at a later check.
    void takeMoved(const QHash<int, QString>& moved)
    {
        if (moved.isEmpty())
            return;
        QList<int> numbers = moved.keys();
        std::sort(numbers.begin(), numbers.end());
        const QHash<int, ReceiptRows::Held> rows = ReceiptRows::read(numbers, mine);
        for (int recNo : std::as_const(numbers)) {
            const ReceiptRows::Held row = rows.value(recNo);
            if (!row.read) {
                notTaken(moved.value(recNo), &found.untakenReceipts, recNo);
                continue;
            }
            if (!row.exists || row.booked || row.holder == mine)
                continue;
            if (!tillEnded(row.holder)) {
                notEnded(row.holder, &found.untakenReceipts, recNo);
                continue;
            }
            if (!row.recorded && row.chargeUnknown()) {
                chargeNotKnown(recNo, row.onAccount, row.settles);
                continue;
            }
            const QString by = row.recorded ? Payment::recordedBy(row.holder) : row.holder;
            if (takeReceipt(recNo, by, row.recorded) != Taken::Done)
                notTaken(row.holder, &found.untakenReceipts, recNo);
        }
    }

    const QString host;
    const QSet<QString>* const only;
    const QString mine;
    SaleRecording::Unfinished found;
    // Whether each till still runs, and those the database did not say of.
    QHash<QString, bool> alive;
    QSet<QString> notKnown;
    // The tills of which something is left to take at a later check.
    QSet<QString> untaken;
};

// Appends to `to` what `from` holds that it does not, by `key`.
template <typename T, typename Key> void addNew(QList<T>* to, const QList<T>& from, Key key)
{
    for (const T& item : from) {
        if (std::none_of(to->cbegin(), to->cend(),
                         [&](const T& had) { return key(had) == key(item); }))
            to->append(item);
    }
}

// A take-over of every ended till's documents, or of what earlier ones
// left (leftOnly); a sale never issued comes back only with `reopen`.
SaleRecording::Unfinished takeOver(const QString& host, bool leftOnly, bool reopen)
{
    // A till frozen inside its transaction holds its rows past any wait:
    // what it holds is taken at a later check instead.
    const Db::ShortLockWait briefly(2);
    const QSet<QString> left = untakenTills;
    QSet<QString> changed;
    SaleRecording::Unfinished found =
        TakeOverPass(host, leftOnly ? &left : nullptr).run(reopen, &changed);
    // A row that changed between its reading and its claim is read again
    // at once.
    if (!changed.isEmpty()) {
        QSet<QString> again;
        found.merge(TakeOverPass(host, &changed).run(reopen && found.reopen == 0, &again));
        // Changed once more: taken at a later check.
        untakenTills += again;
    }
    return found;
}

} // namespace

void SaleRecording::Unfinished::merge(const Unfinished& later)
{
    if (reopen == 0)
        reopen = later.reopen;
    addNew(&issued, later.issued, [](const Issued& inv) { return inv.invNo; });
    addNew(&receipts, later.receipts, std::identity());
    for (auto it = later.tillsSales.cbegin(); it != later.tillsSales.cend(); ++it)
        addNew(&tillsSales[it.key()], it.value(), std::identity());
    addNew(&chargesNotKnown, later.chargesNotKnown, [](const Charge& c) { return c.recNo; });
    addNew(&untakenInvoices, later.untakenInvoices, std::identity());
    addNew(&untakenReceipts, later.untakenReceipts, std::identity());
    // Taken by the later pass, or found to be a charge not known.
    untakenInvoices.removeIf([&later](int invNo) {
        return invNo == later.reopen ||
               std::any_of(later.issued.cbegin(), later.issued.cend(),
                           [invNo](const Issued& inv) { return inv.invNo == invNo; }) ||
               std::any_of(later.tillsSales.cbegin(), later.tillsSales.cend(),
                           [invNo](const QList<int>& sales) { return sales.contains(invNo); });
    });
    untakenReceipts.removeIf([&later](int recNo) {
        return later.receipts.contains(recNo) ||
               std::any_of(later.chargesNotKnown.cbegin(), later.chargesNotKnown.cend(),
                           [recNo](const Charge& c) { return c.recNo == recNo; });
    });
}

SaleRecording::Unfinished SaleRecording::takeOverUnfinished(const QString& host)
{
    untakenTills.clear();
    return takeOver(host, false, true);
}

SaleRecording::Unfinished SaleRecording::takeOverLeft(const QString& host, bool reopen)
{
    if (untakenTills.isEmpty())
        return {};
    return takeOver(host, true, reopen);
}

bool SaleRecording::leftToTake()
{
    return !untakenTills.isEmpty();
}
