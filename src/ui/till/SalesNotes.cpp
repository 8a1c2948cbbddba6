#include "Sales.h"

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

    const int index = newLineIndex();
    sale.insert(index, Sale::note(text,
                                  TypeComboBox->currentIndex() == 1 ? QStringLiteral("Remarks")
                                                                    : QStringLiteral("Notes"),
                                  Sale::timeStamp()));

    itemCode.clear();
    itemCost = 0;
    showSale(index);
    NotesEdit->clear();
}

// The block of adjacent note lines of the current line's category goes
// back into the note editor, one paragraph per line.
void Sales::removeIntoEditor()
{
    const int current = currentLine();
    if (current < 0) {
        Prompt::warning(this, tr("Sales"), tr("The invoice is empty"));
        return;
    }
    const QString rowCategory = sale.at(current).category;
    const bool remarks = rowCategory == QLatin1String("Remarks");
    const int index = remarks ? 1 : 2;
    const QString category = remarks ? QStringLiteral("Remarks") : QStringLiteral("Notes");
    TypeComboBox->setCurrentIndex(index);
    categoryChanged(index);
    NotesEdit->clear();

    // The block: up while the category stays, down while it is the note's.
    int first = current;
    while (first > 0 && sale.at(first - 1).category == rowCategory)
        --first;
    int last = first;
    while (last + 1 < sale.count() && sale.at(last + 1).category == category)
        ++last;

    // Plain paragraphs: a note that looks like markup stays as typed.
    QTextCursor cursor(NotesEdit->document());
    for (int i = first; i <= last; ++i) {
        if (i != first)
            cursor.insertBlock();
        cursor.insertText(sale.at(i).description);
    }
    for (int i = last; i >= first; --i)
        sale.remove(i);

    showSale(first < sale.count() ? first : 0);
    returnable = false;
    DTR = QStringLiteral("0");
    Deposit.clear();
}
