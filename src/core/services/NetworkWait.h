#pragma once

#include "core/services/Progress.h"

#include <functional>
#include <optional>

namespace vf {

// A network exchange (a cloud request, an FTP command, a connection test) runs on a worker
// thread while the thread that asked for it waits and keeps calling the wait in force, about
// every 40 ms, as wait(0, 0, ""); an answer to stop cancels the exchange. The window kit
// installs the program's default (repaint the windows, let through only the "Cancelar" of the
// busy window or of the waiting panel on show, hold back every other input and every timer), so
// a peer that does not answer never freezes the windows, also inside an open transaction.
// Without a wait in force (tests, tools) the work runs on the calling thread.
class NetworkWait {
public:
    // The wait for the exchanges of a scope, instead of the default; scopes nest.
    class Scope {
    public:
        explicit Scope(Progress wait);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::optional<Progress> m_previous;
    };

    static void setDefault(Progress wait);
    // The scope's wait, else the default (empty: none).
    static Progress current();

    // Runs `work` as above and rethrows what it threw. When the wait answers stop, `cancel`
    // is called once on this thread (it must make the work end soon, as aborting a transfer
    // does) and the wait goes on until the work has ended. True when it was cancelled.
    static bool run(const std::function<void()>& work, const std::function<void()>& cancel);
};

} // namespace vf
