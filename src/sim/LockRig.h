// The manufacturer's timed configuration access (0xFF08) for any responder of the virtual rig.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Clock.h"
#include "sim/SimResponder.h"

namespace lumivex::sim {

inline constexpr std::uint16_t kPidConfigAccess = 0xFF08;

// The access timer: 0 fully locked, 255 permanently unlocked, n unlocked for n minutes. A value
// of 1 .. 254 counts down by one per minute of the clock's time since it was set, down to 0.
class ConfigAccessTimer {
  public:
    ConfigAccessTimer(Clock& clock, std::uint8_t initial);
    std::uint8_t value();
    void set(std::uint8_t value);

  private:
    Clock& clock_;
    std::uint8_t value_;
    std::uint64_t setAtMs_;
};

// Adds 0xFF08 to `r`: GET answers the timer's value (1 byte), SET takes exactly one byte and
// restarts the timer with it. The timer is shared with the caller, which may read or set it.
std::shared_ptr<ConfigAccessTimer> addConfigAccess(SimResponder& r, Clock& clock, std::uint8_t initial = 240);

} // namespace lumivex::sim
