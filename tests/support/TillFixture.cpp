#include "TillFixture.h"

#include "Config.h"
#include "Db.h"
#include "Globals.h"
#include "Utility.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

void TillFixture::setLogin(const QString& name)
{
    utils->loginName = name;
}

void TillFixture::setActionLog(bool on)
{
    utils->enableActionLog = on;
}

void TillFixture::setTaxes(double tax1, double tax2)
{
    utils->TAX1 = tax1;
    utils->TAX2 = tax2;
}

void TillFixture::sql(const QString& statement, const QVariantList& values)
{
    QSqlQuery q = Db::exec(statement, values);
    QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
}

QVariant TillFixture::value(const QString& statement, const QVariantList& values)
{
    QSqlQuery q = Db::exec(statement, values);
    if (q.lastError().isValid())
        qWarning("%s", qPrintable(Db::errorText(q)));
    return q.next() ? q.value(0) : QVariant();
}

QStringList TillFixture::rows(const QString& statement, const QVariantList& values)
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

void TillFixture::openShop(bool logActions)
{
    store = new TestSettings;
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    if (logActions)
        settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    prompt = new ScriptedPrompt;
    env = new FakeEnv;
}

void TillFixture::newUtility(bool englishNumbers)
{
    delete utils;
    utils = new Utility;
    QVERIFY(utils->initClass(false));
    if (englishNumbers) {
        utils->setLocale(QStringLiteral("English"));
        localeSet = true;
    }
}

void TillFixture::closeShop(bool checkPending)
{
    if (prompt) {
        QCOMPARE(prompt->unexpected(), 0);
        if (checkPending)
            QCOMPARE(prompt->pending(), 0);
    }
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
