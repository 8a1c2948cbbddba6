#include "Db.h"
#include "DbServer.h"

#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <sys/socket.h>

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
        std::unique_lock<std::mutex> lock(mutex);
        if (!thread.joinable())
            thread = std::thread([this] { serve(); });
        job = &call;
        finished = false;
        wake.notify_all();
        const Clock::time_point start = Clock::now();
        while (!wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return finished; })) {
            lock.unlock();
            waiting(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
            lock.lock();
        }
    }

private:
    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return job || stopping; });
            if (!job)
                return;
            const std::function<void()>* call = job;
            lock.unlock();
            (*call)();
            lock.lock();
            job = nullptr;
            finished = true;
            wake.notify_all();
        }
    }

    std::mutex caller;
    std::mutex mutex;
    std::condition_variable wake;
    const std::function<void()>* job = nullptr;
    bool finished = false;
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

void answered(const QSqlDatabase& db, const std::function<void()>& call)
{
    const QSqlDriver* driver = db.driver();
    if (!driver || driver->dbmsType() == QSqlDriver::SQLite || telling) {
        call();
        return;
    }
    const int socket = driver->dbmsType() == QSqlDriver::PostgreSQL ? postgresSocket(db) : -1;
    const std::chrono::milliseconds bound(answerWait() * 1000LL);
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
        // connection.
        if (!cut && socket >= 0 && waited >= bound) {
            cut = true;
            ::shutdown(socket, SHUT_RDWR);
        }
    });
    if (told && waitWatch())
        tell(false);
}

} // namespace Db
