// The libftdi port: calls without an open device and the chunked write. The port on a chip (the
// line set-up, reads, writes, a chip that vanishes) is tested on an emulated FT232R in tests/ftdi.
#include <gtest/gtest.h>
#include <vector>

#include "link/LibFtdiPort.h"

namespace lumivex::test {
namespace {

TEST(LibFtdiPort, CallsBeforeOpenReportAnInvalidHandle) {
    LibFtdiPort port;
    std::uint8_t byte = 0;
    std::uint32_t count = 7;
    EXPECT_EQ(port.Write(&byte, 1, &count), FtStatus::InvalidHandle);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.Read(&byte, 1, &count), FtStatus::InvalidHandle);
    EXPECT_EQ(port.SetBreakOn(), FtStatus::InvalidHandle);
    EXPECT_EQ(port.Purge(FtPurge::Rx), FtStatus::InvalidHandle);
    EXPECT_EQ(port.Close(), FtStatus::InvalidHandle);
}

TEST(LibFtdiPort, OnlyDeviceZeroOrAnExistingIndexOpens) {
    LibFtdiPort port;
    EXPECT_NE(port.Open(-1), FtStatus::Ok);
}

TEST(LibFtdiPort, WriteGoesOnUntilAllIsTakenAndReportsAStall) {
    const std::uint8_t data[10] = {};
    struct Case {
        const char* name;
        std::vector<int> takes; // what each call of the chip write returns
        FtStatus status;
        std::uint32_t written;
    };
    const Case kCases[] = {
        {"all at once", {10}, FtStatus::Ok, 10},
        {"in pieces", {4, 4, 2}, FtStatus::Ok, 10},
        {"stalls after a piece", {4, 0}, FtStatus::IoError, 4},
        {"stalls at once", {0}, FtStatus::IoError, 0},
        {"usb error", {3, -7}, FtStatus::IoError, 3},
    };
    for (const Case& c : kCases) {
        std::size_t call = 0;
        auto chunk = [&](const std::uint8_t*, int n) {
            const int take = call < c.takes.size() ? c.takes[call] : n;
            ++call;
            return take;
        };
        std::uint32_t written = 99;
        EXPECT_EQ(writeAllChunks(chunk, data, 10, &written), c.status) << c.name;
        EXPECT_EQ(written, c.written) << c.name;
        EXPECT_EQ(call, c.takes.size()) << c.name;
    }
}

} // namespace
} // namespace lumivex::test
