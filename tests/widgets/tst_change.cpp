/*
 * Two routes lead to the dialog here. The amounts() rows go through Change::getChange(), with the
 * fixture's prompt handing the open dialog to a script that types and clicks in place of a
 * cashier. The other tests create the dialog themselves to look at its buttons, focus and keys.
 * All of them depend on init(), which opens the shop and writes the banknote settings before a
 * dialog is made.
 */
#include "Change.h"
#include "Config.h"
#include "Globals.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <functional>

// The tendered-amount dialog, run through the prompt as the invoice
// processing runs it.
class ChangeFormTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void amounts_data();
    void amounts();
    void noteButtons();
    void keyboard();

private:
    // Borrowed from the global utils, which the fixture sets up; this class does not delete it.
    Utility* u = nullptr;
};

using Script = std::function<int(Change&)>;
// Qt Test keeps the column values as variants, so a function type must be declared to it before it
// can be a column.
Q_DECLARE_METATYPE(Script)

void ChangeFormTest::init()
{
    openShop();
    newUtilityWithoutShop();
    // Read only after newUtilityWithoutShop(), which provides the object.
    u = utils;
    // Notes 1 and 2 have pictures; 3 has a value but no picture.
    const int values[] = {50, 20, 10};
    for (int note = 1; note <= 3; ++note) {
        const QString key = QStringLiteral("/Global/BankNote%1").arg(note);
        if (note < 3) {
            const QString picture = store->folder() + QStringLiteral("/note%1.png").arg(note);
            // Each picture has its own width, 110 for note 1 and 100 for note 2, so noteButtons()
            // can tell that each button took its own size from its own picture.
            QPixmap pm(120 - note * 10, 60);
            pm.fill(note == 1 ? Qt::darkGreen : Qt::darkYellow);
            QVERIFY(pm.save(picture));
            settings->writeEntry(key + QStringLiteral("Logo"), picture);
        }
        settings->writeEntry(key + QStringLiteral("Value"), double(values[note - 1]));
    }
}

void ChangeFormTest::cleanup()
{
    u = nullptr;
    closeShop(false);
}

void ChangeFormTest::amounts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Script>("script");
    // The text is what the amount field shows when the script ends, the result is what getChange()
    // returns. They are separate because unreadable text stays in the field while the result is 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("result");
    auto press = [](Change& d, QPushButton* b) {
        QTest::mouseClick(b, Qt::LeftButton);
        Q_UNUSED(d);
    };
    // Each click adds its note to the field: 0 + 50 + 50 = 100.
    QTest::newRow("50 note twice") << "English" << Script([=](Change& d) {
        press(d, d.pushButton1);
        press(d, d.pushButton1);
        press(d, d.pushButton7);
        return d.result();
    }) << "100.00" << 100.0;
    QTest::newRow("typed then a note") << "English" << Script([=](Change& d) {
        d.CashAmountEdit->setText(QStringLiteral("12.5"));
        press(d, d.pushButton2);
        return int(QDialog::Accepted);
    }) << "32.50" << 32.5;
    // Cancel replaces the typed amount with -1, which sets it apart from a tendered amount of 0.
    QTest::newRow("cancel after typing") << "English" << Script([=](Change& d) {
        d.CashAmountEdit->setText(QStringLiteral("12.5"));
        press(d, d.pushButton8);
        return d.result();
    }) << "-1" << -1.0;
    // Only the Cancel button gives -1. A dialog closed in another way still returns the 40 in its
    // field, even though its code is Rejected.
    QTest::newRow("closed without a button") << "English" << Script([](Change& d) {
        d.CashAmountEdit->setText(QStringLiteral("40"));
        return int(QDialog::Rejected);
    }) << "40" << 40.0;
    QTest::newRow("nothing typed")
        << "English" << Script([](Change&) { return int(QDialog::Rejected); }) << "0.00" << 0.0;
    QTest::newRow("grouped amount") << "English" << Script([](Change& d) {
        d.CashAmountEdit->setText(QStringLiteral("1,000.00"));
        return int(QDialog::Accepted);
    }) << "1,000.00" << 1000.0;
    // The grouping comma must be understood before the note is added, 1000 + 50, and it is written
    // again in the sum.
    QTest::newRow("grouped amount and a note") << "English" << Script([=](Change& d) {
        d.CashAmountEdit->setText(QStringLiteral("1,000"));
        press(d, d.pushButton1);
        return int(QDialog::Accepted);
    }) << "1,050.00" << 1050.0;
    // The field is written with the decimal comma of the locale and must be read back the same way
    // for the second note to add up.
    QTest::newRow("comma locale") << "de_DE" << Script([=](Change& d) {
        press(d, d.pushButton1);
        press(d, d.pushButton1);
        return int(QDialog::Accepted);
    }) << "100,00" << 100.0;
    QTest::newRow("not a number") << "English" << Script([](Change& d) {
        d.CashAmountEdit->setText(QStringLiteral("abc"));
        return int(QDialog::Accepted);
    }) << "abc" << 0.0;
}

void ChangeFormTest::amounts()
{
    QFETCH(QString, locale);
    QFETCH(Script, script);
    QFETCH(QString, text);
    QFETCH(double, result);
    u->setLocale(locale);
    QString seen;
    // The answer is set before getChange() opens the dialog. It keeps the field's text in a local
    // variable, since the dialog is not at hand once the call returns.
    prompt->answerDialog([&](QDialog& dialog) {
        auto& change = static_cast<Change&>(dialog);
        const int code = script(change);
        seen = change.CashAmountEdit->text();
        return code;
    });
    QCOMPARE(Change::getChange(), result);
    QCOMPARE(seen, text);
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane"));
}

void ChangeFormTest::noteButtons()
{
    Change d;
    QCOMPARE(d.objectName(), QStringLiteral("Change"));
    d.show();
    QVERIFY(d.pushButton1->isVisible());
    QCOMPARE(d.pushButton1->size(), QSize(110, 60));
    QCOMPARE(d.pushButton2->size(), QSize(100, 60));
    QCOMPARE(d.pushButton1->text(), QString());
    // Note 3 has a value but no picture, and 4 to 6 have neither: a button needs a picture to be
    // shown.
    for (QPushButton* hidden : {d.pushButton3, d.pushButton4, d.pushButton5, d.pushButton6})
        QVERIFY(hidden->isHidden());
    QCOMPARE(d.CashAmountEdit->text(), QStringLiteral("0.00"));
    QCOMPARE(d.textLabel1->text(), QStringLiteral("Change for"));
    QCOMPARE(d.pushButton7->text(), QStringLiteral("F8 Process"));
    QCOMPARE(d.pushButton8->text(), QStringLiteral("Cancel"));
    QVERIFY(d.width() >= 543 && d.height() >= 144);
    QVERIFY(d.CashAmountEdit->validator() != nullptr);
    if (qEnvironmentVariableIsSet("CORVANE_SHOT"))
        d.grab().save(qEnvironmentVariable("CORVANE_SHOT"));
}

// Return on the first note adds it and moves to the amount, where Return
// accepts with that amount; F8 itself does nothing.
void ChangeFormTest::keyboard()
{
    Change d;
    d.show();
    // Focus is reliable only in the active window, so the checks below wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.pushButton1);
    QTest::keyClick(&d, Qt::Key_F8);
    QVERIFY(d.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(d.CashAmountEdit->text(), QStringLiteral("50.00"));
    QCOMPARE(QApplication::focusWidget(), d.CashAmountEdit);
    QTest::keyClick(d.CashAmountEdit, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.CashAmountEdit->text(), QStringLiteral("50.00"));

    // Without pictures the amount field has the focus from the start.
    for (int note = 1; note <= 6; ++note)
        settings->writeEntry(QStringLiteral("/Global/BankNote%1Logo").arg(note), QString());
    Change plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowActive(&plain));
    QCOMPARE(QApplication::focusWidget(), plain.CashAmountEdit);
    plain.CashAmountEdit->clear();
    // The keys are typed one by one so that the validator sees each. It turns away the minus sign
    // and the third decimal, leaving 20.55.
    QTest::keyClicks(plain.CashAmountEdit, QStringLiteral("-20.555"));
    QCOMPARE(plain.CashAmountEdit->text(), QStringLiteral("20.55"));
}

QTEST_MAIN(ChangeFormTest)
#include "tst_change.moc"
