/*
 * Keeps one small text file per till token and rewrites it whole on every change. note() and
 * done() add and drop entries in this till's own file, while others() gathers the entries under
 * other tokens and forget() drops one of those. readBackLost() joins the file to the database: it
 * notes the mark, waits for the session, asks readBack() and drops the note only on a definite
 * answer.
 */
#include "MarksTakenBack.h"

#include "Config.h"
#include "Db.h"
#include "SaleRecording.h"
#include "TillSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>

namespace MarksTakenBack {

namespace {

// Beside the settings, one file a till, named by its token.
QString folder()
{
    if (!settings)
        return {};
    return QFileInfo(settings->fileName())
        .absoluteDir()
        .filePath(QStringLiteral("Corvane-unissued"));
}

// Without settings the folder is empty and this path would point at the root, so read() and
// write() check folder() before they touch the file.
QString fileOf(const QString& token)
{
    return folder() + QLatin1Char('/') + token;
}

// A line a mark: its kind's letter and its number.
QList<Mark> read(const QString& token)
{
    QList<Mark> marks;
    QFile file(fileOf(token));
    if (folder().isEmpty() || !file.open(QIODevice::ReadOnly))
        return marks;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        bool ok = false;
        const int number = line.mid(1).trimmed().toInt(&ok);
        if (ok && (line.startsWith('I') || line.startsWith('R')))
            marks.append({token, Kind(line.at(0)), number});
    }
    return marks;
}

// The whole list, synced before it replaces the file; none leaves no file.
bool write(const QString& token, const QList<Mark>& marks)
{
    const QString path = fileOf(token);
    if (folder().isEmpty())
        return false;
    // An empty list with no file to delete already counts as written.
    if (marks.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(folder()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const Mark& m : marks)
        file.write(char(m.kind) + QByteArray(" ") + QByteArray::number(m.number) + '\n');
    // QSaveFile remembers a failed write, so commit() reports it and leaves the old file in place.
    return file.commit();
}

bool remove(const Mark& mark)
{
    QList<Mark> marks = read(mark.token);
    const auto same = [&mark](const Mark& m) {
        return m.kind == mark.kind && m.number == mark.number;
    };
    // True only when the mark was there and the shorter list was stored; with no match the file is
    // not touched.
    return marks.removeIf(same) > 0 && write(mark.token, marks);
}

} // namespace

bool note(Kind kind, int number)
{
    const QString mine = SaleRecording::token();
    QList<Mark> marks = read(mine);
    // A mark already noted counts as success, so noting it twice leaves one line.
    for (const Mark& m : std::as_const(marks)) {
        if (m.kind == kind && m.number == number)
            return true;
    }
    marks.append({mine, kind, number});
    if (write(mine, marks))
        return true;
    qWarning("The documents taken back cannot be kept in %s", qPrintable(fileOf(mine)));
    return false;
}

void done(Kind kind, int number)
{
    (void)remove({SaleRecording::token(), kind, number});
}

QList<Mark> others()
{
    QList<Mark> all;
    // An empty path would make QDir list the working directory.
    if (folder().isEmpty())
        return all;
    // Tokens only: a file being written has a name of its own meanwhile.
    static const QRegularExpression token(QStringLiteral("^[0-9a-f]{32}$"));
    const QString mine = SaleRecording::token();
    const QStringList files = QDir(folder()).entryList(QDir::Files);
    for (const QString& name : files) {
        if (name != mine && token.match(name).hasMatch())
            all += read(name);
    }
    return all;
}

void forget(const Mark& mark)
{
    (void)remove(mark);
}

// A receipt counts as In only when IssuedBy is the bare token; a row merely recorded holds "-" and
// the token, and so reads as NotIn.
Outcome readBack(Kind kind, int number)
{
    // A completed invoice was issued before: its mark is no longer asked for.
    QSqlQuery q = kind == Kind::Invoice
                      ? Db::exec(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=? AND "
                                                "(Status<>'P' OR IssuedAs IS NOT NULL)"),
                                 {number})
                      : Db::exec(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE MyNumber=? "
                                                "AND IssuedBy=?"),
                                 {number, SaleRecording::token()});
    // COUNT(*) yields a row even when nothing matches, so no row means that the statement failed.
    if (!q.next())
        return Outcome::Unknown;
    return q.value(0).toInt() > 0 ? Outcome::In : Outcome::NotIn;
}

Outcome readBackLost(Kind kind, int number)
{
    (void)note(kind, number);
    SaleRecording::killPoint(kind == Kind::Invoice ? "mark lost" : "receipt mark lost");
    if (!TillSession::waitUntilReached())
        return Outcome::Unknown;
    const Outcome outcome = readBack(kind, number);
    if (outcome != Outcome::Unknown)
        done(kind, number);
    return outcome;
}

} // namespace MarksTakenBack
