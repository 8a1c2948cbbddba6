/*
 * Keeps the department rows and, on a rename, the items that name them. Names are brought to their
 * stored form before they are written, so the duplicate check and the insert compare the same
 * text. Ranks order the list: a new department goes behind the highest rank, and two departments
 * trade places through a parking value. Changes that take several statements go through one write
 * batch, whose finish decides the result.
 */
#include "Departments.h"

#include "Db.h"
#include "Globals.h"
#include "Utility.h"
#include "WriteBatch.h"

#include <QCoreApplication>
#include <QImage>
#include <QSqlQuery>

namespace Departments {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DepTable", text);
}

QString stored(const QString& name)
{
    return Db::storedText(name, true);
}

QString pictureText(const QImage& picture)
{
    return QString::fromLatin1(utils->encodeImage(picture, 32));
}

const QLatin1String action("Departments");

} // namespace

// The list is emptied before the query, so a failure leaves it empty rather than with old rows.
bool list(QList<Entry>* rows)
{
    rows->clear();
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Department,Image,Rank FROM Departments ORDER BY Rank"));
    if (utils->showDBError(q))
        return false;
    while (q.next()) {
        Entry e;
        e.name = q.value(0).toString();
        // Kept apart from the text, because a NULL column and an empty picture text both read as
        // an empty string.
        e.noPicture = q.value(1).isNull();
        e.picture = q.value(1).toString().toLatin1();
        e.rank = q.value(2).toInt();
        rows->append(e);
    }
    return true;
}

// A missing row is no error: the result is true, with `found` false, the picture empty and the
// rank 0. After a database error neither output has been touched.
bool read(const QString& name, Entry* entry, bool* found)
{
    QSqlQuery q =
        Db::exec(QStringLiteral("SELECT Image,Rank FROM Departments WHERE Department=?"), {name});
    if (utils->showDBError(q))
        return false;
    *found = q.next();
    entry->name = name;
    entry->noPicture = *found && q.value(0).isNull();
    entry->picture = *found ? q.value(0).toString().toLatin1() : QByteArray();
    entry->rank = *found ? q.value(1).toInt() : 0;
    return true;
}

Added add(const QString& name, const QImage& picture, QString* existing)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Department FROM Departments WHERE Department=?"),
                           {stored(name)});
    if (utils->showDBError(q))
        return Added::Failed;
    if (q.next()) {
        if (existing)
            *existing = q.value(0).toString();
        return Added::Exists;
    }
    // One above the highest rank, not the number of rows: with ranks 0 and 2 left after a
    // deletion, the new one gets 3.
    q = Db::exec(QStringLiteral("SELECT MAX(Rank)+1 FROM Departments"));
    if (utils->showDBError(q))
        return Added::Failed;
    // An empty table gives NULL, that is rank 0.
    const int rank = q.next() ? q.value(0).toInt() : 1;

    // Logged only once the name is known to be free, so a refused duplicate leaves no entry.
    utils->logAction(action, tr("Added %1").arg(name), QString(), '0');
    q = Db::exec(QStringLiteral("INSERT INTO Departments (Department,Image,Rank) VALUES (?,?,?)"),
                 {stored(name), pictureText(picture), rank});
    return utils->showDBError(q) ? Added::Failed : Added::Done;
}

bool update(const QString& oldName, const QString& newName, const QImage& picture)
{
    utils->logAction(action, tr("Update %1").arg(oldName), QString(), '0');
    const QString image = pictureText(picture);
    WriteBatch batch;
    batch.exec(QStringLiteral("UPDATE Departments SET Department=?, Image=? WHERE Department=?"),
               {stored(newName), image, stored(oldName)});
    // Items hold the department's name as text, so they must change along with it or they would
    // point to a department that is gone.
    batch.exec(QStringLiteral("UPDATE Inventory SET Department=? WHERE Department=?"),
               {stored(newName), stored(oldName)});
    return batch.finish(utils);
}

bool remove(const QString& name)
{
    utils->logAction(action, tr("Deleted %1").arg(name), QString(), '0');
    QSqlQuery q = Db::exec(QStringLiteral("DELETE FROM Departments WHERE Department=?"), {name});
    return !utils->showDBError(q);
}

// The rows are found by rank alone; the name serves only the log entry.
bool moveRank(const QString& name, int rank, int to)
{
    utils->logAction(QStringLiteral("Department Ranking"), tr("Update %1").arg(name), QString(),
                     '0');
    // With rank 3 and to 2: the row at 2 is parked, the row at 3 becomes 2, the parked row becomes
    // 3. Without the parking step both rows would share rank 2 and could no longer be told apart.
    // With no row at `to`, the first and last statements match nothing.
    const QString sql = QStringLiteral("UPDATE Departments SET Rank=? WHERE Rank=?");
    WriteBatch batch;
    batch.exec(sql, {parkedRank, to});
    batch.exec(sql, {to, rank});
    batch.exec(sql, {rank, parkedRank});
    return batch.finish(utils);
}

} // namespace Departments
