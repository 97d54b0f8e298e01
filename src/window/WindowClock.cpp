// The window's clock: waits counted.
#include "window/WindowClock.h"

namespace lumivex {

void WindowClock::wait(int ms) {
    if (instant) return;
    ++depth_;
    clock_.wait(ms);
    --depth_;
    if (depth_ == 0 && afterWait) afterWait();
}

void WindowClock::waitMicros(std::uint64_t us) {
    if (instant) return;
    ++depth_;
    clock_.waitMicros(us);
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
