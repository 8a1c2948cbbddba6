/*
 * Takes the time, the host name and the pause from Qt through one replaceable object: callers
 * reach it by current(), which gives the installed environment or else the static one here.
 */
#include "Env.h"

#include <QFile>
#include <QHostInfo>
#include <QSysInfo>
#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

QDateTime Env::now() const
{
    return QDateTime::currentDateTime();
}

QString Env::hostName() const
{
    return QSysInfo::machineHostName();
}

bool Env::hostResolves(const QString& name) const
{
    return !name.isEmpty() && QHostInfo::fromName(name).error() == QHostInfo::NoError;
}

void Env::sleepSecond()
{
    QThread::sleep(1);
}

namespace {
Env machine;
Env* installed = nullptr;
} // namespace

Env* Env::current()
{
    return installed ? installed : &machine;
}

void Env::install(Env* env)
{
    installed = env;
}

void Env::keepFreedMemory()
{
#ifdef __GLIBC__
    // Blocks up to this size come from the heap and stay there once freed.
    constexpr int kept = 256 << 20;
    // Setting either threshold also stops glibc from adjusting it as the program runs.
    mallopt(M_MMAP_THRESHOLD, kept);
    mallopt(M_TRIM_THRESHOLD, kept);
#endif
}

void Env::pinTimeZone()
{
    // A TZ already set to some value wins.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}
