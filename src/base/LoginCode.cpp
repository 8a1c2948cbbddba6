/*
 * Turns login codes into self-describing salted hashes and checks typed codes against them. A
 * stored form carries its own rounds and salt, so checking one repeats the derivation with those
 * values and compares the bytes. To let several codes share a salt, saltOf() takes the rounds and
 * salt out of one stored form and hashWithSalt() puts them into the next, which lets matchAll()
 * reuse one derivation.
 */
#include "LoginCode.h"

#include <QCryptographicHash>
#include <QHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace LoginCode {

namespace {
constexpr int iterations = 20000;
constexpr int keyLength = 32;
const QLatin1String scheme("pbkdf2-sha256");

// The rounds come from the caller: raising the constant changes new hashes only, and forms stored
// with the old count still match.
QByteArray derive(const QString& code, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt,
                                              rounds, keyLength);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the whole length, with no exit at the first, so the time taken
    // does not tell where the bytes part.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QString hash(const QString& code)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    // Base64 has no "$", so splitting this text gives exactly four parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(code, salt, iterations).toBase64()));
}

bool isHashed(const QString& stored)
{
    return stored.startsWith(scheme + QLatin1Char('$'));
}

bool matches(const QString& code, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return sameBytes(derive(code, salt, rounds), expected);
}

QString saltOf(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme || parts[1].toInt() <= 0 || parts[2].isEmpty())
        return {};
    return parts[1] + QLatin1Char('$') + parts[2];
}

QString hashWithSalt(const QString& code, const QString& salt)
{
    const QStringList parts = salt.split(QLatin1Char('$'));
    const int rounds = parts.size() == 2 ? parts[0].toInt() : 0;
    // Anything but a positive count and a salt, such as the empty text from saltOf(), gets a fresh
    // salt and the default rounds.
    if (rounds <= 0)
        return hash(code);
    const QByteArray bytes = QByteArray::fromBase64(parts[1].toLatin1());
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(rounds)
        .arg(parts[1], QString::fromLatin1(derive(code, bytes, rounds).toBase64()));
}

QList<bool> matchAll(const QString& code, const QStringList& stored)
{
    QHash<QString, QByteArray> derived;
    QList<bool> result;
    result.reserve(stored.size());
    for (const QString& s : stored) {
        const QString salt = saltOf(s);
        if (salt.isEmpty()) {
            result << false;
            continue;
        }
        auto it = derived.constFind(salt);
        if (it == derived.constEnd()) {
            // For "20000$abcd" the cut is 5: 20000 rounds, and "abcd" is decoded as the salt.
            const qsizetype cut = salt.indexOf(QLatin1Char('$'));
            it = derived.insert(salt,
                                derive(code, QByteArray::fromBase64(salt.mid(cut + 1).toLatin1()),
                                       salt.left(cut).toInt()));
        }
        // saltOf() has already made sure of four parts, so section 3 is the hash alone.
        result << sameBytes(*it, QByteArray::fromBase64(s.section(QLatin1Char('$'), 3).toLatin1()));
    }
    return result;
}

} // namespace LoginCode
