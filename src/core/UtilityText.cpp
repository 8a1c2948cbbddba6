#include "Utility.h"

#include "Busy.h"
#include "Db.h"
#include "Dialect.h"
#include "Globals.h"
#include "PlainText.h"
#include "Prompt.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

QString Utility::shownText(const QString& stored)
{
    return Db::dialect().shownText(stored);
}

QString Utility::escapeXML(QString str, bool ucase)
{
    if (ucase)
        str = str.toUpper();
    str.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    str.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    str.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    str.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    str.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    str.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // The markup cannot carry the other control characters.
    return PlainText::withoutControls(str.simplified());
}

bool Utility::showDBError(const QSqlQuery& sql)
{
    const QSqlError error = sql.lastError();
    if (error.type() == QSqlError::NoError)
        return false;
    if (!Db::connectionWatched() || !Db::failedForLostConnection(sql))
        Prompt::warning(nullptr, error.driverText(),
                        error.databaseText() + QLatin1Char('\n') + sql.lastQuery());
    Busy::interrupt();
    return true;
}

bool Utility::showDBError(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    if (!Db::connectionWatched() || !Db::failedForLostConnection(error))
        Prompt::warning(nullptr, error.driverText(), error.databaseText());
    Busy::interrupt();
    return true;
}
