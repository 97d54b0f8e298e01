// Discovery when branch answers OR together into a valid answer for a UID that exists: the
// search must still single out every responder, on both kinds of interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "rdm/Discovery.h"
#include "support/RigFixture.h"

namespace lumivex::test {
namespace {

class CollidingAnswers : public ::testing::TestWithParam<sim::DeviceKind> {
  protected:
    CollidingAnswers() : rig(GetParam()) {}
    std::vector<Uid> search(SearchEnd expectedEnd = SearchEnd::Finished) {
        rig.open();
        std::vector<Uid> found;
        SearchState state;
        SearchHooks hooks;
        hooks.take = [&found](Uid uid) {
            found.push_back(uid);
            return true;
        };
        EXPECT_EQ(RunDiscoverySearch(rig.rdm, state, hooks), expectedEnd);
        std::sort(found.begin(), found.end());
        return found;
    }
    long count(const std::string& line) {
        return std::count(rig.log.lines.begin(), rig.log.lines.end(), line);
    }
    RigFixture rig;
};

// The encoded answers of ...B01 and ...B02 OR into the valid answer of ...B03 (and so do all
// three): B03 is found first, and after its mute the other two still answer as B03.
TEST_P(CollidingAnswers, AnswersCollidingIntoAMutedUidAreSearchedApart) {
    const std::vector<Uid> uids = {makeUid(0x7FF0, 0xB01), makeUid(0x7FF0, 0xB02), makeUid(0x7FF0, 0xB03)};
    for (Uid uid : uids)
        rig.device.line.add(uid);
    EXPECT_EQ(search(), uids);
    EXPECT_EQ(count("   7FF000000B03 is muted: answers of others collided into its UID"), 1);
    EXPECT_EQ(count("Mute 7FF000000B03"), 1);
    EXPECT_EQ(rig.log.lines.back(), "no response");
    EXPECT_LT(rig.rdm.counters.branches, 200u);
}

// A responder that acknowledges its mute and still answers is told apart from a collision by a
// probe of its UID alone: it is still named once and left out.
TEST_P(CollidingAnswers, StubbornResponderAnswersAloneAndIsLeftOut) {
    const Uid stubborn = makeUid(0x7FF0, 0xB03);
    rig.device.line.add(makeUid(0x7FF0, 0xB01));
    rig.device.line.add(stubborn).answersWhenMuted = true;
    EXPECT_EQ(search(), (std::vector<Uid>{makeUid(0x7FF0, 0xB01), stubborn}));
    EXPECT_EQ(count("7FF000000B03 answers after its mute: left out of the search."), 1);
    EXPECT_EQ(count("   7FF000000B03 is muted: answers of others collided into its UID"), 0);
}

// The encoded answers of ...7B01 and ...7B02 OR into the valid answer of ...7B03, which nobody
// has, so its mute goes unanswered. That is a collision, not a lost interface nor a deaf
// responder: the branch is split further and both are found; a mute that goes unanswered is
// logged as such.
TEST_P(CollidingAnswers, PhantomThatDoesNotAnswerItsMuteIsSplitApart) {
    const std::vector<Uid> uids = {makeUid(0x7FF0, 0x7B01), makeUid(0x7FF0, 0x7B02)};
    for (Uid uid : uids)
        rig.device.line.add(uid);
    EXPECT_EQ(search(), uids);
    EXPECT_EQ(count("Mute 7FF000007B03"), 1);
    EXPECT_EQ(count("   7FF000007B03 does not answer its mute and is quiet alone: answers collided"), 1);
    // The bare line reports nothing for an exchange that got no answer; the widget says so.
    EXPECT_EQ(count("no answer to the mute"), GetParam() == sim::DeviceKind::ProWidget ? 1 : 0);
    EXPECT_EQ(count("Rx: RDM Pro interface lost"), 0);
    EXPECT_EQ(count("No answer to the mute of 7FF000007B03: left out of the search."), 0);
    EXPECT_EQ(rig.log.lines.back(), "no response");
    EXPECT_LT(rig.rdm.counters.branches, 200u);
}

// Phantoms and neighbours in many places: pairs whose answers OR into a valid third UID (even a
// broadcast UID), in the middle of a range, at a boundary of the halving and next to others.
TEST_P(CollidingAnswers, PhantomPairsAnywhereAreAllFound) {
    const std::vector<std::vector<Uid>> kLines = {
        {makeUid(0x7FF0, 0x7B01), makeUid(0x7FF0, 0x7B02), makeUid(0x7FF0, 0x7B00)},
        {makeUid(0x0001, 0x0001), makeUid(0x0001, 0x0002)},
        {makeUid(0xFFFF, 0xFFFFFFF1), makeUid(0xFFFF, 0xFFFFFFF2)},
        {makeUid(0x7FFF, 0xFFFFFFFD), makeUid(0x7FFF, 0xFFFFFFFE), makeUid(0x8000, 0x00000001)},
        {makeUid(0x4C55, 0x10), makeUid(0x4C55, 0x20), makeUid(0x4C55, 0x40), makeUid(0x4C55, 0x08)},
        // Their answers OR into the valid answer of the manufacturer's broadcast UID.
        {makeUid(0x7FF0, 0x317E8E9B), makeUid(0x7FF0, 0xCE87FF67)},
    };
    for (const std::vector<Uid>& uids : kLines) {
        SCOPED_TRACE(uidText(uids.front()));
        rig.device.line.clear();
        for (Uid uid : uids)
            rig.device.line.add(uid);
        std::vector<Uid> expected = uids;
        std::sort(expected.begin(), expected.end());
        const std::uint64_t before = rig.rdm.counters.branches;
        EXPECT_EQ(search(), expected);
        EXPECT_EQ(rig.log.lines.back(), "no response");
        EXPECT_LT(rig.rdm.counters.branches - before, 400u);
    }
}

// A responder set to a manufacturer's broadcast UID answers branches as that UID. A mute to it
// would silence every responder of that manufacturer, and a SET to it reach them all: it is named
// once, never muted nor listed, and hides nobody.
TEST_P(CollidingAnswers, BroadcastUidIsLeftOutAndHidesNobody) {
    const Uid broadcast = manufacturerBroadcast(0x7FF0);
    const std::vector<Uid> others = {makeUid(0x0001, 5), makeUid(0x7FF0, 0x100), makeUid(0x7FF1, 0x100)};
    rig.device.line.add(broadcast);
    for (Uid uid : others)
        rig.device.line.add(uid);
    EXPECT_EQ(search(), others);
    EXPECT_EQ(count("   7FF0FFFFFFFF is a broadcast UID: left out of the search."), 1);
    EXPECT_EQ(count("Mute 7FF0FFFFFFFF"), 0);
    EXPECT_EQ(rig.log.lines.back(), "no response");
}

// Responders close together (a maker's run of serial numbers) collide in many branches, and
// their answers OR into phantoms often: every population is still found whole, within bounds.
TEST_P(CollidingAnswers, ClusteredPopulationsAreFoundWhole) {
    std::mt19937_64 random(GetParam() == sim::DeviceKind::ProWidget ? 3 : 5);
    for (int round = 0; round < 120; ++round) {
        rig.device.line.clear();
        rig.log.lines.clear();
        const std::uint32_t spread = round % 2 == 0 ? 64 : 512;
        const Uid base = makeUid(0x7FF0, std::uint32_t(random() & 0xFFFF0000u));
        std::vector<Uid> uids;
        const std::size_t n = 2 + random() % 30;
        while (uids.size() < n) {
            const Uid uid = base + random() % spread;
            if (std::find(uids.begin(), uids.end(), uid) != uids.end()) continue;
            uids.push_back(uid);
            rig.device.line.add(uid);
        }
        std::sort(uids.begin(), uids.end());
        SCOPED_TRACE("round " + std::to_string(round));
        const std::uint64_t before = rig.rdm.counters.branches;
        EXPECT_EQ(search(), uids);
        EXPECT_LT(rig.rdm.counters.branches - before, 64 * n);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, CollidingAnswers,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                         [](const auto& i) {
                             return i.param == sim::DeviceKind::ProWidget ? "Pro" : "Tapline";
                         });

} // namespace
} // namespace lumivex::test
