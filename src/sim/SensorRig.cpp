// Sensor fixtures with every unit and prefix, values moving.
#include "sim/SensorRig.h"

#include <string>

namespace lumivex::sim {

MovingSensorFixture::MovingSensorFixture(Uid uid, FixtureDesign design)
    : Fixture(uid, std::move(design)), steps(sensors.size(), 1) {}

SimReply MovingSensorFixture::handle(std::uint8_t commandClass, std::uint16_t pid, const Bytes& data) {
    if (commandClass == kGetCommand && pid == kPidSensorValue && data.size() == 1 &&
        data[0] < sensors.size() && data[0] < steps.size()) {
        Sensor& s = sensors[data[0]];
        std::int16_t& step = steps[data[0]];
        const int next = int(s.value) + step;
        if (next > s.rangeMax || next < s.rangeMin) {
            step = std::int16_t(-step);
        } else {
            s.value = std::int16_t(next);
        }
        if (s.value < s.lowest) s.lowest = s.value;
        if (s.value > s.highest) s.highest = s.value;
    }
    return Fixture::handle(commandClass, pid, data);
}

FixtureDesign sensorBoxDesign() {
    static constexpr std::uint8_t kPrefixes[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                                   0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
    FixtureDesign s;
    s.modelId = 0x0501;
    s.category = 0x7101; // control: data distribution
    s.manufacturerLabel = "LUMIVEX Prototypes";
    s.modelDescription = "SB-49 Sensor Box";
    s.deviceLabel = "Rack sensors";
    s.personalities = {{1, "Status output"}};
    s.startAddress = 500;
    for (int i = 0; i < 49; ++i) {
        Sensor sensor;
        sensor.type = i % 29 == 28 ? 0x7F : std::uint8_t(i % 29);
        sensor.unit = std::uint8_t(i % 30);
        sensor.prefix = kPrefixes[i % 16];
        sensor.rangeMin = std::int16_t(-100 - i);
        sensor.rangeMax = std::int16_t(300 + 7 * i);
        sensor.normalMin = std::int16_t(-20 - i);
        sensor.normalMax = std::int16_t(250 + 5 * i);
        sensor.value = std::int16_t(-10 + 9 * i);
        sensor.lowest = sensor.highest = sensor.value;
        sensor.description = "Sensor " + std::to_string(i) + " unit " + std::to_string(sensor.unit) +
                             " prefix " + std::to_string(sensor.prefix);
        s.sensors.push_back(sensor);
    }
    return s;
}

std::unique_ptr<MovingSensorFixture> makeSensorBox(Uid uid) {
    return std::make_unique<MovingSensorFixture>(uid, sensorBoxDesign());
}

} // namespace lumivex::sim
