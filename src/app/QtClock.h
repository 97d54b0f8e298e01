// The real clock: a steady millisecond count, a wait that keeps the window painted, and timers on
// the window's thread that hold their ticks back while a wait is running.
#pragma once

#include <QElapsedTimer>

#include "base/Clock.h"

namespace lumivex {

class QtClock : public Clock {
  public:
    QtClock();
    std::uint64_t tickMs() override;
    // The same steady count in microseconds, so fast exchanges measure their bounds finely.
    std::uint64_t tickMicros() override { return std::uint64_t(elapsed_.nsecsElapsed() / 1000); }
    // Processes paint and other non-input events until `ms` have passed; timers do not fire. A
    // close request gets through too: the window keeps it until the waiting handler has ended.
    void wait(int ms) override;
    std::unique_ptr<Timer> makeTimer() override;
    void holdTimers(bool hold) override { holdDepth_ += hold ? 1 : -1; }

    bool timersHeld() const { return holdDepth_ > 0; }

  private:
    QElapsedTimer elapsed_;
    int holdDepth_ = 0;
};

} // namespace lumivex
