// Codecs of the sensor parameters: SENSOR_DEFINITION and SENSOR_VALUE.
#pragma once

#include <cstdint>
#include <string>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

// SENSOR_DEFINITION (E1.20 0x0200) GET reply: sensor number (1), type (1), unit (1), prefix (1),
// range minimum and maximum (2 + 2, signed), normal minimum and maximum (2 + 2, signed), recorded
// value support (1), description (0-32 characters). Shorter than 13 bytes is TooShort; a
// description beyond 32 characters is TooLong and kept whole.
struct SensorDefinition {
    static constexpr std::size_t kMinSize = 13;
    // Bits of `recordedSupport`.
    static constexpr std::uint8_t kRecordedValue = 0x01;
    static constexpr std::uint8_t kLowestHighest = 0x02;

    std::uint8_t sensor = 0;
    std::uint8_t type = 0;
    std::uint8_t unit = 0;
    std::uint8_t prefix = 0;
    std::int16_t rangeMin = 0, rangeMax = 0;
    std::int16_t normalMin = 0, normalMax = 0;
    std::uint8_t recordedSupport = 0;
    std::string description;

    static ParseResult<SensorDefinition> parse(ByteSpan bytes);
    bool operator==(const SensorDefinition&) const = default;
};
Bytes encode(const SensorDefinition& v);

// SENSOR_VALUE (E1.20 0x0201) GET and SET reply, 9 bytes: sensor number (1), present, lowest,
// highest and recorded value (2 each, signed). Extra bytes are TooLong.
struct SensorValue {
    static constexpr std::size_t kMinSize = 9;
    std::uint8_t sensor = 0;
    std::int16_t present = 0, lowest = 0, highest = 0, recorded = 0;

    static ParseResult<SensorValue> parse(ByteSpan bytes);
    bool operator==(const SensorValue&) const = default;
};
Bytes encode(const SensorValue& v);

} // namespace lumivex::codec
