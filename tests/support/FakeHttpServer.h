#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

// A web host on 127.0.0.1 that records each request it receives (request
// line, header lines, body), answers "200 OK" and closes the connection.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray line;
        QList<QByteArray> headers; // "Name: value", in the order received
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };

    // Listens on a free port, or on the given one.
    explicit FakeHttpServer(quint16 port = 0);

    quint16 port() const { return server.serverPort(); }
    bool listening() const { return server.isListening(); }
    const QList<Request>& requests() const { return received; }
    int connections() const { return accepted; }

private:
    void accept();

    QTcpServer server;
    QList<Request> received;
    int accepted = 0;
};
