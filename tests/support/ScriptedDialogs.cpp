#include "ScriptedPrompt.h"

#include <QDialog>

// Scripted dialogs as the till's tests see them: their title, their class
// and the result the script gave.
namespace {

int runDialog(ScriptedPrompt& prompt, QDialog& dialog)
{
    const int result = prompt.runDialog(dialog, dialog.windowTitle(),
                                        QString::fromLatin1(dialog.metaObject()->className()));
    dialog.setResult(result);
    return result;
}

const bool installed = [] {
    ScriptedPrompt::setDialogRunner(runDialog);
    return true;
}();

} // namespace
