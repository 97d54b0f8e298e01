// The discovery search: halves the UID range with DISC_UNIQUE_BRANCH, always probing the upper
// half, mutes every responder that answers alone and restarts from the full range until the
// line stays quiet.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Uid.h"

namespace lumivex {

class Rdm;

inline constexpr Uid kDiscoveryTop = 0xFFFF'FFFF'FFFEull;
inline constexpr Uid kNoSavedRange = kBroadcastUid;

// A pass that mutes nobody means something on the line answers the full-range probe but cannot
// be singled out or muted (a responder that ignores DISC_MUTE, or UID 0000:00000000, which the
// upper-half probes never reach). A lost mute on a real line costs one such pass, so the search
// gives up after a few in a row.
inline constexpr int kMaxPassesWithoutMute = 3;
// An upper bound no healthy line reaches: 200 responders need about 50 probes each.
inline constexpr std::uint64_t kMaxBranchProbes = 100'000;

struct SearchState {
    Uid SearchLower = 0;
    Uid SearchUpper = kDiscoveryTop;
    Uid SearchMid = kDiscoveryTop / 2;
    Uid SavedLower = kNoSavedRange;
    Uid SavedUpper = kNoSavedRange;
};

enum class SearchEnd {
    Finished,    // the full-range probe got no answer
    ListFull,    // a responder was muted while the list was full
    Unmutable,   // passes kept muting nobody
    ProbeBudget, // the probe budget ran out
};

struct SearchHooks {
    // Takes a muted responder into the list; false when the list is full (the search ends).
    std::function<bool(Uid)> take;
    // Called after each probe with the current midpoint.
    std::function<void(Uid)> progress;
};

// Runs the search and logs "Device found: " for every responder taken, and the line that says
// why it stopped when it did not finish normally.
SearchEnd RunDiscoverySearch(Rdm& rdm, SearchState& state, const SearchHooks& hooks);

} // namespace lumivex
