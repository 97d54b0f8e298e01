// Discovery: decoding of branch answers, and the search against colliding simulated responders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "rdm/Discovery.h"
#include "support/RigFixture.h"

namespace lumivex::test {
namespace {

using sim::Bytes;

struct DecodeCase {
    const char* name;
    Bytes received; // bytes at the start of RxMessage; the rest keeps the 0xFF filler
    bool direct;
    DiscoveryResult result;
    Uid uid = 0;
};

Bytes reply(Uid uid, std::size_t preamble = 7) {
    Bytes r = sim::encodeDiscoveryReply(uid);
    r.erase(r.begin(), r.begin() + std::ptrdiff_t(7 - preamble));
    return r;
}

Bytes orOf(const Bytes& a, const Bytes& b) {
    Bytes out(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (i < a.size() ? a[i] : 0) | (i < b.size() ? b[i] : 0);
    return out;
}

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, Decodes) {
    const DecodeCase& c = GetParam();
    RdmMessage buffer;
    buffer.fill(0xFF);
    std::copy(c.received.begin(), c.received.end(), buffer.begin());
    const DiscoveryOutcome outcome = DecodeDiscoveryResponse(buffer.data(), c.direct);
    EXPECT_EQ(outcome.result, c.result);
    if (c.result == DiscoveryValid) {
        EXPECT_EQ(outcome.uid, c.uid);
    }
}

const Uid kA = makeUid(0x7FF0, 0x12345678);
const Uid kB = makeUid(0x7FF0, 0x12345679);

INSTANTIATE_TEST_SUITE_P(
    Answers, DecodeTable,
    ::testing::Values(DecodeCase{"validPro", reply(kA), false, DiscoveryValid, kA},
                      DecodeCase{"validDirect", reply(kA), true, DiscoveryValid, kA},
                      DecodeCase{"noPreamble", reply(kA, 0), true, DiscoveryValid, kA},
                      DecodeCase{"collided", orOf(reply(kA), reply(kB)), true, DiscoveryCollision},
                      DecodeCase{"corruptChecksum", sim::encodeDiscoveryReply(kA, true), false,
                                 DiscoveryCollision},
                      DecodeCase{"emptyDirect", {}, true, DiscoveryNoResponse},
                      DecodeCase{"noSeparatorPro", {}, false, DiscoveryCollision},
                      DecodeCase{"noiseDirect", {0xFE, 0x00, 0x13}, true, DiscoveryCollision},
                      // The separator must be within the first 15 bytes.
                      DecodeCase{"separatorTooLate", Bytes(15, 0xFE), true, DiscoveryCollision}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Decode, PhantomOfTwoRepliesHasAValidChecksum) {
    // Two answers OR into the answer of a UID nobody has.
    RdmMessage buffer;
    buffer.fill(0xFF);
    const Bytes both = orOf(reply(makeUid(0x7FF0, 0x0002)), reply(makeUid(0x7FF0, 0x0004)));
    std::copy(both.begin(), both.end(), buffer.begin());
    const DiscoveryOutcome outcome = DecodeDiscoveryResponse(buffer.data(), true);
    EXPECT_EQ(outcome.result, DiscoveryValid);
    EXPECT_EQ(outcome.uid, makeUid(0x7FF0, 0x0006));
}

// The search on a rig of either kind, collecting what it takes.
class Search : public ::testing::TestWithParam<sim::DeviceKind> {
  protected:
    Search() : rig(GetParam()) {}
    SearchEnd run(std::size_t capacity = 200) {
        if (!opened) rig.open();
        opened = true;
        SearchState state;
        SearchHooks hooks;
        hooks.take = [this, capacity](Uid uid) {
            if (found.size() >= capacity) return false;
            found.push_back(uid);
            return true;
        };
        return RunDiscoverySearch(rig.rdm, state, hooks);
    }
    std::vector<Uid> sorted(std::vector<Uid> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    RigFixture rig;
    std::vector<Uid> found;
    bool opened = false;
};

TEST_P(Search, EmptyLineTakesOneProbe) {
    EXPECT_EQ(run(), SearchEnd::Finished);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(rig.rdm.counters.branches, 1u);
    EXPECT_EQ(rig.log.lines.back(), "no response");
}

TEST_P(Search, OneResponderIsFoundOnTheFirstUpperHalfThatHoldsIt) {
    const Uid uid = makeUid(0x7FF0, 0x00000001);
    rig.device.line.add(uid);
    EXPECT_EQ(run(), SearchEnd::Finished);
    EXPECT_EQ(found, std::vector<Uid>{uid});
    EXPECT_NE(std::find(rig.log.lines.begin(), rig.log.lines.end(), "Device found: 7FF000000001"),
              rig.log.lines.end());
    EXPECT_EQ(rig.log.lines.back(), "no response");
}

TEST_P(Search, UidsDifferingInTheLastBitAreBothFound) {
    rig.device.line.add(kA - 1);
    rig.device.line.add(kA);
    EXPECT_EQ(run(), SearchEnd::Finished);
    EXPECT_EQ(sorted(found), (std::vector<Uid>{kA - 1, kA}));
}

TEST_P(Search, PhantomIsNeverListed) {
    rig.device.line.add(makeUid(0x7FF0, 0x0002));
    rig.device.line.add(makeUid(0x7FF0, 0x0004));
    EXPECT_EQ(run(), SearchEnd::Finished);
    EXPECT_EQ(sorted(found), (std::vector<Uid>{makeUid(0x7FF0, 0x0002), makeUid(0x7FF0, 0x0004)}));
}

// What cannot be singled out or keeps answering ends the search with a line that names the
// cause; everything that behaves is still found.
TEST_P(Search, MisbehavingRespondersEndTheSearchWithTheirCause) {
    struct Case {
        const char* name;
        std::function<void(sim::SimLine&)> populate;
        SearchEnd end;
        std::vector<Uid> found;
        std::string last; // the closing line
    };
    const Case kCases[] = {
        {"uid zero",
         [](sim::SimLine& l) {
             l.add(0);
             l.add(kA);
         },
         SearchEnd::NotSingledOut,
         {kA},
         "Discovery stopped: 000000000000 answers but cannot be singled out."},
        // Never singled out, but named and left out: the search ends as usual.
        {"bad discovery checksum",
         [](sim::SimLine& l) {
             l.add(kA).badDiscoveryChecksum = true;
             l.add(kB);
         },
         SearchEnd::Finished,
         {kB},
         "no response"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        rig.device.line.clear();
        found.clear();
        c.populate(rig.device.line);
        const std::uint64_t before = rig.rdm.counters.branches;
        EXPECT_EQ(run(), c.end);
        EXPECT_EQ(sorted(found), sorted(c.found));
        EXPECT_EQ(rig.log.lines.back(), c.last);
        // Seconds of line time, not hours: a few hundred probes at the most.
        EXPECT_LT(rig.rdm.counters.branches - before, 400u);
    }
}

// A responder that never acknowledges its mute, answers again after it did, or whose answers
// never come through clean (even probed alone) is left out wherever its UID lies, named once, and
// hides nobody: the search goes on below and above it.
TEST_P(Search, RespondersThatDoNotStayMutedHideNobody) {
    const std::vector<Uid> others = {makeUid(0x0001, 5), makeUid(0x7FF0, 0x00000100),
                                     makeUid(0x7FF0, 0x00000300), makeUid(0xA000, 7)};
    struct Kind {
        const char* name;
        bool sim::SimResponder::*flag;
        bool listed; // it acknowledged a mute once
        const char* line;
    };
    const Kind kKinds[] = {{"deaf", &sim::SimResponder::neverAcknowledgesMute, false,
                            "No answer to the mute of %s: left out of the search."},
                           {"stubborn", &sim::SimResponder::answersWhenMuted, true,
                            "%s answers after its mute: left out of the search."},
                           {"garbled", &sim::SimResponder::badDiscoveryChecksum, false,
                            "   %s answers but never cleanly: left out of the search."}};
    for (const Kind& kind : kKinds) {
        for (Uid odd : {makeUid(0xFFFF, 0xFFFFFFFE), makeUid(0xFFFF, 0x00000001), makeUid(0x7FF0, 0x00000200),
                        makeUid(0x0000, 0x00000001)}) {
            SCOPED_TRACE(std::string(kind.name) + " " + uidText(odd));
            rig.device.line.clear();
            found.clear();
            for (Uid uid : others)
                rig.device.line.add(uid);
            rig.device.line.add(odd).*kind.flag = true;
            const std::uint64_t before = rig.rdm.counters.branches;
            EXPECT_EQ(run(), SearchEnd::Finished);
            std::vector<Uid> expected = others;
            if (kind.listed) expected.push_back(odd);
            EXPECT_EQ(sorted(found), sorted(expected));
            char line[100];
            std::snprintf(line, sizeof line, kind.line, uidText(odd).c_str());
            EXPECT_EQ(std::count(rig.log.lines.begin(), rig.log.lines.end(), std::string(line)), 1);
            EXPECT_EQ(rig.log.lines.back(), "no response");
            EXPECT_LT(rig.rdm.counters.branches - before, 400u);
        }
    }
}

TEST_P(Search, FullListEndsAtOnce) {
    for (std::uint32_t i = 1; i <= 3; ++i)
        rig.device.line.add(makeUid(0x7FF0, i * 1000));
    EXPECT_EQ(run(2), SearchEnd::ListFull);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(rig.log.lines.back(), "Device list is full. Abort discovery...");
}

TEST_P(Search, RandomPopulationsAreFoundWhole) {
    std::mt19937_64 random(GetParam() == sim::DeviceKind::ProWidget ? 7 : 11);
    std::vector<Uid> uids;
    for (int i = 0; i < 40; ++i) {
        uids.push_back(random() % kDiscoveryTop + 1);
        rig.device.line.add(uids.back());
    }
    EXPECT_EQ(run(), SearchEnd::Finished);
    EXPECT_EQ(sorted(found), sorted(uids));
}

// On the bare line the program makes the breaks itself: after every DISC_UNIQUE_BRANCH, answered
// or not, the line stays quiet for E1.20's 5.8 ms before the next break, in either exchange mode.
TEST(BareLineSpacing, NoBreakWithinTheQuietTimeOfABranch) {
    for (ExchangeMode mode : {ExchangeMode::Fast, ExchangeMode::FixedWaits}) {
        SCOPED_TRACE(mode == ExchangeMode::Fast ? "fast" : "fixed waits");
        RigFixture rig(sim::DeviceKind::BareLine);
        rig.rdm.SetExchangeTiming({mode});
        for (Uid uid : {makeUid(0x7FF0, 0x10), makeUid(0x7FF0, 0x11), makeUid(0x0102, 0x03040506)})
            rig.device.line.add(uid);
        rig.open();
        SearchState state;
        SearchHooks hooks;
        hooks.take = [](Uid) { return true; };
        ASSERT_EQ(RunDiscoverySearch(rig.rdm, state, hooks), SearchEnd::Finished);

        using Event = sim::SimDevice::LineEvent;
        std::size_t packet = 0, branches = 0;
        const auto& events = rig.device.lineEvents;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind != Event::Kind::Packet) continue;
            const sim::Bytes& bytes = rig.device.linePackets.at(packet++);
            // PID at bytes 21 and 22 of the request.
            if (bytes.size() < 23 || bytes[21] != 0x00 || bytes[22] != 0x01) continue;
            ++branches;
            const auto next = std::find_if(events.begin() + std::ptrdiff_t(i), events.end(),
                                           [](const Event& e) { return e.kind == Event::Kind::Break; });
            if (next == events.end()) continue;
            EXPECT_GE(next->startMicros, events[i].endMicros + 5800.0) << "branch " << branches;
        }
        EXPECT_GT(branches, 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, Search,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                         [](const auto& i) {
                             return i.param == sim::DeviceKind::ProWidget ? "Pro" : "Tapline";
                         });

} // namespace
} // namespace lumivex::test
