#include "DocRenderer.h"

#include "ChosenFile.h"
#include "Config.h"
#include "Globals.h"
#include "RawSpooler.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextDocument>

// Printing the rendered document: slips as raw spooler jobs or into a file,
// everything else as pages.
bool DocRenderer::print(const QFont& font, const QPalette& palette)
{
    // A document not built whole never goes out; its rendering told why.
    if (!whole)
        return false;
    if (!slip && !slip40 && prt->outputFileName().isEmpty() &&
        (slipPrn.isEmpty() ? QPrinterInfo::defaultPrinter().isNull()
                           : prt->printerName().toLocal8Bit() != slipPrn)) {
        // The role names a printer the print system does not know (it kept
        // another one), or names none and there is no default printer.
        fail(tr("Error opening printer %1").arg(QString::fromLocal8Bit(slipPrn)));
        return false;
    }
    return printOn(slipPrn, font, palette);
}

bool DocRenderer::printChosen(const QFont& font, const QPalette& palette)
{
    if (!whole)
        return false;
    if ((slip || slip40) && !prt->outputFileName().isEmpty())
        return printSlipToFile(prt->outputFileName());
    return printOn(prt->printerName().toLocal8Bit(), font, palette);
}

bool DocRenderer::printOn(const QByteArray& printer, const QFont& font, const QPalette& palette)
{
    if ((slip || slip40) && printer == slipPrn) {
        const int copies = std::max(1, prt->copyCount());
        for (int copy = 0; copy < copies; ++copy) {
            if (!sendRaw(printer, slipRaw))
                return false;
        }
        return true;
    }
    return printPages(font, palette);
}

bool DocRenderer::printSlipToFile(const QString& fileName)
{
    ChosenFile chosen(fileName);
    if (!chosen.open() || chosen.file().write(slipRaw) != slipRaw.size() || !chosen.commit()) {
        QString text = tr("Error creating slip printer file %1").arg(fileName);
        if (chosen.refused())
            text += QLatin1Char('\n') + chosen.errorString();
        fail(text);
        return false;
    }
    return true;
}

// One raw job; a failed step is reported and ends the print.
bool DocRenderer::sendRaw(const QByteArray& printer, const QByteArray& bytes)
{
    const RawSpooler::Status status = RawSpooler::send(printer, bytes);
    if (status == RawSpooler::Done)
        return true;
    const QString message = RawSpooler::failureText(status, QString::fromLocal8Bit(printer),
                                                    tr("Error on end of printing"));
    qWarning("Raw print on %s failed: %s", printer.constData(),
             qPrintable(RawSpooler::lastError()));
    fail(message);
    return false;
}

// The rich text on pages of the role's printer, within the role's margin,
// with page numbers and continuation lines when there is more than one page.
bool DocRenderer::printPages(const QFont& font, const QPalette& palette)
{
    QPrinter& printer = *prt;
    printer.setCreator(App + QLatin1Char(' ') + QLatin1String(RELEASE));
    printer.setDocName(docName);
    printer.setFullPage(true);
    // The settings' default of 0 copies would print none.
    if (printer.copyCount() < 1)
        printer.setCopyCount(1);

    QPalette colours = palette;
    const QColor text(settings->readEntry(QStringLiteral("/Global/TextColor")));
    colours.setColor(QPalette::Text, text.isValid() ? text : QColor(Qt::black));

    QPainter painter;
    if (!painter.begin(&printer)) {
        // The printer would stay busy and refuse the next role's settings.
        printer.abort();
        fail(tr("Error starting printout"));
        return false;
    }
    const int m = int(printer.logicalDpiY() * printMargin);
    const QRect body(m, m, printer.width() - 2 * m, printer.height() - 2 * m);
    const int h = body.height() - m / 2;

    // Laid out as on the screen, then scaled to the printer, so pictures
    // keep their size beside the text.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal screenDpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    const qreal sx = printer.logicalDpiX() / screenDpi;
    const qreal sy = printer.logicalDpiY() / screenDpi;
    QTextDocument layout;
    layout.setDefaultFont(font);
    layout.setDefaultStyleSheet(QStringLiteral("a { color: #000000; text-decoration: none; }"));
    layout.setHtml(html());
    layout.setPageSize(QSizeF(body.width() / sx, h / sy));
    const int pages = layout.pageCount();

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = colours;
    bool ok = true;
    for (int page = 1; ok; ++page) {
        painter.save();
        painter.translate(body.topLeft());
        painter.scale(sx, sy);
        const QRectF slice(0, (page - 1) * h / sy, body.width() / sx, h / sy);
        painter.translate(0, -slice.top());
        painter.setClipRect(slice);
        context.clip = slice;
        layout.documentLayout()->draw(&painter, context);
        painter.restore();

        if (pages <= 1)
            break;
        const int baseline = body.top() + h + painter.fontMetrics().ascent() + 5;
        painter.drawText(body.left(), baseline, tr("Page %1").arg(page));
        if (page >= pages)
            break;
        const QString next = tr("Continued on page %1").arg(page + 1);
        painter.drawText(body.left() + body.width() - painter.fontMetrics().horizontalAdvance(next),
                         baseline, next);
        ok = printer.newPage();
    }
    if (!painter.end() || !ok) {
        fail(tr("Error on end of printing"));
        return false;
    }
    return true;
}

// The cash drawer behind the receipt slip printer: its kick code as one raw
// job, whatever the receipt role's number of copies.
bool DocRenderer::kickDrawer()
{
    const QString mode = settings->readEntry(QStringLiteral("/ReceiptPrinter/Mode"));
    QString key;
    if (mode == QLatin1String("slip40"))
        key = QStringLiteral("/Slip40Codes/KICK");
    else if (mode == QLatin1String("slip"))
        key = QStringLiteral("/SlipCodes/KICK");
    else
        return false;

    // The name as configured: the print system forgets names it does not know.
    slipPrn = settings->readEntry(QStringLiteral("/ReceiptPrinter/PrinterName")).toLocal8Bit();
    slipRaw = slipCode(key);
    slipBody = QString::fromLatin1(slipRaw);
    return sendRaw(slipPrn, slipRaw);
}
