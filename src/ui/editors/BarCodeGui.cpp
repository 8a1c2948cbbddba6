/*
 * Builds the label dialog's form and restores the choices kept in the settings. The constructor
 * lays out the widgets, has languageChange() fill in the texts and page sizes, connects the
 * signals and calls init() last. That order matters: init() checks the stored page against the
 * filled box, and a size it changes reaches setLabelSize() through the connections. From there on
 * a change in a field leads to productSearch(), which redraws the previews and stores the choices.
 */
#include "BarCodeGui.h"

#include "Config.h"
#include "FormHelpers.h"
#include "LabelItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

// The range goes in before the value because a spin box clips what it is given: set first, 100
// would be cut to Qt's default maximum of 99.
QSpinBox* spinBox(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* s = form::make<QSpinBox>(parent, name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QLabel* preview(QWidget* parent, const char* name)
{
    auto* l = form::make<QLabel>(parent, name);
    form::setPolicy(l, QSizePolicy::Fixed, QSizePolicy::Fixed);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setFrameShape(QFrame::NoFrame);
    l->setScaledContents(false);
    return l;
}

QFrame* line(QWidget* parent, const char* name)
{
    auto* f = form::make<QFrame>(parent, name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Enter in a field must not print.
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = form::make<QPushButton>(parent, name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// A stored number; a text that is no number counts as 0.
int stored(const QString& key)
{
    return settings->readEntry(key).toInt();
}

} // namespace

BarCodeGui::BarCodeGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("MyDialog"));
    setModal(modal);
    setSizeGripEnabled(false);
    form::setPolicy(this, QSizePolicy::Expanding, QSizePolicy::Expanding);

    MyDialogLayout = form::layout<QGridLayout>("MyDialogLayout", this);
    MyDialogLayout->setContentsMargins(11, 11, 11, 11);
    MyDialogLayout->setSpacing(6);

    textLabel1 = form::rightLabel(this, "textLabel1");
    comboBox1 = form::make<QComboBox>(this, "comboBox1");
    comboBox1->setEditable(false);
    comboBox1->setDuplicatesEnabled(false);
    form::setPolicy(comboBox1, QSizePolicy::Expanding, QSizePolicy::Fixed);
    MyDialogLayout->addWidget(textLabel1, 0, 0);
    MyDialogLayout->addWidget(comboBox1, 0, 1, 1, 8);

    textLabel2 = form::rightLabel(this, "textLabel2");
    spinBox1 = spinBox(this, "spinBox1", 1, 50, 1);
    textLabel3 = form::rightLabel(this, "textLabel3");
    // 50 is a full grid of 5 by 10. productSearch() later sets the maximum to what is left from
    // the start label: on that grid, starting at 11 leaves 50 - 11 + 1 = 40.
    spinBox2 = spinBox(this, "spinBox2", 1, 50, 50);
    spacer1 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    pixmapLabel1 = preview(this, "pixmapLabel1");
    // The default label at 5 pixels per mm: 42 mm gives 210 and 30 mm gives 150. setLabelSize()
    // replaces this with a fixed size.
    pixmapLabel1->setMinimumSize(210, 150);
    MyDialogLayout->addWidget(textLabel2, 1, 0, 1, 2);
    MyDialogLayout->addWidget(spinBox1, 1, 2, 1, 2);
    MyDialogLayout->addWidget(textLabel3, 1, 4);
    MyDialogLayout->addWidget(spinBox2, 1, 5);
    MyDialogLayout->addItem(spacer1, 1, 6);
    MyDialogLayout->addWidget(pixmapLabel1, 1, 7, 5, 2);

    textLabel1_2 = form::make<QLabel>(this, "textLabel1_2");
    spinBox3 = spinBox(this, "spinBox3", 20, 100, 42);
    textLabel2_2 = form::make<QLabel>(this, "textLabel2_2");
    textLabel2_2->setTextFormat(Qt::RichText);
    spinBox4 = spinBox(this, "spinBox4", 10, 100, 30);
    textLabel3_2 = form::make<QLabel>(this, "textLabel3_2");
    MyDialogLayout->addWidget(textLabel1_2, 2, 0, 1, 2);
    MyDialogLayout->addWidget(spinBox3, 2, 2, 1, 2);
    MyDialogLayout->addWidget(textLabel2_2, 2, 4);
    MyDialogLayout->addWidget(spinBox4, 2, 5);
    MyDialogLayout->addWidget(textLabel3_2, 2, 6);

    textLabel4 = form::make<QLabel>(this, "textLabel4");
    comboBox2 = form::make<QComboBox>(this, "comboBox2");
    comboBox2->setEditable(false);
    spacer2 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    MyDialogLayout->addWidget(textLabel4, 3, 0, 1, 2);
    MyDialogLayout->addWidget(comboBox2, 3, 2, 1, 3);
    MyDialogLayout->addItem(spacer2, 3, 5, 1, 2);

    checkBox1 = form::make<QCheckBox>(this, "checkBox1");
    checkBox2 = form::make<QCheckBox>(this, "checkBox2");
    checkBox2->setChecked(true);
    MyDialogLayout->addWidget(checkBox1, 4, 0, 1, 4);
    MyDialogLayout->addWidget(checkBox2, 4, 4, 1, 3);

    spacer3 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    spacer4 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    MyDialogLayout->addItem(spacer3, 5, 0, 1, 7);
    MyDialogLayout->addItem(spacer4, 6, 0, 1, 9);

    line1 = line(this, "line1");
    MyDialogLayout->addWidget(line1, 7, 0, 1, 9);

    spacer5 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    pixmapLabel2 = preview(this, "pixmapLabel2");
    // An A4 sheet at 1.5 pixels per mm: 315 / 1.5 = 210 mm across, and 445 / 1.5 is about 297 mm
    // down. applyGrid() derives the grid from this size, so labels of 42 by 30 mm come to 5
    // columns and, rounded from 9.9, 10 rows.
    pixmapLabel2->setFixedSize(315, 445);
    spacer6 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    MyDialogLayout->addItem(spacer5, 8, 0, 1, 3);
    MyDialogLayout->addWidget(pixmapLabel2, 8, 3, 1, 5);
    MyDialogLayout->addItem(spacer6, 8, 8);

    line2 = line(this, "line2");
    MyDialogLayout->addWidget(line2, 9, 0, 1, 9);

    layout2 = form::layout<QHBoxLayout>("layout2");
    layout2->setSpacing(6);
    spacer7 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttonCancel = button(this, "buttonCancel");
    buttonOk = button(this, "buttonOk");
    layout2->addItem(spacer7);
    layout2->addWidget(buttonCancel);
    layout2->addWidget(buttonOk);
    MyDialogLayout->addLayout(layout2, 10, 0, 1, 9);

    languageChange();
    resize(QSize(575, 712).expandedTo(minimumSizeHint()));

    // Slots run in the order they were connected, so Print closes the dialog through accept()
    // before printLabels() starts; the other way round, printing would run with the dialog still
    // open.
    connect(buttonOk, &QPushButton::clicked, this, &BarCodeGui::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &BarCodeGui::reject);
    connect(comboBox1, &QComboBox::textActivated, this, &BarCodeGui::productSearch);
    connect(buttonOk, &QPushButton::clicked, this, &BarCodeGui::printLabels);
    connect(spinBox3, &QSpinBox::valueChanged, this, &BarCodeGui::setLabelSize);
    connect(checkBox1, &QCheckBox::clicked, this, &BarCodeGui::productSearch);
    connect(spinBox4, &QSpinBox::valueChanged, this, &BarCodeGui::setLabelSize);
    connect(comboBox2, &QComboBox::activated, this, &BarCodeGui::setPageSize);
    connect(spinBox2, &QSpinBox::valueChanged, this, &BarCodeGui::productSearch);
    connect(checkBox2, &QCheckBox::clicked, this, &BarCodeGui::productSearch);
    // A later start label lowers the maximum of spinBox2, and a value above it is clipped, which
    // emits valueChanged and runs productSearch() once more inside itself. On a grid of 50, going
    // to start 41 cuts a count of 50 to 10.
    connect(spinBox1, &QSpinBox::valueChanged, this, &BarCodeGui::productSearch);

    setTabOrder(comboBox1, spinBox1);
    setTabOrder(spinBox1, spinBox2);
    setTabOrder(spinBox2, buttonOk);
    setTabOrder(buttonOk, buttonCancel);

    init();
}

BarCodeGui::~BarCodeGui() = default;

void BarCodeGui::languageChange()
{
    setWindowTitle(tr("Corvane Label Printer"));
    textLabel1->setText(tr("Product"));
    textLabel2->setText(tr("Start Label"));
    textLabel3->setText(tr("No."));
    textLabel1_2->setText(tr("Label size"));
    textLabel2_2->setText(tr("<p align=\"center\">X</p>"));
    textLabel3_2->setText(tr("mm"));
    textLabel4->setText(tr("Page Size"));
    // Clearing first keeps a repeated call from doubling the entries. They must follow the order
    // of PageSize, since the index is compared with that enum and stored as the page size.
    comboBox2->clear();
    comboBox2->addItems({tr("A4"), tr("Letter"), tr("Generic"), tr("QL-720"), tr("SLCS")});
    checkBox1->setText(tr("Show Price"));
    checkBox2->setText(tr("Show Description"));
    buttonCancel->setText(tr("&Close"));
    // setText() derives a shortcut from the ampersand and overwrites any earlier one, so the
    // explicit shortcut has to come second.
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
    buttonOk->setText(tr("&Print"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+P")));
}

void BarCodeGui::init()
{
    // Every key is read before any is applied: applying the size refreshes
    // the label, which writes the keys back.
    const int page = stored(QStringLiteral("/Global/LabelPageSize"));
    const int showPrice = stored(QStringLiteral("/Global/LabelPriceShow"));
    const int showDescription = stored(QStringLiteral("/Global/LabelDescShow"));
    const int width = stored(QStringLiteral("/Global/LabelWidth"));
    const int height = stored(QStringLiteral("/Global/LabelHeight"));

    // With five entries, 0 to 4 are taken; a stored -1 or 7 leaves the selection as it is.
    if (page >= 0 && page < comboBox2->count())
        comboBox2->setCurrentIndex(page);
    // The ticks go in before the sizes, whose refresh draws with them and writes them back.
    // setChecked() does not emit clicked, so nothing is redrawn here.
    checkBox1->setChecked(showPrice != 0);
    checkBox2->setChecked(showDescription != 0);
    // The box clips a stored 0 to its minimum of 20, and the height below to 10. A changed width
    // refreshes at once and stores the height still in its box, which is why the stored height was
    // read beforehand.
    spinBox3->setValue(width);
    spinBox4->setValue(height);
    numXlabels = 5;
    numYlabels = 10;

    QStringList items;
    // When the descriptions cannot be read, the item box keeps what it held.
    if (!LabelItems::descriptions(&items))
        return;
    comboBox1->clear();
    comboBox1->addItems(items);
}
