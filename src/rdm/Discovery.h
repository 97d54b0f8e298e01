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

// A pass that brings nothing new (no responder muted for the first time, none left out) means
// something on the line answers but the search cannot single it out: a discovery answer with a
// bad checksum, or UID 0000:00000000, which upper-half probes never reach. A lost mute on a real
// line costs one such pass, so the search gives up after a few in a row.
inline constexpr int kMaxIdlePasses = 3;
// The probe budget grows with what the search finds: singling one responder out of the full UID
// range takes at most 48 probes, and the idle passes above need a few dozen. A healthy line
// needs about 5 per responder; the budget ends anything else within a few hundred probes.
inline constexpr std::uint64_t kProbesPerResponder = 64;
inline constexpr std::uint64_t kSpareProbes = 4 * kProbesPerResponder;
// A mute that gets no answer is sent once more before its UID is left out of the search.
inline constexpr int kMuteAttempts = 2;

struct SearchState {
    Uid SearchLower = 0;
    Uid SearchUpper = kDiscoveryTop;
    Uid SearchMid = kDiscoveryTop / 2;
    Uid SavedLower = kNoSavedRange;
    Uid SavedUpper = kNoSavedRange;
};

enum class SearchEnd {
    Finished,      // every full-range probe got no answer
    ListFull,      // a responder was muted while the list was full
    NotSingledOut, // passes kept finding nothing new while something answered
    ProbeBudget,   // the probe budget ran out
    EngineFailed,  // the engine link's discovery failed (its line is in the log)
    InterfaceLost, // the interface was unplugged (its line is in the log)
    Stopped,       // the user asked it to stop (Rdm::stop); nothing is logged for it here
};

struct SearchHooks {
    // Takes a muted responder into the list; false when the list is full (the search ends).
    std::function<bool(Uid)> take;
    // Called after each probe with the current midpoint.
    std::function<void(Uid)> progress;
};

// Runs the search and logs "Device found: " for every responder taken, and once for every UID
// that does not answer its mute, answers branches again after it acknowledged one, or answers
// but never cleanly (the halving closes in on it through collisions and, probed alone, it still
// collides): such a UID is left out (the search goes on below and above it, so it hides nobody).
// When the search does not finish normally, its last line says why. A stop the user asked for
// (Rdm::stop) is looked at before every probe and mute: the search then ends after the exchange
// under way, with what it has taken so far, and leaves the line saying so to its caller.
//
// With nothing left out, the search probes exactly as described above: a full-range probe, then
// upper halves from [SearchMid, SearchUpper], back to a collided range after each mute; only a
// pass that ends on two neighbouring UIDs right after a collision (never on a healthy line)
// probes them alone, the upper first. With
// UIDs left out, the range splits into the segments between them and each segment is searched
// the same way, its lower bound being the left-out UID below it (never probed itself).
SearchEnd RunDiscoverySearch(Rdm& rdm, SearchState& state, const SearchHooks& hooks);

} // namespace lumivex
