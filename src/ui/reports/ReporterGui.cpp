/*
 * Builds the viewer's dialog as a one-column grid: the title, the list, then a row of four
 * buttons. Button clicks are connected to virtual slots with empty bodies here, so a derived class
 * gives them their effect by overriding them. The constructor calls languageChange() once the
 * widgets exist and before it works out the size.
 */
#include "ReporterGui.h"

#include "FormHelpers.h"
#include "HkListView.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// Rows are charted only once the user has made one current: focus alone
// must not make the first row current, as the toolkit's views do.
class ReportList : public HkListView
{
public:
    using HkListView::HkListView;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // Has to be read before the base class handles the event, because that call may make a row
        // current.
        const bool hadCurrent = currentIndex().isValid();
        HkListView::focusInEvent(event);
        // NoUpdate drops the current row without touching the selection. Reporter::chartPage()
        // tests currentItem(), so a row left current here would get past its check before the user
        // had picked one.
        if (!hadCurrent && currentIndex().isValid())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};

} // namespace

ReporterGui::ReporterGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("ReporterGui"));
    setModal(modal);

    ReporterGuiLayout = form::layout<QGridLayout>("ReporterGuiLayout", this);
    ReporterGuiLayout->setContentsMargins(2, 2, 2, 2);
    ReporterGuiLayout->setSpacing(2);

    textLabel1 = form::make<QLabel>(this, "textLabel1");
    form::setFont(textLabel1, 19, true);
    textLabel1->setAlignment(Qt::AlignCenter);
    ReporterGuiLayout->addWidget(textLabel1, 0, 0);

    list = new ReportList(this);
    list->setObjectName(QStringLiteral("list"));
    form::setBase(list, QColor(195, 195, 195));
    // Each click toggles its row, so several rows can be picked for the chart without a modifier
    // key.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setAllColumnsShowFocus(true);
    list->header()->setSortIndicatorShown(true);
    list->setColumnCount(0);
    ReporterGuiLayout->addWidget(list, 1, 0);

    layout2 = form::layout<QHBoxLayout>("layout2");
    layout2->setContentsMargins(0, 0, 0, 0);
    layout2->setSpacing(6);
    // A new item per call: the layout takes ownership of each spacer, so one cannot be added
    // twice.
    auto spacer = [] {
        return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    };
    // Creation order is also the tab order, hence pushButton4 before pushButton3, as they stand
    // from left to right.
    pushButton1 = form::make<QPushButton>(this, "pushButton1");
    pushButton2 = form::make<QPushButton>(this, "pushButton2");
    pushButton4 = form::make<QPushButton>(this, "pushButton4");
    pushButton3 = form::make<QPushButton>(this, "pushButton3");
    spacer3 = spacer();
    spacer1 = spacer();
    spacer5 = spacer();
    spacer2 = spacer();
    spacer4 = spacer();
    layout2->addItem(spacer3);
    layout2->addWidget(pushButton1);
    layout2->addItem(spacer1);
    layout2->addWidget(pushButton2);
    layout2->addItem(spacer5);
    layout2->addWidget(pushButton4);
    layout2->addItem(spacer2);
    layout2->addWidget(pushButton3);
    layout2->addItem(spacer4);
    for (QPushButton* b : {pushButton1, pushButton2, pushButton4, pushButton3})
        form::setBold(b);
    form::setColours(pushButton3, Qt::black);
    ReporterGuiLayout->addLayout(layout2, 2, 0);

    // Needs the label and all four buttons to exist, and comes before resize() because the texts
    // count towards minimumSizeHint().
    languageChange();
    resize(QSize(790, 491).expandedTo(minimumSizeHint()));

    connect(pushButton1, &QPushButton::clicked, this, &ReporterGui::printPage);
    connect(pushButton3, &QPushButton::clicked, this, &ReporterGui::closePage);
    connect(pushButton2, &QPushButton::clicked, this, &ReporterGui::chartPage);
    connect(pushButton4, &QPushButton::clicked, this, &ReporterGui::exportPage);
}

ReporterGui::~ReporterGui() = default;

// A later call also puts "Reporter" back into textLabel1, whose text the chart and the table pages
// use as their title.
void ReporterGui::languageChange()
{
    setWindowTitle(tr("Corvane Reporter"));
    textLabel1->setText(tr("Reporter"));
    pushButton1->setText(tr("Print"));
    pushButton2->setText(tr("Chart"));
    pushButton4->setText(tr("Export"));
    pushButton3->setText(tr("Close"));
}

void ReporterGui::chartPage() {}
void ReporterGui::printPage() {}
void ReporterGui::closePage() {}
void ReporterGui::exportPage() {}
