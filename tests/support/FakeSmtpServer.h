#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A local SMTP peer for tests: answers each command with a scripted reply
// and records what the client sent. Replies are keyed "greeting", "HELO",
// "MAIL", "RCPT", "DATA", "END" (after the data's end mark) and "QUIT"; an
// empty reply means silence. A greeting may come in several pieces, a few
// milliseconds apart.
class FakeSmtpServer : public QTcpServer
{
    Q_OBJECT

public:
    FakeSmtpServer();

    quint16 port() const { return serverPort(); }
    // The message as sent, its stuffed periods undone.
    QByteArray message() const;

    QHash<QString, QByteArray> replies;
    QList<QByteArray> greetingPieces; // used instead of the greeting reply when set
    QString closeAfter;               // close the connection after answering this command

    QStringList commands; // command lines without CR LF
    QByteArray data;      // the lines between DATA and the end mark, as received
    QByteArray raw;       // everything received
    int connections = 0;

private:
    void welcome();
    void readLines(QTcpSocket* peer);
    void answer(QTcpSocket* peer, const QString& key);

    bool inData = false;
};
