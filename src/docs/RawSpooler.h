#pragma once

#include <QByteArray>
#include <QString>

// Raw jobs on a queue of the system's print spooler: the bytes reach the
// printer as they are, without filters. Each send is one job; the caller
// sends once per copy. Failures are returned, never shown.
class RawSpooler
{
public:
    // The step of a raw job that failed, in the order they run.
    enum Status {
        Done,
        OpenFailed,  // no such queue, or the spooler cannot be reached
        StartFailed, // the job was refused
        PageFailed,  // the job's document was refused
        WriteFailed, // the bytes did not all go to the spooler
        EndFailed,   // the spooler did not accept the finished document
    };

    // Sends one raw job named jobName with the bytes to the queue. A job
    // that fails after it was made is cancelled, so nothing of it prints.
    static Status send(const QByteArray& queue, const QByteArray& bytes,
                       const QByteArray& jobName = QByteArrayLiteral("Helmark"));
    // The spooler's reason for the last failure, for the diagnostic output.
    static QString lastError();
    // The message for the cashier of a failed step; endFailure is the text
    // for a document the spooler did not accept as finished.
    static QString failureText(Status status, const QString& queue, const QString& endFailure);
};
