#include "TcpRelay.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class TcpRelayWorker : public QObject
{
public:
    TcpRelayWorker(const QString& host, quint16 port) : host(host), port(port) {}

    quint16 listen(quint16 on)
    {
        if (!server) {
            server = new QTcpServer(this);
            connect(server, &QTcpServer::newConnection, this, &TcpRelayWorker::accept);
        }
        return server->listen(QHostAddress::LocalHost, on) ? server->serverPort() : 0;
    }

    void cut()
    {
        server->close();
        const auto all = sockets;
        sockets.clear();
        for (const QPointer<QTcpSocket>& s : all) {
            if (s) {
                s->abort();
                s->deleteLater();
            }
        }
    }

private:
    void accept()
    {
        while (QTcpSocket* in = server->nextPendingConnection()) {
            auto* out = new QTcpSocket(this);
            in->setParent(this);
            sockets << in << out;
            connect(in, &QTcpSocket::readyRead, out, [in, out] {
                if (out->state() == QAbstractSocket::ConnectedState)
                    out->write(in->readAll());
            });
            connect(out, &QTcpSocket::connected, in, [in, out] { out->write(in->readAll()); });
            connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
            auto close = [in, out] {
                in->disconnectFromHost();
                out->disconnectFromHost();
            };
            connect(in, &QTcpSocket::disconnected, out, close);
            connect(out, &QTcpSocket::disconnected, in, close);
            connect(out, &QTcpSocket::errorOccurred, in, [in] { in->abort(); });
            out->connectToHost(host, port);
        }
    }

    QString host;
    quint16 port;
    QTcpServer* server = nullptr;
    QList<QPointer<QTcpSocket>> sockets;
};

TcpRelay::TcpRelay(const QString& host, quint16 port)
    : worker(new TcpRelayWorker(host.isEmpty() ? QStringLiteral("127.0.0.1") : host, port))
{
    worker->moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(
        worker, [this] { listening = worker->listen(0); }, Qt::BlockingQueuedConnection);
}

TcpRelay::~TcpRelay()
{
    QMetaObject::invokeMethod(
        worker,
        [this] {
            worker->cut();
            worker->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

void TcpRelay::cut()
{
    QMetaObject::invokeMethod(
        worker, [this] { worker->cut(); }, Qt::BlockingQueuedConnection);
}

bool TcpRelay::resume()
{
    quint16 got = 0;
    QMetaObject::invokeMethod(
        worker, [this, &got] { got = worker->listen(listening); }, Qt::BlockingQueuedConnection);
    return got == listening;
}
