#pragma once

#include <QDateTime>
#include <QVariant>

namespace Db {

// A stored date-time as written, in a UTC date-time: without the local
// time's conversion, which costs a long list microseconds on every row.
// Invalid when the value holds none.
QDateTime toWrittenDateTime(const QVariant& value);

} // namespace Db
