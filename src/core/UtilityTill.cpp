#include "Utility.h"

#include "Config.h"

#include <QSerialPort>

// A drawer on a serial port of its own or shared with the display, or one
// behind the receipt slip printer.
bool Utility::hasCashDraw() const
{
    if (ttyDraw)
        return true;
    const QString draw = settings->readEntry(QStringLiteral("/Global/CashDraw"));
    return draw == QLatin1String("SLIP40") || draw == QLatin1String("SLIP80");
}

void Utility::poleDisplay(const QString& line1, const QString& line2)
{
    if (!ttyPole)
        return;
    const char brightness = line1 == tr("Till Closed") ? 1 : 4;
    // Select the display, clear it, hide the cursor, set the brightness.
    const char commands[] = {27, 61, 0, 27, 61, 2, 12, 31, 67, 0, 31, 88, brightness};

    const QString l1 = line1.rightJustified(20, QLatin1Char(' '), true);
    QString l2 = line2.rightJustified(20, QLatin1Char(' '), true);
    // What line 1 does not hold goes to the left of line 2, before its last word.
    if (line1.size() > 20) {
        const int pos = int(l2.lastIndexOf(QLatin1Char(' '))) - 2;
        if (pos > 0)
            l2.replace(0, pos, line1.mid(20, pos).leftJustified(pos, QLatin1Char(' ')));
    }
    if (settings->readEntry(QStringLiteral("/Dovi/Debug")) == QLatin1String("ON")) {
        qDebug("POLE1 >%s<", qPrintable(l1));
        qDebug("POLE2 >%s<", qPrintable(l2));
    }
    // A port that did not open loses the text without a message.
    if (!ttyPole->isOpen())
        return;
    ttyPole->write(commands, sizeof commands);
    ttyPole->write(l1.toLatin1());
    ttyPole->write(l2.toLatin1());
    ttyPole->flush();
}
