// The direct link's DMX output, once the user has started it, goes on on every page and between
// the exchanges of long RDM work, never inside an exchange; a user who never started it gets no
// frame at all.
#include <QPushButton>
#include <random>

#include "rdm/RdmMessage.h"
#include "sim/SensorRig.h"
#include "support/DmxLineCheck.h"
#include "support/ParamsTestFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kOutputHead = makeUid(0x7FF1, 0x30000003);
// The longest a DMX receiver should go without a frame while the program works.
constexpr std::uint64_t kLongestOutputGapMicros = 250'000;

class DmxOutput : public ParamsFixture {
  protected:
    std::size_t frames() { return device->dmxCapture.frames().size(); }
    // The user starts the output: the DMX-Tx page's frames.
    void startOutput() {
        ShowTab(f(), Tab::DmxTx);
        clock.advance(100);
        ASSERT_GT(frames(), 0u);
    }
    // The longest time without a frame while `work` runs, in microseconds.
    std::uint64_t longestGapDuring(const std::function<void()>& work) {
        const std::uint64_t t0 = clock.nowMicros();
        work();
        return longestDmxGapMicros(device->dmxCapture, t0, clock.nowMicros());
    }
};

TEST_F(DmxOutput, OutputGoesOnOnEveryPageOnceStarted) {
    makeDevice(sim::DeviceKind::BareLine);
    add(sim::makeMovingHead());
    start(sim::DeviceKind::BareLine);
    click("Button1");
    select(kOutputHead);
    f().DmxUniverse[5] = 99;
    startOutput();
    for (Tab tab : {Tab::Config, Tab::Dimmer, Tab::Relays, Tab::Lock, Tab::Special, Tab::Patch, Tab::DmxRx,
                    Tab::Sensors, Tab::Info, Tab::DmxTx}) {
        SCOPED_TRACE(int(tab));
        ShowTab(f(), tab);
        const std::size_t before = frames();
        const std::uint64_t t0 = clock.nowMicros();
        clock.advance(600);
        // The page's own rate (the Sensors page's reads go between the frames).
        EXPECT_GE(frames() - before, 19u);
        EXPECT_LE(longestDmxGapMicros(device->dmxCapture, t0, clock.nowMicros()), 40'000u);
        EXPECT_EQ(device->dmxCapture.frames().back().bytes.at(5), 99);
    }
    EXPECT_EQ(frameInsideExchange(*device), "");
}

TEST_F(DmxOutput, ReceiveOnlyUserGetsNoFrame) {
    makeDevice(sim::DeviceKind::BareLine);
    add(sim::makeMovingHead());
    start(sim::DeviceKind::BareLine);
    ShowTab(f(), Tab::DmxRx);
    clock.advance(300);
    click("Button1");
    select(kOutputHead);
    for (Tab tab : {Tab::Config, Tab::Dimmer, Tab::Relays, Tab::Lock, Tab::Special, Tab::Patch, Tab::DmxRx,
                    Tab::Info}) {
        ShowTab(f(), tab);
        click("Button2");
        clock.advance(400);
    }
    EXPECT_EQ(frames(), 0u);
    EXPECT_EQ(dmxFramesOnLine(*device), 0u);
}

// Long work with the output running: the longest gap stays within what a receiver takes, and no
// frame goes out inside an exchange; with the share off the output pauses for the whole work.
TEST_F(DmxOutput, LongWorkKeepsTheOutputGoingBetweenExchanges) {
    struct Case {
        const char* name;
        bool fixedWaits;
        bool ackTimer;  // the head answers its reads with ACK_TIMER first
        int responders; // more responders on the line, for a discovery
        Tab page;       // the page in front while the work runs
        const char* button;
    };
    const Case kCases[] = {
        {"read-all, DMX-Tx page", false, false, 0, Tab::DmxTx, "Button2"},
        {"read-all, Config page", false, false, 0, Tab::Config, "Button2"},
        {"read-all, fixed waits", true, false, 0, Tab::Config, "Button2"},
        {"read-all, ACK_TIMER answers", false, true, 0, Tab::Info, "Button2"},
        {"discovery of 30 responders", false, false, 29, Tab::DmxTx, "Button1"},
        // A SET, then the waits before its read-back (700 ms).
        {"factory defaults", false, false, 0, Tab::Config, "Button15"},
    };
    for (const Case& c : kCases) {
        for (DmxShare share : {DmxShare::Low, DmxShare::Off}) {
            SCOPED_TRACE(std::string(c.name) + (share == DmxShare::Off ? ", share off" : ", default"));
            window.reset();
            makeDevice(sim::DeviceKind::BareLine);
            sim::SimResponder& head = add(sim::makeMovingHead());
            std::mt19937 random(7);
            for (int i = 0; i < c.responders; ++i)
                device->line.add(makeUid(0x7FF0, std::uint32_t(random() % 0xFFFFFF + 1)));
            start(sim::DeviceKind::BareLine);
            ExchangeTiming timing = f().rdm.exchangeTiming();
            timing.mode = c.fixedWaits ? ExchangeMode::FixedWaits : ExchangeMode::Fast;
            timing.dmxShare = share;
            f().rdm.SetExchangeTiming(timing);
            click("Button1");
            select(kOutputHead);
            if (c.ackTimer) {
                for (std::uint16_t pid : {kPidDeviceInfo, kPidDeviceLabel, kPidSoftwareVersionLabel})
                    head.ackTimerPids[pid] = 4;
            }
            startOutput();
            ShowTab(f(), c.page);
            clock.advance(10);
            const std::size_t packets = device->linePackets.size();
            const std::uint64_t gap = longestGapDuring([&] { click(c.button); });
            EXPECT_GT(device->linePackets.size() - packets, 2u); // the work ran
            if (share == DmxShare::Off) {
                EXPECT_GT(gap, kLongestOutputGapMicros);
            } else {
                EXPECT_LE(gap, kLongestOutputGapMicros);
                EXPECT_EQ(frameInsideExchange(*device), "");
                EXPECT_EQ(device->packetsCut, 0u);
            }
            window.reset();
            device.reset();
        }
    }
}

// The Sensors page's refresh starts the output; its rounds of reads (49 sensors) then share the
// line with the frames.
TEST_F(DmxOutput, SensorRefreshSharesTheLineWithTheOutput) {
    const Uid box = makeUid(0x7FF0, 0x50000005);
    makeDevice(sim::DeviceKind::BareLine);
    add(sim::makeSensorBox(box));
    start(sim::DeviceKind::BareLine);
    click("Button1");
    ShowTab(f(), Tab::Sensors);
    select(box);
    clock.advance(1500); // the first round ends with the universe
    ASSERT_GT(frames(), 0u);
    const std::size_t mark = device->linePackets.size();
    const std::uint64_t t0 = clock.nowMicros();
    clock.advance(3000);
    EXPECT_GE(requests(kPidSensorValue, kGetCommand, mark).size(), 2u * 49u);
    EXPECT_LE(longestDmxGapMicros(device->dmxCapture, t0, clock.nowMicros()), kLongestOutputGapMicros);
    EXPECT_EQ(frameInsideExchange(*device), "");
}

TEST_F(DmxOutput, LostFrameStopsTheOutputOnEveryPage) {
    start(sim::DeviceKind::BareLine);
    startOutput();
    ShowTab(f(), Tab::Config);
    clock.advance(100);
    const qsizetype mark = log().size();
    device->vanished = true;
    clock.advance(300);
    EXPECT_EQ(logSince(mark).count("Tapline connection lost"), 1);
}

TEST_F(DmxOutput, SettingsFileChoosesTheShare) {
    for (auto [text, share] : {std::pair{"", DmxShare::Low},
                               {"DMXSHARE=OFF\r\n", DmxShare::Off},
                               {"DMXSHARE=high\r\n", DmxShare::High}}) {
        writeWorkFile("config.lvx", text);
        makeDevice(sim::DeviceKind::BareLine);
        start();
        EXPECT_EQ(f().rdm.exchangeTiming().dmxShare, share) << text;
        EXPECT_EQ(f().rdm.link().timing().dmxShare, share) << text;
        window.reset();
        device.reset();
    }
}

} // namespace
} // namespace lumivex::test
