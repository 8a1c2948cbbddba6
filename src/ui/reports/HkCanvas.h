#pragma once

#include <QFrame>
#include <QPixmap>

class QPainter;

// A frameless drawing surface that keeps its last picture: a full repaint
// asks its owner to draw through redraw(), any other repaint copies the
// kept picture.
class HkCanvas : public QFrame
{
    Q_OBJECT

public:
    explicit HkCanvas(QWidget* parent = nullptr, const char* name = nullptr);

    QPixmap backStore;

signals:
    void mousePress(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);
    void redraw(QPainter* p);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    virtual void drawContents(QPainter* p);

private:
    void clearStore(const QSize& size);
};
