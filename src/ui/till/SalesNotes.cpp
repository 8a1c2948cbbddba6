#include "Sales.h"

#include "Db.h"
#include "Env.h"
#include "Globals.h"
#include "HkListView.h"
#include "Prompt.h"
#include "Utility.h"

#include <QComboBox>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>

// The note editor's whole text becomes one line of the sale: a remark for
// the document or a private note.
void Sales::addEditorContents()
{
    const QString text = NotesEdit->toPlainText();
    if (text.isEmpty()) {
        Prompt::warning(this, tr("Sales"), tr("No valid message to vend"));
        return;
    }
    unitOfMeasure.clear();
    uomLabel->setText(unitOfMeasure);
    validated = false;

    QTreeWidgetItem* row = newSaleRow();
    const QString zero = utils->numStr(0, 2, true);
    row->setText(LineField::Description, text);
    row->setText(LineField::Discount, zero);
    row->setText(LineField::Price, zero);
    row->setText(LineField::Category, TypeComboBox->currentIndex() == 1 ? QStringLiteral("Remarks")
                                                                        : QStringLiteral("Notes"));
    row->setText(LineField::MyDate, Db::dateTimeText(Env::current()->now()));
    row->setText(LineField::Cost, zero);

    itemCode.clear();
    itemCost = 0;
    showLine(row);
    NotesEdit->clear();
}

// The block of adjacent note lines of the current line's category goes
// back into the note editor, one paragraph per line.
void Sales::removeIntoEditor()
{
    QTreeWidgetItem* row = VendListView->currentItem();
    if (!row) {
        Prompt::warning(this, tr("Sales"), tr("The invoice is empty"));
        return;
    }
    const bool remarks = row->text(LineField::Category) == QLatin1String("Remarks");
    const int index = remarks ? 1 : 2;
    const QString category = remarks ? QStringLiteral("Remarks") : QStringLiteral("Notes");
    TypeComboBox->setCurrentIndex(index);
    categoryChanged(index);
    NotesEdit->clear();

    const QString rowCategory = row->text(LineField::Category);
    while (QTreeWidgetItem* above = VendListView->itemAbove(row)) {
        if (above->text(LineField::Category) != rowCategory)
            break;
        row = above;
        VendListView->scrollToItem(row);
    }

    // Plain paragraphs: a note that looks like markup stays as typed.
    QTextCursor cursor(NotesEdit->document());
    QTreeWidgetItem* after = nullptr;
    bool first = true;
    while (row) {
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(row->text(LineField::Description));
        QTreeWidgetItem* next = VendListView->itemBelow(row);
        delete row;
        if (!next || next->text(LineField::Category) != category) {
            after = next;
            break;
        }
        row = next;
        VendListView->scrollToItem(row);
    }

    if (!after)
        after = VendListView->topLevelItem(0);
    if (after)
        showLine(after);
    returnable = false;
    DTR = QStringLiteral("0");
    Deposit.clear();
}
