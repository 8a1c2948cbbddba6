/*
 * Runs the fake server as a Python child process and, apart from its port, exchanges everything
 * with it through files in one temporary folder. start() makes the keys and certificates there
 * with openssl, launches the script and reads the port from its output. After that answer()
 * rewrites the answer file, while requests() and connections() parse the log file afresh on each
 * call. host() gives a usable address only after start() has returned true.
 */
#include "FakeSnapScan.h"

#include <QFile>
#include <QStandardPaths>

namespace {

const QStringList ecKey = {
    QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

FakeSnapScan::FakeSnapScan(bool selfSigned) : selfSigned(selfSigned) {}

// The process is ended and waited for here, before the members are destroyed and the temporary
// folder it works in is removed.
FakeSnapScan::~FakeSnapScan()
{
    if (server.state() != QProcess::NotRunning) {
        server.kill();
        server.waitForFinished(5000);
    }
}

QString FakeSnapScan::file(const char* name) const
{
    return dir.filePath(QLatin1String(name));
}

bool FakeSnapScan::run(const QString& program, const QStringList& arguments, QString* why)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    *why = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
           QString::fromLocal8Bit(p.readAll());
    return false;
}

bool FakeSnapScan::start(QString* why)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (openssl.isEmpty() || python.isEmpty()) {
        *why = QStringLiteral("openssl and python3 are needed for the SnapScan server");
        return false;
    }
    if (!dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString days = QStringLiteral("2");
    const QString subject = QStringLiteral("/CN=127.0.0.1");
    bool made =
        run(openssl,
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                QStringList{QStringLiteral("-keyout"), file("ca.key"), QStringLiteral("-out"),
                            file("ca.pem"), QStringLiteral("-days"), days, QStringLiteral("-subj"),
                            QStringLiteral("/CN=Corvane Test CA")},
            why);
    // The CA above is made in this case too, so caFile() still names a real certificate, only one
    // that did not sign the server's.
    if (made && selfSigned) {
        made =
            run(openssl,
                QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                    QStringList{QStringLiteral("-keyout"), file("server.key"),
                                QStringLiteral("-out"), file("server.pem"), QStringLiteral("-days"),
                                days, QStringLiteral("-subj"), subject, QStringLiteral("-addext"),
                                QStringLiteral("subjectAltName=IP:127.0.0.1")},
                why);
    } else if (made) {
        QFile ext(file("ext.cnf"));
        made = ext.open(QIODevice::WriteOnly) &&
               ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") > 0;
        ext.close();
        made = made &&
               run(openssl,
                   QStringList{QStringLiteral("req")} + ecKey +
                       QStringList{QStringLiteral("-keyout"), file("server.key"),
                                   QStringLiteral("-out"), file("server.csr"),
                                   QStringLiteral("-subj"), subject},
                   why) &&
               run(openssl,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    file("server.csr"), QStringLiteral("-CA"), file("ca.pem"),
                    QStringLiteral("-CAkey"), file("ca.key"), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-out"), file("server.pem"), QStringLiteral("-days"), days,
                    QStringLiteral("-extfile"), file("ext.cnf")},
                   why);
    }
    if (!made)
        return false;

    // Written before the launch so that an answer file exists from the first request on; here it
    // is the single line "200 0".
    answer(200, QByteArray());
    server.setProgram(python);
    server.setArguments({qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                             QStringLiteral("/tests/payment/fake_snapscan.py"),
                         file("server.pem"), file("server.key"), dir.path()});
    server.start();
    // The first line it prints is its port.
    while (server.waitForReadyRead(30000)) {
        // Output can arrive in pieces, so wait until a whole line is there. Only the first whole
        // line counts: "PORT 40123" gives 40123, and any other text leaves port at 0, which is
        // reported as a failure below.
        if (!server.canReadLine())
            continue;
        const QByteArray line = server.readLine().trimmed();
        if (line.startsWith("PORT "))
            port = line.mid(5).toInt();
        break;
    }
    if (port <= 0) {
        *why = QStringLiteral("the SnapScan server did not start: ") +
               QString::fromLocal8Bit(server.readAllStandardError());
        return false;
    }
    return true;
}

QString FakeSnapScan::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QString FakeSnapScan::caFile() const
{
    return file("ca.pem");
}

void FakeSnapScan::answer(int status, const QByteArray& body, qint64 fill)
{
    // Opening for writing empties the old answer. The first line holds status and fill and the
    // body follows unchanged: status 200, fill 5 and body {} give "200 5", a line break, then {}.
    QFile f(file("answer"));
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray::number(status) + ' ' + QByteArray::number(fill) + '\n' + body);
}

QList<QByteArray> FakeSnapScan::logLines() const
{
    QFile f(file("log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The line break that ends the log leaves an empty last element after the split, which is
    // dropped; an empty log becomes an empty list the same way.
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<FakeSnapScan::Request> FakeSnapScan::requests() const
{
    QList<Request> out;
    // Points at the last element of out from a request's first line to its END. Nothing is
    // appended while it is set, so no reallocation can leave it dangling. The lines CONNECT, POST
    // /x, Host: h, END give one request with one header.
    Request* open = nullptr;
    for (const QByteArray& line : logLines()) {
        if (line == "CONNECT" || line == "HANDSHAKE FAILED") {
            continue;
        } else if (line == "END") {
            open = nullptr;
        } else if (!open) {
            out.append({line, {}});
            open = &out.last();
        } else {
            open->headers << line;
        }
    }
    return out;
}

int FakeSnapScan::connections() const
{
    return int(logLines().count("CONNECT"));
}
