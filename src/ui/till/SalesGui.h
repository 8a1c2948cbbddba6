/*
 * Declares a main window class that keeps its controls as raw pointer members, filled in once by
 * the constructor through private build steps. Widgets and actions are public and layouts
 * protected, so a subclass works on the form directly and not through accessors. Its behaviour is
 * supplied by overriding virtual slots. The pointers have no initial value, so none may be read
 * before the step that builds it has run. Qt's parent and child tree owns the widgets, and code
 * that uses these members must not delete them.
 */
#pragma once

#include <QMainWindow>
#include <QPixmap>

// Pointers need no more than these names. QPixmap is included in full because the pictures are
// held by value, and QMainWindow because it is the base class.
class HkButtonGroup;
class HkListView;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpacerItem;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

// The form of the till's main window: widgets, actions, menus and their
// connections. The slots are virtual; the till window overrides them, and
// those it leaves alone say so through notImpl().
class SalesGui : public QMainWindow
{
    Q_OBJECT

public:
    // A subclass constructor body runs after the whole form has been built, so it can use every
    // widget made here. A null name gives the object name "SalesGui".
    explicit SalesGui(QWidget* parent = nullptr, const char* name = nullptr,
                      Qt::WindowFlags fl = Qt::Window);
    ~SalesGui() override;

    // Header block and the item line
    QLabel* invoicedItemLabel;
    // Created as an AmountLabel but held as a QLabel, so anything that AmountLabel adds needs a
    // cast to be reached through this pointer.
    QLabel* TotalLCD;
    QLabel* logoLabel;
    // Starts disabled, which locks the account, phone, name, price and discount fields inside it
    // until the box is enabled.
    QGroupBox* GroupBox1;
    QLabel* TextLabel1;
    QLineEdit* AccEdit;
    QLabel* TextLabel5;
    QLineEdit* TelEdit;
    QLabel* textLabel4;
    QComboBox* PriceComboBox;
    QLabel* TextLabel2;
    // Editable, and typed text is not added to its entries. Code must therefore allow for a
    // current text that matches no item.
    QComboBox* NameComboBox;
    QLabel* textLabel2_2_2;
    QComboBox* discountComboBox;

    // The outer tabs, one per page of the window. tabWidget3 is a second tab widget inside the
    // first page, so the current index of one says nothing about the other.
    QTabWidget* TabWidget2;

    // Sales page
    QWidget* tab;
    // Divides the sales page between the entry tabs on the left and the sale list on the right,
    // with a handle the user can drag.
    QSplitter* splitter1;
    QTabWidget* tabWidget3;
    // The item entry page, first in tabWidget3; tab_3, the touch page, comes second.
    QWidget* tab_2;
    QGroupBox* GroupBox3;
    QLabel* TextLabel8;
    QLineEdit* SalesGuiPersonEdit;
    QLabel* TextLabel14;
    QComboBox* TypeComboBox;
    QLabel* ItemLabel;
    QComboBox* ItemComboBox;
    // The caption. codeLabel on the next line is a separate widget that shows the value, and the
    // two names differ only in case, so a slip still compiles.
    QLabel* CodeLabel;
    QLabel* codeLabel;
    QCheckBox* depositCheckBox;
    QLabel* depositLabel;
    QLabel* SNLabel;
    QLineEdit* SNEdit;
    QLabel* QuantityLabel;
    QLineEdit* QuantityEdit;
    // Shown as plain text straight after the quantity field.
    QLabel* uomLabel;
    QLabel* StockLabel;
    QLabel* stockLevelLabel;
    QLabel* LessLabel;
    QLineEdit* LessEdit;
    QLabel* TextLabel16;
    QLabel* PriceLabel;
    QLineEdit* PriceEdit;
    // Both tax boxes are created disabled; a click has no effect on them until code enables them.
    QCheckBox* tax1_tb;
    QCheckBox* tax2_tb;
    QLabel* TextLabel12;
    QLineEdit* TotalEdit;
    QTextEdit* NotesEdit;
    QPushButton* AddButton;
    QPushButton* RemoveButton;

    QWidget* tab_3;
    // Holds the 22 touch buttons under ids 0 to 21, given out by position in buildTouchPage().
    // Code that handles an id depends on that numbering, so moving a button or adding one in the
    // middle means changing both.
    HkButtonGroup* buttonGroup1;
    QToolButton* toolButton1;
    QToolButton* toolButton2;
    QToolButton* toolButton3;
    QToolButton* toolButton4;
    // Ids 4 and 5 belong to this button and toolButton22, which stand on either side of QtyLabel
    // in the top row. That is why they are declared out of number order.
    QToolButton* toolButton21;
    QLabel* QtyLabel;
    QToolButton* toolButton22;
    // First of the sixteen buttons in the lower grid, toolButton5 to toolButton20. The id is the
    // number in the name plus one, so this is id 6 and toolButton20 is id 21.
    QToolButton* toolButton5;
    QToolButton* toolButton6;
    QToolButton* toolButton7;
    QToolButton* toolButton8;
    QToolButton* toolButton9;
    QToolButton* toolButton10;
    QToolButton* toolButton11;
    QToolButton* toolButton12;
    QToolButton* toolButton13;
    QToolButton* toolButton14;
    QToolButton* toolButton15;
    QToolButton* toolButton16;
    QToolButton* toolButton17;
    QToolButton* toolButton18;
    QToolButton* toolButton19;
    QToolButton* toolButton20;

    QGroupBox* GroupBox2;
    // Four columns, sized to their contents.
    HkListView* VendListView;
    QPushButton* PushButton3;
    QPushButton* PushButton4;
    QPushButton* RefundButton;
    QPushButton* EditPushButton;
    // Shows a picture rather than text; its pixmap is set once, while the sale list is built.
    QLabel* PendingLabel;
    QPushButton* OrderButton;
    QPushButton* PushButton5;

    // Receipt page
    QWidget* tab_4;
    QFrame* Frame4;
    QLabel* TextLabel18;
    QLineEdit* CurBalEdit;
    QLabel* TextLabel19;
    QLineEdit* OutBalEdit;
    QLabel* ChangeDueLabel;
    QLineEdit* ChangeEdit;
    QCheckBox* checkBox4;
    QLabel* TextLabel17;
    QLineEdit* CashAmountEdit;
    QPushButton* pushButton32;
    QPushButton* CardAssistPushButton;
    QLineEdit* CardAmountEdit;
    QPushButton* pushButton33;
    QPushButton* ChequeAssistPushButton;
    QLineEdit* ChequeAmountEdit;
    QPushButton* pushButton34;
    QLabel* textLabel6;
    QLineEdit* CouponAmountEdit;
    QPushButton* pushButton35;
    QPushButton* EFTAssistPushButton;
    QLineEdit* EFTAmountEdit;
    QPushButton* pushButton36;
    QPushButton* BadDebtPushButton;
    QLineEdit* BadDebtAmountEdit;
    QPushButton* pushButton37;
    HkListView* PayListView;
    // Shown while the account's documents could not be read.
    QLabel* receiptNotice;
    QLabel* PayRefLabel;
    QLineEdit* PayRefEdit;
    QPushButton* bankNoteButton1;
    QPushButton* bankNoteButton2;
    QPushButton* bankNoteButton3;
    QPushButton* bankNoteButton4;
    QPushButton* bankNoteButton5;
    QPushButton* bankNoteButton6;
    QPushButton* PushButton10;
    QPushButton* pushButton23;
    QPushButton* pushButton23_2;
    QPushButton* PushButton11;

    // Documents page
    QWidget* tab_5;
    HkListView* InvoiceListView;
    HkListView* ReceiptListView;
    HkListView* QuoteListView;
    HkListView* RefundListView;
    QPushButton* PushButton17;
    QPushButton* PushButton18;
    QPushButton* PushButton17_2;
    QPushButton* pushButton22;
    QPushButton* pushButton21;
    QPushButton* pushButton28;
    QPushButton* pushButton29;
    QLabel* textLabel1_3;
    QComboBox* comboBox5;

    // Client page
    QWidget* tab_6;
    QFrame* Frame5;
    QLabel* TextLabel1_2;
    QLineEdit* SetNameEdit;
    QCheckBox* CheckBox2;
    QLabel* textLabel1_4;
    QComboBox* comboBox9;
    QLabel* TextLabel2_2;
    QLineEdit* SetEmailEdit;
    QLabel* textLabel5;
    QComboBox* comboBox20;
    QLabel* textLabel2_2;
    QComboBox* setDiscountComboBox;
    QLabel* TextLabel8_2;
    QLineEdit* SetIdEdit;
    QLabel* TextLabel10_2;
    QLineEdit* SetPhoneEdit;
    QLabel* textLabel1;
    QLineEdit* SetFaxEdit;
    QLabel* textLabel2;
    QLineEdit* SetCellEdit;
    QLabel* textLabel1_2;
    QLineEdit* SetVatEdit;
    QLabel* TextLabel6_2;
    QTextEdit* SetNotesText;
    QLabel* TextLabel7_2;
    QTextEdit* SetPostalText;
    QLabel* TextLabel9_2;
    QTextEdit* SetShippingText;
    QPushButton* PushButton1_2;
    QPushButton* PushButton2_2;

    // Menus
    QMenuBar* menubar;
    QMenu* fileMenu;
    QMenu* popupMenu_2;
    QMenu* popupMenu_6;
    QMenu* editMenu;
    QMenu* popupMenu_22;
    QMenu* popupMenu_25;
    QMenu* View;
    QMenu* popupMenu_42;
    QMenu* helpMenu;

    // Actions and action groups, in the order they are made
    QAction* fileExitAction;
    QAction* helpContentsAction;
    QAction* helpAboutAction;
    QAction* viewStatementAction;
    QAction* viewJournalAction;
    QAction* viewAuditAction;
    QActionGroup* fileMailActionGroup;
    QAction* fileMailStatementsAction;
    QAction* fileMailEmailAction;
    QActionGroup* fileAdminActionGroup;
    QAction* fileBackupAction;
    QAction* fileCashUpAction;
    QAction* fileMonthEndAction;
    QAction* fileReceiveStockAction;
    QAction* editPreferencesAction;
    QActionGroup* editManageActionGroup;
    QAction* editInventoryAction;
    QActionGroup* ViewReportsActionGroup;
    QAction* viewReportsInventoryAction;
    QAction* viewReportsNewClientsAction;
    QAction* viewReportsClientPurchasesAction;
    QAction* viewReportsClientExpenditureAction;
    QAction* viewReportsClientDebtAction;
    QAction* ViewReportsGroupCommisonsAction;
    QAction* ViewReportsGroupRecieved_Stock_AuditAction;
    QAction* ViewReportsGroupSP_PerformanceAction;
    QActionGroup* editClientActionGroup;
    QAction* editClientPurgeAction;
    QAction* editClientMergeAction;
    QAction* fileLogoutAction;
    QAction* editSerialSearchAction;
    QAction* editFindAction;
    QAction* editClearAllAction;
    QAction* ViewReportsGroupStock_LevelsAction;
    QAction* editManageGroupOrdersAction;
    QAction* editManageGroupSuppliersAction;
    QAction* ViewReportsGroupActionsAction;
    QAction* fileAdminGroupCash_DateAction;
    QAction* editManageGroupDepartmentsAction;
    QAction* fileAdminGroupReset_SequenceAction;
    QAction* ViewReportsGroupPerformance_AnalysisAction;
    QAction* ViewReportsGroupPrice_ListAction;
    QAction* ViewReportsGroupAll_clientsAction;
    QActionGroup* FKeyActionGroup;
    QAction* F1Action;
    QAction* F2Action;
    QAction* F3Action;
    QAction* F9Action;
    QAction* F10Action;
    QAction* F11Action;
    QAction* F12Action;
    QAction* editSearch_via_Invoice_Action;
    QAction* ViewReportsGroupOutstanding_InvoicesAction;
    QAction* ViewReportsGroupReturnablesAction;
    QAction* editReturnsAction;
    QAction* fileMailGroupRenewalsAction;
    QAction* editManageGroupCompositionsAction;
    QAction* ViewReportsGroupDaily_Stock_SalesAction;
    QAction* ViewReportsGroupPayments_by_DepartmentAction;
    QAction* editSearch_for_QuoteAction;
    QAction* editManageGroupLabelsAction;
    QAction* ViewReportsGroupVoided_documentsAction;
    QAction* viewOpen_InvoicesAction;

public slots:
    virtual void orderInvoice();
    // Takes the page itself, while QTabWidget's currentChanged signal carries an index. The two
    // cannot be joined directly: the index has to be turned into a page first, for instance with
    // widget().
    virtual void tabChanged(QWidget* page);
    // The version in Sales returns at once, without logging, if the user lacks the Departments
    // right. After the editor closes it also clears the catalogue editor, if there is one, because
    // department names may have changed.
    virtual void manageDepartments();
    virtual void allClientsReport();
    virtual void returnablesReport();
    virtual void editReturns();
    virtual void departmentPaysReport();
    // The version in Sales keeps reopening the same dialog for as long as it is accepted, so one
    // call can cover many labels and returns only when the dialog is closed.
    virtual void manageLabels();
    virtual void cashPad();
    virtual void cardPad();
    virtual void chequePad();
    virtual void couponPad();
    virtual void eftPad();
    virtual void badDebtPad();
    // Takes a page where the signal gives an index, like tabChanged(). The name lacks the on_
    // prefix, so Qt's connection by name does not pick it up.
    virtual void tabWidget3_currentChanged(QWidget* page);

protected slots:
    // The constructor calls this while only the base part of the object exists, so an override
    // takes effect on later calls only.
    virtual void languageChange();
    virtual void categoryChanged(int index);
    virtual void preferences();
    virtual void serialSearch();
    virtual void logout();
    virtual void merchandiseReport();
    virtual void newClientsReport();
    virtual void clientPurchasesReport();
    virtual void clientExpenditureReport();
    virtual void clientDebtReport();
    virtual void editInventory();
    virtual void cashUp();
    virtual void monthEnd();
    virtual void receiveStock();
    virtual void mailStatements();
    virtual void emailRun();
    virtual void auditTrail();
    virtual void journalTrail();
    virtual void viewStatement();
    virtual void helpAbout();
    virtual void helpContents();
    virtual void purgeClient();
    virtual void mergeClient();
    virtual void backup();
    virtual void clearInvoice();
    virtual void clear();
    virtual void quoteInvoice();
    virtual void processInvoice();
    virtual void newAccount();
    virtual void updateAccount();
    virtual void itemSelected(const QString& text);
    virtual void clientSearch();
    // Overloaded with a version that takes a position. Connecting by member pointer needs
    // qOverload to pick one, and a subclass that declares just one of them hides the other from
    // calls made through its own type.
    virtual void clientDetails();
    virtual void clientDetails(int pos);
    virtual void vendItemChanged(const QString& text);
    virtual void vendTaxChanged();
    virtual void vendAddItem();
    virtual void vendRemoveItem();
    // Also exists without an argument, further down. The same care applies as for clientDetails()
    // when connecting or overriding it.
    virtual void amountTenderedChanged(const QString& text);
    virtual void refreshReceipt();
    virtual void processReceipt();
    virtual void showPastReceipt();
    virtual void showPastInvoice();
    virtual void showPastQuote();
    virtual void commissionReport();
    virtual void stockLevelReport();
    virtual void stockTraceAudit();
    virtual void manageStockOrders();
    virtual void manageSuppliers();
    virtual void editInvoice();
    virtual void actionReport();
    virtual void find();
    virtual void fastCash1();
    virtual void fastCash2();
    virtual void fastCash3();
    virtual void fastCash4();
    virtual void fastCash5();
    virtual void fastCash6();
    virtual void refundInvoice();
    virtual void showPastRefund();
    virtual void SpPerformanceReport();
    virtual void pullQuote();
    virtual void historyPeriod(int period);
    virtual void cashDate();
    virtual void payInvChanged();
    virtual void cashDrawer();
    virtual void touchButton(int id);
    virtual void cardAssist();
    virtual void chequeAssist();
    virtual void eftAssist();
    virtual void badDebtAssist();
    virtual void amountTenderedChanged();
    virtual void analysisReport();
    virtual void resetSequence();
    virtual void priceList();
    virtual void F1();
    virtual void F2();
    virtual void F3();
    virtual void F9();
    virtual void F10();
    virtual void F11();
    virtual void F12();
    virtual void invoiceSearch();
    virtual void outstandingInvoices();
    virtual void voidInvoice();
    virtual void voidReceipt();
    virtual void renewals();
    virtual void vendPriceTierChanged(int tier);
    // The version in Sales logs the action, runs the editor until it closes and then redraws the
    // touch page. Unlike manageDepartments() it leaves the catalogue editor alone.
    virtual void manageCompositions();
    virtual void depositToggle();
    virtual void dailySalesReport();
    virtual void quoteSearch();
    virtual void voidsReport();
    virtual void viewOpenInvoices();

private slots:
    // Private and virtual: a subclass may override this but cannot call it, so the notice has to
    // be raised from within this class.
    virtual void notImpl(QString text);
    virtual void snapScanPayment();

protected:
    // Layouts and spacers, named after the layout that holds them
    QGridLayout* SalesGuiLayout;
    // Nested in row 0 of SalesGuiLayout. It holds the logo, the client box and the total.
    QGridLayout* layout16;
    QGridLayout* GroupBox1Layout;
    // A spacer is a layout item and not a QObject. The layout it was added to owns it and deletes
    // it, so it has no parent and must not be deleted separately.
    QSpacerItem* GroupBox1LayoutSpacer;
    QHBoxLayout* layout13;
    QHBoxLayout* layout22_2;
    QGridLayout* tabLayout;
    QGridLayout* tabLayout_2;
    QVBoxLayout* layout8;
    // The three spacers of layout8 stretch equally, which keeps the add and remove buttons evenly
    // spread.
    QSpacerItem* layout8Spacer1;
    QSpacerItem* layout8Spacer2;
    QSpacerItem* layout8Spacer3;
    QGridLayout* GroupBox3Layout;
    QGridLayout* tabLayout_3;
    // Seven columns wide. The top row uses them one by one, and each lower row as one single
    // column followed by three pairs.
    QGridLayout* buttonGroup1Layout;
    QGridLayout* GroupBox2Layout;
    QVBoxLayout* layout17;
    QSpacerItem* layout17Spacer;
    QHBoxLayout* tabLayout_4;
    QVBoxLayout* layout16_2;
    QSpacerItem* layout16_2Spacer1;
    QSpacerItem* layout16_2Spacer2;
    QGridLayout* Frame4Layout;
    QSpacerItem* Frame4LayoutSpacer1;
    QSpacerItem* Frame4LayoutSpacer2;
    QGridLayout* layout11;
    QSpacerItem* layout11Spacer;
    QGridLayout* layout32;
    QHBoxLayout* layout12;
    QHBoxLayout* layout7;
    QSpacerItem* layout7Spacer1;
    QSpacerItem* layout7Spacer2;
    QGridLayout* tabLayout_5;
    QVBoxLayout* layout12_2;
    QSpacerItem* layout12_2Spacer;
    QHBoxLayout* tabLayout_6;
    QVBoxLayout* Layout13;
    QSpacerItem* Layout13Spacer;
    QGridLayout* Frame5Layout;
    QHBoxLayout* layout16_3;
    QHBoxLayout* layout38;
    QHBoxLayout* layout22;
    QGridLayout* layout7_2;

    // Built-in pictures: window icon, logo, the two arrows, the pending
    // mark and the keypad.
    QPixmap image0;
    // All six pictures are filled by loadImages() at the start of construction. Labels and buttons
    // keep their own copies, so assigning a new picture here later does not change what is already
    // on screen.
    QPixmap image1;
    QPixmap image2;
    QPixmap image3;
    QPixmap image4;
    QPixmap image5;

private:
    // Construction, by concern (SalesGui.cpp, SalesGuiPages.cpp, SalesGuiActions.cpp)
    void loadImages();
    // Needs SalesGuiLayout to exist, as it places the header block in row 0 and the item line in
    // row 1; central becomes the parent of the widgets.
    void buildHeader(QWidget* central);
    // Needs TabWidget2. It makes the splitter and the inner tabs, then calls the next three steps
    // in the order declared; none of them works on its own before that.
    void buildSalesPage();
    void buildItemPage();
    // Runs after buildItemPage(), which makes the touch page the second inner tab; swapping the
    // calls would swap the tab indexes.
    void buildTouchPage();
    void buildSaleList();
    void buildReceiptPage();
    void buildDocumentsPage();
    void buildClientPage();
    // Runs once all pages are built and before languageChange(), so the actions exist by the time
    // texts are set.
    void buildActions();
    void buildMenus();
    void makeConnections();
    void makeTabOrder();
    void setBuddies();
    // The texts of the actions and menus (SalesGuiActions.cpp)
    void actionTexts();
};
