#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Login codes are kept as salted PBKDF2 hashes:
// "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in Base64.
namespace LoginCode {

QString hash(const QString& code);
// True when the code matches the stored form; compared in constant time.
bool matches(const QString& code, const QString& stored);
bool isHashed(const QString& stored);

// The rounds and salt of a stored form ("<iterations>$<salt>"), empty when it
// is not one. A shop's codes share one salt (see hashWithSalt), so a login
// derives the typed code once, not once per user.
QString saltOf(const QString& stored);
// The stored form of a code with the rounds and salt saltOf() gave.
QString hashWithSalt(const QString& code, const QString& salt);
// For each stored form, whether the code matches it: one derivation for each
// distinct salt, every form compared in constant time whichever matches.
QList<bool> matchAll(const QString& code, const QStringList& stored);

} // namespace LoginCode
