/*
 * Loads the departments and compositions into the dialog, shows the chosen composition, and
 * carries out adding, updating and deleting one. Displaying runs through compSelected(), which
 * fills the name, department, touch button, line list and totals from the database. The editing
 * slots ask the user, check the input, write through Compositions and then call
 * reloadCompositions() so the screen shows what is stored. touchIcon holds the picture between
 * choosing and storing it, and shownLines mirrors the rows of the line list.
 */
#include "CompTable.h"

#include "FormHelpers.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Palettes.h"
#include "PictureChoice.h"
#include "Prompt.h"
#include "Utility.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

// The composition editor's set-up and the compositions themselves; the
// lines are CompTableLines.cpp, the form CompTable.cpp.

void CompTable::init()
{
    // The colours go by action in both panes: red deletes, green adds, yellow updates.
    const Palettes pal = Palettes::current();
    PushButton1->setPalette(pal.redPal);
    PushButton4->setPalette(pal.redPal);
    PushButton2->setPalette(pal.greenPal);
    PushButton5->setPalette(pal.greenPal);
    PushButton3->setPalette(pal.yellowPal);
    PushButton6->setPalette(pal.yellowPal);

    // With single selection the line editor has one row at most to work from. The Y/N column is
    // centred, and the discount and the three price columns are right-aligned.
    compListView->setSelectionMode(QAbstractItemView::SingleSelection);
    compListView->setAllColumnsShowFocus(true);
    compListView->setColumnAlignment(3, Qt::AlignHCenter | Qt::AlignVCenter);
    for (int column : {2, 6, 7, 8})
        compListView->setColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);

    // The departments come first because compSelected() looks up a composition's department in
    // comboBox3 and falls back on the text of DepartmentComboBox for lines without one. If they
    // cannot be read, no compositions are loaded either.
    QStringList departments;
    if (!Compositions::departments(&departments))
        return;
    DepartmentComboBox->clear();
    DepartmentComboBox->addItems(departments);
    // comboBox3 is added to without being cleared, which suits the single call from the
    // constructor.
    comboBox3->addItems(departments);
    DepartmentComboBox->setCurrentIndex(0);
    // Setting the index does not emit textActivated, so the item descriptions have to be fetched
    // by a direct call.
    departmentSelected(DepartmentComboBox->currentText());
    reloadCompositions();
}

// Refills the list and shows its first composition, whichever was current before. If the names
// cannot be read, the old list stays.
void CompTable::reloadCompositions()
{
    QStringList descriptions;
    if (!Compositions::descriptions(&descriptions))
        return;
    {
        // Without the blocker, clearing, filling and selecting could each run compSelected() and
        // its database reads on a half-built list. The block ends with the braces, and one
        // explicit call follows.
        const QSignalBlocker quiet(compListBox);
        compListBox->clear();
        compListBox->addItems(descriptions);
        compListBox->setCurrentRow(0);
    }
    // An empty list has no current item; compSelected() then gets an empty name and clears the
    // lines and totals.
    compSelected(compListBox->currentItem() ? compListBox->currentItem()->text() : QString());
}

// Reads everything about the composition before touching the line list. A failed read returns
// early and leaves the old rows and shownLines still matching each other, though the name and
// perhaps the department or touch button have changed by then.
void CompTable::compSelected(const QString& comp)
{
    compEdit->setText(comp);
    Compositions::Head head;
    QList<Compositions::Line> lines;
    // An empty list has no composition to show.
    if (compListBox->count() > 0) {
        if (!Compositions::find(comp, &head))
            return;
        const int department =
            comboBox3->findText(head.department, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An unknown composition, or a department missing from the box, leaves the box on its
        // earlier choice.
        if (head.code != 0 && department >= 0)
            comboBox3->setCurrentIndex(department);

        // Without a captioned row the caption and picture shown stay.
        Compositions::Touch touch;
        if (!Compositions::touch(head.code, &touch))
            return;
        if (touch.found) {
            // The button's own text follows through touchLabelChanged().
            TouchEdit->setText(touch.label);
            // Kept as a member because updateComposition() stores this image again, even when the
            // user has not chosen a new one.
            touchIcon = utils->decodeImage(touch.picture.constData(), int(touch.picture.size()),
                                           QString(), 0, 0);
            showPicture();
        }
        if (!Compositions::lines(head.code, &lines))
            return;
    }

    // Rows and shownLines are replaced together: row i must stand for shownLines[i], since
    // currentLine() finds the stored line by row number. Clearing also drops the current row, so a
    // line has to be picked again after each refresh.
    compListView->clear();
    shownLines = lines;
    QList<CompositionPrice::Line> priced;
    for (const Compositions::Line& line : lines)
        priced.append(line.price);
    // totals() returns the sums and fills amounts with the tier prices of the single lines, in the
    // same order as priced.
    QList<CompositionPrice::Tiers> amounts;
    const CompositionPrice::Tiers totals = CompositionPrice::totals(priced, &amounts);

    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const Compositions::Line& line = lines.at(i);
        // Passing the previous row as predecessor keeps the rows in the order of the lines.
        auto* row = last ? new HkListItem(compListView, last) : new HkListItem(compListView);
        row->setText(0, utils->numStr(line.quantity, 3, false));
        row->setText(1, line.description);
        // Six significant digits without trailing zeros: 10.0 shows as 10 and 12.50 as 12.5.
        row->setText(2, QString::number(line.discount, 'g', 6));
        row->setText(3, line.discountable ? QStringLiteral("Y") : QStringLiteral("N"));
        row->setText(4, line.code);
        // Tiers 0, 1 and 2 go to columns 6, 7 and 8, so the Tier1 price at t = 1 lands in column
        // 7.
        for (int t = 0; t < 3; ++t)
            row->setText(6 + t, CompositionPrice::text(amounts.at(i)[t]));
        // itemSelected() reads this column back as the department, so an empty one is shown as the
        // department currently chosen in the line editor.
        row->setText(9, line.department.isEmpty() ? DepartmentComboBox->currentText()
                                                  : line.department);
        last = row;
    }
    totalEdit->setText(CompositionPrice::text(totals[0]));
    total1Edit->setText(CompositionPrice::text(totals[1]));
    total2Edit->setText(CompositionPrice::text(totals[2]));
}

// Runs for the user's choice, from init() and from itemSelected(). The index is set for the
// latter, where the box may still show another department. If the items cannot be read, the old
// descriptions stay.
void CompTable::departmentSelected(const QString& dep)
{
    const int index = DepartmentComboBox->findText(dep, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        DepartmentComboBox->setCurrentIndex(index);
    QStringList items;
    if (!Compositions::itemDescriptions(dep, &items))
        return;
    descComboBox->clear();
    descComboBox->addItems(items);
}

// Keeps the button in step with the caption field, whether it is typed into or set by
// compSelected().
void CompTable::touchLabelChanged(const QString& label)
{
    toolButton2->setText(form::labelText(label));
}

// A null touchIcon means no picture, and the empty icon removes the one shown before.
void CompTable::showPicture()
{
    toolButton2->setIcon(touchIcon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(touchIcon)));
}

// Changes just the picture held in memory and shown on the button; updateComposition() is what
// stores it. Cancelling the file chooser leads to the offer to remove the picture.
void CompTable::imageSelection()
{
    const QString file = Prompt::current()->openFileName(
        this, tr("Choose Image"), fileFolder,
        tr("Common images (*.jpg *.png *.bmp *.xpm)") + QStringLiteral(";;") +
            tr("Portable images (*.pbm *.pgm *.png *.ppm)") + QStringLiteral(";;") +
            tr("All files (*)"));
    if (file.isEmpty()) {
        if (Prompt::question(nullptr, QStringLiteral("Corvane"),
                             tr("Do you wish to remove the Touch Icon ?")) == 0) {
            touchIcon = QImage();
            showPicture();
        }
        return;
    }
    // Remembered before the file is read, so the chooser reopens in this folder even if reading
    // fails.
    fileFolder = QFileInfo(file).absolutePath();
    const std::optional<QImage> loaded = PictureChoice::read(this, file);
    if (!loaded)
        return;
    // A null image leaves the held picture in place. The scaling below keeps the proportions: 200
    // by 100 becomes 56 by 28, and 16 by 16 becomes 56 by 56.
    if (!loaded->isNull())
        touchIcon = *loaded;
    // Fitted to the touch button, a small picture enlarged.
    if (!touchIcon.isNull())
        touchIcon = touchIcon.scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    showPicture();
}

// Looks up the name in the list row, not the one in compEdit, so an unfinished rename does not
// matter. Code 0 stands for no composition, which covers both a list without a current row and a
// name that yields no code. A failed lookup returns false without this warning.
bool CompTable::currentCode(const QString& caption, int* code)
{
    *code = 0;
    const QListWidgetItem* current = compListBox->currentItem();
    Compositions::Head head;
    if (current && !Compositions::find(current->text(), &head))
        return false;
    if (head.code == 0) {
        Prompt::warning(this, caption, tr("There is no composition selected"));
        return false;
    }
    *code = head.code;
    return true;
}

void CompTable::newComposition()
{
    const QString caption = tr("New Composition");
    bool ok = false;
    const QString name =
        Prompt::current()
            ->text(nullptr, caption, tr("Enter the new Composition name"), QString(), &ok)
            .toUpper();
    // Trimming serves the test alone; a name that passes keeps its outer spaces.
    if (!ok || name.trimmed().isEmpty()) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    bool used = false;
    // There is no code yet, so 0 is passed, where updateComposition() passes the composition's
    // own.
    if (!Compositions::inUse(name, 0, &used))
        return;
    if (used) {
        Prompt::warning(this, caption, tr("The composition %1 already exists").arg(name));
        return;
    }
    if (!Compositions::add(name, comboBox3->currentText()))
        return;
    reloadCompositions();
    if (compListBox->count() > 0) {
        // reloadCompositions() has just shown the first row; making the last one current loads
        // that instead. This lands on the new composition as long as descriptions() lists it last.
        compListBox->setCurrentRow(compListBox->count() - 1);
    }
}

// Stores name, department, caption and picture in one call. Afterwards the reload moves the
// selection back to the first composition.
void CompTable::updateComposition()
{
    const QString caption = tr("Update Composition");
    const QListWidgetItem* current = compListBox->currentItem();
    const QString storedName = current ? current->text() : QString();
    const QString newName = compEdit->text();
    // The comparison is case-sensitive, so changing LUNCH to Lunch already asks about a rename.
    const QString question =
        storedName != newName
            ? tr("Confirm that you wish to rename the Composition '%1' to '%2'")
                  .arg(storedName, newName)
            : tr("Confirm that you wish to update Composition '%1'").arg(storedName);
    if (!Prompt::confirmed(this, caption, question)) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    int code = 0;
    if (!currentCode(caption, &code))
        return;
    if (newName.trimmed().isEmpty()) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    bool used = false;
    if (!Compositions::inUse(newName, code, &used))
        return;
    if (used) {
        Prompt::warning(this, caption,
                        tr("The composition %1 already exists").arg(newName.toUpper()));
        return;
    }
    if (!Compositions::update(code, newName, comboBox3->currentText(), TouchEdit->text(),
                              touchIcon))
        return;
    reloadCompositions();
}

void CompTable::deleteComposition()
{
    const QString caption = tr("Delete Composition");
    const QListWidgetItem* current = compListBox->currentItem();
    if (!Prompt::confirmed(
            this, caption,
            tr("Confirm that you wish to delete the Composition  '%1' from the system")
                .arg(current ? current->text() : QString()))) {
        Prompt::information(this, caption, tr("Operation cancelled"));
        return;
    }
    int code = 0;
    if (!currentCode(caption, &code))
        return;
    // The list is reloaded only after a successful removal; otherwise the composition stays on
    // screen.
    if (Compositions::remove(code))
        reloadCompositions();
}
