#include "DocRenderer.h"

#include "Config.h"
#include "SlipText.h"

#include <QRegularExpression>

#include <algorithm>

// The printer-code stage: the filled slip text becomes the printer's text,
// one character a byte, with the control codes of the slip's width.
namespace {

QChar byte(int value)
{
    return QChar(char16_t(value & 0xFF));
}

// A code's bytes never count as text again: they go in as stand-ins where
// they could start an escape or a tag.
QChar codeByte(char value)
{
    return SlipText::protect(byte(uchar(value)));
}

// "&" + decimal digits + "&" becomes that byte, leftmost first; the byte
// made may itself begin the next escape.
void decodeByteEscapes(QString& text)
{
    static const QRegularExpression escape(QStringLiteral("&([0-9]+)&"));
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = escape.match(text, from);
        if (!m.hasMatch())
            return;
        bool ok = false;
        const uint value = m.capturedView(1).toUInt(&ok);
        const qsizetype at = m.capturedStart();
        text.replace(at, m.capturedLength(), byte(ok ? int(value & 0xFF) : 0));
        // Only an escape that starts at the last "&" before the new byte, or
        // at the new byte, can be new.
        const qsizetype back = at > 0 ? text.lastIndexOf(QLatin1Char('&'), at - 1) : -1;
        from = back >= 0 ? back : at;
    }
}

// Entity texts, in this order, "&amp;" last. Those that came with the data
// keep standing for data characters.
void decodeEntities(QString& text)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"lsquo;", "\xE2\x80\x98"},
        {"rsquo;", "`"},
        {"sbquo;", "\xE2\x80\x9A"},
        {"ldquo;", "\xE2\x80\x9C"},
        {"rdquo;", "\xE2\x80\x9D"},
        {"bdquo;", "\xE2\x80\x9E"},
        {"quot;", "\""},
        {"frasl;", "/"},
        {"lt;", "<"},
        {"gt;", ">"},
        {"apos;", "'"},
        {"amp;", "&"},
    };
    for (const auto& [name, plain] : entities) {
        // The UTF-8 bytes of the quotation marks go out as they are.
        const QString chars = QString::fromLatin1(plain);
        text.replace(QLatin1Char('&') + QLatin1String(name), chars);
        text.replace(SlipText::ampersand + QLatin1String(name), SlipText::protect(chars));
    }
}

// Every tag (its lower-case form too) gives way to the code: blanks in the
// tag's place, the code's bytes written over them from its first character.
void applyCode(QString& text, const QString& tag, const QByteArray& code)
{
    text.replace(tag.toLower(), tag);
    qsizetype at = 0;
    while ((at = text.indexOf(tag, at)) >= 0) {
        for (qsizetype i = 0; i < tag.size(); ++i)
            text[at + i] = QLatin1Char(' ');
        for (qsizetype i = 0; i < code.size(); ++i) {
            if (at + i < text.size())
                text[at + i] = codeByte(code.at(i));
            else
                text += codeByte(code.at(i));
        }
        at += std::max(tag.size(), code.size());
    }
}

} // namespace

QByteArray DocRenderer::slipCode(const QString& key)
{
    const QStringList pieces = settings->readEntry(key).split(QLatin1Char(','));
    QByteArray code;
    for (qsizetype i = 0; i < pieces.size() && i < 31; ++i) {
        if (pieces.at(i).isEmpty())
            break;
        code += char(pieces.at(i).trimmed().toInt() & 0xFF);
    }
    return code;
}

void DocRenderer::applySlipCodes(const QString& body, QRcode* code, bool doSnapScan)
{
    slip = true;
    slip40 = false;
    if (snapQR)
        QRcode_free(snapQR);
    snapQR = code;
    snapScan = code != nullptr;
    slipBody = body;
    applySlipCodes(doSnapScan);
}

void DocRenderer::applySlipCodes(bool doSnapScan)
{
    const QString group = slip40 ? QStringLiteral("/Slip40Codes/") : QStringLiteral("/SlipCodes/");
    QString text = slipBody;
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    decodeByteEscapes(text);
    decodeEntities(text);

    const std::pair<const char*, const char*> tags[] = {
        {"<LOGO>", "LOGO"},    {"<B>", "BOLD"}, {"</B>", "BOLDOFF"}, {"<D>", "DOUBLE"},
        {"</D>", "DOUBLEOFF"}, {"<EM>", "EMP"}, {"</EM>", "EMPOFF"},
    };
    for (const auto& [tag, key] : tags)
        applyCode(text, QLatin1String(tag), slipCode(group + QLatin1String(key)));

    text.replace(QLatin1String("<snapscan>"), QLatin1String("<SNAPSCAN>"));
    const bool bitImage = doSnapScan && snapScan && snapQR &&
                          settings->readEntry(group + QStringLiteral("BitImage")) ==
                              QLatin1String("ESC * m nL nH d1...dk");
    text.replace(QLatin1String("<SNAPSCAN>"), bitImage ? bitImageBlock() : QString());

    applyCode(text, QStringLiteral("<CUT>"), slipCode(group + QStringLiteral("CUT")));
    applyCode(text, QStringLiteral("<ICUT>"), slipCode(group + QStringLiteral("ICUT")));

    slipBody.clear();
    for (const char c : slipCode(group + QStringLiteral("INIT")))
        slipBody += byte(uchar(c));
    for (const QChar c : std::as_const(text))
        slipBody += SlipText::release(c);
    for (const char c : slipCode(group + QStringLiteral("EOP")))
        slipBody += byte(uchar(c));

    // Latin-1: what it cannot hold prints as "?".
    slipRaw.resize(slipBody.size());
    for (qsizetype i = 0; i < slipBody.size(); ++i) {
        const char16_t u = slipBody.at(i).unicode();
        slipRaw[i] = u <= 0xFF ? char(u) : '?';
    }
}

QString DocRenderer::bitImageBlock() const
{
    const int w = snapQR->width;
    const int rows = (w / 3) * 3 + 3;
    const int margin = int((512 - 8 * w) / 25.4);
    const int dots = 8 * w;
    const auto dark = [&](int row, int column) {
        return row < w && (snapQR->data[row * w + column] & 1);
    };

    QString block = QStringLiteral("\n\n");
    for (int r = 0; r < rows; r += 3) {
        if (margin > 0)
            block += QString(margin, QLatin1Char(' '));
        // ESC "*" 33: 24-dot double density, dots columns.
        for (const int b : {27, 42, 33, dots % 256, dots / 256})
            block += byte(b);
        for (int x = 0; x < w; ++x) {
            const QChar band[3] = {byte(dark(r, x) ? 255 : 0), byte(dark(r + 1, x) ? 255 : 0),
                                   byte(dark(r + 2, x) ? 255 : 0)};
            // Each module is 8 dots wide and 8 high.
            for (int repeat = 0; repeat < 8; ++repeat)
                block.append(band, 3);
        }
        for (const int b : {27, 74, 3})
            block += byte(b);
    }
    block += QLatin1Char('\n') + QString(16, QLatin1Char(' ')) + QStringLiteral("SnapScan\n");
    return block;
}
