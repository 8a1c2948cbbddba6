#pragma once

#include <QString>
#include <QStringList>

// The catalogue as the label dialog reads it: item descriptions to choose
// from and the code and price of the chosen one. Read only. A database error
// is shown through utils and returned as false.
namespace LabelItems {

// Every item's description in description order, duplicates included.
bool descriptions(QStringList* list);

struct Item
{
    QString code;
    QString price; // as the database keeps it: two decimals, a point
};

// The first item whose stored (upper-cased) description equals the given
// one; found is false when there is none.
bool find(const QString& description, Item* item, bool* found);

} // namespace LabelItems
