#include "WriteBatch.h"

#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"

#include <QSqlDatabase>
#include <QSqlError>

QSqlQuery WriteBatch::exec(const QString& sql, const QVariantList& values)
{
    if (failed)
        return QSqlQuery();
    QSqlQuery q = Db::exec(sql, values);
    ran.append(q);
    failed = q.lastError().type() != QSqlError::NoError;
    return q;
}

bool WriteBatch::finish(Utility* u)
{
    if (failed) {
        transaction.rollback();
        const QSqlQuery last = ran.isEmpty() ? QSqlQuery() : ran.takeLast();
        ran.clear();
        if (last.lastError().type() != QSqlError::NoError)
            u->showDBError(last);
        return false;
    }
    const bool committed = transaction.commit();
    ran.clear();
    if (committed)
        return true;
    const QSqlError error = QSqlDatabase::database().lastError();
    Prompt::warning(mainWidget(), error.driverText(), error.databaseText());
    return false;
}
