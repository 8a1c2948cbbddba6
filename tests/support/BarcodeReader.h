#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Reading printed barcodes back: pictures through zbarimg, PDF pages
// rasterised by pdftoppm first.
namespace BarcodeReader {

// What the scanner reads in a picture file, one symbol a line; empty when it
// reads nothing.
inline QStringList scan(const QString& picture)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), picture});
    if (!zbar.waitForFinished(60000))
        return {};
    return QString::fromLatin1(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

inline QStringList scan(const QImage& image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.png"));
    image.save(file);
    return scan(file);
}

// Whether a picture holds any ink.
inline bool inked(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// A PDF's pages rasterised at the given resolution and cut into a grid of
// cells; each inked cell scanned on its own (a scanner reports a symbol
// found twice in one picture once). One entry per symbol read:
// "page,column,row:text", pages from 1.
inline QStringList scanPdfCells(const QByteArray& pdf, int dpi, int columns, int rows)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("job.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                  QStringLiteral("-png"), file.fileName(), dir.filePath(QStringLiteral("p"))});
    if (!raster.waitForFinished(120000))
        return {};
    QStringList read;
    // A page at 600 dots per inch is larger than pictures are allowed by default.
    QImageReader::setAllocationLimit(1024);
    const QStringList pages =
        QDir(dir.path()).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const QImage sheet(dir.filePath(pages.at(page)));
        const int w = sheet.width() / columns;
        const int h = sheet.height() / rows;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QImage cell = sheet.copy(column * w, row * h, w, h);
                if (!inked(cell))
                    continue;
                for (const QString& text : scan(cell))
                    read << QStringLiteral("%1,%2,%3:%4")
                                .arg(page + 1)
                                .arg(column)
                                .arg(row)
                                .arg(text);
            }
        }
    }
    return read;
}

} // namespace BarcodeReader

// The programs the barcode tests read with: missing, the test fails under CI
// and is skipped elsewhere.
#define CORVANE_NEED_BARCODE_TOOLS()                                                               \
    do {                                                                                           \
        for (const char* tool_ : {"zbarimg", "pdftoppm"}) {                                        \
            if (QStandardPaths::findExecutable(QLatin1String(tool_)).isEmpty()) {                  \
                const QByteArray why_ = QByteArray(tool_) + " is not installed";                   \
                if (qEnvironmentVariableIsSet("CI"))                                               \
                    QFAIL(why_.constData());                                                       \
                QSKIP(why_.constData());                                                           \
            }                                                                                      \
        }                                                                                          \
    } while (false)
