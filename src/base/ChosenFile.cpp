#include "ChosenFile.h"

#include "ShopFiles.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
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

} // namespace

ChosenFile::ChosenFile(const QString& path, Mode mode) : path(path), mode(mode) {}

ChosenFile::~ChosenFile()
{
    discard();
    if (folder >= 0)
        ::close(folder);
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
    } else if (::access(("/proc/self/fd/" + QByteArray::number(fd)).constData(), W_OK) != 0) {
        // A file its owner keeps from being written stays as it is.
        why = qt_error_string(errno);
        ok = false;
    } else {
        kept = st.st_mode & 07777;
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

    // A name of its own beside the chosen one, made here and now: never an
    // existing file, never through a link.
    const mode_t made = mode == OwnerOnly ? S_IRUSR | S_IWUSR : 0666;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = '.' + base.left(200) + '-' +
                    QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        fd = ::openat(folder, temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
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
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(out.errorString());
    }
    return true;
}

bool ChosenFile::commit()
{
    if (!out.isOpen() || temporary.isEmpty())
        return fail(why);
    if (!out.flush() || out.error() != QFileDevice::NoError)
        return fail(out.errorString());
    if (::fsync(out.handle()) != 0)
        return fail(qt_error_string(errno));
    out.close();
    if (out.error() != QFileDevice::NoError)
        return fail(out.errorString());
    // The name may have been made to lead elsewhere while the file was
    // written.
    if (!check())
        return false;
    if (::renameat(folder, temporary.constData(), folder, base.constData()) != 0)
        return fail(qt_error_string(errno));
    temporary.clear();
    return true;
}

void ChosenFile::discard()
{
    if (out.isOpen())
        out.close();
    if (!temporary.isEmpty() && folder >= 0)
        (void)::unlinkat(folder, temporary.constData(), 0);
    temporary.clear();
}
