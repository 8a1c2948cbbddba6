#include "TcpRelay.h"

#include <QHostAddress>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <memory>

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
    // ... chosen by the relay's chaos; with a cut of the network that long.
    bool chaosLoss = false;
    int chaosCutMs = 0;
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

// A statement's text as a number, the same in every run.
quint64 textHash(const QByteArray& text)
{
    quint64 h = 14695981039346656037ull;
    for (char c : text)
        h = (h ^ quint8(c)) * 1099511628211ull;
    return h;
}

quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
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
                toServer(link);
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

    void hangAt(const QByteArray& text) { hangMarker = text.toUpper(); }

    void cutAfter(qint64 bytes) { answerBudget = bytes; }

    void chaos(const TcpRelay::Chaos& plan)
    {
        calm();
        this->plan = plan;
        lossesLeft = plan.maxLosses;
        cutsLeft = plan.maxCuts;
        apart.clear();
        for (const QByteArray& text : plan.apart)
            apart << text.toUpper();
        runs.clear();
        chaotic = true;
    }

    void calm()
    {
        chaotic = false;
        ++outages;
        if (down)
            up();
    }

private:
    // The draw `which` of the n-th run of a text.
    quint64 draw(quint64 text, quint64 n, int which) const
    {
        return mix(plan.seed ^ mix(text ^ mix(n * 4 + quint64(which))));
    }

    void note(const QString& event, quint64 n, const QByteArray& text)
    {
        QMutexLocker lock(&relay->eventsLock);
        relay->events << QStringLiteral("%1 (run %2)|%3")
                             .arg(event)
                             .arg(n + 1)
                             .arg(QString::fromUtf8(text.simplified().left(120)));
    }

    // Every connection cut, the port closed for a while: a network that
    // went away for a few seconds.
    void outage(int ms)
    {
        ++relay->cuts;
        down = true;
        const qint64 now = steadyMs();
        relay->cutStart = now;
        relay->cutEnd = now + ms;
        server->close();
        dropAll();
        const int outage = ++outages;
        QTimer::singleShot(ms, this, [this, outage] {
            if (down && outage == outages)
                up();
        });
    }

    void up()
    {
        down = false;
        relay->cutStart = 0;
        relay->cutEnd = 0;
        listen(relay->listening);
    }

    // A statement run: its answer is lost for the marker or by chaos, or
    // chaos cuts the network; true when the run is cut before it reaches
    // the server.
    bool running(Link& link, const QByteArray& text)
    {
        link.loseNext = holdsMarker(text);
        link.chaosLoss = false;
        link.chaosCutMs = 0;
        if (link.loseNext || !chaotic || text.isEmpty())
            return false;
        const QByteArray upper = text.toUpper();
        if (std::any_of(apart.cbegin(), apart.cend(),
                        [&upper](const QByteArray& a) { return upper.contains(a); }))
            return false;
        const quint64 key = textHash(text.simplified());
        const quint64 n = runs[key]++;
        if (cutsLeft > 0 && plan.cutOdds > 0 && draw(key, n, 0) % quint64(plan.cutOdds) == 0) {
            --cutsLeft;
            const int span = qMax(0, plan.cutMs[1] - plan.cutMs[0]);
            const int ms = plan.cutMs[0] + int(draw(key, n, 1) % quint64(span + 1));
            const bool after = draw(key, n, 2) % 2 == 0;
            note(QStringLiteral("cut %1 ms %2").arg(ms).arg(after ? "after" : "before"), n, text);
            if (!after) {
                outage(ms);
                return true;
            }
            link.loseNext = true;
            link.chaosCutMs = ms;
            return false;
        }
        const int odds = startsWith(text, "COMMIT") ? plan.commitOdds : plan.statementOdds;
        if (lossesLeft > 0 && odds > 0 && draw(key, n, 3) % quint64(odds) == 0) {
            --lossesLeft;
            note(QStringLiteral("lost"), n, text);
            link.loseNext = link.chaosLoss = true;
        }
        return false;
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
        if (!readCommands(*link, data))
            return;
        link->toServer += data;
        // Held while hung, and passed on once the relay goes on.
        if (!hung)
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
            if (link->chaosCutMs > 0) {
                outage(link->chaosCutMs);
                return;
            }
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
    // the one to lose. False when chaos cut the network before one.
    bool readCommands(Link& link, const QByteArray& data)
    {
        link.unread += data;
        for (;;) {
            const QByteArray& u = link.unread;
            qint64 size = 0;
            if (link.wire == Link::Wire::Postgres) {
                if (u.size() < 8)
                    return true;
                // The start-up and its kin carry no type: a length, then a
                // request code.
                const quint32 code = qFromBigEndian<quint32>(u.constData() + 4);
                const bool untyped = u.at(0) == 0 && (code == 196608 || code == 80877103 ||
                                                      code == 80877102 || code == 80877104);
                size = untyped ? qFromBigEndian<quint32>(u.constData())
                               : 1 + qint64(qFromBigEndian<quint32>(u.constData() + 1));
            } else {
                if (u.size() < 4)
                    return true;
                size = 4 + (qFromLittleEndian<quint32>(u.constData()) & 0xffffff);
            }
            if (u.size() < size)
                return true;
            const QByteArray message = u.left(size);
            link.unread.remove(0, size);
            if (link.wire == Link::Wire::Postgres) {
                if (message.at(0) == 'Q') {
                    QByteArray text = message.mid(5);
                    if (text.endsWith('\0'))
                        text.chop(1);
                    hangAtMarker(text);
                    if (readPostgres(link, text))
                        return false;
                }
            } else if (message.size() >= 5 && message.at(3) == 0) {
                // A command starts a sequence.
                if (message.at(4) == 0x03)
                    hangAtMarker(message.mid(5));
                if (readMySql(link, message))
                    return false;
            }
        }
    }

    // A statement holding the marker of hangAt() hangs the relay before it
    // passes on.
    void hangAtMarker(const QByteArray& text)
    {
        if (!hangMarker.isEmpty() && text.toUpper().contains(hangMarker)) {
            hangMarker.clear();
            hung = true;
        }
    }

    bool holdsMarker(const QByteArray& text) const
    {
        return !marker.isEmpty() && text.toUpper().contains(marker);
    }

    // True when chaos cut the network before the statement.
    bool readPostgres(Link& link, const QByteArray& text)
    {
        if (startsWith(text, "PREPARE ")) {
            // The statement itself, without the name the driver counts up.
            const qsizetype as = text.toUpper().indexOf(" AS ");
            link.preparedByName.insert(nameAfterKeyword(text),
                                       as < 0 ? text : text.mid(as + 4).trimmed());
        } else if (startsWith(text, "EXECUTE ")) {
            return running(link, link.preparedByName.value(nameAfterKeyword(text)));
        } else if (startsWith(text, "DEALLOCATE ")) {
            link.preparedByName.remove(nameAfterKeyword(text));
        } else {
            return running(link, text);
        }
        return false;
    }

    bool readMySql(Link& link, const QByteArray& packet)
    {
        const char command = packet.at(4);
        const QByteArray text = packet.mid(5);
        const quint32 id =
            packet.size() >= 9 ? qFromLittleEndian<quint32>(packet.constData() + 5) : 0;
        switch (command) {
        case 0x03: // a query
            return running(link, text);
        case 0x16: // a prepare
            link.preparing << text;
            break;
        case 0x17: // a prepared statement's run
            return running(link, link.preparedById.value(id));
        case 0x19: // a prepared statement closed
            link.preparedById.remove(id);
            break;
        default:
            break;
        }
        return false;
    }

    TcpRelay* relay;
    QString host;
    quint16 port;
    QTcpServer* server = nullptr;
    QList<std::shared_ptr<Link>> links;
    QByteArray marker;
    QByteArray hangMarker;
    bool hung = false;
    qint64 answerBudget = -1;
    TcpRelay::Chaos plan;
    // Runs of each statement's text since chaos() began, by its hash.
    QHash<quint64, quint64> runs;
    bool chaotic = false;
    bool down = false;
    // Counts outages, so that the end of one ended early ends no later one.
    int outages = 0;
    int lossesLeft = 0;
    int cutsLeft = 0;
    // The plan's `apart`, in upper case.
    QList<QByteArray> apart;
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

void TcpRelay::hangAt(const QByteArray& marker)
{
    QMetaObject::invokeMethod(
        worker, [this, marker] { worker->hangAt(marker); }, Qt::BlockingQueuedConnection);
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

bool TcpRelay::cutUnderWay(qint64* lastedMs, qint64* leftMs) const
{
    const qint64 start = cutStart.load();
    const qint64 end = cutEnd.load();
    if (start == 0)
        return false;
    const qint64 now = steadyMs();
    *lastedMs = now - start;
    *leftMs = qMax<qint64>(0, end - now);
    return true;
}

QStringList TcpRelay::chaosEvents() const
{
    QMutexLocker lock(&eventsLock);
    return events;
}
