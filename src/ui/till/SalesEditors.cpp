#include "Sales.h"

#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"
#include "BarCodeGui.h"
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

// Print accepts the dialog: it opens again, every choice kept, for the next
// item until it is closed.
void Sales::manageLabels()
{
    utils->logAction(QStringLiteral("Labels"), QStringLiteral("Manage"), QString(), '0');
    auto* dialog = new BarCodeGui(this);
    dialog->setLabelSize();
    while (Prompt::run(*dialog) == QDialog::Accepted) {
    }
    delete dialog;
}
