/*
 * Paints the keypads' mode pictures in code, so no image files are loaded. Each public function
 * hands draw() a lambda with the strokes of one picture; draw() supplies the pixmap and painter
 * and returns the result. Later strokes cover earlier ones, so their order decides what lies in
 * front. Nothing is cached, and as QPixmap needs a QGuiApplication, no picture may be requested
 * before one exists.
 */
#include "KeypadPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace KeypadPictures {

namespace {

QPixmap draw(int w, int h, const std::function<void(QPainter&)>& paint)
{
    QPixmap pix(w, h);
    // A new QPixmap holds undefined pixels; the transparent fill also lets the dialog show through
    // around the shape.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return pix;
}

// r is the head's radius and scales the body too. With head (22, 18) and r 8 the body starts at y
// 28.4, and its base lies at y 51.6 and spans x 4.4 to 39.6.
void person(QPainter& p, QPointF head, qreal r, const QColor& colour)
{
    p.setPen(QPen(colour.darker(160), 1.5));
    p.setBrush(colour);
    p.drawEllipse(head, r, r);
    QPainterPath body;
    body.moveTo(head.x() - 2.2 * r, head.y() + 4.2 * r);
    body.quadTo(head.x() - 2.2 * r, head.y() + 1.3 * r, head.x(), head.y() + 1.3 * r);
    body.quadTo(head.x() + 2.2 * r, head.y() + 1.3 * r, head.x() + 2.2 * r, head.y() + 4.2 * r);
    body.closeSubpath();
    p.drawPath(body);
}

void coin(QPainter& p, QPointF c, qreal r)
{
    p.setPen(QPen(QColor(140, 100, 0), 1.2));
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(c, r, r);
}

void note(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.setPen(QPen(colour.darker(170), 1.2));
    p.setBrush(colour);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.center(), r.height() / 4, r.height() / 4);
}

} // namespace

QPixmap login()
{
    return draw(64, 64, [](QPainter& p) {
        person(p, {22, 18}, 8, QColor(90, 140, 220));
        person(p, {42, 24}, 8, QColor(230, 150, 60));
    });
}

QPixmap number()
{
    return draw(64, 64, [](QPainter& p) {
        p.setPen(QPen(QColor(120, 120, 120), 1.5));
        p.setBrush(QColor(255, 255, 210));
        p.drawRect(QRectF(12, 8, 40, 50));
        p.setPen(QPen(QColor(150, 170, 220), 1));
        // Six lines, at y 20 to 50, which end above the page's lower edge at 58.
        for (int y = 20; y < 56; y += 6)
            p.drawLine(QPointF(15, y), QPointF(49, y));
        p.setPen(QPen(QColor(80, 80, 80), 2));
        for (int x = 16; x < 52; x += 6)
            p.drawEllipse(QPointF(x, 8), 2, 2);
    });
}

QPixmap cash()
{
    return draw(48, 48, [](QPainter& p) {
        note(p, QRectF(4, 8, 34, 18), QColor(120, 190, 120));
        note(p, QRectF(8, 14, 34, 18), QColor(150, 210, 150));
        coin(p, {14, 38}, 7);
        coin(p, {30, 40}, 6);
    });
}

QPixmap card()
{
    return draw(48, 48, [](QPainter& p) {
        const QColor colours[] = {QColor(60, 90, 200), QColor(200, 60, 60)};
        for (int i = 0; i < 2; ++i) {
            // The second card is shifted by 8 and 12, so it runs from (12, 20) to (46, 42), still
            // inside the 48 pixels.
            const QRectF r(4 + i * 8, 8 + i * 12, 34, 22);
            p.setPen(QPen(colours[i].darker(150), 1.2));
            p.setBrush(colours[i]);
            p.drawRoundedRect(r, 3, 3);
            p.fillRect(QRectF(r.left(), r.top() + 5, r.width(), 4), Qt::black);
            p.fillRect(QRectF(r.left() + 4, r.top() + 12, 7, 5), QColor(230, 200, 60));
        }
    });
}

QPixmap cheque()
{
    return draw(48, 48, [](QPainter& p) {
        p.setPen(QPen(QColor(90, 70, 40), 1.2));
        p.setBrush(QColor(110, 80, 50));
        p.drawRect(QRectF(4, 14, 40, 24));
        p.setBrush(QColor(220, 240, 255));
        // Lies over the brown cover, which stays visible 4 pixels below and 2 at either side.
        p.drawRect(QRectF(6, 10, 36, 24));
        p.setPen(QPen(QColor(80, 80, 160), 1));
        p.drawLine(QPointF(10, 18), QPointF(38, 18));
        p.drawLine(QPointF(10, 24), QPointF(30, 24));
        p.drawLine(QPointF(28, 30), QPointF(38, 30));
    });
}

QPixmap eft()
{
    return draw(48, 48, [](QPainter& p) {
        const QPointF c(24, 24);
        p.setPen(QPen(QColor(20, 70, 150), 1.5));
        p.setBrush(QColor(90, 160, 230));
        p.drawEllipse(c, 19, 19);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 8, 19);
        p.drawLine(QPointF(5, 24), QPointF(43, 24));
        p.drawLine(QPointF(24, 5), QPointF(24, 43));
        // At 10 above the centre the circle of radius 19 reaches about 16 to either side, so 15
        // each way keeps the line inside the rim.
        p.drawLine(QPointF(9, 14), QPointF(39, 14));
        p.drawLine(QPointF(9, 34), QPointF(39, 34));
    });
}

QPixmap coupon()
{
    return draw(48, 48, [](QPainter& p) {
        p.setPen(QPen(QColor(120, 120, 120), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 4, 32, 40));
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Even points lie on the outer radius, odd ones on the inner. Starting at -90 degrees,
            // which is up because y grows downwards, point 0 is (24, 10), point 1 about (27.5,
            // 19.1) and point 5 (24, 30).
            const qreal r = (i % 2) ? 6 : 14;
            const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
            star << QPointF(24 + r * qCos(a), 24 + r * qSin(a));
        }
        p.setPen(QPen(QColor(170, 120, 0), 1));
        p.setBrush(QColor(250, 200, 30));
        p.drawPolygon(star);
    });
}

QPixmap tip()
{
    // The lower coin reaches y 48 and its outline a little further, so 48 rows would cut it off.
    return draw(48, 49, [](QPainter& p) {
        p.setPen(QPen(QColor(170, 80, 110), 1.5));
        p.setBrush(QColor(250, 170, 190));
        p.drawEllipse(QRectF(6, 12, 34, 24));
        p.drawRect(QRectF(12, 34, 5, 6));
        p.drawRect(QRectF(29, 34, 5, 6));
        p.drawEllipse(QRectF(38, 20, 7, 8));
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(32, 20), 1.5, 1.5);
        p.fillRect(QRectF(19, 12, 10, 2), QColor(120, 40, 70));
        coin(p, {24, 6}, 5);
        coin(p, {10, 43}, 5);
    });
}

} // namespace KeypadPictures
