#pragma once

#include "FakeEnv.h"
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "TestSettings.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// A shop without a window: a fresh shop database, a settings store with the
// installed data folder, scripted prompts, a fake machine and the
// application object `utils`. A test class derives from it:
//
//     void init()    { CORVANE_CREATE_DB(db); openShop(); newUtility(); }
//     void cleanup() { closeShop(); }
class CoreFixture
{
public:
    // What the login gate, the store row and the settings would set.
    static void setLogin(const QString& name);
    static void setActionLog(bool on);
    static void setTaxes(double tax1, double tax2);

    // A statement that must succeed.
    static void sql(const QString& statement, const QVariantList& values = {});
    // The first column of the first row; an invalid value without one.
    static QVariant value(const QString& statement, const QVariantList& values = {});
    // The rows of a query, each row's columns as text joined by "|".
    static QStringList rows(const QString& statement, const QVariantList& values = {});

    TestDb db;
    TestSettings* store = nullptr;
    ScriptedPrompt* prompt = nullptr;
    FakeEnv* env = nullptr;

protected:
    // After CORVANE_CREATE_DB(db): the store with the data folder (and the
    // action log on when asked), the prompt and the machine.
    void openShop(bool logActions = false);
    // `utils` on the shop's row, with English numbers unless told
    // otherwise; replaces the one there was.
    void newUtility(bool englishNumbers = true);
    // The same without a shop database: no store row is read.
    void newUtilityWithoutShop(bool englishNumbers = true);
    // No prompt left unexpected nor, unless told otherwise, unanswered;
    // then everything goes and the database is dropped.
    void closeShop(bool checkPending = true);

private:
    bool localeSet = false;
};
