/*
 * Loads the upgrade scripts of a folder into a list without gaps, in which step N stands at index
 * N-1 as step() expects. load() first sorts the file names by number into two maps, then reads one
 * file for each number from 1 to the highest. A failed load leaves the list empty.
 */
#include "SchemaSteps.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

QString engineSuffix(Db::Engine e)
{
    switch (e) {
    case Db::Engine::MySql:
        return QStringLiteral("mysql");
    case Db::Engine::Sqlite:
        return QStringLiteral("sqlite");
    case Db::Engine::Postgres:
        return QStringLiteral("pgsql");
    }
    return {};
}

} // namespace

bool SchemaSteps::load(const QString& folder, Db::Engine engine, QString* error)
{
    steps.clear();
    // A name such as "007-what.mysql.sql" gives the number 7 and the suffix mysql. A file with
    // another suffix does not match and is passed over.
    static const QRegularExpression name(
        QStringLiteral("^(\\d+)-[A-Za-z0-9_-]+(?:\\.(sqlite|mysql|pgsql))?\\.sql$"));
    const QString mine = engineSuffix(engine);
    // Per number: the file for every engine, then the engine's own.
    QMap<int, QString> common;
    QMap<int, QString> own;
    QMap<int, bool> seen;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files);
    for (const QString& file : files) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            continue;
        const int number = m.captured(1).toInt();
        // Noted before the engine is looked at, so a step that exists only for another engine is
        // reported as missing rather than cutting the list short.
        seen[number] = true;
        const QString suffix = m.captured(2);
        QMap<int, QString>& into = suffix.isEmpty() ? common : own;
        if (!suffix.isEmpty() && suffix != mine)
            continue;
        // Numbers are compared by value, so 7 and 007 clash. A common file and the engine's own do
        // not, as they go into different maps.
        if (into.contains(number)) {
            *error = QStringLiteral("Two upgrade steps numbered %1: %2 and %3")
                         .arg(number)
                         .arg(into.value(number), file);
            return false;
        }
        into.insert(number, file);
    }
    const int newest = seen.isEmpty() ? 0 : seen.lastKey();
    for (int number = 1; number <= newest; ++number) {
        const QString file = own.value(number, common.value(number));
        if (file.isEmpty()) {
            *error = QStringLiteral("No upgrade step %1 for %2 in %3")
                         .arg(number)
                         .arg(Db::engineName(engine), folder);
            steps.clear();
            return false;
        }
        QFile f(QDir(folder).filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Cannot read %1").arg(f.fileName());
            steps.clear();
            return false;
        }
        steps.append({number, file, QString::fromUtf8(f.readAll())});
    }
    // A folder that is missing or holds no matching file ends here, since the loop above then has
    // nothing to run through.
    if (steps.isEmpty()) {
        *error = QStringLiteral("No upgrade steps in %1").arg(folder);
        return false;
    }
    return true;
}
