/*
 * Checks how pictures are turned into text for the Images table and back, and what image a button
 * gets from that text. The tests call Utility's pictureText and pictureBytes for the escapes
 * alone, and encodeImage and decodeImage for whole pictures. Qt Test runs init and cleanup around
 * each test row, so rows share no Utility. Sample pictures are generated, not loaded, and a
 * reference PNG made here is what the stored bytes are held against.
 */
#include "Config.h"
#include "Db.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

// Pictures kept as text in the database: the escapes, the round trip on
// every engine, the caption picture and the scaling for a button.
class PicturesTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void escapes_data();
    void escapes();
    void bothBackslashForms();
    void roundTrip_data();
    void roundTrip();
    void captionPicture();
    void noPictureNoCaption();
    void scaling_data();
    void scaling();

private:
    static QImage noise(int w, int h);
    static QByteArray png(const QImage& img);

    Utility* u = nullptr;
};

void PicturesTest::init()
{
    openShop();
    u = new Utility;
}

// The Utility goes before the shop it was created in is closed, the reverse of init.
void PicturesTest::cleanup()
{
    delete u;
    u = nullptr;
    closeShop(false);
}

// The fixed seed gives the same picture at each call. Its alpha is random too, and ARGB32 keeps
// the colour of even a fully transparent pixel, so the round trip can compare pixels exactly.
QImage PicturesTest::noise(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    QRandomGenerator gen(8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, gen.generate());
    return img;
}

// roundTrip compares these bytes with those encodeImage packed, not just the pixels. The quality
// given here changes the compression of a PNG, so another value could fail that test with an
// identical picture.
QByteArray PicturesTest::png(const QImage& img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG", 80);
    return bytes;
}

void PicturesTest::escapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    // The C++ literal for the text is three characters: two backslashes and the digit. The byte is
    // built by count, as a NUL in a plain literal would end it.
    QTest::newRow("NUL") << QByteArray(1, '\0') << QByteArray("\\\\0");
    QTest::newRow("line feed") << QByteArray("\n") << QByteArray("\\\\1");
    QTest::newRow("carriage return") << QByteArray("\r") << QByteArray("\\\\2");
    QTest::newRow("backslash") << QByteArray("\\") << QByteArray("\\\\3");
    QTest::newRow("apostrophe") << QByteArray("'") << QByteArray("\\\\4");
    QTest::newRow("double quote") << QByteArray("\"") << QByteArray("\\\\5");
    // A plain x must be escaped because x starts a hex pair: left as it is, "xab" would be read
    // back as the single byte 0xAB.
    QTest::newRow("x, then hex letters") << QByteArray("xab") << QByteArray("\\\\6ab");
    QTest::newRow("high bytes") << QByteArray("\x80\xff\xa0") << QByteArray("x80xffxa0");
    // Stored texts hold no control characters.
    QTest::newRow("control bytes") << QByteArray("\x01\x1b\t\x1f") << QByteArray("x01x1bx09x1f");
    QTest::newRow("plain") << QByteArray("PNG 1A") << QByteArray("PNG 1A");
}

void PicturesTest::escapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QCOMPARE(Utility::pictureText(bytes), text);
    QCOMPARE(Utility::pictureBytes(text.constData(), int(text.size())), bytes);
}

void PicturesTest::bothBackslashForms()
{
    // As read back from a literal on MySQL (one backslash) and as kept by
    // SQLite, PostgreSQL and bound values (two).
    const QByteArray single("a\\0\\1\\3\\6x41\\9");
    const QByteArray doubled("a\\\\0\\\\1\\\\3\\\\6x41\\\\9");
    // Code 6 gives a plain x that does not start a hex pair, so the x41 after it is still read as
    // A. Code 9, which no row of escapes_data produces, gives a backslash. The length is spelled
    // out because of the NUL inside.
    const QByteArray bytes("a\0\n\\xA\\", 7);
    QCOMPARE(Utility::pictureBytes(single.constData(), int(single.size())), bytes);
    QCOMPARE(Utility::pictureBytes(doubled.constData(), int(doubled.size())), bytes);
    // A damaged end stops the decoding without reading past it.
    QCOMPARE(Utility::pictureBytes("ab\\", 3), QByteArray("ab"));
    // An x with a single hex digit left is dropped, not read as the byte 4.
    QCOMPARE(Utility::pictureBytes("abx4", 4), QByteArray("ab"));
}

void PicturesTest::roundTrip_data()
{
    QTest::addColumn<bool>("literal");
    QTest::newRow("bound value") << false;
    QTest::newRow("text in the statement") << true;
}

void PicturesTest::roundTrip()
{
    QFETCH(bool, literal);
    CORVANE_CREATE_DB(db);
    const QImage picture = noise(40, 30);
    const QByteArray text = u->encodeImage(picture, 32);
    const QByteArray pngBytes = Utility::pictureBytes(text.constData(), int(text.size()));
    QCOMPARE(pngBytes, png(picture.convertToFormat(QImage::Format_ARGB32)));
    // The literal case pastes this text between apostrophes in a statement, so a quote or line
    // break would spoil it. Being pure ASCII, it also passes through fromLatin1 and toLatin1
    // unchanged.
    for (char c : text)
        QVERIFY(c != '\'' && c != '"' && c != '\n' && c != '\r' && c != '\0' && uchar(c) < 0x80);

    QSqlQuery q =
        literal
            ? Db::exec(QStringLiteral(
                           "INSERT INTO Images (Code, Label, Image) VALUES ('A1', 'Apple', '") +
                       QString::fromLatin1(text) + QStringLiteral("')"))
            : Db::exec(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?, ?, ?)"),
                       {QStringLiteral("A1"), QStringLiteral("Apple"), QString::fromLatin1(text)});
    QVERIFY2(!u->showDBError(q), "insert");
    const QByteArray stored = Db::scalar(QStringLiteral("SELECT Image FROM Images WHERE Code='A1'"))
                                  .toString()
                                  .toLatin1();
    QVERIFY(!stored.isEmpty());
    // MySQL reads the escape pairs of a literal as one backslash.
    const bool readAsLiteral = literal && TestDb::engineUnderTest() == Db::Engine::MySql;
    // On MySQL the literal must come back changed: the PNG signature itself holds a carriage
    // return and line feeds, so there are escape pairs to shorten in any picture. The next check
    // shows both forms decode alike.
    QCOMPARE(stored == text, !readAsLiteral);
    QCOMPARE(Utility::pictureBytes(stored.constData(), int(stored.size())), pngBytes);
    const QImage back =
        u->decodeImage(stored.constData(), int(stored.size()), QStringLiteral("Apple"), 0, 0);
    // QImage's comparison also looks at the format, so the decoded image is brought to the
    // picture's own first.
    QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), picture);
}

void PicturesTest::captionPicture()
{
    settings->writeEntry(QStringLiteral("/Global/TouchFontSize"), 12);
    const QImage img = u->decodeImage("", 0, QStringLiteral("FRUIT"), 0, 0);
    QCOMPARE(img.size(), QSize(56, 56));
    QVERIFY(img.hasAlphaChannel());
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(img.pixel(55, 55)), 0);
    QCOMPARE(qAlpha(img.pixel(28, 2)), 0);
    // The caption is drawn in the middle: opaque pixels there, none at the top.
    int inked = 0;
    // Starts as a null rectangle, which a union ignores, so it grows to bound just the inked
    // pixels and does not take in the corner at 0, 0.
    QRect box;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 56; ++x)
            if (qAlpha(img.pixel(x, y)) != 0) {
                ++inked;
                box |= QRect(x, y, 1, 1);
            }
    QVERIFY(inked > 20);
    QVERIFY(qAbs(box.center().x() - 28) <= 3);
    QVERIFY(qAbs(box.center().y() - 28) <= 3);

    // Too short to be a picture: the caption, at the button's size.
    const QImage small = u->decodeImage("ab", 2, QStringLiteral("A VERY LONG CAPTION"), 90, 70);
    // The long caption must not widen the picture beyond the button.
    QCOMPARE(small.size(), QSize(90, 70));
}

// With neither picture nor caption the result is a null image, even when a button size is given,
// not a blank one of that size.
void PicturesTest::noPictureNoCaption()
{
    QVERIFY(u->decodeImage("", 0, QString(), 0, 0).isNull());
    QVERIFY(u->decodeImage("not a picture", 13, QString(), 80, 60).isNull());
}

void PicturesTest::scaling_data()
{
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QSize>("shown");
    // The source is 100 x 50, and the smaller ratio wins: 80/100 is 0.8 and 60/50 is 1.2, so it
    // becomes 80 x 40.
    QTest::newRow("fits 80 x 40") << QSize(80, 60) << QSize(80, 40);
    QTest::newRow("tall button") << QSize(40, 200) << QSize(40, 20);
    // In proportion this would be 40 x 20, but a button this low leaves the picture at full size.
    // The row above also ends 20 high, yet is scaled, as its button is 200 high.
    QTest::newRow("button 20 high") << QSize(80, 20) << QSize(100, 50);
    QTest::newRow("no size") << QSize(0, 0) << QSize(100, 50);
}

void PicturesTest::scaling()
{
    QFETCH(QSize, button);
    QFETCH(QSize, shown);
    const QByteArray text = u->encodeImage(noise(100, 50), 32);
    // The size also tells the picture from its caption: a caption drawn instead would fill the
    // button, 80 x 60 in the first row, or be 56 x 56 with no size.
    const QImage img = u->decodeImage(text.constData(), int(text.size()), QStringLiteral("X"),
                                      button.width(), button.height());
    QCOMPARE(img.size(), shown);
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
