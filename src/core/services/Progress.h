#pragma once

#include <QString>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace vf {

class Progress;

// A callable that is told done, total and text and answers whether to go on.
template <typename F>
concept ProgressFunction
    = !std::same_as<std::remove_cvref_t<F>, Progress> && std::is_invocable_r_v<bool, F&, int, int, const QString&>;

// Progress of long work. The logic reports the steps done, the total (0: unknown) and a text
// ("" keeps the one shown); the answer is whether to go on. The busy window and the waiting
// panel make one for a screen (frmBack::progress, WaitingPanel::progress); tests record.
// A default Progress reports nowhere and always goes on. Operations say in their comment
// whether they stop when told to.
class Progress {
public:
    using Callback = std::function<bool(int done, int total, const QString& text)>;

    Progress() = default;
    template <ProgressFunction F>
    Progress(F&& callback)
        : m_callback(std::forward<F>(callback))
    { }

    // False: stop.
    bool operator()(int done, int total, const QString& text = {}) const
    {
        return !m_callback || m_callback(done, total, text);
    }
    explicit operator bool() const { return bool(m_callback); }

private:
    Callback m_callback;
};

} // namespace vf
