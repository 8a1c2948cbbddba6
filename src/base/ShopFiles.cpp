#include "ShopFiles.h"

#include "Db.h"

#include <QFile>
#include <QSqlDatabase>
#include <QStringList>

#include <sys/stat.h>

namespace {

// What a path names, its links followed; nothing when it names nothing.
std::optional<std::pair<dev_t, ino_t>> identity(const QString& path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

} // namespace

bool ShopFiles::isShopFile(const QString& path)
{
    const auto chosen = identity(path);
    if (!chosen)
        return false;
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

std::optional<QByteArray> ShopFiles::readPicture(const QString& path)
{
    if (path.isEmpty() || isShopFile(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
