/*
 * Puts a check for the shop's database files in front of the picture reader.
 */
#include "PictureChoice.h"

#include "DocPictures.h"
#include "Prompt.h"
#include "ShopFiles.h"

#include <QCoreApplication>
#include <QDir>

std::optional<QImage> PictureChoice::read(QWidget* parent, const QString& path)
{
    // The check stays ahead of the read: closing any descriptor of the SQLite file would drop the
    // locks this process holds on it.
    if (ShopFiles::isShopFile(path)) {
        Prompt::warning(parent, QStringLiteral("Corvane"),
                        QCoreApplication::translate(
                            "PictureChoice",
                            "%1 is a file of the shop's database, not a picture. It was not "
                            "opened and nothing was changed. Choose a picture file.")
                            .arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    return DocPictures::read(path);
}
