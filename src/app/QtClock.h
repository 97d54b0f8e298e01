// The real clock: a steady millisecond count, a wait that keeps the window painted, and timers on
// the window's thread that hold their ticks back while a wait is running.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>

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
    // With letStopThrough, input is processed too: the window's stop gate lets only the Stop click
    // and Escape through and holds the rest back until the work is over.
    void wait(int ms) override;
    std::unique_ptr<Timer> makeTimer() override;
    void holdTimers(bool hold) override { holdDepth_ += hold ? 1 : -1; }
    void letStopThrough(bool on) override { stopThrough_ = on; }
    // At most once every kPollMs: painting between two fast exchanges costs more than they do.
    void poll() override;

    bool timersHeld() const { return holdDepth_ > 0; }

  private:
    QEventLoop::ProcessEventsFlags eventFlags() const;
    static constexpr qint64 kPollMs = 20;
    QElapsedTimer elapsed_;
    int holdDepth_ = 0;
    bool stopThrough_ = false;
    qint64 lastEventsMs_ = 0;
};

} // namespace lumivex
