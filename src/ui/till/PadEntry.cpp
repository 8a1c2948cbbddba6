/*
 * Assembles the amount keypad: the shared KeypadForm parts plus a decimal-point key that this
 * class creates, labels and connects itself. Keys add characters to lineEdit1 through append(),
 * and getValue() hands out that text unparsed. setMode() picks picture and title from a table and
 * leaves the text alone, so an earlier amount stays until clear(). The constructor must fill the
 * members before languageChange(), which reads them.
 */
#include "PadEntry.h"

#include "KeypadForm.h"
#include "KeypadPictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PadEntry::PadEntry(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    Q_UNUSED(modal);
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("PadEntry"));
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
    logoLable = p.logo;
    textLabel1 = p.title;
    pushButton12 = p.clr;
    lineEdit1 = p.field;
    pushButton11 = p.ok;
    pushButton9 = p.digits[9];
    pushButton10 = p.digits[0];
    // Parts has no field for this key, so labelKeys() and connectKeys() do not reach it.
    pushButton13 = KeypadForm::key(this, "pushButton13", true);
    layout2 = p.titleRow;
    layout3 = p.fieldRow;
    lineEdit1->setAlignment(Qt::AlignRight);

    PadEntryLayout = new QGridLayout(this);
    PadEntryLayout->setContentsMargins(11, 11, 11, 11);
    PadEntryLayout->setSpacing(6);
    PadEntryLayout->addLayout(layout2, 0, 0, 1, 3);
    for (int d = 1; d <= 9; ++d)
        PadEntryLayout->addWidget(p.digits[d], 1 + (d - 1) / 3, (d - 1) % 3);
    PadEntryLayout->addWidget(pushButton10, 4, 0);
    PadEntryLayout->addWidget(pushButton13, 4, 1);
    PadEntryLayout->addWidget(pushButton11, 4, 2);
    PadEntryLayout->addLayout(layout3, 5, 0, 1, 3);

    languageChange();
    resize(QSize(262, 400).expandedTo(minimumSizeHint()));
    KeypadForm::connectKeys(p, this);
    connect(pushButton13, &QPushButton::clicked, this, &PadEntry::dot);
    KeypadForm::setTabOrder({lineEdit1, pushButton1, pushButton2, pushButton3, pushButton4,
                             pushButton5, pushButton6, pushButton7, pushButton8, pushButton9,
                             pushButton10, pushButton11, pushButton12, pushButton13});
    lineEdit1->setFocus();
}

PadEntry::~PadEntry() = default;

void PadEntry::languageChange()
{
    // Rebuilt from the members because the constructor's Parts is local to it; the order must
    // match the struct's fields.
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
    // A translation can change this label but not the character that dot() appends.
    pushButton13->setText(tr("."));
    pushButton13->setShortcut(QKeySequence());
}

QString PadEntry::getValue()
{
    // The text may be empty, a lone point or end in one, such as "12.", so the caller has to check
    // it before converting.
    return lineEdit1->text();
}

void PadEntry::clear()
{
    lineEdit1->clear();
}

void PadEntry::setMode(int m)
{
    struct Mode
    {
        // A function rather than a pixmap, so a picture is painted when its mode is chosen and the
        // static table holds none.
        QPixmap (*picture)();
        const char* title;
    };
    static const Mode modes[] = {{KeypadPictures::cash, QT_TR_NOOP("Cash Amount")},
                                 {KeypadPictures::card, QT_TR_NOOP("C/Card Amount")},
                                 {KeypadPictures::cheque, QT_TR_NOOP("Cheque Amount")},
                                 {KeypadPictures::eft, QT_TR_NOOP("Eft Amount")},
                                 {KeypadPictures::coupon, QT_TR_NOOP("Coupon Amount")},
                                 {KeypadPictures::tip, QT_TR_NOOP("Tip Amount")}};
    // Keeps the index inside the six entries: 3 gives the EFT entry, while -1 and 9 both give
    // entry 5, the tip.
    const Mode& mode = modes[m >= 0 && m <= 4 ? m : 5];
    logoLable->setPixmap(mode.picture());
    // The table holds source texts; translating here uses the language in force at the call.
    textLabel1->setText(tr(mode.title));
}

void PadEntry::append(QChar c)
{
    // setText() also moves the cursor to the end and drops any selection, so a key adds to
    // selected text instead of replacing it.
    lineEdit1->setText(lineEdit1->text() + c);
}

// Turns an empty field into a lone point and "12" into "12.", and leaves "1.5" as it is.
void PadEntry::dot()
{
    // The point is always "." whatever the locale, and only once.
    if (!lineEdit1->text().contains(QLatin1Char('.')))
        append(QLatin1Char('.'));
}

// clang-format off
void PadEntry::num1() { append(QLatin1Char('1')); }
void PadEntry::num2() { append(QLatin1Char('2')); }
void PadEntry::num3() { append(QLatin1Char('3')); }
void PadEntry::num4() { append(QLatin1Char('4')); }
void PadEntry::num5() { append(QLatin1Char('5')); }
void PadEntry::num6() { append(QLatin1Char('6')); }
void PadEntry::num7() { append(QLatin1Char('7')); }
void PadEntry::num8() { append(QLatin1Char('8')); }
void PadEntry::num9() { append(QLatin1Char('9')); }
// The slot is num0() though its key is pushButton10, because connectKeys() builds the name from
// the digit.
void PadEntry::num0() { append(QLatin1Char('0')); }
// clang-format on
