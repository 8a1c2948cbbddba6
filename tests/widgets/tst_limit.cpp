/*
 * Checks which texts the two validators accept and how they rewrite them. Qt Test runs each
 * data-driven test once per row of its matching _data() method, with init() and cleanup() around
 * every row, so no row inherits the locale, rounding unit or owner widget of another. The money
 * tests go through locale() before they build a validator. Most tests call validate() or fixup()
 * directly, while typing() sends key events to a real line edit.
 */
#include "Globals.h"
#include "Limit.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QLineEdit>
#include <QTest>

// The money validator in the separators of the workstation's locale, and
// the limit validator.
class LimitTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void validate_data();
    void validate();
    void fixup_data();
    void fixup();
    void typing();
    void limit_data();
    void limit();

private:
    // Kept out of the private slots, because Qt Test would treat a slot there as a test function.
    void locale(const QString& name, int unit);

    // A second pointer to utils; this class never deletes it, cleanup() only clears it.
    Utility* u = nullptr;
    // Parent handed to validators that live on the stack of a test; they are gone before cleanup()
    // deletes it.
    QWidget* owner = nullptr;
};

void LimitTest::init()
{
    openShop();
    newUtilityWithoutShop(false);
    u = utils;
    owner = new QWidget;
}

void LimitTest::cleanup()
{
    delete owner;
    owner = nullptr;
    u = nullptr;
    closeShop(false);
}

void LimitTest::locale(const QString& name, int unit)
{
    u->setLocale(name);
    u->setRoundingUnit(unit);
}

void LimitTest::validate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("acceptable");
    // "123,456,789.12"
    QTest::newRow("point: empty") << "English" << 0 << "" << 0 << true;
    QTest::newRow("point: two decimals") << "English" << 0 << "12.34" << 5 << true;
    // Separators decide this one: "12.345" has three decimals here and is refused, yet the same
    // text passes under de_DE with unit 0, where the point only groups digits.
    QTest::newRow("point: third decimal") << "English" << 0 << "12.345" << 6 << false;
    QTest::newRow("point: second point") << "English" << 0 << "12.3." << 5 << false;
    QTest::newRow("point: groups anywhere") << "English" << 0 << "1,2,3" << 5 << true;
    QTest::newRow("point: minus") << "English" << 0 << "-" << 1 << false;
    QTest::newRow("point: letter") << "English" << 0 << "12a" << 3 << false;
    QTest::newRow("point: comma is a group") << "English" << 0 << "1,00" << 4 << true;
    QTest::newRow("point: negative placed") << "English" << 0 << "-12.5" << 5 << false;
    // The whole text counts, wherever the cursor stands: a paste or a text
    // set through the validator is checked as a keystroke is.
    QTest::newRow("point: cursor at start") << "English" << 0 << "x" << 0 << false;
    QTest::newRow("point: pasted exponent") << "English" << 0 << "1e300" << 5 << false;
    QTest::newRow("point: pasted negative") << "English" << 0 << "-50" << 3 << false;
    QTest::newRow("point: pasted third decimal") << "English" << 0 << "1.234" << 1 << false;
    // "123.456.789,12"
    QTest::newRow("comma: two decimals") << "de_DE" << 0 << "12,34" << 5 << true;
    QTest::newRow("comma: third decimal") << "de_DE" << 0 << "12,345" << 6 << false;
    QTest::newRow("comma: second comma") << "de_DE" << 0 << "1,2," << 4 << false;
    QTest::newRow("comma: points are groups") << "de_DE" << 0 << "1.234.567,8" << 11 << true;
    QTest::newRow("comma: three after a point") << "de_DE" << 0 << "12.345" << 6 << true;
    QTest::newRow("comma: letter") << "de_DE" << 0 << "1e" << 2 << false;
    // Whole units: the sample does not match, "." and "," apply.
    QTest::newRow("whole units: point") << "de_DE" << 100 << "12.34" << 5 << true;
    QTest::newRow("whole units: third decimal") << "de_DE" << 100 << "12.345" << 6 << false;
}

void LimitTest::validate()
{
    QFETCH(QString, locale);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(bool, acceptable);
    // The QFETCH variable named locale hides the method, hence this->. The call comes before the
    // validator is built, so the validator sees the row's settings from the start.
    this->locale(locale, unit);
    MoneyValidator v(owner, "money");
    // validate() takes both arguments by non-const reference, so it works on copies and the
    // originals stay available for the comparisons below.
    QString input = text;
    int cursor = pos;
    QCOMPARE(v.validate(input, cursor), acceptable ? QValidator::Acceptable : QValidator::Invalid);
    QCOMPARE(input, text); // never changed
    QCOMPARE(cursor, pos);
}

void LimitTest::fixup_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("point: negative") << "English"
                                     << "-12.5"
                                     << "12.50";
    QTest::newRow("point: many decimals") << "English"
                                          << "1.23456"
                                          << "1.23";
    QTest::newRow("point: grouped") << "English"
                                    << "1,234"
                                    << "1,234.00";
    // Without any separator the text gains no decimals, whereas "1,234" above becomes "1,234.00".
    QTest::newRow("point: plain number") << "English"
                                         << "1234"
                                         << "1234";
    QTest::newRow("point: six digits") << "English"
                                       << "1234567"
                                       << "1.23457e+06";
    QTest::newRow("comma: negative") << "de_DE"
                                     << "-12,5"
                                     << "12,50";
    QTest::newRow("comma: grouped") << "de_DE"
                                    << "1.234,5"
                                    << "1.234,50";
}

void LimitTest::fixup()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, fixed);
    this->locale(locale, 0);
    MoneyValidator v(owner);
    QString input = text;
    // Rewrites its argument in place and returns nothing: "-12.5" loses its sign and is padded to
    // "12.50".
    v.fixup(input);
    QCOMPARE(input, fixed);
}

// The validator on a field: refused keys are undone, Return fixes the text.
void LimitTest::typing()
{
    locale(QStringLiteral("English"), 0);
    QLineEdit edit;
    edit.setValidator(new MoneyValidator(&edit));
    // The first five keys build "12.34"; then "5" would be a third decimal, "x" is a letter and
    // "-" a sign, so each is refused in turn and the text stays.
    QTest::keyClicks(&edit, QStringLiteral("12.345x-"));
    QCOMPARE(edit.text(), QStringLiteral("12.34"));
    // Unlike a keystroke, setText() is not undone when the validator refuses the text, so "-7.5"
    // stays in the field. Return then finds unacceptable input, calls fixup() and takes the result
    // because "7.50" validates.
    edit.setText(QStringLiteral("-7.5"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), QStringLiteral("7.50"));
}

void LimitTest::limit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<QString>("shown");
    QTest::newRow("upper-cased") << "ab1" << true << "AB1";
    QTest::newRow("at the limit") << "abcde" << true << "ABCDE";
    // Six characters against the limit of 5: refused, but still upper-cased, so the rewriting does
    // not depend on the verdict.
    QTest::newRow("too long") << "abcdef" << false << "ABCDEF";
    QTest::newRow("leading blank") << " a" << false << " A";
    QTest::newRow("inner blank") << "a b" << true << "A B";
}

void LimitTest::limit()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    QFETCH(QString, shown);
    LimitValidator v(owner, "limit", 5);
    QString input = text;
    int pos = int(text.size());
    QCOMPARE(v.validate(input, pos), acceptable ? QValidator::Acceptable : QValidator::Invalid);
    // In contrast to the money validator, this one is expected to change the text it is given, so
    // the comparison is with the shown column and not with the input.
    QCOMPARE(input, shown);
}

// Creates the QApplication that the widgets need before any test runs. The moc include has to
// follow because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(LimitTest)
#include "tst_limit.moc"
