/*
 * Checks how questions, messages and dialogs reach the user, by two routes. With a ScriptedPrompt
 * alive, the static Prompt calls are answered from a queue filled beforehand, and a prompt that
 * comes unasked or inside a transaction fails the test. With a WidgetPrompt, real modal windows
 * open and block the caller, so a zero timer started before the call acts as the user from within
 * the window's event loop. Two tests also open an SQLite file in a temporary folder, to check
 * prompts against transactions and file locks.
 */
#include "Db.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"
#include "ShownText.h"
#include "Transaction.h"
#include "WidgetPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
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
    void boxInsideATransactionFails();
    void fileDialogKeepsTheShopsLocks();
    void textShownAsWritten_data();
    void textShownAsWritten();
};

void TstPrompt::answersAreReplayed()
{
    ScriptedPrompt prompt;
    // Answers are button indexes and are used up in the order queued: 0 is "&Yes" for the first
    // question, 1 is "&No" for the second.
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
    // Plays the user: it is called from Prompt::run(), and what it returns becomes the result of
    // run(). The line edit belongs to the dialog, so the captured pointer stays good as long as
    // the dialog does.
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
    // Covers the check that fails inside question(). If none failed there, the expectation would
    // fall to the QCOMPARE below, whose pass would then count as a failure. Continue lets the
    // function go on.
    QEXPECT_FAIL("", "a message box nobody expected fails the test", Continue);
    const int pressed =
        Prompt::question(nullptr, QStringLiteral("Corvane"), QStringLiteral("Quit ?"));
    QCOMPARE(pressed, 1); // answered with the escape button, without blocking
    QCOMPARE(prompt.unexpected(), 1);

    QDialog dialog;
    QEXPECT_FAIL("", "a dialog nobody expected fails the test", Continue);
    // run() is evaluated before the comparison, so the expected failure is used up inside it and
    // the comparison itself has to pass.
    QCOMPARE(Prompt::run(dialog), int(QDialog::Rejected));
    QCOMPARE(prompt.unexpected(), 2);
}

// A box or dialog asked for while the connection holds a transaction fails
// the test, answered or not: its modal loop would run inside the
// transaction. Once the transaction has ended it is taken as any other.
void TstPrompt::boxInsideATransactionFails()
{
    QTemporaryDir folder;
    {
        // Without a name this becomes the default connection, the one the Transaction below works
        // on. The block ends the handle early, because Qt wants no handle left when
        // removeDatabase() is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(folder.filePath(QStringLiteral("shop.db")));
        QVERIFY(Db::open(db));
    }
    {
        ScriptedPrompt prompt;
        // Queued in the order used: the box inside the transaction, the dialog inside it, and the
        // box after it.
        prompt.answerMessage(0);
        QDialog dialog;
        prompt.answerDialog([](QDialog&) { return int(QDialog::Accepted); });
        prompt.answerMessage(0);
        {
            // Holds the transaction until the end of this block, so the box after the block is
            // outside it.
            Db::Transaction open;
            QEXPECT_FAIL("", "a box inside a transaction fails the test", Continue);
            Prompt::information(nullptr, QStringLiteral("Corvane"), QStringLiteral("Inside"));
            QEXPECT_FAIL("", "a dialog inside a transaction fails the test", Continue);
            (void)Prompt::run(dialog);
        }
        // No failure is expected here, so one raised for this box would fail the test.
        Prompt::information(nullptr, QStringLiteral("Corvane"), QStringLiteral("After"));
        // The two prompts inside the transaction were recorded and took their answers as well,
        // which leaves none pending.
        QCOMPARE(prompt.shown().size(), 3);
        QCOMPARE(prompt.pending(), 0);
    }
    // Closed before it is removed; the handle returned by database() is a temporary and is gone by
    // the next line.
    QSqlDatabase::database().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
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
    // The log is there while the connection is open, which is the state the rest of the test has
    // to preserve.
    QVERIFY(QFile::exists(log));
    // Counts from a process of its own, since on Unix such file locks belong to a process. Needs
    // the sqlite3 tool on the path; if it does not start or finish in time, "no answer" makes the
    // comparison fail.
    auto count = [&path] {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {path, QStringLiteral("SELECT COUNT(*) FROM Sold")});
        return sqlite.waitForFinished(30000) ? sqlite.readAllStandardOutput().trimmed()
                                             : QByteArray("no answer");
    };

    WidgetPrompt prompt;
    bool listed = false;
    // Set up before openFileName(), which blocks; it fires once the dialog runs its event loop.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        // Listed with its type: the dialog has looked at the file.
        const QModelIndex shop = model->index(path);
        // The model fills in file details in the background, so this keeps handling events until
        // the type appears, for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!model->type(shop).isEmpty(), 30000);
        listed = true;
        // Cancelling makes openFileName() return an empty name, as checked below.
        dialog->reject();
    });
    QVERIFY(prompt
                .openFileName(nullptr, QStringLiteral("Choose"), folder.path(),
                              QStringLiteral("All files (*)"))
                .isEmpty());
    QVERIFY(listed);

    // The tool opens and closes the file here. Had the dialog cost the till its locks, the tool
    // would take itself for the last user and remove the log on closing, which the next check
    // would show.
    QCOMPARE(count(), QByteArray("1"));
    QVERIFY(QFile::exists(log));
    QVERIFY(Db::exec(QStringLiteral("INSERT INTO Sold VALUES (2)"), {}, db).isActive());
    // The row committed after the dialog is seen by the other process too.
    QCOMPARE(count(), QByteArray("2"));
    db.close();
}

void TstPrompt::textShownAsWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Tags, an entity and an unclosed comment: rendered as markup, the tags and the end of the
    // text would vanish and &amp; would turn into &.
    const QString typed = QStringLiteral("<b></b>TOM &amp; <i>JERRY</i><br>ACME <!-- gone");
    QTest::newRow("message") << "message" << typed << typed;
    // The one row that is rendered: the font tags disappear, &lt;b&gt; becomes <b> and &amp;
    // becomes &.
    QTest::newRow("message of markup")
        << "rich" << QStringLiteral("<font color=\"red\">Less than</font> &lt;b&gt; &amp;")
        << QStringLiteral("Less than <b> &");
    QTest::newRow("label of a line of text") << "text" << typed << typed;
    QTest::newRow("label of a hidden line") << "secret" << typed << typed;
    QTest::newRow("label of a list choice") << "item" << typed << typed;
}

// Through the real message box and input dialog: a text shows as written,
// markup and all; only a message given as markup is rendered. A line or a
// choice given comes back.
void TstPrompt::textShownAsWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    WidgetPrompt prompt;
    QString seen;
    QTimer::singleShot(0, this, [&seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Asked first because an input dialog is a QDialog too. Its label is found by type, that
        // of the message box by its object name.
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            seen = shownText(input->findChild<QLabel*>());
            // Has to be one of the choices offered for "item". The list starts at "A", so getting
            // "B" back shows that the new choice was returned.
            input->setTextValue(QStringLiteral("B"));
            input->accept();
            return;
        }
        seen = shownText(dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
        dialog->reject();
    });
    const QString caption = QStringLiteral("Corvane");
    const QString none = QStringLiteral("(none)");
    // Stays as it is for the two message kinds, which return no text here, so the check of the
    // returned line is skipped for them.
    QString given = none;
    bool ok = false;
    if (kind == QLatin1String("message"))
        prompt.message(nullptr, Prompt::Warning, caption, text, {QStringLiteral("OK")}, 0, 0);
    else if (kind == QLatin1String("rich"))
        prompt.richMessage(nullptr, Prompt::Warning, caption, {text}, {QStringLiteral("OK")}, 0, 0);
    else if (kind == QLatin1String("text"))
        given = prompt.text(nullptr, caption, text, QString(), &ok);
    else if (kind == QLatin1String("secret"))
        given = prompt.secret(nullptr, caption, text, &ok);
    else
        given =
            prompt.item(nullptr, caption, text, {QStringLiteral("A"), QStringLiteral("B")}, 0, &ok);
    QCOMPARE(seen, shown);
    if (given != none) {
        QCOMPARE(given, QStringLiteral("B"));
        QVERIFY(ok);
    }
}

// Creates a QApplication, which the dialogs and widgets in these tests need.
QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
