// The clock of the FT232R tests: real time, and a wait that sleeps (libusb needs real time).
#pragma once

#include <chrono>
#include <thread>

#include "base/Clock.h"

namespace lumivex::test::ft232r {

class SleepClock : public Clock {
  public:
    std::uint64_t tickMs() override { return tickMicros() / 1000; }
    std::uint64_t tickMicros() override {
        return std::uint64_t(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
                .count());
    }
    void wait(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void waitMicros(std::uint64_t us) override { std::this_thread::sleep_for(std::chrono::microseconds(us)); }
    std::unique_ptr<Timer> makeTimer() override { return nullptr; }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace lumivex::test::ft232r
