/*
 * Lists the stored suppliers, copies the chosen one into the entry fields and writes the fields
 * back on request. Rows come from Suppliers::list, and each change goes out through
 * Suppliers::add, update or remove after a confirmation. The company name taken from the selected
 * row identifies the supplier to change. After a change the whole list is read again and nothing
 * is selected, while the fields keep their text.
 */
#include "Supplier.h"

#include "Busy.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Palettes.h"
#include "PlainText.h"
#include "Prompt.h"
#include "Suppliers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

Supplier::Supplier(QWidget* parent, const char* name) : SupplierGui(parent, name, false, {})
{
    const Palettes pal = Palettes::current();
    PushButton2->setPalette(pal.redPal);
    PushButton1->setPalette(pal.greenPal);
    PushButton3->setPalette(pal.redPal);
    PushButton4->setPalette(pal.yellowPal);
    // The fields follow the current row however it moves, so that Update
    // writes the row they show.
    connect(ListView4, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { supplierSelected(row); });
    // Selecting a row again that is already current does not change the current item, so only this
    // signal reports it.
    connect(ListView4, &QTreeWidget::itemSelectionChanged, this,
            [this] { supplierSelected(ListView4->currentItem()); });
    refreshSuppliers();
}

Supplier::~Supplier() = default;

void Supplier::refreshSuppliers()
{
    Busy::Scope busy;
    QList<Suppliers::Supplier> rows;
    // A failed read was shown, under the normal cursor.
    if (!Suppliers::list(&rows))
        return;
    // The old rows go only once the new ones are in hand, so a failed read leaves the list as it
    // was.
    ListView4->clear();
    QTreeWidgetItem* last = nullptr;
    for (const Suppliers::Supplier& s : rows) {
        last = new HkListItem(ListView4, last);
        // The cells must stand in the order of Column: cells[3] is s.tel and lands in Tel, column
        // 3. The loop reads exactly Columns entries, so a new column needs a new cell here.
        const QString cells[] = {s.company, s.contact, s.email,      s.tel,         s.fax,
                                 s.cell,    s.notes,   s.postalAddr, s.physicalAddr};
        for (int c = 0; c < Columns; ++c)
            last->setText(c, cells[c]);
    }
    // With no current row, Update and Delete warn until the user picks one again.
    ListView4->setCurrentItem(nullptr);
}

QTreeWidgetItem* Supplier::selectedRow() const
{
    // A row can be current without being selected, for instance after Ctrl+click has deselected
    // it.
    QTreeWidgetItem* row = ListView4->currentItem();
    return row && row->isSelected() ? row : nullptr;
}

void Supplier::supplierSelected(QTreeWidgetItem* row)
{
    // While the user moves on, the selection can change before the current item does, so the row
    // passed in may be the one just left. It is no longer selected and is skipped.
    if (!row || !row->isSelected())
        return;
    ListView4->setFocus();
    LineEdit1->setText(row->text(Company));
    LineEdit2->setText(row->text(Contact));
    lineEdit5->setText(row->text(Email));
    LineEdit7->setText(row->text(Tel));
    LineEdit3->setText(row->text(Fax));
    lineEdit6->setText(row->text(Cell));
    TextEdit1->setPlainText(PlainText::withLineFeeds(row->text(Notes)));
    TextEdit2->setPlainText(PlainText::withLineFeeds(row->text(PostalAddr)));
    TextEdit3->setPlainText(PlainText::withLineFeeds(row->text(PhysicalAddr)));
}

void Supplier::saveSettings()
{
    // Closes with QDialog's Rejected code, 0; text still in the fields is not stored.
    done(0);
}

namespace {

// The values are matched to the members by position, in the same order as the cells in
// refreshSuppliers. Swapping two of them would compile and store, say, the fax as the phone.
Suppliers::Supplier fields(const SupplierGui& f)
{
    return {f.LineEdit1->text(),        f.LineEdit2->text(),        f.lineEdit5->text(),
            f.LineEdit7->text(),        f.LineEdit3->text(),        f.lineEdit6->text(),
            f.TextEdit1->toPlainText(), f.TextEdit2->toPlainText(), f.TextEdit3->toPlainText()};
}

bool asked(QWidget* parent, const QString& caption, const QString& text)
{
    if (Prompt::confirmed(parent, caption, text))
        return true;
    // A free function has no tr of its own; Supplier::tr keeps the text in that class's
    // translation context.
    Prompt::information(parent, caption, Supplier::tr("Operation cancelled"));
    return false;
}

} // namespace

void Supplier::newSupplier()
{
    const QString caption = tr("Add Supplier");
    if (!asked(this, caption,
               tr("Confirm that you will add %1\nto the list of suppliers with the details shown.")
                   .arg(LineEdit1->text())))
        return;
    Suppliers::add(fields(*this));
    refreshSuppliers();
}

std::optional<QString> Supplier::confirmedRow(const QString& caption, const QString& question)
{
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        Prompt::warning(this, caption, tr("You have not selected a valid supplier. Try again."));
        return std::nullopt;
    }
    // The name is copied out of the row, so the caller holds no pointer to an item that
    // refreshSuppliers will delete.
    const QString company = row->text(Company);
    if (!asked(this, caption, question.arg(company)))
        return std::nullopt;
    return company;
}

void Supplier::updateSupplier()
{
    const std::optional<QString> company = confirmedRow(
        tr("Update Supplier"),
        tr("Confirm that you will update %1\n in the list of suppliers with the details shown."));
    if (!company)
        return;
    // The first argument is the name in the list, the second what the fields hold now, so a
    // supplier can be renamed: with "North Mill" selected and "South Mill" typed, the call is
    // update("North Mill", {"South Mill", ...}).
    Suppliers::update(*company, fields(*this));
    refreshSuppliers();
}

void Supplier::deleteSupplier()
{
    const std::optional<QString> company =
        confirmedRow(tr("Delete Supplier"), tr("Confirm that you will delete %1\nfrom the list "
                                               "of suppliers."));
    if (!company)
        return;
    // The name comes from the row, so an edited name field does not change which supplier is
    // removed.
    Suppliers::remove(*company);
    refreshSuppliers();
}

void Supplier::clearSupplier()
{
    for (QLineEdit* e : {LineEdit1, LineEdit2, LineEdit7, LineEdit3})
        e->clear();
    for (QTextEdit* e : {TextEdit1, TextEdit2, TextEdit3})
        e->clear();
}
