#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Every message box, question, file choice and modal dialog of the program
// passes through the installed prompt, so that tests can answer them.
// The services, which know no window, give no parent: the prompt then
// chooses the window the user works in.
class Prompt
{
public:
    enum Icon { NoIcon, Information, Warning, Critical, Question };

    // A message written as markup on purpose, shown as rich text. Every
    // stored or typed value it quotes goes in escaped (toHtmlEscaped()).
    struct Rich
    {
        QString markup;
    };

    virtual ~Prompt() = default;

    // A message box with the given buttons; returns the index of the button
    // pressed, escapeButton when it was closed otherwise. The text is shown
    // as it stands, never as markup.
    virtual int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                        const QStringList& buttons, int defaultButton, int escapeButton) = 0;
    // The same with a text of markup. Unless a prompt says otherwise, it is
    // given to message() as it stands.
    virtual int richMessage(QWidget* parent, Icon icon, const QString& caption, const Rich& text,
                            const QStringList& buttons, int defaultButton, int escapeButton);
    // Runs a dialog modally; returns its result code.
    virtual int exec(QDialog& dialog) = 0;
    // File choices; an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // A line of text; ok is false when cancelled. Labels are shown as they
    // stand.
    virtual QString text(QWidget* parent, const QString& caption, const QString& label,
                         const QString& value, bool* ok) = 0;
    // A line of text typed with hidden echo; ok is false when cancelled.
    // Unless a prompt says otherwise, it is asked as a plain line of text.
    virtual QString secret(QWidget* parent, const QString& caption, const QString& label, bool* ok);
    // One item of a list; ok is false when cancelled.
    virtual QString item(QWidget* parent, const QString& caption, const QString& label,
                         const QStringList& items, int current, bool* ok) = 0;

    // The prompt in force; the program installs the widget prompt at start.
    // The bell, for a refused or failed step; nothing unless the prompt rings.
    virtual void beep() {}

    static Prompt* current();
    // Installs a prompt (not owned); nullptr restores the refusing default.
    static void install(Prompt* prompt);

    // Shorthands. information/warning/critical show one "OK" button.
    static void information(QWidget* parent, const QString& caption, const QString& text);
    static void information(QWidget* parent, const QString& caption, const Rich& text);
    static void warning(QWidget* parent, const QString& caption, const QString& text);
    static void warning(QWidget* parent, const QString& caption, const Rich& text);
    static void critical(QWidget* parent, const QString& caption, const QString& text);
    // A question with "&Yes" and "&No" (translated); returns 0 for Yes,
    // 1 for No. No is the default and the escape unless told otherwise.
    static int question(QWidget* parent, const QString& caption, const QString& text,
                        int defaultButton = 1, int escapeButton = 1);
    static int question(QWidget* parent, const QString& caption, const Rich& text,
                        int defaultButton = 1, int escapeButton = 1);
    static bool confirmed(QWidget* parent, const QString& caption, const QString& text,
                          int defaultButton = 1);
    static int run(QDialog& dialog);
};
