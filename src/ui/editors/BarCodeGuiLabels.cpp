#include "BarCodeGui.h"

#include "BarCode.h"
#include "Config.h"
#include "LabelItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>

#include <cmath>

// The label is drawn in 1/600 inch; the previews show it at 5 pixels per mm
// alone, at 1.5 pixels per mm on an A4 or Letter sheet and at 203 dots per
// inch on a label printer's roll.
namespace {

constexpr double mmPerInch = 25.4;
constexpr double labelUnits = 600;
constexpr int labelPreviewScale = 5;
constexpr double sheetPreviewScale = 1.5;
constexpr double rollDots = 203;

const QSize a4Preview(315, 445);
const QSize letterPreview(324, 419);

int scaled(int mm, double perInch)
{
    return int(mm * perInch / mmPerInch);
}

} // namespace

QList<QPoint> BarCodeGui::labelCells(int start, int count, int columns, int rows)
{
    QList<QPoint> cells;
    int i = start - 1;
    const int last = i + count;
    for (int row = i / columns, column = i % columns; row < rows && i < last; ++i) {
        cells.append(QPoint(column, row));
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
    return cells;
}

bool BarCodeGui::pageFormat() const
{
    return comboBox2->currentIndex() == A4 || comboBox2->currentIndex() == Letter;
}

void BarCodeGui::setPageSize(int)
{
    settings->writeEntry(QStringLiteral("/Global/LabelPageSize"), comboBox2->currentIndex());
    pixmapLabel2->setFixedSize(comboBox2->currentIndex() == A4 ? a4Preview : letterPreview);
    applyGrid();
}

void BarCodeGui::setLabelSize()
{
    pixmapLabel1->setFixedSize(spinBox3->value() * labelPreviewScale,
                               spinBox4->value() * labelPreviewScale);
    applyGrid();
}

void BarCodeGui::applyGrid()
{
    const int w = spinBox3->value();
    const int h = spinBox4->value();
    // Halves go to the even neighbour: 2.5 labels across are 2, 3.5 are 4.
    numXlabels = int(std::nearbyint(pixmapLabel2->width() / sheetPreviewScale / w));
    numYlabels = int(std::nearbyint(pixmapLabel2->height() / sheetPreviewScale / h));
    if (comboBox2->currentIndex() > Letter) {
        numXlabels = numYlabels = 1;
        pixmapLabel2->setFixedSize(scaled(w, rollDots), scaled(h, rollDots));
    }
    spinBox1->setMaximum(numXlabels * numYlabels);
    spinBox2->setMaximum(numXlabels * numYlabels - spinBox1->value() + 1);
    productSearch();
}

void BarCodeGui::record(const QRect& rect, const QString& code, const QString& description,
                        const QString& price, bool pageMode)
{
    // Recorded in the label's own units: while a picture records, its
    // viewport is empty, so a window set here would map the label onto
    // nothing. Whoever plays it sets the window.
    bar = QPicture();
    QPainter painter(&bar);
    BarCode().draw(&painter, rect, code, description, price, pageMode);
    painter.end();
    // The picture's own bounds leave the texts out; the previews and the
    // printed cells show the whole label, and bars that run past it.
    bar.setBoundingRect(bar.boundingRect().united(BarCode::labelRect(rect, pageMode)));
    slcode = code;
    sldesc = description;
    slprice = price;
}

void BarCodeGui::play(QPainter& painter) const
{
    // A picture plays scaled from its own resolution to the target's; the
    // label keeps the units the window gives it.
    const QPaintDevice* target = painter.device();
    painter.save();
    painter.scale(qreal(bar.logicalDpiX()) / target->logicalDpiX(),
                  qreal(bar.logicalDpiY()) / target->logicalDpiY());
    painter.drawPicture(0, 0, bar);
    painter.restore();
}

QList<QRect> BarCodeGui::cellRects(const QSize& page) const
{
    const int columns = numXlabels;
    const int rows = numYlabels;
    const int w = page.width() / columns;
    const int h = page.height() / rows;
    QList<QRect> rects;
    const QList<QPoint> cells = labelCells(spinBox1->value(), spinBox2->value(), columns, rows);
    for (const QPoint& cell : cells)
        rects.append(
            QRect(cell.x() * page.width() / columns, cell.y() * page.height() / rows, w, h));
    return rects;
}

void BarCodeGui::productSearch()
{
    spinBox2->setMaximum(numXlabels * numYlabels - spinBox1->value() + 1);
    const QRect label(0, 0, scaled(spinBox3->value(), labelUnits),
                      scaled(spinBox4->value(), labelUnits));
    const QString chosen = comboBox1->currentText();
    QString description = checkBox2->isChecked() ? chosen : QString();
    QString code = QStringLiteral("000000000000");
    QString price = QStringLiteral("0.00");
    LabelItems::Item item;
    bool found = false;
    if (!LabelItems::find(chosen, &item, &found))
        return;
    if (found) {
        code = item.code;
        price = item.price;
    }
    if (!checkBox2->isChecked())
        description.clear();
    if (!checkBox1->isChecked())
        price.clear();

    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    record(label, code, description, price, false);
    const QRect window = bar.boundingRect().adjusted(-10, -10, 10, 10);
    QPixmap one(pixmapLabel1->size());
    one.fill(Qt::white);
    QPainter painter(&one);
    painter.setWindow(window);
    play(painter);
    painter.end();
    pixmapLabel1->setPixmap(one);

    // On a sheet the label is drawn lower in its cell.
    if (pageFormat())
        record(window, code, description, price, true);

    QPixmap sheet(pixmapLabel2->size());
    sheet.fill(Qt::white);
    painter.begin(&sheet);
    for (const QRect& cell : cellRects(sheet.size())) {
        painter.setViewport(cell);
        painter.setWindow(window);
        play(painter);
    }
    painter.end();
    pixmapLabel2->setPixmap(sheet);

    settings->writeEntry(QStringLiteral("/Global/LabelPriceShow"), checkBox1->isChecked() ? 1 : 0);
    settings->writeEntry(QStringLiteral("/Global/LabelDescShow"), checkBox2->isChecked() ? 1 : 0);
    settings->writeEntry(QStringLiteral("/Global/LabelWidth"), spinBox3->value());
    settings->writeEntry(QStringLiteral("/Global/LabelHeight"), spinBox4->value());
}
