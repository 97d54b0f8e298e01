// The user's request to stop long work (a discovery, a read of every parameter, a save or load of
// configuration files, a Patch write, the command line's run): set by a click, a key or a signal
// handler, looked at by the work between two exchanges and never inside one, so the exchange under
// way always ends as the protocol wants it to.
#pragma once

#include <atomic>
#include <functional>

namespace lumivex {

class StopRequest {
  public:
    // Asks the work to stop. One lock-free atomic store: safe in a signal handler and from
    // another thread.
    void request() noexcept { asked_.store(true, std::memory_order_relaxed); }
    void clear() noexcept { asked_.store(false, std::memory_order_relaxed); }
    // True once asked. `poll` runs first when set: the window takes in a Stop click or an Escape
    // that came since the last look.
    bool requested() {
        if (poll) poll();
        return asked_.load(std::memory_order_relaxed);
    }
    // True once asked, without looking for new input.
    bool asked() const noexcept { return asked_.load(std::memory_order_relaxed); }

    std::function<void()> poll;

  private:
    static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
    std::atomic<bool> asked_{false};
};

} // namespace lumivex
