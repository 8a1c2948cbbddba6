/*
 * A modal dialog collects an amount as text, with digit keys, a decimal point and a title that
 * names the kind of payment. Keys reach the line edit through append(), the point by way of dot(),
 * which first looks for an earlier one; CLR acts on the line edit directly. No number is parsed
 * here: getValue() hands out the raw text after OK. The caller picks the payment with setMode(),
 * after construction or languageChange(), since both leave picture and title blank.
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
    // The argument has no effect; setModal(true) below applies in every case.
    Q_UNUSED(modal);
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("PadEntry"));
    setModal(true);

    PadEntryLayout = new QGridLayout(this);
    PadEntryLayout->setContentsMargins(11, 11, 11, 11);
    PadEntryLayout->setSpacing(6);

    pushButton1 = KeypadForm::key(this, "pushButton1", false);
    pushButton2 = KeypadForm::key(this, "pushButton2", false);
    pushButton3 = KeypadForm::key(this, "pushButton3", false);
    pushButton4 = KeypadForm::key(this, "pushButton4", false);
    pushButton5 = KeypadForm::key(this, "pushButton5", false);
    pushButton6 = KeypadForm::key(this, "pushButton6", false);
    pushButton7 = KeypadForm::key(this, "pushButton7", false);
    pushButton8 = KeypadForm::key(this, "pushButton8", false);

    // The title row is filled now but joins the grid further down, which is when the dialog's
    // layout takes it over.
    layout2 = new QHBoxLayout;
    layout2->setSpacing(6);
    logoLable = new QLabel(this);
    logoLable->setObjectName(QStringLiteral("logoLable"));
    logoLable->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    KeypadForm::styleTitle(textLabel1);
    layout2->addWidget(logoLable, 1);
    layout2->addWidget(textLabel1, 10);

    layout3 = new QHBoxLayout;
    layout3->setSpacing(6);
    pushButton12 = KeypadForm::key(this, "pushButton12", false);
    KeypadForm::setTextColour(pushButton12, QColor(222, 0, 4));
    lineEdit1 = new QLineEdit(this);
    lineEdit1->setObjectName(QStringLiteral("lineEdit1"));
    KeypadForm::styleField(lineEdit1);
    // Right-aligned as amounts are, so the last digit stays at the edge while the entry grows.
    lineEdit1->setAlignment(Qt::AlignRight);
    layout3->addWidget(pushButton12);
    layout3->addWidget(lineEdit1);

    pushButton11 = KeypadForm::key(this, "pushButton11", true);
    KeypadForm::setTextColour(pushButton11, QColor(16, 134, 0));
    pushButton9 = KeypadForm::key(this, "pushButton9", false);
    pushButton10 = KeypadForm::key(this, "pushButton10", false);
    // The point key is auto-default like OK, so it acts on Enter when it has the focus.
    pushButton13 = KeypadForm::key(this, "pushButton13", true);

    PadEntryLayout->addLayout(layout2, 0, 0, 1, 3);
    // The array mirrors the screen: the last row holds zero, point and OK, from left to right.
    QPushButton* grid[4][3] = {{pushButton1, pushButton2, pushButton3},
                               {pushButton4, pushButton5, pushButton6},
                               {pushButton7, pushButton8, pushButton9},
                               {pushButton10, pushButton13, pushButton11}};
    // Array row r goes to grid row r + 1, because the title holds row 0; the four key rows fill 1
    // to 4 and the entry row follows in 5.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            PadEntryLayout->addWidget(grid[r][c], r + 1, c);
    PadEntryLayout->addLayout(layout3, 5, 0, 1, 3);

    // Labels come first, as the minimum size taken in the next step is worked out from them.
    languageChange();
    // 262 by 400 is the wish; either side grows when the contents need more.
    resize(QSize(262, 400).expandedTo(minimumSizeHint()));

    connect(pushButton1, &QPushButton::clicked, this, &PadEntry::num1);
    connect(pushButton2, &QPushButton::clicked, this, &PadEntry::num2);
    connect(pushButton3, &QPushButton::clicked, this, &PadEntry::num3);
    connect(pushButton4, &QPushButton::clicked, this, &PadEntry::num4);
    connect(pushButton5, &QPushButton::clicked, this, &PadEntry::num5);
    connect(pushButton6, &QPushButton::clicked, this, &PadEntry::num6);
    connect(pushButton7, &QPushButton::clicked, this, &PadEntry::num7);
    connect(pushButton8, &QPushButton::clicked, this, &PadEntry::num8);
    connect(pushButton9, &QPushButton::clicked, this, &PadEntry::num9);
    connect(pushButton10, &QPushButton::clicked, this, &PadEntry::num0);
    // The amount is not checked on OK, so the caller has to cope with an empty text or a lone
    // point.
    connect(pushButton11, &QPushButton::clicked, this, &PadEntry::accept);
    connect(pushButton12, &QPushButton::clicked, lineEdit1, &QLineEdit::clear);
    connect(pushButton13, &QPushButton::clicked, this, &PadEntry::dot);

    // The keys were created in another order than they are to be visited, so the chain is spelled
    // out. OK stands before the point key: both are auto-default, and the first such button after
    // the field is the one Enter presses from there.
    QWidget* order[] = {lineEdit1,    pushButton1,  pushButton2,  pushButton3, pushButton4,
                        pushButton5,  pushButton6,  pushButton7,  pushButton8, pushButton9,
                        pushButton10, pushButton11, pushButton12, pushButton13};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Typing can start at once, without a click into the field.
    lineEdit1->setFocus();
}

PadEntry::~PadEntry() = default;

// Safe to repeat for a new language as far as the entry goes, which is untouched; the payment
// title has to be set again through setMode().
void PadEntry::languageChange()
{
    setWindowTitle(tr("Corvane"));
    // labelDigits() takes the index as the digit, so the zero key leads the array.
    QPushButton* const digits[10] = {pushButton10, pushButton1, pushButton2, pushButton3,
                                     pushButton4,  pushButton5, pushButton6, pushButton7,
                                     pushButton8,  pushButton9};
    KeypadForm::labelDigits(digits, [](const char* t) { return tr(t); });
    pushButton11->setText(tr("OK"));
    pushButton11->setShortcut(QKeySequence(tr("Return")));
    pushButton12->setText(tr("CLR"));
    // CLR gets an empty shortcut, so no keyboard key triggers it.
    pushButton12->setShortcut(QKeySequence());
    // The label goes through translation, but the character that dot() adds does not depend on it.
    pushButton13->setText(tr("."));
    pushButton13->setShortcut(QKeySequence());
    logoLable->clear();
    textLabel1->clear();
}

// Text such as "12.50" comes back with its trailing zero, and the point from the pad is "." in any
// locale.
QString PadEntry::getValue()
{
    return lineEdit1->text();
}

// Picture and title stay, ready for another amount of the same kind.
void PadEntry::clear()
{
    lineEdit1->clear();
}

// Changing the kind of payment does not empty the field; call clear() for a fresh amount.
void PadEntry::setMode(int m)
{
    switch (m) {
    case 0:
        logoLable->setPixmap(KeypadPictures::cash());
        textLabel1->setText(tr("Cash Amount"));
        break;
    case 1:
        logoLable->setPixmap(KeypadPictures::card());
        textLabel1->setText(tr("C/Card Amount"));
        break;
    case 2:
        logoLable->setPixmap(KeypadPictures::cheque());
        textLabel1->setText(tr("Cheque Amount"));
        break;
    case 3:
        logoLable->setPixmap(KeypadPictures::eft());
        textLabel1->setText(tr("Eft Amount"));
        break;
    case 4:
        logoLable->setPixmap(KeypadPictures::coupon());
        textLabel1->setText(tr("Coupon Amount"));
        break;
    // Every code outside 0 to 4 is shown as a tip.
    default:
        logoLable->setPixmap(KeypadPictures::tip());
        textLabel1->setText(tr("Tip Amount"));
        break;
    }
}

// Rewrites the whole text with one more character at its end, whatever the cursor position or
// selection.
void PadEntry::append(QChar c)
{
    lineEdit1->setText(lineEdit1->text() + c);
}

void PadEntry::dot()
{
    // The point is always "." whatever the locale, and only once.
    if (!lineEdit1->text().contains(QLatin1Char('.')))
        append(QLatin1Char('.'));
}

// Each slot adds its own fixed character, so 1, 2, the point and 5 pressed in turn give "12.5".
void PadEntry::num1() { append(QLatin1Char('1')); }
void PadEntry::num2() { append(QLatin1Char('2')); }
void PadEntry::num3() { append(QLatin1Char('3')); }
void PadEntry::num4() { append(QLatin1Char('4')); }
void PadEntry::num5() { append(QLatin1Char('5')); }
void PadEntry::num6() { append(QLatin1Char('6')); }
void PadEntry::num7() { append(QLatin1Char('7')); }
void PadEntry::num8() { append(QLatin1Char('8')); }
void PadEntry::num9() { append(QLatin1Char('9')); }
// Zeros are added like other digits, in front as well: 0 and then 5 give "05".
void PadEntry::num0() { append(QLatin1Char('0')); }
