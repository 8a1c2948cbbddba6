#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class Utility;

// New, updated, purged and merged client accounts, as the client page and
// the "&Clients" menu ask for them. Each command checks its right when it
// runs, asks what it must, logs itself and writes its rows in one
// transaction. The texts are the till's.
class ClientAccounts
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    // The client page's fields.
    struct Record
    {
        QString name, shipping, postal, email, idNo, phone, fax, cell, notes, vatNo;
        bool badDebt = false;
        int tier = 0;
        QChar band = QLatin1Char('N'); // "N" or "A" to "J"
        QChar status = QLatin1Char('E');
    };

    // status: shows a text in the till's status bar, empty clears it.
    explicit ClientAccounts(Utility& u, std::function<void(const QString&)> status = {});

    // A new account from the page; true when its row was written. Without
    // the right to discount, the band becomes "N" (in *r too).
    bool create(Record* r);
    // The current account's row from the page; true when it was written.
    bool update(const Record& r);
    // Deletes the current account with its receipts and postings, its
    // invoices kept; true when it is gone.
    bool purge();
    // The first call takes the current account as the one to merge from
    // (*from, -1 when none is waiting); the next call merges it into the
    // account current then.
    void merge(int* from);

private:
    bool allowed(const char* right, const QString& caption);
    void showStatus(const QString& text);

    Utility& u;
    std::function<void(const QString&)> status;
};
