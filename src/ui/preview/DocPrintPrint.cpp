#include "DocPrint.h"

#include "Config.h"
#include "Globals.h"
#include "Prompt.h"
#include "RawSpooler.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>

// Printing the rendered document: slips as raw spooler jobs or into a file,
// everything else as pages.
void DocPrint::printPage()
{
    if (printDocument())
        done(issuedCode());
}

bool DocPrint::printDocument()
{
    QByteArray printer = slipPrn;
    if (comboBox1->currentIndex() != 0) {
        QPrintDialog dialog(prt);
        if (Prompt::run(dialog) != QDialog::Accepted)
            return false;
        printer = prt->printerName().toLocal8Bit();
        if ((slip || slip40) && !prt->outputFileName().isEmpty())
            return printSlipToFile(prt->outputFileName());
    } else if (!slip && !slip40 && prt->outputFileName().isEmpty() &&
               (slipPrn.isEmpty() ? QPrinterInfo::defaultPrinter().isNull()
                                  : prt->printerName().toLocal8Bit() != slipPrn)) {
        // The role names a printer the print system does not know (it kept
        // another one), or names none and there is no default printer.
        showFailure(tr("Error openeing printer %1").arg(QString::fromLocal8Bit(slipPrn)));
        return false;
    }

    if ((slip || slip40) && printer == slipPrn) {
        const int copies = std::max(1, prt->copyCount());
        for (int copy = 0; copy < copies; ++copy) {
            if (!sendRaw(printer, slipRaw))
                return false;
        }
        return true;
    }
    return printPages();
}

bool DocPrint::printSlipToFile(const QString& fileName)
{
    QFile file(fileName);
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(slipRaw) == slipRaw.size() && file.flush();
    file.close();
    if (!ok || file.error() != QFileDevice::NoError) {
        showFailure(tr("Error creating slip printer file %1").arg(fileName));
        return false;
    }
    return true;
}

// One raw job; a failed step is shown and ends the print.
bool DocPrint::sendRaw(const QByteArray& printer, const QByteArray& bytes)
{
    QString message;
    switch (RawSpooler::send(printer, bytes)) {
    case RawSpooler::Done:
        return true;
    case RawSpooler::OpenFailed:
        message = tr("Error openeing printer %1").arg(QString::fromLocal8Bit(printer));
        break;
    case RawSpooler::StartFailed:
        message = tr("Error starting printout");
        break;
    case RawSpooler::PageFailed:
        message = tr("Error starting a new page");
        break;
    case RawSpooler::WriteFailed:
        message = tr("Error writing to printer %1").arg(QString::fromLocal8Bit(printer));
        break;
    case RawSpooler::EndFailed:
        message = tr("Error on end of printing");
        break;
    }
    qWarning("Raw print on %s failed: %s", printer.constData(),
             qPrintable(RawSpooler::lastError()));
    showFailure(message);
    return false;
}

// The preview's rich text on pages of the role's printer, within the role's
// margin, with page numbers and continuation lines when there is more than
// one page.
bool DocPrint::printPages()
{
    QPrinter& printer = *prt;
    printer.setCreator(App + QLatin1Char(' ') + QLatin1String(RELEASE));
    printer.setDocName(docName);
    printer.setFullPage(true);
    // The settings' default of 0 copies would print none.
    if (printer.copyCount() < 1)
        printer.setCopyCount(1);

    QPalette colours = palette();
    const QColor text(settings->readEntry(QStringLiteral("/Global/TextColor")));
    colours.setColor(QPalette::Text, text.isValid() ? text : QColor(Qt::black));

    QPainter painter;
    if (!painter.begin(&printer)) {
        // The printer would stay busy and refuse the next role's settings.
        printer.abort();
        showFailure(tr("Error starting printout"));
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
    layout.setDefaultFont(view->font());
    layout.setDefaultStyleSheet(QStringLiteral("a { color: #000000; text-decoration: none; }"));
    layout.setHtml(slip || slip40 ? slipShown : pageText);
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
        showFailure(tr("Error on end of printing"));
        return false;
    }
    return true;
}
