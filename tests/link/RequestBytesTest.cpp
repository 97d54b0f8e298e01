// The request bytes a link puts out are the same in both exchange modes; a fast exchange hands a
// Pro widget the whole message in one write, a bare chip the break and the packet as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/DirectLink.h"
#include "link/ProWidgetLink.h"
#include "support/ScriptedPort.h"
#include "support/StillClock.h"

namespace lumivex::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts the calls that reach the chip.
class CountingPort : public ScriptedPort {
  public:
    FtStatus Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) override {
        calls.push_back("Write " + std::to_string(count));
        return ScriptedPort::Write(data, count, written);
    }
    FtStatus SetBreakOn() override {
        calls.push_back("BreakOn");
        return FtStatus::Ok;
    }
    FtStatus SetBreakOff() override {
        calls.push_back("BreakOff");
        return FtStatus::Ok;
    }
    std::vector<std::string> calls;
};

// GET DMX_START_ADDRESS to 7FF0:00000042 from 7FF0:00001234, transaction 1.
const Bytes kRequest = {0xCC, 0x01, 0x18,                   // start code, sub start code, length 24
                        0x7F, 0xF0, 0x00, 0x00, 0x00, 0x42, // destination
                        0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // source
                        0x01, 0x01, 0x00, 0x00, 0x00,       // transaction, port, count, sub-device
                        0x20, 0x00, 0xF0, 0x00,             // GET, DMX_START_ADDRESS, PDL 0
                        0x05, 0x5D};                        // checksum 0x055D

TEST(RequestBytes, SameBytesInBothModes) {
    Bytes pro = kRequest;
    pro.insert(pro.begin(), {0x7E, 0x07, 0x1A, 0x00}); // start, label 7, length 26
    pro.push_back(0xE7);                               // end
    struct Case {
        LinkKindValue kind;
        ExchangeMode mode;
        Bytes written;
        std::vector<std::string> calls;
    };
    const Case kCases[] = {
        {LinkProWidget, ExchangeMode::FixedWaits, pro, {"Write 4", "Write 26", "Write 1"}},
        {LinkProWidget, ExchangeMode::Fast, pro, {"Write 31"}},
        {LinkTapline, ExchangeMode::FixedWaits, kRequest, {"BreakOn", "BreakOff", "Write 26"}},
        {LinkTapline, ExchangeMode::Fast, kRequest, {"BreakOn", "BreakOff", "Write 26"}},
    };
    for (const Case& c : kCases) {
        CountingPort port;
        StillClock clock;
        auto link = makeLink(c.kind, port, clock, {c.mode});
        Bytes reply(250, 0xFF);
        link->rdmExchange(kRequest.data(), std::uint32_t(kRequest.size()), reply.data(), 250);
        EXPECT_EQ(port.written_, c.written) << int(c.kind) << int(c.mode);
        EXPECT_EQ(port.calls, c.calls) << int(c.kind) << int(c.mode);
    }
}

} // namespace
} // namespace lumivex::test
