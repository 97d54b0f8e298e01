// What the Patch page knows of each responder's place in the DMX universe: start slot and
// footprint from its last DEVICE_INFO, kept by UID, and where the selected responder is dragged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "base/Uid.h"

namespace lumivex {

// The slots of one DMX universe, numbered from 0 (the DMX start address minus 1).
inline constexpr int kDmxSlotCount = 512;
// The start slot of a responder without a known address (never drawn, never written).
inline constexpr std::uint16_t kPatchNoSlot = 0xFFFF;

struct PatchEntry {
    std::uint16_t start = kPatchNoSlot; // zero-based start slot
    std::uint16_t footprint = 0;
    // The start slot the Read found (or the Write last set): the Write sends only an entry the
    // user moved away from it, so an address changed elsewhere since the Read is not put back.
    std::uint16_t readStart = kPatchNoSlot;

    bool moved() const { return hasStart() && start != readStart; }
    bool hasStart() const { return start != kPatchNoSlot; }
    // True when the whole footprint lies inside the universe (a footprint of 0 still needs a
    // start slot inside it).
    bool fits() const { return hasStart() && start < kDmxSlotCount && start + footprint <= kDmxSlotCount; }
};

struct PatchState {
    // The entries of the last "Read", by responder. Keyed by UID, an entry can only ever be
    // written back to the responder it was read from, whatever line a new discovery puts it on.
    // One entry per UID of the device list, so its bound is the device list's.
    std::map<Uid, PatchEntry> entries;
    // Where the responder `dragOf` is shown (zero-based start slot) while it is dragged. A slot
    // belongs to the responder it was taken for: another responder selected (on another page,
    // say) starts from its own entry, never from a slot left over from the one before.
    std::optional<Uid> dragOf;
    std::uint16_t dragSlot = 0;

    // Where `uid` (with `entry`) is shown: its drag slot, or its entry's start.
    std::uint16_t shownStart(Uid uid, const PatchEntry& entry) const {
        return dragOf == uid ? dragSlot : entry.start;
    }

    PatchEntry* find(Uid uid) {
        auto it = entries.find(uid);
        return it == entries.end() ? nullptr : &it->second;
    }
};

} // namespace lumivex
