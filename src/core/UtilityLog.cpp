#include "Utility.h"

#include "Db.h"
#include "Env.h"

#include <QSqlQuery>

void Utility::logAction(QString Action, QString Info, QString Who, char Status)
{
    if (!enableActionLog)
        return;
    if (Who.isEmpty())
        Who = loginName;
    QSqlQuery q = Db::exec(QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {Db::dateTimeText(Env::current()->now()), Db::storedText(Action, true),
                            Db::storedText(Who, true), Db::storedText(Info, true),
                            QString(QLatin1Char(Status))});
    showDBError(q);
}
