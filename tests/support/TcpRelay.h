#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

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
    // Listens again after cut(), passes on again after hang().
    bool resume();

    // The answer to one statement never reaches the till: the first
    // statement whose text holds marker (any case) runs on the server and
    // the server answers, then every relayed connection is dropped before
    // that answer is passed on, as a write the server kept whose answer was
    // lost. For a statement run prepared (MariaDB's binary protocol,
    // PostgreSQL's PREPARE and EXECUTE) the answer lost is the one to a run,
    // not to its preparation. New connections are taken as before.
    void loseAnswerTo(const QByteArray& marker);
    // loseAnswerTo() has dropped the connections.
    bool answerLost() const { return lost.load(); }
    // Passes nothing more either way while every connection stays open, and
    // takes new connections that get no answer: a server whose process is
    // stopped.
    void hang();
    // hang() as the first statement whose text holds marker (any case)
    // reaches the relay, that statement held back: a server whose process
    // stopped just then. resume() passes it on.
    void hangAt(const QByteArray& marker);
    // Drops every connection once that many more bytes of answers have
    // passed on: a connection that ends in the middle of a long read.
    void cutAfter(qint64 bytes);
    // Connections taken since the relay started.
    int connections() const { return taken.load(); }

    // A flaky network, from a seed, timed by the statements run (queries
    // and prepared runs, COMMIT included), not by the clock: the n-th run of
    // a statement's text rolls the same for a seed whatever ran between, so
    // a seed repeats a run. A run is a loss with odds one in statementOdds
    // (one in commitOdds for a COMMIT): it runs on the server and its answer
    // is lost as with loseAnswerTo(), at most maxLosses times. At most
    // maxCuts times a run (one in cutOdds) cuts the network instead: every
    // connection is dropped, before the server runs it or after (half each),
    // and the port refuses new ones for cutMs[0]..[1] ms. Loopback only.
    // calm() ends it (a cut under way ends at once). Statements holding a
    // text of `apart` (any case), such as a client's checks run by the
    // clock, are left alone, so that how many of them ran moves no roll.
    struct Chaos
    {
        QList<QByteArray> apart;
        quint64 seed = 1;
        int statementOdds = 25;
        int commitOdds = 10;
        int maxLosses = 10;
        int maxCuts = 2;
        int cutOdds = 200;
        int cutMs[2] = {1000, 4000};
    };
    void chaos(const Chaos& plan);
    void calm();
    // Answers lost and cuts made by chaos() since the relay started.
    int chaosLosses() const { return losses.load(); }
    int chaosCuts() const { return cuts.load(); }
    // While a cut of chaos() is under way: how long it has lasted and how
    // long it has left, in ms.
    bool cutUnderWay(qint64* lastedMs, qint64* leftMs) const;
    // What chaos() did, in order: "lost (run n)|statement" or "cut N ms
    // before (run n)|statement" (or after), n counting that text's runs.
    QStringList chaosEvents() const;

private:
    friend class TcpRelayWorker;
    QThread thread;
    TcpRelayWorker* worker = nullptr;
    quint16 listening = 0;
    std::atomic<bool> lost{false};
    std::atomic<int> taken{0};
    std::atomic<int> losses{0};
    std::atomic<int> cuts{0};
    // Steady-clock ms of the cut under way's start and end, 0 without one.
    std::atomic<qint64> cutStart{0};
    std::atomic<qint64> cutEnd{0};
    mutable QMutex eventsLock;
    QStringList events;
};
