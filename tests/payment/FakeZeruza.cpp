/*
 * Collects the bytes of each connection until they end in <EOF>, picks the reply by the exact
 * request text and closes the connection. Replies and callbacks are looked up when a request is
 * complete, so they can be changed between requests. A request left unanswered is not added to
 * requests, and its connection is not closed from this side.
 */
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
                if (!buffer->endsWith("<EOF>"))
                    return;
                const QByteArray request = *buffer;
                if (silent || request == silentTo) {
                    if (after)
                        after(request);
                    return;
                }
                requests << request;
                if (request == "<GST><EOF>")
                    peer->write(guests);
                else if (request == "<ACC><EOF>")
                    peer->write(accounts);
                else
                    peer->write(postingReply);
                if (answered)
                    answered(request);
                buffer->clear();
                // The callback may hold up the event loop, so the reply is pushed out first.
                if (after)
                    peer->flush();
                // With nothing left to write this can emit disconnected at once, and that handler
                // deletes buffer; hence buffer is not touched afterwards and the callback gets the
                // copy.
                peer->disconnectFromHost();
                if (after)
                    after(request);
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
