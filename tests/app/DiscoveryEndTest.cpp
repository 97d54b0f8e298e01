// How a discovery from the window ends when the line holds responders that do not stay muted:
// each named once, everything else listed, one closing line, and an end within seconds.
#include <QListWidget>
#include <QPushButton>

#include "support/FormFixture.h"

namespace lumivex::test {
namespace {

constexpr Uid kGood = makeUid(0x7FF0, 0x00000100);
constexpr Uid kStubborn = makeUid(0x7FF0, 0x00000200);
constexpr Uid kDeaf = makeUid(0x7FF0, 0x00000300);

class DiscoveryEnd : public FormFixture {};

TEST_F(DiscoveryEnd, StubbornResponderIsListedOnceAndHidesNobody) {
    auto& device = makeDevice();
    device.line.add(kGood);
    device.line.add(kStubborn).answersWhenMuted = true;
    start();

    const struct {
        const char* button;
        const char* closing;
    } kRuns[] = {{"Button1", "Discovery finished."}, {"Button37", "Additional Discovery finished."}};
    for (const auto& run : kRuns) {
        SCOPED_TRACE(run.button);
        const qsizetype mark = log().size();
        const std::uint64_t before = f().rdm.counters.branches;
        click(run.button);
        const QStringList lines = logSince(mark);
        EXPECT_EQ(listed(), (QStringList{"7FF000000200", "7FF000000100"}));
        EXPECT_EQ(lines.count("7FF000000200 answers after its mute: left out of the search."), 1);
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[lines.size() - 2], run.closing);
        EXPECT_EQ(lines.last(), "-------------------");
        // Seconds of line time, not hours.
        EXPECT_LT(f().rdm.counters.branches - before, 400u);
    }
    EXPECT_TRUE(w<QPushButton>("Button2")->isEnabled());
}

TEST_F(DiscoveryEnd, DeafResponderIsNamedOnceAndHidesNobody) {
    auto& device = makeDevice(sim::DeviceKind::BareLine);
    device.line.add(kGood);
    device.line.add(kDeaf).neverAcknowledgesMute = true;
    start();
    const qsizetype mark = log().size();
    click("Button1");
    const QStringList lines = logSince(mark);
    EXPECT_EQ(listed(), QStringList{"7FF000000100"});
    EXPECT_EQ(lines.count("No answer to the mute of 7FF000000300: left out of the search."), 1);
    EXPECT_EQ(lines.count("Discovery finished."), 1);
    EXPECT_EQ(lines.last(), "-------------------");
}

// Two responders whose answers to one branch OR into the valid answer of a third UID nobody has
// (7FF0:00007B03): its mute goes unanswered, which is neither a lost interface nor a reason to
// stop. Both are listed and the discovery ends as usual, over either interface.
TEST_F(DiscoveryEnd, PhantomOfTwoRespondersHidesNeither) {
    for (const auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        SCOPED_TRACE(kind == sim::DeviceKind::ProWidget ? "Pro" : "Tapline");
        window.reset();
        auto& device = makeDevice(kind);
        device.line.add(makeUid(0x7FF0, 0x7B01));
        device.line.add(makeUid(0x7FF0, 0x7B02));
        start();
        const qsizetype mark = log().size();
        click("Button1");
        const QStringList lines = logSince(mark);
        EXPECT_EQ(listed(), (QStringList{"7FF000007B02", "7FF000007B01"}));
        for (const QString& line : lines) {
            EXPECT_FALSE(line.contains("interface lost")) << line.toStdString();
            EXPECT_FALSE(line.startsWith("Discovery stopped")) << line.toStdString();
        }
        EXPECT_EQ(lines.count("Discovery finished."), 1);
        EXPECT_EQ(lines.last(), "-------------------");
        EXPECT_TRUE(w<QPushButton>("Button37")->isVisibleTo(window.get()));
    }
}

} // namespace
} // namespace lumivex::test
