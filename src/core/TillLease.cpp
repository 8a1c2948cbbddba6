#include "TillLease.h"

#include "Config.h"
#include "Db.h"
#include "DbServer.h"
#include "Dialect.h"
#include "Env.h"
#include "Globals.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace TillLease {

namespace {

// The lock file of a till's process, on its own machine.
QString lockFilePath(const QString& owner)
{
    return QDir::temp().filePath(QStringLiteral("corvane-till-%1.lock").arg(owner));
}

// Never removed but by release(): a process that ends otherwise leaves it,
// and this machine's next login sees it gone.
QLockFile* ownLock = nullptr;
// The token whose lease this till holds, empty before the first.
QString held;
QElapsedTimer sinceRenewal;
// The same by the wall clock, which counts a suspend that the monotonic
// one does not.
qint64 renewedAtMs = 0;
// After release(): the lease is not written again.
bool released = false;

enum class Local { Running, Gone, Unknown };

// What this machine knows of the till: its lock file held by a running
// process, left by one that is gone, or no lock file here (another
// machine's till, or one whose file went).
Local onThisMachine(const QString& owner)
{
    const QString path = lockFilePath(owner);
    if (!QFileInfo::exists(path))
        return Local::Unknown;
    QLockFile other(path);
    // Stale only when its process is gone, however old.
    other.setStaleLockTime(0);
    if (other.tryLock(0)) {
        other.unlock();
        return Local::Gone;
    }
    return other.error() == QLockFile::LockFailedError ? Local::Running : Local::Unknown;
}

QString serverNow()
{
    return Db::dialect().serverSeconds();
}

QString& currentToken()
{
    static QString mine = QUuid::createUuid().toString(QUuid::Id128);
    return mine;
}

} // namespace

QString token()
{
    return currentToken();
}

namespace {

QStringList& formerTokens()
{
    static QStringList tokens;
    return tokens;
}

} // namespace

void startAfresh()
{
    formerTokens() << currentToken();
    currentToken() = QUuid::createUuid().toString(QUuid::Id128);
    // The new token's lease is held afresh, whatever became of the old one.
    released = false;
}

bool formerToken(const QString& owner)
{
    return formerTokens().contains(owner);
}

QStringList tokensHeld()
{
    return QStringList{currentToken()} + formerTokens();
}

namespace {

constexpr int defaultGrace = 180;

int graceSet()
{
    return settings
               ? settings->readNumEntry(QStringLiteral("/Global/TillLeaseSeconds"), defaultGrace)
               : defaultGrace;
}

qint64 wallMs()
{
    return Env::current()->now().toMSecsSinceEpoch();
}

void renewed()
{
    sinceRenewal.start();
    renewedAtMs = wallMs();
}

} // namespace

int shortestGrace()
{
    const int bound = Db::answerWait();
    return bound + (bound + 7) / 8;
}

int graceSeconds()
{
    const int seconds = graceSet();
    return seconds >= shortestGrace() ? seconds : defaultGrace;
}

QString graceRefused()
{
    const int seconds = graceSet();
    if (seconds >= shortestGrace())
        return QString();
    return QCoreApplication::translate(
               "Utility",
               "The grace period of this till's lease (/Global/TillLeaseSeconds) is set to %1 "
               "seconds, which is refused: one statement may wait %2 seconds for the database's "
               "answer, and other tills would take this till for ended while it waits. Set it to "
               "%3 seconds or more. Until then the till keeps %4 seconds.")
        .arg(seconds)
        .arg(Db::answerWait())
        .arg(shortestGrace())
        .arg(defaultGrace);
}

bool hold()
{
    // Renewed, and so checked, when due: after a gap longer than a renewal
    // step the database says whether the lease is still this till's.
    return renew() == Renewal::Renewed && held == token();
}

Renewal renew(bool now)
{
    if (released)
        return Renewal::Unreached;
    const QString mine = token();
    const int grace = graceSeconds();
    // A few renewals within the grace period, every 5 s at most.
    const qint64 dueMs = qBound(1, grace / 4, 5) * 1000LL;
    // Not due by either clock: after a suspend (or a clock set back) the
    // database is asked first.
    const qint64 wallGap = wallMs() - renewedAtMs;
    if (!now && held == mine && sinceRenewal.isValid() && sinceRenewal.elapsed() < dueMs &&
        wallGap >= 0 && wallGap < dueMs)
        return Renewal::Renewed;
    if (!ownLock || held != mine) {
        delete ownLock;
        ownLock = new QLockFile(lockFilePath(mine));
        ownLock->setStaleLockTime(0);
        (void)ownLock->tryLock(0);
    }
    // One statement by key: none but its own till renews a lease, and none
    // that was taken over.
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE TillLease SET Renewed=") + serverNow() +
                               QStringLiteral(", Grace=? WHERE Token=? AND TakenBy IS NULL"),
                           {grace, mine});
    if (!q.isActive())
        return Renewal::Unreached;
    if (q.numRowsAffected() == 1) {
        held = mine;
        renewed();
        return Renewal::Renewed;
    }
    // None yet (or none left, in a database made anew): held from now. One
    // that another till took over stays taken. It names this machine and
    // this process's session (Login.Token).
    const QVariant none(QMetaType(QMetaType::QString));
    q = Db::exec(QStringLiteral("INSERT INTO TillLease (Token, Host, Grace, Renewed, "
                                "SessionToken) VALUES (?, ?, ?, ") +
                     serverNow() + QStringLiteral(", ?)"),
                 {mine, utils ? utils->getMachineName() : QString(), grace,
                  utils ? QVariant(utils->getSessionToken()) : none});
    if (!q.isActive()) {
        // There already: renewed within the same second (a driver that
        // counts changed rows only), or taken over.
        QSqlQuery there = Db::exec(QStringLiteral("SELECT COUNT(*), COUNT(TakenBy) FROM TillLease "
                                                  "WHERE Token=?"),
                                   {mine});
        if (!there.next())
            return Renewal::Unreached;
        const int rows = there.value(0).toInt();
        const int taken = there.value(1).toInt();
        if (taken > 0)
            return Renewal::TakenOver;
        if (rows == 0)
            return Renewal::Unreached;
    }
    held = mine;
    renewed();
    return Renewal::Renewed;
}

bool takeIfEnded(const QString& owner, bool* known)
{
    if (known)
        *known = true;
    if (owner == token())
        return false;
    const Local local = onThisMachine(owner);
    if (local == Local::Running)
        return false;
    // Taken in one guarded statement: a lease that ran out by its holder's
    // own grace period (or of a process gone from this machine) and that
    // nobody took before.
    const bool gone = local == Local::Gone;
    QSqlQuery take = Db::exec(
        QStringLiteral("UPDATE TillLease SET TakenBy=? WHERE Token=? AND TakenBy IS NULL") +
            (gone ? QString() : QStringLiteral(" AND Renewed+Grace<") + serverNow()),
        {token(), owner});
    if (!take.isActive()) {
        if (known)
            *known = false;
        return false;
    }
    if (take.numRowsAffected() == 1)
        return true;
    // No lease left (it ended normally, or never held one) or one taken
    // over before: ended. One still renewed: running.
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT COUNT(*) FROM TillLease WHERE Token=? AND TakenBy IS NULL"),
                 {owner});
    if (!q.next()) {
        if (known)
            *known = false;
        return false;
    }
    return q.value(0).toInt() == 0;
}

SessionTill sessionTill(const QString& session, QString* machine)
{
    // An empty one is a session row of a release before the token, whose
    // till holds no lease this can find.
    if (session.isEmpty() || (utils && session == utils->getSessionToken()))
        return SessionTill::Ended;
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Token, Host FROM TillLease WHERE "
                                          "SessionToken=? AND TakenBy IS NULL"),
                           {session});
    if (!q.isActive())
        return SessionTill::Unknown;
    QList<std::pair<QString, QString>> leases;
    while (q.next())
        leases.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    if (leases.isEmpty())
        return SessionTill::Ended;
    // Taken over by this till, when ended, as a take-over would.
    (void)hold();
    for (const auto& [owner, host] : std::as_const(leases)) {
        if (!takeIfEnded(owner)) {
            if (machine)
                *machine = host;
            return SessionTill::Running;
        }
    }
    return SessionTill::Ended;
}

QString notTakenOver()
{
    return QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM TillLease WHERE Token=? AND TakenBy IS NOT NULL)");
}

bool fence(WriteBatch& batch)
{
    // The lease row stays locked until the transaction ends: a take-over
    // comes before it or after it, never in between.
    const QString mine = token();
    QSqlQuery lock = batch.exec(
        QStringLiteral("UPDATE TillLease SET Renewed=Renewed WHERE Token=? AND TakenBy IS NULL"),
        {mine});
    if (!batch.ok())
        return false;
    if (lock.numRowsAffected() == 1)
        return true;
    return !refuseIfTakenOver(batch) && batch.ok();
}

bool refuseIfTakenOver(WriteBatch& batch)
{
    QSqlQuery taken = batch.exec(takenOverCount(), {token()});
    const bool refused = batch.ok() && taken.next() && taken.value(0).toInt() > 0;
    taken.finish();
    if (refused)
        batch.refuse(QCoreApplication::translate("Utility", "Nothing was written.") +
                     QLatin1Char(' ') + takenOverText());
    return refused;
}

QString takenOverCount()
{
    return QStringLiteral("SELECT COUNT(*) FROM TillLease WHERE Token=? AND TakenBy IS NOT NULL");
}

QString takenOverText()
{
    return QCoreApplication::translate(
               "Utility",
               "Another till has taken over the work of this till, which could not reach the "
               "database for longer than %1 seconds: nothing more is written from this till as "
               "its own.")
        .arg(graceSeconds());
}

void release()
{
    released = true;
    if (held.isEmpty())
        return;
    // Left as it is when the database cannot take it: the lock file then
    // tells this machine's next login that the till has ended.
    if (!Db::exec(QStringLiteral("DELETE FROM TillLease WHERE Token=? AND TakenBy IS NULL"), {held})
             .isActive())
        return;
    held.clear();
    delete ownLock;
    ownLock = nullptr;
}

} // namespace TillLease
