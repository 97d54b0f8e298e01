// Device configuration files on a whole window and the virtual rig: the round trip of every
// preset responder asserted on the rig's own state, the file's lines, the levels at every
// resolution, a file that holds only some keys, labels with line breaks, save all / load all with
// progress and indicators, the captions, and files and values the load must not trust.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/KeyValueList.h"
#include "files/DeviceConfig.h"
#include "sim/HoldRig.h"
#include "support/FileSizeLimit.h"
#include "support/ParamsTestFixture.h"
#include "views/Indicator.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kDimmer = makeUid(0x7FF0, 0x10000001);
constexpr Uid kDimmer16 = makeUid(0x7FF0, 0x10000011);
constexpr Uid kRelays = makeUid(0x7FF0, 0x20000002);
constexpr Uid kHead = makeUid(0x7FF1, 0x30000003);
constexpr Uid kLocked = makeUid(0x7FF2, 0x40000004);
constexpr Uid kFog = makeUid(0x7FFE, 0x00C0FFEE);

// Parameters a configuration file covers, as the rig answers them.
constexpr std::uint16_t kCoveredPids[] = {
    0x00E0,                                 // DMX_PERSONALITY: current, count
    0x00F0,                                 // DMX_START_ADDRESS
    0x0341,                                 // MINIMUM_LEVEL: increasing, decreasing, on below minimum
    0x0342,                                 // MAXIMUM_LEVEL
    0x0343,                                 // CURVE: current, count
    0x0345,                                 // OUTPUT_RESPONSE_TIME: current, count
    0x0347,                                 // MODULATION_FREQUENCY: current, count
    0x8341,                                 // min/max mode
    0x1040,                                 // IDENTIFY_MODE
    0x80F1, 0x8081, 0x80F2, 0x8082, 0x80FA, // hold modes, hold level
    0xC0F2, 0xC0F1,                         // fast, exclusive mode
    0x8008, 0xFF0F, 0xA001, 0xA002,         // full PID list, sub-devices, DALI decades, repeat
    0x0500, 0x0600, 0x0601, 0x0602,         // display invert, pan invert, tilt invert, swap
    0x80E2, 0x80E3,                         // 16-bit mode, 16-bit receive mode
    0xC0E0, 0xC0C0, 0xC0F0,                 // relay tables: polarity, slot, monostable code
};

// PID -> GET answer of every covered parameter the responder acknowledges.
using RigState = std::map<std::uint16_t, sim::Bytes>;

RigState stateOf(sim::SimResponder& r) {
    RigState state;
    for (std::uint16_t pid : kCoveredPids) {
        const sim::SimReply reply = r.handle(kGetCommand, pid, {});
        if (reply.kind == sim::SimReply::Ack) state[pid] = reply.data;
    }
    return state;
}

// Puts a state back with SETs, as a factory reset would: the SET data of each parameter is made
// from its GET answer.
void restore(sim::SimResponder& r, const RigState& state) {
    for (const auto& [pid, data] : state) {
        std::vector<sim::Bytes> sets;
        switch (pid) {
        case 0x00E0:
        case 0x0343:
        case 0x0345:
        case 0x0347: // the current setting only
            sets.push_back({data[0]});
            break;
        case 0xC0E0:
        case 0xC0C0:
        case 0xC0F0: // 0, relay number, value
            for (std::size_t i = 0; i < data.size(); ++i)
                sets.push_back({0x00, std::uint8_t(i + 1), data[i]});
            break;
        default:
            sets.push_back(data);
        }
        for (const sim::Bytes& set : sets)
            EXPECT_EQ(r.handle(kSetCommand, pid, set).kind, sim::SimReply::Ack) << std::hex << pid;
    }
}

struct Set {
    std::uint16_t pid;
    sim::Bytes data;
};

class DeviceConfig : public ParamsFixture {
  protected:
    Indicator* indicator(const char* name) { return w<Indicator>(name); }
    QProgressBar* bar() { return w<QProgressBar>("ProgressBar2"); }
    void setPosition(int position) {
        auto* upDown = w<UpDown>("UpDown46");
        while (upDown->position() < position)
            upDown->click(UpDown::Up);
        while (upDown->position() > position)
            upDown->click(UpDown::Down);
    }
    std::string file(Uid uid) { return readWorkFile(DeviceConfigFileName(uid).c_str()); }
    void writeFile(Uid uid, std::string_view bytes) {
        writeWorkFile(DeviceConfigFileName(uid).c_str(), bytes);
    }
    // The data of every SET request since `mark`, by PID, in order.
    std::vector<std::pair<std::uint16_t, sim::Bytes>> setsSince(std::size_t mark) {
        std::vector<std::pair<std::uint16_t, sim::Bytes>> out;
        const auto& packets = device->linePackets;
        for (std::size_t i = mark; i < packets.size(); ++i) {
            const sim::Bytes& p = packets[i];
            if (p.size() < kRdmData || p[0] != kRdmStartCodeValue || p[kRdmCommandClass] != kSetCommand)
                continue;
            out.emplace_back(be16(&p[kRdmPid]), dataOf(p));
        }
        return out;
    }
    // The file's value of `key`, nothing when the file lacks the key.
    std::optional<std::string> fileValue(Uid uid, const char* key) {
        KeyValueList list;
        list.parse(file(uid));
        return list.value(key);
    }
    // Selects and reads a responder, then saves it.
    void readAndSave(Uid uid) {
        select(uid);
        click("Button2");
        click("Button46");
    }
};

// Every preset responder: a state away from the factory's is saved, the rig is put back to its
// factory state, and the load brings every covered parameter back.
TEST_F(DeviceConfig, RoundTripOfEveryPreset) {
    struct Case {
        const char* name;
        Uid uid;
        std::vector<Set> changes;
    };
    const std::vector<Case> cases = {
        {"dimmer pack, 8 bit",
         kDimmer,
         {{0x00F0, {0x00, 0x32}},                   // start address 50
          {0x00E0, {0x02}},                         // personality 2
          {0x0341, {0x20, 0x00, 0x20, 0x00, 0x00}}, // minimum level 0x2000 both ways
          {0x0342, {0xC0, 0x00}},                   // maximum level 0xC000
          {0x0343, {0x05}},                         // curve 5
          {0x0345, {0x02}},                         // response time 2
          {0x0347, {0x03}},                         // frequency 3
          {0x8341, {0x81}},                         // min/max mode: scaling, off at zero
          {0x1040, {0xFF}},                         // identify mode loud
          {0x80F1, {0x01}},                         // hold mode 1
          {0x80F2, {0x02}},                         // master hold mode 2
          {0x80FA, {0x63}}}},                       // hold level 99
        {"dimmer pack, 16 bit",
         kDimmer16,
         {{0x00F0, {0x01, 0x00}},                   // start address 256
          {0x0341, {0x20, 0x41, 0x20, 0x41, 0x00}}, // minimum level 0x2041
          {0x0342, {0xC0, 0xFF}},                   // maximum level 0xC0FF
          {0x0343, {0x02}}}},                       // curve 2
        {"relay pack",
         kRelays,
         {{0x00F0, {0x01, 0xF4}},         // start address 500
          {0x00E0, {0x02}},               // personality 2
          {0x8081, {0x02}},               // DMX input 1 hold mode 2
          {0x8082, {0x00}},               // DMX input 2 hold mode 0
          {0xC0F2, {0xFF}},               // fast mode on
          {0xC0F1, {0xFF}},               // exclusive mode on
          {0x8008, {0xFF}},               // full PID list on
          {0xFF0F, {0xFF}},               // sub-devices on
          {0xA001, {0x05}},               // DALI decades 5
          {0xA002, {0x00}},               // DALI repeat off
          {0x80E2, {0x00}},               // 16-bit mode off like the receive mode (one box shows both)
          {0xC0E0, {0x00, 0x02, 0xFF}},   // relay 2 normal
          {0xC0C0, {0x00, 0x01, 0x06}},   // relay 1 triggered by slot 6
          {0xC0C0, {0x00, 0x06, 0x01}},   // relay 6 triggered by slot 1
          {0xC0F0, {0x00, 0x03, 0x45}}}}, // relay 3: slower base, time 5
        {"moving head",
         kHead,
         {{0x00F0, {0x00, 0x0A}},                        // start address 10
          {0x00E0, {0x03}},                              // personality 3
          {0x1040, {0xFF}},                              // identify mode loud
          {0x0500, {0x02}},                              // display automatic
          {0x0600, {0x01}},                              // pan invert
          {0x0601, {0x01}},                              // tilt invert
          {0x0602, {0x01}}}},                            // pan/tilt swap
        {"fog machine", kFog, {{0x00F0, {0x00, 0x07}}}}, // start address 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        device.reset();
        std::filesystem::remove(workFile(DeviceConfigFileName(c.uid).c_str()));
        sim::SimResponder* r = nullptr;
        if (c.uid == kDimmer || c.uid == kDimmer16) {
            auto design = c.uid == kDimmer ? sim::dimmerPackDesign() : sim::dimmerPack16Design();
            r = &add(std::make_unique<sim::Fixture>(c.uid, design));
            sim::HoldDesign hold;
            hold.dmxHoldMode = 2;
            hold.masterHoldMode = 0;
            hold.holdLevel = 200;
            sim::addHold(*r, hold);
        } else if (c.uid == kRelays) {
            r = &add(sim::makeRelayPack());
            sim::HoldDesign hold;
            hold.dmxIn1HoldMode = 1;
            hold.dmxIn2HoldMode = 3;
            sim::addHold(*r, hold);
        } else if (c.uid == kHead) {
            r = &add(sim::makeMovingHead());
        } else {
            r = &add(sim::makeUnknownMakerFixture());
        }
        const RigState factory = stateOf(*r);
        for (const Set& s : c.changes)
            ASSERT_EQ(r->handle(kSetCommand, s.pid, s.data).kind, sim::SimReply::Ack) << std::hex << s.pid;
        const RigState changed = stateOf(*r);
        for (const Set& s : c.changes)
            EXPECT_NE(changed.at(s.pid), factory.at(s.pid)) << std::hex << s.pid;

        startAndSelect(c.uid);
        readAndSave(c.uid);
        EXPECT_EQ(indicator("Animate2")->color(), kColorLime);
        restore(*r, factory);
        ASSERT_EQ(stateOf(*r), factory);

        click("Button47");
        EXPECT_EQ(stateOf(*r), changed);
        EXPECT_EQ(indicator("Animate3")->color(), kColorLime);
        EXPECT_EQ(log().back(),
                  QString("--- Importing data file  %1.cfg completed").arg(uidText(c.uid).c_str()));
    }
}

// The dimmer pack with hold modes, as the read-all leaves it.
class DimmerPackConfig : public DeviceConfig {
  protected:
    void SetUp() override {
        pack = &add(sim::makeDimmerPack());
        sim::HoldDesign hold;
        hold.dmxHoldMode = 2;
        hold.masterHoldMode = 0;
        hold.holdLevel = 200;
        sim::addHold(*pack, hold);
        add(sim::makeMovingHead());
        startAndSelect(kDimmer);
        click("Button2");
    }
    // Writes the file and reads the pack again, which offers the load button for it.
    void prepareLoad(std::string_view bytes) {
        writeFile(kDimmer, bytes);
        click("Button2");
    }
    sim::Fixture* pack = nullptr;
};

// The lines of the file in the table's order, each ended by CR LF; the progress bar and the
// indicators at the end.
TEST_F(DimmerPackConfig, FileLinesAndProgress) {
    const qsizetype mark = log().size();
    click("Button46");
    EXPECT_EQ(file(kDimmer), "DEVICE_UID=7FF010000001\r\n"
                             "MANUFACTURER=LUMIVEX Prototypes\r\n"
                             "DEVICETYPE=DP-6 Dimmer Pack 6 x 10 A\r\n"
                             "FIRMWARE=2.4.0\r\n"
                             "DEVICELABEL=Stage left dimmers\r\n"
                             "STARTADR=1\r\n"
                             "PERSONALITY=1\r\n"
                             "MINLEVEL=0\r\n"
                             "MAXLEVEL=255\r\n" // 0xFF00 at 8 bits
                             "MINMAXMODE=0\r\n"
                             "RESOLUTION_BITS=8\r\n"
                             "OUTRESPONSE=1\r\n"
                             "OUTPUTCURVE=1\r\n"
                             "FREQUENCY=1\r\n"
                             "IDENTMODE=0\r\n" // IDENTIFY_DEVICE is required, so not listed: no IDENTIFY
                             "HOLD_MODE=2\r\n"
                             "HOLD2_MODE=0\r\n"
                             "HOLD_LEVEL=200\r\n"
                             "MPCOUNT=0\r\n");
    const QStringList lines = operationLines(mark);
    EXPECT_EQ(lines.front(), "--- Collecting data for file  7FF010000001.cfg");
    EXPECT_EQ(lines.back(), "--- Writing data to file 7FF010000001.cfg completed");
    EXPECT_EQ(bar()->maximum(), 31);
    EXPECT_EQ(bar()->value(), 31);
    EXPECT_EQ(indicator("Animate2")->color(), kColorLime);
    EXPECT_EQ(textOf(w("Label80")), "DEVICE: 7FF010000001");
    EXPECT_EQ(text("Edit67"), "7FF010000001");
}

// MINLEVEL and MAXLEVEL are levels at RESOLUTION_BITS of the same file (a file without it holds
// 16-bit levels); they are sent at full scale with the low bits 0, and refused beyond the scale.
TEST_F(DimmerPackConfig, LevelsAtTheFilesResolution) {
    struct Case {
        const char* file;
        std::vector<std::pair<std::uint16_t, sim::Bytes>> sets;
        const char* logLine; // nullptr: none expected
    };
    const Case cases[] = {
        {"RESOLUTION_BITS=8\r\nMINLEVEL=32\r\nMAXLEVEL=255\r\n",
         {{0x0341, {0x20, 0x00, 0x20, 0x00, 0x00}}, // 32 at 8 bits, both ways, on below minimum as read
          {0x0342, {0xFF, 0x00}}},                  // 255 at 8 bits
         nullptr},
        {"MAXLEVEL=255\r\nRESOLUTION_BITS=8\r\n", {{0x0342, {0xFF, 0x00}}}, nullptr}, // any line order
        {"RESOLUTION_BITS=16\r\nMAXLEVEL=49407\r\n", {{0x0342, {0xC0, 0xFF}}}, nullptr},
        {"RESOLUTION_BITS=12\r\nMAXLEVEL=4095\r\n", {{0x0342, {0xFF, 0xF0}}}, nullptr},
        {"MAXLEVEL=65280\r\n", {{0x0342, {0xFF, 0x00}}}, nullptr}, // no resolution: 16-bit level
        {"RESOLUTION_BITS=8\r\nMAXLEVEL=256\r\n",
         {},
         "   MAXLEVEL=256 is not a whole number from 0 to 255: not sent"},
        {"RESOLUTION_BITS=0\r\nMAXLEVEL=255\r\n",
         {},
         "   MAXLEVEL not sent: RESOLUTION_BITS is not a number from 1 to 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prepareLoad(c.file);
        const std::size_t packets = packetMark();
        const qsizetype mark = log().size();
        click("Button47");
        EXPECT_EQ(setsSince(packets), c.sets);
        if (c.logLine) {
            EXPECT_TRUE(logSince(mark).contains(c.logLine)) << logSince(mark).join('\n').toStdString();
        }
    }
}

// A file with one key sends that key only and names the keys it lacked.
TEST_F(DimmerPackConfig, OnlyTheKeysTheFileHolds) {
    prepareLoad("STARTADR=10\r\n");
    const std::size_t packets = packetMark();
    const qsizetype mark = log().size();
    click("Button47");
    const std::vector<std::pair<std::uint16_t, sim::Bytes>> expected = {{0x00F0, {0x00, 0x0A}}};
    EXPECT_EQ(setsSince(packets), expected);
    EXPECT_TRUE(
        logSince(mark).contains("   not in the file, left as they are: PERSONALITY, MINLEVEL, MAXLEVEL, "
                                "MINMAXMODE, OUTRESPONSE, OUTPUTCURVE, FREQUENCY, HOLD_MODE, HOLD2_MODE, "
                                "HOLD_LEVEL, IDENTMODE"))
        << logSince(mark).join('\n').toStdString();
    EXPECT_EQ(pack->startAddress, 10);
    EXPECT_EQ(pack->maxLevel, 0xFF00);
}

// Lines the load cannot use are named and passed over; the other keys are applied and the
// parameters of refused values stay as the responder has them.
TEST_F(DimmerPackConfig, BadLinesAndValues) {
    prepareLoad("garbage without equals\r\n"
                "COLOUR=blue\r\n"
                "STARTADR = 5\r\n"
                "startadr=20\r\n"
                "STARTADR=30\r\n"
                "PERSONALITY=two\r\n"
                "OUTPUTCURVE=0\r\n"
                "FREQUENCY=2\r\n"
                "HOLD_LEVEL=-1\r\n"
                "\r\n");
    const std::size_t packets = packetMark();
    const qsizetype mark = log().size();
    click("Button47");
    const std::vector<std::pair<std::uint16_t, sim::Bytes>> expected = {
        {0x00F0, {0x00, 0x14}}, // start address 20: the first line of the key
        {0x0347, {0x02}},       // frequency 2
    };
    EXPECT_EQ(setsSince(packets), expected);
    const QStringList lines = logSince(mark);
    for (const char* line :
         {"   line 1: no KEY=VALUE line, ignored", "   line 2: unknown key \"COLOUR\" ignored",
          "   line 3: unknown key \"STARTADR \" ignored",
          "   line 5: STARTADR given again, the first value is used",
          "   PERSONALITY=two is not a whole number from 1 to 255: not sent",
          "   OUTPUTCURVE=0 is not a whole number from 1 to 255: not sent",
          "   HOLD_LEVEL=-1 is not a whole number from 0 to 255: not sent"})
        EXPECT_TRUE(lines.contains(line)) << line << "\n" << lines.join('\n').toStdString();
    EXPECT_EQ(pack->startAddress, 20);
    EXPECT_EQ(pack->personality, 1);
    EXPECT_EQ(pack->curve, 1);
    EXPECT_EQ(pack->value(0x80FA), sim::Bytes{200});
    EXPECT_EQ(indicator("Animate3")->color(), kColorLime);
}

// A missing file: the log line, the red indicator, nothing sent.
TEST_F(DimmerPackConfig, MissingFile) {
    const std::size_t packets = packetMark();
    click("Button46"); // the load button is offered once a file exists
    std::filesystem::remove(workFile("7FF010000001.cfg"));
    const std::size_t afterSave = packetMark();
    click("Button47");
    EXPECT_GT(afterSave, packets);
    EXPECT_EQ(packetMark(), afterSave);
    EXPECT_EQ(log().back(), ">>> ERROR: File 7FF010000001.cfg  not found");
    EXPECT_EQ(indicator("Animate3")->color(), kColorRed);
}

// A file that cannot be written leaves the old one whole and says so.
TEST_F(DimmerPackConfig, UnwritableFileKeepsTheOldOne) {
    writeFile(kDimmer, "STARTADR=7\r\n");
    {
        FileSizeLimit diskFull(16); // the write fails part-way
        click("Button46");
    }
    EXPECT_EQ(file(kDimmer), "STARTADR=7\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(workFile("")))
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == "config.lvx" ? ".lvx" : ".cfg")
            << "left behind: " << entry.path();
    EXPECT_EQ(log().back(),
              ">>> ERROR: File 7FF010000001.cfg could not be written, the old file is unchanged");
    EXPECT_EQ(indicator("Animate2")->color(), kColorRed);
}

// The DMX address field: a number outside 1 to 512 is refused with a message, other text
// silently; the rest of the file is written either way.
TEST_F(DimmerPackConfig, AddressField) {
    struct Case {
        const char* field;
        bool message;
    };
    for (const Case& c : {Case{"600", true}, Case{"0", true}, Case{"1x", false}, Case{"", false}}) {
        SCOPED_TRACE(c.field);
        dialogs.messages.clear();
        w<QLineEdit>("Edit3")->setText(c.field);
        click("Button46");
        const std::string saved = file(kDimmer);
        EXPECT_EQ(saved.find("STARTADR="), std::string::npos);
        EXPECT_NE(saved.find("PERSONALITY=1\r\n"), std::string::npos);
        const QStringList expected =
            c.message
                ? QStringList{"No valid address entered. \n Please enter a DMX Address between 1 and 512"}
                : QStringList{};
        EXPECT_EQ(dialogs.messages, expected);
    }
}

// A label with a line break stays on its own line: no key of the label's text wins on load.
TEST_F(DeviceConfig, LabelWithLineBreakStaysOnOneLine) {
    auto& r = add(sim::makeDimmerPack());
    r.label = "Front\r\nSTARTADR=99";
    startAndSelect(kDimmer);
    readAndSave(kDimmer);
    const std::string saved = file(kDimmer);
    EXPECT_NE(saved.find("\r\nDEVICELABEL=Front  STARTADR=99\r\nSTARTADR=1\r\n"), std::string::npos) << saved;
}

// Save all and load all over a mixed rig: every listed responder in list order, each with its own
// address; the window keeps the supported-parameter list of the responder it showed.
TEST_F(DeviceConfig, SaveAllAndLoadAll) {
    auto& pack = add(sim::makeDimmerPack());
    auto& head = add(sim::makeMovingHead());
    auto& fog = add(sim::makeUnknownMakerFixture());
    startAndSelect(kHead);
    click("Button2");
    const auto shown = f().params.SupportedPidList;
    setPosition(1);
    EXPECT_EQ(textOf(w("Button46")), "Alle Geräte speichern");
    const qsizetype mark = log().size();
    click("Button46");
    EXPECT_EQ(f().params.SupportedPidList, shown);
    QStringList saved;
    for (const QString& line : logSince(mark))
        if (line.startsWith("--- Writing")) saved << line;
    QStringList expected;
    for (const QString& uid : listed())
        expected << "--- Writing data to file " + uid + ".cfg completed";
    EXPECT_EQ(saved, expected);
    EXPECT_NE(file(kDimmer).find("STARTADR=1\r\nPERSONALITY=1\r\n"), std::string::npos);
    EXPECT_NE(file(kHead).find("STARTADR=201\r\nPERSONALITY=2\r\n"), std::string::npos);
    // Each file names its own responder's model, not the one the Config tab shows.
    EXPECT_EQ(fileValue(kDimmer, "DEVICETYPE"), "DP-6 Dimmer Pack 6 x 10 A");
    EXPECT_EQ(fileValue(kHead, "DEVICETYPE"), "MH-250 Spot");
    EXPECT_EQ(fileValue(kFog, "DEVICETYPE"), "FG-1 Fogger");
    EXPECT_EQ(fileValue(kFog, "MANUFACTURER"), "Misty Machines");
    EXPECT_EQ(textOf(w("Label80")), "DEVICE: " + listed().back());
    EXPECT_EQ(bar()->value(), 31);
    EXPECT_EQ(indicator("Animate2")->color(), kColorLime);

    // The last listed responder has no file: its load stops at the check and ends red.
    const QString last = listed().back();
    std::filesystem::remove(workFile((last + ".cfg").toStdString().c_str()));
    std::map<Uid, sim::Fixture*> rig = {{kDimmer, &pack}, {kHead, &head}, {kFog, &fog}};
    for (auto& [uid, fixture] : rig)
        fixture->startAddress = 400;
    const qsizetype loadMark = log().size();
    click("Button47");
    for (auto& [uid, fixture] : rig)
        EXPECT_EQ(fixture->startAddress,
                  uidText(uid) == last.toStdString() ? 400 : fixture->factory().startAddress)
            << uidText(uid);
    EXPECT_EQ(logSince(loadMark).back(), ">>> ERROR: File " + last + ".cfg  not found");
    EXPECT_EQ(indicator("Animate3")->color(), kColorRed);
    EXPECT_EQ(bar()->value(), 0); // the load does not move the bar
    EXPECT_EQ(f().params.SupportedPidList, shown);
}

// The captions by position and language; a position beyond the two leaves them.
TEST_F(DeviceConfig, Captions) {
    struct Case {
        std::uint16_t language;
        int position;
        const char *save, *load;
    };
    const Case cases[] = {
        {0, 0, "Dies Gerät speichern", "Gerät aus Datei laden"},
        {1, 0, "SAVE SELECTED DEVICE", "LOAD SELECTED DEVICE"},
        {0, 1, "Alle Geräte speichern", "Alle aus Datei laden"},
        {2, 1, "SAVE ALL DEVICES", "LOAD ALL DEVICES"},
        {1, 2, "SAVE ALL DEVICES", "LOAD ALL DEVICES"}, // unchanged
    };
    start();
    for (const Case& c : cases) {
        f().settings.ProgramLanguage = c.language;
        UpdateConfigButtonCaptions(f(), c.position);
        EXPECT_EQ(textOf(w("Button46")), QString::fromUtf8(c.save));
        EXPECT_EQ(textOf(w("Button47")), QString::fromUtf8(c.load));
    }
}

// The read-all of an extended maker's responder and a list click on the Special page put back the
// captions of the up-down's position after the window reset.
TEST_F(DeviceConfig, CaptionsAfterReadAllAndListClick) {
    add(sim::makeDimmerPack());
    add(sim::makeMovingHead());
    startAndSelect(kDimmer);
    setPosition(1);
    click("Button2");
    EXPECT_EQ(textOf(w("Button46")), "Alle Geräte speichern");
    EXPECT_EQ(textOf(w("Button47")), "Alle aus Datei laden");
    ShowTab(f(), Tab::Special);
    w<QPushButton>("Button46")->setText("save configuration");
    select(kHead);
    EXPECT_EQ(textOf(w("Button46")), "Alle Geräte speichern");
    EXPECT_EQ(textOf(w("Label80")), "DEVICE: 7FF130000003");
}

// With nothing selected the save takes the responder last read; the load does nothing; an empty
// list saves nothing at position 1.
TEST_F(DeviceConfig, NothingSelected) {
    add(sim::makeDimmerPack());
    startAndSelect(kDimmer);
    click("Button2");
    selectNone();
    click("Button46");
    EXPECT_NE(file(kDimmer).find("DEVICE_UID=7FF010000001\r\n"), std::string::npos);
    const std::size_t packets = packetMark();
    const qsizetype mark = log().size();
    click("Button47");
    EXPECT_EQ(packetMark(), packets);
    EXPECT_EQ(log().size(), mark);

    // The responder last read has left the list (a new discovery did not find it): nothing is
    // asked and no file is written from the window's old values.
    f().params.LastReadDevice = makeUid(0x7FF0, 0x0000BEEF);
    click("Button46");
    EXPECT_EQ(packetMark(), packets);
    EXPECT_EQ(log().back(),
              ">>> ERROR: device 7FF00000BEEF is not in the device list, 7FF00000BEEF.cfg not written");
    EXPECT_FALSE(std::filesystem::exists(workFile("7FF00000BEEF.cfg")));
    EXPECT_EQ(indicator("Animate2")->color(), kColorRed);
}

// A locked responder refuses every SET: the load goes on to the end, and ends as a failure.
// What reached the line: every SET of the file's keys, each refused, and the reads after them.
TEST_F(DeviceConfig, LockedResponderLoadGoesOn) {
    auto& r = add(sim::makeLockedDevice());
    startAndSelect(kLocked);
    readAndSave(kLocked);
    EXPECT_EQ(fileValue(kLocked, "STARTADR"), "33");
    EXPECT_EQ(fileValue(kLocked, "PERSONALITY"), "1");
    r.startAddress = 99;
    const std::size_t packets = packetMark();
    const qsizetype mark = log().size();
    click("Button47");
    const std::vector<std::pair<std::uint16_t, sim::Bytes>> expected = {
        {0x00F0, {0x00, 0x21}}, // start address 33, as saved
        {0x00E0, {0x01}},       // personality 1
        {0x1040, {0x00}},       // identify mode 0
    };
    EXPECT_EQ(setsSince(packets), expected);
    // Each was refused (write protect) and the load went on to its reads.
    EXPECT_EQ(logSince(mark).filter("NACK: WRITE PROTECT", Qt::CaseInsensitive).size(), 3)
        << logSince(mark).join('\n').toStdString();
    EXPECT_FALSE(requests(0x0060, kGetCommand, packets).empty()); // DEVICE_INFO after the group
    EXPECT_EQ(r.startAddress, 99);
    // Nothing was restored: the load ends red and says so, never green as "completed".
    EXPECT_EQ(indicator("Animate3")->color(), kColorRed);
    EXPECT_EQ(log().back(), ">>> ERROR: Importing data file  7FF240000004.cfg: 3 SET requests refused");
}

// The way a user reaches the buttons without a read first: read one responder, select another
// and save it, then load it. The file holds the selected responder's own values (its address,
// personality and model, not those the Config tab still shows of the first), and the load sends
// them to it.
TEST_F(DeviceConfig, SaveAndLoadAnotherResponderWithoutReadingIt) {
    auto& pack = add(sim::makeDimmerPack());
    add(sim::makeMovingHead());
    pack.startAddress = 17;
    startAndSelect(kHead);
    click("Button2");
    ASSERT_EQ(text("Edit3"), "201");
    select(kDimmer);
    click("Button46");
    EXPECT_EQ(fileValue(kDimmer, "DEVICE_UID"), "7FF010000001");
    EXPECT_EQ(fileValue(kDimmer, "DEVICETYPE"), "DP-6 Dimmer Pack 6 x 10 A");
    EXPECT_EQ(fileValue(kDimmer, "STARTADR"), "17");
    EXPECT_EQ(fileValue(kDimmer, "PERSONALITY"), "1");
    EXPECT_EQ(fileValue(kDimmer, "MINLEVEL"), "0");
    EXPECT_FALSE(fileValue(kDimmer, "PAN_INVERT")); // the head's, not the pack's

    pack.startAddress = 300;
    const std::size_t packets = packetMark();
    click("Button47");
    EXPECT_EQ(pack.startAddress, 17);
    const auto sets = setsSince(packets);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.front(), (std::pair<std::uint16_t, sim::Bytes>{0x00F0, {0x00, 0x11}}));
    // Every request of the load went to the selected responder.
    for (std::size_t i = packets; i < device->linePackets.size(); ++i) {
        const sim::Bytes& p = device->linePackets[i];
        if (p.size() < kRdmData || p[0] != kRdmStartCodeValue) continue;
        EXPECT_EQ(uidFromBytes(&p[3]), kDimmer);
    }
}

// A responder without a model description: its file leaves DEVICETYPE out and says so.
TEST_F(DeviceConfig, UnknownModelIsLeftOut) {
    addFixture(makeUid(0x7FF0, 0x00000077), [](sim::FixtureDesign& d) { d.modelDescription.reset(); });
    add(sim::makeMovingHead());
    startAndSelect(kHead);
    click("Button2");
    setPosition(1);
    const qsizetype mark = log().size();
    click("Button46");
    const Uid plain = makeUid(0x7FF0, 0x00000077);
    EXPECT_FALSE(fileValue(plain, "DEVICETYPE"));
    EXPECT_EQ(fileValue(kHead, "DEVICETYPE"), "MH-250 Spot");
    EXPECT_EQ(logSince(mark).filter("DEVICETYPE"),
              QStringList{"   DEVICETYPE left out: the responder gave no model description"});
}

// Files no real configuration comes near: junk lines are named a few at a time and counted in one
// line; a file far larger than any configuration is refused with a line and sends nothing.
TEST_F(DeviceConfig, JunkAndHugeFilesStayShortInTheLog) {
    add(sim::makeDimmerPack());
    startAndSelect(kDimmer);
    click("Button2");
    click("Button46");
    std::string junk = "STARTADR=12\r\n";
    for (int i = 0; i < 200000; ++i)
        junk += "j\r\n";
    writeFile(kDimmer, junk);
    qsizetype mark = log().size();
    click("Button47");
    QStringList lines = logSince(mark);
    EXPECT_EQ(lines.filter("no KEY=VALUE line").size(), 8);
    EXPECT_TRUE(lines.contains("   ... 199992 more problems in 7FF010000001.cfg not shown"))
        << lines.join('\n').toStdString();
    EXPECT_LT(lines.size(), 150); // the exchanges of the load and the lines above
    EXPECT_EQ(indicator("Animate3")->color(), kColorLime);

    writeFile(kDimmer, "STARTADR=12\r\n" + std::string(1024 * 1024, 'j'));
    mark = log().size();
    const std::size_t packets = packetMark();
    click("Button47");
    EXPECT_EQ(logSince(mark), QStringList{">>> ERROR: File 7FF010000001.cfg is larger than 1 MiB, far larger "
                                          "than such a file gets: it is not read"});
    EXPECT_EQ(packetMark(), packets);
    EXPECT_EQ(indicator("Animate3")->color(), kColorRed);

    // File text in the log has its control bytes escaped.
    writeFile(kDimmer, std::string("COL\0R=1\r\nSTARTADR=\x1B[2J\r\n", 24));
    mark = log().size();
    click("Button47");
    lines = logSince(mark);
    EXPECT_TRUE(lines.contains("   line 1: unknown key \"COL\\x00R\" ignored"))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("   STARTADR=\\x1B[2J is not a whole number from 1 to 512: not sent"))
        << lines.join('\n').toStdString();
}

} // namespace
} // namespace lumivex::test
