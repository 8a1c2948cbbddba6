#include "DocRenderer.h"

#include "Config.h"
#include "PlainText.h"
#include "SlipText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

// Slip output: the slip templates filled with the document's attributes, and
// the preview made from them. The printer bytes are DocRendererCodes.cpp's.
namespace {

// Pieces the preview's rich text is given a long slip in.
constexpr qsizetype BUGLEN = 49152;

const QRegularExpression& placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral("<!--\\$([^-]+)-->"));
    return pattern;
}

const QRegularExpression& widthPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[-*[0-9]+\\]"));
    return pattern;
}

const QRegularExpression& wrapPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\{-*[0-9]+\\}"));
    return pattern;
}

QString placeholder(const QString& name)
{
    return QStringLiteral("<!--$") + name + QStringLiteral("-->");
}

// The width a marker such as "[-20]" gives; 0 when it does not read as a
// number ("[--5]").
int markerWidth(QStringView marker)
{
    bool ok = false;
    const int n = marker.mid(1, marker.size() - 2).toInt(&ok);
    return ok ? n : 0;
}

// Removes the leftmost marker of the pattern from the line; its width.
int takeMarker(QString& line, const QRegularExpression& pattern)
{
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return 0;
    const int n = markerWidth(m.capturedView());
    line.remove(m.capturedStart(), m.capturedLength());
    return n;
}

// A width grown in magnitude by the value's entity texts, so that the field
// keeps its printed width once they are single characters.
int widened(int n, const QString& value)
{
    const int surplus = DocRenderer::escapedCodeSize(value);
    return n < 0 ? n - surplus : n + surplus;
}

// The value aligned in a fixed field: blanks on the right for a negative
// width, on the left for a positive one, cut when it is longer.
QString fitted(const QString& value, int n)
{
    const int width = std::abs(n);
    if (value.size() > width)
        return value.left(width);
    return n < 0 ? value.leftJustified(width) : value.rightJustified(width);
}

// The text a value puts into the slip: data cannot make printer codes.
QString slipValue(const QString& value, bool trusted)
{
    return trusted ? value : SlipText::protect(value);
}

// Lays a value out in segments of width w, one printed line each: a line
// feed inside a segment ends that line, and a word that runs past a
// segment's end moves whole to the next one when it can.
QString wrapped(QString v, int w)
{
    for (qsizetype p = w; p < v.size(); p += w) {
        const qsizetype lf = v.indexOf(QLatin1Char('\n'), p - w);
        if (lf >= 0 && lf < p) {
            v.remove(lf, 1);
            v.insert(lf, QString(p - lf, QLatin1Char(' ')));
        } else if (v.at(p) != QLatin1Char(' ')) {
            for (qsizetype b = p - 1; b >= std::max<qsizetype>(p - w, 1); --b) {
                if (v.at(b) == QLatin1Char(' ')) {
                    v.insert(b + 1, QString(p - b - 1, QLatin1Char(' ')));
                    break;
                }
            }
        }
    }
    return v;
}

// Opens a slip template, read in the workstation's 8-bit encoding.
bool openTemplate(QFile& file, QTextStream& in)
{
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    in.setDevice(&file);
    in.setEncoding(QStringConverter::System);
    return true;
}

// The preview shows data characters as text, and the entity texts of values
// as the characters they stand for.
QString previewMarkup(const QString& text)
{
    static const QStringList entities = {
        QStringLiteral("lsquo;"), QStringLiteral("rsquo;"), QStringLiteral("sbquo;"),
        QStringLiteral("ldquo;"), QStringLiteral("rdquo;"), QStringLiteral("bdquo;"),
        QStringLiteral("quot;"),  QStringLiteral("frasl;"), QStringLiteral("lt;"),
        QStringLiteral("gt;"),    QStringLiteral("apos;"),  QStringLiteral("amp;")};
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == SlipText::ampersand) {
            const QStringView rest = QStringView(text).mid(i + 1);
            const bool entity = std::any_of(entities.begin(), entities.end(),
                                            [&](const QString& e) { return rest.startsWith(e); });
            shown += entity ? QStringLiteral("&") : QStringLiteral("&amp;");
        } else if (c == SlipText::lessThan) {
            shown += QStringLiteral("&lt;");
        } else if (c == SlipText::greaterThan) {
            shown += QStringLiteral("&gt;");
        } else {
            shown += SlipText::release(c);
        }
    }
    return shown;
}

} // namespace

int DocRenderer::escapedCodeSize(const QString& src)
{
    return int(src.count(QLatin1String("&amp;")) * 4 + src.count(QLatin1String("&apos;")) * 5 +
               src.count(QLatin1String("&quot;")) * 5 + src.count(QLatin1String("&lt;")) * 3 +
               src.count(QLatin1String("&gt;")) * 3);
}

bool DocRenderer::processSlip(QString prefix, QDomElement root)
{
    const bool doSnapScan = settings->readBoolEntry(QStringLiteral("/Global/SnapScan/Enabled"));
    const QString extension = slip40 ? QStringLiteral(".slip40") : QStringLiteral(".slip");
    prefix = templatePrefix(prefix, QStringLiteral("Head") + extension);

    slipBody.clear();
    slipShown.clear();
    slipRaw.clear();
    whole = false;
    if (doSnapScan)
        makeSnapScan();

    const QString head = prefix + QStringLiteral("Head") + extension;
    if (!fillSlipPart(head, firstElement(root, QStringLiteral("head"))))
        return refuse(head);
    const QString item = prefix + QStringLiteral("Item") + extension;
    const QDomNodeList items = root.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.count(); ++i) {
        if (!fillSlipItem(item, items.item(i).toElement()))
            return refuse(item);
    }
    const QString tail = prefix + QStringLiteral("Tail") + extension;
    if (!fillSlipPart(tail, firstElement(root, QStringLiteral("tail"))) && tailNeeded(tail, root))
        return refuse(tail);

    slipShown = slipPreview(doSnapScan);
    debugCopy(QStringLiteral("helmark.html"), slipShown, "Debug document printing failed...");

    applySlipCodes(doSnapScan);
    whole = true;
    return true;
}

// The head or the tail: in each line the leftmost width marker goes with the
// leftmost placeholder, wherever the marker stands.
bool DocRenderer::fillSlipPart(const QString& path, const QDomElement& element)
{
    QFile file(path);
    QTextStream in;
    if (!openTemplate(file, in))
        return false;
    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        for (auto p = placeholderPattern().match(line); p.hasMatch();
             p = placeholderPattern().match(line)) {
            const QString name = p.captured(1);
            const int n = takeMarker(line, widthPattern());
            QString value = element.attribute(name);
            const bool trusted = builderMarkup(name, value);
            if (n != 0)
                value = fitted(value, widened(n, value));
            line.replace(placeholder(name), slipValue(value, trusted));
        }
        line = PlainText::withLineFeeds(line);
        slipBody += line;
        slipBody += QLatin1Char('\n');
    }
    return file.error() == QFileDevice::NoError;
}

// One item: fixed fields, free placeholders and at most one wrapped field in
// effect, whose further segments follow the line as wrap lines.
bool DocRenderer::fillSlipItem(const QString& path, const QDomElement& element)
{
    QFile file(path);
    QTextStream in;
    if (!openTemplate(file, in))
        return false;

    struct Field
    {
        qsizetype column;
        char kind;    // 'F' width marker, 'W' wrap marker, 'U' free placeholder
        QString name; // of a free placeholder
    };

    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;

        QList<Field> fields;
        QList<qsizetype> markerEnds;
        for (const auto& [pattern, kind] :
             {std::pair{&widthPattern(), 'F'}, std::pair{&wrapPattern(), 'W'}}) {
            for (auto it = pattern->globalMatch(line); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                fields.append({m.capturedStart(), kind, {}});
                markerEnds.append(m.capturedEnd());
            }
        }
        for (auto it = placeholderPattern().globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!markerEnds.contains(m.capturedStart()))
                fields.append({m.capturedStart(), 'U', m.captured(1)});
        }
        std::sort(fields.begin(), fields.end(),
                  [](const Field& a, const Field& b) { return a.column < b.column; });

        int wrapWidth = 0;
        qsizetype wrapColumn = 0;
        QString wrapRest;
        for (const Field& field : fields) {
            if (!placeholderPattern().match(line).hasMatch())
                break;
            if (field.kind == 'U') {
                // A placeholder that stood twice was filled with its first.
                const QString tag = placeholder(field.name);
                if (line.contains(tag)) {
                    const QString value = element.attribute(field.name);
                    line.replace(tag, slipValue(value, builderMarkup(field.name, value)));
                }
                continue;
            }
            int n = takeMarker(line, field.kind == 'F' ? widthPattern() : wrapPattern());
            const QRegularExpressionMatch p = placeholderPattern().match(line);
            if (!p.hasMatch())
                break;
            const QString name = p.captured(1);
            const QString tag = placeholder(name);
            QString value = element.attribute(name);
            const bool trusted = builderMarkup(name, value);
            if (field.kind == 'F') {
                if (n != 0)
                    value = fitted(value, widened(n, value));
                line.replace(tag, slipValue(value, trusted));
                continue;
            }
            if (n != 0) {
                n = widened(n, value);
                if (value.size() < std::abs(n))
                    value = fitted(value, n);
            }
            value.replace(QLatin1String(" \\n"), QLatin1String("\n"));
            value.replace(QLatin1String(" \\N"), QLatin1String("\n"));
            value = PlainText::withLineFeeds(value);
            if (n == 0) {
                line.replace(tag, slipValue(value, trusted));
                wrapWidth = 0;
                continue;
            }
            wrapWidth = std::abs(n);
            wrapRest = slipValue(wrapped(value, wrapWidth), trusted);
            wrapColumn = line.indexOf(tag);
            line.replace(tag, wrapRest.left(wrapWidth));
        }

        line = PlainText::withLineFeeds(line);
        slipBody += line;
        slipBody += QLatin1Char('\n');
        while (wrapWidth > 0 && wrapRest.size() > wrapWidth) {
            wrapRest.remove(0, wrapWidth);
            slipBody += QString(wrapColumn, QLatin1Char(' '));
            slipBody += wrapRest.left(wrapWidth);
            slipBody += QLatin1Char('\n');
        }
    }
    return file.error() == QFileDevice::NoError;
}

QString DocRenderer::slipPreview(bool doSnapScan) const
{
    static const QRegularExpression byteEscape(QStringLiteral("&[0-9]+&"));
    QString text = QStringLiteral("<pre>") + slipBody + QStringLiteral("</pre>");
    text.remove(byteEscape);
    text.replace(QLatin1String("<d>"), QLatin1String("<font size=\"+3\">"));
    text.replace(QLatin1String("</d>"), QLatin1String("</font>"));
    text.replace(QLatin1String("<SNAPSCAN>"),
                 doSnapScan && snapScan
                     ? QLatin1String("<center><img src=SnapScanQR><br>SnapScan</center>")
                     : QLatin1String());
    text = previewMarkup(text);

    if (text.size() <= BUGLEN)
        return text;
    // The rich-text view is given a long slip in pieces cut at line feeds.
    QString pieces;
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start + BUGLEN);
        if (lf < 0) {
            pieces += QStringView(text).mid(start);
            return pieces;
        }
        pieces += QStringView(text).mid(start, lf - start);
        pieces += QLatin1String("</pre><pre>");
        start = lf;
    }
}
