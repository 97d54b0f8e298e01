// Sub-devices: the chooser appears for a responder whose root reports sub-devices, the pages'
// GETs and SETs carry the sub-device chosen and show its own record, and "all" sends a SET to
// every sub-device at once (a GET cannot go there).
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <string>
#include <vector>

#include "pid/DescriptionCache.h"
#include "piddefs/PidDefinitions.h"
#include "sim/RelayRig.h"
#include "sim/SubDeviceRig.h"
#include "support/ParamsTestFixture.h"
#include "support/UserEntry.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kSubRack = makeUid(0x7FF0, 0x00005D01);
constexpr Uid kSubPlainPack = makeUid(0x7FF0, 0x00005D02);
// Parameter ids and the sub-device numbers as the protocol has them.
constexpr std::uint16_t kSubLabelPid = 0x0082, kSubAddressPid = 0x00F0, kSubCurvePid = 0x0343;
constexpr std::uint16_t kSubDeviceInfoPid = 0x0060;
constexpr std::uint16_t kSubAll = 0xFFFF;
constexpr std::uint16_t kSubMinimumLevelPid = 0x0341, kSubMaximumLevelPid = 0x0342;
constexpr std::uint16_t kSubPolarityPid = 0xC0E0, kSubPatchingPid = 0xC0C0, kSubMonostablePid = 0xC0F0;

class SubDevices : public ParamsFixture {
  protected:
    void SetUp() override {
        rack = &add(sim::makeDimmerRack(kSubRack));
        add(sim::makeDimmerPack(kSubPlainPack));
        startAndSelect(kSubRack);
    }
    QComboBox* chooser() { return w<QComboBox>("SubDeviceChoice"); }
    // Picks the entry of `sub` as the user does (0: root, 0xFFFF: all).
    void choose(std::uint16_t sub) {
        ASSERT_TRUE(reachable("SubDeviceChoice"));
        const int index = chooser()->findData(uint(sub));
        ASSERT_GE(index, 0) << sub;
        chooser()->setCurrentIndex(index);
        emit chooser()->activated(index);
    }
    QStringList entries() {
        QStringList out;
        for (int i = 0; i < chooser()->count(); ++i)
            out << chooser()->itemText(i);
        return out;
    }
    // The sub-device field of every GET/SET request since `mark`.
    std::vector<std::uint16_t> subDevicesSince(std::size_t mark) {
        std::vector<std::uint16_t> out;
        const auto& packets = device->linePackets;
        for (std::size_t i = mark; i < packets.size(); ++i) {
            const sim::Bytes& p = packets[i];
            if (p.size() >= kRdmData && p[0] == kRdmStartCodeValue &&
                (p[kRdmCommandClass] == kGetCommand || p[kRdmCommandClass] == kSetCommand))
                out.push_back(be16(&p[kRdmSubDevice]));
        }
        return out;
    }
    static std::vector<std::uint16_t> all(std::size_t n, std::uint16_t sub) {
        return std::vector<std::uint16_t>(n, sub);
    }
    sim::SubDeviceRack* rack = nullptr;
};

// The chooser appears once the root reports sub-devices (root, 1 .. 12, all) and not for a
// responder without them; another responder hides it, and coming back starts at the root.
TEST_F(SubDevices, ChooserAppearsForTheRackOnly) {
    EXPECT_FALSE(w("SubDeviceChoice")->isVisibleTo(window.get())); // nothing read yet
    press("Button2");
    ASSERT_TRUE(reachable("SubDeviceChoice"));
    EXPECT_TRUE(reachable("SubDeviceLabel"));
    EXPECT_EQ(entries(), (QStringList{"Hauptgerät", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                      "12", "alle (SET)"}));
    EXPECT_EQ(chooser()->currentIndex(), 0);
    choose(4);

    select(kSubPlainPack);
    press("Button2");
    EXPECT_FALSE(w("SubDeviceChoice")->isVisibleTo(window.get()));
    EXPECT_FALSE(w("SubDeviceLabel")->isVisibleTo(window.get()));

    select(kSubRack);
    ASSERT_TRUE(reachable("SubDeviceChoice"));
    EXPECT_EQ(chooser()->currentData().toUInt(), 0u);
    EXPECT_EQ(text("Edit20"), "Rack FOH"); // the root's record again
    const std::size_t mark = packetMark();
    press("Button2");
    EXPECT_EQ(subDevicesSince(mark), all(subDevicesSince(mark).size(), 0));
}

// A sub-device's address and label are read from it and set on it alone; each sub-device and the
// root show their own values, a sub-device never read shows nothing and offers no SET.
TEST_F(SubDevices, AddressAndLabelOfOneSubDevice) {
    press("Button2");
    choose(3);
    EXPECT_EQ(text("Edit3").trimmed(), "");
    EXPECT_EQ(text("Edit20").trimmed(), "");
    EXPECT_FALSE(reachable("Button4"));
    EXPECT_FALSE(reachable("Button3"));

    std::size_t mark = packetMark();
    press("Button2");
    const auto read = subDevicesSince(mark);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read, all(read.size(), 3));
    EXPECT_EQ(text("Edit3"), "3");
    EXPECT_EQ(text("Edit20"), "Channel 3");

    mark = packetMark();
    typeInto(w<QLineEdit>("Edit3"), "40");
    press("Button4");
    typeInto(w<QLineEdit>("Edit20"), "Spot");
    press("Button3");
    auto sets = requests(kSubAddressPid, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(be16(&sets[0][kRdmSubDevice]), 3);
    EXPECT_EQ(rack->subDevice(3).startAddress, 40);
    EXPECT_EQ(rack->subDevice(3).label, "Spot");
    for (std::size_t other : {1u, 2u, 4u, 12u}) {
        EXPECT_EQ(rack->subDevice(other).startAddress, other);
        EXPECT_EQ(rack->subDevice(other).label, "Channel " + std::to_string(other));
    }
    EXPECT_EQ(rack->startAddress, 1);
    EXPECT_EQ(rack->label, "Rack FOH");

    choose(0);
    EXPECT_EQ(text("Edit3"), "1");
    EXPECT_EQ(text("Edit20"), "Rack FOH");
    choose(5);
    EXPECT_EQ(text("Edit3").trimmed(), "");
    EXPECT_FALSE(reachable("Button4"));
    choose(3);
    EXPECT_EQ(text("Edit3"), "40");
    EXPECT_EQ(text("Edit20"), "Spot");
}

// "all": one SET to 0xFFFF changes every sub-device and only what the user changed goes out; the
// pages show the first sub-device read as the pattern; a GET is not possible, said once a press.
TEST_F(SubDevices, AllChangesEverySubDevice) {
    press("Button2");
    choose(2);
    press("Button2");
    qsizetype logMark = log().size();
    choose(kSubAll);
    EXPECT_TRUE(logSince(logMark).contains("   all sub-devices of 7FF000005D01 chosen: the pages show "
                                           "sub-device 2; a SET sends only what you change, to every "
                                           "sub-device."));
    EXPECT_EQ(text("Edit20"), "Channel 2");

    std::size_t mark = packetMark();
    logMark = log().size();
    typeInto(w<QLineEdit>("Edit20"), "Same");
    press("Button3");
    ShowTab(f(), Tab::Dimmer);
    w<UpDown>("UpDown4")->click(UpDown::Up);
    press("Button20");
    EXPECT_EQ(subDevicesSince(mark), (std::vector<std::uint16_t>{kSubAll, kSubAll}));
    ASSERT_EQ(requests(kSubLabelPid, kSetCommand, mark).size(), 1u);
    ASSERT_EQ(requests(kSubCurvePid, kSetCommand, mark).size(), 1u);
    for (std::size_t sub = 1; sub <= 12; ++sub) {
        EXPECT_EQ(rack->subDevice(sub).label, "Same") << sub;
        EXPECT_EQ(rack->subDevice(sub).curve, 2) << sub;
        EXPECT_EQ(rack->subDevice(sub).startAddress, sub) << sub;
    }
    EXPECT_EQ(rack->label, "Rack FOH");
    const QString getLine = "   all sub-devices of 7FF000005D01 chosen: a GET needs one device (root or a "
                            "sub-device), nothing read.";
    EXPECT_EQ(logSince(logMark).count(getLine), 2); // the read-back of each press
    EXPECT_FALSE(
        logSince(logMark).contains("Rx: " + QString::fromStdString(f().rdm.link().name()) + " lost"));

    // The address shown (sub-device 2's) was not changed: nothing goes out.
    ShowTab(f(), Tab::Config);
    mark = packetMark();
    logMark = log().size();
    press("Button4");
    EXPECT_TRUE(requests(kSubAddressPid, kSetCommand, mark).empty());
    EXPECT_TRUE(
        logSince(logMark).contains("   DMX address of 7FF000005D01 was not read nor entered: nothing sent."));
    // The read-all: one line, nothing on the line.
    logMark = log().size();
    press("Button2");
    EXPECT_EQ(packetMark(), mark);
    EXPECT_EQ(logSince(logMark), QStringList{getLine});

    // No sub-device answered the SETs: their records no longer know the label, which shows as not
    // read rather than the old one.
    choose(2);
    EXPECT_EQ(text("Edit20").trimmed(), "");
}

// "all" with the adv. function row: the row shows the pattern's value (sub-device 1's address),
// which is not the user's; its SET sends nothing until the user types, then only the typed value.
TEST_F(SubDevices, AdvancedRowUnderAllSendsOnlyWhatWasTyped) {
    std::string error;
    if (!PidDefinitions::Load(PidDefinitions::DefaultDirectory(), error))
        GTEST_SKIP() << error << " (Debian: ola, libola-dev)";
    ASSERT_TRUE(UsePidDefinitions(f(), PidDefinitions::DefaultDirectory()));
    press("Button2");
    choose(1);
    press("Button2");
    auto* row = w<QComboBox>("ComboBox1");
    const int item = row->findText("00F0: DMX_START_ADDRESS");
    ASSERT_GE(item, 0);
    row->setCurrentIndex(item);
    emit row->activated(item);
    EXPECT_EQ(text("Edit2"), "1");

    choose(kSubAll);
    ASSERT_EQ(row->currentText(), "00F0: DMX_START_ADDRESS");
    EXPECT_EQ(text("Edit2"), "1"); // the pattern
    std::size_t mark = packetMark();
    qsizetype logMark = log().size();
    press("Button11");
    EXPECT_TRUE(requests(kSubAddressPid, kSetCommand, mark).empty());
    EXPECT_TRUE(logSince(logMark).contains("   parameter 00F0 of 7FF000005D01 was not read nor entered: "
                                           "nothing sent."));
    EXPECT_EQ(rack->subDevice(5).startAddress, 5);

    typeInto(w<QLineEdit>("Edit2"), "40");
    mark = packetMark();
    press("Button11");
    const auto sets = requests(kSubAddressPid, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(be16(&sets[0][kRdmSubDevice]), kSubAll);
    EXPECT_EQ(dataOf(sets[0]), (sim::Bytes{0x00, 0x28})); // address 40
    for (std::size_t sub : {1u, 5u, 12u})
        EXPECT_EQ(rack->subDevice(sub).startAddress, 40) << sub;
}

// "all" with a SET of two values: the minimum level carries the level and the output below it;
// the fader alone would send the pattern's "on below minimum" to every sub-device, so nothing
// goes out until both are the user's. The maximum level, not touched, stays.
TEST_F(SubDevices, MinimumLevelUnderAllNeedsBothValues) {
    rack->subDevice(1).onBelowMinimum = 1;
    rack->subDevice(2).onBelowMinimum = 0;
    press("Button2");
    choose(1);
    press("Button2");
    choose(kSubAll);
    ShowTab(f(), Tab::Dimmer);
    ASSERT_TRUE(w<QCheckBox>("CheckBox1")->isChecked()); // sub-device 1's: on below minimum
    w<QScrollBar>("FaderMinLevel")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    std::size_t mark = packetMark();
    qsizetype logMark = log().size();
    press("Button23");
    EXPECT_TRUE(requests(kSubMinimumLevelPid, kSetCommand, mark).empty());
    EXPECT_TRUE(requests(kSubMaximumLevelPid, kSetCommand, mark).empty());
    EXPECT_TRUE(
        logSince(logMark).contains("   Minimum level of 7FF000005D01: 1 of its 2 values entered; a SET "
                                   "to all sub-devices needs every one: nothing sent."));
    EXPECT_EQ(rack->subDevice(2).onBelowMinimum, 0);

    click("CheckBox2"); // off at zero level: on below minimum 0
    mark = packetMark();
    press("Button23");
    const auto sets = requests(kSubMinimumLevelPid, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(be16(&sets[0][kRdmSubDevice]), kSubAll);
    ASSERT_EQ(dataOf(sets[0]).size(), 5u);
    EXPECT_EQ(dataOf(sets[0])[4], 0);
    EXPECT_TRUE(requests(kSubMaximumLevelPid, kSetCommand, mark).empty());
    for (std::size_t sub : {1u, 2u, 12u})
        EXPECT_EQ(rack->subDevice(sub).onBelowMinimum, 0) << sub;
}

// A rack of three relay modules: under "all" the relays SET sends only the relay the user
// changed, not every relay's pattern value.
class SubDeviceRelays : public SubDevices {
  protected:
    void SetUp() override {
        rack = &add(sim::makeDimmerRack(kSubRack, 3));
        sim::addRelayPack(*rack);
        for (std::size_t sub = 1; sub <= 3; ++sub)
            tables.push_back(sim::addRelayPack(rack->subDevice(sub)));
        startAndSelect(kSubRack);
    }
    std::vector<std::shared_ptr<sim::RelayPack>> tables;
};

TEST_F(SubDeviceRelays, RelaysSetUnderAllSendsOnlyTheRelayChanged) {
    tables[1]->polarity[2] = 0; // sub-device 2's relay 3 inverted, sub-device 1's normal
    press("Button2");
    choose(1);
    ShowTab(f(), Tab::Relays);
    press("Button30");
    choose(kSubAll);
    ShowTab(f(), Tab::Relays);
    ASSERT_EQ(text("Edit35"), "Normal");
    w<UpDown>("UpDown8")->click(UpDown::Up); // relay 1 inverted
    const std::size_t mark = packetMark();
    press("Button31");
    const auto polarity = requests(kSubPolarityPid, kSetCommand, mark);
    ASSERT_EQ(polarity.size(), 1u);
    EXPECT_EQ(be16(&polarity[0][kRdmSubDevice]), kSubAll);
    EXPECT_EQ(dataOf(polarity[0]), (sim::Bytes{0x00, 0x01, 0x00})); // relay 1, inverted
    EXPECT_TRUE(requests(kSubPatchingPid, kSetCommand, mark).empty());
    EXPECT_TRUE(requests(kSubMonostablePid, kSetCommand, mark).empty());
    EXPECT_TRUE(requests(kSubAddressPid, kSetCommand, mark).empty());
    for (std::size_t sub = 0; sub < 3; ++sub)
        EXPECT_EQ(tables[sub]->polarity[0], 0) << sub + 1;
    EXPECT_EQ(tables[1]->polarity[2], 0);
    EXPECT_EQ(tables[0]->polarity[2], sim::demoRelayPack().polarity[2]);
}

// The min/max mode's byte holds two choices (below the minimum, limiting or scaling): under
// "all" one box pair changed sends nothing, the chooser (which sets both) or both pairs do.
class SubDeviceModes : public SubDevices {
  protected:
    void SetUp() override {
        sim::FixtureDesign root;
        root.personalities = {{2, "one slot per channel"}};
        root.deviceLabel = "Rack";
        std::vector<sim::FixtureDesign> channels;
        for (std::uint16_t n = 1; n <= 2; ++n) {
            channels.push_back(sim::rackChannelDesign(n));
            channels.back().dimmer->minMaxMode = true;
        }
        rack = &add(std::make_unique<sim::SubDeviceRack>(kSubRack, std::move(root), std::move(channels)));
        startAndSelect(kSubRack);
    }
};

TEST_F(SubDeviceModes, MinMaxModeUnderAllNeedsBothChoices) {
    constexpr std::uint16_t kModePid = 0x8341;
    rack->subDevice(2).minMaxMode = 128; // scaling; sub-device 1 limits
    press("Button2");
    choose(1);
    press("Button2");
    choose(kSubAll);
    ShowTab(f(), Tab::Dimmer);
    click("CheckBox2"); // off at zero level
    std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    press("Button22");
    EXPECT_TRUE(requests(kModePid, kSetCommand, mark).empty());
    EXPECT_TRUE(
        logSince(logMark).contains("   Min/max mode of 7FF000005D01: 1 of its 2 values entered; a SET "
                                   "to all sub-devices needs every one: nothing sent."));
    EXPECT_EQ(rack->subDevice(2).minMaxMode, 128);

    click("CheckBox4"); // level scaling
    mark = packetMark();
    press("Button22");
    const auto sets = requests(kModePid, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), sim::Bytes{129});
    for (std::size_t sub : {1u, 2u})
        EXPECT_EQ(rack->subDevice(sub).minMaxMode, 129) << sub;
}

// The Patch page maps root devices: its Read asks every root, whichever sub-device the pages show.
TEST_F(SubDevices, PatchReadAsksTheRootDevices) {
    press("Button2");
    choose(3);
    press("Button2");
    ShowTab(f(), Tab::Patch);
    const std::size_t mark = packetMark();
    press("Button6");
    const auto asked = requests(kSubDeviceInfoPid, kGetCommand, mark);
    ASSERT_EQ(asked.size(), 2u);
    for (const sim::Bytes& p : asked)
        EXPECT_EQ(be16(&p[kRdmSubDevice]), 0);
}

// The rack answers NACK sub-device out of range for a sub-device it does not have and for a GET
// of all of them; a responder without sub-devices for any but the root.
TEST_F(SubDevices, OutOfRangeSubDevicesAreRefused) {
    struct Case {
        sim::SimResponder* responder;
        std::uint16_t sub;
        std::uint8_t commandClass;
        sim::SimReply::Kind kind;
    };
    sim::Fixture plain(kSubPlainPack, sim::dimmerPackDesign());
    const Case cases[] = {
        {rack, 0, kGetCommand, sim::SimReply::Ack},
        {rack, 12, kGetCommand, sim::SimReply::Ack},
        {rack, 13, kGetCommand, sim::SimReply::Nack},
        {rack, kSubAll, kGetCommand, sim::SimReply::Nack},
        {rack, kSubAll, kSetCommand, sim::SimReply::NoAnswer},
        {&plain, 1, kGetCommand, sim::SimReply::Nack},
    };
    for (const Case& c : cases) {
        const sim::Bytes data = c.commandClass == kSetCommand ? sim::Bytes{'X'} : sim::Bytes{};
        const sim::SimReply reply = c.responder->answerSubDevice(
            c.sub, c.commandClass, c.commandClass == kSetCommand ? kSubLabelPid : kSubDeviceInfoPid, data);
        EXPECT_EQ(reply.kind, c.kind) << c.sub;
        if (c.kind == sim::SimReply::Nack) {
            EXPECT_EQ(reply.nackReason, kNackSubDeviceOutOfRange) << c.sub;
        }
    }
}

} // namespace
} // namespace lumivex::test
