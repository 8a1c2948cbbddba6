/*
 * Carries out the department editor's actions: loads the list, shows the chosen department, and
 * adds, renames, deletes or re-ranks through Departments. touchIcon holds the picture that New and
 * Update store; choosing a row or a file fills it and clear() empties it. After a successful
 * change refresh() rebuilds the rows, so row pointers taken earlier are dead and the code carries
 * names across instead. Selecting a row from code also runs itemSelected(), which overwrites the
 * name field.
 */
#include "DepTable.h"

#include "Departments.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Palettes.h"
#include "PictureChoice.h"
#include "Prompt.h"
#include "Utility.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// The department editor's actions; the form is DepTable.cpp.

namespace {

QImage decoded(const QByteArray& stored)
{
    return utils->decodeImage(stored.constData(), int(stored.size()), QString(), 0, 0);
}

} // namespace

void DepTable::init()
{
    const Palettes pal = Palettes::current();
    ClearButton->setPalette(pal.redPal);
    DeleteButton->setPalette(pal.redPal);
    NewButton->setPalette(pal.greenPal);
    UpdateButton->setPalette(pal.yellowPal);
    refresh();
}

// Re-reads the list; the row that was current stays current.
void DepTable::refresh()
{
    QTreeWidgetItem* current = ListView->currentItem();
    // The name is copied because clear() deletes the row it comes from.
    const QString keep = current ? current->text(0) : QString();
    ListView->clear();

    QList<Departments::Entry> rows;
    if (!Departments::list(&rows))
        return;
    QTreeWidgetItem* last = nullptr;
    QTreeWidgetItem* again = nullptr;
    for (const Departments::Entry& row : rows) {
        // Naming the row before it keeps the rows in the order Departments::list() gave them.
        auto* item = last ? new HkListItem(ListView, last) : new HkListItem(ListView);
        item->setText(0, row.name);
        const QImage picture = decoded(row.picture);
        // A picture that can't be decoded leaves the icon cell empty. Others are fitted into 42 x
        // 42 with their proportions kept: 84 x 42 becomes 42 x 21.
        if (!picture.isNull())
            item->setIcon(1, QPixmap::fromImage(picture.scaled(42, 42, Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation)));
        item->setText(2, QString::number(row.rank));
        if (!again && row.name == keep)
            again = item;
        last = item;
    }
    // After a delete or a rename the old name is gone from the list, so nothing is re-selected
    // here; updateEntry() then picks the new name itself.
    if (again) {
        ListView->setCurrentItem(again);
        ListView->scrollToItem(again);
    }
}

void DepTable::selectName(const QString& name)
{
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView->topLevelItem(i);
        // The comparison is case-sensitive, which is why callers pass the name in upper case.
        // Without a match the current row stays as it is.
        if (item->text(0) == name) {
            ListView->setCurrentItem(item);
            ListView->scrollToItem(item);
            return;
        }
    }
}

void DepTable::showPicture(const QImage& picture)
{
    toolButton2->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
}

void DepTable::itemSelected(QTreeWidgetItem* item)
{
    // Without a current row the item is null. A row that is current but not yet selected is
    // skipped, and loaded when the second signal arrives.
    if (!item || !item->isSelected())
        return;
    ListView->setFocus();
    const QString name = item->text(0);
    Departments::Entry entry;
    bool found = false;
    if (!Departments::read(name, &entry, &found))
        return;
    // A department without a picture column keeps the picture held.
    if (!entry.noPicture) {
        // The picture is read again at its stored size, not taken from the 42 x 42 icon, so an
        // Update that changes just the name writes back the full picture.
        touchIcon = decoded(entry.picture);
        showPicture(touchIcon);
    }
    toolButton2->setText(form::labelText(name));
    DepartmentEdit->setText(name);
}

void DepTable::imageSelection()
{
    const QString file = Prompt::current()->openFileName(
        this, tr("Choose Image"), fileFolder,
        tr("Common images (*.jpg *.png *.bmp *.xpm)") + QStringLiteral(";;") +
            tr("Portable images (*.pbm *.pgm *.png *.ppm)") + QStringLiteral(";;") +
            tr("All files  (*)"));
    if (file.isEmpty())
        return;
    // Remembered before the file is read, so the chooser reopens in this folder even if the
    // picture fails to load.
    fileFolder = QFileInfo(file).absolutePath();
    const std::optional<QImage> loaded = PictureChoice::read(this, file);
    if (!loaded || loaded->isNull())
        return;
    // Stored as loaded; the button shows it fitted.
    touchIcon = *loaded;
    // Just the button's copy is scaled: a 112 x 56 picture shows as 56 x 28 while touchIcon keeps
    // its full size.
    showPicture(touchIcon.scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DepTable::clear()
{
    // The list is left alone: the current row stays current, and Update and Delete still act on
    // it.
    DepartmentEdit->clear();
    touchIcon = QImage();
    showPicture(touchIcon);
}

void DepTable::close()
{
    // Ends the dialog with QDialog::Rejected. That says nothing about the changes made, which are
    // already stored.
    done(0);
}

void DepTable::newEntry()
{
    const QString name = DepartmentEdit->text();
    QString existing;
    const Departments::Added added = Departments::add(name, touchIcon, &existing);
    if (added == Departments::Added::Exists) {
        Prompt::warning(this, QStringLiteral("New Entry"),
                        tr("The department %1 already exists").arg(existing));
        return;
    }
    // Any other failure leaves the typed name and the picture in place for another try.
    if (added != Departments::Added::Done)
        return;
    DepartmentEdit->clear();
    refresh();
    // Typing "bakery" looks for the row "BAKERY". The name was copied at the start because
    // clearing the field, and refresh() re-selecting the earlier row, both change the field.
    selectName(name.toUpper());
}

void DepTable::updateEntry()
{
    QTreeWidgetItem* current = ListView->currentItem();
    if (!current) {
        Prompt::warning(this, QStringLiteral("Modify Entry"),
                        QStringLiteral("You must higlight an entry to modify"));
        return;
    }
    const QString oldName = current->text(0);
    if (!Prompt::confirmed(
            this, tr("Modify Entry"),
            tr("Confirm that you will update the highlighted entry\n%1\nwith the values shown ?")
                .arg(oldName))) {
        Prompt::information(this, tr("Modify Entry"), QStringLiteral("Operation cancelled"));
        return;
    }
    // Has to be read before refresh(), which can re-select the old row and so replace the typed
    // text.
    const QString newName = DepartmentEdit->text();
    if (!Departments::update(oldName, newName, touchIcon))
        return;
    refresh();
    selectName(newName.toUpper());
}

void DepTable::deleteEntry()
{
    QTreeWidgetItem* current = ListView->currentItem();
    if (!current) {
        Prompt::warning(this, QStringLiteral("Delete Entry"),
                        QStringLiteral("You must higlight an entry to delete"));
        return;
    }
    const QString name = current->text(0);
    if (!Prompt::confirmed(
            this, QStringLiteral("Delete Entry"),
            tr("Confirm that you will delete the highlighted entry\n%1\nfrom the system?")
                .arg(name))) {
        Prompt::information(this, QStringLiteral("Delete Entry"),
                            QStringLiteral("Operation cancelled"));
        return;
    }
    if (Departments::remove(name))
        refresh();
}

void DepTable::rankUp()
{
    moveRank(true);
}

void DepTable::rankDown()
{
    moveRank(false);
}

// Swaps ranks with the department one rank above or below, as the list
// shows them; a gap only moves the department into it.
void DepTable::moveRank(bool up)
{
    QTreeWidgetItem* current = ListView->currentItem();
    if (!current) {
        Prompt::warning(this, tr("Modify Entry"), tr("You must higlight an entry to modify"));
        return;
    }
    const int rank = current->text(2).toInt();
    if (up && rank == 0) {
        Prompt::warning(this, tr("Modify Entry"), tr("Selected item is already at top of ranking"));
        return;
    }
    // A current row exists at this point, so the list has at least one row and this pointer is not
    // null.
    const QTreeWidgetItem* last = ListView->topLevelItem(ListView->topLevelItemCount() - 1);
    if (!up && rank == last->text(2).toInt()) {
        Prompt::warning(this, tr("Modify Entry"),
                        tr("Selected item is already at bottom of ranking"));
        return;
    }
    // Rank 0 is the top, so up means one less: from 3, up asks for 2 and down for 4. The refresh
    // finds the moved department by name and keeps it current, so the button can be pressed again.
    if (Departments::moveRank(current->text(0), rank, up ? rank - 1 : rank + 1))
        refresh();
}
