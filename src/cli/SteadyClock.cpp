// The command line's real clock.
#include "cli/SteadyClock.h"

#include <chrono>
#include <thread>

namespace lumivex::cli {
namespace {

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class IdleTimer : public Timer {
  public:
    void setInterval(int ms) override { interval_ = ms; }
    int interval() const override { return interval_; }
    void setEnabled(bool on) override { enabled_ = on; }
    bool enabled() const override { return enabled_; }

  private:
    int interval_ = 0;
    bool enabled_ = false;
};

} // namespace

SteadyClock::SteadyClock() : startNs_(steadyNs()) {}

std::uint64_t SteadyClock::tickMicros() {
    return std::uint64_t((steadyNs() - startNs_) / 1000);
}

void SteadyClock::wait(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SteadyClock::waitMicros(std::uint64_t us) {
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

std::unique_ptr<Timer> SteadyClock::makeTimer() {
    return std::make_unique<IdleTimer>();
}

} // namespace lumivex::cli
