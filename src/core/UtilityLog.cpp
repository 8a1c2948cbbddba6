#include "Utility.h"

#include "Db.h"
#include "DbFailure.h"
#include "Env.h"
#include "WriteBatch.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QString insertAction()
{
    return QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status, RowKey) "
                          "VALUES (?, ?, ?, ?, ?, ?)");
}

// The row's own key goes last: a row whose answer was lost is looked for by
// it.
QVariantList actionRow(const QString& action, const QString& info, const QString& who, char status)
{
    return {Db::dateTimeText(Env::current()->now()),
            Db::storedText(action, true),
            Db::storedText(who, true),
            Db::storedText(info, true),
            QString(QLatin1Char(status)),
            QUuid::createUuid().toString(QUuid::WithoutBraces)};
}

struct Waiting
{
    QVariantList row;
    // Its INSERT went out and no answer came back: the server may have it.
    bool maybeIn = false;
};

// Rows written in the order logged; the head waits while the connection is
// gone or a lock keeps the table.
QList<Waiting> waiting;

// Tried again later: the connection is gone or a lock waits.
bool waits(const QSqlError& error)
{
    return DbFailure::of(error) != DbFailure::Kind::Other;
}

} // namespace

void Utility::logAction(QString Action, QString Info, QString Who, char Status)
{
    if (!enableActionLog)
        return;
    if (Who.isEmpty())
        Who = loginName;
    waiting.append({actionRow(Action, Info, Who, Status)});
    writeWaitingActions();
}

bool Utility::writeWaitingActions()
{
    while (!waiting.isEmpty()) {
        const QVariantList row = waiting.constFirst().row;
        if (waiting.constFirst().maybeIn) {
            // By its own key, on the index of its second.
            QSqlQuery in =
                Db::exec(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE MyDate=? AND RowKey=?"),
                         {row.constFirst(), row.constLast()});
            if (waits(in.lastError()))
                return false;
            // Not to be known: said, and not written, as a row is never
            // written twice.
            if (showDBError(in)) {
                waiting.removeFirst();
                continue;
            }
            const bool kept = in.next() && in.value(0).toInt() > 0;
            in.finish();
            if (kept) {
                waiting.removeFirst();
                continue;
            }
            waiting.first().maybeIn = false;
        }
        const bool reached = !Db::connectionLost();
        QSqlQuery q = Db::exec(insertAction(), row);
        if (waits(q.lastError())) {
            waiting.first().maybeIn = reached && Db::failedForLostConnection(q.lastError());
            return false;
        }
        waiting.removeFirst();
        // Refused for another reason: said, and not tried again.
        showDBError(q);
    }
    return true;
}

void Utility::logAction(WriteBatch& batch, const QString& action, const QString& info, char status)
{
    if (enableActionLog)
        batch.exec(insertAction(), actionRow(action, info, loginName, status));
}
