/*
 * Declares a dialog with one plain-text editor and Help, OK and Cancel buttons; setText() fills
 * the editor before the dialog runs and getText() reads it back.
 */
#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QTextEdit;

// The editor of an invoice's extra information. Callers take getText() only
// when exec() returned QDialog::Accepted.
class NoteEd : public QDialog
{
    Q_OBJECT

public:
    explicit NoteEd(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = {});
    ~NoteEd() override;

    // These widgets are children of the dialog, which deletes them; callers must not.
    QPushButton* buttonHelp;
    QPushButton* buttonOk;
    QPushButton* buttonCancel;
    QTextEdit* textEdit1;

public slots:
    virtual void setText(QString s);
    virtual QString getText();

protected:
    QGridLayout* NoteEdLayout;
    QHBoxLayout* Layout1;
    QSpacerItem* Horizontal_Spacing2;

protected slots:
    virtual void languageChange();
    virtual void showHelp();
};
