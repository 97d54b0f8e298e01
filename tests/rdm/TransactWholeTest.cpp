// A request carried to its whole reply on the rig: ACK_TIMER followed by GET QUEUED_MESSAGE,
// ACK_OVERFLOW pieces joined, the bounds of both, and a reply with the longest legal PDL.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "rdm/TransactWhole.h"
#include "support/RigFixture.h"

namespace lumivex::test {
namespace {

using sim::Bytes;
using sim::SimReply;

constexpr Uid kWholeTarget = makeUid(0x7FF0, 0x00000042);
constexpr std::uint16_t kLong = 0x8100; // a parameter with a long value

// n bytes 0x00, 0x01, ... (wrapping), so that a piece out of place shows.
Bytes counting(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::uint8_t(i);
    return out;
}

class TransactWholeOnLinks : public ::testing::TestWithParam<std::tuple<sim::DeviceKind, ExchangeMode>> {
  protected:
    TransactWholeOnLinks() : rig(std::get<0>(GetParam())) {
        rig.rdm.SetExchangeTiming({std::get<1>(GetParam())});
        responder = &rig.device.line.add(kWholeTarget);
        responder->addValue(kPidDeviceLabel, {'D', 'i', 'm'});
        responder->addValue(kPidDmxStartAddress, {0x00, 0x01});
        rig.open();
    }
    WholeReply request(std::uint8_t commandClass, std::uint16_t pid, const Bytes& data = {}) {
        rig.rdm.SetRequest(commandClass, pid, data.data(), std::uint8_t(data.size()));
        return TransactWhole(rig.rdm, kWholeTarget);
    }
    long count(const std::string& line) const {
        return std::count(rig.log.lines.begin(), rig.log.lines.end(), line);
    }
    RigFixture rig;
    sim::SimResponder* responder;
};

TEST_P(TransactWholeOnLinks, AStopDuringTheAckTimerWaitEndsItBeforeTheQueuedMessage) {
    responder->ackTimerPids[kPidDeviceLabel] = 30; // 3 s
    StopRequest stop;
    const std::uint64_t before = rig.clock.now();
    // The user stops 200 ms into the wait (the window takes the click in at each look).
    stop.poll = [&] {
        if (rig.clock.now() >= before + 200) stop.request();
    };
    rig.rdm.stop = &stop;
    const WholeReply whole = request(kGetCommand, kPidDeviceLabel);
    EXPECT_EQ(whole.outcome.code, RdmOutcome::Incomplete);
    EXPECT_TRUE(whole.data.empty());
    EXPECT_LT(rig.clock.now() - before, 400u);
    const std::vector<std::pair<std::uint8_t, std::uint16_t>> asked = {{kGetCommand, kPidDeviceLabel}};
    EXPECT_EQ(responder->requests, asked);
    rig.rdm.stop = nullptr;
}

TEST_P(TransactWholeOnLinks, AckTimerThenTheQueuedReplyCompletesGetAndSet) {
    struct Case {
        const char* name;
        std::uint8_t commandClass;
        std::uint16_t pid;
        Bytes data;
        Bytes expected; // the data of the completed reply
    };
    const Case cases[] = {
        {"get", kGetCommand, kPidDeviceLabel, {}, {'D', 'i', 'm'}},
        {"set", kSetCommand, kPidDmxStartAddress, {0x01, 0x02}, {}},
    };
    for (const Case& c : cases) {
        responder->ackTimerPids[c.pid] = 3; // 300 ms
        responder->requests.clear();
        rig.log.lines.clear();
        const std::uint64_t before = rig.clock.now();
        const WholeReply whole = request(c.commandClass, c.pid, c.data);
        EXPECT_EQ(whole.outcome.code, RdmOutcome::Ack) << c.name;
        EXPECT_EQ(whole.outcome.result(), TransactAck) << c.name;
        EXPECT_EQ(whole.data, c.expected) << c.name;
        EXPECT_GE(rig.clock.now() - before, 300u) << c.name;
        EXPECT_EQ(count("   ACK_TIMER: waiting 300 ms for the queued reply"), 1) << c.name;
        // Request, ACK_TIMER, wait line, GET QUEUED_MESSAGE, the queued reply.
        ASSERT_EQ(rig.log.lines.size(), 5u) << c.name;
        // GET QUEUED_MESSAGE with status type advisory: CC 20, PID 0020, PDL 01, data 02.
        EXPECT_NE(rig.log.lines[3].find(" 20 0020 01 02 "), std::string::npos) << rig.log.lines[3];
        const std::vector<std::pair<std::uint8_t, std::uint16_t>> asked = {{c.commandClass, c.pid},
                                                                           {kGetCommand, 0x0020}};
        EXPECT_EQ(responder->requests, asked) << c.name;
        EXPECT_TRUE(responder->queued.empty()) << c.name;
        responder->ackTimerPids.clear();
    }
    EXPECT_EQ(responder->value(kPidDmxStartAddress), (Bytes{0x01, 0x02}));
}

TEST_P(TransactWholeOnLinks, QueuedReplyForAnotherParameterFails) {
    struct Case {
        const char* name;
        bool otherQueued; // a reply for DEVICE_LABEL waits before the one asked for
        // false: a responder that does not know QUEUED_MESSAGE and NACKs it
    };
    responder->ackTimerPids[kPidDmxStartAddress] = 1;
    for (const Case c : {Case{"anotherQueued", true}, Case{"queuedUnknown", false}}) {
        responder->queued.clear();
        if (c.otherQueued) {
            SimReply other = SimReply::ack({'X'});
            other.commandClass = kGetCommandResponse;
            other.pid = kPidDeviceLabel;
            responder->queued.push_back(other);
        } else {
            responder->addParameter(kPidQueuedMessage, {}, {}, false);
        }
        rig.log.lines.clear();
        const WholeReply whole = request(kGetCommand, kPidDmxStartAddress);
        EXPECT_EQ(whole.outcome.code, RdmOutcome::Incomplete) << c.name;
        // The first reply's code: not acknowledged.
        EXPECT_EQ(whole.outcome.result(), TransactNotAck) << c.name;
        EXPECT_TRUE(whole.data.empty()) << c.name;
        EXPECT_EQ(rig.log.lines.back(), "   queued reply is for another parameter") << c.name;
    }
}

TEST_P(TransactWholeOnLinks, AckTimerForeverEndsAfterFiveBoundedWaits) {
    responder->ackTimerPids[kPidDeviceLabel] = 600; // asks for a minute
    responder->ackTimerForever = true;
    const std::uint64_t before = rig.clock.now();
    const WholeReply whole = request(kGetCommand, kPidDeviceLabel);
    EXPECT_EQ(whole.outcome.code, RdmOutcome::Incomplete);
    EXPECT_EQ(whole.outcome.result(), TransactNotAck);
    // The first wait is bounded to 5 s; the fetches' own ACK_TIMERs name 1 s each.
    EXPECT_EQ(count("   ACK_TIMER: waiting 5000 ms for the queued reply"), 1);
    EXPECT_EQ(count("   ACK_TIMER: waiting 1000 ms for the queued reply"), 4);
    EXPECT_EQ(rig.log.lines.back(), "   ACK_TIMER: no reply after 5 tries");
    const std::uint64_t waited = rig.clock.now() - before;
    EXPECT_GE(waited, 9000u);
    EXPECT_LT(waited, 10000u);
    EXPECT_EQ(responder->requests.size(), 6u); // the request and five fetches
}

TEST_P(TransactWholeOnLinks, OverflowPiecesAreJoined) {
    struct Case {
        std::size_t pieceSize, length;
        long overflowLines; // one per ACK_OVERFLOW piece; the last piece is a plain ACK
    };
    const Case cases[] = {
        {231, 231, 0}, // the longest single reply
        {100, 150, 1}, // 100 + 50
        {100, 300, 2}, // 100 + 100 + 100
        {231, 300, 1}, // 231 + 69
    };
    for (const Case& c : cases) {
        responder->overflowPieceSize = c.pieceSize;
        responder->addValue(kLong, counting(c.length));
        responder->requests.clear();
        rig.log.lines.clear();
        const WholeReply whole = request(kGetCommand, kLong);
        EXPECT_EQ(whole.outcome.code, RdmOutcome::Ack) << c.length;
        EXPECT_EQ(whole.data, counting(c.length)) << c.pieceSize << " " << c.length;
        EXPECT_EQ(count("   ACK: overflow"), c.overflowLines) << c.length;
        EXPECT_EQ(long(responder->requests.size()), c.overflowLines + 1) << c.length;
    }
}

TEST_P(TransactWholeOnLinks, OverflowWithoutEndStopsAtItsBound) {
    responder->overflowPieceSize = 100;
    responder->overflowForever = true;
    responder->addValue(kLong, counting(150));
    const WholeReply whole = request(kGetCommand, kLong);
    EXPECT_EQ(whole.outcome.code, RdmOutcome::Incomplete);
    EXPECT_TRUE(whole.data.empty());
    EXPECT_EQ(count("   ACK: overflow"), 32);
    EXPECT_EQ(rig.log.lines.back(), "   ACK_OVERFLOW: reply longer than 4096 bytes or 32 pieces");
    EXPECT_EQ(responder->requests.size(), 32u);
}

TEST_P(TransactWholeOnLinks, TransactTakesTheLongestLegalReply) {
    responder->addValue(kLong, counting(231));
    EXPECT_EQ(rig.get(kWholeTarget, kLong).code, RdmOutcome::Ack);
    EXPECT_EQ(rig.rdm.ResponsePdl(), 231);
    EXPECT_EQ(rig.rdm.RxMessage[kRdmMessageLength], 255);
    EXPECT_EQ(rig.rdm.ResponseData()[230], 230);
}

INSTANTIATE_TEST_SUITE_P(
    Links, TransactWholeOnLinks,
    ::testing::Combine(::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                       ::testing::Values(ExchangeMode::Fast, ExchangeMode::FixedWaits)),
    [](const auto& i) {
        return std::string(std::get<0>(i.param) == sim::DeviceKind::ProWidget ? "Pro_" : "Tapline_") +
               (std::get<1>(i.param) == ExchangeMode::Fast ? "Fast" : "FixedWaits");
    });

} // namespace
} // namespace lumivex::test
