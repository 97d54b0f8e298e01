// The discovery search. With fast exchanges it is the binary tree search of E1.20: a range that
// answers cleanly has its responder muted and is probed again, one that collides is split in two
// and both halves are searched. With the fixed waits it halves the UID range with
// DISC_UNIQUE_BRANCH, always probing the upper half. Either mutes every responder that answers
// alone and starts again from the full range until the line stays quiet.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Clock.h"
#include "base/Uid.h"

namespace lumivex {

class Rdm;

// The pause between the two un-mute broadcasts in front of a full search with the fixed waits.
inline constexpr int kUnMuteGapMs = 200;
// With fast exchanges: E1.20 asks a controller for 176 us after a broadcast request before its
// next request (the exchange itself has waited out the answer window already). The pause is one
// whole millisecond, the least the window's clock waits with the window kept responsive.
inline constexpr int kUnMuteSpacingMs = 1;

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
// A mute that gets no answer is sent once more (when a probe of the UID alone still answers)
// before its UID is left out of the search.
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
    // Called after each probe with the search's position in the UID range: the current midpoint
    // of the halving (fixed waits), or how far the tree search has come down from the top (fast
    // exchanges; it only rises within a pass).
    std::function<void(Uid)> progress;
};

// Runs the search and logs "Device found: " for every responder taken, and once for every UID
// that does not answer its mute, answers branches again after it acknowledged one, or answers
// but never cleanly (the halving closes in on it through collisions and, probed alone, it still
// collides), or is a broadcast UID: such a UID is left out (the search goes on below and above
// it, so it hides nobody). A valid answer whose mute goes unanswered is probed alone first: when
// that stays quiet, the answer was the collision of others that OR into a valid UID nobody has,
// and the branch is split on as after any collision. When the search does not finish normally,
// its last line says why. A stop the user asked for (Rdm::stop) is looked at before every probe
// and mute: the search then ends after the exchange under way, with what it has taken so far, and
// leaves the line saying so to its caller.
//
// With the fixed waits and nothing left out, the search probes exactly as described above: a full-range
// probe, then upper halves from [SearchMid, SearchUpper], back to a collided range after each mute; only a
// pass that ends on two neighbouring UIDs right after a collision (never on a healthy line)
// probes them alone, the upper first, and mutes and takes each that answers cleanly. With
// UIDs left out, the range splits into the segments between them and each segment is searched
// the same way, its lower bound being the left-out UID below it (never probed itself).
//
// With fast exchanges each pass is a depth-first tree search from the segment's full range down,
// the upper half of a collided range first; a UID left out during the pass splits its range
// around it. The same rules leave out the same UIDs; UID 0000:00000000 is never muted nor listed,
// and ends the search as the halving's idle passes do.
SearchEnd RunDiscoverySearch(Rdm& rdm, SearchState& state, const SearchHooks& hooks);

// The two broadcast un-mutes in front of a full search, with the pause between them that the
// exchange mode asks for.
void UnMuteAll(Rdm& rdm, Clock& clock);

} // namespace lumivex
