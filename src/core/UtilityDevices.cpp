/*
 * Opens the serial ports of the pole display and the cash drawer as the settings describe them.
 * openPorts() drops the ports it held and opens them again through openPort(), which takes the
 * device name from serialDevice() and the speed from portSpeed(). Both devices may sit on one
 * port; ttyDraw and ttyPole then point at the same object, which may be deleted only once.
 */
#include "Utility.h"

#include "Config.h"

#include <QSerialPort>

int Utility::portSpeed(const QString& setting)
{
    static const int speeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600};
    for (int s : speeds) {
        if (setting == QString::number(s))
            return s;
    }
    // Any text that matches no listed speed exactly ends here, an empty one included.
    return 115200;
}

// "COM1" and "COM2" name serial devices through the settings.
QString Utility::serialDevice(const QString& port)
{
    return settings->readEntry(QStringLiteral("/Global/SerialDevice/") + port);
}

QSerialPort* Utility::openPort(const QString& port, const QString& speedKey, const QString& dsrKey)
{
    auto* tty = new QSerialPort;
    tty->setPortName(serialDevice(port));
    tty->setParity(QSerialPort::NoParity);
    tty->setBaudRate(portSpeed(settings->readEntry(speedKey)));
    tty->setFlowControl(settings->readEntry(dsrKey) == QLatin1String("No")
                            ? QSerialPort::NoFlowControl
                            : QSerialPort::HardwareControl);
    tty->setDataBits(QSerialPort::Data8);
    tty->setStopBits(QSerialPort::OneStop);
    // A port that does not open stays an unopened object: its output is lost.
    tty->open(QIODevice::ReadWrite);
    return tty;
}

void Utility::openPorts()
{
    if (ttyPole) {
        // A shared port is freed through ttyPole, so ttyDraw lets go first; the delete further
        // down would otherwise free it twice.
        if (ttyDraw == ttyPole)
            ttyDraw = nullptr;
        delete ttyPole;
        ttyPole = nullptr;
    }
    const QString com1 = tr("COM1");
    const QString com2 = tr("COM2");
    const QString pole = settings->readEntry(QStringLiteral("/Global/DisplayPole"));
    if (pole == com1 || pole == com2)
        ttyPole =
            openPort(pole == com1 ? QStringLiteral("COM1") : QStringLiteral("COM2"),
                     QStringLiteral("/Global/DisplaySpeed"), QStringLiteral("/Global/DisplayDSR"));

    if (ttyDraw) {
        delete ttyDraw;
        ttyDraw = nullptr;
    }
    const QString draw = settings->readEntry(QStringLiteral("/Global/CashDraw"));
    if (draw == com1 || draw == com2) {
        // The drawer then runs at the display's speed and flow control, and its own two entries
        // are not read.
        if (draw == pole && ttyPole)
            ttyDraw = ttyPole;
        else
            ttyDraw = openPort(draw == com1 ? QStringLiteral("COM1") : QStringLiteral("COM2"),
                               QStringLiteral("/Global/CashDrawSpeed"),
                               QStringLiteral("/Global/CashDrawDSR"));
    }
}
