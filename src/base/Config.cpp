#include "Config.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Config* settings = nullptr;

namespace {

// A key path as the store lists it: "/Global//DBDriver/" is "Global/DBDriver".
QString normal(const QString& key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// The file the store writes for that name: a link at the name is followed
// the way the store's save follows it.
QByteArray writtenFile(const QString& name)
{
    QFileInfo file(name);
    for (int depth = 1; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return QFile::encodeName(file.filePath());
}

// Makes the folders of an absolute path that are not there, through
// descriptors: each is made closed to other accounts (0700 whatever the
// umask; under a default ACL that leaves its mask empty), then checked
// before anything is made in it. A folder once made is entered only as
// such, never through a link put in its place; one that is there is
// passed through as the path allows, which need not let it be listed.
// False when one could not be made, or is not this account's alone.
bool makeClosedFolders(const QString& path)
{
    const QStringList names = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int at = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool making = false;
    for (const QString& name : names) {
        if (at < 0)
            return false;
        const QByteArray entry = QFile::encodeName(name);
        int next = -1;
        if (!making) {
            // What is there was checked by the one who named the path.
            next = ::openat(at, entry.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            making = next < 0 && errno == ENOENT;
        }
        if (making) {
            // One made meanwhile by another is taken only as closed as this.
            const bool made = ::mkdirat(at, entry.constData(), 0700) == 0;
            if (!made && errno != EEXIST) {
                ::close(at);
                return false;
            }
            next = ::openat(at, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat st = {};
            if (next >= 0 && (::fstat(next, &st) != 0 || st.st_uid != geteuid() ||
                              (made && (st.st_mode & 07777) != 0700 && ::fchmod(next, 0700) != 0) ||
                              ::fstat(next, &st) != 0 || (st.st_mode & 077) != 0)) {
                ::close(next);
                next = -1;
            }
        }
        ::close(at);
        at = next;
    }
    if (at < 0)
        return false;
    ::close(at);
    return true;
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
    hasFolder = makeClosedFolders(QFileInfo(path).absolutePath());
    if (!hasFolder)
        return;
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// QSettings tells case apart; the store must not. A file written by hand may
// spell a key in any case, so entries are looked up among those present; of
// two spellings of one key, the documented one comes first.
QStringList Config::present(const QString& key) const
{
    const QString wanted = normal(key);
    const QString documented = normal(documentedSpelling(QLatin1Char('/') + wanted));
    QStringList found;
    const QStringList keys = store->allKeys();
    for (const QString& k : keys) {
        if (k == documented)
            found.prepend(k);
        else if (k.compare(wanted, Qt::CaseInsensitive) == 0)
            found.append(k);
    }
    return found;
}

QVariant Config::raw(const QString& key) const
{
    const QStringList found = present(key);
    if (found.isEmpty())
        return {};
    const QVariant v = store->value(found.first());
    // An unquoted value with commas (slip codes written by hand) reads as a list.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v;
}

// A write replaces the entry present, in its spelling, and drops any other
// spelling of the same key; a new key takes the documented spelling, under the
// groups the file already has.
void Config::write(const QString& key, const QVariant& value)
{
    const QStringList found = present(key);
    QString target;
    if (!found.isEmpty()) {
        target = found.first();
        for (qsizetype i = 1; i < found.size(); ++i)
            store->remove(found.at(i));
    } else {
        QStringList parts =
            normal(documentedSpelling(QLatin1Char('/') + normal(key))).split(QLatin1Char('/'));
        const QStringList keys = store->allKeys();
        qsizetype best = 0;
        for (const QString& k : keys) {
            const QStringList have = k.split(QLatin1Char('/'));
            qsizetype same = 0;
            while (same < parts.size() - 1 && same < have.size() - 1 &&
                   have.at(same).compare(parts.at(same), Qt::CaseInsensitive) == 0)
                ++same;
            if (same > best) {
                best = same;
                for (qsizetype i = 0; i < same; ++i)
                    parts[i] = have.at(i);
            }
        }
        target = parts.join(QLatin1Char('/'));
    }
    store->setValue(target, value);
}

bool Config::contains(const QString& key) const
{
    return !present(key).isEmpty();
}

// The store is written anew, as its writer's. Root writing another account's
// file (a till user's, named by a link) gives it back to that account, with
// its group: its till reads no other's settings.
bool Config::sync()
{
    if (!hasFolder)
        return false;
    const QByteArray path = writtenFile(store->fileName());
    struct stat before = {};
    const bool keepOwner = geteuid() == 0 && ::stat(path.constData(), &before) == 0;
    store->sync();
    if (store->status() != QSettings::NoError)
        return false;
    if (!keepOwner)
        return true;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat after = {};
    const bool kept = fd >= 0 && ::fstat(fd, &after) == 0 && S_ISREG(after.st_mode) &&
                      ((after.st_uid == before.st_uid && after.st_gid == before.st_gid) ||
                       ::fchown(fd, before.st_uid, before.st_gid) == 0);
    if (fd >= 0)
        ::close(fd);
    return kept;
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
