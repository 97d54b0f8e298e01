// The direct link keeps the DMX output going between RDM exchanges once it has sent a frame:
// before an exchange when the frame would grow too old, and in the waits between exchanges; never
// inside an exchange, never before the first frame, never with its share off.
#include <gtest/gtest.h>

#include <string>

#include "link/DirectLink.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"
#include "support/CraftedRequest.h"
#include "support/DmxLineCheck.h"

namespace lumivex::test {
namespace {

using sim::Bytes;

constexpr Uid kAnswering = makeUid(0x7FF0, 0x00000042);
constexpr Uid kSilent = makeUid(0x7FF0, 0x00000099);

// DISC_UNIQUE_BRANCH over the whole range.
Bytes wholeBranch() {
    Bytes r = {0xCC, 0x01, 0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xF0, 0x00, 0x00,
               0x12, 0x34, 0x02, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0x0C, 0x00, 0x00,
               0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x00};
    putBe16(&r[36], rdmChecksum(r.data(), 36));
    return r;
}

struct KeptRig {
    KeptRig(ExchangeMode mode, DmxShare share)
        : device(clock, sim::DeviceKind::BareLine), link(device, clock) {
        device.line.add(kAnswering).addValue(kPidDmxStartAddress, {0x00, 0x07});
        device.Open(0);
        link.SetUp();
        ExchangeTiming timing{mode};
        timing.dmxShare = share;
        link.setTiming(timing);
        frame[1] = 77;
    }
    // `n` exchanges: answered GETs, GETs nobody answers and whole-range branches in turn.
    void exchanges(int n) {
        const Bytes answered = craftedGetStartAddress(kAnswering);
        const Bytes silent = craftedGetStartAddress(kSilent);
        const Bytes branch = wholeBranch();
        Bytes reply(250, 0xFF);
        for (int i = 0; i < n; ++i) {
            if (i % 3 == 2) {
                link.discoveryExchange(branch.data(), std::uint32_t(branch.size()), reply.data(), 40);
                device.line.find(kAnswering)->muted = false;
            } else {
                const Bytes& request = i % 3 == 0 ? answered : silent;
                link.rdmExchange(request.data(), std::uint32_t(request.size()), reply.data(),
                                 std::uint32_t(reply.size()));
            }
        }
    }
    void sendFrame() { ASSERT_TRUE(link.sendDmx(frame.data(), std::uint32_t(frame.size()))); }
    std::size_t frames() const { return device.dmxCapture.frames().size(); }

    sim::VirtualClock clock;
    sim::SimDevice device;
    DirectLink link;
    Bytes frame = Bytes(513, 0);
};

const char* modeName(ExchangeMode mode) {
    return mode == ExchangeMode::Fast ? "fast" : "fixed waits";
}

TEST(KeptDmx, NothingBeforeTheFirstFrameNorWithTheShareOff) {
    for (auto mode : {ExchangeMode::Fast, ExchangeMode::FixedWaits}) {
        for (bool started : {false, true}) {
            const DmxShare share = started ? DmxShare::Off : DmxShare::High;
            SCOPED_TRACE(std::string(modeName(mode)) + (started ? ", share off" : ", never started"));
            KeptRig rig(mode, share);
            if (started) rig.sendFrame();
            const std::size_t before = rig.frames();
            const std::uint64_t t0 = rig.clock.nowMicros();
            rig.exchanges(60);
            EXPECT_FALSE(rig.link.waitBetweenExchanges(500'000)); // the caller waits itself
            EXPECT_FALSE(rig.link.dmxKeptAlive());
            EXPECT_EQ(rig.frames(), before);
            EXPECT_EQ(rig.link.keptFrames(), 0u);
            EXPECT_GT(rig.clock.nowMicros() - t0, 250'000u); // long enough to have needed frames
        }
    }
}

TEST(KeptDmx, FramesBetweenExchangesKeepTheGapWithinTheShare) {
    struct Case {
        ExchangeMode mode;
        DmxShare share;
        std::uint64_t longestMicros; // the gap allowed
    };
    const Case kCases[] = {
        {ExchangeMode::Fast, DmxShare::Low, kDmxGapLowMs * 1000},
        {ExchangeMode::Fast, DmxShare::High, kDmxGapHighMs * 1000},
        {ExchangeMode::FixedWaits, DmxShare::Low, kDmxGapLowMs * 1000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(modeName(c.mode)) + (c.share == DmxShare::Low ? ", low" : ", high"));
        KeptRig rig(c.mode, c.share);
        rig.sendFrame();
        const std::uint64_t t0 = rig.clock.nowMicros();
        rig.exchanges(150);
        const std::uint64_t t1 = rig.clock.nowMicros();
        EXPECT_GT(t1 - t0, 4 * c.longestMicros);
        EXPECT_LE(longestDmxGapMicros(rig.device.dmxCapture, t0, t1), c.longestMicros);
        EXPECT_EQ(rig.frames(), 1 + rig.link.keptFrames());
        EXPECT_EQ(frameInsideExchange(rig.device), "");
        EXPECT_EQ(rig.device.packetsCut, 0u);
        // Every repeat is the frame sent, whole.
        for (const auto& frame : rig.device.dmxCapture.frames())
            EXPECT_EQ(frame.bytes, rig.frame);
    }
}

TEST(KeptDmx, WaitsCarryFramesThatLeaveTheLineBeforeTheWaitEnds) {
    for (auto mode : {ExchangeMode::Fast, ExchangeMode::FixedWaits}) {
        SCOPED_TRACE(modeName(mode));
        KeptRig rig(mode, DmxShare::Low);
        rig.sendFrame();
        const std::uint64_t t0 = rig.clock.nowMicros();
        ASSERT_TRUE(rig.link.waitBetweenExchanges(1'000'000));
        const std::uint64_t t1 = rig.clock.nowMicros();
        // The wait lasts what was asked, no more.
        EXPECT_EQ(t1 - t0, 1'000'000u);
        // At the DMX-Tx page's rate: 33 frames in a second, and none that would hold up the
        // exchange after the wait.
        EXPECT_GE(rig.link.keptFrames(), 32u);
        for (std::uint64_t period : rig.device.dmxCapture.periods())
            EXPECT_LE(period, 31'000u);
        const std::uint64_t lastFrame = rig.device.dmxCapture.frames().back().atMicros;
        EXPECT_LE(lastFrame + linePacketMicros(513), t1);
        EXPECT_EQ(rig.device.packetsCut, 0u);
        // A wait too short for a frame stays quiet.
        const std::uint64_t kept = rig.link.keptFrames();
        rig.clock.waitMicros(40'000);
        ASSERT_TRUE(rig.link.waitBetweenExchanges(15'000));
        EXPECT_EQ(rig.link.keptFrames(), kept);
    }
}

TEST(KeptDmx, FailedFrameStopsTheRepeatsUntilOneGoesOutAgain) {
    KeptRig rig(ExchangeMode::FixedWaits, DmxShare::Low);
    rig.sendFrame();
    rig.device.writeShortBy = 1;
    EXPECT_FALSE(rig.link.sendDmx(rig.frame.data(), std::uint32_t(rig.frame.size())));
    EXPECT_FALSE(rig.link.dmxKeptAlive());
    rig.device.writeShortBy = 0;
    const std::size_t before = rig.frames();
    rig.exchanges(30);
    EXPECT_FALSE(rig.link.waitBetweenExchanges(300'000));
    EXPECT_EQ(rig.frames(), before);
    rig.sendFrame();
    EXPECT_TRUE(rig.link.dmxKeptAlive());
}

} // namespace
} // namespace lumivex::test
