/*
 * Keeps named pictures in one process-wide hash that rich text also searches, taking an image's
 * URL text as the name.
 */
#include "DocPictures.h"

#include "ShopFiles.h"

#include <QHash>
#include <QTextDocument>
#include <QUrl>

namespace {

QHash<QString, QImage>& pictures()
{
    static QHash<QString, QImage> known;
    return known;
}

} // namespace

namespace DocPictures {

void set(const QString& name, const QImage& picture)
{
    // The initialiser of this static runs once, so the first set() installs the provider and later
    // calls only insert.
    static const bool installed = [] {
        QTextDocument::setDefaultResourceProvider([](const QUrl& url) -> QVariant {
            const auto found = pictures().constFind(url.toString());
            if (found == pictures().constEnd())
                return {};
            return *found;
        });
        return true;
    }();
    Q_UNUSED(installed);
    pictures().insert(name, picture);
}

QImage get(const QString& name)
{
    return pictures().value(name);
}

QImage read(const QString& path)
{
    const std::optional<QByteArray> bytes = ShopFiles::readPicture(path);
    // A path without bytes and bytes in no known image format both end as a null image.
    return bytes ? QImage::fromData(*bytes) : QImage();
}

} // namespace DocPictures
