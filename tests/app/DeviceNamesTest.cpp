// Names beside the UIDs of the device list, and the tooltips of its lines.
#include <QListWidget>

#include "sim/Fixtures.h"
#include "support/FormFixture.h"
#include "views/DeviceNameDelegate.h"
#include "window/DeviceSelection.h"

namespace lumivex::test {
namespace {

class DeviceNames : public FormFixture {
  protected:
    QListWidgetItem* line(Uid uid) {
        auto* list = w<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == QString::fromStdString(uidText(uid))) return list->item(i);
        ADD_FAILURE() << "not listed: " << uidText(uid);
        return nullptr;
    }
    QString nameOf(Uid uid) { return line(uid)->data(kDeviceNameRole).toString(); }
};

constexpr Uid kNamedHead = makeUid(0x7FF1, 0x30000003);
constexpr Uid kNamedPack = makeUid(0x7FF0, 0x10000001);
constexpr Uid kNamedRelays = makeUid(0x7FF0, 0x20000002);

TEST_F(DeviceNames, LinesShowLabelOrKeptNameAndTooltipsWhatWasRead) {
    makeDevice();
    device->line.add(sim::makeMovingHead());
    device->line.add(sim::makeDimmerPack());
    device->line.add(sim::makeRelayPack());
    writeWorkFile("devnames.lst", "7FF020000002=Rack 3 relays\r\n");
    start();
    click("Button1");
    // The lines' texts stay the UIDs; a name kept in devnames.lst shows before any read.
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(nameOf(kNamedRelays), "Rack 3 relays");
    EXPECT_EQ(nameOf(kNamedHead), "");
    EXPECT_EQ(line(kNamedHead)->toolTip(), "7FF130000003");

    w<QListWidget>("ListBox1")->setCurrentItem(line(kNamedHead));
    click("Button2");
    EXPECT_EQ(nameOf(kNamedHead), "Truss 2 spot 3");
    EXPECT_EQ(line(kNamedHead)->toolTip(),
              "7FF130000003\nTruss 2 spot 3\nMH-250 Spot, LUMIVEX Prototypes\nDMX 201-224 (24 ch)");
    // Another responder's read names only that one.
    EXPECT_EQ(nameOf(kNamedPack), "");

    // A click on a named line still selects the UID of that line.
    w<QListWidget>("ListBox1")->setCurrentItem(line(kNamedPack));
    Uid selected = 0;
    ASSERT_TRUE(SelectedDevice(f(), selected));
    EXPECT_EQ(selected, kNamedPack);
    click("Button2");
    EXPECT_FALSE(nameOf(kNamedPack).isEmpty());
    EXPECT_EQ(nameOf(kNamedHead), "Truss 2 spot 3");
    // Found again by a new discovery, a responder keeps what was read of it.
    click("Button1");
    EXPECT_EQ(nameOf(kNamedHead), "Truss 2 spot 3");
}

} // namespace
} // namespace lumivex::test
