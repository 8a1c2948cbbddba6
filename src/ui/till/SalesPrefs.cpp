#include "Sales.h"

#include "Globals.h"
#include "Prompt.h"
#include "Users.h"
#include "Utility.h"
#include "prefs/Prefs.h"

#include <QPushButton>

// The preferences, for a user who holds the right when the command runs;
// however the dialog ended, the till takes up the stored settings again.
void Sales::preferences()
{
    if (utils->getLogin() != Users::admin && !utils->hasRight(QStringLiteral("Preferences")))
        return;
    {
        Prefs dialog(this);
        Prompt::run(dialog);
    }
    utils->initClass(true);
    pushButton23->setVisible(utils->hasCashDraw());
    checkPriceTiers();
    i18nInit();
}
