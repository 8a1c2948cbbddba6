/*
 * Runs the preferences dialog from loading to saving. The constructor fills the form step by step
 * and sets complete only at the end; saveSettings does nothing without it. Saving first reads the
 * store fields, then writes the workstation settings and the store row, and goes on to the
 * remaining groups only if that row was written.
 */
#include "Prefs.h"

#include "Config.h"
#include "Globals.h"
#include "Palettes.h"
#include "Prompt.h"
#include "StoreRow.h"
#include "TextLimit.h"
#include "Utility.h"

#include <QLineEdit>
#include <QPushButton>

Prefs::Prefs(QWidget* parent, const char* name) : PrefsGui(parent, name, false, {})
{
    PushButton12->setEnabled(false);
    // One entry is added per store column, nullptr for the tax mode, so that an index into
    // storeFields is also the column's index.
    for (const StoreRow::Column& c : StoreRow::columns()) {
        QLineEdit* field = c.kind == StoreRow::Kind::Mode
                               ? nullptr
                               : findChild<QLineEdit*>(QLatin1String(c.field));
        storeFields << field;
        // Store texts take no more than their columns keep.
        if (field && (c.kind == StoreRow::Kind::Text || c.kind == StoreRow::Kind::UpperText))
            TextLimit::apply(field, "SysInfo", c.name);
    }
    TextLimit::apply(LineEdit30, "Personel", "SP");

    applyLang(settings->readEntry(QStringLiteral("/Global/i18n"), QString()));
    colourUserButtons();
    fillTaxModes();
    fillDeviceLists();
    // If either load fails, the later steps are skipped and OK stays disabled.
    if (!loadStoreRow() || !loadCashAccounts())
        return;
    loadPrinters();
    loadSwitches();
    loadSlipCodes();
    loadPageColours();
    loadButtonColourMode();
    loadDevices();
    loadStyles();
    loadLanguages();
    setNoteValidators();
    loadBankNotes();
    loadSizes();
    loadPaymentServices();
    reloadData();
    complete = true;
    PushButton12->setEnabled(true);
}

Prefs::~Prefs() = default;

void Prefs::colourUserButtons()
{
    // Unlock keeps black text on the red palette.
    QPalette unlock = Palettes::current().redPal;
    // This changes a copy, so the shared red palette keeps its own text colour.
    unlock.setColor(QPalette::ButtonText, Qt::black);
    pushButton17->setPalette(unlock);
    PushButton14->setPalette(Palettes::current().redPal);
    PushButton15->setPalette(Palettes::current().yellowPal);
    PushButton16->setPalette(Palettes::current().greenPal);
}

// OK: every value compared, logged and written in its order; a store row
// that cannot be written keeps the dialog open.
void Prefs::saveSettings()
{
    if (!complete)
        return;
    QVariantList row;
    // A refused field ends the save before anything is written.
    if (!readStoreFields(&row))
        return;

    // Comparing comes before writing, while the former settings are still there to compare with.
    compareWorkstation();
    writeWorkstation();
    if (!StoreRow::write(row))
        return;

    saveBankNotes();
    // Logged after the write, so a store row that was refused leaves no entry here.
    logStoreChanges(row);
    saveSizes();

    saveDevices();
    saveLanguage();
    savePaymentServices();

    utils->logAction(tr("Config"), tr("Settings saved"), QString(), '0');
    utils->newDocPrint();
    done(0);
}

void Prefs::refuseNumber(QLineEdit* field, const QString& label)
{
    Prompt::warning(this, tr("Corvane Preferences"),
                    tr("%1 must be a number: \"%2\" is not one").arg(label, field->text()));
    field->setFocus();
}
