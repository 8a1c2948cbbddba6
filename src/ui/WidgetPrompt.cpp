#include "WidgetPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

int WidgetPrompt::message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                          const QStringList& buttons, int defaultButton, int escapeButton)
{
    QMessageBox box(parent);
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
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString WidgetPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString WidgetPrompt::text(QWidget* parent, const QString& caption, const QString& label,
                           const QString& value, bool* ok)
{
    return QInputDialog::getText(parent, caption, label, QLineEdit::Normal, value, ok);
}

QString WidgetPrompt::secret(QWidget* parent, const QString& caption, const QString& label,
                             bool* ok)
{
    return QInputDialog::getText(parent, caption, label, QLineEdit::Password, QString(), ok);
}

QString WidgetPrompt::item(QWidget* parent, const QString& caption, const QString& label,
                           const QStringList& items, int current, bool* ok)
{
    return QInputDialog::getItem(parent, caption, label, items, current, false, ok);
}

void WidgetPrompt::beep()
{
    QApplication::beep();
}
