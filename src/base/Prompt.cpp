/*
 * Routes questions to the user through one installed object, so callers use static helpers and
 * need not know who answers. Each helper goes through current(), which falls back to a prompt that
 * refuses when none is installed. Answers are button indexes, counted from 0 in the order of the
 * list passed in, and the helpers and the refusing prompt both depend on that order.
 */
#include "Prompt.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Used when nothing was installed: a prompt must never block a process that
// cannot show it, so every prompt is refused and reported.
class RefusingPrompt : public Prompt
{
public:
    int message(QWidget*, Icon, const QString& caption, const QString& text, const QStringList&,
                int, int escapeButton) override
    {
        qWarning("Unanswered prompt \"%s\": %s", qPrintable(caption), qPrintable(text));
        // The answer is the one the caller named for escape, so a refused question reads as a
        // dismissed one.
        return escapeButton;
    }
    int exec(QDialog&) override
    {
        qWarning("Unanswered dialog");
        // 0 is QDialog::Rejected, the result of a cancelled dialog.
        return 0;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString text(QWidget*, const QString&, const QString&, const QString&, bool* ok) override
    {
        // Callers may pass no flag; with one, false tells a refusal from an empty entry.
        if (ok)
            *ok = false;
        return {};
    }
    QString item(QWidget*, const QString&, const QString&, const QStringList&, int,
                 bool* ok) override
    {
        if (ok)
            *ok = false;
        return {};
    }
};

RefusingPrompt refusing;
Prompt* installed = nullptr;

// Translated at each call, not kept in a static, so the text follows the translators installed by
// then.
QString ok()
{
    return QCoreApplication::translate("Prompt", "OK");
}

// Yes must stay first: confirmed() takes index 0 as consent and names index 1 as escape.
QStringList yesNo()
{
    return {QCoreApplication::translate("Prompt", "&Yes"),
            QCoreApplication::translate("Prompt", "&No")};
}

} // namespace

int Prompt::richMessage(QWidget* parent, Icon icon, const QString& caption, const Rich& text,
                        const QStringList& buttons, int defaultButton, int escapeButton)
{
    return message(parent, icon, caption, text.markup, buttons, defaultButton, escapeButton);
}

// Asks through text() with no starting value, so a refusal comes back the same way, as ok set to
// false.
QString Prompt::secret(QWidget* parent, const QString& caption, const QString& label, bool* ok)
{
    return text(parent, caption, label, QString(), ok);
}

Prompt* Prompt::current()
{
    return installed ? installed : &refusing;
}

// Only the pointer is kept and nothing here deletes it, so the object must live for as long as it
// is installed; nullptr brings back the refusing prompt.
void Prompt::install(Prompt* prompt)
{
    installed = prompt;
}

void Prompt::information(QWidget* parent, const QString& caption, const QString& text)
{
    // The single button is both the default and the escape, index 0.
    current()->message(parent, Information, caption, text, {ok()}, 0, 0);
}

void Prompt::information(QWidget* parent, const QString& caption, const Rich& text)
{
    current()->richMessage(parent, Information, caption, text, {ok()}, 0, 0);
}

void Prompt::warning(QWidget* parent, const QString& caption, const QString& text)
{
    current()->message(parent, Warning, caption, text, {ok()}, 0, 0);
}

void Prompt::warning(QWidget* parent, const QString& caption, const Rich& text)
{
    current()->richMessage(parent, Warning, caption, text, {ok()}, 0, 0);
}

void Prompt::critical(QWidget* parent, const QString& caption, const QString& text)
{
    current()->message(parent, Critical, caption, text, {ok()}, 0, 0);
}

int Prompt::question(QWidget* parent, const QString& caption, const QString& text,
                     int defaultButton, int escapeButton)
{
    return current()->message(parent, Question, caption, text, yesNo(), defaultButton,
                              escapeButton);
}

int Prompt::question(QWidget* parent, const QString& caption, const Rich& text, int defaultButton,
                     int escapeButton)
{
    return current()->richMessage(parent, Question, caption, text, yesNo(), defaultButton,
                                  escapeButton);
}

bool Prompt::confirmed(QWidget* parent, const QString& caption, const QString& text,
                       int defaultButton)
{
    // Escape is fixed to 1, so with nothing installed the answer is 1, not 0, and the action
    // counts as not confirmed.
    return question(parent, caption, text, defaultButton, 1) == 0;
}

int Prompt::run(QDialog& dialog)
{
    return current()->exec(dialog);
}
