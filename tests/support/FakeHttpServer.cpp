/*
 * Gathers what each connection sends until a whole request is there, then records it, answers and
 * disconnects. The readyRead handler set up in accept may run several times for one request, and
 * starts parsing from the buffer's beginning each time.
 */
#include "FakeHttpServer.h"

#include <QTcpSocket>

QByteArray FakeHttpServer::Request::header(const QByteArray& name) const
{
    const QByteArray prefix = name.toLower() + ": ";
    for (const QByteArray& h : headers) {
        if (h.toLower().startsWith(prefix))
            return h.mid(prefix.size());
    }
    return {};
}

FakeHttpServer::FakeHttpServer(quint16 port)
{
    connect(&server, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
    server.listen(QHostAddress::LocalHost, port);
}

void FakeHttpServer::accept()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        ++accepted;
        // On the heap because the handlers outlive this call; the disconnected handler frees it.
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request r;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            r.line = lines.first().trimmed();
            for (qsizetype i = 1; i < lines.size(); ++i)
                r.headers << lines.at(i).trimmed();
            // Without the header this is 0 and the body stays empty. With the blank line found at
            // 40 and a length of 5, the request is whole at 49 bytes.
            const qsizetype length = r.header("Content-Length").toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            r.body = buffer->mid(end + 4, length);
            buffer->clear();
            received << r;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
            socket->disconnectFromHost();
        });
    }
}
