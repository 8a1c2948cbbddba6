/*
 * Checks the dialog's language box against translations built on the spot. install compiles a
 * small .qm for each code into a temporary folder and points /Global/InstallDir at it, so it has
 * to run before the Prefs that should list them. The tests emit textActivated themselves, as
 * setting the index from code does not send it. A language change reaches the shared translator
 * and the number locale, which cleanup resets between tests. The last test leaves the dialog aside
 * and renders an invoice through DocPrint.
 */
#include "Config.h"
#include "DocPrint.h"
#include "Globals.h"
#include "PrefsFixture.h"
#include "Utility.h"
#include "prefs/Prefs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// The language box: the languages offered, a language applied at once,
// stored by OK; documents of a language without templates.
class PrefsLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void languagesOffered_data();
    void languagesOffered();
    void shippedAfrikaans();
    void applyRewritesNumbers();
    void storedLanguageAppliedAtOpening();
    void otherUserSelected();
    void templatesOfALanguageWithoutThem();

private:
    // An install folder whose language folder holds these translations.
    void install(const QStringList& codes);
    QStringList offered(Prefs& dlg) const;

    PrefsFixture fx;
    // Lives as long as the test object, so its contents pass from one test to the next until
    // install clears them.
    QTemporaryDir folder;
    QTranslator translator;
};

void PrefsLanguageTest::initTestCase()
{
    // The translator is installed once while still empty; it stays in the application's list, so a
    // later load into it counts without installing it again.
    nls = &translator;
    QCoreApplication::installTranslator(nls);
}

void PrefsLanguageTest::init()
{
    CORVANE_CREATE_DB(fx.db);
    fx.setUp();
}

void PrefsLanguageTest::cleanup()
{
    fx.tearDown();
    // The default locale and the translator belong to the process and not to the shop, so a
    // language applied by one test would otherwise carry over into the next.
    QLocale::setDefault(QLocale::c());
    (void)translator.load(QString());
}

// Each code gets a translation of the tax modes ("Exclusive" -> "<code> Exclusive").
void PrefsLanguageTest::install(const QStringList& codes)
{
    const QString dir = folder.filePath(QStringLiteral("i18n/Corvane"));
    // Without this, the .qm files of an earlier row would still be offered.
    QDir(dir).removeRecursively();
    // A failed check in this helper leaves only install; the calling test runs on, though it is
    // already marked as failed.
    QVERIFY(QDir().mkpath(dir));
    for (const QString& code : codes) {
        const QString ts = folder.filePath(code + QStringLiteral(".ts"));
        QFile f(ts);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One arg fills both places of %1: "de" gives language="de" and the translation "de
        // Exclusive", by which the tests recognise the loaded file.
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                               "<TS version=\"2.1\" language=\"%1\"><context><name>Prefs</name>"
                               "<message><source>Exclusive</source><translation>%1 Exclusive"
                               "</translation></message></context></TS>\n")
                    .arg(code)
                    .toUtf8());
        // Closing flushes the text to disk before the separate lrelease process reads it.
        f.close();
        // execute waits for the program to end; a start that fails gives a negative result, so it
        // is caught here as well as an error exit.
        QCOMPARE(QProcess::execute(QStringLiteral(LRELEASE),
                                   {QStringLiteral("-silent"), ts, QStringLiteral("-qm"),
                                    dir + QLatin1Char('/') + code + QStringLiteral(".qm")}),
                 0);
    }
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), folder.path());
}

QStringList PrefsLanguageTest::offered(Prefs& dlg) const
{
    QStringList names;
    for (int i = 0; i < dlg.LangComboBox->count(); ++i)
        names << dlg.LangComboBox->itemText(i);
    return names;
}

void PrefsLanguageTest::languagesOffered_data()
{
    QTest::addColumn<QStringList>("codes");
    // The expected entries in the order of the box. The last one, "English", is there even without
    // a translation file.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");

    // The codes are given unsorted. Both German files show the same name, so the name alone does
    // not tell them apart; with the first of them selected, the code stored is expected to be
    // de_CH.
    QTest::newRow("two German, French, en")
        << QStringList{"fr", "de_CH", "en", "de"}
        << QStringList{"German", "German", "English", "French", "English"} << "German"
        << "de_CH";
    QTest::newRow("en.qm is never the code")
        << QStringList{"en"} << QStringList{"English", "English"} << "English"
        << "English";
    QTest::newRow("no translations") << QStringList() << QStringList{"English"} << "English"
                                     << "English";
}

// Offered by language name; OK stores the code and logs the change.
void PrefsLanguageTest::languagesOffered()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, names);
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    install(codes);
    QVERIFY(fx.login(QStringLiteral("9999")));
    // Taken after the login, so that lines the login may write do not count.
    const int before = int(fx.actions().size());
    Prefs dlg;
    QCOMPARE(offered(dlg), names);
    // Never stored: the first entry that stands for "English" shown.
    QCOMPARE(dlg.LangComboBox->currentIndex(), int(names.indexOf(QStringLiteral("English"))));
    // Setting the index shows the entry but does not emit textActivated, hence the signal by hand
    // in the next step.
    dlg.LangComboBox->setCurrentIndex(int(names.indexOf(chosen)));
    emit dlg.LangComboBox->textActivated(chosen);
    dlg.saveSettings();
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/i18n"), QString()), stored);
    QCOMPARE(fx.actionsBesidesPrinters(before),
             (QStringList{
                 QStringLiteral("CHANGED LANGUAGE ADMIN|OLD:'' NEW:'%1'|2").arg(stored.toUpper()),
                 "CONFIG|SETTINGS SAVED|0"}));

    // Stored now: shown, and a second OK logs nothing of it.
    Prefs again;
    QCOMPARE(again.LangComboBox->currentText(), chosen);
    again.saveSettings();
    QCOMPARE(fx.actions().last(), QStringLiteral("CONFIG|SETTINGS SAVED|0"));
    // Two lines from the first OK and one from the second; a repeated language line would make it
    // four.
    QCOMPARE(fx.actionsBesidesPrinters(before).size(), 3);
}

// install is not called, so the list comes from the folder the fixture's fresh settings lead to
// and not from the temporary one.
void PrefsLanguageTest::shippedAfrikaans()
{
    Prefs dlg;
    QCOMPARE(offered(dlg), (QStringList{"Afrikaans", "English"}));
}

// German applied: translator, number locale, the tax modes and the numbers;
// a field that cannot be read stays as typed.
void PrefsLanguageTest::applyRewritesNumbers()
{
    install({QStringLiteral("de")});
    QVERIFY(fx.login(QStringLiteral("9999")));
    // Must precede the dialog, which fills its fields from SysInfo as it opens.
    fx.exec(QStringLiteral("UPDATE SysInfo SET Tax1=0.14, BaseDiscA=12.5, TaxMode='I'"));
    Prefs dlg;
    QCOMPARE(dlg.Tax1->text(), QStringLiteral("0.1400"));
    // setText bypasses a validator, so text that is no number can be placed in the field.
    dlg.disc[0][1]->setText(QStringLiteral("abc"));
    dlg.LineEdit32->setText(QStringLiteral("2.5"));
    emit dlg.LangComboBox->textActivated(QStringLiteral("German"));

    QCOMPARE(dlg.Tax1->text(), QStringLiteral("0,1400"));
    QCOMPARE(dlg.disc[0][0]->text(), QStringLiteral("12,50"));
    // Typed as 2.5 under the old locale, read as a number and written again with a comma and two
    // decimals.
    QCOMPARE(dlg.LineEdit32->text(), QStringLiteral("2,50"));
    QCOMPARE(dlg.disc[0][1]->text(), QStringLiteral("abc"));
    QCOMPARE(dlg.TaxMode->itemText(0), QStringLiteral("de Exclusive"));
    // The entries are replaced by translated ones, but the choice made by TaxMode 'I' stays.
    QCOMPARE(dlg.TaxMode->currentIndex(), 1);
    QCOMPARE(utils->numStr(1.5, 1, false), QStringLiteral("1,5"));

    // Read back in the same locale at OK.
    dlg.disc[0][1]->setText(QStringLiteral("7,25"));
    dlg.saveSettings();
    // The field still reads 0,1400 from the switch; only a reading with the decimal comma gives
    // 0.14 again.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT Tax1 FROM SysInfo")).toDouble(), 0.14);
    QCOMPARE(Db::scalar(QStringLiteral("SELECT BaseDiscB FROM SysInfo")).toDouble(), 7.25);
}

// The stored code is applied as the dialog opens, before the fields are filled.
void PrefsLanguageTest::storedLanguageAppliedAtOpening()
{
    install({QStringLiteral("de"), QStringLiteral("fr")});
    settings->writeEntry(QStringLiteral("/Global/i18n"), QStringLiteral("de"));
    Prefs dlg;
    QCOMPARE(dlg.LangComboBox->currentText(), QStringLiteral("German"));
    QCOMPARE(dlg.Tax1->text(), QStringLiteral("0,1500"));
    QCOMPARE(dlg.TaxMode->itemText(0), QStringLiteral("de Exclusive"));

    // A code whose file is gone: still applied, the first entry shown.
    settings->writeEntry(QStringLiteral("/Global/i18n"), QStringLiteral("it"));
    Prefs gone;
    // Index 0 is only what the box falls back to; the locale checked below is Italian all the
    // same.
    QCOMPARE(gone.LangComboBox->currentIndex(), 0);
    // No it.qm exists, so the source text is back and nothing of the German loaded by the first
    // dialog remains.
    QCOMPARE(gone.TaxMode->itemText(0), QStringLiteral("Exclusive"));
    QCOMPARE(utils->getLocale().language(), QLocale::Italian);
}

// Chosen while another user is selected: nothing applied, but stored by OK.
void PrefsLanguageTest::otherUserSelected()
{
    install({QStringLiteral("de")});
    QVERIFY(fx.login(QStringLiteral("9999")));
    // Added before the dialog opens, so that findItems has a match; first() needs a list that is
    // not empty.
    fx.exec(QStringLiteral("INSERT INTO Personel (Name, SP) VALUES ('Jo', 'JJ')"));
    Prefs dlg;
    dlg.ListBox1->setCurrentItem(
        dlg.ListBox1->findItems(QStringLiteral("Jo"), Qt::MatchExactly).first());
    dlg.LangComboBox->setCurrentIndex(0);
    emit dlg.LangComboBox->textActivated(QStringLiteral("German"));
    QCOMPARE(dlg.Tax1->text(), QStringLiteral("0.1500"));
    QCOMPARE(dlg.TaxMode->itemText(0), QStringLiteral("Exclusive"));
    const int before = int(fx.actions().size());
    dlg.saveSettings();
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/i18n"), QString()), QStringLiteral("de"));
    // The log line names the selected user, JO, and not the one who logged in.
    QCOMPARE(fx.actionsBesidesPrinters(before).first(),
             QStringLiteral("CHANGED LANGUAGE JO|OLD:'' NEW:'DE'|2"));
}

// A language without its template folder prints from the English templates;
// a folder that lacks a file still reports it.
void PrefsLanguageTest::templatesOfALanguageWithoutThem()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral("<doc><head/><tail/></doc>")));
    const QDomElement root = doc.documentElement();

    // The shipped English templates, and a folder "zz" without any.
    QTemporaryDir inst;
    const QString templates = inst.filePath(QStringLiteral("share/Corvane"));
    QVERIFY(QDir().mkpath(templates + QStringLiteral("/zz")));
    // A link is enough, and removing the temporary folder takes away the link but not the
    // templates it points to.
    QVERIFY(QFile::link(qEnvironmentVariable("CORVANE_DATA_DIR") +
                            QStringLiteral("/share/Corvane/English"),
                        templates + QStringLiteral("/English")));
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), inst.path());

    // "af" has no folder under templates at all, unlike "zz" below, whose folder exists but is
    // empty. Only the first case falls back to English, without a message.
    settings->writeEntry(QStringLiteral("/Global/i18n"), QStringLiteral("af"));
    static_cast<DocPrint*>(utils->getDocPrint())
        ->renderer()
        .processDocument(QStringLiteral("Invoice"), root);
    QCOMPARE(fx.prompt->shown().size(), 0);

    settings->writeEntry(QStringLiteral("/Global/i18n"), QStringLiteral("zz"));
    // Queued before rendering, as the message about the missing file comes up inside
    // processDocument.
    fx.prompt->answerMessage(0);
    static_cast<DocPrint*>(utils->getDocPrint())
        ->renderer()
        .processDocument(QStringLiteral("Invoice"), root);
    QVERIFY2(fx.prompt->lastText().contains(QLatin1String("/zz/InvoiceHead.html")),
             qPrintable(fx.prompt->lastText()));
}

// Supplies the main function with the QApplication the widgets need; the moc file below is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PrefsLanguageTest)
#include "tst_prefslanguage.moc"
