#include "Sales.h"

#include "Busy.h"
#include "ClientLookup.h"
#include "Globals.h"
#include "Payment.h"
#include "PlainText.h"
#include "Prompt.h"
#include "Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

// Finding account clients from the client box or the client page and making
// one of them the current account.

namespace {

const QLatin1String bandLetters("NABCDEFGHIJ");
const QLatin1String statusLetters("EBF");

// A mark is any first character above the blank.
bool marked(const QString& flag)
{
    return !flag.isEmpty() && flag.at(0) > QLatin1Char(' ');
}

// A red exclamation mark on a transparent ground, 16 by 16.
QIcon warningIcon()
{
    QPixmap mark(16, 16);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawRect(6, 1, 4, 10);
    p.drawRect(6, 12, 4, 3);
    return QIcon(mark);
}

} // namespace

void Sales::clientSearch()
{
    stickyClientSearch(false);
}

void Sales::find()
{
    stickyClientSearch(false);
}

bool Sales::focused(const QWidget* field) const
{
    const QWidget* f = focusWidget();
    return f && (f == field || field->isAncestorOf(f));
}

bool Sales::searchCondition(bool sticky, ClientLookup::Criterion* criterion) const
{
    using Kind = ClientLookup::Criterion::Kind;
    *criterion = ClientLookup::Criterion();
    if (sticky || focused(AccEdit)) {
        bool number = false;
        const int acc = AccEdit->text().trimmed().toInt(&number);
        if (number)
            *criterion = {Kind::Account, QString(), acc};
        return true;
    }
    if (focused(NameComboBox)) {
        *criterion = {Kind::Name, QString(), NameComboBox->currentText()};
        return true;
    }
    const std::pair<const QLineEdit*, const char*> lines[] = {
        {TelEdit, "Phone"},  {SetEmailEdit, "Email"}, {SetIdEdit, "IDno"},  {SetPhoneEdit, "Phone"},
        {SetFaxEdit, "Fax"}, {SetCellEdit, "Cell"},   {SetVatEdit, "VatNo"}};
    const std::pair<const QTextEdit*, const char*> texts[] = {
        {SetNotesText, "Notes"}, {SetPostalText, "PostalAddr"}, {SetShippingText, "ShippingAddr"}};
    QString column, text;
    for (const auto& [field, name] : lines) {
        if (focused(field)) {
            column = QLatin1String(name);
            text = field->text();
        }
    }
    for (const auto& [field, name] : texts) {
        if (focused(field)) {
            column = QLatin1String(name);
            text = field->toPlainText().trimmed();
        }
    }
    if (!column.isEmpty()) {
        *criterion = {Kind::Column, column, text};
        return true;
    }
    if (focused(setDiscountComboBox)) {
        *criterion = {Kind::Band, QString(),
                      QString(bandLetters.at(qBound(0, setDiscountComboBox->currentIndex(),
                                                    int(bandLetters.size()) - 1)))};
        return true;
    }
    if (focused(CheckBox2) || CheckBox2->isChecked()) {
        *criterion = {Kind::BadDebt, QString(), QVariant()};
        return true;
    }
    return false;
}

void Sales::stickyClientSearch(bool sticky)
{
    stickyWaits = false;
    statBar->showMessage(tr("Searching for client ..."));
    ClientLookup::Criterion criterion;
    if (!searchCondition(sticky, &criterion)) {
        nameInvalid(QString());
        statBar->clearMessage();
        return;
    }
    // The documents page is refilled once, below; the load has checked the
    // account's pending invoice.
    bool failed = false;
    if (criterion.kind != ClientLookup::Criterion::Kind::None &&
        fillInDetails(criterion, true, false, &failed)) {
        haveDetails = true;
        utils->setDetails(getAccountNumber());
        statBar->clearMessage();
        welcomeClient();
        historyPeriod(comboBox5->currentIndex());
        applyStatus(clientStatus);
        return;
    }
    if (failed) {
        // No answer is no "no match": the fields stay for another try, and
        // the status bar tells why. The sticky account is searched again
        // once the database is back.
        stickyWaits = sticky;
        return;
    }
    nameInvalid(QString());
    if (!focused(NameComboBox))
        NameComboBox->clear();
    if (!focused(AccEdit))
        AccEdit->clear();
    if (!focused(TelEdit))
        TelEdit->clear();
    Prompt::warning(this, tr("Error"), tr("Could not find any match for search"));
    statBar->clearMessage();
}

void Sales::clientDetails()
{
    clientDetails(NameComboBox->currentIndex());
}

void Sales::clientDetails(int pos)
{
    const QString typed = NameComboBox->currentText();
    const QString account = NameComboBox->itemText(NameComboBox->currentIndex()) == typed
                                ? accSearch.value(pos)
                                : QString();
    bool found = false;
    bool failed = false;
    clientWaits = false;
    if (!account.isEmpty()) {
        // The name shown is a listed client's: choosing an entry sets its
        // text, which is no edit of the selection.
        haveDetails = true;
        found = fillInDetails({ClientLookup::Criterion::Kind::Account, QString(), account.toInt()},
                              false, true, &failed);
    } else {
        found = fillInDetails({ClientLookup::Criterion::Kind::Name, QString(), typed}, true, true,
                              &failed);
    }
    if (found) {
        clientTaken();
        return;
    }
    nameInvalid(QString());
    // No answer is no "no match": the name stays, and is searched again
    // once the database is back.
    if (failed)
        clientWaits = true;
    else
        stickyClientSearch(false);
}

// The client shown is the current account, and is sold to as its status allows.
void Sales::clientTaken()
{
    haveDetails = true;
    utils->setDetails(getAccountNumber());
    checkPending();
    welcomeClient();
    applyStatus(clientStatus);
}

void Sales::applyStatus(const QString& status)
{
    clientStatus = status;
    const QChar letter = status.isEmpty() ? QChar() : status.at(0);
    TabWidget2->setTabEnabled(0, letter != QLatin1Char('B') && letter != QLatin1Char('F'));
    TabWidget2->setTabEnabled(1, letter != QLatin1Char('F'));
}

bool Sales::fillInDetails(const ClientLookup::Criterion& criterion, bool newName, bool documents,
                          bool* failed)
{
    Busy::Scope wait;
    QList<ClientLookup::Client> rows;
    if (!ClientLookup::find(criterion, &rows)) {
        if (failed)
            *failed = true;
        return false;
    }

    if (!rows.isEmpty()) {
        const ClientLookup::Client& shown = rows.first();
        if (newName) {
            // A new list: the name text changes with it, which is no edit.
            const QSignalBlocker quiet(NameComboBox->lineEdit());
            NameComboBox->clear();
            accSearch.clear();
            for (const ClientLookup::Client& r : rows) {
                NameComboBox->addItem(r.name);
                accSearch.append(QString::number(r.account));
            }
            haveDetails = true;
        }

        TelEdit->setText(shown.phone);
        AccEdit->setText(QString::number(shown.account));
        selectTier(comboBox20, shown.tier);
        selectTier(PriceComboBox, shown.tier);
        colourPriceTier(shown.tier);

        const int clientPage = TabWidget2->indexOf(tab_6);
        TabWidget2->setTabText(clientPage, tr("&Client"));
        TabWidget2->setTabIcon(clientPage, marked(shown.badDebt) ? warningIcon() : QIcon());
        if (marked(shown.badDebt))
            QApplication::beep();
        Discount = shown.discount;

        // A new list shows its first client in full, as does a repeated
        // selection of the account loaded last; the full load fills the
        // receipt page itself.
        const bool fullLoad = newName || (lac == shown.account && haveDetails);

        clearReceiptGui();
        const int receiptPage = TabWidget2->indexOf(tab_4);
        // On a cash account several tills share, what this till's sales owe;
        // none when it cannot be read.
        bool read = true;
        const double owed = Payment::balance(shown.account, &read);
        const std::optional<double> balance = read ? std::optional(owed) : std::nullopt;
        if (owed > 0 || !read) {
            TabWidget2->setTabText(receiptPage, tr("F10 Receipt"));
            TabWidget2->setTabIcon(receiptPage, warningIcon());
            if (!fullLoad)
                fillReceipt(shown.account, balance);
            QApplication::beep();
        } else {
            TabWidget2->setTabText(receiptPage, tr("&Receipt"));
            TabWidget2->setTabIcon(receiptPage, QIcon());
            TabWidget2->setCurrentWidget(tab);
        }
        applyStatus(shown.status);

        if (fullLoad && !loadFullRecord(shown.account, balance, documents)) {
            if (failed)
                *failed = true;
            return false;
        }
        lac = newName ? rows.last().account : shown.account;
        if (newName) {
            utils->setDetails(getAccountNumber());
            welcomeClient();
            applyStatus(clientStatus);
        }
    }

    categoryChanged(TypeComboBox->currentIndex());
    checkPending();
    return !rows.isEmpty();
}

// The client page filled from the account's row.
bool Sales::loadFullRecord(int acc, std::optional<double> balance, bool documents)
{
    ClientLookup::Record r;
    if (!ClientLookup::record(acc, &r))
        return false;
    if (r.found) {
        using PlainText::withLineFeeds;
        SetNameEdit->setText(r.name);
        SetShippingText->setPlainText(withLineFeeds(r.shippingAddr));
        SetPostalText->setPlainText(withLineFeeds(r.postalAddr));
        SetEmailEdit->setText(r.email);
        SetIdEdit->setText(r.idNo);
        SetPhoneEdit->setText(r.phone);
        SetFaxEdit->setText(r.fax);
        SetCellEdit->setText(r.cell);
        SetNotesText->setPlainText(withLineFeeds(r.notes));
        SetVatEdit->setText(r.vatNo);
        CheckBox2->setChecked(marked(r.badDebt));

        // A client without a band shows none, not the last client's.
        const int band = bandEntry(r.discount.left(1));
        setDiscountComboBox->setCurrentIndex(band);
        discountComboBox->setCurrentIndex(band);
        selectTier(comboBox20, r.tier);
        selectTier(PriceComboBox, r.tier);

        const QString& status = r.status;
        const int entry = status.isEmpty() ? -1 : int(statusLetters.indexOf(status.at(0)));
        if (entry >= 0)
            comboBox9->setCurrentIndex(entry);
        applyStatus(status);
    }

    clearReceiptGui();
    fillReceipt(acc, balance);
    if (documents) {
        clearInvoiceGui();
        historyPeriod(0);
    }
    return true;
}
