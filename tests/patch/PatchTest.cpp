// The Patch page on the virtual rig: "Read" of a mixed patch, the map's counts and colours, the
// selected responder dragged by mouse events and written, and the entries that must never be sent.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <map>

#include "patch/Patch.h"
#include "sim/PatchRig.h"
#include "support/ParamsTestFixture.h"
#include "views/PaintBox.h"
#include "views/PatchMap.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr std::uint16_t kMaker = 0x7FF5; // the patch rig's manufacturer
Uid rigUid(std::uint32_t n) {
    return makeUid(kMaker, 0x50000000u + n);
}
QString uidString(Uid uid) {
    return QString::fromStdString(uidText(uid));
}

// The centre of the cell of zero-based slot `slot`: 32 cells of 16 pixels a row.
QPoint cellCentre(int slot) {
    return QPoint((slot % 32) * 16 + 8, (slot / 32) * 16 + 8);
}

const QColor kWhite(255, 255, 255), kLime(0, 255, 0), kPurple(128, 0, 128), kRed(255, 0, 0);

class PatchTest : public ParamsFixture {
  protected:
    // Starts the window, discovers the line and shows the Patch page.
    void startOnPatchPage() {
        start();
        click("Button1");
        ShowTab(f(), Tab::Patch);
    }
    void addRig() {
        if (!device) makeDevice();
        sim::addPatchRig(device->line);
    }
    sim::PatchResponder& addResponder(Uid uid, std::uint16_t start, std::uint16_t footprint,
                                      std::optional<std::uint16_t> refuse = {}) {
        return add(sim::makePatchResponder({uid, start, footprint, refuse}));
    }
    sim::PatchResponder& responder(Uid uid) {
        return *dynamic_cast<sim::PatchResponder*>(device->line.find(uid));
    }

    PatchMapModel model() { return PatchMapOf(f()).model(); }
    // The counts of slots `first` .. `last`, all expected to be `count`.
    void expectCounts(int first, int last, int count) {
        const PatchMapModel m = model();
        for (int s = first; s <= last; ++s)
            EXPECT_EQ(m.count(s), count) << "slot " << s;
    }
    QString addressShown() { return w<QLabel>("Label28")->text(); }

    // Mouse events as Qt delivers them to PaintBox1.
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* box = w("PaintBox1");
        QMouseEvent event(type, QPointF(pos), QPointF(box->mapToGlobal(pos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }
    void press(QPoint pos) { mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton); }
    void moveHeld(QPoint pos) { mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint pos) { mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton); }

    // The start addresses of every SET DMX_START_ADDRESS from the packet index on, by destination.
    std::map<Uid, std::vector<int>> addressesSet(std::size_t from = 0) {
        std::map<Uid, std::vector<int>> out;
        for (const sim::Bytes& p : requests(kPidDmxStartAddress, kSetCommand, from)) {
            const sim::Bytes data = dataOf(p);
            EXPECT_EQ(data.size(), 2u);
            out[uidFromBytes(&p[kRdmDestination])].push_back(data.size() == 2 ? data[0] << 8 | data[1] : -1);
        }
        return out;
    }
};

TEST_F(PatchTest, ReadOfMixedRigCountsEverySlot) {
    addRig();
    startOnPatchPage();
    const qsizetype mark = log().size();
    const std::size_t packets = packetMark();
    click("Button6");

    // One DEVICE_INFO per listed responder, no operation line of its own.
    EXPECT_EQ(requests(kPidDeviceInfo, kGetCommand, packets).size(), 8u);
    EXPECT_EQ(parameterRequestsSince(packets), 8u);
    EXPECT_TRUE(operationLines(mark).isEmpty()) << operationLines(mark).join('|').toStdString();
    EXPECT_TRUE(logSince(mark).contains("   7FF550000004: no DMX start address (footprint 0)"));
    EXPECT_EQ(w<QListWidget>("ListBox1")->currentRow(), -1);

    struct Range {
        int first, last, count;
    };
    const Range ranges[] = {
        {0, 3, 1},     // 1 + 4 alone
        {4, 31, 0},    //
        {32, 35, 1},   // 33 + 8 alone
        {36, 38, 2},   // 33 + 8 and 37 + 8
        {39, 39, 3},   // 33 + 8, 37 + 8 and 40 + 2
        {40, 40, 2},   // 37 + 8 and 40 + 2
        {41, 43, 1},   // 37 + 8 alone
        {44, 198, 0},  // 100 with footprint 0 draws nothing
        {199, 222, 1}, // 200 + 24
        {223, 507, 0}, //
        {508, 511, 1}, // 509 + 4, up to the last slot
    };
    for (const Range& r : ranges)
        expectCounts(r.first, r.last, r.count);

    const PatchMapModel m = model();
    EXPECT_EQ(m.colour(4), kWhite);
    EXPECT_EQ(m.colour(0), kLime);
    EXPECT_EQ(m.colour(36), kPurple);
    EXPECT_EQ(m.colour(39), kRed);

    // The painted map: one cell of each colour, read off a grab of PaintBox1.
    const QImage image = w("PaintBox1")->grab().toImage();
    EXPECT_EQ(image.pixelColor(cellCentre(4)), kWhite);
    EXPECT_EQ(image.pixelColor(cellCentre(0)), kLime);
    EXPECT_EQ(image.pixelColor(cellCentre(36)), kPurple);
    EXPECT_EQ(image.pixelColor(cellCentre(39)), kRed);
    EXPECT_EQ(image.pixelColor(QPoint(0, 0)), QColor(0, 0, 0)); // the outline

    // The legend under the map shows the same colours, each beside its meaning.
    struct LegendEntry {
        const char* square;
        QColor colour;
        const char* text;
    };
    const LegendEntry legend[] = {{"PatchLegendFree", kWhite, "free"},
                                  {"PatchLegendUsed", kLime, "used"},
                                  {"PatchLegendShared", kPurple, "selected, or 2 sharing"},
                                  {"PatchLegendOverlap", kRed, "overlap"}};
    for (const LegendEntry& e : legend) {
        SCOPED_TRACE(e.square);
        QWidget* square = w(e.square);
        EXPECT_TRUE(square->isVisibleTo(w("TabSheet6")));
        const QImage shown = square->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.rect().center()), e.colour);
        EXPECT_EQ(w<QLabel>((std::string(e.square) + "Text").c_str())->text(), e.text);
    }
}

TEST_F(PatchTest, ListClickShowsTheSelectedResponderCountedTwice) {
    addRig();
    startOnPatchPage();
    click("Button6");
    select(rigUid(3)); // 37 + 8
    EXPECT_EQ(text("Edit67"), "7FF550000003");
    EXPECT_EQ(addressShown(), "37");
    expectCounts(32, 35, 1); // 33 + 8 alone
    expectCounts(36, 38, 3); // 33 + 8 and the selected one
    expectCounts(39, 39, 4); // 33 + 8, 40 + 2 and the selected one
    expectCounts(40, 40, 3); // 40 + 2 and the selected one
    expectCounts(41, 43, 2); // the selected one alone: purple
    EXPECT_EQ(model().colour(41), kPurple);

    select(rigUid(4)); // no address: nothing to show, nothing drawn twice
    EXPECT_EQ(addressShown(), "---");
    expectCounts(41, 43, 1);
}

TEST_F(PatchTest, DragByMouseMovesTheSelectedResponderAndWriteSendsIt) {
    addRig();
    startOnPatchPage();
    click("Button6");
    select(rigUid(1)); // 1 + 4
    press(cellCentre(0));
    moveHeld(cellCentre(33));
    EXPECT_EQ(addressShown(), "34"); // the address while dragging
    expectCounts(33, 34, 3);         // on 33 + 8
    moveHeld(cellCentre(69));        // row 2, column 5
    EXPECT_EQ(addressShown(), "70");
    expectCounts(0, 3, 0);
    expectCounts(69, 72, 2);
    release(cellCentre(69));
    EXPECT_EQ(f().patch.entries.at(rigUid(1)).start, 69);

    const qsizetype mark = log().size();
    const std::size_t packets = packetMark();
    click("Button7");
    // Only the responder moved goes out: the others keep what they have.
    const std::map<Uid, std::vector<int>> expected = {{rigUid(1), {70}}};
    EXPECT_EQ(addressesSet(packets), expected);
    // The SET of the dragged responder, byte by byte: 70 big-endian.
    const auto sets = requests(kPidDmxStartAddress, kSetCommand, packets);
    const auto toOne = std::find_if(sets.begin(), sets.end(), [](const sim::Bytes& p) {
        return uidFromBytes(&p[kRdmDestination]) == rigUid(1);
    });
    ASSERT_NE(toOne, sets.end());
    EXPECT_EQ(dataOf(*toOne), (sim::Bytes{0x00, 0x46})); // DMX start address 70
    EXPECT_EQ((*toOne)[kRdmPdl], 2);
    EXPECT_EQ(responder(rigUid(1)).startAddress, 70);
    EXPECT_TRUE(logSince(mark).contains("   7FF550000004: no start address read, not written"));
}

// After a Write the pages of the responder selected show its new address: neither the Config nor
// the Relays page's SET, pressed next without a change, sends the old one back.
TEST_F(PatchTest, WriteRedrawsThePagesOfTheSelectedResponder) {
    constexpr Uid kPack = makeUid(0x7FF0, 0x20000002);
    sim::Fixture& pack = add(sim::makeRelayPack(kPack)); // six slots at 100
    start();
    click("Button1");
    select(kPack);
    click("Button2");
    ShowTab(f(), Tab::Relays);
    click("Button30");
    ASSERT_EQ(text("Edit3"), "100");
    ASSERT_EQ(text("Edit53"), "100");

    ShowTab(f(), Tab::Patch);
    click("Button6");
    select(kPack);
    press(cellCentre(99));
    moveHeld(cellCentre(199));
    release(cellCentre(199));
    std::size_t mark = packetMark();
    click("Button7");
    ASSERT_EQ(addressesSet(mark), (std::map<Uid, std::vector<int>>{{kPack, {200}}}));
    ASSERT_EQ(pack.startAddress, 200);
    EXPECT_EQ(text("Edit67"), uidString(kPack)); // the Patch page keeps its selection
    EXPECT_EQ(addressShown(), "200");
    EXPECT_EQ(text("Edit3"), "200");
    EXPECT_EQ(text("Edit53"), "200");

    for (Tab tab : {Tab::Config, Tab::Relays}) {
        ShowTab(f(), tab);
        mark = packetMark();
        click(tab == Tab::Config ? "Button4" : "Button31");
        for (const auto& [uid, addresses] : addressesSet(mark))
            for (int address : addresses)
                EXPECT_EQ(address, 200);
        EXPECT_EQ(pack.startAddress, 200);
    }
}

// A responder selected while another page is shown starts from its own entry, never from the
// place left by the one selected before.
TEST_F(PatchTest, SelectionOnAnotherPageNeverTakesTheLastDragPlace) {
    addRig();
    startOnPatchPage();
    click("Button6");
    select(rigUid(1)); // 1 + 4, shown at slot 0
    ShowTab(f(), Tab::Dimmer);
    select(rigUid(3)); // 37 + 8: the Dimmer page's click does not touch the patch
    ShowTab(f(), Tab::Patch);
    EXPECT_EQ(model().count(0), 1);  // 1 + 4, no longer selected
    EXPECT_EQ(model().count(41), 2); // the selected one where it is
    press(cellCentre(300));
    release(cellCentre(300)); // a click without a drag
    EXPECT_EQ(f().patch.entries.at(rigUid(3)).start, 36);
    EXPECT_EQ(addressShown(), "37");
}

// Where a drag may take a responder: the footprint stays inside the 512 slots, and the pointer
// outside the grid leaves it at the last place inside.
TEST_F(PatchTest, DragKeepsTheFootprintInsideTheUniverse) {
    struct Case {
        const char* what;
        std::uint16_t start, footprint;
        std::vector<QPoint> moves; // with the left button held, then released at the last one
        const char* shown;         // Label28 after the release
        int written;               // the address the SET carries
    };
    const Case cases[] = {
        {"footprint 0 to the last slot", 100, 0, {cellCentre(511)}, "512", 512},
        {"footprint 0 past the last slot", 100, 0, {cellCentre(511), QPoint(8, 260)}, "512", 512},
        {"footprint 4 to its last place", 1, 4, {cellCentre(508)}, "509", 509},
        {"footprint 4 one slot further", 1, 4, {cellCentre(508), cellCentre(509)}, "509", 509},
        {"footprint 512 anywhere", 1, 512, {cellCentre(1), cellCentre(300)}, "1", 1},
        {"right of the grid", 1, 4, {cellCentre(5), QPoint(520, 8)}, "6", 6},
        {"left of and above the grid", 1, 4, {cellCentre(40), QPoint(-3, 20), QPoint(20, -3)}, "41", 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        device.reset();
        addResponder(rigUid(1), c.start, c.footprint);
        startOnPatchPage();
        click("Button6");
        select(rigUid(1));
        const qsizetype mark = log().size();
        press(cellCentre(c.start - 1));
        for (QPoint p : c.moves)
            moveHeld(p);
        release(c.moves.back());
        EXPECT_EQ(addressShown(), c.shown);
        const bool outside = c.moves.back().x() >= 512 || c.moves.back().y() >= 256 ||
                             c.moves.back().x() < 0 || c.moves.back().y() < 0;
        EXPECT_EQ(logSince(mark).contains(QString("   7FF550000001: released outside the map: start "
                                                  "address %1, the last place inside it")
                                              .arg(c.shown)),
                  outside);
        const std::size_t packets = packetMark();
        click("Button7");
        // A responder left where it was read is not written.
        const auto expected = c.written == c.start
                                  ? std::map<Uid, std::vector<int>>{}
                                  : std::map<Uid, std::vector<int>>{{rigUid(1), {c.written}}};
        EXPECT_EQ(addressesSet(packets), expected);
    }
}

TEST_F(PatchTest, NewDiscoveryNeverSendsAnEntryToAnotherResponder) {
    const Uid a = makeUid(kMaker, 0x10), b = makeUid(kMaker, 0x20), c = makeUid(kMaker, 0x30);
    addResponder(a, 10, 1);
    addResponder(b, 20, 1);
    startOnPatchPage();
    click("Button6");
    ASSERT_EQ(listed(), (QStringList{uidString(b), uidString(a)}));

    // a leaves the line, c comes: after the discovery c stands on a line that held another one.
    auto& all = device->line.responders();
    all.erase(std::find_if(all.begin(), all.end(), [a](const auto& r) { return r->uid == a; }));
    addResponder(c, 30, 1);
    click("Button1");
    ASSERT_EQ(listed(), (QStringList{uidString(c), uidString(b)}));

    // b moved from 20 to 25.
    select(b);
    press(cellCentre(19));
    moveHeld(cellCentre(24));
    release(cellCentre(24));
    const qsizetype mark = log().size();
    const std::size_t packets = packetMark();
    click("Button7");
    EXPECT_EQ(addressesSet(packets), (std::map<Uid, std::vector<int>>{{b, {25}}}));
    EXPECT_TRUE(logSince(mark).contains("   7FF500000030: no start address read, not written"));
    EXPECT_EQ(responder(c).startAddress, 30);
}

TEST_F(PatchTest, WriteWithNothingReadSendsNothing) {
    addRig();
    startOnPatchPage();
    const qsizetype mark = log().size();
    const std::size_t packets = packetMark();
    click("Button7");
    EXPECT_EQ(parameterRequestsSince(packets), 0u);
    EXPECT_EQ(logSince(mark), QStringList{"No start addresses read: nothing written. Press Read first."});
}

// DEVICE_INFO answers the map cannot use: a clear line, and the responder is neither drawn nor
// written.
TEST_F(PatchTest, UnusableDeviceInfoIsNamedAndNeverWritten) {
    struct Case {
        const char* what;
        sim::Bytes reply;
        const char* line;
    };
    // DEVICE_INFO: protocol 1.0, model 1, category 0x0100, software 1, then the fields below.
    const sim::Bytes head = {0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};
    auto reply = [&head](sim::Bytes rest) {
        sim::Bytes out = head;
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    const Case cases[] = {
        {"short", reply({0x00, 0x04}), "   7FF550000009: DEVICE_INFO too short: 12 of 16 bytes"},
        {"footprint 600", //  footprint  personality  start 1     sub-devices  sensors
         reply({0x02, 0x58, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00}),
         "   7FF550000009: footprint 600 is more than 512 slots"},
        {"start 600", //      footprint 4  personality  start 600   sub-devices  sensors
         reply({0x00, 0x04, 0x01, 0x01, 0x02, 0x58, 0x00, 0x00, 0x00}),
         "   7FF550000009: start address 600 is outside 1..512"},
        {"start 0", //        footprint 4  personality  start 0     sub-devices  sensors
         reply({0x00, 0x04, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}),
         "   7FF550000009: start address 0 is outside 1..512"},
        {"start unknown", //  footprint 0  personality  start FFFF  sub-devices  sensors
         reply({0x00, 0x00, 0x01, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x00}),
         "   7FF550000009: no DMX start address (footprint 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        device.reset();
        addResponder(rigUid(1), 1, 4);
        auto& odd = addResponder(rigUid(9), 1, 4);
        answerWith(odd, kPidDeviceInfo, c.reply, false);
        startOnPatchPage();
        const qsizetype mark = log().size();
        click("Button6");
        EXPECT_TRUE(logSince(mark).contains(c.line)) << logSince(mark).join('|').toStdString();
        expectCounts(0, 3, 1); // only the good responder
        select(rigUid(9));
        EXPECT_EQ(addressShown(), "---");
        press(cellCentre(0));
        moveHeld(cellCentre(100));
        release(cellCentre(100));
        const std::size_t packets = packetMark();
        click("Button7");
        // The drag moved nothing (the odd responder has no place), and the good one was not moved.
        EXPECT_EQ(addressesSet(packets), (std::map<Uid, std::vector<int>>{}));
    }
}

// A footprint that a responder itself reports past the last slot is drawn up to it and never
// written back as it is.
TEST_F(PatchTest, FootprintPastTheLastSlotIsNotWritten) {
    addResponder(rigUid(1), 510, 8);
    startOnPatchPage();
    const qsizetype mark = log().size();
    click("Button6");
    expectCounts(509, 511, 1);
    click("Button7");
    const QStringList lines = logSince(mark);
    EXPECT_TRUE(lines.contains("   7FF550000001: start address 510 with footprint 8 runs past slot 512"));
    EXPECT_TRUE(lines.contains(
        "   7FF550000001: start address 510 with footprint 8 does not fit into 512 slots, not written"));
    EXPECT_TRUE(requests(kPidDmxStartAddress, kSetCommand).empty());
}

// Every line of the device list has its entry: 140 responders, beyond the 133 entries the page
// once kept.
TEST_F(PatchTest, EveryListedResponderIsReadDrawnAndWritten) {
    constexpr int kCount = 140;
    for (int i = 0; i < kCount; ++i)
        addResponder(makeUid(kMaker, 0x60000000u + std::uint32_t(i)), std::uint16_t(i + 1), 1);
    startOnPatchPage();
    ASSERT_EQ(f().devices.DeviceCount, kCount);
    click("Button6");
    expectCounts(0, kCount - 1, 1);
    expectCounts(kCount, 511, 0);
    // The last one moved from 140 to 201 is written.
    const Uid last = makeUid(kMaker, 0x60000000u + 139);
    select(last);
    press(cellCentre(139));
    moveHeld(cellCentre(200));
    release(cellCentre(200));
    const std::size_t packets = packetMark();
    click("Button7");
    EXPECT_EQ(addressesSet(packets), (std::map<Uid, std::vector<int>>{{last, {201}}}));
}

} // namespace
} // namespace lumivex::test
