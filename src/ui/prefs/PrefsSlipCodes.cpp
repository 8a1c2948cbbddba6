#include "Prefs.h"

#include "Config.h"
#include "Globals.h"
#include "PrefsChange.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Settings groups of the pages: [0] 40 columns, [1] 80 columns.
QString slipGroup(int width)
{
    return width == 0 ? QStringLiteral("/Slip40Codes/") : QStringLiteral("/SlipCodes/");
}

} // namespace

// Every code as stored, or its engine default; a Bit Image text the box
// does not list replaces its item, so that OK stores it unchanged.
void Prefs::loadSlipCodes()
{
    for (int width : {1, 0}) {
        for (int i = 0; i < 12; ++i)
            slipEdit[width][i]->setText(
                settings->readEntry(slipGroup(width) + QLatin1String(slipCodeKeys[i])));
        const QString bitImage = settings->readEntry(slipGroup(width) + QStringLiteral("BitImage"));
        QComboBox* box = bitImageBox[width];
        const int found = box->findText(bitImage);
        if (found >= 0)
            box->setCurrentIndex(found);
        else
            box->setItemText(box->currentIndex(), bitImage);
    }
}

// The bold and emphasis codes of both widths; a code never stored counts as
// changed.
void Prefs::compareSlipCodes()
{
    const int compared[] = {0, 1, 4, 5}; // BOLD, BOLDOFF, EMP, EMPOFF
    const QString actions[2][4] = {
        {tr("Changed slip40 printer Bold codes"), tr("Changed slip40 printer BoldOff codes"),
         tr("Changed slip40 printer Emp. codes"), tr("Changed slip40 printer Emp. Off codes")},
        {tr("Changed slip printer Bold codes"), tr("Changed slip printer BoldOff codes"),
         tr("Changed slip printer Emp. codes"), tr("Changed slip printer Emp. Off codes")}};
    for (int width : {1, 0}) {
        for (int n = 0; n < 4; ++n) {
            const int i = compared[n];
            const QString& action = actions[width][n];
            PrefsChange::logKey(slipGroup(width) + QLatin1String(slipCodeKeys[i]),
                                slipEdit[width][i]->text(), action);
        }
    }
}

void Prefs::writeSlipCodes()
{
    for (int width : {1, 0}) {
        for (int i = 0; i < 12; ++i)
            settings->writeEntry(slipGroup(width) + QLatin1String(slipCodeKeys[i]),
                                 slipEdit[width][i]->text());
        settings->writeEntry(slipGroup(width) + QStringLiteral("BitImage"),
                             bitImageBox[width]->currentText());
    }
}
