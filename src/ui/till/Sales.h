#pragma once

#include "ClientAccounts.h"
#include "Payment.h"
#include "ReceiptCharge.h"
#include "ReceiptRows.h"
#include "Sale.h"
#include "SaleRecording.h"
#include "SalesGui.h"
#include "ZeruzaText.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QCloseEvent;
class QLCDNumber;
class QLineEdit;
class QProcess;
class QStatusBar;
class QTcpSocket;
class QTimer;
class QTreeWidgetItem;
class Reporter;
class VendTable;
namespace ClientLookup {
struct Criterion;
struct Record;
} // namespace ClientLookup
namespace DocumentHistory {
struct QuoteLine;
}
namespace ItemLookup {
struct Row;
}

// The till's main window: the form with the state of one till. Its members
// are spread over files by concern; each section names its file.
class Sales : public SalesGui
{
    Q_OBJECT

public:
    // Frame (Sales.cpp)
    explicit Sales(QWidget* parent = nullptr, const char* name = nullptr);
    ~Sales() override;

    // Item in the editor
    bool barPrice = false;    // found through an in-store barcode carrying its price
    bool barQuantity = false; // ... or carrying a weight or quantity
    QString installDir;
    QLineEdit* tw = nullptr; // the item field's editor
    // Zeruza link
    QString zeruzaOut;
    QString zeruzaIn;
    QTcpSocket* mySocket = nullptr;
    bool compWildCard = false; // the item drop-down lists compositions
    bool returnable = false;
    QString DTR;
    QString Deposit;
    // Touch pad in quantity entry; the quantity check of the item lookup
    bool qtyMode = false;
    bool qtyCheck = false;
    // Numbers held back for reuse, -1 for none
    int editInvoiceNumber = -1;
    // The number of a sale the cashier cleared, kept for the next recording
    // to take: never the number of the sale on the screen.
    int clearedNumber = -1;
    int closedReceiptNumber = -1;
    // Rights of the logged-in user
    bool cashOnlyLock = false;
    bool stickyCash = false;
    // A band in the client box discounts a line: the Discount right as last
    // read (a login reads the rights before the first sale).
    bool discountAllowed = true;
    QTimer* timer = nullptr;
    QLCDNumber* timeLcd = nullptr;
    QStringList Codes;                  // item codes of the item drop-down's entries
    QHash<QString, QString> categories; // shown line category -> stored name
    bool AllowUnValidated = false;
    QProcess* helper = nullptr;    // the help browser
    VendTable* vendEdit = nullptr; // the catalogue editor, kept for every opening
    bool haveDetails = false;      // a client is selected
    bool validated = false;        // the editor holds a catalogue item
    bool stockPriceAdjust = false;
    bool viewStockPrice = false;
    QStringList accSearch; // account numbers of the name drop-down's entries
    QString itemCode;
    QString Department;
    double itemCost = 0;
    QString unitOfMeasure;
    QString Discount;             // the client's discount band
    QString invInfo;              // extra invoice information
    Reporter* reporter = nullptr; // the report viewer
    QStatusBar* statBar = nullptr;
    // An escaped line feed in stored text: a backslash and "n" or "N".
    QRegularExpression NL;
    // Touch pad: the open department, the code behind each button, the page
    QString department;
    QString touchCode[22];
    int touchSkip = 0;
    // The picture size of the departments' first page while the buttons
    // show it; empty while they show anything else.
    QSize departmentsShown;

    // The status-bar clock shows the current date and time.
    void showClock();
    // Each text field takes no more than its column keeps.
    void limitTexts();

    // Client box and price tiers (SalesClients.cpp)
    int getAccountNumber() const;
private slots:
    void nameInvalid(const QString& text);

private:
    void checkPriceTiers();

    // Client search and selection (SalesClientSearch.cpp); searches by
    // serial, invoice and quote number (SalesSearches.cpp)
public slots:
    // Searches by the field with the focus, or by AccEdit when sticky, and
    // selects the first match.
    void stickyClientSearch(bool sticky);

public:
    // Runs the client statement with a condition and shows its first row;
    // newName loads the matches as a new name list. False when none, or
    // when a statement failed (then *failed is set: no answer is no "no
    // match"). documents false leaves the documents page to the caller,
    // which refills it after.
    bool fillInDetails(const ClientLookup::Criterion& criterion, bool newName,
                       bool documents = true, bool* failed = nullptr);
protected slots:
    void clientSearch() override;
    void find() override;
    void clientDetails() override;
    void clientDetails(int pos) override;
    void serialSearch() override;
    void invoiceSearch() override;
    void quoteSearch() override;

private:
    // The condition of a search by the field with the focus; false when no
    // search field applies. A typed account that is no whole number gives
    // a condition that matches nothing.
    bool searchCondition(bool sticky, ClientLookup::Criterion* criterion) const;
    bool focused(const QWidget* field) const;
    // The client page from the account's row, then the receipt page, with
    // the balance just read, and the documents page.
    bool loadFullRecord(int acc, std::optional<double> balance, bool documents);
    // The pages the client's status allows: sales unless blocked or
    // frozen, the receipt page unless frozen.
    void applyStatus(const QString& status);
    void clientTaken();
    // The invoice (quote false) or quote search by a number on the keypad.
    void numberSearch(bool quote);
    int lac = -1;         // the account loaded last
    QString clientStatus; // the shown client's status letter

    // Item lookup and sold lines (SalesItems.cpp, SalesLines.cpp, SalesNotes.cpp)
public:
    // The fields of a sold line: the texts of one row of the sale list, in
    // the order of the InvoiceItem columns they are stored in.
    struct LineField
    {
        enum : int {
            Quantity,
            Description,
            Discount,
            Price,
            Category,
            Code,
            UnitOfMeasure,
            MyDate,
            Tax1,
            Tax2,
            SerialNo,
            SP,
            Department,
            Cost,
            Returnable,
            DTR,
            Deposit,
            UnitPrice,
            Count
        };
    };
    // The sale being rung up; the sale list shows it, one row per line.
    Sale sale;
    // Shows the sale's lines in the list, the line `current` as the
    // current row (none when out of range).
    void showSale(int current);
    // The banner shown above the sale while no line is on display.
    static QString productBanner();
    // The stored name of the line category shown ("Inventory", "Remarks",
    // "Pvt. Notes"); empty when the category list has no entry.
    QString lineCategory() const;

public slots:
    void itemCleanup(const QString& text);

protected slots:
    void itemSelected(const QString& text) override;
    void vendItemChanged(const QString& text) override;
    void categoryChanged(int index) override;
    void vendAddItem() override;
    void vendRemoveItem() override;

private slots:
    bool addComposition(QString comp);
    void itemReturnPressed();
    void scannerDetect();

private:
    QString storedCategory(const QString& shown) const;
    bool noteCategory() const;
    bool depositMode() const;
    QString currentCode() const;
    // No catalogue item in the editor: what is added now is a free-text line.
    void forgetItem();
    // A lookup of the item field failed: while the database cannot be
    // reached, the entry is refused where the cashier looks.
    void lookupFailed();
    // A typed text with "%" or "_", which the description searches take as a pattern.
    static bool isPattern(const QString& text);
    QString bandDiscount(const QString& allowedBands) const;
    void loadItem(const ItemLookup::Row& row, bool chosen);
    // The item editor laid out for a category, with the store's tax names
    // read afresh or as held.
    void layOutEditor(int index, bool readTaxes);
    bool taxNamesHeld = false;
    QString heldTax1;
    QString heldTax2;
    // Where a new line goes: after the current one, or first.
    int newLineIndex() const;
    // The index of the current row; -1 for none.
    int currentLine() const;
    void showLine(QTreeWidgetItem* row);
    void showRunningTotal();
    void addEditorContents();
    void removeIntoEditor();

    // Sale additions: compositions (SalesCompositions.cpp), returned
    // containers (SalesReturns.cpp), the deposit mode (SalesDeposits.cpp),
    // the price tier and the greeting of a client (SalesClientSale.cpp)
public:
    // The sale's price tier: the tier number of PriceComboBox's entry.
    int priceTier() const;
    // The tier number of a tier list's current entry (PriceComboBox,
    // comboBox20); 0 without entries.
    static int tierOf(const QComboBox* box);
    // Makes the entry of a tier number current; false, the list left as it
    // was, when the store names no such tier.
    static bool selectTier(QComboBox* box, int tier);
    // PriceComboBox's colours for a tier.
    void colourPriceTier(int tier);
    // The entry of the band boxes for a band letter; "None" for none.
    int bandEntry(const QString& band) const;
    // A sale without a client takes the cash account's tier and band, as
    // read once a login.
    void showCashTerms();
    int cashTermsAccount = -1; // whose terms are held; -1 none
    int cashTier = 0;
    QString cashBand;
    // Greets the client shown on the top label and the pole display.
    void welcomeClient();
public slots:
    void editReturns() override;
protected slots:
    void depositToggle() override;
    void vendPriceTierChanged(int index) override;

private:
    bool enterComposition(int code);
    void listCompositions(const QString& text);
    bool enteringComposition = false; // its contents are being added

    // Recording and invoice kinds (SalesInvoice.cpp; pending invoices
    // SalesPending.cpp; clearing the sale SalesClear.cpp)
public slots:
    void clearInvoice() override;
    void orderInvoice() override;
    // After a login: what tills of this machine left when they ended. What
    // they issued is booked; a sale never issued comes back into the list.
    // The cashier is told.
    void recoverUnfinished();
    // At a check: what the login could not take yet of those tills, taken
    // as the database allows; a sale never issued only into an empty list.
    void takeOverLeft();
protected slots:
    void clear() override;
    void quoteInvoice() override;
    void processInvoice() override;
    void refundInvoice() override;
    void editInvoice() override;

private:
    // Records the sale as a document of the current account, has it issued
    // as the kind `mode` names and, when it was, takes the stock off
    // (doStock) and opens the receipt page.
    void doInvoice(SalesMode mode, bool doStock);
    void orderInvoice(bool clr);
    // Makes the lines of the wrong sign fit the kind: negative ones positive,
    // or positive ones negative.
    void turnLines(bool makeNegative);
    // The pending marker and the total display for the current account's
    // pending invoice; returns its lines and the rates it keeps. A read
    // that fails leaves the marker of the same account as it was.
    SalePending checkPending();
    // The marker shown or hidden for the current account.
    void setPending(bool pending);
    // The highest pending invoice of an account; 0 for none, -1 after a
    // database error (shown only when told).
    static int pendingInvoice(int account, bool showError);
    // Takes a pending invoice back into the sale list and holds its number.
    void reopenInvoice(int invNo);
    // What a take-over found: booked and told, offering the print; a sale
    // never issued back in the list.
    void recoverFrom(const SaleRecording::Unfinished& left);
    void clearReceiptGui();
    void clearInvoiceGui();
    void clearClientGui();
    // clearInvoice(); for the next customer (newSale false) the tax names
    // the editor shows stay, and the pending check is left to the caller.
    void clearSale(bool newSale);

    bool recording = false; // doInvoice is running: the kinds do nothing

    // Receipt page and payments (SalesReceipt.cpp, SalesPayment.cpp; the
    // keypads SalesTender.cpp)
public slots:
    // Rebuilds the page for an account: its balance and open documents, all
    // selected, and the amount due.
    void refreshReceipt(int acc);
    // The amount due for the selected documents of an account.
    void payInvChanged(int acc);
    void chequePad() override;
    void couponPad() override;
    void eftPad() override;
    void badDebtPad() override;
protected slots:
    void refreshReceipt() override;
    void payInvChanged() override;
    void processReceipt() override;
    void cardAssist() override;
    void chequeAssist() override;
    void eftAssist() override;
    void badDebtAssist() override;
    void fastCash1() override;
    void fastCash2() override;
    void fastCash3() override;
    void fastCash4() override;
    void fastCash5() override;
    void fastCash6() override;
    void cashDrawer() override;

private:
    void setTenderEnabled(bool on);
    void assist(QLineEdit* field);
    void fastCash(int note);
    // The selected pay-list rows' numbers and amounts.
    QList<std::pair<int, double>> selectedDocuments() const;
    // What the pay list's rows add up to.
    Money::Cents listedTotal() const;
    // The amount due for the selected documents, against the balance read.
    void showAmountDue(double balance);
    // refreshReceipt with the account's balance when it was just read (on
    // the till's own cash account the documents listed make the balance).
    // A list or balance that cannot be read leaves the page listing what
    // the till knows to be due (Payment::knownDue), and saying so.
    void fillReceipt(int acc, std::optional<double> balance);
    static double sumOf(const QList<Money::Cents>& owed);
    // Whether the page of the account was read; when not, it says so over
    // the list, and whether anything is known to be due.
    void sayReceiptRead(int acc, bool read, bool anyKnown);
    // A page not read because the database could not be reached, read
    // again once it answers (at the once-a-second check).
    void readReceiptAgain();
    int receiptUnread = -1;          // the account whose page was not read
    double receiptOwed = 0;          // what the account owes, as the page last read it
    bool receiptUnreachable = false; // and the database could not be reached then

    // Documents page (SalesDocuments.cpp)
protected slots:
    // Refills the four lists for the period the box shows, whatever is passed.
    void historyPeriod(int period) override;
    void showPastInvoice() override;
    void showPastReceipt() override;
    void showPastQuote() override;
    void showPastRefund() override;
    void voidInvoice() override;
    void voidReceipt() override;
    void pullQuote() override;

private:
    // The Access Documents right, read as a way to a past document is taken;
    // without it the cashier is told and nothing is shown.
    bool documentsAllowed();
    void afterVoid();
    // One line of a pulled quote into the sale, as the editor enters it.
    using QuoteLine = DocumentHistory::QuoteLine;
    void pullLine(const QuoteLine& line);

    // Zeruza link (SalesZeruza.cpp)
public:
    // One exchange: sends zeruzaOut, appends the reply to zeruzaIn.
    void zeruzaComms();
    void closeConnection();
    // An exchange that takes longer ends as a read error, its connection
    // dropped once what came was read.
    int zeruzaTimeoutMs = ReceiptRows::replyWaitSeconds * 1000;
    // What the exchange under way has received, and may receive.
    qint64 zeruzaReceived = 0;
    qint64 zeruzaLimit = 0;
private slots:
    void socketConnected();
    void socketReadyRead();
    void socketConnectionClosed();
    void socketClosed();
    void socketError(int number);

private:
    void connectZeruza();
    // Appends what the peer sent to the reply; a reply longer than its
    // request allows drops the connection as failed.
    void takeZeruzaBytes();
    // The guest or account picked for a receipt on account; empty for none
    // or "CASH SALE".
    QString zeruzaChoice();
    // Charges the picked guest or account with the receipt marked under
    // the token `marker`, once the database allowed this till to send it
    // (ReceiptCharge, its answer in *guard), and only until its deadline. A
    // refusal, or a charge never sent, is shown as the link's failure, or
    // with why it was not sent. One whose reply never came is shown so too,
    // with what becomes of the receipt: the charge may have gone through.
    Zeruza::Posted zeruzaPost(const QString& picked, int recNo, double onAccount,
                              const QString& marker, ReceiptCharge::Guard* guard);
    bool zeruzaTimedOut = false;
    // While a charge may be sent: its deadline, checked as the connection
    // comes up; zeruzaLate once it had passed and nothing was written.
    const ReceiptCharge::Deadline* chargeDeadline = nullptr;
    bool zeruzaLate = false;
    // File > Admin > Zeruza Charges: a manager settles the charges whose
    // outcome is not known (Utility::settleCharges, which checks the right).
    QAction* settleChargesAction = nullptr;

    // SnapScan payment check (SalesSnapScan.cpp)
protected slots:
    // Asks the service whether the top-most selected invoice was paid; a
    // completed payment is entered as EFT and processed.
    void snapScanPayment() override;

    // Receipt page: tendered amounts (SalesTender.cpp)
public slots:
    void cashPad() override;
    void cardPad() override;
protected slots:
    void amountTenderedChanged(const QString& s) override;
    void amountTenderedChanged() override;

    // Rights, session check, layout, language (SalesSession.cpp, SalesLayout.cpp)
public:
    void logout() override;
    // The about box's fixed lines; up to the first "<" they are the product banner.
    static QString aboutText();
    // Ends the program at once with status 0; only the settings are written first.
    [[noreturn]] static void endAtOnce();

protected:
    void closeEvent(QCloseEvent* e) override;
protected slots:
    void helpAbout() override;
private slots:
    void checkGuiPerms();
    void doSizeChanges(int col, int old, int now);

private:
    void applyRights(const QList<bool>& rights);
    // The session row: false only when it is gone or another till owns it.
    bool sessionHeld(const QString& who);
    // A check's statement failed: the cashier is told, the sale stays, and
    // the next tick reconnects. reachDatabase() is that reconnection.
    void databaseOutOfReach(const QString& error);
    bool reachDatabase();
    // Tells in the status bar what waited for the database and is booked
    // now. A sale on the screen found issued after all is cleared, and its
    // receipt page opened; true then.
    bool showBooked(const QStringList& booked);
    // The receipt page of the sale just issued, nothing tendered on it.
    void openIssuedSale();
    // Renews the till's lease; after a take-over, says what stays here.
    void keepLease(bool now);
    void applySizes();
    void i18nInit();
    // Writes the layout (geometry, sale-list widths, splitter) under a login name.
    void saveLayout(const QString& who, bool narrowAsHidden);
    // While off, a column resize in the sale list saves nothing.
    void followHeader(bool on);

    int tic = 5;               // ticks until the next rights read; each window counts afresh
    bool databaseDown = false; // the last check could not reach the database
    bool stickyWaits = false;  // the sticky account's search met the database gone
    bool clientWaits = false;  // the client chosen by name met the database gone
    int markerAccount = -1;    // the account the pending marker shows for
    // The stored geometry and what it became on this screen: left as it is,
    // the window saves the stored one back.
    QRect storedGeometry;
    QRect fittedGeometry;
    // The same for the description column, which gives way to the other
    // three in a narrow list.
    int storedDescriptionWidth = -1;
    int fittedDescriptionWidth = -1;
    bool fittingColumns = false;
    void fitColumns();
    // Widens the receipt page's tender boxes to the largest amount the till
    // takes, beside balance fields that keep their room, as far as the
    // screen leaves room for the window.
    void fitTenderBoxes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Touch buttons (SalesTouch.cpp)
public slots:
    void touchButton(int id) override;

public:
    // Draws the touch buttons again as the database has them now: the
    // departments' page, or the open department's; an open keypad stays.
    // For the department and composition editors once they close.
    void touchRedraw();

private:
    QSize touchPictureSize() const;
    // The state of the departments' page: no department open, the first
    // page, the quantity back at 1.
    void leaveForTopLevel();
    // touchButton() with the departments' page, for the next customer; a
    // first page of departments already shown is not listed again.
    void touchTopLevel();
    void listDepartments();
    void listItems();
    void openKeypad();
    void keypadKey(int id);
    void sellFromButton(int id);
    void deleteInDepartment();

    // Menu commands and function keys (SalesMenu.cpp)
protected slots:
    void helpContents() override;
    void resetSequence() override;

private:
    QString helpProgram() const;
    QString helpCollection() const;
    QStringList helpArguments() const;

    // The catalogue editor (SalesInventory.cpp)
protected slots:
    void editInventory() override;

    // Department and composition editors, labels (SalesEditors.cpp)
public slots:
    void manageDepartments() override;
    void manageCompositions() override;
    void manageLabels() override;

    // Receiving stock, the supplier manager, the stock trace report and the
    // order forms (SalesStock.cpp)
public slots:
    void receiveStock() override;
    void manageSuppliers() override;
    void stockTraceAudit() override;
    void manageStockOrders() override;

    // Preferences (SalesPrefs.cpp)
protected slots:
    void preferences() override;

    // Database backup (SalesBackup.cpp)
public slots:
    void backup() override;

    // Cash-up, its recall and the month end (SalesCashUp.cpp)
public slots:
    void cashUp() override;
    void cashDate() override;
    void monthEnd() override;

    // Client accounts: statements, trails, renewals and account maintenance
    // (SalesAccounts.cpp)
protected slots:
    void viewStatement() override;
    void mailStatements() override;
    void journalTrail() override;
    void auditTrail() override;
    void renewals() override;
    void newAccount() override;
    void updateAccount() override;
    void purgeClient() override;
    void mergeClient() override;

private:
    // The client page's fields as an account's record.
    ClientAccounts::Record clientPage() const;
    int mergeFrom = -1; // the account a merge waits to move, -1 none

    // Reports (src/ui/reports: SalesReports.cpp)
protected slots:
    void actionReport() override;
    void viewOpenInvoices() override;
    void merchandiseReport() override;
    void newClientsReport() override;
    void SpPerformanceReport() override;
    void analysisReport() override;

public:
    // Six months of one category's lines, summed or counted per catalogue
    // description.
    void vendReport(const QString& category, bool sum);

    // Sales reports over a period and the stock levels (SalesPeriodReports.cpp)
public slots:
    void departmentPaysReport() override;
protected slots:
    void clientPurchasesReport() override;
    void clientExpenditureReport() override;
    void voidsReport() override;
    void dailySalesReport() override;
    void commissionReport() override;
    void stockLevelReport() override;
    // Client debt, the client and document lists, the price list
    // (SalesAccountReports.cpp)
protected slots:
    void clientDebtReport() override;
    void allClientsReport() override;
    void outstandingInvoices() override;
    void returnablesReport() override;
    void priceList() override;
};
