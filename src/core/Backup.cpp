/*
 * Writes the tables of a connection as INSERT or REPLACE statements into a file the user picks,
 * then passes that file to an optional media command. run() drives it all: it opens the file, lets
 * writeTables() fill it, and commits it only when that returns Written. writeTables() turns rows
 * into text through valueText() and sends each piece through put(), while the dialect of the
 * connection decides the syntax. A failed read is kept by readFailed() so that readFailure() can
 * word it afterwards. The media step comes after the commit, so its failure leaves the backup file
 * in place.
 */
#include "Backup.h"

#include "Busy.h"
#include "ChosenFile.h"
#include "Config.h"
#include "Db.h"
#include "DbFailure.h"
#include "DbForward.h"
#include "DbServer.h"
#include "Dialect.h"
#include "Globals.h"
#include "Prompt.h"
#include "TillLease.h"
#include "Utility.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTime>

namespace {
// Rows of one statement in the optimised form.
constexpr int rowsPerStatement = 999;
} // namespace

Backup::Backup(QWidget* parent, std::function<void(const QString&)> status,
               const QRegularExpression& nl, const QSqlDatabase& db)
    : parent(parent), status(std::move(status)), NL(nl), db(db)
{
}

QString Backup::withExtension(const QString& chosen)
{
    // The test looks anywhere in the name and minds the case: "shop" becomes "shop.cbk",
    // "shop.cbk.1" stays as it is, and "shop.CBK" becomes "shop.CBK.cbk".
    return chosen.contains(QLatin1String(".cbk")) ? chosen : chosen + QStringLiteral(".cbk");
}

// True leaves the table out of the file altogether, so a restore does not touch its rows. The
// prefixes match in all capitals or all small letters only; the dialect adds the tables it calls
// its own.
bool Backup::skipped(const QString& table) const
{
    // The running tills' own rows: sessions and leases.
    if (table == QLatin1String("Login") || table == QLatin1String("TillLease") ||
        table.startsWith(QLatin1String("TEMP")) || table.startsWith(QLatin1String("temp")))
        return true;
    return Db::dialect(db).ownTable(table);
}

QString Backup::valueText(const QVariant& value) const
{
    // NULL goes out as the bare word, before any quoting, so that it stays distinct from an empty
    // text.
    if (value.isNull())
        return QStringLiteral("NULL");
    QString text;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        text = Db::dateTimeText(value.toDateTime());
        break;
    case QMetaType::QDate:
        text = Db::dateText(value.toDate());
        break;
    case QMetaType::QTime:
        text = value.toTime().toString(QStringLiteral("hh:mm:ss"));
        break;
    default:
        text = value.toString();
        break;
    }
    // Quotes are doubled before the dialect forms its literal, which therefore gets text already
    // escaped: O'Brien arrives there as O''Brien.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return Db::dialect(db).backupLiteral(text, NL);
}

// The key columns that PostgreSQL numbers from a sequence: after a restore
// each sequence has to continue above the restored keys.
QSqlQuery Backup::serialColumns(const QString& table, QStringList* found) const
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT column_name, pg_get_serial_sequence(?, column_name) "
                                "FROM information_schema.columns WHERE table_schema = "
                                "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                 {table, table}, db);
    while (q.next()) {
        if (!q.value(1).isNull())
            *found << q.value(0).toString() << q.value(1).toString();
    }
    return q;
}

// Success needs the full byte count and a file without an error. The count is compared with the
// encoded bytes, not with the characters of the text, as the two can differ.
bool Backup::put(QFile& file, const QString& text)
{
    const QByteArray bytes = Db::dialect(db).backupBytes(text);
    return file.write(bytes) == bytes.size() && file.error() == QFile::NoError;
}

Backup::Result Backup::readFailed(const QSqlQuery& q, const QString& table)
{
    // The query is kept whole, not just its error, because the message also needs its last query
    // text.
    failed = q;
    failedIn = table;
    return ReadFailed;
}

// The first line stands by itself, as run() shows and logs only that one; the dialog gets the
// whole text. A lost connection is named ahead of the query's own error, and a read that ended
// without any error gets no line for the reason.
QString Backup::readFailure() const
{
    QStringList lines;
    lines << (failedIn.isEmpty()
                  ? tr("Backup aborted, the list of tables could not be read")
                  : tr("Backup aborted, the table %1 could not be read to its end").arg(failedIn));
    if (Db::connectionLost(db) || Db::failedForLostConnection(failed))
        lines << tr("The database cannot be reached.");
    else if (failed.lastError().type() != QSqlError::NoError) {
        DbFailure::log(failed.lastError(), failed.lastQuery());
        lines << DbFailure::reason(DbFailure::of(failed));
    }
    lines << tr("No backup file was kept: run the backup again.");
    return lines.join(QLatin1Char('\n'));
}

Backup::Result Backup::writeTables(QFile& file, Form form)
{
    const Db::Dialect& dialect = Db::dialect(db);
    const QString preamble = dialect.backupPreamble();
    if (!preamble.isEmpty() && !put(file, preamble))
        return WriteFailed;
    // The drivers give an empty list when it cannot be read, and a shop
    // database is never without tables.
    QStringList tables;
    Db::answered(db, [&] { tables = db.tables(); });
    if (tables.isEmpty())
        return readFailed(QSqlQuery(), QString());
    for (const QString& table : tables) {
        status(tr("Processing %1").arg(table));
        // A long backup keeps the till's lease.
        (void)TillLease::renew();
        if (skipped(table))
            continue;
        QSqlRecord record;
        Db::answered(db, [&] { record = db.record(table); });
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        // The same list names the columns in the INSERT and in the SELECT, so the value at
        // position i belongs to column i in both.
        const QString columnList = columns.join(QLatin1Char(','));

        // The engine's form of "insert or replace the row with this key",
        // split around its values.
        QStringList keys;
        QSqlIndex primary;
        Db::answered(db, [&] { primary = db.primaryIndex(table); });
        for (int i = 0; i < primary.count(); ++i)
            keys << primary.fieldName(i);
        QString head = QStringLiteral("REPLACE INTO ") + table + QStringLiteral(" (") + columnList +
                       QStringLiteral(") VALUES (");
        QString tail;
        if (!dialect.replaceByKey()) {
            // The 7 characters replaced are the word REPLACE, which leaves "INSERT INTO ...". A
            // table without a primary key keeps this plain INSERT with an empty tail, as there is
            // no key to replace by.
            head.replace(0, 7, QStringLiteral("INSERT"));
            if (!keys.isEmpty()) {
                QStringList marks;
                for (qsizetype i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                const QString pattern =
                    QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
                // The statement is built with placeholders only to cut off what follows them. With
                // three columns the pattern is "(?,?,?)", and the text after it becomes the tail
                // put behind the real values of each row.
                const QString replace = Db::replaceInto(table, columns, keys, dialect.engine());
                tail = replace.mid(replace.indexOf(pattern) + pattern.size());
            }
        }

        // No other statement may run on the connection until the rows are
        // all read.
        QSqlQuery q = Db::execForward(
            QStringLiteral("SELECT ") + columnList + QStringLiteral(" FROM ") + table, {}, db);
        // MariaDB: an answer cut short leaves the query active, without rows
        // or error, as a statement that has no result.
        if (!q.isActive() || !q.isSelect())
            return readFailed(q, table);
        // Images is written one row per statement even in the optimised form.
        const bool packed = form == MySqlOptimised && table != QLatin1String("Images");
        int count = 0;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << valueText(q.value(i));
            const QString row = values.join(QLatin1Char(','));
            QString text;
            if (!packed)
                text = head + row + QLatin1Char(')') + tail + QStringLiteral(";\n");
            else if (count % rowsPerStatement == 0)
                text = (count ? QStringLiteral(";\n") : QString()) + head + row + QLatin1Char(')');
            else
                text = QStringLiteral(",(") + row + QLatin1Char(')');
            ++count;
            if (!put(file, text))
                return WriteFailed;
        }
        // The rows end early, without a word, when the read fails.
        if (q.lastError().type() != QSqlError::NoError)
            return readFailed(q, table);
        // Ends the packed statement still open after the last row; an empty table opened none, and
        // plain rows carry their own semicolon.
        QString end = packed && count ? QStringLiteral(";\n") : QString();
        if (dialect.keySequences()) {
            QStringList serials;
            const QSqlQuery read = serialColumns(table, &serials);
            if (read.lastError().type() != QSqlError::NoError)
                return readFailed(read, table);
            // Steps through the pairs of serialColumns(). The false makes the given number itself
            // the next one handed out: with a highest key of 41 the sequence continues at 42, and
            // an empty table starts at 1.
            for (qsizetype i = 0; i + 1 < serials.size(); i += 2)
                end +=
                    QStringLiteral(
                        "SELECT setval('%1', COALESCE((SELECT MAX(%2) FROM %3), 0) + 1, false);\n")
                        .arg(serials[i + 1], serials[i], table);
        }
        if (!put(file, end + QLatin1Char('\n')))
            return WriteFailed;
    }
    return Written;
}

QStringList Backup::mediaCommand(const QString& setting, const QString& path)
{
    // The setting is split before the path goes in, so blanks in the path cannot break it apart:
    // "cp %1 /mnt" with "/tmp/a b.cbk" gives the three words cp, "/tmp/a b.cbk" and /mnt. An empty
    // result means that there is no command.
    QStringList words = QProcess::splitCommand(setting);
    if (words.isEmpty())
        return words;
    bool placed = false;
    // Starts behind the program name, which is never substituted; run() relies on this when it
    // asks for the program with an empty path.
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (words[i].contains(QLatin1String("%1"))) {
            words[i].replace(QLatin1String("%1"), path);
            placed = true;
        }
    }
    if (!placed)
        words << path;
    return words;
}

bool Backup::writeToMedia(const QString& setting, const QString& path)
{
    QStringList args = mediaCommand(setting, path);
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    QProcess p;
    // With the null device as input, a command that asks a question reads an end of file instead
    // of waiting for an answer.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(-1))
        return false;
    // However long the command takes, the till's lease is kept meanwhile.
    while (!p.waitForFinished(250) && p.state() != QProcess::NotRunning)
        (void)TillLease::renew();
    // The exit code means something only after a normal exit, so a crashed command counts as
    // failed whatever its code.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void Backup::run()
{
    const QString action = tr("Backup");
    utils->logAction(action, QString(), QString(), '0');

    QString name = Prompt::current()->saveFileName(parent, tr("Choose a destination backup"),
                                                   QString(), tr("Corvane Backup (*.cbk)"));
    // For the ends before any table is read: beep, status text and log entry together.
    auto abandon = [&](const QString& text) {
        Prompt::current()->beep();
        status(text);
        utils->logAction(action, text, QString(), '0');
    };
    if (name.isEmpty()) {
        abandon(tr("Backup aborted, no destination choosen"));
        return;
    }
    name = withExtension(name);
    // The backup holds every client and user: for its owner's eyes only.
    ChosenFile chosen(name, ChosenFile::OwnerOnly);
    if (!chosen.open()) {
        const QString text = tr("Backup aborted, can't create %1").arg(name);
        abandon(text);
        if (chosen.refused())
            Prompt::warning(nullptr, tr("Corvane Backup"),
                            text + QLatin1Char('\n') + chosen.errorString());
        return;
    }
    QFile& file = chosen.file();

    // The question comes up only where the dialect supports the packed form; any answer but the
    // first keeps the plain one.
    Form form = Plain;
    if (Db::dialect(db).packedBackup() &&
        Prompt::question(nullptr, tr("Backup"),
                         tr("Do you want to create a MySQL optimized backup"), 0, -1) == 0)
        form = MySqlOptimised;

    Busy::Scope wait;
    const Result result = writeTables(file, form);
    if (result == ReadFailed) {
        // What was written is no backup: it goes.
        chosen.discard();
        wait.release();
        const QString text = readFailure();
        Prompt::current()->beep();
        status(text.section(QLatin1Char('\n'), 0, 0));
        utils->logAction(action, text.section(QLatin1Char('\n'), 0, 0), tr("Failed"), '2');
        Prompt::warning(nullptr, tr("Corvane Backup"), text);
        return;
    }
    // commit() is tried only after a complete write. The reason is fetched before discard(), while
    // the file still holds the error.
    if (result == WriteFailed || !chosen.commit()) {
        const QString why = result == WriteFailed ? file.errorString() : chosen.errorString();
        chosen.discard();
        wait.release();
        Prompt::current()->beep();
        Prompt::warning(nullptr, tr("Corvane Backup"), tr("Backup aborted, %1").arg(why));
        return;
    }

    // The backup is committed from here on. What follows changes only the messages and the log,
    // and without a command the run ends as complete.
    const QString command = settings->readEntry(QStringLiteral("/Global/BackupCmd"));
    if (command.trimmed().isEmpty()) {
        utils->logAction(action, tr("No Backup Media App"), tr("Skiping Writing Backup to media"),
                         '2');
        status(tr("Backup complete"));
        Prompt::current()->beep();
        return;
    }
    // A command that is not there is named as such, not as a failed write.
    const QString program = mediaCommand(command, QString()).value(0);
    // A name with a slash is checked as a path to an executable file; a bare name is looked up in
    // the system's search path.
    const bool found = program.contains(QLatin1Char('/'))
                           ? QFileInfo(program).isFile() && QFileInfo(program).isExecutable()
                           : !QStandardPaths::findExecutable(program).isEmpty();
    if (!found) {
        const QString missing =
            tr("Backup created, but the media command %1 does not exist.").arg(program);
        utils->logAction(action, tr("No Backup Media App"), tr("Not found"), '2');
        status(missing);
        Prompt::current()->beep();
        return;
    }
    const QString writing = tr("Writing Backup to media ...");
    status(writing);
    utils->logAction(action, writing, QString(), '0');
    // The absolute path keeps the argument independent of the directory the command works in.
    if (!writeToMedia(command, QFileInfo(name).absoluteFilePath())) {
        utils->logAction(action, writing, tr("Failed"), '2');
        status(tr("Backup created, but writing to media failed."));
    } else {
        utils->logAction(action, writing, tr("Complete"), '3');
        status(tr("Backup complete"));
    }
    Prompt::current()->beep();
}
