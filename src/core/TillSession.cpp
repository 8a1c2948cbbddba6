#include "TillSession.h"

#include "Db.h"
#include "DbPrepared.h"
#include "DbServer.h"
#include "Globals.h"
#include "SaleRecording.h"
#include "Utility.h"

#include <QEventLoop>
#include <QSqlQuery>
#include <QTimer>

namespace TillSession {

namespace {

// The rights in the order the rights read selects them.
const char* const rightColumns =
    "MailStatement,EmailRuns,Backup,CashUp,MonthEnd,ReceiveStock,PurgeClient,MergeClient,"
    "Inventory,Departments,Suppliers,Stock,Reports,AuditTrail,JornalTrail,ViewStatement,"
    "Discount,Preferences,TaxControl,PriceOveride,AllowUnValidated,ViewActions,CashOnlyLock,"
    "Refunds,CashDate,ModifyClient,ViewDocuments,StockPriceAdjust,StockPriceView,StickyCash,"
    "VoidReceipt,VoidInvoice";

} // namespace

Rights rights(const QString& user)
{
    Rights out;
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT %1 FROM Personel WHERE Name=?").arg(QLatin1String(rightColumns)),
        {user});
    out.reached = q.isActive();
    if (!out.reached) {
        out.error = Db::errorText(q);
        return out;
    }
    out.found = q.next();
    for (int i = 0; i < rightCount; ++i)
        out.granted.append(out.found && q.value(i).toString() == QLatin1String("Y"));
    return out;
}

Held held(const QString& user, const QString& host, const QString& token)
{
    Held out;
    // Kept prepared: it runs every second on every till.
    QSqlQuery& q =
        Db::execPrepared(QStringLiteral("SELECT Host, Token FROM Login WHERE Name=?"), {user});
    out.reached = q.isActive();
    if (!out.reached) {
        out.error = Db::errorText(q);
        return out;
    }
    out.mine = q.next() && q.value(0).toString() == host && q.value(1).toString() == token;
    q.finish();
    return out;
}

bool end(const QString& user)
{
    // This till's own session row: one another till holds now stays.
    QSqlQuery q = Db::exec(QStringLiteral("DELETE FROM Login WHERE Name=? AND Token=?"),
                           {user, utils->getSessionToken()});
    return !utils->showDBError(q);
}

bool reconnect()
{
    if (!Db::reconnect())
        return false;
    // The lease is a row, not the connection: renewed at once, as the cut
    // may have held it back.
    SaleRecording::reconnected();
    return !Db::connectionLost();
}

bool waitUntilReached()
{
    if (!Db::connectionLost())
        return true;
    if (!Db::connectionWatched())
        return false;
    // The check runs once a second; a reconnect that fails may take its
    // connect timeout.
    constexpr int limitMs = 10000;
    QEventLoop wait;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &wait, [&wait] {
        if (!Db::connectionLost())
            wait.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    look.start(50);
    limit.start(limitMs);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    return !Db::connectionLost();
}

void watchConnection(const std::function<void(const QString& error)>& lost)
{
    Db::watchConnection(lost);
}

void watchWaits(const std::function<void(bool waiting)>& waits)
{
    Db::watchWaits(waits);
}

} // namespace TillSession
