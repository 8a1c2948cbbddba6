/*
 * Builds and labels the printer page. Four printer roles share one shape, so buildPrintersTab
 * describes each in a Role and roleGroup makes the widgets, writing them back into the class's
 * members through pointers. The e-mail group, the logo, the slip-code tabs and the page colours
 * are set up directly. The page is a grid of two columns: the roles and e-mail on the left, the
 * logo and slip codes on the right, and the colours below across both. printersTexts fills in the
 * texts afterwards and can run again when the language changes.
 */
#include "PrefsGui.h"

#include "FormHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using form::make;

namespace {

// Widgets of one printer role, named as the role's row of the form.
struct Role
{
    // The initialisers in buildPrintersTab are matched by position, and these names share one
    // type, so two swapped names would compile and put the wrong object names on the widgets.
    // preview is null for a role without a preview box.
    const char *group, *printerLabel, *modeLabel, *field, *button, *radios[4], *preview;
    // Addresses of PrefsGui's members: roleGroup stores each new widget there. previewOut may be
    // null, the others may not.
    QLabel **printerLabelOut, **modeLabelOut;
    QLineEdit** fieldOut;
    QPushButton** buttonOut;
    QRadioButton** radiosOut[4];
    QCheckBox** previewOut;
};

// A button group of two rows: "Printer", its name and "Setup ..";
// "Mode", four radio buttons and the preview box.
QGroupBox* roleGroup(QWidget* tab, const Role& r)
{
    auto* g = make<QGroupBox>(tab, r.group);
    auto* grid = new QGridLayout(g);
    *r.printerLabelOut = make<QLabel>(g, r.printerLabel);
    *r.modeLabelOut = make<QLabel>(g, r.modeLabel);
    for (QLabel* l : {*r.printerLabelOut, *r.modeLabelOut})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *r.fieldOut = make<QLineEdit>(g, r.field);
    (*r.fieldOut)->setReadOnly(true);
    // Only the Base colour changes, in a copy of the field's own palette, so the text colour stays
    // as it was. The grey marks a field that can't be typed in but still lets its text be
    // selected.
    QPalette grey = (*r.fieldOut)->palette();
    grey.setColor(QPalette::Base, QColor(238, 238, 238));
    (*r.fieldOut)->setPalette(grey);
    *r.buttonOut = make<QPushButton>(g, r.button);
    (*r.buttonOut)->setAutoDefault(false);
    grid->addWidget(*r.printerLabelOut, 0, 0);
    grid->addWidget(*r.fieldOut, 0, 1);
    grid->addWidget(*r.buttonOut, 0, 2);
    grid->addWidget(*r.modeLabelOut, 1, 0);
    auto* modes = new QHBoxLayout;
    // The ids 0 to 3 follow the order of radios. In the invoice role radioButton5 gets id 2 and
    // stands third in the row. The group is a child of g and is deleted with it.
    auto* exclusive = new QButtonGroup(g);
    for (int i = 0; i < 4; ++i) {
        *r.radiosOut[i] = make<QRadioButton>(g, r.radios[i]);
        exclusive->addButton(*r.radiosOut[i], i);
        modes->addWidget(*r.radiosOut[i]);
    }
    grid->addLayout(modes, 1, 1);
    if (r.previewOut) {
        *r.previewOut = make<QCheckBox>(g, r.preview);
        grid->addWidget(*r.previewOut, 1, 2);
    }
    return g;
}

} // namespace

// The printer roles, the e-mail group, the logo, the slip-code pages and
// the page colours, in their places on the tab's grid.
void PrefsGui::buildPrintersTab()
{
    tabLayout_3 = form::layout<QGridLayout>("tabLayout_3", tab_3);
    // The box itself comes back as the return value, while its inner widgets arrive through the
    // addresses. The Role is a temporary, which is enough since roleGroup uses it only during the
    // call.
    InvoiceGroupBox =
        roleGroup(tab_3, {"InvoiceGroupBox",
                          "TextLabel1_3_2",
                          "textLabel1_7",
                          "InvoicePr",
                          "PushButton20_2",
                          {"radioButton3", "radioButton4", "radioButton5", "radioButton27"},
                          "checkBox27",
                          &TextLabel1_3_2,
                          &textLabel1_7,
                          &InvoicePr,
                          &PushButton20_2,
                          {&radioButton3, &radioButton4, &radioButton5, &radioButton27},
                          &checkBox27});
    GroupBox13 =
        roleGroup(tab_3, {"GroupBox13",
                          "TextLabel1_3",
                          "textLabel1_7_2",
                          "ReceiptPr",
                          "PushButton20",
                          {"radioButton6", "radioButton7", "radioButton8", "radioButton28"},
                          "checkBox28",
                          &TextLabel1_3,
                          &textLabel1_7_2,
                          &ReceiptPr,
                          &PushButton20,
                          {&radioButton6, &radioButton7, &radioButton8, &radioButton28},
                          &checkBox28});
    GroupBox14 =
        roleGroup(tab_3, {"GroupBox14",
                          "TextLabel3_2",
                          "textLabel1_12",
                          "MailPr",
                          "PushButton21_2",
                          {"radioButton6_2", "radioButton7_2", "radioButton8_2", "radioButton29"},
                          nullptr,
                          &TextLabel3_2,
                          &textLabel1_12,
                          &MailPr,
                          &PushButton21_2,
                          {&radioButton6_2, &radioButton7_2, &radioButton8_2, &radioButton29},
                          nullptr});
    // The slot behind PushButton22 is labelPrinterSetup and its field is LabelPr, but
    // printersTexts titles the group "Kitchen".
    GroupBox15 = roleGroup(
        tab_3, {"GroupBox15",
                "TextLabel5_2",
                "textLabel1_12_2",
                "LabelPr",
                "PushButton22",
                {"radioButton21", "radioButton7_2_2", "radioButton8_2_2", "radioButton29_2"},
                "checkBox28_2",
                &TextLabel5_2,
                &textLabel1_12_2,
                &LabelPr,
                &PushButton22,
                {&radioButton21, &radioButton7_2_2, &radioButton8_2_2, &radioButton29_2},
                &checkBox28_2});

    groupBox15 = make<QGroupBox>(tab_3, "groupBox15");
    auto* mail = new QGridLayout(groupBox15);
    textLabel1_2 = make<QLabel>(groupBox15, "textLabel1_2");
    textLabel2_2 = make<QLabel>(groupBox15, "textLabel2_2");
    textLabel3 = make<QLabel>(groupBox15, "textLabel3");
    for (QLabel* l : {textLabel1_2, textLabel2_2, textLabel3})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SmtpServer = make<QLineEdit>(groupBox15, "SmtpServer");
    SmtpPort = make<QSpinBox>(groupBox15, "SmtpPort");
    // A spin box stops at 99 by default and would cut 587 down to that. The range covers the
    // 16-bit port numbers.
    SmtpPort->setRange(0, 65535);
    EmailAddress = make<QLineEdit>(groupBox15, "EmailAddress");
    mail->addWidget(textLabel1_2, 0, 0);
    mail->addWidget(SmtpServer, 0, 1);
    mail->addWidget(textLabel2_2, 0, 2);
    mail->addWidget(SmtpPort, 0, 3);
    mail->addWidget(textLabel3, 1, 0);
    mail->addWidget(EmailAddress, 1, 1, 1, 3);

    // Rows 0 to 4 of the left column. On the right the logo takes rows 0 and 1 and the slip codes
    // rows 2 to 4, so both columns end level above the colours in row 5.
    tabLayout_3->addWidget(InvoiceGroupBox, 0, 0);
    tabLayout_3->addWidget(GroupBox13, 1, 0);
    tabLayout_3->addWidget(GroupBox14, 2, 0);
    tabLayout_3->addWidget(GroupBox15, 3, 0);
    tabLayout_3->addWidget(groupBox15, 4, 0);

    GroupBox16 = make<QGroupBox>(tab_3, "GroupBox16");
    auto* logo = new QVBoxLayout(GroupBox16);
    PixmapLabel1 = make<QLabel>(GroupBox16, "PixmapLabel1");
    // The constructor has set image0 by now; the label keeps a copy and draws it at its own size,
    // unscaled.
    PixmapLabel1->setPixmap(image0);
    PixmapLabel1->setAlignment(Qt::AlignCenter);
    PixmapLabel1->setScaledContents(false);
    logo->addWidget(PixmapLabel1);
    auto* browse = new QHBoxLayout;
    PushButton23 = make<QPushButton>(GroupBox16, "PushButton23");
    // In a dialog push buttons are auto-default, so Enter in a text field could otherwise set this
    // one off.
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
    // Both pages have to exist by now; 0 fills tab_4 and 1 fills tab_5.
    buildSlipPage(0);
    buildSlipPage(1);
    tabLayout_3->addWidget(tabWidget3, 2, 1, 3, 1);

    groupBox13 = make<QGroupBox>(tab_3, "groupBox13");
    auto* colours = new QHBoxLayout(groupBox13);
    // Four parallel arrays: the same position in each belongs to one colour. Position 1 gives
    // textLabel2_3_2 and RedBg, so a new colour needs an entry in each array and a higher loop
    // bound.
    QToolButton** buttons[] = {&TextColor, &RedBg, &BlueBg, &DarkBlueBg};
    QLabel** labels[] = {&textLabel1_8_2, &textLabel2_3_2, &textLabel3_3_2, &textLabel4_2};
    const char* buttonNames[] = {"TextColor", "RedBg", "BlueBg", "DarkBlueBg"};
    const char* labelNames[] = {"textLabel1_8_2", "textLabel2_3_2", "textLabel3_3_2",
                                "textLabel4_2"};
    for (int i = 0; i < 4; ++i) {
        // The stretches go between the pairs, three for four pairs, and none stands before the
        // first.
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

// Sets text on widgets that already exist, with no null checks, so it can only run after
// buildPrintersTab.
void PrefsGui::printersTexts()
{
    InvoiceGroupBox->setTitle(tr("Invoice"));
    GroupBox13->setTitle(tr("Receipt"));
    GroupBox14->setTitle(tr("Mailing"));
    GroupBox15->setTitle(tr("Kitchen"));
    groupBox15->setTitle(tr("Email"));
    for (QPushButton* b : {PushButton20_2, PushButton20, PushButton21_2, PushButton22})
        b->setText(tr("Setup .."));
    for (QLabel* l : {TextLabel1_3_2, TextLabel1_3, TextLabel3_2, TextLabel5_2})
        l->setText(tr("Printer"));
    for (QLabel* l : {textLabel1_7, textLabel1_7_2, textLabel1_12, textLabel1_12_2})
        l->setText(tr("Mode"));
    for (QRadioButton* b : {radioButton3, radioButton6, radioButton6_2})
        b->setText(tr("Logo"));
    // The first button means Logo in the other three rows but Off here, so id 0 doesn't have one
    // meaning for all roles.
    radioButton21->setText(tr("Off"));
    for (QRadioButton* b : {radioButton4, radioButton7, radioButton7_2, radioButton7_2_2})
        b->setText(tr("Page"));
    for (QRadioButton* b : {radioButton5, radioButton8, radioButton8_2, radioButton8_2_2})
        b->setText(tr("Slip80"));
    for (QRadioButton* b : {radioButton27, radioButton28, radioButton29, radioButton29_2})
        b->setText(tr("Slip40"));
    for (QCheckBox* b : {checkBox27, checkBox28, checkBox28_2})
        b->setText(tr("Preview"));
    checkBox27->setToolTip(tr("Enable this to <b>Preview</b> your invoices before printing.<p>You "
                              "need this enabled if you require email support."));
    for (QCheckBox* b : {checkBox28, checkBox28_2})
        b->setToolTip(tr("Enable this to <b>Preview</b> your receipts before printing.<p>You "
                         "need this enabled if you require email support."));
    GroupBox14->setToolTip(
        tr("This printer is used for <em>Statements</em> and other documents that get mailed."));
    textLabel1_2->setText(tr("SMTP Server"));
    textLabel2_2->setText(tr("SMTP Port"));
    textLabel3->setText(tr("Email Address"));
    GroupBox16->setTitle(tr("Company Logo"));
    PushButton23->setText(tr("Browse .."));
    groupBox13->setTitle(tr("Page Colors"));
    textLabel1_8_2->setText(tr("<p align=\"center\">Text</p>"));
    textLabel2_3_2->setText(tr("<p align=\"center\">Red\nBackground</p>"));
    textLabel3_3_2->setText(tr("<p align=\"center\">Blue\nBackground</p>"));
    textLabel4_2->setText(tr("<p align=\"center\">Dark Blue\nBackground</p>"));
    // The slip pages' own texts are set from here, but the two tab titles come from
    // languageChange.
    slipTexts();
}
