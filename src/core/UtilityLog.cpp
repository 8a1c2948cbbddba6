#include "Utility.h"

#include "Db.h"
#include "DbFailure.h"
#include "Env.h"
#include "WriteBatch.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString insertAction()
{
    return QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                          "VALUES (?, ?, ?, ?, ?)");
}

QVariantList actionRow(const QString& action, const QString& info, const QString& who, char status)
{
    return {Db::dateTimeText(Env::current()->now()), Db::storedText(action, true),
            Db::storedText(who, true), Db::storedText(info, true), QString(QLatin1Char(status))};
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

// The rows this till wrote stamped with the newest second it wrote: a row
// whose answer was lost is in when the table holds more rows like it than
// these.
QList<QVariantList> newestSecond;

void written(const QVariantList& row)
{
    if (!newestSecond.isEmpty() && newestSecond.constFirst().constFirst() != row.constFirst())
        newestSecond.clear();
    newestSecond.append(row);
}

// The values to find a row by: an empty text is written as NULL.
QVariantList alike(QVariantList row)
{
    for (QVariant& value : row) {
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = QStringLiteral("");
    }
    return row;
}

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
            QSqlQuery like = Db::exec(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE MyDate=? "
                                                     "AND COALESCE(Action,'')=? AND "
                                                     "COALESCE(Who,'')=? AND COALESCE(Info,'')=? "
                                                     "AND Status=?"),
                                      alike(row));
            if (waits(like.lastError()))
                return false;
            // Not to be known: said, and not written, as a row is never
            // written twice.
            if (showDBError(like)) {
                waiting.removeFirst();
                continue;
            }
            const int kept = like.next() ? like.value(0).toInt() : 0;
            like.finish();
            if (kept > newestSecond.count(row)) {
                written(row);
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
        if (!showDBError(q))
            written(row);
    }
    return true;
}

void Utility::logAction(WriteBatch& batch, const QString& action, const QString& info, char status)
{
    if (enableActionLog)
        batch.exec(insertAction(), actionRow(action, info, loginName, status));
}
