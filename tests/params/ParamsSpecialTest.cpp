// The Special tab on a whole window and the virtual rig: the GET button's reads in order and what
// they show, the diagnostic blocks, the SET button's writes in order with their pauses in virtual
// time, the one-time manufacturer serial and language codes that are not letters.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "base/Clock.h"
#include "params/Special.h"
#include "sim/HoldRig.h"
#include "sim/RelayRig.h"
#include "support/ParamsTestFixture.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kSpecialPack = makeUid(0x7FF0, 0x00000C01);

constexpr std::uint16_t kFullPidList = 0x8008;
constexpr std::uint16_t kSubdevice = 0xFF0F;
constexpr std::uint16_t k16Bit = 0x80E2;
constexpr std::uint16_t k16BitReceive = 0x80E3;
constexpr std::uint16_t kDaliDecades = 0xA001;
constexpr std::uint16_t kDaliRepeat = 0xA002;
constexpr std::uint16_t kDiagnostic = 0xFF7F;
constexpr std::uint16_t kLanguage = 0x00B0;
constexpr std::uint16_t kPower = 0x1010;
constexpr std::uint16_t kDisplay = 0x0500, kPan = 0x0600, kTilt = 0x0601, kSwap = 0x0602;
constexpr std::uint16_t kSerial = 0x00D3;

constexpr std::uint16_t kGerman = 0x6465;  // "de"
constexpr std::uint16_t kEnglish = 0x656E; // "en"

// A fixture that notes the virtual time of every SET it is asked.
class TimedFixture : public sim::Fixture {
  public:
    TimedFixture(Uid uid, sim::FixtureDesign design, Clock& clock)
        : Fixture(uid, std::move(design)), clock_(clock) {}
    sim::SimReply handle(std::uint8_t commandClass, std::uint16_t pid, const sim::Bytes& data) override {
        if (commandClass == kSetCommand) sets.emplace_back(pid, clock_.tickMs());
        return Fixture::handle(commandClass, pid, data);
    }
    std::vector<std::pair<std::uint16_t, std::uint64_t>> sets;

  private:
    Clock& clock_;
};

class ParamsSpecial : public ParamsFixture {
  protected:
    // A device with every parameter of the tab (power state, display and pan/tilt included), an
    // empty (one-time) serial and the given languages.
    TimedFixture& addDevice(sim::SpecialParameters values = sim::demoSpecialParameters(),
                            std::vector<std::uint16_t> languages = {kGerman, kEnglish},
                            Uid uid = kSpecialPack) {
        sim::FixtureDesign d;
        d.personalities = {{6, "6 relays"}};
        d.deviceLabel = "";
        d.languages = std::move(languages);
        d.serialNumber = "";
        d.panTilt = true; // display invert and the pan/tilt options
        auto& fixture = add(std::make_unique<TimedFixture>(uid, std::move(d), clock));
        special = sim::addSpecialParameters(fixture, std::move(values));
        sim::addPowerState(fixture);
        return fixture;
    }
    bool checked(const char* name) { return w<QCheckBox>(name)->isChecked(); }
    // What the user's typing into the serial field does.
    void typeSerial(const QString& serial) {
        auto* field = w<QLineEdit>("Edit70");
        field->setText(serial);
        emit field->textEdited(serial);
    }
    // The PIDs of GET requests since `mark`, in order.
    std::vector<std::uint16_t> getPids(std::size_t mark) {
        std::vector<std::uint16_t> out;
        for (std::size_t i = mark; i < device->linePackets.size(); ++i) {
            const sim::Bytes& p = device->linePackets[i];
            if (p.size() >= kRdmData && p[0] == kRdmStartCodeValue && p[kRdmCommandClass] == kGetCommand)
                out.push_back(be16(&p[kRdmPid]));
        }
        return out;
    }

    std::shared_ptr<sim::SpecialParameters> special;
};

TEST_F(ParamsSpecial, GetReadsInOrderAndShowsEachParameter) {
    addDevice();
    startAndSelect(kSpecialPack);
    click("Button2");
    ShowTab(f(), Tab::Special);
    const std::size_t mark = packetMark();
    press("Button32");
    // DEVICE_INFO first, LANGUAGE among the power, display and pan/tilt reads at the end.
    const std::vector<std::uint16_t> expected = {
        0x0060,        kFullPidList, kSubdevice, kDiagnostic, kDaliDecades, kDaliRepeat, k16Bit,
        k16BitReceive, kPower,       kLanguage,  kDisplay,    kPan,         kTilt,       kSwap};
    EXPECT_EQ(getPids(mark), expected);
    EXPECT_EQ(text("Edit72"), "255: ON");
    for (const char* name :
         {"Edit72", "UpDown44", "CheckBox26", "CheckBox27", "CheckBox30", "CheckBox31", "CheckBox32"})
        EXPECT_TRUE(reachable(name)) << name;

    EXPECT_TRUE(checked("CheckBox19")) << "full PID list byte 0x80";
    EXPECT_EQ(w<QCheckBox>("CheckBox19")->text(), "Full PID Command List");
    EXPECT_FALSE(checked("CheckBox20"));
    EXPECT_TRUE(w("CheckBox20")->isEnabled());
    EXPECT_EQ(w<QCheckBox>("CheckBox20")->text(), "SubDevices Enabled");
    // The receive mode is read second: its caption and state (0) win.
    EXPECT_EQ(w<QCheckBox>("CheckBox23")->text(), "80E3: 16Bit_Receive_Mode");
    EXPECT_FALSE(checked("CheckBox23"));
    EXPECT_EQ(text("Edit56"), "3");
    EXPECT_EQ(f().params.Special.DaliDecadesValue, 3);
    EXPECT_TRUE(checked("CheckBox24"));
    EXPECT_EQ(w<QCheckBox>("CheckBox24")->text(), "DALI REPEAT");
    EXPECT_EQ(f().params.Special.DaliRepeatValue, 255);
    EXPECT_EQ(text("Edit106"), "01 A0 FF 00 ");
    EXPECT_EQ(w<QLabel>("Label106")->text(), "RDM Diagnostic Data");
    EXPECT_EQ(text("Edit105"), "1");
    EXPECT_TRUE(w("Button33")->isEnabled());
    EXPECT_FALSE(w("Button32")->isHidden());
}

TEST_F(ParamsSpecial, SwitchBytes) {
    struct Case {
        const char* name;
        std::uint8_t fullPidList, mode16, receive16, repeat;
        bool fullTicked, mode16Ticked, repeatTicked;
    };
    const Case cases[] = {
        {"bit 7 and exactly 255", 0x80, 0xFF, 0xFF, 0x80, true, true, true},
        {"bit 0 only", 0x01, 0x80, 0x80, 0x01, false, false, false},
        {"all clear", 0x00, 0x00, 0x00, 0x00, false, false, false},
    };
    addDevice();
    startAndSelect(kSpecialPack);
    click("Button2");
    for (const Case& c : cases) {
        special->fullPidList = c.fullPidList;
        special->mode16Bit = c.mode16;
        special->receive16Bit = c.receive16;
        special->daliRepeat = c.repeat;
        click("Button32");
        EXPECT_EQ(checked("CheckBox19"), c.fullTicked) << c.name;
        EXPECT_EQ(checked("CheckBox23"), c.mode16Ticked) << c.name;
        EXPECT_EQ(checked("CheckBox24"), c.repeatTicked) << c.name;
        EXPECT_EQ(f().params.Special.DaliRepeatValue, c.repeatTicked ? 255 : 0) << c.name;
    }
}

// DALI decades outside the chooser's 1 to 3 are shown at its nearest end and left on the
// responder unless the user chooses a value.
TEST_F(ParamsSpecial, DaliDecadesOutsideTheChooser) {
    struct Case {
        std::uint8_t read;
        const char* shown;
        bool written; // SET without touching the chooser
    };
    const Case cases[] = {{1, "1", true}, {3, "3", true}, {0, "1", false}, {7, "3", false}};
    addDevice();
    startAndSelect(kSpecialPack);
    click("Button2");
    for (const Case& c : cases) {
        special->daliDecades = c.read;
        const qsizetype logMark = log().size();
        click("Button32");
        EXPECT_EQ(text("Edit56"), c.shown) << int(c.read);
        EXPECT_EQ(f().params.Special.DaliDecadesValue, c.read) << int(c.read);
        std::size_t mark = packetMark();
        click("Button33");
        const auto sets = requests(kDaliDecades, kSetCommand, mark);
        ASSERT_EQ(sets.size(), c.written ? 1u : 0u) << int(c.read);
        if (c.written) {
            EXPECT_EQ(dataOf(sets[0]), sim::Bytes{c.read});
        } else {
            EXPECT_TRUE(logSince(logMark).contains("   DALI decades left as the responder has them"))
                << int(c.read);
            EXPECT_EQ(special->daliDecades, c.read);
            // Chosen by the user, the value is written.
            w<UpDown>("UpDown28")->click(UpDown::Down);
            mark = packetMark();
            click("Button33");
            ASSERT_EQ(requests(kDaliDecades, kSetCommand, mark).size(), 1u) << int(c.read);
            EXPECT_EQ(special->daliDecades, c.read == 0 ? 1 : 2);
        }
    }
}

// The blocks as a user reads them on the Special page: step the block chooser, press GET. Every
// answer keeps the chooser, so an empty block is no dead end: the next block can be chosen.
TEST_F(ParamsSpecial, DiagnosticBlocks) {
    sim::SpecialParameters values = sim::demoSpecialParameters();
    sim::Bytes forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back(std::uint8_t(0xC0 + i));
    values.diagnosticBlocks[5] = forty;
    values.diagnosticBlocks[8] = {0x08, 0x80};
    struct Case {
        int block;
        const char* shown;
        const char* logLine;
    };
    const Case cases[] = {
        {10, "5A ", nullptr},
        {2,
         "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F ",
         nullptr},
        {5,
         "C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 DA DB DC DD DE DF ",
         "   diagnostic data block 5 has 40 bytes: the first 32 are shown"},
        {7, "", "   diagnostic data block 7 is empty"},
        // After the empty block the chooser is still there.
        {8, "08 80 ", nullptr},
        {6, "", "   diagnostic data block 6 is empty"},
        {1, "01 A0 FF 00 ", nullptr},
    };
    addDevice(values);
    startAndSelect(kSpecialPack);
    click("Button2");
    ShowTab(f(), Tab::Special);
    EXPECT_EQ(text("Edit106"), "01 A0 FF 00 ") << "the read-all reads block 1";
    auto* chooser = w<UpDown>("UpDown26");
    for (const Case& c : cases) {
        // The user steps the chooser to the block: nothing is sent until GET.
        std::size_t mark = packetMark();
        while (chooser->position() != c.block) {
            ASSERT_TRUE(reachable("UpDown26")) << "block chooser gone before block " << c.block;
            chooser->click(chooser->position() < c.block ? UpDown::Up : UpDown::Down);
        }
        EXPECT_EQ(text("Edit105"), QString::number(c.block));
        EXPECT_EQ(parameterRequestsSince(mark), 0u) << c.block;
        const qsizetype logMark = log().size();
        mark = packetMark();
        press("Button32");
        const auto gets = requests(kDiagnostic, kGetCommand, mark);
        ASSERT_EQ(gets.size(), 1u) << c.block;
        EXPECT_EQ(dataOf(gets[0]), sim::Bytes{std::uint8_t(c.block)}) << c.block;
        EXPECT_EQ(text("Edit106"), c.shown) << c.block;
        EXPECT_EQ(text("Edit105"), QString::number(c.block)) << c.block;
        EXPECT_EQ(w<QLabel>("Label106")->text(), "RDM Diagnostic Data") << c.block;
        for (const char* name : {"Edit106", "Edit105", "UpDown26", "Button32"})
            EXPECT_TRUE(reachable(name)) << name << " after block " << c.block;
        if (c.logLine) {
            EXPECT_TRUE(logSince(logMark).contains(c.logLine)) << c.block;
        }
    }
    // A read-all after an empty block reads that block again and keeps the chooser too.
    while (chooser->position() != 7)
        chooser->click(chooser->position() < 7 ? UpDown::Up : UpDown::Down);
    ShowTab(f(), Tab::Config);
    press("Button2");
    ShowTab(f(), Tab::Special);
    EXPECT_TRUE(reachable("UpDown26"));
    EXPECT_EQ(text("Edit105"), "7");
    EXPECT_EQ(text("Edit106"), "");
}

// SET after a read-all: each enabled control's parameter in the tab's order, 50 ms after the
// step before (the two 16-bit modes together), and the one-time serial only after an edit. The
// device has power state, display and pan/tilt, so every step runs as the read enabled it.
TEST_F(ParamsSpecial, SetWritesInOrderWithPauses) {
    auto& device = addDevice();
    startAndSelect(kSpecialPack);
    click("Button2");
    ShowTab(f(), Tab::Special);
    for (const char* name : {"CheckBox23", "CheckBox19", "CheckBox30"})
        press(name);
    w<UpDown>("UpDown28")->click(UpDown::Down);
    typeSerial("RP6-000777");

    device.sets.clear();
    const std::uint64_t start = clock.tickMs();
    press("Button33");
    const std::uint64_t end = clock.tickMs();

    std::vector<std::uint16_t> order;
    for (const auto& set : device.sets)
        order.push_back(set.first);
    const std::vector<std::uint16_t> expected = {kFullPidList, kSubdevice, k16Bit, k16BitReceive, kDaliRepeat,
                                                 kDaliDecades, kSerial,    kPower, kLanguage,     kDisplay,
                                                 kPan,         kTilt,      kSwap};
    ASSERT_EQ(order, expected);
    // One exchange takes a few modelled milliseconds; a step's pause adds 50.
    const auto gap = [&](std::size_t i) { return device.sets[i].second - device.sets[i - 1].second; };
    for (std::size_t i = 1; i < device.sets.size(); ++i) {
        if (order[i] == k16BitReceive) {
            EXPECT_LT(gap(i), 50u) << "the two 16-bit modes share one pause";
        } else {
            EXPECT_GE(gap(i), 50u) << std::hex << order[i];
            EXPECT_LT(gap(i), 60u) << std::hex << order[i];
        }
    }
    EXPECT_LT(device.sets.front().second - start, 10u) << "no pause before the first step";
    // The swap's pause follows the last SET.
    EXPECT_GE(end - device.sets.back().second, 50u);

    EXPECT_EQ(special->fullPidList, 0x00) << "CheckBox19 cleared";
    EXPECT_EQ(special->mode16Bit, 0xFF);
    EXPECT_EQ(special->receive16Bit, 0xFF);
    EXPECT_EQ(special->daliDecades, 2);
    EXPECT_EQ(f().params.Special.DaliDecadesValue, 2);
    EXPECT_EQ(special->daliRepeat, 0xFF);
    EXPECT_EQ(device.serialNumber, "RP6-000777");
    EXPECT_EQ(device.value(kPower), sim::Bytes{0xFF}) << "the power state read, written back";
    EXPECT_EQ(device.panInvert, 1) << "ticked by the user";
    EXPECT_EQ(device.tiltInvert, 0);
    EXPECT_EQ(device.displayInvert, 0);
}

// The serial is a one-time setting: written only after the user edited it, never empty or
// longer than the field, and the device refuses a second write.
TEST_F(ParamsSpecial, SerialIsWrittenOnlyWhenEdited) {
    struct Case {
        const char* name;
        const char* typed; // nullptr: not edited since the read
        bool sent;
        const char* logLine;
    };
    const Case cases[] = {
        {"not edited", nullptr, false, "   manufacturer serial unchanged: not written (a one-time setting)"},
        {"emptied", "", false, "   manufacturer serial is empty: not written"},
        {"21 characters", "ABCDEFGHIJKLMNOPQRSTU", false,
         "   manufacturer serial has 21 characters, at most 20 fit: not written"},
        {"20 characters", "ABCDEFGHIJKLMNOPQRST", true, nullptr},
        {"written once: not again", nullptr, false,
         "   manufacturer serial unchanged: not written (a one-time setting)"},
        {"edited again: the device refuses", "SECOND", true, nullptr},
    };
    auto& device = addDevice();
    startAndSelect(kSpecialPack);
    click("Button2");
    ASSERT_TRUE(w("Edit70")->isEnabled());
    for (const Case& c : cases) {
        if (c.typed) typeSerial(QString::fromLatin1(c.typed));
        const qsizetype logMark = log().size();
        const std::size_t mark = packetMark();
        click("Button33");
        const auto sets = requests(kSerial, kSetCommand, mark);
        EXPECT_EQ(sets.size(), c.sent ? 1u : 0u) << c.name;
        if (c.sent) {
            EXPECT_EQ(dataOf(sets[0]), sim::Bytes(c.typed, c.typed + std::strlen(c.typed))) << c.name;
        }
        if (c.logLine) {
            EXPECT_TRUE(logSince(logMark).contains(c.logLine)) << c.name;
        }
    }
    EXPECT_EQ(device.serialNumber, "ABCDEFGHIJKLMNOPQRST");

    // A read of the serial after an edit counts as unedited again.
    typeSerial("THIRD");
    click("Button2");
    const std::size_t mark = packetMark();
    click("Button33");
    EXPECT_TRUE(requests(kSerial, kSetCommand, mark).empty());
}

TEST_F(ParamsSpecial, LanguageCodesThatAreNotLettersAreNotWritten) {
    struct Case {
        int position;
        std::uint16_t code;
        bool sent;
    };
    const Case cases[] = {
        {0, kGerman, true},
        {1, 0x3132, false}, // "12"
        {2, 0x6400, false}, // "d" and a zero byte
        {3, kEnglish, true},
    };
    addDevice(sim::demoSpecialParameters(), {kGerman, 0x3132, 0x6400, kEnglish});
    startAndSelect(kSpecialPack);
    click("Button2");
    for (const Case& c : cases) {
        w<UpDown>("UpDown45")->setPosition(c.position);
        const qsizetype logMark = log().size();
        const std::size_t mark = packetMark();
        click("Button33");
        const auto sets = requests(kLanguage, kSetCommand, mark);
        ASSERT_EQ(sets.size(), c.sent ? 1u : 0u) << c.position;
        if (c.sent) {
            EXPECT_EQ(dataOf(sets[0]), (sim::Bytes{std::uint8_t(c.code >> 8), std::uint8_t(c.code)}));
        } else {
            char line[64];
            std::snprintf(line, sizeof line, "   language code 0x%04X is not two letters: not written",
                          c.code);
            EXPECT_TRUE(logSince(logMark).contains(line)) << c.position;
        }
    }
}

TEST_F(ParamsSpecial, ReadAllReadsTheRelayAndSpecialParametersInTheirPlaces) {
    const Uid relays = makeUid(0x7FF0, 0x20000002);
    add(sim::makeRelayPack(relays));
    startAndSelect(relays);
    const std::size_t mark = packetMark();
    click("Button2");
    std::vector<std::uint16_t> mine;
    for (std::uint16_t pid : getPids(mark)) {
        switch (pid) {
        case 0xC0C0:
        case 0xC0F0:
        case 0xC0F2:
        case 0xC0F1:
        case 0xC0E0:
        case kFullPidList:
        case kSubdevice:
        case kDiagnostic:
        case kDaliDecades:
        case kDaliRepeat:
        case k16Bit:
        case k16BitReceive:
            mine.push_back(pid);
        }
    }
    const std::vector<std::uint16_t> expected = {0xC0C0,       0xC0F0,     0xC0F2,        0xC0F1,
                                                 kFullPidList, kSubdevice, kDiagnostic,   kDaliDecades,
                                                 kDaliRepeat,  k16Bit,     k16BitReceive, 0xC0E0};
    EXPECT_EQ(mine, expected);
    EXPECT_EQ(text("Edit47"), "100 ms");
    EXPECT_EQ(text("Edit50"), "7 sec");
    EXPECT_EQ(text("Edit51"), "bistable");
    EXPECT_EQ(text("Edit106"), "01 A0 FF 00 ");
}

TEST_F(ParamsSpecial, NothingHappensWithoutASelectedResponder) {
    addDevice();
    startAndSelect(kSpecialPack);
    click("Button2");
    selectNone();
    const std::size_t mark = packetMark();
    click("Button32");
    click("Button33");
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
}

} // namespace
} // namespace lumivex::test
