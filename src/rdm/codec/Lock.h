// Codecs of the E1.37-1 lock parameters as the rig's fixtures answer them today: LOCK_STATE,
// LOCK_STATE_DESCRIPTION and the SET requests of LOCK_STATE and LOCK_PIN.
#pragma once

#include <cstdint>
#include <string>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

// LOCK_STATE (E1.37-1 0x0641) GET reply: current state (0 unlocked) and the number of lock
// states, 2 bytes. Extra bytes are TooLong.
struct LockState {
    static constexpr std::size_t kMinSize = 2;
    std::uint8_t state = 0;
    std::uint8_t count = 0;

    static ParseResult<LockState> parse(ByteSpan bytes);
    bool operator==(const LockState&) const = default;
};
Bytes encode(const LockState& v);

// LOCK_STATE (E1.37-1 0x0641) SET request: PIN (2), new state (1). Extra bytes are TooLong.
struct LockStateSet {
    static constexpr std::size_t kMinSize = 3;
    std::uint16_t pin = 0;
    std::uint8_t state = 0;

    static ParseResult<LockStateSet> parse(ByteSpan bytes);
    bool operator==(const LockStateSet&) const = default;
};
Bytes encode(const LockStateSet& v);

// LOCK_STATE_DESCRIPTION (E1.37-1 0x0642) GET reply: state (1), description (0-32 characters).
// Empty is TooShort; a description beyond 32 characters is TooLong and kept whole.
struct LockStateDescription {
    static constexpr std::size_t kMinSize = 1;
    std::uint8_t state = 0;
    std::string description;

    static ParseResult<LockStateDescription> parse(ByteSpan bytes);
    bool operator==(const LockStateDescription&) const = default;
};
Bytes encode(const LockStateDescription& v);

// LOCK_PIN (E1.37-1 0x0640) SET request: new PIN (2), current PIN (2). A PIN above 9999 is
// BadValue; extra bytes are TooLong.
struct LockPinSet {
    static constexpr std::size_t kMinSize = 4;
    static constexpr std::uint16_t kMaxPin = 9999;
    std::uint16_t newPin = 0;
    std::uint16_t currentPin = 0;

    static ParseResult<LockPinSet> parse(ByteSpan bytes);
    bool operator==(const LockPinSet&) const = default;
};
Bytes encode(const LockPinSet& v);

} // namespace lumivex::codec
