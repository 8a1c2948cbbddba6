#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The SnapScan verify endpoint in a process of its own (fake_snapscan.py),
// so that it answers while the till blocks on its request. Its certificates
// are made with openssl when it starts: a test CA and a server certificate
// for 127.0.0.1 signed by it, or (selfSigned) one signed by nobody.
class FakeSnapScan
{
public:
    struct Request
    {
        QByteArray line;
        QList<QByteArray> headers; // "Name: value", in the order received
    };

    explicit FakeSnapScan(bool selfSigned = false);
    ~FakeSnapScan();

    // False with the reason when openssl or python3 is missing or the
    // server does not come up.
    bool start(QString* why);

    // The host setting that reaches it: "127.0.0.1:<port>".
    QString host() const;
    // The test CA's certificate.
    QString caFile() const;
    // The answer to every request from now on; with fill, that many bytes
    // of "A" stand in the body for "@FILL@", made as they are sent.
    void answer(int status, const QByteArray& body, qint64 fill = 0);

    QList<Request> requests() const;
    // Connections accepted, a failed TLS handshake included.
    int connections() const;

private:
    bool run(const QString& program, const QStringList& arguments, QString* why);
    QString file(const char* name) const;
    QList<QByteArray> logLines() const;

    bool selfSigned;
    QTemporaryDir dir;
    QProcess server;
    int port = 0;
};

#define CORVANE_START_SNAPSCAN(fake)                                                               \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!(fake).start(&why_)) {                                                                \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(qPrintable(why_));                                                           \
            QSKIP(qPrintable(why_));                                                               \
        }                                                                                          \
    } while (false)
