#include "Sales.h"

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

// Into or out of the return of deposits, after the box changed: touch key 5
// shows the mode, and the item in the editor is priced for it.
void Sales::depositToggle()
{
    const QString picture = depositCheckBox->isChecked() ? QStringLiteral("deposit_ret.png")
                                                         : QStringLiteral("deposit.png");
    toolButton22->setIcon(QIcon(QPixmap(installDir + QStringLiteral("/share/Corvane/") + picture)));
    depositLabel->setText(Deposit);
    if (validated) {
        validated = false;
        itemReturnPressed();
    }
    vendItemChanged(QStringLiteral("0"));
}
