/*
 * Draws a product label with a painter: description, bars with the code over their lower end, and
 * price. draw() first measures the text areas, gives the bars the space between them, and then
 * paints in an order that matters, since the strip for the code is erased out of finished bars.
 * getIndex() turns characters into symbol values, and uncarried() uses it to decide whether bars
 * are drawn at all.
 */
#include "BarCode.h"

#include <QFont>
#include <QList>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <array>

namespace {

// The six element widths of a symbol character, in modules, bar first.
struct Symbol
{
    qint32 widths[6];
};

// The bar/space patterns of the symbol values 0 to 105, each 11 modules.
constexpr const char* patterns[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};

// Worked out at compile time from the digits of the patterns: value 0, "212222", becomes the
// widths 2, 1, 2, 2, 2, 2.
constexpr std::array<Symbol, 106> code128B = [] {
    std::array<Symbol, 106> t{};
    for (int v = 0; v < 106; ++v) {
        for (int e = 0; e < 6; ++e)
            t[v].widths[e] = patterns[v][e] - '0';
    }
    return t;
}();

// The stop has a seventh element, a closing bar, and is 13 modules wide, so it does not fit in a
// Symbol.
constexpr qint32 stopPattern[7] = {2, 3, 3, 1, 1, 1, 2};

constexpr int startB = 104;
// Units to a module. With barGain taken off, a bar of one module is filled 3 units wide and a
// one-module space after it appears 11 wide.
constexpr int module = 7;
constexpr int minMargin = 20;
// Each bar is drawn this much narrower; the space after it gains as much.
constexpr int barGain = 4;

// Bars and spaces from x, alternating and starting with a bar; returns the
// position after the last element.
int drawElements(QPainter* painter, int x, int top, int height, const qint32* widths, int count)
{
    for (int e = 0; e < count; ++e) {
        const int width = widths[e] * module;
        if (e % 2 == 0)
            painter->fillRect(QRect(x, top, width - barGain, height), painter->brush());
        // Moves on by the full width, so the narrower bars do not shift what follows.
        x += width;
    }
    return x;
}

QFont labelFont(bool bold, int pixelSize)
{
    QFont f(QStringLiteral("Arial"));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setItalic(false);
    // Small labels can divide down to a height of 0, which is no valid pixel size.
    f.setPixelSize(std::max(1, pixelSize));
    return f;
}

} // namespace

int BarCode::getIndex(QChar c)
{
    const char16_t u = c.unicode();
    // The value is the distance from the space character: A is 65 - 32 = 33.
    return u >= 0x20 && u <= 0x7F ? u - 0x20 : -1;
}

qsizetype BarCode::uncarried(const QString& code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (getIndex(code.at(i)) < 0)
            return i;
    }
    return -1;
}

QRect BarCode::labelRect(const QRect& rect, bool pageMode)
{
    QRect label = rect;
    // The top is set, not shifted: a rect 500 high gets its top at 100 wherever it was, and keeps
    // its height.
    if (pageMode)
        label.moveTop(rect.height() / 5);
    return label;
}

void BarCode::draw(QPainter* painter, const QRect& rect, const QString& code, const QString& top,
                   const QString& bottom, bool pageMode) const
{
    painter->save();
    const QRect label = labelRect(rect, pageMode);
    const int h = rect.height();

    // The areas: a sample text sets the description's, so every label of a
    // size has its bars at the same height.
    painter->setFont(labelFont(false, top.isEmpty() ? h / 10 : h / 5));
    const QRect descArea = painter->boundingRect(label, Qt::AlignTop | Qt::AlignHCenter,
                                                 QStringLiteral("APPLETISER 340 ML"));
    painter->setFont(labelFont(true, bottom.isEmpty() ? h / 10 : h / 5));
    QRect priceArea = painter->boundingRect(label, Qt::AlignBottom | Qt::AlignHCenter,
                                            QLatin1Char('|') + bottom + QLatin1Char('|'));
    QRect barArea = label;
    barArea.setTop(descArea.bottom());
    barArea.setBottom(priceArea.top());
    // Done after the bar area is fixed, so the price area reaches up into it without shortening
    // the bars. The centred price rises by half of the added height.
    priceArea.setTop(priceArea.top() - priceArea.height() / 3);

    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    if (uncarried(code) < 0) {
        QList<int> values{startB};
        for (const QChar c : code)
            values.append(getIndex(c));
        // The start value opens the sum, and each character is weighted by its place from 1. For
        // A1 that is 104 + 1 * 33 + 2 * 17 = 171, and 171 % 103 gives the check value 68.
        int check = startB;
        for (int i = 1; i < values.size(); ++i)
            check += i * values.at(i);
        values.append(check % 103);

        const int dataCount = int(values.size()) - 2;
        const int usable = barArea.width() - 10;
        const int barHeight = barArea.height() - 10;
        // Start and check take 11 modules each and the stop 13, which makes the 35. Two characters
        // need 57 modules, or 399 units.
        const int symbolWidth = (11 * dataCount + 35) * module;
        // Centres the symbol. When it is wider than the space the half difference is negative, and
        // the smallest margin holds its left edge inside the label.
        int x = barArea.left() + std::max(minMargin, (usable - symbolWidth) / 2);
        for (const int v : std::as_const(values))
            x = drawElements(painter, x, barArea.top(), barHeight, code128B[v].widths, 6);
        drawElements(painter, x, barArea.top(), barHeight, stopPattern, 7);
    }

    // The code on a white strip an asterisk wider than it on each side.
    painter->setFont(labelFont(false, h / 8));
    // Has to come after the bars and before the text, as it clears whatever is painted there.
    painter->eraseRect(painter->boundingRect(barArea, Qt::AlignBottom | Qt::AlignHCenter,
                                             QLatin1Char('*') + code + QLatin1Char('*')));
    painter->drawText(barArea, Qt::AlignBottom | Qt::AlignHCenter, code);

    // The description shrinks until it fits, or until the smallest size.
    const QString description = top.isEmpty() ? QStringLiteral(" ") : top;
    int divisor = 8;
    painter->setFont(labelFont(false, h / divisor));
    // The second condition ends the loop at a font one pixel high, so a very long description
    // cannot keep it running.
    while (painter->fontMetrics().horizontalAdvance(description) >= descArea.width() &&
           h / (divisor + 1) >= 1) {
        ++divisor;
        painter->setFont(labelFont(false, h / divisor));
    }
    painter->drawText(descArea, Qt::AlignCenter, description);

    painter->setFont(labelFont(true, h / 5));
    painter->drawText(priceArea, Qt::AlignCenter, bottom.isEmpty() ? QStringLiteral(" ") : bottom);
    // Pairs with the save() at the start; a return added in between would leave the caller's
    // painter with this font, pen and brush.
    painter->restore();
}
