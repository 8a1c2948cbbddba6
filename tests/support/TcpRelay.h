#pragma once

#include <QString>
#include <QThread>

class TcpRelayWorker;

// A database server as the till sees it through 127.0.0.1:port(): every
// connection is relayed to the real server by a thread of its own, so the
// relay goes on while the test waits on a child process. cut() drops every
// connection and refuses new ones, as a server that stopped; resume()
// listens on the same port again. Other connections to the server are left
// alone, so tests running beside it see nothing.
class TcpRelay
{
public:
    TcpRelay(const QString& host, quint16 port);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    quint16 port() const { return listening; }
    void cut();
    bool resume();

private:
    QThread thread;
    TcpRelayWorker* worker = nullptr;
    quint16 listening = 0;
};
