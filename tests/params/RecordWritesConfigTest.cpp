// The SETs of the Config page, the hold row, the Dimmer page and the Lock page take only the
// selected responder's values: read one responder, select another in each way a user can, press
// a SET without reading it, and nothing of the first reaches it; read it and press again, and its
// own values (or what the user typed for it) go out. Also the hold SET after other reads of
// DEVICE_INFO, the Dimmer page's limits and boxes and the counters when the selection changes.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "params/DeviceInfo.h"
#include "params/Lock.h"
#include "sim/HoldRig.h"
#include "sim/LockRig.h"
#include "support/ParamsTestFixture.h"
#include "support/UserEntry.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

// The discovery lists A first and B last.
constexpr Uid kConfigPageA = makeUid(0x7FF0, 0x00000C02);
constexpr Uid kConfigPageB = makeUid(0x7FF0, 0x00000C01);
constexpr char kConfigPageBText[] = "7FF000000C01";

// Parameter ids as the protocol numbers them.
constexpr std::uint16_t kCfgLabelPid = 0x0082, kCfgAddressPid = 0x00F0, kCfgPersonalityPid = 0x00E0;
constexpr std::uint16_t kCfgMinLevelPid = 0x0341, kCfgMaxLevelPid = 0x0342, kCfgCurvePid = 0x0343;
constexpr std::uint16_t kCfgResponsePid = 0x0345, kCfgFrequencyPid = 0x0347, kCfgModePid = 0x8341;
constexpr std::uint16_t kCfgDmxHoldPid = 0x80F1, kCfgMasterHoldPid = 0x80F2, kCfgHoldLevelPid = 0x80FA;
constexpr std::uint16_t kCfgLockStatePid = 0x0641, kCfgLockPinPid = 0x0640, kCfgAccessPid = 0xFF08;

// The two responders differ in every value the pages write.
struct ConfigPageValues {
    std::uint16_t address;
    std::uint8_t personality;
    const char* label;
    std::uint8_t identifyMode;
    std::uint8_t curve, responseTime, frequency;
    std::uint16_t minLevel, maxLevel;
    std::uint8_t onBelowMinimum, minMaxMode;
    std::uint8_t dmxHold, masterHold, holdLevel;
    std::uint16_t pin;
    std::uint8_t access;
};
// The output below the minimum level is on exactly when the min/max mode holds the minimum level
// at zero (bit 0 clear), as the pack keeps them.
constexpr ConfigPageValues kConfigValuesA{100,    3, "Alpha", 255, 3, 2,   1,    0x2000,
                                          0xE000, 0, 1,       2,   2, 200, 1111, 200};
constexpr ConfigPageValues kConfigValuesB{200,    1, "Bravo", 0, 1, 1,  2,    0x1000,
                                          0xF000, 1, 128,     1, 1, 40, 2222, 60};

// One button of the pages that sends values, the SETs it makes and what B must receive once
// read (the user's typed entry for the PINs).
struct ConfigWriteRow {
    const char* button;
    Tab tab;
    std::vector<std::uint16_t> pids;
    // B's own values as each SET carries them.
    std::vector<sim::Bytes> ownData;
    // What the user types for B before the second press (PINs), or nothing.
    std::function<void()> enter;
};

class RecordWritesConfig : public ParamsFixture {
  protected:
    sim::Fixture& addRecordFixture(Uid uid, const ConfigPageValues& v) {
        sim::FixtureDesign design = sim::dimmerPackDesign();
        design.personalities = {{6, "Six"}, {12, "Twelve"}, {1, "One"}};
        design.personality = v.personality;
        design.startAddress = v.address;
        design.deviceLabel = v.label;
        design.lock = true;
        design.lockPin = v.pin;
        design.lockStates = {"Locked", "Full"};
        design.dimmer->responseTimes = {"Fast", "Slow"};
        design.dimmer->frequencies = {{1000, "Standard"}, {2000, "High"}};
        auto fixture = std::make_unique<sim::Fixture>(uid, std::move(design));
        sim::Fixture& r = add(std::move(fixture));
        r.identifyModeValue = v.identifyMode;
        r.curve = v.curve;
        r.responseTime = v.responseTime;
        r.frequency = v.frequency;
        r.minLevelIncreasing = r.minLevelDecreasing = v.minLevel;
        r.maxLevel = v.maxLevel;
        r.onBelowMinimum = v.onBelowMinimum;
        r.minMaxMode = v.minMaxMode;
        sim::HoldDesign hold;
        hold.dmxHoldMode = v.dmxHold;
        hold.masterHoldMode = v.masterHold;
        hold.holdLevel = v.holdLevel;
        sim::addHold(r, hold);
        timers.push_back(sim::addConfigAccess(r, clock, v.access));
        return r;
    }

    // Both responders listed, A read with the GET below the list.
    void startWithARead() {
        a = &addRecordFixture(kConfigPageA, kConfigValuesA);
        b = &addRecordFixture(kConfigPageB, kConfigValuesB);
        start();
        click("Button1");
        ASSERT_EQ(listed(), (QStringList{"7FF000000C02", kConfigPageBText}));
        select(kConfigPageA);
        press("Button2");
        ASSERT_EQ(text("Edit3"), "100");
    }

    void selectB(SelectionWay way) {
        // Switched off and on, both responders lost their mute before an additional discovery.
        selectBy(way, kConfigPageB, {a, b});
        ASSERT_EQ(w<QListWidget>("ListBox1")->currentRow(), 1);
    }

    // What a responder holds of everything the pages write.
    std::vector<long> held(sim::Fixture& r, std::size_t timer) {
        return {long(r.startAddress),
                long(r.personality),
                long(std::hash<std::string>{}(r.label)),
                long(r.identifyModeValue),
                long(r.curve),
                long(r.responseTime),
                long(r.frequency),
                long(r.minLevelIncreasing),
                long(r.maxLevel),
                long(r.onBelowMinimum),
                long(r.minMaxMode),
                long(r.value(kCfgDmxHoldPid).at(0)),
                long(r.value(kCfgMasterHoldPid).at(0)),
                long(r.value(kCfgHoldLevelPid).at(0)),
                long(r.lockState),
                long(r.lockPin),
                long(timers.at(timer)->value())};
    }

    // SETs of `pid` that went to B since `mark`.
    std::vector<sim::Bytes> setsToB(std::uint16_t pid, std::size_t mark) {
        std::vector<sim::Bytes> out;
        for (const auto& p : requests(pid, kSetCommand, mark))
            if (uidFromBytes(&p[kRdmDestination]) == kConfigPageB) out.push_back(dataOf(p));
        return out;
    }

    // A press on a page: as the user makes it when the button can be reached; otherwise the
    // button is enabled first, as a read of another parameter of the responder could have left
    // it, so that its handler still runs.
    void pressOnPage(const char* button, Tab tab) {
        ShowTab(f(), tab);
        if (!reachable(button)) {
            w(button)->setVisible(true);
            w(button)->setEnabled(true);
        }
        click(button);
    }

    // Every button of the pages that sends values, with B's own values.
    std::vector<ConfigWriteRow> writeRows() {
        const auto typePins = [this](const std::vector<const char*>& edits) {
            return [this, edits] {
                for (const char* edit : edits)
                    typeInto(w<QLineEdit>(edit), "2222");
            };
        };
        return {
            {"Button3", Tab::Config, {kCfgLabelPid}, {{'B', 'r', 'a', 'v', 'o'}}, {}},
            {"Button4", Tab::Config, {kCfgAddressPid}, {{0x00, 0xC8}}, {}},
            {"Button5", Tab::Config, {kCfgPersonalityPid}, {{0x01}}, {}},
            {"Button18", Tab::Config, {kCfgDmxHoldPid}, {{0x01}}, {}},
            {"Button34", Tab::Config, {kCfgMasterHoldPid}, {{0x01}}, {}},
            {"Button45", Tab::Config, {kCfgHoldLevelPid}, {{40}}, {}},
            {"Button19", Tab::Dimmer, {kCfgResponsePid}, {{0x01}}, {}},
            {"Button20", Tab::Dimmer, {kCfgCurvePid}, {{0x01}}, {}},
            {"Button21", Tab::Dimmer, {kCfgFrequencyPid}, {{0x02}}, {}},
            {"Button22", Tab::Dimmer, {kCfgModePid}, {{0x80}}, {}},
            {"Button23",
             Tab::Dimmer,
             {kCfgMinLevelPid, kCfgMaxLevelPid, kCfgModePid},
             {{0x10, 0x00, 0x10, 0x00, 0x01}, {0xF0, 0x00}, {0x80}},
             {}},
            // PIN 2222 = 0x08AE; the lock state B reported (0).
            {"Button25", Tab::Lock, {kCfgLockStatePid}, {{0x08, 0xAE, 0x00}}, typePins({"Edit30"})},
            {"Button26",
             Tab::Lock,
             {kCfgLockPinPid},
             {{0x08, 0xAE, 0x08, 0xAE}},
             typePins({"Edit32", "Edit33"})},
            {"Button28", Tab::Lock, {kCfgAccessPid}, {{60}}, {}},
        };
    }

    sim::Fixture* a = nullptr;
    sim::Fixture* b = nullptr;
    std::vector<std::shared_ptr<sim::ConfigAccessTimer>> timers;
};

TEST_F(RecordWritesConfig, NothingReadFromOneResponderIsWrittenToAnother) {
    const std::vector<ConfigWriteRow> rows = writeRows();
    for (const SelectionWay way : kSelectionWays) {
        for (const ConfigWriteRow& row : rows) {
            SCOPED_TRACE(std::string(row.button) + " after a selection on the " + selectionWayName(way));
            window.reset();
            device.reset();
            timers.clear();
            startWithARead();
            const std::vector<long> before = held(*b, 1);
            selectB(way);

            std::size_t mark = packetMark();
            const qsizetype logMark = log().size();
            pressOnPage(row.button, row.tab);
            for (std::uint16_t pid : row.pids)
                EXPECT_TRUE(setsToB(pid, mark).empty()) << "SET " << pid;
            EXPECT_EQ(held(*b, 1), before);
            // Nothing of A went anywhere else either.
            for (std::uint16_t pid : row.pids)
                EXPECT_TRUE(requests(pid, kSetCommand, mark).empty()) << "SET " << pid;
            // A SET that had a value to send but was stopped says so (the lock SETs of a
            // responder whose lock was never read skip themselves unlisted).
            const QStringList said = logSince(logMark).filter("was not read nor entered: nothing sent.");
            for (const QString& line : said)
                EXPECT_TRUE(line.contains(kConfigPageBText)) << line.toStdString();

            // Read B, then press again: B's own values, or what the user typed for it.
            ShowTab(f(), Tab::Config);
            press("Button2");
            if (row.enter) row.enter();
            mark = packetMark();
            ShowTab(f(), row.tab);
            press(row.button);
            for (std::size_t i = 0; i < row.pids.size(); ++i) {
                const auto sets = setsToB(row.pids[i], mark);
                ASSERT_EQ(sets.size(), 1u) << "SET " << row.pids[i];
                EXPECT_EQ(sets[0], row.ownData[i]) << "SET " << row.pids[i];
            }
            EXPECT_EQ(held(*b, 1), before);
        }
    }
}

// With nothing selected the address and personality SETs go to every responder: what the page
// still shows of the responder read before goes nowhere; what the user enters goes to all.
TEST_F(RecordWritesConfig, BroadcastSetsSendOnlyTheUsersEntry) {
    startWithARead();
    const std::vector<long> beforeA = held(*a, 0);
    const std::vector<long> beforeB = held(*b, 1);
    selectNone();
    std::size_t mark = packetMark();
    qsizetype logMark = log().size();
    for (const char* button : {"Button4", "Button5"})
        pressOnPage(button, Tab::Config);
    EXPECT_TRUE(requests(kCfgAddressPid, kSetCommand, mark).empty());
    EXPECT_TRUE(requests(kCfgPersonalityPid, kSetCommand, mark).empty());
    EXPECT_EQ(held(*a, 0), beforeA);
    EXPECT_EQ(held(*b, 1), beforeB);
    EXPECT_TRUE(
        logSince(logMark).contains("   DMX address of FFFFFFFFFFFF was not read nor entered: nothing sent."));
    EXPECT_TRUE(logSince(logMark).contains(
        "   DMX personality of FFFFFFFFFFFF was not read nor entered: nothing sent."));

    typeInto(w<QLineEdit>("Edit3"), "42");
    auto* chooser = w<UpDown>("UpDown1");
    chooser->setMax(3);
    chooser->setPosition(1);
    chooser->click(UpDown::Up);
    mark = packetMark();
    for (const char* button : {"Button4", "Button5"})
        pressOnPage(button, Tab::Config);
    EXPECT_EQ(a->startAddress, 42);
    EXPECT_EQ(b->startAddress, 42);
    EXPECT_EQ(a->personality, 2);
    EXPECT_EQ(b->personality, 2);
    const auto address = requests(kCfgAddressPid, kSetCommand, mark);
    ASSERT_EQ(address.size(), 1u);
    EXPECT_EQ(uidFromBytes(&address[0][kRdmDestination]), kBroadcastUid);
}

// A chooser or box the user changes counts as entered for the responder shown: its SET goes out
// although the parameter was never read, and only that SET (the Dimmer page's other values of
// Button23 stay unsent).
TEST_F(RecordWritesConfig, AnEntryForTheResponderShownIsSentAlone) {
    startWithARead();
    selectB(SelectionWay::DeviceList);
    // B's parameter list and DEVICE_INFO only, as a warm reset reads them.
    ShowTab(f(), Tab::Config);
    w<QPushButton>("Button16")->setEnabled(true);
    click("Button16");
    std::size_t mark = packetMark();
    // The user ticks "Level Scaling" and presses the Dimmer page's SET.
    ShowTab(f(), Tab::Dimmer);
    w<QCheckBox>("CheckBox4")->click();
    pressOnPage("Button23", Tab::Dimmer);
    EXPECT_TRUE(setsToB(kCfgMinLevelPid, mark).empty());
    EXPECT_TRUE(setsToB(kCfgMaxLevelPid, mark).empty());
    const auto mode = setsToB(kCfgModePid, mark);
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(mode[0], sim::Bytes{0x80});
    EXPECT_EQ(b->minLevelIncreasing, kConfigValuesB.minLevel);
    EXPECT_EQ(b->maxLevel, kConfigValuesB.maxLevel);
    EXPECT_EQ(b->minMaxMode, 0x80);
}

// The hold mode read stays the one its SET writes whatever reads DEVICE_INFO in between (the
// address and personality SETs, the Special page's GET) or draws the record again: the SET pressed
// next, without touching the chooser, sends the mode Edit18 shows.
TEST_F(RecordWritesConfig, HoldSetSendsTheModeShownAfterOtherReads) {
    const struct {
        const char* what;
        std::function<void()> between;
    } cases[] = {
        {"address SET", [this] { pressOnPage("Button4", Tab::Config); }},
        {"personality SET", [this] { pressOnPage("Button5", Tab::Config); }},
        {"Special page GET", [this] { pressOnPage("Button32", Tab::Special); }},
        {"selection away and back",
         [this] {
             select(kConfigPageB);
             select(kConfigPageA);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        device.reset();
        timers.clear();
        startWithARead();
        ASSERT_EQ(text("Edit18"), "2: Hold Last Valid");
        c.between();
        ShowTab(f(), Tab::Config);
        EXPECT_EQ(text("Edit18"), "2: Hold Last Valid");
        const std::size_t mark = packetMark();
        press("Button18");
        const auto sets = requests(kCfgDmxHoldPid, kSetCommand, mark);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(dataOf(sets[0]), sim::Bytes{0x02});
        EXPECT_EQ(a->value(kCfgDmxHoldPid), sim::Bytes{0x02});
    }
}

// The Dimmer page follows the selection: the limits beside the faders, the faders' range and the
// four mode boxes show the selected responder's values, or the page's empty look when it was not
// read or has no dimmer parameters.
TEST_F(RecordWritesConfig, DimmerLimitsAndBoxesFollowTheSelection) {
    const Uid plain = makeUid(0x7FF0, 0x00000C03);
    auto& pack = add(std::make_unique<sim::Fixture>(kConfigPageA, sim::dimmerPack16Design()));
    pack.minMaxMode = 129;
    addFixture(plain, [](sim::FixtureDesign&) {});
    start();
    click("Button1");
    select(kConfigPageA);
    press("Button2");
    ShowTab(f(), Tab::Dimmer);
    const auto shown = [this] {
        QStringList out;
        for (const char* name : {"Label53", "Label54", "Label55", "Label56"})
            out << w<QLabel>(name)->text();
        for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"})
            out << (w<QCheckBox>(name)->isChecked() ? "on" : "off");
        auto* minFader = w<QScrollBar>("FaderMinLevel");
        auto* maxFader = w<QScrollBar>("FaderMaxLevel");
        out << QString("%1-%2 %3-%4")
                   .arg(minFader->minimum())
                   .arg(minFader->maximum())
                   .arg(maxFader->minimum())
                   .arg(maxFader->maximum());
        return out;
    };
    // The 16-bit pack: limits 0..32767 and 4097..65535, mode 129 (scaling, off at zero).
    const QStringList packShown{
        "0", "32767", "4097", "65535", "off", "on", "off", "on", "0-32767 4097-65535"};
    const QStringList emptyLook{"0", "255", "0", "255", "off", "off", "off", "off", "0-255 0-255"};
    EXPECT_EQ(shown(), packShown);
    // A responder without dimmer parameters, not read, then read.
    select(plain);
    EXPECT_EQ(shown(), emptyLook);
    press("Button2");
    EXPECT_EQ(shown(), emptyLook);
    select(kConfigPageA);
    EXPECT_EQ(shown(), packShown);
    select(plain);
    EXPECT_EQ(shown(), emptyLook);
}

// The counters and the lock state on the Config page belong to the responder read: one without
// them shows the fields' start-up look, not the previous responder's counts and lock state.
TEST_F(RecordWritesConfig, CountersAndLockStateOfAResponderWithoutThem) {
    const Uid plain = makeUid(0x7FF0, 0x00000C03);
    add(std::make_unique<sim::Fixture>(kConfigPageA, [] {
        sim::FixtureDesign d = sim::dimmerPackDesign();
        d.lampHours = 321;
        d.lock = true;
        return d;
    }()));
    addFixture(plain, [](sim::FixtureDesign& d) { d.commsStatus = false; });
    start();
    click("Button1");
    select(kConfigPageA);
    press("Button2");
    EXPECT_EQ(text("Edit21"), "  1234");
    EXPECT_EQ(text("Edit22"), "  321");
    EXPECT_EQ(text("Edit19"), "  87");
    EXPECT_EQ(text("Edit23"), "0: NO LOCK SET");
    select(plain);
    press("Button2");
    for (const char* edit : {"Edit19", "Edit21", "Edit22", "Edit23"})
        EXPECT_EQ(text(edit), " ") << edit;
    EXPECT_EQ(text("Edit29"), "");
}

// The Lock page's GETs and the reads a SET makes afterwards are part of the responder's record:
// selecting another responder and coming back shows them again, as they were read.
TEST_F(RecordWritesConfig, PageReadsAreDrawnAgainWhenTheResponderIsSelectedAgain) {
    a = &addRecordFixture(kConfigPageA, kConfigValuesA);
    b = &addRecordFixture(kConfigPageB, kConfigValuesB);
    startWithARead();
    // After the read of A: its lock state by the Lock page's GET (which shows the default PIN),
    // its config access set to what the user moved the bar to and read back, its address set to
    // what the user typed and read back.
    ShowTab(f(), Tab::Lock);
    press("Button24");
    auto* bar = w<QSlider>("TrackBar1");
    bar->setValue(99);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    press("Button28");
    ASSERT_EQ(timers.at(0)->value(), 100);
    typeInto(w<QLineEdit>("Edit3"), "150");
    pressOnPage("Button4", Tab::Config);
    ASSERT_EQ(a->startAddress, 150);
    const QStringList shownA{"150", "0: NO LOCK SET", DefaultLockPin(f()), "100 Minutes unlocked"};
    const auto shown = [this] {
        return QStringList{text("Edit3"), text("Edit29"), text("Edit30"), text("Edit34")};
    };
    ASSERT_EQ(shown(), shownA) << shown().join("|").toStdString();

    // B read as a whole, and a PIN typed for it.
    select(kConfigPageB);
    press("Button2");
    ShowTab(f(), Tab::Lock);
    typeInto(w<QLineEdit>("Edit30"), "2222");
    EXPECT_EQ(text("Edit3"), "200");
    EXPECT_EQ(text("Edit34"), "60 Minutes unlocked");

    select(kConfigPageA);
    EXPECT_EQ(shown(), shownA) << shown().join("|").toStdString();
    // Drawn, nothing went on the line and nothing was logged.
    const std::size_t mark = packetMark();
    const qsizetype logMark = log().size();
    select(kConfigPageB);
    select(kConfigPageA);
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    EXPECT_EQ(log().size(), logMark);
    EXPECT_EQ(shown(), shownA) << shown().join("|").toStdString();
}

// Identify flips the selected responder's own state: a responder identifying that was read before
// does not make the first press for another send "off" to it.
TEST_F(RecordWritesConfig, IdentifyTogglesTheSelectedResponderItself) {
    constexpr std::uint16_t kCfgIdentifyPid = 0x1000;
    startWithARead();
    // A identifies (its read said so only now: the read-all is drawn again with A's answer).
    a->identify = true;
    press("Button2");
    selectB(SelectionWay::DeviceList);
    std::size_t mark = packetMark();
    press("Button10");
    press("Button10");
    EXPECT_EQ(setsToB(kCfgIdentifyPid, mark), (std::vector<sim::Bytes>{{0x01}, {0x00}}));
    EXPECT_FALSE(b->identify);
    EXPECT_TRUE(a->identify);

    // Back to A: its answer says it identifies, so the press stops it.
    select(kConfigPageA);
    mark = packetMark();
    press("Button10");
    const auto toA = requests(kCfgIdentifyPid, kSetCommand, mark);
    ASSERT_EQ(toA.size(), 1u);
    EXPECT_EQ(dataOf(toA[0]), sim::Bytes{0x00});
    EXPECT_FALSE(a->identify);

    // B read while it identifies: the press stops it.
    select(kConfigPageB);
    b->identify = true;
    press("Button2");
    mark = packetMark();
    press("Button10");
    EXPECT_EQ(setsToB(kCfgIdentifyPid, mark), std::vector<sim::Bytes>{{0x00}});
    EXPECT_FALSE(b->identify);
}

// B's parameter list and DEVICE_INFO read (a warm reset reads them), nothing else: the SETs whose
// values were not read still send nothing of A's, although B lists their parameters.
TEST_F(RecordWritesConfig, NothingOfAnotherResponderAfterAReadOfTheParameterListOnly) {
    for (const ConfigWriteRow& row : writeRows()) {
        // The address and personality are B's own now (DEVICE_INFO was read).
        if (row.pids.front() == kCfgAddressPid || row.pids.front() == kCfgPersonalityPid) continue;
        SCOPED_TRACE(row.button);
        window.reset();
        device.reset();
        timers.clear();
        startWithARead();
        selectB(SelectionWay::DeviceList);
        pressOnPage("Button16", Tab::Config);
        const std::vector<long> before = held(*b, 1);
        const std::size_t mark = packetMark();
        pressOnPage(row.button, row.tab);
        for (std::uint16_t pid : row.pids)
            EXPECT_TRUE(setsToB(pid, mark).empty()) << "SET " << pid;
        EXPECT_EQ(held(*b, 1), before);
    }
}

} // namespace
} // namespace lumivex::test
