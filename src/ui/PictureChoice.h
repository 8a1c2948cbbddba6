#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QWidget;

// A picture file the user chose (a touch button's, the print logo, a bank
// note): read by its contents, or refused when it is one of the shop's
// database files, which the till never opens.
namespace PictureChoice {

// The picture, a null image when the file holds none; nothing when the file
// was refused, after telling the user why.
std::optional<QImage> read(QWidget* parent, const QString& path);

} // namespace PictureChoice
