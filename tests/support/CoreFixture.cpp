/*
 * Sets up and takes down the shop a test runs in, and gives the test direct ways into its database
 * and the global `utils`. openShop comes first, then newUtility, which creates the Utility and
 * runs its initClass; closeShop checks the prompts before it takes everything down. The static
 * setters work on whatever `utils` points to, so one of the newUtility calls must come before
 * them.
 */
#include "CoreFixture.h"

#include "Config.h"
#include "Db.h"
#include "DbServer.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

void CoreFixture::setLogin(const QString& name)
{
    utils->setLogin(name);
}

void CoreFixture::setActionLog(bool on)
{
    utils->setActionLog(on);
}

void CoreFixture::setTaxes(double tax1, double tax2)
{
    utils->setTaxes(tax1, tax2);
}

void CoreFixture::sql(const QString& statement, const QVariantList& values)
{
    QSqlQuery q = Db::exec(statement, values);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
}

QVariant CoreFixture::value(const QString& statement, const QVariantList& values)
{
    QSqlQuery q = Db::exec(statement, values);
    if (q.lastError().isValid())
        qWarning("%s", qPrintable(Db::errorText(q)));
    return q.next() ? q.value(0) : QVariant();
}

// A NULL column becomes empty text, so 7, NULL, x comes out as "7||x"; a failed statement gives an
// empty list, as one without rows does.
QStringList CoreFixture::rows(const QString& statement, const QVariantList& values)
{
    QStringList out;
    QSqlQuery q = Db::exec(statement, values);
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

void CoreFixture::openShop(bool logActions)
{
    store = new TestSettings;
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    if (logActions)
        settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    prompt = new ScriptedPrompt;
    env = new FakeEnv;
}

void CoreFixture::newUtility(bool englishNumbers)
{
    newUtilityWithoutShop(englishNumbers);
    QVERIFY(utils->initClass(false));
}

void CoreFixture::newUtilityWithoutShop(bool englishNumbers)
{
    delete utils;
    utils = new Utility;
    if (englishNumbers) {
        utils->setLocale(QStringLiteral("English"));
        // Has closeShop put the default locale back to C for whatever runs next.
        localeSet = true;
    }
}

void CoreFixture::closeShop(bool checkPending)
{
    // A test's shorter statement bound goes with its shop.
    Db::setAnswerWait(0);
    if (prompt) {
        QCOMPARE(prompt->unexpected(), 0);
        if (checkPending)
            QCOMPARE(prompt->pending(), 0);
    }
    // The Utility goes first, while the machine, prompt and store are still there; the pointers
    // are nulled so that a repeated call finds nothing to delete.
    delete utils;
    utils = nullptr;
    delete env;
    env = nullptr;
    delete prompt;
    prompt = nullptr;
    delete store;
    store = nullptr;
    if (localeSet)
        QLocale::setDefault(QLocale::c());
    localeSet = false;
    db.drop();
}
