#include "Sales.h"

#include "ClientLookup.h"
#include "Globals.h"
#include "Utility.h"

#include <QComboBox>
#include <QLineEdit>

int Sales::getAccountNumber() const
{
    if (haveDetails)
        return AccEdit->text().toInt();
    return utils->getAccountNumber();
}

// Any edit of the client's name cancels the selection.
void Sales::nameInvalid(const QString&)
{
    haveDetails = false;
    utils->setDetails(-1);
    tab->setEnabled(false);
}

// The price tiers the store names: the base tier always, tiers 1 and 2 when
// named. Each entry carries its tier number: an unnamed tier 1 leaves tier 2
// as tier 2.
void Sales::checkPriceTiers()
{
    comboBox20->clear();
    PriceComboBox->clear();
    const ClientLookup::TierNames named = ClientLookup::tierNames();
    const QString names[] = {named.base.isEmpty() ? tr("Base") : named.base, named.tier1,
                             named.tier2};
    for (int tier = 0; tier < 3; ++tier) {
        if (names[tier].isEmpty())
            continue;
        comboBox20->addItem(names[tier], tier);
        PriceComboBox->addItem(names[tier], tier);
    }
}
