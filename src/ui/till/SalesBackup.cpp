#include "Sales.h"

#include "Backup.h"

#include <QStatusBar>

void Sales::backup()
{
    Backup(
        this, [this](const QString& text) { statBar->showMessage(text); }, NL)
        .run();
}
