#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

class QSqlDatabase;

// The files of the shop's SQLite database: the file of every open SQLite
// connection and the ones SQLite keeps beside it ("-wal", "-shm",
// "-journal"). The till must never open one of them itself: closing any
// descriptor of a file drops every POSIX lock the process holds on it, and
// SQLite's locks are those.
namespace ShopFiles {

// Notes the file an SQLite connection has just opened, told by what it is
// (device and inode): from then on, as long as the connection is there, it
// and the files beside it are the shop's, on every thread.
void opened(const QSqlDatabase& db);

// path is one of those files, told by what it is (device and inode, links
// resolved), not by its name.
bool isShopFile(const QString& path);
// The file of that device and inode is one of them.
bool isShopFile(dev_t device, ino_t inode);

// The largest picture file read: far above any logo, bank note or button
// picture (a photograph from a camera is a few megabytes), far below what
// would strain a till's memory.
inline constexpr qint64 pictureLimit = 16 * 1024 * 1024;

// The contents of a regular file chosen as a picture, read from the file the
// name led to when checked; nothing, without opening its contents, when it
// is one of the shop's files, is no regular file or is larger than the
// limit, and nothing when it cannot be read.
std::optional<QByteArray> readPicture(const QString& path);

} // namespace ShopFiles
