#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The files of the shop's SQLite database: the file of every open SQLite
// connection and the ones SQLite keeps beside it ("-wal", "-shm",
// "-journal"). The till must never open one of them itself: closing any
// descriptor of a file drops every POSIX lock the process holds on it, and
// SQLite's locks are those.
namespace ShopFiles {

// path is one of those files, told by what it is (device and inode, links
// resolved), not by its name.
bool isShopFile(const QString& path);

// The contents of a file chosen as a picture; nothing, without opening it,
// when it is one of the shop's files, or when it cannot be read.
std::optional<QByteArray> readPicture(const QString& path);

} // namespace ShopFiles
