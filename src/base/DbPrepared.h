#pragma once

#include "Db.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace Db {

// The till's hot statements (an item looked up, a sale's line written, the
// once-a-second session check) run on statements kept prepared for their
// connection, keyed by their text: one round trip to the server where
// exec() takes three (prepare, run, release). Counted as exec() counts.
//
// The query returned stays with the cache: read what it gives, then
// finish() it before the same text runs again (an unfinished select keeps
// SQLite's read lock); keep no copy of it, whose release would let its
// statement go on whatever session is open then. A failed run is handed
// back as what it answered, which may be kept to show. The statements kept
// go with their session: a connection opened anew starts with none kept.
QSqlQuery& execPrepared(const QString& sql, const QVariantList& values = {},
                        const QSqlDatabase& db = connection());

} // namespace Db
