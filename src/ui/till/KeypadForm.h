#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Building blocks shared by the touch keypads.
namespace KeypadForm {

// What both keypads have: the digit keys, OK, the title row (picture and
// title) and the field row (CLR and the entry field), with the object names
// of the form.
struct Parts
{
    QPushButton* digits[10]; // by digit: "pushButton10" is "0"
    QPushButton* ok;         // "pushButton11"
    QPushButton* clr;        // "pushButton12"
    QLabel* logo;            // "logoLable"
    QLabel* title;           // "textLabel1"
    QLineEdit* field;        // "lineEdit1"
    QHBoxLayout* titleRow;
    QHBoxLayout* fieldRow;
};

Parts build(QDialog* dialog);
// A key of the pad: 56 pixels high at least, the dialog font at 22 points, bold.
QPushButton* key(QWidget* dialog, const char* name, bool autoDefault);
// Digit N to the dialog's slot numN(), OK to accept(), CLR to the field's clear().
void connectKeys(const Parts& parts, QDialog* dialog);
// The fixed texts through the dialog's translation: the caption, each digit
// as text and accelerator, OK with Return, CLR without accelerator; the
// picture and title emptied.
void labelKeys(const Parts& parts, QDialog* dialog, const std::function<QString(const char*)>& tr);
void setTabOrder(std::initializer_list<QWidget*> order);

} // namespace KeypadForm
