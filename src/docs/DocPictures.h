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

} // namespace DocPictures
