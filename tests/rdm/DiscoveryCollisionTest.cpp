// Discovery when branch answers OR together into a valid answer for a UID that exists: the
// search must still single out every responder, on both kinds of interface.
#include <gtest/gtest.h>

#include <algorithm>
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

INSTANTIATE_TEST_SUITE_P(Links, CollidingAnswers,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                         [](const auto& i) {
                             return i.param == sim::DeviceKind::ProWidget ? "Pro" : "Tapline";
                         });

} // namespace
} // namespace lumivex::test
