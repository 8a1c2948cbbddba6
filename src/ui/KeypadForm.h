#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Building blocks shared by the touch keypads.
namespace KeypadForm {

// A key of the pad: 56 pixels high at least, the dialog font at 22 points, bold.
QPushButton* key(QWidget* dialog, const char* name, bool autoDefault);
// The mode title: white on dark blue, 14 points, centred.
void styleTitle(QLabel* title);
// The entry field: the dialog font at 22 points, bold.
void styleField(QLineEdit* field);
void setTextColour(QWidget* w, const QColor& colour);
// Puts the digits "0" to "9" on the keys, each also as its keyboard accelerator,
// through the dialog's translation.
void labelDigits(QPushButton* const (&digits)[10], const std::function<QString(const char*)>& tr);

} // namespace KeypadForm
