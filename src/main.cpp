#include "Env.h"
#include "Prompt.h"
#include "Startup.h"
#include "TillForms.h"
#include "WidgetPrompt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Env::pinTimeZone();
    QApplication app(argc, argv);
    WidgetPrompt prompt;
    Prompt::install(&prompt);
    TillForms::install();
    return runCorvane(app);
}
