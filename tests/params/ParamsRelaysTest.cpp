// The Relays tab on a whole window and the virtual rig: the relay tables read and shown, the
// monostable codes at the ends of both time bases, the write-back of every enabled relay with
// its order on the line, slots that the chooser cannot show, packs with odd table lengths, and
// the start address's range message.
#include <QCheckBox>
#include <QLabel>

#include "params/Relays.h"
#include "rdm/codec/Relays.h"
#include "sim/RelayRig.h"
#include "support/ParamsTestFixture.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

constexpr Uid kRelayPack = makeUid(0x7FF0, 0x00000B01);

constexpr std::uint16_t kPolarity = 0xC0E0;
constexpr std::uint16_t kPatching = 0xC0C0;
constexpr std::uint16_t kMonostable = 0xC0F0;
constexpr std::uint16_t kFast = 0xC0F2;
constexpr std::uint16_t kExclusive = 0xC0F1;

const char* const kPolarityFields[] = {"Edit35", "Edit37", "Edit39", "Edit41", "Edit43", "Edit45"};
const char* const kSlotFields[] = {"Edit36", "Edit38", "Edit40", "Edit42", "Edit44", "Edit46"};
const char* const kSlotUpDowns[] = {"UpDown9", "UpDown11", "UpDown13", "UpDown15", "UpDown17", "UpDown19"};
const char* const kMonoFields[] = {"Edit47", "Edit48", "Edit49", "Edit50", "Edit51", "Edit52"};
const char* const kMonoUpDowns[] = {"UpDown20", "UpDown21", "UpDown22", "UpDown23", "UpDown24", "UpDown25"};
const char* const kSlowBoxes[] = {"CheckBox5",  "CheckBox7",  "CheckBox9",
                                  "CheckBox11", "CheckBox13", "CheckBox15"};
const char* const kCutoffBoxes[] = {"CheckBox6",  "CheckBox8",  "CheckBox10",
                                    "CheckBox12", "CheckBox14", "CheckBox16"};

class ParamsRelays : public ParamsFixture {
  protected:
    // A relay pack at start address 100 with the given relay tables.
    std::shared_ptr<sim::RelayPack> addPack(sim::RelayPack tables, Uid uid = kRelayPack) {
        sim::Fixture& fixture = addFixture(uid, [](sim::FixtureDesign& d) {
            d.personalities = {{6, "6 relays"}};
            d.startAddress = 100;
        });
        pack = &fixture;
        return sim::addRelayPack(fixture, std::move(tables));
    }
    bool checked(const char* name) { return w<QCheckBox>(name)->isChecked(); }
    bool enabled(const char* name) { return w(name)->isEnabled(); }
    UpDown* upDown(const char* name) { return w<UpDown>(name); }
    // The SET requests of one relay table since `mark`, as (relay, value) pairs.
    std::vector<std::pair<int, int>> relaySets(std::uint16_t pid, std::size_t mark) {
        std::vector<std::pair<int, int>> out;
        for (const sim::Bytes& p : requests(pid, kSetCommand, mark)) {
            const sim::Bytes d = dataOf(p);
            EXPECT_EQ(d.size(), 3u);
            EXPECT_EQ(d[0], 0);
            out.emplace_back(d[1], d[2]);
        }
        return out;
    }

    sim::Fixture* pack = nullptr;
};

TEST_F(ParamsRelays, ReadShowsEveryRelayOfThePack) {
    addPack(sim::demoRelayPack());
    startAndSelect(kRelayPack);
    click("Button30");

    EXPECT_EQ(f().params.Relays.RelayCount, 6);
    EXPECT_EQ(w<QLabel>("Label92")->text(), "TRIGGER POLARITY");
    // Polarity bytes 255, 0, 255, 1, 255, 0: only 0 is inverted.
    const char* polarity[] = {"Normal", "Inverted", "Normal", "Normal", "Normal", "Inverted"};
    const int polarityPosition[] = {0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(text(kPolarityFields[i]), polarity[i]) << i + 1;
        EXPECT_TRUE(enabled(kPolarityFields[i])) << i + 1;
    }
    EXPECT_EQ(upDown("UpDown14")->position(), polarityPosition[3]);
    EXPECT_EQ(upDown("UpDown18")->position(), polarityPosition[5]);
    // Slots 1, 2, 3, 4, 6, 5, each chooser with the range 1 to 6.
    const char* shownSlots[] = {"1", "2", "3", "4", "6", "5"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(text(kSlotFields[i]), shownSlots[i]) << i + 1;
        EXPECT_EQ(upDown(kSlotUpDowns[i])->min(), 1) << i + 1;
        EXPECT_EQ(upDown(kSlotUpDowns[i])->max(), 6) << i + 1;
    }
    EXPECT_TRUE(checked("CheckBox17")) << "fast mode byte 0x80";
    EXPECT_FALSE(checked("CheckBox18")) << "exclusive mode byte 0x00";
    EXPECT_TRUE(enabled("CheckBox18"));
}

// Each monostable code alone on relay 1: the text, the chooser and the option boxes it shows,
// and the code SET writes back for it.
TEST_F(ParamsRelays, MonostableCodesAtTheEndsOfBothTimeBases) {
    struct Case {
        std::uint8_t code;
        const char* text;
        int position;
        bool slow, cutoff;
        std::uint8_t written;
    };
    const Case cases[] = {
        {0x00, "100 ms", 4, false, false, 0x04},  // time 0 counts as 4
        {0x04, "100 ms", 4, false, false, 0x04},  // fast base, shortest
        {0x1C, "700 ms", 28, false, false, 0x1C}, // fast base, longest
        {0x40, "1 sec", 4, true, false, 0x44},    // slow base, time 0
        {0x5C, "7 sec", 28, true, false, 0x5C},   // slow base, longest
        {0x48, "2 sec", 8, true, false, 0x48},    // slow base, 2 s
        {0x88, "200 ms", 8, false, true, 0x88},   // cutoff
        {0xFF, "bistable", 32, false, false, 0xFF},
        {0x20, "100 ms", 4, false, false, 0x04}, // bit 5 is not used
        {0x9F, "775 ms", 31, false, true, 0x9F}, // the fast base's highest time value
    };
    auto tables = addPack({{255}, {1}, {0}, 0, 0});
    startAndSelect(kRelayPack);
    for (const Case& c : cases) {
        tables->monostable = {c.code};
        click("Button30");
        EXPECT_EQ(text("Edit47"), c.text) << int(c.code);
        EXPECT_EQ(upDown("UpDown20")->position(), c.position) << int(c.code);
        EXPECT_EQ(checked("CheckBox5"), c.slow) << int(c.code);
        EXPECT_EQ(checked("CheckBox6"), c.cutoff) << int(c.code);
        EXPECT_EQ(f().params.Relays.RelayMonostableCodes[0], c.code) << int(c.code);
        const std::size_t mark = packetMark();
        click("Button31");
        EXPECT_EQ(relaySets(kMonostable, mark), (std::vector<std::pair<int, int>>{{1, c.written}}))
            << int(c.code);
        EXPECT_EQ(tables->monostable[0], c.written) << int(c.code);
    }

    // Bistable is written as 255 whatever the boxes say; the chooser and the slow box change
    // only the text until SET.
    tables->monostable = {0xFF};
    click("Button30");
    w<QCheckBox>("CheckBox5")->click();
    w<QCheckBox>("CheckBox6")->click();
    EXPECT_EQ(text("Edit47"), "bistable");
    std::size_t mark = packetMark();
    click("Button31");
    EXPECT_EQ(relaySets(kMonostable, mark), (std::vector<std::pair<int, int>>{{1, 0xFF}}));

    upDown("UpDown20")->click(UpDown::Down); // 32 -> 28
    EXPECT_EQ(text("Edit47"), "700 ms");
    w<QCheckBox>("CheckBox5")->click();
    EXPECT_EQ(text("Edit47"), "7 sec");
    EXPECT_EQ(f().params.Relays.RelayMonostableCodes[0], 0xFF) << "not changed before SET";
    mark = packetMark();
    click("Button31");
    EXPECT_EQ(relaySets(kMonostable, mark), (std::vector<std::pair<int, int>>{{1, 0x5C}}));
    EXPECT_EQ(f().params.Relays.RelayMonostableCodes[0], 0x5C);
}

TEST_F(ParamsRelays, SetWritesEveryReadRelayInOrderThenReadsBack) {
    auto tables = addPack(sim::demoRelayPack());
    startAndSelect(kRelayPack);
    click("Button30");

    // Relay 4's polarity byte 1 shows "Normal"; up and down again makes it 255.
    upDown("UpDown14")->click(UpDown::Up);
    EXPECT_EQ(text("Edit41"), "Inverted");
    upDown("UpDown14")->click(UpDown::Down);
    EXPECT_EQ(text("Edit41"), "Normal");
    // Relay 6's slot 5 becomes 4; fast mode off, exclusive on.
    upDown("UpDown19")->click(UpDown::Down);
    EXPECT_EQ(text("Edit46"), "4");
    w<QCheckBox>("CheckBox17")->click();
    w<QCheckBox>("CheckBox18")->click();

    const std::size_t mark = packetMark();
    const std::size_t requestMark = pack->requests.size();
    click("Button31");
    std::vector<std::uint16_t> order;
    for (std::size_t i = requestMark; i < pack->requests.size(); ++i)
        order.push_back(pack->requests[i].second);
    const std::vector<std::uint16_t> expected = {
        kFast,       kExclusive,                                                    // the modes
        kPatching,   kPatching,   kPatching,   kPatching,   kPatching,   kPatching, // slots 1-6
        kPolarity,   kPolarity,   kPolarity,   kPolarity,   kPolarity,   kPolarity, // polarity 1-6
        kMonostable, kMonostable, kMonostable, kMonostable, kMonostable, kMonostable,
        0x00F0,                                                         // start address
        0x0060,      kPatching,   kMonostable, kFast,       kExclusive, // read back
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(dataOf(requests(kFast, kSetCommand, mark).at(0)), sim::Bytes{0x00});
    EXPECT_EQ(dataOf(requests(kExclusive, kSetCommand, mark).at(0)), sim::Bytes{0xFF});
    EXPECT_EQ(relaySets(kPatching, mark),
              (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 4}}));
    EXPECT_EQ(relaySets(kPolarity, mark),
              (std::vector<std::pair<int, int>>{{1, 255}, {2, 0}, {3, 255}, {4, 255}, {5, 255}, {6, 0}}));
    EXPECT_EQ(
        relaySets(kMonostable, mark),
        (std::vector<std::pair<int, int>>{{1, 0x04}, {2, 0x1C}, {3, 0x44}, {4, 0x5C}, {5, 0xFF}, {6, 0x88}}));
    EXPECT_EQ(dataOf(requests(0x00F0, kSetCommand, mark).at(0)), (sim::Bytes{0x00, 0x64})); // address 100
    EXPECT_EQ(tables->polarity[3], 255);
    EXPECT_EQ(tables->triggerSlots[5], 4);
    EXPECT_EQ(tables->fastMode, 0x00);
    EXPECT_EQ(tables->exclusiveMode, 0xFF);
    // The read-back shows what the pack kept.
    EXPECT_FALSE(checked("CheckBox17"));
    EXPECT_TRUE(checked("CheckBox18"));
    EXPECT_EQ(text("Edit46"), "4");
}

// The write-all waits 100 ms (modelled time) after its last SET before it reads back.
TEST_F(ParamsRelays, WriteAllPausesBeforeItsReadBack) {
    addPack(sim::demoRelayPack());
    startAndSelect(kRelayPack);
    click("Button30");
    const std::size_t mark = packetMark();
    click("Button31");
    const auto lastSet = requestMicros(0x00F0, kSetCommand, mark);
    const auto readBack = requestMicros(0x0060, kGetCommand, mark);
    ASSERT_EQ(lastSet.size(), 1u);
    ASSERT_EQ(readBack.size(), 1u);
    EXPECT_GE(readBack[0] - lastSet[0], 100000u);
    EXPECT_LT(readBack[0] - lastSet[0], 110000u);
}

// A slot the chooser cannot show (0, or beyond the relays) is shown clamped but not written
// back unless the user chooses a slot for that relay.
TEST_F(ParamsRelays, SlotsOutsideTheRangeAreWrittenOnlyWhenChosen) {
    sim::RelayPack tables = sim::demoRelayPack();
    tables.triggerSlots = {0, 2, 7, 4, 5, 6};
    auto live = addPack(tables);
    startAndSelect(kRelayPack);
    qsizetype logMark = log().size();
    click("Button30");
    const QStringList readLines = logSince(logMark);
    EXPECT_TRUE(
        readLines.contains("   relay 1: slot 0 is not one of 1 to 6; it is written only when chosen"));
    EXPECT_TRUE(
        readLines.contains("   relay 3: slot 7 is not one of 1 to 6; it is written only when chosen"));
    EXPECT_EQ(text("Edit36"), "1");
    EXPECT_EQ(text("Edit40"), "6");

    logMark = log().size();
    std::size_t mark = packetMark();
    click("Button31");
    EXPECT_EQ(relaySets(kPatching, mark), (std::vector<std::pair<int, int>>{{2, 2}, {4, 4}, {5, 5}, {6, 6}}));
    const QStringList setLines = logSince(logMark);
    EXPECT_TRUE(setLines.contains("   relay 1: trigger slot left as the responder has it"));
    EXPECT_TRUE(setLines.contains("   relay 3: trigger slot left as the responder has it"));
    EXPECT_EQ(live->triggerSlots, (sim::Bytes{0, 2, 7, 4, 5, 6}));

    // Relay 1's slot chosen by hand is written.
    upDown("UpDown9")->click(UpDown::Up);
    mark = packetMark();
    click("Button31");
    EXPECT_EQ(relaySets(kPatching, mark),
              (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {4, 4}, {5, 5}, {6, 6}}));
    EXPECT_EQ(live->triggerSlots[0], 2);
    EXPECT_EQ(live->triggerSlots[2], 7);
}

// Tables of other lengths than six: at most six relays shown and written, RelayCount bounded
// with a log line, an empty table logged and nothing of it shown.
TEST_F(ParamsRelays, TablesOfOddLengths) {
    struct Case {
        const char* name;
        sim::RelayPack tables;
        int relayCount; // after the read (polarity is read last)
        std::size_t polaritySets, slotSets, monostableSets;
        int slotMax;
        const char* logLine;
    };
    const sim::Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};
    const Case cases[] = {
        {"eight relays",
         {{255, 255, 255, 255, 255, 255, 0, 0}, eight, eight, 0, 0},
         6,
         6,
         6,
         6,
         6,
         "   8 relays reported: relays 7 to 8 are not shown"},
        {"three, two and none",
         {{0, 255, 0}, {2, 1}, {}, 0, 0},
         3,
         3,
         2,
         0,
         2,
         "   response too short: 0 of 1 bytes"},
        {"one relay", {{0}, {1}, {0x1C}, 0, 0}, 1, 1, 1, 1, 1, nullptr},
    };
    // UIDs apart in their high bits: no two answers of a discovery branch OR into a third.
    const auto uidOf = [](std::size_t i) { return kRelayPack + (Uid(i) << 24); };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        addPack(cases[i].tables, uidOf(i));
    start();
    click("Button1");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        select(uidOf(i));
        const qsizetype logMark = log().size();
        click("Button30");
        EXPECT_EQ(f().params.Relays.RelayCount, c.relayCount) << c.name;
        if (c.logLine) {
            EXPECT_TRUE(logSince(logMark).contains(c.logLine)) << c.name;
        }
        for (std::size_t relay = 0; relay < 6; ++relay) {
            EXPECT_EQ(enabled(kPolarityFields[relay]), relay < c.polaritySets)
                << c.name << " relay " << relay + 1;
            EXPECT_EQ(enabled(kSlotFields[relay]), relay < c.slotSets) << c.name << " relay " << relay + 1;
            EXPECT_EQ(enabled(kMonoFields[relay]), relay < c.monostableSets)
                << c.name << " relay " << relay + 1;
            EXPECT_EQ(enabled(kSlowBoxes[relay]), relay < c.monostableSets)
                << c.name << " relay " << relay + 1;
            EXPECT_EQ(enabled(kCutoffBoxes[relay]), relay < c.monostableSets)
                << c.name << " relay " << relay + 1;
            if (relay < c.slotSets) {
                EXPECT_EQ(upDown(kSlotUpDowns[relay])->max(), c.slotMax) << c.name;
            }
        }
        const std::size_t mark = packetMark();
        click("Button31");
        EXPECT_EQ(relaySets(kPolarity, mark).size(), c.polaritySets) << c.name;
        EXPECT_EQ(relaySets(kPatching, mark).size(), c.slotSets) << c.name;
        EXPECT_EQ(relaySets(kMonostable, mark).size(), c.monostableSets) << c.name;
        for (std::uint16_t pid : {kPolarity, kPatching, kMonostable})
            for (const sim::Bytes& p : requests(pid, kSetCommand, mark)) {
                EXPECT_GE(dataOf(p)[1], 1) << c.name;
                EXPECT_LE(dataOf(p)[1], 6) << c.name;
            }
    }
}

// A pack of three relays: after a SET the record holds each relay's polarity as the pack does
// (not the last request's three bytes), so the page drawn again for it shows them, and a SET
// pressed again without a change leaves the pack as it is.
TEST_F(ParamsRelays, ThreeRelaysDrawnAgainAfterASetKeepTheirPolarities) {
    auto three = addPack({{255, 0, 255}, {1, 2, 3}, {0x04, 0x04, 0x04}, 0, 0});
    addPack(sim::demoRelayPack(), kRelayPack + (Uid(1) << 24));
    start();
    click("Button1");
    select(kRelayPack);
    click("Button30");
    click("Button31");
    EXPECT_EQ(three->polarity, (sim::Bytes{255, 0, 255}));
    select(kRelayPack + (Uid(1) << 24));
    select(kRelayPack);
    EXPECT_EQ(text("Edit35"), "Normal");
    EXPECT_EQ(text("Edit37"), "Inverted");
    EXPECT_EQ(text("Edit39"), "Normal");
    const std::size_t mark = packetMark();
    click("Button31");
    EXPECT_EQ(relaySets(kPolarity, mark), (std::vector<std::pair<int, int>>{{1, 255}, {2, 0}, {3, 255}}));
    EXPECT_EQ(three->polarity, (sim::Bytes{255, 0, 255}));
}

TEST_F(ParamsRelays, PolarityChooserActsOnlyAfterAPolarityRead) {
    addPack(sim::demoRelayPack());
    pack->removeParameter(kPolarity);
    startAndSelect(kRelayPack);
    click("Button30");
    upDown("UpDown8")->click(UpDown::Up);
    EXPECT_EQ(text("Edit35"), "");
    EXPECT_FALSE(f().params.Relays.PolarityRowShown);
    EXPECT_EQ(f().params.Relays.RelayPolarityBytes[0], 0);
    const std::size_t mark = packetMark();
    click("Button31");
    EXPECT_TRUE(requests(kPolarity, kSetCommand, mark).empty());
    EXPECT_EQ(requests(kPatching, kSetCommand, mark).size(), 6u);
}

TEST_F(ParamsRelays, StartAddressOutOfRangeShowsTheMessageAndSendsNothing) {
    struct Case {
        const char* typed;
        bool message;
        std::size_t sets;
    };
    const Case cases[] = {
        {"0", true, 0}, {"513", true, 0}, {"-5", true, 0}, {"512", false, 1}, {"1", false, 1}};
    addPack(sim::demoRelayPack());
    startAndSelect(kRelayPack);
    click("Button30");
    for (const Case& c : cases) {
        w<QLineEdit>("Edit53")->setText(c.typed);
        dialogs.messages.clear();
        const std::size_t mark = packetMark();
        click("Button31");
        EXPECT_EQ(dialogs.messages,
                  c.message ? QStringList{"Please enter a DMX Address between 1 and 512!"} : QStringList{})
            << c.typed;
        EXPECT_EQ(requests(0x00F0, kSetCommand, mark).size(), c.sets) << c.typed;
    }
}

TEST_F(ParamsRelays, NothingHappensWithoutASelectedResponder) {
    addPack(sim::demoRelayPack());
    startAndSelect(kRelayPack);
    click("Button30");
    selectNone();
    const std::size_t mark = packetMark();
    click("Button30");
    click("Button31");
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
}

} // namespace
} // namespace lumivex::test

namespace lumivex::test {
namespace {

// The page's GET empties the whole window first; the main GET and Identify buttons come back
// with its read, and the main GET reads the pack again.
TEST_F(ParamsRelays, MainGetStaysUsableAfterThePagesGet) {
    addPack(sim::demoRelayPack());
    startAndSelect(kRelayPack);
    ShowTab(f(), Tab::Relays);
    press("Button30");
    EXPECT_TRUE(reachable("Button2"));
    ShowTab(f(), Tab::Config);
    EXPECT_TRUE(reachable("Button10"));
    const std::size_t mark = packetMark();
    press("Button2");
    EXPECT_EQ(requests(0x0060, kGetCommand, mark).size(), 1u);
}

} // namespace
} // namespace lumivex::test
