/*
 * Assembles a digit keypad from the shared KeypadForm parts and gathers what is pressed as text.
 * The constructor copies the parts into members, places them in a grid three columns wide, then
 * labels and connects them. A digit key runs its numN() slot, which goes through append() into
 * lineEdit1, where getValue() reads it. setMode() changes picture, title and echo but not the
 * text, so a dialog used again keeps its old input until clear().
 */
#include "NumEntry.h"

#include "KeypadForm.h"
#include "KeypadPictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NumEntry::NumEntry(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    // The dialog is modal whatever the caller passes.
    Q_UNUSED(modal);
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("NumEntry"));
    setModal(true);

    const KeypadForm::Parts p = KeypadForm::build(this);
    pushButton1 = p.digits[1];
    pushButton2 = p.digits[2];
    pushButton3 = p.digits[3];
    pushButton4 = p.digits[4];
    pushButton5 = p.digits[5];
    pushButton6 = p.digits[6];
    pushButton7 = p.digits[7];
    pushButton8 = p.digits[8];
    pushButton9 = p.digits[9];
    pushButton10 = p.digits[0];
    pushButton11 = p.ok;
    logoLable = p.logo;
    textLabel1 = p.title;
    pushButton12 = p.clr;
    lineEdit1 = p.field;
    layout2 = p.titleRow;
    layout3 = p.fieldRow;
    // Until setMode() is called the input is hidden, as in mode 0.
    lineEdit1->setEchoMode(QLineEdit::Password);

    NumEntryLayout = new QGridLayout(this);
    NumEntryLayout->setContentsMargins(11, 11, 11, 11);
    NumEntryLayout->setSpacing(6);
    NumEntryLayout->addLayout(layout2, 0, 0, 1, 3);
    // Three keys a row, from row 1: digit 5 goes to row 1 + 4 / 3 = 2, column 4 % 3 = 1.
    for (int d = 1; d <= 9; ++d)
        NumEntryLayout->addWidget(p.digits[d], 1 + (d - 1) / 3, (d - 1) % 3);
    NumEntryLayout->addWidget(pushButton10, 4, 0);
    NumEntryLayout->addWidget(pushButton11, 4, 1, 1, 2);
    NumEntryLayout->addLayout(layout3, 5, 0, 1, 3);

    // Needs the members set above, since it rebuilds Parts from them, and comes before resize() so
    // that the minimum size counts the labels.
    languageChange();
    resize(QSize(274, 400).expandedTo(minimumSizeHint()));
    KeypadForm::connectKeys(p, this);
    KeypadForm::setTabOrder({lineEdit1, pushButton1, pushButton2, pushButton3, pushButton4,
                             pushButton5, pushButton6, pushButton7, pushButton8, pushButton9,
                             pushButton10, pushButton11, pushButton12});
    lineEdit1->setFocus();
}

NumEntry::~NumEntry() = default;

void NumEntry::languageChange()
{
    // Filled by position: the order must match the fields of Parts, with the key of 0 first and OK
    // before CLR.
    const KeypadForm::Parts p{{pushButton10, pushButton1, pushButton2, pushButton3, pushButton4,
                               pushButton5, pushButton6, pushButton7, pushButton8, pushButton9},
                              pushButton11,
                              pushButton12,
                              logoLable,
                              textLabel1,
                              lineEdit1,
                              layout2,
                              layout3};
    KeypadForm::labelKeys(p, this, [](const char* t) { return tr(t); });
}

QString NumEntry::getValue()
{
    // text() gives the real characters even while the echo hides them. Leading zeros stay, and an
    // untouched field gives an empty string.
    return lineEdit1->text();
}

void NumEntry::clear()
{
    lineEdit1->clear();
}

void NumEntry::setMode(int m)
{
    if (m == 0) {
        logoLable->setPixmap(KeypadPictures::login());
        textLabel1->setText(tr("Login Code"));
        lineEdit1->setEchoMode(QLineEdit::Password);
    } else {
        logoLable->setPixmap(KeypadPictures::number());
        textLabel1->setText(m == 1 ? tr("Quote No.") : tr("Invoice No."));
        lineEdit1->setEchoMode(QLineEdit::Normal);
    }
}

void NumEntry::append(QChar c)
{
    // Adds at the end wherever the cursor stands: with 12 in the field and the cursor before the
    // 1, key 3 gives 123.
    lineEdit1->setText(lineEdit1->text() + c);
}

// clang-format off
void NumEntry::num1() { append(QLatin1Char('1')); }
// connectKeys() finds these slots by name, so they must keep the pattern of num plus the digit.
void NumEntry::num2() { append(QLatin1Char('2')); }
void NumEntry::num3() { append(QLatin1Char('3')); }
void NumEntry::num4() { append(QLatin1Char('4')); }
void NumEntry::num5() { append(QLatin1Char('5')); }
void NumEntry::num6() { append(QLatin1Char('6')); }
void NumEntry::num7() { append(QLatin1Char('7')); }
void NumEntry::num8() { append(QLatin1Char('8')); }
void NumEntry::num9() { append(QLatin1Char('9')); }
void NumEntry::num0() { append(QLatin1Char('0')); }
// clang-format on
