/*
 * Starts the program: environment first, then the application object, then the handlers.
 */
#include "Env.h"
#include "Prompt.h"
#include "Startup.h"
#include "TillForms.h"
#include "BusyCursor.h"
#include "WidgetPrompt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Env::pinTimeZone();
    Env::keepFreedMemory();
    QApplication app(argc, argv);
    // Installed by address, so it must outlive runCorvane().
    WidgetPrompt prompt;
    Prompt::install(&prompt);
    BusyCursor busy;
    Busy::install(&busy);
    TillForms::install();
    return runCorvane(app);
}
