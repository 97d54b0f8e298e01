// Time as the program sees it: a millisecond tick count, a blocking wait and timers; a clock that
// can tell microseconds (the virtual rig's) says so through the two microsecond calls.
// The real clock lives in the window layer; the virtual rig supplies one that tests advance by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lumivex {

// A periodic timer that fires on the window's thread. Disabled until enabled.
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;

    // Called on every tick; set by the owner.
    std::function<void()> onTimeout;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual std::uint64_t tickMs() = 0;
    // Blocks for `ms`. Timers do not fire during the wait and user input is held back,
    // so an RDM exchange is never interrupted.
    virtual void wait(int ms) = 0;
    // Microseconds since the same start. A clock that counts only milliseconds derives it.
    virtual std::uint64_t tickMicros() { return tickMs() * 1000; }
    // Blocks for `us`. A clock that counts only milliseconds waits whole milliseconds, rounded up.
    virtual void waitMicros(std::uint64_t us) {
        if (us > 0) wait(int((us + 999) / 1000));
    }
    virtual std::unique_ptr<Timer> makeTimer() = 0;
    // While held, timer ticks are dropped: for blocking work on the window's thread that runs an
    // event loop of its own (an HTTP request), like the wait above.
    virtual void holdTimers(bool hold) { (void)hold; }
    // While on (long work the user may stop), waits and poll() also let in the user input that the
    // window's stop gate passes (the Stop click, Escape); every other input still waits until the
    // work is over. The real clock only.
    virtual void letStopThrough(bool on) { (void)on; }
    // Takes in what came since the last wait, without waiting (the real clock: painting and, with
    // letStopThrough, the Stop click); timers do not fire. Called between two exchanges.
    virtual void poll() {}
};

// Holds the clock's timers for the lifetime of the object.
class TimerHold {
  public:
    explicit TimerHold(Clock& clock) : clock_(clock) { clock_.holdTimers(true); }
    ~TimerHold() { clock_.holdTimers(false); }
    TimerHold(const TimerHold&) = delete;
    TimerHold& operator=(const TimerHold&) = delete;

  private:
    Clock& clock_;
};

} // namespace lumivex
