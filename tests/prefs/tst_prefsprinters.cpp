/*
 * Runs the preferences dialog without a user: each test presets the settings store, builds a
 * Prefs, finds its widgets by object name, saves, and compares the stored keys or the exact list
 * of logged lines. Printer, colour and file dialogs are answered by the fixture's prompt, so an
 * answer has to be queued before the click that opens the dialog. The settings store, the fixture
 * and its log are shared within a test, which is why log checks start from an index taken
 * beforehand. Two tests also start a private print queue, and one follows the typed codes through
 * to the raw bytes of a job.
 */
#include "Config.h"
#include "DocPrint.h"
#include "Globals.h"
#include "PrefsFixture.h"
#include "TestCups.h"
#include "Utility.h"
#include "prefs/Prefs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

// The printers and e-mail tab: what it shows of the store, what OK logs and
// writes, the printer set-ups, the logo and the page colours.
class PrefsPrintersTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // build on one another's fixture.
    void init();
    void cleanup();

    void firstOkKeepsWhatTheTillDoes();
    void modesShownAndWritten_data();
    void modesShownAndWritten();
    void printerSetup_data();
    void printerSetup();
    void setupCancelledWritesNothing();
    void logoLoggedAtOnceWrittenAtOk();
    void coloursComparedByName();
    void portKeptAboveTenThousand();
    void slipCodesLoggedAndWritten();
    void slipCodesReachTheEngine();
    void setupListsTheQueue();

private:
    // Everything logged from index on, without the language's first store.
    QStringList loggedSince(int index) const;

    PrefsFixture fx;
};

void PrefsPrintersTest::init()
{
    CORVANE_CREATE_DB(fx.db);
    fx.setUp();
    // The language is stored, so that OK logs only this tab.
    settings->writeEntry(QStringLiteral("/Global/i18n"), QStringLiteral("English"));
}

void PrefsPrintersTest::cleanup()
{
    fx.tearDown();
}

// An index equal to the log's size gives an empty list, which is how a test shows that nothing was
// logged. Take the index just before the action under test.
QStringList PrefsPrintersTest::loggedSince(int index) const
{
    return fx.actions().mid(index);
}

// The first OK on a store without these keys has to write down what the till already does, so that
// opening the dialog and pressing OK changes no behaviour. The values are read before, OK is
// given, and the same reads are repeated after it.
void PrefsPrintersTest::firstOkKeepsWhatTheTillDoes()
{
    const QStringList modes = {"/InvoicePrinter/Mode", "/ReceiptPrinter/Mode", "/MailPrinter/Mode",
                               "/KitchenPrinter/Mode"};
    const QStringList previews = {"/InvoicePrinter/Preview", "/ReceiptPrinter/Preview",
                                  "/KitchenPrinter/Preview"};
    const QStringList colours = {"/Global/TextColor", "/Global/RedBg", "/Global/BlueBg",
                                 "/Global/DarkBlueBg"};
    // Two groups of 13 codes give 26 keys; with the four colours that makes 30 values to compare
    // before and after.
    QStringList slipKeys;
    for (const char* group : {"/SlipCodes/", "/Slip40Codes/"})
        for (const char* code : {"BOLD", "BOLDOFF", "DOUBLE", "DOUBLEOFF", "EMP", "EMPOFF", "INIT",
                                 "EOP", "KICK", "CUT", "ICUT", "LOGO", "BitImage"})
            slipKeys << QLatin1String(group) + QLatin1String(code);
    // Filled in the order colours, then slip codes. The check after OK indexes the same joined
    // list, so both places must keep this order.
    QStringList before;
    for (const QString& k : colours + slipKeys)
        before << settings->readEntry(k);
    const int port = settings->readNumEntry(QStringLiteral("/Global/SmtpPort"));
    const QString logo = settings->readEntry(QStringLiteral("/Global/InstallDir")) +
                         QStringLiteral("/zerodozaz.png");

    // Logged texts are upper case, so the folder has to be upper-cased here too: an install folder
    // /opt/till would be logged as NEW:'/OPT/TILL/BACKUP'. The expected line is built from the
    // store because the folder differs from one run to the next.
    const QString backup =
        QStringLiteral("CHANGED BACKUP MEDIA APP|OLD:'' NEW:'%1/BACKUP'|2")
            .arg(settings->readEntry(QStringLiteral("/Global/InstallDir")).toUpper());

    // Taken after the reads and before the dialog is built, so that lines logged while loading
    // would be counted as well.
    const int start = int(fx.actions().size());
    {
        // The dialog is never run; saveSettings() is called directly. The inner scope destroys it
        // before the checks, so they look at the store and not at a live dialog.
        Prefs dlg;
        dlg.saveSettings();
    }
    // The readers print pages without logo for a missing mode, so "page".
    for (const QString& k : modes)
        QCOMPARE(settings->readEntry(k), QStringLiteral("page"));
    // A missing preview key does not stay missing: OK writes it out as "OFF".
    for (const QString& k : previews)
        QCOMPARE(settings->readEntry(k), QStringLiteral("OFF"));
    // The log below gives OLD:'' for the colours, bold and emphasis codes, yet their values must
    // read the same before and after. An empty OLD therefore does not mean that the till was
    // working with an empty value.
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(settings->readEntry((colours + slipKeys)[i]), before[i]);
    // Pinned to a literal, since the loop above would also pass if the value were empty both
    // before and after.
    QCOMPARE(settings->readEntry(QStringLiteral("/SlipCodes/BitImage")),
             QStringLiteral("ESC * m nL nH d1...dk"));
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/SmtpPort")), port);
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/PrintLogo")), logo);
    // The lists are compared whole, so a missing line, an extra one or another order fails. Modes,
    // previews, the logo and the remaining slip codes are written without a line of their own.
    // When a tab gains a logged setting, its line belongs at the place where saveSettings() logs
    // it.
    QCOMPARE(
        loggedSince(start),
        QStringList({"CHANGED SMTP SERVER|OLD:'' NEW:''|2", "CHANGED SMTP PORT|OLD:'' NEW:'25'|2",
                     "CHANGED EMAIL ADDRESS|OLD:'' NEW:''|2", backup,
                     "CHANGED SLIP PRINTER BOLD CODES|OLD:'' NEW:'27,69'|2",
                     "CHANGED SLIP PRINTER BOLDOFF CODES|OLD:'' NEW:'27,70'|2",
                     "CHANGED SLIP PRINTER EMP. CODES|OLD:'' NEW:'27,52'|2",
                     "CHANGED SLIP PRINTER EMP. OFF CODES|OLD:'' NEW:'27,53'|2",
                     "CHANGED SLIP40 PRINTER BOLD CODES|OLD:'' NEW:'27,71,33'|2",
                     "CHANGED SLIP40 PRINTER BOLDOFF CODES|OLD:'' NEW:'27,71,32'|2",
                     "CHANGED SLIP40 PRINTER EMP. CODES|OLD:'' NEW:'27,69,33'|2",
                     "CHANGED SLIP40 PRINTER EMP. OFF CODES|OLD:'' NEW:'27,69,32'|2",
                     "CHANGED PRINTER BLACK|OLD:'' NEW:'#000000'|2",
                     "CHANGED PRINTER RED|OLD:'' NEW:'#F8BFBF'|2",
                     "CHANGED PRINTER BLUE|OLD:'' NEW:'#98BFF0'|2",
                     "CHANGED PRINTER DARKBLUE|OLD:'' NEW:'#E0E8F8'|2",
                     // The workstation tab's devices and payment services.
                     "DISPLAY POLE CHANGED|OLD:'' NEW:'NONE'|2",
                     "DISPLAY POLE SPEED CHANGED|OLD:'' NEW:'1200'|2",
                     "CASH DRAWER CHANGED|OLD:'' NEW:'NONE'|2",
                     "CASH DRAW SPEED CHANGED|OLD:'' NEW:'1200'|2",
                     "DISPLAY POLE DTR-DSR CHANGED|OLD:'' NEW:'NO'|2",
                     "CASH DRAWER DTR-DSR CHANGED|OLD:'' NEW:'NO'|2",
                     "CHANGED SNAPSCAN SERVER|OLD:'' NEW:'POS.SNAPSCAN.IO'|2",
                     "CHANGED SNAPSCAN MERCHANT ID|OLD:'' NEW:''|2",
                     "CHANGED ZERUZA SERVER|OLD:'' NEW:'127.0.0.1'|2",
                     "CHANGED ZERUZA TERMINAL ID|OLD:'' NEW:'0101'|2", "CONFIG|SETTINGS SAVED|0"}));

    // Now that the first OK has stored everything, a second one finds nothing different and leaves
    // just the closing line. A value that came back from the store in another form than it was
    // written would show up here as a change.
    const int second = int(fx.actions().size());
    {
        Prefs dlg;
        dlg.saveSettings();
    }
    QCOMPARE(loggedSince(second), QStringList({"CONFIG|SETTINGS SAVED|0"}));
}

// Each row presets one key, names the button that has to reflect it, and gives the text that OK
// must write back. As nothing is clicked in between, a stored text the dialog does not know is
// replaced by the one belonging to the button it fell back to.
void PrefsPrintersTest::modesShownAndWritten_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // null: never written
    // A leading '!' asks for the button to be unticked.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("written");

    QTest::newRow("missing shows page") << "/ReceiptPrinter/Mode" << QString() << "radioButton7"
                                        << "page";
    QTest::newRow("slip") << "/ReceiptPrinter/Mode"
                          << "slip"
                          << "radioButton8"
                          << "slip";
    // Modes are matched with regard to case: "LOGO" is unknown, so the page button is shown and OK
    // replaces the text by "page".
    QTest::newRow("upper-case logo is no logo") << "/InvoicePrinter/Mode"
                                                << "LOGO"
                                                << "radioButton4"
                                                << "page";
    QTest::newRow("mail logo") << "/MailPrinter/Mode"
                               << "logo"
                               << "radioButton6_2"
                               << "logo";
    QTest::newRow("kitchen off") << "/KitchenPrinter/Mode"
                                 << "off"
                                 << "radioButton21"
                                 << "off";
    // "logo" is a valid mode for mail, but the kitchen printer has no such choice and falls back
    // to the page button.
    QTest::newRow("kitchen has no logo") << "/KitchenPrinter/Mode"
                                         << "logo"
                                         << "radioButton7_2_2"
                                         << "page";
    QTest::newRow("kitchen slip40") << "/KitchenPrinter/Mode"
                                    << "slip40"
                                    << "radioButton29_2"
                                    << "slip40";
    QTest::newRow("preview ON") << "/InvoicePrinter/Preview"
                                << "ON"
                                << "checkBox27"
                                << "ON";
    // Previews regard case too: "on" is not "ON", so the box stays unticked and OK writes "OFF".
    QTest::newRow("preview on") << "/ReceiptPrinter/Preview"
                                << "on"
                                << "!checkBox28"
                                << "OFF";
    QTest::newRow("preview missing") << "/KitchenPrinter/Preview" << QString() << "!checkBox28_2"
                                     << "OFF";
}

void PrefsPrintersTest::modesShownAndWritten()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, button);
    QFETCH(QString, written);
    // A null text leaves the key absent, which is a different case from storing an empty one.
    if (!stored.isNull())
        settings->writeEntry(key, stored);

    Prefs dlg;
    // For "!checkBox28" ticked is false and mid(1) drops the mark, leaving "checkBox28"; for
    // "radioButton8" the whole name is used. QAbstractButton covers radio buttons and check boxes
    // alike.
    const bool ticked = !button.startsWith(QLatin1Char('!'));
    auto* box = dlg.findChild<QAbstractButton*>(button.mid(ticked ? 0 : 1));
    QVERIFY(box);
    QCOMPARE(box->isChecked(), ticked);
    dlg.saveSettings();
    QCOMPARE(settings->readEntry(key), written);
}

// The size column is the Qt page size picked in the dialog, the sizeNumber column the number
// expected in the store. Keep the two apart: the store has its own numbering, and a size without a
// number there, such as A10, is written as 30.
void PrefsPrintersTest::printerSetup_data()
{
    QTest::addColumn<QString>("setupButton");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("sizeNumber");
    QTest::addColumn<QString>("logged");

    QTest::newRow("receipt, letter")
        << "PushButton20"
        << "/ReceiptPrinter/" << int(QPageSize::Letter) << 2 << "CONFIG|RECEIPT PRINTER CONFIG|0";
    // The kitchen's keys are checked under /KitchenPrinter/, while its log line speaks of a label
    // printer and has an empty middle part.
    QTest::newRow("kitchen writes its own keys, A10 not numbered")
        << "PushButton22"
        << "/KitchenPrinter/" << int(QPageSize::A10) << 30 << "CONFIG LABEL PRINTER||0";
    QTest::newRow("invoice, B5") << "PushButton20_2"
                                 << "/InvoicePrinter/" << int(QPageSize::B5) << 1
                                 << "CONFIG INVOICE PRINTER||0";
}

// Accepted: the five keys written at once, also when the dialog is left
// without OK, and one untranslated log line.
void PrefsPrintersTest::printerSetup()
{
    // The role's keys are preset, the set-up button is clicked, and the queued answer plays the
    // user: it checks the preset, changes the printer and accepts. The dialog is then dropped
    // without saveSettings(), so what is in the store was written by the click alone.
    QFETCH(QString, setupButton);
    QFETCH(QString, group);
    QFETCH(int, size);
    QFETCH(int, sizeNumber);
    QFETCH(QString, logged);
    // In the store's numbering 2 is Letter and 1 is landscape; the answer below checks that the
    // print dialog opens with exactly these.
    settings->writeEntry(group + QStringLiteral("PageSize"), 2);
    settings->writeEntry(group + QStringLiteral("Orientation"), 1);
    const int start = int(fx.actions().size());
    {
        Prefs dlg;
        // Queued before the click, because the click does not return until the print dialog has
        // been answered. Capturing by reference is fine for the same reason: size is still alive
        // when the answer runs.
        fx.prompt->answerDialog([&](QDialog& d) {
            auto& print = dynamic_cast<QPrintDialog&>(d);
            // The test macros cannot be used in here, as they return without a value and this
            // function returns an int. A wrong preset is reported by rejecting instead: the
            // expected log line is then missing and the last check fails.
            QPrinter* p = print.printer();
            // Preset from the role's keys.
            if (p->pageLayout().pageSize().id() != QPageSize::Letter ||
                p->pageLayout().orientation() != QPageLayout::Landscape)
                return int(QDialog::Rejected);
            // With PDF output the page size does not hang on which printers the machine running
            // the test has.
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setPageSize(QPageSize(QPageSize::PageSizeId(size)));
            p->setColorMode(QPrinter::Color);
            p->setCopyCount(2);
            return int(QDialog::Accepted);
        });
        dlg.findChild<QPushButton*>(setupButton)->click();
    }
    // The answer never touches the orientation, so the preset 1 has to come back. Colour is stored
    // as 1 and the copy count as it is, 2.
    QCOMPARE(settings->readNumEntry(group + QStringLiteral("Orientation")), 1);
    QCOMPARE(settings->readNumEntry(group + QStringLiteral("PageSize")), sizeNumber);
    QCOMPARE(settings->readNumEntry(group + QStringLiteral("ColorMode")), 1);
    QCOMPARE(settings->readNumEntry(group + QStringLiteral("NumCopies")), 2);
    // Just the key's presence is checked, since the answer picks no printer by name.
    QVERIFY(settings->contains(group + QStringLiteral("PrinterName")));
    QCOMPARE(loggedSince(start), QStringList{logged});
}

// Cancelling the set-up must leave the role's keys absent. contains() is asked rather than a value
// read, because a key stored with an empty text would read like a missing one.
void PrefsPrintersTest::setupCancelledWritesNothing()
{
    const int start = int(fx.actions().size());
    Prefs dlg;
    fx.prompt->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    dlg.findChild<QPushButton*>(QStringLiteral("PushButton21_2"))->click();
    for (const char* k : {"PrinterName", "Orientation", "PageSize", "ColorMode", "NumCopies"})
        QVERIFY(!settings->contains(QStringLiteral("/MailPrinter/") + QLatin1String(k)));
    QCOMPARE(loggedSince(start), QStringList());
}

// Choosing a logo logs the change at once, but the path stays in the dialog until OK. The first
// dialog is left without OK and must not touch the store; the second repeats the choice and saves
// it.
void PrefsPrintersTest::logoLoggedAtOnceWrittenAtOk()
{
    settings->writeEntry(QStringLiteral("/Global/PrintLogo"), QStringLiteral("/old.png"));
    const int start = int(fx.actions().size());
    {
        Prefs dlg;
        fx.prompt->answerFile(QString()); // cancelled
        dlg.findChild<QPushButton*>(QStringLiteral("PushButton23"))->click();
        fx.prompt->answerFile(QStringLiteral("/new.png"));
        dlg.findChild<QPushButton*>(QStringLiteral("PushButton23"))->click();
        QCOMPARE(fx.prompt->lastCaption(), QStringLiteral("Choose a logo"));
    }
    // One line for two clicks: the cancelled choice logs nothing, and the accepted one is logged
    // with old and new path in upper case.
    QCOMPARE(loggedSince(start), QStringList{"LOGO CHANGED|OLD /OLD.PNG : NEW /NEW.PNG|0"});
    // The log already names /new.png, yet the store keeps the old path because that dialog was
    // never saved.
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/PrintLogo")), QStringLiteral("/old.png"));

    Prefs dlg;
    fx.prompt->answerFile(QStringLiteral("/new.png"));
    dlg.findChild<QPushButton*>(QStringLiteral("PushButton23"))->click();
    dlg.saveSettings();
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/PrintLogo")), QStringLiteral("/new.png"));
}

// A colour is compared by its lower-case name: upper-case digits count as a
// change (the log upper-cases both) and are stored again in lower case; a
// colour chosen equal to the stored one logs nothing.
void PrefsPrintersTest::coloursComparedByName()
{
    {
        // This OK stores every default first, so that the lines logged later come from the colours
        // alone.
        Prefs first;
        first.saveSettings();
    }
    settings->writeEntry(QStringLiteral("/Global/RedBg"), QStringLiteral("#F8BFBF"));
    const int start = int(fx.actions().size());
    Prefs dlg;
    // The three answers are queued one at a time, each just before the click that uses it: blue is
    // changed, black is cancelled, dark blue is set to the value it already has.
    fx.prompt->answerDialog([](QDialog& d) {
        dynamic_cast<QColorDialog&>(d).setCurrentColor(QColor(0x11, 0x22, 0x33));
        return int(QDialog::Accepted);
    });
    dlg.findChild<QToolButton*>(QStringLiteral("BlueBg"))->click();
    fx.prompt->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    dlg.findChild<QToolButton*>(QStringLiteral("TextColor"))->click();
    // 0xe0, 0xe8, 0xf8 is #e0e8f8, the dark blue stored by the first OK, so accepting the dialog
    // counts as no change.
    fx.prompt->answerDialog([](QDialog& d) {
        dynamic_cast<QColorDialog&>(d).setCurrentColor(QColor(0xe0, 0xe8, 0xf8));
        return int(QDialog::Accepted);
    });
    dlg.findChild<QToolButton*>(QStringLiteral("DarkBlueBg"))->click();
    dlg.saveSettings();
    QCOMPARE(loggedSince(start), QStringList({"CHANGED PRINTER RED|OLD:'#F8BFBF' NEW:'#F8BFBF'|2",
                                              "CHANGED PRINTER BLUE|OLD:'#98BFF0' NEW:'#112233'|2",
                                              "CONFIG|SETTINGS SAVED|0"}));
    // Nobody opened the red colour's dialog; OK alone brought its stored name to lower case.
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/RedBg")), QStringLiteral("#f8bfbf"));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/BlueBg")), QStringLiteral("#112233"));
}

// The port field takes what a port can be: a stored 10025 survives OK.
void PrefsPrintersTest::portKeptAboveTenThousand()
{
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), 10025);
    Prefs dlg;
    // A QSpinBox cuts a value to its range without any error. With a maximum of 9999 the field
    // would show 9999, and OK would write that over the stored 10025.
    QCOMPARE(dlg.findChild<QSpinBox*>(QStringLiteral("SmtpPort"))->value(), 10025);
    dlg.saveSettings();
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/SmtpPort")), 10025);
}

// Only the bold and emphasis codes are logged; every code is written as
// typed; a Bit Image text the box does not list is kept.
void PrefsPrintersTest::slipCodesLoggedAndWritten()
{
    {
        Prefs dlg;
        dlg.saveSettings();
    }
    // Written after the first OK and before the second dialog is built, so that the dialog has to
    // load a text its list does not hold.
    settings->writeEntry(QStringLiteral("/Slip40Codes/BitImage"), QStringLiteral("none"));
    const int start = int(fx.actions().size());
    Prefs dlg;
    dlg.findChild<QLineEdit*>(QStringLiteral("printerInitEdit"))->setText(QStringLiteral("27,64"));
    dlg.findChild<QLineEdit*>(QStringLiteral("endOfPageEdit"))
        ->setText(QStringLiteral("12,29,86,66,6"));
    // Edits whose name ends in _2 write to /Slip40Codes/, those without it to /SlipCodes/. Looking
    // up the wrong one would change the other printer's codes.
    dlg.findChild<QLineEdit*>(QStringLiteral("boldEdit_2"))->setText(QStringLiteral("27,33,8"));
    dlg.findChild<QLineEdit*>(QStringLiteral("cashDrawEdit_2"))->clear();
    QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("comboBox9"))->currentText(),
             QStringLiteral("none"));
    dlg.saveSettings();
    // Four codes were changed, but just the bold one is logged. Its OLD value is the default
    // stored by the first OK.
    QCOMPARE(loggedSince(start),
             QStringList({"CHANGED SLIP40 PRINTER BOLD CODES|OLD:'27,71,33' NEW:'27,33,8'|2",
                          "CONFIG|SETTINGS SAVED|0"}));
    QCOMPARE(settings->readEntry(QStringLiteral("/SlipCodes/INIT")), QStringLiteral("27,64"));
    QCOMPARE(settings->readEntry(QStringLiteral("/SlipCodes/EOP")),
             QStringLiteral("12,29,86,66,6"));
    QCOMPARE(settings->readEntry(QStringLiteral("/Slip40Codes/BOLD")), QStringLiteral("27,33,8"));
    // A cleared code is stored as an empty text and its key is not removed. Both checks are
    // needed, since an absent key could also read as empty.
    QVERIFY(settings->contains(QStringLiteral("/Slip40Codes/KICK")));
    QCOMPARE(settings->readEntry(QStringLiteral("/Slip40Codes/KICK")), QString());
    QCOMPARE(settings->readEntry(QStringLiteral("/Slip40Codes/BitImage")), QStringLiteral("none"));
}

// The codes typed in reach the next slip and the drawer kick on the
// private raw queue.
void PrefsPrintersTest::slipCodesReachTheEngine()
{
    TestCups cups;
    CORVANE_START_CUPS(cups);
    DocPrint::installFactory();
    // Stored before either dialog is built. Both have to leave the name alone, or the jobs awaited
    // below would never arrive at this queue.
    settings->writeEntry(QStringLiteral("/ReceiptPrinter/PrinterName"), cups.queue());
    {
        Prefs first;
        first.saveSettings();
    }
    const int start = int(fx.actions().size());
    {
        Prefs dlg;
        dlg.findChild<QLineEdit*>(QStringLiteral("printerInitEdit"))
            ->setText(QStringLiteral("27,64"));
        dlg.findChild<QLineEdit*>(QStringLiteral("endOfPageEdit"))
            ->setText(QStringLiteral("12,29,86,66,6"));
        dlg.findChild<QLineEdit*>(QStringLiteral("boldEdit"))->setText(QStringLiteral("27,33,8"));
        // Puts the receipt printer into "slip" mode; in page mode the typed codes would not be
        // what is sent.
        dlg.findChild<QRadioButton*>(QStringLiteral("radioButton8"))->setChecked(true);
        // Makes the slip printer drive the cash drawer, which hasCashDraw() and openDrawer() rely
        // on further down.
        dlg.findChild<QComboBox*>(QStringLiteral("comboBox5"))
            ->setCurrentText(QStringLiteral("SLIP80"));
        dlg.saveSettings();
    }
    // The init and end-of-page codes and the change of mode are stored without a log line; the
    // bold code and the drawer each have one.
    QCOMPARE(
        loggedSince(start),
        QStringList({"CHANGED SLIP PRINTER BOLD CODES|OLD:'27,69' NEW:'27,33,8'|2",
                     "CASH DRAWER CHANGED|OLD:'NONE' NEW:'SLIP80'|2", "CONFIG|SETTINGS SAVED|0"}));

    // Removes the folder when it goes out of scope, so it has to live until the slip has been
    // printed.
    QTemporaryDir install;
    const QString folder = install.path() + QStringLiteral("/share/Corvane/English/");
    QVERIFY(QDir().mkpath(folder));
    // The head alone carries text, so the job holds little besides the codes. The other two files
    // exist but are empty.
    const QList<std::pair<const char*, const char*>> templates = {
        {"XHead.slip", "<b>SLIP</b>"}, {"XItem.slip", ""}, {"XTail.slip", ""}};
    for (const auto& [name, text] : templates) {
        // Each file is closed at the end of its turn of the loop, so its text is on disk before
        // the engine looks for it.
        QFile f(folder + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Changed after the dialogs, so that their OK works with the folder the fixture set.
    // initClass(true) then makes utils read the settings again; without it the new folder and
    // drawer would not be taken up.
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), install.path());
    QVERIFY(utils->initClass(true));
    QVERIFY(utils->hasCashDraw());
    DocOutput* engine = utils->getDocPrint();
    engine->parseXml(QStringLiteral(
        "<helmark><head type=\"x\" printer=\"Receipt\" auto=\"print\"/><tail/></helmark>"));
    QCOMPARE(engine->exec(false), 1);
    // Jobs arrive some time after exec() returns, so wait for the count before reading them.
    QVERIFY(cups.waitForJobs(1));
    const QByteArray slip = cups.jobs().first();
    // Codes are typed in decimal and sent as bytes: 27,64 becomes 1b 40 at the start of the job,
    // 12,29,86,66,6 becomes 0c 1d 56 42 06 at its end, and 27,33,8 becomes 1b 21 08 right before
    // the bold text.
    QVERIFY2(slip.startsWith(QByteArray::fromHex("1b40")), slip.toHex(' ').constData());
    QVERIFY2(slip.endsWith(QByteArray::fromHex("0c1d564206")), slip.toHex(' ').constData());
    QVERIFY2(slip.contains(QByteArray::fromHex("1b2108") + "SLIP"), slip.toHex(' ').constData());

    utils->openDrawer();
    QVERIFY(cups.waitForJobs(2));
    // The whole job is compared: the drawer gets its kick code alone, without the init and
    // end-of-page codes that frame a slip.
    QCOMPARE(cups.jobs().at(1), QByteArray::fromHex("1b70303779"));
}

// The system print dialog offers the print scheduler's queues.
void PrefsPrintersTest::setupListsTheQueue()
{
    TestCups cups;
    CORVANE_START_CUPS(cups);
    Prefs dlg;
    QStringList offered;
    // The print dialog's own widgets have no names to rely on, so the entries of every combo box
    // in it are gathered and the queue is looked for among them. Rejecting then also shows that
    // looking at the printers stores nothing.
    fx.prompt->answerDialog([&](QDialog& d) {
        for (const QComboBox* box : d.findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
        return int(QDialog::Rejected);
    });
    dlg.findChild<QPushButton*>(QStringLiteral("PushButton20_2"))->click();
    QVERIFY2(offered.contains(cups.queue()), qPrintable(offered.join(QLatin1Char(','))));
    QVERIFY(!settings->contains(QStringLiteral("/InvoicePrinter/PrinterName")));
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it for the test to link.
QTEST_MAIN(PrefsPrintersTest)
#include "tst_prefsprinters.moc"
