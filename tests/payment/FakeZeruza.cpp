#include "FakeZeruza.h"

#include <QTcpServer>
#include <QTcpSocket>

FakeZeruza::FakeZeruza() : server(new QTcpServer(this))
{
    server->listen(QHostAddress::LocalHost);
    connect(server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* peer = server->nextPendingConnection()) {
            ++connections;
            auto* buffer = new QByteArray;
            connect(peer, &QTcpSocket::disconnected, peer, [peer, buffer] {
                delete buffer;
                peer->deleteLater();
            });
            connect(peer, &QTcpSocket::readyRead, this, [this, peer, buffer] {
                buffer->append(peer->readAll());
                if (!buffer->endsWith("<EOF>") || silent || *buffer == silentTo)
                    return;
                requests << *buffer;
                if (*buffer == "<GST><EOF>")
                    peer->write(guests);
                else if (*buffer == "<ACC><EOF>")
                    peer->write(accounts);
                else
                    peer->write(postingReply);
                if (answered)
                    answered(*buffer);
                buffer->clear();
                peer->disconnectFromHost();
            });
        }
    });
}

FakeZeruza::~FakeZeruza() = default;

quint16 FakeZeruza::port() const
{
    return server->serverPort();
}

void FakeZeruza::stopListening()
{
    server->close();
}
