#include "Sales.h"

#include "Globals.h"
#include "ItemLookup.h"
#include "Prompt.h"
#include "Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

// A composition typed by its description, or by its code with ".CMP" as the
// touch buttons carry it, enters its contents as sold lines. Any other text
// lists the compositions whose descriptions begin with, end with or contain
// it; nothing is entered then.
bool Sales::addComposition(QString comp)
{
    // Adding a content runs the add step, which would hand its text back here.
    if (enteringComposition)
        return false;
    int code = 0;
    if (!ItemLookup::composition(comp, &code))
        return false;
    if (code != 0)
        return enterComposition(code);
    listCompositions(comp);
    return false;
}

// One sold line per content, at the catalogue price of the sale's tier, with
// the content's discount plus, on a discountable content, the discount the
// cashier typed first. A content missing from the catalogue is left out.
bool Sales::enterComposition(int code)
{
    compWildCard = false;
    QList<ItemLookup::Content> contents;
    if (!ItemLookup::contents(code, &contents))
        return false;
    const double extra = utils->strNum(LessEdit->text(), true);

    enteringComposition = true;
    for (const ItemLookup::Content& content : contents) {
        const QString itemCode = content.code;
        double discount = content.discount;
        if (content.discountable)
            discount += extra;
        {
            const QSignalBlocker quiet(tw);
            ItemComboBox->clear();
            Codes.clear();
            Codes << itemCode;
            ItemComboBox->addItem(content.description.toString());
        }
        // In the language's form, as the add step reads it.
        QuantityEdit->setText(utils->numStr(content.quantity, 3, false));
        validated = false;
        if (!content.description.isNull())
            itemSelected(ItemComboBox->currentText());
        if (!validated) {
            QApplication::beep();
            Prompt::warning(this, tr("Error"), tr("Inventory item not found"));
            continue;
        }
        LessEdit->setText(utils->numStr(discount, 2, true));
        vendAddItem();
    }
    enteringComposition = false;
    return true;
}

// Fills the item box with the first of: the descriptions that begin with the
// text, that end with it, that contain it. Nothing found leaves it as it was.
void Sales::listCompositions(const QString& text)
{
    QStringList found;
    if (!ItemLookup::compositionsLike(text, &found) || found.isEmpty())
        return;
    // As the descriptions are stored.
    const QString stored = text.toUpper();
    {
        const QSignalBlocker quiet(tw);
        ItemComboBox->clear();
        Codes.clear();
        ItemComboBox->addItems(found);
        compWildCard = true;
        // A pattern the cashier typed offers its matches; none is taken on
        // its own by the next Return.
        if (isPattern(stored)) {
            ItemComboBox->setCurrentIndex(-1);
            ItemComboBox->setEditText(stored);
            ItemComboBox->showPopup();
        }
    }
}
