/*
 * Carries the item form's contents to the catalogue and brings the outcome back to the list.
 * Creating and saving share one path: fieldsItem checks the fields and builds an Item, VendWrites
 * stores it, and its Result decides what the user sees. Deleting and ranking work on the selected
 * row instead, and recounting takes the code and description from the fields. The list is reloaded
 * after an insert, a delete or a move, while a save or a recount refreshes just the row and fields
 * concerned.
 */
#include "VendTable.h"

#include "Globals.h"
#include "NumberFields.h"
#include "Prompt.h"
#include "QuantityText.h"
#include "Utility.h"
#include "VendCatalogue.h"
#include "VendWrites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QTreeWidgetItem>

#include "HkListView.h"

// Creating, saving, deleting, ranking and recounting items: the fields are
// read here, the writes are VendWrites'.

namespace {

// Each "%1" of the text takes the next value in turn (arg() would fill them
// all with the first); a value's own "%1" stays as it is.
QString fillInTurn(QString text, const QStringList& values)
{
    // Where the next search starts. "Update %1 : Tax1 %1" with Tea and Enabled becomes "Update Tea
    // : Tax1 Enabled". Values left over when no "%1" remains are dropped.
    qsizetype at = 0;
    for (const QString& v : values) {
        at = text.indexOf(QLatin1String("%1"), at);
        if (at < 0)
            break;
        text.replace(at, 2, v);
        // Stepping over the inserted value keeps a "%1" inside it from being taken for a place to
        // fill: after Tea goes in at 7, the search resumes at 10.
        at += v.size();
    }
    return text;
}

// The item in the fields. Whole cash units cut money only: markups and
// quantities keep their fractions. False, after naming the field and putting
// the cursor in it, when a number field holds something that is not a number
// or more than its column and the till's lines can take.
bool fieldsItem(VendTable& ed, const QImage& picture, VendWrites::Item* out)
{
    // Filled locally and copied to the caller at the end, so a refused field leaves *out
    // untouched.
    VendWrites::Item item;
    using NumberFields::markupLimit;
    using NumberFields::quantityLimit;
    // Money is limited to the amount a sold line can take.
    constexpr double moneyLimit = Utility::maxLineAmount;
    // Each entry gives the field, the caption a refusal names it by, the member to fill, whether
    // it is money, and its limit. The caption is read from the form, so the message uses the
    // wording the user sees.
    if (!NumberFields::read(
            &ed, ed.windowTitle(),
            {{ed.CostEdit, ed.textLabel5->text(), &item.cost, true, moneyLimit},
             {ed.MarkupEdit, ed.textLabel6->text(), &item.markup, false, markupLimit},
             {ed.SellEdit, ed.textLabel8->text(), &item.price, true, moneyLimit},
             {ed.Tier1MarkupEdit, ed.textLabel1_6->text(), &item.tier1Markup, false, markupLimit},
             {ed.Tier1SellEdit, ed.textLabel2_3->text(), &item.tier1Price, true, moneyLimit},
             {ed.Tier2MarkupEdit, ed.textLabel1_6_2->text(), &item.tier2Markup, false, markupLimit},
             {ed.Tier2SellEdit, ed.textLabel2_3_2->text(), &item.tier2Price, true, moneyLimit},
             {ed.ReOrderEdit, ed.textLabel10->text(), &item.reOrder, false, quantityLimit},
             {ed.ToQuantityEdit, ed.textLabel2_2->text(), &item.toQuantity, false, quantityLimit},
             {ed.OnOrderEdit, ed.textLabel1_2->text(), &item.onOrder, false, quantityLimit},
             {ed.depositEdit, ed.ReturnableCheckBox->text(), &item.deposit, true, moneyLimit}}))
        return false;
    item.code = ed.CodeEdit->text();
    // The blank a shop without departments shows is stored as no department.
    item.department = ed.DepartmentComboBox->currentText();
    // Trimming serves the test alone; a department that is not blank keeps its spaces.
    if (item.department.trimmed().isEmpty())
        item.department = QLatin1String("");
    item.description = ed.DescriptionEdit->text();
    item.uom = ed.UomEdit->text();
    item.supplier = ed.SupplierComboBox->currentText();
    item.mfcode = ed.MFCodeEdit->text();
    item.tax1 = ed.Tax1CheckBox->isChecked();
    item.tax2 = ed.Tax2CheckBox->isChecked();
    item.returnable = ed.ReturnableCheckBox->isChecked();
    bool ok = false;
    // Text that is not a whole number, such as an empty field or "2.5", counts as 0 and is not
    // refused, unlike the number fields above.
    item.dtr = ed.DTREdit->text().toInt(&ok);
    if (!ok)
        item.dtr = 0;
    item.discount = ed.discountEdit->text();
    item.label = ed.TouchEdit->text();
    // Without a picture the image member stays as a new Item has it.
    if (!picture.isNull())
        item.image = QString::fromLatin1(utils->encodeImage(picture, 32));
    *out = item;
    return true;
}

// The row shown next to a row, hidden rows passed over.
QTreeWidgetItem* neighbour(HkListView* list, QTreeWidgetItem* row, int step)
{
    // The step is -1 for the row above and 1 for the one below; running off either end of the list
    // gives nullptr, which the caller reports as the top or bottom of the ranking.
    for (int i = list->indexOfTopLevelItem(row) + step; i >= 0 && i < list->topLevelItemCount();
         i += step) {
        QTreeWidgetItem* other = list->topLevelItem(i);
        if (!other->isHidden())
            return other;
    }
    return nullptr;
}

} // namespace

void VendTable::newEntry()
{
    const QString caption = tr("New Entry");
    if (DescriptionEdit->text().isEmpty()) {
        Prompt::warning(this, caption, tr("You must specify the Description"));
        return;
    }
    bool autoCode = false;
    if (CodeEdit->text().isEmpty()) {
        QString code;
        // The code must be in its field before fieldsItem runs, since the item's code is read from
        // there.
        if (!VendWrites::nextCode(*utils, category, &code))
            return;
        CodeEdit->setText(code);
        // Remembered for the end: if the code was assigned here, the cursor goes to the
        // description for the next item, otherwise to the code.
        autoCode = true;
    }

    VendWrites::Item item;
    if (!fieldsItem(*this, touchIcon, &item))
        return;
    bool stockOk = true;
    // The opening stock is no part of Item, so it is checked here and handed to insert separately.
    // It is read as a quantity, not as money.
    const double stock = utils->strNum(StockLevelEdit->text(), false, &stockOk);
    if (!stockOk) {
        Prompt::warning(this, windowTitle(),
                        tr("%1 must be a number: \"%2\" is not one")
                            .arg(textLabel9->text(), StockLevelEdit->text()));
        StockLevelEdit->setFocus();
        return;
    }
    // Built while the fields still hold the new item, as they are cleared after the insert.
    const QString info =
        tr("Added %1 Stock Level %2").arg(DescriptionEdit->text(), StockLevelEdit->text());
    QString holder;
    const VendWrites::Result r = VendWrites::insert(*utils, category, item, stock, info, &holder);
    if (r == VendWrites::Result::Taken)
        Prompt::warning(this, caption,
                        tr("The product %1 is already allocated Code %2").arg(holder, item.code));
    // Any result but Done leaves the fields as typed, so the user can correct them and try again.
    if (r != VendWrites::Result::Done)
        return;

    for (QLineEdit* e : {CodeEdit, DescriptionEdit, UomEdit, CostEdit, SellEdit, StockLevelEdit,
                         OnOrderEdit, TouchEdit, MFCodeEdit})
        e->clear();
    // For the next item a tax starts ticked when the shop has given that tax a name.
    Tax1CheckBox->setChecked(!utils->getTax1Name().isEmpty());
    Tax2CheckBox->setChecked(!utils->getTax2Name().isEmpty());
    setPalettes();
    selectTable(category);
    (autoCode ? DescriptionEdit : CodeEdit)->setFocus();
}

void VendTable::updateEntry()
{
    using namespace VendCatalogue;
    const QString caption = tr("Modify Entry");
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        Prompt::warning(this, caption, tr("You must higlight an entry to modify"));
        return;
    }
    if (CodeEdit->text().isEmpty() || DescriptionEdit->text().isEmpty()) {
        Prompt::warning(this, caption, tr("You must specify the Code and Description"));
        return;
    }
    // A field that is refused is named before anything is asked.
    VendWrites::Item item;
    if (!fieldsItem(*this, touchIcon, &item))
        return;
    // The code and description as listed, since the fields may already hold new ones. The former
    // code tells update which stored item is meant, and the log lines name the item by its former
    // description.
    const QString former = row->text(Code);
    const QString formerDescription = row->text(Description);
    if (!Prompt::confirmed(this, caption,
                           tr("Confirm that you will update the highlighted entry\n%1, Code "
                              "%2\nwith the values shown ?")
                               .arg(formerDescription, former))) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }

    // The watched fields that differ from the row, as exact texts.
    QStringList logs;
    // The messages are only marked for translation here and are translated when used. Cost,
    // markups and supplier are not in these tables, so a change to them adds no line to logs.
    const struct
    {
        QString field;
        int column;
        const char* info;
    } texts[] = {
        {CodeEdit->text(), Code, QT_TR_NOOP("Update %1 : Code was %2 now %3")},
        {MFCodeEdit->text(), MFCode, QT_TR_NOOP("Update %1 : MFCode was %2 now %3")},
        {DepartmentComboBox->currentText(), Department,
         QT_TR_NOOP("Update %1 : Department was %2 now %3")},
        {UomEdit->text(), Uom, QT_TR_NOOP("Update %1 : UOM was %2 now %3")},
        {SellEdit->text(), Price, QT_TR_NOOP("Update %1 : Price was %2 now %3")},
        {Tier1SellEdit->text(), Tier1Price, QT_TR_NOOP("Update %1 : Tier1 Price was %2 now %3")},
        {Tier2SellEdit->text(), Tier2Price, QT_TR_NOOP("Update %1 : Tier2 Price was %2 now %3")},
    };
    for (const auto& t : texts) {
        // A difference in writing alone counts as a change: "1.5" against a listed "1.50" is
        // logged.
        if (t.field != row->text(t.column))
            logs << tr(t.info).arg(formerDescription, row->text(t.column), t.field);
    }
    const struct
    {
        QCheckBox* box;
        int column;
        const char* info;
        const char* on;
        const char* off;
    } flags[] = {
        {Tax1CheckBox, Tax1, QT_TR_NOOP("Update %1 : Tax1 %1"), QT_TR_NOOP("Enabled"),
         QT_TR_NOOP("Disabled")},
        {Tax2CheckBox, Tax2, QT_TR_NOOP("Update %1 : Tax2 %1"), QT_TR_NOOP("Enabled"),
         QT_TR_NOOP("Disabled")},
        {ReturnableCheckBox, Returnable, QT_TR_NOOP("Update %1 : Returnable %1"), QT_TR_NOOP("Set"),
         QT_TR_NOOP("Reset")},
    };
    for (const auto& f : flags) {
        const bool on = f.box->isChecked();
        // The list shows these flags as Y or N, so a ticked box against a listed N is logged with
        // its "on" word.
        if (row->text(f.column) != QLatin1String(on ? "Y" : "N"))
            logs << fillInTurn(tr(f.info), {formerDescription, tr(on ? f.on : f.off)});
    }
    const struct
    {
        QString field;
        int column;
        const char* info;
    } values[] = {
        {depositEdit->text(), Deposit, QT_TR_NOOP("Update %1 : Deposit Value was %2 now %3")},
        {discountEdit->text(), VendCatalogue::Discount,
         QT_TR_NOOP("Update %1 : Discount Value was %2 now %3")},
    };
    for (const auto& v : values) {
        if (v.field != row->text(v.column))
            logs << tr(v.info).arg(formerDescription, row->text(v.column), v.field);
    }

    // Tells update whether the code, department or description changed; a new price alone leaves
    // it false.
    const bool rename = item.code != former || item.department != row->text(Department) ||
                        item.description != formerDescription;
    QString holder;
    const VendWrites::Result r =
        VendWrites::update(*utils, category, item, former, rename, logs, &holder);
    if (r == VendWrites::Result::Taken)
        Prompt::warning(this, caption,
                        tr("The product %1 is already allocated Code %2").arg(holder, item.code));
    else if (r == VendWrites::Result::Gone)
        Prompt::warning(this, caption, tr("The item %1 is no longer in the catalogue").arg(former));
    // After a failed save the row and fields stay as they are, with the user's input still in
    // place.
    if (r != VendWrites::Result::Done)
        return;

    // Row and fields show the item as stored, so that the next save compares
    // with what is stored; the list is not reloaded.
    VendCatalogue::Row stored;
    // Looked up by the new code, because the former one no longer finds the item after a change of
    // code. If nothing is found, the row and fields are left alone.
    if (VendCatalogue::listRowOf(category, item.code, &stored) && !stored.isEmpty()) {
        fillRow(row, stored);
        itemSelected(row);
    }
}

void VendTable::deleteEntry()
{
    const QString caption = tr("Delete Entry");
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        Prompt::warning(this, caption, tr("You must higlight an entry to delete"));
        return;
    }
    // Taken from the row, not from the fields, which may have been edited since: what is confirmed
    // is what gets deleted.
    const QString description = row->text(VendCatalogue::Description);
    const QString code = row->text(VendCatalogue::Code);
    if (!Prompt::confirmed(
            this, caption,
            tr("Confirm that you will delete the highlighted entry\n%1, Code %2\nfrom the system?")
                .arg(description, code))) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    if (VendWrites::remove(*utils, category, code, tr("Deleted %1").arg(description)) ==
        VendWrites::Result::Done)
        selectTable(category);
}

namespace {

// Moves an item one visible place by exchanging ranks with its neighbour. The refusal is an
// untranslated text, translated here when there is no row to exchange with.
void moveRow(VendTable* ed, HkListView* list, QTreeWidgetItem* row, int step, const char* refusal,
             const QString& category)
{
    const QString caption = VendTable::tr("Modify Entry");
    if (!row) {
        Prompt::warning(ed, caption, VendTable::tr("You must higlight an entry to modify"));
        return;
    }
    QTreeWidgetItem* other = neighbour(list, row, step);
    if (!other) {
        Prompt::warning(ed, caption, VendTable::tr(refusal));
        return;
    }
    using namespace VendCatalogue;
    // With ranks 4 and 6 and a hidden row of rank 5 between them, only the 4 and the 6 are handed
    // over; the hidden row takes no part.
    if (VendWrites::swapRanks(*utils, row->text(Code), row->text(Rank).toInt(), other->text(Code),
                              other->text(Rank).toInt(),
                              VendTable::tr("Update %1").arg(row->text(Description))) ==
        VendWrites::Result::Done) {
        // The moved item stays current: selectTable finds it by description.
        list->setCurrentItem(row);
        ed->selectTable(category);
    }
}

} // namespace

void VendTable::rankUp()
{
    // Towards the start of the list; moveRow also deals with the case that no row is selected.
    moveRow(this, ListView, selectedRow(), -1,
            QT_TR_NOOP("Selected item is already at top of ranking"), category);
}

void VendTable::rankDown()
{
    moveRow(this, ListView, selectedRow(), 1,
            QT_TR_NOOP("Selected item is already at bottom of ranking"), category);
}

void VendTable::stockLevelFix()
{
    if (!Prompt::confirmed(this, QStringLiteral("Corvane"),
                           tr("Confirm that you wish to update the stock levels based on stock "
                              "receieved and dispensed ?")))
        return;
    double level = 0;
    // If the recount fails, the level shown stays as it was.
    if (!VendWrites::recount(*utils, category, CodeEdit->text(), DescriptionEdit->text(), &level))
        return;
    // Three decimals, as a loaded level shows: a weighed level is no money.
    const QString text = quantityText(*utils, level, 3, false);
    StockLevelEdit->setText(text);
    // The row gets the same text as the field, so the two agree without a reload; with no row
    // selected only the field changes.
    if (QTreeWidgetItem* row = selectedRow())
        row->setText(VendCatalogue::Quantity, text);
}
