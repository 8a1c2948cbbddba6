/*
 * Checks what Utility::onlineUpdate sends by letting it post to a FakeHttpServer and comparing
 * what arrives. A case puts rows into Inventory with item(), starts the server and only then calls
 * shopHost(), because the server's port has to go into the settings. The request travels once the
 * event loop runs, so each case calls onlineUpdate first and lets a QTRY or qWait run the loop
 * before it looks at what the server recorded.
 */
#include "Config.h"
#include "Db.h"
#include "FakeHttpServer.h"
#include "Globals.h"
#include "CoreFixture.h"
#include "Utility.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The online item update: each call posts the item's catalogue row to the
// shop's web host, here a local server on a port of its own.
class OnlineTest : public QObject, public CoreFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void request_data();
    void request();
    void updatesGoOutInOrder();
    void nothingSent_data();
    void nothingSent();
    void hostDownChangesNothing();

private:
    void item(const QString& code, const QString& description);
    void shopHost(const QString& host, quint16 port);
    static QStringList codesOf(const FakeHttpServer& server);
};

// Qt Test calls this before every test function and every data row, so each row starts on a
// database of its own.
void OnlineTest::init()
{
    CORVANE_CREATE_DB(db);
    openShop();
}

void OnlineTest::cleanup()
{
    closeShop(false);
}

// TAKE AWAY, EACH and the Y, N, Y flags are spelled out again in the target that request()
// expects, so change both together. The four numbers differ from one another, so a price sent in
// place of a quantity fails the comparison.
void OnlineTest::item(const QString& code, const QString& description)
{
    sql(QStringLiteral("INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, "
                       "Price, Tier1Price, Quantity, Tax1, Tax2, Returnable, Deposit) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {code, QStringLiteral("TAKE AWAY"), description, QStringLiteral("EACH"), 12.5, 11, 7.25,
         QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("Y"), 2});
}

// The store's web host as the store row names it, reached on the given port.
void OnlineTest::shopHost(const QString& host, quint16 port)
{
    sql(QStringLiteral("UPDATE SysInfo SET OnlineUrl=?"), {host});
    settings->writeEntry(QStringLiteral("/Global/OnlinePort"), int(port));
    utils = new Utility;
    QVERIFY(utils->initClass(false));
}

QStringList OnlineTest::codesOf(const FakeHttpServer& server)
{
    QStringList codes;
    for (const FakeHttpServer::Request& r : server.requests()) {
        const QByteArray line = r.line;
        // The 6 skips the length of "&code=", and the value runs up to the space before the HTTP
        // version: a line ending in "&code=A1 HTTP/1.1" gives A1. This relies on code being the
        // last parameter.
        const qsizetype from = line.indexOf("&code=") + 6;
        codes << QString::fromLatin1(line.mid(from, line.indexOf(' ', from) - from));
    }
    return codes;
}

void OnlineTest::request_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("code"); // as the caller passes it
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QByteArray>("encoded");

    // The row is stored as FC1 but asked for as fc1: it must still be found, and the request
    // carries the caller's spelling.
    QTest::newRow("changed item") << "FISH & CHIPS"
                                  << "fc1" << false << QByteArray("FISH%20%26%20CHIPS");
    QTest::newRow("new item") << "1+1=2? 50% OFF"
                              << "FC1" << true << QByteArray("1%2B1%3D2%3F%2050%25%20OFF");
    QTest::newRow("letters beyond ASCII, a path and quotes")
        << QStringLiteral("CAFÉ/BAR \"JOE'S\"") << "fc1" << false
        << QByteArray("CAF%C3%89/BAR%20%22JOE%27S%22");
}

void OnlineTest::request()
{
    QFETCH(QString, description);
    QFETCH(QString, code);
    QFETCH(bool, insert);
    QFETCH(QByteArray, encoded);

    item(QStringLiteral("FC1"), description);
    FakeHttpServer server;
    QVERIFY(server.listening());
    shopHost(QStringLiteral("127.0.0.1"), server.port());

    utils->onlineUpdate(code, insert);
    QTRY_COMPARE(server.requests().size(), 1);

    // Numbers as the database layer writes them.
    QSqlQuery q = Db::exec(QStringLiteral("SELECT Price, Tier1Price, Quantity, Deposit "
                                          "FROM Inventory WHERE Code=?"),
                           {QStringLiteral("FC1")});
    QVERIFY(q.next());
    const QByteArray target =
        "/dbupdate.php?action=" + QByteArray(insert ? "insert" : "update") +
        "&description=" + encoded + "&department=TAKE%20AWAY&uom=EACH" +
        "&price=" + q.value(0).toString().toLatin1() +
        "&teir1price=" + q.value(1).toString().toLatin1() +
        "&quantity=" + q.value(2).toString().toLatin1() + "&tax1=Y&tax2=N&returnable=Y" +
        "&deposit=" + q.value(3).toString().toLatin1() + "&code=" + code.toLatin1();
    const FakeHttpServer::Request& r = server.requests().first();
    QCOMPARE(r.line, "POST " + target + " HTTP/1.1");
    QCOMPARE(r.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(r.body, target);
}

// One request per call, in the order of the calls, and the call returns
// without running the event loop.
void OnlineTest::updatesGoOutInOrder()
{
    const QStringList codes = {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")};
    for (const QString& code : codes)
        item(code, QStringLiteral("ITEM ") + code);
    FakeHttpServer server;
    shopHost(QStringLiteral("127.0.0.1"), server.port());

    // A queued call runs only when this thread's event loop does, so a flag still false after
    // three updates shows that none of them waited in a loop. The lambda runs later, during the
    // QTRY below, while the flag is still in scope.
    bool eventsRan = false;
    QMetaObject::invokeMethod(
        this, [&eventsRan] { eventsRan = true; }, Qt::QueuedConnection);
    for (const QString& code : codes)
        utils->onlineUpdate(code, false);
    QVERIFY(!eventsRan);

    QTRY_COMPARE(server.requests().size(), 3);
    QCOMPARE(codesOf(server), codes);
    QCOMPARE(server.connections(), 3);
}

void OnlineTest::nothingSent_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("code");

    QTest::newRow("no web host") << ""
                                 << "A1";
    QTest::newRow("code not in the catalogue") << "127.0.0.1"
                                               << "NOSUCH";
    QTest::newRow("host that is no host name") << "127.0.0.1\r\nX-Evil: 1"
                                               << "A1";
}

void OnlineTest::nothingSent()
{
    QFETCH(QString, host);
    QFETCH(QString, code);

    item(QStringLiteral("A1"), QStringLiteral("APPLE"));
    FakeHttpServer server;
    shopHost(host, server.port());
    utils->onlineUpdate(code, false);
    // Nothing signals that no request was sent, so the loop runs for a fixed 300 ms in which a
    // connection could show up. Counting connections also catches one opened without a request.
    QTest::qWait(300);
    QCOMPARE(server.connections(), 0);
}

// A host that refuses the connection costs the caller nothing, and the
// next update still goes out.
void OnlineTest::hostDownChangesNothing()
{
    item(QStringLiteral("A1"), QStringLiteral("APPLE"));
    item(QStringLiteral("B2"), QStringLiteral("BANANA"));
    quint16 deadPort = 0;
    {
        // This server lives only long enough to lend its port number; it is gone at the closing
        // brace, so the first update meets a port without a listener.
        FakeHttpServer gone;
        deadPort = gone.port();
    }
    shopHost(QStringLiteral("127.0.0.1"), deadPort);

    QElapsedTimer clock;
    clock.start();
    utils->onlineUpdate(QStringLiteral("A1"), false);
    QVERIFY(clock.elapsed() < 1000);

    FakeHttpServer server;
    // Only the setting changes while the Utility stays the same, so the case passes only if the
    // port is read again for the second update.
    settings->writeEntry(QStringLiteral("/Global/OnlinePort"), int(server.port()));
    utils->onlineUpdate(QStringLiteral("B2"), false);
    QTRY_COMPARE(server.requests().size(), 1);
    // B2 alone arrives, so the failed A1 is not sent along with it, and no prompt was shown for
    // the failure.
    QCOMPARE(codesOf(server), QStringList{QStringLiteral("B2")});
    QCOMPARE(prompt->shown().size(), 0);
}

QTEST_MAIN(OnlineTest)
#include "tst_online.moc"
