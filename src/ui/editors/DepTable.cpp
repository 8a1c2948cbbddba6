/*
 * Builds the department editor's window: widgets, grid, texts and signal connections. The
 * constructor creates the widgets, lays them out, has languageChange() set the texts, then sizes
 * the window, connects the signals and calls init() to fill the list. The order matters because
 * texts go into existing widgets, the size is measured with the texts in place, and filling the
 * list needs both widgets and connections. The arrow pictures for the two rank buttons are painted
 * in code and kept as members.
 */
#include "DepTable.h"

#include "FormHelpers.h"
#include "HkListView.h"
#include "TextLimit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// A blue round button face with a white arrow, 16 x 16.
QPixmap arrowPicture(bool up)
{
    QPixmap pm(16, 16);
    // A new QPixmap holds undefined pixels, so the corners outside the circle have to be made
    // transparent before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(40, 90, 220));
    // The one-pixel pen straddles the outline: 0.5 to 15.5 plus half a pixel on each side covers 0
    // to 16, so the rim is not cut off.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPainterPath arrow;
    if (up) {
        arrow.moveTo(8, 3.5);
        arrow.lineTo(12.5, 10);
        arrow.lineTo(3.5, 10);
    } else {
        // The up arrow mirrored about y = 8: the tip is at 16 - 3.5 = 12.5, the base at 16 - 10 =
        // 6.
        arrow.moveTo(8, 12.5);
        arrow.lineTo(12.5, 6);
        arrow.lineTo(3.5, 6);
    }
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return pm;
}

// Return in the name field must not press a button.
QPushButton* button(QWidget* parent, const char* name, bool bold = true)
{
    auto* b = form::make<QPushButton>(parent, name);
    b->setAutoDefault(false);
    if (bold)
        form::setBold(b);
    return b;
}

} // namespace

DepTable::DepTable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl), image0(arrowPicture(false)), image1(arrowPicture(true))
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("DepTable"));
    setModal(modal);

    DepTableLayout = form::layout<QGridLayout>("DepTableLayout", this);
    DepTableLayout->setContentsMargins(2, 2, 2, 2);
    DepTableLayout->setSpacing(2);

    toolButton2 = form::make<QToolButton>(this, "toolButton2");
    form::setPolicy(toolButton2, QSizePolicy::Fixed, QSizePolicy::Fixed);
    toolButton2->setMinimumSize(84, 84);
    toolButton2->setIconSize(QSize(56, 56));
    toolButton2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    textLabel4 = form::make<QLabel>(this, "textLabel4");
    textLabel4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ClearButton = button(this, "ClearButton");
    CloseButton = button(this, "CloseButton");

    ListView = form::make<HkListView>(this, "ListView");
    ListView->setColumnCount(3);
    ListView->setAllColumnsShowFocus(true);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setIconSize(QSize(42, 42));
    // Header clicks do nothing, so rows stay in the order refresh() adds them; moveRank() relies
    // on that when it takes the last row's rank as the bottom.
    ListView->header()->setSectionsClickable(false);
    ListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    form::setPolicy(ListView, QSizePolicy::Expanding, QSizePolicy::Expanding, 0, 10);

    DepartmentEdit = form::make<QLineEdit>(this, "DepartmentEdit");
    TextLimit::apply(DepartmentEdit, "Departments", "Department");
    form::setPolicy(DepartmentEdit, QSizePolicy::Expanding, QSizePolicy::Fixed, 10, 0);

    NewButton = button(this, "NewButton");
    DeleteButton = button(this, "DeleteButton");
    UpdateButton = button(this, "UpdateButton");
    pushButton7 = button(this, "pushButton7", false);
    pushButton7->setIcon(QIcon(image0));
    pushButton6 = button(this, "pushButton6", false);
    pushButton6->setIcon(QIcon(image1));

    // The grid has four columns. The name row and the picture row use the left three, with the
    // side buttons in column 3 spanning both rows; the list and the bottom buttons run across the
    // full width.
    DepTableLayout->addWidget(textLabel4, 0, 0);
    DepTableLayout->addWidget(DepartmentEdit, 0, 1, 1, 2);
    DepTableLayout->addWidget(toolButton2, 1, 1);
    spacer10 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    DepTableLayout->addItem(spacer10, 1, 2);

    layout3_2 = form::layout<QGridLayout>("layout3_2");
    layout3_2->setContentsMargins(0, 0, 0, 0);
    layout3_2->setSpacing(6);
    layout3_2->addWidget(DeleteButton, 0, 0, 1, 2);
    layout3_2->addWidget(NewButton, 1, 0, 1, 2);
    layout3_2->addWidget(UpdateButton, 2, 0, 1, 2);
    layout3_2->addWidget(pushButton6, 3, 0);
    layout3_2->addWidget(pushButton7, 3, 1);
    spacer3 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout3_2->addItem(spacer3, 4, 0, 1, 2);
    DepTableLayout->addLayout(layout3_2, 0, 3, 2, 1);

    DepTableLayout->addWidget(ListView, 2, 0, 1, 4);

    layout3 = form::layout<QHBoxLayout>("layout3");
    layout3->setSpacing(6);
    layout3->addWidget(ClearButton);
    spacer1 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout3->addItem(spacer1);
    layout3->addWidget(CloseButton);
    DepTableLayout->addLayout(layout3, 3, 0, 1, 4);

    // A virtual call inside the constructor runs this class's languageChange(), not an override in
    // a derived class.
    languageChange();
    // The larger value wins in each dimension: a minimum hint of 420 x 300 would give 420 x 367.
    resize(QSize(393, 367).expandedTo(minimumSizeHint()));

    connect(ClearButton, &QPushButton::clicked, this, &DepTable::clear);
    connect(CloseButton, &QPushButton::clicked, this, &DepTable::close);
    connect(DeleteButton, &QPushButton::clicked, this, &DepTable::deleteEntry);
    connect(NewButton, &QPushButton::clicked, this, &DepTable::newEntry);
    // A click makes a row current before it selects it: both are followed.
    connect(ListView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { itemSelected(current); });
    connect(ListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { itemSelected(ListView->currentItem()); });
    connect(UpdateButton, &QPushButton::clicked, this, &DepTable::updateEntry);
    connect(toolButton2, &QToolButton::clicked, this, &DepTable::imageSelection);
    connect(pushButton6, &QPushButton::clicked, this, &DepTable::rankUp);
    connect(pushButton7, &QPushButton::clicked, this, &DepTable::rankDown);

    // Re-selecting a row during a refresh loads it through the connections made above.
    init();
}

DepTable::~DepTable() = default;

void DepTable::languageChange()
{
    setWindowTitle(tr("Corvane - Department Management"));
    textLabel4->setText(tr("Department"));
    ClearButton->setText(tr("CLEAR"));
    CloseButton->setText(tr("Close"));
    // The column order is fixed by use: refresh() writes name, icon and rank to columns 0, 1 and
    // 2, and the actions read 0 and 2 back.
    ListView->setHeaderLabels({tr("Department"), tr("Icon"), tr("Rank")});
    NewButton->setText(tr("New"));
    DeleteButton->setText(tr("Delete"));
    UpdateButton->setText(tr("Update"));
    // No caption until itemSelected() writes the chosen department's name under the picture.
    toolButton2->setText(QString());
    pushButton7->setText(QString());
    pushButton6->setText(QString());
}
