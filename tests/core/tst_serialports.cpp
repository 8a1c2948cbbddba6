/*
 * Drives Utility over pseudo-terminals: initClass() takes up the pole and drawer settings and
 * opens the ports, then the tests inspect those ports or read at the far end what was sent.
 * Settings therefore have to be written before initClass() is called. The pty pairs are started
 * once for the run, while the database, the shop and the Utility are set up again for each test
 * and each data row. Odd device numbers are the till's ends and even ones their peers, so what is
 * written to device 1 arrives at device 2.
 */
#include "Config.h"
#include "PtyPairs.h"
#include "CoreFixture.h"
#include "Utility.h"

#include <QSerialPort>
#include <QTest>

// The pole-display and cash-drawer ports, opened on pty pairs made by socat.
class SerialPortsTest : public QObject, public CoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sharedPort();
    void twoPorts();
    void drawerBehindSlipPrinter();
    void speeds_data();
    void speeds();
    void flowControl();
    void poleDisplay_data();
    void poleDisplay();

private:
    QString device(int n) const { return ptys.device(n); }

    PtyPairs ptys;
    Utility* u = nullptr;
};

// Two pty pairs: COM1 is tty1 (peer tty2), COM2 is tty3 (peer tty4).
void SerialPortsTest::initTestCase()
{
    CORVANE_START_PTYS(ptys, 2);
}

void SerialPortsTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    // The port settings in the tests hold names such as COM1; these entries lead from the name to
    // the path of a pty.
    settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM1"), device(1));
    settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM2"), device(3));
    u = new Utility;
}

void SerialPortsTest::cleanup()
{
    // The Utility goes before the shop it was made in is closed. Clearing the pointer keeps a
    // later cleanup() harmless if init() should leave before it makes a new one.
    delete u;
    u = nullptr;
    closeShop(false);
}

void SerialPortsTest::sharedPort()
{
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), QStringLiteral("COM1"));
    settings->writeEntry(QStringLiteral("/Global/DisplaySpeed"), QStringLiteral("9600"));
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), QStringLiteral("COM1"));
    // Differs from the pole's 9600 on purpose, so that the baud rate checked below shows whose
    // speed the shared port took.
    settings->writeEntry(QStringLiteral("/Global/CashDrawSpeed"), QStringLiteral("2400"));
    QVERIFY(u->initClass(false));
    QVERIFY(u->polePort());
    QCOMPARE(u->drawerPort(), u->polePort()); // one object, the pole's settings
    QVERIFY(u->polePort()->isOpen());
    QCOMPARE(u->polePort()->baudRate(), 9600);

    // The bytes reach the other end of the line.
    QSerialPort peer(device(2));
    QVERIFY(peer.open(QIODevice::ReadOnly));
    u->drawerPort()->write("KICK");
    u->drawerPort()->flush();
    QByteArray got;
    // Bytes may arrive in pieces, so they are gathered until all 4 are there. At most 50 waits of
    // 100 ms, about 5 seconds, keep a silent line from hanging the test.
    for (int i = 0; i < 50 && got.size() < 4; ++i) {
        peer.waitForReadyRead(100);
        got += peer.readAll();
    }
    QCOMPARE(got, QByteArray("KICK"));

    // Reopening after the preferences closed keeps one object.
    QVERIFY(u->initClass(true));
    QCOMPARE(u->drawerPort(), u->polePort());
}

void SerialPortsTest::twoPorts()
{
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), QStringLiteral("COM1"));
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), QStringLiteral("COM2"));
    QVERIFY(u->initClass(false));
    QVERIFY(u->polePort() && u->drawerPort());
    QVERIFY(u->polePort() != u->drawerPort());
    // COM2 has been resolved to its device path, so the port carries the path and not the
    // setting's name.
    QCOMPARE(u->drawerPort()->portName(), device(3));
    QVERIFY(u->drawerPort()->isOpen());
}

void SerialPortsTest::drawerBehindSlipPrinter()
{
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), QStringLiteral("None"));
    // This value names a printer and not a COM port, so the drawer gets no serial port of its own.
    settings->writeEntry(QStringLiteral("/Global/CashDraw"), QStringLiteral("SLIP80"));
    QVERIFY(u->initClass(false));
    QVERIFY(!u->polePort());
    QVERIFY(!u->drawerPort());
}

void SerialPortsTest::speeds_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("speed");
    // A null string marks the setting as not written at all, which gives 1200. That is a different
    // case from a value that is present but not accepted, which gives 115200.
    QTest::newRow("absent") << QString() << 1200;
    QTest::newRow("57600") << "57600" << 57600;
    QTest::newRow("14400 is not listed") << "14400" << 115200;
    QTest::newRow("text") << "fast" << 115200;
}

void SerialPortsTest::speeds()
{
    QFETCH(QString, setting);
    QFETCH(int, speed);
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), QStringLiteral("COM1"));
    if (!setting.isNull())
        settings->writeEntry(QStringLiteral("/Global/DisplaySpeed"), setting);
    QVERIFY(u->initClass(false));
    QCOMPARE(u->polePort()->baudRate(), speed);
}

void SerialPortsTest::flowControl()
{
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), QStringLiteral("COM1"));
    QVERIFY(u->initClass(false));
    QCOMPARE(u->polePort()->flowControl(), QSerialPort::NoFlowControl); // absent means "No"
    // The changed setting takes effect only through another initClass() call, here on the same
    // Utility.
    settings->writeEntry(QStringLiteral("/Global/DisplayDSR"), QStringLiteral("Yes"));
    QVERIFY(u->initClass(false));
    QCOMPARE(u->polePort()->flowControl(), QSerialPort::HardwareControl);
}

void SerialPortsTest::poleDisplay_data()
{
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<char>("brightness");
    QTest::addColumn<QByteArray>("shown");
    // Each text is padded on the left to 20 characters: 11 letters get 9 spaces. The brightness is
    // not an argument of poleDisplay(); this row expects 1 and the others 4.
    QTest::newRow("till closed") << "Till Closed"
                                 << "Corvane 3.1" << char(1)
                                 << QByteArray("         Till Closed         Corvane 3.1");
    QTest::newRow("blank lines") << ""
                                 << "" << char(4) << QByteArray(40, ' ');
    QTest::newRow("line 1 runs over")
        << "ABCDEFGHIJKLMNOPQRSTUVWX"
        << "12.50" << char(4) << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX           12.50");
    QTest::newRow("overflow dropped") << "ABCDEFGHIJKLMNOPQRSTUVWXY"
                                      << "12345678901234567890" << char(4)
                                      << QByteArray("ABCDEFGHIJKLMNOPQRST12345678901234567890");
    QTest::newRow("line 2 cut") << "Total Due"
                                << "123456789012345678901234567890" << char(4)
                                << QByteArray("           Total Due12345678901234567890");
}

// The display's select, clear, cursor and brightness commands, then two
// lines of exactly 20 characters.
void SerialPortsTest::poleDisplay()
{
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(char, brightness);
    QFETCH(QByteArray, shown);
    u->poleDisplay(line1, line2); // no display configured: nothing happens
    settings->writeEntry(QStringLiteral("/Global/DisplayPole"), QStringLiteral("COM1"));
    QVERIFY(u->initClass(false));
    QSerialPort peer(device(2));
    QVERIFY(peer.open(QIODevice::ReadOnly));
    // Drops anything already waiting at this end, so that the comparison starts with the bytes of
    // the next call.
    peer.clear();
    u->poleDisplay(line1, line2);
    // The length 12 is given because the commands contain zero bytes; without it the array would
    // end before the first one, after 2 bytes. The literal is split before the C because C is a
    // hex digit and would be read as part of \x1f. With the brightness byte and 40 characters of
    // text, 53 bytes are expected.
    const QByteArray expected = QByteArray("\x1b=\x00\x1b=\x02\x0c\x1f"
                                           "C\x00\x1fX",
                                           12) +
                                brightness + shown;
    QByteArray got;
    for (int i = 0; i < 50 && got.size() < expected.size(); ++i) {
        peer.waitForReadyRead(100);
        got += peer.readAll();
    }
    QCOMPARE(got, expected);
}

QTEST_MAIN(SerialPortsTest)
#include "tst_serialports.moc"
