#pragma once

#include <QImage>
#include <QString>

// The application's picture source: rich text anywhere in the program (the
// preview, printed pages) resolves an `img` source by one of these names,
// such as "PrintLogo" and "SnapScanQR".
namespace DocPictures {

// Registers or replaces the picture known by name.
void set(const QString& name, const QImage& picture);
// The picture known by name; a null image when there is none.
QImage get(const QString& name);
// The picture in a file, its format told by the contents; a null image
// when it is not one, and, without opening it, for a file of the shop's
// database.
QImage read(const QString& path);

} // namespace DocPictures
