// A clock whose time moves only when something waits on it: for tests and fuzz targets of the
// plain layers that need no timers.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Clock.h"

namespace lumivex::test {

class StillClock : public Clock {
  public:
    std::uint64_t tickMs() override { return now; }
    void wait(int ms) override { now += std::uint64_t(ms); }
    std::unique_ptr<Timer> makeTimer() override { return nullptr; }
    std::uint64_t now = 0;
};

} // namespace lumivex::test
