// Virtual clock and its timers.
#include "sim/VirtualClock.h"

#include <algorithm>
#include <limits>

namespace lumivex::sim {

class VirtualClock::VirtualTimer : public Timer {
  public:
    explicit VirtualTimer(VirtualClock& clock) : clock_(clock) { clock_.timers_.push_back(this); }
    ~VirtualTimer() override { std::erase(clock_.timers_, this); }
    void setInterval(int ms) override {
        interval_ = std::max(ms, 1);
        if (enabled_) due_ = clock_.nowUs_ + period();
    }
    int interval() const override { return interval_; }
    void setEnabled(bool on) override {
        if (on && !enabled_) due_ = clock_.nowUs_ + period();
        enabled_ = on;
    }
    bool enabled() const override { return enabled_; }
    std::uint64_t period() const { return std::uint64_t(interval_) * 1000; }

    VirtualClock& clock_;
    int interval_ = 1000;
    bool enabled_ = false;
    std::uint64_t due_ = 0; // microseconds
};

std::unique_ptr<Timer> VirtualClock::makeTimer() {
    return std::make_unique<VirtualTimer>(*this);
}

void VirtualClock::advance(std::uint64_t ms) {
    const std::uint64_t end = nowUs_ + ms * 1000;
    for (;;) {
        VirtualTimer* next = nullptr;
        for (VirtualTimer* t : timers_) {
            if (t->enabled_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
        }
        if (!next) break;
        // A handler's own waits may already have carried time past the tick.
        nowUs_ = std::max(nowUs_, next->due_);
        next->due_ = nowUs_ + next->period();
        if (next->onTimeout) next->onTimeout();
    }
    nowUs_ = std::max(nowUs_, end);
}

} // namespace lumivex::sim
