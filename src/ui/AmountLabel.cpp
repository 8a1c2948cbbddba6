/*
 * Draws the text itself and looks for the fitting font at every paint, so no fitted size is stored
 * and the label's own font stays as set. The size hints measure "0.00" and not the text.
 */
#include "AmountLabel.h"

#include "AmountField.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

AmountLabel::AmountLabel(QWidget* parent) : QLabel(parent) {}

QFont AmountLabel::fitted(bool* fits) const
{
    // The same width as the rectangle paintEvent() draws in; the two must stay equal or a text
    // found to fit could be cut.
    return wholeTextFont(font(), text(), contentsRect().width() - 2 * margin(), fits);
}

QFont AmountLabel::shownFont() const
{
    bool fits = false;
    return fitted(&fits);
}

bool AmountLabel::showsWhole() const
{
    bool fits = false;
    fitted(&fits);
    return fits;
}

QSize AmountLabel::sizeHint() const
{
    return minimumSizeHint();
}

QSize AmountLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    return QSize(metrics.horizontalAdvance(QStringLiteral("0.00")) + 2 * margin() + m.left() +
                     m.right(),
                 metrics.height() + 2 * margin() + m.top() + m.bottom());
}

void AmountLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn before the fit is known, so the frame stays when the text is left out.
    drawFrame(&painter);
    bool fits = false;
    const QFont f = fitted(&fits);
    // Cut short, an amount reads as another.
    if (!fits)
        return;
    painter.setFont(f);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), text(),
                          foregroundRole());
}
