#pragma once

#include "Db.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace Db {

// What the engines do differently beyond the statements Db writes for them:
// the server's clock, table locks, the backup's text and the stored texts. One
// object per engine; every other file asks it instead of naming an engine.
class Dialect
{
public:
    virtual ~Dialect() = default;

    virtual Engine engine() const = 0;

    // The server's clock in whole seconds since 1970, as an expression: the
    // tills' leases are timed by it, never by a till's own clock.
    virtual QString serverSeconds() const = 0;

    // The statement that takes a write lock on a table, empty where the
    // engine takes none; the one that gives it back, empty where the end of
    // the transaction does.
    virtual QString lockTableStatement(const QString& table) const;
    virtual QString unlockTableStatement() const { return {}; }
    // A lock taken inside the open transaction, released with it.
    virtual bool tableLockInTransaction() const { return false; }
    // While the lock is held, the holder can read no table the lock does
    // not name.
    virtual bool tableLockBarsOtherTables() const { return false; }

    // The statements that make a transaction's reads see the database as
    // it stood at one moment: run before it begins, and as its first.
    virtual QString snapshotBeforeBegin() const { return {}; }
    virtual QString snapshotAfterBegin() const { return {}; }

    // The database is a file on this host.
    virtual bool localFile() const { return false; }

    // The error says the connection to the server is gone (a file has none
    // to lose).
    virtual bool connectionGone(const QSqlError& error) const
    {
        Q_UNUSED(error);
        return false;
    }
    // The error says a wait for a lock ended unanswered: another
    // connection held the lock past the shop's lock timeout, or the engine
    // refused the statement to end a deadlock or a conflict of writes. The
    // statement wrote nothing; run again later it may pass. Never a lost
    // connection (connectionGone).
    virtual bool lockWaitEnded(const QSqlError& error) const = 0;
    // The error says the server knows no statement of that name: one
    // prepared on an earlier connection.
    virtual bool preparedStatementGone(const QSqlError& error) const
    {
        Q_UNUSED(error);
        return false;
    }

    // The text as it is stored (upper-cased on request) and as it is shown
    // again from the stored form.
    QString storedText(const QString& text, bool upper) const;
    QString shownText(const QString& stored) const;

    // A search for what the shop typed, on every engine alike: "%" and "_"
    // stay the wildcards it types, and any other character, a backslash
    // too, matches itself. like() is the condition on an expression, to be
    // bound to likeText() of the pattern.
    static QString like(const QString& expression);
    static QString likeText(const QString& pattern);

    // The backup file: tables of the engine's own that it leaves out, the
    // lines it starts with, a text value as a literal (its quotes already
    // doubled), the bytes of the file's text, and whether a row is written
    // as "REPLACE" or as an insert naming its key.
    virtual bool ownTable(const QString& table) const;
    virtual QString backupPreamble() const { return {}; }
    // An escaped line feed (escapedFeed) is written in one form.
    virtual QString backupLiteral(QString quoted, const QRegularExpression& escapedFeed) const;
    virtual QByteArray backupBytes(const QString& text) const { return text.toLocal8Bit(); }
    virtual bool replaceByKey() const { return true; }
    // Key columns numbered from sequences, which a restore has to move on.
    virtual bool keySequences() const { return false; }
    // Offers the backup whose statements carry many rows each.
    virtual bool packedBackup() const { return false; }

    // A table of a FROM clause (its alias after it) read by the range of
    // one of its indexes, where the engine would rather walk it whole.
    virtual QString byIndex(const QString& table, const QString& index) const
    {
        Q_UNUSED(index);
        return table;
    }

    // The texts of `parts` (expressions) joined into one.
    virtual QString concat(const QStringList& parts) const
    {
        return QLatin1Char('(') + parts.join(QStringLiteral(" || ")) + QLatin1Char(')');
    }

    // The join that keeps the table before it as the outer one, for a
    // filter the engine cannot estimate ("a JOIN b ON ..." elsewhere).
    virtual QString orderedJoin() const { return QStringLiteral("JOIN"); }

protected:
    virtual bool storesLineFeedsEscaped() const { return false; }
};

// The dialect of an engine, of a connection (the default one when none is
// named).
const Dialect& dialectOf(Engine e);
const Dialect& dialect(const QSqlDatabase& db = connection());

} // namespace Db
