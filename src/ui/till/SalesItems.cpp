#include "Sales.h"

#include "FormHelpers.h"
#include "Globals.h"
#include "HkListView.h"
#include "ItemLookup.h"
#include "Payment.h"
#include "Prompt.h"
#include "QuantityText.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextEdit>

namespace {

const char* const categoryNames[] = {"Inventory", "Remarks", "Pvt. Notes"};

} // namespace

QString Sales::lineCategory() const
{
    return storedCategory(TypeComboBox->currentText());
}

QString Sales::storedCategory(const QString& shown) const
{
    if (categories.contains(shown))
        return categories.value(shown);
    // Until the language loader has filled the table, the form's captions.
    for (const char* name : categoryNames) {
        if (shown == SalesGui::tr(name))
            return QLatin1String(name);
    }
    return QString();
}

bool Sales::noteCategory() const
{
    const QString category = lineCategory();
    return category == QLatin1String("Remarks") || category == QLatin1String("Pvt. Notes");
}

// Returns of deposit items: only returnable items are found, at no price.
bool Sales::depositMode() const
{
    return depositCheckBox->isChecked();
}

QString Sales::currentCode() const
{
    const int i = ItemComboBox->currentIndex();
    return i >= 0 && i < Codes.size() ? Codes.at(i) : QString();
}

// The band discount comes written with a point whatever the language; the
// discount field holds it in the language's form.
QString Sales::bandDiscount(const QString& allowedBands) const
{
    // Without the Discount right the band box is off, and a band chosen
    // before the right was taken counts as none.
    const QString band = discountAllowed ? discountComboBox->currentText() : QString();
    const char cur = band.isEmpty() ? 'N' : band.at(0).toLatin1();
    QString value = utils->getDiscountValue(priceTier(), cur, allowedBands);
    return value.replace(QLatin1Char('.'), utils->getLocale().decimalPoint());
}

// Fills the editor from a catalogue row (all empty or 0 when there is none).
// A row chosen from the drop-down always shows its deposit and ignores a
// price taken from a barcode.
void Sales::loadItem(const ItemLookup::Row& row, bool chosen)
{
    const double price = row.price;
    const bool itemReturnable = row.returnable;
    const double deposit = row.deposit;

    itemCode = row.code;
    codeLabel->setText(itemCode);
    if (chosen || itemReturnable || deposit != 0)
        depositLabel->setText(utils->numStr(deposit, 2, true));
    else
        depositLabel->clear();
    if (chosen || !barPrice)
        PriceEdit->setText(utils->numStr(depositMode() ? 0 : price, 2, true));
    unitOfMeasure = row.unit;
    uomLabel->setText(unitOfMeasure);
    tax1_tb->setChecked(row.tax1);
    tax2_tb->setChecked(row.tax2);

    const double stock = row.quantity;
    stockLevelLabel->setText(quantityText(*utils, qMax(stock, 0.0), 2, false));
    const bool controlled = row.toQuantity > 0;
    stockLevelLabel->setVisible(controlled);
    StockLabel->setVisible(controlled);
    if (controlled)
        form::setColours(stockLevelLabel, QColor(255, 255, 255),
                         stock > row.reOrder ? QColor(0, 0, 255) : QColor(255, 0, 0));

    Department = row.department;
    itemCost = row.cost;
    returnable = itemReturnable;
    DTR = row.dtr;
    Deposit = utils->numStr(returnable ? deposit : 0, 2, true);
    LessEdit->setText(bandDiscount(row.discountBands));
    vendItemChanged(QStringLiteral("0"));
}

// Return in the item field: a code, a description or an in-store barcode.
void Sales::itemReturnPressed()
{
    const QString typed = tw->text().toUpper();
    if (typed.isEmpty()) {
        // A Return on an empty field only clears the barcode marks.
        if (!noteCategory())
            barPrice = barQuantity = false;
        return;
    }
    // The cash account's balance only moves when a sale or refund is
    // issued, which empties the list: checked for a sale's first line. On a
    // cash account shared by tills, each pays out its own refunds.
    const int account = utils->getAccountNumber();
    if (VendListView->topLevelItemCount() == 0 && account == utils->getCashAccountNumber() &&
        Payment::balance(account) < 0) {
        Prompt::warning(this, tr("Error"),
                        tr("Refund process not yet completed\nPlease Process in Receipt page."));
        return;
    }
    if (noteCategory())
        return;

    barPrice = false;
    barQuantity = false;
    const int current = ItemComboBox->currentIndex();
    const QString listed = current >= 0 ? ItemComboBox->itemText(current).toUpper() : QString();

    if (compWildCard && addComposition(typed))
        return;

    if (typed == listed && validated && currentCode() == itemCode) {
        if (qtyCheck) {
            QuantityEdit->setFocus();
            QuantityEdit->selectAll();
        } else {
            vendAddItem();
        }
        return;
    }

    bool autoAdd = false;
    bool offered = false;
    ItemLookup::Row row;
    if (typed != listed) {
        ItemLookup::Search found;
        if (!ItemLookup::search(typed, priceTier(), depositMode(), &found))
            return lookupFailed();
        row = found.row;
        autoAdd = found.autoAdd;
        if (found.embedded == ItemLookup::Search::Embedded::Weight) {
            QuantityEdit->setText(utils->numStr(found.embeddedValue, 3, false));
            barQuantity = true;
        } else if (found.embedded == ItemLookup::Search::Embedded::Price) {
            PriceEdit->setText(utils->numStr(found.embeddedValue, 2, true));
            barPrice = true;
        }

        // A "%" or "_" the cashier typed matches descriptions by pattern:
        // the hits are offered to choose from, none is taken on its own, and
        // the typed text stays (a free-text line, unless one is chosen).
        offered = !found.found && !found.hits.isEmpty() && isPattern(typed);

        // The hits replace the list; the clean-up of the item field stays out.
        const QSignalBlocker quiet(tw);
        ItemComboBox->clear();
        ItemComboBox->clearEditText();
        Codes.clear();
        for (const ItemLookup::Hit& hit : found.hits) {
            ItemComboBox->addItem(hit.description.toUpper());
            Codes << hit.code;
        }
        if (offered) {
            ItemComboBox->setCurrentIndex(-1);
            ItemComboBox->setEditText(typed);
        }
    }
    if (offered) {
        forgetItem();
        ItemComboBox->showPopup();
        return;
    }

    // The row the search read, when it is the current hit's.
    if ((!row.found || row.code != currentCode()) &&
        !ItemLookup::row(priceTier(), currentCode(), depositMode(), &row))
        return lookupFailed();
    if (!row.found && (addComposition(typed) || compWildCard))
        return;
    loadItem(row, false);
    validated = !itemCode.isEmpty();

    if (!validated) {
        QApplication::beep();
        if (typed.toUInt() != 0)
            Prompt::warning(this, tr("Error"), tr("Inventory item not found"));
        forgetItem();
    }

    if (autoAdd) {
        if (qtyCheck) {
            QuantityEdit->setFocus();
            QuantityEdit->selectAll();
        } else {
            vendAddItem();
        }
    }
}

// A scanner beeps as it sends the code: the till's own beep and the line
// above the sale say that nothing was added, and the code stays selected,
// for the next scan to replace it. A box would take the next scan's keys.
void Sales::lookupFailed()
{
    if (!databaseDown)
        return;
    QApplication::beep();
    invoicedItemLabel->setText(tr("Not added: the database cannot be reached"));
    ItemComboBox->setFocus();
    tw->selectAll();
}

void Sales::forgetItem()
{
    validated = false;
    itemCode.clear();
    Department.clear();
    itemCost = 0;
    tax1_tb->setChecked(tax1_tb->isEnabled());
    tax2_tb->setChecked(tax2_tb->isEnabled());
}

bool Sales::isPattern(const QString& text)
{
    return ItemLookup::isPattern(text);
}

// A hit chosen from the drop-down: loaded, never added.
void Sales::itemSelected(const QString&)
{
    if (compWildCard || noteCategory())
        return;
    ItemLookup::Row row;
    if (!ItemLookup::row(priceTier(), currentCode(), depositMode(), &row) || !row.found)
        return;
    loadItem(row, true);
    validated = true;
}

// The line total from price, discount, deposit and quantity, or the unit
// price from a total the cashier types.
void Sales::vendItemChanged(const QString& text)
{
    if (text.isEmpty())
        return;
    const double deposit = utils->strNum(Deposit, true);
    const double disc = utils->strNum(LessEdit->text(), false);
    const double quan = utils->strNum(QuantityEdit->text(), false);
    const double price = utils->strNum(PriceEdit->text(), true);
    QtyLabel->setText(QuantityEdit->text());

    if (TotalEdit->hasFocus()) {
        // The unit price that gives back the typed total once discounted.
        if (quan != 0 && disc < 100) {
            const double total = utils->strNum(TotalEdit->text(), true);
            PriceEdit->setText(utils->numStr(total / quan / (1 - disc / 100), 2, true));
        }
        return;
    }
    // Rounded as the line will be: its amount and its deposit each to cents.
    TotalEdit->setText(utils->numStr(Utility::roundCents((price - price * disc / 100) * quan) +
                                         Utility::roundCents(deposit * quan),
                                     2, true));
}

// The editor for a stock line (index 0) or a note line.
void Sales::categoryChanged(int index)
{
    layOutEditor(index, true);
}

void Sales::layOutEditor(int index, bool readTaxes)
{
    auto setShown = [](const QList<QWidget*>& widgets, bool shown) {
        for (QWidget* w : widgets)
            w->setVisible(shown);
    };
    if (index == 0) {
        setShown({StockLabel, stockLevelLabel, NotesEdit}, false);
        setShown({ItemLabel, ItemComboBox}, true);
        ItemComboBox->clear();
        ItemComboBox->clearEditText();
        Codes.clear();
        setShown({SNLabel, SNEdit, QuantityLabel, QuantityEdit, LessLabel, LessEdit}, true);
        LessEdit->setText(QStringLiteral("0"));
        setShown({TextLabel16, TextLabel12, TotalEdit, PriceLabel, PriceEdit, CodeLabel, codeLabel,
                  tax1_tb, tax2_tb},
                 true);
        // Read afresh: a tax named on another till shows at the next sale.
        // A failed read counts as two unused taxes.
        if (readTaxes || !taxNamesHeld) {
            const ItemLookup::TaxNames taxes = ItemLookup::taxNames();
            heldTax1 = taxes.tax1;
            heldTax2 = taxes.tax2;
            taxNamesHeld = true;
        }
        if (heldTax1.isEmpty())
            tax1_tb->hide();
        if (heldTax2.isEmpty())
            tax2_tb->hide();
        LessEdit->clear();
        return;
    }

    QPalette notes = QApplication::palette();
    if (index == 2) {
        notes.setColor(QPalette::Text, Qt::white);
        notes.setColor(QPalette::Base, Qt::blue);
        statBar->showMessage(tr("Notes DO NOT appear on the Invoice"));
        QApplication::beep();
    }
    NotesEdit->setPalette(notes);
    NotesEdit->show();
    setShown({StockLabel, stockLevelLabel, ItemLabel, ItemComboBox, SNLabel, SNEdit, QuantityLabel,
              QuantityEdit, LessLabel, LessEdit, TextLabel16, TextLabel12, TotalEdit, PriceLabel,
              PriceEdit, CodeLabel, codeLabel, tax1_tb, tax2_tb},
             false);
    LessEdit->clear();
}

// An edit of the item field by the cashier forgets the previous item; a
// barcode's weight or price stays.
void Sales::itemCleanup(const QString& text)
{
    if (!ItemComboBox->hasFocus() && !tw->hasFocus())
        return;
    depositLabel->clear();
    Deposit.clear();
    SNEdit->clear();
    if (!barQuantity && text.isEmpty())
        QuantityEdit->setText(QStringLiteral("1"));
    if (!barPrice)
        PriceEdit->clear();
    TotalEdit->clear();
    codeLabel->clear();
    stockLevelLabel->clear();
    tax1_tb->setChecked(tax1_tb->isEnabled());
    tax2_tb->setChecked(tax2_tb->isEnabled());
    validated = false;
}

void Sales::scannerDetect()
{
    qDebug("scanner");
    ItemComboBox->setFocus();
}
