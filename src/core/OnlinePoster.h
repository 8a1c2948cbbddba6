#pragma once

#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QString>

class QTcpSocket;
class QTimer;

// Sends HTTP requests one after another in the background of the event
// loop and forgets them: the answer is read and dropped, a failure is
// ignored, and the next request goes out when the previous one is over.
class OnlinePoster : public QObject
{
    Q_OBJECT

public:
    explicit OnlinePoster(QObject* parent = nullptr);

    // Queues a complete request (head and body) for a host and port.
    void post(const QString& host, quint16 port, const QByteArray& request);
    // Requests queued or on the way.
    int pending() const;

    // How long one request may take, from the name lookup to the server's close.
    static constexpr int requestTimeout = 30000;

private:
    struct Request
    {
        QString host;
        quint16 port;
        QByteArray bytes;
    };

    void sendNext();
    void finish();

    QQueue<Request> queue;
    QTcpSocket* socket;
    QTimer* timer;
    bool busy = false;
};
