#include "WidgetPrompt.h"

#include "MainWidget.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The services ask without a parent: their boxes sit on the window the user
// works in, else on the till window.
QWidget* owner(QWidget* parent)
{
    if (parent)
        return parent;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return mainWidget();
}

} // namespace

int WidgetPrompt::message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                          const QStringList& buttons, int defaultButton, int escapeButton)
{
    QMessageBox box(owner(parent));
    switch (icon) {
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Question:
        box.setIcon(QMessageBox::Question);
        break;
    case NoIcon:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    box.setWindowTitle(caption);
    box.setText(text);
    QList<QPushButton*> pushed;
    for (const QString& b : buttons)
        pushed << box.addButton(b, QMessageBox::ActionRole);
    if (defaultButton >= 0 && defaultButton < pushed.size())
        box.setDefaultButton(pushed[defaultButton]);
    if (escapeButton >= 0 && escapeButton < pushed.size())
        box.setEscapeButton(pushed[escapeButton]);
    box.exec();
    const int index = pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return index < 0 ? escapeButton : index;
}

int WidgetPrompt::exec(QDialog& dialog)
{
    return dialog.exec();
}

QString WidgetPrompt::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    return QFileDialog::getOpenFileName(owner(parent), caption, dir, filter);
}

QString WidgetPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    return QFileDialog::getSaveFileName(owner(parent), caption, dir, filter);
}

QString WidgetPrompt::text(QWidget* parent, const QString& caption, const QString& label,
                           const QString& value, bool* ok)
{
    return QInputDialog::getText(owner(parent), caption, label, QLineEdit::Normal, value, ok);
}

QString WidgetPrompt::secret(QWidget* parent, const QString& caption, const QString& label,
                             bool* ok)
{
    return QInputDialog::getText(owner(parent), caption, label, QLineEdit::Password, QString(), ok);
}

QString WidgetPrompt::item(QWidget* parent, const QString& caption, const QString& label,
                           const QStringList& items, int current, bool* ok)
{
    return QInputDialog::getItem(owner(parent), caption, label, items, current, false, ok);
}

void WidgetPrompt::beep()
{
    QApplication::beep();
}
