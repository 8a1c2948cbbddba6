/*
 * Keeps an item's cost, markups and selling prices in step, the base price first and then the two
 * tiers in each array. expectedPrices works the prices out from the fields, updateSell writes
 * them, and setPalettes colours each price by whether its text matches. forceSell goes the other
 * way, from typed prices back to the cost or the markups. The form's fields and tax boxes hold the
 * shared state, so each step reads them afresh.
 */
#include "VendTable.h"

#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"
#include "VendPrices.h"

#include <QCheckBox>
#include <QLineEdit>

// Money (prices, cost) is read and shown with the money flag; markups are
// multipliers and never are.

void VendTable::expectedPrices(double out[3])
{
    const double cost = utils->strNum(CostEdit->text(), true);
    const VendPrices::Taxes taxes{Tax1CheckBox->isChecked(), Tax2CheckBox->isChecked()};
    const QLineEdit* markups[] = {MarkupEdit, Tier1MarkupEdit, Tier2MarkupEdit};
    for (int tier = 0; tier < 3; ++tier)
        out[tier] =
            VendPrices::sell(*utils, cost, utils->strNum(markups[tier]->text(), false), taxes);
}

void VendTable::updateSell(const QString& text)
{
    // The text is only tested for being empty, so a cleared field leaves the prices alone; the
    // numbers come from the form's fields.
    if (text.isEmpty())
        return;
    double prices[3];
    expectedPrices(prices);
    QLineEdit* fields[] = {SellEdit, Tier1SellEdit, Tier2SellEdit};
    for (int tier = 0; tier < 3; ++tier)
        fields[tier]->setText(utils->numStr(prices[tier], 2, true));
    setPalettes();
}

// Blue: the price follows from cost and markup; red: it was set by hand.
void VendTable::setPalettes()
{
    double prices[3];
    expectedPrices(prices);
    QLineEdit* fields[] = {SellEdit, Tier1SellEdit, Tier2SellEdit};
    for (int tier = 0; tier < 3; ++tier)
        fields[tier]->setPalette(
            fields[tier]->text() == utils->numStr(prices[tier], 2, true) ? bluePal : redPal);
}

void VendTable::forceSell()
{
    QLineEdit* priceFields[] = {SellEdit, Tier1SellEdit, Tier2SellEdit};
    double typed[3];
    for (int tier = 0; tier < 3; ++tier)
        typed[tier] = utils->strNum(priceFields[tier]->text(), true);
    const double cost = utils->strNum(CostEdit->text(), true);
    const double baseMarkup = utils->strNum(MarkupEdit->text(), false);
    const VendPrices::Taxes taxes{Tax1CheckBox->isChecked(), Tax2CheckBox->isChecked()};
    const double d = VendPrices::divisor(*utils, taxes);

    double calculated[3];
    expectedPrices(calculated);
    // Compared as text with two decimals, so a calculated 10.001 agrees with a typed 10.00 and
    // raises no question.
    bool agree = true;
    for (int tier = 0; tier < 3; ++tier)
        agree = agree &&
                utils->numStr(calculated[tier], 2, true) == utils->numStr(typed[tier], 2, true);

    if (checkBox3->isChecked() && !agree) {
        const int answer = Prompt::current()->richMessage(
            this, Prompt::Question, QStringLiteral("Corvane"),
            {tr("<b>Price calculation conflict</b><br><font color=\"red\"><em>Selling at %1 : "
                "Calculated as %2</em></font><br>Would you like to update the <b>Cost</b> or "
                "<b>Markup</b><br>You may also choose to ignore the issue")
                 .arg(utils->numStr(typed[0], 2, true).toHtmlEscaped(),
                      utils->numStr(calculated[0], 2, true).toHtmlEscaped())},
            {tr("&Ignore"), tr("&Cost"), tr("&Markup")}, 0, 0);
        // A division by a markup or a cost of 0 leaves the field as it is.
        double value = 0;
        if (answer == 1) {
            // The base price alone sets the cost: with d at 1, a typed 15 and a markup of 1.5 give
            // a cost of 10.
            if (VendPrices::costFor(typed[0] / d, baseMarkup, &value))
                CostEdit->setText(utils->numStr(value, 2, true));
        } else if (answer == 2 && cost != 0) {
            QLineEdit* markupFields[] = {MarkupEdit, Tier1MarkupEdit, Tier2MarkupEdit};
            // Every tier's markup is worked out from the one cost read before the question.
            for (int tier = 0; tier < 3; ++tier) {
                VendPrices::markupFor(typed[tier] / d, cost, &value);
                markupFields[tier]->setText(utils->numStr(value, tier == 0 ? 4 : 2, false));
            }
        }
    }
    setPalettes();
}

void VendTable::taxableChange()
{
    // Any text that is not empty will do here; the 0 never enters the calculation.
    updateSell(QStringLiteral("0"));
}
