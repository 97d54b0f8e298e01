// The rig's modelled time: microsecond virtual time, USB requests, the line, the responder's
// turnaround and the chip's latency timer. Expected times are worked out by hand from the model's
// figures: 1 ms per synchronous USB request plus 1 us per byte written, reaching the chip halfway
// (500 us), a queued request riding with the next, the port's 176 us break hold, 44 us per slot,
// 188 us of break and mark-after-break in a responder's answer, 500 us responder turnaround,
// 100 us widget turnaround, a 1 ms latency timer and 125 us for the transfer to the host.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "rdm/RdmMessage.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"
#include "support/CraftedRequest.h"

namespace lumivex::test {
namespace {

using sim::Bytes;

constexpr Uid kDevice = makeUid(0x7FF0, 0x00000042);

// GET DMX_START_ADDRESS to `to` (the rig's device unless given).
Bytes getAddress(Uid to = kDevice) {
    return craftedGetStartAddress(to);
}

Bytes proMessage(std::uint8_t label, const Bytes& data) {
    Bytes m{0x7E, label, std::uint8_t(data.size()), std::uint8_t(data.size() >> 8)};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(0xE7);
    return m;
}

struct Rig {
    explicit Rig(sim::DeviceKind kind) : device(clock, kind) {
        device.line.add(kDevice).addValue(kPidDmxStartAddress, {0x00, 0x07}); // answers 28 bytes
        device.Open(0);
        device.SetTimeouts(50, 50);
    }
    std::uint32_t read(std::uint32_t count) {
        last.assign(count, 0);
        std::uint32_t got = 0;
        device.Read(last.data(), count, &got);
        first = got > 0 ? last[0] : 0;
        return got;
    }
    sim::VirtualClock clock;
    sim::SimDevice device;
    Bytes last;
    std::uint8_t first = 0;
};

TEST(RigTiming, BareLineExchange) {
    Rig rig(sim::DeviceKind::BareLine);
    const Bytes request = getAddress();
    std::uint32_t written = 0;
    rig.device.SetBreakOn();  // at the chip at 500, back at 1000
    rig.device.SetBreakOff(); // held until 1176: at the chip at 1676, back at 2176
    rig.device.Write(request.data(), std::uint32_t(request.size()), &written); // chip 2676, back 3202
    EXPECT_EQ(rig.clock.nowMicros(), 3202u);
    // On the line from 2676 until 2676 + 26 x 44 = 3820; the answer starts 500 us later with its
    // break, which the UART delivers as a zero byte at 4320 + 188 = 4508; the latency timer hands
    // it over at 5000, the transfer ends at 5125.
    EXPECT_EQ(rig.read(1), 1u);
    EXPECT_EQ(rig.first, 0x00);
    EXPECT_EQ(rig.clock.nowMicros(), 5125u);
    // The last of the 28 answer bytes is in the chip at 4508 + 28 x 44 = 5740: on the host at 6125.
    EXPECT_EQ(rig.read(28), 28u);
    EXPECT_EQ(rig.first, 0xCC);
    EXPECT_EQ(rig.clock.nowMicros(), 6125u);
    // What the line got, at the chip.
    using Kind = sim::SimDevice::LineEvent::Kind;
    const std::vector<std::tuple<Kind, double, double>> events = {
        {Kind::Break, 500, 1676}, // 1176 us: a round trip and the port's hold
        {Kind::Mark, 1676, 2676}, // 1000 us: a round trip
        {Kind::Packet, 2676, 3820},
        {Kind::Answer, 4320, 5740}, // its break, then 28 bytes
    };
    std::vector<std::tuple<Kind, double, double>> got;
    for (const auto& e : rig.device.lineEvents)
        got.emplace_back(e.kind, e.startMicros, e.endMicros);
    EXPECT_EQ(got, events);
    // The line floor: break, request, turnaround, the answer's break, the answer.
    EXPECT_DOUBLE_EQ(rig.device.line.lineMicros, 188 + 26 * 44 + 500 + 188 + 28 * 44);
}

TEST(RigTiming, ProWidgetExchangeAndNoData) {
    struct Case {
        const char* name;
        Uid to;
        double latencyMicros;
        std::uint8_t label; // of the message that comes back
        std::uint64_t at;   // when its first byte is on the host
    };
    // The 31-byte message is in the widget's chip at 500 + 31 = 531 (the write returns at 1031);
    // the widget puts the request on its line 100 us later, until 631 + 188 + 1144 = 1963.
    const Case kCases[] = {
        // Answer from 2463 to 2463 + 188 + 1232 = 3883, reported at 3983: host 4125.
        {"answer", kDevice, 1000, 5, 4125},
        // Nobody answers: label 12 once 2.8 ms have passed, at 1963 + 2800 + 100 = 4863: host 5125.
        {"noData", makeUid(0x7FF0, 0x99), 1000, 12, 5125},
        // The chip's default latency timer of 16 ms: the answer waits for it.
        {"defaultLatency", kDevice, 16000, 5, 16125},
    };
    for (const Case& c : kCases) {
        Rig rig(sim::DeviceKind::ProWidget);
        rig.device.latencyMicros = c.latencyMicros;
        const Bytes message = proMessage(7, getAddress(c.to));
        std::uint32_t written = 0;
        rig.device.Write(message.data(), std::uint32_t(message.size()), &written);
        EXPECT_EQ(rig.clock.nowMicros(), 1031u) << c.name;
        EXPECT_EQ(rig.read(3), 3u) << c.name;
        EXPECT_EQ(rig.clock.nowMicros(), c.at) << c.name;
        EXPECT_EQ(rig.last, (Bytes{0x7E, c.label, std::uint8_t(c.label == 5 ? 29 : 0)})) // status + 28 bytes
            << c.name;
    }
}

TEST(RigTiming, FaultsMoveTheAnswer) {
    const Bytes request = getAddress();
    struct Case {
        const char* name;
        int pieces;
        int delayMs;
        std::uint64_t lastByteAt;
    };
    const Case kCases[] = {
        {"whole", 1, 0, 6125},
        // 29 bytes (break byte and answer) in two pieces of 15 and 14, 3 ms apart.
        {"twoPieces", 2, 0, 9125},
        {"delayed", 1, 20, 26125},
    };
    for (const Case& c : kCases) {
        Rig rig(sim::DeviceKind::BareLine);
        rig.device.answerPieces = c.pieces;
        rig.device.answerDelayMs = c.delayMs;
        std::uint32_t written = 0;
        rig.device.SetBreakOn();
        rig.device.SetBreakOff();
        rig.device.Write(request.data(), std::uint32_t(request.size()), &written);
        EXPECT_EQ(rig.read(29), 29u) << c.name;
        EXPECT_EQ(rig.clock.nowMicros(), c.lastByteAt) << c.name;
    }
}

TEST(RigTiming, ReadWaitsNoLongerThanItsTimeOut) {
    Rig rig(sim::DeviceKind::BareLine);
    rig.device.SetTimeouts(7, 50);
    EXPECT_EQ(rig.read(1), 0u);
    EXPECT_EQ(rig.clock.nowMicros(), 7000u);
}

TEST(RigTiming, VirtualClockKeepsMicrosecondsAndTicksInMilliseconds) {
    sim::VirtualClock clock;
    auto timer = clock.makeTimer();
    int ticks = 0;
    timer->onTimeout = [&] { ++ticks; };
    timer->setInterval(30);
    timer->setEnabled(true);
    clock.waitMicros(1500);
    EXPECT_EQ(clock.tickMs(), 1u);
    EXPECT_EQ(clock.tickMicros(), 1500u);
    clock.advance(29); // to 30.5 ms: the timer was enabled at 0 and is due at 30
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(clock.nowMicros(), 30'500u);
    clock.wait(2);
    EXPECT_EQ(clock.now(), 32u);
    EXPECT_EQ(ticks, 1); // a blocking wait fires no timer
}

} // namespace
} // namespace lumivex::test
