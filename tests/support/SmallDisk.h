#pragma once

#include <QByteArray>
#include <QString>

// A file system of 64 KiB in a folder of the test's: a disk that fills. It
// is mounted in a mount namespace of the calling thread's own, so nothing
// outside the test sees it, and goes when the object does. Mounting needs
// root: mounted() says whether it is there.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& folder);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return isMounted; }
    // Fills the disk with a file of its own but for `room` bytes (whole
    // pages).
    bool fillBut(qint64 room);

private:
    QByteArray where;
    bool isMounted = false;
};
