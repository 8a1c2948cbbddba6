#include "OnlinePoster.h"

#include <QTcpSocket>
#include <QTimer>

OnlinePoster::OnlinePoster(QObject* parent)
    : QObject(parent), socket(new QTcpSocket(this)), timer(new QTimer(this))
{
    timer->setSingleShot(true);
    timer->setInterval(requestTimeout);
    connect(timer, &QTimer::timeout, this, &OnlinePoster::finish);
    connect(socket, &QTcpSocket::connected, this, [this] { socket->write(queue.head().bytes); });
    // The answer is not looked at.
    connect(socket, &QTcpSocket::readyRead, this, [this] { socket->readAll(); });
    // The request asks the server to close once it has answered.
    connect(socket, &QTcpSocket::disconnected, this, &OnlinePoster::finish);
    connect(socket, &QTcpSocket::errorOccurred, this, &OnlinePoster::finish);
}

void OnlinePoster::post(const QString& host, quint16 port, const QByteArray& request)
{
    queue.enqueue({host, port, request});
    if (!busy)
        sendNext();
}

int OnlinePoster::pending() const
{
    return int(queue.size());
}

void OnlinePoster::sendNext()
{
    if (busy || queue.isEmpty())
        return;
    busy = true;
    timer->start();
    socket->connectToHost(queue.head().host, queue.head().port);
}

// The request is over: answered, refused, failed or timed out.
void OnlinePoster::finish()
{
    if (!busy)
        return;
    busy = false;
    timer->stop();
    queue.dequeue();
    socket->abort();
    // Not from inside the socket's own signal.
    QMetaObject::invokeMethod(this, &OnlinePoster::sendNext, Qt::QueuedConnection);
}
