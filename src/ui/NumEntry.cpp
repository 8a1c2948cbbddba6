/*
 * A modal dialog collects a string of digits from on-screen keys or the keyboard. The constructor
 * builds the widgets, has languageChange() put the texts on them and then connects the keys; the
 * digit slots all end in append(), which writes to the one line edit that getValue() reads. The
 * line edit is the sole store of the entry. setMode() chooses picture, title and echo, and has to
 * follow languageChange(), which blanks the first two.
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

    NumEntryLayout = new QGridLayout(this);
    NumEntryLayout->setContentsMargins(11, 11, 11, 11);
    NumEntryLayout->setSpacing(6);

    // The digit keys are not auto-default, so Enter does not type a digit; the OK key further down
    // is.
    pushButton1 = KeypadForm::key(this, "pushButton1", false);
    pushButton2 = KeypadForm::key(this, "pushButton2", false);
    pushButton3 = KeypadForm::key(this, "pushButton3", false);
    pushButton4 = KeypadForm::key(this, "pushButton4", false);
    pushButton5 = KeypadForm::key(this, "pushButton5", false);
    pushButton6 = KeypadForm::key(this, "pushButton6", false);
    pushButton7 = KeypadForm::key(this, "pushButton7", false);
    pushButton8 = KeypadForm::key(this, "pushButton8", false);
    pushButton9 = KeypadForm::key(this, "pushButton9", false);
    pushButton10 = KeypadForm::key(this, "pushButton10", false);
    pushButton11 = KeypadForm::key(this, "pushButton11", true);
    KeypadForm::setTextColour(pushButton11, QColor(16, 134, 0));

    QPushButton* grid[3][3] = {{pushButton1, pushButton2, pushButton3},
                               {pushButton4, pushButton5, pushButton6},
                               {pushButton7, pushButton8, pushButton9}};
    // Row 0 is left free for the title, so the keys start one row lower: grid[2][0], the 7, lands
    // in row 3.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            NumEntryLayout->addWidget(grid[r][c], r + 1, c);
    NumEntryLayout->addWidget(pushButton10, 4, 0);
    // OK spans columns 1 and 2, beside the zero in column 0.
    NumEntryLayout->addWidget(pushButton11, 4, 1, 1, 2);

    layout2 = new QHBoxLayout;
    layout2->setSpacing(6);
    logoLable = new QLabel(this);
    logoLable->setObjectName(QStringLiteral("logoLable"));
    logoLable->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    KeypadForm::styleTitle(textLabel1);
    // The stretch factors 1 and 10 give the title nearly all spare width.
    layout2->addWidget(logoLable, 1);
    layout2->addWidget(textLabel1, 10);
    // The row layout was made without a parent; adding it hands it to the dialog's grid.
    NumEntryLayout->addLayout(layout2, 0, 0, 1, 3);

    layout3 = new QHBoxLayout;
    layout3->setSpacing(6);
    pushButton12 = KeypadForm::key(this, "pushButton12", false);
    KeypadForm::setTextColour(pushButton12, QColor(222, 0, 4));
    lineEdit1 = new QLineEdit(this);
    lineEdit1->setObjectName(QStringLiteral("lineEdit1"));
    KeypadForm::styleField(lineEdit1);
    // Digits are hidden from the start, as in mode 0, until setMode() says otherwise.
    lineEdit1->setEchoMode(QLineEdit::Password);
    layout3->addWidget(pushButton12);
    layout3->addWidget(lineEdit1);
    NumEntryLayout->addLayout(layout3, 5, 0, 1, 3);

    // The texts must be in place before the resize, because minimumSizeHint() depends on them.
    languageChange();
    resize(QSize(274, 400).expandedTo(minimumSizeHint()));

    connect(pushButton1, &QPushButton::clicked, this, &NumEntry::num1);
    connect(pushButton2, &QPushButton::clicked, this, &NumEntry::num2);
    connect(pushButton3, &QPushButton::clicked, this, &NumEntry::num3);
    connect(pushButton4, &QPushButton::clicked, this, &NumEntry::num4);
    connect(pushButton5, &QPushButton::clicked, this, &NumEntry::num5);
    connect(pushButton6, &QPushButton::clicked, this, &NumEntry::num6);
    connect(pushButton7, &QPushButton::clicked, this, &NumEntry::num7);
    connect(pushButton8, &QPushButton::clicked, this, &NumEntry::num8);
    connect(pushButton9, &QPushButton::clicked, this, &NumEntry::num9);
    // Button 10 is the zero key, not a ten.
    connect(pushButton10, &QPushButton::clicked, this, &NumEntry::num0);
    // OK closes the dialog without looking at the entry, so an empty one is accepted too.
    connect(pushButton11, &QPushButton::clicked, this, &NumEntry::accept);
    // CLR empties the field and leaves the dialog open in its mode.
    connect(pushButton12, &QPushButton::clicked, lineEdit1, &QLineEdit::clear);

    QWidget* order[] = {lineEdit1,   pushButton1, pushButton2, pushButton3,  pushButton4,
                        pushButton5, pushButton6, pushButton7, pushButton8,  pushButton9,
                        pushButton10, pushButton11, pushButton12};
    // setTabOrder() links two widgets at a time, so the loop starts at 1 and chains each widget to
    // the one before it.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // While the field has the focus it takes typed digits itself; the keys' shortcuts serve when a
    // button has it.
    lineEdit1->setFocus();
}

NumEntry::~NumEntry() = default;

// The entry and its echo mode survive this call, but picture and title do not; call setMode()
// again to restore them.
void NumEntry::languageChange()
{
    setWindowTitle(tr("Corvane"));
    // Ordered by digit, hence button 10 in front.
    QPushButton* const digits[10] = {pushButton10, pushButton1, pushButton2, pushButton3,
                                     pushButton4,  pushButton5, pushButton6, pushButton7,
                                     pushButton8,  pushButton9};
    KeypadForm::labelDigits(digits, [](const char* t) { return tr(t); });
    pushButton11->setText(tr("OK"));
    pushButton11->setShortcut(QKeySequence(tr("Return")));
    pushButton12->setText(tr("CLR"));
    pushButton12->setShortcut(QKeySequence());
    logoLable->clear();
    textLabel1->clear();
}

// The text is returned as entered, so leading zeros are kept and an untouched field gives an empty
// string.
QString NumEntry::getValue()
{
    return lineEdit1->text();
}

// The mode stays, so the dialog can be used again for the same kind of number.
void NumEntry::clear()
{
    lineEdit1->clear();
}

// Only the look changes; digits already entered remain in the field.
void NumEntry::setMode(int m)
{
    if (m == 0) {
        logoLable->setPixmap(KeypadPictures::login());
        textLabel1->setText(tr("Login Code"));
        lineEdit1->setEchoMode(QLineEdit::Password);
    } else {
        logoLable->setPixmap(KeypadPictures::number());
        // Any mode other than 0 and 1, negative ones included, is titled as an invoice.
        textLabel1->setText(m == 1 ? tr("Quote No.") : tr("Invoice No."));
        lineEdit1->setEchoMode(QLineEdit::Normal);
    }
}

// The digit goes to the end of the text wherever the cursor stands, and a selection is not
// replaced.
void NumEntry::append(QChar digit)
{
    lineEdit1->setText(lineEdit1->text() + digit);
}

// One slot per digit, since clicked() does not tell which key it came from. Pressing 4 and then 2
// on an empty field gives "42".
void NumEntry::num1() { append(QLatin1Char('1')); }
void NumEntry::num2() { append(QLatin1Char('2')); }
void NumEntry::num3() { append(QLatin1Char('3')); }
void NumEntry::num4() { append(QLatin1Char('4')); }
void NumEntry::num5() { append(QLatin1Char('5')); }
void NumEntry::num6() { append(QLatin1Char('6')); }
void NumEntry::num7() { append(QLatin1Char('7')); }
void NumEntry::num8() { append(QLatin1Char('8')); }
void NumEntry::num9() { append(QLatin1Char('9')); }
void NumEntry::num0() { append(QLatin1Char('0')); }
