// Codecs of DMX setup and control: DMX_PERSONALITY, DMX_PERSONALITY_DESCRIPTION,
// DMX_START_ADDRESS, and the one-byte and 16-bit single-value parameters.
#pragma once

#include <cstdint>
#include <string>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

// One byte: IDENTIFY_DEVICE, IDENTIFY_MODE, FACTORY_DEFAULTS, DISPLAY_INVERT and the pan/tilt
// options; as request data also the status type of STATUS_MESSAGES, RESET_DEVICE, a sensor
// number and the personality of a DMX_PERSONALITY SET. Extra bytes are TooLong (the program
// shows the first byte).
struct ByteValue {
    static constexpr std::size_t kMinSize = 1;
    std::uint8_t value = 0;

    static ParseResult<ByteValue> parse(ByteSpan bytes);
    bool operator==(const ByteValue&) const = default;
};
Bytes encode(const ByteValue& v);

// One unsigned 16-bit number (levels, times, the ACK_TIMER estimate). Extra bytes are TooLong.
struct Word {
    static constexpr std::size_t kMinSize = 2;
    std::uint16_t value = 0;

    static ParseResult<Word> parse(ByteSpan bytes);
    bool operator==(const Word&) const = default;
};
Bytes encode(const Word& v);

// One of a numbered list: the DMX_PERSONALITY (E1.20 0x00E0) GET reply (current personality and
// count) and the E1.37-1 CURVE, OUTPUT_RESPONSE_TIME and MODULATION_FREQUENCY GET replies (current
// setting and count), 2 bytes. Extra bytes are TooLong.
struct CurrentOfCount {
    static constexpr std::size_t kMinSize = 2;
    std::uint8_t current = 0;
    std::uint8_t count = 0;

    static ParseResult<CurrentOfCount> parse(ByteSpan bytes);
    bool operator==(const CurrentOfCount&) const = default;
};
Bytes encode(const CurrentOfCount& v);

// DMX_PERSONALITY_DESCRIPTION (E1.20 0x00E1) GET reply: personality (1), footprint (2),
// description (0-32 characters). Shorter than 3 bytes is TooShort; a description beyond 32
// characters is TooLong and kept whole (the program shows up to 33 of them).
struct PersonalityDescription {
    static constexpr std::size_t kMinSize = 3;
    std::uint8_t personality = 0;
    std::uint16_t footprint = 0;
    std::string description;

    static ParseResult<PersonalityDescription> parse(ByteSpan bytes);
    bool operator==(const PersonalityDescription&) const = default;
};
Bytes encode(const PersonalityDescription& v);

// DMX_START_ADDRESS (E1.20 0x00F0), GET reply and SET request: 2 bytes. An address outside
// 1..512 is BadValue; extra bytes are TooLong.
struct DmxStartAddress {
    static constexpr std::size_t kMinSize = 2;
    static constexpr std::uint16_t kFirst = 1;
    static constexpr std::uint16_t kLast = 512;
    std::uint16_t address = 0;

    static ParseResult<DmxStartAddress> parse(ByteSpan bytes);
    bool operator==(const DmxStartAddress&) const = default;
};
Bytes encode(const DmxStartAddress& v);

} // namespace lumivex::codec
