/*
 * Checks, byte for byte, what Utility sends to the serial ports for the customer display and the
 * cash drawer, and what a Sales window makes it send on opening, logout and close. The pty pairs
 * and their far ends are made once and shared by all tests, while each test or data row gets its
 * own database, shop and port settings. A test writes its settings and builds a Utility through
 * openUtility(), triggers the output, then compares received() with bytes that are mostly built by
 * update(). Since the far ends outlive a test, init() drains them first.
 */
#include "Config.h"
#include "Globals.h"
#include "LoginCode.h"
#include "PtyPairs.h"
#include "Sales.h"
#include "TillFixture.h"
#include "Utility.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSerialPort>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTranslator>

// The customer pole display and the cash drawer, byte for byte, on pty
// pairs made by socat: COM1 is tty1 (read at tty2), COM2 tty3 (read at tty4).
class PoleTest : public QObject, public TillFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lines_data();
    void lines();
    void translatedTillClosed();
    void debugTrace();
    void noDisplay();
    void drawer_data();
    void drawer();
    void closedTillOnTheDisplay();

private:
    QString device(int n) const { return ptys.device(n); }
    void openUtility(const QString& pole, const QString& drawer);
    // What reached the far end of a port within a short wait.
    QByteArray received(int com, int expected);
    static QByteArray update(char brightness, const QByteArray& l1, const QByteArray& l2);

    PtyPairs ptys;
    // Far ends of the ports, indexed from 0: peers[0] reads what COM1 sends, peers[1] what COM2
    // sends. They are children of the test object, which deletes them.
    QSerialPort* peers[2] = {};
};

void PoleTest::initTestCase()
{
    CORVANE_START_PTYS(ptys, 2);
    for (int com = 0; com < 2; ++com) {
        // The far end is the even device of a pair: com 0 gives device 2, com 1 gives device 4.
        peers[com] = new QSerialPort(device(com * 2 + 2), this);
        QVERIFY(peers[com]->open(QIODevice::ReadOnly));
    }
}

void PoleTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
    // Written anew for every row, as drawer() points COM2 at a missing device in one of its rows.
    settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM1"), device(1));
    settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM2"), device(3));
    // Nothing left over from the test before.
    for (QSerialPort* p : peers) {
        // readAll() returns only what the port object has already buffered, so the short wait lets
        // bytes still in the pty come in first.
        p->waitForReadyRead(50);
        p->readAll();
    }
}

void PoleTest::cleanup()
{
    closeShop(false);
}

// A null argument leaves that setting unwritten, which is how a test gets an unset drawer; the
// text "None" is written like any other value. The settings go in before the new Utility is built
// and initialised.
void PoleTest::openUtility(const QString& pole, const QString& drawer)
{
    if (!pole.isNull())
        settings->writeEntry(QStringLiteral("/Global/DisplayPole"), pole);
    if (!drawer.isNull())
        settings->writeEntry(QStringLiteral("/Global/CashDraw"), drawer);
    delete utils;
    utils = new Utility;
    QVERIFY(utils->initClass(false));
}

// The port number counts from 1, as in COM1. With 53 bytes expected it polls up to 50 times 100
// ms, about 5 s, and stops once they are in; with 0 expected it takes three rounds, so about 0.3 s
// of silence counts as nothing sent. Surplus bytes that have arrived are returned too, and so fail
// the caller's comparison.
QByteArray PoleTest::received(int com, int expected)
{
    QSerialPort* peer = peers[com - 1];
    QByteArray got = peer->readAll();
    // Waits out the expected bytes, or a little while for stray ones.
    for (int i = 0; i < (expected ? 50 : 3) && (expected == 0 || got.size() < expected); ++i) {
        peer->waitForReadyRead(100);
        got += peer->readAll();
    }
    return got;
}

// One whole display update: 13 command bytes with the brightness last, at index 12, then the two
// lines. The lines must come already padded to 20 bytes each, which makes 53.
QByteArray PoleTest::update(char brightness, const QByteArray& l1, const QByteArray& l2)
{
    const char commands[] = {27, 61, 0, 27, 61, 2, 12, 31, 67, 0, 31, 88, brightness};
    // The size is passed because the commands contain zero bytes; read as a C string they would
    // end after two.
    return QByteArray(commands, sizeof commands) + l1 + l2;
}

void PoleTest::lines_data()
{
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QByteArray>("shown1");
    QTest::addColumn<QByteArray>("shown2");
    const QByteArray blanks(20, ' ');
    // The only row that expects brightness 1. Both texts have 11 characters, so 9 blanks push them
    // to the right edge.
    QTest::newRow("closed till, dim") << "Till Closed"
                                      << "Corvane 3.1" << 1 << QByteArray("         Till Closed")
                                      << QByteArray("         Corvane 3.1");
    QTest::newRow("two blank lines, bright") << ""
                                             << "" << 4 << blanks << blanks;
    QTest::newRow("line 1 of exactly 20")
        << "ABCDEFGHIJKLMNOPQRST"
        << "12.50" << 4 << QByteArray("ABCDEFGHIJKLMNOPQRST") << QByteArray("               12.50");
    QTest::newRow("line 1 overflows before the amount")
        << "ABCDEFGHIJKLMNOPQRSTWXYZ"
        << "12.50" << 4 << QByteArray("ABCDEFGHIJKLMNOPQRST") << QByteArray("WXYZ           12.50");
    QTest::newRow("overflow covers the quantity")
        << "ABCDEFGHIJKLMNOPQRSTWXYZ"
        << "3 @ 12.50" << 4 << QByteArray("ABCDEFGHIJKLMNOPQRST")
        << QByteArray("WXYZ         @ 12.50");
    QTest::newRow("overflow dropped: no blank in line 2")
        << "ABCDEFGHIJKLMNOPQRSTVWXYZ"
        << "abcdefghijklmnopqrst" << 4 << QByteArray("ABCDEFGHIJKLMNOPQRST")
        << QByteArray("abcdefghijklmnopqrst");
    QTest::newRow("overflow dropped: last blank at 2")
        << "ABCDEFGHIJKLMNOPQRSTVWXYZ"
        << "ab cdefghijklmnopqrs" << 4 << QByteArray("ABCDEFGHIJKLMNOPQRST")
        << QByteArray("ab cdefghijklmnopqrs");
    QTest::newRow("line 2 of 30 is cut")
        << "Total"
        << "abcdefghijklmnopqrstuvwxyz0123" << 4 << QByteArray("               Total")
        << QByteArray("abcdefghijklmnopqrst");
    // In UTF-8 the accented letter would take two bytes and make the update 54 bytes long; one
    // byte keeps the line at 20.
    QTest::newRow("one byte per character") << QStringLiteral("Caf\u00e9") << "" << 4
                                            << QByteArray("                Caf\xe9") << blanks;
}

void PoleTest::lines()
{
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(int, brightness);
    QFETCH(QByteArray, shown1);
    QFETCH(QByteArray, shown2);
    openUtility(QStringLiteral("COM1"), QString());
    utils->poleDisplay(line1, line2);
    const QByteArray expected = update(char(brightness), shown1, shown2);
    // Guards the table itself: a row with miscounted blanks fails here, before the display output
    // is compared.
    QCOMPARE(expected.size(), 53);
    QCOMPARE(received(1, 53), expected);
    QCOMPARE(received(2, 0), QByteArray());
}

// The dim closed till follows the loaded language.
void PoleTest::translatedTillClosed()
{
    openUtility(QStringLiteral("COM1"), QString());
    QTranslator af;
    QVERIFY(af.load(QStringLiteral("af.qm"),
                    qEnvironmentVariable("CORVANE_DATA_DIR") + QStringLiteral("/i18n/Corvane/")));
    QCoreApplication::installTranslator(&af);
    const QString closed = QCoreApplication::translate("Utility", "Till Closed");
    // Without a real translation both calls below would send the same text, and the test could not
    // tell them apart.
    QVERIFY(closed != QLatin1String("Till Closed"));
    utils->poleDisplay(closed, QStringLiteral("Corvane 3.1"));
    // With the translator installed the English words are ordinary text, so this second update is
    // expected at brightness 4.
    utils->poleDisplay(QStringLiteral("Till Closed"), QStringLiteral("Corvane 3.1"));
    QCoreApplication::removeTranslator(&af);
    // Two updates of 53 bytes; the second one's brightness is at 53 + 12 = 65.
    const QByteArray got = received(1, 106);
    QCOMPARE(got.size(), 106);
    QCOMPARE(got.at(12), char(1));
    QCOMPARE(got.mid(13, 20), closed.rightJustified(20).toLatin1());
    QCOMPARE(got.at(53 + 12), char(4));
}

void PoleTest::debugTrace()
{
    settings->writeEntry(QStringLiteral("/Dovi/Debug"), QStringLiteral("ON"));
    openUtility(QStringLiteral("COM1"), QString());
    // An expected message that never comes fails the test, so these two lines check the trace and
    // must stand before the call.
    QTest::ignoreMessage(QtDebugMsg, "POLE1 >               Total<");
    QTest::ignoreMessage(QtDebugMsg, "POLE2 >               12.50<");
    utils->poleDisplay(QStringLiteral("Total"), QStringLiteral("12.50"));
    QCOMPARE(received(1, 53).size(), 53);
}

// No display configured: nothing is sent and nothing traced.
void PoleTest::noDisplay()
{
    settings->writeEntry(QStringLiteral("/Dovi/Debug"), QStringLiteral("ON"));
    openUtility(QStringLiteral("None"), QString());
    // Static because a message handler is a plain function pointer, so the lambda cannot capture a
    // local; hence also the reset below.
    static int traced;
    traced = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.startsWith(QLatin1String("POLE")))
                ++traced;
        });
    utils->poleDisplay(QStringLiteral("Total"), QStringLiteral("12.50"));
    // Put back before the checks, so that their failures go through the test's own handler again.
    qInstallMessageHandler(previous);
    QCOMPARE(traced, 0);
    QCOMPARE(received(1, 0), QByteArray());
}

void PoleTest::drawer_data()
{
    QTest::addColumn<QString>("pole");
    QTest::addColumn<QString>("drawer");
    QTest::addColumn<bool>("portMissing");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QByteArray>("com1");
    QTest::addColumn<QByteArray>("com2");
    const QByteArray cr(6, 13);
    const char select[] = {27, 61, 0, 27, 61, 1};
    // On a shared port six more bytes go ahead of the six drawer bytes, 12 in all; a drawer on its
    // own port gets just the six.
    QTest::newRow("shared with the display")
        << "COM1"
        << "COM1" << false << true << QByteArray(select, 6) + cr << QByteArray();
    QTest::newRow("own port beside the display") << "COM1"
                                                 << "COM2" << false << true << QByteArray() << cr;
    QTest::newRow("own port, no display") << "None"
                                          << "COM2" << false << true << QByteArray() << cr;
    // The drawer still counts as configured: hasCashDraw() is expected to follow the setting, not
    // whether the port opened.
    QTest::newRow("port that did not open")
        << "COM1"
        << "COM2" << true << true << QByteArray() << QByteArray();
    QTest::newRow("behind the slip printer")
        << "COM1"
        << "SLIP80" << false << true << QByteArray() << QByteArray();
    QTest::newRow("None") << "COM1"
                          << "None" << false << false << QByteArray() << QByteArray();
    QTest::newRow("unset") << "COM1" << QString() << false << false << QByteArray() << QByteArray();
}

void PoleTest::drawer()
{
    QFETCH(QString, pole);
    QFETCH(QString, drawer);
    QFETCH(bool, portMissing);
    QFETCH(bool, configured);
    QFETCH(QByteArray, com1);
    QFETCH(QByteArray, com2);
    if (portMissing)
        settings->writeEntry(QStringLiteral("/Global/SerialDevice/COM2"),
                             store->folder() + QStringLiteral("/gone"));
    openUtility(pole, drawer);
    QCOMPARE(utils->hasCashDraw(), configured);
    // Called in the unconfigured rows too, where it must send nothing and raise no prompt.
    utils->openDrawer();
    QCOMPARE(received(1, int(com1.size())), com1);
    QCOMPARE(received(2, int(com2.size())), com2);
    QCOMPARE(prompt->shown().size(), 0);
}

// The till greets on the display when its window is built; the login keypad
// and the close show the closed till.
void PoleTest::closedTillOnTheDisplay()
{
    QSqlQuery q = Db::exec(QStringLiteral("UPDATE Personel SET Code=? WHERE Name='Admin'"),
                           {LoginCode::hash(QStringLiteral("9999"))});
    QVERIFY2(q.isActive(), qPrintable(Db::errorText(q)));
    openUtility(QStringLiteral("COM1"), QString());
    struct Till : Sales
    {
        // While the Sales constructor runs, a virtual call still reaches Sales::clear(), so the
        // blank lines and greeting are sent. The empty override takes effect only afterwards and
        // keeps later clears out of the logout and close bytes. The stopped timer adds none
        // either.
        Till() : Sales(nullptr, "sales") { timer->stop(); }
        void clear() override {}
    } till;
    const QByteArray closed = update(1, "         Till Closed", "         Corvane 3.1");
    // Building the window clears the sale (blank lines, the greeting), then
    // shows the banner.
    const QByteArray built = update(4, QByteArray(20, ' '), QByteArray(20, ' ')) +
                             update(4, "       Next Customer", "              Please") +
                             update(4, "       Point Of Sale", "         Corvane 3.1");
    // Takes all three updates, 159 bytes, off the port, so that the next read starts with what
    // logout sends.
    QCOMPARE(received(1, int(built.size())), built);

    // Queued before logout(), which opens the keypad within the call. Four clicks on the 9 key
    // enter the code 9999 stored for Admin above.
    prompt->answerDialog([](QDialog& pad) {
        for (int i = 0; i < 4; ++i)
            pad.findChild<QPushButton*>(QStringLiteral("pushButton9"))->click();
        return int(QDialog::Accepted);
    });
    till.logout();
    QCOMPARE(received(1, 53), closed);

    prompt->answerMessage(0);
    QVERIFY(till.close());
    QCOMPARE(received(1, 53), closed);
}

QTEST_MAIN(PoleTest)
#include "tst_poledisplay.moc"
