#include "Sales.h"

#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "Users.h"
#include "Utility.h"
#include "prefs/Prefs.h"

#include <QPushButton>
#include <QSqlQuery>

// The preferences, for a user who holds the right when the command runs;
// however the dialog ended, the till takes up the stored settings again.
void Sales::preferences()
{
    const QString who = utils->getLogin();
    if (who != Users::admin &&
        Db::scalar(QStringLiteral("SELECT Preferences FROM Personel WHERE Name=?"), {who})
                .toString() != QLatin1String("Y"))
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
