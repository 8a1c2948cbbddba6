#include "Sales.h"

#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"
#include "VendTable.h"

// The menu follows the rights every few seconds; the right is read again
// when the editor is asked for.
void Sales::editInventory()
{
    const QVariant right = Db::scalar(QStringLiteral("SELECT Inventory FROM Personel WHERE Name=?"),
                                      {utils->getLogin()});
    if (right.toString() != QLatin1String("Y"))
        return;
    utils->logAction(tr("Inventory"), tr("Manage"), QString(), '0');
    vendEdit->clear();
    vendEdit->selectTable(QStringLiteral("Inventory"));
    Prompt::run(*vendEdit);
}
