/*
 * Shows a modal number pad in two kinds: Digits, for codes and document numbers, and Amount, which
 * adds a point key and aligns the entry to the right. The constructor creates the widgets in
 * build(), labels them in languageChange() and then connects them. The digit and point keys append
 * to lineEdit1, whose text getValue() returns. setMode() sets the picture and title and has to be
 * called after languageChange(), which clears both.
 */
#include "Keypad.h"

#include "KeypadPictures.h"

#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <iterator>

namespace {

// Works on a copy of the dialog's font, so the family follows the dialog and only size and weight
// change.
QFont bigBold(const QWidget* dialog, int points)
{
    QFont f = dialog->font();
    f.setPointSize(points);
    f.setBold(true);
    return f;
}

// Starts from the widget's own palette, so the other colour roles stay as they are.
void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::ButtonText, colour);
    w->setPalette(pal);
}

QLabel* label(QDialog* dialog, const char* name)
{
    auto* l = new QLabel(dialog);
    l->setObjectName(QString::fromLatin1(name));
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return l;
}

// A key of the pad: 56 pixels high at least, the dialog font at 22 points, bold.
QPushButton* key(QWidget* dialog, const char* name, bool autoDefault)
{
    auto* b = new QPushButton(dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(56);
    b->setFont(bigBold(dialog, 22));
    b->setAutoDefault(autoDefault);
    return b;
}

// The picture is held as a function, so filling the static tables in setMode() creates no pixmap;
// only the chosen entry's function is called.
struct Mode
{
    QPixmap (*picture)();
    const char* title;
};

} // namespace

Keypad::Keypad(Kind kind, const char* context, QWidget* parent, const char* name,
               Qt::WindowFlags fl)
    : QDialog(parent, fl), kind(kind), context(context)
{
    // Without a name, the translation context doubles as the object name.
    setObjectName(QString::fromLatin1(name ? name : context));
    setModal(true);
    build();
    languageChange();
    resize(QSize(kind == Digits ? 274 : 262, 400).expandedTo(minimumSizeHint()));

    // The index is the digit itself, which puts pushButton10, the 0 key, first.
    QPushButton* const digits[10] = {pushButton10, pushButton1, pushButton2, pushButton3,
                                     pushButton4,  pushButton5, pushButton6, pushButton7,
                                     pushButton8,  pushButton9};
    for (int d = 0; d < 10; ++d) {
        // Builds the string that SLOT() would produce: "1" marks a slot, so digit 7 gives
        // "1num7()". The slots are looked up by name at run time; renaming one still compiles, but
        // its key then does nothing.
        const QByteArray slot = QByteArray("1num") + QByteArray::number(d) + "()";
        connect(digits[d], SIGNAL(clicked()), this, slot.constData());
    }
    connect(pushButton11, &QPushButton::clicked, this, &QDialog::accept);
    connect(pushButton12, &QPushButton::clicked, lineEdit1, &QLineEdit::clear);
    if (pushButton13)
        connect(pushButton13, &QPushButton::clicked, this, &Keypad::dot);

    // Set explicitly because the field is created after the keys yet comes first in tab order.
    // pushButton13 must stay last: it is null for Digits, and the loop stops at the first null.
    QWidget* const order[] = {lineEdit1,    pushButton1,  pushButton2,  pushButton3, pushButton4,
                              pushButton5,  pushButton6,  pushButton7,  pushButton8, pushButton9,
                              pushButton10, pushButton11, pushButton12, pushButton13};
    for (size_t i = 1; i < std::size(order) && order[i]; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    lineEdit1->setFocus();
}

Keypad::~Keypad() = default;

// Looks the text up in the context given to the constructor, so the kinds can be worded
// separately; Qt returns the text itself when it finds no translation.
QString Keypad::translated(const char* text) const
{
    return QCoreApplication::translate(context, text);
}

void Keypad::build()
{
    // Digit keys are not auto-default, so Return does not press one that happens to have the
    // focus; OK is.
    pushButton10 = key(this, "pushButton10", false);
    QPushButton** const digits[9] = {&pushButton1, &pushButton2, &pushButton3,
                                     &pushButton4, &pushButton5, &pushButton6,
                                     &pushButton7, &pushButton8, &pushButton9};
    for (int d = 1; d <= 9; ++d)
        *digits[d - 1] =
            key(this, QByteArray("pushButton" + QByteArray::number(d)).constData(), false);
    pushButton11 = key(this, "pushButton11", true);
    setTextColour(pushButton11, QColor(16, 134, 0));
    // Null for the Digits kind. The constructor, the layout below and languageChange() test this
    // pointer before using the key.
    pushButton13 = kind == Amount ? key(this, "pushButton13", true) : nullptr;

    layout2 = new QHBoxLayout;
    layout2->setSpacing(6);
    logoLable = label(this, "logoLable");
    textLabel1 = label(this, "textLabel1");
    QPalette pal = textLabel1->palette();
    pal.setColor(QPalette::Window, QColor(8, 0, 167));
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255));
    textLabel1->setPalette(pal);
    textLabel1->setAutoFillBackground(true);
    QFont f = textLabel1->font();
    f.setPointSize(14);
    textLabel1->setFont(f);
    textLabel1->setAlignment(Qt::AlignCenter);
    // The stretch factors share spare width 1 to 10, leaving most of it to the title.
    layout2->addWidget(logoLable, 1);
    layout2->addWidget(textLabel1, 10);

    layout3 = new QHBoxLayout;
    layout3->setSpacing(6);
    pushButton12 = key(this, "pushButton12", false);
    setTextColour(pushButton12, QColor(222, 0, 4));
    lineEdit1 = new QLineEdit(this);
    lineEdit1->setObjectName(QStringLiteral("lineEdit1"));
    lineEdit1->setFont(bigBold(this, 22));
    layout3->addWidget(pushButton12);
    layout3->addWidget(lineEdit1);
    // Digits starts out masked, so input is hidden even before setMode() is called; setMode() then
    // decides for each mode.
    if (kind == Digits)
        lineEdit1->setEchoMode(QLineEdit::Password);
    else
        lineEdit1->setAlignment(Qt::AlignRight);

    keypadLayout = new QGridLayout(this);
    keypadLayout->setContentsMargins(11, 11, 11, 11);
    keypadLayout->setSpacing(6);
    keypadLayout->addLayout(layout2, 0, 0, 1, 3);
    // Row 0 holds picture and title, so digits start in row 1, three to a row: 5 goes to row 1 + 4
    // / 3 = 2, column 4 % 3 = 1, the middle of the pad.
    for (int d = 1; d <= 9; ++d)
        keypadLayout->addWidget(*digits[d - 1], 1 + (d - 1) / 3, (d - 1) % 3);
    keypadLayout->addWidget(pushButton10, 4, 0);
    if (pushButton13) {
        // 0, the point and OK.
        keypadLayout->addWidget(pushButton13, 4, 1);
        keypadLayout->addWidget(pushButton11, 4, 2);
    } else {
        // Without a point key, OK spans both remaining columns.
        keypadLayout->addWidget(pushButton11, 4, 1, 1, 2);
    }
    keypadLayout->addLayout(layout3, 5, 0, 1, 3);
}

void Keypad::languageChange()
{
    // Indexed by digit, like the button array below; the two must keep the same order.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("NumEntry", "0"), QT_TRANSLATE_NOOP("NumEntry", "1"),
        QT_TRANSLATE_NOOP("NumEntry", "2"), QT_TRANSLATE_NOOP("NumEntry", "3"),
        QT_TRANSLATE_NOOP("NumEntry", "4"), QT_TRANSLATE_NOOP("NumEntry", "5"),
        QT_TRANSLATE_NOOP("NumEntry", "6"), QT_TRANSLATE_NOOP("NumEntry", "7"),
        QT_TRANSLATE_NOOP("NumEntry", "8"), QT_TRANSLATE_NOOP("NumEntry", "9")};
    QPushButton* const digits[10] = {pushButton10, pushButton1, pushButton2, pushButton3,
                                     pushButton4,  pushButton5, pushButton6, pushButton7,
                                     pushButton8,  pushButton9};
    setWindowTitle(translated("Corvane"));
    for (int d = 0; d < 10; ++d) {
        const QString text = translated(texts[d]);
        digits[d]->setText(text);
        // Must follow setText(), which replaces the button's shortcut. While lineEdit1 has the
        // focus it takes typed digits itself; the shortcuts serve when another widget has it.
        digits[d]->setShortcut(QKeySequence(text));
    }
    pushButton11->setText(translated("OK"));
    pushButton11->setShortcut(QKeySequence(translated("Return")));
    pushButton12->setText(translated("CLR"));
    pushButton12->setShortcut(QKeySequence());
    if (pushButton13) {
        pushButton13->setText(translated("."));
        pushButton13->setShortcut(QKeySequence());
    }
    // Picture and title come back with the mode.
    logoLable->clear();
    textLabel1->clear();
}

// The text as entered, not a number: it may be empty and keeps leading zeros. Masking affects only
// the display, so a hidden code is returned in full.
QString Keypad::getValue()
{
    return lineEdit1->text();
}

void Keypad::clear()
{
    lineEdit1->clear();
}

// The meaning of m depends on the kind: 0 is the login code on a Digits pad but the cash amount on
// an Amount pad. Text already entered is kept, so a caller reusing the pad has to call clear()
// itself.
void Keypad::setMode(int m)
{
    if (kind == Digits) {
        static const Mode modes[] = {
            {KeypadPictures::login, QT_TRANSLATE_NOOP("NumEntry", "Login Code")},
            {KeypadPictures::number, QT_TRANSLATE_NOOP("NumEntry", "Quote No.")},
            {KeypadPictures::number, QT_TRANSLATE_NOOP("NumEntry", "Invoice No.")}};
        // Values other than 0 and 1 fall to the last entry: 2, 7 and -1 all give "Invoice No.".
        const Mode& mode = modes[m == 0 || m == 1 ? m : 2];
        logoLable->setPixmap(mode.picture());
        textLabel1->setText(translated(mode.title));
        // Only the login code is masked; quote and invoice numbers are shown as typed.
        lineEdit1->setEchoMode(m == 0 ? QLineEdit::Password : QLineEdit::Normal);
        return;
    }
    static const Mode modes[] = {
        {KeypadPictures::cash, QT_TRANSLATE_NOOP("PadEntry", "Cash Amount")},
        {KeypadPictures::card, QT_TRANSLATE_NOOP("PadEntry", "C/Card Amount")},
        {KeypadPictures::cheque, QT_TRANSLATE_NOOP("PadEntry", "Cheque Amount")},
        {KeypadPictures::eft, QT_TRANSLATE_NOOP("PadEntry", "Eft Amount")},
        {KeypadPictures::coupon, QT_TRANSLATE_NOOP("PadEntry", "Coupon Amount")},
        {KeypadPictures::tip, QT_TRANSLATE_NOOP("PadEntry", "Tip Amount")}};
    // 0 to 4 select their own entry and the rest the last one, so 5, 9 and -1 all give "Tip
    // Amount". The range check keeps the index inside the table.
    const Mode& mode = modes[m >= 0 && m <= 4 ? m : 5];
    logoLable->setPixmap(mode.picture());
    textLabel1->setText(translated(mode.title));
}

// Adds at the end wherever the cursor stands, and setText() leaves the cursor at the end as well.
void Keypad::append(QChar c)
{
    lineEdit1->setText(lineEdit1->text() + c);
}

// Pressed on "12.5" it changes nothing; on an empty field it gives ".".
void Keypad::dot()
{
    // The point is always "." whatever the locale, and only once.
    if (!lineEdit1->text().contains(QLatin1Char('.')))
        append(QLatin1Char('.'));
}

// clang-format off
void Keypad::num1() { append(QLatin1Char('1')); }
void Keypad::num2() { append(QLatin1Char('2')); }
void Keypad::num3() { append(QLatin1Char('3')); }
void Keypad::num4() { append(QLatin1Char('4')); }
void Keypad::num5() { append(QLatin1Char('5')); }
void Keypad::num6() { append(QLatin1Char('6')); }
void Keypad::num7() { append(QLatin1Char('7')); }
void Keypad::num8() { append(QLatin1Char('8')); }
void Keypad::num9() { append(QLatin1Char('9')); }
// Connected to pushButton10. Zeros are kept as pressed: 0, 0, 7 gives "007".
void Keypad::num0() { append(QLatin1Char('0')); }
// clang-format on
