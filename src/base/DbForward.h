#pragma once

#include "Db.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace Db {

// exec() for a long read taken once from the first row to the last: the
// driver keeps no row behind the current one. Counted and logged as exec()
// is; the query cannot go back or jump.
QSqlQuery execForward(const QString& sql, const QVariantList& values = {},
                      const QSqlDatabase& db = connection());

} // namespace Db
