#pragma once

// The longest text a column takes, for the fields that edit it: read from the
// database's own tables (Db::textLength), so that SQLite, which keeps any
// length, takes no more than the servers would. 0 when no limit is known.
namespace FieldLengths {

int of(const char* table, const char* column);

} // namespace FieldLengths
