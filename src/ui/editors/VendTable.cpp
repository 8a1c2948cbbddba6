/*
 * Prepares and resets an item form with its prices, taxes, supplier, department and touch icon.
 * init colours the buttons, names the tax columns and builds the price palettes, then calls clear
 * and finally filterChange. clear puts the fields back to their defaults and refills the combo
 * boxes from VendCatalogue, stopping at the first read that fails. The picture is held in
 * touchIcon, and showTouchIcon must follow each change to it so that the button agrees.
 */
#include "VendTable.h"

#include "FormHelpers.h"
#include "Globals.h"
#include "HkListView.h"
#include "Palettes.h"
#include "PictureChoice.h"
#include "Prompt.h"
#include "Utility.h"
#include "VendCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The white-on-colour palette of a price field.
QPalette priceFieldPalette(const QColor& colour)
{
    QPalette pal(colour, Qt::white);
    // Line edits paint their background with Base and their content with Text, so both are set
    // explicitly instead of being left to what the constructor derives.
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Text, Qt::white);
    return pal;
}

// A tax without a name is not in use, so its box is disabled.
void takeTaxName(QCheckBox* box, const QString& name)
{
    box->setText(form::labelText(name));
    box->setEnabled(!name.isEmpty());
}

} // namespace

void VendTable::init()
{
    const Palettes palettes = Palettes::current();
    ClearButton->setPalette(palettes.redPal);
    DeleteButton->setPalette(palettes.redPal);
    NewButton->setPalette(palettes.greenPal);
    UpdateButton->setPalette(palettes.yellowPal);
    SearchButton->setPalette(palettes.bluePal);

    const QString names[] = {utils->getTax1Name(), utils->getTax2Name()};
    takeTaxName(Tax1CheckBox, names[0]);
    takeTaxName(Tax2CheckBox, names[1]);
    QHeaderView* header = ListView->header();
    for (int i = 0; i < 2; ++i) {
        // The two taxes occupy list columns 12 and 13. One without a name is reduced to zero width
        // rather than removed, so the column numbers stay valid.
        ListView->headerItem()->setText(12 + i, names[i]);
        if (names[i].isEmpty()) {
            // The minimum applies to the whole header, not just to this column.
            header->setMinimumSectionSize(0);
            header->resizeSection(12 + i, 0);
        }
    }

    sortColumn = 11;
    sortOrder = Qt::AscendingOrder;
    ListView->sortItems(sortColumn, sortOrder);
    ListView->header()->setSortIndicatorShown(false);
    for (int column : {4, 5, 6, 7, 8, 15})
        ListView->setColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);

    // Must come before clear, which puts bluePal on SellEdit.
    bluePal = priceFieldPalette(Qt::blue);
    redPal = priceFieldPalette(Qt::red);

    // clear has to run before filterChange, because it fills DepartmentComboBox and selects the
    // entry passed on below.
    clear();
    category = QStringLiteral("Inventory");
    filterChange(DepartmentComboBox->currentText());
}

// Resets the fields to a new item's defaults; the filter, the list and the
// returnable, deposit, renewal and discount fields stay as they are.
void VendTable::clear()
{
    touchIcon = QImage();
    showTouchIcon();

    CodeEdit->clear();
    DepartmentComboBox->clear();
    DescriptionEdit->clear();
    UomEdit->clear();
    CostEdit->clear();

    // Each markup shown recomputes the prices from the empty cost.
    auto markupText = [](int tier) {
        return utils->numStr(utils->getMarkupValue(tier).toDouble(), 2, false);
    };
    MarkupEdit->setText(markupText(0));
    // Each sell field is emptied after its markup is set, so that no recomputed price is left in
    // it.
    SellEdit->clear();
    Tier1MarkupEdit->setText(markupText(1));
    Tier1SellEdit->clear();
    Tier2MarkupEdit->setText(markupText(2));
    Tier2SellEdit->clear();

    StockLevelEdit->clear();
    ReOrderEdit->clear();
    ToQuantityEdit->clear();
    OnOrderEdit->clear();
    toolButton2->setIcon(QIcon());
    TouchEdit->clear();

    const QString names[] = {utils->getTax1Name(), utils->getTax2Name()};
    QCheckBox* boxes[] = {Tax1CheckBox, Tax2CheckBox};
    for (int i = 0; i < 2; ++i) {
        takeTaxName(boxes[i], names[i]);
        // A new item starts with every named tax switched on.
        boxes[i]->setChecked(!names[i].isEmpty());
    }

    // If the read fails, everything below keeps its state, including the department filter.
    if (!fillCombo(SupplierComboBox, true, false))
        return;
    // An empty table yields a single blank entry, so index 0 exists.
    if (SupplierComboBox->count() == 0)
        SupplierComboBox->addItem(QStringLiteral(" "));
    SupplierComboBox->setCurrentIndex(0);

    MFCodeEdit->clear();

    if (!fillCombo(DepartmentComboBox, false, false))
        return;
    if (DepartmentComboBox->count() == 0)
        DepartmentComboBox->addItem(QStringLiteral(" "));
    // The new item starts in the department being filtered on. findText gives -1 for a text that
    // is not a department, and qMax turns that into 0, the first entry.
    DepartmentComboBox->setCurrentIndex(
        qMax(0, DepartmentComboBox->findText(comboBox3->currentText())));

    SellEdit->setPalette(bluePal);

    // Remembered before comboBox3 is emptied, so the same choice can be looked up again.
    const QString filter = comboBox3->currentText();
    QStringList byName;
    if (!VendCatalogue::departmentNames(true, &byName))
        return;
    comboBox3->clear();
    comboBox3->addItems(byName);
    // Counted before "No Filter" is added. With three departments that entry has index 3, which
    // fails the test 3 < 3, so only a real department is kept and otherwise the first entry is
    // chosen.
    const int departmentsListed = comboBox3->count();
    comboBox3->addItem(tr("No Filter"));
    const int kept = comboBox3->findText(filter);
    comboBox3->setCurrentIndex(kept >= 0 && kept < departmentsListed ? kept : 0);
}

// The suppliers' companies or the departments' names, unordered.
bool VendTable::fillCombo(QComboBox* box, bool suppliers, bool blankFirst)
{
    // The names are read before the box is touched, so on failure it keeps its entries and the
    // caller gets false.
    QStringList names;
    if (!(suppliers ? VendCatalogue::supplierNames(&names)
                    : VendCatalogue::departmentNames(false, &names)))
        return false;
    box->clear();
    if (blankFirst)
        box->addItem(QStringLiteral(" "));
    box->addItems(names);
    return true;
}

void VendTable::close()
{
    done(0);
}

void VendTable::depositEnabled()
{
    depositEdit->setEnabled(ReturnableCheckBox->isChecked());
}

void VendTable::barcodeScanned()
{
    DescriptionEdit->setFocus();
}

void VendTable::departmentChanged(const QString&) {}

void VendTable::showTouchIcon()
{
    if (touchIcon.isNull()) {
        toolButton2->setIcon(QIcon());
        return;
    }
    // Only the button's copy is scaled; touchIcon keeps its full size. The proportions hold, so a
    // 112 x 56 picture is shown as 56 x 28.
    toolButton2->setIcon(QIcon(QPixmap::fromImage(
        touchIcon.scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
}

void VendTable::imageSelection()
{
    const QString file = Prompt::current()->openFileName(
        this, tr("Choose Image"), QDir::currentPath(),
        QStringList({tr("Common images (*.jpg *.png *.bmp *.xpm)"),
                     tr("Portable images (*.pbm *.pgm *.png *.ppm)"), tr("All files (*)")})
            .join(QStringLiteral(";;")));
    // Leaving the file dialog without a choice is also the way to remove the picture: an answer of
    // 0 clears it, and any other leaves it alone.
    if (file.isEmpty()) {
        if (Prompt::question(nullptr, QStringLiteral("Corvane"),
                             tr("Do you wish to remove the Touch Icon ?")) == 0) {
            touchIcon = QImage();
            showTouchIcon();
        }
        return;
    }
    // The format is told by the contents, whatever the file is called.
    const std::optional<QImage> chosen = PictureChoice::read(this, file);
    if (!chosen)
        return;
    // A null image does not replace the present picture.
    if (!chosen->isNull())
        touchIcon = *chosen;
    showTouchIcon();
}
