/*
 * Turns a password into the text a server stores for a login, by a double SHA-1 or by
 * SCRAM-SHA-256. The SCRAM way first passes the password through prepared(), which maps, checks
 * and normalises non-ASCII text against the range tables, then derives its keys with PBKDF2 and
 * HMAC. The SHA-1 way hashes the UTF-8 bytes unprepared. Nothing is kept between calls, and the
 * tables are constant.
 */
#include "ServerPassword.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <initializer_list>
#include <utility>

namespace ServerPassword {

namespace {

using Ranges = std::initializer_list<std::pair<char32_t, char32_t>>;

// Both ends of a range belong to it, so a single character is written as a pair of equal values.
// The scan is linear, and the tables need no order.
bool within(char32_t c, Ranges ranges)
{
    for (const auto& [from, to] : ranges) {
        if (c >= from && c <= to)
            return true;
    }
    return false;
}

// Spaces other than ASCII's, read as one.
const Ranges spaces{{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B},
                    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
// Characters read as nothing.
const Ranges nothing{{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806}, {0x180B, 0x180D},
                     {0x200B, 0x200D}, {0x2060, 0x2060}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}};
// Characters a prepared password may not hold: spaces other than ASCII's,
// controls, private use, surrogates, non-characters, ideographic
// description, direction marks and tags.
const Ranges prohibited{
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00A0, 0x00A0},    {0x0340, 0x0341},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x1680, 0x1680},    {0x180E, 0x180E},
    {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2063},    {0x206A, 0x206F},
    {0x2FF0, 0x2FFB},   {0x3000, 0x3000},   {0xD800, 0xF8FF},    {0xFDD0, 0xFDEF},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFD},   {0x1D173, 0x1D17A},  {0xE0001, 0xE0001},
    {0xE0020, 0xE007F}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}};

// Preparing knows the characters of Unicode 3.2 alone: any other is refused.
bool refused(char32_t c)
{
    // Unassigned has the lowest value of Qt's version enum, so the comparison with 3.2 would let
    // it through; it needs its own test.
    const QChar::UnicodeVersion age = QChar::unicodeVersion(c);
    // The mask finds the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE, and so
    // is 0x1FFFE & 0xFFFE.
    return within(c, prohibited) || (c & 0xFFFE) == 0xFFFE || age == QChar::Unicode_Unassigned ||
           age > QChar::Unicode_3_2;
}

// Directions as Unicode 3.2 gives them, where later versions changed them.
const Ranges rightToLeftIn32{{0x06DD, 0x06DD}};
// Neutral characters make both rightToLeft() and leftToRight() answer false.
const Ranges neutralIn32{{0x070F, 0x070F}, {0x0CBF, 0x0CBF}, {0x0CC6, 0x0CC6}, {0x1734, 0x1734},
                         {0x2132, 0x2132}, {0x2800, 0x28FF}, {0x302E, 0x302F}};
const Ranges leftToRightIn32{{0x17B4, 0x17B5},   {0x1885, 0x1886},   {0x1D6DB, 0x1D6DB},
                             {0x1D715, 0x1D715}, {0x1D74F, 0x1D74F}, {0x1D789, 0x1D789},
                             {0x1D7C3, 0x1D7C3}};

// The tables are asked before Qt, whose data follow a later Unicode version and would give these
// characters another direction.
bool rightToLeft(char32_t c)
{
    if (within(c, rightToLeftIn32))
        return true;
    if (within(c, neutralIn32) || within(c, leftToRightIn32))
        return false;
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}

// Not the opposite of rightToLeft(): a digit, for one, is neither, and so may stand inside
// right-to-left text.
bool leftToRight(char32_t c)
{
    if (within(c, leftToRightIn32))
        return true;
    if (within(c, neutralIn32) || within(c, rightToLeftIn32))
        return false;
    return QChar::direction(c) == QChar::DirL;
}

QByteArray hmac(const QByteArray& key, const QByteArray& text)
{
    // Qt takes the message first and the key second, the reverse of this helper's order.
    return QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256);
}

} // namespace

QByteArray prepared(const QString& password)
{
    const QByteArray raw = password.toUtf8();
    bool ascii = true;
    for (const char c : raw)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // A shortcut that changes no result: ASCII has nothing to map or fold, and a control character
    // would be refused below, which returns the same bytes.
    if (ascii)
        return raw;
    QList<uint> mapped;
    for (const uint c : password.toUcs4()) {
        // Spaces are tested first because U+200B is in both tables: it becomes a blank and is not
        // dropped.
        if (within(c, spaces))
            mapped << 0x20;
        else if (!within(c, nothing))
            mapped << c;
    }
    // A password of ignored characters alone, such as a single U+00AD, would be prepared to an
    // empty one; its own bytes are used instead.
    if (mapped.isEmpty())
        return raw;
    // As PostgreSQL prepares it: the characters are checked as mapped, before
    // they are folded.
    bool rtl = false;
    bool ltr = false;
    for (const uint c : mapped) {
        // One refused character gives up the whole preparation: the original bytes are returned,
        // not the mapped ones.
        if (refused(c))
            return raw;
        rtl = rtl || rightToLeft(c);
        ltr = ltr || leftToRight(c);
    }
    // Right-to-left text holds no left-to-right letters, and starts and ends so.
    if (rtl && (ltr || !rightToLeft(mapped.first()) || !rightToLeft(mapped.last())))
        return raw;
    // Form KC also folds compatibility characters: the single ligature U+FB01 becomes the two
    // letters "fi".
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(mapped.constData()), mapped.size())
        .normalized(QString::NormalizationForm_KC)
        .toUtf8();
}

QString mysqlNative(const QString& password)
{
    // The second hash runs over the 20 raw bytes of the first, not over their hex text. The result
    // has 41 characters: the star and 40 hex digits.
    const QByteArray once = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1);
    return QLatin1Char('*') +
           QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Sha1).toHex())
               .toUpper();
}

// The salt is raw bytes, not Base64. The same password, salt and iteration count give the same
// verifier again.
QString scramSha256(const QString& password, const QByteArray& salt, int iterations)
{
    QByteArray bytes = salt;
    if (bytes.isEmpty()) {
        bytes.resize(16);
        QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    }
    // 32 bytes is the length of a SHA-256 result, as SCRAM needs for its salted password.
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, prepared(password), bytes, iterations, 32);
    // Only the hash of the client key goes into the verifier; the key itself does not.
    const QByteArray stored = QCryptographicHash::hash(
        hmac(salted, QByteArrayLiteral("Client Key")), QCryptographicHash::Sha256);
    const QByteArray server = hmac(salted, QByteArrayLiteral("Server Key"));
    // Base64 uses neither "$" nor ":", so the separators stay unambiguous.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(bytes.toBase64()), QString::fromLatin1(stored.toBase64()),
             QString::fromLatin1(server.toBase64()));
}

} // namespace ServerPassword
