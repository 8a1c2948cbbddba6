#include "Utility.h"

#include "Config.h"
#include "DocOutput.h"

#include <QDebug>
#include <QSerialPort>

namespace {

const int poleWidth = 20;

// A drawer hanging behind the receipt slip printer, which kicks it.
bool drawerBehindSlip()
{
    const QString draw = settings->readEntry(QStringLiteral("/Global/CashDraw"));
    return draw == QLatin1String("SLIP40") || draw == QLatin1String("SLIP80");
}

// A port that did not open swallows its output without a word.
void send(QSerialPort* tty, std::initializer_list<char> bytes)
{
    if (!tty->isOpen())
        return;
    for (char b : bytes)
        tty->putChar(b);
}

void send(QSerialPort* tty, const QString& text)
{
    if (tty->isOpen())
        tty->write(text.toLatin1());
}

void finish(QSerialPort* tty)
{
    if (tty->isOpen())
        tty->flush();
}

} // namespace

// A drawer on a serial port of its own or shared with the display, or one
// behind the receipt slip printer.
bool Utility::hasCashDraw() const
{
    return ttyDraw || drawerBehindSlip();
}

// Clears the customer display and shows two right-justified lines of 20
// characters. What line 1 has beyond 20 characters takes the left of line 2,
// up to two characters before line 2's last blank.
void Utility::poleDisplay(const QString& line1, const QString& line2)
{
    if (!ttyPole)
        return;
    const char brightness = line1 == tr("Till Closed") ? 1 : 4;
    send(ttyPole, {27, 61, 0, // no peripheral device
                   27, 61, 2, // the customer display
                   12,        // clear, cursor home
                   31, 67, 0, // cursor off
                   31, 88, brightness});

    const QString L1 = line1.rightJustified(poleWidth, QLatin1Char(' '), true);
    QString L2 = line2.rightJustified(poleWidth, QLatin1Char(' '), true);
    if (line1.size() > poleWidth) {
        const int pos = int(L2.lastIndexOf(QLatin1Char(' '))) - 2;
        if (pos > 0)
            L2.replace(0, pos, line1.mid(poleWidth, pos).leftJustified(pos, QLatin1Char(' ')));
    }
    if (settings->readEntry(QStringLiteral("/Dovi/Debug")) == QLatin1String("ON")) {
        qDebug("POLE1 >%s<", qPrintable(L1));
        qDebug("POLE2 >%s<", qPrintable(L2));
    }
    send(ttyPole, L1);
    send(ttyPole, L2);
    finish(ttyPole);
}

void Utility::openDrawer()
{
    if (ttyDraw) {
        // On the display's port the drawer is the device behind the display;
        // the next display update selects the display again.
        if (ttyDraw == ttyPole)
            send(ttyPole, {27, 61, 0, 27, 61, 1});
        send(ttyDraw, {13, 13, 13, 13, 13, 13});
        finish(ttyDraw);
    } else if (drawerBehindSlip()) {
        docPrint->openDrawer();
    }
}
