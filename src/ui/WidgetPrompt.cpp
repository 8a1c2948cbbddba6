#include "WidgetPrompt.h"

#include "MainWidget.h"
#include "Transaction.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A box's modal loop runs the till's timer and holds whatever the
// transaction locked for as long as it is up: none shows inside one.
void noTransactionOpen()
{
    Q_ASSERT_X(!Db::transactionOpen(), "WidgetPrompt", "a dialog inside a transaction");
}

// The services ask without a parent: their boxes sit on the window the user
// works in, else on the till window.
QWidget* owner(QWidget* parent)
{
    noTransactionOpen();
    if (parent)
        return parent;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return mainWidget();
}

// Tells a file's type by its name and never opens it. A file dialog that
// read each file to tell its type would close a descriptor of the shop's
// SQLite file, and closing any descriptor of a file drops every lock this
// process holds on it: another program that then closes the file would
// take the till for gone and remove the write-ahead log under it.
class NameOnlyIcons : public QFileIconProvider
{
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        return QMimeDatabase()
            .mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension)
            .comment();
    }
};

QString chooseFile(QWidget* parent, const QString& caption, const QString& dir,
                   const QString& filter, QFileDialog::AcceptMode mode)
{
    static NameOnlyIcons icons;
    QFileDialog dialog(owner(parent), caption, dir, filter);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

int showMessage(QWidget* parent, Prompt::Icon icon, const QString& caption, const QString& text,
                Qt::TextFormat format, const QStringList& buttons, int defaultButton,
                int escapeButton)
{
    QMessageBox box(owner(parent));
    switch (icon) {
    case Prompt::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Prompt::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Prompt::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Prompt::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Prompt::NoIcon:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    box.setWindowTitle(caption);
    box.setTextFormat(format);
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

// An input dialog with its caption and label, the label shown as it stands:
// plain text, and an "&" kept (the label names its field's shortcut).
void prepare(QInputDialog& dialog, const QString& caption, const QString& label)
{
    dialog.setWindowTitle(caption);
    dialog.setLabelText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
    if (auto* shown = dialog.findChild<QLabel*>())
        shown->setTextFormat(Qt::PlainText);
}

QString answer(QInputDialog& dialog, bool* ok)
{
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

QString askText(QWidget* parent, const QString& caption, const QString& label,
                QLineEdit::EchoMode echo, const QString& value, bool* ok)
{
    QInputDialog dialog(owner(parent));
    prepare(dialog, caption, label);
    dialog.setTextEchoMode(echo);
    dialog.setTextValue(value);
    return answer(dialog, ok);
}

} // namespace

int WidgetPrompt::message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                          const QStringList& buttons, int defaultButton, int escapeButton)
{
    return showMessage(parent, icon, caption, text, Qt::PlainText, buttons, defaultButton,
                       escapeButton);
}

int WidgetPrompt::richMessage(QWidget* parent, Icon icon, const QString& caption, const Rich& text,
                              const QStringList& buttons, int defaultButton, int escapeButton)
{
    return showMessage(parent, icon, caption, text.markup, Qt::RichText, buttons, defaultButton,
                       escapeButton);
}

int WidgetPrompt::exec(QDialog& dialog)
{
    noTransactionOpen();
    return dialog.exec();
}

QString WidgetPrompt::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    return chooseFile(parent, caption, dir, filter, QFileDialog::AcceptOpen);
}

QString WidgetPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    return chooseFile(parent, caption, dir, filter, QFileDialog::AcceptSave);
}

QString WidgetPrompt::text(QWidget* parent, const QString& caption, const QString& label,
                           const QString& value, bool* ok)
{
    return askText(parent, caption, label, QLineEdit::Normal, value, ok);
}

QString WidgetPrompt::secret(QWidget* parent, const QString& caption, const QString& label,
                             bool* ok)
{
    return askText(parent, caption, label, QLineEdit::Password, QString(), ok);
}

QString WidgetPrompt::item(QWidget* parent, const QString& caption, const QString& label,
                           const QStringList& items, int current, bool* ok)
{
    QInputDialog dialog(owner(parent));
    prepare(dialog, caption, label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.value(current));
    return answer(dialog, ok);
}

void WidgetPrompt::beep()
{
    QApplication::beep();
}
