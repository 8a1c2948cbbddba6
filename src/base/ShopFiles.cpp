#include "ShopFiles.h"

#include "Db.h"

#include <QFile>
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

bool isShop(const Identity& chosen)
{
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (Db::engine(db) != Db::Engine::Sqlite)
            continue;
        const QString file = db.databaseName();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            if (identity(file + QLatin1String(suffix)) == chosen)
                return true;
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

bool ShopFiles::isShopFile(const QString& path)
{
    const auto chosen = identity(path);
    return chosen && isShop(*chosen);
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
