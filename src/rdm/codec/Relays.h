// Codecs of the manufacturer's relay-pack parameters: the per-relay tables of trigger polarity
// (0xC0E0), internal patching (0xC0C0) and monostable time (0xC0F0), their per-relay SET request,
// and the monostable time code. Fast mode (0xC0F2) and exclusive mode (0xC0F1) are one byte each
// (ByteValue, bit 7 on).
#pragma once

#include <cstdint>
#include <vector>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

inline constexpr std::uint16_t kPidTriggerPolarity = 0xC0E0;
inline constexpr std::uint16_t kPidInternalPatching = 0xC0C0;
inline constexpr std::uint16_t kPidMonostableTime = 0xC0F0;
inline constexpr std::uint16_t kPidFastMode = 0xC0F2;
inline constexpr std::uint16_t kPidExclusiveMode = 0xC0F1;

// Relays a pack of this kind has at most; a table of more is TooLong (every byte is kept).
inline constexpr std::size_t kRelayTableMax = 6;

// GET reply of the three per-relay tables: one byte per relay, relay 1 first; the relay count
// is the length. Empty is TooShort.
struct RelayTable {
    static constexpr std::size_t kMinSize = 1;
    std::vector<std::uint8_t> values;

    static ParseResult<RelayTable> parse(ByteSpan bytes);
    bool operator==(const RelayTable&) const = default;
};
Bytes encode(const RelayTable& v);

// SET request of one relay's entry: 0, relay number (1 to 6), value. A first byte other than 0
// or a relay number outside 1 to 6 is BadValue; extra bytes are TooLong.
struct RelaySet {
    static constexpr std::size_t kMinSize = 3;
    std::uint8_t relay = 0;
    std::uint8_t value = 0;

    static ParseResult<RelaySet> parse(ByteSpan bytes);
    bool operator==(const RelaySet&) const = default;
};
Bytes encode(const RelaySet& v);

// A monostable time code: 255 bistable; otherwise bits 0-4 the time value (below 4 counts as 4),
// bit 6 the slower time base, bit 7 the cutoff option, bit 5 unused.
struct MonostableCode {
    static constexpr std::uint8_t kBistable = 255;
    static constexpr std::uint8_t kMinTime = 4;
    bool bistable = false;
    std::uint8_t time = 0; // bits 0-4 as they are
    bool slow = false;
    bool cutoff = false;

    bool operator==(const MonostableCode&) const = default;
};
MonostableCode decodeMonostable(std::uint8_t code);
// 255 when bistable; else the time (bits 0-4 of it) with the option bits.
std::uint8_t encodeMonostable(const MonostableCode& v);

} // namespace lumivex::codec
