/*
 * Mounts a tiny tmpfs over a folder and fills it to a chosen remainder, so that a test meets a
 * really full disk.
 */
#include "SmallDisk.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The calling thread's own mount namespace, whose mounts reach nobody else.
bool ownNamespace()
{
    // Made private recursively, since mounts in a new namespace may otherwise still propagate to
    // the old one.
    static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

} // namespace

SmallDisk::SmallDisk(const QString& folder) : where(QFile::encodeName(folder))
{
    isMounted = ownNamespace() &&
                ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
}

SmallDisk::~SmallDisk()
{
    // Detached at once even if files on it are still open.
    if (isMounted)
        (void)::umount2(where.constData(), MNT_DETACH);
}

bool SmallDisk::fillBut(qint64 room)
{
    const int fd = ::open((where + "/.filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    qint64 size = 0;
    ssize_t n = 0;
    while ((n = ::write(fd, block.constData(), size_t(block.size()))) > 0)
        size += n;
    // Only a disk that is really full counts, not another write error, and room must not exceed
    // what was written.
    const bool full = n < 0 && errno == ENOSPC && size >= room;
    // With 65536 bytes written and a room of 8192, the file shrinks to 57344 and two pages of 4096
    // come free.
    const bool freed = full && ::ftruncate(fd, size - room) == 0;
    ::close(fd);
    return freed;
}
