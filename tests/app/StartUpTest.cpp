// Start-up: opening the interface in its five attempts, Pro widget identification, the direct
// link's line settings, and close.
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include "support/FormFixture.h"

namespace lumivex::test {
namespace {

class StartUp : public FormFixture {};

TEST_F(StartUp, WithoutDeviceFiveAttemptsThenSilence) {
    makeDevice(sim::DeviceKind::None);
    create();
    const qsizetype before = log().size();
    std::vector<std::uint64_t> times;
    for (int ms = 0; ms < 12000; ++ms) {
        clock.advance(1);
        while (log().size() - before > qsizetype(times.size()))
            times.push_back(clock.now());
    }
    EXPECT_EQ(times, (std::vector<std::uint64_t>{250, 2250, 4250, 6250, 8250}));
    for (const QString& line : logSince(before))
        EXPECT_EQ(line, "no Tapline interface found");
    EXPECT_FALSE(f().StartUpTimer->enabled());
    EXPECT_EQ(f().rdm.LinkKind(), LinkNone);
}

// Discover and Disc+ without an interface say so in one line instead of searching an empty line;
// nothing is sent, the list stays empty and the previous responder's fields are cleared.
TEST_F(StartUp, DiscoverWithoutInterfaceSaysThereIsNone) {
    makeDevice(sim::DeviceKind::None);
    create();
    clock.advance(9000);
    ASSERT_EQ(f().rdm.LinkKind(), LinkNone);
    w<QLineEdit>("Edit16")->setText("left from before");
    for (const char* button : {"Button1", "Button37"}) {
        SCOPED_TRACE(button);
        const qsizetype before = log().size();
        const std::uint64_t t0 = clock.now();
        click(button);
        EXPECT_EQ(
            logSince(before),
            (QStringList{"No interface: plug in a USB-DMX interface; the program takes it up by itself.",
                         "-------------------"}));
        EXPECT_EQ(clock.now(), t0);
        EXPECT_TRUE(listed().isEmpty());
    }
    EXPECT_TRUE(w<QLineEdit>("Edit16")->text().isEmpty());
    EXPECT_TRUE(device->linePackets.empty());
}

TEST_F(StartUp, ProWidgetIsIdentifiedOnTheFirstTick) {
    sim::SimDevice& dev = makeDevice(sim::DeviceKind::ProWidget);
    dev.widgetSerial = {0x12, 0x34, 0x56, 0x78};
    dev.widgetParameters = {0x05, 0x02, 9, 1, 40};
    create();
    const qsizetype before = log().size();
    clock.advance(300);
    EXPECT_EQ(logSince(before), (QStringList{"RDM-Pro interface initialized", "   SN: 45 4E - 78 56 34 12",
                                             "   Firmware version: 2.5", "   Break: 90us", "   MAB: 10us",
                                             "   Refresh rate: 40 packets/s"}));
    EXPECT_FALSE(f().StartUpTimer->enabled());
    EXPECT_EQ(f().rdm.LinkKind(), LinkProWidget);
    EXPECT_EQ(uidFromBytes(&f().rdm.TxMessage[kRdmSource]), makeUid(0x454E, 0x78563412));
    EXPECT_EQ(dev.readTimeoutMs(), 50u);
}

TEST_F(StartUp, BareChipIsSetUpForDmx) {
    sim::SimDevice& dev = makeDevice(sim::DeviceKind::BareLine);
    create();
    clock.advance(300);
    EXPECT_EQ(log().last(), "Tapline interface initialized");
    EXPECT_EQ(f().rdm.LinkKind(), LinkTapline);
    EXPECT_FALSE(f().StartUpTimer->enabled());
    EXPECT_EQ(uidFromBytes(&f().rdm.TxMessage[kRdmSource]), kBuiltInControllerUid);
    const std::vector<std::string> expected = {"Open 0",
                                               "ResetDevice",
                                               "Purge 1",
                                               "Purge 2",
                                               "SetTimeouts 50 100",
                                               "SetBaudRate 250000",
                                               "SetDataCharacteristics 8 2 0",
                                               "SetFlowControl 0 0 0",
                                               "Purge 1",
                                               "Purge 2",
                                               "SetTimeouts 50 50"};
    EXPECT_EQ(dev.calls, expected);
}

TEST_F(StartUp, LateWidgetAnswerMeansDirectLink) {
    makeDevice(sim::DeviceKind::ProWidget).parametersDelayMs = 60;
    start();
    EXPECT_EQ(f().rdm.LinkKind(), LinkTapline);
    EXPECT_EQ(log().last(), "Tapline interface initialized");
}

TEST_F(StartUp, CloseClosesTheDevice) {
    start();
    EXPECT_TRUE(device->isOpen());
    EXPECT_TRUE(window->FormCloseQuery());
    EXPECT_FALSE(device->isOpen());
}

TEST_F(StartUp, CloseAskedForDuringAnExchangeWaitsForItsEnd) {
    makeDevice();
    device->line.add(makeUid(0x7FF0, 0x77));
    start();
    window->show();
    bool openRightAfterTheRequest = false;
    // The request comes in the first wait of the discovery, between its exchanges.
    clock.duringWait = [&] {
        window->close();
        openRightAfterTheRequest = device->isOpen();
    };
    click("Button1");
    EXPECT_TRUE(openRightAfterTheRequest);
    EXPECT_EQ(w<QListWidget>("ListBox1")->count(), 1);
    EXPECT_TRUE(log().contains("Discovery finished."));
    EXPECT_TRUE(window->isVisible());

    // Back in the event loop, the close asked for goes through.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(device->isOpen());
}

TEST_F(StartUp, SensorGridShowsFourColumnsUnderItsHeaderRow) {
    start();
    auto* grid = w<QTableWidget>("SensorGrid");
    // Row 0 is the grid's header row; it is shown once, as the grid's own header that stays above
    // the rows (the column widths: WindowLayout.SensorGridKeepsItsCaptionsAndShowsValuesWhole).
    EXPECT_FALSE(grid->horizontalHeader()->isHidden());
    EXPECT_TRUE(grid->isRowHidden(0));
    ASSERT_EQ(grid->columnCount(), 9);
    ASSERT_EQ(grid->rowCount(), 2);
    const char* headers[] = {"Sensor Name", "Min",    "Value", "Max",   "NormMin",
                             "NormMax",     "Prefix", "Unit",  "RawVal"};
    for (int c = 0; c < 9; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid->item(0, c)->text(), headers[c]);
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]);
        EXPECT_EQ(grid->isColumnHidden(c), c >= 4); // the data columns are kept, not shown
    }
    EXPECT_EQ(grid->item(1, 0)->text(), "no sensors detected");
}

TEST_F(StartUp, WindowStartsEmpty) {
    start();
    EXPECT_EQ(w<QListWidget>("ListBox1")->count(), 0);
    EXPECT_EQ(f().devices.DeviceCount, 0);
    EXPECT_TRUE(f().patch.entries.empty());
    EXPECT_EQ(window->windowTitle(), "LUMIVEX_APP");
    EXPECT_EQ(f().SaveDialog1.filter, "colon separated values (*.csv)");
    EXPECT_EQ(f().SaveDialog1.defaultSuffix, "csv");
}

} // namespace
} // namespace lumivex::test
