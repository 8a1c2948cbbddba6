#include "LabelItems.h"

#include "Db.h"
#include "DbForward.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlQuery>

namespace LabelItems {

bool descriptions(QStringList* list)
{
    list->clear();
    // A catalogue of many thousand items is read once, forwards.
    QSqlQuery q =
        Db::execForward(QStringLiteral("SELECT Description FROM Inventory ORDER BY Description"));
    if (utils->showDBError(q))
        return false;
    while (q.next())
        list->append(q.value(0).toString());
    return true;
}

bool find(const QString& description, Item* item, bool* found)
{
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Code,Price FROM Inventory WHERE Description=?"),
                           {Db::storedText(description, true)});
    if (utils->showDBError(q))
        return false;
    *found = q.next();
    if (*found) {
        item->code = q.value(0).toString();
        // SQLite keeps 2.50 as 2.5: the same two decimals on every engine.
        item->price = QString::number(q.value(1).toDouble(), 'f', 2);
    }
    return true;
}

} // namespace LabelItems
