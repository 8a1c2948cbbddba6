/*
 * Moves switches, sizes, device and payment service settings between the configuration and the
 * dialog's widgets. The load methods show the stored values and the write and save methods put
 * them back; some of these compare first and log each change, others write outright. Switches and
 * sizes are tied to their keys by index alone, through switchBoxes and sizeBoxes. fillDeviceLists
 * has to run before loadDevices, since it empties the boxes, and loadSizes before saveSizes, which
 * needs the sizes it remembered.
 */
#include "Prefs.h"

#include "Config.h"
#include "Globals.h"
#include "PrefsChange.h"
#include "Utility.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Entry i belongs to box i of switchBoxes, for instance QtyCheck to checkBox37_2. A new switch
// needs an entry in both and a higher count in the loops of loadSwitches and writeSwitches.
const char* const switchKeys[] = {
    "/Global/VendPage",    "/Global/QtyCheck",   "/Global/TakeOutChange", "/Global/InvoiceInfo",
    "/Global/StrictStock", "/Global/FullScreen", "/Global/LogActions",    "/Global/CloseClear"};

// In step with sizeBoxes and storedSizes: index 3, RichTextFontSize, is spinBox3_2.
const char* const sizeKeys[] = {"/Misc/PreviewFontSize", "/Misc/PreviewWidth",
                                "/Misc/PreviewHeight",   "/Misc/RichTextFontSize",
                                "/Misc/RichTextWidth",   "/Misc/RichTextHeight",
                                "/Misc/RichTextZoom",    "/Misc/RichTextLines"};

const char* const speeds[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

// Shows a stored text; one the list lacks becomes an item of its own.
void showItem(QComboBox* box, const QString& text)
{
    // A stored speed of 14400 is not among the eight offered, so it is appended as index 8 and
    // selected, and saveDevices then finds it unchanged. An empty text is likewise added as an
    // empty item.
    int found = box->findText(text);
    if (found < 0) {
        box->addItem(text);
        found = box->count() - 1;
    }
    box->setCurrentIndex(found);
}

// Logs and writes a text that differs from the stored one; a key never
// written differs from every text.
void writeChanged(const QString& key, const QString& now, const QString& action)
{
    // logKey must come first, since it compares with the value still stored; its result decides
    // whether to write.
    if (PrefsChange::logKey(key, now, action))
        settings->writeEntry(key, now);
}

// Keeps a DSR tick as Yes or No, where everything but No counts as ticked, as in loadDevices. A
// key never written is written in any case, with an empty old value in the log.
void writeChangedDsr(const QString& key, bool ticked, const QString& action)
{
    const bool stored = settings->contains(key);
    const QString old = stored ? settings->readEntry(key, QString()) : QString();
    const bool isNo = old == QLatin1String("No");
    // Equal flags mean a change: a stored No gives isNo true, so a ticked box writes Yes and an
    // unticked one returns here. With a stored Yes, isNo is false and only an unticked box goes on
    // to write.
    if (stored && isNo != ticked)
        return;
    const QString now = ticked ? QStringLiteral("Yes") : QStringLiteral("No");
    PrefsChange::log(action, old, now);
    settings->writeEntry(key, now);
}

// A missing key counts as off, so an unticked box writes nothing for it, unlike writeChanged,
// which writes a key that is missing.
void writeChangedSwitch(const QString& key, bool ticked, const QString& on, const QString& off)
{
    if (settings->readBoolEntry(key, false) == ticked)
        return;
    utils->logAction(ticked ? on : off, QString(), QString(), '2');
    settings->writeEntry(key, ticked);
}

} // namespace

QList<QCheckBox*> Prefs::switchBoxes() const
{
    return {checkBox34, checkBox37_2, checkBox40, checkBox41,
            checkBox42, checkBox43,   checkBox44, checkBox45};
}

QList<QSpinBox*> Prefs::sizeBoxes() const
{
    return {spinBox3, spinBox4, spinBox5, spinBox3_2, spinBox4_2, spinBox5_2, spinBox9, spinBox10};
}

// Refills the lists with captions in the current language. Clearing also drops the selection and
// any item that showItem added.
void Prefs::fillDeviceLists()
{
    comboBox4->clear();
    comboBox4->addItems({tr("None"), tr("COM1"), tr("COM2")});
    textLabel1_10->setText(tr("Speed"));
    QStringList speedItems;
    for (const char* s : speeds)
        speedItems << QLatin1String(s);
    comboBox6->clear();
    comboBox6->addItems(speedItems);
    comboBox5->clear();
    comboBox5->addItems({tr("None"), tr("COM1"), tr("COM2"), tr("SLIP40"), tr("SLIP80")});
    textLabel2_7->setText(tr("Speed"));
    comboBox7->clear();
    comboBox7->addItems(speedItems);
    periphGroupBox->setEnabled(true);
    groupBox19->setEnabled(true);
}

// The switches, the pre-process question and the backup command, each as
// its reader has it when never written.
void Prefs::loadSwitches()
{
    const QList<QCheckBox*> boxes = switchBoxes();
    for (int i = 0; i < 8; ++i)
        boxes[i]->setChecked(settings->readBoolEntry(QLatin1String(switchKeys[i])));
    groupBox25->setChecked(settings->readBoolEntry(QStringLiteral("/Global/PreProcessMessage")));
    lineEdit61->setText(
        settings->readEntry(QStringLiteral("/Global/PreProcessString"),
                            QCoreApplication::translate("Sales", "Pre Process No Configured")));
    BackupEdit->setText(settings->readEntry(QStringLiteral("/Global/BackupCmd")));
}

// Any value but 0, 1 and 2 ticks no button.
void Prefs::loadButtonColourMode()
{
    const int mode = settings->readNumEntry(QStringLiteral("/Global/ButtonColourMode"));
    for (QAbstractButton* b : buttonModeIds->buttons())
        b->setChecked(buttonModeIds->id(b) == mode);
}

void Prefs::loadDevices()
{
    // An empty entry is shown as the None item that fillDeviceLists put first.
    const QString pole = settings->readEntry(QStringLiteral("/Global/DisplayPole"));
    showItem(comboBox4, pole.isEmpty() ? tr("None") : pole);
    showItem(comboBox6, settings->readEntry(QStringLiteral("/Global/DisplaySpeed")));
    checkBox30->setChecked(settings->readEntry(QStringLiteral("/Global/DisplayDSR")) !=
                           QLatin1String("No"));
    const QString draw = settings->readEntry(QStringLiteral("/Global/CashDraw"));
    showItem(comboBox5, draw.isEmpty() ? tr("None") : draw);
    showItem(comboBox7, settings->readEntry(QStringLiteral("/Global/CashDrawSpeed")));
    checkBox31->setChecked(settings->readEntry(QStringLiteral("/Global/CashDrawDSR")) !=
                           QLatin1String("No"));
}

// A size outside its box's range is remembered, so that OK can keep it.
void Prefs::loadSizes()
{
    const QList<QSpinBox*> boxes = sizeBoxes();
    for (int i = 0; i < 8; ++i) {
        // Kept before setValue, which silently limits the number to the box's range.
        storedSizes[i] = settings->readNumEntry(QLatin1String(sizeKeys[i]));
        boxes[i]->setValue(storedSizes[i]);
    }
}

void Prefs::loadPaymentServices()
{
    groupBoxSnapScan->setChecked(
        settings->readBoolEntry(QStringLiteral("/Global/SnapScan/Enabled"), false));
    snapScanServer->setText(settings->readEntry(QStringLiteral("/Global/SnapScan/Host")));
    snapScanMerchantId->setText(settings->readEntry(QStringLiteral("/Global/SnapScan/MerchantId")));
    groupBox27->setChecked(
        settings->readBoolEntry(QStringLiteral("/Global/Zeruza/Enabled"), false));
    zeruzaServer->setText(settings->readEntry(QStringLiteral("/Global/Zeruza/Host")));
    // savePaymentServices falls back to the same 1600; if the two differed, an untouched port
    // would be logged and written as a change.
    zeruzaPort->setValue(settings->readNumEntry(QStringLiteral("/Global/Zeruza/Port"), 1600));
    zeruzaTerm->setText(settings->readEntry(QStringLiteral("/Global/Zeruza/Term")));
}

// Only logs a changed command; it has to run before writeBackupCommand, after which stored and
// shown text are the same.
void Prefs::compareBackupCommand()
{
    PrefsChange::logKey(QStringLiteral("/Global/BackupCmd"), BackupEdit->text(),
                        tr("Changed Backup Media App"));
}

void Prefs::writeSwitches()
{
    const QList<QCheckBox*> boxes = switchBoxes();
    for (int i = 0; i < 8; ++i)
        settings->writeEntry(QLatin1String(switchKeys[i]), boxes[i]->isChecked());
    settings->writeEntry(QStringLiteral("/Global/PreProcessMessage"), groupBox25->isChecked());
    settings->writeEntry(QStringLiteral("/Global/PreProcessString"), lineEdit61->text());
}

void Prefs::writeBackupCommand()
{
    settings->writeEntry(QStringLiteral("/Global/BackupCmd"), BackupEdit->text());
}

void Prefs::writeButtonColourMode()
{
    // checkedId is -1 with no button ticked; that value is stored as it is, and
    // loadButtonColourMode ticks none for it again.
    settings->writeEntry(QStringLiteral("/Global/ButtonColourMode"), buttonModeIds->checkedId());
}

// A box still showing the bound of a size stored outside its range writes
// the stored size back.
void Prefs::saveSizes()
{
    const QList<QSpinBox*> boxes = sizeBoxes();
    for (int i = 0; i < 8; ++i) {
        // For a box from 5 to 50, say, a stored 80 shows as 50. Left at 50, the box writes 80
        // back; set to 40, it writes 40. For a size within the range, shown is the stored size and
        // the box's value is written either way.
        const int shown = std::clamp(storedSizes[i], boxes[i]->minimum(), boxes[i]->maximum());
        const int value = boxes[i]->value() == shown ? storedSizes[i] : boxes[i]->value();
        settings->writeEntry(QLatin1String(sizeKeys[i]), value);
    }
}

void Prefs::saveDevices()
{
    // Item texts are stored, not indices, so showItem can find them again whatever the order of
    // the list.
    writeChanged(QStringLiteral("/Global/DisplayPole"), comboBox4->currentText(),
                 tr("Display Pole Changed"));
    writeChanged(QStringLiteral("/Global/DisplaySpeed"), comboBox6->currentText(),
                 tr("Display Pole Speed Changed"));
    writeChanged(QStringLiteral("/Global/CashDraw"), comboBox5->currentText(),
                 tr("Cash Drawer Changed"));
    writeChanged(QStringLiteral("/Global/CashDrawSpeed"), comboBox7->currentText(),
                 tr("Cash Draw Speed Changed"));
    writeChangedDsr(QStringLiteral("/Global/DisplayDSR"), checkBox30->isChecked(),
                    tr("Display Pole DTR-DSR Changed"));
    writeChangedDsr(QStringLiteral("/Global/CashDrawDSR"), checkBox31->isChecked(),
                    tr("Cash Drawer DTR-DSR Changed"));
}

void Prefs::savePaymentServices()
{
    writeChangedSwitch(QStringLiteral("/Global/SnapScan/Enabled"), groupBoxSnapScan->isChecked(),
                       tr("Enabled SnapScan interface"), tr("Disabled SnapScan interface"));
    writeChanged(QStringLiteral("/Global/SnapScan/Host"), snapScanServer->text(),
                 tr("Changed SnapScan Server"));
    writeChanged(QStringLiteral("/Global/SnapScan/MerchantId"), snapScanMerchantId->text(),
                 tr("Changed SnapScan Merchant Id"));
    writeChangedSwitch(QStringLiteral("/Global/Zeruza/Enabled"), groupBox27->isChecked(),
                       tr("Enabled Zeruza interface"), tr("Disabled Zeruza interface"));

    const QString portKey = QStringLiteral("/Global/Zeruza/Port");
    const int port = zeruzaPort->value();
    // The 1600 shown for a missing key counts as no change and is not written. On a change, the
    // log gets an empty old value if the key is missing, rather than the default.
    if (settings->readNumEntry(portKey, 1600) != port) {
        PrefsChange::log(tr("Changed Zeruza port"),
                         settings->contains(portKey) ? settings->readEntry(portKey, QString())
                                                     : QString(),
                         QString::number(port));
        settings->writeEntry(portKey, port);
    }
    writeChanged(QStringLiteral("/Global/Zeruza/Host"), zeruzaServer->text(),
                 tr("Changed Zeruza Server"));
    writeChanged(QStringLiteral("/Global/Zeruza/Term"), zeruzaTerm->text(),
                 tr("Changed Zeruza Terminal Id"));
}
