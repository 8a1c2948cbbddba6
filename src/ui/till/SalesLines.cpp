#include "Sales.h"

#include "Config.h"
#include "Db.h"
#include "Env.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Prompt.h"
#include "Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

QString Sales::productBanner()
{
    return tr("Corvane Ver %1").arg(QLatin1String(RELEASE));
}

// A new line goes directly after the current one, or first when there is
// no current line. Cells show every line of a text.
QTreeWidgetItem* Sales::newSaleRow()
{
    QTreeWidgetItem* current = VendListView->currentItem();
    if (current)
        return new HkListItem(VendListView, current);
    return new HkListItem(VendListView);
}

void Sales::showLine(QTreeWidgetItem* row)
{
    VendListView->setCurrentItem(row);
    VendListView->scrollToItem(row);
}

// The sale's total: the account's pending invoice, the listed lines and,
// when prices exclude tax, the taxes of both; less the cash rounding.
void Sales::showRunningTotal()
{
    double pendingTax1 = 0, pendingTax2 = 0;
    const double pendingNet = checkPending(&pendingTax1, &pendingTax2);

    double sum = 0, taxed1 = 0, taxed2 = 0;
    for (int i = 0; i < VendListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = VendListView->topLevelItem(i);
        const double amount = utils->strNum(row->text(LineField::Price), true);
        sum += amount;
        if (row->text(LineField::Tax1) == QLatin1String("Y"))
            taxed1 += amount;
        if (row->text(LineField::Tax2) == QLatin1String("Y"))
            taxed2 += amount;
    }
    double total = pendingNet + sum;
    if (utils->getTaxMode() == Utility::Exclusive)
        total += pendingTax1 + utils->calcTax(taxed1, utils->getTax1()) + pendingTax2 +
                 utils->calcTax(taxed2, utils->getTax2());
    const double rounding = utils->getRounding(&total);
    TotalLCD->setText(utils->numStr(total - rounding, 2, true));
}

// Adds the line in the item editor to the sale, with its deposit line.
void Sales::vendAddItem()
{
    // A refused field: its name in the message, the cursor back in it.
    auto refuseEditor = [this](QLineEdit* field, const QString& text) {
        Prompt::warning(this, tr("Sales"), text);
        field->setFocus();
        field->selectAll();
    };
    const QString quantityText = QuantityEdit->text();
    double quantity = 0;
    if (!utils->quantityOf(quantityText, &quantity))
        return refuseEditor(QuantityEdit,
                            tr("The quantity \"%1\" is not a number.").arg(quantityText));
    if (quantity < 0) {
        Prompt::warning(this, tr("Sales"), tr("You can not sell negative quantities !"));
        return;
    }
    if (quantity > Utility::maxQuantity)
        return refuseEditor(
            QuantityEdit, tr("The quantity %1 is larger than a line can hold.").arg(quantityText));
    if (QuantityEdit->hasFocus() && utils->strNum(PriceEdit->text(), true) == 0 && !depositMode()) {
        PriceEdit->setFocus();
        PriceEdit->selectAll();
        return;
    }
    bool discountOk = true;
    const double discountTyped = utils->strNum(LessEdit->text(), false, &discountOk);
    if (!discountOk || discountTyped < 0 || discountTyped > 100)
        return refuseEditor(LessEdit, tr("The discount must be from 0 to 100 %."));
    if (TypeComboBox->count() == 0) {
        Prompt::warning(this, tr("Sales"),
                        tr("You have no sales privlages at all\nand my not sell anything"));
        return;
    }
    if (noteCategory()) {
        addEditorContents();
        return;
    }
    const QString description = ItemComboBox->currentText();
    if (description.isEmpty()) {
        Prompt::warning(this, tr("Sales"), tr("No valid items to vend."));
        return;
    }
    if (!validated && (addComposition(description) || compWildCard))
        return;
    if (!validated) {
        if (!AllowUnValidated) {
            Prompt::warning(this, tr("Corvane - Sales"), tr("You have not validated this item"));
            return;
        }
        const int answer = Prompt::current()->message(
            this, Prompt::Warning, tr("Corvane - Sales"),
            tr("You have not validated this item\nDo you want to process it anyway ?\n\n"),
            {tr("Yes"), tr("No")}, 0, 1);
        if (answer != 0)
            return;
        itemCost = 0;
        itemCode.clear();
        Department.clear();
    }
    if (settings->readBoolEntry(QStringLiteral("/Global/StrictStock")) && !depositMode() &&
        !stockLevelLabel->isHidden()) {
        const double stock = utils->strNum(stockLevelLabel->text(), false);
        if (stock < quantity) {
            Prompt::warning(this, tr("Error"),
                            stock > 0 ? tr("Not enought items in stock to make this sale.")
                                      : tr("Item out of stock.\nSale not possible"));
            return;
        }
    }

    const double deposit = utils->strNum(Deposit, true);
    double price = utils->strNum(PriceEdit->text(), true);
    const double discount = discountTyped;
    if (price != 0)
        price = price - price * discount / 100;
    if (depositMode())
        price = price - deposit;
    if (quantity == 0 && (price != 0 || deposit != 0))
        return refuseEditor(QuantityEdit, tr("The quantity can not be 0 on a priced line."));
    // Whole cents, half away from zero, of the exact product: 163.88 x 0.125
    // is 20.49.
    const double amount = Utility::roundCents(price * quantity);
    const double depositAmount = Utility::roundCents(deposit * quantity);
    // Refused before anything is written: the columns could not keep it.
    double saleTotal = amount + (depositMode() ? 0 : depositAmount);
    for (int i = 0; i < VendListView->topLevelItemCount(); ++i)
        saleTotal += utils->strNum(VendListView->topLevelItem(i)->text(LineField::Price), true);
    if (!(std::abs(amount) <= Utility::maxLineAmount) || std::abs(price) > Utility::maxLineAmount ||
        std::abs(depositAmount) > Utility::maxLineAmount ||
        std::abs(quantity * itemCost) > Utility::maxLineAmount ||
        std::abs(saleTotal * (1 + utils->getTax1() + utils->getTax2())) > Utility::maxTotal)
        return refuseEditor(PriceEdit, tr("The amount %1 is larger than the till can record.")
                                           .arg(utils->numStr(amount, 2, true)));
    const QString amountText = utils->numStr(amount, 2, true);

    QTreeWidgetItem* row = newSaleRow();
    row->setText(LineField::Quantity, quantityText);
    row->setText(LineField::Description,
                 depositMode() ? tr("RET:%1").arg(description) : description);

    QString shown = QStringLiteral("<html>");
    if (quantity != 1)
        shown += quantityText + QStringLiteral("&nbsp;");
    if (deposit != 0 && price < 0)
        shown += tr("RET:");
    shown += description.toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;") + amountText;
    if (deposit != 0 && price >= 0)
        shown += QStringLiteral(" + (") + tr("Dep:") + utils->numStr(depositAmount, 2, true) +
                 QLatin1Char(')');
    invoicedItemLabel->setText(shown + QStringLiteral("</html>"));

    utils->poleDisplay(quantity == 1 ? description : quantityText + QLatin1Char(' ') + description,
                       amountText);

    if (!validated)
        utils->logAction(QStringLiteral("Unvalidated Item"),
                         QStringLiteral("%1 %2 %3 @ %4")
                             .arg(quantityText, unitOfMeasure, description, amountText),
                         QString(), '2');
    validated = false;

    const QString when = Db::dateTimeText(Env::current()->now());
    const QString tax1 = tax1_tb->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    const QString tax2 = tax2_tb->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    row->setText(LineField::Discount, LessEdit->text());
    row->setText(LineField::Price, amountText);
    row->setText(LineField::Category, lineCategory());
    row->setText(LineField::Code, itemCode);
    row->setText(LineField::UnitOfMeasure, unitOfMeasure);
    row->setText(LineField::MyDate, when);
    row->setText(LineField::Tax1, tax1);
    row->setText(LineField::Tax2, tax2);
    row->setText(LineField::SerialNo, SNEdit->text());
    row->setText(LineField::SP, SalesGuiPersonEdit->text());
    row->setText(LineField::Department, Department);
    row->setText(LineField::Cost, utils->numStr(Utility::roundCents(quantity * itemCost), 2, true));
    row->setText(LineField::Returnable, returnable ? QStringLiteral("Y") : QStringLiteral("N"));
    row->setText(LineField::DTR, DTR);
    row->setText(LineField::Deposit, Deposit);
    row->setText(LineField::UnitPrice, QString::number(Utility::roundDecimals(price, 4), 'f', 4));

    if (!depositMode() && deposit != 0) {
        VendListView->setCurrentItem(row);
        QTreeWidgetItem* depositRow = newSaleRow();
        // Undiscounted, taxed as its item, dated and signed as its item.
        for (int field :
             {LineField::Quantity, LineField::MyDate, LineField::Tax1, LineField::Tax2,
              LineField::SerialNo, LineField::SP, LineField::Department, LineField::DTR})
            depositRow->setText(field, row->text(field));
        depositRow->setText(LineField::Description, tr("DEP:%1").arg(description));
        depositRow->setText(LineField::Price, utils->numStr(depositAmount, 2, true));
        depositRow->setText(LineField::UnitPrice, QString::number(deposit, 'f', 4));
        depositRow->setText(LineField::Cost, QStringLiteral("0"));
        depositRow->setText(LineField::Returnable, QStringLiteral("N"));
        depositRow->setText(LineField::Deposit, QStringLiteral("0"));
        row = depositRow;
    }

    showRunningTotal();
    showLine(row);
    utils->logAction(QStringLiteral("Invoice Item"),
                     QStringLiteral("%1 x %2").arg(row->text(LineField::Quantity),
                                                   row->text(LineField::Description)),
                     QString(), '0');

    // Ready for the next item; salesperson, taxes and the item's own
    // values stay.
    ItemComboBox->clear();
    ItemComboBox->clearEditText();
    Codes.clear();
    QuantityEdit->setText(QStringLiteral("1"));
    QtyLabel->setText(QStringLiteral("1"));
    PriceEdit->clear();
    TotalEdit->clear();
    SNEdit->clear();
    codeLabel->clear();
    LessEdit->clear();
    depositLabel->clear();
    stockLevelLabel->clear();
    Deposit.clear();
    depositCheckBox->setChecked(false);
    ItemComboBox->setFocus();
}

// Takes the current line back into the item editor; its deposit line goes
// with it.
void Sales::vendRemoveItem()
{
    QTreeWidgetItem* row = VendListView->currentItem();
    if (!row) {
        Prompt::warning(this, tr("Sales"), tr("The invoice is empty"));
        return;
    }
    const QString category = row->text(LineField::Category);
    if (category == QLatin1String("Notes") || category == QLatin1String("Remarks")) {
        removeIntoEditor();
        return;
    }
    if (row->text(LineField::Description).startsWith(tr("DEP:"))) {
        if (QTreeWidgetItem* item = VendListView->itemAbove(row)) {
            delete row;
            row = item;
        }
    }

    // The category of the line; one the list does not offer is a stock line.
    int index = 0;
    for (int i = 0; i < TypeComboBox->count(); ++i) {
        if (storedCategory(TypeComboBox->itemText(i)) == row->text(LineField::Category)) {
            index = i;
            break;
        }
    }
    TypeComboBox->setCurrentIndex(index);
    categoryChanged(index);

    validated = false;
    const QString quantityText = row->text(LineField::Quantity);
    const double quantity = utils->strNum(quantityText, false);
    const double discount = utils->strNum(row->text(LineField::Discount), false);
    const QString retPrefix = tr("RET:");
    const bool returned = row->text(LineField::Description).startsWith(retPrefix);
    const QString description = returned ? row->text(LineField::Description).mid(retPrefix.size())
                                         : row->text(LineField::Description);
    {
        // The program fills the item field: no clean-up of the editor.
        const QSignalBlocker quiet(tw);
        ItemComboBox->clear();
        ItemComboBox->clearEditText();
        Codes.clear();
        // The unit price the line was made from, for an item the catalogue
        // no longer has; the amount itself when it cannot be worked back.
        if (quantity != 0 && discount < 100) {
            const double deposit =
                returned ? utils->strNum(row->text(LineField::Deposit), true) : 0;
            const double kept = row->text(LineField::UnitPrice).toDouble();
            const double unit =
                (kept != 0 ? kept : utils->strNum(row->text(LineField::Price), true) / quantity) +
                deposit;
            PriceEdit->setText(utils->numStr(unit / (1 - discount / 100), 2, true));
        } else {
            PriceEdit->setText(row->text(LineField::Price));
        }
        LessEdit->setText(row->text(LineField::Discount));
        depositCheckBox->setChecked(returned);
        Codes << row->text(LineField::Code);
        ItemComboBox->addItem(description);
        ItemComboBox->setCurrentIndex(0);
    }
    itemSelected(description);

    QuantityEdit->setText(quantityText);
    QtyLabel->setText(quantityText);
    itemCode = row->text(LineField::Code);
    codeLabel->setText(itemCode);
    unitOfMeasure = row->text(LineField::UnitOfMeasure);
    uomLabel->setText(unitOfMeasure);
    tax1_tb->setChecked(row->text(LineField::Tax1) == QLatin1String("Y"));
    tax2_tb->setChecked(row->text(LineField::Tax2) == QLatin1String("Y"));
    SNEdit->setText(row->text(LineField::SerialNo));
    SalesGuiPersonEdit->setText(row->text(LineField::SP));
    Department = row->text(LineField::Department);
    itemCost = quantity != 0 ? utils->strNum(row->text(LineField::Cost), true) / quantity : 0;
    returnable = row->text(LineField::Returnable) == QLatin1String("Y");
    DTR = row->text(LineField::DTR);
    Deposit = row->text(LineField::Deposit);

    invoicedItemLabel->setText(productBanner());
    if (utils->strNum(Deposit, true) != 0) {
        QTreeWidgetItem* below = VendListView->itemBelow(row);
        if (below && below->text(LineField::Description).startsWith(tr("DEP:")))
            delete below;
    }

    QTreeWidgetItem* above = VendListView->itemAbove(row);
    delete row;
    QTreeWidgetItem* next = above ? above : VendListView->topLevelItem(0);
    if (next) {
        showLine(next);
        invoicedItemLabel->clear();
        utils->poleDisplay(QString(), QString());
    }

    // The listed lines alone; the next addition shows the full total again.
    double sum = 0;
    for (int i = 0; i < VendListView->topLevelItemCount(); ++i)
        sum += utils->strNum(VendListView->topLevelItem(i)->text(LineField::Price), true);
    const double rounding = utils->getRounding(&sum);
    TotalLCD->setText(utils->numStr(sum - rounding, 2, true));
    utils->poleDisplay(QString(), utils->numStr(sum - rounding, 2, true));
}
