/*
 * Gives the client tests a till whose search slots can be called directly and whose selection
 * state can be read, and a helper that fills the Clients table. A test lists its clients as Client
 * rows, passes them to addClients(), then drives a ClientTill and asks it which pages are open.
 */
#pragma once

#include "../payment/ShopFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>

// The till with the client slots at hand.
struct ClientTill : Till
{
    using Sales::clear;
    using Sales::clientDetails;
    using Sales::find;
    using Sales::invoiceSearch;
    using Sales::quoteSearch;
    using Sales::serialSearch;

    bool selected() const { return haveDetails; }
    // Dropping the selection disables tab, so an enabled entry in TabWidget2 alone does not prove
    // the page usable.
    bool salesPage() const { return TabWidget2->isTabEnabled(0) && tab->isEnabled(); }
    bool receiptPage() const { return TabWidget2->isTabEnabled(1); }
    QStringList names() const
    {
        QStringList all;
        for (int i = 0; i < NameComboBox->count(); ++i)
            all << NameComboBox->itemText(i);
        return all;
    }
};

// A client row with the columns a search reads.
struct Client
{
    int account;
    const char* name;
    const char* phone = "";
    const char* badDebt = " ";
    const char* discount = "N";
    int tier = 0;
    const char* status = "E";
};

inline void addClients(std::initializer_list<Client> clients)
{
    for (const Client& c : clients) {
        QSqlQuery q = Db::exec(
            QStringLiteral("INSERT INTO Clients (AccountNumber, Name, Phone, BadDebt, Discount, "
                           "PriceTier, Status, PostalAddr) VALUES (?, ?, ?, ?, ?, ?, ?, 'BOX')"),
            {c.account, QString::fromLatin1(c.name), QString::fromLatin1(c.phone),
             QString::fromLatin1(c.badDebt), QString::fromLatin1(c.discount), c.tier,
             QString::fromLatin1(c.status)});
        // A failed insert logs a warning and the loop goes on with the next client; it does not
        // fail the test here.
        if (q.lastError().isValid())
            qWarning("%s", qPrintable(Db::errorText(q)));
    }
}
