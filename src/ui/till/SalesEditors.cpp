#include "Sales.h"

#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"
#include "CompTable.h"
#include "DepTable.h"
#include "VendTable.h"

void Sales::manageDepartments()
{
    if (!utils->hasRight(QStringLiteral("Departments")))
        return;
    utils->logAction(QStringLiteral("Departments"), QStringLiteral("Manage"), QString(), '0');
    auto* editor = new DepTable(this);
    Prompt::run(*editor);
    delete editor;
    // Departments may have been renamed under the catalogue editor's filter.
    if (vendEdit)
        vendEdit->clear();
    touchRedraw();
}

void Sales::manageCompositions()
{
    utils->logAction(QStringLiteral("Compositions"), QStringLiteral("Manage"), QString(), '0');
    auto* editor = new CompTable(this);
    Prompt::run(*editor);
    delete editor;
    touchRedraw();
}
