#pragma once

#include "Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A prompt for tests: replays queued answers in order and records what was
// shown. A prompt that nobody queued an answer for fails the running test at
// once and is answered with its escape button, so no test can block on it.
// Installs itself, and the till's wait cursor, while it lives.
class ScriptedPrompt : public Prompt
{
public:
    enum Kind { Message, Dialog, OpenFile, SaveFile, Text, Item };

    struct Shown
    {
        Kind kind;
        Icon icon = NoIcon;
        QString caption;
        QString text;
        QStringList buttons;    // a file choice: its filter
        QString dialogClass;    // class name of a dialog run
        bool hidden = false;    // a line of text typed with hidden echo
        int defaultButton = -1; // a message's button that Enter presses
        bool rich = false;      // a message of markup
    };

    using DialogHandler = std::function<int(QDialog&)>;

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    // Queue the answer to the next message box: the index of the button.
    void answerMessage(int button = 0);
    // The same, the index given by `decide` as the box shows (the test may
    // change what the program will meet meanwhile).
    void answerMessage(std::function<int()> decide);
    // Queue the handling of the next modal dialog: the handler may fill the
    // dialog's fields and returns its result code.
    void answerDialog(DialogHandler handler);
    // Queue the answer to the next file choice, line of text or list choice
    // (an empty value or ok=false stands for cancel).
    void answerFile(const QString& path);
    void answerText(const QString& value, bool ok = true);

    // Everything shown so far, oldest first.
    const QList<Shown>& shown() const { return log; }
    QString lastText() const { return log.isEmpty() ? QString() : log.last().text; }
    QString lastCaption() const { return log.isEmpty() ? QString() : log.last().caption; }
    int pending() const { return int(answers.size()); }
    // Unexpected prompts so far.
    int unexpected() const { return surprises; }
    void clear();

    int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                const QStringList& buttons, int defaultButton, int escapeButton) override;
    int richMessage(QWidget* parent, Icon icon, const QString& caption, const Rich& text,
                    const QStringList& buttons, int defaultButton, int escapeButton) override;
    int exec(QDialog& dialog) override;
    // Reads the dialog's title and class and sets its result: the till part
    // of the support, which sees the widgets, installs it. Without it a
    // dialog is taken with neither.
    using DialogRunner = int (*)(ScriptedPrompt& prompt, QDialog& dialog);
    static void setDialogRunner(DialogRunner runner);
    // The next scripted answer for a dialog, for the runner.
    int runDialog(QDialog& dialog, const QString& title, const QString& className);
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

private:
    struct Answer
    {
        Kind kind;
        int button = 0;
        DialogHandler handler;
        QString value;
        bool ok = true;
        std::function<int()> decide = {};
    };

    bool take(Kind kind, const Shown& what, Answer* answer);

    QList<Answer> answers;
    QList<Shown> log;
    int surprises = 0;
};
