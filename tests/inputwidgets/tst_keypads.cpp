/*
 * Drives two keypad dialogs and a note editor from outside, through their public widgets, and
 * compares what they show and return. Each case builds its own dialog on the stack, so nothing
 * carries over from one to the next. Keypad cases that enter digits call clear() and setMode()
 * first, then read the result with getValue(). Cases that rely on keyboard focus open the dialog
 * without blocking and wait until its window is active. Where a message or a blocking run is
 * expected, a ScriptedPrompt gets its answer before the step that needs it.
 */
#include "NoteEd.h"
#include "NumEntry.h"
#include "PadEntry.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

// The digit and amount keypads and the note editor, driven by their keys,
// by the keyboard and through the prompt seam.
class TstKeypads : public QObject
{
    Q_OBJECT

private slots:
    void numModes_data();
    void numModes();
    void numKeys();
    void numKeyboard_data();
    void numKeyboard();
    void numRunThroughPrompt();

    void padModes_data();
    void padModes();
    void padPoint_data();
    void padPoint();
    void padKeyboardPoint();

    void noteTextAndWrap();
    void noteHelpAndEnter();
    void noteResults_data();
    void noteResults();

private:
    template <class Pad> static void press(Pad& pad, const QString& keys);
    static void showActive(QWidget& w);
};

// Clicks one button per character: C is pushButton12, 0 is pushButton10, 1 to 9 are found by
// object name, and anything else goes to pushButton13. So "12.5" clicks pushButton1, pushButton2,
// pushButton13 and pushButton5. Looking pushButton13 up by name lets the template compile for a
// pad class without such a member.
template <class Pad> void TstKeypads::press(Pad& pad, const QString& keys)
{
    for (QChar k : keys) {
        QPushButton* key = nullptr;
        if (k == QLatin1Char('C'))
            key = pad.pushButton12;
        else if (k == QLatin1Char('0'))
            key = pad.pushButton10;
        else if (k.isDigit())
            key = pad.template findChild<QPushButton*>(QStringLiteral("pushButton%1").arg(k));
        else
            key = pad.template findChild<QPushButton*>(QStringLiteral("pushButton13"));
        // A missing button fails here instead of crashing in click(). QVERIFY returns from this
        // helper only, so the calling test still runs its next line.
        QVERIFY(key);
        key->click();
    }
}

// QApplication::focusWidget() is null while no window of the program is active, so tests that send
// keys to it must wait here first. After open() the show() changes nothing, as the dialog is
// already visible.
void TstKeypads::showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void TstKeypads::numModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("echo");
    QTest::newRow("login") << 0 << "Login Code" << int(QLineEdit::Password);
    QTest::newRow("quote") << 1 << "Quote No." << int(QLineEdit::Normal);
    QTest::newRow("invoice") << 2 << "Invoice No." << int(QLineEdit::Normal);
    // A negative mode is expected to look like mode 2, not to be refused or left without a title.
    QTest::newRow("negative") << -3 << "Invoice No." << int(QLineEdit::Normal);
}

void TstKeypads::numModes()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(int, echo);
    NumEntry pad;
    QCOMPARE(pad.objectName(), QStringLiteral("NumEntry"));
    QCOMPARE(pad.windowTitle(), QStringLiteral("Corvane"));
    QVERIFY(pad.isModal());
    // Lower bounds only: a layout that needs more room for its font still passes.
    QVERIFY(pad.width() >= 274 && pad.height() >= 400);
    QVERIFY(pad.textLabel1->text().isEmpty());

    pad.setMode(mode);
    QCOMPARE(pad.textLabel1->text(), title);
    QCOMPARE(int(pad.lineEdit1->echoMode()), echo);
    QCOMPARE(pad.logoLable->pixmap().size(), QSize(64, 64));

    // A re-translation empties picture and title until the mode is set again.
    QMetaObject::invokeMethod(&pad, "languageChange");
    // invokeMethod() looks languageChange up by name, so it has to stay a slot or otherwise
    // invokable. Were it not found, the title set above would still be there and this check would
    // fail.
    QVERIFY(pad.textLabel1->text().isEmpty());
    QVERIFY(pad.logoLable->pixmap().isNull());
}

void TstKeypads::numKeys()
{
    NumEntry pad;
    pad.clear();
    pad.setMode(1);
    press(pad, QStringLiteral("1234567890"));
    QCOMPARE(pad.getValue(), QStringLiteral("1234567890"));
    press(pad, QStringLiteral("C7"));
    QCOMPARE(pad.getValue(), QStringLiteral("7"));
    // No length limit.
    press(pad, QString(40, QLatin1Char('9')));
    // The 7 left from the step before plus forty nines makes 41.
    QCOMPARE(pad.getValue().size(), 41);
    // In a dialog, an autoDefault button with the focus takes Return as its own press. With this
    // off, Return on a digit or the clear key goes to the dialog's default button instead of
    // entering something.
    QVERIFY(!pad.pushButton1->autoDefault());
    QVERIFY(!pad.pushButton12->autoDefault());
    QVERIFY(pad.pushButton11->autoDefault());
}

void TstKeypads::numKeyboard_data()
{
    QTest::addColumn<bool>("focusOnKey");
    QTest::newRow("field has the focus") << false;
    QTest::newRow("a key has the focus") << true;
}

// Types 4 and 2 once with the field focused and once with a digit key focused; both ways have to
// give 42. open() is used because exec() would block in its own event loop and the test could not
// go on to send keys.
void TstKeypads::numKeyboard()
{
    QFETCH(bool, focusOnKey);
    NumEntry pad;
    pad.clear();
    pad.setMode(0);
    pad.open();
    showActive(pad);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pad.lineEdit1));
    if (focusOnKey) {
        pad.pushButton5->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pad.pushButton5));
    }
    // A key answers its accelerator with a short animated press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    QTRY_COMPARE(pad.getValue(), QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTRY_COMPARE(pad.getValue(), QStringLiteral("42"));
    // An animated press reaches its slot only when a timer runs out, so a doubled digit could turn
    // up late. The pause lets it arrive before the value is read again.
    QTest::qWait(200);
    QCOMPARE(pad.getValue(), QStringLiteral("42")); // each digit once
    QVERIFY(pad.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!pad.isVisible());
    QCOMPARE(pad.result(), int(QDialog::Accepted));
    // Accepting hides the pad but must not empty it: the value is read after the dialog has
    // closed.
    QCOMPARE(pad.getValue(), QStringLiteral("42"));
}

void TstKeypads::numRunThroughPrompt()
{
    ScriptedPrompt prompt;
    NumEntry pad;
    pad.clear();
    pad.setMode(2);
    // The callback stands in for the user: it is handed the dialog, types into it, and its return
    // value is what Prompt::run() gives back. The cast holds because the only dialog run here is a
    // NumEntry.
    prompt.answerDialog([](QDialog& d) {
        auto& p = static_cast<NumEntry&>(d);
        QTest::keyClicks(p.lineEdit1, QStringLiteral("12a"));
        return int(QDialog::Rejected); // Escape or the close box
    });
    QCOMPARE(Prompt::run(pad), int(QDialog::Rejected));
    QCOMPARE(prompt.shown().first().dialogClass, QStringLiteral("NumEntry"));
    // What was typed stays, other characters too.
    QCOMPARE(pad.getValue(), QStringLiteral("12a"));
}

// The picture is known by its size alone: 48 by 49 tells the tip picture from the others, but the
// 48 by 48 rows would not notice cash and card being swapped. A negative mode is expected to match
// mode 5.
void TstKeypads::padModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("cash") << 0 << "Cash Amount" << QSize(48, 48);
    QTest::newRow("card") << 1 << "C/Card Amount" << QSize(48, 48);
    QTest::newRow("cheque") << 2 << "Cheque Amount" << QSize(48, 48);
    QTest::newRow("eft") << 3 << "Eft Amount" << QSize(48, 48);
    QTest::newRow("coupon") << 4 << "Coupon Amount" << QSize(48, 48);
    QTest::newRow("tip") << 5 << "Tip Amount" << QSize(48, 49);
    QTest::newRow("negative") << -1 << "Tip Amount" << QSize(48, 49);
}

void TstKeypads::padModes()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QSize, picture);
    PadEntry pad;
    QCOMPARE(pad.objectName(), QStringLiteral("PadEntry"));
    QCOMPARE(pad.windowTitle(), QStringLiteral("Corvane"));
    QVERIFY(pad.width() >= 262 && pad.height() >= 400);
    QVERIFY(pad.textLabel1->text().isEmpty());
    pad.setMode(mode);
    QCOMPARE(pad.textLabel1->text(), title);
    QCOMPARE(pad.logoLable->pixmap().size(), picture);
    QCOMPARE(pad.lineEdit1->echoMode(), QLineEdit::Normal);
    // Tested as a bit, since alignment() can carry a vertical flag beside the horizontal one and a
    // plain comparison would then fail.
    QVERIFY(pad.lineEdit1->alignment() & Qt::AlignRight);
}

void TstKeypads::padPoint_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    QTest::newRow("first point") << "."
                                 << ".";
    QTest::newRow("point twice") << "1.."
                                 << "1.";
    // The second point is dropped but the digit after it still counts: 12.5, then the ignored
    // point, then 0 gives 12.50.
    QTest::newRow("point between digits") << "12.5.0"
                                          << "12.50";
    QTest::newRow("any number of decimals") << "1.2345"
                                            << "1.2345";
    QTest::newRow("cleared") << "9.9C0"
                             << "0";
}

void TstKeypads::padPoint()
{
    QFETCH(QString, keys);
    QFETCH(QString, value);
    PadEntry pad;
    pad.clear();
    pad.setMode(0);
    press(pad, keys);
    QCOMPARE(pad.getValue(), value);
}

// A point typed into the field and one from the point key fall under the same limit: after "3." is
// typed, clicking pushButton13 adds nothing.
void TstKeypads::padKeyboardPoint()
{
    PadEntry pad;
    pad.clear();
    pad.setMode(1);
    pad.open();
    showActive(pad);
    QTest::keyClicks(pad.lineEdit1, QStringLiteral("3."));
    pad.pushButton13->click();
    QCOMPARE(pad.getValue(), QStringLiteral("3."));
    // On a key, "." is nothing: the point key has no accelerator.
    pad.pushButton2->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pad.pushButton2));
    QTest::keyClicks(pad.pushButton2, QStringLiteral(".5"));
    QTRY_COMPARE(pad.getValue(), QStringLiteral("3.5"));
    // Return on the focused 2 key must accept the pad, not enter another 2.
    QTest::keyClick(pad.pushButton2, Qt::Key_Return);
    QTRY_VERIFY(!pad.isVisible());
    QCOMPARE(pad.result(), int(QDialog::Accepted));
}

void TstKeypads::noteTextAndWrap()
{
    NoteEd note;
    QCOMPARE(note.windowTitle(), QStringLiteral("Extra Invoice Information"));
    QVERIFY(note.isSizeGripEnabled());
    QVERIFY(note.width() >= 307 && note.height() >= 282);
    QVERIFY(note.buttonOk->isDefault());
    QVERIFY(note.buttonOk->shortcut().isEmpty());
    QVERIFY(note.buttonCancel->shortcut().isEmpty());
    QCOMPARE(note.textEdit1->lineWrapMode(), QTextEdit::FixedColumnWidth);
    QCOMPARE(note.textEdit1->lineWrapColumnOrWidth(), 40);

    // At 40 columns the 120 letters take several lines on screen. That wrapping is display only:
    // getText() has to return the single line feed that was set and no others.
    const QString longLine(120, QLatin1Char('w'));
    note.setText(QStringLiteral("Deliver to\n") + longLine);
    QCOMPARE(note.getText(), QStringLiteral("Deliver to\n") + longLine);
    note.setText(QString());
    QCOMPARE(note.getText(), QString());
}

void TstKeypads::noteHelpAndEnter()
{
    ScriptedPrompt prompt;
    NoteEd note;
    note.open();
    showActive(note);
    QTest::keyClicks(note.textEdit1, QStringLiteral("Mr"));
    // OK is the default button, yet Return inside the text has to start a new line and leave the
    // dialog open.
    QTest::keyClick(note.textEdit1, Qt::Key_Return);
    QTest::keyClicks(note.textEdit1, QStringLiteral("Smith"));
    QVERIFY(note.isVisible());
    QCOMPARE(note.getText(), QStringLiteral("Mr\nSmith"));

    // The answer is queued before F1 is sent, so the help message finds it waiting. The text is
    // compared exactly, tabs included.
    prompt.answerMessage(0);
    QTest::keyClick(note.textEdit1, Qt::Key_F1);
    QTRY_COMPARE(prompt.shown().size(), 1);
    QCOMPARE(prompt.lastCaption(), QStringLiteral("Help"));
    QCOMPARE(prompt.lastText(),
             QStringLiteral(
                 "<h3>Invoice Info</h3>\t\t You may add information here that is to appear on "
                 "an Invoice.\t\t For example a customer name on cash sales, or perhaps "
                 "delivery \t\t instructions.\t\t"));
    QVERIFY(note.isVisible());
}

void TstKeypads::noteResults_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "ok" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("close box") << "close" << int(QDialog::Rejected);
}

// Anything but ok, cancel or escape in the data falls through to close(), so a misspelt row would
// test the close box. Escape goes to the text box, and has to get from there to the dialog to
// reject it.
void TstKeypads::noteResults()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    NoteEd note;
    note.open();
    showActive(note);
    if (how == QLatin1String("ok"))
        note.buttonOk->click();
    else if (how == QLatin1String("cancel"))
        note.buttonCancel->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(note.textEdit1, Qt::Key_Escape);
    else
        note.close();
    QVERIFY(!note.isVisible());
    QCOMPARE(note.result(), result);
}

QTEST_MAIN(TstKeypads)
#include "tst_keypads.moc"
