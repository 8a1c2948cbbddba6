#include "ReceiptCharge.h"

#include "Db.h"
#include "Dialect.h"
#include "Env.h"
#include "TillLease.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlQuery>

namespace ReceiptCharge {

namespace {

constexpr int longestWindow = 15;
// A charge written to the peer less than this long ago is recent: a peer
// slow to read may post it still.
constexpr int recentMinutes = 10;

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

QString serverNow()
{
    return Db::dialect().serverSeconds();
}

qint64 wallMs()
{
    return Env::current()->now().toMSecsSinceEpoch();
}

// A fifth of the window is left for the bytes written last to reach the peer.
qint64 sendMs()
{
    return windowSeconds() * 1000LL * 4 / 5;
}

QSqlQuery guard(int recNo, const QString& marker)
{
    const int window = windowSeconds();
    return Db::exec(
        QStringLiteral("UPDATE Receipt SET ChargeBy=%1+? WHERE MyNumber=? AND "
                       "IssuedBy=? AND ChargeState=? AND ChargeBy IS NULL AND EXISTS "
                       "(SELECT 1 FROM TillLease WHERE Token=? AND TakenBy IS NULL "
                       "AND Renewed+Grace>=%1+?)")
            .arg(serverNow()),
        {window, recNo, marker, QString(QLatin1Char(ReceiptRows::chargeNotKnown)), marker, window});
}

QString notSent(int recNo)
{
    return tr("Receipt %1 was not sent to Zeruza, and nothing was charged.").arg(recNo);
}

// What became of a receipt this till did not charge, as its row says, and
// what the cashier does.
QString rowWords(int recNo, const ReceiptRows::Held& row)
{
    if (!row.exists)
        return tr("The database no longer holds it: %1. Take the payment again.")
            .arg(ReceiptRows::settledNotChargedText());
    if (row.booked)
        return tr("This till does not book it: %1, though Zeruza was never asked to charge it. "
                  "Before you take the payment again, have receipt %2 voided (Documents page, "
                  "Void Receipt).")
            .arg(ReceiptRows::settledChargedText())
            .arg(recNo);
    if (row.recorded && row.holder == row.former)
        return tr("It is taken back. Take the payment again.");
    if (!row.recorded && row.holder == row.former && row.chargeUnknown())
        return ReceiptRows::takenBackOrWaitsText();
    return tr("The database holds it otherwise now: before you take the payment again, ask a "
              "manager to look for receipt %1 in File > Admin > Zeruza Charges and on the "
              "Documents page.")
        .arg(recNo);
}

QString takenOverWords(int recNo, const ReceiptRows::Held& row)
{
    return notSent(recNo) + QLatin1Char(' ') + TillLease::takenOverText() + QStringLiteral("\n\n") +
           rowWords(recNo, row);
}

QString notKnownText(int recNo)
{
    return notSent(recNo) + QLatin1Char(' ') +
           tr("The database cannot be reached, and the till does not know whether it allowed "
              "the charge: the receipt stays marked as about to be charged until the till has "
              "taken it back, which it keeps trying.\n\nDo not take the payment again until the "
              "till tells you that it has taken the receipt back.");
}

} // namespace

int windowSeconds()
{
    return qBound(1, TillLease::graceSeconds() / 3, longestWindow);
}

void Deadline::start(qint64 ms)
{
    lengthMs = ms;
    wallStartMs = wallMs();
    running.start();
}

qint64 Deadline::countedMs() const
{
    const qint64 elapsed = running.elapsed();
    // The monotonic clock stops while the machine is suspended, the wall
    // clock does not. A time service steps a running clock by well under a
    // second, either way; a suspend shows as the wall clock ahead by more.
    // 2 s stays under the fifth of the window (3 s) by which the till's
    // deadlines end before the database's: a shorter suspend, not seen,
    // still ends before it.
    constexpr qint64 suspendShownMs = 2000;
    const qint64 wallAhead = wallMs() - wallStartMs - elapsed;
    return wallAhead >= suspendShownMs ? elapsed + wallAhead : elapsed;
}

bool Deadline::passed() const
{
    return !running.isValid() || countedMs() >= lengthMs;
}

qint64 Deadline::remainingMs() const
{
    return running.isValid() ? qMax<qint64>(0, lengthMs - countedMs()) : 0;
}

Guard open(int recNo, const QString& marker, Deadline* deadline, QString* told)
{
    for (int attempt = 0;; ++attempt) {
        // Started before the statement goes: the till's deadline is never
        // later than the time the database writes.
        deadline->start(sendMs());
        QSqlQuery q = guard(recNo, marker);
        if (!q.isActive()) {
            *told = notKnownText(recNo);
            return Guard::NotKnown;
        }
        if (q.numRowsAffected() > 0)
            return Guard::Open;
        q.finish();
        const ReceiptRows::Held row = ReceiptRows::read(recNo, marker);
        if (!row.read) {
            *told = notKnownText(recNo);
            return Guard::NotKnown;
        }
        if (row.takenOver) {
            *told = takenOverWords(recNo, row);
            return Guard::TakenOver;
        }
        if (!row.exists || row.recorded || row.booked || row.holder != marker ||
            !row.chargeUnknown()) {
            *told = notSent(recNo) + QLatin1Char(' ') + rowWords(recNo, row);
            return Guard::Elsewhere;
        }
        if (attempt > 0 || row.chargeBy >= 0) {
            *told = notSent(recNo) + QLatin1Char(' ') +
                    tr("The database did not let this till send it: its lease would not run long "
                       "enough, or the receipt was given its time before.\n\nTake the payment "
                       "again.");
            return Guard::Withheld;
        }
        // Only the lease's time stood in the way (the till was held up for
        // most of its grace): renewed at once, and asked once more.
        switch (TillLease::renew(true)) {
        case TillLease::Renewal::Renewed:
            break;
        case TillLease::Renewal::TakenOver:
            *told = takenOverWords(recNo, row);
            return Guard::TakenOver;
        case TillLease::Renewal::Unreached:
            *told = notKnownText(recNo);
            return Guard::NotKnown;
        }
    }
}

QString lateText(int recNo, const QString& marker)
{
    const ReceiptRows::Held row = ReceiptRows::read(recNo, marker);
    const QString late =
        notSent(recNo) + QLatin1Char(' ') +
        tr("The time the database allowed this till to send it (%1 seconds) had passed: the "
           "till was held up (stopped or suspended), or Zeruza took that long to answer the "
           "connection.")
            .arg(windowSeconds());
    if (!row.read || !row.takenOver)
        return late + QStringLiteral("\n\n") + tr("Take the payment again.");
    return late + QLatin1Char(' ') + TillLease::takenOverText() + QStringLiteral("\n\n") +
           rowWords(recNo, row);
}

qint64 busyUntil(qint64 chargeBy)
{
    return chargeBy < 0 ? -1 : chargeBy + replyWaitSeconds;
}

QString settleable(QVariantList* values)
{
    // busyUntil() in SQL.
    *values << replyWaitSeconds;
    return QStringLiteral("(ChargeBy IS NULL OR ChargeBy+?<") + serverNow() + QLatin1Char(')');
}

QString stillSendingText(int recNo, const ReceiptRows::Held& row)
{
    return stillSendingText(recNo, row.chargeBy, row.readAt);
}

QString stillSendingText(int recNo, qint64 chargeBy, qint64 serverNow)
{
    // Shown by this machine's clock: the server's may differ from it.
    const QDateTime until = Env::current()->now().addSecs(busyUntil(chargeBy) - serverNow + 1);
    return tr("Receipt %1: its till may still be sending the charge, or waiting for Zeruza's "
              "answer to it, until %2: settle it after that.")
        .arg(recNo)
        .arg(QLocale().toString(until.time(), QStringLiteral("hh:mm:ss")));
}

QString lookAgainText(int recNo, qint64 chargeBy, qint64 serverNow)
{
    if (chargeBy < 0 || serverNow - chargeBy >= recentMinutes * 60)
        return QString();
    const QDateTime by = Env::current()->now().addSecs(chargeBy - serverNow);
    return tr("Receipt %1: its till was allowed to send it to Zeruza only minutes ago (until "
              "%2), and may have sent it. A Zeruza slow to read may still post a charge written "
              "to it: if receipt %1 is not in its record yet, answer Later and look again in a "
              "few minutes before you answer Not charged.")
        .arg(recNo)
        .arg(QLocale().toString(by.time(), QStringLiteral("hh:mm:ss")));
}

QString notAnsweredText(int recNo, const QString& marker)
{
    const ReceiptRows::Held row = ReceiptRows::read(recNo, marker);
    const QString notAnswered = tr("Receipt %1: Zeruza did not answer the charge, so it may have "
                                   "gone through to the guest's or account's bill.")
                                    .arg(recNo);
    if (row.read && row.booked)
        return notAnswered + QLatin1Char(' ') +
               tr("This till does not book it: %1. Nothing more is to be done here; do not take "
                  "the payment again.")
                   .arg(ReceiptRows::settledChargedText());
    if (row.read && !row.exists)
        return notAnswered + QLatin1Char(' ') + rowWords(recNo, row);
    return notAnswered + QLatin1Char(' ') +
           tr("The receipt is kept as a charge whose outcome is not known: it is neither booked "
              "as paid nor taken back, and the invoices it pays stay unpaid, offered on no "
              "receipt page until it is settled.\n\nDo not take the payment again until a "
              "manager has looked for receipt %1 in Zeruza's own record and settled it.")
               .arg(recNo) +
           QLatin1Char(' ') + ReceiptRows::settleText();
}

} // namespace ReceiptCharge
