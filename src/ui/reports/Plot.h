#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QVector>

class HkCanvas;
class QFrame;
class QGridLayout;
class QPainter;
class QPushButton;
class QSpacerItem;
class QTextDocument;

// The chart of report rows: six monthly values a series, drawn as one line
// a series or, for any type but "line", one bar a series from its first
// value. Printed landscape on a page printer.
class Plot : public QDialog
{
    Q_OBJECT

public:
    explicit Plot(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                  Qt::WindowFlags fl = {});
    ~Plot() override;

    // Where everything goes on a device of `size` below a title `titleHeight`
    // high and beside a legend `legendWidth` wide.
    struct Geometry
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int width = 0; // right - left + 1
        int height = 0;
        double maxVal = 1;
        // Column m, 0 to 5, and the y of a value.
        int x(int m) const;
        int y(double value) const;
        // Grid row m, 0 to 10, and its scale label.
        int rowY(int m) const;
        QStringList labels;
        // The bar width for n series (nothing to draw without series).
        int barWidth(int n) const { return n > 0 ? width / (3 * n) : 0; }
    };
    Geometry geometry(const QSize& size, int titleHeight, int legendWidth) const;
    // The same below this chart's own title and beside its own legend.
    Geometry geometry(const QSize& size) const;

    // The series colour of legend s: black, red, green, blue, magenta, cyan,
    // then black again.
    static QColor seriesColour(int s);

    QPushButton* PushButton1; // Print
    QPushButton* PushButton2; // Close
    QFrame* separator;
    HkCanvas* Canvas;

    QVector<double> values;
    QStringList legends;
    QDate date;
    QString title;
    double maxVal = 5;
    QString plotType;

public slots:
    virtual void print();
    virtual void redraw(QPainter* p);
    virtual void setValues(const QVector<double>& v);
    virtual void setLegends(const QStringList& l);
    virtual void setStartDate(const QDate& d);
    virtual void setTitle(const QString& t);
    virtual void setType(const QString& t);
    virtual void init();

protected slots:
    virtual void languageChange();

protected:
    // The title laid out to the width and the legend at its natural width.
    void layOutTexts(QTextDocument* heading, QTextDocument* legend, int width) const;

    QGridLayout* PlotLayout;
    QSpacerItem* Spacer1;
};
