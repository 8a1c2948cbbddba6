#include "Utility.h"

#include "Db.h"
#include "Env.h"
#include "WriteBatch.h"

#include <QList>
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

// Rows written in the order logged; the head waits while the connection is
// gone.
QList<QVariantList> waiting;

} // namespace

void Utility::logAction(QString Action, QString Info, QString Who, char Status)
{
    if (!enableActionLog)
        return;
    if (Who.isEmpty())
        Who = loginName;
    waiting.append(actionRow(Action, Info, Who, Status));
    writeWaitingActions();
}

bool Utility::writeWaitingActions()
{
    while (!waiting.isEmpty()) {
        QSqlQuery q = Db::exec(insertAction(), waiting.constFirst());
        if (Db::failedForLostConnection(q.lastError()))
            return false;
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
