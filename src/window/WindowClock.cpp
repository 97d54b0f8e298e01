// The window's clock: waits counted.
#include "window/WindowClock.h"

namespace lumivex {

void WindowClock::wait(int ms) {
    if (instant) return;
    ++depth_;
    if (depth_ > 1 || ms <= 0 || !fill || !fill(std::uint64_t(ms) * 1000)) clock_.wait(ms);
    --depth_;
    if (depth_ == 0 && afterWait) afterWait();
}

void WindowClock::waitMicros(std::uint64_t us) {
    if (instant) return;
    ++depth_;
    if (depth_ > 1 || us == 0 || !fill || !fill(us)) clock_.waitMicros(us);
    --depth_;
    if (depth_ == 0 && afterWait) afterWait();
}

void WindowClock::poll() {
    if (instant) return;
    ++depth_;
    clock_.poll();
    --depth_;
}

} // namespace lumivex
