// Virtual time for tests and the demo's rig: waits advance it at once, timers fire only when
// the owner advances it with `advance`.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Clock.h"

namespace lumivex::sim {

class VirtualClock : public Clock {
  public:
    std::uint64_t tickMs() override { return now_; }
    // A blocking wait: time moves on, no timer fires.
    void wait(int ms) override {
        if (ms > 0) now_ += std::uint64_t(ms);
    }
    std::unique_ptr<Timer> makeTimer() override;

    // Moves time on by `ms`, firing every enabled timer whose tick falls in that span, in order.
    void advance(std::uint64_t ms);
    std::uint64_t now() const { return now_; }

  private:
    class VirtualTimer;
    friend class VirtualTimer;
    std::uint64_t now_ = 0;
    std::vector<VirtualTimer*> timers_;
};

} // namespace lumivex::sim
