/*
 * Brings a database to the newest schema version the step folder offers. run() compares the
 * recorded version with that one and takes the schema lock only when there is work.
 * upgradeLocked() then reads the version again, gives a database without one the version its form
 * matches, makes sure that no till runs, and applies the missing steps one at a time. Each step
 * records its number before it commits. The methods share the loaded steps and the member why,
 * which holds the reason when one of them fails.
 */
#include "SchemaUpgrade.h"

#include "Db.h"
#include "DbSchema.h"
#include "DbServer.h"
#include "Dialect.h"
#include "SchemaCatalogue.h"
#include "SchemaMatch.h"

#include <QMutex>
#include <QSqlQuery>

#include <map>
#include <utility>

namespace {

// One folder for all objects in the process. An object that has loaded its steps keeps them, so a
// later change reaches only those that have not.
QString& folderInUse()
{
    static QString folder = QStringLiteral(":/db/upgrade");
    return folder;
}

bool hasVersionTable(const QSqlDatabase& db)
{
    QStringList tables;
    Db::answered(db, [&] { tables = db.tables(); });
    for (const QString& t : tables) {
        // Compared without case because PostgreSQL folds the name to lower case.
        if (t.compare(QLatin1String("SchemaVersion"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The steps of a folder for an engine. The program's own (a resource
// folder) are built in and never change: read once per engine, as every
// till start asks for them.
bool loadSteps(const QString& folder, Db::Engine engine, SchemaSteps* steps, QString* error)
{
    // A folder on disk may change between two calls, so it is read anew each time.
    if (!folder.startsWith(QLatin1Char(':')))
        return steps->load(folder, engine, error);
    static QMutex guard;
    static std::map<std::pair<QString, Db::Engine>, SchemaSteps> builtIn;
    // Held during the load as well, so two threads asking at once do not both read the files or
    // change the map together.
    const QMutexLocker lock(&guard);
    const auto key = std::make_pair(folder, engine);
    const auto known = builtIn.find(key);
    if (known != builtIn.end()) {
        *steps = known->second;
        return true;
    }
    if (!steps->load(folder, engine, error))
        return false;
    // Only a successful load is kept; after a failure the next call tries again.
    builtIn.emplace(key, *steps);
    return true;
}

// A long list of differences is cut short in a message.
QString listed(const QStringList& lines)
{
    // With 25 differences the text has 20 lines and then "... and 5 more".
    constexpr qsizetype shown = 20;
    QString text = lines.mid(0, shown).join(QLatin1Char('\n'));
    if (lines.size() > shown)
        text += QStringLiteral("\n... and %1 more").arg(lines.size() - shown);
    return text;
}

} // namespace

SchemaUpgrade::SchemaUpgrade(const QSqlDatabase& db) : db(db) {}

void SchemaUpgrade::setStepFolder(const QString& folder)
{
    folderInUse() = folder;
}

QString SchemaUpgrade::stepFolder()
{
    return folderInUse();
}

// Loads the steps on first use. 0 means that they could not be loaded, with the reason in why; the
// other methods use the steps only after this gave more than 0.
int SchemaUpgrade::latest()
{
    if (!loaded) {
        QString error;
        loaded = loadSteps(stepFolder(), Db::engine(db), &steps, &error);
        if (!loaded)
            why = error;
    }
    return loaded ? steps.latest() : 0;
}

int SchemaUpgrade::recorded()
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Version FROM SchemaVersion WHERE Id=1"), {}, db);
    // A table without the row counts as version 0. A negative number is raised to 0 too, as -1 is
    // kept for a failure.
    if (q.isActive())
        return q.next() ? qMax(0, q.value(0).toInt()) : 0;
    // A failed query is normal when the table does not exist yet, which also means version 0. If
    // the table is there, the failure is a real one.
    if (!hasVersionTable(db))
        return 0;
    why = Db::errorText(q);
    return -1;
}

int SchemaUpgrade::matched(QStringList* differences)
{
    differences->clear();
    // Also makes sure that step 1, whose script is the first schema, is there to compare with.
    if (latest() == 0) {
        *differences << why;
        return 0;
    }
    SchemaCatalogue catalogue;
    QString error;
    if (!catalogue.read(db, &error)) {
        *differences << error;
        return 0;
    }
    return SchemaMatch::version(catalogue, steps.step(1).sql, differences);
}

bool SchemaUpgrade::run(int waitMs)
{
    why.clear();
    ran = false;
    if (latest() == 0)
        return false;
    // found keeps the version met at the start, while reached moves on with each step.
    found = reached = recorded();
    if (found < 0)
        return false;
    // An up-to-date database is done here, without taking the lock.
    if (found == steps.latest())
        return true;
    if (newerThanKnown(found))
        return false;
    QString error;
    if (!Db::lockSchema(db, waitMs, &error)) {
        why = tr("The database could not be upgraded: %1").arg(error);
        return false;
    }
    bool ok = upgradeLocked();
    // The lock is given back whether or not the upgrade went well. An error in doing so is
    // reported only after a success, so it does not hide the reason of a failed upgrade.
    if (!Db::unlockSchema(db, &error) && ok) {
        why = tr("The database could not be upgraded: %1").arg(error);
        ok = false;
    }
    return ok;
}

bool SchemaUpgrade::newerThanKnown(int version)
{
    if (version <= steps.latest())
        return false;
    why = tr("This database has schema version %1, but this till knows the versions up to %2 "
             "only. Update this till, and every other till of the shop, before starting it.")
              .arg(version)
              .arg(steps.latest());
    return true;
}

// Under the lock: another till may have upgraded while this one waited.
bool SchemaUpgrade::upgradeLocked()
{
    int version = recorded();
    if (version < 0 || newerThanKnown(version))
        return false;
    if (version == 0) {
        QStringList differences;
        version = matched(&differences);
        if (version == 0) {
            why = tr("This database records no schema version and matches no form of the shop's "
                     "schema that this till knows, so it is left as it is. What differs:\n%1")
                      .arg(listed(differences));
            return false;
        }
        // The matched version is committed in a scope of its own, before any step. If a step fails
        // later, the next start finds the version recorded and need not match the form again.
        Db::SchemaStepScope scope(db);
        QString error;
        if (!scope.begun() || !record(version, true) || !scope.commit(&error)) {
            // At most one of the two texts is set: why by record(), or error by the commit, which
            // is not reached when record() fails.
            why = tr("The database could not be upgraded: %1").arg(why + error);
            return false;
        }
    }
    reached = version;
    // Running tills matter only if steps are left to apply; recording a matched version alone does
    // not need them closed.
    if (version < steps.latest() && tillsRunning(version))
        return false;
    // From version 12 with 16 as the latest, this runs steps 13 to 16. Each has its own scope, so
    // the steps before a failed one stay committed.
    for (int number = version + 1; number <= steps.latest(); ++number) {
        const SchemaSteps::Step& step = steps.step(number);
        Db::SchemaStepScope scope(db);
        QString error = scope.begun() ? Db::runScriptText(step.sql, db)
                                      : QStringLiteral("The step's transaction did not begin.");
        if (error.isEmpty() && !record(number, false))
            error = why;
        // A failing commit fills in the error, which the next check then treats like a failure of
        // the script.
        if (error.isEmpty())
            scope.commit(&error);
        if (!error.isEmpty()) {
            why = tr("Upgrading the database failed at step %1 (%2):\n%3\nThe database stays at "
                     "schema version %4.")
                      .arg(QString::number(number), step.file, error, QString::number(reached));
            return false;
        }
        // Set only after the commit, so that the message for a later failure names the version the
        // database really has.
        reached = number;
        ran = true;
    }
    return true;
}

// True means that the upgrade must not go on, either because a lease still runs or because the
// leases could not be read; why tells which.
bool SchemaUpgrade::tillsRunning(int version)
{
    // Leases came with step 14, each with its own grace period with step
    // 16 (180 s before). A till of the previous release has no fence
    // against what a step changes: every till is closed first.
    constexpr int leases = 14;
    constexpr int graces = 16;
    // Before that step there is no lease table, and the query would fail.
    if (version < leases)
        return false;
    const QString now = Db::dialect(db).serverSeconds();
    // At version 15 a lease ends at Renewed+180, from 16 on at Renewed+Grace. The time now is part
    // of the SQL too, so the server's clock decides and not that of this machine.
    const QString until = QStringLiteral("Renewed+") +
                          (version >= graces ? QStringLiteral("Grace") : QStringLiteral("180"));
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Host, ") + until + QLatin1Char('-') + now +
                     QStringLiteral(" FROM TillLease WHERE TakenBy IS NULL AND ") + until +
                     QStringLiteral(">=") + now + QStringLiteral(" ORDER BY Host"),
                 {}, db);
    if (!q.isActive()) {
        why = tr("The database could not be upgraded: %1").arg(Db::errorText(q));
        return true;
    }
    QStringList machines;
    qlonglong longest = 0;
    while (q.next()) {
        const QString host = q.value(0).toString();
        // A machine with several leases is named once, but each of them counts for the longest
        // wait.
        if (!machines.contains(host))
            machines << host;
        longest = qMax(longest, q.value(1).toLongLong());
    }
    if (machines.isEmpty())
        return false;
    // A lease still counts in the second it ends, hence one more: renewed at 1000 with a grace of
    // 180, at 1100 it has 80 seconds left and the message says 81.
    why = tr("The database was not upgraded: tills still run on %1. Close every till of the shop, "
             "then start this one again. A till that ended without closing counts as running "
             "until its lease runs out, within %2 seconds.")
              .arg(machines.join(QStringLiteral(", ")))
              .arg(longest + 1);
    return true;
}

// With adopt it creates the version table if needed and writes the row afresh; otherwise it moves
// the existing row on. It neither begins nor commits, so it must be called inside the scope of the
// step it records.
bool SchemaUpgrade::record(int version, bool adopt)
{
    const Db::Engine engine = Db::engine(db);
    QStringList statements;
    if (adopt) {
        // As the schema files create it.
        if (!hasVersionTable(db))
            statements << QStringLiteral("CREATE TABLE SchemaVersion (Id INTEGER NOT NULL, "
                                         "Version INTEGER NOT NULL, PRIMARY KEY (Id))") +
                              Db::tableOptions(engine);
        // Emptying the table first leaves exactly one row, with Id 1, whatever it held before.
        statements << QStringLiteral("DELETE FROM SchemaVersion")
                   << QStringLiteral("INSERT INTO SchemaVersion (Id, Version) VALUES (1, ?)");
    } else {
        // The row is there by now: a version above 0 was either read from it or written when the
        // database was adopted.
        statements << QStringLiteral("UPDATE SchemaVersion SET Version=? WHERE Id=1");
    }
    for (const QString& sql : std::as_const(statements)) {
        // The version is bound only where the statement has a placeholder, as the number of values
        // has to fit the statement.
        const QSqlQuery q = Db::exec(
            sql, sql.contains(QLatin1Char('?')) ? QVariantList{version} : QVariantList{}, db);
        if (!q.isActive()) {
            why = Db::errorText(q);
            return false;
        }
    }
    return true;
}
