/*
 * Asks for an amount of money and hands it back as a number. getChange() runs a local dialog and
 * afterwards reads the text field, which is the only place the amount is kept. The note buttons
 * read that field, add their value and write it back, while cancel() writes -1 into it. Which
 * notes appear, and what they are worth, comes from the numbered /Global/BankNote settings.
 */
#include "Change.h"

#include "Config.h"
#include "DocPictures.h"
#include "Globals.h"
#include "Palettes.h"
#include "Limit.h"
#include "Prompt.h"
#include "Utility.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

Change::Change(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("Change"));
    setModal(modal);

    ChangeLayout = new QGridLayout(this);
    ChangeLayout->setContentsMargins(11, 11, 11, 11);
    ChangeLayout->setSpacing(6);

    // Created in tab order: the notes, the amount, "F8 Process", "Cancel".
    layout13 = new QHBoxLayout;
    layout13->setSpacing(6);
    spacer13 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout13->addItem(spacer13);
    // Addresses of the members, so that the loop can create each button and store it in its own
    // field; index 0 is pushButton1.
    QPushButton** notes[] = {&pushButton1, &pushButton2, &pushButton3,
                             &pushButton4, &pushButton5, &pushButton6};
    for (int i = 0; i < 6; ++i) {
        *notes[i] = new QPushButton(this);
        (*notes[i])->setObjectName(QStringLiteral("pushButton%1").arg(i + 1));
        layout13->addWidget(*notes[i]);
    }
    spacer12 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout13->addItem(spacer12);
    // The grid's rows are 0 for the amount, 1 for the notes, 2 for the rule and 3 for the two
    // buttons, so the notes stand below the amount although they are created first.
    ChangeLayout->addLayout(layout13, 1, 0, 1, 5);

    line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    ChangeLayout->addWidget(line1, 2, 0, 1, 5);

    CashAmountEdit = new QLineEdit(this);
    CashAmountEdit->setObjectName(QStringLiteral("CashAmountEdit"));
    QFont amountFont(QStringLiteral("Luxi Mono"), 28);
    // Lets Qt choose another fixed-width font where the named one is not installed.
    amountFont.setStyleHint(QFont::Monospace);
    CashAmountEdit->setFont(amountFont);
    CashAmountEdit->setAlignment(Qt::AlignRight);
    ChangeLayout->addWidget(CashAmountEdit, 0, 3, 1, 2);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ChangeLayout->addWidget(textLabel1, 0, 2);

    spacer15 = new QSpacerItem(5, 26, QSizePolicy::Minimum, QSizePolicy::Minimum);
    ChangeLayout->addItem(spacer15, 0, 0, 1, 2);

    pushButton7 = new QPushButton(this);
    pushButton7->setObjectName(QStringLiteral("pushButton7"));
    QFont bold = font();
    bold.setBold(true);
    pushButton7->setFont(bold);
    ChangeLayout->addWidget(pushButton7, 3, 4);

    pushButton8 = new QPushButton(this);
    pushButton8->setObjectName(QStringLiteral("pushButton8"));
    ChangeLayout->addWidget(pushButton8, 3, 0);

    spacer14 = new QSpacerItem(350, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ChangeLayout->addItem(spacer14, 3, 1, 1, 3);

    // Sets the texts before the size is computed, since minimumSizeHint() depends on them.
    languageChange();
    resize(QSize(543, 144).expandedTo(minimumSizeHint()));

    connect(pushButton1, &QPushButton::clicked, this, &Change::fastCash1);
    connect(pushButton2, &QPushButton::clicked, this, &Change::fastCash2);
    connect(pushButton3, &QPushButton::clicked, this, &Change::fastCash3);
    connect(pushButton4, &QPushButton::clicked, this, &Change::fastCash4);
    connect(pushButton5, &QPushButton::clicked, this, &Change::fastCash5);
    connect(pushButton6, &QPushButton::clicked, this, &Change::fastCash6);
    connect(pushButton7, &QPushButton::clicked, this, &Change::accept);
    // Return in the field works like the process button. With a validator set, QLineEdit sends
    // this signal only for text the validator accepts.
    connect(CashAmountEdit, &QLineEdit::returnPressed, this, &Change::accept);
    connect(pushButton8, &QPushButton::clicked, this, &Change::cancel);

    init();
}

Change::~Change() = default;

void Change::languageChange()
{
    setWindowTitle(tr("Corvane"));
    for (QPushButton* b :
         {pushButton1, pushButton2, pushButton3, pushButton4, pushButton5, pushButton6})
        b->setText(QString());
    // This is also the starting amount, so a later call of languageChange() would discard what has
    // been entered.
    CashAmountEdit->setText(tr("0.00"));
    textLabel1->setText(tr("Change for"));
    pushButton7->setText(tr("F8 Process"));
    pushButton8->setText(tr("Cancel"));
}

void Change::init()
{
    // Restrains what is typed; setText() is not held to it, so addNote() and cancel() can write
    // their text directly.
    CashAmountEdit->setValidator(new MoneyValidator(this));
    const Palettes palettes = Palettes::current();
    pushButton7->setPalette(palettes.lightGreenPal);
    pushButton8->setPalette(palettes.redPal);
    for (int note = 1; note <= 6; ++note) {
        QPushButton* button = noteButton(note);
        const QString logo =
            settings->readEntry(QStringLiteral("/Global/BankNote%1Logo").arg(note));
        // A note with an empty logo setting is not offered: its button is hidden, and its value is
        // then never added.
        if (logo.isEmpty()) {
            button->hide();
            continue;
        }
        const QPixmap picture = QPixmap::fromImage(DocPictures::read(logo));
        // Button and icon both take the picture's own size, so notes of different sizes are not
        // scaled.
        button->setFixedSize(picture.size());
        button->setIcon(picture);
        button->setIconSize(picture.size());
        button->show();
    }
}

// The note number must be 1 to 6, as in the loop in init(); it is not checked, and 0 or 7 would
// read outside the array.
QPushButton* Change::noteButton(int note) const
{
    QPushButton* const buttons[] = {pushButton1, pushButton2, pushButton3,
                                    pushButton4, pushButton5, pushButton6};
    return buttons[note - 1];
}

// The amount is read and written in the workstation's number format, so
// that a grouped amount such as 1,000.00 reads as what it shows.
double Change::amount() const
{
    // Text that strNum() reports as no number counts as 0, so a note added to it gives the note's
    // value alone.
    bool ok = true;
    const double value = utils->strNum(CashAmountEdit->text(), false, &ok);
    return ok ? value : 0;
}

// Adds to what the field shows rather than replacing it: with 20.00 in the field and a note worth
// 50, one click gives 70 and a second 120, written with two decimals.
void Change::addNote(int note)
{
    const double value =
        settings->readDoubleEntry(QStringLiteral("/Global/BankNote%1Value").arg(note));
    CashAmountEdit->setText(utils->numStr(amount() + value, 2, false));
    // The click moved the focus to the button; giving it back lets the user type on or press
    // Return.
    CashAmountEdit->setFocus();
}

// clicked() does not say which note was meant, so each button has its own slot that passes the
// number on.
void Change::fastCash1()
{
    addNote(1);
}

void Change::fastCash2()
{
    addNote(2);
}

void Change::fastCash3()
{
    addNote(3);
}

void Change::fastCash4()
{
    addNote(4);
}

void Change::fastCash5()
{
    addNote(5);
}

void Change::fastCash6()
{
    addNote(6);
}

// The -1 has to be in the field because getChange() does not look at the dialog's result code. It
// lets the caller tell a cancelled dialog from an amount of 0.
void Change::cancel()
{
    CashAmountEdit->setText(QStringLiteral("-1"));
    reject();
}

double Change::getChange()
{
    Change dialog;
    Prompt::run(dialog);
    return dialog.amount();
}
