/*
 * Fills the item list, keeps it sorted, loads the picked item into the fields and finds items by
 * what was typed. selectTable() is the centre: it refills the existing row objects from the
 * catalogue, sorts them, restores the selection and ends in itemSelected(), which reads the full
 * record. A filter change goes through selectTable() too, and a search match reaches it by way of
 * the filter. Since rows are reused, a row pointer kept across a refill may stand for another item
 * afterwards. The rank box decides both the order asked of the catalogue and whether the heading
 * can sort.
 */
#include "VendTable.h"

#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Prompt.h"
#include "Utility.h"
#include "VendCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int iconColumn = VendCatalogue::Image;

// A catalogue row. Its touch picture is kept as stored and decoded the first
// time the row is drawn, so a refill decodes only what is shown, and a reused
// row holding the same picture keeps the one already decoded.
class VendListItem : public HkListItem
{
public:
    // Created without a parent, so that selectTable() can fill the row before the list knows of
    // it.
    VendListItem() : HkListItem(nullptr) {}

    void setPicture(const QString& stored, bool present)
    {
        // An unchanged picture returns before the reset below, which is what saves decoding it
        // again after a refill.
        if (present == hasPicture && stored == picture)
            return;
        picture = stored;
        hasPicture = present;
        decoded = false;
        icon = QPixmap();
        emitDataChanged();
    }

    QVariant data(int column, int role) const override
    {
        if (column == iconColumn && role == Qt::DecorationRole) {
            if (!hasPicture)
                return {};
            if (!decoded) {
                const QByteArray text = picture.toLatin1();
                // The picture is shrunk to fit 42 x 42 with its proportions kept: 84 x 42 becomes
                // 42 x 21.
                const QImage img =
                    utils->decodeImage(text.constData(), int(text.size()), QString(), 0, 0);
                if (!img.isNull())
                    icon = QPixmap::fromImage(
                        img.scaled(42, 42, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                // Set even when decoding gave nothing, so a bad picture is tried once and not at
                // every repaint. The cell then shows no icon.
                decoded = true;
            }
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        return HkListItem::data(column, role);
    }

private:
    QString picture;
    bool hasPicture = false;
    // Mutable, as is the icon, because data() is const and fills them on first use.
    mutable bool decoded = false;
    mutable QPixmap icon;
};

// Two decimals. A null or non-numeric value converts to 0 and is shown as such; the same goes for
// quantityText() with its three decimals.
QString moneyText(const QVariant& v)
{
    return utils->numStr(v.toDouble(), 2, true);
}

QString quantityText(const QVariant& v)
{
    return utils->numStr(v.toDouble(), 3, false);
}

} // namespace

QTreeWidgetItem* VendTable::selectedRow() const
{
    const QList<QTreeWidgetItem*> rows = ListView->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

// The row must be a VendListItem, as those made in selectTable() are, because the cast at the end
// is not checked. A column absent from the values gives an empty text, or 0 in the number columns.
void VendTable::fillRow(QTreeWidgetItem* row, const QVariantList& values)
{
    using namespace VendCatalogue;
    // The last column first: a new row sizes its cells once.
    for (int column : {MFCode, Code, Department, Description, Uom, Label, Rank, Tax1, Tax2,
                       Returnable, DTR, Discount})
        row->setText(column, values.value(column).toString());
    for (int column : {Cost, Price, Tier1Price, Tier2Price, Deposit})
        row->setText(column, moneyText(values.value(column)));
    row->setText(Quantity, quantityText(values.value(Quantity)));
    const QVariant image = values.value(Image);
    static_cast<VendListItem*>(row)->setPicture(image.toString(), !image.isNull());
}

// Reads the listing of the given table under the present filter and rank mode. The selection is
// carried over by description; if that is not found, the row object that was current stays current
// with its new contents.
void VendTable::selectTable(QString table)
{
    QTreeWidgetItem* current = ListView->currentItem();
    const QString remembered = current ? current->text(2) : QString();

    const QString filter = comboBox3->currentText();
    std::optional<QString> department;
    if (filter != tr("No Filter"))
        department = filter;
    // The rows are refilled out of the list and put back at once: a row
    // changed in the list tells the view of every cell. The list is taken
    // with the first row read; a read that fails leaves it as it is.
    bool started = false;
    int currentAt = -1;
    bool currentSelected = false;
    QList<QTreeWidgetItem*> rows;
    auto start = [&] {
        if (started)
            return;
        started = true;
        ListView->setUpdatesEnabled(false);
        ListView->blockSignals(true);
        currentAt = current ? ListView->indexOfTopLevelItem(current) : -1;
        currentSelected = current && current->isSelected();
        rows = ListView->invisibleRootItem()->takeChildren();
    };
    QTreeWidgetItem* keep = nullptr;
    int filled = 0;
    const bool read = VendCatalogue::eachListRow(
        table, department, groupBox1->isChecked(), [&](const VendCatalogue::Row& values) {
            start();
            QTreeWidgetItem* row;
            if (filled < rows.size()) {
                row = rows.at(filled);
            } else {
                row = new VendListItem;
                rows.append(row);
            }
            ++filled;
            fillRow(row, values);
            // Compared by description, not by code. Of several rows with the same description, the
            // last one read is kept.
            if (!remembered.isEmpty() && row->text(2) == remembered)
                keep = row;
        });
    if (!read)
        return;
    // Remembered only after a successful read, since itemSelected() and filterChange() use it to
    // say which table the list shows.
    category = table;
    // Does nothing if a row was read. For an empty listing it is what takes the old rows out, so
    // that they can be put back and hidden.
    start();
    ListView->addTopLevelItems(rows);
    // Rows past the new listing stay for a longer one, hidden.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->isHidden() != (i >= filled))
            rows.at(i)->setHidden(i >= filled);
    }

    // Sorting comes before the selection, so that scrollToItem() goes to the row's final place. It
    // moves rows in the list but not in the local rows, so currentAt still finds the same object
    // there.
    sortList();
    if (keep) {
        ListView->setCurrentItem(keep);
        ListView->scrollToItem(keep);
    } else if (currentAt >= 0 && currentAt < filled) {
        // The row in the current place holds what the refill put there.
        QTreeWidgetItem* again = rows.at(currentAt);
        // NoUpdate makes the row current without selecting it; whether it was selected before is
        // restored separately.
        ListView->setCurrentItem(again, 0, QItemSelectionModel::NoUpdate);
        again->setSelected(currentSelected);
    }
    QTreeWidgetItem* shown = ListView->currentItem();
    if (!shown)
        shown = selectedRow();
    ListView->blockSignals(false);
    ListView->setUpdatesEnabled(true);
    // The list's signals were blocked during the refill, so the selection has not reached
    // itemSelected() by itself. A null or unselected row is ignored there.
    itemSelected(shown);
    ListView->viewport()->update();
}

// Keeps the list in its sort order; a result that arrives in that order (as
// the statement's order clause gives it) is left as it is.
void VendTable::sortList()
{
    // Integer ranks come from the statement in the order the rank column
    // sorts them; ties keep the statement's order, as a stable sort would.
    if (groupBox1->isChecked() && sortColumn == 11 && sortOrder == Qt::AscendingOrder) {
        ListView->header()->setSortIndicator(sortColumn, sortOrder);
        return;
    }
    const int count = ListView->topLevelItemCount();
    bool sorted = true;
    QTreeWidgetItem* before = nullptr;
    for (int i = 0; i < count && sorted; ++i) {
        QTreeWidgetItem* row = ListView->topLevelItem(i);
        if (row->isHidden())
            continue;
        // Only visible neighbours are compared, and equal ones count as in order, so ties do not
        // cause a sort.
        if (before) {
            const bool outOfOrder =
                sortOrder == Qt::AscendingOrder ? *row < *before : *before < *row;
            sorted = !outOfOrder;
        }
        before = row;
    }
    // Hidden rows trail the shown ones after a refill; a sort may mix them in.
    if (!sorted)
        ListView->sortItems(sortColumn, sortOrder);
    else
        ListView->header()->setSortIndicator(sortColumn, sortOrder);
}

// Rank mode fixes the list to the rank column, with a header that cannot be clicked; leaving it
// sorts by description and lets the heading work. The rows already held are sorted again, without
// a new read.
void VendTable::rankToggle(bool on)
{
    QHeaderView* header = ListView->header();
    if (on) {
        header->setSectionsClickable(false);
        header->setSortIndicatorShown(false);
        sortColumn = 11;
    } else {
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        sortColumn = 2;
    }
    sortOrder = Qt::AscendingOrder;
    ListView->sortItems(sortColumn, sortOrder);
}

// Only the description heading sorts, and only outside rank mode.
void VendTable::descriptionHeaderClicked(int section)
{
    if (groupBox1->isChecked() || section != 2) {
        // A click may already have moved the header's arrow, so it is put back to the order really
        // in use.
        ListView->header()->setSortIndicator(sortColumn, sortOrder);
        return;
    }
    // Repeated clicks alternate. As rankToggle() leaves the list ascending by description, the
    // first click after it gives descending.
    sortOrder = sortColumn == 2 && sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                   : Qt::AscendingOrder;
    sortColumn = 2;
    ListView->sortItems(sortColumn, sortOrder);
}

// Loads the stored record of a row into the fields, using the row only for its code. Each read
// that fails ends the method there, so the steps after it, including forceSell(), do not run.
void VendTable::itemSelected(QTreeWidgetItem* row)
{
    if (!row || !row->isSelected())
        return;
    ListView->setFocus();

    // The suppliers are read anew before the record is shown, so that the item's supplier is
    // looked up in a current list.
    if (!fillCombo(SupplierComboBox, true, true))
        return;

    const QString code = row->text(0);
    VendCatalogue::Row stored;
    if (!VendCatalogue::itemOf(category, code, &stored))
        return;
    if (!stored.isEmpty()) {
        using namespace VendCatalogue;
        auto text = [&stored](int column) { return stored.value(column).toString(); };
        auto number = [&stored](int column, int prec, bool money) {
            return utils->numStr(stored.value(column).toDouble(), prec, money);
        };
        // These four recalculate prices on every text change. Without the block, updateSell()
        // would run on a mix of the former item's values and the new ones.
        QLineEdit* const recalculating[] = {CostEdit, MarkupEdit, Tier1MarkupEdit, Tier2MarkupEdit};
        for (QLineEdit* e : recalculating)
            e->blockSignals(true);

        CodeEdit->setText(text(ItemCode));
        DescriptionEdit->setText(text(ItemDescription));
        UomEdit->setText(text(ItemUom));
        MarkupEdit->setText(number(ItemMarkUp, 4, false));
        Tier1MarkupEdit->setText(number(ItemTier1Markup, 4, false));
        Tier2MarkupEdit->setText(number(ItemTier2Markup, 4, false));
        CostEdit->setText(number(ItemCost, 2, true));
        StockLevelEdit->setText(number(ItemQuantity, 3, false));
        ReOrderEdit->setText(number(ItemReOrder, 3, false));
        ToQuantityEdit->setText(number(ItemToQuantity, 3, false));
        OnOrderEdit->setText(number(ItemOnOrder, 3, false));
        const QLatin1String yes("Y");
        // A tax box that is disabled stays unchecked even when the item has "Y" stored.
        Tax1CheckBox->setChecked(Tax1CheckBox->isEnabled() && text(ItemTax1) == yes);
        Tax2CheckBox->setChecked(Tax2CheckBox->isEnabled() && text(ItemTax2) == yes);
        ReturnableCheckBox->setChecked(text(ItemReturnable) == yes);
        // setChecked() does not raise clicked, so depositEnabled() is not called and the field is
        // switched here.
        depositEdit->setEnabled(ReturnableCheckBox->isChecked());
        depositEdit->setText(number(ItemDeposit, 2, true));
        DTREdit->setText(text(ItemDTR));
        discountEdit->setText(text(ItemDiscount));
        MFCodeEdit->setText(text(ItemMFCode));
        SellEdit->setText(number(ItemPrice, 2, true));
        Tier1SellEdit->setText(number(ItemTier1Price, 2, true));
        Tier2SellEdit->setText(number(ItemTier2Price, 2, true));
        for (QComboBox* box : {DepartmentComboBox, SupplierComboBox}) {
            // A stored name that is not in the box gives -1 and leaves the box's choice as it is.
            const int at =
                box->findText(text(box == DepartmentComboBox ? ItemDepartment : ItemSupplier));
            if (at >= 0)
                box->setCurrentIndex(at);
        }

        for (QLineEdit* e : recalculating)
            e->blockSignals(false);
    }

    VendCatalogue::Row touch;
    if (!VendCatalogue::touchOf(code, &touch))
        return;
    if (!touch.isEmpty()) {
        TouchEdit->setText(touch.value(0).toString());
        const QByteArray picture = touch.value(1).toString().toLatin1();
        touchIcon = utils->decodeImage(picture.constData(), int(picture.size()), QString(), 0, 0);
    } else {
        // An item without a touch entry must clear both, or the former item's label and picture
        // would stay in the form.
        TouchEdit->clear();
        touchIcon = QImage();
    }
    showTouchIcon();

    // Last, once cost, markups and prices are all in their fields.
    forceSell();
}

// The picture is dropped first because the new listing may leave no item selected; if one is,
// itemSelected() loads its picture again. The department field follows the filter, except for "No
// Filter". The text serves only for that: selectTable() reads the filter from comboBox3, which
// must already be set.
void VendTable::filterChange(const QString& text)
{
    touchIcon = QImage();
    showTouchIcon();
    if (text != tr("No Filter")) {
        const int at = DepartmentComboBox->findText(text);
        if (at >= 0)
            DepartmentComboBox->setCurrentIndex(at);
    }
    selectTable(category);
}

void VendTable::takeMatch(QTreeWidgetItem* row)
{
    ListView->setCurrentItem(row);
    row->setSelected(true);
    ListView->scrollToItem(row);
    // Read before filterChange(), whose refill may put another item into this row object.
    const QString department = row->text(1);
    const int at = comboBox3->findText(department);
    if (at >= 0)
        comboBox3->setCurrentIndex(at);
    filterChange(department);
}

// Searches the rows now listed, not the catalogue, so the filter limits what can be found. The
// focused field picks the column, and description is used when the focus is elsewhere. An exact
// match is tried first; only a description search goes on to a partial one.
void VendTable::searchEntry()
{
    QWidget* focus = focusWidget();
    int column = 2;
    QString wanted = DescriptionEdit->text();
    QString caption;
    QString noMatch;
    if (focus == CodeEdit) {
        column = 0;
        wanted = CodeEdit->text();
        caption = tr("Search By Code");
        noMatch = tr("<b></b>No entry with code <b>%1</b> located");
    } else if (focus == MFCodeEdit) {
        column = 18;
        wanted = MFCodeEdit->text();
        caption = tr("Search By MFCode");
        noMatch = tr("<b></b>No entry with MFCode <b>%1</b> located");
    } else if (focus == DepartmentComboBox) {
        column = 1;
        wanted = DepartmentComboBox->currentText();
        caption = tr("Search By Department");
        noMatch = tr("<b></b>No entry with Department <b>%1</b> located");
    }

    // Rows hidden after a shorter refill hold a former listing: not searched.
    auto find = [this, column](auto matches) -> QTreeWidgetItem* {
        for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = ListView->topLevelItem(i);
            if (!row->isHidden() && matches(row->text(column)))
                return row;
        }
        return nullptr;
    };

    if (QTreeWidgetItem* row = find([&wanted](const QString& t) { return t == wanted; })) {
        takeMatch(row);
        return;
    }
    if (column != 2) {
        // The typed text goes into rich text, so it is escaped; a "<" in it would otherwise be
        // taken as markup.
        Prompt::warning(this, caption, Prompt::Rich{noMatch.arg(wanted.toHtmlEscaped())});
        return;
    }
    const QString byDescription = tr("Search By Description");
    // Takes the first visible row containing the text in any case: "cola" finds "Diet Cola".
    QTreeWidgetItem* close =
        find([&wanted](const QString& t) { return t.contains(wanted, Qt::CaseInsensitive); });
    if (!close) {
        Prompt::warning(this, byDescription,
                        Prompt::Rich{tr("<b></b>No entry matching <b>%1</b> found")
                                         .arg(DescriptionEdit->text().toHtmlEscaped())});
        return;
    }
    // Copied before takeMatch(), because the refill it starts can change the row's text and the
    // message would name another item.
    const QString found = close->text(2);
    takeMatch(close);
    Prompt::information(this, byDescription,
                        Prompt::Rich{tr("<b></b>The exact match of <b>%1</b> was not found.<p>The "
                                        "closest match <b>%2</b> has been choosen")
                                         .arg(wanted.toHtmlEscaped(), found.toHtmlEscaped())});
}
