/*
 * Turns bytes into Base64 text, three bytes to four characters, breaking lines as the characters
 * are appended.
 */
#include "HkBase64.h"

HkBase64::HkBase64()
    : cvt(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
{
}

QString HkBase64::encode(const QByteArray& data)
{
    QString out;
    // 57 bytes fill one line of 76 characters, hence one line feed per 57; the 4 covers padding
    // and rounding.
    out.reserve(data.size() * 4 / 3 + data.size() / 57 + 4);
    int column = 0;
    auto put = [&](QChar c) {
        out.append(c);
        if (++column == 76) {
            out.append(QLatin1Char('\n'));
            column = 0;
        }
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; i += 3) {
        // Missing bytes count as zero and their places become "=": the single byte 0x4D gives
        // "TQ==".
        const int left = int(qMin<qsizetype>(3, n - i));
        const unsigned b0 = bytes[i];
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
        put(cvt[b0 >> 2]);
        put(cvt[((b0 & 0x03) << 4) | (b1 >> 4)]);
        put(left > 1 ? cvt[((b1 & 0x0f) << 2) | (b2 >> 6)] : QLatin1Char('='));
        put(left > 2 ? cvt[b2 & 0x3f] : QLatin1Char('='));
    }
    return out;
}
