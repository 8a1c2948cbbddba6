#pragma once

#include "Db.h"
#include "Globals.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <initializer_list>
#include <utility>

// The till as the tests drive it; the once-a-second check stays off.
struct Till : Sales
{
    Till() : Sales(nullptr, "sales") { timer->stop(); }
    using Sales::fastCash1;
    using Sales::fastCash2;
    using Sales::processReceipt;
};

// A shop on a fresh database with Jo (cash account 5) logged in, scripted
// prompts and a clock that stands still; each test program derives its
// cases from it.
class ShopFixture : public QObject, public TillFixture
{
protected:
    // After CORVANE_CREATE_DB(db) in init().
    void openShop(std::initializer_list<std::pair<int, const char*>> clients)
    {
        TillFixture::openShop(true);
        db.writeConnectionSettings();
        for (const auto& [acc, name] : clients)
            sql(QStringLiteral(
                    "INSERT INTO Clients (AccountNumber, Name, Status) VALUES (?, ?, 'E')"),
                {acc, QString::fromLatin1(name)});
        sql(QStringLiteral(
            "INSERT INTO Personel (Name, Code, SP, CashAcc) VALUES ('Jo', '', 'JJ', 5)"));
    }

    // Once the store's rows are in place.
    void login()
    {
        newUtility();
        setLogin(QStringLiteral("Jo"));
        utils->setWorkTableNames(utils->getLogin());
    }
};
