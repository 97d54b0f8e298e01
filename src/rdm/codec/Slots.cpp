// Codecs of a responder's DMX slot descriptions, and slot names.
#include "rdm/codec/Slots.h"

#include <algorithm>

namespace lumivex::codec {
namespace {

// Names of the primary slot functions the protocol defines.
struct SlotLabelRow {
    std::uint16_t id;
    const char* name;
};
constexpr SlotLabelRow kSlotLabels[] = {
    {0x0001, "Intensity"},
    {0x0002, "Intensity master"},
    {0x0101, "Pan"},
    {0x0102, "Tilt"},
    {0x0201, "Colour wheel"},
    {0x0202, "Cyan"},
    {0x0203, "Yellow"},
    {0x0204, "Magenta"},
    {0x0205, "Red"},
    {0x0206, "Green"},
    {0x0207, "Blue"},
    {0x0208, "Colour correction"},
    {0x0209, "Colour scroll"},
    {0x0210, "Colour semaphore"},
    {0x0211, "Amber"},
    {0x0212, "White"},
    {0x0213, "Warm white"},
    {0x0214, "Cool white"},
    {0x0215, "UV"},
    {0x0216, "Hue"},
    {0x0217, "Saturation"},
    {0x0301, "Static gobo wheel"},
    {0x0302, "Rotating gobo wheel"},
    {0x0303, "Prism wheel"},
    {0x0304, "Effects wheel"},
    {0x0401, "Iris"},
    {0x0402, "Focus"},
    {0x0403, "Frost"},
    {0x0404, "Strobe"},
    {0x0405, "Zoom"},
    {0x0406, "Framing shutter"},
    {0x0407, "Shutter rotation"},
    {0x0408, "Douser"},
    {0x0409, "Barn door"},
    {0x0501, "Lamp control"},
    {0x0502, "Fixture control"},
    {0x0503, "Speed"},
    {0x0504, "Macro"},
    {0x0505, "Power control"},
    {0x0506, "Fan control"},
    {0x0507, "Heater control"},
    {0x0508, "Fountain pump"},
};

// What a secondary slot adds to its primary slot's name.
const char* secondaryWord(std::uint8_t type) {
    switch (type) {
    case kSlotFine:
        return "fine";
    case kSlotTiming:
        return "timing";
    case kSlotSpeed:
        return "speed";
    case kSlotControl:
        return "control";
    case kSlotIndex:
        return "index";
    case kSlotRotation:
        return "rotation";
    case kSlotIndexRotate:
        return "index rotation";
    default:
        return nullptr;
    }
}

} // namespace

ParseResult<SlotInfo> SlotInfo::parse(ByteSpan bytes) {
    ParseResult<SlotInfo> r;
    r.outcome = bytes.size() % kEntrySize == 0 ? ParseOutcome::Ok : ParseOutcome::TooLong;
    Reader in(bytes);
    while (in.left() >= kEntrySize) {
        Slot s;
        s.offset = in.u16();
        s.type = in.u8();
        s.labelId = in.u16();
        r.value.entries.push_back(s);
    }
    return r;
}

Bytes encode(const SlotInfo& v) {
    Writer out;
    for (const SlotInfo::Slot& s : v.entries)
        out.u16(s.offset).u8(s.type).u16(s.labelId);
    return out.bytes();
}

ParseResult<SlotDescription> SlotDescription::parse(ByteSpan bytes) {
    ParseResult<SlotDescription> r;
    if (bytes.size() < kMinSize) return r;
    Reader in(bytes);
    r.value.offset = in.u16();
    r.outcome = textOutcome(in.left());
    r.value.description = in.text();
    return r;
}

Bytes encode(const SlotDescription& v) {
    return Writer().u16(v.offset).text(v.description).bytes();
}

ParseResult<DefaultSlotValues> DefaultSlotValues::parse(ByteSpan bytes) {
    ParseResult<DefaultSlotValues> r;
    r.outcome = bytes.size() % kEntrySize == 0 ? ParseOutcome::Ok : ParseOutcome::TooLong;
    Reader in(bytes);
    while (in.left() >= kEntrySize) {
        Slot s;
        s.offset = in.u16();
        s.value = in.u8();
        r.value.entries.push_back(s);
    }
    return r;
}

Bytes encode(const DefaultSlotValues& v) {
    Writer out;
    for (const DefaultSlotValues::Slot& s : v.entries)
        out.u16(s.offset).u8(s.value);
    return out.bytes();
}

std::string SlotLabelName(std::uint16_t labelId) {
    for (const SlotLabelRow& row : kSlotLabels)
        if (row.id == labelId) return row.name;
    return {};
}

std::vector<std::string> SlotNames(std::size_t count, const SlotInfo* info,
                                   const std::vector<SlotDescription>& descriptions) {
    std::vector<std::string> names(count);
    // The label ids first, primaries before the secondaries that name themselves after them.
    if (info) {
        for (const SlotInfo::Slot& s : info->entries)
            if (s.offset < count && s.type == kSlotPrimary) names[s.offset] = SlotLabelName(s.labelId);
    }
    for (const SlotDescription& d : descriptions)
        if (d.offset < count && !d.description.empty()) names[d.offset] = d.description;
    if (info) {
        for (const SlotInfo::Slot& s : info->entries) {
            const char* word = secondaryWord(s.type);
            if (s.offset >= count || !word) continue;
            const bool described = std::any_of(descriptions.begin(), descriptions.end(), [&](const auto& d) {
                return d.offset == s.offset && !d.description.empty();
            });
            if (described || s.labelId >= count || names[s.labelId].empty()) continue;
            names[s.offset] = names[s.labelId] + " " + word;
        }
    }
    return names;
}

} // namespace lumivex::codec
