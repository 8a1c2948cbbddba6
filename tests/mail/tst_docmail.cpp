/*
 * Renders the sample invoice, sends it by e-mail to a scripted SMTP server on the local machine,
 * and checks the commands, the message and the state of the preview. init() points the settings at
 * the server, the sender and a generated logo; a test then queues answers for the dialogs it
 * expects, parses the document and calls exec(), which does not return until those dialogs are
 * answered. Answers are therefore always queued before exec(), in the order they are used. The
 * recipient tests also read the remembered addresses back from the settings, and one test checks
 * the HTML conversion alone.
 */
#include "DocStation.h"
#include "FakeEnv.h"
#include "FakeSmtpServer.h"
#include "MimeCheck.h"

#include <QInputDialog>
#include <QPainter>

#include <memory>

// E-mailing a rendered document to a scripted local SMTP server: the message
// with its inline logo, the recipient choice with the remembered addresses,
// and what a failed send leaves of the preview.
class DocMailTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void automaticInvoice_data();
    void automaticInvoice();
    void automaticFailure_data();
    void automaticFailure();
    void recipients_data();
    void recipients();
    void previewFailure();
    void mailHtml_data();
    void mailHtml();

private:
    // The shipped invoice with the head's auto, address and further attributes.
    static QString invoice(const QString& autoValue, const QString& email,
                           const QString& extra = {});
    // The remembered addresses live in ten numbered settings, Email0 to Email9, oldest first.
    QStringList rememberedKeys() const;
    void remember(const QStringList& addresses);
    // The client reports success once QUIT is written; let it reach the server.
    bool waitForQuit() const;

    QTemporaryDir dir;
    QString logoPath;
    DocStation* station = nullptr;
    FakeEnv* env = nullptr;
    // Held by pointer so that a test can shut the server down halfway and see what happens when
    // nobody answers.
    std::unique_ptr<FakeSmtpServer> server;
};

namespace {

// Has to equal the address in the sample invoice, because invoice() finds the place to replace by
// this very text.
const QString documentAddress = QStringLiteral("accounts@harbourview.example");

} // namespace

void DocMailTest::init()
{
    station = new DocStation(qEnvironmentVariable("CORVANE_DATA_DIR"));
    env = new FakeEnv;
    // The window title ends in the time, so the clock is fixed to make it comparable.
    env->clock.setTime(QTime(9, 41, 7));
    server = std::make_unique<FakeSmtpServer>();
    QVERIFY(server->isListening());
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("127.0.0.1"));
    // The port is whatever the server got when it started, so it must be running before the
    // setting is written.
    settings->writeEntry(QStringLiteral("/Global/SmtpPort"), int(server->port()));
    settings->writeEntry(QStringLiteral("/Global/FromEmail"),
                         QStringLiteral("shop@bakery.example"));

    // Two colours in a fixed pattern make the later pixel comparison meaningful; a blank picture
    // could match by accident.
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(QColor(20, 60, 160));
    QPainter p(&logo);
    p.fillRect(10, 10, 50, 20, QColor(250, 200, 30));
    // Painting has to be finished before the image is saved.
    p.end();
    logoPath = dir.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoPath));
    settings->writeEntry(QStringLiteral("/Global/PrintLogo"), logoPath);
    utils->newDocPrint();
}

void DocMailTest::cleanup()
{
    server.reset();
    delete env;
    delete station;
}

// Works by replacing text in the sample. If the sample's attributes were written differently,
// nothing would be replaced and the document would keep auto="print" and its own address. Further
// attributes go in right after auto.
QString DocMailTest::invoice(const QString& autoValue, const QString& email, const QString& extra)
{
    QString xml = fixture(QStringLiteral("invoice.xml"));
    xml.replace(QStringLiteral("auto=\"print\""),
                QStringLiteral("auto=\"%1\"\n    %2").arg(autoValue, extra));
    xml.replace(QStringLiteral("email=\"") + documentAddress + QLatin1Char('"'),
                QStringLiteral("email=\"%1\"").arg(email));
    return xml;
}

QStringList DocMailTest::rememberedKeys() const
{
    QStringList keys;
    for (int i = 0; i < 10; ++i)
        keys << settings->readEntry(QStringLiteral("/Global/Email%1").arg(i));
    // Only empty slots at the end are dropped. A gap between two addresses stays in the list and
    // fails the comparison, so the slots are also checked to be filled without holes.
    while (!keys.isEmpty() && keys.last().isEmpty())
        keys.removeLast();
    return keys;
}

// Writes from slot 0 upwards and leaves later slots as they are. More than ten addresses would go
// beyond what rememberedKeys() reads.
void DocMailTest::remember(const QStringList& addresses)
{
    for (int i = 0; i < addresses.size(); ++i)
        settings->writeEntry(QStringLiteral("/Global/Email%1").arg(i), addresses.at(i));
}

bool DocMailTest::waitForQuit() const
{
    // Polls for up to five seconds while events keep being processed, and ends as soon as QUIT has
    // arrived.
    return QTest::qWaitFor([this] { return server->commands.contains(QStringLiteral("QUIT")); },
                           5000);
}

void DocMailTest::automaticInvoice_data()
{
    QTest::addColumn<QString>("extra");
    QTest::newRow("plain") << QString();
    QTest::newRow("autoclose") << QStringLiteral("autoclose=\"true\"");
}

// With auto set to email the document goes out without any dialog, and the message is checked
// first as raw bytes and then as a parsed MIME structure.
void DocMailTest::automaticInvoice()
{
    QFETCH(QString, extra);
    // Turned on so that the page has a second picture besides the logo, which the message must
    // leave alone.
    settings->writeEntry(QStringLiteral("/Global/SnapScan/Enabled"), true);
    QString xml = invoice(QStringLiteral("email"), documentAddress, extra);
    // The new name mixes Latin-1 letters, a dash beyond Latin-1 and a character beyond 16 bits,
    // each of which needs converting for a 7-bit message.
    xml.replace(QStringLiteral("Harbour View Guest House"),
                QStringLiteral("Caf\u00e9 Zo\u00eb \u2013 Guest House \U0001F35E"));
    DocPrint& e = station->engine();
    e.parseXml(xml);
    QCOMPARE(e.exec(false), 1);
    QCOMPARE(station->prompt.shown().size(), 0);
    QVERIFY(waitForQuit());
    QCOMPARE(server->commands,
             QStringList({QStringLiteral("HELO there"),
                          QStringLiteral("MAIL FROM: <shop@bakery.example>"),
                          QStringLiteral("RCPT TO: <") + documentAddress + QLatin1Char('>'),
                          QStringLiteral("DATA"), QStringLiteral("QUIT")}));
    QCOMPARE(e.windowTitle(), documentAddress + QStringLiteral(" - 09:41:07"));
    QCOMPARE(e.getEmail(), documentAddress);
    // An address used automatically is not added to the remembered ones; only a choice in the
    // dialog does that.
    QCOMPARE(rememberedKeys(), QStringList());

    const QByteArray message = server->message();
    QVERIFY2(message.startsWith("From: shop@bakery.example\r\nTo: " + documentAddress.toLatin1() +
                                "\r\nSubject: Invoice - Corvane Demo Bakery and Deli\r\n"),
             message.left(300).constData());
    // The declared 7-bit body holds only ASCII.
    QVERIFY(std::all_of(message.begin(), message.end(), [](char c) { return uchar(c) < 0x80; }));
    QVERIFY(message.contains("\r\nThis is a multi-part message in MIME format.\r\n"
                             "--------------090904000900050707080002\r\n"
                             "Content-Type: image/png;\r\n name=\"logo.png\"\r\n"
                             "Content-Transfer-Encoding: base64\r\nContent-ID: <Logo>\r\n"
                             "Content-Disposition: inline;\r\n filename=\"logo.png\"\r\n\r\n"));
    QVERIFY(message.contains("\r\n\r\n--------------090904000900050707080002\r\n"
                             "Content-Type: text/html; charset=us-ascii\r\n\r\n<html><head>\r\n"
                             "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                             "charset=iso-8859-1\">\r\n</head>\r\n<body><table"));
    // The boundary ends with two extra dashes here, which is how MIME marks the last part.
    QVERIFY(message.endsWith("</body>\r\n</html>\r\n\r\n\r\n\r\n"
                             "--------------090904000900050707080002--\r\n\r\n"));

    MimeParts parts;
    CORVANE_PARSE_MIME(message, parts);
    QCOMPARE(parts.type, QStringLiteral("multipart/related"));
    QCOMPARE(parts.types, QStringList({QStringLiteral("image/png"), QStringLiteral("text/html")}));
    QCOMPARE(parts.pngId, QStringLiteral("<Logo>"));
    const QImage sent = QImage::fromData(parts.png, "PNG");
    QVERIFY(!sent.isNull());
    // Saving and loading may change the pixel format, so both pictures are brought to the same one
    // before comparing.
    QCOMPARE(sent.convertToFormat(QImage::Format_ARGB32),
             QImage(logoPath).convertToFormat(QImage::Format_ARGB32));

    const QString html = QString::fromLatin1(parts.html);
    // The reference has to match the Content-ID <Logo> of the picture part, or a mail program
    // could not place the logo.
    QVERIFY2(html.contains(QStringLiteral("<img src=\"cid:Logo\">")), qPrintable(html.left(500)));
    QVERIFY(!html.contains(QStringLiteral("PrintLogo")));
    // Only the logo travels: the QR code keeps its preview name.
    QVERIFY(html.contains(QStringLiteral("<img src=SnapScanQR>")));
    QVERIFY(html.contains(QStringLiteral("Caf&#233; Zo&#235; &#8211; Guest House &#127838;")));
    QVERIFY(html.contains(QStringLiteral("SOURDOUGH LOAF")));
}

void DocMailTest::automaticFailure_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("error");
    QTest::newRow("recipient refused") << true
                                       << QStringLiteral("Error SMTP server:\n\n550 5.1.1 "
                                                         "Recipient address rejected\r\n");
    QTest::newRow("no server") << false
                               << QStringLiteral(
                                      "Could not contact SMTP server 127.0.0.1 or Port %1");
}

void DocMailTest::automaticFailure()
{
    QFETCH(bool, reachable);
    QFETCH(QString, error);
    server->replies[QStringLiteral("RCPT")] = "550 5.1.1 Recipient address rejected\r\n";
    if (!reachable) {
        // The port must be read before the server is reset, since the expected text names it.
        error = error.arg(server->port());
        server.reset();
    }
    station->prompt.answerMessage(0);
    // Both flags start as the opposite of what is expected, so the test also fails if the preview
    // never appeared.
    bool emailEnabled = true;
    bool printEnabled = false;
    // After the failure the preview opens as a fallback: sending is switched off, printing still
    // works, and the fourth button closes it with result 0.
    station->prompt.answerDialog([&](QDialog& d) {
        auto& p = static_cast<DocPrint&>(d);
        emailEnabled = p.pushButton3->isEnabled();
        printEnabled = p.pushButton1->isEnabled() && p.isEnabled();
        p.pushButton4->click();
        return p.result();
    });
    DocPrint& e = station->engine();
    e.parseXml(invoice(QStringLiteral("email"), documentAddress));
    QCOMPARE(e.exec(false), 0);

    QCOMPARE(station->prompt.pending(), 0);
    QCOMPARE(station->prompt.shown().first().caption, QStringLiteral("Email Error"));
    QCOMPARE(station->prompt.shown().first().text, error);
    QVERIFY(!emailEnabled);
    QVERIFY(printEnabled);
    // The automatic step is cleared by the failure, so the document is left to the user.
    QCOMPARE(e.renderer().autoStep(), QString());
    // A refused recipient ends the exchange before any content is sent.
    if (server)
        QVERIFY(!server->commands.contains(QStringLiteral("DATA")));
}

void DocMailTest::recipients_data()
{
    QTest::addColumn<QString>("address");   // the head's address
    QTest::addColumn<QStringList>("known"); // remembered before
    QTest::addColumn<QString>("typed");     // the entry when the dialog ends
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("autoclose");
    QTest::addColumn<QStringList>("keys"); // remembered after
    QTest::addColumn<int>("result");

    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("r%1@shop.example").arg(i);
    const QString doc = documentAddress;
    const QString fresh = QStringLiteral("new@client.example");
    const QStringList three = ten.mid(0, 3);

    QTest::newRow("first address ever")
        << QString() << QStringList() << fresh << true << false << QStringList{fresh} << 1;
    // Ten slots are full with r0 to r9. The new address pushes out r0, leaving r1 to r9 and the
    // new one, again ten.
    QTest::newRow("ten remembered: oldest dropped")
        << QString() << ten << fresh << true << false << ten.mid(1) + QStringList{fresh} << 1;
    // The document address stands in front of the nine, so with the new one there are eleven and
    // the front one goes. The next row has room, 1 + 3 + 1 = 5, and the document address is kept.
    QTest::newRow("document address and nine: document address dropped")
        << doc << ten.mid(0, 9) << fresh << true << false << ten.mid(0, 9) + QStringList{fresh}
        << 1;
    QTest::newRow("document address and three: it joins them")
        << doc << three << fresh << true << false << QStringList{doc} + three + QStringList{fresh}
        << 1;
    // Twelve addresses compete for ten places, so both the document address and r0 are dropped.
    QTest::newRow("document address and ten")
        << doc << ten << fresh << true << false << ten.mid(1) + QStringList{fresh} << 1;
    // r5 is the document address and also remembered. It counts once, at the front, and is the one
    // to go: five before it, four after it and the new one make ten.
    QTest::newRow("document address among ten remembered")
        << ten.at(5) << ten << fresh << true << false
        << ten.mid(0, 5) + ten.mid(6) + QStringList{fresh} << 1;
    // Picking an address already on offer changes nothing, and the document address is not
    // remembered along the way.
    QTest::newRow("remembered address chosen")
        << doc << three << three.at(1) << true << false << three << 1;
    QTest::newRow("document address chosen, autoclose")
        << doc << three << doc << true << true << three << 0;
    QTest::newRow("cancelled after editing")
        << doc << three << fresh << false << false << three << 0;
}

void DocMailTest::recipients()
{
    QFETCH(QString, address);
    QFETCH(QStringList, known);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(bool, autoclose);
    QFETCH(QStringList, keys);
    QFETCH(int, result);
    remember(known);

    QStringList offered;
    QString label;
    QString initial;
    bool editable = false;
    // This answers the preview. Clicking its third button opens the address dialog inside this
    // handler, which uses up the second queued answer. A cancelled address leaves the preview
    // open, so it has to be closed by hand.
    station->prompt.answerDialog([&](QDialog& d) {
        auto& p = static_cast<DocPrint&>(d);
        p.pushButton3->click();
        if (!accept)
            p.pushButton4->click();
        return p.result();
    });
    station->prompt.answerDialog([&](QDialog& d) {
        auto* in = qobject_cast<QInputDialog*>(&d);
        // If another kind of dialog turns up it is rejected, and the empty label then fails the
        // check below.
        if (!in)
            return int(QDialog::Rejected);
        offered = in->comboBoxItems();
        label = in->labelText();
        initial = in->textValue();
        editable = in->isComboBoxEditable();
        in->setTextValue(typed);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });

    DocPrint& e = station->engine();
    e.parseXml(invoice(QStringLiteral("no"), address,
                       autoclose ? QStringLiteral("autoclose=\"true\"") : QString()));
    QCOMPARE(e.exec(false), result);

    QCOMPARE(station->prompt.shown().size(), 2);
    QCOMPARE(station->prompt.shown().at(1).caption, QStringLiteral("Corvane Document Email"));
    QCOMPARE(label, QStringLiteral("Enter the required Email address"));
    // The document address is offered first even when it is also remembered, so in the r5 row it
    // appears twice.
    QCOMPARE(offered, address.isEmpty() ? known : QStringList{address} + known);
    QCOMPARE(initial, offered.value(0));
    QVERIFY(editable);
    QCOMPARE(rememberedKeys(), keys);
    // The engine keeps the typed address even when the dialog was cancelled.
    QCOMPARE(e.getEmail(), typed);
    if (accept) {
        QVERIFY(waitForQuit());
        QVERIFY(server->commands.contains(QStringLiteral("RCPT TO: <") + typed + QLatin1Char('>')));
    } else {
        // A short wait gives an unwanted connection time to arrive before its absence is checked.
        QTest::qWait(50);
        QCOMPARE(server->connections, 0);
    }
}

void DocMailTest::previewFailure()
{
    // The recipient is accepted and the refusal comes one step later, at DATA.
    server->replies[QStringLiteral("DATA")] = "554 5.5.1 No valid recipients\r\n";
    bool emailEnabled = true;
    bool open = false;
    station->prompt.answerDialog([&](QDialog& d) {
        auto& p = static_cast<DocPrint&>(d);
        // -1 is neither accepted nor rejected. If it is still there after the failed send, the
        // preview has not been closed by it.
        p.setResult(-1);
        p.pushButton3->click();
        emailEnabled = p.pushButton3->isEnabled();
        open = p.isEnabled() && p.result() == -1;
        p.pushButton4->click();
        return p.result();
    });
    station->prompt.answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    station->prompt.answerMessage(0);

    DocPrint& e = station->engine();
    e.parseXml(invoice(QStringLiteral("no"), documentAddress));
    QCOMPARE(e.exec(false), 0);
    QCOMPARE(station->prompt.pending(), 0);
    QCOMPARE(station->prompt.lastCaption(), QStringLiteral("Email Error"));
    QVERIFY(!emailEnabled);
    QVERIFY(open);
    QVERIFY(!server->commands.contains(QStringLiteral("QUIT")));
}

// Only the source of a real img tag is rewritten. The same name in plain text or in an escaped tag
// is a customer's or item's wording and must stay.
void DocMailTest::mailHtml_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("mailed");
    QTest::newRow("logo as the builders write it") << "<td><img src=PrintLogo></td>"
                                                   << "<td><img src=\"cid:Logo\"></td>";
    QTest::newRow("logo source quoted in a template") << "<img src=\"PrintLogo\" width=80>"
                                                      << "<img src=\"cid:Logo\" width=80>";
    QTest::newRow("other pictures keep their names") << "<img src=SnapScanQR>"
                                                     << "<img src=SnapScanQR>";
    QTest::newRow("a value naming the logo stays text")
        << "<td>PrintLogo &lt;img src=PrintLogo&gt;</td>"
        << "<td>PrintLogo &lt;img src=PrintLogo&gt;</td>";
    // The last character takes two 16-bit units in a QString but must become one reference,
    // 127838, not two.
    QTest::newRow("Latin-1, beyond, and beyond 16 bits")
        << QStringLiteral("\u00c9l\u00e8ve \u20ac5 \U0001F35E")
        << "&#201;l&#232;ve &#8364;5 &#127838;";
    // An ampersand is left alone, otherwise existing references would be escaped a second time and
    // show as code.
    QTest::newRow("references already in the text stay") << "Simon&apos;s &amp; &#233;"
                                                         << "Simon&apos;s &amp; &#233;";
}

void DocMailTest::mailHtml()
{
    QFETCH(QString, page);
    QFETCH(QString, mailed);
    QCOMPARE(DocRenderer::mailHtml(page), mailed);
}

QTEST_MAIN(DocMailTest)
#include "tst_docmail.moc"
