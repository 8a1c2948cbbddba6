/*
 * Lays out the date picker: year buttons and date field on top, a grid of twelve month buttons in
 * the middle, OK below. The month buttons share one button group whose ids tie a click,
 * monthButton() and the month names together. The year, month and date signals end in virtual
 * slots that are empty here and get their effect from a derived class.
 */
#include "DateGui.h"

#include "FormHelpers.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

DateGui::DateGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("DateGui"));
    setModal(modal);

    DateGuiLayout = form::layout<QGridLayout>("DateGuiLayout", this);
    DateGuiLayout->setContentsMargins(2, 2, 2, 2);
    DateGuiLayout->setSpacing(2);

    toolButton1 = form::make<QToolButton>(this, "toolButton1");
    DateGuiLayout->addWidget(toolButton1, 0, 0);
    toolButton2 = form::make<QToolButton>(this, "toolButton2");
    DateGuiLayout->addWidget(toolButton2, 0, 1);
    spacer2 = new QSpacerItem(120, 21, QSizePolicy::Expanding, QSizePolicy::Minimum);
    DateGuiLayout->addItem(spacer2, 0, 2);
    dateEdit1 = form::make<QDateEdit>(this, "dateEdit1");
    DateGuiLayout->addWidget(dateEdit1, 0, 3);

    buttonGroup1 = form::make<QGroupBox>(this, "buttonGroup1");
    buttonGroup1Layout = form::layout<QGridLayout>("buttonGroup1Layout", buttonGroup1);
    buttonGroup1Layout->setContentsMargins(2, 2, 2, 2);
    buttonGroup1Layout->setSpacing(2);
    buttonGroup1Layout->setAlignment(Qt::AlignTop);
    months = new QButtonGroup(this);
    // Addresses of the members, so that the loop can fill in the named pointers themselves.
    QToolButton** const buttons[] = {&Button1, &Button2, &Button3, &Button4,  &Button5,  &Button6,
                                     &Button7, &Button8, &Button9, &Button10, &Button11, &Button12};
    for (int m = 0; m < 12; ++m) {
        const QByteArray name = "Button" + QByteArray::number(m + 1);
        *buttons[m] = form::make<QToolButton>(buttonGroup1, name.constData());
        (*buttons[m])->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Three buttons to a row: m = 7 puts Button8 in row 2, column 1, both counted from 0.
        buttonGroup1Layout->addWidget(*buttons[m], m / 3, m % 3);
        // The explicit id is what monthSelect() receives, 0 for January.
        months->addButton(*buttons[m], m);
    }
    DateGuiLayout->addWidget(buttonGroup1, 1, 0, 1, 4);

    pushButton15 = form::make<QPushButton>(this, "pushButton15");
    form::setBold(pushButton15);
    DateGuiLayout->addWidget(pushButton15, 2, 0, 1, 2);
    spacer1 = new QSpacerItem(201, 21, QSizePolicy::Expanding, QSizePolicy::Minimum);
    DateGuiLayout->addItem(spacer1, 2, 2, 1, 2);

    // Needs the month buttons to exist already, and comes before the resize because the size hint
    // depends on the texts.
    languageChange();
    resize(QSize(267, 197).expandedTo(minimumSizeHint()));

    connect(toolButton1, &QToolButton::clicked, this, &DateGui::incYear);
    connect(toolButton2, &QToolButton::clicked, this, &DateGui::decYear);
    connect(months, &QButtonGroup::idClicked, this, &DateGui::monthSelect);
    connect(pushButton15, &QPushButton::clicked, this, &DateGui::accept);
    connect(dateEdit1, &QDateEdit::dateChanged, this, &DateGui::dateChanged);
}

DateGui::~DateGui() = default;

QToolButton* DateGui::monthButton(int month) const
{
    // Turns month 1 to 12 into id 0 to 11; for any other month the group finds no button and the
    // result is null.
    return qobject_cast<QToolButton*>(months->button(month - 1));
}

void DateGui::languageChange()
{
    setWindowTitle(tr("Date Selection"));
    toolButton2->setText(tr("-"));
    toolButton1->setText(tr("+"));
    // Only a first title: DateDialog::updateGUI() replaces it with the year and month.
    buttonGroup1->setTitle(tr("buttonGroup1"));
    // The macro merely marks the names for translation; tr() looks them up in the loop below.
    const char* const names[] = {QT_TR_NOOP("Jan."),  QT_TR_NOOP("Feb."), QT_TR_NOOP("March"),
                                 QT_TR_NOOP("April"), QT_TR_NOOP("May"),  QT_TR_NOOP("June"),
                                 QT_TR_NOOP("July"),  QT_TR_NOOP("Aug."), QT_TR_NOOP("Sep."),
                                 QT_TR_NOOP("Oct."),  QT_TR_NOOP("Nov."), QT_TR_NOOP("Dec.")};
    for (int m = 0; m < 12; ++m)
        monthButton(m + 1)->setText(tr(names[m]));
    pushButton15->setText(tr("OK"));
}

void DateGui::incYear() {}
void DateGui::decYear() {}
void DateGui::monthSelect(int) {}
void DateGui::dateChanged(const QDate&) {}
