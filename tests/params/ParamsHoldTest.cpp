// Hold modes, hold level, power state and the display and pan/tilt options on a whole window and
// the virtual rig: every name, the two ids of each hold mode, the chooser that follows the mode
// read (a SET without touching it writes back what is shown), the hold level bar and its SET, the
// power chooser, the check boxes, values outside the tables and answers of the wrong length, and
// the reads' places in the read-all.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "params/DeviceInfo.h"
#include "params/Hold.h"
#include "sim/HoldRig.h"
#include "support/ParamsTestFixture.h"
#include "views/UpDown.h"

namespace lumivex::test {
namespace {

constexpr Uid kHoldDevice = makeUid(0x7FF3, 0x00000B01);
constexpr char kAText[] = "7FF300000B01";

// Ids as the protocol numbers them (written out here, not taken from the program).
constexpr std::uint16_t kDmxHold = 0x80F1, kDmxIn1Hold = 0x8081, kMasterHold = 0x80F2, kDmxIn2Hold = 0x8082;
constexpr std::uint16_t kHoldLevel = 0x80FA, kPower = 0x1010;
constexpr std::uint16_t kDisplay = 0x0500, kPan = 0x0600, kTilt = 0x0601, kSwap = 0x0602;

class ParamsHold : public ParamsFixture {
  protected:
    // A responder with the given hold parameters, power state and mounting options.
    sim::Fixture& addHoldFixture(const sim::HoldDesign& hold, bool power = true, bool mount = true,
                                 Uid uid = kHoldDevice) {
        sim::Fixture& r = addFixture(uid, [](sim::FixtureDesign&) {});
        sim::addHold(r, hold);
        if (power) sim::addPowerState(r);
        if (mount) sim::addMountOptions(r);
        return r;
    }
    static sim::HoldDesign bothDmxIds() {
        sim::HoldDesign d;
        d.dmxHoldMode = 0;
        d.dmxIn1HoldMode = 0;
        d.masterHoldMode = 0;
        d.dmxIn2HoldMode = 0;
        d.holdLevel = 255;
        return d;
    }
    static sim::HoldDesign firstIds() {
        sim::HoldDesign d;
        d.dmxHoldMode = 0;
        d.masterHoldMode = 0;
        d.holdLevel = 255;
        return d;
    }
    // Starts, selects `uid` and reads its supported parameters and DEVICE_INFO, as the read-all
    // does first.
    void startAndInfo(Uid uid = kHoldDevice) {
        startAndSelect(uid);
        GetSupportedParameters(f(), uid);
        GetDeviceInfo(f(), uid);
    }
    UpDown* chooser(const char* name) { return w<UpDown>(name); }
    QString label(const char* name) { return w<QLabel>(name)->text(); }
    QCheckBox* box(const char* name) { return w<QCheckBox>(name); }
    // The data bytes of every SET of `pid` since `mark`.
    std::vector<sim::Bytes> sets(std::uint16_t pid, std::size_t mark) {
        std::vector<sim::Bytes> out;
        for (const auto& p : requests(pid, kSetCommand, mark))
            out.push_back(dataOf(p));
        return out;
    }
};

// Each hold mode read: the name, where the chooser goes (its range stays 0..2), and the value
// kept; a mode beyond the table shows an empty field and a log line, and leaves the chooser.
TEST_F(ParamsHold, HoldModeReadShowsItsNameAndMovesTheChooserWithinItsRange) {
    struct Case {
        std::uint8_t mode;
        const char* shown;
        int chooserAt;
        bool unknownLine;
    };
    const Case cases[] = {
        {0, "0: All OFF", 0, false},
        {1, "1: All ON", 1, false},
        {2, "2: Hold Last Valid", 2, false},
        {3, "3: Emergency Scene", 2, false},
        // The chooser stays where the read before (mode 3) put it.
        {7, "", 2, true},
    };
    sim::Fixture& r = addHoldFixture(firstIds());
    startAndInfo();
    for (const char* edit : {"Edit18", "Edit55"})
        EXPECT_FALSE(w(edit)->isEnabled()) << edit;
    chooser("UpDown2")->setPosition(1);
    chooser("UpDown27")->setPosition(1);
    for (const Case& c : cases) {
        r.value(kDmxHold) = {c.mode};
        r.value(kMasterHold) = {c.mode};
        const qsizetype mark = log().size();
        GetDmxHoldMode(f(), kHoldDevice);
        GetMasterHoldMode(f(), kHoldDevice);
        EXPECT_EQ(text("Edit18"), c.shown) << int(c.mode);
        EXPECT_EQ(text("Edit55"), c.shown) << int(c.mode);
        EXPECT_EQ(chooser("UpDown2")->position(), c.chooserAt) << int(c.mode);
        EXPECT_EQ(chooser("UpDown27")->position(), c.chooserAt) << int(c.mode);
        EXPECT_EQ(chooser("UpDown2")->max(), 2);
        EXPECT_EQ(f().params.Hold.HoldModeChoice, c.mode);
        EXPECT_EQ(f().params.Hold.MasterHoldModeChoice, c.mode);
        EXPECT_EQ(label("Label37"), "DMX HOLD Mode");
        EXPECT_EQ(label("Label109"), "Master HOLD Mode");
        for (const char* name : {"Edit18", "UpDown2", "Button18", "Edit55", "UpDown27", "Button34"})
            EXPECT_TRUE(w(name)->isEnabled()) << name;
        const QStringList lines = logSince(mark);
        EXPECT_TRUE(lines.contains(QString("Getting DMX HOLD Mode of Device ") + kAText));
        EXPECT_TRUE(lines.contains(QString("Getting Master Hold Mode of Device ") + kAText));
        EXPECT_EQ(lines.contains(QString("   hold mode %1 is not a known mode").arg(c.mode)), c.unknownLine);
    }
    // A chooser step shows the name of its position and becomes the mode the SET writes.
    chooser("UpDown2")->click(UpDown::Down); // 2 -> 1
    EXPECT_EQ(text("Edit18"), "1: All ON");
    EXPECT_EQ(f().params.Hold.HoldModeChoice, 1);
    chooser("UpDown27")->click(UpDown::Down);
    EXPECT_EQ(text("Edit55"), "1: All ON");
    EXPECT_EQ(f().params.Hold.MasterHoldModeChoice, 1);
}

TEST_F(ParamsHold, NamesOfEveryHoldModeAndPowerState) {
    const std::pair<int, const char*> holdModes[] = {
        {0, "0: All OFF"}, {1, "1: All ON"}, {2, "2: Hold Last Valid"}, {3, "3: Emergency Scene"}, {4, ""},
        {-1, ""},          {255, ""},
    };
    for (const auto& [mode, name] : holdModes)
        EXPECT_EQ(HoldModeName(mode), name) << mode;
    const std::pair<int, const char*> powerStates[] = {
        {0, "0: OFF"},    {1, "1: Shutdown"}, {2, "2: Standby"},  {3, "255: ON"},
        {255, "255: ON"}, {4, "undefined"},   {254, "undefined"}, {-1, "undefined"},
    };
    for (const auto& [value, name] : powerStates)
        EXPECT_EQ(PowerStateName(value), name) << value;
}

// Without a hold-mode id the fields show " n/a"; with both ids of a hold mode each is read (the
// second answer wins, with its caption) and the SET writes both the same mode.
TEST_F(ParamsHold, BothIdsOfAHoldModeAreReadAndWritten) {
    sim::Fixture& both = addHoldFixture(bothDmxIds());
    const Uid none = kHoldDevice + 1;
    addFixture(none, [](sim::FixtureDesign&) {});
    startAndInfo(none);
    GetDmxHoldMode(f(), none);
    GetMasterHoldMode(f(), none);
    EXPECT_EQ(text("Edit18"), " n/a");
    EXPECT_EQ(text("Edit55"), " n/a");

    select(kHoldDevice);
    GetSupportedParameters(f(), kHoldDevice);
    both.value(kDmxHold) = {0};
    both.value(kDmxIn1Hold) = {2};
    both.value(kMasterHold) = {1};
    both.value(kDmxIn2Hold) = {3};
    std::size_t mark = packetMark();
    qsizetype logMark = log().size();
    GetDmxHoldMode(f(), kHoldDevice);
    GetMasterHoldMode(f(), kHoldDevice);
    for (std::uint16_t pid : {kDmxHold, kDmxIn1Hold, kMasterHold, kDmxIn2Hold})
        EXPECT_EQ(requests(pid, kGetCommand, mark).size(), 1u) << pid;
    EXPECT_EQ(text("Edit18"), "2: Hold Last Valid");
    EXPECT_EQ(label("Label37"), "DMXIN_1 Hold Mode");
    EXPECT_EQ(text("Edit55"), "3: Emergency Scene");
    EXPECT_EQ(label("Label109"), "DMXIN_2 Hold Mode");
    const QString uid = kAText;
    EXPECT_EQ(operationLines(logMark), QStringList({"Getting DMX HOLD Mode of Device " + uid,
                                                    "Getting DMXIN1 Hold Mode of Device " + uid,
                                                    "Getting Master Hold Mode of Device " + uid,
                                                    "Getting DMXIN_2 Hold Mode of Device " + uid}));

    chooser("UpDown2")->click(UpDown::Down); // 2 -> 1
    chooser("UpDown27")->setPosition(1);
    chooser("UpDown27")->click(UpDown::Up); // 1 -> 2
    mark = packetMark();
    logMark = log().size();
    click("Button18");
    click("Button34");
    for (std::uint16_t pid : {kDmxHold, kDmxIn1Hold})
        EXPECT_EQ(sets(pid, mark), std::vector<sim::Bytes>{{0x01}}) << pid;
    for (std::uint16_t pid : {kMasterHold, kDmxIn2Hold})
        EXPECT_EQ(sets(pid, mark), std::vector<sim::Bytes>{{0x02}}) << pid;
    EXPECT_EQ(
        operationLines(logMark),
        QStringList({"Setting HoldMode of Device " + uid, "Setting DMXIN1 HoldMode of Device " + uid,
                     "Getting DMX HOLD Mode of Device " + uid, "Getting DMXIN1 Hold Mode of Device " + uid,
                     "Setting HoldMode of Device " + uid, "Setting DMXIN2 HoldMode of Device " + uid,
                     "Getting Master Hold Mode of Device " + uid,
                     "Getting DMXIN_2 Hold Mode of Device " + uid}));
    // The read-back shows what the responder keeps.
    EXPECT_EQ(text("Edit18"), "1: All ON");
    EXPECT_EQ(text("Edit55"), "2: Hold Last Valid");
}

// A SET right after a read, without touching the chooser, writes back the mode shown: the
// responder keeps its mode (3 included, which the chooser cannot reach). A DEVICE_INFO read before
// or after the hold read (the address SET, the Special page's GET and the Relays SET read it) does
// not change the mode the field shows or the one the SET writes. A mode beyond the table is not
// written at all.
TEST_F(ParamsHold, HoldModeSetWithoutTouchingTheChooserKeepsTheModeRead) {
    sim::Fixture& r = addHoldFixture(firstIds());
    startAndInfo();
    for (std::uint8_t mode : {std::uint8_t(1), std::uint8_t(2), std::uint8_t(3), std::uint8_t(9)}) {
        r.value(kDmxHold) = {mode};
        r.value(kMasterHold) = {mode};
        GetDeviceInfo(f(), kHoldDevice);
        GetDmxHoldMode(f(), kHoldDevice);
        GetMasterHoldMode(f(), kHoldDevice);
        const QString shown = text("Edit18");
        GetDeviceInfo(f(), kHoldDevice);
        EXPECT_EQ(text("Edit18"), shown) << int(mode);
        EXPECT_EQ(f().params.Hold.HoldModeChoice, mode) << "the mode shown stays the one to write";
        const std::size_t mark = packetMark();
        click("Button18");
        click("Button34");
        EXPECT_EQ(r.value(kDmxHold), sim::Bytes{mode}) << int(mode);
        EXPECT_EQ(r.value(kMasterHold), sim::Bytes{mode}) << int(mode);
        const std::size_t expectedSets = mode <= 3 ? 1 : 0;
        ASSERT_EQ(sets(kDmxHold, mark).size(), expectedSets) << int(mode);
        ASSERT_EQ(sets(kMasterHold, mark).size(), expectedSets) << int(mode);
        if (expectedSets) {
            EXPECT_EQ(sets(kDmxHold, mark)[0], sim::Bytes{mode}) << int(mode);
        }
    }
    EXPECT_TRUE(log().contains("   value 9 out of range 0..3: nothing sent"));

    // The same through the window: the address SET (which reads DEVICE_INFO) after the hold read.
    r.value(kDmxHold) = {2};
    GetDmxHoldMode(f(), kHoldDevice);
    EXPECT_EQ(text("Edit18"), "2: Hold Last Valid");
    click("Button4");
    const std::size_t mark = packetMark();
    click("Button18");
    EXPECT_EQ(sets(kDmxHold, mark), std::vector<sim::Bytes>{{0x02}});
    EXPECT_EQ(r.value(kDmxHold), sim::Bytes{2});
}

// One chooser stands for the two ids of a hold mode: a SET without a change writes back what each
// id answered itself, a change by hand writes the chosen mode to both (read through the window's
// read-all, as a user gets there).
TEST_F(ParamsHold, EachHoldIdKeepsItsOwnModeUnlessTheUserChoseOne) {
    struct Case {
        const char* name;
        bool moveChoosers; // one step down on each chooser
        std::uint8_t dmxHold, dmxIn1, masterHold, dmxIn2;
    };
    const Case cases[] = {
        {"untouched", false, 1, 2, 0, 1},
        {"chosen", true, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        device.reset();
        sim::Fixture& r = addHoldFixture(bothDmxIds());
        r.value(kDmxHold) = {1};
        r.value(kDmxIn1Hold) = {2};
        r.value(kMasterHold) = {0};
        r.value(kDmxIn2Hold) = {1};
        startAndSelect(kHoldDevice);
        click("Button2");
        ASSERT_EQ(text("Edit18"), "2: Hold Last Valid"); // the second id's answer is shown
        ASSERT_EQ(text("Edit55"), "1: All ON");
        if (c.moveChoosers) {
            chooser("UpDown2")->click(UpDown::Down);
            chooser("UpDown27")->click(UpDown::Down);
        }
        const std::size_t mark = packetMark();
        click("Button18");
        click("Button34");
        EXPECT_EQ(sets(kDmxHold, mark), std::vector<sim::Bytes>{{c.dmxHold}});
        EXPECT_EQ(sets(kDmxIn1Hold, mark), std::vector<sim::Bytes>{{c.dmxIn1}});
        EXPECT_EQ(sets(kMasterHold, mark), std::vector<sim::Bytes>{{c.masterHold}});
        EXPECT_EQ(r.value(kDmxHold), sim::Bytes{c.dmxHold});
        EXPECT_EQ(r.value(kDmxIn1Hold), sim::Bytes{c.dmxIn1});
        EXPECT_EQ(r.value(kMasterHold), sim::Bytes{c.masterHold});
        EXPECT_EQ(sets(kDmxIn2Hold, mark), std::vector<sim::Bytes>{{c.dmxIn2}});
        EXPECT_EQ(r.value(kDmxIn2Hold), sim::Bytes{c.dmxIn2});
    }
}

// The pauses of the hold SETs in modelled time: 50 ms after each DMX hold mode SET, 100 ms after
// the master pair, before the read-back.
TEST_F(ParamsHold, HoldSetsPauseBeforeTheirReadBack) {
    addHoldFixture(bothDmxIds());
    startAndInfo();
    GetDmxHoldMode(f(), kHoldDevice);
    GetMasterHoldMode(f(), kHoldDevice);
    const std::size_t mark = packetMark();
    click("Button18");
    click("Button34");
    const auto at = [&](std::uint16_t pid, std::uint8_t cc) {
        const auto times = requestMicros(pid, cc, mark);
        EXPECT_EQ(times.size(), 1u) << pid;
        return times.empty() ? std::uint64_t(0) : times[0];
    };
    // An exchange over the widget takes a few milliseconds; the pause comes on top.
    const struct {
        std::uint64_t from, to;
        std::uint64_t pauseMs;
        const char* what;
    } gaps[] = {
        {at(kDmxHold, kSetCommand), at(kDmxIn1Hold, kSetCommand), 50, "80F1 SET to 8081 SET"},
        {at(kDmxIn1Hold, kSetCommand), at(kDmxHold, kGetCommand), 50, "8081 SET to the read-back"},
        {at(kMasterHold, kSetCommand), at(kDmxIn2Hold, kSetCommand), 0, "80F2 SET to 8082 SET"},
        {at(kDmxIn2Hold, kSetCommand), at(kMasterHold, kGetCommand), 100, "8082 SET to the read-back"},
    };
    for (const auto& g : gaps) {
        EXPECT_GE(g.to - g.from, g.pauseMs * 1000) << g.what;
        EXPECT_LT(g.to - g.from, (g.pauseMs + 10) * 1000) << g.what;
    }
}

// Level 40 puts the bar at 215 and shows "40"; the bar moved by hand to 200 keeps 55 and shows it
// with two blanks; the SET writes it. The SET button is offered after every read, also when the
// bar already stood at the level read.
TEST_F(ParamsHold, HoldLevelBarAndItsSet) {
    sim::HoldDesign design = firstIds();
    design.holdLevel = 40;
    sim::Fixture& r = addHoldFixture(design);
    startAndInfo();
    auto* bar = w<QScrollBar>("ScrollBar28");
    auto* set = w<QPushButton>("Button45");
    EXPECT_TRUE(set->isHidden());
    GetHoldLevel(f(), kHoldDevice);
    EXPECT_EQ(bar->value(), 215);
    EXPECT_EQ(label("Label120"), "40");
    EXPECT_EQ(f().params.Hold.HoldLevel, 40);
    for (QWidget* c : {static_cast<QWidget*>(bar), w("Label108"), w("Label120"), static_cast<QWidget*>(set)})
        EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_TRUE(set->isEnabled());
    EXPECT_TRUE(w("Label120")->isEnabled());

    bar->setValue(200);
    EXPECT_EQ(f().params.Hold.HoldLevel, 55);
    EXPECT_EQ(label("Label120"), "55  ");
    EXPECT_EQ(set->text(), "SET");
    const std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    click("Button45");
    EXPECT_EQ(sets(kHoldLevel, mark), std::vector<sim::Bytes>{{55}});
    EXPECT_EQ(r.value(kHoldLevel), sim::Bytes{55});
    EXPECT_EQ(operationLines(logMark), QStringList{QString("Setting DMX Hold Level of Device ") + kAText});

    // A second read of the same level after the SET button was hidden again.
    set->setVisible(false);
    GetHoldLevel(f(), kHoldDevice);
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(label("Label120"), "55");
    EXPECT_FALSE(set->isHidden());
}

// Each power state read: the name, the chooser (3 and 255 both at 3; an undefined state leaves
// it), and what the SET then sends without touching the chooser: the state shown, or nothing for
// an undefined one.
TEST_F(ParamsHold, PowerStateReadChooserAndSet) {
    struct Case {
        std::uint8_t state;
        const char* shown;
        int chooserAt;
        std::vector<sim::Bytes> sent;
    };
    const Case cases[] = {
        {0, "0: OFF", 0, {{0x00}}},
        {1, "1: Shutdown", 1, {{0x01}}},
        {2, "2: Standby", 2, {{0x02}}},
        {255, "255: ON", 3, {{0xFF}}},
        {3, "255: ON", 3, {{0xFF}}},
        {4, "undefined", 3, {}}, // the chooser stays where the read before put it
        {0x80, "undefined", 3, {}},
    };
    sim::Fixture& r = addHoldFixture(firstIds());
    startAndInfo();
    for (const Case& c : cases) {
        r.value(kPower) = {c.state};
        const qsizetype logMark = log().size();
        GetPowerState(f(), kHoldDevice);
        EXPECT_EQ(text("Edit72"), c.shown) << int(c.state);
        EXPECT_EQ(chooser("UpDown44")->position(), c.chooserAt) << int(c.state);
        EXPECT_EQ(f().params.Hold.PowerStateValue, c.state);
        EXPECT_EQ(label("Label89"), "Device Power State");
        for (const char* name : {"Edit72", "UpDown44", "Button32"})
            EXPECT_TRUE(w(name)->isEnabled() && !w(name)->isHidden()) << name;
        EXPECT_FALSE(w("Button33")->isHidden());
        EXPECT_EQ(operationLines(logMark),
                  QStringList{QString("Getting Power State Mode of Device ") + kAText});

        const std::size_t mark = packetMark();
        SetPowerState(f(), kHoldDevice);
        EXPECT_EQ(sets(kPower, mark), c.sent) << int(c.state);
    }
    EXPECT_TRUE(log().contains("   power state 4 is undefined"));
    EXPECT_TRUE(log().contains("   the power state shown is undefined: nothing sent"));
    // Nothing was sent for the undefined states: the responder keeps them.
    EXPECT_EQ(r.value(kPower), sim::Bytes{0x80});

    // Moving the chooser by hand: the name of its position, the SET enabled, and the SET sends it.
    w("Button33")->setEnabled(false);
    chooser("UpDown44")->click(UpDown::Down); // 3 -> 2
    chooser("UpDown44")->click(UpDown::Down); // 2 -> 1
    EXPECT_EQ(text("Edit72"), "1: Shutdown");
    EXPECT_TRUE(w("Button33")->isEnabled());
    std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    SetPowerState(f(), kHoldDevice);
    EXPECT_EQ(sets(kPower, mark), std::vector<sim::Bytes>{{0x01}});
    EXPECT_EQ(r.value(kPower), sim::Bytes{0x01});
    EXPECT_EQ(operationLines(logMark), QStringList{QString("Setting Power State of Device ") + kAText});
    chooser("UpDown44")->click(UpDown::Up);
    chooser("UpDown44")->click(UpDown::Up); // 3 stands for 255
    EXPECT_EQ(text("Edit72"), "255: ON");
    mark = packetMark();
    SetPowerState(f(), kHoldDevice);
    EXPECT_EQ(sets(kPower, mark), std::vector<sim::Bytes>{{0xFF}});
    EXPECT_EQ(r.value(kPower), sim::Bytes{0xFF});
}

// DISPLAY_INVERT 0 off, 1 invert, 2 auto; any other value leaves both boxes checked.
TEST_F(ParamsHold, DisplayInvertValuesCheckTheirBoxes) {
    struct Case {
        std::uint8_t value;
        bool invert, automatic;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {5, true, true}};
    sim::Fixture& r = addHoldFixture(firstIds());
    startAndInfo();
    for (const Case& c : cases) {
        r.value(kDisplay) = {c.value};
        const qsizetype logMark = log().size();
        GetDisplayInvert(f(), kHoldDevice);
        EXPECT_EQ(box("CheckBox26")->isChecked(), c.invert) << int(c.value);
        EXPECT_EQ(box("CheckBox27")->isChecked(), c.automatic) << int(c.value);
        EXPECT_EQ(box("CheckBox26")->text(), "Display Invert");
        EXPECT_EQ(box("CheckBox27")->text(), "Display AUTO");
        EXPECT_EQ(operationLines(logMark), QStringList{QString("Getting Display Mode of Device ") + kAText});
    }
    EXPECT_TRUE(log().contains("   display mode 5 is not 0, 1 or 2"));
    for (const char* name : {"CheckBox26", "CheckBox27"})
        EXPECT_TRUE(box(name)->isEnabled() && !box(name)->isHidden()) << name;
    // The reads do not offer the Special tab's SET; a change by hand does.
    EXPECT_FALSE(w("Button33")->isEnabled());
    box("CheckBox27")->click();
    EXPECT_TRUE(w("Button33")->isEnabled());
}

// Pan invert, tilt invert and pan/tilt swap: each box shows its byte, the setters write 0 or 1 to
// the responder, and each SET logs the pan text.
TEST_F(ParamsHold, PanTiltOptionsReadAndSet) {
    struct Option {
        std::uint16_t pid;
        const char* box;
        const char* caption;
        void (*get)(Form&, Uid);
        void (*set)(Form&, Uid, std::uint16_t);
    };
    const Option options[] = {
        {kPan, "CheckBox30", "PAN Invert", GetPanInvert, SetPanInvert},
        {kTilt, "CheckBox31", "TILT Invert", GetTiltInvert, SetTiltInvert},
        {kSwap, "CheckBox32", "PAN/TILT Swap", GetPanTiltSwap, SetPanTiltSwap},
    };
    sim::Fixture& r = addHoldFixture(firstIds());
    startAndInfo();
    for (const Option& o : options) {
        for (std::uint8_t value : {std::uint8_t(1), std::uint8_t(0)}) {
            r.value(o.pid) = {value};
            const qsizetype logMark = log().size();
            o.get(f(), kHoldDevice);
            EXPECT_EQ(box(o.box)->isChecked(), value == 1) << o.box;
            EXPECT_EQ(box(o.box)->text(), o.caption);
            EXPECT_TRUE(box(o.box)->isEnabled() && !box(o.box)->isHidden()) << o.box;
            EXPECT_EQ(operationLines(logMark), QStringList{QString("Getting PAN Mode of Device ") + kAText});
        }
        const qsizetype logMark = log().size();
        o.set(f(), kHoldDevice, 1);
        EXPECT_EQ(r.value(o.pid), sim::Bytes{1}) << o.box;
        EXPECT_EQ(operationLines(logMark), QStringList{QString("Setting PAN Invert of Device ") + kAText});
        w("Button33")->setEnabled(false);
        box(o.box)->click();
        EXPECT_TRUE(w("Button33")->isEnabled()) << o.box;
    }
    SetDisplayInvert(f(), kHoldDevice, 2);
    EXPECT_EQ(r.value(kDisplay), sim::Bytes{2});
}

// Values outside a parameter's table are logged and not sent.
TEST_F(ParamsHold, SettersSendNothingOutsideTheTables) {
    struct Case {
        void (*set)(Form&, Uid, std::uint16_t);
        std::uint16_t pid;
        std::uint16_t value;
        const char* line;
    };
    const Case cases[] = {
        {SetDmxHoldMode, kDmxHold, 4, "   value 4 out of range 0..3: nothing sent"},
        {SetDmxIn1HoldMode, kDmxIn1Hold, 0x0101, "   value 257 out of range 0..3: nothing sent"},
        {SetMasterHoldMode, kMasterHold, 255, "   value 255 out of range 0..3: nothing sent"},
        {SetDmxIn2HoldMode, kDmxIn2Hold, 4, "   value 4 out of range 0..3: nothing sent"},
        {SetHoldLevel, kHoldLevel, 256, "   value 256 out of range 0..255: nothing sent"},
        {SetDisplayInvert, kDisplay, 3, "   value 3 out of range 0..2: nothing sent"},
        {SetPanInvert, kPan, 2, "   value 2 out of range 0..1: nothing sent"},
        {SetTiltInvert, kTilt, 2, "   value 2 out of range 0..1: nothing sent"},
        {SetPanTiltSwap, kSwap, 0x0100, "   value 256 out of range 0..1: nothing sent"},
    };
    addHoldFixture(bothDmxIds());
    startAndInfo();
    for (const Case& c : cases) {
        const std::size_t mark = packetMark();
        const qsizetype logMark = log().size();
        c.set(f(), kHoldDevice, c.value);
        EXPECT_EQ(parameterRequestsSince(mark), 0u) << c.line;
        EXPECT_TRUE(logSince(logMark).contains(c.line)) << c.line;
    }
}

// Answers of the wrong length: none is too short (logged, the fields keep their texts), a longer
// one is logged and its first byte shown.
TEST_F(ParamsHold, AnswersOfTheWrongLength) {
    sim::Fixture& r = addHoldFixture(firstIds());
    startAndInfo();
    for (std::uint16_t pid : {kDmxHold, kHoldLevel, kPower, kDisplay, kPan})
        r.value(pid) = {};
    qsizetype mark = log().size();
    GetDmxHoldMode(f(), kHoldDevice);
    GetHoldLevel(f(), kHoldDevice);
    GetPowerState(f(), kHoldDevice);
    GetDisplayInvert(f(), kHoldDevice);
    GetPanInvert(f(), kHoldDevice);
    EXPECT_EQ(logSince(mark).count("   response too short: 0 of 1 bytes"), 5);
    EXPECT_EQ(text("Edit18"), " n/a");
    EXPECT_FALSE(w("ScrollBar28")->isEnabled());
    EXPECT_EQ(f().params.Hold.HoldLevel, 255);
    EXPECT_EQ(f().params.Hold.PowerStateValue, 255);
    EXPECT_FALSE(box("CheckBox26")->isEnabled());
    EXPECT_FALSE(box("CheckBox30")->isEnabled());

    r.value(kDmxHold) = {0x01, 0x02};
    r.value(kPower) = {0x02, 0xFF, 0xFF};
    mark = log().size();
    GetDmxHoldMode(f(), kHoldDevice);
    GetPowerState(f(), kHoldDevice);
    EXPECT_EQ(text("Edit18"), "1: All ON");
    EXPECT_EQ(text("Edit72"), "2: Standby");
    EXPECT_TRUE(logSince(mark).contains("   response too long: 2 bytes, 1 expected"));
    EXPECT_TRUE(logSince(mark).contains("   response too long: 3 bytes, 1 expected"));
}

// The read-all reads the power state after COMMS_STATUS for every responder; the hold reads and the
// display and pan/tilt reads only for the extended makers' responders, in their places.
TEST_F(ParamsHold, ReadAllReadsThemInTheirPlaces) {
    const Uid other = makeUid(0x7FFE, 0x00000B02); // not an extended maker
    addHoldFixture(bothDmxIds());
    addHoldFixture(bothDmxIds(), true, true, other);
    const std::vector<std::uint16_t> ours = {0x0015,      kPower,      kDmxHold,   kDmxIn1Hold,
                                             kMasterHold, kDmxIn2Hold, kHoldLevel, kDisplay,
                                             kPan,        kTilt,       kSwap};
    const auto readAll = [&](Uid uid) {
        select(uid);
        const std::size_t mark = packetMark();
        click("Button2");
        std::vector<std::uint16_t> pids;
        for (std::size_t i = mark; i < device->linePackets.size(); ++i) {
            const sim::Bytes& p = device->linePackets[i];
            if (p.size() < kRdmData || p[kRdmStartCode] != kRdmStartCodeValue) continue;
            const std::uint16_t pid = std::uint16_t((p[kRdmPid] << 8) | p[kRdmPid + 1]);
            if (std::find(ours.begin(), ours.end(), pid) != ours.end()) pids.push_back(pid);
        }
        return pids;
    };
    startAndSelect(other);
    EXPECT_EQ(readAll(other), (std::vector<std::uint16_t>{0x0015, kPower}));
    EXPECT_EQ(readAll(kHoldDevice), ours);
    EXPECT_EQ(label("Label37"), "DMXIN_1 Hold Mode");
    EXPECT_EQ(text("Edit72"), "255: ON");
    EXPECT_EQ(w<QProgressBar>("ProgressBar2")->value(), w<QProgressBar>("ProgressBar2")->maximum());
}

} // namespace
} // namespace lumivex::test
