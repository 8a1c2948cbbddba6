#pragma once

#include <QString>
#include <QStringList>

class SchemaCatalogue;

// The forms a shop's database took before databases recorded their schema
// version: the first schema, then the changes of steps 2 to 5 as they
// shipped, which tills also made at start-up or shops by hand, so that any
// of them may be there without the ones before.
namespace SchemaMatch {

// The newest version whose form a database without a recorded version
// holds: every table, column and index of the first schema (its DDL given),
// and the changes up to that version. 0 when it lacks part of the first
// schema; differences then names each missing part.
int version(const SchemaCatalogue& catalogue, const QString& firstSchema, QStringList* differences);

} // namespace SchemaMatch
