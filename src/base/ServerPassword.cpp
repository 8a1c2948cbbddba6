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

bool refused(char32_t c)
{
    return within(c, prohibited) || (c & 0xFFFE) == 0xFFFE ||
           QChar::category(c) == QChar::Other_NotAssigned;
}

bool rightToLeft(char32_t c)
{
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}

QByteArray hmac(const QByteArray& key, const QByteArray& text)
{
    return QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256);
}

} // namespace

QByteArray prepared(const QString& password)
{
    const QByteArray raw = password.toUtf8();
    bool ascii = true;
    for (const char c : raw)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return raw;
    QList<uint> mapped;
    for (const uint c : password.toUcs4()) {
        if (within(c, spaces))
            mapped << 0x20;
        else if (!within(c, nothing))
            mapped << c;
    }
    if (mapped.isEmpty())
        return raw;
    const QList<uint> chars =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(mapped.constData()), mapped.size())
            .normalized(QString::NormalizationForm_KC)
            .toUcs4();
    bool rtl = false;
    bool ltr = false;
    for (const uint c : chars) {
        if (refused(c))
            return raw;
        rtl = rtl || rightToLeft(c);
        ltr = ltr || QChar::direction(c) == QChar::DirL;
    }
    // Right-to-left text holds no left-to-right letters, and starts and ends so.
    if (rtl && (ltr || !rightToLeft(chars.first()) || !rightToLeft(chars.last())))
        return raw;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size())
        .toUtf8();
}

QString mysqlNative(const QString& password)
{
    const QByteArray once = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1);
    return QLatin1Char('*') +
           QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Sha1).toHex())
               .toUpper();
}

QString scramSha256(const QString& password, const QByteArray& salt, int iterations)
{
    QByteArray bytes = salt;
    if (bytes.isEmpty()) {
        bytes.resize(16);
        QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    }
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, prepared(password), bytes, iterations, 32);
    const QByteArray stored = QCryptographicHash::hash(
        hmac(salted, QByteArrayLiteral("Client Key")), QCryptographicHash::Sha256);
    const QByteArray server = hmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(bytes.toBase64()), QString::fromLatin1(stored.toBase64()),
             QString::fromLatin1(server.toBase64()));
}

} // namespace ServerPassword
