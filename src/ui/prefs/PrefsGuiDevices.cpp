#include "PrefsGui.h"

#include "FormHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using form::make;

namespace {

QGroupBox* roleGroup(QWidget* tab, const char* name, const char* button, QPushButton** setup)
{
    auto* g = make<QGroupBox>(tab, name);
    auto* row = new QHBoxLayout(g);
    *setup = make<QPushButton>(g, button);
    (*setup)->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(*setup);
    return g;
}

} // namespace

// The printer roles, the e-mail group, the logo, the slip-code pages and
// the page colours, in their places on the tab's grid.
void PrefsGui::buildPrintersTab()
{
    tabLayout_3 = form::layout<QGridLayout>("tabLayout_3", tab_3);
    InvoiceGroupBox = roleGroup(tab_3, "InvoiceGroupBox", "PushButton20_2", &PushButton20_2);
    GroupBox13 = roleGroup(tab_3, "GroupBox13", "PushButton20", &PushButton20);
    GroupBox14 = roleGroup(tab_3, "GroupBox14", "PushButton21_2", &PushButton21_2);
    GroupBox15 = roleGroup(tab_3, "GroupBox15", "PushButton22", &PushButton22);
    groupBox15 = make<QGroupBox>(tab_3, "groupBox15");
    tabLayout_3->addWidget(InvoiceGroupBox, 0, 0);
    tabLayout_3->addWidget(GroupBox13, 1, 0);
    tabLayout_3->addWidget(GroupBox14, 2, 0);
    tabLayout_3->addWidget(GroupBox15, 3, 0);
    tabLayout_3->addWidget(groupBox15, 4, 0);

    GroupBox16 = make<QGroupBox>(tab_3, "GroupBox16");
    auto* logo = new QVBoxLayout(GroupBox16);
    PixmapLabel1 = make<QLabel>(GroupBox16, "PixmapLabel1");
    PixmapLabel1->setPixmap(image0);
    PixmapLabel1->setAlignment(Qt::AlignCenter);
    PixmapLabel1->setScaledContents(false);
    logo->addWidget(PixmapLabel1);
    auto* browse = new QHBoxLayout;
    PushButton23 = make<QPushButton>(GroupBox16, "PushButton23");
    PushButton23->setAutoDefault(false);
    browse->addStretch(1);
    browse->addWidget(PushButton23);
    browse->addStretch(1);
    logo->addLayout(browse);
    tabLayout_3->addWidget(GroupBox16, 0, 1, 2, 1);

    tabWidget3 = make<QTabWidget>(tab_3, "tabWidget3");
    tab_4 = make<QWidget>(tabWidget3, "tab_4");
    tabWidget3->addTab(tab_4, QString());
    tab_5 = make<QWidget>(tabWidget3, "tab_5");
    tabWidget3->addTab(tab_5, QString());
    tabLayout_3->addWidget(tabWidget3, 2, 1, 3, 1);

    groupBox13 = make<QGroupBox>(tab_3, "groupBox13");
    auto* colours = new QHBoxLayout(groupBox13);
    QToolButton** buttons[] = {&TextColor, &RedBg, &BlueBg, &DarkBlueBg};
    QLabel** labels[] = {&textLabel1_8_2, &textLabel2_3_2, &textLabel3_3_2, &textLabel4_2};
    const char* buttonNames[] = {"TextColor", "RedBg", "BlueBg", "DarkBlueBg"};
    const char* labelNames[] = {"textLabel1_8_2", "textLabel2_3_2", "textLabel3_3_2",
                                "textLabel4_2"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            colours->addStretch(1);
        *labels[i] = make<QLabel>(groupBox13, labelNames[i]);
        *buttons[i] = make<QToolButton>(groupBox13, buttonNames[i]);
        (*buttons[i])->setMinimumWidth(56);
        colours->addWidget(*labels[i]);
        colours->addWidget(*buttons[i]);
    }
    tabLayout_3->addWidget(groupBox13, 5, 0, 1, 2);
}

// The six bank-note buttons of the receipt page.
void PrefsGui::buildBankNotes(QWidget* page)
{
    bankNotesBox = make<QGroupBox>(page, "bankNotesBox");
    auto* row = new QHBoxLayout(bankNotesBox);
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "bankNoteButton" + QByteArray::number(i + 1);
        bankNoteButton[i] = make<QPushButton>(bankNotesBox, name.constData());
        bankNoteButton[i]->setAutoDefault(false);
        row->addWidget(bankNoteButton[i]);
    }
    static_cast<QBoxLayout*>(page->layout())->addWidget(bankNotesBox);
}

void PrefsGui::printersTexts()
{
    InvoiceGroupBox->setTitle(tr("Invoice"));
    GroupBox13->setTitle(tr("Receipt"));
    GroupBox14->setTitle(tr("Mailing"));
    GroupBox15->setTitle(tr("Kitchen"));
    groupBox15->setTitle(tr("Email"));
    for (QPushButton* b : {PushButton20_2, PushButton20, PushButton21_2, PushButton22})
        b->setText(tr("Setup .."));
    GroupBox16->setTitle(tr("Company Logo"));
    PushButton23->setText(tr("Browse .."));
    groupBox13->setTitle(tr("Page Colors"));
    textLabel1_8_2->setText(tr("<p align=\"center\">Text</p>"));
    textLabel2_3_2->setText(tr("<p align=\"center\">Red\nBackground</p>"));
    textLabel3_3_2->setText(tr("<p align=\"center\">Blue\nBackground</p>"));
    textLabel4_2->setText(tr("<p align=\"center\">Dark Blue\nBackground</p>"));
    bankNotesBox->setTitle(tr("Bank Notes"));
}
