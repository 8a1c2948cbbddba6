#include "Utility.h"

#include "Db.h"
#include "Env.h"
#include "WriteBatch.h"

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

} // namespace

void Utility::logAction(QString Action, QString Info, QString Who, char Status)
{
    if (!enableActionLog)
        return;
    if (Who.isEmpty())
        Who = loginName;
    QSqlQuery q = Db::exec(insertAction(), actionRow(Action, Info, Who, Status));
    showDBError(q);
}

void Utility::logAction(WriteBatch& batch, const QString& action, const QString& info, char status)
{
    if (enableActionLog)
        batch.exec(insertAction(), actionRow(action, info, loginName, status));
}
