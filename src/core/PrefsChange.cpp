/*
 * Logs a setting when its stored text differs from the new one. The stored value is only read
 * here, so a caller has to log before saving.
 */
#include "PrefsChange.h"

#include "Config.h"
#include "Globals.h"
#include "Utility.h"

#include <QCoreApplication>

namespace PrefsChange {

void log(const QString& action, const QString& old, const QString& now)
{
    utils->logAction(action,
                     QCoreApplication::translate("Prefs", "Old:'%1' New:'%2'").arg(old, now),
                     QString(), '2');
}

bool logKey(const QString& key, const QString& now, const QString& action, const QString& def)
{
    const QString old = settings->readEntry(key, def);
    if (old == now)
        return false;
    log(action, old, now);
    return true;
}

bool logKey(const QString& key, const QString& now, const QString& action)
{
    // A key stored as empty text is not missing: it logs nothing when now is empty too.
    if (settings->contains(key))
        return logKey(key, now, action, QString());
    log(action, QString(), now);
    return true;
}

} // namespace PrefsChange
