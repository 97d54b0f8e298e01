// What the pages show when the selection changes: the empty look of a responder never read is the
// same whatever responder was read before and whichever way the user selects, and a responder
// selected again shows what its read showed. Compared control by control (PageSnapshot).
#include <QAbstractSlider>
#include <QListWidget>
#include <QTableWidget>
#include <string>

#include "sim/SensorRig.h"
#include "support/PageSnapshot.h"
#include "support/ParamsTestFixture.h"
#include "views/UpDown.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kViewDimmerPack = makeUid(0x7FF0, 0x10000001);
constexpr Uid kViewRelayPack = makeUid(0x7FF0, 0x20000002);
constexpr Uid kViewMovingHead = makeUid(0x7FF1, 0x30000003);
constexpr Uid kViewLockedDevice = makeUid(0x7FF2, 0x40000004);
constexpr Uid kViewFogger = makeUid(0x7FFE, 0x00C0FFEE);
constexpr Uid kViewSensorBox = makeUid(0x7FF0, 0x50000005);

// The responder read first (A) and the one selected after it (B).
struct ViewPair {
    const char* name;
    Uid a;
    Uid b;
};
const ViewPair kViewPairs[] = {
    {"MovingHeadThenDimmerPack", kViewMovingHead, kViewDimmerPack},
    {"DimmerPackThenRelayPack", kViewDimmerPack, kViewRelayPack},
    {"RelayPackThenMovingHead", kViewRelayPack, kViewMovingHead},
    {"SensorBoxThenLockedDevice", kViewSensorBox, kViewLockedDevice},
    {"DimmerPackThenFogger", kViewDimmerPack, kViewFogger},
};

// The ways a user selects a responder: a click on the device list while a page is in front, or
// a new discovery (full, or additional, which leaves the last line selected) followed by a click
// on the list.
enum class SelectWay { ConfigList, PatchList, SpecialList, SensorsList, NewDiscovery, AdditionalDiscovery };
const SelectWay kSelectWays[] = {SelectWay::ConfigList,   SelectWay::PatchList,
                                 SelectWay::SpecialList,  SelectWay::SensorsList,
                                 SelectWay::NewDiscovery, SelectWay::AdditionalDiscovery};

const char* wayName(SelectWay way) {
    switch (way) {
    case SelectWay::ConfigList:
        return "ConfigList";
    case SelectWay::PatchList:
        return "PatchList";
    case SelectWay::SpecialList:
        return "SpecialList";
    case SelectWay::SensorsList:
        return "SensorsList";
    case SelectWay::NewDiscovery:
        return "NewDiscovery";
    case SelectWay::AdditionalDiscovery:
        return "AdditionalDiscovery";
    }
    return "?";
}

Tab wayTab(SelectWay way) {
    switch (way) {
    case SelectWay::PatchList:
        return Tab::Patch;
    case SelectWay::SpecialList:
        return Tab::Special;
    case SelectWay::SensorsList:
        return Tab::Sensors;
    default:
        return Tab::Config;
    }
}

// The demo rig with the sensor box, discovered.
class RecordViewFixture : public ParamsFixture {
  protected:
    void startRig() {
        makeDevice();
        sim::addDemoRig(device->line);
        device->line.add(sim::makeSensorBox());
        start();
        click("Button1");
    }
    // A click on `uid`'s line, as the user makes it: a line already selected is clicked again.
    void clickLine(Uid uid) {
        auto* list = w<QListWidget>("ListBox1");
        const QString text = QString::fromStdString(uidText(uid));
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() != text) continue;
            if (list->currentRow() == i)
                emit list->itemClicked(list->item(i));
            else
                list->setCurrentRow(i);
            return;
        }
        ADD_FAILURE() << "not listed: " << text.toStdString();
    }
    void selectBy(SelectWay way, Uid uid) {
        if (way == SelectWay::NewDiscovery) click("Button1");
        if (way == SelectWay::AdditionalDiscovery) click("Button37");
        ShowTab(f(), wayTab(way));
        clickLine(uid);
    }
    // The Sensors page's list click reads the sensors; the read-all follows on the Config page.
    void readWithSensors(Uid uid) {
        ShowTab(f(), Tab::Sensors);
        clickLine(uid);
        ShowTab(f(), Tab::Config);
        press("Button2");
    }
    PageSnapshot snapshot() { return takePageSnapshot(f()); }
};

class RecordViewCases : public RecordViewFixture,
                        public ::testing::WithParamInterface<std::tuple<ViewPair, SelectWay>> {};

void PrintTo(const ViewPair& pair, std::ostream* os) {
    *os << pair.name;
}
void PrintTo(SelectWay way, std::ostream* os) {
    *os << wayName(way);
}

std::string viewCaseName(const ::testing::TestParamInfo<std::tuple<ViewPair, SelectWay>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + wayName(std::get<1>(info.param));
}

// (a) The empty look: B selected and never read looks the same whether A was read before or not.
TEST_P(RecordViewCases, NeverReadResponderShowsTheEmptyLook) {
    const auto [pair, way] = GetParam();
    startRig();
    const PageSnapshot noneSelected = snapshot();
    // B as a window that has read nothing shows it.
    selectBy(way, pair.b);
    const PageSnapshot empty = snapshot();

    // A read (its sensors and the read-all), then B selected.
    selectBy(SelectWay::ConfigList, pair.a);
    readWithSensors(pair.a);
    if (way == SelectWay::NewDiscovery) {
        // Nothing is selected after a discovery: nothing of A stays either.
        ShowTab(f(), Tab::Config);
        click("Button1");
        EXPECT_EQ("", snapshotDifferences(noneSelected, snapshot())) << "after a discovery";
    }
    selectBy(way, pair.b);
    EXPECT_EQ("", snapshotDifferences(empty, snapshot())) << "after A was read, B shows A's values";
}

// (b) Fidelity: A read, B read, A selected again shows what A's read showed.
TEST_P(RecordViewCases, ResponderSelectedAgainShowsItsRead) {
    const auto [pair, way] = GetParam();
    startRig();
    // The page's own list click for A first, so that what it shows is part of A's look.
    ShowTab(f(), wayTab(way));
    clickLine(pair.a);
    readWithSensors(pair.a);
    const PageSnapshot readA = snapshot();

    readWithSensors(pair.b);
    if (way == SelectWay::SensorsList) {
        // The Sensors page's click reads again; A's read shows once A is chosen on another page
        // and the Sensors page is opened.
        ShowTab(f(), Tab::Config);
        clickLine(pair.a);
    } else {
        selectBy(way, pair.a);
    }
    ShowTab(f(), Tab::Config);
    EXPECT_EQ("", snapshotDifferences(readA, snapshot()));
}

// The language switch draws the selected responder again in the other language: GET can be
// pressed at once (no new discovery), and switched back the pages show what the read showed.
TEST_F(RecordViewFixture, LanguageSwitchKeepsGetUsableAndTheReadShown) {
    startRig();
    auto* language = w<UpDown>("UpDown43");
    auto switchLanguage = [&] {
        language->click(language->position() == language->min() ? UpDown::Up : UpDown::Down);
    };
    // The chooser and the language shown agree once it was used.
    switchLanguage();
    switchLanguage();
    clickLine(kViewMovingHead);
    press("Button2");
    const PageSnapshot read = snapshot();

    switchLanguage();
    const std::size_t mark = packetMark();
    press("Button2");
    EXPECT_FALSE(requests(kPidDeviceInfo, kGetCommand, mark).empty()) << "GET after the switch reads";

    switchLanguage();
    EXPECT_EQ("", snapshotDifferences(read, snapshot()));
    // Without the GET in between too.
    switchLanguage();
    switchLanguage();
    EXPECT_EQ("", snapshotDifferences(read, snapshot()));
}

// What the snapshots found kept from another responder, with the values written out: the
// counters and the lock state after a read-all of a responder without them, the Special page's
// switches and DALI decades, and the Dimmer page's limits beside its faders and its mode boxes.
TEST_F(RecordViewFixture, NoCountersSwitchesOrLimitsOfAnotherResponder) {
    startRig();
    clickLine(kViewMovingHead);
    press("Button2");
    ASSERT_EQ("  250", text("Edit19"));
    ASSERT_EQ("  4321", text("Edit21"));
    ASSERT_EQ("  321", text("Edit22"));
    clickLine(kViewLockedDevice);
    press("Button2");
    ASSERT_TRUE(text("Edit29").startsWith("1: "));
    // The sensor box counts nothing and has no lock.
    ShowTab(f(), Tab::Special);
    clickLine(kViewSensorBox);
    press("Button2");
    for (const char* counter : {"Edit19", "Edit21", "Edit22", "Edit23"})
        EXPECT_EQ(" ", text(counter)) << counter;
    EXPECT_EQ("", text("Edit29"));

    // The relay pack's switches: full PID list and DALI repeat on, DALI decades 3.
    clickLine(kViewRelayPack);
    press("Button2");
    ASSERT_TRUE(w<QAbstractButton>("CheckBox19")->isChecked());
    ASSERT_TRUE(w<QAbstractButton>("CheckBox24")->isChecked());
    ASSERT_EQ("3", text("Edit56"));
    // The moving head, read before, has none of them.
    clickLine(kViewMovingHead);
    for (const char* box : {"CheckBox19", "CheckBox20", "CheckBox23", "CheckBox24"}) {
        EXPECT_FALSE(w<QAbstractButton>(box)->isChecked()) << box;
        EXPECT_FALSE(w(box)->isEnabled()) << box;
    }
    EXPECT_EQ(" n/a", text("Edit56"));

    // The dimmer pack's limits: minimum 0 to 127, maximum 16 to 255, and its mode boxes.
    ShowTab(f(), Tab::Dimmer);
    clickLine(kViewDimmerPack);
    press("Button2");
    ASSERT_EQ("127", textOf(w("Label54")));
    ASSERT_EQ("16", textOf(w("Label55")));
    clickLine(kViewRelayPack);
    const char* limits[] = {"Label53", "Label54", "Label55", "Label56"};
    const char* shown[] = {"0", "255", "0", "255"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown[i], textOf(w(limits[i]))) << limits[i];
    for (const char* fader : {"FaderMinLevel", "FaderMaxLevel"}) {
        EXPECT_EQ(0, w<QAbstractSlider>(fader)->minimum()) << fader;
        EXPECT_EQ(255, w<QAbstractSlider>(fader)->maximum()) << fader;
    }
    for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"})
        EXPECT_FALSE(w<QAbstractButton>(box)->isChecked()) << box;
}

class RecordViewSensors : public RecordViewFixture {
  protected:
    QString sensorCell(int row, int column) {
        const auto* item = w<QTableWidget>("SensorGrid")->item(row, column);
        return item ? item->text() : QString();
    }
};

// The grid never lists the sensors of a responder other than the selected one, whatever page the
// selection changed on; a responder selected again shows the values its refresh read last,
// without a request on the line.
TEST_F(RecordViewSensors, GridFollowsTheSelectionAndKeepsTheLatestRefresh) {
    startRig();
    ShowTab(f(), Tab::Sensors);
    clickLine(kViewMovingHead);
    ASSERT_EQ("Head temperature", sensorCell(1, 0));

    ShowTab(f(), Tab::Config);
    clickLine(kViewSensorBox);
    ShowTab(f(), Tab::Sensors);
    EXPECT_EQ("no sensors detected", sensorCell(1, 0));
    EXPECT_EQ(2, w<QTableWidget>("SensorGrid")->rowCount());

    // The refresh lists the sensor box: definitions first, then values moving with each tick.
    clock.advance(1000);
    ASSERT_EQ(50, w<QTableWidget>("SensorGrid")->rowCount());
    clock.advance(1000);
    const QString name = sensorCell(1, 0);
    const QString value = sensorCell(1, 2);
    ASSERT_FALSE(value.isEmpty());

    ShowTab(f(), Tab::Config);
    const std::size_t mark = packetMark();
    for (const Tab tab : {Tab::Config, Tab::Patch, Tab::Special}) {
        SCOPED_TRACE(int(tab));
        ShowTab(f(), tab);
        clickLine(kViewMovingHead);
        EXPECT_EQ("Head temperature", sensorCell(1, 0));
        EXPECT_EQ(3, w<QTableWidget>("SensorGrid")->rowCount());
        clickLine(kViewSensorBox);
        EXPECT_EQ(name, sensorCell(1, 0));
        EXPECT_EQ(value, sensorCell(1, 2)) << "the value the last refresh read";
        clickLine(kViewLockedDevice);
        EXPECT_EQ("no sensors detected", sensorCell(1, 0));
    }
    EXPECT_EQ(0u, parameterRequestsSince(mark));
}

INSTANTIATE_TEST_SUITE_P(Pairs, RecordViewCases,
                         ::testing::Combine(::testing::ValuesIn(kViewPairs),
                                            ::testing::ValuesIn(kSelectWays)),
                         viewCaseName);

} // namespace
} // namespace lumivex::test
