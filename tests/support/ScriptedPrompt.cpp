/*
 * Answers the program's prompts from a queue filled by the test. Each kind of prompt describes
 * itself as a Shown and goes through take(), which logs it and hands out the first queued answer
 * if its kind fits. Otherwise the test fails and the caller gets the cancelling result: the escape
 * button, a rejected dialog or an empty string. Dialogs take a detour through an installed runner,
 * which reads their title and class and comes back to runDialog().
 */
#include "ScriptedPrompt.h"

#include "Busy.h"
#include "Transaction.h"

#include <QGuiApplication>
#include <QTest>

namespace {
// The till's own wait, the override cursor: a test sees whether a step left
// it behind.
class WaitCursor : public Busy
{
public:
    // Override cursors stack, so each show() needs its own hide() before the normal cursor is
    // back.
    void show() override { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    void hide() override { QGuiApplication::restoreOverrideCursor(); }
} cursor;

// A dialog's answer when no handler took it (QDialog::Rejected).
constexpr int rejected = 0;

const char* kindName(ScriptedPrompt::Kind k)
{
    switch (k) {
    case ScriptedPrompt::Message:
        return "message box";
    case ScriptedPrompt::Dialog:
        return "dialog";
    case ScriptedPrompt::OpenFile:
        return "open-file choice";
    case ScriptedPrompt::SaveFile:
        return "save-file choice";
    case ScriptedPrompt::Text:
        return "text entry";
    case ScriptedPrompt::Item:
        return "list choice";
    }
    return "prompt";
}
} // namespace

ScriptedPrompt::ScriptedPrompt()
{
    Prompt::install(this);
    Busy::install(&cursor);
}

ScriptedPrompt::~ScriptedPrompt()
{
    // A prompt installed after this one stays in place, along with the wait cursor.
    if (Prompt::current() == this) {
        Prompt::install(nullptr);
        Busy::install(nullptr);
    }
}

void ScriptedPrompt::answerMessage(int button)
{
    answers.append({Message, button, {}, {}, true});
}

void ScriptedPrompt::answerMessage(std::function<int()> decide)
{
    answers.append({Message, 0, {}, {}, true, std::move(decide)});
}

void ScriptedPrompt::answerDialog(DialogHandler handler)
{
    answers.append({Dialog, 0, std::move(handler), {}, true});
}

void ScriptedPrompt::answerFile(const QString& path)
{
    // File choices return the value alone and do not look at ok; the empty path itself is what
    // reads as cancel.
    answers.append({OpenFile, 0, {}, path, !path.isEmpty()});
}

void ScriptedPrompt::answerText(const QString& value, bool ok)
{
    answers.append({Text, 0, {}, value, ok});
}

void ScriptedPrompt::clear()
{
    answers.clear();
    log.clear();
    surprises = 0;
}

// Takes the first answer only, and only when its kind fits. On a mismatch it stays queued for a
// later prompt, *answer is left as it was and false is returned. The order of the queue is
// therefore part of what a test checks.
bool ScriptedPrompt::take(Kind kind, const Shown& what, Answer* answer)
{
    // Logged before anything can fail, so shown() lists unexpected prompts too.
    log.append(what);
    // Its modal loop would run the till's timer inside the transaction and
    // hold what the transaction locked while it is up.
    if (Db::transactionOpen())
        QTest::qFail(qPrintable(QStringLiteral("A %1 \"%2\" shown while a transaction is open")
                                    .arg(QLatin1String(kindName(kind)), what.caption)),
                     __FILE__, __LINE__);
    // An answerFile() entry is queued as OpenFile and also serves saveFileName(); an answerText()
    // entry is queued as Text and also serves item(). A message or a dialog needs an answer of its
    // own kind.
    auto compatible = [kind](Kind queued) {
        if (queued == kind)
            return true;
        // One queue of answers serves every file choice and every line or list choice.
        const bool file = kind == OpenFile || kind == SaveFile;
        const bool line = kind == Text || kind == Item;
        return (file && queued == OpenFile) || (line && queued == Text);
    };
    if (!answers.isEmpty() && compatible(answers.first().kind)) {
        *answer = answers.takeFirst();
        return true;
    }
    ++surprises;
    const QString why = QStringLiteral("Unexpected %1 \"%2\": %3")
                            .arg(QLatin1String(kindName(kind)), what.caption, what.text);
    // Records the failure but does not leave the test function: the program under test goes on
    // with the cancelling answer.
    QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    return false;
}

int ScriptedPrompt::message(QWidget*, Icon icon, const QString& caption, const QString& text,
                            const QStringList& buttons, int defaultButton, int escapeButton)
{
    Answer a;
    Shown shown{Message, icon, caption, text, buttons, {}};
    shown.defaultButton = defaultButton;
    if (!take(Message, shown, &a))
        return escapeButton;
    // A decide function runs only now, after the box was logged, so it can already read the box
    // through lastText() or shown().
    return a.decide ? a.decide() : a.button;
}

// Taken as a message (a prompt derived from this one sees it there), then
// marked as markup.
int ScriptedPrompt::richMessage(QWidget* parent, Icon icon, const QString& caption,
                                const Rich& text, const QStringList& buttons, int defaultButton,
                                int escapeButton)
{
    const int answer =
        message(parent, icon, caption, text.markup, buttons, defaultButton, escapeButton);
    log.last().rich = true;
    return answer;
}

namespace {
// Initialised with a constant, hence set before any dynamic initialiser runs. A runner installed
// by another file's static initialiser is therefore not overwritten, whatever order the files
// start in.
ScriptedPrompt::DialogRunner dialogRunner = nullptr;
}

void ScriptedPrompt::setDialogRunner(DialogRunner runner)
{
    dialogRunner = runner;
}

int ScriptedPrompt::exec(QDialog& dialog)
{
    // Without a runner the dialog is logged with an empty title and class, and setting its result
    // is left undone here.
    return dialogRunner ? dialogRunner(*this, dialog) : runDialog(dialog, QString(), QString());
}

int ScriptedPrompt::runDialog(QDialog& dialog, const QString& title, const QString& className)
{
    Answer a;
    Shown s{Dialog, NoIcon, title, {}, {}, className};
    if (!take(Dialog, s, &a))
        return rejected;
    // The handler works on the dialog directly, and its return value becomes the result; an empty
    // handler counts as rejected.
    return a.handler ? a.handler(dialog) : rejected;
}

QString ScriptedPrompt::openFileName(QWidget*, const QString& caption, const QString& dir,
                                     const QString&)
{
    Answer a;
    if (!take(OpenFile, {OpenFile, NoIcon, caption, dir, {}, {}}, &a))
        return {};
    return a.value;
}

QString ScriptedPrompt::saveFileName(QWidget*, const QString& caption, const QString& dir,
                                     const QString& filter)
{
    Answer a;
    if (!take(SaveFile, {SaveFile, NoIcon, caption, dir, {filter}, {}}, &a))
        return {};
    return a.value;
}

QString ScriptedPrompt::text(QWidget*, const QString& caption, const QString& label, const QString&,
                             bool* ok)
{
    Answer a;
    const bool got = take(Text, {Text, NoIcon, caption, label, {}, {}}, &a);
    // True only when an answer was taken and it was not queued as a cancel; an unexpected prompt
    // thus reads as cancelled.
    if (ok)
        *ok = got && a.ok;
    return got ? a.value : QString();
}

QString ScriptedPrompt::secret(QWidget*, const QString& caption, const QString& label, bool* ok)
{
    Answer a;
    Shown what{Text, NoIcon, caption, label, {}, {}};
    // Takes its answer from the same queue as text(); only this mark in the log tells the two
    // apart.
    what.hidden = true;
    const bool got = take(Text, what, &a);
    if (ok)
        *ok = got && a.ok;
    return got ? a.value : QString();
}

QString ScriptedPrompt::item(QWidget*, const QString& caption, const QString& label,
                             const QStringList& items, int, bool* ok)
{
    Answer a;
    const bool got = take(Item, {Item, NoIcon, caption, label, items, {}}, &a);
    if (ok)
        *ok = got && a.ok;
    // The queued value is returned as it is, without a check that items contains it.
    return got ? a.value : QString();
}
