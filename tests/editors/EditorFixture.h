#pragma once

#include "Db.h"
#include "Globals.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// A shop database with the action log on, a scripted prompt and `utils`,
// logged in as Admin; pictures are written to a temporary folder.
class EditorFixture : public TillFixture
{
public:
    QTemporaryDir pictures;

    // In the test's init(), after CORVANE_CREATE_DB(db).
    void setUp()
    {
        openShop(true);
        newUtility();
        setLogin(QStringLiteral("Admin"));
    }

    void tearDown() { closeShop(); }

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
