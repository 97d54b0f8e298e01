// Slot information on the rig: the read-all reads what the moving head says of its slots into its
// record, the Patch map's hint names the responders on a slot and the slot's function, and the
// DMX-Tx faders of the selected responder's footprint name their slots.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QToolTip>

#include "patch/Patch.h"
#include "rdm/codec/Slots.h"
#include "support/ParamsTestFixture.h"
#include "views/PaintBox.h"
#include "views/PatchMap.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

// The demo rig's moving head: start address 201, its second personality of 24 slots.
constexpr Uid kSlotsHead = makeUid(0x7FF1, 0x30000003);
constexpr Uid kSlotsPack = makeUid(0x7FF0, 0x10000001);

class SlotNamesTest : public ParamsFixture {
  protected:
    void SetUp() override {
        ParamsFixture::SetUp();
        add(sim::makeMovingHead(kSlotsHead));
        add(sim::makeDimmerPack(kSlotsPack)); // describes no slots
        startAndSelect(kSlotsHead);
        press("Button2");
    }
    QLabel* nameLabel(int n) { return f().w<QLabel>(QStringLiteral("SlotName%1").arg(n)); }
    QString faderName(int n) { return nameLabel(n)->text(); }
    QString faderHint(int n) { return nameLabel(n)->toolTip(); }
    void showBank(int first) {
        ShowTab(f(), Tab::DmxTx);
        w<QScrollBar>("ScrollBar25")->setValue(first);
    }
};

// The centre of the cell of zero-based slot `slot` in the map.
QPoint slotCentre(int slot) {
    return PatchMapModel::cell(slot).center();
}

TEST_F(SlotNamesTest, ReadAllReadsTheSlotsOfTheFootprint) {
    EXPECT_EQ(requests(codec::kPidSlotInfo, kGetCommand).size(), 1u);
    const auto descriptions = requests(codec::kPidSlotDescription, kGetCommand);
    ASSERT_EQ(descriptions.size(), 24u);
    EXPECT_EQ(dataOf(descriptions.front()), (sim::Bytes{0x00, 0x00}));
    EXPECT_EQ(dataOf(descriptions.back()), (sim::Bytes{0x00, 0x17}));
    EXPECT_EQ(requests(codec::kPidDefaultSlotValue, kGetCommand).size(), 1u);
    const QStringList lines = log();
    EXPECT_TRUE(lines.contains("   slot 3: Tilt, default 128"));
    EXPECT_TRUE(lines.contains("   slot 16: Gobo rotation, default 0"));

    // A responder that describes no slots is asked for none of the three.
    const std::size_t mark = packetMark();
    select(kSlotsPack);
    press("Button2");
    for (std::uint16_t pid : {codec::kPidSlotInfo, codec::kPidSlotDescription, codec::kPidDefaultSlotValue})
        EXPECT_TRUE(requests(pid, kGetCommand, mark).empty()) << pid;
}

TEST_F(SlotNamesTest, PatchMapHintNamesTheResponderAndTheSlot) {
    ShowTab(f(), Tab::Patch);
    click("Button6");
    PatchMap& map = PatchMapOf(f());
    const QString head = "7FF130000003 Truss 2 spot 3";
    struct Case {
        int slot; // zero-based DMX slot
        QString hint;
    };
    const Case cases[] = {
        {200, head + "\nslot 1: Pan"},
        {202, head + "\nslot 3: Tilt"},
        {223, head + "\nslot 24: Control"},
        {224, ""},                   // past the head's 24 slots
        {0, "7FF010000001\nslot 1"}, // the pack: no slot named
        {-1, ""},                    // outside the map
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.hoverTextAt(c.slot < 0 ? QPoint(600, 10) : slotCentre(c.slot)), c.hint) << c.slot;

    // The pointer resting on the map shows it.
    auto* box = w<PaintBox>("PaintBox1");
    QHelpEvent rest(QEvent::ToolTip, slotCentre(202), box->mapToGlobal(slotCentre(202)));
    QApplication::sendEvent(box, &rest);
    EXPECT_EQ(QToolTip::text(), head + "\nslot 3: Tilt");
}

TEST_F(SlotNamesTest, FadersNameTheSelectedResponderSlots) {
    showBank(199);
    struct Case {
        int fader;
        QString name;
    };
    const Case first[] = {{1, ""}, {2, ""}, {3, "Pan"}, {5, "Tilt"}, {22, "Zoom"}};
    for (const Case& c : first)
        EXPECT_EQ(faderName(c.fader), c.name) << c.fader;
    EXPECT_EQ(faderHint(5), "7FF130000003: slot 3: Tilt");
    EXPECT_EQ(faderHint(1), "");

    // The bank moved: the last of the 24 slots, then nothing.
    showBank(210);
    EXPECT_EQ(faderHint(15), "7FF130000003: slot 24: Control");
    EXPECT_EQ(faderName(16), "");

    // Another responder selected on the page: its footprint names nothing; back to the head.
    select(kSlotsPack);
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(faderName(n), "") << n;
    // Drawn again, the head's read moves the bank to its address; the names come along.
    select(kSlotsHead);
    const int bank = f().w<QLabel>("FLabel1")->text().toInt();
    ASSERT_GE(203 - bank + 1, 1);
    EXPECT_EQ(faderName(203 - bank + 1), "Tilt");
}

} // namespace
} // namespace lumivex::test
