#include "Sales.h"

#include "Config.h"
#include "DocPictures.h"
#include "Env.h"
#include "Globals.h"
#include "ItemLookup.h"
#include "Payment.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "TillLease.h"
#include "TillSession.h"
#include "Transaction.h"
#include "Utility.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

const QLatin1String admin("Admin");
const QLatin1String nobody("noone");

QString closedTillLine2()
{
    return QStringLiteral("Corvane ") + QLatin1String(RELEASE);
}

} // namespace

// Renews the till's lease (at once with `now`). When another till took
// over what this one left while it was out of reach past the grace period,
// the till goes on under a new token and writes nothing more under the old
// one; once what the other till did not take follows the new token, the
// cashier is told what was taken and what is kept.
void Sales::keepLease(bool now)
{
    if (TillLease::renew(now) == TillLease::Renewal::TakenOver)
        utils->leaseTakenOver();
    Utility::ScreenSale screen = Utility::ScreenSale::Kept;
    const QString kept = utils->keepUntaken(editInvoiceNumber, &screen);
    if (kept.isEmpty())
        return;
    if (screen != Utility::ScreenSale::Kept)
        editInvoiceNumber = -1;
    if (screen == Utility::ScreenSale::Taken || screen == Utility::ScreenSale::LetGo)
        clearInvoice();
    // The receipt page offers only what this till may still be paid for.
    Payment::forgetKnownDue();
    if (utils->getAccountNumber() != -1)
        refreshReceipt();
    Prompt::warning(this, tr("Corvane - Sales"), kept);
}

void Sales::endAtOnce()
{
    if (settings)
        settings->sync();
    std::fflush(nullptr);
    std::_Exit(0);
}

// The login gate: closes the till for the user logged in, if any, and
// returns only once somebody has logged in and the till is set up for them.
void Sales::logout()
{
    const QString leaving = utils->getLogin();
    const bool someone = leaving != nobody;
    if (someone)
        doSizeChanges(0, 0, 0);
    QApplication::setStyle(defStyle);
    if (someone) {
        // Loading nothing leaves the translator empty.
        if (nls)
            (void)nls->load(QString());
        utils->logAction(tr("Logout"), QString(), QString(), '1');
        TillSession::end(leaving);
    }

    setWindowTitle(QStringLiteral("Corvane - Waiting for login"));
    invoicedItemLabel->setText(QStringLiteral("<center>") +
                               utils->getCompanyName().toHtmlEscaped() + QStringLiteral(" - ") +
                               tr("Till Closed") + QStringLiteral("</center>"));
    GroupBox1->hide();
    logoLabel->show();

    while (!utils->validateLoginId())
        setWindowTitle(tr("Corvane - Bad login attempt at ") +
                       Env::current()->now().toString(Qt::TextDate));
    setWindowTitle(QStringLiteral("Corvane - ") + utils->getLogin() + tr(" Logged in at ") +
                   Env::current()->now().toString(Qt::TextDate));
    // What the last cashier's receipt page knew is not this one's.
    Payment::forgetKnownDue();

    applySizes();
    // One of five checks reads the rights, whatever the tick count.
    for (int i = 0; i < 5; ++i) {
        checkGuiPerms();
        QApplication::processEvents();
    }
    followHeader(true);
    // What the till holds of the store is read again for each login.
    cashTermsAccount = -1;
    taxNamesHeld = false;
    clear();
    recoverUnfinished();
    tabWidget3->setCurrentIndex(settings->readBoolEntry(QStringLiteral("/Global/VendPage")) ? 1
                                                                                            : 0);
    QApplication::processEvents();
}

// Run by the window's timer once a second: the one-session rule, full
// screen and the clock; every fifth tick (tic) the user's rights.
void Sales::checkGuiPerms()
{
    const bool full = settings->readBoolEntry(QStringLiteral("/Global/FullScreen"));
    if (full && !isFullScreen())
        showFullScreen();
    else if (!full && isFullScreen())
        showNormal();

    if (Env::current()->now().time().second() == 0)
        showClock();

    // The lease, the bookings and the marks never go into a transaction
    // another step holds open (its commit would keep nothing of them): they
    // wait for it to end.
    if (Db::transactionOpen())
        return;
    const QString who = utils->getLogin();
    const bool wasDown = databaseDown;
    const bool reachable = !databaseDown || reachDatabase();
    if (reachable)
        keepLease(wasDown);
    if (reachable && who != admin && who != nobody && !sessionHeld(who))
        endAtOnce();
    if (reachable)
        readReceiptAgain();

    if (--tic != 0)
        return;
    tic = 5;
    if (who == nobody) {
        // At the login keypad what this till issued is booked as soon as it
        // can be, asking nothing: a receipt waits for no login.
        if (!databaseDown) {
            const QStringList booked = utils->bookUnattended();
            if (!booked.isEmpty())
                statBar->showMessage(booked.join(QLatin1Char(' ')), 30000);
        }
        return;
    }
    // What a take-over at the login could not take yet, and an issued sale
    // the database refused, are written once they can be.
    if (SaleRecording::leftToTake() && !databaseDown)
        takeOverLeft();
    showBooked(utils->bookIssued());

    // The rights wait for the database; the last ones read stay.
    if (databaseDown)
        return;
    const TillSession::Rights rights = TillSession::rights(who);
    if (!rights.reached) {
        databaseOutOfReach(rights.error);
        return;
    }
    if (!rights.found)
        endAtOnce();
    applyRights(rights.granted);

    const ItemLookup::TaxNames taxes = ItemLookup::taxNames();
    if (taxes.tax1.isEmpty())
        tax1_tb->hide();
    if (taxes.tax2.isEmpty())
        tax2_tb->hide();

    QPushButton* const notes[] = {bankNoteButton1, bankNoteButton2, bankNoteButton3,
                                  bankNoteButton4, bankNoteButton5, bankNoteButton6};
    for (int n = 0; n < 6; ++n) {
        const QString file =
            settings->readEntry(QStringLiteral("/Global/BankNote%1Logo").arg(n + 1));
        if (file.isEmpty()) {
            notes[n]->hide();
            continue;
        }
        // A picture that does not load gives a button of no size.
        const QPixmap picture = QPixmap::fromImage(DocPictures::read(file));
        notes[n]->setFixedSize(picture.size());
        notes[n]->setIconSize(picture.size());
        notes[n]->setIcon(picture);
        notes[n]->show();
    }

    if (who == admin)
        editPreferencesAction->setEnabled(true);
    qtyCheck = settings->readBoolEntry(QStringLiteral("/Global/QtyCheck"));
}

bool Sales::showBooked(const QStringList& booked)
{
    // The sale in the list went out: its lost mark read back as in, or
    // another till holds it now.
    const QList<int> gone = SaleRecording::takeGoneOut();
    const QList<int> issuedHere = SaleRecording::takeIssuedOut();
    // Issued after the list was cleared: its number is not the next
    // recording's, and the lines the list holds now are a new sale.
    const QList<int> issuedApart = SaleRecording::takeIssuedApart();
    if (issuedApart.contains(editInvoiceNumber))
        editInvoiceNumber = -1;
    // A cleared sale's number that went out is no recording's any more.
    if (issuedApart.contains(clearedNumber) || gone.contains(clearedNumber))
        clearedNumber = -1;
    bool paysNow = false;
    if (editInvoiceNumber != -1 && gone.contains(editInvoiceNumber)) {
        paysNow = issuedHere.contains(editInvoiceNumber);
        editInvoiceNumber = -1;
        if (paysNow)
            setPending(false);
        clearInvoice();
    }
    if (!booked.isEmpty())
        statBar->showMessage(booked.join(QLatin1Char(' ')), 30000);
    if (paysNow) {
        // Issued from here: its customer pays it now, as after an F8 that
        // issued it.
        openIssuedSale();
        return true;
    }
    if (booked.isEmpty())
        return false;
    // A receipt page read before the booking may show what is paid now:
    // read again while nothing is tendered on it.
    bool tendered = false;
    for (const QLineEdit* field : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit,
                                   CouponAmountEdit, EFTAmountEdit, BadDebtAmountEdit})
        tendered = tendered || !field->text().isEmpty();
    if (TabWidget2->currentIndex() == 1 && (!CashAmountEdit->isEnabled() || !tendered))
        refreshReceipt();
    return false;
}

bool Sales::sessionHeld(const QString& who)
{
    // The row gone or held by another host or process: the administrator
    // ended this session, or another till took it over.
    const TillSession::Held row =
        TillSession::held(who, utils->getHostName(), utils->getSessionToken());
    if (!row.reached) {
        databaseOutOfReach(row.error);
        return true;
    }
    return row.mine;
}

void Sales::databaseOutOfReach(const QString& error)
{
    if (!databaseDown)
        qWarning("Database out of reach: %s", qPrintable(error));
    databaseDown = true;
    statBar->showMessage(tr("The database cannot be reached: the sale is kept, trying again ..."));
}

bool Sales::reachDatabase()
{
    if (!TillSession::reconnect()) {
        statBar->showMessage(
            tr("The database cannot be reached: the sale is kept, trying again ..."));
        return false;
    }
    databaseDown = false;
    // What waited for the database.
    utils->writeWaitingActions();
    if (stickyWaits && sale.isEmpty())
        stickyClientSearch(true);
    else if (clientWaits)
        clientDetails();
    else if (sale.isEmpty() && !EditPushButton->isHidden())
        // The pending invoice shown while out of reach, with its total now.
        checkPending();
    statBar->showMessage(tr("The database is reachable again"), 10000);
    return true;
}

// The rights in the order TillSession reads them.
void Sales::applyRights(const QList<bool>& rights)
{
    auto granted = [&rights](int column) { return rights.value(column); };

    QAction* const actions[] = {fileMailStatementsAction,
                                fileMailEmailAction,
                                fileBackupAction,
                                fileCashUpAction,
                                fileMonthEndAction,
                                fileReceiveStockAction,
                                editClientPurgeAction,
                                editClientMergeAction,
                                editInventoryAction,
                                editManageGroupDepartmentsAction,
                                editManageGroupSuppliersAction,
                                editManageGroupOrdersAction};
    for (int i = 0; i < 12; ++i)
        actions[i]->setEnabled(granted(i));
    ViewReportsActionGroup->setEnabled(granted(12));
    viewAuditAction->setEnabled(granted(13));
    viewJournalAction->setEnabled(granted(14));
    viewStatementAction->setEnabled(granted(15));
    discountAllowed = granted(16);
    LessEdit->setEnabled(discountAllowed);
    setDiscountComboBox->setEnabled(discountAllowed);
    discountComboBox->setEnabled(discountAllowed);
    editPreferencesAction->setEnabled(granted(17));
    tax1_tb->setEnabled(granted(18));
    tax2_tb->setEnabled(granted(18));
    PriceEdit->setEnabled(granted(19));
    AllowUnValidated = granted(20);
    ViewReportsGroupActionsAction->setEnabled(granted(21));
    cashOnlyLock = granted(22);
    RefundButton->setVisible(granted(23));
    fileAdminGroupCash_DateAction->setEnabled(granted(24));
    TabWidget2->setTabEnabled(3, granted(25));
    TabWidget2->setTabEnabled(2, granted(26));
    stockPriceAdjust = granted(27);
    viewStockPrice = granted(28);
    stickyCash = granted(29);
    pushButton28->setEnabled(granted(30));
    settleChargesAction->setEnabled(granted(30));
    pushButton29->setEnabled(granted(31));
}

// Closing asks first; then the user's and the closed till's layouts are
// kept, the session row goes and the display shows the closed till.
void Sales::closeEvent(QCloseEvent* e)
{
    QString question = tr("Have you done your cash up ?\nAre you sure you wish to quit ?");
    // What waits for the database is settled now when it can be; what it
    // still waits for goes to the next login, which goes by what the
    // database holds, never by what this till knows of it.
    if (utils->bookingWaits())
        showBooked(utils->bookIssued());
    if (utils->bookingWaits())
        question = tr("The till still waits for the database to settle what it could not "
                      "finish:\n%1\n\nIf you quit now, the next login settles it as the "
                      "database holds it then (an invoice at the next login on this machine, a "
                      "receipt at the next login on any machine): a document the database holds "
                      "as issued is booked, though it may not have been printed or charged.\n\n")
                       .arg(utils->waitingDocuments().join(QLatin1Char('\n'))) +
                   question;
    const int answer = Prompt::question(this, QStringLiteral("Corvane"), question, 1, -1);
    if (answer != 0) {
        e->ignore();
        return;
    }
    // Once the session row is gone a tick of the check would end the
    // program before the shut-down.
    timer->stop();
    doSizeChanges(5, 0, 0);
    saveLayout(nobody, false);
    TillSession::end(utils->getLogin());
    utils->poleDisplay(tr("Till Closed"), closedTillLine2());
    e->accept();
}
