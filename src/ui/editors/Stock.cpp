/*
 * Collects received stock as lines in a list and hands them to StockReceiving in one go. A text in
 * the item box goes through itemSelected(), which searches, fills the box and loads one item into
 * the fields; addItem() checks the numbers and the resulting stock level and turns the fields into
 * a row. removeItem() puts a row back into the fields, and ok() converts the rows for
 * R::process(). Until then the lines exist just as row texts. The validated flag, onHand and
 * codeLabel describe the loaded item and have to change together.
 */
#include "Stock.h"

#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "NumberFields.h"
#include "Palettes.h"
#include "Prompt.h"
#include "QuantityText.h"
#include "StockReceiving.h"
#include "Suppliers.h"
#include "Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace R = StockReceiving;

bool Stock::lad = false;

Stock::Stock(bool adj, bool view, QWidget* parent, const char* name)
    : StockGui(parent, name, false, {})
{
    const Palettes pal = Palettes::current();
    pushButton1->setPalette(pal.lightGreenPal);
    pushButton2->setPalette(pal.redPal);
    // Prices are hidden before anything can fail.
    showRights(adj, view);
    // What is typed stays as typed: no completion from the entries; a
    // typed change leaves no item loaded.
    ItemComboBox->setCompleter(nullptr);
    // textEdited fires for the user's typing but not for text set by code, so filling the box
    // during a load does not reset the flag.
    connect(ItemComboBox->lineEdit(), &QLineEdit::textEdited, this, [this] { validated = false; });

    QStringList companies;
    if (!Suppliers::companies(&companies)) {
        // The set-up ends here: the price adjustment is not offered ticked.
        checkBox2->setChecked(false);
        return;
    }
    SupplierComboBox->addItems(companies);

    validated = false;
    QuantityEdit->setText(QStringLiteral("1"));
    ItemComboBox->clear();
    // Keys reach the box, which hands them to its line edit.
    ItemComboBox->installEventFilter(this);
    ItemComboBox->lineEdit()->installEventFilter(this);
    lastItem.clear();
}

Stock::~Stock() = default;

void Stock::showRights(bool adj, bool view)
{
    // With `view` alone, cost and price are visible but read-only and the markup stays hidden;
    // `adj` shows all three and opens them for editing.
    pricesShown = adj || view;
    // The casts give the braced list one common element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(costEdit), static_cast<QWidget*>(textLabel1_3),
                       static_cast<QWidget*>(priceEdit), static_cast<QWidget*>(textLabel3_2)})
        w->setVisible(pricesShown);
    markUpEdit->setVisible(adj);
    textLabel2_2->setVisible(adj);
    for (QLineEdit* e : {costEdit, markUpEdit, priceEdit})
        e->setReadOnly(!adj);
    checkBox2->setVisible(adj);
    checkBox2->setEnabled(adj);
    // Without the right the box is hidden and unticked, so ok() passes false for the price
    // adjustment.
    checkBox2->setChecked(adj);
    // Hiding a column keeps its texts: the lines still carry cost, price and markup to ok() for a
    // user who can't see them.
    listView1->setColumnHidden(Price, !pricesShown);
    listView1->setColumnHidden(Cost, !pricesShown);
    listView1->setColumnHidden(Markup, !adj);
}

// Return in the item box: a typed text is taken first (the entry equal to
// it made current), then the Return itself.
bool Stock::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == ItemComboBox || watched == ItemComboBox->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QString text = ItemComboBox->currentText();
            if (!text.isEmpty()) {
                // Typing leaves the box's current index on the earlier entry. Making the equal
                // entry current lets itemSelected() load it without a search.
                const int equal =
                    ItemComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (equal >= 0)
                    ItemComboBox->setCurrentIndex(equal);
                itemSelected(text);
            }
            itemReturnPressed();
            // The key is consumed here, so the box does not hand the same Return on to its line
            // edit and run this twice.
            return true;
        }
    }
    return StockGui::eventFilter(watched, event);
}

void Stock::moveOn()
{
    // Cleared so that the itemReturnPressed() call following in the same key press does not match
    // again.
    lastItem.clear();
    QuantityEdit->setFocus();
    QuantityEdit->selectAll();
}

void Stock::itemReturnPressed()
{
    // Moves to the quantity when the load left the same text in the box. Typing the exact
    // description "MILK" moves on at once; typing a code puts the description in the box, which
    // differs from lastItem, so the cursor stays.
    if (ItemComboBox->currentText().toUpper() == lastItem)
        moveOn();
}

// A typed text other than the current entry is searched: by exact code or
// description, else as part of a description. Then the current entry is
// loaded.
void Stock::itemSelected(const QString& item)
{
    // The argument is just recorded for itemReturnPressed(); the lookup below works from the box
    // itself.
    lastItem = item;
    // Both sides are compared in upper case, so "milk" typed over the current entry "MILK" starts
    // no search.
    const QString typed = ItemComboBox->currentText().toUpper();
    const int current = ItemComboBox->currentIndex();
    const QString listed = current >= 0 ? ItemComboBox->itemText(current).toUpper() : QString();
    bool moveOnNow = false;

    if (typed != listed) {
        QList<R::Hit> hits;
        if (!R::exact(typed, &hits))
            return;
        if (!hits.isEmpty())
            lad = hits.first().code == typed || hits.first().description == typed;
        else if (!R::partial(typed, &hits))
            return;
        // The box and Codes are emptied and filled together: entry i of the box belongs to
        // Codes[i], and if they got out of step the wrong item would be loaded.
        ItemComboBox->clear();
        Codes.clear();
        for (const R::Hit& hit : hits) {
            ItemComboBox->addItem(hit.description);
            Codes << hit.code;
        }
        if (hits.isEmpty())
            ItemComboBox->clearEditText();
        else
            ItemComboBox->setCurrentIndex(0);
    } else {
        // Taking the flag also resets it, so one exact search gives one move to the quantity.
        moveOnNow = lad;
        lad = false;
    }

    const int index = ItemComboBox->currentIndex();
    // An empty box has index -1, which yields an empty code instead of a read outside the list.
    const QString code = index >= 0 && index < Codes.size() ? Codes.at(index) : QString();
    R::Item found;
    if (!R::item(code, &found))
        return;
    unitsLabel->setText(found.uom);
    // The quantity on order is offered, so a delivery that arrives in full needs no typing.
    QuantityEdit->setText(utils->numStr(found.onOrder, R::quantityDecimals, false));
    priceEdit->setText(utils->numStr(found.price, R::moneyDecimals, true));
    markUpEdit->setText(utils->numStr(found.markup, R::markupDecimals, false));
    costEdit->setText(utils->numStr(found.cost, R::moneyDecimals, true));
    // addItem() builds the new stock level on this figure, as it stood when the item was loaded.
    onHand = found.quantity;
    onHandLabel->setText(quantityText(*utils, found.quantity, 2, false));
    codeLabel->setText(code);
    selectSupplier(found.supplier);
    // Set after the fields are filled: a failed lookup returns earlier, and a typed text then
    // stays unvalidated for addItem() to refuse.
    validated = true;

    // Comes after the quantity is set, because setText() would drop the selection moveOn() makes.
    if (moveOnNow)
        moveOn();
}

void Stock::selectSupplier(const QString& name)
{
    // A supplier that is not in the list leaves the present choice unchanged.
    const int i = SupplierComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        SupplierComboBox->setCurrentIndex(i);
}

void Stock::selectRow(QTreeWidgetItem* row)
{
    listView1->setCurrentItem(row);
    row->setSelected(true);
    listView1->scrollToItem(row);
}

void Stock::addItem()
{
    if (ItemComboBox->currentText().isEmpty()) {
        Prompt::warning(this, tr("Receive Stock"), tr("No valid items to receive."));
        return;
    }
    if (!validated) {
        Prompt::warning(this, tr("Corvane - Receive Stock"),
                        tr("You have not validated this item\nYou can not receive unknown "
                           "stock\n\n"));
        return;
    }
    // Every number as the catalogue editor takes it: a line keeps only
    // texts that read back as what was typed.
    double quantity = 0, cost = 0, markup = 0, price = 0;
    if (!NumberFields::read(
            this, tr("Corvane - Receive Stock"),
            {{QuantityEdit, textLabel2->text(), &quantity, false, NumberFields::quantityLimit},
             {costEdit, textLabel1_3->text(), &cost, true, Utility::maxLineAmount},
             {markUpEdit, textLabel2_2->text(), &markup, false, NumberFields::markupLimit},
             {priceEdit, textLabel3_2->text(), &price, true, Utility::maxLineAmount}}))
        return;
    // An adjustment may be zero or negative: -3 passes with the box ticked and is refused without
    // it.
    if (quantity <= 0 && !adjustCheckBox->isChecked()) {
        Prompt::warning(this, tr("Corvane - Receive Stock"),
                        tr("Check your quantity, zero or negative values are not accepted.\n"));
        return;
    }
    // The stock the item would have: on hand, the lines listed, this one.
    double level = onHand + Utility::roundQuantity(quantity);
    for (int i = 0; i < listView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* listed = listView1->topLevelItem(i);
        // Lines are matched by code, since the description need not tell two items apart.
        if (listed->text(Code) == codeLabel->text())
            level += Utility::roundQuantity(utils->strNum(listed->text(Qty), false));
    }
    const QString refusal = R::levelRefusal(ItemComboBox->currentText(), codeLabel->text(), level);
    // An empty text means the level is accepted. After a refusal the item is still loaded, so
    // lowering the quantity and adding again is enough.
    if (!refusal.isEmpty()) {
        Prompt::warning(this, tr("Corvane - Receive Stock"),
                        refusal + QStringLiteral("\n\n") +
                            tr("The line was not added: take the quantity down."));
        QuantityEdit->setFocus();
        return;
    }

    // Reset after the last check. The next line needs an item loaded anew, even if it is the same
    // one.
    validated = false;
    QTreeWidgetItem* current = listView1->currentItem();
    // The new row goes below the current one and then becomes current, so lines added in a row
    // stay in the order of entry.
    QTreeWidgetItem* row =
        current ? new HkListItem(listView1, current) : new HkListItem(listView1, nullptr);
    row->setText(Qty, QuantityEdit->text());
    row->setText(Uom, unitsLabel->text());
    row->setText(Item, ItemComboBox->currentText());
    row->setText(Supplier, SupplierComboBox->currentText());
    row->setText(Adjustment,
                 adjustCheckBox->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    row->setText(Price, priceEdit->text());
    row->setText(Markup, markUpEdit->text());
    row->setText(Cost, costEdit->text());
    row->setText(Code, codeLabel->text());
    selectRow(row);

    ItemComboBox->clear();
    QuantityEdit->setText(QStringLiteral("1"));
    adjustCheckBox->setChecked(false);
    priceEdit->clear();
    markUpEdit->clear();
    costEdit->clear();
    codeLabel->clear();
    ItemComboBox->setFocus();
    showTotals();
}

// The current line goes back into the editor with its own item loaded.
void Stock::removeItem()
{
    QTreeWidgetItem* row = listView1->currentItem();
    if (!row) {
        Prompt::warning(this, tr("Receive Stock"), tr("The received stock list is empty"));
        return;
    }
    QuantityEdit->setText(row->text(Qty));
    unitsLabel->setText(row->text(Uom));
    ItemComboBox->clear();
    ItemComboBox->addItem(row->text(Item));
    // One entry with its own code makes the box text equal the current entry, so itemSelected()
    // loads by code and does not search the description.
    Codes = QStringList{row->text(Code)};
    itemSelected(row->text(Item));
    adjustCheckBox->setChecked(row->text(Adjustment) == QLatin1String("Y"));
    // Written after itemSelected(), which has just filled these fields from the catalogue; the
    // other way round, prices changed for this line would be lost.
    priceEdit->setText(row->text(Price));
    markUpEdit->setText(row->text(Markup));
    costEdit->setText(row->text(Cost));
    codeLabel->setText(row->text(Code));
    selectSupplier(row->text(Supplier));

    // Looked up before the delete, while the row still has a place in the list.
    QTreeWidgetItem* above = listView1->itemAbove(row);
    delete row;
    // The row above becomes current; if the first row was removed, the new first one does. Null
    // means the list is now empty.
    QTreeWidgetItem* next = above ? above : listView1->topLevelItem(0);
    if (next)
        selectRow(next);
    else
        itemSelected(QString());
    showTotals();
}

// The sums of the quantity, cost and price columns, unweighted.
void Stock::showTotals()
{
    double items = 0;
    double cost = 0;
    double price = 0;
    // Lines of 3 at cost 2.00 and 5 at cost 1.50 show 8 items and a total cost of 3.50, not 13.50.
    for (int i = 0; i < listView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = listView1->topLevelItem(i);
        items += utils->strNum(row->text(Qty), false);
        cost += utils->strNum(row->text(Cost), true);
        price += utils->strNum(row->text(Price), true);
    }
    const QString count = quantityText(*utils, items, 2, false);
    // Without the right to see prices the line gives just the count, since the totals would reveal
    // them.
    infoLabel->setText(
        pricesShown ? tr("%1 Items : Total cost %2 : price %3")
                          .arg(count, utils->numStr(cost, 2, true), utils->numStr(price, 2, true))
                    : tr("%1 Items").arg(count));
}

void Stock::ok()
{
    const int rows = listView1->topLevelItemCount();
    if (rows == 0) {
        Prompt::warning(this, tr("Receive Stock"), tr("The received stock list is empty"));
        return;
    }
    QList<R::Line> lines;
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem* row = listView1->topLevelItem(i);
        R::Line line;
        // The second argument marks money: true for price and cost, false for quantity and markup,
        // matching how addItem() had them checked.
        line.quantity = utils->strNum(row->text(Qty), false);
        line.uom = row->text(Uom);
        line.description = row->text(Item);
        line.supplier = row->text(Supplier);
        line.adjustment = row->text(Adjustment) == QLatin1String("Y");
        line.price = utils->strNum(row->text(Price), true);
        line.markup = utils->strNum(row->text(Markup), false);
        line.cost = utils->strNum(row->text(Cost), true);
        line.code = row->text(Code);
        // The typed texts travel beside the numbers, so R::process() gets both forms of price,
        // markup and cost.
        line.priceText = row->text(Price);
        line.markupText = row->text(Markup);
        line.costText = row->text(Cost);
        lines << line;
    }
    // After a failure the lines stay for another try.
    if (R::process(textEdit1->toPlainText(), lines, checkBox2->isChecked()))
        accept();
}

void Stock::cancel()
{
    // Listed lines alone count as unprocessed: an item still in the fields is dropped without a
    // question.
    if (listView1->topLevelItemCount() > 0) {
        const int answer = Prompt::current()->message(
            this, Prompt::Warning, tr("Corvane - Receive Stock"),
            tr("You have not processed this stock\nDo you want to abandon receiving stock ?"),
            {tr("Yes"), tr("No")}, 0, 1);
        // Answer 0 is the first button, Yes; any other answer keeps the dialog and its lines.
        if (answer != 0)
            return;
    }
    reject();
}
