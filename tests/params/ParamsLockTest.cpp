// The Lock tab on a whole window and the virtual rig: lock state with descriptions, SET with the
// right and a wrong PIN, PIN change, bad PIN texts, the configuration access timer, the default
// PIN setting, and no PIN in the message log or a saved log file.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "params/DeviceInfo.h"
#include "params/Lock.h"
#include "sim/LockRig.h"
#include "support/ParamsTestFixture.h"
#include "support/UserEntry.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kLockDevice = makeUid(0x7FF2, 0x00000A05);

class ParamsLock : public ParamsFixture {
  protected:
    // A lockable fixture with the PIN 4711 (0x1267).
    sim::Fixture& addLockable(std::uint8_t state, std::vector<std::string> states, Uid uid = kLockDevice) {
        return addFixture(uid, [&](sim::FixtureDesign& d) {
            d.lock = true;
            d.lockState = state;
            d.lockPin = 4711;
            d.lockStates = std::move(states);
        });
    }
    // Selects `uid` and reads its supported parameters, as the read-all does first.
    void selectAndList(Uid uid) {
        select(uid);
        GetSupportedParameters(f(), uid);
    }
    void startAndList(Uid uid) {
        startAndSelect(uid);
        GetSupportedParameters(f(), uid);
    }
    UpDown* chooser() { return w<UpDown>("UpDown7"); }
    QString label(const char* name) { return w<QLabel>(name)->text(); }
    // Typed as the user types it.
    void setText(const char* edit, const QString& text) { typeInto(w<QLineEdit>(edit), text); }
};

TEST_F(ParamsLock, LockReadShowsDescriptionsChooserRangeAndTheLockedMessage) {
    struct Case {
        const char* name;
        std::uint8_t state;
        std::vector<std::string> states;
        int chooserMax;
        std::size_t descriptionReads;
        const char* shown;
        bool lockedMessage;
    };
    std::vector<std::string> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back("State " + std::to_string(i));
    const Case cases[] = {
        // The second description is longer than 15 characters: only its first 15 are kept.
        {"state 2 of 3",
         2,
         {"Local lock", "Remote lock: all settings", "Full"},
         3,
         3,
         "2: Remote lock: al",
         true},
        {"state 1 of 3", 1, {"Local lock", "Remote", "Full"}, 3, 3, "1: Local lock", true},
        {"0 of 12: nine descriptions", 0, twelve, 9, 9, "0: NO LOCK SET", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        addLockable(cases[i].state, cases[i].states, kLockDevice + i);
    start();
    click("Button1");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        dialogs.messages.clear();
        selectAndList(kLockDevice + i);
        const std::size_t mark = packetMark();
        click("Button24");
        EXPECT_EQ(requests(kPidLockState, kGetCommand, mark).size(), 1u) << c.name;
        EXPECT_EQ(requests(kPidLockStateDescription, kGetCommand, mark).size(), c.descriptionReads) << c.name;
        EXPECT_EQ(chooser()->max(), c.chooserMax) << c.name;
        EXPECT_EQ(chooser()->position(), c.state) << c.name;
        EXPECT_EQ(text("Edit29"), c.shown) << c.name;
        EXPECT_EQ(text("Edit23"), c.shown) << c.name;
        EXPECT_EQ(text("Edit30"), "0000") << c.name << ": the default PIN";
        EXPECT_EQ(dialogs.messages.contains("DEVICE LOCKED. PLEASE CHECK LOCK TAB"), c.lockedMessage)
            << c.name;
        for (const char* button : {"Button24", "Button25", "Button26"})
            EXPECT_TRUE(w(button)->isEnabled()) << c.name << " " << button;
    }
    // The chooser shows the names read last.
    chooser()->setPosition(0);
    w<UpDown>("UpDown7")->click(UpDown::Button::Up);
    EXPECT_EQ(text("Edit29"), "1: State 1");
}

TEST_F(ParamsLock, NoLockStatesLeaveEntryZeroEmptyAndAnUnsupportedLockStaysDisabled) {
    addLockable(0, {});
    add(std::make_unique<sim::SimResponder>(makeUid(0x7FF2, 0x00000A06)));
    startAndList(kLockDevice);
    click("Button24");
    EXPECT_EQ(text("Edit29"), "");
    EXPECT_TRUE(w("Button25")->isEnabled());

    selectAndList(makeUid(0x7FF2, 0x00000A06));
    const std::size_t mark = packetMark();
    click("Button24");
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    for (const char* button : {"Button24", "Button25", "Button26"})
        EXPECT_FALSE(w(button)->isEnabled()) << button;
}

TEST_F(ParamsLock, SetLockStateWithTheRightAndAWrongPin) {
    auto& fixture = addLockable(0, {"Locked"});
    startAndList(kLockDevice);
    click("Button24");
    ASSERT_TRUE(dialogs.messages.isEmpty());

    // A wrong PIN: NACK data out of range shown, the read-back shows the state unchanged.
    setText("Edit30", "1234");
    chooser()->setPosition(1);
    std::size_t mark = packetMark();
    click("Button25");
    auto sets = requests(kPidLockState, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), (sim::Bytes{0x04, 0xD2, 0x01})); // PIN 1234, state 1
    EXPECT_EQ(label("Label65"), "6");
    EXPECT_EQ(label("Label66"), "Data out of Range");
    EXPECT_EQ(fixture.lockState, 0);
    EXPECT_EQ(text("Edit29"), "0: NO LOCK SET");
    EXPECT_EQ(requests(kPidLockState, kGetCommand, mark).size(), 1u) << "read back";

    // The right PIN locks; the read-back brings the locked message.
    setText("Edit30", "4711");
    chooser()->setPosition(1);
    mark = packetMark();
    click("Button25");
    sets = requests(kPidLockState, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), (sim::Bytes{0x12, 0x67, 0x01})); // PIN 4711, state 1
    EXPECT_EQ(label("Label65"), "");
    EXPECT_EQ(label("Label66"), "");
    EXPECT_EQ(fixture.lockState, 1);
    EXPECT_EQ(text("Edit29"), "1: Locked");
    EXPECT_EQ(text("Edit23"), "1: Locked");
    EXPECT_EQ(dialogs.messages, QStringList{"DEVICE LOCKED. PLEASE CHECK LOCK TAB"});
}

TEST_F(ParamsLock, PinChangeWithTheRightAndAWrongCurrentPin) {
    auto& fixture = addLockable(0, {"Locked"});
    startAndList(kLockDevice);
    click("Button24");

    setText("Edit32", "4711");
    setText("Edit33", "0815");
    std::size_t mark = packetMark();
    click("Button26");
    auto sets = requests(kPidLockPin, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), (sim::Bytes{0x03, 0x2F, 0x12, 0x67})); // new 815, current 4711
    EXPECT_EQ(fixture.lockPin, 815);
    EXPECT_EQ(label("Label66"), "");
    EXPECT_EQ(requests(kPidLockState, kGetCommand, mark).size(), 1u) << "read back";

    // The old PIN is no longer the current one.
    setText("Edit33", "1111");
    click("Button26");
    EXPECT_EQ(fixture.lockPin, 815);
    EXPECT_EQ(label("Label65"), "6");
    EXPECT_EQ(label("Label66"), "Data out of Range");
}

TEST_F(ParamsLock, BadPinTextsSendNothing) {
    struct Case {
        const char* pin;
        bool message; // the PIN message; otherwise the "not a number" log line
    };
    const Case cases[] = {
        {"abc", false}, {"", false},  {" 1234", false}, {"12 34", false}, {"1234 ", false}, {"12a", false},
        {"+12", false}, {"-", false}, {"10000", true},  {"-1", true},     {"01234", true},  {"99999", true},
    };
    addLockable(0, {"Locked"});
    startAndList(kLockDevice);
    click("Button24");
    const QString pinMessage = "Please enter a valid PIN between 0000 and 9999";
    for (const Case& c : cases) {
        // The lock state's PIN, then each field of the PIN change.
        for (const char* field : {"Edit30", "Edit32", "Edit33"}) {
            setText("Edit30", "4711");
            setText("Edit32", "4711");
            setText("Edit33", "4711");
            setText(field, QString::fromLatin1(c.pin));
            dialogs.messages.clear();
            const qsizetype logMark = log().size();
            const std::size_t mark = packetMark();
            click(std::string_view(field) == "Edit30" ? "Button25" : "Button26");
            EXPECT_TRUE(requests(kPidLockState, kSetCommand, mark).empty()) << c.pin << " " << field;
            EXPECT_TRUE(requests(kPidLockPin, kSetCommand, mark).empty()) << c.pin << " " << field;
            EXPECT_EQ(dialogs.messages, c.message ? QStringList{pinMessage} : QStringList{})
                << c.pin << field;
            EXPECT_EQ(logSince(logMark).contains("   PIN is not a number: nothing sent"), !c.message)
                << c.pin << " " << field;
        }
    }
    // The edges of the range are sent.
    setText("Edit30", "9999");
    chooser()->setPosition(0);
    std::size_t mark = packetMark();
    click("Button25");
    auto sets = requests(kPidLockState, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), (sim::Bytes{0x27, 0x0F, 0x00}));
    setText("Edit32", "4711");
    setText("Edit33", "0");
    mark = packetMark();
    click("Button26");
    sets = requests(kPidLockPin, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), (sim::Bytes{0x00, 0x00, 0x12, 0x67}));
}

// Whatever the PIN, the log and the saved log read the same: the PIN bytes are masked, and so is
// the checksum of every message that carries them (it less the other bytes would give their sum),
// in the requests of SET LOCK_STATE and SET LOCK_PIN and in the answer to a GET LOCK_PIN read
// through the adv. function row.
TEST_F(ParamsLock, NothingInTheLogOrASavedLogTellsThePin) {
    auto& fixture = addLockable(0, {"Locked"});
    // This responder also answers GET LOCK_PIN with its PIN, as E1.37-1 allows.
    fixture.addParameter(
        kPidLockPin,
        [&fixture](sim::SimResponder&, const sim::Bytes&) {
            return sim::SimReply::ack({std::uint8_t(fixture.lockPin >> 8), std::uint8_t(fixture.lockPin)});
        },
        [&fixture](sim::SimResponder&, const sim::Bytes& d) {
            if (d.size() != 4) return sim::SimReply::nack(kNackFormatError);
            if (be16(&d[2]) != fixture.lockPin) return sim::SimReply::nack(kNackDataOutOfRange);
            fixture.lockPin = be16(&d[0]);
            return sim::SimReply::ack();
        });
    writeWorkFile("0640.pid", std::string("PID=0640\r\nSIZE=2\r\nDATA_TYPE=6\r\nCMD_CLASS=3\r\nUNIT=0\r\n"
                                          "MIN=0\r\nMAX=9999\r\nNAME=0640: Lock PIN") +
                                  '\0' + "\r\n");
    startAndList(kLockDevice);
    auto* box = w<QComboBox>("ComboBox1");
    ASSERT_EQ(box->count(), 1);

    struct Run {
        const char* pin;
        const char* newPin;
        const char* saveAs;
        QStringList lines;
        std::string saved;
    };
    // PINs with different digit sums and different bytes: 4711 = 12 67, 0 = 00 00; 2748 = 0A BC,
    // 9001 = 23 29.
    Run runs[] = {{"4711", "2748", "first.csv", {}, {}}, {"0000", "9001", "second.csv", {}, {}}};
    for (Run& run : runs) {
        SCOPED_TRACE(run.pin);
        // The same responder in the same state, the same transaction numbers: only the PIN differs.
        fixture.lockPin = std::uint16_t(QString(run.pin).toUInt());
        fixture.lockState = 0;
        f().log.clear();
        f().rdm.TxMessage[kRdmTransaction] = 0x40;
        dialogs.messages.clear();

        click("Button24");
        setText("Edit30", run.pin);
        chooser()->setPosition(1);
        click("Button25"); // locks
        EXPECT_EQ(fixture.lockState, 1);
        setText("Edit30", run.pin);
        chooser()->setPosition(0);
        click("Button25"); // unlocks
        EXPECT_EQ(fixture.lockState, 0);
        setText("Edit32", run.pin);
        setText("Edit33", run.newPin);
        click("Button26");
        EXPECT_EQ(fixture.lockPin, QString(run.newPin).toUInt());
        // GET LOCK_PIN through the adv. function row: the field shows it, the log does not.
        box->setCurrentIndex(0);
        emit box->activated(0);
        EXPECT_EQ(text("Edit2"), QString::number(QString(run.newPin).toUInt()));

        run.lines = log();
        dialogs.saveNames.push_back(QString::fromStdString(workFile(run.saveAs).string()));
        click("Button13");
        run.saved = readWorkFile(run.saveAs);
        ASSERT_FALSE(run.saved.empty());
    }
    EXPECT_EQ(runs[0].lines, runs[1].lines);
    EXPECT_EQ(runs[0].saved, runs[1].saved);

    // The traces are there, masked: PIN bytes as **, the checksum as ****, the state byte shown.
    QStringList traces;
    for (const QString& line : runs[0].lines)
        if (line.contains(" 0641 03 ") || line.contains(" 0640 04 ") || line.contains(" 21 0640 02 "))
            traces << line;
    ASSERT_EQ(traces.size(), 4) << runs[0].lines.join('\n').toStdString();
    EXPECT_TRUE(traces[0].endsWith(" 30 0641 03 ** ** 01 ****")) << traces[0].toStdString();
    EXPECT_TRUE(traces[1].endsWith(" 30 0641 03 ** ** 00 ****")) << traces[1].toStdString();
    EXPECT_TRUE(traces[2].endsWith(" 30 0640 04 ** ** ** ** ****")) << traces[2].toStdString();
    EXPECT_TRUE(traces[3].startsWith("Response: CC 01 ")) << traces[3].toStdString();
    EXPECT_TRUE(traces[3].endsWith(" 21 0640 02 ** ** ****")) << traces[3].toStdString();
}

TEST_F(ParamsLock, DefaultPinIsASetting) {
    struct Case {
        const char* value; // nullptr: no setting
        const char* shown;
    };
    const Case cases[] = {
        {nullptr, "0000"}, {"4321", "4321"}, {"0042", "0042"}, {"12345", "0000"},
        {"12a4", "0000"},  {"42", "0000"},   {"", "0000"},
    };
    addLockable(0, {"Locked"});
    startAndList(kLockDevice);
    for (const Case& c : cases) {
        if (c.value) f().settings.list.set(kDefaultLockPinKey, c.value);
        click("Button24");
        EXPECT_EQ(text("Edit30"), c.shown) << (c.value ? c.value : "none");
    }
}

TEST_F(ParamsLock, ConfigAccessValuesTrackBarAndMessages) {
    struct Case {
        std::uint8_t value;
        const char* shown;
        bool autoLockedMessage;
    };
    const Case cases[] = {
        {0, "System fully locked", true},
        {17, "17 Minutes unlocked", false},
        {250, "250 Minutes unlocked", false},
        {255, "permanently unlocked", false},
    };
    auto& fixture = addLockable(0, {"Locked"});
    auto timer = sim::addConfigAccess(fixture, clock, 240);
    startAndList(kLockDevice);
    for (const Case& c : cases) {
        timer->set(c.value);
        dialogs.messages.clear();
        const qsizetype logMark = log().size();
        click("Button27");
        EXPECT_EQ(text("Edit34"), c.shown) << int(c.value);
        EXPECT_EQ(w<QSlider>("TrackBar1")->value(), c.value);
        EXPECT_EQ(label("Label62"), QString::number(c.value));
        EXPECT_EQ(dialogs.messages.contains("DEVICE AUTO-LOCKED. PLEASE CHECK LOCK TAB"),
                  c.autoLockedMessage);
        EXPECT_EQ(operationLines(logMark), QStringList{"Getting actual personality label of Device " +
                                                       QString::fromStdString(uidText(kLockDevice))});
        for (const char* button : {"Button27", "Button28", "Button29"})
            EXPECT_TRUE(w(button)->isEnabled()) << button;
    }
}

TEST_F(ParamsLock, SetTimeLockAndSetPermanentWriteAndReadBack) {
    auto& fixture = addLockable(0, {"Locked"});
    auto timer = sim::addConfigAccess(fixture, clock, 240);
    startAndList(kLockDevice);
    click("Button27");

    // "Set TimeLock" writes the track bar's position; the responder counts it down by minutes.
    w<QSlider>("TrackBar1")->setValue(17);
    std::size_t mark = packetMark();
    click("Button28");
    auto sets = requests(sim::kPidConfigAccess, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), sim::Bytes{17});
    EXPECT_EQ(text("Edit34"), "17 Minutes unlocked");
    clock.advance(3 * 60000);
    click("Button27");
    EXPECT_EQ(text("Edit34"), "14 Minutes unlocked");

    // At 0 it locks fully.
    w<QSlider>("TrackBar1")->setValue(0);
    click("Button28");
    EXPECT_EQ(text("Edit34"), "System fully locked");
    EXPECT_TRUE(dialogs.messages.contains("DEVICE AUTO-LOCKED. PLEASE CHECK LOCK TAB"));

    // "Set Permanent" writes 250, shown as minutes.
    mark = packetMark();
    click("Button29");
    sets = requests(sim::kPidConfigAccess, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(dataOf(sets[0]), sim::Bytes{250});
    EXPECT_EQ(text("Edit34"), "250 Minutes unlocked");
    EXPECT_EQ(timer->value(), 250);
}

// The pauses in modelled time between each SET and its read-back: 100 ms after the lock state
// SET and 50 more, 200 ms after the PIN SET and 50 more, 50 ms after the access SETs.
TEST_F(ParamsLock, SetsPauseBeforeTheirReadBack) {
    auto& fixture = addLockable(0, {"Locked"});
    sim::addConfigAccess(fixture, clock, 240);
    startAndList(kLockDevice);
    ShowTab(f(), Tab::Lock);
    press("Button24");
    press("Button27");
    setText("Edit30", "4711");
    setText("Edit32", "4711");
    setText("Edit33", "4711");
    const struct {
        const char* button;
        std::uint16_t setPid, readPid;
        std::uint64_t pauseMs;
    } cases[] = {
        {"Button25", kPidLockState, kPidLockState, 150},
        {"Button26", kPidLockPin, kPidLockState, 250},
        {"Button28", sim::kPidConfigAccess, sim::kPidConfigAccess, 50},
        {"Button29", sim::kPidConfigAccess, sim::kPidConfigAccess, 50},
    };
    for (const auto& c : cases) {
        const std::size_t mark = packetMark();
        press(c.button);
        const auto set = requestMicros(c.setPid, kSetCommand, mark);
        const auto read = requestMicros(c.readPid, kGetCommand, mark);
        ASSERT_EQ(set.size(), 1u) << c.button;
        ASSERT_FALSE(read.empty()) << c.button;
        // An exchange over the widget takes a few milliseconds; the pause comes on top.
        EXPECT_GE(read[0] - set[0], c.pauseMs * 1000) << c.button;
        EXPECT_LT(read[0] - set[0], (c.pauseMs + 10) * 1000) << c.button;
    }
}

// The read-all reads the lock after the startups; its read of the config access leaves the
// access GET usable, and the GET reads the access again.
TEST_F(ParamsLock, ReadAllReadsTheLockAfterTheStartupsAndKeepsTheAccessGet) {
    constexpr Uid kLocked = makeUid(0x7FF2, 0x40000004);
    auto& fixture = add(sim::makeLockedDevice(kLocked));
    sim::addConfigAccess(fixture, clock, 30);
    startAndSelect(kLocked);
    const qsizetype mark = log().size();
    click("Button2");
    const QStringList lines = operationLines(mark);
    const QString uid = QString::fromStdString(uidText(kLocked));
    const qsizetype at = lines.indexOf("Getting lock state of Device " + uid);
    ASSERT_GT(at, 0);
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines[at - 1], "Getting Startups of Device " + uid);
    EXPECT_EQ(lines[at + 1], "Getting Language Capabilities of Device " + uid);
    // "Locked: all settings" cut to 15 characters.
    EXPECT_EQ(text("Edit23"), "1: Locked: all set");
    EXPECT_EQ(text("Edit29"), "1: Locked: all set");
    EXPECT_TRUE(dialogs.messages.contains("DEVICE LOCKED. PLEASE CHECK LOCK TAB"));
    ShowTab(f(), Tab::Lock);
    EXPECT_TRUE(reachable("Button27"));
    const std::size_t packets = packetMark();
    press("Button27");
    EXPECT_EQ(requests(sim::kPidConfigAccess, kGetCommand, packets).size(), 1u);
    EXPECT_TRUE(reachable("Button27"));
    click("Button29");
    EXPECT_EQ(text("Edit34"), "250 Minutes unlocked");
    EXPECT_TRUE(w("Button27")->isEnabled());
}

} // namespace
} // namespace lumivex::test
