// The plain line after every SET: what the responder now holds or why it refused, named by its
// UID and label (or model), once per SET whichever button sent it.
#include <QPushButton>
#include <QRegularExpression>

#include "sim/Fixtures.h"
#include "support/ParamsTestFixture.h"
#include "support/UserEntry.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

constexpr Uid kOutcomePack = makeUid(0x7FF0, 0x10000001);
constexpr Uid kOutcomeLocked = makeUid(0x7FF2, 0x40000004);
constexpr Uid kOutcomeFogger = makeUid(0x7FFE, 0x00C0FFEE);

class SetOutcome : public ParamsFixture {
  protected:
    void startRig() {
        add(sim::makeDimmerPack(kOutcomePack));
        add(sim::makeLockedDevice(kOutcomeLocked));
        add(sim::makeUnknownMakerFixture(kOutcomeFogger));
        start();
        click("Button1");
    }
    // The outcome lines since `mark`: a refusal, a missing answer, or what a responder named by
    // "mmmm:dddddddd" now holds.
    QStringList outcomes(qsizetype mark) {
        static const QRegularExpression outcome(
            QStringLiteral("^   (refused: |no answer: |.+ (of|to) [0-9A-F]{4}:[0-9A-F]{8})"));
        return logSince(mark).filter(outcome);
    }
};

// The start address SET: the responder's label, its model where it has none, nothing where
// nothing was read of it; a refusal names its reason. The operation's own lines stay.
TEST_F(SetOutcome, StartAddressLines) {
    startRig();
    struct Case {
        Uid uid;
        bool read;
        const char* typed;
        const char* line;
    };
    const Case cases[] = {
        {kOutcomePack, true, "301", "   start address of 7FF0:10000001 (Stage left dimmers) is now 301"},
        {kOutcomeFogger, true, "12", "   start address of 7FFE:00C0FFEE (FG-1 Fogger) is now 12"},
        {kOutcomeLocked, true, "40",
         "   refused: write protect; start address of 7FF2:40000004 (Bar counter) is as it was"},
    };
    for (const Case& c : cases) {
        select(c.uid);
        ShowTab(f(), Tab::Config);
        if (c.read) click("Button2");
        typeInto(w<QLineEdit>("Edit3"), c.typed);
        const qsizetype mark = log().size();
        press("Button4");
        EXPECT_EQ(outcomes(mark), QStringList{c.line}) << c.typed;
        EXPECT_TRUE(logSince(mark).startsWith("Setting DMX Address of Device " +
                                              QString::fromStdString(uidText(c.uid))))
            << c.typed;
    }
}

// One line for each SET that went out, whichever button sent it (several SETs in one press too),
// and none tells a lock PIN.
TEST_F(SetOutcome, OneLinePerSet) {
    startRig();
    select(kOutcomePack);
    click("Button2");
    const struct {
        Tab tab;
        const char* button;
    } presses[] = {
        {Tab::Config, "Button10"},  // identify
        {Tab::Config, "Button15"},  // factory defaults
        {Tab::Config, "Button16"},  // warm reset
        {Tab::Dimmer, "Button19"},  // output response time
        {Tab::Dimmer, "Button23"},  // minimum and maximum levels
        {Tab::Special, "Button33"}, // every changed property
    };
    for (const auto& p : presses) {
        ShowTab(f(), p.tab);
        if (!reachable(p.button)) click("Button2");
        ShowTab(f(), p.tab);
        const qsizetype mark = log().size();
        const std::size_t packets = packetMark();
        press(p.button);
        std::size_t sets = 0;
        for (std::size_t i = packets; i < device->linePackets.size(); ++i) {
            const sim::Bytes& packet = device->linePackets[i];
            if (packet.size() > kRdmCommandClass && packet[0] == kRdmStartCodeValue &&
                packet[kRdmCommandClass] == kSetCommand)
                ++sets;
        }
        EXPECT_GT(sets, 0u) << p.button;
        EXPECT_EQ(std::size_t(outcomes(mark).size()), sets)
            << p.button << ": " << logSince(mark).join('|').toStdString();
    }
    EXPECT_TRUE(log().contains("   identify of 7FF0:10000001 (Stage left dimmers) is now on"));
    EXPECT_TRUE(log().contains("   factory defaults of 7FF0:10000001 (Stage left dimmers) done"));
    EXPECT_TRUE(log().contains("   reset of 7FF0:10000001 (Stage left dimmers) done (warm)"));

    // The lock PIN change: the line says it changed, and neither PIN.
    select(kOutcomeLocked);
    ShowTab(f(), Tab::Config);
    click("Button2");
    ShowTab(f(), Tab::Lock);
    typeInto(w<QLineEdit>("Edit32"), "0");
    typeInto(w<QLineEdit>("Edit33"), "4321");
    const qsizetype mark = log().size();
    press("Button26");
    const QStringList lines = outcomes(mark);
    ASSERT_EQ(lines.size(), 1) << logSince(mark).join('|').toStdString();
    EXPECT_EQ(lines[0], "   lock PIN of 7FF2:40000004 (Bar counter) changed");
}

} // namespace
} // namespace lumivex::test
