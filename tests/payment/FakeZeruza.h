#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class QTcpServer;

// The Zeruza interface on a local port: each connection carries one request
// ended by "<EOF>"; the peer answers it from the replies set here and closes.
// A silent peer reads and never answers.
class FakeZeruza : public QObject
{
    Q_OBJECT

public:
    FakeZeruza();
    ~FakeZeruza() override;

    quint16 port() const;
    // New connections are refused from now on.
    void stopListening();

    QByteArray guests;   // reply to "<GST><EOF>"
    QByteArray accounts; // reply to "<ACC><EOF>"
    QByteArray postingReply = "OK";
    bool silent = false;
    QByteArray silentTo; // the one request left unanswered
    // Called with each request the peer has answered.
    std::function<void(const QByteArray&)> answered;
    // Called with each request once the peer has read it and, unless it
    // stays silent, sent its reply and closed the connection: the till has
    // read nothing of the reply before this returns.
    std::function<void(const QByteArray&)> after;

    // Every request received, oldest first, as bytes.
    QList<QByteArray> requests;
    int connections = 0;

private:
    QTcpServer* server;
};
