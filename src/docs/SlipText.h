#pragma once

#include <QString>

// Slip text keeps the characters that came from a document's data apart from
// those the templates wrote: in a value, "&", "<", ">", "[" and "{" stand as
// private-use stand-ins, so data can neither form a byte escape, a slip tag
// or a field marker nor be read as preview markup. The stand-ins take one
// place each, like the characters they stand for, so widths and wrapping
// are unchanged; the printer bytes and the preview turn them back.
namespace SlipText {

constexpr char16_t protectedBase = 0xE000;

inline bool isProtectable(QChar c)
{
    return c == u'&' || c == u'<' || c == u'>' || c == u'[' || c == u'{';
}

inline QChar protect(QChar c)
{
    return isProtectable(c) ? QChar(char16_t(protectedBase + c.unicode())) : c;
}

// The character a stand-in stands for; any other character unchanged.
inline QChar release(QChar c)
{
    const char16_t u = c.unicode();
    if (u > protectedBase && u < protectedBase + 0x80 &&
        isProtectable(QChar(char16_t(u - protectedBase))))
        return QChar(char16_t(u - protectedBase));
    return c;
}

inline QString protect(const QString& value)
{
    QString text = value;
    for (QChar& c : text)
        c = protect(c);
    return text;
}

const QChar ampersand = protect(QChar(u'&'));
const QChar lessThan = protect(QChar(u'<'));
const QChar greaterThan = protect(QChar(u'>'));

} // namespace SlipText
