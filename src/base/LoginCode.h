#pragma once

#include <QString>

// Login codes are kept as salted PBKDF2 hashes:
// "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in Base64.
namespace LoginCode {

QString hash(const QString& code);
// True when the code matches the stored form; compared in constant time.
bool matches(const QString& code, const QString& stored);
bool isHashed(const QString& stored);

} // namespace LoginCode
