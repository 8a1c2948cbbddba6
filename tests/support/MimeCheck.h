/*
 * Checks what a real mail reader makes of a message by handing it to a small Python script and
 * reading back a JSON summary. The macro looks for python3, then has parseMime() run the script
 * with the message on its standard input and fill a MimeParts from its output. It is a macro
 * because QSKIP and QFAIL return from the function they stand in, which has to be the test
 * function itself.
 */
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

// A message as a real MIME parser (Python's email package) reads it.
struct MimeParts
{
    QString type;      // the message's content type
    // Stays empty for a message that is not multipart, and so do the png and html fields.
    QStringList types; // the content type of each part, in order
    QByteArray png;    // the decoded image/png part
    QString pngId;     // its Content-ID
    QByteArray html;   // the decoded text/html part
    QString error;     // why parsing failed
};

// False when the script did not finish within 30 seconds or exited with an error; parts.error then
// holds what it wrote to standard error.
inline bool parseMime(const QString& python, const QByteArray& message, MimeParts& parts)
{
    // Looks only at the message's direct parts: a multipart nested in it is listed by its type,
    // but its children are not. Of several parts of type image/png or text/html the last one wins.
    // The bodies travel as base64 because JSON strings cannot carry raw bytes.
    static const QString script = QStringLiteral(
        "import base64, email, json, sys\n"
        "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
        "out = {'type': m.get_content_type(), 'types': [], 'png': '', 'id': '', 'html': ''}\n"
        "for p in (m.get_payload() if m.is_multipart() else []):\n"
        "    out['types'].append(p.get_content_type())\n"
        "    data = base64.b64encode(p.get_payload(decode=True) or b'').decode()\n"
        "    if p.get_content_type() == 'image/png':\n"
        "        out['png'] = data\n"
        "        out['id'] = p['Content-ID'] or ''\n"
        "    if p.get_content_type() == 'text/html':\n"
        "        out['html'] = data\n"
        "print(json.dumps(out))\n");
    QProcess py;
    py.start(python, {QStringLiteral("-c"), script});
    py.write(message);
    // The script reads its input to the end, so without closing the channel it would wait on and
    // the run would time out.
    py.closeWriteChannel();
    if (!py.waitForFinished(30000) || py.exitCode() != 0) {
        parts.error = QString::fromLocal8Bit(py.readAllStandardError());
        return false;
    }
    const QJsonObject out = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    parts.type = out.value(QStringLiteral("type")).toString();
    // Appended to what is there, so parts has to come in fresh.
    for (const QJsonValue& t : out.value(QStringLiteral("types")).toArray())
        parts.types << t.toString();
    parts.png = QByteArray::fromBase64(out.value(QStringLiteral("png")).toString().toLatin1());
    parts.pngId = out.value(QStringLiteral("id")).toString();
    parts.html = QByteArray::fromBase64(out.value(QStringLiteral("html")).toString().toLatin1());
    return true;
}

// Parses message into parts, or skips the test where python3 is missing
// (fails it on CI).
#define CORVANE_PARSE_MIME(message, parts)                                                         \
    do {                                                                                           \
        const QString python_ = QStandardPaths::findExecutable(QStringLiteral("python3"));         \
        if (python_.isEmpty()) {                                                                   \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL("python3 is needed for the MIME check");                                     \
            QSKIP("python3 not found: MIME check skipped");                                        \
        }                                                                                          \
        QVERIFY2(parseMime(python_, message, parts), qPrintable(parts.error));                     \
    } while (false)
