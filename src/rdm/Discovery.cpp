// Discovery search over the RDM engine's branch and mute exchanges.
#include "rdm/Discovery.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rdm/Rdm.h"

namespace lumivex {
namespace {

struct Segment {
    Uid lower; // the bound the pass starts from (a left-out UID or 0); never probed alone
    Uid first; // the segment's full-range probe
    Uid last;
};

// The ranges between the left-out UIDs, highest first.
std::vector<Segment> segments(const std::set<Uid>& leftOut) {
    std::vector<Segment> out;
    Uid upper = kDiscoveryTop;
    for (auto it = leftOut.rbegin(); it != leftOut.rend(); ++it) {
        if (*it < upper) out.push_back({*it, *it + 1, upper});
        if (*it == 0) return out;
        upper = *it - 1;
    }
    out.push_back({0, 0, upper});
    return out;
}

class Search {
  public:
    Search(Rdm& rdm, SearchState& s, const SearchHooks& hooks)
        : rdm_(rdm), s_(s), hooks_(hooks), firstProbe_(rdm.counters.branches),
          lossesBefore_(rdm.counters.losses) {}

    SearchEnd run() {
        int idlePasses = 0;
        for (;;) {
            const Segment* answering = nullptr;
            const std::vector<Segment> parts = segments(leftOut_);
            Uid answer = kNoSavedRange;
            for (const Segment& part : parts) {
                if (stopped()) return SearchEnd::Stopped;
                const DiscoveryOutcome r = rdm_.DiscUniqueBranch(part.first, part.last);
                if (lost()) return SearchEnd::InterfaceLost;
                if (r.result == DiscoveryNoResponse) continue;
                answering = &part;
                answer = r.result == DiscoveryValid ? r.uid : kNoSavedRange;
                break;
            }
            if (!answering) return SearchEnd::Finished;
            if (idlePasses >= kMaxIdlePasses) return stopIdle(answer);
            const std::optional<SearchEnd> end = pass(*answering);
            if (end) return *end;
            idlePasses = news_ ? 0 : idlePasses + 1;
            if (overBudget()) return stop(SearchEnd::ProbeBudget, "too many probes without an end.");
        }
    }

  private:
    // One pass over `part`, as the search has always run over the full range.
    std::optional<SearchEnd> pass(const Segment& part) {
        news_ = false;
        s_.SearchLower = part.lower;
        s_.SearchUpper = part.last;
        s_.SearchMid = part.lower + (part.last - part.lower) / 2;
        s_.SavedLower = s_.SavedUpper = kNoSavedRange;
        // The last answer of this pass was a collision: what the halving closes in on is then
        // an answer that never comes through clean.
        bool collided = false;
        while (s_.SearchUpper - s_.SearchLower >= 2) {
            if (stopped()) return SearchEnd::Stopped;
            if (overBudget()) return stop(SearchEnd::ProbeBudget, "too many probes without an end.");
            DiscoveryOutcome r = rdm_.DiscUniqueBranch(s_.SearchMid, s_.SearchUpper);
            if (lost()) return SearchEnd::InterfaceLost;
            if (r.result == DiscoveryValid && collidedIntoValid(r.uid, s_.SearchMid, s_.SearchUpper))
                r.result = DiscoveryCollision;
            if (r.result != DiscoveryNoResponse) collided = r.result == DiscoveryCollision;
            if (r.result == DiscoveryCollision) {
                s_.SavedLower = s_.SearchLower;
                s_.SavedUpper = s_.SearchUpper;
            }
            if (r.result != DiscoveryNoResponse)
                s_.SearchLower = s_.SearchMid;
            else
                s_.SearchUpper = s_.SearchMid;
            s_.SearchMid = (s_.SearchLower + s_.SearchUpper) / 2;
            if (hooks_.progress) hooks_.progress(s_.SearchMid);

            if (r.result != DiscoveryValid) continue;
            if (stopped()) return SearchEnd::Stopped;
            const bool muted = mute(r.uid);
            if (lost()) return SearchEnd::InterfaceLost;
            if (!muted && stopped()) return SearchEnd::Stopped;
            if (!muted) {
                // It answers branches but not its mute: leave it out, and search the ranges
                // below and above it from the next pass on.
                if (leftOut_.insert(r.uid).second) {
                    rdm_.log.addLine("No answer to the mute of " + uidText(r.uid) +
                                     ": left out of the search.");
                    news_ = true;
                    return std::nullopt;
                }
                continue;
            }
            if (!muted_.insert(r.uid).second) {
                // Muted before in this search and still answering: it would hide everything
                // below it, pass after pass. It is listed already; leave it out from now on.
                if (leftOut_.insert(r.uid).second) {
                    rdm_.log.addLine(uidText(r.uid) + " answers after its mute: left out of the search.");
                    news_ = true;
                    return std::nullopt;
                }
                continue;
            }
            news_ = true;
            if (!hooks_.take(r.uid)) {
                rdm_.log.addLine("Device list is full. Abort discovery...");
                return SearchEnd::ListFull;
            }
            rdm_.log.addLine("Device found: " + uidText(r.uid));
            if (s_.SavedLower != kNoSavedRange || s_.SavedUpper != kNoSavedRange) {
                // Back to the range that collided; the midpoint is deliberately kept as it is,
                // so the next probe is [SearchMid, SavedUpper].
                s_.SearchLower = s_.SavedLower;
                s_.SearchUpper = s_.SavedUpper;
                s_.SavedLower = s_.SavedUpper = kNoSavedRange;
            } else {
                s_.SearchLower = s_.SearchUpper = r.uid;
            }
        }
        if (collided && s_.SearchUpper != s_.SearchLower) return leaveOutGarbled(part);
        return std::nullopt;
    }

    // The halving ended on two neighbouring UIDs after a collision: one of them answers, but
    // never cleanly. Each is probed alone (the segment's lower bound only when it belongs to the
    // segment); a UID that collides with itself is left out, so the search goes on around it.
    std::optional<SearchEnd> leaveOutGarbled(const Segment& part) {
        for (const Uid uid : {s_.SearchUpper, s_.SearchLower}) {
            if (uid < part.first || leftOut_.count(uid)) continue;
            if (stopped()) return std::nullopt; // the next pass ends the search
            const DiscoveryResult r = rdm_.DiscUniqueBranch(uid, uid).result;
            if (lost()) return SearchEnd::InterfaceLost;
            if (r != DiscoveryCollision) continue;
            leftOut_.insert(uid);
            rdm_.log.addLine("   " + uidText(uid) + " answers but never cleanly: left out of the search.");
            news_ = true;
            return std::nullopt;
        }
        return std::nullopt;
    }

    // True when a valid answer naming `uid` to the branch [lower, upper] cannot be one
    // responder's: answers of several responders can OR together on the line into a valid answer
    // for another UID. Such an answer is a collision when the UID lies outside the branch, or
    // when it was muted in this search and, probed alone, stays quiet (else it answers after its
    // mute itself).
    bool collidedIntoValid(Uid uid, Uid lower, Uid upper) {
        if (uid < lower || uid > upper) {
            rdm_.log.addLine("   " + uidText(uid) + " lies outside the branch: answers collided");
            return true;
        }
        if (!muted_.count(uid) || leftOut_.count(uid)) return false;
        if (quietAlone_.count(uid)) return true;
        if (stopped()) return false; // taken as valid: the stop ends the search before its mute
        if (rdm_.DiscUniqueBranch(uid, uid).result != DiscoveryNoResponse) return false;
        quietAlone_.insert(uid);
        rdm_.log.addLine("   " + uidText(uid) + " is muted: answers of others collided into its UID");
        return true;
    }

    bool mute(Uid uid) {
        for (int attempt = 0; attempt < kMuteAttempts && !lost() && (attempt == 0 || !stopped()); ++attempt)
            if (rdm_.DiscMute(uid) == TransactAck) return true;
        return false;
    }

    // The user asked the search to stop.
    bool stopped() { return rdm_.StopRequested(); }

    // The interface went away during the search: nothing more can be found.
    bool lost() const { return rdm_.counters.losses != lossesBefore_; }

    bool overBudget() const {
        const std::uint64_t found = muted_.size() + leftOut_.size();
        return rdm_.counters.branches - firstProbe_ >= kSpareProbes + kProbesPerResponder * found;
    }

    SearchEnd stopIdle(Uid answer) {
        if (answer != kNoSavedRange)
            return stop(SearchEnd::NotSingledOut, uidText(answer) + " answers but cannot be singled out.");
        return stop(SearchEnd::NotSingledOut, "a responder answers but cannot be singled out.");
    }

    SearchEnd stop(SearchEnd end, const std::string& why) {
        rdm_.log.addLine("Discovery stopped: " + why);
        return end;
    }

    Rdm& rdm_;
    SearchState& s_;
    const SearchHooks& hooks_;
    const std::uint64_t firstProbe_;
    const std::uint64_t lossesBefore_;
    std::set<Uid> muted_;      // acknowledged a mute in this search
    std::set<Uid> leftOut_;    // never acknowledged one, or answered after it
    std::set<Uid> quietAlone_; // muted, and quiet when probed alone: its answers are collisions
    bool news_ = false;
};

} // namespace

SearchEnd RunDiscoverySearch(Rdm& rdm, SearchState& s, const SearchHooks& hooks) {
    return Search(rdm, s, hooks).run();
}

} // namespace lumivex
