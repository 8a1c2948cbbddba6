/*
 * Prepares text for display and for document markup, and reports database errors. Both
 * showDBError() overloads return false when there is no error; otherwise they pass it to one
 * helper, end the busy wait and return true, so callers can use the result as their exit test.
 */
#include "Utility.h"

#include "Busy.h"
#include "Db.h"
#include "DbFailure.h"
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
    // Upper-casing comes before the entities are written, as XML does not know &AMP;.
    if (ucase)
        str = str.toUpper();
    // The ampersand goes first, or those of the later entities would be escaped again: < would end
    // as &amp;lt;.
    str.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    str.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    str.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    str.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    str.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // Written as a backslash and an n before simplified() runs, which would otherwise turn the
    // line break into a space.
    str.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // The markup cannot carry the other control characters.
    return PlainText::withoutControls(str.simplified());
}

namespace {

// A failure in words, its detail in the log; a lost connection that the
// connection's watch tells is not shown again.
void showFailure(const QSqlError& error, const QString& statement, DbFailure::Kind kind)
{
    // This return skips the log as well; the caller still gets true.
    if (kind == DbFailure::Kind::Lost && Db::connectionWatched())
        return;
    DbFailure::log(error, statement);
    Prompt::warning(nullptr, QStringLiteral("Corvane"), DbFailure::message(kind));
}

} // namespace

bool Utility::showDBError(const QSqlQuery& sql)
{
    const QSqlError error = sql.lastError();
    if (error.type() == QSqlError::NoError)
        return false;
    showFailure(error, sql.lastQuery(), DbFailure::of(sql));
    Busy::interrupt();
    return true;
}

bool Utility::showDBError(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    showFailure(error, QString(), DbFailure::of(error));
    Busy::interrupt();
    return true;
}
