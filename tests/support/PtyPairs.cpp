/*
 * Runs one socat process per pair, each linking two pseudo-terminals to names in the object's
 * temporary folder, and waits for those names to appear.
 */
#include "PtyPairs.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

PtyPairs::~PtyPairs()
{
    // Ended here, while the folder with their links still exists: members go only after this body.
    for (QProcess* p : std::as_const(socats)) {
        p->terminate();
        p->waitForFinished();
        delete p;
    }
}

bool PtyPairs::start(int pairs, QString* why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) {
        *why = QStringLiteral("socat is missing");
        return false;
    }
    for (int pair = 0; pair < pairs; ++pair) {
        auto* p = new QProcess;
        // Pair 0 links tty1 and tty2, pair 1 links tty3 and tty4.
        p->start(QStringLiteral("socat"),
                 {QStringLiteral("pty,raw,echo=0,link=%1").arg(device(pair * 2 + 1)),
                  QStringLiteral("pty,raw,echo=0,link=%1").arg(device(pair * 2 + 2))});
        socats << p;
    }
    // One limit of five seconds for all devices together, not for each.
    const QDeadlineTimer deadline(5000);
    for (int n = 1; n <= pairs * 2; ++n) {
        while (!QFile::exists(device(n))) {
            if (deadline.hasExpired()) {
                *why = QStringLiteral("socat made no %1").arg(device(n));
                return false;
            }
            QThread::msleep(20);
        }
    }
    return true;
}
