/*
 * Moves items between the till's item editor and the sale, and draws the sale in the list on
 * screen. The sale object holds the lines; the list is a copy of it that showSale redraws, with
 * row i standing for line i. vendAddItem checks the editor, prices the item, adds its lines and
 * clears the editor for the next one, while vendRemoveItem takes a line apart and fills the editor
 * from it. Notes leave both paths early for addEditorContents and removeIntoEditor. Positions are
 * read from the list's current row, so a change to the sale has to be followed by showSale before
 * the next position is asked for.
 */
#include "Sales.h"

#include "Config.h"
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

QString Sales::productBanner()
{
    return tr("Corvane Ver %1").arg(QLatin1String(RELEASE));
}

// A new line goes directly after the current one, or first when there is
// no current line.
int Sales::newLineIndex() const
{
    return currentLine() + 1;
}

// The row number is also the line's index in the sale, as showSale keeps one row per line in the
// same order. The -1 for no current row is what newLineIndex turns into 0.
int Sales::currentLine() const
{
    QTreeWidgetItem* current = VendListView->currentItem();
    return current ? VendListView->indexOfTopLevelItem(current) : -1;
}

namespace {

// A line's deposit as the list keeps it: none on a note, "0" on a line
// without a returnable container.
QString depositText(const SaleLine& line)
{
    if (line.isNote())
        return QString();
    if (line.returnable != QLatin1String("Y"))
        return QStringLiteral("0");
    // vendRemoveItem puts this text into Deposit, and vendAddItem reads it back with strNum, so
    // the format must stay one that strNum can read.
    return utils->numStr(line.deposit, 2, true);
}

} // namespace

// The rows there are take the lines in order; a row unchanged stays as it
// is. Cells show every line of a text.
void Sales::showSale(int current)
{
    using F = LineField;
    // Surplus rows go from the end, so the rows left keep their numbers. takeTopLevelItem hands
    // the row over to the caller, which is why it is deleted here.
    while (VendListView->topLevelItemCount() > sale.count())
        delete VendListView->takeTopLevelItem(VendListView->topLevelItemCount() - 1);
    for (int i = 0; i < sale.count(); ++i) {
        const SaleLine& line = sale.at(i);
        QTreeWidgetItem* row = VendListView->topLevelItem(i);
        // A row is missing only once i has reached the number of rows, so row i - 1 is then the
        // last one and the new row follows it.
        if (!row)
            row = new HkListItem(VendListView, i > 0 ? VendListView->topLevelItem(i - 1) : nullptr);
        const bool note = line.isNote();
        row->setText(F::Quantity, line.quantityText);
        row->setText(F::Description, line.description);
        row->setText(F::Discount, line.discountText);
        row->setText(F::Price, utils->numStr(line.price, 2, true));
        row->setText(F::Category, line.category);
        row->setText(F::Code, line.code);
        row->setText(F::UnitOfMeasure, line.unitOfMeasure);
        row->setText(F::MyDate, line.myDate);
        row->setText(F::Tax1, line.tax1);
        row->setText(F::Tax2, line.tax2);
        row->setText(F::SerialNo, line.serialNo);
        row->setText(F::SP, line.sp);
        row->setText(F::Department, line.department);
        row->setText(F::Cost,
                     line.depositLine ? QStringLiteral("0") : utils->numStr(line.cost, 2, true));
        row->setText(F::Returnable, line.returnable);
        row->setText(F::DTR, note ? QString() : QString::number(line.dtr));
        row->setText(F::Deposit, depositText(line));
        // Kept in the C form, whatever the language.
        row->setText(F::UnitPrice, note ? QString() : QString::number(line.unitPrice, 'f', 4));
    }
    // An index outside the sale selects nothing. vendRemoveItem relies on this when it passes 0
    // after taking out the last line.
    if (current >= 0 && current < sale.count())
        showLine(VendListView->topLevelItem(current));
    fitColumns();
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
    // checkPending runs first, as the argument, and writes the pending invoice's total alone to
    // the same display; the full total set here then replaces it. It also updates the pending
    // marker and the status bar.
    TotalLCD->setText(utils->numStr(sale.total(checkPending()), 2, true));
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
    // With the cursor still in the quantity and no price typed, the first call only moves on to
    // the price. A second call from there goes through, so an item can still be sold at 0. In
    // deposit mode a zero price does not stop the line.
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
    // A note takes its text from the note editor, so none of the item checks below apply to it.
    if (noteCategory()) {
        addEditorContents();
        return;
    }
    const QString description = ItemComboBox->currentText();
    if (description.isEmpty()) {
        Prompt::warning(this, tr("Sales"), tr("No valid items to vend."));
        return;
    }
    // Tried only for an item not yet validated. compWildCard is read after addComposition has
    // returned false, so the order of the two matters.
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
        // Answer 0 is the first button, Yes.
        if (answer != 0)
            return;
        // These three are not reset after a line is added, so without this the unvalidated item
        // would carry the cost, code and department of the one before it.
        itemCost = 0;
        itemCode.clear();
        Department.clear();
    }
    if (settings->readBoolEntry(QStringLiteral("/Global/StrictStock")) && !depositMode() &&
        !stockLevelLabel->isHidden()) {
        const double stock = utils->strNum(stockLevelLabel->text(), false);
        // Selling exactly what is left is allowed: with 3 in stock a quantity of 3 passes and 4 is
        // refused.
        if (stock < quantity) {
            Prompt::warning(this, tr("Error"),
                            stock > 0 ? tr("Not enought items in stock to make this sale.")
                                      : tr("Item out of stock.\nSale not possible"));
            return;
        }
    }

    SaleItem item;
    item.quantityText = quantityText;
    item.quantity = quantity;
    item.discountText = LessEdit->text();
    item.discount = discountTyped;
    item.price = utils->strNum(PriceEdit->text(), true);
    item.deposit = utils->strNum(Deposit, true);
    item.unitCost = itemCost;
    item.description = description;
    item.category = lineCategory();
    item.code = itemCode;
    item.unitOfMeasure = unitOfMeasure;
    item.tax1 = tax1_tb->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    item.tax2 = tax2_tb->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    item.serialNo = SNEdit->text();
    item.sp = SalesGuiPersonEdit->text();
    item.department = Department;
    item.returnable = returnable;
    item.dtr = DTR.toInt();
    item.returning = depositMode();
    // The prefixes must be the same translated texts that vendRemoveItem looks for, since it tells
    // returned lines and deposit lines by how their description starts.
    Sale::Priced priced = Sale::price(item, tr("RET:"), tr("DEP:"));
    const double price = priced.unit;
    const double amount = priced.amount;
    const double deposit = item.deposit;
    const double depositAmount = priced.depositAmount;
    // A quantity of 0 passes only when both the unit price and the deposit are 0.
    if (quantity == 0 && (price != 0 || deposit != 0))
        return refuseEditor(QuantityEdit, tr("The quantity can not be 0 on a priced line."));
    // Refused before anything is written: the columns could not keep it.
    if (!sale.fits(priced, itemCost))
        return refuseEditor(PriceEdit, tr("The amount %1 is larger than the till can record.")
                                           .arg(utils->numStr(amount, 2, true)));
    const QString amountText = utils->numStr(amount, 2, true);

    QString shown = QStringLiteral("<html>");
    if (quantity != 1)
        shown += quantityText.toHtmlEscaped() + QStringLiteral("&nbsp;");
    if (deposit != 0 && price < 0)
        shown += tr("RET:");
    // The label is given HTML, so typed text is escaped; a "<" in a description would otherwise be
    // read as markup. The pole display below gets the plain text.
    shown += description.toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;") + amountText;
    if (deposit != 0 && price >= 0)
        shown += QStringLiteral(" + (") + tr("Dep:") + utils->numStr(depositAmount, 2, true) +
                 QLatin1Char(')');
    invoicedItemLabel->setText(shown + QStringLiteral("</html>"));

    utils->poleDisplay(quantity == 1 ? description : quantityText + QLatin1Char(' ') + description,
                       amountText);

    // The flag must be read here, before it is reset below, or each item would be logged as
    // unvalidated.
    if (!validated)
        utils->logAction(QStringLiteral("Unvalidated Item"),
                         QStringLiteral("%1 %2 %3 @ %4")
                             .arg(quantityText, unitOfMeasure, description, amountText),
                         QString(), '2');
    validated = false;

    priced.item.myDate = Sale::timeStamp();
    // The item and its deposit line carry one and the same time.
    priced.deposit.myDate = priced.item.myDate;
    // newLineIndex has to be read before the list is redrawn. The index that add returns becomes
    // the current row, so the next item goes in right below it.
    const int last = sale.add(priced, newLineIndex());
    const SaleLine& added = sale.at(last);

    showSale(last);
    showRunningTotal();
    utils->logAction(QStringLiteral("Invoice Item"),
                     QStringLiteral("%1 x %2").arg(added.quantityText, added.description),
                     QString(), '0');

    // Ready for the next item; salesperson, taxes and the item's own
    // values stay.
    ItemComboBox->clear();
    ItemComboBox->clearEditText();
    // Codes is emptied together with the item list, as the two are filled side by side.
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
    int index = currentLine();
    if (index < 0) {
        Prompt::warning(this, tr("Sales"), tr("The invoice is empty"));
        return;
    }
    // More than the current line may go: removeIntoEditor takes the whole block of adjacent notes
    // of that category.
    if (sale.at(index).isNote()) {
        removeIntoEditor();
        return;
    }
    if (sale.at(index).description.startsWith(tr("DEP:")) && index > 0) {
        sale.remove(index);
        --index;
    }
    const SaleLine line = sale.at(index);

    // The category of the line; one the list does not offer is a stock line.
    int category = 0;
    for (int i = 0; i < TypeComboBox->count(); ++i) {
        if (storedCategory(TypeComboBox->itemText(i)) == line.category) {
            category = i;
            break;
        }
    }
    TypeComboBox->setCurrentIndex(category);
    // Called directly because setCurrentIndex signals no change when the category is already the
    // selected one.
    categoryChanged(category);

    validated = false;
    const QString retPrefix = tr("RET:");
    const bool returned = line.description.startsWith(retPrefix);
    // The prefix comes off because Sale::price is handed it again when the item is added back.
    const QString description =
        returned ? line.description.mid(retPrefix.size()) : line.description;
    {
        // The program fills the item field: no clean-up of the editor.
        const QSignalBlocker quiet(tw);
        ItemComboBox->clear();
        ItemComboBox->clearEditText();
        Codes.clear();
        // The unit price the line was made from, for an item the catalogue
        // no longer has; the amount itself when it cannot be worked back.
        if (line.quantity != 0 && line.discount < 100) {
            // The deposit is added back for a returned line only: a unit price of -0.25 with a
            // deposit of 0.25 gives an item price of 0.
            const double deposit = returned ? line.deposit : 0;
            const double kept = line.unitPrice;
            const double unit = (kept != 0 ? kept : line.price / line.quantity) + deposit;
            // Undoes the discount: a unit price of 9.00 at 10 % goes back as 9.00 / 0.9 = 10.00.
            // With no unit price kept, an amount of 18.00 for 2 gives the same 9.00 to start from.
            // The test above keeps both divisions away from zero.
            PriceEdit->setText(utils->numStr(unit / (1 - line.discount / 100), 2, true));
        } else {
            PriceEdit->setText(utils->numStr(line.price, 2, true));
        }
        LessEdit->setText(line.discountText);
        depositCheckBox->setChecked(returned);
        Codes << line.code;
        ItemComboBox->addItem(description);
        ItemComboBox->setCurrentIndex(0);
    }
    // Comes before the assignments below, so that the line's own values have the last word over
    // anything it fills in.
    itemSelected(description);

    QuantityEdit->setText(line.quantityText);
    QtyLabel->setText(line.quantityText);
    itemCode = line.code;
    codeLabel->setText(itemCode);
    unitOfMeasure = line.unitOfMeasure;
    uomLabel->setText(unitOfMeasure);
    tax1_tb->setChecked(line.tax1 == QLatin1String("Y"));
    tax2_tb->setChecked(line.tax2 == QLatin1String("Y"));
    SNEdit->setText(line.serialNo);
    SalesGuiPersonEdit->setText(line.sp);
    Department = line.department;
    // The line holds the cost of its whole quantity, the editor that of one unit: 12.00 for 3 goes
    // back as 4.00.
    itemCost = line.quantity != 0 ? line.cost / line.quantity : 0;
    returnable = line.returnable == QLatin1String("Y");
    DTR = QString::number(line.dtr);
    Deposit = depositText(line);

    invoicedItemLabel->setText(productBanner());
    // The deposit line stands directly below its item and is removed first, while index still
    // points at the item. If it was the selected line it has already gone, and the description
    // test keeps the next item from being taken instead.
    if (utils->strNum(Deposit, true) != 0 && index + 1 < sale.count() &&
        sale.at(index + 1).description.startsWith(tr("DEP:")))
        sale.remove(index + 1);

    sale.remove(index);
    // The line above becomes current, or the one that moves up when the first line was removed:
    // from index 2 it is 1, from index 0 it stays 0.
    const int next = index > 0 ? index - 1 : 0;
    showSale(next);
    // The banner set above stays only when the sale is now empty.
    if (next < sale.count()) {
        invoicedItemLabel->clear();
        utils->poleDisplay(QString(), QString());
    }

    // What F8 charges now, on the pole too.
    showRunningTotal();
    // Reads the total from the display, so showRunningTotal has to come first.
    utils->poleDisplay(QString(), TotalLCD->text());
}
