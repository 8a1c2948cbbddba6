/*
 * Fills, compares and saves the printer, mail server and page colour settings of the preferences
 * window. The load methods copy stored settings into the widgets, compareWorkstation logs
 * differences while the old values are still stored, and writeWorkstation then saves the widgets,
 * so those two must run in that order. Tables indexed by Role tie a printer's settings group to
 * its buttons and name field. printerSetup stands apart: it writes its keys as soon as its dialog
 * is accepted. A chosen logo or colour waits in pixPath or a button's palette until the save.
 */
#include "Prefs.h"

#include "Config.h"
#include "DocPictures.h"
#include "DocRenderer.h"
#include "Globals.h"
#include "PrefsChange.h"
#include "PictureChoice.h"
#include "Prompt.h"
#include "Utility.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The values serve as indexes into groups, the names arrays and the actions array, so a new or
// moved role means changing all of those, and modeButtons, together.
enum Role { Invoice, Receipt, Mailing, Kitchen };

// The result ends in a slash, so callers append the bare key: Receipt with "Mode" gives
// "/ReceiptPrinter/Mode".
QString group(Role role)
{
    static const char* const groups[] = {"/InvoicePrinter/", "/ReceiptPrinter/", "/MailPrinter/",
                                         "/KitchenPrinter/"};
    return QLatin1String(groups[role]);
}

// The values of a role's four mode buttons, in their order.
QStringList modeValues(Role role)
{
    // Position i here belongs to button i of modeButtons. Only the first value differs by role:
    // Kitchen has "off" where the others have "logo".
    return {role == Kitchen ? QStringLiteral("off") : QStringLiteral("logo"),
            QStringLiteral("page"), QStringLiteral("slip"), QStringLiteral("slip40")};
}

// Same order as colourButtons(); the loops pair the two by index and run to 4.
const char* const colourKeys[] = {"/Global/TextColor", "/Global/RedBg", "/Global/BlueBg",
                                  "/Global/DarkBlueBg"};

} // namespace

// Takes an int because Role is local to this file. The order within each list must follow
// modeValues, and Kitchen is served by the default branch.
QList<QRadioButton*> Prefs::modeButtons(int role) const
{
    switch (role) {
    case Invoice:
        return {radioButton3, radioButton4, radioButton5, radioButton27};
    case Receipt:
        return {radioButton6, radioButton7, radioButton8, radioButton28};
    case Mailing:
        return {radioButton6_2, radioButton7_2, radioButton8_2, radioButton29};
    default:
        return {radioButton21, radioButton7_2_2, radioButton8_2_2, radioButton29_2};
    }
}

// The order must match colourKeys, otherwise a colour would be saved under another button's key.
QList<QToolButton*> Prefs::colourButtons() const
{
    return {TextColor, RedBg, BlueBg, DarkBlueBg};
}

// The logo, the printer names, the modes, the previews and the mail server.
// A mode the buttons do not list shows Page: its readers print pages.
void Prefs::loadPrinters()
{
    // Without a stored logo path, the picture in the install directory is taken. pixPath then
    // holds that default, and writeWorkstation stores it like a chosen one.
    pixPath = settings->readEntry(QStringLiteral("/Global/PrintLogo"),
                                  settings->readEntry(QStringLiteral("/Global/InstallDir")) +
                                      QStringLiteral("/zerodozaz.png"));
    PixmapLabel1->setPixmap(QPixmap::fromImage(DocPictures::read(pixPath)));

    // Indexed by Role, so LabelPr shows the printer of the Kitchen role.
    QLineEdit* const names[] = {InvoicePr, ReceiptPr, MailPr, LabelPr};
    for (Role role : {Invoice, Receipt, Mailing, Kitchen}) {
        names[role]->setText(settings->readEntry(group(role) + QStringLiteral("PrinterName")));
        // indexOf gives -1 for an unlisted or missing mode. "slip40" gives 3 and ticks the fourth
        // button, while -1 becomes 1, the "page" button.
        const int shown =
            modeValues(role).indexOf(settings->readEntry(group(role) + QStringLiteral("Mode")));
        modeButtons(role).at(shown < 0 ? 1 : shown)->setChecked(true);
    }
    // Only the exact text "ON" ticks a preview box; a missing key leaves it unticked. Mailing has
    // no such box.
    checkBox27->setChecked(settings->readEntry(QStringLiteral("/InvoicePrinter/Preview")) ==
                           QLatin1String("ON"));
    checkBox28->setChecked(settings->readEntry(QStringLiteral("/ReceiptPrinter/Preview")) ==
                           QLatin1String("ON"));
    checkBox28_2->setChecked(settings->readEntry(QStringLiteral("/KitchenPrinter/Preview")) ==
                             QLatin1String("ON"));

    SmtpServer->setText(settings->readEntry(QStringLiteral("/Global/SmtpServer")));
    SmtpPort->setValue(settings->readNumEntry(QStringLiteral("/Global/SmtpPort")));
    EmailAddress->setText(settings->readEntry(QStringLiteral("/Global/FromEmail")));
}

// The palette's Button colour is the working copy of the setting: compareWorkstation,
// writeWorkstation and chooseColour read it back from there. The icon only makes it visible, so
// both have to be set together.
void Prefs::showColour(QToolButton* button, const QColor& colour)
{
    QPixmap swatch(20, 20);
    swatch.fill(colour);
    button->setIcon(swatch);
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, colour);
    button->setPalette(pal);
}

void Prefs::loadPageColours()
{
    const QList<QToolButton*> buttons = colourButtons();
    for (int i = 0; i < 4; ++i)
        showColour(buttons[i], QColor(settings->readEntry(QLatin1String(colourKeys[i]))));
}

// OK, before any write: the mail server, then the page colours.
void Prefs::compareWorkstation()
{
    PrefsChange::logKey(QStringLiteral("/Global/SmtpServer"), SmtpServer->text(),
                        tr("Changed SMTP Server"));
    const QString portKey = QStringLiteral("/Global/SmtpPort");
    // A port never stored counts as changed only if the box is not 0. With no key, 0 logs nothing
    // and 25 logs a change from an empty text to "25"; with 25 stored, 25 logs nothing.
    const bool stored = settings->contains(portKey);
    if (stored ? settings->readNumEntry(portKey, 0) != SmtpPort->value() : SmtpPort->value() != 0)
        PrefsChange::log(tr("Changed SMTP Port"),
                         stored ? settings->readEntry(portKey, QString()) : QString(),
                         QString::number(SmtpPort->value()));
    PrefsChange::logKey(QStringLiteral("/Global/FromEmail"), EmailAddress->text(),
                        tr("Changed Email Address"));
    compareBackupCommand();
    compareSlipCodes();

    // In the order of colourKeys, since the loop below picks the text by the same index.
    const QString colourActions[] = {tr("Changed printer black"), tr("Changed printer Red"),
                                     tr("Changed printer Blue"), tr("Changed printer DarkBlue")};
    const QList<QToolButton*> buttons = colourButtons();
    // name() gives the "#rrggbb" form, the same text writeWorkstation stores, so old and new
    // values are compared in one notation.
    for (int i = 0; i < 4; ++i)
        PrefsChange::logKey(QLatin1String(colourKeys[i]),
                            buttons[i]->palette().color(QPalette::Button).name(), colourActions[i]);
}

// Overwrites the values compareWorkstation compares against, so it has to come after it. Printer
// names are not written here, as printerSetup has already stored them.
void Prefs::writeWorkstation()
{
    writeSwitches();
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), SmtpServer->text());
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), SmtpPort->value());
    settings->writeEntry(QStringLiteral("/Global/FromEmail"), EmailAddress->text());
    writeBackupCommand();
    writeSlipCodes();

    const QList<QToolButton*> buttons = colourButtons();
    for (int i = 0; i < 4; ++i)
        settings->writeEntry(QLatin1String(colourKeys[i]),
                             buttons[i]->palette().color(QPalette::Button).name());
    writeButtonColourMode();

    for (Role role : {Receipt, Mailing, Invoice, Kitchen}) {
        if (role == Mailing)
            settings->writeEntry(QStringLiteral("/Global/PrintLogo"), pixPath);
        const QList<QRadioButton*> buttons = modeButtons(role);
        // Only the first three buttons are tested. If none of them is ticked, the index stays 3
        // and "slip40" is stored.
        int ticked = 3;
        for (int i = 0; i < 3; ++i)
            if (buttons[i]->isChecked())
                ticked = i;
        settings->writeEntry(group(role) + QStringLiteral("Mode"), modeValues(role).at(ticked));
    }
    // loadPrinters looks for the same "ON", so the spelling must stay the same in both places.
    const auto onOff = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF");
    };
    settings->writeEntry(QStringLiteral("/InvoicePrinter/Preview"), onOff(checkBox27));
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/Preview"), onOff(checkBox28));
    settings->writeEntry(QStringLiteral("/KitchenPrinter/Preview"), onOff(checkBox28_2));
}

// The system print dialog preset from the role's keys; accepted, the five
// keys are written and logged at once.
void Prefs::printerSetup(int which)
{
    // The int must be one of the Role values, as it indexes the tables without a check.
    const Role role = Role(which);
    const QString key = group(role);
    QPrinter printer;
    printer.setPrinterName(settings->readEntry(key + QStringLiteral("PrinterName"), QString()));
    // Orientation is kept as 1 for landscape and 0 for portrait; any other stored number presets
    // portrait.
    printer.setPageOrientation(settings->readNumEntry(key + QStringLiteral("Orientation"), 0) == 1
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    // size has no initial value and is read only if pageSizeOf returns true. Otherwise the printer
    // keeps its own default page size.
    QPageSize::PageSizeId size;
    if (DocRenderer::pageSizeOf(settings->readNumEntry(key + QStringLiteral("PageSize"), 0), &size))
        printer.setPageSize(QPageSize(size));
    printer.setColorMode(settings->readNumEntry(key + QStringLiteral("ColorMode"), 0) == 1
                             ? QPrinter::Color
                             : QPrinter::GrayScale);
    printer.setCopyCount(settings->readNumEntry(key + QStringLiteral("NumCopies"), 0));

    // The dialog works on this printer object, so the user's choices are read back from it below.
    // Cancelling returns before any key is written.
    QPrintDialog dialog(&printer, nullptr);
    if (Prompt::run(dialog) != QDialog::Accepted)
        return;
    settings->writeEntry(key + QStringLiteral("PrinterName"), printer.printerName());
    settings->writeEntry(key + QStringLiteral("Orientation"),
                         printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
    settings->writeEntry(key + QStringLiteral("PageSize"),
                         DocRenderer::pageSizeNumber(printer.pageLayout().pageSize().id()));
    settings->writeEntry(key + QStringLiteral("ColorMode"),
                         printer.colorMode() == QPrinter::Color ? 1 : 0);
    settings->writeEntry(key + QStringLiteral("NumCopies"), printer.copyCount());

    QLineEdit* const names[] = {InvoicePr, ReceiptPr, MailPr, LabelPr};
    // Shows the new name straight away, without loading the whole page again.
    names[role]->setText(printer.printerName());
    static const char* const actions[] = {"Config Invoice Printer", "Config", "Config Mail Printer",
                                          "Config Label Printer"};
    // The receipt printer is logged with a fixed text, the other roles with the name of the chosen
    // printer.
    utils->logAction(QLatin1String(actions[role]),
                     role == Receipt ? QStringLiteral("Receipt printer config")
                                     : printer.printerName(),
                     QString(), '0');
}

void Prefs::invoicePrinterSetup()
{
    printerSetup(Invoice);
}

void Prefs::receiptPrinterSetup()
{
    printerSetup(Receipt);
}

void Prefs::mailPrinterSetup()
{
    printerSetup(Mailing);
}

// The label printer is the Kitchen role: its settings are under "/KitchenPrinter/" and its name
// shows in LabelPr.
void Prefs::labelPrinterSetup()
{
    printerSetup(Kitchen);
}

// Cancelling the file dialog, or a picture that yields no image, leaves the current logo as it is.
void Prefs::logoBrowse()
{
    const QString path = Prompt::current()->openFileName(this, tr("Choose a logo"), QString(),
                                                         tr("Images (*.png *.xpm *.jpg *.bmp)"));
    if (path.isEmpty())
        return;
    const std::optional<QImage> logo = PictureChoice::read(this, path);
    if (!logo)
        return;
    // Logged before pixPath is replaced, because the entry names the old path too. The setting
    // itself is stored later, by writeWorkstation.
    utils->logAction(tr("Logo changed"), tr("Old %1 : New %2").arg(pixPath, path), QString(), '0');
    pixPath = path;
    PixmapLabel1->setPixmap(QPixmap::fromImage(*logo));
}

// Starts from the colour the button carries now and puts the accepted one back on it. Nothing is
// stored until writeWorkstation.
void Prefs::chooseColour(QToolButton* button, QWidget* parent)
{
    QColorDialog dialog(button->palette().color(QPalette::Button), parent);
    if (Prompt::run(dialog) != QDialog::Accepted || !dialog.currentColor().isValid())
        return;
    showColour(button, dialog.currentColor());
}

void Prefs::TextColorSelect()
{
    chooseColour(TextColor, nullptr);
}

void Prefs::RedBgSelect()
{
    chooseColour(RedBg, this);
}

void Prefs::BlueBgSelect()
{
    chooseColour(BlueBg, this);
}

void Prefs::DarkBlueBgSelect()
{
    chooseColour(DarkBlueBg, this);
}
