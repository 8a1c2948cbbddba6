/*
 * Runs the backup, its progress texts in the status bar; without the right it returns silently.
 */
#include "Sales.h"

#include "Backup.h"
#include "Globals.h"
#include "Utility.h"

#include <QStatusBar>

void Sales::backup()
{
    if (!utils->hasRight(QStringLiteral("Backup")))
        return;
    Backup(
        this, [this](const QString& text) { statBar->showMessage(text); }, NL)
        .run();
}
