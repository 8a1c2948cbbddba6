#include "RawSpooler.h"

#include <QCoreApplication>

#include <cups/cups.h>

#include <sys/socket.h>

namespace {

QString failure;

RawSpooler::Status failed(RawSpooler::Status status, const char* step)
{
    failure =
        QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(cupsLastErrorString()));
    return status;
}

// Drops a job that could not be completed: its connection is closed first, so
// the scheduler takes the document as broken off, then the job is cancelled.
void abandon(http_t*& http, const QByteArray& queue, int job)
{
    httpClose(http);
    http = nullptr;
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
}

} // namespace

RawSpooler::Status RawSpooler::send(const QByteArray& queue, const QByteArray& bytes,
                                    const QByteArray& jobName)
{
    failure.clear();
    // An empty name would reach the spooler's default printer.
    if (queue.isEmpty()) {
        failure = QStringLiteral("no printer name");
        return OpenFailed;
    }
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest)
        return failed(OpenFailed, "open");
    cupsFreeDests(1, dest);

    // A connection of the job's own, so that a broken-off job leaves the
    // shared one usable.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                30000, nullptr);
    if (!http)
        return failed(OpenFailed, "connect");

    const int job = cupsCreateJob(http, queue.constData(), jobName.constData(), 0, nullptr);
    if (job <= 0) {
        httpClose(http);
        return failed(StartFailed, "create job");
    }
    // The reason is taken before the job is dropped, which sets its own.
    const auto giveUp = [&](Status status, const char* step) {
        failed(status, step);
        abandon(http, queue, job);
        return status;
    };
    if (cupsStartDocument(http, queue.constData(), job, jobName.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return giveUp(PageFailed, "start document");
    if (!bytes.isEmpty() &&
        cupsWriteRequestData(http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE)
        return giveUp(WriteFailed, "write");
    if (cupsFinishDocument(http, queue.constData()) != IPP_STATUS_OK)
        return giveUp(EndFailed, "finish document");
    httpClose(http);
    return Done;
}

QString RawSpooler::lastError()
{
    return failure;
}

QString RawSpooler::failureText(Status status, const QString& queue, const QString& endFailure)
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("RawSpooler", text);
    };
    switch (status) {
    case Done:
        break;
    case OpenFailed:
        return tr("Error opening printer %1").arg(queue);
    case StartFailed:
        return tr("Error starting printout");
    case PageFailed:
        return tr("Error starting a new page");
    case WriteFailed:
        return tr("Error writing to printer %1").arg(queue);
    case EndFailed:
        return endFailure;
    }
    return {};
}
