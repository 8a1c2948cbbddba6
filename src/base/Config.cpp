#include "Config.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

Config* settings = nullptr;

namespace {

QString fold(const QString& key)
{
    // QSettings on Linux tells case apart; the store must not.
    return key.toLower();
}

QVariant orDefault(const QString& key)
{
    QVariant def = Config::defaultOf(key);
    if (!def.isValid())
        qWarning("Config: no default known for %s", qPrintable(key));
    return def;
}

} // namespace

Config::Config()
    : store(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                        QStringLiteral("Helmark"), QStringLiteral("Corvane")))
{
    secureFile();
}

Config::Config(const QString& folder)
    : store(std::make_unique<QSettings>(folder + QStringLiteral("/Helmark/Corvane.conf"),
                                        QSettings::IniFormat))
{
    secureFile();
}

Config::~Config() = default;

// The store holds the database password: only its owner may read it.
void Config::secureFile()
{
    const QString path = store->fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QVariant Config::raw(const QString& key) const
{
    return store->value(fold(key));
}

void Config::write(const QString& key, const QVariant& value)
{
    store->setValue(fold(key), value);
}

bool Config::contains(const QString& key) const
{
    return store->contains(fold(key));
}

void Config::sync()
{
    store->sync();
}

QString Config::fileName() const
{
    return store->fileName();
}

QString Config::readEntry(const QString& key) const
{
    return readEntry(key, orDefault(key).toString());
}

QString Config::readEntry(const QString& key, const QString& def) const
{
    const QVariant v = raw(key);
    return v.isValid() ? v.toString() : def;
}

int Config::readNumEntry(const QString& key) const
{
    return readNumEntry(key, orDefault(key).toInt());
}

int Config::readNumEntry(const QString& key, int def) const
{
    const QVariant v = raw(key);
    if (!v.isValid())
        return def;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool Config::readBoolEntry(const QString& key) const
{
    return readBoolEntry(key, orDefault(key).toBool());
}

bool Config::readBoolEntry(const QString& key, bool def) const
{
    const QVariant v = raw(key);
    if (!v.isValid())
        return def;
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes");
}

double Config::readDoubleEntry(const QString& key) const
{
    return readDoubleEntry(key, orDefault(key).toDouble());
}

double Config::readDoubleEntry(const QString& key, double def) const
{
    const QVariant v = raw(key);
    if (!v.isValid())
        return def;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

void Config::writeEntry(const QString& key, const QString& value)
{
    write(key, value);
}

void Config::writeEntry(const QString& key, int value)
{
    write(key, value);
}

void Config::writeEntry(const QString& key, bool value)
{
    write(key, value);
}

void Config::writeEntry(const QString& key, double value)
{
    write(key, value);
}
