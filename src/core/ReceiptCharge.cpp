#include "ReceiptCharge.h"

#include "ChargeTexts.h"
#include "Db.h"
#include "Dialect.h"
#include "Env.h"
#include "ReceiptRows.h"
#include "TillLease.h"

#include <QSqlQuery>

namespace ReceiptCharge {

namespace {

constexpr int longestWindow = 15;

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
            *told = ChargeTexts::guardNotKnownText(recNo);
            return Guard::NotKnown;
        }
        if (q.numRowsAffected() > 0)
            return Guard::Open;
        q.finish();
        const ReceiptRows::Held row = ReceiptRows::read(recNo, marker);
        if (!row.read) {
            *told = ChargeTexts::guardNotKnownText(recNo);
            return Guard::NotKnown;
        }
        if (row.takenOver) {
            *told = ChargeTexts::guardTakenOverText(recNo, row);
            return Guard::TakenOver;
        }
        if (!row.exists || row.recorded || row.booked || row.holder != marker ||
            !row.chargeUnknown()) {
            *told = ChargeTexts::guardElsewhereText(recNo, row);
            return Guard::Elsewhere;
        }
        if (attempt > 0 || row.chargeBy >= 0) {
            *told = ChargeTexts::guardWithheldText(recNo);
            return Guard::Withheld;
        }
        // Only the lease's time stood in the way (the till was held up for
        // most of its grace): renewed at once, and asked once more.
        switch (TillLease::renew(true)) {
        case TillLease::Renewal::Renewed:
            break;
        case TillLease::Renewal::TakenOver:
            *told = ChargeTexts::guardTakenOverText(recNo, row);
            return Guard::TakenOver;
        case TillLease::Renewal::Unreached:
            *told = ChargeTexts::guardNotKnownText(recNo);
            return Guard::NotKnown;
        }
    }
}

QString lateText(int recNo, const QString& marker)
{
    return ChargeTexts::lateText(recNo, ReceiptRows::read(recNo, marker), windowSeconds());
}

QString notAnsweredText(int recNo, const QString& marker)
{
    return ChargeTexts::notAnsweredText(recNo, ReceiptRows::read(recNo, marker));
}

} // namespace ReceiptCharge
