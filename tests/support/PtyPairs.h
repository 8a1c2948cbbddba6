#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

class QProcess;

// Pairs of connected pseudo-terminals made by socat, standing in for serial
// lines: device 1 talks to device 2, 3 to 4, and so on.
class PtyPairs
{
public:
    ~PtyPairs();
    // False with the reason when socat is missing or the devices do not appear.
    bool start(int pairs, QString* why);
    QString device(int n) const { return dir.filePath(QStringLiteral("tty%1").arg(n)); }

private:
    QTemporaryDir dir;
    QList<QProcess*> socats;
};

// In initTestCase: the pty pairs, or skip (fail under CI) without socat.
#define CORVANE_START_PTYS(ptys, pairs)                                                            \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!(ptys).start((pairs), &why_)) {                                                       \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(qPrintable(why_));                                                           \
            QSKIP(qPrintable(why_));                                                               \
        }                                                                                          \
    } while (false)
