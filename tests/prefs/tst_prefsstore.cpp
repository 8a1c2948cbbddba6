/*
 * Checks the preferences dialog against the one SysInfo row: a test changes the row with SQL,
 * builds a Prefs, edits fields, saves, and reads the column back from the database. Saving has to
 * be all or nothing: a refused number or a failed update leaves the row, the settings and the log
 * as they were and the dialog open. A load that did not complete blocks saving altogether. The
 * last two tests go through the till's own menu action, where the right is checked, the dialog is
 * run and the till reloads the row. Message boxes and dialogs are answered by the fixture's
 * prompt, whose answers are queued before the call that needs them.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "LoginCode.h"
#include "PrefsFixture.h"
#include "Sales.h"
#include "Utility.h"
#include "prefs/Prefs.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

// The store row in the preferences: what each field shows and what OK
// writes back, the change log, the refusals and the failures.
class PrefsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldsRoundTrip_data();
    void fieldsRoundTrip();
    void sequenceNoSurvives();
    void changeLog_data();
    void changeLog();
    void notANumberRefused_data();
    void notANumberRefused();
    void failedUpdateKeepsDialogOpen();
    void fitsTheTillScreen();
    void incompleteLoadDisablesOk_data();
    void incompleteLoadDisablesOk();
    void tillOpensPreferences();
    void preferencesNeedTheRight();

private:
    QVariant stored(const QString& column) const;
    QLineEdit* field(Prefs& dlg, const QString& name) const;

    PrefsFixture fx;
};

void PrefsStoreTest::init()
{
    CORVANE_CREATE_DB(fx.db);
    fx.setUp();
}

void PrefsStoreTest::cleanup()
{
    fx.tearDown();
}

// Reads the database itself, so a value that merely sits in the dialog or in utils does not count
// as saved. A column name cannot be bound to a placeholder, so it is put into the text; pass fixed
// names from the tests only.
QVariant PrefsStoreTest::stored(const QString& column) const
{
    return Db::scalar(QStringLiteral("SELECT %1 FROM SysInfo").arg(column));
}

// A misspelt name aborts the whole run with the name in the message. The test macros cannot be
// used here, as they return without a value, and a null pointer would crash the caller with no
// hint of the field.
QLineEdit* PrefsStoreTest::field(Prefs& dlg, const QString& name) const
{
    auto* e = dlg.findChild<QLineEdit*>(name);
    if (!e)
        qFatal("no field %s", qPrintable(name));
    return e;
}

// Each row gives the column's value before, the text the field has to show, what is typed, and the
// value after OK. The rounding column sets the shop's own rounding, to show that it has no
// influence on the decimals of the other fields.
void PrefsStoreTest::fieldsRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // null: left as shown
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<int>("rounding");

    QTest::newRow("rate, four decimals") << "Tax1" << QVariant(0.14) << "Tax1"
                                         << "0.1400" << QString() << QVariant(0.14) << 0;
    // Kept as its invoices keep it, on every engine.
    QTest::newRow("rate typed with five decimals") << "Tax1" << QVariant(0.15) << "Tax1"
                                                   << "0.1500"
                                                   << "0.14125" << QVariant(0.1413) << 0;
    // Nothing is typed, and still the row changes: the field shows 1.2346, and OK stores what is
    // shown, so the digits beyond the fourth are lost. The discount in the next row goes the same
    // way with two decimals, 12.3456 becoming 12.35.
    QTest::newRow("markup rounded to four") << "BaseMarkup" << QVariant(1.23456) << "lineEdit56"
                                            << "1.2346" << QString() << QVariant(1.2346) << 0;
    QTest::newRow("discount rounded to two") << "Tier2DiscJ" << QVariant(12.3456) << "discJ_3"
                                             << "12.35" << QString() << QVariant(12.35) << 0;
    QTest::newRow("rounding 100 keeps decimals") << "Tier1DiscC" << QVariant(2.5) << "discC_2"
                                                 << "2.50" << QString() << QVariant(2.5) << 100;
    // The typed text is empty but not null, so the field really is cleared. An empty rate is taken
    // as 0 and not refused as a wrong number.
    QTest::newRow("empty rate is 0") << "Tax1" << QVariant(0.15) << "Tax1"
                                     << "0.1500"
                                     << "" << QVariant(0.0) << 0;
    QTest::newRow("hand-over footer upper-cased")
        << "HandOverFooter" << QVariant("X") << "HandOverFooter"
        << "X"
        << "Handed over soon" << QVariant("HANDED OVER SOON") << 0;
    QTest::newRow("apostrophe kept") << "ALINE1" << QVariant("Shop") << "ALINE1"
                                     << "Shop"
                                     << "O'Brien's Deli" << QVariant("O'Brien's Deli") << 0;
    QTest::newRow("other texts keep case")
        << "StatementFooter2" << QVariant("a") << "StatementFooter2"
        << "a"
        << "Pay Soon" << QVariant("Pay Soon") << 0;
    QTest::newRow("online address") << "OnlineUrl" << QVariant("") << "lineEdit95"
                                    << ""
                                    << "shop.example" << QVariant("shop.example") << 0;
    // The interest is shown without padding, 2.5, where a rate would be shown with four decimals.
    QTest::newRow("interest, plain") << "ArrearsInterest" << QVariant(2.5) << "ArrearsEdit"
                                     << "2.5" << QString() << QVariant(2.5) << 100;
    // Blanks around a number are accepted: " 45 " is stored as 45.
    QTest::newRow("statement days") << "MaxStatementDays" << QVariant(90) << "MaxStatementDaysEdit"
                                    << "90"
                                    << " 45 " << QVariant(45) << 0;
}

void PrefsStoreTest::fieldsRoundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, before);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QVariant, after);
    QFETCH(int, rounding);
    // Column and rounding are set in one statement, then utils is made to read the row again so
    // that it does not go on working with the old rounding.
    fx.exec(QStringLiteral("UPDATE SysInfo SET %1=?, Rounding=?").arg(column), {before, rounding});
    QVERIFY(utils->initClass(true));

    Prefs dlg;
    QVERIFY(dlg.loaded());
    // The local variable fetched above hides the method of the same name, hence this->.
    QLineEdit* edit = this->field(dlg, field);
    QCOMPARE(edit->text(), shown);
    if (!typed.isNull())
        edit->setText(typed);
    dlg.saveSettings();

    // Numbers are compared as doubles, where QCOMPARE allows for tiny rounding differences and the
    // type the database driver returns does not matter. Everything else, the whole days included,
    // is compared as text.
    if (after.typeId() == QMetaType::Double)
        QCOMPARE(stored(column).toDouble(), after.toDouble());
    else
        QCOMPARE(stored(column).toString(), after.toString());
}

// Tax modes and the whole row written back unchanged.
void PrefsStoreTest::sequenceNoSurvives()
{
    // The tax mode is matched with regard to case: a lower-case 'e' is not 'E', so the box shows
    // entry 1, and OK then writes "I". The sequence number 5 is what the row holds when the dialog
    // loads.
    fx.exec(QStringLiteral("UPDATE SysInfo SET TaxMode='e', SequenceNo=5"));
    Prefs dlg;
    QCOMPARE(dlg.TaxMode->currentIndex(), 1);
    // Another till issues invoices while the dialog is open.
    QSqlDatabase other = fx.db.openSecond();
    QSqlQuery q(other);
    QVERIFY(q.exec(QStringLiteral("UPDATE SysInfo SET SequenceNo=77")));
    dlg.ALINE1->setText(QStringLiteral("New Name"));
    dlg.saveSettings();
    // The dialog loaded the row at 5, and the other till has moved it to 77 since. Writing the
    // loaded number back would hand out invoice numbers a second time, so OK must leave this
    // column alone while it writes the rest.
    QCOMPARE(stored(QStringLiteral("SequenceNo")).toInt(), 77);
    QCOMPARE(stored(QStringLiteral("ALINE1")).toString(), QStringLiteral("New Name"));
    QCOMPARE(stored(QStringLiteral("TaxMode")).toString(), QStringLiteral("I"));

    Prefs again;
    QCOMPARE(again.TaxMode->currentIndex(), 1);
    // Entry 0 is stored as "E", which completes the pair: 0 for "E", 1 for "I".
    again.TaxMode->setCurrentIndex(0);
    again.saveSettings();
    QCOMPARE(stored(QStringLiteral("TaxMode")).toString(), QStringLiteral("E"));
}

// The expected list holds just the lines caused by the typed field; the test adds the two that
// every first OK logs.
void PrefsStoreTest::changeLog_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("logged");

    QTest::newRow("nothing changed") << QString() << QString() << QStringList();
    // The old value is logged with two decimals and the new one exactly as typed, so 2.5 changed
    // to 3 reads OLD:'2.50' NEW:'3'.
    QTest::newRow("interest 2.5 to 3")
        << "ArrearsEdit"
        << "3" << QStringList{"CHANGED ARREARS INTEREST|OLD:'2.50' NEW:'3'|2"};
    // The field shows 2.5; typing 2.50 is the same interest and logs nothing.
    QTest::newRow("interest typed back") << "ArrearsEdit"
                                         << "2.50" << QStringList();
    QTest::newRow("rounding") << "RoundingEdit"
                              << "5" << QStringList{"CHANGED ROUNDING|OLD:'100' NEW:'5'|2"};
    // The text is logged as it was typed, with its leading zero, and not as the number 30.
    QTest::newRow("statement days as typed")
        << "MaxStatementDaysEdit"
        << "030" << QStringList{"CHANGED MAX STATEMENT DAYS|OLD:'90' NEW:'030'|2"};
    QTest::newRow("a rate is not logged") << "Tax1"
                                          << "0.2" << QStringList();
}

void PrefsStoreTest::changeLog()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, logged);
    // Sets the old values that the expected lines name, and has utils read them before the dialog
    // is built.
    fx.exec(QStringLiteral("UPDATE SysInfo SET ArrearsInterest=2.5, Rounding=100"));
    QVERIFY(utils->initClass(true));
    const int before = int(fx.actions().size());

    Prefs dlg;
    QSignalSpy finished(&dlg, &QDialog::finished);
    if (!field.isEmpty())
        this->field(dlg, field)->setText(typed);
    dlg.saveSettings();

    // A successful OK closes the dialog exactly once, with result 0. That is also the value of
    // QDialog::Rejected, so a caller cannot tell a save from a cancel by the result.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 0);
    // The language was never stored: the first OK stores "English".
    logged << "CHANGED LANGUAGE |OLD:'' NEW:'ENGLISH'|2"
           << "CONFIG|SETTINGS SAVED|0";
    // This store starts without the printer settings, so the first OK also logs their defaults;
    // they are left out of the comparison, since these rows are about the store's fields.
    QCOMPARE(fx.actionsBesidesPrinters(before), logged);
}

// Each row types something that is not a number of the kind the field needs, and names the label
// the message has to mention so that the user can find the field.
void PrefsStoreTest::notANumberRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");

    QTest::newRow("rate with a percent sign") << "Tax1"
                                              << "14%"
                                              << "Tax 1 levy";
    QTest::newRow("markup") << "lineEdit60"
                            << "x1.5"
                            << "Tier 2 markup";
    QTest::newRow("discount") << "discJ_3"
                              << "five"
                              << "Tier 2 discount J";
    // 2.5 is a number, but rounding takes whole ones only and has to refuse it.
    QTest::newRow("rounding not whole") << "RoundingEdit"
                                        << "2.5"
                                        << "Rounding";
    QTest::newRow("interest") << "ArrearsEdit"
                              << "2%"
                              << "Interest on Arrears";
    // Text after the digits is refused, not cut off; blanks alone are accepted, as the round trip
    // with " 45 " shows.
    QTest::newRow("statement days with a word") << "MaxStatementDaysEdit"
                                                << "90 days"
                                                << "Max statement days";
}

void PrefsStoreTest::notANumberRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    const int before = int(fx.actions().size());
    Prefs dlg;
    QSignalSpy finished(&dlg, &QDialog::finished);
    // A valid change next to the wrong one. If fields were written as they are checked, this name
    // would reach the row before the refusal.
    dlg.ALINE1->setText(QStringLiteral("Not Written"));
    this->field(dlg, field)->setText(typed);
    fx.prompt->answerMessage(0);
    dlg.saveSettings();

    // One message naming the field and the typed text, and after it nothing may have happened: the
    // dialog is open, the shop's name is the old one, nothing is logged, and the language is still
    // not stored. All fields therefore have to be checked before the first write.
    QCOMPARE(fx.prompt->shown().size(), 1);
    QVERIFY2(fx.prompt->lastText().contains(named), qPrintable(fx.prompt->lastText()));
    QVERIFY(fx.prompt->lastText().contains(typed));
    QCOMPARE(finished.size(), 0);
    QCOMPARE(stored(QStringLiteral("ALINE1")).toString(), QStringLiteral("My Shop"));
    QCOMPARE(fx.actions().size(), before);
    QVERIFY(!settings->contains(QStringLiteral("/Global/i18n")));
}

// The dialog fits a 1024 x 768 till, every page whole without scrolling
// (less a window frame); the store's texts take no more than their columns.
void PrefsStoreTest::fitsTheTillScreen()
{
    // Leaves 1014 x 728 for the dialog itself.
    const QSize room(1024 - 10, 768 - 40);
    Prefs dlg;
    QVERIFY2(dlg.minimumSizeHint().width() <= room.width(),
             qPrintable(QString::number(dlg.minimumSizeHint().width())));
    QVERIFY2(dlg.minimumSizeHint().height() <= room.height(),
             qPrintable(QString::number(dlg.minimumSizeHint().height())));
    QVERIFY(dlg.width() <= room.width() && dlg.height() <= room.height());
    // A page is measured once shown: its fields take their full sizes then.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (int page = 0; page < dlg.TabWidget3->count(); ++page) {
        // Each page has to be a scroll area; its content is what gets measured, since the scroll
        // area itself would shrink to fit and hide a page that is too large.
        auto* scroll = qobject_cast<QScrollArea*>(dlg.TabWidget3->widget(page));
        QVERIFY(scroll);
        dlg.TabWidget3->setCurrentIndex(page);
        // Gives the event loop time to lay out the page just selected; the sizes read before that
        // could be old ones.
        QTest::qWait(50);
        // What the dialog needs around a page is its size less the visible part of the page. With
        // a dialog of 900 x 700 and a viewport of 860 x 560 that is 40 x 140; a page of 950 x 580
        // then needs 990 x 720 and still fits.
        const QSize around = dlg.size() - scroll->viewport()->size();
        const QSize needs = scroll->widget()->minimumSizeHint() + around;
        QVERIFY2(needs.width() <= room.width() && needs.height() <= room.height(),
                 qPrintable(QStringLiteral("%1: %2 x %3")
                                .arg(dlg.TabWidget3->tabText(page))
                                .arg(needs.width())
                                .arg(needs.height())));
    }
    QCOMPARE(dlg.ALINE1->maxLength(), 255);
    QCOMPARE(field(dlg, QStringLiteral("Tax1Name"))->maxLength(), 64);
}

// The row cannot be written: the error, the dialog stays, a second OK works.
void PrefsStoreTest::failedUpdateKeepsDialogOpen()
{
    const int before = int(fx.actions().size());
    Prefs dlg;
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.ALINE1->setText(QStringLiteral("Second Try"));
    // Renamed after the dialog has loaded, so that loading succeeds and it is the update on OK
    // that fails.
    fx.exec(QStringLiteral("ALTER TABLE SysInfo RENAME TO SysInfoAway"));
    fx.prompt->answerMessage(0);
    dlg.saveSettings();
    QCOMPARE(fx.prompt->shown().size(), 1);
    QCOMPARE(finished.size(), 0);
    // Neither the closing log line nor a setting may be written once the row has failed, so the
    // row has to go first when saving.
    QVERIFY(!fx.actions().join(QLatin1Char('\n')).contains(QLatin1String("SETTINGS SAVED")));
    QVERIFY(!settings->contains(QStringLiteral("/Global/i18n")));

    fx.exec(QStringLiteral("ALTER TABLE SysInfoAway RENAME TO SysInfo"));
    // The same dialog is saved again with no new typing, which shows that the failure left its
    // fields intact.
    dlg.saveSettings();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(stored(QStringLiteral("ALINE1")).toString(), QStringLiteral("Second Try"));
    QCOMPARE(fx.actionsBesidesPrinters(before).last(), QStringLiteral("CONFIG|SETTINGS SAVED|0"));
}

// The error column tells whether a message is expected: a failing query is reported, whereas a
// missing row or a NULL store name is not. In all four cases the dialog has to refuse OK.
void PrefsStoreTest::incompleteLoadDisablesOk_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("error");

    QTest::newRow("no row") << "DELETE FROM SysInfo" << false;
    QTest::newRow("store name NULL") << "UPDATE SysInfo SET ALINE1=NULL" << false;
    QTest::newRow("query fails") << "ALTER TABLE SysInfo RENAME TO SysInfoAway" << true;
    QTest::newRow("cash accounts fail") << "ALTER TABLE Clients RENAME TO ClientsAway" << true;
}

void PrefsStoreTest::incompleteLoadDisablesOk()
{
    QFETCH(QString, sql);
    QFETCH(bool, error);
    fx.exec(sql);
    // Loading happens in the constructor, so the answer must be queued before the dialog is built.
    if (error)
        fx.prompt->answerMessage(0);
    const int before = int(fx.actions().size());
    Prefs dlg;
    QCOMPARE(fx.prompt->shown().size(), error ? 1 : 0);
    QVERIFY(!dlg.loaded());
    QVERIFY(!dlg.PushButton12->isEnabled());
    // The empty lists show that filling the dialog stops at the failure and does not go on with
    // half the data.
    QCOMPARE(dlg.StyleComboBox->count(), 0);
    QCOMPARE(dlg.LangComboBox->count(), 0);
    QCOMPARE(dlg.ListBox1->count(), 0);

    QSignalSpy finished(&dlg, &QDialog::finished);
    // Called directly, past the disabled button: the method has to refuse by itself, or a
    // half-loaded form could be written over the row.
    dlg.saveSettings();
    QCOMPARE(finished.size(), 0);
    QCOMPARE(fx.actionsBesidesPrinters(before), QStringList());
    QVERIFY(!settings->contains(QStringLiteral("/Global/i18n")));
    // The close box still leaves.
    dlg.reject();
    QCOMPARE(finished.size(), 1);
}

// Through the till's menu: the dialog is run, and once it is gone the till
// takes up the store row again.
void PrefsStoreTest::tillOpensPreferences()
{
    // Logging in opens the keypad through the same prompt, which is why two dialogs are counted
    // below.
    QVERIFY(fx.login(QStringLiteral("9999")));
    Sales till(nullptr, "sales");
    fx.prompt->answerDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<Prefs&>(d);
        dlg.ALINE1->setText(QStringLiteral("Corner Cafe"));
        dlg.lineEdit57->setText(QStringLiteral("Staff"));
        // Clicks the real OK button, so its connection to saving is tested as well. The dialog is
        // closed by then, and its result is handed back as the answer.
        dlg.PushButton12->click();
        return dlg.result();
    });
    // trigger() does nothing on a disabled action, so it is enabled here whatever state the till
    // gave it.
    till.editPreferencesAction->setEnabled(true);
    till.editPreferencesAction->trigger();

    QCOMPARE(fx.prompt->shown().size(), 2); // the keypad, the dialog
    QCOMPARE(stored(QStringLiteral("ALINE1")).toString(), QStringLiteral("Corner Cafe"));
    QCOMPARE(stored(QStringLiteral("Tier1Name")).toString(), QStringLiteral("Staff"));
    // utils and the till's price list held the old row; the new names show that both were read
    // again after the dialog closed.
    QCOMPARE(utils->getCompanyName(), QStringLiteral("Corner Cafe"));
    QVERIFY(till.PriceComboBox->findText(QStringLiteral("Staff")) >= 0);
    QCOMPARE(fx.actions().last(), QStringLiteral("CONFIG|SETTINGS SAVED|0"));

    // Escape: nothing saved, the till reloads all the same.
    fx.prompt->answerDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<Prefs&>(d);
        dlg.ALINE1->setText(QStringLiteral("Lost"));
        dlg.reject();
        return dlg.result();
    });
    till.editPreferencesAction->trigger();
    QCOMPARE(stored(QStringLiteral("ALINE1")).toString(), QStringLiteral("Corner Cafe"));
}

// The right is checked when the command runs, not only by the menu.
void PrefsStoreTest::preferencesNeedTheRight()
{
    // The code is stored as its hash, which is what the login with 1111 is matched against. This
    // person starts without the right to the preferences.
    fx.exec(QStringLiteral(
                "INSERT INTO Personel (Name, Code, SP, Preferences) VALUES (?, ?, 'JJ', 'N')"),
            {QStringLiteral("Jo"), LoginCode::hash(QStringLiteral("1111"))});
    QVERIFY(fx.login(QStringLiteral("1111")));
    Sales till(nullptr, "sales");
    // Enabled by hand, to get past the menu and reach the check made when the command runs.
    till.editPreferencesAction->setEnabled(true);
    // Counted after the login, whose keypad is already among the dialogs shown.
    const qsizetype shown = fx.prompt->shown().size();
    till.editPreferencesAction->trigger();
    QCOMPARE(fx.prompt->shown().size(), shown);

    // The right is granted in the database without a new login, and the very next trigger opens
    // the dialog: it has to be read afresh each time and not remembered from the login.
    fx.exec(QStringLiteral("UPDATE Personel SET Preferences='Y' WHERE Name='Jo'"));
    fx.prompt->answerDialog([](QDialog& d) { return d.result(); });
    till.editPreferencesAction->trigger();
    QCOMPARE(fx.prompt->shown().size(), shown + 1);
    QCOMPARE(fx.prompt->shown().last().dialogClass, QStringLiteral("Prefs"));
}

QTEST_MAIN(PrefsStoreTest)
#include "tst_prefsstore.moc"
