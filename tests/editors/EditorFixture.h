#pragma once

#include "Config.h"
#include "Db.h"
#include "FakeEnv.h"
#include "Globals.h"
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "TestSettings.h"
#include "Utility.h"

#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Reaches the login name, as the login gate would set it.
class UtilityTest
{
public:
    static void login(Utility* u, const QString& name) { u->loginName = name; }
};

// A shop database with the action log on, a scripted prompt and `utils`,
// logged in as Admin; pictures are written to a temporary folder.
class EditorFixture
{
public:
    TestDb db;
    TestSettings* store = nullptr;
    ScriptedPrompt* prompt = nullptr;
    FakeEnv* env = nullptr;
    QTemporaryDir pictures;

    // In the test's init(); false when the database was skipped.
    void setUp()
    {
        store = new TestSettings;
        settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                             qEnvironmentVariable("CORVANE_DATA_DIR"));
        settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
        prompt = new ScriptedPrompt;
        env = new FakeEnv;
        utils = new Utility;
        QVERIFY(utils->initClass(false));
        utils->setLocale(QStringLiteral("English"));
        UtilityTest::login(utils, QStringLiteral("Admin"));
    }

    void tearDown()
    {
        if (prompt) {
            QCOMPARE(prompt->unexpected(), 0);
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
        QLocale::setDefault(QLocale::c());
        db.drop();
    }

    static void sql(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery q = Db::exec(statement, values);
        QVERIFY2(!q.lastError().isValid(), qPrintable(Db::errorText(q)));
    }

    // The rows of a query, each row's columns as text joined by "|".
    static QStringList rows(const QString& statement, const QVariantList& values = {})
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

    static void addItem(const QString& code, const QString& department, const QString& description,
                        double price = 1, double tier1 = 1, double tier2 = 1)
    {
        sql(QStringLiteral(
                "INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, "
                "Tier1Price, Tier2Price, Tax1, Tax2, Returnable, Deposit, Rank) "
                "VALUES (?, ?, ?, 'EACH', ?, ?, ?, 'N', 'N', 'N', 0, 1)"),
            {code, department, description, price, tier1, tier2});
    }

    // A PNG file of the given size with a pattern that scaling would change.
    QString picture(const QString& name, int w, int h, QImage* image = nullptr)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(
                    x, y,
                    qRgba((x * 37) % 256, (y * 53) % 256, (x * y) % 256, 128 + (x + y) % 128));
        const QString path = pictures.filePath(name);
        img.save(path, "PNG");
        if (image)
            *image = img;
        return path;
    }

    // The picture a stored picture text holds.
    static QImage storedPicture(const QString& statement, const QVariantList& values = {})
    {
        const QByteArray text = Db::scalar(statement, values).toString().toLatin1();
        return utils->decodeImage(text.constData(), int(text.size()), QString(), 0, 0);
    }
};

#define EDITOR_INIT(fixture)                                                                       \
    do {                                                                                           \
        CORVANE_CREATE_DB((fixture).db);                                                           \
        (fixture).setUp();                                                                         \
    } while (false)
