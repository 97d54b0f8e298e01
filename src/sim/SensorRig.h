// Sensor fixtures of the virtual rig: every unit and prefix the program shows, sensor types from
// the whole E1.20 table, signed limits, and present values that move on every reading.
#pragma once

#include <cstdint>
#include <memory>

#include "sim/Fixtures.h"

namespace lumivex::sim {

// A fixture whose sensor values move: each GET of SENSOR_VALUE first steps the sensor's present
// value by its step, turning back at the ends of its range, with lowest and highest following.
class MovingSensorFixture : public Fixture {
  public:
    MovingSensorFixture(Uid uid, FixtureDesign design);
    SimReply handle(std::uint8_t commandClass, std::uint16_t pid, const Bytes& data) override;
    // Step of sensor i per reading (default 1 for every sensor; 0: still).
    std::vector<std::int16_t> steps;
};

// The sensor box: 49 sensors, sensor i with unit code i mod 30 (29 is outside the table), prefix
// code number i mod 16 of 0-7, 0x11-0x18 (0x17 and 0x18 have no letter), type i mod 29 (28: 0x7F
// "other"), and normal ranges from below zero to above; values moving.
FixtureDesign sensorBoxDesign();
std::unique_ptr<MovingSensorFixture> makeSensorBox(Uid uid = makeUid(0x7FF0, 0x50000005));

} // namespace lumivex::sim
