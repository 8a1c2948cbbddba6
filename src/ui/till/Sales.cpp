#include "Sales.h"

#include "Config.h"
#include "Env.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "HkListView.h"
#include "Limit.h"
#include "Palettes.h"
#include "Reporter.h"
#include "TextLimit.h"
#include "TillKeys.h"
#include "TillSession.h"
#include "Utility.h"
#include "VendTable.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLCDNumber>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>

#include <tuple>

namespace {

// Font weights are stored on the old 0-99 scale (50 normal, 75 bold).
QFont::Weight fontWeight(int stored)
{
    static const std::pair<int, QFont::Weight> scale[] = {
        {0, QFont::Thin},    {12, QFont::ExtraLight}, {25, QFont::Light},
        {50, QFont::Normal}, {57, QFont::Medium},     {63, QFont::DemiBold},
        {75, QFont::Bold},   {81, QFont::ExtraBold},  {87, QFont::Black}};
    QFont::Weight nearest = QFont::Normal;
    int distance = 1000;
    for (const auto& [old, weight] : scale) {
        if (std::abs(stored - old) < distance) {
            distance = std::abs(stored - old);
            nearest = weight;
        }
    }
    return nearest;
}

} // namespace

Sales::Sales(QWidget* parent, const char* name) : SalesGui(parent, name, Qt::Window)
{
    installDir = settings->readEntry(QStringLiteral("/Global/InstallDir"));

    // The client box shows once the sale is cleared for a user.
    GroupBox1->hide();
    logoLabel->show();

    const Palettes palettes = Palettes::current();
    const std::pair<const QPalette*, QList<QPushButton*>> colours[] = {
        {&palettes.redPal,
         {PushButton3, EditPushButton, BadDebtPushButton, pushButton28, pushButton29}},
        {&palettes.bluePal, {PushButton4, pushButton22}},
        {&palettes.pinkPal, {RefundButton, OrderButton, PushButton10, PushButton17}},
        {&palettes.lightGreenPal, {PushButton5, PushButton11, PushButton18}},
        {&palettes.cyanPal, {pushButton23, PushButton17_2}},
        {&palettes.mauvePal, {pushButton21}},
        {&palettes.greenPal, {PushButton1_2}},
        {&palettes.yellowPal, {PushButton2_2}},
    };
    for (const auto& [palette, buttons] : colours) {
        for (QPushButton* b : buttons)
            b->setPalette(*palette);
    }
    pushButton23->hide();

    NL = QRegularExpression(QStringLiteral("\\\\[nN]"));

    // The help browser, with the program and arguments of the help command.
    helper = new QProcess(this);
    helper->setProgram(helpProgram());

    // A missing picture leaves its button without one.
    const std::pair<QToolButton*, const char*> icons[] = {{toolButton1, "dep.png"},
                                                          {toolButton2, "delete.png"},
                                                          {toolButton21, "qty.png"},
                                                          {toolButton3, "prev.png"},
                                                          {toolButton4, "next.png"}};
    const QString pictures = installDir + QStringLiteral("/share/Corvane/");
    for (const auto& [button, file] : icons)
        button->setIcon(QIcon(QPixmap(pictures + QLatin1String(file))));
    tabWidget3->setTabIcon(0, QIcon(QPixmap(pictures + QStringLiteral("keyboard.png"))));
    tabWidget3->setTabText(0, tr("F2"));

    helper->setArguments(helpArguments());

    for (HkListView* list : {InvoiceListView, ReceiptListView, QuoteListView, RefundListView}) {
        list->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        list->setSortingEnabled(false);
    }
    PayListView->setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    PayListView->setSortingEnabled(false);

    // The sale list: the shown columns, then the sold line's hidden fields
    // in columns of no width. Only the stored widths size the columns.
    VendListView->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    VendListView->setColumnAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    QHeaderView* header = VendListView->header();
    header->setMinimumSectionSize(0);
    VendListView->setColumnCount(15);
    for (int column = 4; column < 15; ++column) {
        VendListView->headerItem()->setText(column, QString());
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, 0);
    }
    VendListView->setSortingEnabled(false);
    VendListView->viewport()->installEventFilter(this);
    for (int column = 0; column <= 12; ++column)
        header->setSectionResizeMode(column, QHeaderView::Interactive);

    TotalLCD->setText(utils->numStr(0, 2, true));

    haveDetails = false;
    validated = false;
    utils->setDetails(-1);
    tab->setEnabled(haveDetails);

    statBar = statusBar();
    form::dropControlInput(this);
    new TillKeys(this);
    // Whatever statement finds the database gone, the cashier is told here
    // and the session check reconnects.
    TillSession::watchConnection([this](const QString& error) { databaseOutOfReach(error); });
    // A statement whose answer is slow to come is said while it waits,
    // painted at once: the till's thread waits meanwhile.
    TillSession::watchWaits([this](bool waiting) {
        const QString note = tr("Waiting for the database to answer: the sale is kept ...");
        if (waiting) {
            statBar->showMessage(note);
            statBar->repaint();
        } else if (statBar->currentMessage() == note) {
            statBar->clearMessage();
        }
    });

    // Relies only on the members above and the status bar.
    clear();

    tabWidget3->setCurrentIndex(1);

    utils->poleDisplay(tr("Point Of Sale"), QStringLiteral("Corvane ") + QLatin1String(RELEASE));

    reporter = new Reporter(this);
    vendEdit = new VendTable(this, nullptr, false, {});

    if (utils->hasCashDraw())
        pushButton23->show();

    mySocket = new QTcpSocket(this);
    connectZeruza();
    settleChargesAction = new QAction(this);
    settleChargesAction->setObjectName(QStringLiteral("fileAdminSettleChargesAction"));
    settleChargesAction->setText(tr("&Zeruza Charges"));
    popupMenu_6->addAction(settleChargesAction);
    connect(settleChargesAction, &QAction::triggered, this, [] { utils->settleCharges(); });

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Sales::checkGuiPerms);

    timeLcd = new QLCDNumber(statBar);
    timeLcd->setObjectName(QStringLiteral("timeLcd"));
    timeLcd->setDigitCount(17);
    timeLcd->setMode(QLCDNumber::Dec);
    timeLcd->setSegmentStyle(QLCDNumber::Flat);
    timeLcd->setFrameShape(QFrame::NoFrame);
    QPalette clock = timeLcd->palette();
    clock.setColor(QPalette::WindowText, QColor(15, 56, 128));
    clock.setColor(QPalette::Window, QColor(185, 185, 164));
    timeLcd->setPalette(clock);
    timeLcd->setAutoFillBackground(true);
    statBar->addPermanentWidget(timeLcd, 0);
    showClock();

    // The sale list header's resizes save the layout only once a user's
    // layout is in place (logout() lets them through).
    followHeader(false);

    QFont listFont(settings->readEntry(QStringLiteral("/Global/ListFont")),
                   settings->readNumEntry(QStringLiteral("/Global/ListFontSize")),
                   fontWeight(settings->readNumEntry(QStringLiteral("/Global/ListFontWeight"))),
                   false);
    VendListView->setFont(listFont);

    applySizes();

    for (QLineEdit* money : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit, CouponAmountEdit,
                             EFTAmountEdit, BadDebtAmountEdit, TotalEdit, PriceEdit})
        money->setValidator(new MoneyValidator(this));

    checkPriceTiers();
    limitTexts();

    timer->start(1000);

    tw = ItemComboBox->lineEdit();
    // What is typed or scanned stays as it is: no completion from the hits.
    ItemComboBox->setCompleter(nullptr);
    connect(tw, &QLineEdit::returnPressed, this, &Sales::itemReturnPressed);
    connect(tw, &QLineEdit::textChanged, this, &Sales::itemCleanup);
    connect(CashAmountEdit, &QLineEdit::returnPressed, this, &Sales::processReceipt);
    connect(pushButton37, &QPushButton::clicked, this, &Sales::badDebtPad);
    connect(NameComboBox->lineEdit(), &QLineEdit::textChanged, this, &Sales::nameInvalid);
    // Enter on a typed name that is no entry of the list searches it; an
    // entry's name is chosen by the list itself.
    connect(NameComboBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (NameComboBox->findText(NameComboBox->currentText()) < 0)
            clientDetails();
    });

    depositToggle();
}

Sales::~Sales()
{
    TillSession::watchConnection({});
    TillSession::watchWaits({});
    closeConnection();
}

// Every text the till stores takes no more than its column keeps.
void Sales::limitTexts()
{
    const std::tuple<QLineEdit*, const char*, const char*> lines[] = {
        {ItemComboBox->lineEdit(), "InvoiceItem", "Description"},
        {SNEdit, "InvoiceItem", "SerialNo"},
        {SalesGuiPersonEdit, "InvoiceItem", "SP"},
        {PayRefEdit, "Receipt", "PayRef"},
        {NameComboBox->lineEdit(), "Clients", "Name"},
        {TelEdit, "Clients", "Phone"},
        {SetNameEdit, "Clients", "Name"},
        {SetEmailEdit, "Clients", "Email"},
        {SetIdEdit, "Clients", "IDno"},
        {SetPhoneEdit, "Clients", "Phone"},
        {SetFaxEdit, "Clients", "Fax"},
        {SetCellEdit, "Clients", "Cell"},
        {SetVatEdit, "Clients", "VatNo"},
    };
    for (const auto& [field, table, column] : lines)
        TextLimit::apply(field, table, column);
    const std::tuple<QTextEdit*, const char*, const char*> texts[] = {
        {NotesEdit, "InvoiceItem", "Description"},
        {SetNotesText, "Clients", "Notes"},
        {SetPostalText, "Clients", "PostalAddr"},
        {SetShippingText, "Clients", "ShippingAddr"},
    };
    for (const auto& [field, table, column] : texts)
        TextLimit::apply(field, table, column);
}

void Sales::showClock()
{
    timeLcd->display(Env::current()->now().toString(tr("yyyy-MM-dd  hh:mm")));
}
