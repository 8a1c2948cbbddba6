#include "TcpRelay.h"

#include <QHostAddress>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <random>

namespace {

// One till connection and its connection to the server. The client's
// messages are read just enough to find the statement whose answer is to
// be lost: a client sends a command and waits for its answer (a statement
// closed, which has none, may go out with the next).
struct Link
{
    enum class Wire { Unknown, MySql, Postgres };

    QPointer<QTcpSocket> in;
    QPointer<QTcpSocket> out;
    // Whoever speaks first: the MariaDB server greets, a PostgreSQL client
    // starts.
    Wire wire = Wire::Unknown;
    QByteArray toServer;
    // The client's bytes not yet read as whole messages.
    QByteArray unread;
    // The answer to the command just sent is the one to lose.
    bool loseNext = false;
    // ... chosen by the relay's chaos.
    bool chaosLoss = false;
    // Prepared statements' texts: MariaDB's by the id in the answer to the
    // prepare, PostgreSQL's by name.
    QList<QByteArray> preparing;
    QHash<quint32, QByteArray> preparedById;
    QHash<QByteArray, QByteArray> preparedByName;
};

bool startsWith(const QByteArray& text, const char* word)
{
    return text.trimmed().toUpper().startsWith(word);
}

// The statement name after PREPARE, EXECUTE or DEALLOCATE.
QByteArray nameAfterKeyword(const QByteArray& text)
{
    const QByteArray rest = text.trimmed();
    qsizetype at = rest.indexOf(' ');
    if (at < 0)
        return {};
    QByteArray name = rest.mid(at + 1).trimmed();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name.at(i);
        if (c == ' ' || c == '(' || c == ';')
            return name.left(i);
    }
    return name;
}

} // namespace

class TcpRelayWorker : public QObject
{
public:
    TcpRelayWorker(TcpRelay* relay, const QString& host, quint16 port)
        : relay(relay), host(host), port(port)
    {
    }

    quint16 listen(quint16 on)
    {
        if (hung) {
            hung = false;
            const auto all = links;
            for (const std::shared_ptr<Link>& link : all) {
                fromClient(link);
                fromServer(link);
            }
        }
        if (!server) {
            server = new QTcpServer(this);
            connect(server, &QTcpServer::newConnection, this, &TcpRelayWorker::accept);
        }
        if (server->isListening())
            return server->serverPort();
        return server->listen(QHostAddress::LocalHost, on) ? server->serverPort() : 0;
    }

    void cut()
    {
        server->close();
        dropAll();
    }

    void loseAnswerTo(const QByteArray& text)
    {
        marker = text.toUpper();
        relay->lost = false;
    }

    void hang() { hung = true; }

    void cutAfter(qint64 bytes) { answerBudget = bytes; }

    void chaos(const TcpRelay::Chaos& plan)
    {
        calm();
        this->plan = plan;
        rng.seed(plan.seed);
        lossesLeft = plan.maxLosses;
        cutsLeft = plan.maxCuts;
        chaotic = true;
        if (!cutTimer) {
            cutTimer = new QTimer(this);
            cutTimer->setSingleShot(true);
            connect(cutTimer, &QTimer::timeout, this, &TcpRelayWorker::outage);
        }
        scheduleCut();
    }

    void calm()
    {
        chaotic = false;
        if (cutTimer)
            cutTimer->stop();
        if (down) {
            down = false;
            listen(relay->listening);
        }
    }

private:
    int between(const int range[2])
    {
        const int span = qMax(0, range[1] - range[0]);
        return range[0] + int(rng() % quint64(span + 1));
    }

    void scheduleCut()
    {
        if (chaotic && cutsLeft > 0)
            cutTimer->start(between(plan.cutEveryMs));
    }

    // Every connection cut, the port closed for a while: a network that
    // went away for a few seconds.
    void outage()
    {
        if (!chaotic || cutsLeft <= 0)
            return;
        --cutsLeft;
        ++relay->cuts;
        down = true;
        server->close();
        dropAll();
        QTimer::singleShot(between(plan.cutMs), this, [this] {
            if (!down)
                return;
            down = false;
            listen(relay->listening);
            scheduleCut();
        });
    }

    // Whether chaos loses the answer to this run of a statement.
    bool roll(const QByteArray& text)
    {
        if (!chaotic || lossesLeft <= 0 || text.isEmpty())
            return false;
        const bool commit = startsWith(text, "COMMIT");
        const int odds = commit ? plan.commitOdds : plan.statementOdds;
        if (odds <= 0 || rng() % quint64(odds) != 0)
            return false;
        --lossesLeft;
        return true;
    }

    // A statement run: its answer is lost for the marker or by chance.
    void running(Link& link, const QByteArray& text)
    {
        link.loseNext = holdsMarker(text);
        link.chaosLoss = !link.loseNext && roll(text);
        link.loseNext |= link.chaosLoss;
    }

    void dropAll()
    {
        const auto all = links;
        links.clear();
        for (const std::shared_ptr<Link>& link : all) {
            for (QTcpSocket* s : {link->in.data(), link->out.data()}) {
                if (s) {
                    s->disconnect(this);
                    s->abort();
                    s->deleteLater();
                }
            }
        }
    }

    void accept()
    {
        while (QTcpSocket* in = server->nextPendingConnection()) {
            ++relay->taken;
            auto link = std::make_shared<Link>();
            auto* out = new QTcpSocket(this);
            in->setParent(this);
            link->in = in;
            link->out = out;
            links << link;
            std::weak_ptr<Link> weak = link;
            connect(in, &QTcpSocket::readyRead, this, [this, weak] {
                if (auto l = weak.lock())
                    fromClient(l);
            });
            connect(out, &QTcpSocket::connected, this, [this, weak] {
                if (auto l = weak.lock())
                    toServer(l);
            });
            connect(out, &QTcpSocket::readyRead, this, [this, weak] {
                if (auto l = weak.lock())
                    fromServer(l);
            });
            auto close = [this, weak] {
                auto l = weak.lock();
                if (!l)
                    return;
                links.removeOne(l);
                if (l->in)
                    l->in->disconnectFromHost();
                if (l->out)
                    l->out->disconnectFromHost();
            };
            connect(in, &QTcpSocket::disconnected, this, close);
            connect(out, &QTcpSocket::disconnected, this, close);
            connect(out, &QTcpSocket::errorOccurred, this, [weak] {
                if (auto l = weak.lock(); l && l->in)
                    l->in->abort();
            });
            out->connectToHost(host, port);
        }
    }

    void toServer(const std::shared_ptr<Link>& link)
    {
        if (link->out && link->out->state() == QAbstractSocket::ConnectedState &&
            !link->toServer.isEmpty()) {
            link->out->write(link->toServer);
            link->toServer.clear();
        }
    }

    void fromClient(const std::shared_ptr<Link>& link)
    {
        if (hung || !link->in)
            return;
        const QByteArray data = link->in->readAll();
        if (data.isEmpty())
            return;
        if (link->wire == Link::Wire::Unknown)
            link->wire = Link::Wire::Postgres;
        readCommands(*link, data);
        link->toServer += data;
        toServer(link);
    }

    void fromServer(const std::shared_ptr<Link>& link)
    {
        if (hung || !link->out || !link->in)
            return;
        QByteArray data = link->out->readAll();
        if (data.isEmpty())
            return;
        if (link->wire == Link::Wire::Unknown)
            link->wire = Link::Wire::MySql;
        if (link->loseNext) {
            // The server has run it: nobody hears so.
            if (link->chaosLoss) {
                ++relay->losses;
            } else {
                marker.clear();
                relay->lost = true;
            }
            dropAll();
            return;
        }
        if (!link->preparing.isEmpty()) {
            // The answer to a prepare: its id, or an error.
            const QByteArray text = link->preparing.takeFirst();
            if (data.size() >= 9 && data.at(4) == 0)
                link->preparedById.insert(qFromLittleEndian<quint32>(data.constData() + 5), text);
        }
        if (answerBudget >= 0) {
            if (data.size() >= answerBudget) {
                link->in->write(data.left(answerBudget));
                link->in->flush();
                answerBudget = -1;
                dropAll();
                return;
            }
            answerBudget -= data.size();
        }
        link->in->write(data);
    }

    // Reads the client's whole messages; sees whether the answer to one is
    // the one to lose.
    void readCommands(Link& link, const QByteArray& data)
    {
        link.unread += data;
        for (;;) {
            const QByteArray& u = link.unread;
            qint64 size = 0;
            if (link.wire == Link::Wire::Postgres) {
                if (u.size() < 8)
                    return;
                // The start-up and its kin carry no type: a length, then a
                // request code.
                const quint32 code = qFromBigEndian<quint32>(u.constData() + 4);
                const bool untyped = u.at(0) == 0 && (code == 196608 || code == 80877103 ||
                                                      code == 80877102 || code == 80877104);
                size = untyped ? qFromBigEndian<quint32>(u.constData())
                               : 1 + qint64(qFromBigEndian<quint32>(u.constData() + 1));
            } else {
                if (u.size() < 4)
                    return;
                size = 4 + (qFromLittleEndian<quint32>(u.constData()) & 0xffffff);
            }
            if (u.size() < size)
                return;
            const QByteArray message = u.left(size);
            link.unread.remove(0, size);
            if (link.wire == Link::Wire::Postgres) {
                if (message.at(0) == 'Q') {
                    QByteArray text = message.mid(5);
                    if (text.endsWith('\0'))
                        text.chop(1);
                    readPostgres(link, text);
                }
            } else if (message.size() >= 5 && message.at(3) == 0) {
                // A command starts a sequence.
                readMySql(link, message);
            }
        }
    }

    bool holdsMarker(const QByteArray& text) const
    {
        return !marker.isEmpty() && text.toUpper().contains(marker);
    }

    void readPostgres(Link& link, const QByteArray& text)
    {
        if (startsWith(text, "PREPARE ")) {
            link.preparedByName.insert(nameAfterKeyword(text), text);
        } else if (startsWith(text, "EXECUTE ")) {
            running(link, link.preparedByName.value(nameAfterKeyword(text)));
        } else if (startsWith(text, "DEALLOCATE ")) {
            link.preparedByName.remove(nameAfterKeyword(text));
        } else {
            running(link, text);
        }
    }

    void readMySql(Link& link, const QByteArray& packet)
    {
        const char command = packet.at(4);
        const QByteArray text = packet.mid(5);
        const quint32 id =
            packet.size() >= 9 ? qFromLittleEndian<quint32>(packet.constData() + 5) : 0;
        switch (command) {
        case 0x03: // a query
            running(link, text);
            break;
        case 0x16: // a prepare
            link.preparing << text;
            break;
        case 0x17: // a prepared statement's run
            running(link, link.preparedById.value(id));
            break;
        case 0x19: // a prepared statement closed
            link.preparedById.remove(id);
            break;
        default:
            break;
        }
    }

    TcpRelay* relay;
    QString host;
    quint16 port;
    QTcpServer* server = nullptr;
    QList<std::shared_ptr<Link>> links;
    QByteArray marker;
    bool hung = false;
    qint64 answerBudget = -1;
    TcpRelay::Chaos plan;
    std::mt19937_64 rng;
    bool chaotic = false;
    bool down = false;
    int lossesLeft = 0;
    int cutsLeft = 0;
    QTimer* cutTimer = nullptr;
};

TcpRelay::TcpRelay(const QString& host, quint16 port)
    : worker(new TcpRelayWorker(this, host.isEmpty() ? QStringLiteral("127.0.0.1") : host, port))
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

void TcpRelay::loseAnswerTo(const QByteArray& marker)
{
    QMetaObject::invokeMethod(
        worker, [this, marker] { worker->loseAnswerTo(marker); }, Qt::BlockingQueuedConnection);
}

void TcpRelay::hang()
{
    QMetaObject::invokeMethod(
        worker, [this] { worker->hang(); }, Qt::BlockingQueuedConnection);
}

void TcpRelay::cutAfter(qint64 bytes)
{
    QMetaObject::invokeMethod(
        worker, [this, bytes] { worker->cutAfter(bytes); }, Qt::BlockingQueuedConnection);
}

void TcpRelay::chaos(const Chaos& plan)
{
    QMetaObject::invokeMethod(
        worker, [this, plan] { worker->chaos(plan); }, Qt::BlockingQueuedConnection);
}

void TcpRelay::calm()
{
    QMetaObject::invokeMethod(
        worker, [this] { worker->calm(); }, Qt::BlockingQueuedConnection);
}
