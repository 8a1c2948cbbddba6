/*
 * Builds and labels the page of general settings, stacked as rows of one grid. Small helpers make
 * the repeated pieces: spin for a number field with a range, labelledRow for a line of labels and
 * widgets, and deviceGroup for a serial device. buildMiscTab works down the rows, handing its grid
 * and the half-filled backup row to buildStoreMisc on the way and the grid to buildBankNotes near
 * the end. miscTexts sets the texts later, so it needs the widgets to exist. Nothing here loads or
 * stores a setting.
 */
#include "PrefsGui.h"

#include "FormHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using form::make;
using form::rightLabel;

namespace {

// Numbers outside low to high get clamped: setting 1600 on a field made with 256 to 1280 leaves
// 1280.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high)
{
    auto* s = make<QSpinBox>(parent, name);
    s->setRange(low, high);
    return s;
}

// A row of labelled widgets inside a group.
void labelledRow(QGroupBox* box, const QList<std::pair<QLabel*, QWidget*>>& pairs)
{
    // The layout is installed on the box, so a box can go through here once only. A null label is
    // skipped, for widgets that carry their own text or sit under a title that says enough. The
    // widgets share the spare width equally, while the labels keep the width they need.
    auto* row = new QHBoxLayout(box);
    for (const auto& [label, widget] : pairs) {
        if (label)
            row->addWidget(label);
        row->addWidget(widget, 1);
    }
}

struct DeviceNames
{
    // Filled by position from buildMiscTab, so the order here has to match the calls. The names
    // share one type, so the compiler can't catch a swap.
    const char *group, *portLabel, *port, *speedLabel, *speed, *dsr;
};

struct DeviceWidgets
{
    // Where deviceGroup stores the new widgets: the addresses of PrefsGui's members. None of them
    // may be null.
    QLabel** portLabel;
    QComboBox** port;
    QLabel** speedLabel;
    QComboBox** speed;
    QCheckBox** dsr;
};

// A serial device's row: port, speed and DTR-DSR.
QGroupBox* deviceGroup(QWidget* page, const DeviceNames& n, const DeviceWidgets& w)
{
    auto* box = make<QGroupBox>(page, n.group);
    *w.portLabel = rightLabel(box, n.portLabel);
    *w.port = make<QComboBox>(box, n.port);
    *w.speedLabel = rightLabel(box, n.speedLabel);
    *w.speed = make<QComboBox>(box, n.speed);
    *w.dsr = make<QCheckBox>(box, n.dsr);
    // The DTR-DSR box carries its own text, hence no label. The combo boxes are left without
    // entries.
    labelledRow(box, {{*w.portLabel, *w.port}, {*w.speedLabel, *w.speed}, {nullptr, *w.dsr}});
    return box;
}

} // namespace

// "&Misc": the switches, the backup command, the pre-process question, the
// store fields, the window sizes, the button colour mode, the pole display,
// the cash drawer, the payment services and the bank notes. The page is one
// column of rows, each only as wide as its own fields, so that it fits a
// till's 1024 x 768 screen.
void PrefsGui::buildMiscTab()
{
    TabPageLayout = form::layout<QGridLayout>("TabPageLayout", TabPage);
    QWidget* page = TabPage;

    // Two rows of four switches.
    auto* switches = new QGridLayout;
    // boxes and names run in parallel, row by row. At i = 5, checkBox41 lands in row 5 / 4 = 1 and
    // column 5 % 4 = 1.
    QCheckBox** boxes[] = {&checkBox34, &checkBox37_2, &checkBox40, &checkBox45,
                           &checkBox42, &checkBox41,   &checkBox43, &checkBox44};
    const char* names[] = {"checkBox34", "checkBox37_2", "checkBox40", "checkBox45",
                           "checkBox42", "checkBox41",   "checkBox43", "checkBox44"};
    for (int i = 0; i < 8; ++i) {
        *boxes[i] = make<QCheckBox>(page, names[i]);
        switches->addWidget(*boxes[i], i / 4, i % 4);
    }
    TabPageLayout->addLayout(switches, 0, 0);

    auto* backupRow = new QHBoxLayout;
    textLabel1_3 = rightLabel(page, "textLabel1_3");
    BackupEdit = make<QLineEdit>(page, "BackupEdit");
    checkBox46 = make<QCheckBox>(page, "checkBox46");
    backupRow->addWidget(textLabel1_3);
    backupRow->addWidget(BackupEdit, 2);
    TabPageLayout->addLayout(backupRow, 1, 0);

    groupBox25 = make<QGroupBox>(page, "groupBox25");
    // Unchecking the title disables lineEdit61 inside the box. A checkable box starts out checked,
    // unlike the two payment boxes below, which are switched off explicitly.
    groupBox25->setCheckable(true);
    lineEdit61 = make<QLineEdit>(groupBox25, "lineEdit61");
    labelledRow(groupBox25, {{nullptr, lineEdit61}});
    TabPageLayout->addWidget(groupBox25, 2, 0);

    buildStoreMisc(TabPageLayout, backupRow);
    // Added only now, after buildStoreMisc has had the row, so that it stands to the right of
    // anything appended there.
    backupRow->addWidget(checkBox46);

    groupBox17_2_2 = make<QGroupBox>(page, "groupBox17_2_2");
    textLabel1_8_3 = rightLabel(groupBox17_2_2, "textLabel1_8_3");
    // The report preview allows a font size of 8 to 96, the preview window below only 8 to 16;
    // both keep the width and height within 256 to 1280.
    spinBox3_2 = spin(groupBox17_2_2, "spinBox3_2", 8, 96);
    textLabel1_13 = rightLabel(groupBox17_2_2, "textLabel1_13");
    spinBox9 = spin(groupBox17_2_2, "spinBox9", 1, 8);
    textLabel2_5_3 = rightLabel(groupBox17_2_2, "textLabel2_5_3");
    spinBox4_2 = spin(groupBox17_2_2, "spinBox4_2", 256, 1280);
    textLabel3_3_3 = rightLabel(groupBox17_2_2, "textLabel3_3_3");
    spinBox5_2 = spin(groupBox17_2_2, "spinBox5_2", 256, 1280);
    textLabel1_14 = rightLabel(groupBox17_2_2, "textLabel1_14");
    spinBox10 = spin(groupBox17_2_2, "spinBox10", 5, 99);
    labelledRow(groupBox17_2_2, {{textLabel1_8_3, spinBox3_2},
                                 {textLabel1_13, spinBox9},
                                 {textLabel2_5_3, spinBox4_2},
                                 {textLabel3_3_3, spinBox5_2},
                                 {textLabel1_14, spinBox10}});
    TabPageLayout->addWidget(groupBox17_2_2, 4, 0);

    groupBox17_2 = make<QGroupBox>(page, "groupBox17_2");
    textLabel1_8 = rightLabel(groupBox17_2, "textLabel1_8");
    spinBox3 = spin(groupBox17_2, "spinBox3", 8, 16);
    textLabel2_5 = rightLabel(groupBox17_2, "textLabel2_5");
    spinBox4 = spin(groupBox17_2, "spinBox4", 256, 1280);
    textLabel3_3 = rightLabel(groupBox17_2, "textLabel3_3");
    spinBox5 = spin(groupBox17_2, "spinBox5", 256, 1280);
    labelledRow(groupBox17_2,
                {{textLabel1_8, spinBox3}, {textLabel2_5, spinBox4}, {textLabel3_3, spinBox5}});

    buttonModeGroup = make<QGroupBox>(page, "buttonModeGroup");
    buttonModeIds = new QButtonGroup(buttonModeGroup);
    auto* modes = new QHBoxLayout(buttonModeGroup);
    // The position in the array is also the button's id, and by the texts in miscTexts 0 is no
    // colours, 1 text colours and 2 button colours. Changing the order would change what a stored
    // value means.
    QRadioButton** radios[] = {&butColRadio0, &butColRadio1, &butColRadio2};
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "butColRadio" + QByteArray::number(i);
        *radios[i] = make<QRadioButton>(buttonModeGroup, name.constData());
        buttonModeIds->addButton(*radios[i], i);
        modes->addWidget(*radios[i]);
    }
    auto* windows = new QHBoxLayout;
    windows->addWidget(groupBox17_2, 5);
    windows->addWidget(buttonModeGroup, 3);
    TabPageLayout->addLayout(windows, 5, 0);

    // Names and addresses go in the same order: port label, port, speed label, speed, check box.
    // So comboBox4 is the pole's port and comboBox6 its speed, while the drawer takes comboBox5
    // and comboBox7.
    periphGroupBox = deviceGroup(
        page,
        {"periphGroupBox", "textLabel1_9", "comboBox4", "textLabel1_10", "comboBox6", "checkBox30"},
        {&textLabel1_9, &comboBox4, &textLabel1_10, &comboBox6, &checkBox30});
    groupBox19 = deviceGroup(
        page,
        {"groupBox19", "textLabel2_6", "comboBox5", "textLabel2_7", "comboBox7", "checkBox31"},
        {&textLabel2_6, &comboBox5, &textLabel2_7, &comboBox7, &checkBox31});
    auto* devices = new QHBoxLayout;
    devices->addWidget(periphGroupBox, 1);
    devices->addWidget(groupBox19, 1);
    TabPageLayout->addLayout(devices, 6, 0);

    groupBoxSnapScan = make<QGroupBox>(page, "groupBoxSnapScan");
    groupBoxSnapScan->setCheckable(true);
    // setChecked has no effect on a box that isn't checkable, so it follows setCheckable. While
    // the box is off its fields are disabled.
    groupBoxSnapScan->setChecked(false);
    textLabel1_17_2 = rightLabel(groupBoxSnapScan, "textLabel1_17_2");
    snapScanServer = make<QLineEdit>(groupBoxSnapScan, "snapScanServer");
    textLabel3_4_2 = rightLabel(groupBoxSnapScan, "textLabel3_4_2");
    snapScanMerchantId = make<QLineEdit>(groupBoxSnapScan, "snapScanMerchantId");
    labelledRow(groupBoxSnapScan,
                {{textLabel1_17_2, snapScanServer}, {textLabel3_4_2, snapScanMerchantId}});
    TabPageLayout->addWidget(groupBoxSnapScan, 7, 0);

    groupBox27 = make<QGroupBox>(page, "groupBox27");
    groupBox27->setCheckable(true);
    groupBox27->setChecked(false);
    textLabel1_17 = rightLabel(groupBox27, "textLabel1_17");
    zeruzaServer = make<QLineEdit>(groupBox27, "zeruzaServer");
    textLabel2_10 = rightLabel(groupBox27, "textLabel2_10");
    // A port below a thousand (80) stays as stored.
    zeruzaPort = spin(groupBox27, "zeruzaPort", 1, 99999);
    textLabel3_4 = rightLabel(groupBox27, "textLabel3_4");
    zeruzaTerm = make<QLineEdit>(groupBox27, "zeruzaTerm");
    labelledRow(
        groupBox27,
        {{textLabel1_17, zeruzaServer}, {textLabel2_10, zeruzaPort}, {textLabel3_4, zeruzaTerm}});
    TabPageLayout->addWidget(groupBox27, 8, 0);

    buildBankNotes(TabPageLayout);
    // Row 10 is empty and takes the spare height, so the rows above stay packed at the top when
    // the window is taller.
    TabPageLayout->setRowStretch(10, 1);
}

// Three rows of two notes: picture button, "Value" and its field.
void PrefsGui::buildBankNotes(QGridLayout* tabGrid)
{
    groupBox18_2 = make<QGroupBox>(TabPage, "groupBox18_2");
    auto* grid = new QGridLayout(groupBox18_2);
    static const char* const labelNames[] = {"textLabel1_4",   "textLabel1_4_2", "textLabel1_4_3",
                                             "textLabel1_4_4", "textLabel1_4_5", "textLabel1_4_6"};
    for (int i = 0; i < 6; ++i) {
        // Object names count from 1 and the arrays from 0: i = 3 gives bankNoteButton4 and
        // Value4Edit, and makeConnections links that button to note4Browse.
        const QByteArray button = "bankNoteButton" + QByteArray::number(i + 1);
        const QByteArray field = "Value" + QByteArray::number(i + 1) + "Edit";
        bankNoteButton[i] = make<QPushButton>(groupBox18_2, button.constData());
        bankNoteButton[i]->setAutoDefault(false);
        bankNoteLabel[i] = make<QLabel>(groupBox18_2, labelNames[i]);
        bankNoteValue[i] = make<QLineEdit>(groupBox18_2, field.constData());
        // Each note takes three cells, and the second of a row starts at column 4. For i = 3 the
        // row is 1, and the button, label and field go in columns 4, 5 and 6.
        const int row = i / 2;
        const int column = (i % 2) * 4;
        grid->addWidget(bankNoteButton[i], row, column);
        grid->addWidget(bankNoteLabel[i], row, column + 1);
        grid->addWidget(bankNoteValue[i], row, column + 2);
    }
    // Column 3 is the gap between the two notes. One item in row 0 is enough, since a column has
    // one width in all rows. The grid takes ownership.
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(6, 1);
    tabGrid->addWidget(groupBox18_2, 9, 0);
}

// Called by languageChange, in the constructor and whenever the texts are to be renewed. It covers
// the widgets made by buildMiscTab and buildBankNotes, not those of buildStoreMisc.
void PrefsGui::miscTexts()
{
    checkBox34->setText(tr("Touch Interface"));
    checkBox34->setToolTip(tr("Check this option to show the touch interface by default"));
    checkBox37_2->setText(tr("Qty Check"));
    checkBox40->setText(tr("Take Out Change"));
    checkBox40->setToolTip(
        tr("Check this to add a change taken amount to Invoices for take away concerns."));
    checkBox45->setText(tr("Clear on Close"));
    checkBox42->setText(tr("Strict Stock"));
    checkBox41->setText(tr("Invoice Info."));
    checkBox43->setText(tr("FullScreen"));
    checkBox44->setText(tr("Log Actions"));
    textLabel1_3->setText(tr("Backup App."));
    // No arg() is applied, so %1 stays in the tooltip just as the user has to type it.
    BackupEdit->setToolTip(
        tr("This is the application that will be used to copy your database backup to a backup "
           "medium. In the command a <b>%1</b> will be replaced with the backup file name.<p>"
           "Corvane provides some tools, for example <b>/opt/corvane/bin/mediacopy %1</b> will, "
           "on Linux, copy the image to floppy or stiffy disk. "));
    checkBox46->setText(tr("Table mode"));
    groupBox25->setTitle(tr("Pre Process Invoice Message"));
    groupBox17_2_2->setTitle(tr("Report Preview"));
    textLabel1_8_3->setText(tr("Font Size"));
    textLabel1_13->setText(tr("Scaling"));
    textLabel2_5_3->setText(tr("Width"));
    textLabel3_3_3->setText(tr("Height"));
    textLabel1_14->setText(tr("Lines"));
    groupBox17_2->setTitle(tr("Preview Window"));
    textLabel1_8->setText(tr("Font Size"));
    textLabel2_5->setText(tr("Width"));
    textLabel3_3->setText(tr("Height"));
    buttonModeGroup->setTitle(tr("Button Colour Mode"));
    butColRadio0->setText(tr("No Colours"));
    butColRadio1->setText(tr("Text Colours"));
    butColRadio2->setText(tr("Button Colours"));
    periphGroupBox->setTitle(tr("Epson DM-D Display Pole"));
    textLabel1_9->setText(tr("Serial Port"));
    textLabel1_10->setText(tr("Speed"));
    checkBox30->setText(tr("DTR-DSR"));
    groupBox19->setTitle(tr("Cash Drawer"));
    textLabel2_6->setText(tr("Port"));
    textLabel2_7->setText(tr("Speed"));
    checkBox31->setText(tr("DTR-DSR"));
    groupBoxSnapScan->setTitle(tr("SnapScan"));
    textLabel1_17_2->setText(tr("Server"));
    textLabel3_4_2->setText(tr("Merchant Id"));
    groupBox27->setTitle(tr("Zeruza"));
    textLabel1_17->setText(tr("Server"));
    textLabel2_10->setText(tr("Port"));
    textLabel3_4->setText(tr("Terminal Id"));
    groupBox18_2->setTitle(tr("Bank Notes"));
    for (QLabel* l : bankNoteLabel)
        l->setText(tr("Value"));
}
