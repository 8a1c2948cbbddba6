/*
 * Free functions give keys, titles and entry fields one common look, so that the keypad dialogs
 * differ only in layout and behaviour. They keep no state: each one changes the widget it is
 * handed, starting from that widget's or its parent's current font or palette.
 */
#include "KeypadForm.h"

#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace KeypadForm {

namespace {
QFont bigBold(const QWidget* dialog, int points)
{
    // A copy of the dialog's font, so family and other traits carry over while size and weight are
    // replaced.
    QFont f = dialog->font();
    f.setPointSize(points);
    f.setBold(true);
    return f;
}
} // namespace

QPushButton* key(QWidget* dialog, const char* name, bool autoDefault)
{
    auto* b = new QPushButton(dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(56);
    b->setFont(bigBold(dialog, 22));
    // Push buttons inside a dialog are auto-default unless told otherwise, so the false case has
    // to be set as well; otherwise Enter could press a digit key.
    b->setAutoDefault(autoDefault);
    return b;
}

void styleTitle(QLabel* title)
{
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, QColor(8, 0, 167));
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255));
    title->setPalette(pal);
    // A label does not paint its background by itself; without this the Window colour would not
    // show.
    title->setAutoFillBackground(true);
    QFont f = title->font();
    f.setPointSize(14);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
}

void styleField(QLineEdit* field)
{
    // The font comes from the parent, so the field must have been given one before this call.
    field->setFont(bigBold(field->parentWidget(), 22));
}

void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    // Buttons draw their text with ButtonText and labels with WindowText; setting both makes this
    // work for either.
    pal.setColor(QPalette::ButtonText, colour);
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

// The position in the array is the digit: digits[0] must be the zero key. No entry may be null.
void labelDigits(QPushButton* const (&digits)[10], const std::function<QString(const char*)>& tr)
{
    static const char* const texts[] = {QT_TRANSLATE_NOOP("NumEntry", "0"), QT_TRANSLATE_NOOP("NumEntry", "1"),
                                        QT_TRANSLATE_NOOP("NumEntry", "2"), QT_TRANSLATE_NOOP("NumEntry", "3"),
                                        QT_TRANSLATE_NOOP("NumEntry", "4"), QT_TRANSLATE_NOOP("NumEntry", "5"),
                                        QT_TRANSLATE_NOOP("NumEntry", "6"), QT_TRANSLATE_NOOP("NumEntry", "7"),
                                        QT_TRANSLATE_NOOP("NumEntry", "8"), QT_TRANSLATE_NOOP("NumEntry", "9")};
    for (int d = 0; d < 10; ++d) {
        const QString text = tr(texts[d]);
        digits[d]->setText(text);
        // setText() resets a button's shortcut, so the shortcut has to be set after it.
        digits[d]->setShortcut(QKeySequence(text));
    }
}

} // namespace KeypadForm
