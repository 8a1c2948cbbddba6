#include "BarCodeGui.h"

#include "BarCode.h"
#include "Prompt.h"
#include "RawSpooler.h"
#include "SlcsLabel.h"

#include <QComboBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {

// Label units per inch, and how far a label at its own size may run over
// its cell (into its blank margin) before it is shrunk instead.
constexpr qreal labelUnitsPerInch = 600;
constexpr qreal overrun = 0.05;

// The character at i as a message names it: itself where it can be seen,
// and its number.
QString characterAt(const QString& text, qsizetype i)
{
    char32_t c = text.at(i).unicode();
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
    const QString number = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    if (!QChar::isPrint(c) || QChar::isSpace(c))
        return number;
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), number);
}

} // namespace

void BarCodeGui::printLabels()
{
    // Bars that leave out a character stand for another item's code.
    const qsizetype uncarried = comboBox2->currentIndex() == SLCS ? SlcsLabel::uncarried(slcode)
                                                                  : BarCode::uncarried(slcode);
    if (uncarried >= 0) {
        failed(tr("The code %1 holds the character %2, which its barcode cannot carry; the "
                  "label was not printed.")
                   .arg(slcode, characterAt(slcode, uncarried)));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Helmark Labels"));
    printer.setColorMode(QPrinter::Color);
    if (pageFormat()) {
        printer.setPageSize(
            QPageSize(comboBox2->currentIndex() == A4 ? QPageSize::A4 : QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    printer.setFullPage(true);

    QPrintDialog dialog(&printer, nullptr);
    if (Prompt::run(dialog) != QDialog::Accepted)
        return;
    const QByteArray name = printer.printerName().toUtf8();
    if (comboBox2->currentIndex() == SLCS)
        sendToLabelPrinter(name, std::max(1, printer.copyCount()));
    else
        printPages(printer);
}

// Each label is centred in its cell at its own size, its units on whole
// printer pixels, so its bars keep their widths exactly; only a label well
// larger than its cell is shrunk to fit. Bars drawn narrower than their
// modules leave a decoder little room, and stretched to a cell's odd size
// they no longer scan.
void BarCodeGui::printPages(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        failed(tr("Error starting printout"));
        return;
    }
    const QRect window = bar.boundingRect();
    const QSizeF perUnit(printer.logicalDpiX() / labelUnitsPerInch,
                         printer.logicalDpiY() / labelUnitsPerInch);
    const QList<QRect> cells = cellRects(QSize(printer.width(), printer.height()));
    for (const QRect& cell : cells) {
        painter.resetTransform();
        painter.fillRect(cell, Qt::white);
        QSizeF scale = perUnit;
        const QSizeF size(window.width() * perUnit.width(), window.height() * perUnit.height());
        const bool fits = size.width() <= cell.width() * (1 + overrun) &&
                          size.height() <= cell.height() * (1 + overrun);
        if (!fits) {
            const qreal fit = std::min(cell.width() / qreal(window.width()),
                                       cell.height() / qreal(window.height()));
            scale = QSizeF(fit, fit);
        }
        QPointF origin(cell.x() + (cell.width() - window.width() * scale.width()) / 2,
                       cell.y() + (cell.height() - window.height() * scale.height()) / 2);
        if (fits)
            origin = QPointF(std::round(origin.x() / scale.width()) * scale.width(),
                             std::round(origin.y() / scale.height()) * scale.height());
        painter.translate(origin);
        painter.scale(scale.width(), scale.height());
        painter.translate(-window.topLeft());
        play(painter);
    }
    if (!painter.end())
        failed(tr("Error on end of page"));
}

// One raw job per copy; the first that fails ends the run, and the copies
// already sent stay with the spooler.
void BarCodeGui::sendToLabelPrinter(const QByteArray& printer, int copies)
{
    const QByteArray text = SlcsLabel::commandText(slcode, sldesc, slprice);
    for (int copy = 0; copy < copies; ++copy) {
        const RawSpooler::Status status = RawSpooler::send(printer, text);
        if (status == RawSpooler::Done)
            continue;
        qWarning("Label job on %s failed: %s", printer.constData(),
                 qPrintable(RawSpooler::lastError()));
        failed(RawSpooler::failureText(status, QString::fromUtf8(printer),
                                       tr("Error on end of page")));
        return;
    }
}

void BarCodeGui::failed(const QString& message)
{
    Prompt::critical(this, tr("Corvane Error"), message);
}
