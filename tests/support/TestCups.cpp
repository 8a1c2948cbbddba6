/*
 * Gives a test a print queue whose printer is a socket inside the test itself. start() opens the
 * listener and then has lpadmin make a queue that sends to its port; the bytes of each connection
 * become one entry of received when that connection closes. All of this arrives through the event
 * loop of the object's thread, so jobs show up only while events are processed, as waitForJobs()
 * does. Other helpers ask the scheduler about a queue or turn PDF jobs into text with pdftotext.
 */
#include "TestCups.h"

#include "Config.h"
#include "Globals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>

#include <cups/cups.h>

namespace {
int counter = 0;

// A program that cannot be started also ends in the false branch, since waitForFinished() then
// returns false. why may be null, as in the destructor, where nobody reads the reason.
bool admin(const QStringList& args, QString* why)
{
    QProcess p;
    p.start(QStringLiteral("lpadmin"), args);
    if (!p.waitForFinished(15000) || p.exitCode() != 0) {
        if (why)
            *why = QStringLiteral("lpadmin %1: %2")
                       .arg(args.join(QLatin1Char(' ')),
                            QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}
} // namespace

TestCups::TestCups() : listener(new QTcpServer(this))
{
    connect(listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = listener->nextPendingConnection()) {
            // The buffer lives on the heap because both lambdas below share it beyond this slot;
            // the disconnected one frees it.
            auto* data = new QByteArray;
            ++open;
            connect(s, &QTcpSocket::readyRead, s, [s, data] { *data += s->readAll(); });
            connect(s, &QTcpSocket::disconnected, this, [this, s, data] {
                *data += s->readAll();
                received.append(*data);
                --open;
                delete data;
                s->deleteLater();
            });
        }
    });
}

TestCups::~TestCups()
{
    // name is empty unless start() got as far as making the queue.
    if (!name.isEmpty())
        admin({QStringLiteral("-x"), name}, nullptr);
}

void TestCups::printSlips(bool receipts) const
{
    settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                         qEnvironmentVariable("CORVANE_DATA_DIR"));
    QStringList roles{QStringLiteral("Invoice")};
    if (receipts)
        roles << QStringLiteral("Receipt");
    for (const QString& role : std::as_const(roles)) {
        // For the role Invoice this gives the keys /InvoicePrinter/Mode and
        // /InvoicePrinter/PrinterName.
        const QString group = QLatin1Char('/') + role + QStringLiteral("Printer/");
        settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
        settings->writeEntry(group + QStringLiteral("PrinterName"), name);
    }
}

bool TestCups::start(QString* why)
{
    QFile server(qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/testdb/cups.server"));
    if (!server.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("no test print scheduler (scripts/test-servers start)");
        return false;
    }
    const QByteArray socket = server.readAll().trimmed();
    // The lpadmin child inherits the variable, while cupsSetServer() covers the libcups calls of
    // this process. Both must come before the queue is made.
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(socket.constData());
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        if (why)
            *why = listener->errorString();
        return false;
    }
    name =
        QStringLiteral("corvane_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // -E after -p enables the queue and lets it accept jobs, and the raw model passes the bytes on
    // unfiltered. The listener must already be listening, as its port is part of the device
    // address.
    if (!admin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("socket://127.0.0.1:%1").arg(listener->serverPort()),
                QStringLiteral("-m"), QStringLiteral("raw")},
               why)) {
        // Keeps the destructor from removing a queue that was not made.
        name.clear();
        return false;
    }
    return true;
}

bool TestCups::waitForJobs(int n, int milliseconds)
{
    // The time runs out only once nothing of this queue's is on the way: a
    // loaded machine delivers slowly, and what is sent arrives.
    QDeadlineTimer deadline(milliseconds);
    while (received.size() < n) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (deadline.hasExpired()) {
            if (!sending())
                break;
            // Each expiry with a job still on its way buys one more second, so milliseconds is no
            // upper bound: with 10000 and a job active at 10 s, the next check comes at about 11
            // s.
            deadline.setRemainingTime(1000);
        }
    }
    return received.size() >= n;
}

bool TestCups::sending() const
{
    // A job can be half received, waiting to be accepted, or still with the scheduler. The first
    // two are known here, so the scheduler is asked only when neither holds.
    if (open > 0 || listener->hasPendingConnections())
        return true;
    cups_job_t* jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, qPrintable(name), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n > 0;
}

QString TestCups::pdfText(const QString& file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!text.waitForFinished(30000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

QStringList TestCups::jobTitles(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    // An error gives a negative count, so the loop is skipped and the list stays empty.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, qPrintable(queue), 0, CUPS_WHICHJOBS_ALL);
    QStringList titles;
    for (int i = 0; i < n; ++i)
        titles << QString::fromUtf8(jobs[i].title);
    cupsFreeJobs(n, jobs);
    return titles;
}

QString TestCups::jobText(const QByteArray& job)
{
    if (!job.startsWith("%PDF"))
        return QString::fromLatin1(job);
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-")});
    text.write(job);
    // pdftotext reads its standard input here, and needs the end of it before it can finish.
    text.closeWriteChannel();
    if (!text.waitForFinished(30000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

QString TestCups::jobText(int i, bool page, const QString& name) const
{
    // value() gives an empty job for an index out of range.
    const QByteArray job = received.value(i);
    QString text = QString::fromLatin1(job);
    if (page) {
        QTemporaryDir dir;
        QFile pdf(dir.filePath(QStringLiteral("page.pdf")));
        if (!pdf.open(QIODevice::WriteOnly))
            return {};
        pdf.write(job);
        // Closing flushes the bytes to disk before the child process reads the file. The folder
        // goes with dir at the end of this block, so the text is taken inside it.
        pdf.close();
        text = pdfText(pdf.fileName());
    }
    const QString dump = qEnvironmentVariable("CORVANE_RENDER_DIR");
    if (!dump.isEmpty()) {
        QFile out(dump + QLatin1Char('/') + name + QStringLiteral(".txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
    return text;
}
