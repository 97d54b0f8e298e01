// The libftdi port on an emulated FT232R: the vendor requests and their values, reads that block
// until the count or the time-out, full DMX frames, and the outcome codes of a chip that vanishes
// or hangs. Real time (libusb, the chip's latency timer): values and order are tested, and time
// only as "not before" with generous upper bounds.
#include <chrono>
#include <gtest/gtest.h>
#include <numeric>
#include <thread>
#include <vector>

#include "SleepClock.h"
#include "UmockdevEnv.h"
#include "link/LibFtdiPort.h"
#include "link/ProWidgetLink.h"
#include "support/ft232r/Scenarios.h"

namespace lumivex::test::ft232r {
namespace {

using Bytes = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;

double msSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// A vendor request to the chip: bmRequestType 0x40 (vendor, host to device).
struct Vendor {
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
    bool operator==(const Vendor&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Vendor& v) {
    return os << "{request " << int(v.request) << ", value 0x" << std::hex << v.value << ", index 0x"
              << v.index << std::dec << "}";
}

std::vector<Vendor> vendorRequests(const Ft232rModel& model) {
    std::vector<Vendor> out;
    for (const Transfer& t : model.controlTransfers())
        if (t.requestType == 0x40) out.push_back({t.request, t.value, t.index});
    return out;
}

// A full DMX frame: start code 0 and 512 slots that differ from their neighbours.
Bytes dmxFrame() {
    Bytes frame(513);
    frame[0] = 0x00;
    for (std::size_t i = 1; i < frame.size(); ++i)
        frame[i] = std::uint8_t(i * 7 + 3);
    return frame;
}

#define SKIP_WITHOUT_UMOCKDEV()                                                                              \
    do {                                                                                                     \
        const std::string why = umockdevUnavailable();                                                       \
        if (!why.empty()) GTEST_SKIP() << why;                                                               \
    } while (0)

#define SKIP_UNLESS_ATTACHED(model)                                                                          \
    do {                                                                                                     \
        if (!(model)->ok()) GTEST_SKIP() << "umockdev could not emulate the chip: " << (model)->error();     \
    } while (0)

TEST(LibFtdiPortOnChip, SetsUpTheLineForDmxWithTheVendorRequestsOfAnFt232r) {
    SKIP_WITHOUT_UMOCKDEV();
    auto model = bareChip();
    SKIP_UNLESS_ATTACHED(model);
    LibFtdiPort port;
    ASSERT_EQ(port.Open(0), FtStatus::Ok);
    // The program's start-up on a bare chip, then one DMX frame.
    EXPECT_EQ(port.ResetDevice(), FtStatus::Ok);
    EXPECT_EQ(port.Purge(FtPurge::Rx), FtStatus::Ok);
    EXPECT_EQ(port.Purge(FtPurge::Tx), FtStatus::Ok);
    EXPECT_EQ(port.SetTimeouts(50, 50), FtStatus::Ok);
    EXPECT_EQ(port.SetBaudRate(250000), FtStatus::Ok);
    EXPECT_EQ(port.SetDataCharacteristics(kFtBits8, kFtStopBits2, kFtParityNone), FtStatus::Ok);
    EXPECT_EQ(port.SetFlowControl(kFtFlowNone, 0, 0), FtStatus::Ok);
    EXPECT_EQ(port.SetBreakOn(), FtStatus::Ok);
    EXPECT_EQ(port.SetBreakOff(), FtStatus::Ok);
    const Bytes frame = dmxFrame();
    std::uint32_t written = 0;
    EXPECT_EQ(port.Write(frame.data(), std::uint32_t(frame.size()), &written), FtStatus::Ok);
    EXPECT_EQ(written, 513u);

    // wIndex 1 is the chip's only port (A); the baud request carries divisor bits 16 and up there.
    const std::vector<Vendor> expected = {
        {0x00, 0x0000, 1}, // opening: reset
        {0x03, 0x4138, 0}, // opening: 9600 baud = 3 MHz / 312.5: divisor 312 (0x138), 1/2 is code 1 at bit 14
        {0x09, 0x0001, 1}, // opening: latency timer 1 ms
        {0x00, 0x0000, 1}, // ResetDevice
        {0x00, 0x0002, 1}, // Purge receive: clear what the line sent towards the host
        {0x00, 0x0001, 1}, // Purge transmit: clear what the host sent towards the line
        {0x03, 0x000C, 0}, // 250000 baud = 3 MHz / 12, no fraction
        {0x04, 0x1008, 1}, // 8 data bits, parity none (0 << 8), 2 stop bits (2 << 11), no break
        {0x02, 0x0000, 1}, // no flow control
        {0x04, 0x5008, 1}, // break on: the same line settings and bit 14
        {0x04, 0x1008, 1}, // break off
    };
    EXPECT_EQ(vendorRequests(*model), expected);
    EXPECT_EQ(model->latencyMs(), 1);

    // The frame left in one bulk write right after the break-off request and reached the line
    // as a packet started by the break.
    const std::vector<Transfer> all = model->transfers();
    std::size_t lastControl = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == Transfer::Kind::Control) lastControl = i;
    ASSERT_LT(lastControl + 1, all.size());
    EXPECT_EQ(all[lastControl].value, 0x1008);
    EXPECT_EQ(all[lastControl + 1].kind, Transfer::Kind::BulkOut);
    EXPECT_EQ(all[lastControl + 1].data, frame);
    EXPECT_EQ(model->withDevice([](sim::SimDevice& d) { return d.line.lastDmxFrame; }), frame);
    EXPECT_EQ(port.Close(), FtStatus::Ok);
}

TEST(LibFtdiPortOnChip, AProWidgetFrameLeavesWholeInItsThreeWrites) {
    SKIP_WITHOUT_UMOCKDEV();
    auto model = proWidget();
    SKIP_UNLESS_ATTACHED(model);
    LibFtdiPort port;
    ASSERT_EQ(port.Open(0), FtStatus::Ok);
    port.SetTimeouts(50, 100);
    SleepClock clock;
    ProWidgetLink link(port, clock);
    const Bytes frame = dmxFrame();
    EXPECT_TRUE(link.sendDmx(frame.data(), std::uint32_t(frame.size())));
    const std::vector<Transfer> writes = model->bulkWrites();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].data, (Bytes{0x7E, 0x06, 0x01, 0x02})); // start, label 6, length 513 (0x0201)
    EXPECT_EQ(writes[1].data, frame);
    EXPECT_EQ(writes[2].data, (Bytes{0xE7})); // end
    EXPECT_EQ(model->withDevice([](sim::SimDevice& d) { return d.line.lastDmxFrame; }), frame);
}

TEST(LibFtdiPortOnChip, AReadReturnsWhenTheCountHasArrivedOrAtTheTimeOutAndNotBefore) {
    SKIP_WITHOUT_UMOCKDEV();
    struct Piece {
        int atMs; // after the read has begun
        Bytes bytes;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::uint32_t count;
        std::uint32_t timeoutMs;
        Bytes expected;
        double notBeforeMs; // the read may not return earlier
        double withinMs;    // and must have returned by then
    };
    const Bytes six = {0xCC, 0x01, 0x18, 0x7F, 0xF0, 0x10};
    const Case kCases[] = {
        {"all there before the read", {{0, six}}, 6, 1000, six, 0, 500},
        {"in two pieces, 25 ms apart",
         {{0, {0xCC, 0x01, 0x18}}, {25, {0x7F, 0xF0, 0x10}}},
         6,
         1000,
         six,
         25,
         500},
        {"more than asked", {{0, six}}, 4, 1000, {0xCC, 0x01, 0x18, 0x7F}, 0, 500},
        {"fewer than asked", {{0, {0xCC, 0x01, 0x18, 0x7F}}}, 10, 40, {0xCC, 0x01, 0x18, 0x7F}, 40, 1000},
        {"nothing comes", {}, 1, 30, {}, 30, 1000},
    };
    for (const Case& c : kCases) {
        auto model = proWidget();
        SKIP_UNLESS_ATTACHED(model);
        LibFtdiPort port;
        ASSERT_EQ(port.Open(0), FtStatus::Ok) << c.name;
        port.SetTimeouts(c.timeoutMs, 50);
        port.Purge(FtPurge::Rx);
        model->withDevice([&](sim::SimDevice& d) {
            for (const Piece& p : c.pieces)
                d.inject(p.bytes, p.atMs);
        });
        const auto start = SteadyClock::now();
        Bytes got(c.count + 8, 0xEE);
        std::uint32_t count = 99;
        EXPECT_EQ(port.Read(got.data(), c.count, &count), FtStatus::Ok) << c.name;
        const double elapsed = msSince(start);
        got.resize(count);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_GE(elapsed, c.notBeforeMs) << c.name;
        EXPECT_LT(elapsed, c.withinMs) << c.name;
        if (c.count < 6 && !c.pieces.empty()) {
            // What was not asked for stays for the next read.
            Bytes rest(6);
            EXPECT_EQ(port.Read(rest.data(), 2, &count), FtStatus::Ok) << c.name;
            EXPECT_EQ(count, 2u) << c.name;
            EXPECT_EQ(rest[0], 0xF0) << c.name;
            EXPECT_EQ(rest[1], 0x10) << c.name;
        }
    }
}

TEST(LibFtdiPortOnChip, AChipThatVanishesOrHangsGivesErrorsNotSuccess) {
    SKIP_WITHOUT_UMOCKDEV();
    {
        SCOPED_TRACE("unplugged after opening");
        auto model = bareChip();
        SKIP_UNLESS_ATTACHED(model);
        LibFtdiPort port;
        ASSERT_EQ(port.Open(0), FtStatus::Ok);
        port.SetTimeouts(30, 30);
        model->unplug();
        // A device that has gone is told apart from a failing one: DeviceNotFound.
        std::uint8_t byte = 0xCC;
        std::uint32_t count = 99;
        EXPECT_EQ(port.Write(&byte, 1, &count), FtStatus::DeviceNotFound);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(port.Read(&byte, 1, &count), FtStatus::DeviceNotFound);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(port.SetBreakOn(), FtStatus::DeviceNotFound);
        EXPECT_EQ(port.SetBaudRate(250000), FtStatus::DeviceNotFound);
        EXPECT_EQ(port.Purge(FtPurge::Rx), FtStatus::DeviceNotFound);
        EXPECT_EQ(port.Close(), FtStatus::Ok);
        EXPECT_NE(port.Open(0), FtStatus::Ok);
    }
    {
        SCOPED_TRACE("never answers a read");
        auto model = bareChip();
        SKIP_UNLESS_ATTACHED(model);
        LibFtdiPort port;
        ASSERT_EQ(port.Open(0), FtStatus::Ok);
        port.SetTimeouts(30, 30);
        model->setSilent(true);
        std::uint8_t byte = 0;
        std::uint32_t count = 99;
        const auto start = SteadyClock::now();
        EXPECT_EQ(port.Read(&byte, 1, &count), FtStatus::IoError);
        EXPECT_EQ(count, 0u);
        EXPECT_GE(msSince(start), 30);
        EXPECT_LT(msSince(start), 1000);
    }
    {
        SCOPED_TRACE("never takes a write");
        auto model = bareChip();
        SKIP_UNLESS_ATTACHED(model);
        LibFtdiPort port;
        ASSERT_EQ(port.Open(0), FtStatus::Ok);
        port.SetTimeouts(30, 30);
        model->setWritesStall(true);
        const Bytes frame = dmxFrame();
        std::uint32_t count = 99;
        const auto start = SteadyClock::now();
        EXPECT_EQ(port.Write(frame.data(), std::uint32_t(frame.size()), &count), FtStatus::IoError);
        EXPECT_EQ(count, 0u);
        EXPECT_GE(msSince(start), 30);
        EXPECT_LT(msSince(start), 1000);
    }
}

// A USB-serial cable beside the interface: both are listed without opening either, and once a
// serial number is chosen only that device is opened, never the other.
TEST(LibFtdiPortOnChip, OnlyTheChosenDeviceIsOpened) {
    SKIP_WITHOUT_UMOCKDEV();
    auto model = proWidget();
    SKIP_UNLESS_ATTACHED(model);
    ASSERT_TRUE(model->addBystander("CABLE77"));
    LibFtdiPort port;
    const std::vector<FtdiUsbDevice> listed = port.ListDevices();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(FtdiDeviceText(listed[0]), "FT232R USB UART, serial LVX00001");
    EXPECT_EQ(FtdiDeviceText(listed[1]), "USB <-> Serial Cable, serial CABLE77");
    EXPECT_TRUE(model->transfers().empty()); // listing opened nothing

    // A serial number nobody has: nothing is opened, the chip least of all.
    port.ChooseDevice("GONE42");
    EXPECT_EQ(port.Open(0), FtStatus::DeviceNotFound);
    EXPECT_TRUE(model->transfers().empty());
    // The cable chosen: the chip is not touched (the cable itself has nothing behind it here).
    port.ChooseDevice("CABLE77");
    EXPECT_NE(port.Open(0), FtStatus::Ok);
    EXPECT_TRUE(model->transfers().empty());
    // The chip chosen: it is opened and set up.
    port.ChooseDevice("LVX00001");
    ASSERT_EQ(port.Open(0), FtStatus::Ok);
    EXPECT_EQ(port.SetBaudRate(250000), FtStatus::Ok);
    EXPECT_FALSE(vendorRequests(*model).empty());
}

} // namespace
} // namespace lumivex::test::ft232r
