#include "Sales.h"

#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"
#include "VendTable.h"

// The menu follows the rights every few seconds; the right is read again
// when the editor is asked for.
void Sales::editInventory()
{
    if (!utils->hasRight(QStringLiteral("Inventory")))
        return;
    utils->logAction(tr("Inventory"), tr("Manage"), QString(), '0');
    vendEdit->clear();
    vendEdit->selectTable(QStringLiteral("Inventory"));
    Prompt::run(*vendEdit);
}
