// What a bare line carries, whatever the direct link waits for: the same request bytes and the
// same order of break, mark after break, request and answer in both exchange modes, and no packet
// cut short by the break of the next. The rig records the line at the chip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/DirectLink.h"
#include "rdm/RdmMessage.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"
#include "support/CraftedRequest.h"

namespace lumivex::test {
namespace {

using sim::Bytes;
using LineKind = sim::SimDevice::LineEvent::Kind;

constexpr Uid kLineDevice = makeUid(0x7FF0, 0x00000042);

// DISC_UNIQUE_BRANCH over the whole range, transaction 2: 38 bytes.
Bytes wholeBranch() {
    Bytes r = {0xCC, 0x01, 0x24,                   // start code, sub start code, length 36
               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // destination: all
               0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // source
               0x02, 0x01, 0x00, 0x00, 0x00,       // transaction 2, port 1, count, sub-device
               0x10, 0x00, 0x01, 0x0C,             // DISCOVERY, DISC_UNIQUE_BRANCH, PDL 12
               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // lower bound
               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, // upper bound
               0x00, 0x00};                        // checksum, below
    putBe16(&r[36], rdmChecksum(r.data(), 36));
    return r;
}

struct LineRig {
    explicit LineRig(ExchangeMode mode) : device(clock, sim::DeviceKind::BareLine), link(device, clock) {
        device.line.add(kLineDevice).addValue(kPidDmxStartAddress, {0x00, 0x07});
        device.Open(0);
        link.SetUp();
        link.setTiming({mode});
        device.lineEvents.clear();
        device.linePackets.clear();
    }
    sim::VirtualClock clock;
    sim::SimDevice device;
    DirectLink link;
};

std::vector<LineKind> kinds(const std::vector<sim::SimDevice::LineEvent>& events) {
    std::vector<LineKind> out;
    for (const auto& e : events)
        out.push_back(e.kind);
    return out;
}

TEST(BareLineEvents, SameBytesAndOrderOnTheLineInBothModes) {
    struct Case {
        const char* name;
        Bytes request;
        bool discovery;
        std::vector<LineKind> events;
        std::uint32_t replyLength; // what the link hands back
    };
    const std::vector<LineKind> answered = {LineKind::Break, LineKind::Mark, LineKind::Packet,
                                            LineKind::Answer};
    const std::vector<LineKind> quiet = {LineKind::Break, LineKind::Mark, LineKind::Packet};
    const Case kCases[] = {
        // The answer's break reads as one byte ahead of 28 bytes of response (the link drops it).
        {"GET answered", craftedGetStartAddress(kLineDevice), false, answered, 28},
        {"GET nobody answers", craftedGetStartAddress(makeUid(0x7FF0, 0x99)), false, quiet, 0},
        // 7 preamble bytes, the separator and 16 encoded bytes.
        {"branch answered", wholeBranch(), true, answered, 24},
    };
    for (const Case& c : kCases) {
        for (auto mode : {ExchangeMode::Fast, ExchangeMode::FixedWaits}) {
            SCOPED_TRACE(std::string(c.name) + (mode == ExchangeMode::Fast ? ", fast" : ", fixed waits"));
            LineRig rig(mode);
            Bytes reply(250, 0xFF);
            const std::uint64_t start = rig.clock.nowMicros();
            const LinkReply got =
                c.discovery ? rig.link.discoveryExchange(c.request.data(), std::uint32_t(c.request.size()),
                                                         reply.data(), 40)
                            : rig.link.rdmExchange(c.request.data(), std::uint32_t(c.request.size()),
                                                   reply.data(), 250);
            EXPECT_TRUE(got.written);
            EXPECT_EQ(got.length, c.replyLength);
            EXPECT_EQ(rig.device.linePackets, std::vector<Bytes>{c.request});
            const auto& events = rig.device.lineEvents;
            EXPECT_EQ(kinds(events), c.events);
            // One after the other, none overlapping; the break at least E1.20's 176 us.
            for (std::size_t i = 1; i < events.size(); ++i)
                EXPECT_GE(events[i].startMicros, events[i - 1].endMicros) << i;
            ASSERT_GE(events.size(), 3u);
            EXPECT_GE(events[0].endMicros - events[0].startMicros, 176.0);
            if (mode == ExchangeMode::Fast) {
                // Purges ride with break on (1 ms), the port holds the break 176 us, break off
                // (1 ms), and the queued request reaches the chip halfway through its round trip.
                EXPECT_DOUBLE_EQ(events[2].startMicros - double(start), 2676.0);
            }
        }
    }
}

TEST(BareLineEvents, ABreakWaitsForThePacketBeforeToLeaveTheLine) {
    for (auto mode : {ExchangeMode::Fast, ExchangeMode::FixedWaits}) {
        SCOPED_TRACE(mode == ExchangeMode::Fast ? "fast" : "fixed waits");
        LineRig rig(mode);
        Bytes frame(513, 0x00); // start code 0, 512 slots: 22.6 ms on the line
        frame[1] = 0xFF;
        ASSERT_TRUE(rig.link.sendDmx(frame.data(), std::uint32_t(frame.size())));
        const Bytes request = craftedGetStartAddress(kLineDevice);
        Bytes reply(250, 0xFF);
        rig.link.rdmExchange(request.data(), std::uint32_t(request.size()), reply.data(), 250);
        EXPECT_EQ(rig.device.packetsCut, 0u);
        EXPECT_EQ(rig.device.linePackets, (std::vector<Bytes>{frame, request}));
        const auto& events = rig.device.lineEvents;
        ASSERT_EQ(kinds(events),
                  (std::vector<LineKind>{LineKind::Break, LineKind::Mark, LineKind::Packet, LineKind::Break,
                                         LineKind::Mark, LineKind::Packet, LineKind::Answer}));
        EXPECT_GE(events[3].startMicros, events[2].endMicros);
    }
}

} // namespace
} // namespace lumivex::test
