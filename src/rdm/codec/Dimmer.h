// Codecs of the E1.37-1 dimmer parameters (DIMMER_INFO, MINIMUM_LEVEL, MAXIMUM_LEVEL, CURVE,
// OUTPUT_RESPONSE_TIME, MODULATION_FREQUENCY and their descriptions) and of the manufacturer's
// min/max mode (0x8341). MAXIMUM_LEVEL is a Word, the min/max mode and the description requests
// a ByteValue (Setup.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

// The manufacturer's min/max mode: bit 7 scaling (clear: limiting), bit 0 output off at level zero.
inline constexpr std::uint16_t kPidMinMaxMode = 0x8341;
// The manufacturer's user-definable dimmer curves ("USERCURVE").
inline constexpr std::uint16_t kPidUserCurve = 0xDCCD;

// DIMMER_INFO (0x0340) GET reply, 11 bytes: the four level limits (16-bit, full scale), the number
// of curves, the level resolution in bits and whether split minimum levels are supported. A
// resolution outside 1..16 or a lower limit above its upper limit is BadValue; extra bytes are
// TooLong.
struct DimmerInfo {
    static constexpr std::size_t kMinSize = 11;
    std::uint16_t minLevelLower = 0;
    std::uint16_t minLevelUpper = 0;
    std::uint16_t maxLevelLower = 0;
    std::uint16_t maxLevelUpper = 0;
    std::uint8_t curveCount = 0;
    std::uint8_t resolutionBits = 0;
    std::uint8_t splitLevels = 0;

    static ParseResult<DimmerInfo> parse(ByteSpan bytes);
    bool operator==(const DimmerInfo&) const = default;
};
Bytes encode(const DimmerInfo& v);

// MINIMUM_LEVEL (0x0341) GET reply and SET request, 5 bytes: minimum level increasing,
// decreasing (16-bit each) and on below minimum (0 or 1; other values are BadValue). Extra bytes
// are TooLong.
struct MinimumLevel {
    static constexpr std::size_t kMinSize = 5;
    std::uint16_t increasing = 0;
    std::uint16_t decreasing = 0;
    std::uint8_t onBelowMinimum = 0;

    static ParseResult<MinimumLevel> parse(ByteSpan bytes);
    bool operator==(const MinimumLevel&) const = default;
};
Bytes encode(const MinimumLevel& v);

// CURVE (0x0343), OUTPUT_RESPONSE_TIME (0x0345) and MODULATION_FREQUENCY (0x0347) GET replies
// are CurrentOfCount (codec/Setup.h): current setting and number of settings.

// CURVE_DESCRIPTION (0x0344) and OUTPUT_RESPONSE_TIME_DESCRIPTION (0x0346) GET reply: setting (1)
// and a description of 0-32 characters. An empty reply is TooShort; a longer description is
// TooLong and kept whole.
struct SettingDescription {
    static constexpr std::size_t kMinSize = 1;
    std::uint8_t setting = 0;
    std::string description;

    static ParseResult<SettingDescription> parse(ByteSpan bytes);
    bool operator==(const SettingDescription&) const = default;
};
Bytes encode(const SettingDescription& v);

// MODULATION_FREQUENCY_DESCRIPTION (0x0348) GET reply: setting (1), frequency in Hz (4;
// 0xFFFFFFFF: not given) and a description of 0-32 characters. Shorter than 5 bytes is TooShort;
// a longer description is TooLong and kept whole.
struct FrequencyDescription {
    static constexpr std::size_t kMinSize = 5;
    static constexpr std::uint32_t kNoFrequency = 0xFFFFFFFF;
    std::uint8_t setting = 0;
    std::uint32_t frequency = 0;
    std::string description;

    static ParseResult<FrequencyDescription> parse(ByteSpan bytes);
    bool operator==(const FrequencyDescription&) const = default;
};
Bytes encode(const FrequencyDescription& v);

// The user curve (0xDCCD) GET reply and SET request, 13 bytes: the curve number, the highest curve
// number, two bytes the controller sends back as they came, and the output levels of the nine
// points at inputs 0, 32, ..., 256. The GET request is the curve number (a ByteValue), or no data
// for the responder's choice. Extra bytes are TooLong.
struct UserCurve {
    static constexpr std::size_t kPointCount = 9;
    static constexpr std::size_t kMinSize = 4 + kPointCount;
    std::uint8_t curve = 0;
    std::uint8_t highestCurve = 0;
    std::array<std::uint8_t, 2> kept{};
    std::array<std::uint8_t, kPointCount> points{};

    static ParseResult<UserCurve> parse(ByteSpan bytes);
    bool operator==(const UserCurve&) const = default;
};
Bytes encode(const UserCurve& v);

} // namespace lumivex::codec
