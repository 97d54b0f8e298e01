// Codecs of status collection and use counters: STATUS_MESSAGES, COMMS_STATUS and the 32-bit
// counters.
#pragma once

#include <cstdint>
#include <vector>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

// One status message, 9 bytes: sub-device (2), status type (1), status message id (2), data
// value 1 (2), data value 2 (2). A type other than advisory, warning or error (or their cleared
// forms) is BadValue; extra bytes are TooLong.
struct StatusMessage {
    static constexpr std::size_t kMinSize = 9;
    std::uint16_t subDevice = 0;
    std::uint8_t type = kStatusAdvisory;
    std::uint16_t id = 0;
    std::uint16_t data1 = 0;
    std::uint16_t data2 = 0;

    static ParseResult<StatusMessage> parse(ByteSpan bytes);
    bool operator==(const StatusMessage&) const = default;
};
Bytes encode(const StatusMessage& v);

// STATUS_MESSAGES (E1.20 0x0030) GET reply: 0 or more messages. An empty reply is Ok (nothing to
// report); 1 to 8 bytes are TooShort; a partial message after whole ones is TooLong and
// ignored; a message with a bad type makes the list BadValue.
struct StatusMessages {
    static constexpr std::size_t kMinSize = StatusMessage::kMinSize; // when not empty
    std::vector<StatusMessage> messages;

    static ParseResult<StatusMessages> parse(ByteSpan bytes);
    bool operator==(const StatusMessages&) const = default;
};
Bytes encode(const StatusMessages& v);

// COMMS_STATUS (E1.20 0x0015) GET reply, 6 bytes. Extra bytes are TooLong (the program shows the
// counters all the same).
struct CommsStatus {
    static constexpr std::size_t kMinSize = 6;
    std::uint16_t shortMessages = 0;
    std::uint16_t lengthMismatches = 0;
    std::uint16_t checksumFailures = 0;

    static ParseResult<CommsStatus> parse(ByteSpan bytes);
    bool operator==(const CommsStatus&) const = default;
};
Bytes encode(const CommsStatus& v);

// A 32-bit counter: DEVICE_HOURS, LAMP_HOURS, LAMP_STRIKES, DEVICE_POWER_CYCLES (E1.20), GET
// reply and SET request, 4 bytes. Extra bytes are TooLong (the program shows the counter).
struct Counter {
    static constexpr std::size_t kMinSize = 4;
    std::uint32_t value = 0;

    static ParseResult<Counter> parse(ByteSpan bytes);
    bool operator==(const Counter&) const = default;
};
Bytes encode(const Counter& v);

} // namespace lumivex::codec
