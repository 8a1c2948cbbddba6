/*
 * Drives the workstation tab through the object names of its widgets and compares the settings
 * store and the action log before and after OK. A typical test writes settings, opens a Prefs that
 * reads them, changes widgets, calls saveSettings and then looks at the store and at the log lines
 * added since a remembered size. Dialogs mostly sit in braces of their own, so that one is gone
 * before the results are checked or the next is opened. One test also listens on a serial pair
 * that is started once for the whole run.
 */
#include "Config.h"
#include "Globals.h"
#include "PrefsFixture.h"
#include "PtyPairs.h"
#include "Utility.h"
#include "prefs/Prefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTest>

// The workstation tab: switches, sizes, devices, payment services and the
// bank notes; what it shows of the store, what OK logs and writes.
class PrefsMiscTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstOkKeepsWhatTheTillDoes();
    void dtrDsr_data();
    void dtrDsr();
    void storedValuesTheWidgetsLackAreKept();
    void sizesAndColourMode();
    void paymentSwitchesLogged();
    void poleReopenedOnTheChosenPort();
    void noteChosenAtOnce();
    void noteOneRemoval_data();
    void noteOneRemoval();
    void noteValues_data();
    void noteValues();
    void failedPictureKeepsItsValue();

private:
    // A wrong name or a wrong widget type stops the run with the name in the message, where a null
    // pointer would crash without one. The result belongs to the dialog and is valid only while
    // that lives.
    template <class W> W* child(Prefs& dlg, const QString& name)
    {
        W* w = dlg.findChild<W*>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    QStringList loggedSince(int index, const QString& containing) const;
    QString note(const char* file) const;

    PtyPairs ptys;
    // Set once in initTestCase; the pole test skips itself when it is false.
    bool havePtys = false;
    PrefsFixture fx;
};

void PrefsMiscTest::initTestCase()
{
    QString why;
    havePtys = ptys.start(1, &why);
    // On a CI machine a missing serial pair is a failure; elsewhere it costs only the one test
    // that needs it.
    if (!havePtys && qEnvironmentVariableIsSet("CI"))
        QFAIL(qPrintable(why));
}

void PrefsMiscTest::init()
{
    // init also runs before every data row, so a row does not see the settings or log lines of the
    // one before.
    CORVANE_CREATE_DB(fx.db);
    fx.setUp();
    // Gives the dialogs a stored language, so numbers show a decimal point unless a test such as
    // noteValues writes another one.
    settings->writeEntry(QStringLiteral("/Global/i18n"), QStringLiteral("English"));
}

void PrefsMiscTest::cleanup()
{
    fx.tearDown();
}

// Matches anywhere in the "ACTION|INFO|STATUS" line and is case-sensitive; the logged texts looked
// for are in capitals. "SPEED" therefore finds the lines of the pole display and of the cash
// drawer alike.
QStringList PrefsMiscTest::loggedSince(int index, const QString& containing) const
{
    QStringList lines = fx.actions().mid(index);
    lines.removeIf([&](const QString& l) { return !l.contains(containing); });
    return lines;
}

QString PrefsMiscTest::note(const char* file) const
{
    return qEnvironmentVariable("CORVANE_DATA_DIR") + QStringLiteral("/share/BankNotes/") +
           QLatin1String(file);
}

// Every key the tab writes acts alike before and after the first OK; the
// log lines of that OK are checked with the whole dialog's in the printers
// test.
void PrefsMiscTest::firstOkKeepsWhatTheTillDoes()
{
    const QStringList same = {"/Global/VendPage",          "/Global/QtyCheck",
                              "/Global/TakeOutChange",     "/Global/InvoiceInfo",
                              "/Global/StrictStock",       "/Global/FullScreen",
                              "/Global/LogActions",        "/Global/CloseClear",
                              "/Global/PreProcessMessage", "/Global/BackupCmd",
                              "/Global/ButtonColourMode",  "/Misc/PreviewFontSize",
                              "/Misc/PreviewWidth",        "/Misc/PreviewHeight",
                              "/Misc/RichTextFontSize",    "/Misc/RichTextWidth",
                              "/Misc/RichTextHeight",      "/Misc/RichTextZoom",
                              "/Misc/RichTextLines",       "/Global/DisplaySpeed",
                              "/Global/CashDrawSpeed",     "/Global/DisplayDSR",
                              "/Global/CashDrawDSR",       "/Global/SnapScan/Enabled",
                              "/Global/SnapScan/Host",     "/Global/SnapScan/MerchantId",
                              "/Global/Zeruza/Enabled",    "/Global/Zeruza/Host",
                              "/Global/Zeruza/Port",       "/Global/Zeruza/Term"};
    QStringList before;
    // Read before a dialog has written anything, so these are the values the till goes by on a
    // fresh store.
    for (const QString& k : same)
        before << settings->readEntry(k);
    QVERIFY(!utils->hasCashDraw());
    {
        Prefs dlg;
        QVERIFY(!child<QCheckBox>(dlg, QStringLiteral("checkBox46"))->isChecked());
        child<QCheckBox>(dlg, QStringLiteral("checkBox46"))->setChecked(true);
        dlg.saveSettings();
    }
    for (int i = 0; i < same.size(); ++i) {
        // With the default "never", an entry that OK failed to write cannot pass for the old
        // value. The two Enabled keys and the Zeruza port are read without it, so they may also
        // stay unwritten as long as they read the same.
        const QString after =
            same[i].endsWith(QLatin1String("Enabled")) || same[i].endsWith(QLatin1String("Port"))
                ? settings->readEntry(same[i])
                : settings->readEntry(same[i], QStringLiteral("never"));
        QVERIFY2(after == before[i], qPrintable(same[i] + QLatin1String(": ") + after));
    }
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/PreProcessString")),
             QStringLiteral("Pre Process No Configured"));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/DisplayPole")), QStringLiteral("None"));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/CashDraw")), QStringLiteral("None"));
    // Starts the devices again from the store: the "None" just written must mean no drawer, as the
    // missing entry did before the first OK.
    QVERIFY(utils->initClass(true));
    QVERIFY(!utils->hasCashDraw());

    Prefs again;
    // The tick set before the first OK is not kept; a new dialog opens without it.
    QVERIFY(!child<QCheckBox>(again, QStringLiteral("checkBox46"))->isChecked());
}

void PrefsMiscTest::dtrDsr_data()
{
    QTest::addColumn<QString>("stored"); // null: never written
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("logged"); // empty: nothing
    QTest::newRow("missing, ticked") << QString() << true << "Yes"
                                     << "OLD:'' NEW:'YES'";
    // A missing entry shows an unticked box, yet leaving it so still writes "No" and logs it,
    // because the old text is empty and not "No".
    QTest::newRow("missing, unticked") << QString() << false << "No"
                                       << "OLD:'' NEW:'NO'";
    QTest::newRow("No, ticked") << "No" << true << "Yes"
                                << "OLD:'NO' NEW:'YES'";
    QTest::newRow("No, unticked") << "No" << false << "No" << QString();
    // "Maybe" already shows as ticked, so ticking changes nothing: the odd text is kept and no
    // line is logged. In the next row unticking is a real change and replaces it by "No".
    QTest::newRow("Maybe, ticked") << "Maybe" << true << "Maybe" << QString();
    QTest::newRow("Maybe, unticked") << "Maybe" << false << "No"
                                     << "OLD:'MAYBE' NEW:'NO'";
}

// Written and logged only when changed; any text but "No" ticks the box.
void PrefsMiscTest::dtrDsr()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    QFETCH(QString, written);
    QFETCH(QString, logged);
    // A null text means the entry must not exist at all, which is a case of its own beside "No".
    if (!stored.isNull())
        settings->writeEntry(QStringLiteral("/Global/DisplayDSR"), stored);
    const int start = int(fx.actions().size());
    {
        Prefs dlg;
        QCheckBox* box = child<QCheckBox>(dlg, QStringLiteral("checkBox30"));
        QCOMPARE(box->isChecked(), !stored.isNull() && stored != QLatin1String("No"));
        box->setChecked(ticked);
        dlg.saveSettings();
    }
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/DisplayDSR")), written);
    // The full name keeps out other lines of the same OK, such as those of the cash drawer.
    const QStringList lines = loggedSince(start, QStringLiteral("DISPLAY POLE DTR-DSR"));
    if (logged.isEmpty())
        QCOMPARE(lines, QStringList());
    else
        QCOMPARE(lines, QStringList{"DISPLAY POLE DTR-DSR CHANGED|" + logged + "|2"});
}

// A speed or port the lists lack, a Zeruza port below 1000 and a key
// written by hand in another case survive OK as they are, in one entry.
void PrefsMiscTest::storedValuesTheWidgetsLackAreKept()
{
    settings->writeEntry(QStringLiteral("/Global/DisplaySpeed"), QStringLiteral("14400"));
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), QStringLiteral("COM3"));
    const QString file = settings->fileName();
    // The two entries must be in the file before lines are appended to it by hand.
    settings->sync();
    {
        QFile f(file);
        // Appending adds a second section in lower case, as a person editing the file might; the
        // backslash separates the levels of a key in an INI file.
        QVERIFY(f.open(QIODevice::Append));
        f.write("[global]\nzeruza\\port=1700\n");
    }
    // A second Config on the same folder reads the edited file afresh. The number is found under
    // "Zeruza/Port" although the file spells it in lower case.
    Config reread(fx.store->folder());
    QCOMPARE(reread.readNumEntry(QStringLiteral("/Global/Zeruza/Port")), 1700);
    const Config* kept = settings;
    // The dialog works on the global settings, so it has to point to reread while the dialogs are
    // used, and back to the fixture's object before reread goes out of scope.
    settings = &reread;
    const int start = int(fx.actions().size());
    {
        Prefs dlg;
        QCOMPARE(child<QComboBox>(dlg, QStringLiteral("comboBox6"))->currentText(),
                 QStringLiteral("14400"));
        QCOMPARE(child<QComboBox>(dlg, QStringLiteral("comboBox5"))->currentText(),
                 QStringLiteral("COM3"));
        QCOMPARE(child<QSpinBox>(dlg, QStringLiteral("zeruzaPort"))->value(), 1700);
        dlg.saveSettings();
    }
    // The filter would also show a change of the display speed, so 14400 was kept silently. The
    // drawer speed had no entry, and the 1200 the dialog writes is logged as new.
    QCOMPARE(loggedSince(start, QStringLiteral("SPEED")),
             QStringList{"CASH DRAW SPEED CHANGED|OLD:'' NEW:'1200'|2"});
    QCOMPARE(loggedSince(start, QStringLiteral("ZERUZA PORT")), QStringList());
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/DisplaySpeed")), QStringLiteral("14400"));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/CashDraw")), QStringLiteral("COM3"));
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/Zeruza/port")), 1700);

    {
        Prefs dlg;
        // A spin box limits setValue to its range, so the stored 80 checked below also shows that
        // the range reaches down that far.
        child<QSpinBox>(dlg, QStringLiteral("zeruzaPort"))->setValue(80);
        dlg.saveSettings();
    }
    // start dates from before the first OK, so the single line also confirms that the first one
    // logged nothing for the port.
    QCOMPARE(loggedSince(start, QStringLiteral("ZERUZA PORT")),
             QStringList{"CHANGED ZERUZA PORT|OLD:'1700' NEW:'80'|2"});
    // Writes the pending change out, since the file is read as plain text below.
    settings->sync();
    settings = const_cast<Config*>(kept);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // In lower case, so that "Zeruza\Port" and "zeruza\port" count as the same entry; had OK added
    // its own spelling beside the one written by hand, the count would be 2.
    const QByteArray text = f.readAll().toLower();
    QCOMPARE(text.count("zeruza\\port="), 1);
    QVERIFY(text.contains("zeruza\\port=80"));
}

// Sizes outside their ranges are written back as stored unless changed; a
// colour mode no button shows becomes -1.
void PrefsMiscTest::sizesAndColourMode()
{
    settings->writeEntry(QStringLiteral("/Misc/PreviewFontSize"), 20);
    settings->writeEntry(QStringLiteral("/Misc/RichTextLines"), 120);
    settings->writeEntry(QStringLiteral("/Global/ButtonColourMode"), 3);
    const int start = int(fx.actions().size());
    {
        Prefs dlg;
        // The box cannot show the stored 20 and stops at 16, its upper end; the 120 lines likewise
        // show as 99.
        QCOMPARE(child<QSpinBox>(dlg, QStringLiteral("spinBox3"))->value(), 16);
        QCOMPARE(child<QSpinBox>(dlg, QStringLiteral("spinBox10"))->value(), 99);
        // This test stores nothing for spinBox9 and spinBox4, so 2 and 525 are what the dialog
        // shows without an entry.
        QCOMPARE(child<QSpinBox>(dlg, QStringLiteral("spinBox9"))->value(), 2);
        QCOMPARE(child<QSpinBox>(dlg, QStringLiteral("spinBox4"))->value(), 525);
        for (const char* b : {"butColRadio0", "butColRadio1", "butColRadio2"})
            QVERIFY(!child<QRadioButton>(dlg, QLatin1String(b))->isChecked());
        // Only this one is changed. The font size still shows 16, and OK must write the stored 20
        // and not the shown value.
        child<QSpinBox>(dlg, QStringLiteral("spinBox10"))->setValue(40);
        dlg.saveSettings();
    }
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Misc/PreviewFontSize")), 20);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Misc/RichTextLines")), 40);
    // The stored 3 matched no button and none was chosen, so OK had no mode to keep.
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/ButtonColourMode")), -1);
    // Though one size went from 120 to 40, sizes leave no line in the log.
    QCOMPARE(loggedSince(start, QStringLiteral("SIZE")), QStringList());

    Prefs dlg;
    child<QRadioButton>(dlg, QStringLiteral("butColRadio2"))->setChecked(true);
    dlg.saveSettings();
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/ButtonColourMode")), 2);
}

void PrefsMiscTest::paymentSwitchesLogged()
{
    {
        // A first OK writes entries that were missing and logs them as changes from ''. With that
        // done, the second log holds nothing but the switches set below.
        Prefs first;
        first.saveSettings();
    }
    int start = int(fx.actions().size());
    {
        Prefs dlg;
        child<QGroupBox>(dlg, QStringLiteral("groupBoxSnapScan"))->setChecked(true);
        child<QGroupBox>(dlg, QStringLiteral("groupBox27"))->setChecked(true);
        child<QLineEdit>(dlg, QStringLiteral("zeruzaTerm"))->setText(QStringLiteral("0102"));
        // The %1 is part of the command. The expected line is joined with +, since arg would take
        // that %1 for a place to fill.
        child<QLineEdit>(dlg, QStringLiteral("BackupEdit"))->setText(QStringLiteral("cp %1 /m"));
        dlg.saveSettings();
    }
    // Compares all the new lines in order, so an extra line fails too. The old backup command is
    // the install folder with "/backup" added, logged in capitals like the new one.
    QCOMPARE(fx.actions().mid(start),
             QStringList({"CHANGED BACKUP MEDIA APP|OLD:'" +
                              (settings->readEntry(QStringLiteral("/Global/InstallDir")) +
                               QStringLiteral("/backup"))
                                  .toUpper() +
                              "' NEW:'CP %1 /M'|2",
                          "ENABLED SNAPSCAN INTERFACE||2", "ENABLED ZERUZA INTERFACE||2",
                          "CHANGED ZERUZA TERMINAL ID|OLD:'0101' NEW:'0102'|2",
                          "CONFIG|SETTINGS SAVED|0"}));
    QVERIFY(settings->readBoolEntry(QStringLiteral("/Global/SnapScan/Enabled")));
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/Zeruza/Term")), QStringLiteral("0102"));
    start = int(fx.actions().size());
    {
        Prefs dlg;
        QVERIFY(child<QGroupBox>(dlg, QStringLiteral("groupBox27"))->isChecked());
        child<QGroupBox>(dlg, QStringLiteral("groupBox27"))->setChecked(false);
        dlg.saveSettings();
    }
    // SnapScan stays on and the terminal ID stays 0102, so neither gives a line of its own.
    QCOMPARE(fx.actions().mid(start),
             QStringList({"DISABLED ZERUZA INTERFACE||2", "CONFIG|SETTINGS SAVED|0"}));
}

// The till takes up the pole display the dialog stored on its next start
// of the devices.
void PrefsMiscTest::poleReopenedOnTheChosenPort()
{
    if (!havePtys)
        QSKIP("no socat");
    // COM1 is mapped to one end of the pair and the test listens on the other, so what the till
    // sends to COM1 arrives at peer.
    settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM1"), ptys.device(1));
    QSerialPort peer(ptys.device(2));
    QVERIFY(peer.open(QIODevice::ReadOnly));
    // Drops whatever is already waiting, so that only later bytes are examined.
    peer.readAll();
    {
        Prefs dlg;
        child<QComboBox>(dlg, QStringLiteral("comboBox4"))->setCurrentText(QStringLiteral("COM1"));
        child<QComboBox>(dlg, QStringLiteral("comboBox6"))->setCurrentText(QStringLiteral("9600"));
        dlg.saveSettings();
    }
    // OK only stores the port; this call opens the display on it and so has to come before
    // poleDisplay.
    QVERIFY(utils->initClass(true));
    utils->poleDisplay(QStringLiteral("Hello"), QStringLiteral("World"));
    QByteArray got;
    // The bytes may arrive in pieces, so they are gathered for up to 50 waits of 100 ms, about
    // five seconds, ending as soon as "World" is complete.
    for (int i = 0; i < 50 && !got.contains("World"); ++i) {
        peer.waitForReadyRead(100);
        got += peer.readAll();
    }
    // Only the two words are looked for, whatever bytes surround them; on failure the data is
    // shown in hex, as some of it may not be printable.
    QVERIFY2(got.contains("Hello") && got.contains("World"), got.toHex(' ').constData());
}

// A picture is stored and logged when chosen, whether or not OK follows;
// a cancelled choice of notes 2 to 6 does nothing.
void PrefsMiscTest::noteChosenAtOnce()
{
    const int start = int(fx.actions().size());
    {
        Prefs dlg;
        // An empty file name stands for a cancelled choice. Each answer is queued just before the
        // click that uses it up.
        fx.prompt->answerFile(QString());
        child<QPushButton>(dlg, QStringLiteral("bankNoteButton3"))->click();
        fx.prompt->answerFile(note("note20.png"));
        child<QPushButton>(dlg, QStringLiteral("bankNoteButton2"))->click();
        QCOMPARE(fx.prompt->lastCaption(), QStringLiteral("Choose a logo"));
        QCOMPARE(child<QPushButton>(dlg, QStringLiteral("bankNoteButton2"))->size(),
                 QSize(120, 60));
    }
    // The only line: the cancelled note 3 left none, and there is no "SETTINGS SAVED" because
    // saveSettings was not called.
    QCOMPARE(fx.actions().mid(start),
             QStringList{"CONFIG|BANKNOTE2 CHANGED TO " + note("note20.png").toUpper() + "|0"});
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/BankNote2Logo")), note("note20.png"));
    QVERIFY(!settings->contains(QStringLiteral("/Global/BankNote3Logo")));
}

void PrefsMiscTest::noteOneRemoval_data()
{
    QTest::addColumn<int>("answer"); // 0 Yes, 1 No or Escape
    QTest::addColumn<bool>("removed");
    QTest::newRow("yes") << 0 << true;
    QTest::newRow("no, or escape") << 1 << false;
}

void PrefsMiscTest::noteOneRemoval()
{
    QFETCH(int, answer);
    QFETCH(bool, removed);
    // There has to be a stored picture, or the "no" row could not show that it is kept.
    settings->writeEntry(QStringLiteral("/Global/BankNote1Logo"), note("note10.png"));
    const int start = int(fx.actions().size());
    {
        Prefs dlg;
        fx.prompt->answerFile(QString());
        // Note 1 needs two answers: cancelling its file choice leads to the question about
        // removing the picture, which notes 2 to 6 do not ask.
        fx.prompt->answerMessage(answer);
        child<QPushButton>(dlg, QStringLiteral("bankNoteButton1"))->click();
        QCOMPARE(fx.prompt->lastText(), QStringLiteral("Do you wish to remove the Bank Note ?"));
    }
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/BankNote1Logo")),
             removed ? QString() : note("note10.png"));
    // The removal is logged with nothing after "TO", and at once, without an OK.
    QCOMPARE(fx.actions().mid(start),
             removed ? QStringList{"CONFIG|BANKNOTE1 CHANGED TO |0"} : QStringList());
}

void PrefsMiscTest::noteValues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("rounding");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // null: left as shown
    QTest::addColumn<double>("written");
    QTest::newRow("half under German") << "de" << 0 << 0.5 << "0,50" << QString() << 0.5;
    QTest::newRow("fifty, English") << "English" << 0 << 50.0 << "50.00" << QString() << 50.0;
    QTest::newRow("typed under German") << "de" << 0 << 10.0 << "10,00"
                                        << "2,5" << 2.5;
    // Under this rounding the field shows no decimals, and a typed 2.7 is cut to 2 and not rounded
    // to 3.
    QTest::newRow("rounding 100 drops cents") << "English" << 100 << 5.0 << "5"
                                              << "2.7" << 2.0;
    // An emptied field counts as 0 here because the picture has loaded; failedPictureKeepsItsValue
    // covers the other case.
    QTest::newRow("emptied stores 0") << "English" << 0 << 20.0 << "20.00"
                                      << "" << 0.0;
}

void PrefsMiscTest::noteValues()
{
    QFETCH(QString, language);
    QFETCH(int, rounding);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(double, written);
    settings->writeEntry(QStringLiteral("/Global/i18n"), language);
    fx.exec(QStringLiteral("UPDATE SysInfo SET Rounding=?"), {rounding});
    // Lets the Utility take up the new rounding before the dialog formats its values.
    QVERIFY(utils->initClass(false));
    // The picture has to load, as a note without one shows no value.
    settings->writeEntry(QStringLiteral("/Global/BankNote4Logo"), note("note50.png"));
    settings->writeEntry(QStringLiteral("/Global/BankNote4Value"), stored);
    {
        Prefs dlg;
        QLineEdit* field = child<QLineEdit>(dlg, QStringLiteral("Value4Edit"));
        QCOMPARE(field->text(), shown);
        // Only the presence of a validator is checked; setText below is not held back by it, so
        // 2.7 reaches saveSettings even where cents are dropped.
        QVERIFY(field->validator());
        // Null leaves the field as shown, while an empty text is not null and so clears it in the
        // last row.
        if (!typed.isNull())
            field->setText(typed);
        dlg.saveSettings();
    }
    QCOMPARE(settings->readDoubleEntry(QStringLiteral("/Global/BankNote4Value")), written);
    // The German rows change the number locale, and cleanup in this class does not put it back.
    utils->setLocale(QStringLiteral("English"));
}

// A note whose picture does not load shows no value and keeps the stored
// one; typing one in stores it.
void PrefsMiscTest::failedPictureKeepsItsValue()
{
    // The path leads to no picture, while the value beside it is a valid one that could be lost.
    settings->writeEntry(QStringLiteral("/Global/BankNote5Logo"), QStringLiteral("/gone.png"));
    settings->writeEntry(QStringLiteral("/Global/BankNote5Value"), 100.0);
    {
        Prefs dlg;
        QCOMPARE(child<QLineEdit>(dlg, QStringLiteral("Value5Edit"))->text(), QString());
        // The field is empty but untouched, so OK must not take it for 0 and overwrite the 100.
        dlg.saveSettings();
    }
    QCOMPARE(settings->readDoubleEntry(QStringLiteral("/Global/BankNote5Value")), 100.0);
    QCOMPARE(settings->readDoubleEntry(QStringLiteral("/Global/BankNote6Value")), 0.0);
    // Reading alone cannot tell a stored 0 from a missing entry, so contains shows that OK wrote
    // nothing for a note that never had a value.
    QVERIFY(!settings->contains(QStringLiteral("/Global/BankNote6Value")));

    Prefs dlg;
    // Sends real key events, so the text passes the validator and marks the field as modified,
    // which setText would not do.
    QTest::keyClicks(child<QLineEdit>(dlg, QStringLiteral("Value5Edit")), QStringLiteral("200"));
    dlg.saveSettings();
    QCOMPARE(settings->readDoubleEntry(QStringLiteral("/Global/BankNote5Value")), 200.0);
}

// Runs the private slots in the order of their declaration, with init and cleanup around each row.
QTEST_MAIN(PrefsMiscTest)
#include "tst_prefsmisc.moc"
