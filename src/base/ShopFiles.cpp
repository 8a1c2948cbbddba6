#include "ShopFiles.h"

#include "Db.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Identity = std::pair<dev_t, ino_t>;

// What a path names, its links followed; nothing when it names nothing.
std::optional<Identity> identity(const QString& path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

// An SQLite connection's file as it was when opened, and the names SQLite
// gives the files beside it: the name it was opened by and the name with
// links resolved, which SQLite may use instead.
struct Opened
{
    Identity file;
    QStringList names;
};

// By connection name. A connection's name, unlike its handle, can be asked
// about from any thread.
QMutex openedLock;
QHash<QString, Opened>& openedFiles()
{
    static QHash<QString, Opened> files;
    return files;
}

bool isShop(const Identity& chosen)
{
    const QMutexLocker hold(&openedLock);
    QHash<QString, Opened>& files = openedFiles();
    for (auto it = files.begin(); it != files.end();) {
        if (!QSqlDatabase::contains(it.key())) {
            it = files.erase(it);
            continue;
        }
        if (it->file == chosen)
            return true;
        for (const QString& name : std::as_const(it->names))
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                if (identity(name + QLatin1String(suffix)) == chosen)
                    return true;
        ++it;
    }
    return false;
}

// Closes the descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

void ShopFiles::opened(const QSqlDatabase& db)
{
    const QString name = db.databaseName();
    if (!db.isOpen() || Db::engine(db) != Db::Engine::Sqlite || name.isEmpty() ||
        name.startsWith(QLatin1Char(':')))
        return;
    const std::optional<Identity> file = identity(name);
    if (!file)
        return;
    QStringList names{name};
    const QString resolved = QFileInfo(name).canonicalFilePath();
    if (!resolved.isEmpty() && resolved != name)
        names << resolved;
    const QMutexLocker hold(&openedLock);
    openedFiles().insert(db.connectionName(), {*file, names});
}

bool ShopFiles::isShopFile(const QString& path)
{
    const auto chosen = identity(path);
    return chosen && isShop(*chosen);
}

bool ShopFiles::isShopFile(dev_t device, ino_t inode)
{
    return isShop({device, inode});
}

std::optional<QByteArray> ShopFiles::readPicture(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // A path-only descriptor pins the file the name leads to now, without
    // opening its contents: closing it drops none of the process's locks on
    // that file, so even the shop's own file may be looked at this way.
    const Descriptor pinned(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC));
    struct stat st = {};
    if (pinned.get() < 0 || ::fstat(pinned.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > pictureLimit || isShop({st.st_dev, st.st_ino}))
        return std::nullopt;
    // Opened through the pinned descriptor, not the name: the same file,
    // whatever the name leads to by now.
    const QByteArray pinnedName = "/proc/self/fd/" + QByteArray::number(pinned.get());
    const Descriptor file(::open(pinnedName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened = {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino)
        return std::nullopt;
    // One byte past the limit tells a file that grew beyond it meanwhile.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    while (done <= pictureLimit) {
        if (done == bytes.size())
            bytes.resize(qMin(bytes.size() * 2, qsizetype(pictureLimit) + 1));
        const ssize_t got = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    if (done > pictureLimit)
        return std::nullopt;
    bytes.truncate(done);
    return bytes;
}
