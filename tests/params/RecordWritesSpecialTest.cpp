// Writes of the Relays and Special pages, the user curve, the configuration files, the Patch page
// and the adv. function row against the responder records: a button pressed for a responder that
// was not read sends nothing read from another one; once it is read (or the user enters a value)
// its own values go out. And the faults these pages had: a file saved with another responder's
// values, the adv. function row writing one parameter's value to another, a curve written to the
// wrong responder, a Patch write that puts an old address back, and the 16-bit mode sent along
// with the sub-device switch.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <functional>
#include <map>

#include "base/KeyValueList.h"
#include "files/DeviceConfig.h"
#include "pid/PidTestFixture.h"
#include "sim/HoldRig.h"
#include "sim/PatchRig.h"
#include "sim/RelayRig.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

// Two responders of the same model; B's UID is the lower, so it is listed last and a
// discovery's walk over the list ends on it.
constexpr Uid kRespA = makeUid(0x7FF0, 0x20000B02);
constexpr Uid kRespB = makeUid(0x7FF0, 0x20000A01);

constexpr std::uint16_t kUserCurvePid = 0xDCCD;
// The parameters of these pages whose GET answers show a responder's state.
constexpr std::uint16_t kWatchedPids[] = {
    0x00F0, 0x00E0,                         // start address, personality
    0xC0E0, 0xC0C0, 0xC0F0, 0xC0F2, 0xC0F1, // relay tables, fast and exclusive mode
    0x8008, 0xFF0F, 0x80E2, 0x80E3,         // full PID list, sub-devices, 16-bit modes
    0xA001, 0xA002, 0x1010, 0x00B0,         // DALI decades and repeat, power state, language
    0x0500, 0x0600, 0x0601, 0x0602,         // display, pan, tilt invert, pan/tilt swap
};

using WatchedState = std::map<std::pair<std::uint16_t, int>, sim::Bytes>;

WatchedState stateOfResponder(sim::SimResponder& r) {
    WatchedState state;
    for (std::uint16_t pid : kWatchedPids) {
        const sim::SimReply reply = r.handle(kGetCommand, pid, {});
        if (reply.kind == sim::SimReply::Ack) state[{pid, 0}] = reply.data;
    }
    for (std::uint8_t curve = 2; curve <= 4; ++curve) {
        const sim::SimReply reply = r.handle(kGetCommand, kUserCurvePid, {curve});
        if (reply.kind == sim::SimReply::Ack) state[{kUserCurvePid, curve}] = reply.data;
    }
    return state;
}

class RecordWritesSpecial : public PidFixture {
  protected:
    // A relay pack with every parameter of these pages; `b` gives B's values, all unlike A's.
    sim::Fixture& addPack(Uid uid, bool b) {
        sim::FixtureDesign d = sim::dimmerPackDesign();
        d.personalities = {{6, "6 relays"}, {3, "3 relays"}};
        d.startAddress = b ? 100 : 1;
        d.personality = b ? 2 : 1;
        d.deviceLabel = b ? "" : "Stage left";
        d.languages = {0x6465, 0x656E};
        d.panTilt = true;
        if (b)
            d.dimmer->curvePoints = {{0, 31, 63, 95, 127, 159, 191, 223, 255}, {0, 1, 2, 3, 4, 5, 6, 7, 8}};
        else
            d.dimmer->curvePoints = {{0, 31, 63, 95, 127, 159, 191, 223, 255},
                                     {9, 30, 60, 90, 120, 150, 180, 210, 240},
                                     {5, 35, 65, 95, 125, 155, 185, 215, 245}};
        auto& fixture = add(std::make_unique<sim::Fixture>(uid, std::move(d)));
        fixture.language = b ? 0x656E : 0x6465;
        fixture.curve = 2;
        fixture.displayInvert = b ? 0 : 1;
        fixture.panInvert = b ? 0 : 1;
        fixture.tiltInvert = b ? 1 : 0;
        fixture.panTiltSwap = b ? 0 : 1;
        sim::RelayPack relays = sim::demoRelayPack();
        if (b) {
            relays.polarity = {0, 0, 255, 255, 0, 0};
            relays.triggerSlots = {6, 5, 4, 3, 2, 1};
            relays.monostable = {0x44, 0x45, 0x46, 0x47, 0x48, 0x49};
            relays.fastMode = 255;
            relays.exclusiveMode = 0;
        } else {
            relays.fastMode = 0;
            relays.exclusiveMode = 255;
        }
        sim::addRelayPack(fixture, relays);
        sim::SpecialParameters special;
        special.fullPidList = b ? 255 : 0;
        special.subdeviceMode = b ? 0 : 255;
        special.mode16Bit = b ? 255 : 0;
        special.receive16Bit = b ? 0 : 255;
        special.daliDecades = b ? 3 : 1;
        special.daliRepeat = b ? 255 : 0;
        sim::addSpecialParameters(fixture, special);
        sim::addPowerState(fixture, b ? 2 : 255);
        return fixture;
    }
    void buildRig() {
        window.reset();
        makeDevice();
        packA = &addPack(kRespA, false);
        packB = &addPack(kRespB, true);
        start();
        click("Button1");
    }
    // SET requests that reached `uid` since `mark`.
    std::vector<sim::Bytes> setsTo(Uid uid, std::size_t mark) {
        std::vector<sim::Bytes> out;
        const auto& packets = device->linePackets;
        for (std::size_t i = mark; i < packets.size(); ++i) {
            const sim::Bytes& p = packets[i];
            if (p.size() < kRdmData || p[0] != kRdmStartCodeValue || p[kRdmCommandClass] != kSetCommand)
                continue;
            if (uidFromBytes(&p[kRdmDestination]) == uid) out.push_back(p);
        }
        return out;
    }
    Uid selectedUid() {
        Uid uid = 0;
        const int row = w<QListWidget>("ListBox1")->currentRow();
        if (row >= 0 && row < f().devices.DeviceCount) uid = f().devices.DeviceList[std::size_t(row)];
        return uid;
    }
    std::optional<std::string> fileValue(Uid uid, const char* key) {
        KeyValueList list;
        list.parse(readWorkFile(DeviceConfigFileName(uid).c_str()));
        return list.value(key);
    }
    // The user drags on the Patch map from one zero-based slot to another (16-pixel cells, 32 a
    // row).
    void dragOnMap(int from, int to) {
        QWidget* box = w("PaintBox1");
        const auto at = [](int slot) { return QPoint((slot % 32) * 16 + 8, (slot / 32) * 16 + 8); };
        const auto send = [box](QEvent::Type type, QPoint pos, Qt::MouseButton button,
                                Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(pos), QPointF(box->mapToGlobal(pos)), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(box, &event);
        };
        send(QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, at(to), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at(to), Qt::LeftButton, Qt::NoButton);
    }
    // The user types `more` at the end of a field.
    void type(const char* name, const QString& more) {
        auto* edit = w<QLineEdit>(name);
        edit->setText(edit->text() + more);
        emit edit->textEdited(edit->text());
    }
    // The user ticks a check box.
    void tick(const char* name) { w<QCheckBox>(name)->click(); }

    sim::Fixture* packA = nullptr;
    sim::Fixture* packB = nullptr;
};

// A button of these pages: the reads that fill it (pressed in order), and the press.
struct PageButton {
    const char* name;
    std::vector<const char*> reads;
    const char* press;
    // Saves a file instead of sending: the file holds only the selected responder's values.
    bool savesFile = false;
};

TEST_F(RecordWritesSpecial, NothingReadFromOneResponderReachesAnother) {
    const PageButton buttons[] = {
        {"Relays SET", {"Button30"}, "Button31"},
        {"Special SET", {"Button2", "Button32"}, "Button33"},
        {"WRITE CURVE", {"Button2", "Button38"}, "Button41"},
        {"Save selected device", {"Button2"}, "Button46", true},
    };
    const auto read = [this](const PageButton& button) {
        for (const char* name : button.reads)
            click(name);
    };
    for (const PageButton& button : buttons) {
        for (const SelectionWay way : kSelectionWays) {
            SCOPED_TRACE(std::string(button.name) + " after a selection on the " + selectionWayName(way));
            buildRig();
            select(kRespA);
            read(button);
            // B lost its mute (switched off and on) before an additional discovery.
            selectBy(way, kRespB, {packB});
            ASSERT_EQ(selectedUid(), kRespB);
            const WatchedState before = stateOfResponder(*packB);
            std::size_t mark = packetMark();
            click(button.press);
            EXPECT_EQ(stateOfResponder(*packB), before);
            if (button.savesFile) {
                EXPECT_EQ(fileValue(kRespB, "STARTADR"), "100");
                EXPECT_EQ(fileValue(kRespB, "PERSONALITY"), "2");
                EXPECT_NE(fileValue(kRespB, "DEVICELABEL"), "Stage left");
            } else {
                EXPECT_EQ(setsTo(kRespB, mark).size(), 0u);
            }

            // Read, B's own values go out (as they are: the responder keeps its state).
            read(button);
            mark = packetMark();
            click(button.press);
            EXPECT_EQ(stateOfResponder(*packB), before);
            if (button.savesFile) {
                EXPECT_EQ(fileValue(kRespB, "STARTADR"), "100");
                EXPECT_EQ(fileValue(kRespB, "SUBDEVICE_ENABLED"), "0");
                EXPECT_EQ(fileValue(kRespB, "FAST_MODE"), "255");
            } else {
                EXPECT_FALSE(setsTo(kRespB, mark).empty());
            }
            EXPECT_TRUE(setsTo(kRespA, mark).empty());
        }
    }
}

// What the user enters for the responder shown goes out, read or not: the Special page's
// display box ticked for B, never read.
TEST_F(RecordWritesSpecial, AnEntryForTheResponderShownIsSent) {
    buildRig();
    select(kRespA);
    click("Button2");
    select(kRespB);
    click("Button2");
    click("Button32");
    select(kRespA);
    // A's page is drawn again from its record: its values, not B's.
    EXPECT_TRUE(w<QCheckBox>("CheckBox20")->isChecked());
    EXPECT_EQ(w<QCheckBox>("CheckBox23")->isChecked(), true) << "receive mode 255 read last";
    tick("CheckBox30");
    const std::size_t mark = packetMark();
    click("Button33");
    EXPECT_EQ(packA->panInvert, 0);
    EXPECT_TRUE(setsTo(kRespB, mark).empty());
}

// Case 9: one box stands for the 16-bit mode and its receive mode, and shows the mode read last.
// Ticking only "SubDevices Enabled" sends each mode back as it was read, never the other's value.
TEST_F(RecordWritesSpecial, SubDeviceSwitchLeavesThe16BitModeAlone) {
    buildRig();
    select(kRespB); // 16-bit mode on, receive mode off: the box shows off
    click("Button2");
    click("Button32");
    ASSERT_FALSE(w<QCheckBox>("CheckBox23")->isChecked());
    ASSERT_FALSE(w<QCheckBox>("CheckBox20")->isChecked());
    tick("CheckBox20");
    const std::size_t mark = packetMark();
    click("Button33");
    EXPECT_EQ(dataOf(requests(0xFF0F, kSetCommand, mark).at(0)), sim::Bytes{255});
    for (const sim::Bytes& p : requests(0x80E2, kSetCommand, mark))
        EXPECT_EQ(dataOf(p), sim::Bytes{255}) << "the 16-bit mode goes back as read";
    EXPECT_EQ(packB->handle(kGetCommand, 0x80E2, {}).data, sim::Bytes{255});
    EXPECT_EQ(packB->handle(kGetCommand, 0x80E3, {}).data, sim::Bytes{0});

    // The box ticked by the user stands for both modes.
    tick("CheckBox23");
    click("Button33");
    EXPECT_EQ(packB->handle(kGetCommand, 0x80E2, {}).data, sim::Bytes{255});
    EXPECT_EQ(packB->handle(kGetCommand, 0x80E3, {}).data, sim::Bytes{255});
}

// Case 6: the curve read from A never goes to B, whichever curve B's editor shows; B's own
// curve read, its edit goes to B.
TEST_F(RecordWritesSpecial, CurveGoesOnlyToTheResponderItWasReadFrom) {
    buildRig();
    select(kRespA);
    click("Button2"); // reads curve 2, the one in use
    w<UpDown>("UpDown48")->setPosition(3);
    click("Button38"); // the editor reads curve 3
    ASSERT_EQ(w<UpDown>("UpDown30")->position(), 5);
    select(kRespB);
    EXPECT_TRUE(w("UpDown30")->isHidden()) << "B not read: the editor's empty look";
    EXPECT_TRUE(w("Button41")->isHidden());
    std::size_t mark = packetMark();
    click("Button41");
    EXPECT_TRUE(requests(kUserCurvePid, kSetCommand, mark).empty());
    click("Button2"); // B's read-all reads its curve 2
    // A drawn again shows the curve its editor read last, B the one its read-all read.
    select(kRespA);
    EXPECT_EQ(w<UpDown>("UpDown30")->position(), 5) << "A's curve 3 drawn from its record";
    EXPECT_EQ(text("Edit68"), "3");
    select(kRespB);
    EXPECT_EQ(w<UpDown>("UpDown31")->position(), 1) << "B's curve 2 drawn from its record";
    mark = packetMark();
    click("Button41");
    const auto sets = requests(kUserCurvePid, kSetCommand, mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(uidFromBytes(&sets[0][kRdmDestination]), kRespB);
    EXPECT_EQ(dataOf(sets[0])[0], 2);
    EXPECT_EQ(packB->handle(kGetCommand, kUserCurvePid, {2}).data[5], 1);
}

// Case 4: "Save all" writes each responder's own values; a value one of them did not give (a
// label it does not have) is left out, not taken from the responder saved before it.
TEST_F(RecordWritesSpecial, SaveAllWritesEachResponderItsOwnValues) {
    buildRig();
    select(kRespA);
    click("Button2");
    auto* position = w<UpDown>("UpDown46");
    position->click(UpDown::Up);
    ASSERT_EQ(position->position(), 1);
    packB->removeParameter(0x0082); // B has no DEVICE_LABEL
    click("Button46");
    EXPECT_EQ(fileValue(kRespA, "DEVICELABEL"), "Stage left");
    EXPECT_EQ(fileValue(kRespB, "DEVICELABEL"), std::nullopt);
    EXPECT_EQ(fileValue(kRespB, "STARTADR"), "100");
    EXPECT_EQ(fileValue(kRespB, "FAST_MODE"), "255");
    EXPECT_EQ(fileValue(kRespA, "FAST_MODE"), "0");
    EXPECT_EQ(fileValue(kRespB, "DEVICETYPE"), fileValue(kRespA, "DEVICETYPE"));

    // A read B does not answer leaves its key out of B's file.
    packB->addParameter(0xC0F2, [](sim::SimResponder&, const sim::Bytes&) { return sim::SimReply::none(); });
    click("Button46");
    EXPECT_EQ(fileValue(kRespA, "FAST_MODE"), "0");
    EXPECT_EQ(fileValue(kRespB, "FAST_MODE"), std::nullopt);
}

// "Save selected device" with nothing selected saves the responder read last: its own address
// and personality, not the empty fields the window shows without a selection.
TEST_F(RecordWritesSpecial, SaveWithNothingSelectedTakesTheResponderReadLastOwnAddress) {
    buildRig();
    select(kRespB);
    click("Button2");
    selectNone();
    click("Button46");
    EXPECT_EQ(fileValue(kRespB, "STARTADR"), "100");
    EXPECT_EQ(fileValue(kRespB, "PERSONALITY"), "2");
}

// Case 5: the adv. function row keeps no other parameter's or responder's values: after another
// responder is drawn it is empty, and a SET sends only a value read for that parameter of that
// responder or typed since.
TEST_F(RecordWritesSpecial, AdvancedRowBelongsToOneParameterOfOneResponder) {
    addDescribed(kMakerA, sim::movingHeadPids());
    addDescribed(kMakerB, sim::movingHeadPids());
    start();
    click("Button1");
    select(kMakerB);
    click("Button2");
    select(kMakerA);
    click("Button2");
    const auto& list = advanced().AdvancedPidList;
    const int index = int(std::find(list.begin(), list.end(), 0x8123) - list.begin());
    ASSERT_LT(index, int(list.size()));
    choose(index);
    ASSERT_EQ(text("Edit2"), "10");
    type("Edit2", "7");

    // Another responder drawn: no range, no fields, nothing to SET.
    select(kMakerB);
    EXPECT_EQ(w<QLabel>("Label32")->text(), "");
    EXPECT_TRUE(w("Edit2")->isHidden());
    std::size_t mark = packetMark();
    click("Button11");
    EXPECT_EQ(parameterRequestsSince(mark), 0u);

    // Back on A: its read drawn again from the record, as read (the typing is gone).
    select(kMakerA);
    EXPECT_EQ(w<QComboBox>("ComboBox1")->currentIndex(), index);
    EXPECT_EQ(text("Edit2"), "10");
    EXPECT_EQ(w<QLabel>("Label32")->text(), "[0..255]");

    // A write-only parameter's MIN values are neither read nor typed: nothing goes out until the
    // user types a value.
    const int writeOnly = int(std::find(list.begin(), list.end(), 0x8104) - list.begin());
    choose(writeOnly);
    mark = packetMark();
    click("Button11");
    EXPECT_TRUE(requests(0x8104, kSetCommand, mark).empty());
    type("Edit2", "9");
    click("Button11");
    EXPECT_EQ(requests(0x8104, kSetCommand, mark).size(), 1u);
}

// Case 8: the Patch write sends only the entries the user moved since the Read; an address
// changed on another page since is not put back.
TEST_F(RecordWritesSpecial, PatchWriteSendsOnlyMovedEntries) {
    buildRig();
    ShowTab(f(), Tab::Patch);
    click("Button6");
    // A and B read, each into its own record.
    ASSERT_NE(f().records.find(kRespA), nullptr);
    EXPECT_TRUE(f().records.find(kRespB)->latest(kPidDeviceInfo));
    packA->startAddress = 40; // changed elsewhere since the Read
    std::size_t mark = packetMark();
    click("Button7");
    EXPECT_TRUE(setsTo(kRespA, mark).empty());
    EXPECT_TRUE(setsTo(kRespB, mark).empty());
    EXPECT_EQ(packA->startAddress, 40);
    EXPECT_TRUE(log().contains("No start address moved since the Read: nothing written."));

    // B dragged on the map to 200: only B goes out.
    select(kRespB);
    dragOnMap(99, 199);
    mark = packetMark();
    click("Button7");
    EXPECT_TRUE(setsTo(kRespA, mark).empty());
    EXPECT_EQ(packB->startAddress, 200);
    EXPECT_EQ(packA->startAddress, 40);
}

} // namespace
} // namespace lumivex::test
