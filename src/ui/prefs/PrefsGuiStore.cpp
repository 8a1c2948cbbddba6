/*
 * Lays out the store's data on two pages and gives it its captions. buildStoreTab sets a wide left
 * column of name, address, footers and discount matrix beside a narrow right one with language,
 * tax and price categories, while buildStoreMisc adds the remaining store fields to layouts its
 * caller passes in. storeTexts writes the captions afterwards and touches widgets from both
 * builders, so both must have run. The language and tax mode lists get no items here.
 */
#include "PrefsGui.h"

#include "FormHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using form::make;
using form::rightLabel;

namespace {

// Adds the field at the end of the layout, so the order of the calls is the order on screen and,
// by default, the tab order too.
QLineEdit* field(QWidget* parent, QLayout* layout, const char* name)
{
    auto* e = make<QLineEdit>(parent, name);
    layout->addWidget(e);
    return e;
}

// A group of the left column, one under the other.
QGroupBox* leftGroup(QWidget* column, const char* name)
{
    auto* g = make<QGroupBox>(column, name);
    // The column must already have its layout: without one, layout() is null and the call would
    // crash.
    column->layout()->addWidget(g);
    return g;
}

// A group's fields close together.
template <class L> L* tight(QWidget* group)
{
    // Constructed with the group as parent, the layout becomes the group's own, so this may be
    // called once per group: a widget takes a single layout.
    auto* l = new L(group);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);
    return l;
}

} // namespace

// The store's lines and footers on the left; language, tax and price
// categories on the right.
void PrefsGui::buildStoreTab()
{
    auto* columns = new QHBoxLayout(tab);
    columns->setContentsMargins(2, 2, 2, 2);
    auto* left = make<QWidget>(tab, "leftColumn");
    // The two columns have fixed widths, 602 here and 203 on the right; the stretch added after
    // them takes up any further width.
    left->setFixedWidth(602);
    auto* lines = new QVBoxLayout(left);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    // Aligned to the top, a column keeps its own height instead of spreading its groups down the
    // page.
    columns->addWidget(left, 0, Qt::AlignTop);

    groupBox20 = leftGroup(left, "groupBox20");
    ALINE1 = field(groupBox20, tight<QVBoxLayout>(groupBox20), "ALINE1");

    GroupBox5 = leftGroup(left, "GroupBox5");
    auto* address = tight<QVBoxLayout>(GroupBox5);
    ALINE2 = field(GroupBox5, address, "ALINE2");
    ALINE3 = field(GroupBox5, address, "ALINE3");
    ALINE4 = field(GroupBox5, address, "ALINE4");
    ALINE5 = field(GroupBox5, address, "ALINE5");
    ALINE6 = field(GroupBox5, address, "ALINE6");
    ALINE7 = field(GroupBox5, address, "ALINE7");

    GroupBox7 = leftGroup(left, "GroupBox7");
    RecFooter = field(GroupBox7, tight<QVBoxLayout>(GroupBox7), "RecFooter");

    GroupBox8 = leftGroup(left, "GroupBox8");
    auto* invoice = tight<QVBoxLayout>(GroupBox8);
    InvFooter1 = field(GroupBox8, invoice, "InvFooter1");
    InvFooter2 = field(GroupBox8, invoice, "InvFooter2");

    GroupBox9 = leftGroup(left, "GroupBox9");
    auto* statement = tight<QVBoxLayout>(GroupBox9);
    StatementFooter1 = field(GroupBox9, statement, "StatementFooter1");
    StatementFooter2 = field(GroupBox9, statement, "StatementFooter2");
    StatementFooter3 = field(GroupBox9, statement, "StatementFooter3");

    groupBox14 = leftGroup(left, "groupBox14");
    HandOverFooter = field(groupBox14, tight<QVBoxLayout>(groupBox14), "HandOverFooter");

    groupBox26 = leftGroup(left, "groupBox26");
    auto* matrix = tight<QGridLayout>(groupBox26);
    matrix->setSpacing(1);
    // Appended to the object names: the field of band C is discC for tier 0, discC_2 for tier 1
    // and discC_3 for tier 2.
    static const char* const suffixes[] = {"", "_2", "_3"};
    for (int tier = 0; tier < 3; ++tier) {
        discTierLabel[tier] = make<QLabel>(groupBox26, "discTierLabel");
        matrix->addWidget(discTierLabel[tier], tier, 0);
        for (int band = 0; band < 10; ++band) {
            const QByteArray letter(1, char('A' + band));
            discBandLabel[tier][band] = rightLabel(groupBox26, "discBandLabel");
            // A label and its field take two columns per band, after the tier label in column 0:
            // band A uses columns 1 and 2, band J, at index 9, uses 19 and 20.
            matrix->addWidget(discBandLabel[tier][band], tier, 1 + band * 2);
            const QByteArray name = "disc" + letter + suffixes[tier];
            // Prefs::applyLang reads these as numbers and rewrites the readable ones with two
            // decimals when the language changes.
            disc[tier][band] = make<QLineEdit>(groupBox26, name.constData());
            matrix->addWidget(disc[tier][band], tier, 2 + band * 2);
        }
    }

    auto* right = make<QWidget>(tab, "rightColumn");
    right->setFixedWidth(203);
    auto* stack = new QVBoxLayout(right);
    stack->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(right, 0, Qt::AlignTop);
    columns->addStretch(1);

    groupBox18_3 = make<QGroupBox>(right, "groupBox18_3");
    LangComboBox = make<QComboBox>(groupBox18_3, "LangComboBox");
    (new QVBoxLayout(groupBox18_3))->addWidget(LangComboBox);
    stack->addWidget(groupBox18_3);

    GroupBox6 = make<QGroupBox>(right, "GroupBox6");
    auto* tax = new QGridLayout(GroupBox6);
    taxModeLabel = make<QLabel>(GroupBox6, "taxModeLabel");
    TaxMode = make<QComboBox>(GroupBox6, "TaxMode");
    tax1Label = make<QLabel>(GroupBox6, "tax1Label");
    Tax1 = make<QLineEdit>(GroupBox6, "Tax1");
    tax1NameLabel = make<QLabel>(GroupBox6, "tax1NameLabel");
    Tax1Name = make<QLineEdit>(GroupBox6, "Tax1Name");
    tax2Label = make<QLabel>(GroupBox6, "tax2Label");
    Tax2 = make<QLineEdit>(GroupBox6, "Tax2");
    tax2NameLabel = make<QLabel>(GroupBox6, "tax2NameLabel");
    Tax2Name = make<QLineEdit>(GroupBox6, "Tax2Name");
    tax->addWidget(taxModeLabel, 0, 0);
    tax->addWidget(TaxMode, 0, 1);
    tax->addWidget(tax1Label, 1, 0);
    tax->addWidget(Tax1, 1, 1);
    tax->addWidget(tax1NameLabel, 2, 0);
    tax->addWidget(Tax1Name, 2, 1);
    // An empty row 3 sets the second tax apart from the first.
    tax->setRowMinimumHeight(3, 6);
    tax->addWidget(tax2Label, 4, 0);
    tax->addWidget(Tax2, 4, 1);
    tax->addWidget(tax2NameLabel, 5, 0);
    tax->addWidget(Tax2Name, 5, 1);
    for (QLineEdit* e : {Tax1, Tax1Name, Tax2, Tax2Name})
        e->setMaximumWidth(100);
    stack->addWidget(GroupBox6);

    groupBox21 = make<QGroupBox>(right, "groupBox21");
    auto* tiers = new QVBoxLayout(groupBox21);
    // These tables run in step with t, and hold addresses so that the loop can set the members
    // themselves: t = 1 makes groupBox22_2 with the name in lineEdit57 and the markup in
    // lineEdit58.
    QGroupBox** boxes[] = {&groupBox22, &groupBox22_2, &groupBox22_3};
    const char* boxNames[] = {"groupBox22", "groupBox22_2", "groupBox22_3"};
    QLineEdit** names[] = {&lineEdit55, &lineEdit57, &lineEdit59};
    QLineEdit** markups[] = {&lineEdit56, &lineEdit58, &lineEdit60};
    const char* nameFields[] = {"lineEdit55", "lineEdit57", "lineEdit59"};
    const char* markupFields[] = {"lineEdit56", "lineEdit58", "lineEdit60"};
    for (int t = 0; t < 3; ++t) {
        QGroupBox* box = make<QGroupBox>(groupBox21, boxNames[t]);
        *boxes[t] = box;
        auto* grid = new QGridLayout(box);
        tierNameLabel[t] = rightLabel(box, "tierNameLabel");
        *names[t] = make<QLineEdit>(box, nameFields[t]);
        tierMarkupLabel[t] = rightLabel(box, "tierMarkupLabel");
        *markups[t] = make<QLineEdit>(box, markupFields[t]);
        (*markups[t])->setAlignment(Qt::AlignRight);
        grid->addWidget(tierNameLabel[t], 0, 0);
        grid->addWidget(*names[t], 0, 1);
        grid->addWidget(tierMarkupLabel[t], 1, 0);
        grid->addWidget(*markups[t], 1, 1);
        tiers->addWidget(box);
    }
    stack->addWidget(groupBox21);
    stack->addStretch(1);
}

// Rounding, interest on arrears, statement days and the online address.
// The store's fields on the Misc page: the web host beside the backup
// command, and a row of the rounding, arrears interest and statement days.
void PrefsGui::buildStoreMisc(QGridLayout* grid, QHBoxLayout* backupRow)
{
    QWidget* page = TabPage;
    // Made without a parent; grid->addLayout takes it over once the row is filled.
    auto* row = new QHBoxLayout;
    roundingLabel = rightLabel(page, "roundingLabel");
    RoundingEdit = make<QLineEdit>(page, "RoundingEdit");
    arrearsLabel = rightLabel(page, "arrearsLabel");
    ArrearsEdit = make<QLineEdit>(page, "ArrearsEdit");
    statementDaysLabel = rightLabel(page, "statementDaysLabel");
    MaxStatementDaysEdit = make<QLineEdit>(page, "MaxStatementDaysEdit");
    for (QLineEdit* e : {RoundingEdit, ArrearsEdit, MaxStatementDaysEdit})
        e->setFixedWidth(60);
    row->addWidget(roundingLabel);
    row->addWidget(RoundingEdit);
    row->addWidget(arrearsLabel);
    row->addWidget(ArrearsEdit);
    row->addWidget(statementDaysLabel);
    row->addWidget(MaxStatementDaysEdit);
    row->addStretch(1);
    // Row 3, column 0 of the caller's grid is taken here, so nothing else may be placed there.
    grid->addLayout(row, 3, 0);

    textLabel1_19 = rightLabel(page, "textLabel1_19");
    lineEdit95 = make<QLineEdit>(page, "lineEdit95");
    // Goes after whatever the caller has already put in the backup row; the stretch of 1 lets the
    // address field grow with the row.
    backupRow->addWidget(textLabel1_19);
    backupRow->addWidget(lineEdit95, 1);
}

// Sets captions and tool tips only, so it can run again after a change of language without
// touching what was typed.
void PrefsGui::storeTexts()
{
    groupBox20->setTitle(tr("Store Name"));
    ALINE1->setToolTip(tr("Enter you business name here"));
    GroupBox5->setTitle(tr("Address"));
    ALINE2->setToolTip(tr("Enter you co. registration number here"));
    ALINE6->setToolTip(tr("Enter your phone number here"));
    ALINE7->setToolTip(tr("Enter you VAT registration number here"));
    GroupBox7->setTitle(tr("Receipt Footer"));
    GroupBox8->setTitle(tr("Invoice Footers"));
    GroupBox9->setTitle(tr("Statement Footers"));
    groupBox14->setTitle(tr("Hand Over Footer"));
    groupBox26->setTitle(tr("Discount Matrix"));
    discTierLabel[0]->setText(tr("Base"));
    discTierLabel[1]->setText(tr("Tier1"));
    discTierLabel[2]->setText(tr("Tier2"));
    // The band letters A to J are not translated and match the letters in the fields' object
    // names.
    for (int tier = 0; tier < 3; ++tier)
        for (int band = 0; band < 10; ++band)
            discBandLabel[tier][band]->setText(QString(QLatin1Char(char('A' + band))));
    groupBox18_3->setTitle(tr("Language"));
    GroupBox6->setTitle(tr("Tax"));
    // The alignment is part of the text, so a translation has to keep the paragraph markup or its
    // label loses the right alignment.
    taxModeLabel->setText(tr("<p align=\"right\">Mode</p>"));
    tax1Label->setText(tr("<p align=\"right\">Levy</p>"));
    tax2Label->setText(tr("<p align=\"right\">Levy</p>"));
    tax1NameLabel->setText(tr("<p align=\"right\">Name</p>"));
    tax2NameLabel->setText(tr("<p align=\"right\">Name</p>"));
    groupBox21->setTitle(tr("Price Categories"));
    groupBox22->setTitle(tr("Base Price"));
    groupBox22_2->setTitle(tr("Tier 1"));
    groupBox22_3->setTitle(tr("Tier 2"));
    for (int t = 0; t < 3; ++t) {
        tierNameLabel[t]->setText(tr("Name"));
        tierMarkupLabel[t]->setText(tr("Markup"));
    }
    roundingLabel->setText(tr("Rounding"));
    arrearsLabel->setText(tr("Interest on Arrears"));
    statementDaysLabel->setText(tr("Max statement days"));
    // The scheme stands in the label, so the field is meant for the address after it.
    textLabel1_19->setText(tr("Online URL http://"));
}
