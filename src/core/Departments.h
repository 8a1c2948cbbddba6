#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QImage;

// The departments of the catalogue: name, touch-button picture and rank.
// Names are stored upper-cased and link items and compositions by their
// text. Every function shows a database error through utils and then
// returns false; a change logs its action before its statements.
namespace Departments {

// Ranks are swapped through this one.
constexpr int parkedRank = 987654321;

struct Entry
{
    QString name;
    QByteArray picture;     // the stored picture text
    bool noPicture = false; // the Image column is NULL
    int rank = 0;
};

// Every department in rank order.
bool list(QList<Entry>* rows);
// One department's stored picture; `found` is false when it has no row.
bool read(const QString& name, Entry* entry, bool* found);

enum class Added { Done, Exists, Failed };
// Adds a department (stored upper-cased) with its picture as the last of
// the ranking. A name in use, in any case, is refused: `existing` receives
// the stored name.
Added add(const QString& name, const QImage& picture, QString* existing = nullptr);
// Renames a department, its items with it, and stores its picture; both in
// one transaction. Another department of the new name is not checked for.
bool update(const QString& oldName, const QString& newName, const QImage& picture);
// Deletes the department's row only: items and compositions keep its name.
bool remove(const QString& name);
// Gives the department at `rank` the neighbour's rank `to` and the
// neighbour, when there is one, `rank`: one transaction.
bool moveRank(const QString& name, int rank, int to);

} // namespace Departments
