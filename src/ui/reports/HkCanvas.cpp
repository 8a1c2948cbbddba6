/*
 * Keeps a pixmap the size of the widget and copies it to the screen. A repaint as wide as the
 * widget, or one that finds the pixmap at another size, first clears it and emits redraw() with a
 * painter on it; a narrower repaint only copies what is there. Mouse events go out as signals.
 */
#include "HkCanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

HkCanvas::HkCanvas(QWidget* parent, const char* name) : QFrame(parent)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("HkCanvas"));
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(0);
}

void HkCanvas::clearStore(const QSize& size)
{
    if (backStore.size() != size)
        backStore = QPixmap(size);
    backStore.fill(palette().color(backgroundRole()));
}

void HkCanvas::paintEvent(QPaintEvent* e)
{
    // Only the width is compared, so a full-width strip also redraws the whole picture.
    const bool whole = e->rect().width() >= width() || backStore.size() != size();
    if (whole) {
        clearStore(size());
        QPainter p(&backStore);
        const QBrush background = palette().brush(backgroundRole());
        if (!background.texture().isNull())
            p.drawTiledPixmap(backStore.rect(), background.texture());
        drawContents(&p);
        p.end();
    }
    QPainter screen(this);
    screen.drawPixmap(0, 0, backStore);
}

void HkCanvas::drawContents(QPainter* p)
{
    emit redraw(p);
}

void HkCanvas::resizeEvent(QResizeEvent* e)
{
    clearStore(e->size());
    QFrame::resizeEvent(e);
    clearStore(e->size());
}

void HkCanvas::mousePressEvent(QMouseEvent* e)
{
    emit mousePress(e);
}

void HkCanvas::mouseMoveEvent(QMouseEvent* e)
{
    emit mouseMove(e);
}

void HkCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    // A release goes out through mouseMove() with no button set; the event lives only until the
    // emit returns.
    QMouseEvent released(QEvent::MouseButtonRelease, e->position(), e->scenePosition(),
                         e->globalPosition(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    emit mouseMove(&released);
}
