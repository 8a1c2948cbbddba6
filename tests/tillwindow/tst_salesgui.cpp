/*
 * Checks the till window's form from outside: a case builds a SalesGui, reaches its widgets and
 * actions by object name or member, pokes them and compares the outcome with a table. RecordingGui
 * overrides the slots so that a signal leaves a name in `ran` instead of starting the till's work;
 * a plain SalesGui serves where the form's own state or slot bodies are looked at. wires() pairs
 * each poke with the slot it should reach, and both connections() and defaultBodies() take row
 * numbers into it. Forms live for one case, while the scripted prompt is made in init(), used by
 * the case and checked in cleanup(). Cases that send keys or read the focus first bring their
 * window up through showActive().
 */
#include "HkButtonGroup.h"
#include "HkListView.h"
#include "SalesGui.h"
#include "ScriptedPrompt.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

// The form of the till window: its widgets, actions, menus, connections and
// the slot bodies of its own, the function keys among them.
namespace {

// The form with every connected slot recording its name. The slots the form
// gives a body of its own still run that body afterwards.
class RecordingGui : public SalesGui
{
public:
    // Slot names in the order the slots were entered. Setting a form up can add names too (a page
    // change records "tabChanged"), so cases that compare the whole list clear it just before the
    // step they look at.
    QStringList ran;

// The parameter list and the argument list come in with their own parentheses, so each counts as
// one macro argument: RECORD(tabChanged, (QWidget * w), (w), true) gives a function that notes
// "tabChanged" and then calls SalesGui::tabChanged(w). The name is noted before the base body
// runs, so whatever that body sets off stands after it in `ran`. Because of `override`, a slot
// whose signature changes in the form stops compiling here rather than silently no longer being
// recorded.
#define RECORD(slot, params, args, base)                                                           \
    void slot params override                                                                      \
    {                                                                                              \
        ran << QStringLiteral(#slot);                                                              \
        if (base)                                                                                  \
            SalesGui::slot args;                                                                   \
    }
// For a slot without parameters whose base body is left out. Several of those bodies show a "Not
// Implemented" message (see defaultBodies_data), which a case with no answer scripted for it could
// not use.
#define RECORD0(slot) RECORD(slot, (), (), false)

    // The two page change slots and the function keys F1 to F3 and F9 to F12 pass true, because
    // the cases on pages, focus and keys look at what those bodies do to the window.
    RECORD0(orderInvoice)
    RECORD(tabChanged, (QWidget * w), (w), true)
    RECORD0(manageDepartments)
    RECORD0(allClientsReport)
    RECORD0(returnablesReport)
    RECORD0(editReturns)
    RECORD0(departmentPaysReport)
    RECORD0(manageLabels)
    RECORD0(cashPad)
    RECORD0(cardPad)
    RECORD0(chequePad)
    RECORD0(couponPad)
    RECORD0(eftPad)
    RECORD0(badDebtPad)
    RECORD(tabWidget3_currentChanged, (QWidget * w), (w), true)
    RECORD(categoryChanged, (int i), (i), false)
    RECORD0(preferences)
    RECORD0(serialSearch)
    RECORD0(logout)
    RECORD0(merchandiseReport)
    RECORD0(newClientsReport)
    RECORD0(clientPurchasesReport)
    RECORD0(clientExpenditureReport)
    RECORD0(clientDebtReport)
    RECORD0(editInventory)
    RECORD0(cashUp)
    RECORD0(monthEnd)
    RECORD0(receiveStock)
    RECORD0(mailStatements)
    RECORD0(emailRun)
    RECORD0(auditTrail)
    RECORD0(journalTrail)
    RECORD0(viewStatement)
    RECORD0(helpAbout)
    RECORD0(helpContents)
    RECORD0(purgeClient)
    RECORD0(mergeClient)
    RECORD0(backup)
    RECORD0(clearInvoice)
    RECORD0(clear)
    RECORD0(quoteInvoice)
    RECORD0(processInvoice)
    RECORD0(newAccount)
    RECORD0(updateAccount)
    RECORD(itemSelected, (const QString& t), (t), false)
    RECORD0(clientSearch)
    void clientDetails() override
    {
        // Written by hand because #slot yields the bare name: both overloads would be noted as
        // "clientDetails", and the rows for "NameComboBox activated" and "NameComboBox
        // highlighted" could not tell which of the two ran.
        ran << QStringLiteral("clientDetails()");
    }
    void clientDetails(int) override
    {
        ran << QStringLiteral("clientDetails(int)");
    }
    RECORD(vendItemChanged, (const QString& t), (t), false)
    RECORD0(vendTaxChanged)
    RECORD0(vendAddItem)
    RECORD0(vendRemoveItem)
    void amountTenderedChanged(const QString&) override
    {
        // The tag "(text)" marks the overload the amount fields call; the one without parameters,
        // which checkBox4 calls, is noted as "amountTenderedChanged()".
        ran << QStringLiteral("amountTenderedChanged(text)");
    }
    RECORD0(refreshReceipt)
    RECORD0(processReceipt)
    RECORD0(showPastReceipt)
    RECORD0(showPastInvoice)
    RECORD0(showPastQuote)
    RECORD0(commissionReport)
    RECORD0(stockLevelReport)
    RECORD0(stockTraceAudit)
    RECORD0(manageStockOrders)
    RECORD0(manageSuppliers)
    RECORD0(editInvoice)
    RECORD0(actionReport)
    RECORD0(find)
    RECORD0(fastCash1)
    RECORD0(fastCash2)
    RECORD0(fastCash3)
    RECORD0(fastCash4)
    RECORD0(fastCash5)
    RECORD0(fastCash6)
    RECORD0(refundInvoice)
    RECORD0(showPastRefund)
    RECORD0(SpPerformanceReport)
    RECORD0(pullQuote)
    RECORD(historyPeriod, (int i), (i), false)
    RECORD0(cashDate)
    RECORD0(payInvChanged)
    RECORD0(cashDrawer)
    void touchButton(int id) override
    {
        // The identifier is made part of the name, so that a button wired to the right slot with
        // the wrong number still fails: toolButton7 has to leave "touchButton(8)".
        ran << QStringLiteral("touchButton(%1)").arg(id);
    }
    RECORD0(cardAssist)
    RECORD0(chequeAssist)
    RECORD0(eftAssist)
    RECORD0(badDebtAssist)
    void amountTenderedChanged() override
    {
        // The counterpart of the overload with a text above; the empty parentheses keep the two
        // names apart in `ran`.
        ran << QStringLiteral("amountTenderedChanged()");
    }
    RECORD0(analysisReport)
    RECORD0(resetSequence)
    RECORD0(priceList)
    RECORD(F1, (), (), true)
    RECORD(F2, (), (), true)
    RECORD(F3, (), (), true)
    RECORD(F9, (), (), true)
    RECORD(F10, (), (), true)
    RECORD(F11, (), (), true)
    RECORD(F12, (), (), true)
    RECORD0(invoiceSearch)
    RECORD0(outstandingInvoices)
    RECORD0(voidInvoice)
    RECORD0(voidReceipt)
    RECORD0(renewals)
    RECORD(vendPriceTierChanged, (int i), (i), false)
    RECORD0(manageCompositions)
    RECORD0(depositToggle)
    RECORD0(dailySalesReport)
    RECORD0(quoteSearch)
    RECORD0(voidsReport)
    RECORD0(viewOpenInvoices)
    void snapScanPayment() override
    {
        ran << QStringLiteral("snapScanPayment");
    }

#undef RECORD0
#undef RECORD

protected:
    // QWidget::close() is not virtual, so it cannot be overridden like the other slots. The close
    // event it sends is recorded in its place, which is how the fileExitAction row of wires()
    // finds "close".
    void closeEvent(QCloseEvent* e) override
    {
        ran << QStringLiteral("close");
        // An ignored close event refuses the close, so the form stays as it was after the exit
        // action was triggered.
        e->ignore();
    }
};

// Looks a descendant up by class and object name, at any depth. When there is none, the class and
// the name go to the log, since the null pointer returned tells neither. T needs a meta-object of
// its own for the class name in that message.
template <class T> T* child(QObject& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

using Poke = std::function<void(SalesGui&)>;

// One row of the connection table. The poke takes a SalesGui rather than a RecordingGui, so that
// connections() can run it on a recording form and defaultBodies() on a plain one.
struct Wire
{
    // A label for the row and its name in the test log, not necessarily an object name ("AccEdit
    // return"). defaultBodies_data() finds rows by this text, so a label has to stay unique and a
    // renamed one has to be changed there as well.
    const char* sender;
    // Does what a user would do to the sender, or emits the sender's signal directly where no real
    // input is needed.
    Poke poke;
    // The text RecordingGui notes for the slot, with the parameter list or number where it adds
    // one. An empty text says that the poke must reach no slot at all.
    const char* slot;
};

// QAbstractButton is the common base of push buttons, tool buttons and check boxes, so one lookup
// serves AddButton, toolButton7 and depositCheckBox alike.
QAbstractButton* button(SalesGui& g, const char* name)
{
    return child<QAbstractButton>(g, QString::fromLatin1(name));
}

// The button is looked up when the poke runs, not when it is made, because the table is built once
// and used on a new form for each row. The captured pointer is to a string literal, which lives as
// long as the program. click() does nothing on a disabled button, so this poke suits buttons the
// form starts enabled.
Poke click(const char* name)
{
    return [name](SalesGui& g) { button(g, name)->click(); };
}

// Triggers the action itself, with no menu opened and no key pressed. It therefore also reaches
// the function key actions, which are in no menu. A disabled action would not fire, but actions()
// checks that they start enabled.
Poke trigger(const char* name)
{
    return [name](SalesGui& g) { child<QAction>(g, QString::fromLatin1(name))->trigger(); };
}

// With returnKey the poke stands for Return in the field, otherwise for a change of its text. Both
// work on a form that is not shown and on fields inside the disabled client box, as neither sends
// a key event.
Poke edit(const char* name, bool returnKey)
{
    return [name, returnKey](SalesGui& g) {
        QLineEdit* e = child<QLineEdit>(g, QString::fromLatin1(name));
        // The signal is emitted directly, since a real key would need the window active and the
        // field enabled and focused. The other branch relies on setText() signalling a change only
        // when the text differs, so the field must not already hold "12".
        if (returnKey)
            emit e->returnPressed();
        else
            e->setText(QStringLiteral("12"));
    };
}

// Every connection the form makes, actions first.
const QList<Wire>& wires()
{
    // A function-local static, built at the first call and shared by later ones, so a row number
    // handed out by a data function keeps its meaning. Page rows go to an index other than the
    // starting 0, because setting the current page again signals nothing. tax1_tb and tax2_tb emit
    // clicked() themselves, as both boxes start disabled and click() would be ignored. The double
    // click rows pass a null item, which the slots reached, having no parameters, do not see.
    static const QList<Wire> table = {
        {"fileExitAction", trigger("fileExitAction"), "close"},
        {"helpContentsAction", trigger("helpContentsAction"), "helpContents"},
        {"helpAboutAction", trigger("helpAboutAction"), "helpAbout"},
        {"viewStatementAction", trigger("viewStatementAction"), "viewStatement"},
        {"viewJournalAction", trigger("viewJournalAction"), "journalTrail"},
        {"viewAuditAction", trigger("viewAuditAction"), "auditTrail"},
        {"fileMailStatementsAction", trigger("fileMailStatementsAction"), "mailStatements"},
        {"fileMailEmailAction", trigger("fileMailEmailAction"), "emailRun"},
        {"fileBackupAction", trigger("fileBackupAction"), "backup"},
        {"fileCashUpAction", trigger("fileCashUpAction"), "cashUp"},
        {"fileMonthEndAction", trigger("fileMonthEndAction"), "monthEnd"},
        {"fileReceiveStockAction", trigger("fileReceiveStockAction"), "receiveStock"},
        {"editPreferencesAction", trigger("editPreferencesAction"), "preferences"},
        {"editInventoryAction", trigger("editInventoryAction"), "editInventory"},
        {"viewReportsInventoryAction", trigger("viewReportsInventoryAction"), "merchandiseReport"},
        {"viewReportsNewClientsAction", trigger("viewReportsNewClientsAction"), "newClientsReport"},
        {"viewReportsClientPurchasesAction", trigger("viewReportsClientPurchasesAction"),
         "clientPurchasesReport"},
        {"viewReportsClientExpenditureAction", trigger("viewReportsClientExpenditureAction"),
         "clientExpenditureReport"},
        {"viewReportsClientDebtAction", trigger("viewReportsClientDebtAction"), "clientDebtReport"},
        {"ViewReportsGroupCommisonsAction", trigger("ViewReportsGroupCommisonsAction"),
         "commissionReport"},
        {"ViewReportsGroupRecieved_Stock_AuditAction",
         trigger("ViewReportsGroupRecieved_Stock_AuditAction"), "stockTraceAudit"},
        {"ViewReportsGroupSP_PerformanceAction", trigger("ViewReportsGroupSP_PerformanceAction"),
         "SpPerformanceReport"},
        {"editClientPurgeAction", trigger("editClientPurgeAction"), "purgeClient"},
        {"editClientMergeAction", trigger("editClientMergeAction"), "mergeClient"},
        {"fileLogoutAction", trigger("fileLogoutAction"), "logout"},
        {"editSerialSearchAction", trigger("editSerialSearchAction"), "serialSearch"},
        {"editFindAction", trigger("editFindAction"), "find"},
        {"editClearAllAction", trigger("editClearAllAction"), "clear"},
        {"ViewReportsGroupStock_LevelsAction", trigger("ViewReportsGroupStock_LevelsAction"),
         "stockLevelReport"},
        {"editManageGroupOrdersAction", trigger("editManageGroupOrdersAction"),
         "manageStockOrders"},
        {"editManageGroupSuppliersAction", trigger("editManageGroupSuppliersAction"),
         "manageSuppliers"},
        {"ViewReportsGroupActionsAction", trigger("ViewReportsGroupActionsAction"), "actionReport"},
        {"fileAdminGroupCash_DateAction", trigger("fileAdminGroupCash_DateAction"), "cashDate"},
        {"editManageGroupDepartmentsAction", trigger("editManageGroupDepartmentsAction"),
         "manageDepartments"},
        {"fileAdminGroupReset_SequenceAction", trigger("fileAdminGroupReset_SequenceAction"),
         "resetSequence"},
        {"ViewReportsGroupPerformance_AnalysisAction",
         trigger("ViewReportsGroupPerformance_AnalysisAction"), "analysisReport"},
        {"ViewReportsGroupPrice_ListAction", trigger("ViewReportsGroupPrice_ListAction"),
         "priceList"},
        {"ViewReportsGroupAll_clientsAction", trigger("ViewReportsGroupAll_clientsAction"),
         "allClientsReport"},
        {"F1Action", trigger("F1Action"), "F1"},
        {"F2Action", trigger("F2Action"), "F2"},
        {"F3Action", trigger("F3Action"), "F3"},
        {"F9Action", trigger("F9Action"), "F9"},
        {"F10Action", trigger("F10Action"), "F10"},
        {"F11Action", trigger("F11Action"), "F11"},
        {"F12Action", trigger("F12Action"), "F12"},
        {"editSearch_via_Invoice_Action", trigger("editSearch_via_Invoice_Action"),
         "invoiceSearch"},
        {"ViewReportsGroupOutstanding_InvoicesAction",
         trigger("ViewReportsGroupOutstanding_InvoicesAction"), "outstandingInvoices"},
        {"ViewReportsGroupReturnablesAction", trigger("ViewReportsGroupReturnablesAction"),
         "returnablesReport"},
        {"editReturnsAction", trigger("editReturnsAction"), "editReturns"},
        {"fileMailGroupRenewalsAction", trigger("fileMailGroupRenewalsAction"), "renewals"},
        {"editManageGroupCompositionsAction", trigger("editManageGroupCompositionsAction"),
         "manageCompositions"},
        {"ViewReportsGroupDaily_Stock_SalesAction",
         trigger("ViewReportsGroupDaily_Stock_SalesAction"), "dailySalesReport"},
        {"ViewReportsGroupPayments_by_DepartmentAction",
         trigger("ViewReportsGroupPayments_by_DepartmentAction"), "departmentPaysReport"},
        {"editSearch_for_QuoteAction", trigger("editSearch_for_QuoteAction"), "quoteSearch"},
        {"editManageGroupLabelsAction", trigger("editManageGroupLabelsAction"), "manageLabels"},
        {"ViewReportsGroupVoided_documentsAction",
         trigger("ViewReportsGroupVoided_documentsAction"), "voidsReport"},
        {"viewOpen_InvoicesAction", trigger("viewOpen_InvoicesAction"), "viewOpenInvoices"},

        {"AccEdit return", edit("AccEdit", true), "clientSearch"},
        {"TelEdit return", edit("TelEdit", true), "clientSearch"},
        {"NameComboBox activated",
         [](SalesGui& g) { emit g.NameComboBox->textActivated(QStringLiteral("X")); },
         "clientDetails()"},
        {"NameComboBox highlighted", [](SalesGui& g) { emit g.NameComboBox->highlighted(0); },
         "clientDetails(int)"},
        {"PriceComboBox activated", [](SalesGui& g) { emit g.PriceComboBox->activated(1); },
         "vendPriceTierChanged"},
        {"TabWidget2 currentChanged", [](SalesGui& g) { g.TabWidget2->setCurrentIndex(2); },
         "tabChanged"},
        {"tabWidget3 currentChanged", [](SalesGui& g) { g.tabWidget3->setCurrentIndex(1); },
         "tabWidget3_currentChanged"},
        {"ItemComboBox activated",
         [](SalesGui& g) { emit g.ItemComboBox->textActivated(QStringLiteral("X")); },
         "itemSelected"},
        {"TypeComboBox activated", [](SalesGui& g) { emit g.TypeComboBox->activated(1); },
         "categoryChanged"},
        {"QuantityEdit text", edit("QuantityEdit", false), "vendItemChanged"},
        {"LessEdit text", edit("LessEdit", false), "vendItemChanged"},
        {"PriceEdit text", edit("PriceEdit", false), "vendItemChanged"},
        {"TotalEdit text", edit("TotalEdit", false), "vendItemChanged"},
        {"QuantityEdit return", edit("QuantityEdit", true), "vendAddItem"},
        {"LessEdit return", edit("LessEdit", true), "vendAddItem"},
        {"PriceEdit return", edit("PriceEdit", true), "vendAddItem"},
        {"tax1_tb", [](SalesGui& g) { emit g.tax1_tb->clicked(); }, "vendTaxChanged"},
        {"tax2_tb", [](SalesGui& g) { emit g.tax2_tb->clicked(); }, "vendTaxChanged"},
        {"depositCheckBox", click("depositCheckBox"), "depositToggle"},
        {"AddButton", click("AddButton"), "vendAddItem"},
        {"RemoveButton", click("RemoveButton"), "vendRemoveItem"},
        {"buttonGroup1", click("toolButton7"), "touchButton(8)"},
        {"PushButton3", click("PushButton3"), "clearInvoice"},
        {"PushButton4", click("PushButton4"), "quoteInvoice"},
        {"RefundButton", click("RefundButton"), "refundInvoice"},
        {"EditPushButton", click("EditPushButton"), "editInvoice"},
        {"OrderButton", click("OrderButton"), "orderInvoice"},
        {"PushButton5", click("PushButton5"), "processInvoice"},
        {"PushButton10", click("PushButton10"), "refreshReceipt"},
        {"pushButton23", click("pushButton23"), "cashDrawer"},
        {"pushButton23_2", click("pushButton23_2"), "snapScanPayment"},
        {"PushButton11", click("PushButton11"), "processReceipt"},
        {"CashAmountEdit text", edit("CashAmountEdit", false), "amountTenderedChanged(text)"},
        {"CardAmountEdit text", edit("CardAmountEdit", false), "amountTenderedChanged(text)"},
        {"ChequeAmountEdit text", edit("ChequeAmountEdit", false), "amountTenderedChanged(text)"},
        {"CouponAmountEdit text", edit("CouponAmountEdit", false), "amountTenderedChanged(text)"},
        {"EFTAmountEdit text", edit("EFTAmountEdit", false), "amountTenderedChanged(text)"},
        {"BadDebtAmountEdit text", edit("BadDebtAmountEdit", false), "amountTenderedChanged(text)"},
        {"checkBox4", click("checkBox4"), "amountTenderedChanged()"},
        {"PayListView selection",
         [](SalesGui& g) {
             // The list given as parent takes ownership of the row, so the row goes with the form
             // and is not deleted here.
             auto* row =
                 new QTreeWidgetItem(g.PayListView, {QStringLiteral("1"), QStringLiteral("2")});
             // Nothing is selected in a new list, so selecting its first row is a change of
             // selection and raises the signal the form listens to.
             row->setSelected(true);
         },
         "payInvChanged"},
        {"CardAssistPushButton", click("CardAssistPushButton"), "cardAssist"},
        {"ChequeAssistPushButton", click("ChequeAssistPushButton"), "chequeAssist"},
        {"EFTAssistPushButton", click("EFTAssistPushButton"), "eftAssist"},
        {"BadDebtPushButton", click("BadDebtPushButton"), "badDebtAssist"},
        {"pushButton32", click("pushButton32"), "cashPad"},
        {"pushButton33", click("pushButton33"), "cardPad"},
        {"pushButton34", click("pushButton34"), "chequePad"},
        {"pushButton35", click("pushButton35"), "couponPad"},
        {"pushButton36", click("pushButton36"), "eftPad"},
        {"bankNoteButton1", click("bankNoteButton1"), "fastCash1"},
        {"bankNoteButton2", click("bankNoteButton2"), "fastCash2"},
        {"bankNoteButton3", click("bankNoteButton3"), "fastCash3"},
        {"bankNoteButton4", click("bankNoteButton4"), "fastCash4"},
        {"bankNoteButton5", click("bankNoteButton5"), "fastCash5"},
        {"bankNoteButton6", click("bankNoteButton6"), "fastCash6"},
        {"PushButton17", click("PushButton17"), "showPastInvoice"},
        {"PushButton18", click("PushButton18"), "showPastReceipt"},
        {"PushButton17_2", click("PushButton17_2"), "showPastQuote"},
        {"pushButton21", click("pushButton21"), "showPastRefund"},
        {"pushButton22", click("pushButton22"), "pullQuote"},
        {"pushButton28", click("pushButton28"), "voidReceipt"},
        {"pushButton29", click("pushButton29"), "voidInvoice"},
        {"InvoiceListView double click",
         [](SalesGui& g) { emit g.InvoiceListView->itemDoubleClicked(nullptr, 0); },
         "showPastInvoice"},
        {"ReceiptListView double click",
         [](SalesGui& g) { emit g.ReceiptListView->itemDoubleClicked(nullptr, 0); },
         "showPastReceipt"},
        {"QuoteListView double click",
         [](SalesGui& g) { emit g.QuoteListView->itemDoubleClicked(nullptr, 0); }, "showPastQuote"},
        {"RefundListView double click",
         [](SalesGui& g) { emit g.RefundListView->itemDoubleClicked(nullptr, 0); },
         "showPastRefund"},
        {"comboBox5 activated", [](SalesGui& g) { emit g.comboBox5->activated(2); },
         "historyPeriod"},
        {"PushButton1_2", click("PushButton1_2"), "newAccount"},
        {"PushButton2_2", click("PushButton2_2"), "updateAccount"},
        {"pushButton37 (unconnected)", click("pushButton37"), ""},
    };
    return table;
}

} // namespace

// The test cases. Qt Test runs the private slots in the order declared, calls init() and cleanup()
// around each data row, and takes the rows of a case from the function of the same name ending in
// _data.
class SalesGuiTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void objectName();
    void widgets_data();
    void widgets();
    void actions_data();
    void actions();
    void entries();
    void initialState();
    void menus();
    void groupsGovernTheirActions();
    void connections_data();
    void connections();
    void touchIdentifiers();
    void defaultBodies_data();
    void defaultBodies();
    void languageChangeMidSale();
    void typedTextIsNotInserted();
    void functionKeys_data();
    void functionKeys();
    void f10CopiesBalanceOnSecondPress();
    void f3KeepsOuterPage();
    void pageButtonKeys_data();
    void pageButtonKeys();
    void tabChangesFocus_data();
    void tabChangesFocus();
    void tabOrder();

private:
    // Needed before any case that sends keys or asks for the focus widget.
    void showActive(QWidget& w);

    // Receives the messages a form shows and answers them as scripted. A new one is made for each
    // row, so neither an answer nor a count carries over to the next.
    ScriptedPrompt* prompt = nullptr;
};

void SalesGuiTest::init()
{
    // No form is ever handed this object, yet defaultBodies() finds the form's messages in it:
    // making it is what puts it in place. That is why it is made here, before a case builds its
    // form.
    prompt = new ScriptedPrompt;
}

void SalesGuiTest::cleanup()
{
    // Turns a message nobody scripted into a failure, also in cases that never mention the prompt.
    // It has to come before the delete, as the count goes with the object.
    QCOMPARE(prompt->unexpected(), 0);
    delete prompt;
}

// Shows the window and waits until it is the active one. Qt gives the keyboard focus to a widget
// of the active window, so without the wait QApplication::focusWidget() could still be null and a
// shortcut might not fire. A failed QVERIFY marks the case as failed but returns from this helper
// only; the caller runs on.
void SalesGuiTest::showActive(QWidget& w)
{
    w.show();
    // Showing a window does not by itself make it active on each platform, so activation is asked
    // for before it is waited for.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void SalesGuiTest::objectName()
{
    // Without a name given, the form calls itself after its class; a name passed as second
    // argument replaces that.
    SalesGui unnamed;
    QCOMPARE(unnamed.objectName(), QStringLiteral("SalesGui"));
    SalesGui named(nullptr, "sales");
    QCOMPARE(named.objectName(), QStringLiteral("sales"));
    QCOMPARE(named.windowTitle(), QStringLiteral("Corvane"));
    // Lower bounds rather than exact sizes, since fonts and styles with larger minimum sizes may
    // make the window grow.
    QVERIFY(named.width() >= 879 && named.height() >= 719);
    // Looked up as a child on purpose: QMainWindow::statusBar() would create a missing bar and so
    // could not show that the form has made one.
    QVERIFY(named.findChild<QStatusBar*>());
}

// The expected class, text and shortcut of the form's widgets, by object name. Rows of edit
// fields, combo boxes, lists and frames leave the text empty because widgets() compares no text
// for them.
void SalesGuiTest::widgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    // Texts are compared to the last character, so "F5 \nClear" keeps the space before its line
    // break. An empty key means that the button must have no shortcut. "Alt+R" is not set as such:
    // Qt derives it from the "&R" in "F3 &Ret : Deposit". F5, F6 and F8 stand twice, once for a
    // button of the sales page and once for one of the receipt page; pageButtonKeys() shows that
    // the page in view decides between them.
    const char* rows[][4] = {
        {"GroupBox1", "QGroupBox", "Client", ""},
        {"TextLabel1", "QLabel", "&Acc", ""},
        {"TextLabel5", "QLabel", "&Tel", ""},
        {"textLabel4", "QLabel", "Pricing", ""},
        {"TextLabel2", "QLabel", "F1 &Name", ""},
        {"textLabel2_2_2", "QLabel", "Disc.", ""},
        {"TotalLCD", "AmountLabel", "", ""},
        {"invoicedItemLabel", "QLabel", "", ""},
        {"TextLabel8", "QLabel", "S/P", ""},
        {"TextLabel14", "QLabel", "&Cat.", ""},
        {"ItemLabel", "QLabel", "F2 &Item", ""},
        {"CodeLabel", "QLabel", "Code", ""},
        {"depositCheckBox", "QCheckBox", "F3 &Ret : Deposit", "Alt+R"},
        {"SNLabel", "QLabel", "S/N", ""},
        {"QuantityLabel", "QLabel", "Qty.", ""},
        {"StockLabel", "QLabel", "Stock", ""},
        {"LessLabel", "QLabel", "Less", ""},
        {"TextLabel16", "QLabel", "%", ""},
        {"PriceLabel", "QLabel", "Unit Price.", ""},
        {"tax1_tb", "QCheckBox", "VAT", ""},
        {"tax2_tb", "QCheckBox", "PST", ""},
        {"TextLabel12", "QLabel", "Total.", ""},
        {"AddButton", "QPushButton", "", "Ctrl+A"},
        {"RemoveButton", "QPushButton", "", "Ctrl+R"},
        {"toolButton1", "QToolButton", "Top Level", ""},
        {"toolButton2", "QToolButton", "Delete", ""},
        {"toolButton3", "QToolButton", "Prev", ""},
        {"toolButton4", "QToolButton", "Next", ""},
        {"toolButton21", "QToolButton", "Qty", ""},
        {"toolButton22", "QToolButton", "Dep", ""},
        {"toolButton5", "QToolButton", "", ""},
        {"toolButton20", "QToolButton", "", ""},
        {"QtyLabel", "QLabel", "", ""},
        {"GroupBox2", "QGroupBox", "Invoiced Items", ""},
        {"PushButton3", "QPushButton", "F5 \nClear", "F5"},
        {"PushButton4", "QPushButton", "F6\nQuote", "F6"},
        {"RefundButton", "QPushButton", "Return\nGoods", ""},
        {"EditPushButton", "QPushButton", "Edit\nInvoice", ""},
        {"OrderButton", "QPushButton", "F7\nOrder", "F7"},
        {"PushButton5", "QPushButton", "F8\nProcess", "F8"},
        {"PushButton10", "QPushButton", "F5\nRefresh", "F5"},
        {"pushButton23", "QPushButton", "F6\nCash Draw", "F6"},
        {"pushButton23_2", "QPushButton", "EFT\nSnapScan", ""},
        {"PushButton11", "QPushButton", "F8\nProcess", "F8"},
        {"TextLabel18", "QLabel", "Balance", ""},
        {"TextLabel19", "QLabel", "Outstanding", ""},
        {"ChangeDueLabel", "QLabel", "Change Due", ""},
        {"checkBox4", "QCheckBox", "Keep Credit", ""},
        {"TextLabel17", "QLabel", "F10 Cash", ""},
        {"CardAssistPushButton", "QPushButton", "C/Card", ""},
        {"ChequeAssistPushButton", "QPushButton", "Cheque", ""},
        {"textLabel6", "QLabel", "&Coupon", ""},
        {"EFTAssistPushButton", "QPushButton", "EFT", ""},
        {"BadDebtPushButton", "QPushButton", "Bad Debt", ""},
        {"pushButton32", "QPushButton", "", ""},
        {"pushButton37", "QPushButton", "", ""},
        {"PayRefLabel", "QLabel", "R&ef Notes", ""},
        {"bankNoteButton1", "QPushButton", "", ""},
        {"bankNoteButton6", "QPushButton", "", ""},
        {"PushButton17", "QPushButton", "View Invoice", ""},
        {"PushButton18", "QPushButton", "View Receipt", ""},
        {"PushButton17_2", "QPushButton", "View Quote", ""},
        {"pushButton22", "QPushButton", "Pull Quote", ""},
        {"pushButton21", "QPushButton", "View Return", ""},
        {"pushButton28", "QPushButton", "Void Receipt", ""},
        {"pushButton29", "QPushButton", "Void Invoice", ""},
        {"textLabel1_3", "QLabel", "History Over", ""},
        {"TextLabel1_2", "QLabel", "Name", ""},
        {"CheckBox2", "QCheckBox", "Bad Debt", ""},
        {"textLabel1_4", "QLabel", "Status", ""},
        {"TextLabel2_2", "QLabel", "Email", ""},
        {"textLabel5", "QLabel", "Pricing", ""},
        {"textLabel2_2", "QLabel", "Discount", ""},
        {"TextLabel8_2", "QLabel", "ID#", ""},
        {"TextLabel10_2", "QLabel", "Phone", ""},
        {"textLabel1", "QLabel", "Fax", ""},
        {"textLabel2", "QLabel", "Cell", ""},
        {"textLabel1_2", "QLabel", "<p align=\"right\">Vat#</p>", ""},
        {"TextLabel6_2", "QLabel", "Notes", ""},
        {"TextLabel7_2", "QLabel", "Postal\nAddress", ""},
        {"TextLabel9_2", "QLabel", "Shipping\nAddress", ""},
        {"PushButton1_2", "QPushButton", "New", ""},
        {"PushButton2_2", "QPushButton", "Update", ""},
        {"AccEdit", "QLineEdit", "", ""},
        {"TelEdit", "QLineEdit", "", ""},
        {"NameComboBox", "QComboBox", "", ""},
        {"PriceComboBox", "QComboBox", "", ""},
        {"SalesGuiPersonEdit", "QLineEdit", "", ""},
        {"NotesEdit", "QTextEdit", "", ""},
        {"VendListView", "HkListView", "", ""},
        {"PayListView", "HkListView", "", ""},
        {"buttonGroup1", "HkButtonGroup", "", ""},
        {"splitter1", "QSplitter", "", ""},
        {"TabWidget2", "QTabWidget", "", ""},
        {"tabWidget3", "QTabWidget", "", ""},
        {"Frame4", "QFrame", "", ""},
        {"Frame5", "QFrame", "", ""},
        {"SetNotesText", "QTextEdit", "", ""},
        {"SetPostalText", "QTextEdit", "", ""},
        {"SetShippingText", "QTextEdit", "", ""},
    };
    // The object name is also the name of the data row, so a failure in the log says which widget
    // it is about.
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1])
                            << QString::fromLatin1(r[2]) << QString::fromLatin1(r[3]);
}

// Checks one widget of the table on a form that is never shown, since existence, class, text and
// shortcut do not depend on it.
void SalesGuiTest::widgets()
{
    QFETCH(QString, name);
    QFETCH(QString, cls);
    QFETCH(QString, text);
    QFETCH(QString, key);
    SalesGui gui;
    // Searched as a plain QObject, so that a widget with the right name but another class is found
    // and fails on its class below, instead of being reported as absent.
    QObject* w = gui.findChild<QObject*>(name);
    QVERIFY2(w, qPrintable(name));
    // className() gives the object's actual class, so a subclass does not pass for its base: a
    // QTreeWidget named VendListView would fail against "HkListView".
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), cls);
    // Labels, buttons and group boxes keep their text in different properties, hence the casts. A
    // widget that is none of the three passes on name and class alone.
    if (auto* l = qobject_cast<QLabel*>(w))
        QCOMPARE(l->text(), text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QCOMPARE(b->text(), text);
        // An empty key text makes an empty QKeySequence, which equals the shortcut of a button
        // that has none. So a shortcut added by accident, such as one from a stray "&", fails as
        // well.
        QCOMPARE(b->shortcut(), QKeySequence(key));
    } else if (auto* g = qobject_cast<QGroupBox*>(w))
        QCOMPARE(g->title(), text);
}

// The expected text, shortcut and action group of the form's actions. The group decides what is
// switched off together, and it does not always follow the wording: ViewReportsGroupActionsAction
// has an empty group here, which groupsGovernTheirActions() builds on.
void SalesGuiTest::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("group");

    // F12 stands twice, for F12Action and for editSearch_via_Invoice_Action. The "F12 once" row of
    // functionKeys_data() states what one press must do with that: run F12 and then invoiceSearch,
    // once each.
    const char* rows[][4] = {
        {"fileExitAction", "E&xit", "", ""},
        {"helpContentsAction", "&Contents...", "", ""},
        {"helpAboutAction", "&About...", "", ""},
        {"viewStatementAction", "&Statement", "", ""},
        {"viewJournalAction", "&Journal", "", ""},
        {"viewAuditAction", "&Audit", "", ""},
        {"fileMailStatementsAction", "&Statements", "", "fileMailActionGroup"},
        {"fileMailEmailAction", "&Email", "", "fileMailActionGroup"},
        {"fileBackupAction", "&Backup", "", "fileAdminActionGroup"},
        {"fileCashUpAction", "&Cash Up", "", "fileAdminActionGroup"},
        {"fileMonthEndAction", "&Month End", "", "fileAdminActionGroup"},
        {"fileReceiveStockAction", "&Receive Stock", "", "fileAdminActionGroup"},
        {"editPreferencesAction", "&Preferences ...", "", ""},
        {"editInventoryAction", "&Inventory", "", "editManageActionGroup"},
        {"viewReportsInventoryAction", "&Inventory Performance", "", "ViewReportsActionGroup"},
        {"viewReportsNewClientsAction", "&New Clients", "", "ViewReportsActionGroup"},
        {"viewReportsClientPurchasesAction", "Client &Purchases", "", "ViewReportsActionGroup"},
        {"viewReportsClientExpenditureAction", "Client &Expenditure", "", "ViewReportsActionGroup"},
        {"viewReportsClientDebtAction", "Client &Debt", "", "ViewReportsActionGroup"},
        {"ViewReportsGroupCommisonsAction", "&Commissions", "", "ViewReportsActionGroup"},
        {"ViewReportsGroupRecieved_Stock_AuditAction", "&Received Stock Audit", "",
         "ViewReportsActionGroup"},
        {"ViewReportsGroupSP_PerformanceAction", "S/P Performance", "", "ViewReportsActionGroup"},
        {"editClientPurgeAction", "&Purge", "", "editClientActionGroup"},
        {"editClientMergeAction", "&Merge", "", "editClientActionGroup"},
        {"fileLogoutAction", "&Logout", "", ""},
        {"editSerialSearchAction", "&Search on S/N ..", "", ""},
        {"editFindAction", "&Find", "Ctrl+F", ""},
        {"editClearAllAction", "C&lear All", "Ctrl+L", ""},
        {"ViewReportsGroupStock_LevelsAction", "Stock &Levels", "", "ViewReportsActionGroup"},
        {"editManageGroupOrdersAction", "&Orders", "", ""},
        {"editManageGroupSuppliersAction", "&Suppliers", "", ""},
        {"ViewReportsGroupActionsAction", "&Actions", "", ""},
        {"fileAdminGroupCash_DateAction", "Cash &Date", "", ""},
        {"editManageGroupDepartmentsAction", "&Departments", "", ""},
        {"fileAdminGroupReset_SequenceAction", "Reset Sequence", "", ""},
        {"ViewReportsGroupPerformance_AnalysisAction", "Performance Anal&ysis", "",
         "ViewReportsActionGroup"},
        {"ViewReportsGroupPrice_ListAction", "Price List", "", "ViewReportsActionGroup"},
        {"ViewReportsGroupAll_clientsAction", "All clients", "", "ViewReportsActionGroup"},
        {"F1Action", "Action", "F1", "FKeyActionGroup"},
        {"F2Action", "Action", "F2", "FKeyActionGroup"},
        {"F3Action", "Action", "F3", "FKeyActionGroup"},
        {"F9Action", "Action", "F9", "FKeyActionGroup"},
        {"F10Action", "Action", "F10", "FKeyActionGroup"},
        {"F11Action", "Action", "F11", "FKeyActionGroup"},
        {"F12Action", "Action", "F12", "FKeyActionGroup"},
        {"editSearch_via_Invoice_Action", "Search for Invoice #", "F12", ""},
        {"ViewReportsGroupOutstanding_InvoicesAction", "&Outstanding Invoices", "",
         "ViewReportsActionGroup"},
        {"ViewReportsGroupReturnablesAction", "Returnables", "", "ViewReportsActionGroup"},
        {"editReturnsAction", "Returns", "", ""},
        {"fileMailGroupRenewalsAction", "Renewals", "", ""},
        {"editManageGroupCompositionsAction", "&Compositions", "", ""},
        {"ViewReportsGroupDaily_Stock_SalesAction", "Daily Stock Sales", "",
         "ViewReportsActionGroup"},
        {"ViewReportsGroupPayments_by_DepartmentAction", "Payments by Department", "",
         "ViewReportsActionGroup"},
        {"editSearch_for_QuoteAction", "Search for Quote #", "", ""},
        {"editManageGroupLabelsAction", "&Labels", "", ""},
        {"ViewReportsGroupVoided_documentsAction", "&Voided documents", "",
         "ViewReportsActionGroup"},
        {"viewOpen_InvoicesAction", "Open Invoices", "", ""},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1])
                            << QString::fromLatin1(r[2]) << QString::fromLatin1(r[3]);
}

// Finds one action by name and compares it with its row, on a form in its starting state.
void SalesGuiTest::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, group);
    SalesGui gui;
    QAction* a = gui.findChild<QAction*>(name);
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcut(), QKeySequence(key));
    // An action outside any group has a null group pointer, which is turned into an empty name to
    // match the empty column.
    QCOMPARE(a->actionGroup() ? a->actionGroup()->objectName() : QString(), group);
    // With no checkable actions, exclusive checking has no effect, and the groups serve to enable
    // or disable their members together.
    QVERIFY(!a->isCheckable());
    // The form itself withholds none of the listed actions. It also matters to the connection
    // rows, as trigger() on a disabled action would run nothing.
    QVERIFY(a->isEnabled());
}

// Compares the fixed entries of the combo boxes, the list headings and the tab texts. Entries are
// compared with their order, because other cases pick them by index.
void SalesGuiTest::entries()
{
    SalesGui gui;
    // Reads a combo box into a list in index order, so that one comparison covers the number, the
    // text and the order of the entries.
    auto items = [](QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    // "None" is entry 0 and the letters follow, which makes index 4 "D"; languageChangeMidSale()
    // selects that entry and expects "None" back. Both discount boxes must offer the same list.
    const QStringList bands = {QStringLiteral("None"), QStringLiteral("A"), QStringLiteral("B"),
                               QStringLiteral("C"),    QStringLiteral("D"), QStringLiteral("E"),
                               QStringLiteral("F"),    QStringLiteral("G"), QStringLiteral("H"),
                               QStringLiteral("I"),    QStringLiteral("J")};
    QCOMPARE(items(gui.discountComboBox), bands);
    QCOMPARE(items(gui.setDiscountComboBox), bands);
    QCOMPARE(items(gui.TypeComboBox),
             QStringList({QStringLiteral("Inventory"), QStringLiteral("Remarks"),
                          QStringLiteral("Pvt. Notes")}));
    QCOMPARE(items(gui.comboBox5),
             QStringList({QStringLiteral("Today"), QStringLiteral("This Week"),
                          QStringLiteral("This Month"), QStringLiteral("This Year"),
                          QStringLiteral("Forever")}));
    QCOMPARE(items(gui.comboBox9),
             QStringList(
                 {QStringLiteral("Enabled"), QStringLiteral("Blocked"), QStringLiteral("Frozen")}));
    // The form puts nothing into these two boxes. For PriceComboBox this is why its row in wires()
    // emits activated(1) rather than picking an entry.
    QCOMPARE(gui.PriceComboBox->count(), 0);
    QCOMPARE(gui.comboBox20->count(), 0);

    // The headings are texts of the tree's header item, one for each column, so a missing or
    // additional column changes the length of the list.
    auto headings = [](QTreeWidget* v) {
        QStringList l;
        for (int i = 0; i < v->columnCount(); ++i)
            l << v->headerItem()->text(i);
        return l;
    };
    QCOMPARE(headings(gui.VendListView),
             QStringList({QStringLiteral("Qty."), QStringLiteral("Description"),
                          QStringLiteral("Disc.%"), QStringLiteral("Amount")}));
    QCOMPARE(headings(gui.PayListView),
             QStringList({QStringLiteral("Inv. #"), QStringLiteral("Amount")}));
    QCOMPARE(headings(gui.InvoiceListView),
             QStringList({QStringLiteral("Invoice #"), QStringLiteral("Date"),
                          QStringLiteral("Amount"), QStringLiteral("Receipt #")}));
    QCOMPARE(headings(gui.RefundListView),
             QStringList(
                 {QStringLiteral("Return #"), QStringLiteral("Date"), QStringLiteral("Amount")}));
    // In the receipt page's list a click switches one row on or off and leaves the others, so
    // several invoices can be marked together. The invoice history takes a single row.
    QCOMPARE(gui.PayListView->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(gui.InvoiceListView->selectionMode(), QAbstractItemView::SingleSelection);

    // The first four texts are those of the outer tabs, the last two those of the item tabs. The
    // outer order is what the page numbers in the other cases mean: 0 sales, 1 receipt, 2
    // documents, 3 client.
    const QStringList tabs = {gui.TabWidget2->tabText(0), gui.TabWidget2->tabText(1),
                              gui.TabWidget2->tabText(2), gui.TabWidget2->tabText(3),
                              gui.tabWidget3->tabText(0), gui.tabWidget3->tabText(1)};
    QCOMPARE(tabs, QStringList({QStringLiteral("F9 Sales"), QStringLiteral("F10 Receipt"),
                                QStringLiteral("Documents"), QStringLiteral("Client"),
                                QStringLiteral("F2"), QStringLiteral("F11 Department Selection")}));
    // Ties the page members to their positions, since some cases compare with gui.tab_4 and others
    // with index 1 for the same receipt page.
    QCOMPARE(gui.TabWidget2->widget(0), gui.tab);
    QCOMPARE(gui.TabWidget2->widget(1), gui.tab_4);
    QCOMPARE(gui.tabWidget3->widget(1), gui.tab_3);
}

// The state the form has before anyone acts on it. Other cases depend on it: they switch on what
// is disabled here before they use it.
void SalesGuiTest::initialState()
{
    SalesGui gui;
    QCOMPARE(gui.TabWidget2->currentIndex(), 0);
    QCOMPARE(gui.tabWidget3->currentIndex(), 0);
    // While a group box is disabled, the fields in it accept neither focus nor keys, so the cases
    // that type or walk the focus enable this one first.
    QVERIFY(!gui.GroupBox1->isEnabled());
    // Because the tax boxes start disabled, wires() emits their clicked() signal directly instead
    // of clicking them.
    QVERIFY(!gui.tax1_tb->isEnabled());
    QVERIFY(!gui.tax2_tb->isEnabled());
    // These three show results and are not typed into. Read-only stops the user but not the
    // program: setText() still works on them, as f10CopiesBalanceOnSecondPress() does with
    // CurBalEdit.
    for (QLineEdit* e : {gui.CurBalEdit, gui.OutBalEdit, gui.ChangeEdit}) {
        QVERIFY(e->isReadOnly());
        QVERIFY(e->text().isEmpty());
    }
    // The six fields an amount can be typed into, one for each way of paying. They are also the
    // ones whose text changes are wired to amountTenderedChanged with a text.
    for (QLineEdit* e : {gui.CashAmountEdit, gui.CardAmountEdit, gui.ChequeAmountEdit,
                         gui.CouponAmountEdit, gui.EFTAmountEdit, gui.BadDebtAmountEdit})
        QVERIFY(!e->isReadOnly());
    // The null check comes first, so that an icon that failed to load is reported as such and not
    // as a wrong size.
    QVERIFY(!gui.PendingLabel->pixmap().isNull());
    QCOMPARE(gui.PendingLabel->pixmap().size(), QSize(32, 32));
    QCOMPARE(gui.pushButton37->icon().isNull(), false);
    QCOMPARE(gui.logoLabel->pixmap().size(), QSize(353, 100));
    QCOMPARE(gui.windowIcon().isNull(), false);
    // Return never presses a window button that does not hold the focus.
    for (QPushButton* b : gui.findChildren<QPushButton*>())
        QVERIFY2(!b->autoDefault(), qPrintable(b->objectName()));
    // The label buddies.
    QCOMPARE(gui.TextLabel2->buddy(), gui.NameComboBox);
    QCOMPARE(gui.ItemLabel->buddy(), gui.ItemComboBox);
    QCOMPARE(gui.TextLabel17->buddy(), gui.CashAmountEdit);
    QCOMPARE(gui.PayRefLabel->buddy(), gui.PayRefEdit);
}

// Checks the structure of the menus by position. Separators count as actions, so one added in
// front of a submenu shifts the indexes used here.
void SalesGuiTest::menus()
{
    SalesGui gui;
    QStringList titles;
    for (QAction* a : gui.menubar->actions())
        titles << a->text();
    QCOMPARE(titles, QStringList({QStringLiteral("&File"), QStringLiteral("&Edit"),
                                  QStringLiteral("&View"), QStringLiteral("&Help")}));
    QVERIFY(gui.fileMenu->actions().at(0)->isSeparator());
    // A submenu sits in its parent as an action whose menu() is that submenu; comparing pointers
    // shows that it is this very menu and not another with the same title.
    QCOMPARE(gui.fileMenu->actions().at(1)->menu(), gui.popupMenu_2);
    QCOMPARE(gui.fileMenu->actions().at(2)->menu(), gui.popupMenu_6);
    QCOMPARE(gui.fileMenu->actions().last(), gui.fileExitAction);
    QCOMPARE(gui.editMenu->actions().at(5)->menu(), gui.popupMenu_22);
    QCOMPARE(gui.editMenu->actions().at(6)->menu(), gui.popupMenu_25);
    QCOMPARE(gui.View->actions().at(5)->menu(), gui.popupMenu_42);
    QCOMPARE(gui.popupMenu_2->title(), QStringLiteral("&Mail"));
    QCOMPARE(gui.popupMenu_6->title(), QStringLiteral("&Admin"));
    QCOMPARE(gui.popupMenu_22->title(), QStringLiteral("&Clients"));
    QCOMPARE(gui.popupMenu_25->title(), QStringLiteral("&Manage"));
    QCOMPARE(gui.popupMenu_42->title(), QStringLiteral("&Reports"));
    // The 17 members of ViewReportsActionGroup and the action log make 18. A separator would be
    // counted too, so there is no room for one in this number.
    QCOMPARE(gui.popupMenu_42->actions().size(), 18);
    QCOMPARE(gui.popupMenu_42->actions().first(), gui.ViewReportsGroupOutstanding_InvoicesAction);
    QCOMPARE(gui.popupMenu_2->actions().last(), gui.fileMailGroupRenewalsAction);
    QCOMPARE(gui.editMenu->actions().last(), gui.editReturnsAction);
    QCOMPARE(gui.helpMenu->actions().size(), 3);
    // The function keys are in no menu.
    for (QMenu* m : gui.findChildren<QMenu*>())
        QVERIFY(!m->actions().contains(gui.F1Action));
}

// Shows that disabling a group switches off its members and leaves alone an action that merely
// shares a menu or a subject with them.
void SalesGuiTest::groupsGovernTheirActions()
{
    SalesGui gui;
    gui.ViewReportsActionGroup->setEnabled(false);
    // Counted over the menu rather than the group, so that a report placed in the menu but left
    // out of the group is noticed: it would stay enabled and the count would fall short.
    int disabled = 0;
    for (QAction* a : gui.popupMenu_42->actions())
        disabled += a->isEnabled() ? 0 : 1;
    // Every report but the action log, which has a right of its own.
    QCOMPARE(disabled, 17);
    QVERIFY(!gui.ViewReportsGroupCommisonsAction->isEnabled());
    QVERIFY(!gui.ViewReportsGroupStock_LevelsAction->isEnabled());
    QVERIFY(gui.ViewReportsGroupActionsAction->isEnabled());

    // Cash Up is a member of this group. Cash Date has no group in actions_data(), so it has to
    // stay enabled, although its name begins with fileAdmin like the group's.
    gui.fileAdminActionGroup->setEnabled(false);
    QVERIFY(!gui.fileCashUpAction->isEnabled());
    QVERIFY(gui.fileAdminGroupCash_DateAction->isEnabled());
}

// Makes one data row for each entry of wires(). Only the index travels through the data table; the
// entry holds a std::function, which would first need registering as a meta type.
void SalesGuiTest::connections_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < wires().size(); ++i)
        QTest::newRow(wires()[i].sender) << i;
}

// Pokes one sender on a recording form and checks that its slot answered, first and once.
void SalesGuiTest::connections()
{
    QFETCH(int, row);
    const Wire& w = wires()[row];
    RecordingGui gui;
    // Drops anything noted while the form was being built, so that what follows comes from the
    // poke.
    gui.ran.clear();
    w.poke(gui);
    const QString slot = QString::fromLatin1(w.slot);
    // The row for pushButton37: its click must leave the list empty.
    if (slot.isEmpty()) {
        QCOMPARE(gui.ran, QStringList());
        return;
    }
    QVERIFY2(!gui.ran.isEmpty(), "nothing ran");
    // Just the first name is fixed, because a slot whose own body runs can set off others.
    // Triggering F10Action on a new form, for example, notes "F10" and then "tabChanged" as the
    // page changes.
    QCOMPARE(gui.ran.first(), slot);
    // Catches a signal connected twice to the same slot, which would still pass the check on the
    // first name.
    QCOMPARE(gui.ran.count(slot), 1);
}

// Clicks the touch buttons one after the other and checks the number each one hands to
// touchButton().
void SalesGuiTest::touchIdentifiers()
{
    RecordingGui gui;
    // The position in this list is the number expected, and it differs from the number in the
    // name: toolButton21 and toolButton22 come after toolButton4 as 4 and 5, which moves
    // toolButton5 to 6 and toolButton7 to 8. The last one, toolButton20, is 21. A button moved in
    // this list changes the numbers of those behind it.
    const QList<QToolButton*> buttons = {
        gui.toolButton1,  gui.toolButton2,  gui.toolButton3,  gui.toolButton4,  gui.toolButton21,
        gui.toolButton22, gui.toolButton5,  gui.toolButton6,  gui.toolButton7,  gui.toolButton8,
        gui.toolButton9,  gui.toolButton10, gui.toolButton11, gui.toolButton12, gui.toolButton13,
        gui.toolButton14, gui.toolButton15, gui.toolButton16, gui.toolButton17, gui.toolButton18,
        gui.toolButton19, gui.toolButton20};
    QStringList expected;
    for (int id = 0; id < buttons.size(); ++id) {
        buttons[id]->click();
        expected << QStringLiteral("touchButton(%1)").arg(id);
        // The reverse way, from number to button, has to agree with what the click reports.
        QCOMPARE(gui.buttonGroup1->find(id), buttons[id]);
    }
    // Comparing the whole list at the end also shows that no click was noted twice or set off a
    // second slot.
    QCOMPARE(gui.ran, expected);
}

// Picks rows of wires() by label and gives the message expected from the form's own body; an empty
// text stands for a slot that shows none. The overloads differ here: a text typed into
// CashAmountEdit brings a message, while checkBox4, wired to the overload without parameters,
// brings none.
void SalesGuiTest::defaultBodies_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // Rows of the connection table whose slot the form leaves to the till.
    const std::pair<const char*, const char*> rows[] = {
        {"fileMailEmailAction", "emailRun() Not Implemented"},
        {"TypeComboBox activated", "categoryChanged() Not Implemented"},
        {"NameComboBox highlighted", "clientDetails(int) Not Implemented"},
        {"NameComboBox activated", "clientDetails() Not Implemented"},
        {"CashAmountEdit text", "amountTenderedChanged() Not Implemented"},
        {"ItemComboBox activated", "itemSelected() Not Implemented"},
        {"fileLogoutAction", "logout() Not Implemented"},
        {"PushButton5", "processInvoice() Not Implemented"},
        {"F12Action", ""},
        {"buttonGroup1", ""},
        {"pushButton23_2", ""},
        {"checkBox4", ""},
    };
    // The label is turned into its index, so that rows can be added to wires() without renumbering
    // anything here. It must match exactly, since a label found nowhere adds no data row.
    for (const auto& [sender, text] : rows) {
        for (int i = 0; i < wires().size(); ++i) {
            if (qstrcmp(wires()[i].sender, sender) == 0)
                QTest::newRow(sender) << i << QString::fromLatin1(text);
        }
    }
}

// The form's own bodies: a warning through notImpl, or nothing at all.
void SalesGuiTest::defaultBodies()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    // A plain SalesGui, because RecordingGui would note the slot and skip the very body this case
    // is about.
    SalesGui gui;
    // The answer has to be waiting before the poke, as the message is shown and answered while the
    // slot runs. 0 picks its first button, which the last check below shows to be its sole one.
    if (!text.isEmpty())
        prompt->answerMessage(0);
    wires()[row].poke(gui);
    // For a silent slot the check is that no message came up.
    if (text.isEmpty()) {
        QCOMPARE(prompt->shown().size(), 0);
        return;
    }
    // Exactly one message, so a slot that is connected twice or warns twice fails here.
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Corvane Sales"));
    QCOMPARE(prompt->lastText(), text);
    QCOMPARE(prompt->shown().first().icon, Prompt::Warning);
    QCOMPARE(prompt->shown().first().buttons.size(), 1);
}

// Sets the form up as in the middle of a sale, runs its languageChange slot and checks what stays
// and what is reset. The sale lines and the client's details must survive; amounts, item labels
// and combo box choices return to their starting values.
void SalesGuiTest::languageChangeMidSale()
{
    // The recording form is used for its silence: on a plain one, setting CashAmountEdit would
    // already bring up the "Not Implemented" message listed in defaultBodies_data().
    RecordingGui gui;
    // The pointer is kept to tell later whether the line itself survived or was replaced by an
    // equal one.
    auto* line =
        new QTreeWidgetItem(gui.VendListView, {QStringLiteral("1"), QStringLiteral("BREAD")});
    gui.NameComboBox->setEditText(QStringLiteral("SMITH"));
    gui.AccEdit->setText(QStringLiteral("12"));
    gui.TelEdit->setText(QStringLiteral("555"));
    gui.SetNameEdit->setText(QStringLiteral("SMITH"));
    gui.CashAmountEdit->setText(QStringLiteral("10.00"));
    gui.CurBalEdit->setText(QStringLiteral("5.00"));
    gui.codeLabel->setText(QStringLiteral("B1"));
    gui.depositLabel->setText(QStringLiteral("1.00"));
    gui.uomLabel->setText(QStringLiteral("EA"));
    gui.QtyLabel->setText(QStringLiteral("3"));
    // Each combo box is moved off entry 0, since otherwise going back to the first entry could not
    // be seen.
    gui.TypeComboBox->setCurrentIndex(2);
    gui.comboBox5->setCurrentIndex(3);
    gui.discountComboBox->setCurrentIndex(4);
    gui.setDiscountComboBox->setCurrentIndex(4);

    // Called by name through the meta-object, which does not depend on the slot being accessible
    // from here. Form and test are in the same thread, so the call has finished when the next line
    // runs.
    QMetaObject::invokeMethod(&gui, "languageChange");

    QCOMPARE(gui.VendListView->topLevelItemCount(), 1);
    // Comparing the address shows that the list was not emptied and filled again, which would
    // leave pointers to its lines dangling.
    QCOMPARE(gui.VendListView->topLevelItem(0), line);
    QCOMPARE(gui.NameComboBox->currentText(), QStringLiteral("SMITH"));
    QCOMPARE(gui.AccEdit->text(), QStringLiteral("12"));
    QCOMPARE(gui.TelEdit->text(), QStringLiteral("555"));
    QCOMPARE(gui.SetNameEdit->text(), QStringLiteral("SMITH"));
    // The other side of the rule: these texts were all set above and have to be empty now,
    // including the amount of cash typed in.
    for (const QString& t :
         {gui.CashAmountEdit->text(), gui.CurBalEdit->text(), gui.codeLabel->text(),
          gui.depositLabel->text(), gui.uomLabel->text(), gui.QtyLabel->text()})
        QCOMPARE(t, QString());
    // The indexes 2, 3, 4 and 4 set before have gone back to 0, so "Pvt. Notes" has become
    // "Inventory" and "This Year" has become "Today".
    QCOMPARE(gui.TypeComboBox->currentText(), QStringLiteral("Inventory"));
    QCOMPARE(gui.comboBox5->currentText(), QStringLiteral("Today"));
    QCOMPARE(gui.discountComboBox->currentText(), QStringLiteral("None"));
    QCOMPARE(gui.setDiscountComboBox->currentText(), QStringLiteral("None"));
    QVERIFY(!gui.PendingLabel->pixmap().isNull());
}

// An editable QComboBox by default adds the typed text to its entries on Return. In these two
// boxes the text is something to search for, so the number of entries has to remain 0.
void SalesGuiTest::typedTextIsNotInserted()
{
    RecordingGui gui;
    // NameComboBox can take the focus only once the client box is enabled.
    gui.GroupBox1->setEnabled(true);
    showActive(gui);
    for (QComboBox* c : {gui.NameComboBox, gui.ItemComboBox}) {
        c->setFocus();
        QTest::keyClicks(c, QStringLiteral("BREAD"));
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(c->count(), 0);
    }
}

// Each row gives the key, the outer page to start from, and then what must hold after one press:
// outer page, item page, focused field, selected text and the slots run. The item page starts at 1
// in each row. An empty focus means that the focus is not compared.
void SalesGuiTest::functionKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("itemPage");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("ran");

    const QStringList none;
    // F1 works from any outer page without leaving it: the page stays at 2, the focus goes to the
    // client name and its text is selected for typing over.
    QTest::newRow("F1") << int(Qt::Key_F1) << 2 << 2 << 1 << "NameComboBox"
                        << "SMITH" << QStringList{"F1"};
    // The one key here that changes both tab widgets: the outer page goes from 2 to 0 and the item
    // page from 1 to 0, and each change runs its own slot after "F2".
    QTest::newRow("F2") << int(Qt::Key_F2) << 2 << 0 << 0 << "ItemComboBox"
                        << "BREAD" << QStringList{"F2", "tabChanged", "tabWidget3_currentChanged"};
    // Like F2 it ends in the item field, but the item page stays at 1 and the text there is not
    // selected.
    QTest::newRow("F9") << int(Qt::Key_F9) << 2 << 0 << 1 << "ItemComboBox"
                        << "" << QStringList{"F9", "tabChanged"};
    // Starts from page 0, because F10 leads to page 1 and a key pressed there again acts
    // differently, as f10CopiesBalanceOnSecondPress() shows.
    QTest::newRow("F10") << int(Qt::Key_F10) << 0 << 1 << 1 << "CashAmountEdit"
                         << "7.50" << QStringList{"F10", "tabChanged"};
    QTest::newRow("F11") << int(Qt::Key_F11) << 2 << 0 << 1 << "ItemComboBox"
                         << "" << QStringList{"F11", "tabChanged"};
    QTest::newRow("F12 once") << int(Qt::Key_F12) << 0 << 0 << 1 << ""
                              << "" << QStringList{"F12", "invoiceSearch"};
}

// Presses one function key as a user would and compares the slots run, both pages, the focus and
// the selection.
void SalesGuiTest::functionKeys()
{
    QFETCH(int, key);
    QFETCH(int, startPage);
    QFETCH(int, page);
    QFETCH(int, itemPage);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QFETCH(QStringList, ran);

    RecordingGui gui;
    gui.GroupBox1->setEnabled(true);
    // The three fields get different texts, so that the selected text also tells which field was
    // selected.
    gui.NameComboBox->setEditText(QStringLiteral("SMITH"));
    gui.ItemComboBox->setEditText(QStringLiteral("BREAD"));
    gui.CashAmountEdit->setText(QStringLiteral("7.50"));
    // Off its starting page, so that a key that switches the item page can be told from one that
    // leaves it.
    gui.tabWidget3->setCurrentIndex(1);
    gui.TabWidget2->setCurrentIndex(startPage);
    showActive(gui);
    // The page changes made above were noted as well, and the list is compared as a whole below.
    gui.ran.clear();

    // A key goes to the widget with the focus, as from a keyboard; the window stands in when
    // nothing holds the focus yet.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &gui, Qt::Key(key));

    QCOMPARE(gui.ran, ran);
    QCOMPARE(gui.TabWidget2->currentIndex(), page);
    QCOMPARE(gui.tabWidget3->currentIndex(), itemPage);
    if (!focus.isEmpty()) {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        QCOMPARE(f->objectName(), focus);
        // An editable combo holds the focus for its line.
        auto* combo = qobject_cast<QComboBox*>(f);
        // The selection belongs to a line edit. For a combo box that is the one inside it, for
        // CashAmountEdit the field itself.
        auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(f);
        QVERIFY(edit);
        QCOMPARE(edit->selectedText(), selected);
    }
}

// F10 means two things: from another page it opens the receipt page, and once there it fills in
// the cash field with the balance. The case presses it twice to see both.
void SalesGuiTest::f10CopiesBalanceOnSecondPress()
{
    RecordingGui gui;
    gui.CurBalEdit->setText(QStringLiteral("42.00"));
    showActive(gui);
    QTest::keyClick(&gui, Qt::Key_F10);
    QCOMPARE(gui.TabWidget2->currentWidget(), gui.tab_4);
    // The first press must not copy yet, or going to the receipt page would already enter a
    // payment of 42.00.
    QCOMPARE(gui.CashAmountEdit->text(), QString());
    // Sent to the widget that the first press gave the focus to, not to the window as before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QCOMPARE(gui.CashAmountEdit->text(), QStringLiteral("42.00"));
    // The copied amount is left selected, so that typing another one replaces it instead of adding
    // digits to it.
    QCOMPARE(gui.CashAmountEdit->selectedText(), QStringLiteral("42.00"));
}

// F3 serves the deposit box on the item page. It brings that page forward within its own tab
// widget, from 1 to 0, but unlike F2 leaves the outer tab widget on the receipt page.
void SalesGuiTest::f3KeepsOuterPage()
{
    RecordingGui gui;
    gui.tabWidget3->setCurrentIndex(1);
    gui.TabWidget2->setCurrentWidget(gui.tab_4);
    showActive(gui);
    // The two page changes above and the showing of the window are not part of what is counted.
    gui.ran.clear();
    QTest::keyClick(&gui, Qt::Key_F3);
    QCOMPARE(gui.TabWidget2->currentWidget(), gui.tab_4);
    QCOMPARE(gui.tabWidget3->currentIndex(), 0);
    QVERIFY(gui.depositCheckBox->isChecked());
    // The box toggled by the key runs the switch once, not through its click.
    QCOMPARE(gui.ran.count(QStringLiteral("depositToggle")), 1);
}

// The page in view, the key and the slot it must reach; an empty slot means that none may run. F5
// stands three times: it clears the sale on page 0, refreshes the receipt on page 1 and does
// nothing on page 2. Ctrl+F and Ctrl+L are tried away from the sales page, as they belong to menu
// actions.
void SalesGuiTest::pageButtonKeys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("slot");

    QTest::newRow("F5 sales") << 0 << QKeySequence(Qt::Key_F5) << "clearInvoice";
    QTest::newRow("F6 sales") << 0 << QKeySequence(Qt::Key_F6) << "quoteInvoice";
    QTest::newRow("F7 sales") << 0 << QKeySequence(Qt::Key_F7) << "orderInvoice";
    QTest::newRow("F8 sales") << 0 << QKeySequence(Qt::Key_F8) << "processInvoice";
    QTest::newRow("F5 receipt") << 1 << QKeySequence(Qt::Key_F5) << "refreshReceipt";
    QTest::newRow("F6 receipt") << 1 << QKeySequence(Qt::Key_F6) << "cashDrawer";
    QTest::newRow("F8 receipt") << 1 << QKeySequence(Qt::Key_F8) << "processReceipt";
    QTest::newRow("F5 documents") << 2 << QKeySequence(Qt::Key_F5) << "";
    QTest::newRow("Ctrl+R item page")
        << 0 << QKeySequence(Qt::CTRL | Qt::Key_R) << "vendRemoveItem";
    QTest::newRow("Ctrl+F") << 2 << QKeySequence(Qt::CTRL | Qt::Key_F) << "find";
    QTest::newRow("Ctrl+L") << 1 << QKeySequence(Qt::CTRL | Qt::Key_L) << "clear";
    // The mnemonic of depositCheckBox, one modifier away from Ctrl+R, which removes a line; the
    // two rows make sure they are not mixed up.
    QTest::newRow("Alt+R") << 0 << QKeySequence(Qt::ALT | Qt::Key_R) << "depositToggle";
}

// Keys of the page buttons act on the page shown; menu keys anywhere.
void SalesGuiTest::pageButtonKeys()
{
    QFETCH(int, page);
    QFETCH(QKeySequence, key);
    QFETCH(QString, slot);
    RecordingGui gui;
    gui.TabWidget2->setCurrentIndex(page);
    showActive(gui);
    gui.ran.clear();
    // Gives every row the same starting point, whatever field the page change has put the focus
    // in.
    gui.TabWidget2->setFocus();
    QTest::keySequence(&gui, key);
    // A button's key presses it after a short press animation, which a
    // loaded machine can stretch.
    const QStringList expected = slot.isEmpty() ? QStringList() : QStringList{slot};
    // A function rather than a value, because the waiting macro evaluates it anew at each try and
    // so sees slots that ran in the meantime. Page changes are left out, as this case is about the
    // slot behind the key.
    const auto ran = [&gui] {
        QStringList r = gui.ran;
        r.removeAll(QStringLiteral("tabChanged"));
        return r;
    };
    // That nothing happens cannot be waited for, so a fixed pause gives a late press the time to
    // show up.
    if (expected.isEmpty())
        QTest::qWait(300);
    else
        QTRY_COMPARE_WITH_TIMEOUT(ran(), expected, 3000);
    // For a row without a slot this is the actual check; for the others it repeats the one just
    // passed.
    QCOMPARE(ran(), expected);
}

// The outer page to go to and the field that then has the focus. An empty name means that the
// change must leave the focus where it was.
void SalesGuiTest::tabChangesFocus_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::newRow("sales") << 0 << "ItemComboBox";
    QTest::newRow("receipt") << 1 << "CashAmountEdit";
    QTest::newRow("documents") << 2 << "";
    QTest::newRow("client") << 3 << "";
}

void SalesGuiTest::tabChangesFocus()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    RecordingGui gui;
    // Starts on a page other than the one to go to, since setting the current page again would
    // signal no change: 3 for the sales page, 0 for the rest.
    gui.TabWidget2->setCurrentIndex(page == 0 ? 3 : 0);
    showActive(gui);
    gui.TelEdit->setEnabled(true);
    gui.GroupBox1->setEnabled(true);
    // TelEdit keeps the focus through the changes to pages 2 and 3, so it is not on a page that
    // gets hidden. Where the focus does move, the form has moved it and not Qt in leaving a hidden
    // page.
    gui.TelEdit->setFocus();
    gui.TabWidget2->setCurrentIndex(page);
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f);
    // For pages 2 and 3 the empty name becomes TelEdit, the field focused before the change.
    QCOMPARE(f->objectName(), focus.isEmpty() ? QStringLiteral("TelEdit") : focus);
}

// Tab walks the chain over the widgets shown, from the client name on.
void SalesGuiTest::tabOrder()
{
    RecordingGui gui;
    gui.GroupBox1->setEnabled(true);
    // The walk has no stop at this box even though it is enabled here: it goes from PriceEdit to
    // AccEdit.
    gui.tax1_tb->setEnabled(true);
    showActive(gui);
    gui.NameComboBox->setFocus(Qt::TabFocusReason);
    QStringList walked;
    // Twelve steps, one for each name expected below. The name is noted before Tab is pressed, so
    // the first is the field focused above.
    for (int i = 0; i < 12; ++i) {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        // The tab widget takes the focus on its bar.
        walked
            << (qobject_cast<QTabWidget*>(f->parentWidget()) ? f->parentWidget() : f)->objectName();
        // Sent to the widget that has the focus at that moment, as each press has moved it on. The
        // twelfth press goes to NotesEdit, and where it leads is not looked at.
        QTest::keyClick(f, Qt::Key_Tab);
    }
    // The order is not that of the screen areas: from the client name it goes through the item
    // fields and only then to AccEdit and TelEdit. A widget added to the form's tab chain in this
    // stretch has to be added here, and the number of steps raised with it.
    QCOMPARE(walked, QStringList({"NameComboBox", "ItemComboBox", "QuantityEdit", "LessEdit",
                                  "PriceEdit", "AccEdit", "TelEdit", "TabWidget2", "SNEdit",
                                  "SalesGuiPersonEdit", "TypeComboBox", "NotesEdit"}));
}

// Makes the QApplication that the widgets need and runs the cases. The test class with its
// Q_OBJECT is declared in this source file and not in a header, so moc's output for it has to be
// included after the class.
QTEST_MAIN(SalesGuiTest)
#include "tst_salesgui.moc"
