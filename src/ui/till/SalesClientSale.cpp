#include "Sales.h"

#include "ClientTerms.h"
#include "Globals.h"
#include "Palettes.h"
#include "Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

// What taking a client into the sale shows: the price tier and the greeting.

int Sales::priceTier() const
{
    return tierOf(PriceComboBox);
}

int Sales::tierOf(const QComboBox* box)
{
    return box->currentData().toInt();
}

bool Sales::selectTier(QComboBox* box, int tier)
{
    const int entry = box->findData(tier);
    if (entry < 0)
        return false;
    box->setCurrentIndex(entry);
    return true;
}

void Sales::colourPriceTier(int tier)
{
    const Palettes palettes = Palettes::current();
    if (tier == 1)
        PriceComboBox->setPalette(palettes.pinkPal);
    else if (tier == 2)
        PriceComboBox->setPalette(palettes.redPal);
    else
        PriceComboBox->setPalette(QApplication::palette());
}

int Sales::bandEntry(const QString& band) const
{
    for (int i = 0; !band.isEmpty() && i < discountComboBox->count(); ++i) {
        if (discountComboBox->itemText(i).startsWith(band))
            return i;
    }
    return 0;
}

// A sale without a client takes the cash account's tier and band: nothing
// of the last client's terms stays.
void Sales::showCashTerms()
{
    const int cash = utils->getCashAccountNumber();
    if (cash != cashTermsAccount) {
        ClientTerms terms;
        // A failed read is tried again at the next customer.
        if (ClientTerms::read(cash, &terms))
            cashTermsAccount = cash;
        cashTier = terms.tier;
        cashBand = terms.band;
    }
    selectTier(comboBox20, cashTier);
    if (!selectTier(PriceComboBox, cashTier))
        PriceComboBox->setCurrentIndex(0);
    colourPriceTier(priceTier());
    discountComboBox->setCurrentIndex(bandEntry(cashBand));
    Discount = cashBand;
}

// The cashier's choice of tier: the item in the editor is priced again.
void Sales::vendPriceTierChanged(int index)
{
    colourPriceTier(PriceComboBox->itemData(index).toInt());
    if (!validated)
        return;
    validated = false;
    ItemComboBox->setFocus();
    itemReturnPressed();
}

// The administrator's own work greets nobody.
void Sales::welcomeClient()
{
    QString name = NameComboBox->currentText();
    if (name.contains(QLatin1String("CASH")))
        name = tr("You");
    if (utils->getLogin() == QLatin1String("Admin"))
        return;
    invoicedItemLabel->setText(
        QStringLiteral("<center>") + utils->getCompanyName().toHtmlEscaped() + QLatin1Char(' ') +
        tr("Welcomes") + QLatin1Char(' ') + name.toHtmlEscaped() + QStringLiteral("</center>"));
    utils->poleDisplay(tr("Welcome"), name);
}
