// Discovery search over the RDM engine's branch and mute exchanges.
#include "rdm/Discovery.h"

#include "rdm/Rdm.h"

namespace lumivex {

SearchEnd RunDiscoverySearch(Rdm& rdm, SearchState& s, const SearchHooks& hooks) {
    const std::uint64_t firstProbe = rdm.counters.branches;
    int passesWithoutMute = 0;
    auto budgetLeft = [&] { return rdm.counters.branches - firstProbe < kMaxBranchProbes; };

    while (rdm.DiscUniqueBranch(0, kDiscoveryTop) != DiscoveryNoResponse) {
        if (passesWithoutMute >= kMaxPassesWithoutMute) {
            rdm.log.addLine("Discovery stopped: a responder answers but cannot be muted.");
            return SearchEnd::Unmutable;
        }
        bool muted = false;
        s.SearchLower = 0;
        s.SearchUpper = kDiscoveryTop;
        s.SearchMid = kDiscoveryTop / 2;
        s.SavedLower = s.SavedUpper = kNoSavedRange;
        while (s.SearchUpper - s.SearchLower >= 2) {
            if (!budgetLeft()) {
                rdm.log.addLine("Discovery stopped: too many probes without an end.");
                return SearchEnd::ProbeBudget;
            }
            const DiscoveryResult r = rdm.DiscUniqueBranch(s.SearchMid, s.SearchUpper);
            if (r == DiscoveryCollision) {
                s.SavedLower = s.SearchLower;
                s.SavedUpper = s.SearchUpper;
            }
            if (r != DiscoveryNoResponse)
                s.SearchLower = s.SearchMid;
            else
                s.SearchUpper = s.SearchMid;
            s.SearchMid = (s.SearchLower + s.SearchUpper) / 2;
            if (hooks.progress) hooks.progress(s.SearchMid);

            if (r != DiscoveryValid) continue;
            const Uid found = rdm.FoundUid;
            if (rdm.DiscMute(found) != TransactAck) continue;
            muted = true;
            if (!hooks.take(found)) {
                rdm.log.addLine("Device list is full. Abort discovery...");
                return SearchEnd::ListFull;
            }
            rdm.log.addLine("Device found: " + uidText(found));
            if (s.SavedLower != kNoSavedRange || s.SavedUpper != kNoSavedRange) {
                // Back to the range that collided; the midpoint is deliberately kept as it is,
                // so the next probe is [SearchMid, SavedUpper].
                s.SearchLower = s.SavedLower;
                s.SearchUpper = s.SavedUpper;
                s.SavedLower = s.SavedUpper = kNoSavedRange;
            } else {
                s.SearchLower = s.SearchUpper = found;
            }
        }
        passesWithoutMute = muted ? 0 : passesWithoutMute + 1;
        if (!budgetLeft()) {
            rdm.log.addLine("Discovery stopped: too many probes without an end.");
            return SearchEnd::ProbeBudget;
        }
    }
    return SearchEnd::Finished;
}

} // namespace lumivex
