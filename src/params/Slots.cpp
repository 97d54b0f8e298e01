// Slot information of a responder into its record.
#include "params/Slots.h"

#include <string>
#include <vector>

#include "params/ParamAccess.h"
#include "rdm/RecordedSlots.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Slots.h"
#include "window/Form.h"

namespace lumivex {
namespace {

// Asks a responder what its DMX slots do, then logs the result from the record. The slot list
// decides which descriptions are requested, so it comes first; the default values follow whether
// or not there were offsets to ask about. The log lines are built from the record rather than from
// the replies, so they have to come after all the reads.
constexpr ParamOp kGetSlotInfo{codec::kPidSlotInfo, true, "Getting Slot Info of Device "};
constexpr ParamOp kGetSlotDescriptions{codec::kPidSlotDescription, true,
                                       "Getting Slot Descriptions of Device "};
constexpr ParamOp kGetDefaultSlotValues{codec::kPidDefaultSlotValue, true,
                                        "Getting Default Slot Values of Device "};
// No footprint is wider than the universe.
constexpr std::size_t kMostSlots = 512;

} // namespace

void GetSlotInformation(Form& f, Uid uid) {
    std::vector<std::uint16_t> offsets;
    // A decoded SLOT_INFO settles the list even when it has no entries: the footprint is tried
    // only when there is no usable answer.
    if (const auto info = Decode<codec::SlotInfo>(f, ParamAccess(f, uid, kGetCommand, kGetSlotInfo))) {
        for (const auto& s : info->entries)
            if (s.offset < kMostSlots) offsets.push_back(s.offset);
    } else if (const DeviceRecord* record = f.records.find(uid)) {
        // A footprint of 4 asks for offsets 0, 1, 2 and 3.
        if (const auto device = record->value<codec::DeviceInfo>(kPidDeviceInfo))
            for (std::uint16_t i = 0; i < device->footprint && i < kMostSlots; ++i)
                offsets.push_back(i);
    }
    if (!offsets.empty() && ParamBegin(f, uid, kGetSlotDescriptions)) {
        for (const std::uint16_t offset : offsets) {
            const codec::Bytes request = codec::encode(codec::Word{offset});
            // The reply is dropped here; the names are taken from the record below.
            ParamExchange(f, uid, kGetCommand, codec::kPidSlotDescription, request.data(), request.size());
        }
    }
    ParamAccess(f, uid, kGetCommand, kGetDefaultSlotValues);

    if (const DeviceRecord* record = f.records.find(uid)) {
        if (const auto shown = SlotsOf(*record)) {
            for (std::size_t i = 0; i < shown->names.size(); ++i) {
                // A slot with neither a name nor a default gets no line, while a default of 0
                // still counts as one.
                if (shown->names[i].empty() && !shown->defaults[i]) continue;
                // Offsets start at 0 and shown slots at 1, so offset 2 is logged as slot 3.
                std::string line = "   slot " + std::to_string(i + 1) + ": " + shown->names[i];
                if (shown->defaults[i]) line += ", default " + std::to_string(*shown->defaults[i]);
                f.log.addLine(line);
            }
        }
    }
    // The DMX-Tx page's slot names follow what was read.
    if (const auto& names = f.tabs[Tab::DmxTx].listClick) names(f);
}

} // namespace lumivex
