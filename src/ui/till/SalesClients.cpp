#include "Sales.h"

#include "Globals.h"
#include "Utility.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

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
    QSqlQuery q;
    QString base, tier1, tier2;
    if (q.exec(QStringLiteral("SELECT BaseName,Tier1Name,Tier2Name FROM SysInfo")) && q.next()) {
        base = q.value(0).toString();
        tier1 = q.value(1).toString();
        tier2 = q.value(2).toString();
    }
    const QString names[] = {base.isEmpty() ? tr("Base") : base, tier1, tier2};
    for (int tier = 0; tier < 3; ++tier) {
        if (names[tier].isEmpty())
            continue;
        comboBox20->addItem(names[tier], tier);
        PriceComboBox->addItem(names[tier], tier);
    }
}
