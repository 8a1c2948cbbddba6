#include "Db.h"
#include "DbServer.h"

#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Db {

namespace {

using Clock = std::chrono::steady_clock;

int waitSet = 0;

WaitWatch& waitWatch()
{
    static WaitWatch w;
    return w;
}

// The socket of a PostgreSQL connection, from the client library its
// driver loaded; -1 when it cannot be had.
int postgresSocket(const QSqlDatabase& db)
{
    using SocketOf = int (*)(const void*);
    static SocketOf socketOf = nullptr;
    if (!socketOf) {
        void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        if (library)
            socketOf = reinterpret_cast<SocketOf>(dlsym(library, "PQsocket"));
    }
    const QVariant handle = db.driver()->handle();
    if (!socketOf || !handle.isValid())
        return -1;
    const void* connection = *static_cast<void* const*>(handle.constData());
    return connection ? socketOf(connection) : -1;
}

// The one thread that runs the calls to the servers, one at a time, while
// their callers wait.
class StatementThread
{
public:
    ~StatementThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    // Runs call there; meanwhile waiting is run here every slice with the
    // time waited so far.
    void run(const std::function<void()>& call,
             const std::function<void(std::chrono::milliseconds)>& waiting)
    {
        const std::lock_guard<std::mutex> one(caller);
        const Clock::time_point start = Clock::now();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!thread.joinable())
                thread = std::thread([this] { serve(); });
            job = &call;
            finished.store(false, std::memory_order_relaxed);
            posted.store(true, std::memory_order_release);
        }
        wake.notify_all();
        std::unique_lock<std::mutex> lock(mutex);
        while (!wake.wait_for(lock, std::chrono::milliseconds(100),
                              [this] { return finished.load(std::memory_order_acquire); })) {
            lock.unlock();
            waiting(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
            lock.lock();
        }
    }

private:
    void serve()
    {
        for (;;) {
            // Waited for asleep: a till may have one processor only, which
            // the call's caller and the server's client library need.
            const std::function<void()>* call = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return posted.load() || stopping; });
                if (!posted.load())
                    return;
                call = job;
                posted.store(false, std::memory_order_relaxed);
            }
            (*call)();
            {
                const std::lock_guard<std::mutex> lock(mutex);
                finished.store(true, std::memory_order_release);
            }
            wake.notify_all();
        }
    }

    std::mutex caller;
    std::mutex mutex;
    std::condition_variable wake;
    const std::function<void()>* job = nullptr;
    std::atomic<bool> posted{false};
    std::atomic<bool> finished{false};
    bool stopping = false;
    std::thread thread;
};

StatementThread& statementThread()
{
    static StatementThread t;
    return t;
}

thread_local bool telling = false;

} // namespace

int answerWait()
{
    return waitSet > 0 ? waitSet : answerWaitSeconds;
}

void setAnswerWait(int seconds)
{
    waitSet = seconds;
}

void watchWaits(const WaitWatch& watch)
{
    waitWatch() = watch;
}

void answered(const QSqlDatabase& db, const std::function<void()>& call, int seconds)
{
    const QSqlDriver* driver = db.driver();
    if (!driver || driver->dbmsType() == QSqlDriver::SQLite || telling) {
        call();
        return;
    }
    const bool postgres = driver->dbmsType() == QSqlDriver::PostgreSQL;
    const std::chrono::milliseconds bound(seconds * 1000LL);
    bool told = false;
    bool cut = false;
    auto tell = [](bool waiting) {
        telling = true;
        waitWatch()(waiting);
        telling = false;
    };
    statementThread().run(call, [&](std::chrono::milliseconds waited) {
        if (!told && waited.count() >= waitToldAfterMs && waitWatch()) {
            told = true;
            tell(true);
        }
        // The driver's read then fails as for a server that closed the
        // connection. Its socket is asked for now: one the client library
        // has closed meanwhile is none. A connection being opened has none
        // until its connect is done: asked again until it has.
        if (!cut && postgres && waited >= bound) {
            const int socket = postgresSocket(db);
            if (socket >= 0) {
                ::shutdown(socket, SHUT_RDWR);
                cut = true;
            }
        }
    });
    if (told && waitWatch())
        tell(false);
}

} // namespace Db
