#include "Utility.h"

#include "Config.h"

// A drawer on a serial port of its own or shared with the display, or one
// behind the receipt slip printer.
bool Utility::hasCashDraw() const
{
    if (ttyDraw)
        return true;
    const QString draw = settings->readEntry(QStringLiteral("/Global/CashDraw"));
    return draw == QLatin1String("SLIP40") || draw == QLatin1String("SLIP80");
}
