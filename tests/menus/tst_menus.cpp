/*
 * Opens a real till window on a newly created database for each test, fires menu commands at it,
 * and checks the message boxes, the database and the state of the help process. The fixture's
 * database, settings and prompt are shared by a test's steps. Install folder, login and test rows
 * are put in place before openTill() builds the window, and answers to boxes are scripted before
 * the command that raises them. The help tests use a temporary install folder, one of them with a
 * shell script in place of the browser.
 */
#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The till's menu commands that run in the till itself: the help browser,
// the sequence reset, a command whose dialog the program lacks, and the
// rights the guarded commands check when they run.
class MenusTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void helpBrowserStartsOnce();
    void helpSaysWhatIsMissing_data();
    void helpSaysWhatIsMissing();
    void resetSequence_data();
    void resetSequence();
    void commandsWithoutTheirDialog_data();
    void commandsWithoutTheirDialog();
    void guardedCommandsCheckTheRight_data();
    void guardedCommandsCheckTheRight();

private:
    // The caller owns the window, so it is destroyed when the test function returns, before
    // cleanup() closes the shop.
    std::unique_ptr<Sales> openTill();
    static void call(Sales& till, const char* slot);
};

// The database is created before the shop is opened.
void MenusTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    newUtility(false);
}

void MenusTest::cleanup()
{
    closeShop();
}

std::unique_ptr<Sales> MenusTest::openTill()
{
    return std::make_unique<Sales>(nullptr, "sales");
}

void MenusTest::call(Sales& till, const char* slot)
{
    // Calling by name also reaches slots that are not public, and within one thread it runs at
    // once. A wrong name gives false. The check returns only from this helper: the test is marked
    // as failed but its next line still runs.
    QVERIFY(QMetaObject::invokeMethod(&till, slot));
}

// A help browser in the install folder that writes down its arguments and
// stays open until it is told to go.
void MenusTest::helpBrowserStartsOnce()
{
    QTemporaryDir install;
    const QString calls = install.filePath(QStringLiteral("calls"));
    const QString go = install.filePath(QStringLiteral("go"));
    QFile stub(install.filePath(QStringLiteral("assistant")));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    // Writes one argument per line and "---" after each start. It appends, so a second start shows
    // up as a second record. The loop then keeps the process alive until the "go" file exists.
    stub.write(QStringLiteral("#!/bin/sh\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '%1'\n"
                              "echo --- >> '%1'\n"
                              "while [ ! -e '%2' ]; do sleep 0.05; done\n")
                   .arg(calls, go)
                   .toUtf8());
    // Must come before the start: closing flushes the script, and Linux refuses to execute a file
    // that is still open for writing.
    stub.close();
    stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
    QVERIFY(QDir(install.path()).mkpath(QStringLiteral("help/Corvane")));
    // Opening for writing creates an empty file, which is enough here because the script never
    // reads it.
    QFile(install.filePath(QStringLiteral("help/Corvane/contents.qhc"))).open(QIODevice::WriteOnly);
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), install.path());
    auto till = openTill();

    auto recorded = [&] {
        // Until the script has written its file this gives an empty string, so the retrying
        // comparison simply polls again.
        QFile f(calls);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString once = QStringLiteral("-collectionFile\n") + install.path() +
                         QStringLiteral("/help/Corvane/contents.qhc\n"
                                        "-showUrl\nqthelp://helmark.corvane/doc/index.html\n---\n");

    call(*till, "helpContents");
    QTRY_COMPARE(recorded(), once);
    // Open already: nothing more.
    call(*till, "helpContents");
    // Gives a wrongly started second browser time to write its record before the comparison.
    QTest::qWait(200);
    QCOMPARE(recorded(), once);

    // Creating the file ends the script's loop, and the till's process object must notice the
    // exit.
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_COMPARE(till->helper->state(), QProcess::NotRunning);
    // Without this the next script would find the file and quit at once instead of staying open.
    QFile::remove(go);
    call(*till, "helpContents");
    QTRY_COMPARE(recorded(), once + once);
    // Ends the second script too, so that the window is not destroyed with its help process still
    // running.
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_COMPARE(till->helper->state(), QProcess::NotRunning);
}

// No collection in the install folder, or no browser to show it: a box names
// the file that is missing and nothing is started.
void MenusTest::helpSaysWhatIsMissing_data()
{
    QTest::addColumn<bool>("collection");
    QTest::addColumn<QString>("program"); // empty: the one the till found
    QTest::addColumn<QString>("text");    // %1 the install folder

    QTest::newRow("no collection")
        << false << QString()
        << "No help is installed: the help collection %1/help/Corvane/contents.qhc was not found.";
    // The collection exists in this row and no "assistant" file is created, so the browser is the
    // one thing missing.
    QTest::newRow("no browser") << true << "%1/assistant"
                                << "The help browser %1/assistant was not found.";
}

void MenusTest::helpSaysWhatIsMissing()
{
    QFETCH(bool, collection);
    QFETCH(QString, program);
    QFETCH(QString, text);
    QTemporaryDir install;
    if (collection) {
        QVERIFY(QDir(install.path()).mkpath(QStringLiteral("help/Corvane")));
        QFile(install.filePath(QStringLiteral("help/Corvane/contents.qhc")))
            .open(QIODevice::WriteOnly);
    }
    settings->writeEntry(QStringLiteral("/Global/InstallDir"), install.path());
    auto till = openTill();
    // Points the till at a path in the temporary folder, so a help browser installed on the test
    // machine cannot be used instead.
    if (!program.isEmpty())
        till->helper->setProgram(program.arg(install.path()));

    prompt->answerMessage(0);
    till->helpContentsAction->trigger();
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->shown().last().icon, Prompt::Warning);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Help"));
    QCOMPARE(prompt->lastText(), text.arg(install.path()));
    QCOMPARE(till->helper->state(), QProcess::NotRunning);
}

void MenusTest::resetSequence_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("a running sequence") << 57;
    // Here the reset leaves the value as it was, which must pass as quietly as a real change from
    // 57 to 1.
    QTest::newRow("already 1") << 1;
}

void MenusTest::resetSequence()
{
    QFETCH(int, before);
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE SysInfo SET SequenceNo=?"), {before});
    // If the update failed unnoticed, the sequence might be 1 already and the test would pass
    // without a reset.
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    auto till = openTill();
    till->fileAdminGroupReset_SequenceAction->trigger();
    QCOMPARE(Db::scalar(QStringLiteral("SELECT SequenceNo FROM SysInfo")).toInt(), 1);
    QCOMPARE(prompt->shown().size(), 0);
}

// The e-mail run never had a body; the others wait for their dialogs.
void MenusTest::commandsWithoutTheirDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");

    QTest::newRow("e-mail run") << "fileMailEmailAction"
                                << "emailRun() Not Implemented";
}

void MenusTest::commandsWithoutTheirDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    auto till = openTill();
    auto* command = till->findChild<QAction*>(action);
    QVERIFY(command);
    // QAction::trigger() does nothing on a disabled action, so the command is enabled whatever
    // state the till gave it.
    command->setEnabled(true);
    prompt->answerMessage(0);
    command->trigger();
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Sales"));
    QCOMPARE(prompt->lastText(), text);
}

// A command whose right was taken away does nothing, even while its menu
// entry is still enabled; the cash-up commands say so.
void MenusTest::guardedCommandsCheckTheRight_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("said");

    QTest::newRow("backup") << "fileBackupAction"
                            << "";
    QTest::newRow("cash up") << "fileCashUpAction"
                             << "Operation cancelled";
    QTest::newRow("cash date") << "fileAdminGroupCash_DateAction"
                               << "Operation cancelled";
    QTest::newRow("inventory") << "editInventoryAction"
                               << "";
    QTest::newRow("departments") << "editManageGroupDepartmentsAction"
                                 << "";
    QTest::newRow("preferences") << "editPreferencesAction"
                                 << "";
    QTest::newRow("actions report") << "ViewReportsGroupActionsAction"
                                    << "";
}

void MenusTest::guardedCommandsCheckTheRight()
{
    QFETCH(QString, action);
    QFETCH(QString, said);
    // The row sets no right by name, so Jo has only what the table's defaults give. The login has
    // to be set before the till opens.
    sql(QStringLiteral("INSERT INTO Personel (Name, Code, SP) VALUES ('Jo', '', 'JJ')"));
    setLogin(QStringLiteral("Jo"));
    auto till = openTill();
    // Switched on after the window is open, so that whatever opening it might record stays out of
    // the count below.
    setActionLog(true);
    auto* command = till->findChild<QAction*>(action);
    QVERIFY(command);
    // Enabling the entry by hand gets past the menu, so that the check inside the command is what
    // has to stop it.
    command->setEnabled(true);
    if (!said.isEmpty())
        prompt->answerMessage(0);
    command->trigger();
    // An empty expected text means that no box may appear, and then there is no last text to
    // compare either.
    QCOMPARE(prompt->shown().size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty())
        QCOMPARE(prompt->lastText(), said);
    // A refused command must not leave an entry in the action log.
    QCOMPARE(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), 0);
}

// As the class with Q_OBJECT lives in this source file, the moc output included next supplies its
// meta-object code.
QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
