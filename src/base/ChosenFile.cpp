#include "ChosenFile.h"

#include "ShopFiles.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a refused name leads to, in words.
QString refusal(mode_t type)
{
    if (S_ISFIFO(type))
        return ChosenFile::tr("It is a pipe, not a file. Nothing was written.");
    if (S_ISCHR(type) || S_ISBLK(type))
        return ChosenFile::tr("It is a device, not a file. Nothing was written.");
    if (S_ISDIR(type))
        return ChosenFile::tr("It is a folder, not a file. Nothing was written.");
    return ChosenFile::tr("It is not a regular file. Nothing was written.");
}

QString shopRefusal()
{
    return ChosenFile::tr("It leads to a file of the shop's database, which is never written "
                          "over. Nothing was written.");
}

// The longest chosen name its new file's name holds whole.
const qsizetype wholeName = 200;

// The start of the new file's name beside the chosen one: a dot, the name
// and a dash. A longer name is cut, and the start of its digest then tells
// it from other names cut alike: the new file's name stays within the 255
// bytes a name may take.
QByteArray partHead(const QByteArray& base)
{
    if (base.size() <= wholeName)
        return '.' + base + '-';
    const QByteArray digest =
        QCryptographicHash::hash(base, QCryptographicHash::Sha256).toHex().left(16);
    return '.' + base.left(wholeName) + '-' + digest + '-';
}

// The new file's name: its start, a number in base 36 and ".part".
QByteArray partName(const QByteArray& head, quint32 number)
{
    return head + QByteArray::number(number, 36) + ".part";
}

bool isPartName(const QByteArray& name, const QByteArray& head)
{
    const QByteArray tail = ".part";
    if (!name.startsWith(head) || !name.endsWith(tail))
        return false;
    const QByteArray number = name.mid(head.size(), name.size() - head.size() - tail.size());
    if (number.isEmpty() || number.size() > QByteArray::number(0xffffffffu, 36).size())
        return false;
    for (const char c : number) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

std::function<void(const char*)>& stepHook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

// The file a descriptor holds, whatever its name leads to now.
QByteArray heldFile(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

// The new file's writes go to the disk in blocks of its own: Qt counts a
// write that the disk took in part short, without the system's reason.
class ChosenFile::Output : public QFile
{
public:
    // Writes out what is held. False, the reason kept, when the disk did
    // not take it all; nothing more is written after that.
    bool drain() const
    {
        qsizetype done = 0;
        while (done < pending.size() && failure.isEmpty()) {
            const ssize_t n =
                ::write(handle(), pending.constData() + done, size_t(pending.size() - done));
            if (n > 0)
                done += n;
            else if (n == 0) // nothing taken, and no reason given
                failure = qt_error_string(ENOSPC);
            else if (errno != EINTR)
                failure = qt_error_string(errno);
        }
        pending.remove(0, done);
        return failure.isEmpty();
    }
    QString reason() const { return failure; }
    void drop() { pending.clear(); }

    bool seek(qint64 offset) override { return told(drain()) && QFile::seek(offset); }
    qint64 size() const override { return drain() ? QFile::size() : -1; }
    // The handle is closed here, so that a failure there is named too.
    void close() override
    {
        (void)told(drain());
        pending.clear();
        const int fd = handle();
        QFile::close();
        if (fd >= 0 && ::close(fd) != 0 && failure.isEmpty()) {
            failure = qt_error_string(errno);
            setErrorString(failure);
        }
    }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (!failure.isEmpty()) {
            setErrorString(failure);
            return -1;
        }
        pending.append(data, len);
        if (pending.size() >= block && !told(drain()))
            return -1;
        return len;
    }

private:
    static constexpr qsizetype block = 64 * 1024;

    bool told(bool drained)
    {
        if (!drained)
            setErrorString(failure);
        return drained;
    }

    mutable QByteArray pending;
    mutable QString failure;
};

ChosenFile::ChosenFile(const QString& path, Mode mode)
    : path(path), mode(mode), out(std::make_unique<Output>())
{
}

ChosenFile::~ChosenFile()
{
    discard();
    if (folder >= 0)
        ::close(folder);
}

void ChosenFile::setStepHook(std::function<void(const char*)> hook)
{
    stepHook() = std::move(hook);
}

void ChosenFile::step(const char* name)
{
    if (stepHook())
        stepHook()(name);
}

QFile& ChosenFile::file()
{
    return *out;
}

bool ChosenFile::fail(const QString& reason)
{
    why = reason;
    discard();
    return false;
}

// What the name leads to now, looked at through a path-only descriptor:
// nothing is opened for reading or writing (no wait on a pipe, no lock of
// the shop dropped), and what is checked is the file the descriptor holds.
bool ChosenFile::check()
{
    const int fd = ::openat(folder, base.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        // Nothing there, or a link to nothing: the new file takes the name.
        if (errno == ENOENT)
            return true;
        return fail(qt_error_string(errno));
    }
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        why = qt_error_string(errno);
    else if (!S_ISREG(st.st_mode) || ShopFiles::isShopFile(st.st_dev, st.st_ino)) {
        refusedName = true;
        why = S_ISREG(st.st_mode) ? shopRefusal() : refusal(st.st_mode);
        ok = false;
    } else if (::access(heldFile(fd).constData(), W_OK) != 0) {
        // A file its owner keeps from being written stays as it is.
        why = qt_error_string(errno);
        ok = false;
    } else {
        kept = st.st_mode & 0777;
    }
    ::close(fd);
    return ok || fail(why);
}

bool ChosenFile::open()
{
    const QFileInfo info(path);
    base = QFile::encodeName(info.fileName());
    if (path.isEmpty() || base.isEmpty()) {
        refusedName = !path.isEmpty();
        return fail(refusedName ? refusal(S_IFDIR) : QString());
    }
    folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                    O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail(qt_error_string(errno));
    if (!check())
        return false;
    removeLeftovers();

    // A name of its own beside the chosen one, made here and now: never an
    // existing file, never through a link.
    const mode_t made = mode == OwnerOnly ? S_IRUSR | S_IWUSR : 0666;
    const QByteArray head = partHead(base);
    int fd = -1;
    int error = EEXIST;
    for (int attempt = 0; fd < 0 && error == EEXIST && attempt < 100; ++attempt) {
        temporary = partName(head, QRandomGenerator::global()->generate());
        fd = ::openat(folder, temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made);
        if (fd < 0) {
            error = errno;
            continue;
        }
        step("part made");
        error = claim(fd);
        if (error != 0) {
            // A reason of the system's, not another write's removal: the
            // file is this write's to take away.
            if (error != EEXIST)
                (void)::unlinkat(folder, temporary.constData(), 0);
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        temporary.clear();
        return fail(qt_error_string(error));
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ShopFiles::isShopFile(st.st_dev, st.st_ino)) {
        ::close(fd);
        refusedName = true;
        return fail(shopRefusal());
    }
    // The owner's mode is set whatever the process's mask, and a file that
    // is replaced passes on its own; a file system that keeps no modes keeps
    // its own.
    if (mode == OwnerOnly)
        (void)::fchmod(fd, S_IRUSR | S_IWUSR);
    else if (kept)
        (void)::fchmod(fd, *kept);
    if (!out->open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        ::close(fd);
        return fail(out->errorString());
    }
    return true;
}

// Whether the file just made under the new file's name is this write's:
// locked here, and still under that name. Until it is locked, another
// write's removal of leftovers takes it for one: while that holds its lock
// the lock fails here, once it let go the name leads elsewhere or nowhere.
// Either way the name was taken meanwhile (EEXIST), and the file goes with
// that removal. Else 0, the lock kept in held; or the system's reason.
int ChosenFile::claim(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EEXIST : errno;
    struct stat mine = {};
    struct stat named = {};
    if (::fstat(fd, &mine) != 0)
        return errno;
    if (::fstatat(folder, temporary.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != mine.st_dev || named.st_ino != mine.st_ino)
        return EEXIST;
    // The lock is the open file's, which this copy keeps once the file closes.
    held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return held < 0 ? errno : 0;
}

// Files of the new file's pattern for this very name, beside it, that are
// regular, this user's and not locked: what a write that never ended left.
// Nothing is removed through a link or outside the folder, and a file is
// looked at through a descriptor of its own before its name goes.
void ChosenFile::removeLeftovers()
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    const QByteArray head = partHead(base);
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (isPartName(name, head))
            names << name;
    }
    ::closedir(dir);

    for (const QByteArray& name : names) {
        const int fd = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st = {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            !ShopFiles::isShopFile(st.st_dev, st.st_ino)) {
            const int file = ::open(heldFile(fd).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            struct stat named = {};
            const bool locked = file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) == 0;
            if (locked)
                step("leftover locked");
            if (locked && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                named.st_dev == st.st_dev && named.st_ino == st.st_ino)
                (void)::unlinkat(folder, name.constData(), 0);
            if (file >= 0)
                ::close(file);
        }
        ::close(fd);
    }
}

bool ChosenFile::commit()
{
    if (!out->isOpen() || temporary.isEmpty())
        return fail(why);
    if (!out->drain())
        return fail(out->reason());
    if (::fsync(out->handle()) != 0)
        return fail(qt_error_string(errno));
    out->close();
    if (!out->reason().isEmpty())
        return fail(out->reason());
    // The name may have been made to lead elsewhere while the file was
    // written.
    if (!check())
        return false;
    if (::renameat(folder, temporary.constData(), folder, base.constData()) != 0)
        return fail(qt_error_string(errno));
    temporary.clear();
    discard();
    return true;
}

void ChosenFile::discard()
{
    out->drop();
    if (out->isOpen())
        out->close();
    if (!temporary.isEmpty() && folder >= 0)
        (void)::unlinkat(folder, temporary.constData(), 0);
    temporary.clear();
    if (held >= 0)
        ::close(held);
    held = -1;
}
