#pragma once

#include <QChar>
#include <QRect>
#include <QString>

class QPainter;

// One product label: the description at the top, the item code as a Code 128
// symbol (code set B) in the middle with the code written over the lower end
// of the bars, and the price in bold at the bottom. Drawn in the painter's
// logical units, which the label dialog makes 1/600 inch; nothing is scaled
// or clipped, so a code too long for the label runs past its right edge.
class BarCode
{
public:
    // The symbol value of a character in code set B, -1 for a character
    // the set does not carry: one outside U+0020 to U+007F, among them the
    // bytes its function and code keys stand for.
    static int getIndex(QChar c);

    // The place of the first character of a code that code set B does not
    // carry, -1 when it carries them all.
    static qsizetype uncarried(const QString& code);

    // The rectangle a label drawn into rect takes: in page mode its top
    // moves to a fifth of its height.
    static QRect labelRect(const QRect& rect, bool pageMode);

    // Draws the label into rect. In page mode the label's top moves to a
    // fifth of its height. A code with a character the symbol does not
    // carry gets no bars: they would stand for another code than the text
    // under them. The painter's state is kept.
    void draw(QPainter* painter, const QRect& rect, const QString& code, const QString& top,
              const QString& bottom, bool pageMode) const;
};
