// Codecs of a responder's DMX slot descriptions: SLOT_INFO, SLOT_DESCRIPTION and
// DEFAULT_SLOT_VALUE (E1.20 0x0120-0x0122), and the name of a slot made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rdm/codec/Codec.h"

namespace lumivex::codec {

inline constexpr std::uint16_t kPidSlotInfo = 0x0120;
inline constexpr std::uint16_t kPidSlotDescription = 0x0121;
inline constexpr std::uint16_t kPidDefaultSlotValue = 0x0122;

// Slot types: a primary slot carries a function of its own (its label id names it); the others
// refine a primary slot (their label id is that slot's offset).
enum SlotType : std::uint8_t {
    kSlotPrimary = 0x00,
    kSlotFine = 0x01,
    kSlotTiming = 0x02,
    kSlotSpeed = 0x03,
    kSlotControl = 0x04,
    kSlotIndex = 0x05,
    kSlotRotation = 0x06,
    kSlotIndexRotate = 0x07,
    kSlotUndefined = 0xFF,
};
// The label id of a slot whose function is not defined.
inline constexpr std::uint16_t kSlotLabelUndefined = 0xFFFF;

// SLOT_INFO (0x0120) GET reply: five bytes per slot, offset (2), type (1), label id (2). Never
// TooShort; a partial entry at the end is TooLong and ignored.
struct SlotInfo {
    static constexpr std::size_t kMinSize = 0;
    static constexpr std::size_t kEntrySize = 5;
    struct Slot {
        std::uint16_t offset = 0;
        std::uint8_t type = kSlotPrimary;
        std::uint16_t labelId = kSlotLabelUndefined;
        bool operator==(const Slot&) const = default;
    };
    std::vector<Slot> entries;

    static ParseResult<SlotInfo> parse(ByteSpan bytes);
    bool operator==(const SlotInfo&) const = default;
};
Bytes encode(const SlotInfo& v);

// SLOT_DESCRIPTION (0x0121) GET reply: slot offset (2), description (0-32 characters); the
// request is the slot offset alone (codec Word). Shorter than 2 bytes is TooShort; a description
// beyond 32 characters is TooLong and kept whole.
struct SlotDescription {
    static constexpr std::size_t kMinSize = 2;
    std::uint16_t offset = 0;
    std::string description;

    static ParseResult<SlotDescription> parse(ByteSpan bytes);
    bool operator==(const SlotDescription&) const = default;
};
Bytes encode(const SlotDescription& v);

// DEFAULT_SLOT_VALUE (0x0122) GET reply: three bytes per slot, offset (2), value (1). Never
// TooShort; a partial entry at the end is TooLong and ignored.
struct DefaultSlotValues {
    static constexpr std::size_t kMinSize = 0;
    static constexpr std::size_t kEntrySize = 3;
    struct Slot {
        std::uint16_t offset = 0;
        std::uint8_t value = 0;
        bool operator==(const Slot&) const = default;
    };
    std::vector<Slot> entries;

    static ParseResult<DefaultSlotValues> parse(ByteSpan bytes);
    bool operator==(const DefaultSlotValues&) const = default;
};
Bytes encode(const DefaultSlotValues& v);

// The protocol's name of a primary slot's label id ("Tilt" for 0x0102); "" for an id it does not
// define (and for manufacturer ids from 0x8000).
std::string SlotLabelName(std::uint16_t labelId);

// The names of slots 0 .. count - 1 from what a responder told: a slot's own description where it
// gave one, else the name of its label id; a secondary slot is named after its primary slot with
// its kind ("Pan fine"). "" where nothing names a slot.
std::vector<std::string> SlotNames(std::size_t count, const SlotInfo* info,
                                   const std::vector<SlotDescription>& descriptions);

} // namespace lumivex::codec
