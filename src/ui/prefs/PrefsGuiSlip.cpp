/*
 * Builds and captions the two pages of printer codes, one for 40-column slips and one for 80.
 * buildSlipPage fills slipLabel, slipEdit and bitImageBox for one width, where 0 is the 40-column
 * page and 1 the 80-column one, and lays them out in a grid. slipTexts then captions both pages,
 * so buildSlipPage must have run for each width first. One index order ties everything together:
 * names, keys, fields and captions at position i belong to the same code.
 */
#include "PrefsGui.h"

#include "FormHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using form::make;

namespace {

// Field and label names of the twelve codes and the Bit Image box, in the
// order of slipCodeKeys; [0] the 40-column page, [1] the 80-column page.
const char* const fieldNames[2][12] = {
    {"boldEdit_2", "boldOffEdit_2", "doubleEdit_2", "doubleOffEdit_2", "empEdit_2", "empOffEdit_2",
     "printerInitEdit_2", "endOfPageEdit_2", "cashDrawEdit_2", "paperCutEdit_2", "ipaperCutEdit_2",
     "logoNvEdit_2"},
    {"boldEdit", "boldOffEdit", "doubleEdit", "doubleOffEdit", "empEdit", "empOffEdit",
     "printerInitEdit", "endOfPageEdit", "cashDrawEdit", "paperCutEdit", "ipaperCutEdit",
     "logoNvEdit"}};
// Thirteen against twelve fields: the last label stands beside the Bit Image box, which has no
// line edit and no entry in slipCodeKeys.
const char* const labelNames[2][13] = {
    {"textLabel1_3_3", "textLabel2_5_2", "textLabel1_3_2_2_2", "textLabel2_4_2_2", "textLabel3_2_3",
     "textLabel4_4", "textLabel3_2_2_2", "textLabel4_3_2", "textLabel1_20", "textLabel1_21",
     "textLabel1_22", "textLabel2_11", "textLabel3_5"},
    {"textLabel1_3_2", "textLabel2_4", "textLabel1_3_2_2", "textLabel2_4_2", "textLabel3_2",
     "textLabel4", "textLabel3_2_2", "textLabel4_3", "textLabel1_20_2", "textLabel1_21_2",
     "textLabel2_12", "textLabel2_11_2", "textLabel3_5_2"}};
const char* const comboNames[2] = {"comboBox9", "comboBox10"};

} // namespace

// Key i belongs to slipEdit[width][i], so a key that is moved or inserted must move in the name
// tables, the grid's fixed indices and the captions too.
const char* const PrefsGui::slipCodeKeys[12] = {"BOLD", "BOLDOFF", "DOUBLE", "DOUBLEOFF",
                                                "EMP",  "EMPOFF",  "INIT",   "EOP",
                                                "KICK", "CUT",     "ICUT",   "LOGO"};

// One page of codes: three pairs, four wide fields, the two cuts, the logo
// and the Bit Image box.
void PrefsGui::buildSlipPage(int width)
{
    QWidget* page = width == 0 ? tab_4 : tab_5;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    for (int i = 0; i < 13; ++i) {
        slipLabel[width][i] = make<QLabel>(page, labelNames[width][i]);
        slipLabel[width][i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        slipLabel[width][i]->setWordWrap(i != 10);
    }
    for (int i = 0; i < 12; ++i)
        slipEdit[width][i] = make<QLineEdit>(page, fieldNames[width][i]);
    bitImageBox[width] = make<QComboBox>(page, comboNames[width]);
    bitImageBox[width]->setEditable(false);

    QLabel* const* l = slipLabel[width];
    QLineEdit* const* e = slipEdit[width];
    // Row r holds codes 2r and 2r + 1: row 1 has DOUBLE at index 2 and DOUBLEOFF at 3. The first
    // field spans columns 1 and 2, because row 6 needs column 2 for a label.
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(l[2 * row], row, 0);
        grid->addWidget(e[2 * row], row, 1, 1, 2);
        grid->addWidget(l[2 * row + 1], row, 3);
        grid->addWidget(e[2 * row + 1], row, 4);
    }
    const int wide[] = {6, 7, 8}; // INIT, EOP, KICK
    for (int row = 3; row < 6; ++row) {
        grid->addWidget(l[wide[row - 3]], row, 0);
        grid->addWidget(e[wide[row - 3]], row, 1, 1, 4);
    }
    grid->addWidget(l[9], 6, 0);
    grid->addWidget(e[9], 6, 1);
    grid->addWidget(l[10], 6, 2, 1, 2);
    grid->addWidget(e[10], 6, 4);
    grid->addWidget(l[11], 7, 0);
    grid->addWidget(e[11], 7, 1, 1, 4);
    grid->addWidget(l[12], 8, 0);
    grid->addWidget(bitImageBox[width], 8, 1, 1, 4);
}

void PrefsGui::slipTexts()
{
    // The entities make a label show a tag as text, and the tags around some of them give it the
    // look the code switches on.
    const QString texts[13] = {tr("<b>&lt;b&gt;</b>"),
                               tr("&lt;/b&gt;"),
                               tr("<font size=\"+2\">&lt;d&gt;</font>"),
                               tr("<font size=\"+2\">&lt;/d&gt;</font>"),
                               tr("<i>&lt;em&gt;</i>"),
                               tr("&lt;/em&gt;"),
                               tr("Printer Init"),
                               tr("End of page"),
                               tr("Cash Draw"),
                               tr("Paper Cut"),
                               tr("IPaper Cut"),
                               tr("Logo (NV)"),
                               tr("Bit Image")};
    for (int width = 0; width < 2; ++width) {
        for (int i = 0; i < 13; ++i)
            slipLabel[width][i]->setText(texts[i]);
        // The engine prints QR codes only for this exact text: never translated.
        const QString kept =
            bitImageBox[width]->count() ? bitImageBox[width]->currentText() : QString();
        // Clearing drops the current text, so it is read first and put back on the single new
        // item; a second call of slipTexts keeps a text that was set in between.
        bitImageBox[width]->clear();
        bitImageBox[width]->addItem(QStringLiteral("ESC * m nL nH d1...dk"));
        if (!kept.isEmpty())
            bitImageBox[width]->setItemText(0, kept);
    }
    // Set by position, so the 40-column page must be the first tab.
    tabWidget3->setTabText(0, tr("Slip40 Codes"));
    tabWidget3->setTabText(1, tr("Slip80 Codes"));
}
