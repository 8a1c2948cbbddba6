#pragma once

#include "Db.h"

#include <QSqlDatabase>
#include <QVariant>

namespace Db {

// While it lives, a statement on the connection waits at most `seconds`
// for a lock another connection holds, instead of the shop's lock timeout:
// for work that is tried again later rather than wait on a till that may
// be frozen inside its transaction. The connection's own wait comes back
// afterwards (a connection opened again meanwhile has it already).
class ShortLockWait
{
public:
    explicit ShortLockWait(int seconds, const QSqlDatabase& db = connection());
    ~ShortLockWait();
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;

private:
    QSqlDatabase db;
    // The waits in force before, as the engine reads them; empty when they
    // could not be read (nothing was changed then).
    QVariantList before;
};

} // namespace Db
