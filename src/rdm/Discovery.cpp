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
            DiscoveryOutcome first;
            for (const Segment& part : parts) {
                if (stopped()) return SearchEnd::Stopped;
                const DiscoveryOutcome r = rdm_.DiscUniqueBranch(part.first, part.last);
                if (lost()) return SearchEnd::InterfaceLost;
                if (r.result == DiscoveryNoResponse) continue;
                answering = &part;
                first = r;
                answer = r.result == DiscoveryValid ? r.uid : kNoSavedRange;
                break;
            }
            if (!answering) return SearchEnd::Finished;
            if (idlePasses >= kMaxIdlePasses) return stopIdle(answer);
            const std::optional<SearchEnd> end =
                rdm_.exchangeTiming().fast() ? treePass(*answering, first) : pass(*answering);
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
            if (r.result == DiscoveryValid && isBroadcastUid(r.uid)) {
                if (leaveOutBroadcast(r.uid)) return std::nullopt;
                // Left out before, so no segment holds it: the answers of others collided into it.
                r.result = DiscoveryCollision;
            }
            if (r.result == DiscoveryValid && collidedIntoValid(r.uid, s_.SearchMid, s_.SearchUpper))
                r.result = DiscoveryCollision;
            if (r.result != DiscoveryNoResponse) collided = r.result == DiscoveryCollision;
            const Uid lowerBefore = s_.SearchLower, upperBefore = s_.SearchUpper;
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
            const MuteAnswer muted = mute(r.uid);
            if (lost()) return SearchEnd::InterfaceLost;
            if (muted != MuteAnswer::Acknowledged && stopped()) return SearchEnd::Stopped;
            if (muted == MuteAnswer::Phantom) {
                // Nobody has that UID: the answer was a collision, and the halving goes on
                // (back to this range once the upper half is done) as after any collision.
                collided = true;
                s_.SavedLower = lowerBefore;
                s_.SavedUpper = upperBefore;
                continue;
            }
            if (muted == MuteAnswer::None) {
                // It answers branches, and alone, but not its mute: leave it out, and search the
                // ranges below and above it from the next pass on.
                if (leaveOutDeaf(r.uid)) return std::nullopt;
                continue;
            }
            if (!muted_.insert(r.uid).second) {
                // Muted before in this search and still answering: it would hide everything
                // below it, pass after pass. It is listed already; leave it out from now on.
                if (leaveOutStubborn(r.uid)) return std::nullopt;
                continue;
            }
            if (!takeFound(r.uid)) return SearchEnd::ListFull;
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
        if (collided && s_.SearchUpper != s_.SearchLower) return singleOutNeighbours(part);
        return std::nullopt;
    }

    struct Range {
        Uid lower;
        Uid upper;
    };

    // One pass of the binary tree search over `part`, whose full-range probe gave `first`: a
    // range that stays quiet is done; one that answers cleanly has its responder muted and is
    // probed again; one that collides is split in two and both halves are searched, the upper
    // first (so responders are found from the top down, as by the halving). The full range is
    // never probed again within the pass: the next pass's probe does that. A UID left out during
    // the pass splits its range around it.
    std::optional<SearchEnd> treePass(const Segment& part, DiscoveryOutcome first) {
        news_ = false;
        std::vector<Range> pending{{part.first, part.last}}; // the next range to probe is last
        std::optional<DiscoveryOutcome> known = first;
        while (!pending.empty()) {
            if (stopped()) return SearchEnd::Stopped;
            const Range range = pending.back();
            const bool root = pending.size() == 1 && known.has_value();
            DiscoveryOutcome r;
            if (known) {
                r = *known;
                known.reset();
            } else {
                if (overBudget()) return stop(SearchEnd::ProbeBudget, "too many probes without an end.");
                r = rdm_.DiscUniqueBranch(range.lower, range.upper);
                if (lost()) return SearchEnd::InterfaceLost;
            }
            // How far the search has come down from the top: all above the range is done, and
            // the range too once it stays quiet.
            if (hooks_.progress) hooks_.progress(treeProgress(range, r.result == DiscoveryNoResponse));
            if (r.result == DiscoveryNoResponse) {
                pending.pop_back();
                continue;
            }
            if (r.result == DiscoveryValid && isBroadcastUid(r.uid)) {
                if (leaveOutBroadcast(r.uid)) {
                    splitAround(pending, r.uid);
                    continue;
                }
                r.result = DiscoveryCollision;
            }
            if (r.result == DiscoveryValid && collidedIntoValid(r.uid, range.lower, range.upper))
                r.result = DiscoveryCollision;
            if (r.result == DiscoveryValid && r.uid == 0) {
                // UID 0000:00000000 is nobody's own, and the halving of the fixed waits never
                // reaches it: it is neither muted nor listed. The range above it is searched on;
                // the full-range probe keeps answering, so the passes that follow bring nothing
                // new and the search ends saying that it cannot be singled out.
                splitAround(pending, 0);
                continue;
            }
            if (r.result == DiscoveryValid) {
                const MuteAnswer muted = mute(r.uid, range.lower == range.upper);
                if (lost()) return SearchEnd::InterfaceLost;
                if (muted != MuteAnswer::Acknowledged && stopped()) return SearchEnd::Stopped;
                if (muted == MuteAnswer::Phantom) {
                    r.result = DiscoveryCollision; // nobody has that UID: split as after any collision
                } else if (muted == MuteAnswer::None) {
                    leaveOutDeaf(r.uid);
                    splitAround(pending, r.uid);
                    continue;
                } else if (!muted_.insert(r.uid).second) {
                    leaveOutStubborn(r.uid);
                    splitAround(pending, r.uid);
                    continue;
                } else {
                    if (!takeFound(r.uid)) return SearchEnd::ListFull;
                    // The range again, for the next responder in it; the full range is the
                    // next pass's first probe.
                    if (root) pending.pop_back();
                    continue;
                }
            }
            // A collision.
            pending.pop_back();
            if (range.lower == range.upper) {
                // One UID that collides with itself: it answers but never cleanly.
                leftOut_.insert(range.lower);
                rdm_.log.addLine("   " + uidText(range.lower) +
                                 " answers but never cleanly: left out of the search.");
                news_ = true;
                continue;
            }
            const Uid mid = range.lower + (range.upper - range.lower) / 2;
            pending.push_back({range.lower, mid});
            pending.push_back({mid + 1, range.upper});
        }
        return std::nullopt;
    }

    // The tree search's progress, rising through the pass: how far it has come down from the
    // top. All above `range` is done, and `range` too when it stayed quiet.
    static Uid treeProgress(const Range& range, bool quiet) {
        if (!quiet) return kDiscoveryTop - range.upper;
        return range.lower == 0 ? kDiscoveryTop : kDiscoveryTop - range.lower + 1;
    }

    // Replaces the range searched now (the last of `pending`) by the parts below and above `uid`.
    static void splitAround(std::vector<Range>& pending, Uid uid) {
        const Range range = pending.back();
        pending.pop_back();
        if (uid > range.lower) pending.push_back({range.lower, uid - 1});
        if (uid < range.upper) pending.push_back({uid + 1, range.upper});
    }

    // The halving ended on two neighbouring UIDs after a collision: both may answer (the halving
    // never probes the lower alone), or one answers but never cleanly. Each is probed alone (the
    // segment's lower bound only when it belongs to the segment), the upper first: one that
    // answers cleanly is muted and taken as any other; a UID that collides with itself is left
    // out, so the search goes on around it.
    std::optional<SearchEnd> singleOutNeighbours(const Segment& part) {
        for (const Uid uid : {s_.SearchUpper, s_.SearchLower}) {
            if (uid < part.first || leftOut_.count(uid)) continue;
            if (stopped()) return std::nullopt; // the next pass ends the search
            const DiscoveryOutcome r = rdm_.DiscUniqueBranch(uid, uid);
            if (lost()) return SearchEnd::InterfaceLost;
            if (r.result == DiscoveryCollision) {
                leftOut_.insert(uid);
                rdm_.log.addLine("   " + uidText(uid) +
                                 " answers but never cleanly: left out of the search.");
                news_ = true;
                return std::nullopt;
            }
            if (r.result != DiscoveryValid || r.uid != uid) continue;
            if (isBroadcastUid(uid)) {
                leaveOutBroadcast(uid);
                continue;
            }
            // It answers alone after all: what was taken for a phantom was lost on the line.
            quietAlone_.erase(uid);
            if (muted_.count(uid)) {
                leaveOutStubborn(uid);
                continue;
            }
            const MuteAnswer muted = mute(uid, true);
            if (lost()) return SearchEnd::InterfaceLost;
            if (muted == MuteAnswer::None) {
                leaveOutDeaf(uid);
                continue;
            }
            if (muted != MuteAnswer::Acknowledged) continue;
            muted_.insert(uid);
            if (!takeFound(uid)) return SearchEnd::ListFull;
        }
        return std::nullopt;
    }

    // Takes a muted responder into the list; false when the list is full.
    bool takeFound(Uid uid) {
        news_ = true;
        if (!hooks_.take(uid)) {
            rdm_.log.addLine("Device list is full. Abort discovery...");
            return false;
        }
        rdm_.log.addLine("Device found: " + uidText(uid));
        return true;
    }

    bool leaveOutDeaf(Uid uid) {
        if (!leftOut_.insert(uid).second) return false;
        rdm_.log.addLine("No answer to the mute of " + uidText(uid) + ": left out of the search.");
        news_ = true;
        return true;
    }

    bool leaveOutStubborn(Uid uid) {
        if (!leftOut_.insert(uid).second) return false;
        rdm_.log.addLine(uidText(uid) + " answers after its mute: left out of the search.");
        news_ = true;
        return true;
    }

    // A broadcast UID (all devices, or all of one manufacturer) is nobody's own: a mute to it
    // would silence many responders and a SET reach many fixtures. It is named once and left out;
    // the search goes on around it. True when `uid` is one that was not left out yet.
    bool leaveOutBroadcast(Uid uid) {
        if (!isBroadcastUid(uid) || !leftOut_.insert(uid).second) return false;
        rdm_.log.addLine("   " + uidText(uid) + " is a broadcast UID: left out of the search.");
        news_ = true;
        return true;
    }

    // True when a valid answer naming `uid` to the branch [lower, upper] cannot be one
    // responder's: answers of several responders can OR together on the line into a valid answer
    // for another UID. Such an answer is a collision when the UID lies outside the branch, when
    // it was found quiet alone before in this search (a phantom whose mute went unanswered), or
    // when it was muted in this search and, probed alone, stays quiet (else it answers after its
    // mute itself).
    bool collidedIntoValid(Uid uid, Uid lower, Uid upper) {
        if (uid < lower || uid > upper) {
            rdm_.log.addLine("   " + uidText(uid) + " lies outside the branch: answers collided");
            return true;
        }
        if (quietAlone_.count(uid)) return true;
        if (!muted_.count(uid) || leftOut_.count(uid)) return false;
        if (stopped()) return false; // taken as valid: the stop ends the search before its mute
        if (rdm_.DiscUniqueBranch(uid, uid).result != DiscoveryNoResponse) return false;
        quietAlone_.insert(uid);
        rdm_.log.addLine("   " + uidText(uid) + " is muted: answers of others collided into its UID");
        return true;
    }

    enum class MuteAnswer { Acknowledged, None, Phantom };

    // Mutes `uid`. A mute that gets no answer is sent once more, but only after a probe of the
    // UID alone: when that stays quiet, nobody has the UID and the answer that named it was a
    // collision of others (Phantom). `alone` says the UID was just probed alone and answered.
    MuteAnswer mute(Uid uid, bool alone = false) {
        for (int attempt = 0; attempt < kMuteAttempts && !lost() && (attempt == 0 || !stopped()); ++attempt) {
            if (rdm_.DiscMute(uid) == TransactAck) return MuteAnswer::Acknowledged;
            if (attempt > 0 || alone || lost() || stopped()) continue;
            const DiscoveryResult r = rdm_.DiscUniqueBranch(uid, uid).result;
            if (r != DiscoveryNoResponse || lost()) continue;
            quietAlone_.insert(uid);
            rdm_.log.addLine("   " + uidText(uid) +
                             " does not answer its mute and is quiet alone: answers collided");
            return MuteAnswer::Phantom;
        }
        return MuteAnswer::None;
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
    std::set<Uid> quietAlone_; // quiet when probed alone: answers naming it are collisions
    bool news_ = false;
};

} // namespace

SearchEnd RunDiscoverySearch(Rdm& rdm, SearchState& s, const SearchHooks& hooks) {
    return Search(rdm, s, hooks).run();
}

void UnMuteAll(Rdm& rdm, Clock& clock) {
    rdm.DiscUnMute(kBroadcastUid);
    clock.wait(rdm.exchangeTiming().fast() ? kUnMuteSpacingMs : kUnMuteGapMs);
    rdm.DiscUnMute(kBroadcastUid);
}

} // namespace lumivex
