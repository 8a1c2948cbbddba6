#include "VendTable.h"

#include "Prompt.h"

// Creating, saving, deleting, ranking and recounting items. Until they are
// built each says so.

namespace {

void notBuilt(QWidget* parent, const char* slot)
{
    Prompt::warning(parent, QStringLiteral("Corvane"),
                    VendTable::tr("%1 Not Implemented").arg(QLatin1String(slot)));
}

} // namespace

void VendTable::newEntry()
{
    notBuilt(this, "newEntry()");
}

void VendTable::updateEntry()
{
    notBuilt(this, "updateEntry()");
}

void VendTable::deleteEntry()
{
    notBuilt(this, "deleteEntry()");
}

void VendTable::rankUp()
{
    notBuilt(this, "rankUp()");
}

void VendTable::rankDown()
{
    notBuilt(this, "rankDown()");
}

void VendTable::stockLevelFix()
{
    notBuilt(this, "stockLevelFix()");
}
