#pragma once

#include "Config.h"
#include "Db.h"
#include "FakeEnv.h"
#include "Globals.h"
#include "Sales.h"
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "TestSettings.h"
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
// prompts and a clock that stands still. Named for the access to the login
// name; each test program derives its cases from it.
class UtilityTest : public QObject
{
protected:
    // After CORVANE_CREATE_DB(db) in init().
    void openShop(std::initializer_list<std::pair<int, const char*>> clients)
    {
        store = new TestSettings;
        prompt = new ScriptedPrompt;
        env = new FakeEnv;
        db.writeConnectionSettings();
        settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                             qEnvironmentVariable("CORVANE_DATA_DIR"));
        settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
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
        utils = new Utility;
        QVERIFY(utils->initClass(false));
        utils->setLocale(QStringLiteral("English"));
        utils->loginName = QStringLiteral("Jo");
        utils->setWorkTableNames(utils->loginName);
    }

    // In cleanup(): no prompt left unanswered or unexpected.
    void closeShop()
    {
        QCOMPARE(prompt->unexpected(), 0);
        QCOMPARE(prompt->pending(), 0);
        delete utils;
        utils = nullptr;
        delete env;
        delete prompt;
        delete store;
        db.drop();
    }

    void sql(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery q = Db::exec(statement, values);
        QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    }

    QVariant value(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery q = Db::exec(statement, values);
        if (q.lastError().isValid())
            qWarning("%s", qPrintable(Db::errorText(q)));
        return q.next() ? q.value(0) : QVariant();
    }

    TestDb db;
    TestSettings* store = nullptr;
    ScriptedPrompt* prompt = nullptr;
    FakeEnv* env = nullptr;
};
