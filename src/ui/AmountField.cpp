/*
 * Fits the text by lowering the font a step at a time, and paints the bare panel when no size is
 * small enough. Changes of text, size, font and style all lead to fit(), which starts from the
 * given font and not the current one, so a shorter text grows back. The fitting flag tells its own
 * setFont() from a caller's, which becomes the new given font.
 */
#include "AmountField.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Below this the digits cannot be read: the text is not shown.
constexpr qreal smallestPoints = 6;

} // namespace

QFont wholeTextFont(const QFont& given, const QString& text, int room, bool* fits)
{
    QFont f = given;
    const bool points = given.pointSizeF() > 0;
    // A font set in pixels has no point size (-1), so its limit is 6 * 4 / 3 = 8 pixels.
    const qreal smallest = points ? smallestPoints : smallestPoints * 4 / 3;
    for (qreal s = points ? given.pointSizeF() : given.pixelSize();
         QFontMetrics(f).horizontalAdvance(text) > room && s > smallest;) {
        // The last step stops at the limit: 7.5, 6.5, then 6. A font given below the limit is
        // never changed.
        s = std::max(smallest, s - 1);
        if (points)
            f.setPointSizeF(s);
        else
            f.setPixelSize(int(s));
    }
    *fits = QFontMetrics(f).horizontalAdvance(text) <= room;
    return f;
}

AmountField::AmountField(QWidget* parent) : QLineEdit(parent), given(font())
{
    connect(this, &QLineEdit::textChanged, this, &AmountField::fit);
}

int AmountField::textRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // The line edit keeps two pixels free on either side of its text.
    return contents.width() - margins.left() - margins.right() - 4;
}

QSize AmountField::sizeHint() const
{
    return shrunk ? givenHint : QLineEdit::sizeHint();
}

QSize AmountField::minimumSizeHint() const
{
    return shrunk ? givenMinimum : QLineEdit::minimumSizeHint();
}

void AmountField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !fitting) {
        given = font();
        shrunk = false;
        fit();
    } else if (event->type() == QEvent::StyleChange) {
        fit();
    }
}

void AmountField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fit();
}

void AmountField::fit()
{
    if (fitting)
        return;
    bool fits = false;
    const QFont f = wholeTextFont(given, text(), textRoom(), &fits);
    fitting = true;
    // Taken while the field still has the given font; after setFont() the hints would be those of
    // the smaller one.
    if (f != given && !shrunk) {
        givenHint = QLineEdit::sizeHint();
        givenMinimum = QLineEdit::minimumSizeHint();
    }
    shrunk = f != given;
    if (f != font())
        setFont(f);
    fitting = false;
    // Repainted here because a change of whole may come without a change of font.
    if (fits != whole) {
        whole = fits;
        update();
    }
}

void AmountField::paintEvent(QPaintEvent* event)
{
    if (whole) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Cut short, an amount reads as another: the field without its text.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}
