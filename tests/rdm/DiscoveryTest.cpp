// Discovery: decoding of branch answers, and the search against colliding simulated responders.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/RigFixture.h"
#include "rdm/Discovery.h"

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
    RigFixture rig(sim::DeviceKind::None);
    rig.rdm.RxMessage.fill(0xFF);
    std::copy(c.received.begin(), c.received.end(), rig.rdm.RxMessage.begin());
    EXPECT_EQ(rig.rdm.DecodeDiscoveryResponse(c.direct), c.result);
    if (c.result == DiscoveryValid) {
        EXPECT_EQ(rig.rdm.FoundUid, c.uid);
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
    RigFixture rig(sim::DeviceKind::None);
    const Bytes both = orOf(reply(makeUid(0x7FF0, 0x0002)), reply(makeUid(0x7FF0, 0x0004)));
    std::copy(both.begin(), both.end(), rig.rdm.RxMessage.begin());
    EXPECT_EQ(rig.rdm.DecodeDiscoveryResponse(true), DiscoveryValid);
    EXPECT_EQ(rig.rdm.FoundUid, makeUid(0x7FF0, 0x0006));
}

// The search on a rig of either kind, collecting what it takes.
class Search : public ::testing::TestWithParam<sim::DeviceKind> {
  protected:
    Search() : rig(GetParam()) {}
    SearchEnd run(std::size_t capacity = 200) {
        rig.open();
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

TEST_P(Search, ResponderThatNeverMutesEndsTheSearch) {
    rig.device.line.add(kA).neverAcknowledgesMute = true;
    EXPECT_EQ(run(), SearchEnd::Unmutable);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(rig.log.lines.back(), "Discovery stopped: a responder answers but cannot be muted.");
}

TEST_P(Search, UidZeroEndsTheSearch) {
    rig.device.line.add(0);
    rig.device.line.add(kA);
    EXPECT_EQ(run(), SearchEnd::Unmutable);
    EXPECT_EQ(found, std::vector<Uid>{kA});
}

TEST_P(Search, BadDiscoveryChecksumIsNeverListed) {
    rig.device.line.add(kA).badDiscoveryChecksum = true;
    rig.device.line.add(kB);
    EXPECT_EQ(run(), SearchEnd::Unmutable);
    EXPECT_EQ(found, std::vector<Uid>{kB});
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

INSTANTIATE_TEST_SUITE_P(Links, Search,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                         [](const auto& i) {
                             return i.param == sim::DeviceKind::ProWidget ? "Pro" : "Tapline";
                         });

} // namespace
} // namespace lumivex::test
