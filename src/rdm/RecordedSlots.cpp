// A responder's DMX slots from its record.
#include "rdm/RecordedSlots.h"

#include "rdm/codec/Identity.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Slots.h"

namespace lumivex {

std::vector<std::string> RecordedSlotNames(const DeviceRecord& record, std::size_t count) {
    const auto info = record.value<codec::SlotInfo>(codec::kPidSlotInfo);
    std::vector<codec::SlotDescription> descriptions;
    for (std::size_t offset = 0; offset < count; ++offset) {
        const auto d = record.value<codec::SlotDescription>(
            codec::kPidSlotDescription, codec::encode(codec::Word{std::uint16_t(offset)}));
        // An answer about another slot than the one asked for names nothing.
        if (d && d->offset == offset) descriptions.push_back(*d);
    }
    return codec::SlotNames(count, info ? &*info : nullptr, descriptions);
}

std::optional<RecordedSlots> SlotsOf(const DeviceRecord& record) {
    const auto info = record.value<codec::DeviceInfo>(kPidDeviceInfo);
    if (!info || info->startAddress < codec::DmxStartAddress::kFirst ||
        info->startAddress > codec::DmxStartAddress::kLast)
        return std::nullopt;
    RecordedSlots out;
    out.startAddress = info->startAddress;
    const std::size_t count = std::min<std::size_t>(info->footprint, 512);
    out.names = RecordedSlotNames(record, count);
    out.defaults.resize(count);
    if (const auto values = record.value<codec::DefaultSlotValues>(codec::kPidDefaultSlotValue))
        for (const auto& s : values->entries)
            if (s.offset < count) out.defaults[s.offset] = s.value;
    return out;
}

} // namespace lumivex
