#include "BarCode.h"
#include "BarcodeReader.h"
#include "SlcsLabel.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// The product label as drawn: the Code 128 symbol's elements measured along
// a row of pixels, read back with a scanner, and the texts' areas; and the
// label printer's command text.
class BarCodeTest : public QObject
{
    Q_OBJECT

private slots:
    void symbolValues_data();
    void symbolValues();
    void elements_data();
    void elements();
    void scans_data();
    void scans();
    void uncarriedCodes_data();
    void uncarriedCodes();
    void layout();
    void longDescriptions();
    void slcsText_data();
    void slcsText();
};

namespace {

// The default label, 42 x 30 mm in 1/600 inch.
const QSize defaultLabel(992, 708);

// A label drawn at the top left of a white picture of the given size.
QImage drawn(const QString& code, const QSize& label, const QSize& picture,
             const QString& top = QStringLiteral("DEMO ITEM"),
             const QString& bottom = QStringLiteral("12.50"), bool pageMode = false)
{
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    BarCode().draw(&painter, QRect(QPoint(0, 0), label), code, top, bottom, pageMode);
    return image;
}

bool black(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

struct Run
{
    int start;
    int length;
};

// The dark runs along one row.
QList<Run> bars(const QImage& image, int y)
{
    QList<Run> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (!black(image, x, y))
            continue;
        const int start = x;
        while (x < image.width() && black(image, x, y))
            ++x;
        runs.append({start, x - start});
    }
    return runs;
}

// The element widths in modules: a bar is 7 units a module less 4, the
// space after it 7 a module plus 4. Empty when a run is neither.
QString modules(const QList<Run>& runs)
{
    QString widths;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if ((runs[i].length + 4) % 7)
            return {};
        widths += QString::number((runs[i].length + 4) / 7);
        if (i + 1 == runs.size())
            break;
        const int space = runs[i + 1].start - runs[i].start - runs[i].length;
        if ((space - 4) % 7)
            return {};
        widths += QString::number((space - 4) / 7);
    }
    return widths;
}

// A row through the bars, above the code written over their lower end.
int barRow(const QSize& label)
{
    return label.height() * 2 / 5;
}

} // namespace

void BarCodeTest::symbolValues_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("value");
    QTest::newRow("space") << QChar(u' ') << 0;
    QTest::newRow("1") << QChar(u'1') << 17;
    QTest::newRow("A") << QChar(u'A') << 33;
    QTest::newRow("tilde") << QChar(u'~') << 94;
    QTest::newRow("DEL") << QChar(0x7F) << 95;
    QTest::newRow("line feed") << QChar(u'\n') << -1;
    QTest::newRow("NUL") << QChar(0) << -1;
    QTest::newRow("e acute") << QChar(0xE9) << -1;
    // The bytes that stand for the function, shift, code and start keys
    // are no characters of the set.
    for (const int key : {0x82, 0x83, 0x84, 0x85, 0x87, 0x89, 0x8A, 0x8B, 0x8C})
        QTest::addRow("key %x", key) << QChar(key) << -1;
    QTest::newRow("U+0100") << QChar(0x100) << -1;
    QTest::newRow("U+0131 (Latin-1 byte 0x31 when cut)") << QChar(0x131) << -1;
}

void BarCodeTest::symbolValues()
{
    QFETCH(QChar, c);
    QFETCH(int, value);
    QCOMPARE(BarCode::getIndex(c), value);
}

void BarCodeTest::elements_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("firstBar");
    QTest::addColumn<int>("symbolWidth");  // L, in units
    QTest::addColumn<QString>("expected"); // modules, start to stop; empty: not compared

    const QString start = QStringLiteral("211214");
    const QString stop = QStringLiteral("2331112");
    // 104, 17, 18, check 54
    QTest::newRow("12") << QStringLiteral("12") << 291 << 399
                        << start + QStringLiteral("123221") + QStringLiteral("223211") +
                               QStringLiteral("311123") + stop;
    // Start B and check 1 only.
    QTest::newRow("empty") << QString() << 368 << 245 << start + QStringLiteral("222122") + stop;
    // 33 34 35 13 17 18 19, check 70
    QTest::newRow("ABC-123") << QStringLiteral("ABC-123") << 99 << 784
                             << start + QStringLiteral("111323131123131321122132") +
                                    QStringLiteral("123221223211221132") +
                                    QStringLiteral("112412") + stop;
    // Wider than the label: the margin is 20 and the bars run past its edge.
    QTest::newRow("12 digits") << QStringLiteral("000000000000") << 20 << 1169 << QString();
}

// Along a row through the bars: each bar 4 units narrower than its modules,
// each space 4 wider, the symbol centred in the usable width.
void BarCodeTest::elements()
{
    QFETCH(QString, code);
    QFETCH(int, firstBar);
    QFETCH(int, symbolWidth);
    QFETCH(QString, expected);

    const QImage image = drawn(code, defaultLabel, QSize(1400, defaultLabel.height()));
    const QList<Run> runs = bars(image, barRow(defaultLabel));
    QVERIFY(!runs.isEmpty());
    QCOMPARE(runs.first().start, firstBar);
    QCOMPARE(runs.last().start + runs.last().length, firstBar + symbolWidth - 4);
    const QString widths = modules(runs);
    QVERIFY2(!widths.isEmpty(), "an element is not 7 units a module, 4 narrower or wider");
    if (!expected.isEmpty())
        QCOMPARE(widths, expected);
    int total = 0;
    for (const QChar m : widths)
        total += m.digitValue();
    QCOMPARE(total * 7, symbolWidth);
}

void BarCodeTest::scans_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("widthMm");

    QTest::newRow("12") << QStringLiteral("12") << 42;
    QTest::newRow("1001") << QStringLiteral("1001") << 42;
    QTest::newRow("ABC-123") << QStringLiteral("ABC-123") << 42;
    QTest::newRow("13 digits, 60 mm") << QStringLiteral("6001234500018") << 60;
    // Every character of the set, a label's worth at a time.
    QString all;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        all += QChar(c);
    for (qsizetype i = 0; i < all.size(); i += 19)
        QTest::addRow("characters %lld", i) << all.mid(i, 19) << 150;
    // Codes whose check character is one of the values above the printable
    // set: 95 to 102.
    for (int check = 95; check <= 102; ++check) {
        QString code;
        for (char16_t a = u'A'; code.isEmpty() && a <= u'Z'; ++a) {
            for (char16_t b = u'0'; b <= u'9'; ++b) {
                if ((104 + (a - 32) + 2 * (b - 32)) % 103 == check) {
                    code = QString(QChar(a)) + QChar(b);
                    break;
                }
            }
        }
        QTest::addRow("check value %d", check) << code << 42;
    }
}

// What a scanner reads from the drawn label, at the drawing's own size.
void BarCodeTest::scans()
{
    QFETCH(QString, code);
    QFETCH(int, widthMm);
    CORVANE_NEED_BARCODE_TOOLS();
    QVERIFY(!code.isEmpty());
    const QSize label(int(widthMm * 600 / 25.4), defaultLabel.height());
    const QImage image = drawn(code, label, label);
    QCOMPARE(BarcodeReader::scan(image), QStringList{code});
}

void BarCodeTest::uncarriedCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("barred"); // on a page; the label printer carries none

    QTest::newRow("e acute") << QStringLiteral("ABC\u00e9D") << false;
    QTest::newRow("FNC 2 key") << QStringLiteral("AB\u0083") << false;
    QTest::newRow("FNC 3 key") << QStringLiteral("AB\u0084") << false;
    QTest::newRow("U+0131 (Latin-1 byte 0x31 when cut)") << QStringLiteral("1\u01312") << false;
    QTest::newRow("line feed") << QStringLiteral("12\n3") << false;
    QTest::newRow("outside the basic plane") << QStringLiteral("1\U0001F600") << false;
    // Characters of the set the command's argument would change.
    QTest::newRow("quote") << QStringLiteral("AB'C") << true;
    QTest::newRow("DEL") << QStringLiteral("AB\u007f") << true;
}

// A code with a character the bars cannot carry gets none, on a page and
// on the label printer: they would scan as another code than the text.
void BarCodeTest::uncarriedCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, barred);
    const QImage image = drawn(code, defaultLabel, QSize(1400, defaultLabel.height()));
    QCOMPARE(!bars(image, barRow(defaultLabel)).isEmpty(), barred);
    QCOMPARE(SlcsLabel::commandText(code, QStringLiteral("ITEM"), QStringLiteral("1.00")),
             QByteArray());
}

// The bars fill what the description and price leave; page mode moves the
// whole label down to a fifth of its height; the painter is left as found.
void BarCodeTest::layout()
{
    const int h = defaultLabel.height();
    const QSize picture(defaultLabel.width(), 2 * h);
    // Top and bottom of the first bar (Start B's 2-module bar at the margin),
    // from a row through the bars of every variant.
    const auto barSpan = [&](const QImage& image) {
        const int y = barRow(defaultLabel) + h / 5;
        const int x = bars(image, y).first().start + 2;
        int top = y;
        while (top > 0 && black(image, x, top - 1))
            --top;
        int bottom = y;
        while (bottom < image.height() && black(image, x, bottom))
            ++bottom;
        return std::pair{top, bottom};
    };
    const auto normal = barSpan(drawn(QStringLiteral("12"), defaultLabel, picture));
    const auto noDescription =
        barSpan(drawn(QStringLiteral("12"), defaultLabel, picture, QString()));
    const auto noPrice =
        barSpan(drawn(QStringLiteral("12"), defaultLabel, picture, QStringLiteral("X"), QString()));
    const auto paged = barSpan(drawn(QStringLiteral("12"), defaultLabel, picture,
                                     QStringLiteral("DEMO ITEM"), QStringLiteral("12.50"), true));

    QVERIFY2(normal.first > 100 && normal.second < h - 100,
             qPrintable(QStringLiteral("bars from %1 to %2").arg(normal.first).arg(normal.second)));
    QVERIFY(noDescription.first < normal.first);
    QCOMPARE(noDescription.second, normal.second);
    QCOMPARE(noPrice.first, normal.first);
    QVERIFY(noPrice.second > normal.second);
    QCOMPARE(paged.first, normal.first + h / 5);
    QCOMPARE(paged.second, normal.second + h / 5);

    QImage image(defaultLabel, QImage::Format_RGB32);
    QPainter painter(&image);
    const QPen pen(Qt::red, 3);
    const QFont font(QStringLiteral("Serif"), 7);
    painter.setPen(pen);
    painter.setBrush(Qt::green);
    painter.setFont(font);
    BarCode().draw(&painter, QRect(QPoint(0, 0), defaultLabel), QStringLiteral("12"),
                   QStringLiteral("A"), QStringLiteral("1"), false);
    QCOMPARE(painter.pen(), pen);
    QCOMPARE(painter.brush(), QBrush(Qt::green));
    QCOMPARE(painter.font(), font);
}

// A description too wide for the label shrinks until it fits; one that
// never fits is drawn at the smallest size, and the drawing ends.
// A description too wide for the label shrinks, centred over it, until it
// is narrower than the sample text that sets its area (which may be wider
// than the label); one that never fits is drawn at the smallest size, and
// the drawing ends.
void BarCodeTest::longDescriptions()
{
    const int left = 600;
    QImage image(2200, defaultLabel.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    BarCode().draw(&painter, QRect(QPoint(left, 0), defaultLabel), QStringLiteral("12"),
                   QString(40, QLatin1Char('W')), QString(), false);
    painter.end();
    int from = image.width();
    int to = -1;
    for (int y = 0; y < defaultLabel.height() / 6; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (black(image, x, y)) {
                from = std::min(from, x);
                to = std::max(to, x);
            }
        }
    }
    // Unshrunk, 40 letters at the first size would be over 3000 units wide.
    QVERIFY2(to - from > defaultLabel.width() / 2 && to - from < defaultLabel.width() * 3 / 2,
             qPrintable(QStringLiteral("%1 to %2").arg(from).arg(to)));
    QVERIFY(qAbs((from + to) / 2 - (left + defaultLabel.width() / 2)) < 10);

    drawn(QStringLiteral("12"), defaultLabel, defaultLabel, QString(3000, QLatin1Char('W')));
}

void BarCodeTest::slcsText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray setUp = "SM6,6\nSS3\nSD20\nSW832\nSOT\nCS0,0\n\n";
    QTest::newRow("19 characters")
        << QStringLiteral("6001234500018") << QStringLiteral("APPLETISER 340 ML X")
        << QStringLiteral("12.50")
        << setUp + "B1350,70,1,2,7,100,0,1,'6001234500018'\n"
                   "V415,20,U,30,30,0,B,N,N,0,C,0,'APPLETISER 340 ML X'\n"
                   "V415,200,U,35,30,0,B,N,N,0,C,0,'12.50'\nP1\n";
    QTest::newRow("20 characters")
        << QStringLiteral("1") << QString(20, QLatin1Char('A')) << QStringLiteral("1.00")
        << setUp + "B1350,70,1,2,7,100,0,1,'1'\nV415,20,U,20,20,0,B,N,N,0,C,0,'" +
               QByteArray(20, 'A') + "'\nV415,200,U,35,30,0,B,N,N,0,C,0,'1.00'\nP1\n";
    QTest::newRow("26 characters")
        << QStringLiteral("1") << QString(26, QLatin1Char('A')) << QStringLiteral("1.00")
        << setUp + "B1350,70,1,2,7,100,0,1,'1'\nV415,20,U,18,18,0,B,N,N,0,C,0,'" +
               QByteArray(26, 'A') + "'\nV415,200,U,35,30,0,B,N,N,0,C,0,'1.00'\nP1\n";
    QTest::newRow("description and price unticked")
        << QStringLiteral("000000000000") << QString() << QString()
        << setUp + "B1350,70,1,2,7,100,0,1,'000000000000'\n"
                   "V415,20,U,30,30,0,B,N,N,0,C,0,''\nV415,200,U,35,30,0,B,N,N,0,C,0,''\nP1\n";
    // A quote would end the argument and a line feed start a command.
    QTest::newRow("quotes and controls")
        << QStringLiteral("ABC") << QStringLiteral("JOE'S\nP9\r\t\u0085CAF\u00c9 \u20ac5")
        << QStringLiteral("1'0")
        << setUp + "B1350,70,1,2,7,100,0,1,'ABC'\n"
                   "V415,20,U,30,30,0,B,N,N,0,C,0,'JOE S P9   CAF\xc9 ?5'\n"
                   "V415,200,U,35,30,0,B,N,N,0,C,0,'1 0'\nP1\n";
    QTest::newRow("outside the basic plane is one character")
        << QStringLiteral("1") << QStringLiteral("\U0001F600") << QStringLiteral("1")
        << setUp + "B1350,70,1,2,7,100,0,1,'1'\nV415,20,U,30,30,0,B,N,N,0,C,0,'?'\n"
                   "V415,200,U,35,30,0,B,N,N,0,C,0,'1'\nP1\n";
}

void BarCodeTest::slcsText()
{
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(QString, price);
    QFETCH(QByteArray, expected);
    QCOMPARE(SlcsLabel::commandText(code, description, price), expected);
}

QTEST_MAIN(BarCodeTest)
#include "tst_barcode.moc"
