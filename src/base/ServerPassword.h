#pragma once

#include <QByteArray>
#include <QString>

// What a database server stores for a login's password, made here so that
// the password itself is never in a statement, which a server may log.
namespace ServerPassword {

// MariaDB's native form: "*" and SHA1(SHA1(password)) in upper-case hex.
QString mysqlNative(const QString& password);
// PostgreSQL's SCRAM-SHA-256 verifier, with a random salt unless one is given.
QString scramSha256(const QString& password, const QByteArray& salt = {}, int iterations = 4096);
// The password as a SCRAM client sends it: prepared (SASLprep), or as
// given when preparing does not apply to it.
QByteArray prepared(const QString& password);

} // namespace ServerPassword
