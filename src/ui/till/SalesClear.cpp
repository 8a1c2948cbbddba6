#include "Sales.h"

#include "Config.h"
#include "Globals.h"
#include "HkListView.h"
#include "Prompt.h"
#include "SaleRecording.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

#include <utility>

// Clears the sale being built: the item editor and the sale list. A pending
// invoice of the account stays, and shows again.
void Sales::clearInvoice()
{
    clearSale(true);
}

void Sales::clearSale(bool newSale)
{
    utils->logAction(QStringLiteral("Clear Invoice"), QString(), QString(), '0');
    invoicedItemLabel->setText(productBanner());
    utils->poleDisplay(QString(), QString());
    depositLabel->clear();
    Deposit.clear();

    // Rows stored for the list when it was not issued go with it; its
    // number waits for the next recording, and names no sale on the screen.
    SaleRecording::dropListed();
    if (editInvoiceNumber != -1)
        clearedNumber = std::exchange(editInvoiceNumber, -1);
    sale.clear();
    showSale(-1);
    TypeComboBox->setCurrentIndex(0);
    ItemComboBox->clear();
    ItemComboBox->clearEditText();
    Codes.clear();
    SNEdit->clear();

    QuantityEdit->setText(QStringLiteral("1"));
    QtyLabel->setText(QStringLiteral("1"));
    LessEdit->setText(QStringLiteral("0"));
    PriceEdit->clear();
    TotalEdit->clear();

    layOutEditor(0, newSale);
    if (newSale)
        checkPending();

    const QString initials = settings->readEntry(QStringLiteral("/Volatile/Initials"));
    if (!initials.isEmpty())
        SalesGuiPersonEdit->setText(initials);

    depositCheckBox->setChecked(false);
    codeLabel->clear();
    stockLevelLabel->clear();
    // The box's own state (the user's rights), whatever the page's: clearing
    // all disables the sales page for a moment.
    for (QCheckBox* tax : {tax1_tb, tax2_tb})
        tax->setChecked(tax->isEnabledTo(tax->parentWidget()));
    ItemComboBox->setFocus();
}

// Readies the till for the next customer; asks first when lines would be lost.
void Sales::clear()
{
    if (!sale.isEmpty()) {
        const int answer = Prompt::current()->message(
            this, Prompt::Warning, tr("Sales"),
            tr("There are items in the Sales tab. Using clear they will be lost forever !\n"
               "Most likely you still need to press Process, If not, are you sure you wan't to "
               "clear everything ?\n\n"),
            {tr("Yes"), tr("No")}, 0, 1);
        if (answer != 0)
            return;
    }

    AccEdit->clear();
    TelEdit->clear();
    NameComboBox->clear();
    NameComboBox->clearEditText();
    clearClientGui();
    clearReceiptGui();
    clearInvoiceGui();
    // The pending check runs below, for the account selected then.
    clearSale(false);

    TabWidget2->setCurrentWidget(tab);
    utils->setDetails(-1);
    showCashTerms();
    statBar->clearMessage();
    TabWidget2->setTabText(3, tr("&Client"));
    TabWidget2->setTabIcon(3, QIcon());
    TabWidget2->setTabText(1, tr("&Receipt"));
    TabWidget2->setTabIcon(1, QIcon());

    GroupBox1->setEnabled(!cashOnlyLock);
    GroupBox1->setVisible(!cashOnlyLock);
    logoLabel->setVisible(cashOnlyLock);

    if (stickyCash || cashOnlyLock) {
        const int cash = utils->getCashAccountNumber();
        utils->setDetails(cash);
        AccEdit->setText(QString::number(cash));
        stickyClientSearch(true);
    }

    const QString greeting = utils->getLogin() == QLatin1String("Admin")
                                 ? tr("Admin Mode - Till Closed")
                                 : tr("Next Customer - Please");
    invoicedItemLabel->setText(greeting);
    const QStringList parts = greeting.split(QStringLiteral(" - "));
    utils->poleDisplay(parts.value(0), parts.value(1));

    const bool selling = utils->getLogin() != QLatin1String("Admin");
    TabWidget2->setTabEnabled(0, selling);
    TabWidget2->setTabEnabled(1, selling);

    checkPending();
    touchTopLevel();
    ItemComboBox->setFocus();
}

void Sales::clearReceiptGui()
{
    sayReceiptRead(-1, true, false);
    ChangeEdit->show();
    ChangeDueLabel->show();
    PayRefEdit->clear();
    const QString zero = utils->numStr(0, 2, true);
    CurBalEdit->setText(zero);
    OutBalEdit->setText(zero);
    ChangeEdit->setText(zero);
    for (QLineEdit* amount : {CashAmountEdit, ChequeAmountEdit, CardAmountEdit, EFTAmountEdit,
                              CouponAmountEdit, BadDebtAmountEdit})
        amount->clear();

    QPalette blue = QApplication::palette();
    blue.setColor(QPalette::Text, Qt::white);
    blue.setColor(QPalette::Base, Qt::blue);
    CurBalEdit->setPalette(blue);
    OutBalEdit->setPalette(blue);
}

void Sales::clearInvoiceGui()
{
    for (HkListView* list : {InvoiceListView, ReceiptListView, QuoteListView, RefundListView})
        list->clear();
}

// The client page without a client.
void Sales::clearClientGui()
{
    for (QLineEdit* field :
         {SetNameEdit, SetEmailEdit, SetIdEdit, SetPhoneEdit, SetFaxEdit, SetCellEdit, SetVatEdit})
        field->clear();
    for (QTextEdit* text : {SetNotesText, SetShippingText, SetPostalText})
        text->clear();
    CheckBox2->setChecked(false);
    setDiscountComboBox->setCurrentIndex(0);
}
