/*
 * Plays the server's side of an SMTP talk from the replies table, which a test may change
 * beforehand. welcome greets each peer, readLines then takes the input line by line, either as a
 * command or as message data, and answer sends the reply stored under the key. The recordings and
 * the inData state belong to the server, so all connections share them.
 */
#include "FakeSmtpServer.h"

#include <QTcpSocket>
#include <QTimer>

FakeSmtpServer::FakeSmtpServer()
{
    replies = {{QStringLiteral("greeting"), "220 fake.test ESMTP\r\n"},
               {QStringLiteral("HELO"), "250 fake.test\r\n"},
               {QStringLiteral("MAIL"), "250 2.1.0 Ok\r\n"},
               {QStringLiteral("RCPT"), "250 2.1.5 Ok\r\n"},
               {QStringLiteral("DATA"), "354 End data with <CR><LF>.<CR><LF>\r\n"},
               {QStringLiteral("END"), "250 2.0.0 Ok: queued\r\n"},
               {QStringLiteral("QUIT"), "221 2.0.0 Bye\r\n"}};
    connect(this, &QTcpServer::newConnection, this, &FakeSmtpServer::welcome);
    listen(QHostAddress::LocalHost, 0);
}

void FakeSmtpServer::welcome()
{
    while (QTcpSocket* peer = nextPendingConnection()) {
        ++connections;
        connect(peer, &QTcpSocket::readyRead, this, [this, peer] { readLines(peer); });
        connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        if (greetingPieces.isEmpty()) {
            answer(peer, QStringLiteral("greeting"));
            continue;
        }
        // Three pieces go out at 0, 30 and 60 ms; with the peer as context, a timer does nothing
        // once its socket is deleted.
        int delay = 0;
        for (const QByteArray& piece : std::as_const(greetingPieces)) {
            QTimer::singleShot(delay, peer, [peer, piece] {
                peer->write(piece);
                peer->flush();
            });
            delay += 30;
        }
    }
}

void FakeSmtpServer::readLines(QTcpSocket* peer)
{
    // A line that has only partly arrived stays in the socket until the rest comes.
    while (peer->canReadLine()) {
        const QByteArray line = peer->readLine();
        raw += line;
        if (inData) {
            if (line == ".\r\n") {
                inData = false;
                answer(peer, QStringLiteral("END"));
            } else {
                data += line;
            }
            continue;
        }
        QString command = QString::fromLatin1(line);
        command.chop(command.endsWith(QLatin1String("\r\n")) ? 2 : 1);
        commands << command;
        const QString key = command.section(QLatin1Char(' '), 0, 0).toUpper();
        answer(peer, key);
        // Only a 3xx reply starts the data, so after a scripted refusal the next lines are still
        // read as commands.
        if (key == QLatin1String("DATA") && replies.value(key).startsWith('3'))
            inData = true;
        if (key == closeAfter || key == QLatin1String("QUIT"))
            peer->disconnectFromHost();
    }
}

void FakeSmtpServer::answer(QTcpSocket* peer, const QString& key)
{
    const QByteArray reply = replies.value(key);
    if (reply.isEmpty())
        return;
    peer->write(reply);
    peer->flush();
}

QByteArray FakeSmtpServer::message() const
{
    QByteArray m = data;
    // The first line has no CR LF before it, so the replacement below would miss its period: "..a"
    // becomes ".a" here.
    if (m.startsWith(".."))
        m.remove(0, 1);
    m.replace("\r\n..", "\r\n.");
    return m;
}
