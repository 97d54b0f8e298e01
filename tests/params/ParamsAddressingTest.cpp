// Start address, personality, identify, identify mode, factory defaults and resets, on a whole
// window and the virtual rig.
#include <QCheckBox>
#include <QPushButton>

#include "params/Addressing.h"
#include "params/DeviceInfo.h"
#include "params/ParamAccess.h"
#include "support/ParamsTestFixture.h"
#include "support/UserEntry.h"
#include "views/Indicator.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

constexpr Uid kAddressed = makeUid(0x7FF0, 0x00000A01);
const QString kRangeMessage = "Please enter a DMX Address between 1 and 512";

class ParamsAddressing : public ParamsFixture {};

TEST_F(ParamsAddressing, AddressFieldIsCheckedBeforeItIsSent) {
    struct Case {
        const char* field;
        bool rangeMessage;
        sim::Bytes sent; // empty: nothing sent
    };
    const Case cases[] = {
        {"0", true, {}},
        {"513", true, {}},
        {"-5", true, {}},
        {"abc", false, {}},
        {"512", false, {0x02, 0x00}},
        {"1", false, {0x00, 0x01}},
    };
    auto& fixture = addFixture(kAddressed, [](sim::FixtureDesign& s) { s.startAddress = 100; });
    startAndSelect(kAddressed);
    for (const Case& c : cases) {
        dialogs.messages.clear();
        typeInto(w<QLineEdit>("Edit3"), c.field);
        w<QPushButton>("Button4")->setEnabled(true);
        const std::size_t mark = packetMark();
        const qsizetype logMark = log().size();
        click("Button4");
        EXPECT_EQ(dialogs.messages, c.rangeMessage ? QStringList{kRangeMessage} : QStringList{}) << c.field;
        auto sets = requests(kPidDmxStartAddress, kSetCommand, mark);
        if (c.sent.empty()) {
            EXPECT_TRUE(sets.empty()) << c.field;
        } else {
            ASSERT_EQ(sets.size(), 1u) << c.field;
            EXPECT_EQ(dataOf(sets[0]), c.sent);
        }
        // The line is always written, and the address the responder now has is read back.
        EXPECT_TRUE(log().mid(logMark).startsWith("Setting DMX Address of Device 7FF000000A01")) << c.field;
        EXPECT_EQ(requests(kPidDeviceInfo, kGetCommand, mark).size(), 1u) << c.field;
        EXPECT_EQ(text("Edit3"), QString::number(fixture.startAddress)) << c.field;
    }
    EXPECT_EQ(fixture.startAddress, 1);
}

// A start address whose footprint would run past slot 512 is sent as asked, with one line and a
// yellow field; one that fits turns the field white again.
TEST_F(ParamsAddressing, FootprintBeyondTheUniverseIsSentWithAWarning) {
    auto& head = add(sim::makeMovingHead(kAddressed));
    startAndSelect(kAddressed);
    click("Button2"); // DEVICE_INFO: footprint 24
    const struct {
        const char* typed;
        int startAddress;
        const char* warning; // nullptr: none
        QColor colour;
    } cases[] = {
        {"500", 500,
         "   start address 500 with a footprint of 24 ends at slot 523, beyond the universe's 512: sent as "
         "asked",
         kColorYellow},
        {"489", 489, nullptr, kColorWhite},
    };
    for (const auto& c : cases) {
        typeInto(w<QLineEdit>("Edit3"), c.typed);
        const qsizetype mark = log().size();
        click("Button4");
        EXPECT_EQ(head.startAddress, c.startAddress) << c.typed;
        EXPECT_EQ(logSince(mark).filter("beyond the universe").size(), c.warning ? 1 : 0) << c.typed;
        if (c.warning) {
            EXPECT_TRUE(logSince(mark).contains(c.warning)) << c.typed;
        }
        EXPECT_EQ(FieldColor(w("Edit3")), c.colour) << c.typed;
    }
}

TEST_F(ParamsAddressing, AddressValueAndRelaysFieldRanges) {
    addFixture(kAddressed, [](sim::FixtureDesign&) {});
    startAndSelect(kAddressed);
    const std::size_t mark = packetMark();
    SetDmxStartAddressValue(f(), kAddressed, 0);
    SetDmxStartAddressValue(f(), kAddressed, 600);
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    SetDmxStartAddressValue(f(), kAddressed, 300);
    ASSERT_EQ(requests(kPidDmxStartAddress, kSetCommand, mark).size(), 1u);

    w<QLineEdit>("Edit53")->setText("700");
    SetDmxStartAddressRelays(f(), kAddressed);
    EXPECT_EQ(dialogs.messages, QStringList{"Please enter a DMX Address between 1 and 512!"});
}

TEST_F(ParamsAddressing, WithNothingSelectedAddressAndPersonalityGoToAll) {
    auto& fixture = add(sim::makeDimmerPack(kAddressed));
    startAndSelect(kAddressed);
    GetSupportedParameters(f(), kAddressed); // lists DMX_PERSONALITY
    selectNone();
    typeInto(w<QLineEdit>("Edit3"), "42");
    w<QPushButton>("Button4")->setEnabled(true);
    w<QPushButton>("Button5")->setEnabled(true);
    w<UpDown>("UpDown1")->setMax(3);
    w<UpDown>("UpDown1")->setPosition(2);
    w<UpDown>("UpDown1")->click(UpDown::Up);
    const std::size_t mark = packetMark();
    click("Button4");
    click("Button5");
    auto address = requests(kPidDmxStartAddress, kSetCommand, mark);
    auto personality = requests(kPidDmxPersonality, kSetCommand, mark);
    ASSERT_EQ(address.size(), 1u);
    ASSERT_EQ(personality.size(), 1u);
    for (const auto& p : {address[0], personality[0]})
        EXPECT_EQ(uidFromBytes(&p[kRdmDestination]), kBroadcastUid);
    EXPECT_TRUE(requests(kPidDeviceInfo, kGetCommand, mark).empty()); // no read-back
    // Broadcasts are carried out though never answered.
    EXPECT_EQ(fixture.startAddress, 42);
    EXPECT_EQ(fixture.personality, 3);

    // A responder read last that did not list DMX_PERSONALITY: the broadcast is not sent.
    f().params.SupportedPidList.fill(0);
    const std::size_t later = packetMark();
    click("Button5");
    EXPECT_TRUE(requests(kPidDmxPersonality, kSetCommand, later).empty());
}

// A broadcast address SET is never answered: every responder may have taken it, so no record
// keeps the old address. Selected again, a responder shows its address as not read (the old one
// would go back with the next SET), and the Relays page's address too.
TEST_F(ParamsAddressing, BroadcastAddressLeavesNoRecordWithTheOldAddress) {
    constexpr Uid kOtherPack = makeUid(0x7FF0, 0x00000A02);
    auto& dimmer = add(sim::makeDimmerPack(kAddressed));
    auto& relays = add(sim::makeRelayPack(kOtherPack));
    startAndSelect(kAddressed);
    press("Button2");
    select(kOtherPack);
    press("Button2");
    ASSERT_EQ(text("Edit3"), "100");
    selectNone();
    typeInto(w<QLineEdit>("Edit3"), "300");
    w<QPushButton>("Button4")->setEnabled(true);
    std::size_t mark = packetMark();
    click("Button4");
    ASSERT_EQ(requests(kPidDmxStartAddress, kSetCommand, mark).size(), 1u);
    ASSERT_EQ(dimmer.startAddress, 300);
    ASSERT_EQ(relays.startAddress, 300);

    for (Uid uid : {kAddressed, kOtherPack}) {
        SCOPED_TRACE(uidText(uid));
        select(uid);
        EXPECT_EQ(text("Edit3").trimmed(), "unknown"); // as before any read
        EXPECT_EQ(text("Edit53").trimmed(), "unknown");
        mark = packetMark();
        w<QPushButton>("Button4")->setEnabled(true);
        click("Button4");
        EXPECT_TRUE(requests(kPidDmxStartAddress, kSetCommand, mark).empty());
    }
    EXPECT_EQ(dimmer.startAddress, 300);
    EXPECT_EQ(relays.startAddress, 300);
    // A read shows the address the broadcast gave.
    press("Button2");
    EXPECT_EQ(text("Edit3"), "300");
}

TEST_F(ParamsAddressing, PersonalityWriteAndDescription) {
    auto& fixture = addFixture(kAddressed, [](sim::FixtureDesign& s) {
        s.personalities = {{6, "Six"}, {12, "Twelve"}};
    });
    // A description longer than E1.20 allows: personality, footprint, 40 characters.
    const std::string forty = "0123456789012345678901234567890123456789";
    sim::Bytes description = {2, 0x00, 0x0C};
    description.insert(description.end(), forty.begin(), forty.end());
    answerWith(fixture, kPidDmxPersonalityDescription, description);
    startAndSelect(kAddressed);
    GetSupportedParameters(f(), kAddressed);
    GetDeviceInfo(f(), kAddressed);
    auto* chooser = w<UpDown>("UpDown1");
    chooser->click(UpDown::Up);
    // A 40-character description is shown as its first 33 (response bytes 3 to 35).
    EXPECT_EQ(text("Edit17"), "012345678901234567890123456789012");
    EXPECT_EQ(text("Edit4"), "2");
    EXPECT_EQ(f().params.CurrentPersonality, 2);

    const std::size_t mark = packetMark();
    click("Button5");
    EXPECT_EQ(fixture.personality, 2);
    EXPECT_EQ(requests(kPidDeviceInfo, kGetCommand, mark).size(), 1u);
    EXPECT_EQ(text("Edit10"), "12");

    // Without a selection the description is only emptied.
    selectNone();
    chooser->click(UpDown::Down);
    EXPECT_EQ(text("Edit17"), "");
}

TEST_F(ParamsAddressing, IdentifyToggles) {
    auto& fixture = add(sim::makeDimmerPack(kAddressed));
    startAndSelect(kAddressed);
    auto* indicator = w<Indicator>("Animate1");
    const std::size_t mark = packetMark();
    click("Button10");
    EXPECT_TRUE(fixture.identify);
    EXPECT_EQ(indicator->color(), kColorRed);
    EXPECT_FALSE(indicator->isHidden());
    click("Button10");
    EXPECT_FALSE(fixture.identify);
    EXPECT_EQ(indicator->color(), kColorWhite);
    auto sets = requests(kPidIdentifyDevice, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(dataOf(sets[0]), sim::Bytes{1});
    EXPECT_EQ(dataOf(sets[1]), sim::Bytes{0});
    EXPECT_TRUE(log().contains("Identifying 0x7FF000000A01"));

    // Nothing selected: always 0, to every responder.
    click("Button10");
    ASSERT_TRUE(fixture.identify);
    selectNone();
    for (int i = 0; i < 2; ++i)
        click("Button10");
    auto all = requests(kPidIdentifyDevice, kSetCommand, mark);
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 3; i < 5; ++i) {
        EXPECT_EQ(dataOf(all[i]), sim::Bytes{0});
        EXPECT_EQ(uidFromBytes(&all[i][kRdmDestination]), kBroadcastUid);
    }
    EXPECT_FALSE(fixture.identify);
    EXPECT_TRUE(log().contains("Identifying 0xFFFFFFFFFFFF"));
    EXPECT_EQ(f().params.IdentifyActive, 0);
}

TEST_F(ParamsAddressing, IdentifyStatusAndLoudIdentify) {
    auto& fixture = add(sim::makeDimmerPack(kAddressed));
    fixture.identify = true;
    fixture.identifyModeValue = 0x01; // any non-zero value counts as loud
    startAndSelect(kAddressed);
    GetSupportedParameters(f(), kAddressed);
    GetIdentifyStatus(f(), kAddressed);
    EXPECT_EQ(f().params.IdentifyActive, 1);
    EXPECT_EQ(text("Edit6"), "1");
    EXPECT_EQ(w<Indicator>("Animate1")->color(), kColorRed);

    auto* loud = w<QCheckBox>("CheckBox25");
    const std::size_t mark = packetMark();
    GetIdentifyMode(f(), kAddressed);
    EXPECT_TRUE(loud->isChecked());
    EXPECT_EQ(f().params.IdentifyModeValue, 255);
    EXPECT_EQ(loud->text(), "LOUD IDENTIFY");
    EXPECT_TRUE(loud->isEnabled());
    EXPECT_TRUE(requests(kPidIdentifyMode, kSetCommand, mark).empty()) << "reading sets no mode";

    loud->click();
    EXPECT_EQ(fixture.identifyModeValue, 0);
    loud->click();
    EXPECT_EQ(fixture.identifyModeValue, 255);
    EXPECT_EQ(f().params.IdentifyModeValue, 255);
}

TEST_F(ParamsAddressing, WarmResetAlwaysColdOnlyWhenListed) {
    struct Case {
        std::unique_ptr<sim::Fixture> (*make)(Uid);
        std::size_t sent;
        int warm, cold;
    };
    const Case cases[] = {
        {sim::makeRelayPack, 1, 0, 0},  // no RESET_DEVICE: the warm reset is sent (and refused), the cold not
        {sim::makeDimmerPack, 2, 1, 0}, // warm only: the cold reset is sent and refused
        {sim::makeMovingHead, 2, 1, 1},
    };
    for (const Case& c : cases) {
        window.reset();
        makeDevice();
        auto& fixture = add(c.make(kAddressed));
        startAndSelect(kAddressed);
        const std::size_t mark = packetMark();
        click("Button16");
        click("Button17");
        auto resets = requests(kPidResetDevice, kSetCommand, mark);
        ASSERT_EQ(resets.size(), c.sent) << fixture.factory().modelId;
        EXPECT_EQ(dataOf(resets[0]), sim::Bytes{0x01});
        if (c.sent == 2) {
            EXPECT_EQ(dataOf(resets[1]), sim::Bytes{0xFF});
        }
        EXPECT_EQ(fixture.warmResets, c.warm);
        EXPECT_EQ(fixture.coldResets, c.cold);
        EXPECT_EQ(requests(kPidDeviceInfo, kGetCommand, mark).size(), 2u);
        // Both write the warm reset's text.
        EXPECT_EQ(std::size_t(log().filter("Setting Warm Reset of Device 7FF000000A01").size()), c.sent);
    }
}

TEST_F(ParamsAddressing, FactoryDefaultsThenReadBack) {
    auto& fixture = add(sim::makeDimmerPack(kAddressed));
    fixture.label = "Changed";
    startAndSelect(kAddressed);
    GetSupportedParameters(f(), kAddressed);
    const qsizetype mark = log().size();
    const std::uint64_t before = clock.now();
    click("Button15");
    EXPECT_EQ(fixture.factoryResets, 1);
    EXPECT_GE(clock.now() - before, 700u);
    const QStringList expected = {"Set Mfr Defaults of Device 7FF000000A01",
                                  "Getting Device Info of Device 7FF000000A01",
                                  "Getting device info of Device 7FF000000A01",
                                  "Getting manufacturer of Device 7FF000000A01",
                                  "Getting status of Device 7FF000000A01",
                                  "Getting Device Name of Device 7FF000000A01",
                                  "Getting Device Description of Device 7FF000000A01"};
    EXPECT_EQ(operationLines(mark), expected);
    EXPECT_EQ(text("Edit20"), "Stage left dimmers");

    // The reset buttons do nothing without a selection.
    selectNone();
    const std::size_t packets = packetMark();
    for (const char* b : {"Button15", "Button16", "Button17"})
        click(b);
    EXPECT_EQ(parameterRequestsSince(packets), 0u);
}

} // namespace
} // namespace lumivex::test
