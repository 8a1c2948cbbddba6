/*
 * Holds the default behaviour of the form's slots. The function keys pick a page and put the focus
 * where typing goes on, and a few of them pass on to another slot, such as F3() to depositToggle()
 * and F12() to invoiceSearch(). The remaining slots either report their own name through notImpl()
 * or return silently, so an action the till window has not overridden does no work on data.
 */
#include "SalesGui.h"

#include "Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

// The form's own slot bodies: the function keys, the tab changes and the tax
// boxes. Every other slot says it is not implemented, or does nothing, until
// the till window overrides it.

void SalesGui::notImpl(QString text)
{
    // The name is put in after translation, so one translated sentence serves all callers and the
    // slot name stays the same in any language. cashUp(), for example, gives "cashUp() Not
    // Implemented".
    Prompt::warning(this, QStringLiteral("Corvane Sales"), tr("%1 Not Implemented").arg(text));
}

// Puts the focus on the field used first on the page: the item on the sales page, the cash amount
// on the page at index 1, which is the receipt page. On the other pages the focus stays as it is.
void SalesGui::tabChanged(QWidget* page)
{
    if (page == tab)
        ItemComboBox->setFocus();
    else if (page == TabWidget2->widget(1))
        CashAmountEdit->setFocus();
}

// The page is ignored, because the item box is the target on both the F2 and the F11 page.
void SalesGui::tabWidget3_currentChanged(QWidget*)
{
    ItemComboBox->setFocus();
}

// Passes the fixed text "0" on to vendItemChanged(), whichever tax box was changed. The body of
// that slot here is empty, so the effect comes from an override.
void SalesGui::vendTaxChanged()
{
    vendItemChanged(QStringLiteral("0"));
}

// Selecting the old name lets the next key typed replace it. lineEdit() is null for a combo box
// that is not editable, so NameComboBox has to stay editable.
void SalesGui::F1()
{
    NameComboBox->setFocus();
    NameComboBox->lineEdit()->selectAll();
}

// The outer page is chosen first, then the inner one, then the focus. The focus is set even if
// both pages are already current, so the key also works as a way back to the item. ItemComboBox
// must be editable for the selection.
void SalesGui::F2()
{
    TabWidget2->setCurrentWidget(tab);
    tabWidget3->setCurrentIndex(0);
    ItemComboBox->setFocus();
    ItemComboBox->lineEdit()->selectAll();
}

void SalesGui::F3()
{
    tabWidget3->setCurrentIndex(0);
    // toggle() emits toggled() but not clicked(), so depositToggle() is called by hand. It comes
    // second so that it finds the new state of the box.
    depositCheckBox->toggle();
    depositToggle();
}

// Unlike F2(), this leaves the inner page and the text of the item box as they are.
void SalesGui::F9()
{
    TabWidget2->setCurrentWidget(tab);
    ItemComboBox->setFocus();
}

void SalesGui::F10()
{
    // Tested before the page is switched: the first press only opens the receipt page, and a press
    // while it is open takes over the balance. With 125.00 in CurBalEdit, the second F10 puts
    // 125.00 into the cash field. If the switch came first, each press would overwrite the amount.
    if (TabWidget2->currentWidget() == tab_4)
        CashAmountEdit->setText(CurBalEdit->text());
    TabWidget2->setCurrentWidget(tab_4);
    CashAmountEdit->setFocus();
    // The amount is left selected, so typing another one replaces it.
    CashAmountEdit->selectAll();
}

void SalesGui::F11()
{
    TabWidget2->setCurrentWidget(tab);
    tabWidget3->setCurrentIndex(1);
    ItemComboBox->setFocus();
}

void SalesGui::F12()
{
    invoiceSearch();
}

// Not implemented here
void SalesGui::orderInvoice()
{
    notImpl(QStringLiteral("orderInvoice()"));
}

void SalesGui::categoryChanged(int)
{
    notImpl(QStringLiteral("categoryChanged()"));
}

void SalesGui::preferences()
{
    notImpl(QStringLiteral("preferences()"));
}

void SalesGui::serialSearch()
{
    notImpl(QStringLiteral("serialSearch()"));
}

void SalesGui::logout()
{
    notImpl(QStringLiteral("logout()"));
}

void SalesGui::merchandiseReport()
{
    notImpl(QStringLiteral("merchandiseReport()"));
}

void SalesGui::newClientsReport()
{
    notImpl(QStringLiteral("newClientsReport()"));
}

void SalesGui::clientPurchasesReport()
{
    notImpl(QStringLiteral("clientPurchasesReport()"));
}

void SalesGui::clientExpenditureReport()
{
    notImpl(QStringLiteral("clientExpenditureReport()"));
}

void SalesGui::clientDebtReport()
{
    notImpl(QStringLiteral("clientDebtReport()"));
}

void SalesGui::editInventory()
{
    notImpl(QStringLiteral("editInventory()"));
}

void SalesGui::cashUp()
{
    notImpl(QStringLiteral("cashUp()"));
}

void SalesGui::monthEnd()
{
    notImpl(QStringLiteral("monthEnd()"));
}

void SalesGui::receiveStock()
{
    notImpl(QStringLiteral("receiveStock()"));
}

void SalesGui::mailStatements()
{
    notImpl(QStringLiteral("mailStatements()"));
}

void SalesGui::emailRun()
{
    notImpl(QStringLiteral("emailRun()"));
}

void SalesGui::auditTrail()
{
    notImpl(QStringLiteral("auditTrail()"));
}

void SalesGui::journalTrail()
{
    notImpl(QStringLiteral("journalTrail()"));
}

void SalesGui::viewStatement()
{
    notImpl(QStringLiteral("viewStatement()"));
}

void SalesGui::helpAbout()
{
    notImpl(QStringLiteral("helpAbout()"));
}

void SalesGui::helpContents()
{
    notImpl(QStringLiteral("helpContents()"));
}

void SalesGui::purgeClient()
{
    notImpl(QStringLiteral("purgeClient()"));
}

void SalesGui::mergeClient()
{
    notImpl(QStringLiteral("mergeClient()"));
}

void SalesGui::backup()
{
    notImpl(QStringLiteral("backup()"));
}

void SalesGui::clearInvoice()
{
    notImpl(QStringLiteral("clearInvoice()"));
}

void SalesGui::clear()
{
    notImpl(QStringLiteral("clear()"));
}

void SalesGui::quoteInvoice()
{
    notImpl(QStringLiteral("quoteInvoice()"));
}

void SalesGui::processInvoice()
{
    notImpl(QStringLiteral("processInvoice()"));
}

void SalesGui::newAccount()
{
    notImpl(QStringLiteral("newAccount()"));
}

void SalesGui::updateAccount()
{
    notImpl(QStringLiteral("updateAccount()"));
}

void SalesGui::itemSelected(const QString&)
{
    notImpl(QStringLiteral("itemSelected()"));
}

void SalesGui::clientSearch()
{
    notImpl(QStringLiteral("clientSearch()"));
}

void SalesGui::clientDetails()
{
    notImpl(QStringLiteral("clientDetails()"));
}

// The message carries "(int)", so the warning tells which of the two overloads was called.
void SalesGui::clientDetails(int)
{
    notImpl(QStringLiteral("clientDetails(int)"));
}

void SalesGui::vendAddItem()
{
    notImpl(QStringLiteral("vendAddItem()"));
}

void SalesGui::vendRemoveItem()
{
    notImpl(QStringLiteral("vendRemoveItem()"));
}

// Only this overload warns; the one without an argument further down does nothing.
void SalesGui::amountTenderedChanged(const QString&)
{
    notImpl(QStringLiteral("amountTenderedChanged()"));
}

void SalesGui::commissionReport()
{
    notImpl(QStringLiteral("commissionReport()"));
}

// Card, cheque, EFT and bad debt have assist slots, like the four payment rows that start with an
// assist button. Cash and coupon have none.
void SalesGui::cardAssist()
{
    notImpl(QStringLiteral("cardAssist()"));
}

void SalesGui::chequeAssist()
{
    notImpl(QStringLiteral("chequeAssist()"));
}

void SalesGui::eftAssist()
{
    notImpl(QStringLiteral("eftAssist()"));
}

void SalesGui::badDebtAssist()
{
    notImpl(QStringLiteral("badDebtAssist()"));
}

// Nothing here
void SalesGui::manageDepartments() {}

void SalesGui::allClientsReport() {}

void SalesGui::returnablesReport() {}

void SalesGui::editReturns() {}

void SalesGui::departmentPaysReport() {}

void SalesGui::manageLabels() {}

void SalesGui::cashPad() {}

void SalesGui::cardPad() {}

void SalesGui::chequePad() {}

void SalesGui::couponPad() {}

void SalesGui::eftPad() {}

void SalesGui::badDebtPad() {}

// Also reached through vendTaxChanged(), so without an override a changed tax box passes silently.
void SalesGui::vendItemChanged(const QString&) {}

void SalesGui::refreshReceipt() {}

void SalesGui::processReceipt() {}

void SalesGui::showPastReceipt() {}

void SalesGui::showPastInvoice() {}

void SalesGui::showPastQuote() {}

void SalesGui::stockLevelReport() {}

void SalesGui::stockTraceAudit() {}

void SalesGui::manageStockOrders() {}

void SalesGui::manageSuppliers() {}

void SalesGui::editInvoice() {}

void SalesGui::actionReport() {}

void SalesGui::find() {}

void SalesGui::fastCash1() {}

void SalesGui::fastCash2() {}

void SalesGui::fastCash3() {}

void SalesGui::fastCash4() {}

void SalesGui::fastCash5() {}

void SalesGui::fastCash6() {}

void SalesGui::refundInvoice() {}

void SalesGui::showPastRefund() {}

void SalesGui::SpPerformanceReport() {}

void SalesGui::pullQuote() {}

void SalesGui::historyPeriod(int) {}

void SalesGui::cashDate() {}

void SalesGui::payInvChanged() {}

void SalesGui::cashDrawer() {}

void SalesGui::touchButton(int) {}

void SalesGui::amountTenderedChanged() {}

void SalesGui::analysisReport() {}

void SalesGui::resetSequence() {}

void SalesGui::priceList() {}

// Called by F12(), which therefore does nothing unless this is overridden.
void SalesGui::invoiceSearch() {}

void SalesGui::outstandingInvoices() {}

void SalesGui::voidInvoice() {}

void SalesGui::voidReceipt() {}

void SalesGui::renewals() {}

void SalesGui::vendPriceTierChanged(int) {}

void SalesGui::manageCompositions() {}

// Called by F3() after the box has changed, so with this empty body the key changes only the page
// and the tick.
void SalesGui::depositToggle() {}

void SalesGui::dailySalesReport() {}

void SalesGui::quoteSearch() {}

void SalesGui::voidsReport() {}

void SalesGui::viewOpenInvoices() {}

void SalesGui::snapScanPayment() {}
