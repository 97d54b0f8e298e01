// The preset fixtures answer GET and SET as real firmware does: layouts, NACK reasons, write
// protection, one-time settings.
#include <gtest/gtest.h>
#include <set>

#include "sim/Fixtures.h"

namespace lumivex::sim {
namespace {

SimReply get(SimResponder& r, std::uint16_t pid, Bytes data = {}) {
    return r.handle(kGetCommand, pid, data);
}
SimReply set(SimResponder& r, std::uint16_t pid, Bytes data = {}) {
    return r.handle(kSetCommand, pid, data);
}

Bytes text(const char* s) {
    return Bytes(s, s + std::char_traits<char>::length(s));
}

TEST(Fixtures, DeviceInfoLayout) {
    auto head = makeMovingHead();
    SimReply r = get(*head, kPidDeviceInfo);
    ASSERT_EQ(r.kind, SimReply::Ack);
    const Bytes expected = {
        0x01, 0x00,             // protocol 1.0
        0x03, 0x01,             // model
        0x01, 0x02,             // category: moving head
        0x01, 0x02, 0x00, 0x03, // software version id
        0x00, 0x18,             // footprint of personality 2: 24
        0x02, 0x03,             // personality 2 of 3
        0x00, 0xC9,             // start address 201
        0x00, 0x00,             // sub-devices
        0x02,                   // sensors
    };
    EXPECT_EQ(r.data, expected);

    // Without a footprint there is no start address.
    FixtureDesign design;
    Fixture none(makeUid(0x7FF0, 1), design);
    SimReply n = get(none, kPidDeviceInfo);
    ASSERT_EQ(n.data.size(), 19u);
    EXPECT_EQ(be16(&n.data[14]), 0xFFFF);
    EXPECT_EQ(get(none, kPidDmxStartAddress).nackReason, kNackUnknownPid);
}

TEST(Fixtures, SupportedParametersLeaveOutTheRequiredOnes) {
    auto dimmer = makeDimmerPack();
    SimReply r = get(*dimmer, kPidSupportedParameters);
    ASSERT_EQ(r.kind, SimReply::Ack);
    ASSERT_EQ(r.data.size() % 2, 0u);
    std::set<std::uint16_t> listed;
    for (std::size_t i = 0; i < r.data.size(); i += 2)
        listed.insert(be16(&r.data[i]));
    for (std::uint16_t pid :
         {kPidDeviceInfo, kPidSoftwareVersionLabel, kPidDmxStartAddress, kPidIdentifyDevice})
        EXPECT_EQ(listed.count(pid), 0u) << pid;
    for (std::uint16_t pid : {kPidDeviceLabel, kPidStatusMessages, kPidDmxPersonality, kPidLanguage,
                              kPidIdentifyMode, kPidResetDevice, kPidSerialNumber, kPidCommsStatus})
        EXPECT_EQ(listed.count(pid), 1u) << pid;
    EXPECT_EQ(listed.count(kPidLampHours), 0u); // a dimmer pack has no lamp
}

TEST(Fixtures, AnswersLikeRealFirmware) {
    struct Case {
        const char* what;
        std::unique_ptr<Fixture> (*make)(Uid);
        std::uint8_t commandClass;
        std::uint16_t pid;
        Bytes data;
        SimReply::Kind kind;
        std::uint16_t nack;
    };
    const Case cases[] = {
        {"unknown PID", makeDimmerPack, kGetCommand, 0x8888, {}, SimReply::Nack, kNackUnknownPid},
        {"address 513",
         makeDimmerPack,
         kSetCommand,
         kPidDmxStartAddress,
         {0x02, 0x01},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"address 0",
         makeDimmerPack,
         kSetCommand,
         kPidDmxStartAddress,
         {0x00, 0x00},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"address of one byte",
         makeDimmerPack,
         kSetCommand,
         kPidDmxStartAddress,
         {0x01},
         SimReply::Nack,
         kNackFormatError},
        {"address 256", makeDimmerPack, kSetCommand, kPidDmxStartAddress, {0x01, 0x00}, SimReply::Ack, 0},
        {"personality 4 of 3",
         makeDimmerPack,
         kSetCommand,
         kPidDmxPersonality,
         {4},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"DEVICE_INFO with data",
         makeDimmerPack,
         kGetCommand,
         kPidDeviceInfo,
         {1},
         SimReply::Nack,
         kNackFormatError},
        {"SET DEVICE_INFO",
         makeDimmerPack,
         kSetCommand,
         kPidDeviceInfo,
         {},
         SimReply::Nack,
         kNackUnsupportedCommandClass},
        {"identify 2",
         makeDimmerPack,
         kSetCommand,
         kPidIdentifyDevice,
         {2},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"identify mode 0x7F",
         makeDimmerPack,
         kSetCommand,
         kPidIdentifyMode,
         {0x7F},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"language not offered", makeDimmerPack, kSetCommand, kPidLanguage, text("fr"), SimReply::Nack,
         kNackDataOutOfRange},
        {"label of 33", makeDimmerPack, kSetCommand, kPidDeviceLabel, Bytes(33, 'x'), SimReply::Nack,
         kNackFormatError},
        {"cold reset, warm only",
         makeDimmerPack,
         kSetCommand,
         kPidResetDevice,
         {0xFF},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"device hours",
         makeDimmerPack,
         kSetCommand,
         kPidDeviceHours,
         {0, 0, 0, 0},
         SimReply::Nack,
         kNackWriteProtect},
        {"status none",
         makeDimmerPack,
         kGetCommand,
         kPidStatusMessages,
         {0x00},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"status without type",
         makeDimmerPack,
         kGetCommand,
         kPidStatusMessages,
         {},
         SimReply::Nack,
         kNackFormatError},
        {"no reset at all",
         makeRelayPack,
         kSetCommand,
         kPidResetDevice,
         {0x01},
         SimReply::Nack,
         kNackUnknownPid},
        {"locked label", makeLockedDevice, kSetCommand, kPidDeviceLabel, text("x"), SimReply::Nack,
         kNackWriteProtect},
        {"locked address",
         makeLockedDevice,
         kSetCommand,
         kPidDmxStartAddress,
         {0x00, 0x01},
         SimReply::Nack,
         kNackWriteProtect},
        {"locked identify", makeLockedDevice, kSetCommand, kPidIdentifyDevice, {1}, SimReply::Ack, 0},
        {"wrong PIN",
         makeLockedDevice,
         kSetCommand,
         kPidLockState,
         {0x04, 0xD2, 0x00},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"slow factory defaults",
         makeMovingHead,
         kSetCommand,
         kPidFactoryDefaults,
         {},
         SimReply::AckTimer,
         0},
        {"sensor 2 of 2",
         makeMovingHead,
         kGetCommand,
         kPidSensorDefinition,
         {2},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"no comms status",
         makeUnknownMakerFixture,
         kGetCommand,
         kPidCommsStatus,
         {},
         SimReply::Nack,
         kNackUnknownPid},
    };
    for (const Case& c : cases) {
        auto fixture = c.make(makeUid(0x7FF0, 1));
        SimReply r = fixture->handle(c.commandClass, c.pid, c.data);
        EXPECT_EQ(r.kind, c.kind) << c.what;
        if (c.kind == SimReply::Nack) {
            EXPECT_EQ(r.nackReason, c.nack) << c.what;
        }
    }
}

TEST(Fixtures, UnlockingAllowsSettingsAgain) {
    auto locked = makeLockedDevice();
    ASSERT_EQ(get(*locked, kPidLockState).data, (Bytes{1, 1}));
    EXPECT_EQ(set(*locked, kPidLockState, {0x00, 0x00, 0x00}).kind, SimReply::Ack);
    EXPECT_EQ(set(*locked, kPidDeviceLabel, text("Bar")).kind, SimReply::Ack);
    EXPECT_EQ(locked->label, "Bar");
}

TEST(Fixtures, SerialNumberIsAOneTimeSetting) {
    auto head = makeMovingHead(); // leaves the factory without a serial number
    EXPECT_EQ(set(*head, kPidSerialNumber, text("MH-1")).kind, SimReply::Ack);
    SimReply again = set(*head, kPidSerialNumber, text("MH-2"));
    EXPECT_EQ(again.nackReason, kNackWriteProtect);
    EXPECT_EQ(get(*head, kPidSerialNumber).data, text("MH-1"));
}

TEST(Fixtures, StatusMessagesBySeverity) {
    auto head = makeMovingHead(); // one warning: over-temperature, 92 degrees
    const Bytes warning = {0x00, 0x00, kStatusWarning, 0x00, 0x21, 0x00, 0x01, 0x00, 92};
    EXPECT_EQ(get(*head, kPidStatusMessages, {kStatusAdvisory}).data, warning);
    EXPECT_EQ(get(*head, kPidStatusMessages, {kStatusWarning}).data, warning);
    EXPECT_TRUE(get(*head, kPidStatusMessages, {kStatusError}).data.empty());
}

TEST(Fixtures, PersonalityChangesFootprintAndDescription) {
    auto dimmer = makeDimmerPack();
    ASSERT_EQ(set(*dimmer, kPidDmxPersonality, {2}).kind, SimReply::Ack);
    EXPECT_EQ(dimmer->footprint(), 12);
    SimReply d = get(*dimmer, kPidDmxPersonalityDescription, {2});
    Bytes expected = {2, 0x00, 0x0C};
    for (char c : std::string("6 channels 16 bit"))
        expected.push_back(std::uint8_t(c));
    EXPECT_EQ(d.data, expected);
}

TEST(Fixtures, ResetsAndFactoryDefaults) {
    auto head = makeMovingHead();
    head->muted = true;
    head->identify = true;
    head->label = "Changed";
    const std::uint32_t cycles = head->powerCycles;
    ASSERT_EQ(set(*head, kPidResetDevice, {0xFF}).kind, SimReply::Ack);
    EXPECT_EQ(head->coldResets, 1);
    EXPECT_EQ(head->powerCycles, cycles + 1);
    EXPECT_FALSE(head->muted);
    EXPECT_FALSE(head->identify);
    ASSERT_EQ(set(*head, kPidResetDevice, {0x01}).kind, SimReply::Ack);
    EXPECT_EQ(head->warmResets, 1);
    EXPECT_EQ(head->powerCycles, cycles + 1);

    EXPECT_EQ(get(*head, kPidFactoryDefaults).data, Bytes{0});
    set(*head, kPidFactoryDefaults);
    EXPECT_EQ(head->label, "Truss 2 spot 3");
    EXPECT_EQ(get(*head, kPidFactoryDefaults).data, Bytes{1});
}

TEST(Fixtures, DemoRigHasFiveDifferentDevices) {
    SimLine line;
    addDemoRig(line);
    ASSERT_EQ(line.responders().size(), 5u);
    std::set<Uid> uids;
    std::set<std::uint16_t> categories, footprints;
    for (auto& r : line.responders()) {
        auto* fixture = dynamic_cast<Fixture*>(r.get());
        ASSERT_NE(fixture, nullptr);
        uids.insert(fixture->uid);
        categories.insert(fixture->factory().category);
        footprints.insert(fixture->footprint());
    }
    EXPECT_EQ(uids.size(), 5u);
    EXPECT_EQ(categories.size(), 5u);
    EXPECT_GE(footprints.size(), 4u);
}

} // namespace
} // namespace lumivex::sim
