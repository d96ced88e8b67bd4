/*
 * Runs blocking work on a second thread while the calling thread polls a callback that can ask for
 * a stop. The callback comes from the calling thread's innermost Scope, else from the shared
 * default. Exceptions from either side are held until the worker is joined, then rethrown to the
 * caller.
 */
#include "core/services/NetworkWait.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace vf {

namespace {

Progress& defaultWait()
{
    static Progress w;
    return w;
}

// Scopes belong to the thread that waits.
thread_local std::optional<Progress> t_scope;

} // namespace

NetworkWait::Scope::Scope(Progress wait)
    : m_previous(t_scope)
{
    t_scope = std::move(wait);
}

NetworkWait::Scope::~Scope()
{
    t_scope = std::move(m_previous);
}

void NetworkWait::setDefault(Progress wait)
{
    defaultWait() = std::move(wait);
}

Progress NetworkWait::current()
{
    // A scope holding an empty Progress still hides the default, so run then works on the calling
    // thread.
    return t_scope ? *t_scope : defaultWait();
}

bool NetworkWait::run(const std::function<void()>& work, const std::function<void()>& cancel)
{
    const Progress wait = current();
    if (!wait) {
        work();
        return false;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard<std::mutex> l(m);
        done = true;
        cv.notify_one();
    });
    bool cancelled = false;
    std::exception_ptr waitError;
    for (;;) {
        {
            std::unique_lock<std::mutex> l(m);
            // Testing done under the lock catches a worker that finished before this wait began.
            if (cv.wait_for(l, std::chrono::milliseconds(40), [&] { return done; }))
                break;
        }
        bool goOn = true;
        try {
            goOn = wait(0, 0, QString());
        } catch (...) {
            // The work still holds this frame's references: it is stopped and waited for.
            waitError = std::current_exception();
            goOn = false;
        }
        // Later stop answers are ignored, so cancel is called at most once.
        if (!goOn && !cancelled) {
            cancelled = true;
            if (cancel)
                cancel();
        }
        if (waitError) {
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [&] { return done; });
            break;
        }
    }
    worker.join();
    // The callback's exception wins over the work's. A cancelled work that throws also rethrows
    // instead of returning true.
    if (waitError)
        std::rethrow_exception(waitError);
    if (error)
        std::rethrow_exception(error);
    return cancelled;
}

} // namespace vf
