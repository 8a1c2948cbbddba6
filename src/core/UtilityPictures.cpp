#include "Utility.h"

#include "Config.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPainter>

namespace {

// Fonts of the settings carry weights of 0 to 99 (75 bold); Qt's run from 100 to 900.
int fontWeight(int legacy)
{
    static const int from[] = {0, 12, 25, 50, 57, 63, 75, 81, 87};
    static const int to[] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    int best = 0;
    for (int i = 1; i < 9; ++i) {
        if (qAbs(from[i] - legacy) < qAbs(from[best] - legacy))
            best = i;
    }
    return to[best];
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The font of captions drawn as pictures, as the settings give it.
QFont touchFont()
{
    QFont font(settings->readEntry(QStringLiteral("/Global/TouchFont")),
               settings->readNumEntry(QStringLiteral("/Global/TouchFontSize")));
    font.setWeight(QFont::Weight(
        fontWeight(settings->readNumEntry(QStringLiteral("/Global/TouchFontWeight")))));
    font.setItalic(false);
    return font;
}

// The words in lines of at most `width` pixels, as many to a line as fit; a
// word wider than a line alone is cut with an ellipsis, and *cut says so.
QStringList wordLines(const QStringList& words, const QFontMetrics& metrics, int width, bool* cut)
{
    QStringList lines;
    QString line;
    for (QString word : words) {
        if (metrics.horizontalAdvance(word) > width) {
            word = metrics.elidedText(word, Qt::ElideRight, width);
            *cut = true;
        }
        const QString longer = line + QLatin1Char(' ') + word;
        if (line.isEmpty())
            line = word;
        else if (metrics.horizontalAdvance(longer) <= width)
            line = longer;
        else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QImage captionPicture(const QString& caption, int width, int height)
{
    QImage img(width == 0 ? QSize(56, 56) : QSize(width, height), QImage::Format_ARGB32);
    if (img.isNull())
        return img;
    img.fill(QGuiApplication::palette().color(QPalette::Active, QPalette::Window));
    {
        QFont font;
        const QStringList lines = Utility::captionLines(caption, img.size(), &font);
        QPainter p(&img);
        p.setFont(font);
        const QFontMetrics metrics = p.fontMetrics();
        const int spacing = metrics.lineSpacing();
        int top = (img.height() - int(lines.size()) * spacing + metrics.leading()) / 2;
        for (const QString& line : lines) {
            p.drawText(QRect(0, top, img.width(), metrics.height()),
                       Qt::AlignHCenter | Qt::AlignTop, line);
            top += spacing;
        }
    }
    // The background, as found from the corners, becomes transparent.
    const QImage mask = img.createHeuristicMask(true);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (mask.pixelIndex(x, y) == 0)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return img;
}

} // namespace

QStringList Utility::captionLines(const QString& caption, QSize box, QFont* font)
{
    // The smallest size a caption is shrunk to before its words are cut.
    const qreal smallest = 6;
    *font = touchFont();
    const QStringList words = caption.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Measured as drawn on a picture.
    const QImage surface(1, 1, QImage::Format_ARGB32);
    qreal size = font->pointSizeF() > 0 ? font->pointSizeF() : QFont().pointSizeF();
    for (;;) {
        font->setPointSizeF(size);
        const QFontMetrics metrics(*font, &surface);
        bool cut = false;
        QStringList lines = wordLines(words, metrics, box.width(), &cut);
        const qsizetype fit = qMax(qsizetype(1), qsizetype(box.height() / metrics.lineSpacing()));
        if ((!cut && lines.size() <= fit) || size <= smallest) {
            // Lines beyond the box: the last one shown ends with an ellipsis.
            if (lines.size() > fit) {
                const QString rest = lines.mid(fit - 1).join(QLatin1Char(' '));
                lines = lines.mid(0, fit - 1);
                lines << metrics.elidedText(rest, Qt::ElideRight, box.width());
            }
            return lines;
        }
        size = qMax(smallest, size - 0.5);
    }
}

QByteArray Utility::pictureText(const QByteArray& png)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(png.size() * 3 / 2);
    for (char ch : png) {
        const auto b = static_cast<unsigned char>(ch);
        const char* escape = nullptr;
        switch (b) {
        case 0x00:
            escape = "\\\\0";
            break;
        case 0x0A:
            escape = "\\\\1";
            break;
        case 0x0D:
            escape = "\\\\2";
            break;
        case 0x5C:
            escape = "\\\\3";
            break;
        case 0x27:
            escape = "\\\\4";
            break;
        case 0x22:
            escape = "\\\\5";
            break;
        case 0x78:
            escape = "\\\\6";
            break;
        default:
            break;
        }
        if (escape) {
            out.append(escape);
        } else if (b >= 0x80 || b < 0x20) {
            // Control bytes too: stored texts hold none.
            out.append('x');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0f]);
        } else {
            out.append(char(b));
        }
    }
    return out;
}

QByteArray Utility::pictureBytes(const char* data, int len)
{
    static const char escaped[] = {'\0', '\n', '\r', '\\', '\'', '"', 'x'};
    QByteArray out;
    if (!data || len <= 0)
        return out;
    out.reserve(len);
    for (int i = 0; i < len; ++i) {
        const char c = data[i];
        if (c == '\\') {
            // The escape's backslash is single where the server read the
            // literal (MySQL) and double where it kept it (SQLite, bound
            // values, PostgreSQL with standard strings). A backslash of the
            // picture itself is always the escape "3", so a second backslash
            // can only belong to the escape.
            if (i + 1 < len && data[i + 1] == '\\')
                ++i;
            if (i + 1 >= len)
                break;
            const char code = data[++i];
            out.append(code >= '0' && code <= '6' ? escaped[code - '0'] : '\\');
        } else if (c == 'x') {
            const int hi = i + 1 < len ? hexDigit(data[i + 1]) : -1;
            const int lo = i + 2 < len ? hexDigit(data[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                break; // a damaged text ends here
            out.append(char((hi << 4) | lo));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray Utility::encodeImage(QImage img, int depth)
{
    QImage::Format format = QImage::Format_ARGB32;
    if (depth == 1)
        format = QImage::Format_Mono;
    else if (depth == 8)
        format = QImage::Format_Indexed8;
    else if (depth == 16)
        format = QImage::Format_RGB16;
    else if (depth == 24)
        format = QImage::Format_RGB888;
    const QImage converted = img.convertToFormat(format);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    converted.save(&buffer, "PNG", 80);
    return pictureText(png);
}

QImage Utility::decodeImage(const char* data, int len, QString fallBack, int width, int height)
{
    QImage img;
    if (len > 0)
        img.loadFromData(pictureBytes(data, len));
    if ((img.isNull() || len < 4) && !fallBack.isEmpty())
        return captionPicture(fallBack, width, height);
    if (!img.isNull() && width != 0 && height > 20)
        img = img.scaled(width, height - 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}
