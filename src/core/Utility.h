#pragma once

#include "Money.h"
#include "Payment.h"
#include "SaleRecording.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class DocOutput;
class DocMarkup;
class OnlinePoster;
class QDate;
class QFont;
class QImage;
class QSerialPort;
class QSize;
class QSqlError;
class QSqlQuery;
class WriteBatch;

// The application-wide business object: store details, taxes, rounding,
// number text, the current login and account, the document engine and the
// serial devices. Its members are spread over files by concern.
class Utility : public QObject
{
    Q_OBJECT

public:
    enum TaxModes { Exclusive = 0, Inclusive = 1 };

    Utility();
    ~Utility() override;

    // Application object (Utility.cpp)
    bool initClass(bool needDetails);
    void newDocPrint();
    // The document engine, from the installed factory (see DocOutput).
    DocOutput* getDocPrint() const { return docPrint; }
    TaxModes getTaxMode() const { return TaxMode; }
    QString getHostName() const { return HostName; }
    // This machine's own name, resolved or not ("unknown" when the system
    // gives none): its till's claims and lease carry it, so that machines
    // whose names do not resolve stay apart.
    QString getMachineName() const { return MachineName; }
    QString getTax1Name() const { return Tax1Name; }
    QString getTax2Name() const { return Tax2Name; }
    QString getCompanyName() const { return ALINE1; }
    QString getLogin() const { return loginName; }
    // Random, one per process: the session row of this till carries it.
    QString getSessionToken() const { return sessionToken; }

    // Numbers, money and tax (UtilityMoney.cpp)
    void setLocale(const QString& lc);
    QLocale getLocale() const { return locale; }
    QString numStr(double v, int prec, bool round);
    double strNum(const QString& v, bool round, bool* ok = nullptr);
    QString getDiscountValue(int tier, char cur, const QString& disc);
    QString getMarkupValue(int tier);
    double calcTax(double price, double tax);
    double lessTax(double price, double tax1, double tax2);
    double getTax1() const { return TAX1; }
    double getTax2() const { return TAX2; }
    // The sale being rung up: roundingAs() in the till's sales mode. No
    // document is rounded so any more (Money::figures() makes their figures).
    double getRounding(double* val);
    // A total rounded in place to whole cents as a document of its kind
    // rounds (Money::total), and its cash rounding by the shop's unit.
    double roundingAs(double* val, bool refund) const;
    // The cash rounding of an amount in whole cents by the shop's unit.
    Money::Cents cashRounding(Money::Cents total) const
    {
        return Money::cashRounding(total, Rounding);
    }
    // Money text of whole cents on a document: two decimals, or none for a
    // figure in whole units where the shop rounds to them; never cut. A
    // document's (and a page's) figures are written with it, a field's text
    // with numStr() and a report viewer's cells with ReportMarkup::money().
    QString centsStr(Money::Cents c) const;
    // A value rounded half away from zero to a number of decimals, on the
    // decimal value it stands for (163.88 x 0.125 is 20.49, not 20.48).
    static double roundDecimals(double value, int places);
    // An amount rounded half away from zero to whole cents, for storing.
    static double roundCents(double amount);
    // A quantity rounded to the three decimals its columns keep.
    static double roundQuantity(double quantity);
    // The largest values the columns keep: a line's quantity, a line's
    // amount, a document's total.
    static constexpr double maxQuantity = 9999999.999;
    static constexpr double maxLineAmount = 99999999.99;
    static constexpr double maxTotal = 9999999999.99;
    // A quantity typed at the till: a plain decimal number in the locale's
    // form, without exponent or grouping; false for anything else.
    bool quantityOf(const QString& text, double* value) const;

    // Text escaping and the database error display (UtilityText.cpp)
    // A stored text as it is shown: line feeds that the engine stores
    // escaped are line feeds again.
    static QString shownText(const QString& stored);
    QString escapeXML(QString str, bool ucase);
    // Shows a failed statement's error and returns true; false when it did
    // not fail. A statement that failed because the connection is gone
    // shows nothing: the connection's watch tells the user (Db.h).
    bool showDBError(const QSqlQuery& sql);
    // The same for an error of the connection itself (a commit, a lock).
    bool showDBError(const QSqlError& error);

    // Current account, balances and sales modes (UtilityAccounts.cpp)
    int getCashAccountNumber();
    void setDetails(int acc);
    int getAccountNumber() const { return accNo; }
    double getBalBF(int acc, bool incInterest);
    // The statement getBalBF() runs, its one value the account.
    static QString balanceStatement(bool incInterest);
    double getBalBF(int acc, int invNo);
    void setQuoteMode(bool tf);
    void setRefundMode(bool tf);
    void setOrderMode(bool tf);
    int getSalesMode() const { return salesMode; }

    // Action log (UtilityLog.cpp)
    // A row the database does not take because the connection is gone or a
    // lock held past the lock timeout waits, with the rows logged after it,
    // for writeWaitingActions(). A row whose answer was lost is looked for
    // before it is written again: each row is written once.
    void logAction(QString Action, QString Info, QString Who, char Status);
    // Writes the rows that wait, in order; false while the connection is
    // still gone or the lock still held.
    bool writeWaitingActions();
    // The same row as a statement of a batch, which its failure ends and
    // whose rollback takes it back; nothing while the log is off.
    void logAction(WriteBatch& batch, const QString& action, const QString& info, char status);

    // Serial devices (UtilityDevices.cpp)
    static int portSpeed(const QString& setting);
    static QString serialDevice(const QString& port);

    // Pictures in the database (UtilityPictures.cpp)
    // The picture text of an image: its PNG bytes with the escapes that let it
    // stand in a text column (bind it as QString::fromLatin1).
    QByteArray encodeImage(QImage img, int depth);
    // The image of a stored picture text, scaled to fit a button of width x
    // (height - 20); without a picture, the caption drawn as the image.
    QImage decodeImage(const char* data, int len, QString fallBack, int width, int height);
    // The lines of a caption drawn as a button's picture in a box: broken at
    // spaces alone, in the touch font shrunk as far as needed for every word
    // and line to fit (*font gets it); a word or the lines still too long at
    // the smallest size are cut with an ellipsis.
    static QStringList captionLines(const QString& caption, QSize box, QFont* font);
    static QByteArray pictureText(const QByteArray& png);
    // The bytes of a picture text, in any engine's form of the escapes.
    static QByteArray pictureBytes(const char* data, int len);

    // Login gate (UtilityLogin.cpp)
    // Asks for a login code and opens the user's session; false when nobody
    // was accepted (the caller asks again). After five wrong codes in a row
    // each further code is asked for only after a growing wait.
    bool validateLoginId();
    // The wait in seconds before the next code after so many wrong ones.
    static int loginDelay(int wrongInARow);

    // Work tables and table locks (UtilityWorkTables.cpp)
    // "temp_" and "tempj_" + the user's name, upper case, letters, digits and "_" only.
    void setWorkTableNames(const QString& user);
    // `where` follows the FROM clause of both copies; its "?" take `values`.
    // `indexed` indexes the column the two are joined on (the lines'
    // InvoiceNumber, the postings' MyNumber). False when the table was not
    // made or filled (the error was shown).
    bool makeTempInvoiceItemTable(const QString& where, bool includeArchive,
                                  const QVariantList& values = {}, bool indexed = false);
    bool makeTempJournalTable(const QString& where, bool includeArchive,
                              const QVariantList& values = {}, bool indexed = false);
    // The postings of [from, to), live and archived, and every line, live and
    // archived, of the sales and credit notes among them, whatever the
    // lines' own dates: a document counts where it was posted, all of it.
    bool makePeriodTables(const QString& from, const QString& to, bool indexed = false);
    void dropTempTables();
    void lockTable(const QString& table);
    void unlockTable(const QString& table);
    // Gives the lock back without keeping what ran under it (a statement
    // there failed and was shown).
    void abandonTableLock();

    // Invoice, kitchen and receipt documents and their processing (UtilityInvoice*.cpp,
    // UtilityReceipt*.cpp)
    // `retAccount`, when given, receives the account the document is made out to.
    QString buildInvoice(int invNo, bool includeArchive, double takeOutChange, double* retTotal,
                         double* retTax1, double* retTax2, int* retAccount = nullptr);
    // The docket of the lines not yet sent; `lines` receives their numbers
    // for markKitchenPrinted once the docket was issued.
    QString buildKitchen(int invNo, QList<int>* lines = nullptr);
    void markKitchenPrinted(int invNo, const QList<int>& lines);
    // The given columns of an invoice's row; false after a database error
    // (shown) or when there is no such invoice (noted on the diagnostic output).
    bool readInvoiceRow(int invNo, const QString& columns, QVariantList* row);
    // The given columns of an invoice's lines, in line order; false after a
    // database error (shown).
    bool readInvoiceLines(int invNo, bool includeArchive, const QString& columns,
                          QList<QVariantList>* rows);
    // Name, PostalAddr, ShippingAddr, Phone, Cell, Email and VatNo of an
    // account, empty without a row. False after a database error (shown).
    bool readClientDetails(const QVariant& acc, bool lowerEmail, QStringList* details);
    // The store lines aline1 to aline7, escaped.
    void writeStoreLines(DocMarkup& doc);
    // Issues an invoice, quote, refund or order (the sales mode set by the
    // caller) and posts it; 1 issued and completed, 2 issued with its
    // completion waiting for the database (said; bookIssued() retries it);
    // -1 its issued mark not written (nothing went out, the cashier was told,
    // the invoice stays as recorded); -2 the answer to its mark lost and not
    // read back yet (nothing went out, told; bookIssued() reads it back and
    // tells); 0 not issued otherwise. The completion takes the stock of every
    // stock line of a sale or refund. A kitchen docket goes first for orders
    // and take-aways. With silent set it only fills the totals: pass
    // includeArchive true for an issued invoice, so that nothing is stamped
    // or asked. Never call it inside a transaction.
    int processInvoice(int invNo, bool includeArchive, double* total = nullptr,
                       double* tax1 = nullptr, double* tax2 = nullptr, bool silent = false);
    // Books the invoices and receipts issued whose booking failed, takes back
    // what was marked and not issued, reads back lost marks (told in a box,
    // offering the print), and tells what became of the receipts a take-over
    // of this till's work left; what was booked, said in a line each.
    QStringList bookIssued();
    // At the login keypad, with nobody to answer: of that, only the take-backs
    // of marks and the bookings of what this till issued, each statement
    // waiting a moment at most for a row another connection holds, none
    // begun once a second has gone; what it could not do waits for the next
    // call. It asks and tells nothing: what the cashier is to be told (a mark
    // or receipt another till holds), the lost marks to read back and what a
    // take-over left wait for the next bookIssued(). What was booked, a line
    // each.
    QStringList bookUnattended();
    // Whether something issued still waits for the database.
    bool bookingWaits() const;
    // What waits for the database, a line each ("Invoice 12: ...").
    QStringList waitingDocuments() const;
    // Whether the invoice was issued and its booking waits.
    bool invoiceWaits(int invNo) const;
    // Books the invoices among `numbers` whose booking waits; those it
    // still waits for.
    QList<int> bookInvoices(const QList<int>& numbers);
    // The account's issued sales and refunds whose booking waits on this
    // till (on the user's cash account those this till holds), as they are
    // to be posted, less those a receipt of this till waiting to be booked
    // pays.
    QList<Payment::OpenDocument> salesWaiting(int acc);
    // What a sale or refund issued for `total` comes to as posted: in whole
    // cents, less its cash rounding, whatever the till's mode.
    double owedAsPosted(double total);
    // Prints again an issued document the cashier was told was not (or may
    // not have been) printed, an invoice as the kind it was issued as (a
    // sales mode), whatever the till's mode; one whose document cannot be
    // read now is said, with where to print it later.
    void printIssued(bool receipt, int number, int issuedAs = 0);
    // The sales mode of a posting code ("I", "Q", "RF").
    static int salesModeOf(const QString& postingCode);
    // processInvoice() of an issued invoice (includeArchive), or
    // processReceipt() of one printed again, whose document could not be read.
    static constexpr int unreadableDocument = -3;
    // Whether the answer to the invoice's mark was lost and not read back yet.
    bool issueNotKnown(int invNo) const;
    // Books what tills that ended left issued (SaleRecording::takeOverUnfinished);
    // what became of each, in a text each for the cashier. What the database
    // does not take yet waits as this till's own.
    QStringList bookTakenOver(const SaleRecording::Unfinished& left);
    // What a take-over could not take yet (SaleRecording::takeOverLeft()
    // takes it later), in a text for the cashier; empty for nothing.
    QString untakenText(const SaleRecording::Unfinished& left) const;
    // Another till took this till's lease (TillLease::renew): it goes on
    // under a new token, and what it kept waits for keepUntaken().
    void leaseTakenOver();
    // After leaseTakenOver(): the invoices this till's former tokens still
    // claim follow its current token in one guarded statement, and those
    // another till took leave its lists; what was taken and what is kept, in
    // a text for the cashier. Empty when there is nothing to follow, or while
    // the database does not take it (tried again at the next call); until
    // then bookIssued() writes nothing of the invoices it waits on.
    // onScreen is the invoice number the sale list holds (-1 for none);
    // *screen says what becomes of that sale: kept; taken by the other
    // till, or left pending on its client's account by it (the list is to
    // be cleared); or kept under a new number, as this till does not know
    // whether the other till holds that one. Any but kept is let go
    // (SaleRecording::wentElsewhere).
    enum class ScreenSale { Kept, Taken, LetGo, NumberLetGo };
    QString keepUntaken(int onScreen = -1, ScreenSale* screen = nullptr);
    // The receipt document; autoPrint false leaves out the automatic print.
    QString buildReceipt(int recNo, bool firstprint, double tender, double change,
                         bool autoPrint = true);
    // The same from the receipt's row as the till holds it.
    QString buildReceipt(const Payment::Row& row, bool firstprint, double tender, double change,
                         bool autoPrint = true);
    // Issues a receipt (a print again when not addToJournal: 0, or
    // unreadableDocument). A new one (addToJournal) is marked before it goes
    // out, then booked: its posting and the settling of `settles` among those
    // still open; 1 then. 2 when it went out and its booking waits (said;
    // bookIssued() retries it), or went out and another till books it
    // (said). 3 when it did not go out here and its number is not to be
    // given again: the answer to its mark was lost and not read back yet
    // (told; bookIssued() reads it back), or another till took over this
    // till's work (told what that till does with it). 0 when not issued:
    // its row is deleted, its number free for the next one.
    // charged: charged to the Zeruza link and marked before
    // (Payment::markIssued), counted as issued without being shown or
    // printed, and booked (1 or 2) whatever its document's build does.
    // `recorded`: its row as the till recorded it. A receipt paying an
    // invoice whose booking waits waits with it (2). Never call it inside a
    // transaction.
    int processReceipt(int recNo, bool addToJournal, double tender, double change, bool charged,
                       const QList<int>& settles = {}, const Payment::Row* recorded = nullptr);
    // A receipt this till marked, whose mark's answer was lost before
    // anything of it went out: the mark is taken back with its row as soon
    // as the database can be reached (bookIssued()), and the cashier is told
    // then that it was not issued.
    void withdrawReceipt(int recNo);
    // A receipt this till recorded or marked that went nowhere (its charge
    // refused by the peer, `refused`, or never sent): taken back in its row
    // first, then removed, now or as soon as the database allows
    // (bookIssued()). One another till holds as paid by then is told.
    void takeBackReceipt(int recNo, bool refused = false);
    // The receipts charged to the Zeruza link whose outcome is not known
    // and that no running till is charging: a manager with the right Void
    // Receipts (checked here) settles each against the peer's own record,
    // booked as paid with the invoices it pays, or removed.
    void settleCharges();

    // Voids (UtilityVoids.cpp)
    // Each asks for a reason, then re-codes the posting and records the void.
    void voidInvoice(int invNo);
    void voidReceipt(int recNo);

    // Client account documents (UtilityInterest.cpp, UtilityStatement.cpp,
    // UtilityTrails.cpp, UtilityRenewals.cpp)
    // Charges the current account's interest on arrears for the month end:
    // one Interest row and one "IA" posting, replaced by each run.
    void processInterest();
    // The current account's statement: 0 preview, 1 print, 2 e-mail; the
    // last two first flag an account past the statement limit and ask
    // whether to skip it.
    void processStatement(int autoMode);
    // The accounts that owe more than 1.00, in the order of their names.
    bool statementAccounts(QList<int>* accounts);
    // The statement of every account that owes more than 1.00.
    void mailStatements();
    void processJournalTrail();
    void processAuditTrail();
    // A notice for every reminder not yet sent that falls due within 20 days.
    void mailRenewals();

    // Cash-up and its recall (UtilityCashUp.cpp, UtilityCashUpArchive.cpp,
    // UtilityCashDate.cpp)
    // Asks the mode, shows the five documents and, when processing, posts the
    // postings it claimed and archives lines and settled journals.
    void cashUp();
    // Moves the lines of completed documents to the archive in batches of up
    // to 1000; returns the sizes of the batches moved.
    QList<int> archiveInvoiceLines();
    // Moves the posted postings of every client account whose posted balance
    // is zero to the journal archive.
    void archiveJournals();
    // Shows the five cash-up documents of a past day from its live and
    // archived rows; writes nothing but the log row and its work tables.
    void cashDate(const QDate& day);
    // Whether the logged-in user holds a right (a column of Users::rights(),
    // "CashUp", "Backup"...), read when asked: a command guarded by a right
    // checks it here when it runs, whatever its menu shows.
    bool hasRight(const QString& right);

    // Stock trace report and supplier order forms (UtilityStockDocs.cpp)
    // Asks for a range of days and shows the document of each stock trace
    // dated in it, one after another.
    void stockTraceAudit();
    // After a confirmation, shows the order form of each supplier with items
    // due for ordering; each form that goes out puts its items on order.
    void manageStockOrders();
    // Month end and date-range analysis (UtilityMonthEnd.cpp)
    // Each asks its range on the date picker, logs it and runs the worker.
    void monthEnd();
    void analysis();
    // The three period documents of the days from start to end, both
    // "yyyy-MM-dd" and included, each shown in the engine's preview in turn.
    // Writes nothing but the user's work tables, which a failed statement
    // leaves behind.
    void analysis(const QString& start, const QString& end);

    // Pole display, cash drawer and online item update (UtilityTill.cpp)
    bool hasCashDraw() const;
    // Clears the customer pole display and shows two lines of 20 characters.
    void poleDisplay(const QString& line1, const QString& line2);
    // Opens the cash drawer, or does nothing when none is configured.
    void openDrawer();
    // Posts an item's catalogue row to the shop's web host (UtilityOnline.cpp):
    // as a new item with insert, else as a changed one. Queued and sent in the
    // background; the answer is never read and a failure goes unnoticed.
    void onlineUpdate(QString code, bool insert);

    // The state the login gate, the store row and the settings set, for a
    // workstation made without them.
    void setLogin(const QString& name) { loginName = name; }
    void setActionLog(bool on) { enableActionLog = on; }
    void setTaxes(double tax1, double tax2)
    {
        TAX1 = tax1;
        TAX2 = tax2;
    }
    int getRoundingUnit() const { return Rounding; }
    void setRoundingUnit(int unit) { Rounding = unit; }
    double getDiscount(int tier, int level) const { return discMatrix[tier][level]; }
    void setDiscount(int tier, int level, double percent) { discMatrix[tier][level] = percent; }
    QString getOnlineUrl() const { return OnlineUrl; }
    void setAccountNumber(int acc) { accNo = acc; }
    void setSalesMode(int mode) { salesMode = mode; }
    // The pole display's and the cash drawer's ports; one port when they share it.
    QSerialPort* polePort() const { return ttyPole; }
    QSerialPort* drawerPort() const { return ttyDraw; }

private:
    friend class StatementDoc;

    QSerialPort* openPort(const QString& port, const QString& speedKey, const QString& dsrKey);
    void openPorts();
    // Receipts waiting for their booking (UtilityReceiptProcess.cpp).
    QStringList bookReceipts();
    // The receipts issued here whose booking waits (unbooked), booked where
    // they can be, none begun once `until` has expired: what was booked, a
    // line each. The cashier is told of those another till holds now
    // (tellNow), or at the next booking that tells.
    QStringList bookUnbookedReceipts(bool tellNow,
                                     const QDeadlineTimer& until = QDeadlineTimer::Forever);
    bool receiptsWaiting() const;
    QStringList receiptsWaitingNamed() const;
    // Whether a receipt of this till whose booking waits, or whose mark is
    // not known yet, settles the invoice.
    bool paidWhileWaiting(int invNo) const;
    QStringList takeOverReceipts(const SaleRecording::Unfinished& left);
    // What became of the receipts this till kept when another till took its
    // work over, read from their rows and told (UtilityReceiptCharges.cpp).
    void tellFormerReceipts();
    // A manager's settling whose answer was lost, read back once the
    // database allows: a row held here is booked after the sales it pays;
    // what each became is told.
    void readBackSettlings();
    // Hands a cash-up or period document to the engine and waits for its
    // preview; waitAfter sets the wait cursor again.
    void showCashUpDoc(const QString& markup, bool waitAfter);
    int Rounding = 0;
    double ArrearsInterest = 0;
    int MaxStatementDays = 0;
    double markups[3] = {0, 0, 0};
    double discMatrix[3][10] = {};
    double TAX1 = 0;
    double TAX2 = 0;
    QString loginName;
    // Wrong login codes typed in a row on this till.
    int wrongCodes = 0;
    // The cash account of the user named, read once per login.
    QString cashAccountUser;
    int cashAccount = 1;
    QString ALINE1, ALINE2, ALINE3, ALINE4, ALINE5, ALINE6, ALINE7;
    QString Tax1Name, Tax2Name;
    TaxModes TaxMode = Inclusive;
    QString InvFooter1, InvFooter2;
    QString ReceiptFooter;
    QString StatementFooter1, StatementFooter2, StatementFooter3;
    QString HandFoot;
    QString OnlineUrl;
    bool enableActionLog = false;
    int accNo = -1;
    QString HostName;
    QString MachineName;
    QString sessionToken;
    int salesMode = 0;
    DocOutput* docPrint = nullptr;
    QLocale locale;
    QString RedBg, BlueBg, DarkBlueBg;
    QSerialPort* ttyPole = nullptr;
    QSerialPort* ttyDraw = nullptr;
    OnlinePoster* onlinePoster = nullptr; // created at the first online update

public:
    // Work-table names, "temp" and "tempj" until a login names them.
    QString tempTable;
    QString tempJTable;
};
