// The simulated device pulled out and plugged in again: the statuses of a vanished chip, and a
// handle from before the unplug that stays dead until the device is opened afresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"

namespace lumivex::sim {
namespace {

struct PortCall {
    const char* name;
    std::function<FtStatus(SimDevice&)> call;
    FtStatus whenGone; // libftdi on an unplugged chip, as LibFtdiPort reports it
};

const PortCall kPortCalls[] = {
    {"ResetDevice", [](SimDevice& d) { return d.ResetDevice(); }, FtStatus::DeviceNotFound},
    {"Purge", [](SimDevice& d) { return d.Purge(FtPurge::Rx); }, FtStatus::DeviceNotFound},
    {"SetBaudRate", [](SimDevice& d) { return d.SetBaudRate(250000); }, FtStatus::DeviceNotFound},
    {"SetDataCharacteristics", [](SimDevice& d) { return d.SetDataCharacteristics(8, 2, 0); },
     FtStatus::DeviceNotFound},
    {"SetFlowControl", [](SimDevice& d) { return d.SetFlowControl(0, 0, 0); }, FtStatus::DeviceNotFound},
    {"SetBreakOn", [](SimDevice& d) { return d.SetBreakOn(); }, FtStatus::DeviceNotFound},
    {"SetBreakOff", [](SimDevice& d) { return d.SetBreakOff(); }, FtStatus::DeviceNotFound},
    {"Write",
     [](SimDevice& d) {
         const std::uint8_t byte = 0xCC;
         std::uint32_t written = 99;
         const FtStatus s = d.Write(&byte, 1, &written);
         return s != FtStatus::Ok && written != 0 ? FtStatus::OtherError : s;
     },
     FtStatus::DeviceNotFound},
    {"Read",
     [](SimDevice& d) {
         std::uint8_t byte = 0;
         std::uint32_t got = 99;
         const FtStatus s = d.Read(&byte, 1, &got);
         return s != FtStatus::Ok && got != 0 ? FtStatus::OtherError : s;
     },
     FtStatus::DeviceNotFound},
    // libftdi only stores the time-outs: nothing goes to the chip.
    {"SetTimeouts", [](SimDevice& d) { return d.SetTimeouts(50, 50); }, FtStatus::Ok},
};

TEST(SimUnplug, EveryCallOnAnUnpluggedDeviceFailsAsOnAVanishedChip) {
    for (const PortCall& c : kPortCalls) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        SimDevice device(clock, DeviceKind::BareLine);
        ASSERT_EQ(device.Open(0), FtStatus::Ok);
        device.unplug();
        EXPECT_EQ(c.call(device), c.whenGone);
        EXPECT_EQ(clock.nowMicros(), 0u); // fails at once, nothing waits
        // Back in, the old handle still fails; closed and opened again, it works.
        device.plugIn();
        EXPECT_EQ(c.call(device), c.whenGone);
        EXPECT_EQ(device.Close(), FtStatus::Ok);
        ASSERT_EQ(device.Open(0), FtStatus::Ok);
        EXPECT_EQ(c.call(device), FtStatus::Ok);
    }
}

TEST(SimUnplug, OpenFailsUntilPluggedInAndTheDeviceComesBackFresh) {
    VirtualClock clock;
    SimDevice device(clock, DeviceKind::ProWidget);
    ASSERT_EQ(device.Open(0), FtStatus::Ok);
    // Receive mode on (label 8, data 0) and a DMX packet waiting for the host.
    const std::uint8_t receiveMode[] = {0x7E, 8, 1, 0, 0, 0xE7};
    std::uint32_t written = 0;
    ASSERT_EQ(device.Write(receiveMode, sizeof receiveMode, &written), FtStatus::Ok);
    device.injectDmx({1, 2, 3});
    ASSERT_TRUE(device.receiveMode);

    device.unplug();
    EXPECT_EQ(device.Close(), FtStatus::Ok);
    EXPECT_EQ(device.Open(0), FtStatus::DeviceNotFound);
    device.plugIn();
    ASSERT_EQ(device.Open(0), FtStatus::Ok);
    EXPECT_FALSE(device.receiveMode);
    std::uint8_t byte = 0;
    std::uint32_t got = 0;
    device.SetTimeouts(1, 1);
    EXPECT_EQ(device.Read(&byte, 1, &got), FtStatus::Ok);
    EXPECT_EQ(got, 0u); // what was queued before the unplug is gone with it
}

TEST(SimUnplug, UnplugAfterWritesLetsThoseWritesThrough) {
    VirtualClock clock;
    SimDevice device(clock, DeviceKind::BareLine);
    ASSERT_EQ(device.Open(0), FtStatus::Ok);
    device.unplugAfterWrites = 2;
    const std::uint8_t frame[] = {0x00, 1, 2};
    std::uint32_t written = 0;
    EXPECT_EQ(device.Write(frame, 3, &written), FtStatus::Ok);
    EXPECT_EQ(device.Write(frame, 3, &written), FtStatus::Ok);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(device.Write(frame, 3, &written), FtStatus::DeviceNotFound);
    EXPECT_TRUE(device.vanished);
}

} // namespace
} // namespace lumivex::sim
