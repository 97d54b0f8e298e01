// A responder's DMX slots as its record holds them: where they start (DEVICE_INFO), how many
// there are, and what each one does (SLOT_INFO and the SLOT_DESCRIPTION of each slot read).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rdm/DeviceRecord.h"

namespace lumivex {

struct RecordedSlots {
    std::uint16_t startAddress = 0; // 1..512
    // One name per slot of the footprint, by offset; "" where nothing names a slot.
    std::vector<std::string> names;
    // The default values the responder gave, by offset (none where it gave none).
    std::vector<std::optional<std::uint8_t>> defaults;
};

// The slots of the responder whose record this is, for the footprint and start address of its
// latest DEVICE_INFO answer; nothing when that was never read or gives no start address.
std::optional<RecordedSlots> SlotsOf(const DeviceRecord& record);

// The names of `count` slots from the record's SLOT_INFO and SLOT_DESCRIPTION answers.
std::vector<std::string> RecordedSlotNames(const DeviceRecord& record, std::size_t count);

} // namespace lumivex
