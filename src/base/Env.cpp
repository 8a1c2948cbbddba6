#include "Env.h"

#include <QFile>
#include <QHostInfo>
#include <QSysInfo>
#include <QThread>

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

void Env::pinTimeZone()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}
