// The window's view of its clock: passes every call on to the clock it was given and knows whether
// a wait is running. While one runs, the real clock keeps the window painted, so a close asked for
// then must wait until the handler that is waiting has ended.
#pragma once

#include <functional>

#include "base/Clock.h"

namespace lumivex {

class WindowClock : public Clock {
  public:
    explicit WindowClock(Clock& clock) : clock_(clock) {}

    std::uint64_t tickMs() override { return clock_.tickMs(); }
    void wait(int ms) override;
    std::uint64_t tickMicros() override { return clock_.tickMicros(); }
    void waitMicros(std::uint64_t us) override;
    std::unique_ptr<Timer> makeTimer() override { return clock_.makeTimer(); }
    void holdTimers(bool hold) override { clock_.holdTimers(hold); }
    void letStopThrough(bool on) override { clock_.letStopThrough(on); }
    // Counts as a wait (a close asked for meanwhile waits for the handler's end).
    void poll() override;

    // True from the start to the end of a wait.
    bool waiting() const { return depth_ > 0; }
    // Runs after each wait that is not inside another one.
    std::function<void()> afterWait;
    // Takes over each wait that is not inside another one (the waits between RDM exchanges and
    // inside them alike): true when it has waited the time itself. The bare line's link puts DMX
    // frames into the waits between exchanges this way.
    std::function<bool(std::uint64_t us)> fill;
    // While instant, waits return at once (a record drawn again makes none of its pauses).
    bool instant = false;

  private:
    Clock& clock_;
    int depth_ = 0;
};

} // namespace lumivex
