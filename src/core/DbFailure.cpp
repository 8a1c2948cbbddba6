/*
 * Sorts a failed statement or call into one of three kinds and turns the kind into translated text
 * for the cashier. The sorting asks first for a lost connection, then for an ended lock wait, and
 * takes what is left as a refusal. The full message builds on the short reason, so both tell the
 * same cause. A connection that did not open has its own text, and the raw database text of a
 * failure goes to the log separately. No state is kept between calls.
 */
#include "DbFailure.h"

#include "Db.h"
#include "Dialect.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace DbFailure {

namespace {

// Called once a lost connection is ruled out; which error codes mean an ended lock wait is left to
// the dialect of the engine in use.
Kind lockWaitOrOther(const QSqlError& error)
{
    return Db::dialect().lockWaitEnded(error) ? Kind::LockWait : Kind::Other;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

} // namespace

Kind of(const QSqlQuery& q)
{
    const QSqlError error = q.lastError();
    if (error.type() == QSqlError::NoError)
        return Kind::Other;
    return Db::failedForLostConnection(q) ? Kind::Lost : lockWaitOrOther(error);
}

Kind of(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return Kind::Other;
    return Db::failedForLostConnection(error) ? Kind::Lost : lockWaitOrOther(error);
}

QString reason(Kind kind)
{
    switch (kind) {
    case Kind::LockWait:
        return tr("The database was busy: another till or user held what this needs for longer "
                  "than the shop's lock timeout.");
    case Kind::Lost:
        return tr("The database cannot be reached: the connection to its server was lost.");
    case Kind::Other:
        return tr("The database refused what the till sent it.");
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new kind is added without its text.
    return {};
}

QString message(Kind kind)
{
    switch (kind) {
    case Kind::LockWait:
        return reason(kind) + QStringLiteral("\n\n") +
               tr("This was not saved; what is on the screen is kept. Try again in a moment.");
    // Unlike the other two kinds, this one does not say that nothing was saved: when the
    // connection goes during a commit, the till cannot know whether the server completed it.
    case Kind::Lost:
        return reason(kind) + QStringLiteral("\n\n") +
               tr("What is on the screen is kept. Check the network and the database server; "
                  "once the database can be reached again, look whether this step was saved "
                  "before you do it again.");
    case Kind::Other:
        return reason(kind) + QStringLiteral("\n\n") +
               tr("This was not saved; what is on the screen is kept. Trying again will most "
                  "likely be refused the same way: tell whoever looks after the shop's database "
                  "(what the database said is in the till's log).");
    }
    return {};
}

QString notOpened(const QSqlError& error)
{
    // The driver's own text says no more than that it did not connect.
    const QString said = error.databaseText().trimmed();
    // The database's text stands at the end as the detail; when it is empty or only blanks, the
    // driver's text takes its place.
    return tr("The database cannot be reached: the till could not open a connection to its "
              "server.") +
           QStringLiteral("\n\n") +
           tr("Check the network and the database server, and the till's database settings "
              "(server, port, database name, user and password); then start the till again.") +
           QStringLiteral("\n\n") +
           tr("What the database said: %1")
               .arg(said.isEmpty() ? error.driverText().trimmed() : said);
}

void log(const QSqlError& error, const QString& statement)
{
    qWarning("Database: %s %s%s%s", qPrintable(error.driverText()),
             qPrintable(error.databaseText()), statement.isEmpty() ? "" : "\n",
             qPrintable(statement));
}

} // namespace DbFailure
