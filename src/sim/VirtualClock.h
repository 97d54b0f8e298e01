// Virtual time for tests and the demo's rig: waits advance it at once, timers fire only when
// the owner advances it with `advance`. Time is kept in microseconds, so that the rig can model
// an exchange of a few milliseconds honestly; the program's tick stays in milliseconds.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Clock.h"

namespace lumivex::sim {

class VirtualClock : public Clock {
  public:
    std::uint64_t tickMs() override { return nowUs_ / 1000; }
    std::uint64_t tickMicros() override { return nowUs_; }
    // A blocking wait: time moves on, no timer fires.
    void wait(int ms) override {
        if (ms > 0) nowUs_ += std::uint64_t(ms) * 1000;
    }
    void waitMicros(std::uint64_t us) override { nowUs_ += us; }
    std::unique_ptr<Timer> makeTimer() override;

    // Moves time on by `ms`, firing every enabled timer whose tick falls in that span, in order.
    void advance(std::uint64_t ms);
    // Milliseconds (whole ones passed) and microseconds since the start.
    std::uint64_t now() const { return nowUs_ / 1000; }
    std::uint64_t nowMicros() const { return nowUs_; }

  private:
    class VirtualTimer;
    friend class VirtualTimer;
    std::uint64_t nowUs_ = 0;
    std::vector<VirtualTimer*> timers_;
};

} // namespace lumivex::sim
