/*
 * Passes plain C names on to Db to learn a column's limit.
 */
#include "FieldLengths.h"

#include "Db.h"

namespace FieldLengths {

int of(const char* table, const char* column)
{
    return Db::textLength(QLatin1String(table), QLatin1String(column));
}

} // namespace FieldLengths
