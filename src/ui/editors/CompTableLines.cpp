/*
 * Edits the lines of the composition chosen in the list. A click on a row copies it into the line
 * editor, and the three buttons add, replace or remove a line through Compositions. After a
 * successful write compSelected() reads the composition again, which renews the rows, shownLines
 * and totals together.
 */
#include "CompTable.h"

#include "Globals.h"
#include "HkListView.h"
#include "Prompt.h"
#include "Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>

// The lines of the current composition: the line editor and its buttons.

void CompTable::itemSelected(QTreeWidgetItem* i)
{
    // Guards against a missing row and a click that leaves the row unselected.
    if (!i || !i->isSelected())
        return;
    compListView->setFocus();
    // Must come before the search below, because it refills descComboBox with the items of the
    // line's department.
    departmentSelected(i->text(9));
    const int item = descComboBox->findText(i->text(1), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        descComboBox->setCurrentIndex(item);
    quantityEdit->setText(i->text(0));
    discountEdit->setText(i->text(2));
    checkBox1->setChecked(i->text(3) == QLatin1String("Y"));
}

// Fills the line step by step, so after a false return its contents are incomplete and must not be
// used.
bool CompTable::editedLine(const QString& caption, Compositions::LineValues* line)
{
    const QString typed = quantityEdit->text().trimmed();
    bool ok = true; // strNum only clears it
    const double quantity = utils->strNum(typed, false, &ok);
    if (typed.isEmpty() || !ok) {
        Prompt::warning(this, caption, tr("The quantity %1 is not a number").arg(typed));
        return false;
    }
    // The column keeps three decimals and seven digits before them.
    if (std::abs(quantity) > Utility::maxQuantity) {
        Prompt::warning(this, caption, tr("The quantity %1 is too large").arg(typed));
        return false;
    }
    line->quantity = Utility::roundQuantity(quantity);
    // A discount that is no number counts as none.
    line->discount = discountEdit->text().trimmed().toDouble();
    line->discountable = checkBox1->isChecked();
    // The item's code comes from its description, and the lookup's result becomes the method's
    // own.
    return Compositions::itemCode(descComboBox->currentText(), &line->code);
}

bool CompTable::currentLine(Compositions::Line* line) const
{
    // Without a current row the index is -1, which the range check turns into false. The line is
    // copied out, so it stays usable when shownLines is replaced.
    const int row = compListView->indexOfTopLevelItem(compListView->currentItem());
    if (row < 0 || row >= shownLines.size())
        return false;
    *line = shownLines.at(row);
    return true;
}

void CompTable::newItem()
{
    const QString caption = tr("New Composition Item");
    if (!Prompt::confirmed(this, caption,
                           tr("Confirm that you wish to add the Composition Item '%1'")
                               .arg(descComboBox->currentText()))) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    int code = 0;
    Compositions::LineValues line;
    // The order matters: without a composition the user gets that one warning and the quantity is
    // not checked.
    if (!currentCode(caption, &code) || !editedLine(caption, &line))
        return;
    if (Compositions::addLine(code, line))
        compSelected(compListBox->currentItem()->text());
}

void CompTable::updateItem()
{
    const QString caption = tr("Update Composition Item");
    Compositions::Line old;
    if (!currentLine(&old)) {
        Prompt::warning(this, caption, tr("You must highlight a Composition Item to Update"));
        return;
    }
    if (!Prompt::confirmed(this, caption,
                           tr("Confirm that you wish to update the Composition Item '%1'")
                               .arg(compListView->currentItem()->text(1)))) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    int code = 0;
    Compositions::LineValues line;
    if (!currentCode(caption, &code) || !editedLine(caption, &line))
        return;
    // The old line tells Compositions which stored line to change; the new values come from the
    // editor's fields.
    if (Compositions::updateLine(code, old, line))
        compSelected(compListBox->currentItem()->text());
}

void CompTable::deleteItem()
{
    const QString caption = tr("Delete Composition Item");
    Compositions::Line old;
    if (!currentLine(&old)) {
        Prompt::warning(this, caption, tr("You must higlight a Composition  Item entry to delete"));
        return;
    }
    if (!Prompt::confirmed(
            this, caption,
            tr("Confirm that you wish to delete the Composition Item '%1' from the Composition")
                .arg(compListView->currentItem()->text(1)))) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    int code = 0;
    if (!currentCode(caption, &code))
        return;
    // Works from the stored line, so anything typed into the editor has no effect on what is
    // removed.
    if (Compositions::removeLines(code, old))
        compSelected(compListBox->currentItem()->text());
}
