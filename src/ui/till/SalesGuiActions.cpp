/*
 * Creates the commands of the sales window, lays them out in menus, gives them their texts and
 * keys, and wires them and the page widgets to the window's slots. The state they share is the set
 * of member pointers: buildActions fills those of the actions, buildMenus puts these into new
 * menus, and actionTexts then writes on both, so the three must run in that order. makeConnections
 * needs the actions and the widgets of the pages, while makeTabOrder and setBuddies need just the
 * widgets. From then on control runs from a Qt signal straight to a slot. Rights act through the
 * action groups, since a disabled group disables its members.
 */
#include "SalesGui.h"

#include "HkButtonGroup.h"
#include "HkListView.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// The parent does two jobs. It owns the action and deletes it, and if it is a QActionGroup, Qt
// also enters the action into that group. Passing the group instead of the window is therefore all
// it takes to make an action follow the group's switch. The action has no text yet; actionTexts
// supplies it.
QAction* action(QObject* parent, const char* name)
{
    auto* a = new QAction(parent);
    // The object name matches the member's name throughout buildActions. Lookups by name, such as
    // findChild, depend on this string and the compiler does not check it, so rename both
    // together.
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The group is owned by its parent and in turn owns the actions created with it as parent. It is
// invisible: it adds no menu and no separator, and where an entry appears is decided in buildMenus
// alone.
QActionGroup* group(QObject* parent, const char* name)
{
    auto* g = new QActionGroup(parent);
    g->setObjectName(QString::fromLatin1(name));
    // Plain commands: a group only enables and disables its members together.
    g->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    return g;
}

} // namespace

// Run this once, before the other methods that use the actions. A second call would overwrite the
// member pointers while the window still owned the first set. The order of creation has no effect
// on the order in the menus, but a group has to exist before the actions that take it as parent.
void SalesGui::buildActions()
{
    fileExitAction = action(this, "fileExitAction");
    helpContentsAction = action(this, "helpContentsAction");
    helpAboutAction = action(this, "helpAboutAction");
    viewStatementAction = action(this, "viewStatementAction");
    viewJournalAction = action(this, "viewJournalAction");
    viewAuditAction = action(this, "viewAuditAction");
    // The group is created first because the next two lines hand it over as parent. With
    // fileMailActionGroup disabled, fileMailStatementsAction and fileMailEmailAction are disabled
    // with it, in the menu and for any shortcut.
    fileMailActionGroup = group(this, "fileMailActionGroup");
    fileMailStatementsAction = action(fileMailActionGroup, "fileMailStatementsAction");
    fileMailEmailAction = action(fileMailActionGroup, "fileMailEmailAction");
    fileAdminActionGroup = group(this, "fileAdminActionGroup");
    fileBackupAction = action(fileAdminActionGroup, "fileBackupAction");
    fileCashUpAction = action(fileAdminActionGroup, "fileCashUpAction");
    fileMonthEndAction = action(fileAdminActionGroup, "fileMonthEndAction");
    fileReceiveStockAction = action(fileAdminActionGroup, "fileReceiveStockAction");
    editPreferencesAction = action(this, "editPreferencesAction");
    editManageActionGroup = group(this, "editManageActionGroup");
    editInventoryAction = action(editManageActionGroup, "editInventoryAction");
    // This group gets its members in two ways: the actions below join by having it as parent, and
    // the loop near the end of the method adds others that belong to the window. A new report
    // needs one of the two, or it will not follow the group.
    ViewReportsActionGroup = group(this, "ViewReportsActionGroup");
    viewReportsInventoryAction = action(ViewReportsActionGroup, "viewReportsInventoryAction");
    viewReportsNewClientsAction = action(ViewReportsActionGroup, "viewReportsNewClientsAction");
    viewReportsClientPurchasesAction =
        action(ViewReportsActionGroup, "viewReportsClientPurchasesAction");
    viewReportsClientExpenditureAction =
        action(ViewReportsActionGroup, "viewReportsClientExpenditureAction");
    viewReportsClientDebtAction = action(ViewReportsActionGroup, "viewReportsClientDebtAction");
    ViewReportsGroupCommisonsAction =
        action(ViewReportsActionGroup, "ViewReportsGroupCommisonsAction");
    ViewReportsGroupRecieved_Stock_AuditAction =
        action(ViewReportsActionGroup, "ViewReportsGroupRecieved_Stock_AuditAction");
    ViewReportsGroupSP_PerformanceAction =
        action(ViewReportsActionGroup, "ViewReportsGroupSP_PerformanceAction");
    editClientActionGroup = group(this, "editClientActionGroup");
    editClientPurgeAction = action(editClientActionGroup, "editClientPurgeAction");
    editClientMergeAction = action(editClientActionGroup, "editClientMergeAction");
    fileLogoutAction = action(this, "fileLogoutAction");
    editSerialSearchAction = action(this, "editSerialSearchAction");
    editFindAction = action(this, "editFindAction");
    editClearAllAction = action(this, "editClearAllAction");
    // From here on most actions have the window as parent, so they start outside any group. For
    // the reports among them the later addAction call changes the membership but not the parent:
    // ViewReportsGroupStock_LevelsAction, for example, follows ViewReportsActionGroup and is still
    // deleted by the window.
    ViewReportsGroupStock_LevelsAction = action(this, "ViewReportsGroupStock_LevelsAction");
    editManageGroupOrdersAction = action(this, "editManageGroupOrdersAction");
    editManageGroupSuppliersAction = action(this, "editManageGroupSuppliersAction");
    ViewReportsGroupActionsAction = action(this, "ViewReportsGroupActionsAction");
    fileAdminGroupCash_DateAction = action(this, "fileAdminGroupCash_DateAction");
    editManageGroupDepartmentsAction = action(this, "editManageGroupDepartmentsAction");
    fileAdminGroupReset_SequenceAction = action(this, "fileAdminGroupReset_SequenceAction");
    ViewReportsGroupPerformance_AnalysisAction =
        action(this, "ViewReportsGroupPerformance_AnalysisAction");
    ViewReportsGroupPrice_ListAction = action(this, "ViewReportsGroupPrice_ListAction");
    ViewReportsGroupAll_clientsAction = action(this, "ViewReportsGroupAll_clientsAction");
    // The group also serves as the list of function keys: the addActions call below takes its
    // members from actions(). A further key created with this parent is thus attached to the
    // window without another line there, but it still needs its key in actionTexts and its slot in
    // makeConnections.
    FKeyActionGroup = group(this, "FKeyActionGroup");
    F1Action = action(FKeyActionGroup, "F1Action");
    F2Action = action(FKeyActionGroup, "F2Action");
    F3Action = action(FKeyActionGroup, "F3Action");
    F9Action = action(FKeyActionGroup, "F9Action");
    F10Action = action(FKeyActionGroup, "F10Action");
    F11Action = action(FKeyActionGroup, "F11Action");
    F12Action = action(FKeyActionGroup, "F12Action");
    editSearch_via_Invoice_Action = action(this, "editSearch_via_Invoice_Action");
    ViewReportsGroupOutstanding_InvoicesAction =
        action(this, "ViewReportsGroupOutstanding_InvoicesAction");
    ViewReportsGroupReturnablesAction = action(this, "ViewReportsGroupReturnablesAction");
    editReturnsAction = action(this, "editReturnsAction");
    fileMailGroupRenewalsAction = action(this, "fileMailGroupRenewalsAction");
    editManageGroupCompositionsAction = action(this, "editManageGroupCompositionsAction");
    editManageGroupCompositionsAction->setEnabled(true);
    ViewReportsGroupDaily_Stock_SalesAction =
        action(this, "ViewReportsGroupDaily_Stock_SalesAction");
    ViewReportsGroupPayments_by_DepartmentAction =
        action(this, "ViewReportsGroupPayments_by_DepartmentAction");
    editSearch_for_QuoteAction = action(this, "editSearch_for_QuoteAction");
    editManageGroupLabelsAction = action(this, "editManageGroupLabelsAction");
    ViewReportsGroupVoided_documentsAction = action(this, "ViewReportsGroupVoided_documentsAction");
    viewOpen_InvoicesAction = action(this, "viewOpen_InvoicesAction");
    // The Reports right guards every report entry but the action log, which
    // has a right of its own.
    for (QAction* report :
         {ViewReportsGroupStock_LevelsAction, ViewReportsGroupPerformance_AnalysisAction,
          ViewReportsGroupPrice_ListAction, ViewReportsGroupAll_clientsAction,
          ViewReportsGroupOutstanding_InvoicesAction, ViewReportsGroupReturnablesAction,
          ViewReportsGroupDaily_Stock_SalesAction, ViewReportsGroupPayments_by_DepartmentAction,
          ViewReportsGroupVoided_documentsAction})
        ViewReportsActionGroup->addAction(report);

    // The function keys sit in no menu: the window itself carries them.
    addActions(FKeyActionGroup->actions());
    // F12 is also shown on the invoice search entry of the Edit menu. One key
    // bound to two actions fires neither, so the entry's key only acts while
    // the entry's own widget has the focus; F12Action takes the key.
    editSearch_via_Invoice_Action->setShortcutContext(Qt::WidgetShortcut);
}

// Needs the actions from buildActions, because the menus store pointers to them and show the same
// objects. A change of text or enabled state later on therefore reaches the menu by itself. The
// menus have no titles until actionTexts has run.
void SalesGui::buildMenus()
{
    // On a QMainWindow, menuBar() creates the bar on first use and returns the same one
    // afterwards, so the window owns it.
    menubar = menuBar();
    menubar->setObjectName(QStringLiteral("menubar"));

    // Each menu gets the window as parent because addMenu does not take ownership; without a
    // parent nothing would delete it.
    fileMenu = new QMenu(this);
    // A QMenu hides separators at its beginning or end by default, so this one takes no visible
    // space while it is the first entry.
    fileMenu->addSeparator();
    popupMenu_2 = new QMenu(this);
    // The order in the list is the order on screen. Being listed here does not put an action into
    // a group: fileMailGroupRenewalsAction stands beside the two members of fileMailActionGroup
    // but has the window as parent.
    popupMenu_2->addActions(
        {fileMailStatementsAction, fileMailEmailAction, fileMailGroupRenewalsAction});
    fileMenu->addMenu(popupMenu_2);
    popupMenu_6 = new QMenu(this);
    popupMenu_6->addActions({fileBackupAction, fileCashUpAction, fileMonthEndAction,
                             fileReceiveStockAction, fileAdminGroupCash_DateAction,
                             fileAdminGroupReset_SequenceAction});
    fileMenu->addMenu(popupMenu_6);
    fileMenu->addSeparator();
    fileMenu->addAction(fileLogoutAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileExitAction);
    menubar->addMenu(fileMenu);

    editMenu = new QMenu(this);
    // The invoice search entry shows F12 beside its text, though pressing the key normally goes to
    // F12Action, because of the shortcut context set in buildActions.
    editMenu->addActions({editFindAction, editSerialSearchAction, editSearch_via_Invoice_Action,
                          editSearch_for_QuoteAction});
    editMenu->addSeparator();
    popupMenu_22 = new QMenu(this);
    popupMenu_22->addActions({editClientPurgeAction, editClientMergeAction});
    editMenu->addMenu(popupMenu_22);
    popupMenu_25 = new QMenu(this);
    popupMenu_25->addActions({editManageGroupDepartmentsAction, editInventoryAction,
                              editManageGroupCompositionsAction, editManageGroupOrdersAction,
                              editManageGroupSuppliersAction, editManageGroupLabelsAction});
    editMenu->addMenu(popupMenu_25);
    editMenu->addSeparator();
    editMenu->addAction(editClearAllAction);
    editMenu->addSeparator();
    editMenu->addActions({editPreferencesAction, editReturnsAction});
    menubar->addMenu(editMenu);

    View = new QMenu(this);
    View->addActions(
        {viewOpen_InvoicesAction, viewStatementAction, viewJournalAction, viewAuditAction});
    View->addSeparator();
    popupMenu_42 = new QMenu(this);
    // Disabling ViewReportsActionGroup greys the entries but leaves the submenu itself open to
    // use. Of the entries listed here, ViewReportsGroupActionsAction is the one outside the group,
    // so it stays reachable when the other reports are switched off.
    popupMenu_42->addActions(
        {ViewReportsGroupOutstanding_InvoicesAction, viewReportsInventoryAction,
         viewReportsNewClientsAction, viewReportsClientPurchasesAction,
         viewReportsClientExpenditureAction, viewReportsClientDebtAction,
         ViewReportsGroupCommisonsAction, ViewReportsGroupStock_LevelsAction,
         ViewReportsGroupRecieved_Stock_AuditAction, ViewReportsGroupActionsAction,
         ViewReportsGroupSP_PerformanceAction, ViewReportsGroupPerformance_AnalysisAction,
         ViewReportsGroupPrice_ListAction, ViewReportsGroupAll_clientsAction,
         ViewReportsGroupReturnablesAction, ViewReportsGroupDaily_Stock_SalesAction,
         ViewReportsGroupPayments_by_DepartmentAction, ViewReportsGroupVoided_documentsAction});
    View->addMenu(popupMenu_42);
    menubar->addMenu(View);

    helpMenu = new QMenu(this);
    helpMenu->addAction(helpContentsAction);
    helpMenu->addSeparator();
    helpMenu->addAction(helpAboutAction);
    menubar->addMenu(helpMenu);
}

// Creates nothing and just overwrites texts and keys, so it can be run again, for instance after a
// change of language. It must follow both buildActions and buildMenus, since it writes through the
// pointers of both.
void SalesGui::actionTexts()
{
    // The ampersand marks the letter that picks the entry while its menu is open, here x. The icon
    // text is the short form without marker or dots, which tool buttons use.
    fileExitAction->setText(tr("E&xit"));
    fileExitAction->setIconText(tr("Exit"));
    helpContentsAction->setText(tr("&Contents..."));
    helpContentsAction->setIconText(tr("Contents"));
    helpAboutAction->setText(tr("&About..."));
    helpAboutAction->setIconText(tr("About"));
    viewStatementAction->setText(tr("&Statement"));
    viewJournalAction->setText(tr("&Journal"));
    viewAuditAction->setText(tr("&Audit"));
    fileMailStatementsAction->setText(tr("&Statements"));
    fileMailEmailAction->setText(tr("&Email"));
    fileBackupAction->setText(tr("&Backup"));
    fileCashUpAction->setText(tr("&Cash Up"));
    fileMonthEndAction->setText(tr("&Month End"));
    fileReceiveStockAction->setText(tr("&Receive Stock"));
    editPreferencesAction->setText(tr("&Preferences ..."));
    editInventoryAction->setText(tr("&Inventory"));
    viewReportsInventoryAction->setText(tr("&Inventory Performance"));
    viewReportsNewClientsAction->setText(tr("&New Clients"));
    viewReportsClientPurchasesAction->setText(tr("Client &Purchases"));
    viewReportsClientExpenditureAction->setText(tr("Client &Expenditure"));
    viewReportsClientDebtAction->setText(tr("Client &Debt"));
    ViewReportsGroupCommisonsAction->setText(tr("&Commissions"));
    ViewReportsGroupRecieved_Stock_AuditAction->setText(tr("&Received Stock Audit"));
    ViewReportsGroupSP_PerformanceAction->setText(tr("S/P Performance"));
    editClientPurgeAction->setText(tr("&Purge"));
    editClientMergeAction->setText(tr("&Merge"));
    fileLogoutAction->setText(tr("&Logout"));
    editSerialSearchAction->setText(tr("&Search on S/N .."));
    editFindAction->setText(tr("&Find"));
    // The key passes through tr() as well, so a translation can choose a different one. It has to
    // be something QKeySequence can parse.
    editFindAction->setShortcut(QKeySequence(tr("Ctrl+F")));
    // The marker sits on the l because C is taken in the same menu by the Clients submenu. Letters
    // need to differ just within one menu: S serves both the serial search under Edit and
    // Suppliers in the Manage submenu.
    editClearAllAction->setText(tr("C&lear All"));
    editClearAllAction->setShortcut(QKeySequence(tr("Ctrl+L")));
    ViewReportsGroupStock_LevelsAction->setText(tr("Stock &Levels"));
    editManageGroupOrdersAction->setText(tr("&Orders"));
    editManageGroupSuppliersAction->setText(tr("&Suppliers"));
    ViewReportsGroupActionsAction->setText(tr("&Actions"));
    fileAdminGroupCash_DateAction->setText(tr("Cash &Date"));
    editManageGroupDepartmentsAction->setText(tr("&Departments"));
    fileAdminGroupReset_SequenceAction->setText(tr("Reset Sequence"));
    // P and A already belong to Client Purchases and Actions in the Reports submenu, so this entry
    // uses y. Check the other entries of that submenu before giving a new one a letter.
    ViewReportsGroupPerformance_AnalysisAction->setText(tr("Performance Anal&ysis"));
    ViewReportsGroupPrice_ListAction->setText(tr("Price List"));
    ViewReportsGroupAll_clientsAction->setText(tr("All clients"));
    // The array copies the pointers as they are now, which is one more reason why buildActions has
    // to come first. The seven actions get the same text here and are told apart by their keys.
    const std::pair<QAction*, const char*> keys[] = {
        {F1Action, "F1"},   {F2Action, "F2"},   {F3Action, "F3"},  {F9Action, "F9"},
        {F10Action, "F10"}, {F11Action, "F11"}, {F12Action, "F12"}};
    for (const auto& [a, key] : keys) {
        a->setText(tr("Action"));
        a->setShortcut(QKeySequence(tr(key)));
    }
    editSearch_via_Invoice_Action->setText(tr("Search for Invoice #"));
    // This is the same source text as the key of F12Action, so a translation changes both together
    // and the menu goes on showing the right key. The shortcut context is a separate property and
    // is not reset by this call.
    editSearch_via_Invoice_Action->setShortcut(QKeySequence(tr("F12")));
    ViewReportsGroupOutstanding_InvoicesAction->setText(tr("&Outstanding Invoices"));
    ViewReportsGroupReturnablesAction->setText(tr("Returnables"));
    editReturnsAction->setText(tr("Returns"));
    fileMailGroupRenewalsAction->setText(tr("Renewals"));
    editManageGroupCompositionsAction->setText(tr("&Compositions"));
    ViewReportsGroupDaily_Stock_SalesAction->setText(tr("Daily Stock Sales"));
    ViewReportsGroupPayments_by_DepartmentAction->setText(tr("Payments by Department"));
    editSearch_for_QuoteAction->setText(tr("Search for Quote #"));
    editManageGroupLabelsAction->setText(tr("&Labels"));
    ViewReportsGroupVoided_documentsAction->setText(tr("&Voided documents"));
    viewOpen_InvoicesAction->setText(tr("Open Invoices"));

    // Setting a title after the menu has been attached is fine: the title is the text of the
    // menu's own action, and that action is what the menu bar or the parent menu displays.
    fileMenu->setTitle(tr("&File"));
    popupMenu_2->setTitle(tr("&Mail"));
    popupMenu_6->setTitle(tr("&Admin"));
    editMenu->setTitle(tr("&Edit"));
    popupMenu_22->setTitle(tr("&Clients"));
    popupMenu_25->setTitle(tr("&Manage"));
    View->setTitle(tr("&View"));
    popupMenu_42->setTitle(tr("&Reports"));
    helpMenu->setTitle(tr("&Help"));
}

// Run this once, after the actions and the page widgets exist. These connections are not marked as
// unique, so a second call would make each signal run its slot twice: one click on AddButton would
// call vendAddItem two times.
void SalesGui::makeConnections()
{
    // The declared slot type, a member taking nothing and returning void, also selects the right
    // overload where a name has several. A slot with parameters or another return type does not
    // fit the table and needs its own connect, as the exit action does below.
    const std::pair<QAction*, void (SalesGui::*)()> actions[] = {
        {helpContentsAction, &SalesGui::helpContents},
        {helpAboutAction, &SalesGui::helpAbout},
        {viewStatementAction, &SalesGui::viewStatement},
        {viewJournalAction, &SalesGui::journalTrail},
        {viewAuditAction, &SalesGui::auditTrail},
        {fileMailStatementsAction, &SalesGui::mailStatements},
        {fileMailEmailAction, &SalesGui::emailRun},
        {fileBackupAction, &SalesGui::backup},
        {fileCashUpAction, &SalesGui::cashUp},
        {fileMonthEndAction, &SalesGui::monthEnd},
        {fileReceiveStockAction, &SalesGui::receiveStock},
        {editPreferencesAction, &SalesGui::preferences},
        {editInventoryAction, &SalesGui::editInventory},
        {viewReportsInventoryAction, &SalesGui::merchandiseReport},
        {viewReportsNewClientsAction, &SalesGui::newClientsReport},
        {viewReportsClientPurchasesAction, &SalesGui::clientPurchasesReport},
        {viewReportsClientExpenditureAction, &SalesGui::clientExpenditureReport},
        {viewReportsClientDebtAction, &SalesGui::clientDebtReport},
        {ViewReportsGroupCommisonsAction, &SalesGui::commissionReport},
        {ViewReportsGroupRecieved_Stock_AuditAction, &SalesGui::stockTraceAudit},
        {ViewReportsGroupSP_PerformanceAction, &SalesGui::SpPerformanceReport},
        {editClientPurgeAction, &SalesGui::purgeClient},
        {editClientMergeAction, &SalesGui::mergeClient},
        {fileLogoutAction, &SalesGui::logout},
        {editSerialSearchAction, &SalesGui::serialSearch},
        {editFindAction, &SalesGui::find},
        {editClearAllAction, &SalesGui::clear},
        {ViewReportsGroupStock_LevelsAction, &SalesGui::stockLevelReport},
        {editManageGroupOrdersAction, &SalesGui::manageStockOrders},
        {editManageGroupSuppliersAction, &SalesGui::manageSuppliers},
        {ViewReportsGroupActionsAction, &SalesGui::actionReport},
        {fileAdminGroupCash_DateAction, &SalesGui::cashDate},
        {editManageGroupDepartmentsAction, &SalesGui::manageDepartments},
        {fileAdminGroupReset_SequenceAction, &SalesGui::resetSequence},
        {ViewReportsGroupPerformance_AnalysisAction, &SalesGui::analysisReport},
        {ViewReportsGroupPrice_ListAction, &SalesGui::priceList},
        {ViewReportsGroupAll_clientsAction, &SalesGui::allClientsReport},
        {F1Action, &SalesGui::F1},
        {F2Action, &SalesGui::F2},
        {F3Action, &SalesGui::F3},
        {F9Action, &SalesGui::F9},
        {F10Action, &SalesGui::F10},
        {F11Action, &SalesGui::F11},
        {F12Action, &SalesGui::F12},
        {editSearch_via_Invoice_Action, &SalesGui::invoiceSearch},
        {ViewReportsGroupOutstanding_InvoicesAction, &SalesGui::outstandingInvoices},
        {ViewReportsGroupReturnablesAction, &SalesGui::returnablesReport},
        {editReturnsAction, &SalesGui::editReturns},
        {fileMailGroupRenewalsAction, &SalesGui::renewals},
        {editManageGroupCompositionsAction, &SalesGui::manageCompositions},
        {ViewReportsGroupDaily_Stock_SalesAction, &SalesGui::dailySalesReport},
        {ViewReportsGroupPayments_by_DepartmentAction, &SalesGui::departmentPaysReport},
        {editSearch_for_QuoteAction, &SalesGui::quoteSearch},
        {editManageGroupLabelsAction, &SalesGui::manageLabels},
        {ViewReportsGroupVoided_documentsAction, &SalesGui::voidsReport},
        {viewOpen_InvoicesAction, &SalesGui::viewOpenInvoices},
    };
    // Exit goes through the window's close, and so through its closing question.
    connect(fileExitAction, &QAction::triggered, this, &QWidget::close);
    // triggered carries a checked flag, which Qt drops because the slots take no argument. A
    // disabled action cannot be chosen from the menu or by its key, so the group switches take
    // effect here without a test in this loop.
    for (const auto& [a, slot] : actions)
        connect(a, &QAction::triggered, this, slot);

    using S = SalesGui;
    // clientDetails and amountTenderedChanged are overloaded, and connect cannot deduce which
    // version is meant from the bare name. These two constants fix the choice for the lines that
    // use them.
    const auto noArgs = qOverload<>(&S::clientDetails);
    const auto byText = qOverload<const QString&>(&S::amountTenderedChanged);

    // Client box
    connect(AccEdit, &QLineEdit::returnPressed, this, &S::clientSearch);
    connect(TelEdit, &QLineEdit::returnPressed, this, &S::clientSearch);
    // textActivated fires when the user picks an entry, not when code changes the current one, so
    // filling the box does not call the slot. The text is dropped here because the chosen overload
    // takes none.
    connect(NameComboBox, &QComboBox::textActivated, this, noArgs);
    // highlighted fires while the user moves through the open list, before anything is chosen. The
    // int overload receives the index of that entry, so it can run many times for one choice.
    connect(NameComboBox, &QComboBox::highlighted, this, qOverload<int>(&S::clientDetails));
    connect(PriceComboBox, &QComboBox::activated, this, &S::vendPriceTierChanged);
    // Tab widgets
    connect(TabWidget2, &QTabWidget::currentChanged, this,
            [this](int index) { tabChanged(TabWidget2->widget(index)); });
    // Qt reports a tab change by index but the slot wants the page, so the lambda translates. When
    // no tab is left the index is -1 and widget() returns null. The signal also fires when code
    // switches the page.
    connect(tabWidget3, &QTabWidget::currentChanged, this,
            [this](int index) { tabWidget3_currentChanged(tabWidget3->widget(index)); });
    // Item page
    connect(ItemComboBox, &QComboBox::textActivated, this, &S::itemSelected);
    connect(TypeComboBox, &QComboBox::activated, this, &S::categoryChanged);
    // textChanged reports changes made by code as well as typing. A slot that writes a new text
    // into one of these four fields will therefore enter vendItemChanged again, unless signals are
    // blocked meanwhile.
    for (QLineEdit* e : {QuantityEdit, LessEdit, PriceEdit, TotalEdit})
        connect(e, &QLineEdit::textChanged, this, &S::vendItemChanged);
    // Return in these fields runs the same slot as AddButton, so an item can be entered from the
    // keyboard without leaving the field.
    for (QLineEdit* e : {QuantityEdit, LessEdit, PriceEdit})
        connect(e, &QLineEdit::returnPressed, this, &S::vendAddItem);
    // clicked, unlike toggled, stays silent when code calls setChecked. The boxes can thus be set
    // to match an item without this counting as a change by the user.
    connect(tax1_tb, &QCheckBox::clicked, this, &S::vendTaxChanged);
    connect(tax2_tb, &QCheckBox::clicked, this, &S::vendTaxChanged);
    connect(depositCheckBox, &QCheckBox::clicked, this, &S::depositToggle);
    connect(AddButton, &QPushButton::clicked, this, &S::vendAddItem);
    connect(RemoveButton, &QPushButton::clicked, this, &S::vendRemoveItem);
    // Touch page
    connect(buttonGroup1, &HkButtonGroup::clicked, this, &S::touchButton);
    // Sale list box
    connect(PushButton3, &QPushButton::clicked, this, &S::clearInvoice);
    connect(PushButton4, &QPushButton::clicked, this, &S::quoteInvoice);
    connect(RefundButton, &QPushButton::clicked, this, &S::refundInvoice);
    connect(EditPushButton, &QPushButton::clicked, this, &S::editInvoice);
    connect(OrderButton, &QPushButton::clicked, this, &S::orderInvoice);
    connect(PushButton5, &QPushButton::clicked, this, &S::processInvoice);
    // Receipt page
    connect(PushButton10, &QPushButton::clicked, this, qOverload<>(&S::refreshReceipt));
    connect(pushButton23, &QPushButton::clicked, this, &S::cashDrawer);
    connect(pushButton23_2, &QPushButton::clicked, this, &S::snapScanPayment);
    connect(PushButton11, &QPushButton::clicked, this, &S::processReceipt);
    // The slot receives the new text of the one field that changed, not which field it was and not
    // the other amounts. Since textChanged also follows setText, clearing three filled fields
    // calls it three times.
    for (QLineEdit* e : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit, CouponAmountEdit,
                         EFTAmountEdit, BadDebtAmountEdit})
        connect(e, &QLineEdit::textChanged, this, byText);
    // A change of the box has no amount to pass on, so the overload without arguments is used and
    // the checked flag is dropped.
    connect(checkBox4, &QCheckBox::clicked, this, qOverload<>(&S::amountTenderedChanged));
    // The signal carries no item, and it also fires when the selection becomes empty, so
    // payInvChanged has to find out for itself what is selected, if anything.
    connect(PayListView, &QTreeWidget::itemSelectionChanged, this, &S::payInvChanged);
    connect(CardAssistPushButton, &QPushButton::clicked, this, &S::cardAssist);
    connect(ChequeAssistPushButton, &QPushButton::clicked, this, &S::chequeAssist);
    connect(EFTAssistPushButton, &QPushButton::clicked, this, &S::eftAssist);
    connect(BadDebtPushButton, &QPushButton::clicked, this, &S::badDebtAssist);
    connect(pushButton32, &QPushButton::clicked, this, &S::cashPad);
    connect(pushButton33, &QPushButton::clicked, this, &S::cardPad);
    connect(pushButton34, &QPushButton::clicked, this, &S::chequePad);
    connect(pushButton35, &QPushButton::clicked, this, &S::couponPad);
    connect(pushButton36, &QPushButton::clicked, this, &S::eftPad);
    // clicked does not say which button was pressed, so each bank note button has a slot of its
    // own. Button and slot numbers match, 1 to 1 up to 6 to 6.
    connect(bankNoteButton1, &QPushButton::clicked, this, &S::fastCash1);
    connect(bankNoteButton2, &QPushButton::clicked, this, &S::fastCash2);
    connect(bankNoteButton3, &QPushButton::clicked, this, &S::fastCash3);
    connect(bankNoteButton4, &QPushButton::clicked, this, &S::fastCash4);
    connect(bankNoteButton5, &QPushButton::clicked, this, &S::fastCash5);
    connect(bankNoteButton6, &QPushButton::clicked, this, &S::fastCash6);
    // Documents page
    connect(PushButton17, &QPushButton::clicked, this, &S::showPastInvoice);
    connect(PushButton18, &QPushButton::clicked, this, &S::showPastReceipt);
    connect(PushButton17_2, &QPushButton::clicked, this, &S::showPastQuote);
    connect(pushButton21, &QPushButton::clicked, this, &S::showPastRefund);
    connect(pushButton22, &QPushButton::clicked, this, &S::pullQuote);
    connect(pushButton28, &QPushButton::clicked, this, &S::voidReceipt);
    connect(pushButton29, &QPushButton::clicked, this, &S::voidInvoice);
    // A double click on a row leads to the same slot as the button for that list, here
    // PushButton17. A change to one of these slots therefore affects both ways of opening a
    // document.
    connect(InvoiceListView, &QTreeWidget::itemDoubleClicked, this, &S::showPastInvoice);
    connect(ReceiptListView, &QTreeWidget::itemDoubleClicked, this, &S::showPastReceipt);
    connect(QuoteListView, &QTreeWidget::itemDoubleClicked, this, &S::showPastQuote);
    connect(RefundListView, &QTreeWidget::itemDoubleClicked, this, &S::showPastRefund);
    connect(comboBox5, &QComboBox::activated, this, &S::historyPeriod);
    // Client page
    connect(PushButton1_2, &QPushButton::clicked, this, &S::newAccount);
    connect(PushButton2_2, &QPushButton::clicked, this, &S::updateAccount);
}

// Needs the widgets to exist and to be in the same window, since Qt refuses to link widgets of
// different windows. Tab skips widgets that are hidden or disabled, so entries on pages not
// showing cost the user no key presses.
void SalesGui::makeTabOrder()
{
    // A tab widget takes its place in the chain by its bar, so that the
    // widgets of its pages keep their own places.
    QWidget* const pages = TabWidget2->tabBar();
    QWidget* const itemPages = tabWidget3->tabBar();
    // The order here is the order of focus, whatever page a widget is on. Name each widget once: a
    // repeated entry would be moved on to its later place and leave the earlier one.
    const QList<QWidget*> chain = {NameComboBox,
                                   ItemComboBox,
                                   QuantityEdit,
                                   LessEdit,
                                   PriceEdit,
                                   AccEdit,
                                   TelEdit,
                                   SetNameEdit,
                                   CheckBox2,
                                   SetEmailEdit,
                                   SetIdEdit,
                                   SetPhoneEdit,
                                   SetFaxEdit,
                                   SetCellEdit,
                                   SetPostalText,
                                   SetShippingText,
                                   SetNotesText,
                                   PushButton2_2,
                                   PushButton1_2,
                                   pages,
                                   SNEdit,
                                   SalesGuiPersonEdit,
                                   TypeComboBox,
                                   NotesEdit,
                                   RemoveButton,
                                   AddButton,
                                   VendListView,
                                   PushButton3,
                                   PushButton4,
                                   PushButton5,
                                   CashAmountEdit,
                                   PushButton10,
                                   PushButton11,
                                   InvoiceListView,
                                   ReceiptListView,
                                   PushButton17,
                                   PushButton18,
                                   tax1_tb,
                                   tax2_tb,
                                   PushButton17_2,
                                   QuoteListView,
                                   itemPages,
                                   TotalEdit,
                                   RefundButton,
                                   EditPushButton,
                                   bankNoteButton1,
                                   bankNoteButton2,
                                   bankNoteButton3,
                                   bankNoteButton4,
                                   bankNoteButton5,
                                   bankNoteButton6,
                                   PayListView,
                                   PayRefEdit,
                                   checkBox4,
                                   OutBalEdit,
                                   ChangeEdit,
                                   CurBalEdit,
                                   ChequeAmountEdit,
                                   CouponAmountEdit,
                                   BadDebtAmountEdit,
                                   CardAmountEdit,
                                   BadDebtPushButton,
                                   ChequeAssistPushButton,
                                   EFTAssistPushButton,
                                   EFTAmountEdit,
                                   CardAssistPushButton,
                                   pushButton23,
                                   RefundListView,
                                   pushButton22,
                                   pushButton21,
                                   pushButton28,
                                   pushButton29,
                                   comboBox5,
                                   SetVatEdit};
    // Each call places the second widget right after the first, so the pairs must be linked from
    // front to back. With i = 1 ItemComboBox follows NameComboBox, with i = 2 QuantityEdit follows
    // ItemComboBox. Starting at 1 keeps i - 1 in range, and a list of one entry would link
    // nothing.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// A buddy is the field that gets the focus when the user presses the shortcut letter of a label.
// The letter comes from an ampersand in the label's text, so a label without one gains nothing
// from this. Text and buddy may be set in either order, and the label does not own the field.
void SalesGui::setBuddies()
{
    TextLabel1->setBuddy(AccEdit);
    TextLabel5->setBuddy(TelEdit);
    TextLabel2->setBuddy(NameComboBox);
    TextLabel14->setBuddy(TypeComboBox);
    ItemLabel->setBuddy(ItemComboBox);
    TextLabel17->setBuddy(CashAmountEdit);
    textLabel6->setBuddy(CouponAmountEdit);
    PayRefLabel->setBuddy(PayRefEdit);
}
