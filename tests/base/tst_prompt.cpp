#include "Db.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"
#include "WidgetPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TstPrompt : public QObject
{
    Q_OBJECT

private slots:
    void answersAreReplayed();
    void dialogIsHandled();
    void unexpectedPromptFailsAtOnce();
    void fileDialogKeepsTheShopsLocks();
};

void TstPrompt::answersAreReplayed()
{
    ScriptedPrompt prompt;
    prompt.answerMessage(0);
    prompt.answerMessage(1);
    QCOMPARE(Prompt::question(nullptr, QStringLiteral("Corvane"), QStringLiteral("First ?")), 0);
    QCOMPARE(Prompt::question(nullptr, QStringLiteral("Corvane"), QStringLiteral("Second ?")), 1);
    QCOMPARE(prompt.shown().size(), 2);
    QCOMPARE(prompt.shown().at(0).buttons,
             QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    QCOMPARE(prompt.lastText(), QStringLiteral("Second ?"));
    QCOMPARE(prompt.pending(), 0);
}

void TstPrompt::dialogIsHandled()
{
    ScriptedPrompt prompt;
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    prompt.answerDialog([edit](QDialog&) {
        edit->setText(QStringLiteral("42"));
        return int(QDialog::Accepted);
    });
    QCOMPARE(Prompt::run(dialog), int(QDialog::Accepted));
    QCOMPARE(edit->text(), QStringLiteral("42"));
    QCOMPARE(prompt.shown().first().dialogClass, QStringLiteral("QDialog"));
}

void TstPrompt::unexpectedPromptFailsAtOnce()
{
    ScriptedPrompt prompt;
    QEXPECT_FAIL("", "a message box nobody expected fails the test", Continue);
    const int pressed =
        Prompt::question(nullptr, QStringLiteral("Corvane"), QStringLiteral("Quit ?"));
    QCOMPARE(pressed, 1); // answered with the escape button, without blocking
    QCOMPARE(prompt.unexpected(), 1);

    QDialog dialog;
    QEXPECT_FAIL("", "a dialog nobody expected fails the test", Continue);
    QCOMPARE(Prompt::run(dialog), int(QDialog::Rejected));
    QCOMPARE(prompt.unexpected(), 2);
}

// The till's file dialog lists the folder of the shop's SQLite file while
// another program (a second till, the sqlite3 tool) opens and closes the
// file: the till keeps its locks, so the write-ahead log stays under it and
// what it commits after reaches the file.
void TstPrompt::fileDialogKeepsTheShopsLocks()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shop.db"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shop"));
    db.setDatabaseName(path);
    QVERIFY(Db::open(db));
    QVERIFY(Db::exec(QStringLiteral("CREATE TABLE Sold (n INTEGER)"), {}, db).isActive());
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO Sold VALUES (1)"), {}, db).isActive());
    const QString log = path + QStringLiteral("-wal");
    QVERIFY(QFile::exists(log));
    auto count = [&path] {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {path, QStringLiteral("SELECT COUNT(*) FROM Sold")});
        return sqlite.waitForFinished(30000) ? sqlite.readAllStandardOutput().trimmed()
                                             : QByteArray("no answer");
    };

    WidgetPrompt prompt;
    bool listed = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        // Listed with its type: the dialog has looked at the file.
        const QModelIndex shop = model->index(path);
        QTRY_VERIFY_WITH_TIMEOUT(!model->type(shop).isEmpty(), 30000);
        listed = true;
        dialog->reject();
    });
    QVERIFY(prompt
                .openFileName(nullptr, QStringLiteral("Choose"), folder.path(),
                              QStringLiteral("All files (*)"))
                .isEmpty());
    QVERIFY(listed);

    QCOMPARE(count(), QByteArray("1"));
    QVERIFY(QFile::exists(log));
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO Sold VALUES (2)"), {}, db).isActive());
    QCOMPARE(count(), QByteArray("2"));
    db.close();
}

QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
