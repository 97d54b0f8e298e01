// Hold modes, hold level, power state and the display and pan/tilt options for any responder of
// the virtual rig. Each parameter keeps its byte in SimResponder::value(pid): GET answers it, SET
// takes exactly one byte from the parameter's table and stores it (a value outside the table
// answers NACK data out of range, another length NACK format error). A test may put any bytes
// into value(pid) to have the responder answer with them.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Clock.h"
#include "sim/SimLine.h"
#include "sim/SimResponder.h"

namespace lumivex::sim {

// Which hold parameters a responder has, and their values at power-up. Hold modes: 0 all off,
// 1 all on, 2 hold last valid, 3 emergency scene.
struct HoldDesign {
    std::optional<std::uint8_t> dmxHoldMode;    // 0x80F1
    std::optional<std::uint8_t> dmxIn1HoldMode; // 0x8081
    std::optional<std::uint8_t> masterHoldMode; // 0x80F2
    std::optional<std::uint8_t> dmxIn2HoldMode; // 0x8082
    std::optional<std::uint8_t> holdLevel;      // 0x80FA, 0 .. 255
};
void addHold(SimResponder& r, const HoldDesign& design);

// POWER_STATE: 0 off, 1 shutdown, 2 standby, 255 on.
void addPowerState(SimResponder& r, std::uint8_t initial = 255);

// DISPLAY_INVERT (0 off, 1 on, 2 auto), PAN_INVERT, TILT_INVERT and PAN_TILT_SWAP (0 off, 1 on).
struct MountOptions {
    std::uint8_t displayInvert = 0, panInvert = 0, tiltInvert = 0, panTiltSwap = 0;
};
void addMountOptions(SimResponder& r, const MountOptions& options = {});

// The demo rig's share (addDemoRig first): the dimmer pack gets hold modes, a hold level and a
// power state, the relay pack the two DMX-input hold modes, and the locked LED driver the
// manufacturer's configuration access.
void addDemoHold(SimLine& line, Clock& clock);

} // namespace lumivex::sim
