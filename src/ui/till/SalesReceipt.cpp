#include "Sales.h"

#include "Config.h"
#include "Globals.h"
#include "HkListItem.h"
#include "HkListView.h"
#include "Payment.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

// The receipt page: the account's open documents, the amount due and the
// ways of filling the six payment fields.

namespace {

QPalette redPalette()
{
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Base, Qt::red);
    return p;
}

// A listed document's amount, in cents, as it was read: never parsed back
// from its text, which a shop rounding to whole units shows without cents.
constexpr int amountRole = Qt::UserRole;

Money::Cents rowAmount(const QTreeWidgetItem* row)
{
    return row->data(1, amountRole).toLongLong();
}

QList<Money::Cents> centsOf(const QList<Payment::OpenDocument>& docs)
{
    QList<Money::Cents> owed;
    owed.reserve(docs.size());
    for (const Payment::OpenDocument& d : docs)
        owed.append(Money::cents(d.amount));
    return owed;
}

} // namespace

void Sales::refreshReceipt()
{
    refreshReceipt(utils->getAccountNumber());
}

void Sales::refreshReceipt(int acc)
{
    fillReceipt(acc, std::nullopt);
}

void Sales::fillReceipt(int acc, std::optional<double> known)
{
    if (acc == utils->getCashAccountNumber()) {
        checkBox4->setChecked(false);
        checkBox4->setEnabled(false);
    } else {
        checkBox4->setEnabled(true);
    }

    // Refilled quietly: the amount due is shown once, below.
    QSignalBlocker quiet(PayListView);
    QList<Payment::OpenDocument> docs;
    bool read = Payment::openDocuments(acc, &docs);
    // Each listed document's amount in cents, made once: the rows hold
    // them and the page adds them.
    QList<Money::Cents> owed = centsOf(docs);
    // What this till's sales owe on its cash account is the sum of the
    // documents just read.
    double balance = 0;
    if (read && Payment::tillsOwn(acc))
        balance = sumOf(owed);
    else if (read)
        balance = known ? *known : Payment::balance(acc, &read);
    // Documents open on an account that owes nothing owe nothing together:
    // settled without taking money, and no longer offered.
    if (read && !docs.isEmpty() && balance <= 0 && !Payment::tillsOwn(acc) &&
        Payment::settleSquare(acc))
        read = Payment::openDocuments(acc, &docs);
    // Not read: only what the till knows to be due, and the page says so;
    // never a balance the database did not give.
    if (!read) {
        docs = Payment::knownDue(acc);
        owed = centsOf(docs);
        balance = sumOf(owed);
    }
    sayReceiptRead(acc, read, !docs.isEmpty());
    CurBalEdit->setText(utils->numStr(balance, 2, true));
    // Nothing owed: a credit stands in the cash field, to be paid back.
    if (read && balance <= 0)
        CashAmountEdit->setText(utils->numStr(balance, 2, true));
    setTenderEnabled(balance > 0);
    // A page shown again keeps its rows, and its selection where every row
    // stays selected.
    bool allSelected = PayListView->refill(docs.size(), [&](HkListItem* row, qsizetype i) {
        row->setText(0, QString::number(docs[i].number));
        row->setText(1, utils->numStr(docs[i].amount, 2, true));
        row->setData(1, amountRole, QVariant::fromValue(owed[i]));
    });
    for (int i = 0; allSelected && i < PayListView->topLevelItemCount(); ++i)
        allSelected = PayListView->topLevelItem(i)->isSelected();
    if (!docs.isEmpty() && !allSelected) {
        // Selected at once, as one range: row by row costs the square of
        // the rows.
        const QAbstractItemModel* model = PayListView->model();
        PayListView->selectionModel()->select(
            QItemSelection(model->index(0, 0),
                           model->index(model->rowCount() - 1, model->columnCount() - 1)),
            QItemSelectionModel::Select);
    }
    quiet.unblock();
    showAmountDue(balance);
}

double Sales::sumOf(const QList<Money::Cents>& owed)
{
    Money::Cents sum = 0;
    for (Money::Cents c : owed)
        sum += c;
    return Money::amount(sum);
}

void Sales::sayReceiptRead(int acc, bool read, bool anyKnown)
{
    receiptUnread = read ? -1 : acc;
    // A connection lost on the way: read again once the database answers.
    receiptUnreachable = !read && databaseDown;
    if (read) {
        receiptNotice->hide();
        receiptNotice->clear();
        return;
    }
    QString text = receiptUnreachable ? tr("The database cannot be reached.")
                                      : tr("The account's open documents could not be read.");
    text += QLatin1Char(' ');
    text += anyKnown ? tr("Listed is only what this till knows to be due.")
                     : tr("What the account owes is not known.");
    text += QLatin1Char(' ');
    text += receiptUnreachable ? tr("The page fills itself once the database answers.")
                               : tr("F5 reads it again.");
    receiptNotice->setText(text);
    receiptNotice->show();
}

void Sales::readReceiptAgain()
{
    if (receiptUnread == -1 || !receiptUnreachable || databaseDown)
        return;
    if (receiptUnread == utils->getAccountNumber())
        fillReceipt(receiptUnread, std::nullopt);
    else
        sayReceiptRead(-1, true, false);
}

void Sales::payInvChanged()
{
    payInvChanged(utils->getAccountNumber());
}

void Sales::payInvChanged(int acc)
{
    // A page not read reads nothing more until F5 or the database's answer:
    // what is due is what it lists.
    if (receiptUnread != acc) {
        bool read = true;
        const double balance = Payment::balance(acc, &read);
        if (read) {
            showAmountDue(balance);
            return;
        }
        sayReceiptRead(acc, false, PayListView->topLevelItemCount() > 0);
    }
    showAmountDue(Money::amount(listedTotal()));
}

Money::Cents Sales::listedTotal() const
{
    Money::Cents total = 0;
    for (int i = 0; i < PayListView->topLevelItemCount(); ++i)
        total += rowAmount(PayListView->topLevelItem(i));
    return total;
}

void Sales::showAmountDue(double balance)
{
    receiptOwed = balance;
    Money::Cents selected = 0;
    Money::Cents total = 0;
    bool any = false;
    bool all = true;
    for (int i = 0; i < PayListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = PayListView->topLevelItem(i);
        const Money::Cents amount = rowAmount(row);
        total += amount;
        if (row->isSelected()) {
            selected += amount;
            any = true;
        } else {
            all = false;
        }
    }
    if (!any && !CashAmountEdit->isEnabled() && balance >= 0)
        CashAmountEdit->clear();

    // Nothing known to be due on a page not read: no amount at all.
    const bool unknown = receiptUnread != -1 && PayListView->topLevelItemCount() == 0;
    const QString due =
        unknown ? QString()
                : utils->numStr(Payment::amountDue(balance, Money::amount(selected),
                                                   Money::amount(total), any, any && all),
                                2, true);
    ChangeEdit->setText(utils->numStr(0, 2, true));
    CurBalEdit->setText(due);
    OutBalEdit->setText(due);
    CurBalEdit->setPalette(redPalette());
    OutBalEdit->setPalette(redPalette());
    amountTenderedChanged();
}

QList<std::pair<int, double>> Sales::selectedDocuments() const
{
    QList<std::pair<int, double>> docs;
    for (int i = 0; i < PayListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = PayListView->topLevelItem(i);
        if (row->isSelected())
            docs.append({row->text(0).toInt(), Money::amount(rowAmount(row))});
    }
    return docs;
}

// The six payment fields and the four assist buttons go together.
void Sales::setTenderEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             CashAmountEdit, CardAmountEdit, ChequeAmountEdit, CouponAmountEdit, EFTAmountEdit,
             BadDebtAmountEdit, CardAssistPushButton, ChequeAssistPushButton, EFTAssistPushButton,
             BadDebtPushButton})
        w->setEnabled(on);
}

// The outstanding amount into the field; pressed again it takes the
// field's amount out of the tender once more.
void Sales::assist(QLineEdit* field)
{
    field->setText(OutBalEdit->text());
    amountTenderedChanged();
}

void Sales::cardAssist()
{
    assist(CardAmountEdit);
}

void Sales::chequeAssist()
{
    assist(ChequeAmountEdit);
}

void Sales::eftAssist()
{
    assist(EFTAmountEdit);
}

void Sales::badDebtAssist()
{
    assist(BadDebtAmountEdit);
}

void Sales::fastCash(int note)
{
    if (!CashAmountEdit->isEnabled())
        return;
    const double value =
        settings->readDoubleEntry(QStringLiteral("/Global/BankNote%1Value").arg(note), 0.0);
    CashAmountEdit->setText(
        utils->numStr(utils->strNum(CashAmountEdit->text(), true) + value, 2, true));
}

void Sales::fastCash1()
{
    fastCash(1);
}

void Sales::fastCash2()
{
    fastCash(2);
}

void Sales::fastCash3()
{
    fastCash(3);
}

void Sales::fastCash4()
{
    fastCash(4);
}

void Sales::fastCash5()
{
    fastCash(5);
}

void Sales::fastCash6()
{
    fastCash(6);
}

void Sales::cashDrawer()
{
    utils->logAction(tr("Cash Draw Opened"), QString(), QString(), '0');
    utils->openDrawer();
}
