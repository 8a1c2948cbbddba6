/*
 * Runs the mail client against a local scripted server and compares what reached the server, and
 * what the user was shown, with exact expected text. The init() function starts a new server and
 * writes its address and port to the settings, so it must run before a client is built. A test
 * then scripts the server's replies and the answer to an expected message box, and sends one
 * message, mostly through send(), which turns the event loop until the client's status leaves 0.
 * Data-driven tests cover the Base64 line layout and the rejected address and subject values.
 */
#include "Config.h"
#include "FakeSmtpServer.h"
#include "HkBase64.h"
#include "MimeCheck.h"
#include "ScriptedPrompt.h"
#include "Smtp.h"
#include "TillSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

// The SMTP client against a scripted local server, and the Base64 encoder.
class SmtpTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void base64_data();
    void base64();
    void pageMessage();
    void dotsAndLineEnds();
    void splitGreetingAnsweredOnce();
    void refusedRecipient();
    void silentServer();
    void overlongReply_data();
    void overlongReply();
    void closedConnection();
    void unreachableServer();
    void unsafeHeaders_data();
    void unsafeHeaders();
    void emptySender();

private:
    // Sends one message to the fake server and waits (bounded) for the end.
    int send(const QString& from, const QString& to, const QString& subject, const QString& body);
    static QByteArray logoPng();
    static QString pageBody(const QByteArray& png, const QString& html);

    // Both raw pointers are owned by the test object: init() creates them for each test and
    // cleanup() deletes them.
    TillSettings* store = nullptr;
    ScriptedPrompt* prompt = nullptr;
    // Held by a smart pointer so that unreachableServer() can destroy it in mid-test; the reset in
    // cleanup() then does nothing.
    std::unique_ptr<FakeSmtpServer> server;
};

void SmtpTest::init()
{
    store = new TillSettings;
    prompt = new ScriptedPrompt;
    server = std::make_unique<FakeSmtpServer>();
    QVERIFY(server->isListening());
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server->port()));
}

// Qt Test calls this after a failed test too, so a shortened wait limit cannot leak into the next
// one. The limit is static and outlives the clients; silentServer() checks that it is back at
// 30000.
void SmtpTest::cleanup()
{
    server.reset();
    delete prompt;
    delete store;
    Smtp::setWaitLimitMs(30000);
}

// Returns the client's final status: the tests expect 1 for a delivered message and 2 for a
// failure. If 60 seconds pass without an end it returns 0, which fails either comparison instead
// of hanging the run.
int SmtpTest::send(const QString& from, const QString& to, const QString& subject,
                   const QString& body)
{
    Smtp smtp(from, to, subject, body);
    QElapsedTimer clock;
    clock.start();
    while (smtp.status() == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const int status = smtp.status();
    // The client reports success once QUIT is written; let it reach the server.
    if (status == 1)
        (void)QTest::qWaitFor([this] { return server->commands.contains(QStringLiteral("QUIT")); },
                              5000);
    return status;
}

QByteArray SmtpTest::logoPng()
{
    QImage logo(120, 40, QImage::Format_ARGB32);
    logo.fill(QColor(20, 60, 160));
    QPainter p(&logo);
    p.fillRect(10, 10, 50, 20, QColor(250, 200, 30));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return png;
}

// The page document's message body, as the document engine composes it.
QString SmtpTest::pageBody(const QByteArray& png, const QString& html)
{
    // This is the boundary from the message header with two more hyphens in front, as MIME asks:
    // 12 hyphens there, 14 here. The closing delimiter adds two more at its end. Change the number
    // here and the header expected in pageMessage() must follow.
    const QString delimiter = QStringLiteral("--------------090904000900050707080002");
    QString body = QStringLiteral("This is a multi-part message in MIME format.\n") + delimiter +
                   QStringLiteral("\nContent-Type: image/png;\n name=\"logo.png\"\n"
                                  "Content-Transfer-Encoding: base64\nContent-ID: <Logo>\n"
                                  "Content-Disposition: inline;\n filename=\"logo.png\"\n\n");
    body += HkBase64().encode(png) + QStringLiteral("\n\n");
    body += delimiter +
            QStringLiteral("\nContent-Type: text/html; charset=us-ascii\n\n<html><head>\n"
                           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                           "charset=iso-8859-1\">\n</head>\n<body>") +
            html + QStringLiteral("\n</body>\n</html>\n\n\n\n") + delimiter +
            QStringLiteral("--\n");
    return body;
}

void SmtpTest::base64_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lines"); // length of each line
    QTest::newRow("empty") << 0 << QList<int>{};
    QTest::newRow("one byte") << 1 << QList<int>{4};
    QTest::newRow("3 bytes") << 3 << QList<int>{4};
    // 57 bytes make exactly 76 characters (57 / 3 * 4). The encoder ends a full line with a line
    // feed, so splitting yields an empty last piece of length 0. With 200 bytes, three full lines
    // take 171 and the remaining 29 give 10 groups of 4, or 40 characters.
    QTest::newRow("57 bytes: one full line") << 57 << QList<int>{76, 0};
    QTest::newRow("58 bytes") << 58 << QList<int>{76, 4};
    QTest::newRow("200 bytes") << 200 << QList<int>{76, 76, 76, 40};
}

void SmtpTest::base64()
{
    QFETCH(int, size);
    QFETCH(QList<int>, lines);
    QByteArray data;
    // 37 is odd, so the pattern repeats only after 256 steps and the bytes within a row all
    // differ: 11, 48, 85 and so on. A swapped or lost byte therefore shows.
    for (int i = 0; i < size; ++i)
        data.append(char((i * 37 + 11) & 0xff));
    const QString text = HkBase64().encode(data);
    QList<int> got;
    // Splitting an empty string gives one empty piece, which would report a line of length 0 where
    // the "empty" row expects no lines.
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n')))
            got << int(line.size());
    QCOMPARE(got, lines);
    QVERIFY(!text.contains(QLatin1Char('\r')));
    // With the line feeds taken out, the text must equal Qt's own encoding, padding included.
    QCOMPARE(QString(text).remove(QLatin1Char('\n')), QString::fromLatin1(data.toBase64()));
}

void SmtpTest::pageMessage()
{
    const QByteArray png = logoPng();
    const QString html =
        QStringLiteral("<table><tr><td><img src=\"cid:Logo\"></td><td>Invoice 1042</td>"
                       "</tr></table>");
    QCOMPARE(send(QStringLiteral("shop@example.com"), QStringLiteral("client@example.com"),
                  QStringLiteral("Invoice - My Shop"), pageBody(png, html)),
             1);
    QCOMPARE(prompt->shown().size(), 0);
    // Comparing the whole list also rules out extra or repeated commands. It relies on send()
    // having waited for QUIT to arrive.
    QCOMPARE(server->commands, QStringList({QStringLiteral("HELO there"),
                                            QStringLiteral("MAIL FROM: <shop@example.com>"),
                                            QStringLiteral("RCPT TO: <client@example.com>"),
                                            QStringLiteral("DATA"), QStringLiteral("QUIT")}));

    const QByteArray message = server->message();
    const QList<QByteArray> lines = message.split('\n');
    const QByteArray header =
        "From: shop@example.com\r\nTo: client@example.com\r\nSubject: Invoice - My Shop\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n"
        " boundary=\"------------090904000900050707080002\"\r\nContent-Transfer-Encoding: 7bit\r\n"
        "X-Mailer: Helmark\r\n\r\nThis is a multi-part message in MIME format.\r\n";
    QVERIFY2(message.startsWith(header), message.left(400).constData());
    // The body ends in one line feed after the closing delimiter, yet two line ends are expected,
    // because the client adds one of its own after the body.
    QVERIFY(message.endsWith("--------------090904000900050707080002--\r\n\r\n"));
    // Base64 lines of 76 characters.
    const int first = int(lines.indexOf("Content-Disposition: inline;\r")) + 3;
    // The first Base64 line comes three lines after the disposition line, past the file name and
    // the blank line. A failed search gives -1 + 3 = 2, which this check catches before the index
    // is used.
    QVERIFY(first > 3);
    // Splitting at the line feed leaves the carriage return on the line: 76 + 1.
    QCOMPARE(lines.at(first).size(), 77);

    // A real MIME parser finds the HTML part and the picture.
    MimeParts parts;
    CORVANE_PARSE_MIME(message, parts);
    QCOMPARE(parts.type, QStringLiteral("multipart/related"));
    QCOMPARE(parts.types, QStringList({QStringLiteral("image/png"), QStringLiteral("text/html")}));
    QCOMPARE(parts.pngId, QStringLiteral("<Logo>"));
    // Equal bytes show that the picture survived encoding, line-end conversion and parsing.
    QCOMPARE(parts.png, png);
    QVERIFY(parts.html.contains("<img src=\"cid:Logo\">"));
}

void SmtpTest::dotsAndLineEnds()
{
    // Mixes the three kinds of line break with leading dots. A line holding a single dot would end
    // the DATA phase early, so the client must double a dot that starts a line.
    const QString body = QStringLiteral(".\n.\nA line\r\n..two\n.lead\rlast");
    QCOMPARE(send(QStringLiteral("a@b.c"), QStringLiteral("d@e.f"), QStringLiteral("Dots"), body),
             1);
    // This is the text as sent, with the extra dots: "." becomes ".." and "..two" becomes
    // "...two". The lone carriage return before "last" counts as a line break, while CR LF counts
    // as one break, not two.
    QVERIFY(server->data.contains("\r\n..\r\n..\r\nA line\r\n...two\r\n..lead\r\nlast\r\n"));
    // Every line ends with CR LF: no bare line feed or carriage return.
    QCOMPARE(server->raw.count('\n'), server->raw.count("\r\n"));
    QCOMPARE(server->raw.count('\r'), server->raw.count("\r\n"));
    // The server's decoded message has the added dots removed again, so the original lines come
    // back.
    QVERIFY(server->message().endsWith("\r\n.\r\n.\r\nA line\r\n..two\r\n.lead\r\nlast\r\n"));
}

void SmtpTest::splitGreetingAnsweredOnce()
{
    // Three reply lines in four pieces, the second line cut in the middle. A hyphen after the code
    // means that more lines follow; only "220 ready", with a space, completes the greeting and may
    // be answered.
    server->greetingPieces = {"220-fake.test ESMTP\r\n", "220-welcome, ", "friend\r\n",
                              "220 ready\r\n"};
    QCOMPARE(send(QStringLiteral("a@b.c"), QStringLiteral("d@e.f"), QStringLiteral("Hi"),
                  QStringLiteral("x")),
             1);
    QCOMPARE(server->commands.count(QStringLiteral("HELO there")), 1);
    QCOMPARE(server->commands.first(), QStringLiteral("HELO there"));
    // HELO, MAIL, RCPT, DATA and QUIT; an answer to an earlier piece would make the list longer.
    QCOMPARE(server->commands.size(), 5);
}

void SmtpTest::refusedRecipient()
{
    server->replies[QStringLiteral("RCPT")] =
        "550 5.1.1 <nobody@example.com>: Recipient address rejected\r\n";
    // Scripted beforehand, because the error box comes up while send() is still running.
    prompt->answerMessage(0);
    QCOMPARE(send(QStringLiteral("a@b.c"), QStringLiteral("nobody@example.com"),
                  QStringLiteral("Hi"), QStringLiteral("x")),
             2);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Email Error"));
    // The server's reply is shown word for word, with its code and its final CR LF.
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Error SMTP server:\n\n550 5.1.1 <nobody@example.com>: Recipient "
                            "address rejected\r\n"));
    QVERIFY(!server->commands.contains(QStringLiteral("DATA")));
}

void SmtpTest::silentServer()
{
    QCOMPARE(Smtp::waitLimitMs(), 30000);
    Smtp::setWaitLimitMs(1500);
    server->replies[QStringLiteral("MAIL")] = QByteArray(); // stops answering after HELO
    prompt->answerMessage(0);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send(QStringLiteral("a@b.c"), QStringLiteral("d@e.f"), QStringLiteral("Hi"),
                  QStringLiteral("x")),
             2);
    // The lower bound leaves 100 ms of slack below the 1500 ms limit. The upper one lies well
    // under the default 30 seconds, so it proves that the shorter limit was used.
    QVERIFY(clock.elapsed() >= 1400);
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Email Error"));
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Error SMTP server:\n\nno answer from 127.0.0.1 within 1.5 s"));
}

// A reply longer than SMTP allows (too many lines, a line too long, a line
// that never ends) drops the connection; the message shows the reason and
// only the start of what came.
void SmtpTest::overlongReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QByteArray lines;
    // These lines are short and well formed, so only their number is too much. The next row has a
    // single line that is too long, and the last never sends a line end at all.
    for (int i = 0; i < 20000; ++i)
        lines += "250-fake.test says hello again and again\r\n";
    QTest::newRow("20,000 lines") << lines + "250 ok\r\n";
    QTest::newRow("a line of 5,000 bytes") << "250 " + QByteArray(5000, 'x') + "\r\n";
    QTest::newRow("a line without end") << "250 " + QByteArray(3 * 1024 * 1024, 'y');
}

void SmtpTest::overlongReply()
{
    QFETCH(QByteArray, reply);
    server->replies[QStringLiteral("HELO")] = reply;
    prompt->answerMessage(0);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send(QStringLiteral("a@b.c"), QStringLiteral("d@e.f"), QStringLiteral("Hi"),
                  QStringLiteral("x")),
             2);
    // Well below the default wait of 30 seconds, so the client must give up because of the length
    // and not the timeout.
    QVERIFY(clock.elapsed() < 10000);
    // The replies start with 250, a success code, but must not be taken as an acceptance of HELO.
    QVERIFY(!server->commands.contains(QStringLiteral("MAIL FROM: <a@b.c>")));
    QVERIFY2(prompt->lastText().startsWith(
                 QStringLiteral("Error SMTP server:\n\nthe reply from 127.0.0.1 is longer than "
                                "a reply can be")),
             qPrintable(prompt->lastText().left(200)));
    QVERIFY(prompt->lastText().size() < 1000);
}

void SmtpTest::closedConnection()
{
    server->closeAfter = QStringLiteral("MAIL");
    prompt->answerMessage(0);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send(QStringLiteral("a@b.c"), QStringLiteral("d@e.f"), QStringLiteral("Hi"),
                  QStringLiteral("x")),
             2);
    QVERIFY(clock.elapsed() < 10000); // at once, not at the end of the wait
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Email Error"));
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Error SMTP server:\n\n127.0.0.1 closed the connection"));
}

void SmtpTest::unreachableServer()
{
    // Read the port first, since the reset destroys the server object; the expected message needs
    // the number.
    const quint16 port = server->port();
    server.reset(); // nobody listens there any more
    prompt->answerMessage(0);
    Smtp smtp(QStringLiteral("a@b.c"), QStringLiteral("d@e.f"), QStringLiteral("Hi"),
              QStringLiteral("x"));
    // No event loop runs between construction and this check, so the constructor itself must have
    // tried the connection, shown the box and set the status.
    QCOMPARE(smtp.status(), 2);
    QCOMPARE(prompt->shown().size(), 1);
    QCOMPARE(prompt->shown().first().icon, Prompt::Critical);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Email Error"));
    QCOMPARE(prompt->lastText(),
             QStringLiteral("Could not contact SMTP server 127.0.0.1 or Port %1").arg(port));
    // A busy cursor left behind by the failed attempt would stay on the whole application.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void SmtpTest::unsafeHeaders_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::newRow("recipient with a command") << "a@b.c"
                                              << "d@e.f>\r\nRCPT TO: <x@y.z"
                                              << "Hi";
    QTest::newRow("recipient in brackets") << "a@b.c"
                                           << "<d@e.f>"
                                           << "Hi";
    QTest::newRow("sender with a line feed") << "a@b.c\nBcc: x@y.z"
                                             << "d@e.f"
                                             << "Hi";
    QTest::newRow("subject with a header") << "a@b.c"
                                           << "d@e.f"
                                           << "Hi\r\nBcc: x@y.z";
}

void SmtpTest::unsafeHeaders()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, subject);
    prompt->answerMessage(0);
    Smtp smtp(from, to, subject, QStringLiteral("x"));
    QCOMPARE(smtp.status(), 2);
    QCOMPARE(prompt->lastCaption(), QStringLiteral("Email Error"));
    // Lets the event loop run so that a connection, had one been made, would reach the server's
    // count; without the wait, 0 would prove little.
    QTest::qWait(50);
    QCOMPARE(server->connections, 0);
}

void SmtpTest::emptySender()
{
    QCOMPARE(send(QString(), QStringLiteral("d@e.f"), QStringLiteral("Hi"), QStringLiteral("x")),
             1);
    // Index 1 follows HELO. An empty address in brackets is the valid SMTP form for a message
    // without a return path.
    QCOMPARE(server->commands.at(1), QStringLiteral("MAIL FROM: <>"));
}

// The class with Q_OBJECT is defined in this source file, so its moc output must be included after
// it or linking fails.
QTEST_MAIN(SmtpTest)
#include "tst_smtp.moc"
