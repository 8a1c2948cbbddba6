/*
 * Builds the window of the preferences dialog and wires it up. The constructor lays out the OK
 * row, then makes, fills and adds the pages one after another with the build methods, and after
 * that sets the texts, the size and the connections. The later steps use the widgets of the
 * earlier ones without null checks, so the order matters. languageChange can run again afterwards
 * to renew the texts, and showEvent enlarges the window before it appears. Clicks and choices go
 * to virtual slots, which a derived class overrides to act on them.
 */
#include "PrefsGui.h"

#include "FormHelpers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>

using form::make;

namespace {

// The logo shown until the print logo is loaded.
QPixmap placeholderLogo()
{
    QPixmap pix(126, 32);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setPen(QColor(0, 0, 128));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("Corvane"));
    return pix;
}

} // namespace

PrefsGui::PrefsGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setModal(modal);
    // buildPrintersTab copies image0 into the logo label, so it has to be set before the pages are
    // built.
    image0 = placeholderLogo();
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("PrefsGui"));

    PrefsGuiLayout = form::layout<QGridLayout>("PrefsGuiLayout", this);
    PrefsGuiLayout->setContentsMargins(2, 2, 2, 2);
    PrefsGuiLayout->setSpacing(2);

    layout6 = form::layout<QHBoxLayout>("layout6");
    layout6->setContentsMargins(0, 0, 0, 0);
    layout6->setSpacing(4);
    PushButton12 = make<QPushButton>(this, "PushButton12");
    form::setBold(PushButton12);
    layout6->addWidget(PushButton12);
    Spacer14 = new QSpacerItem(745, 16, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout6->addItem(Spacer14);
    PrefsGuiLayout->addLayout(layout6, 1, 0);

    TabWidget3 = make<QTabWidget>(this, "TabWidget3");
    // Each page scrolls: the dialog fits a till's 1024 x 768 screen, every
    // control reachable.
    auto addPage = [this](QWidget* page) {
        // setWidget makes the scroll area the page's parent, so TabWidget3 holds scroll areas and
        // not the pages themselves; pageIndex allows for that.
        auto* scroll = new QScrollArea(TabWidget3);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        TabWidget3->addTab(scroll, QString());
    };
    tab = make<QWidget>(TabWidget3, "tab");
    // The page is filled before addPage, since a scroll area doesn't show a page whose layout
    // comes after setWidget.
    buildStoreTab();
    addPage(tab);
    tab_2 = make<QWidget>(TabWidget3, "tab_2");
    buildUsersTab();
    addPage(tab_2);
    tab_3 = make<QWidget>(TabWidget3, "tab_3");
    buildPrintersTab();
    addPage(tab_3);
    TabPage = make<QWidget>(TabWidget3, "TabPage");
    buildMiscTab();
    addPage(TabPage);
    PrefsGuiLayout->addWidget(TabWidget3, 0, 0);

    // The texts come before the resize because the minimum size hint depends on them. The call is
    // virtual, but during construction it runs this class's version even when a derived class
    // overrides it.
    languageChange();
    resize(QSize(878, 603).expandedTo(minimumSizeHint()));
    // Connecting last keeps signals sent while the form is built from reaching the slots.
    makeConnections();
}

PrefsGui::~PrefsGui() = default;

// A tab matches when its widget is w or an ancestor of w at any depth. SmtpPort sits in
// groupBox15, which sits in tab_3, the third page added, so the result is 2. A widget outside the
// tabs, such as PushButton12, gives -1.
int PrefsGui::pageIndex(const QWidget* w) const
{
    for (int i = 0; i < TabWidget3->count(); ++i) {
        const QWidget* page = TabWidget3->widget(i);
        if (page == w || page->isAncestorOf(w))
            return i;
    }
    return -1;
}

void PrefsGui::showEvent(QShowEvent* event)
{
    // Large enough to show the largest page whole, as far as the screen allows.
    QSize whole = size();
    // size() minus the viewport is what the window needs around a page, and the page's size hint
    // is added to that. With a dialog of 878 x 603, a viewport of 850 x 520 and a hint of 900 x
    // 700, the page asks for 928 x 783. Starting from size() means this loop never asks for less
    // than the present size.
    for (int i = 0; i < TabWidget3->count(); ++i) {
        if (const auto* scroll = qobject_cast<QScrollArea*>(TabWidget3->widget(i)))
            whole = whole.expandedTo(scroll->widget()->sizeHint() + size() -
                                     scroll->viewport()->size());
    }
    resize(whole);
    form::fitOnScreen(this);
    QDialog::showEvent(event);
}

void PrefsGui::languageChange()
{
    setWindowTitle(tr("Corvane Preferences"));
    PushButton12->setText(tr("OK"));
    TabWidget3->setToolTip(tr("2"));
    TabWidget3->setTabText(pageIndex(tab), tr("&SysInfo"));
    TabWidget3->setTabText(pageIndex(tab_2), tr("&Personnel"));
    TabWidget3->setTabText(pageIndex(tab_3), tr("Printers && &Email"));
    TabWidget3->setTabText(pageIndex(TabPage), tr("&Misc"));
    // tabWidget3, with a small t, is the slip-code tab widget inside tab_3. Its pages were added
    // directly, without a scroll area, so indexOf finds them.
    tabWidget3->setTabText(tabWidget3->indexOf(tab_4), tr("Slip40 Codes"));
    tabWidget3->setTabText(tabWidget3->indexOf(tab_5), tr("Slip80 Codes"));
    storeTexts();
    usersTexts();
    printersTexts();
    miscTexts();
}

// Must run once only: a second call would connect each pair again, and one click would run its
// slot twice. The pointers name virtual members, so the call reaches a derived class's override.
void PrefsGui::makeConnections()
{
    connect(PushButton20, &QPushButton::clicked, this, &PrefsGui::receiptPrinterSetup);
    connect(PushButton12, &QPushButton::clicked, this, &PrefsGui::saveSettings);
    connect(PushButton14, &QPushButton::clicked, this, &PrefsGui::deleteUser);
    connect(PushButton15, &QPushButton::clicked, this, &PrefsGui::updateUser);
    connect(PushButton16, &QPushButton::clicked, this, &PrefsGui::newUser);
    connect(PushButton21_2, &QPushButton::clicked, this, &PrefsGui::mailPrinterSetup);
    connect(PushButton22, &QPushButton::clicked, this, &PrefsGui::labelPrinterSetup);
    connect(PushButton23, &QPushButton::clicked, this, &PrefsGui::logoBrowse);
    // Unlike the combo boxes' activated signals, which a user's choice sends, this one also fires
    // when code moves the current row, so filling the list can call userSelected.
    connect(ListBox1, &QListWidget::currentTextChanged, this, &PrefsGui::userSelected);
    connect(PushButton20_2, &QPushButton::clicked, this, &PrefsGui::invoicePrinterSetup);
    connect(StyleComboBox, &QComboBox::textActivated, this, &PrefsGui::applyStyle);
    // One choice of style runs both applyStyle and updateUser. updateUser takes no arguments, so
    // the index is dropped and an override has to read the widgets.
    connect(StyleComboBox, &QComboBox::activated, this, &PrefsGui::updateUser);
    connect(CashAccComboBox, &QComboBox::activated, this, &PrefsGui::updateUser);
    connect(rightsGroup, &QButtonGroup::idClicked, this, &PrefsGui::updateUser);
    connect(pushButton17, &QPushButton::clicked, this, &PrefsGui::unlockLogin);
    connect(bankNoteButton[0], &QPushButton::clicked, this, &PrefsGui::note1Browse);
    connect(bankNoteButton[2], &QPushButton::clicked, this, &PrefsGui::note3Browse);
    connect(bankNoteButton[1], &QPushButton::clicked, this, &PrefsGui::note2Browse);
    connect(bankNoteButton[3], &QPushButton::clicked, this, &PrefsGui::note4Browse);
    connect(bankNoteButton[4], &QPushButton::clicked, this, &PrefsGui::note5Browse);
    connect(bankNoteButton[5], &QPushButton::clicked, this, &PrefsGui::note6Browse);
    connect(TextColor, &QToolButton::clicked, this, &PrefsGui::TextColorSelect);
    connect(RedBg, &QToolButton::clicked, this, &PrefsGui::RedBgSelect);
    connect(BlueBg, &QToolButton::clicked, this, &PrefsGui::BlueBgSelect);
    connect(DarkBlueBg, &QToolButton::clicked, this, &PrefsGui::DarkBlueBgSelect);
    connect(LangComboBox, &QComboBox::textActivated, this, &PrefsGui::applyLang);
}

void PrefsGui::receiptPrinterSetup() {}
void PrefsGui::saveSettings() {}
void PrefsGui::updateUser() {}
void PrefsGui::newUser() {}
void PrefsGui::mailPrinterSetup() {}
void PrefsGui::applyStyle(const QString&) {}
void PrefsGui::invoicePrinterSetup() {}
void PrefsGui::applyLang(const QString&) {}
void PrefsGui::note1Browse() {}
void PrefsGui::note2Browse() {}
void PrefsGui::note3Browse() {}
void PrefsGui::note4Browse() {}
void PrefsGui::note5Browse() {}
void PrefsGui::note6Browse() {}
void PrefsGui::unlockLogin() {}
void PrefsGui::TextColorSelect() {}
void PrefsGui::RedBgSelect() {}
void PrefsGui::BlueBgSelect() {}
void PrefsGui::DarkBlueBgSelect() {}
void PrefsGui::deleteUser() {}
void PrefsGui::labelPrinterSetup() {}
void PrefsGui::logoBrowse() {}
void PrefsGui::userSelected(const QString&) {}
