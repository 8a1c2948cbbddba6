#pragma once

#include "Prompt.h"

// The prompt of the running program: real message boxes and dialogs. A
// text is shown as it stands, as rich text only when given as Rich.
class WidgetPrompt : public Prompt
{
public:
    int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                const QStringList& buttons, int defaultButton, int escapeButton) override;
    int richMessage(QWidget* parent, Icon icon, const QString& caption, const Rich& text,
                    const QStringList& buttons, int defaultButton, int escapeButton) override;
    int exec(QDialog& dialog) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString text(QWidget* parent, const QString& caption, const QString& label,
                 const QString& value, bool* ok) override;
    QString secret(QWidget* parent, const QString& caption, const QString& label,
                   bool* ok) override;
    QString item(QWidget* parent, const QString& caption, const QString& label,
                 const QStringList& items, int current, bool* ok) override;
    void beep() override;
};
