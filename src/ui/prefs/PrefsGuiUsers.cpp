/*
 * Builds the page for users and their rights and gives it its captions. buildUsersTab places the
 * user list with its fields and buttons on the left and the other settings beside it, then makes
 * one tick box for each entry of Users::rights(). usersTexts goes through the same table again and
 * finds each box by its index, so it must run after the build and the table must not change
 * between them. No signals are connected and no user data is loaded here.
 */
#include "PrefsGui.h"

#include "FormHelpers.h"
#include "Users.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using form::make;

namespace {
const QColor groupBack(206, 219, 239);
}

// Users on the left; commission, cash account, style, unlock and the rights.
void PrefsGui::buildUsersTab()
{
    tabLayout_2 = form::layout<QGridLayout>("tabLayout_2", tab_2);

    GroupBox10 = make<QGroupBox>(tab_2, "GroupBox10");
    GroupBox10->setMaximumWidth(150);
    form::setColours(GroupBox10, palette().color(QPalette::WindowText), groupBack);
    auto* users = new QVBoxLayout(GroupBox10);
    ListBox1 = make<QListWidget>(GroupBox10, "ListBox1");
    users->addWidget(ListBox1);
    auto* fields = new QGridLayout;
    TextLabel3 = make<QLabel>(GroupBox10, "TextLabel3");
    LineEdit30 = make<QLineEdit>(GroupBox10, "LineEdit30");
    TextLabel4 = make<QLabel>(GroupBox10, "TextLabel4");
    LineEdit31 = make<QLineEdit>(GroupBox10, "LineEdit31");
    // A login code is typed, never shown.
    LineEdit31->setEchoMode(QLineEdit::Password);
    form::setColours(LineEdit31, QColor(156, 156, 156));
    fields->addWidget(TextLabel3, 0, 0);
    fields->addWidget(LineEdit30, 0, 1);
    fields->addWidget(TextLabel4, 1, 0);
    fields->addWidget(LineEdit31, 1, 1);
    users->addLayout(fields);
    PushButton14 = make<QPushButton>(GroupBox10, "PushButton14");
    PushButton15 = make<QPushButton>(GroupBox10, "PushButton15");
    PushButton16 = make<QPushButton>(GroupBox10, "PushButton16");
    for (QPushButton* b : {PushButton14, PushButton15, PushButton16}) {
        form::setBold(b);
        // In a dialog a push button is auto-default, so without this Enter in a field could set
        // off Delete, Update or New.
        b->setAutoDefault(false);
        users->addWidget(b);
    }
    // Column 0 over rows 0 to 4, the full height of the right side, whose last row takes the spare
    // height.
    tabLayout_2->addWidget(GroupBox10, 0, 0, 5, 1);

    GroupBox11 = make<QGroupBox>(tab_2, "GroupBox11");
    form::setColours(GroupBox11, palette().color(QPalette::WindowText), groupBack);
    auto* commission = new QHBoxLayout(GroupBox11);
    // Held as text; Prefs::applyLang rewrites a readable number here with two decimals.
    LineEdit32 = make<QLineEdit>(GroupBox11, "LineEdit32");
    LineEdit32->setMaximumWidth(100);
    TextLabel5 = make<QLabel>(GroupBox11, "TextLabel5");
    RadioButton1 = make<QRadioButton>(GroupBox11, "RadioButton1");
    RadioButton2 = make<QRadioButton>(GroupBox11, "RadioButton2");
    // Gross starts ticked and both buttons disabled, so a click cannot change the choice as built.
    RadioButton1->setChecked(true);
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    commission->addWidget(LineEdit32);
    commission->addWidget(TextLabel5);
    commission->addStretch(1);
    commission->addWidget(RadioButton1);
    commission->addStretch(1);
    commission->addWidget(RadioButton2);
    commission->addStretch(1);
    tabLayout_2->addWidget(GroupBox11, 0, 1, 1, 2);

    groupBox16 = make<QGroupBox>(tab_2, "groupBox16");
    CashAccComboBox = make<QComboBox>(groupBox16, "CashAccComboBox");
    (new QVBoxLayout(groupBox16))->addWidget(CashAccComboBox);
    tabLayout_2->addWidget(groupBox16, 1, 1, 1, 2);

    groupBox17 = make<QGroupBox>(tab_2, "groupBox17");
    StyleComboBox = make<QComboBox>(groupBox17, "StyleComboBox");
    (new QVBoxLayout(groupBox17))->addWidget(StyleComboBox);
    tabLayout_2->addWidget(groupBox17, 2, 1);

    pushButton17 = make<QPushButton>(tab_2, "pushButton17");
    form::setBold(pushButton17);
    pushButton17->setAutoDefault(false);
    tabLayout_2->addWidget(pushButton17, 3, 1);
    tabLayout_2->setRowStretch(4, 1);

    GroupB12 = make<QGroupBox>(tab_2, "GroupB12");
    rightsGroup = new QButtonGroup(GroupB12);
    rightsGroup->setObjectName(QStringLiteral("rightsGroup"));
    // A button group is exclusive by default, and ticking one right would then clear the others.
    rightsGroup->setExclusive(false);
    auto* grid = new QGridLayout(GroupB12);
    const QList<Users::Right>& rights = Users::rights();
    // Box i, group id i and rightBoxes[i] all mean the right at index i of the table, which also
    // sets the box's name and its place in the grid. A second call would append the boxes again
    // and break that match.
    for (int i = 0; i < rights.size(); ++i) {
        auto* box = make<QCheckBox>(GroupB12, rights[i].box);
        grid->addWidget(box, rights[i].row, rights[i].col, rights[i].rowSpan, 1);
        rightsGroup->addButton(box, i);
        rightBoxes << box;
    }
    tabLayout_2->addWidget(GroupB12, 2, 2, 3, 1);
}

void PrefsGui::usersTexts()
{
    GroupBox10->setTitle(tr("Users"));
    TextLabel3->setText(tr("S/P"));
    TextLabel4->setText(tr("Code"));
    PushButton14->setText(tr("Delete"));
    PushButton15->setText(tr("Update"));
    PushButton16->setText(tr("New"));
    GroupBox11->setTitle(tr("Commision"));
    LineEdit32->setToolTip(
        tr("The <b>Update</b> button must be activated after changing this value."));
    TextLabel5->setText(tr("%"));
    RadioButton1->setText(tr("Gross"));
    RadioButton2->setText(tr("Nett."));
    groupBox16->setTitle(tr("Cash Account"));
    groupBox17->setTitle(tr("GUI Style"));
    pushButton17->setText(tr("Unlock"));
    GroupB12->setTitle(tr("Permissions"));
    // The labels come from the table, not from literals here, so they are looked up in the
    // PrefsGui context by hand; one without a translation shows as its source text.
    const QList<Users::Right>& rights = Users::rights();
    for (int i = 0; i < rights.size(); ++i)
        rightBoxes[i]->setText(QCoreApplication::translate("PrefsGui", rights[i].label));
}
