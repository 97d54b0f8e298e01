// The real clock of the command line: a steady count and a wait that sleeps. The command line has
// no event loop, so its timers never fire (nothing on a line's thread uses one).
#pragma once

#include "base/Clock.h"

namespace lumivex::cli {

class SteadyClock : public Clock {
  public:
    SteadyClock();
    std::uint64_t tickMs() override { return tickMicros() / 1000; }
    std::uint64_t tickMicros() override;
    void wait(int ms) override;
    void waitMicros(std::uint64_t us) override;
    std::unique_ptr<Timer> makeTimer() override;

  private:
    std::int64_t startNs_ = 0;
};

} // namespace lumivex::cli
