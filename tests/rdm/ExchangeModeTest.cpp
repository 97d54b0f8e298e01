// The two exchange modes on the virtual rig: a fast exchange ends when its reply or the widget's
// "nothing came back" is in and takes only the reply to its own request; with fixed waits the
// exchange waits as it always did and takes what comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "rdm/Discovery.h"
#include "support/RigFixture.h"

namespace lumivex::test {
namespace {

using sim::Bytes;

constexpr Uid kModeDevice = makeUid(0x7FF0, 0x00000042);
constexpr auto kPro = sim::DeviceKind::ProWidget;
constexpr auto kLine = sim::DeviceKind::BareLine;

const char* linkName(sim::DeviceKind kind) {
    return kind == kPro ? "Pro" : "Tapline";
}

std::string exchangeModeName(ExchangeMode mode) {
    return mode == ExchangeMode::Fast ? "Fast" : "FixedWaits";
}

// A rig with one responder holding a label and a start address.
struct ModeRig : RigFixture {
    ModeRig(sim::DeviceKind kind, ExchangeMode mode) : RigFixture(kind) {
        rdm.SetExchangeTiming({mode});
        responder = &device.line.add(kModeDevice);
        responder->addValue(kPidDeviceLabel, {'D', 'i', 'm'});
        responder->addValue(kPidDmxStartAddress, {0x00, 0x07});
        open();
    }
    // Modelled microseconds one GET takes.
    std::uint64_t timeOfGet(Uid uid, std::uint16_t pid) {
        const std::uint64_t before = clock.nowMicros();
        get(uid, pid);
        return clock.nowMicros() - before;
    }
    sim::SimResponder* responder;
};

// How long an exchange waits, per link and mode (the figures the benchmarks report are in
// bench/; here only which side of the fixed wait an exchange ends on).
TEST(ExchangeModes, FastExchangesEndWhenTheAnswerIsIn) {
    for (auto kind : {kPro, kLine}) {
        ModeRig fast(kind, ExchangeMode::Fast);
        ModeRig fixed(kind, ExchangeMode::FixedWaits);
        const std::uint64_t fixedWait = kind == kPro ? 100'000 : 50'000;
        EXPECT_GE(fixed.timeOfGet(kModeDevice, kPidDeviceLabel), fixedWait) << linkName(kind);
        EXPECT_LT(fast.timeOfGet(kModeDevice, kPidDeviceLabel), 10'000u) << linkName(kind);
        // Nobody answers: the widget's label 12, or the line's no-reply time-out.
        EXPECT_LT(fast.timeOfGet(makeUid(0x7FF0, 0x99), kPidDeviceLabel), kind == kPro ? 15'000u : 20'000u)
            << linkName(kind);
        if (kind == kPro) {
            EXPECT_EQ(fast.log.lines.back(), "Rx: RDM Pro interface lost");
        }
    }
}

// The bare line's fast exchange waits for the first byte of an answer until the no-reply
// time-out has passed since the request left the line: a responder that starts its answer as late
// as E1.20 allows (2 ms) is heard at either USB call cost, and a GET nobody answers ends within a
// millisecond of that bound.
TEST(ExchangeModes, BareLineHearsTheLatestAnswerAndEndsNearItsBoundOtherwise) {
    for (double usbMicros : {1000.0, 1600.0}) {
        ModeRig rig(kLine, ExchangeMode::Fast);
        rig.device.usbRequestMicros = usbMicros;
        rig.device.line.answerTurnaroundMicros = 2000.0;
        EXPECT_EQ(rig.get(kModeDevice, kPidDeviceLabel).code, RdmOutcome::Ack) << usbMicros;

        rig.device.keepRecords = true;
        rig.device.lineEvents.clear();
        const std::uint64_t before = rig.clock.nowMicros();
        EXPECT_EQ(rig.get(makeUid(0x7FF0, 0x99), kPidDeviceLabel).code, RdmOutcome::Timeout) << usbMicros;
        const std::uint64_t took = rig.clock.nowMicros() - before;
        ASSERT_FALSE(rig.device.lineEvents.empty());
        const double requestEnd = rig.device.lineEvents.back().endMicros - double(before);
        const double bound = requestEnd + kDirectNoReplyMs * 1000.0;
        EXPECT_GE(double(took), bound - 500.0) << usbMicros;
        EXPECT_LE(double(took), bound + 1000.0) << usbMicros;
    }
}

// A fast exchange over a Pro widget queues its two purges ahead of the request's write: they
// ride in its USB round trip instead of taking two of their own.
TEST(ExchangeModes, ProWidgetQueuesItsPurgesAheadOfTheRequest) {
    ModeRig rig(kPro, ExchangeMode::Fast);
    rig.device.calls.clear();
    const std::uint64_t took = rig.timeOfGet(kModeDevice, kPidDeviceLabel);
    ASSERT_GE(rig.device.calls.size(), 2u);
    EXPECT_EQ(rig.device.calls[0], "QueuePurge 1");
    EXPECT_EQ(rig.device.calls[1], "QueuePurge 2");
    for (const std::string& call : rig.device.calls)
        EXPECT_NE(call.rfind("Purge", 0), 0u) << call;
    // The write and the widget's answer: 5 ms at 1 ms per USB call.
    EXPECT_LE(took, 5'000u);
}

TEST(ExchangeModes, AWidgetWithoutNoDataIsGivenTheFixedWaitAsBound) {
    ModeRig rig(kPro, ExchangeMode::Fast);
    rig.device.sendsNoData = false;
    const std::uint64_t took = rig.timeOfGet(makeUid(0x7FF0, 0x99), kPidDeviceLabel);
    // The fixed wait, and the write of 1 ms ahead of it (the purges ride with it).
    EXPECT_GE(took, 100'000u);
    EXPECT_LE(took, 102'000u);
    EXPECT_EQ(rig.log.lines.back(), "Rx: RDM Pro interface lost");
}

class ModeAndLink : public ::testing::TestWithParam<std::tuple<sim::DeviceKind, ExchangeMode>> {
  protected:
    ModeAndLink() : rig(std::get<0>(GetParam()), std::get<1>(GetParam())) {}
    bool fast() const { return std::get<1>(GetParam()) == ExchangeMode::Fast; }
    bool pro() const { return std::get<0>(GetParam()) == kPro; }
    ModeRig rig;
};

// A responder answers the label request only after the controller gave up, into the address
// request after it. A fast exchange passes over that answer and takes its own; with fixed waits
// the label comes back as the answer to the address request.
TEST_P(ModeAndLink, LateAnswerIsNotTakenForTheNextRequest) {
    rig.device.line.lateAnswers = 1;
    EXPECT_EQ(rig.get(kModeDevice, kPidDeviceLabel).code, RdmOutcome::Timeout);
    rig.log.lines.clear();
    EXPECT_EQ(rig.get(kModeDevice, kPidDmxStartAddress).code, RdmOutcome::Ack);
    if (fast()) {
        ASSERT_EQ(rig.log.lines.size(), 3u);
        EXPECT_EQ(rig.log.lines[1], "   reply does not match the request");
        EXPECT_EQ(rig.rdm.ResponsePdl(), 2);
        EXPECT_EQ(rig.rdm.ResponseData()[1], 0x07);
    } else {
        ASSERT_EQ(rig.log.lines.size(), 2u);
        EXPECT_EQ(rig.rdm.ResponsePdl(), 3);
        EXPECT_EQ(rig.rdm.ResponseData()[0], 'D');
    }
}

// Every answer carries another transaction number than its request.
TEST_P(ModeAndLink, AnswerToAnotherTransactionIsRefusedInFastMode) {
    rig.device.line.transactionShift = 1;
    const TransactOutcome outcome = rig.get(kModeDevice, kPidDmxStartAddress);
    if (fast()) {
        EXPECT_EQ(outcome.code, RdmOutcome::Timeout);
        std::vector<std::string> expected = {"   reply does not match the request"};
        if (pro()) expected.push_back("Rx: RDM Pro interface lost");
        EXPECT_EQ(std::vector<std::string>(rig.log.lines.begin() + 1, rig.log.lines.end()), expected);
    } else {
        EXPECT_EQ(outcome.code, RdmOutcome::Ack);
        EXPECT_EQ(rig.log.lines.size(), 2u);
    }
}

// The answer reaches the host in three pieces, 3 ms apart, and is read whole.
TEST_P(ModeAndLink, AnswerInPiecesIsReadWhole) {
    rig.device.answerPieces = 3;
    EXPECT_EQ(rig.get(kModeDevice, kPidDeviceLabel).code, RdmOutcome::Ack);
    EXPECT_EQ(rig.rdm.ResponsePdl(), 3);
    EXPECT_EQ(rig.rdm.ResponseData()[2], 'm');
}

// Every answer is cut after 20 bytes.
TEST_P(ModeAndLink, AnswerCutShortEndsWithoutResponse) {
    rig.device.truncateAnswerTo = 20;
    const TransactOutcome outcome = rig.get(kModeDevice, kPidDeviceLabel);
    // A widget's message loses its end: nothing usable came. On a bare line the cut message is
    // shorter than its header says.
    EXPECT_EQ(outcome.code, pro() ? RdmOutcome::Timeout : RdmOutcome::ShortReply);
}

// Widget firmware before 4.15 sends a label 12 behind every discovery answer; it must not end the
// mute that follows (nor anything after it).
TEST_P(ModeAndLink, NoDataBehindADiscoveryAnswerDoesNotEndTheNextExchange) {
    rig.device.noDataAfterDiscoveryAnswer = true;
    const DiscoveryOutcome found = rig.rdm.DiscUniqueBranch(0, kDiscoveryTop);
    ASSERT_EQ(found.result, DiscoveryValid);
    EXPECT_EQ(found.uid, kModeDevice);
    EXPECT_EQ(rig.rdm.DiscMute(kModeDevice).code, RdmOutcome::Ack);
    EXPECT_EQ(rig.get(kModeDevice, kPidDeviceLabel).code, RdmOutcome::Ack);
    EXPECT_EQ(rig.rdm.DiscUniqueBranch(0, kDiscoveryTop).result, DiscoveryNoResponse);
}

// The search finds the same responders whichever way the exchanges wait.
TEST_P(ModeAndLink, DiscoveryFindsEveryResponder) {
    std::mt19937_64 random(7);
    std::set<Uid> placed = {kModeDevice};
    while (placed.size() < 12) {
        const Uid uid = makeUid(0x7FF0, std::uint32_t(random()));
        if (placed.insert(uid).second) rig.device.line.add(uid);
    }
    std::set<Uid> found;
    SearchState state;
    SearchHooks hooks;
    hooks.take = [&found](Uid uid) {
        found.insert(uid);
        return true;
    };
    EXPECT_EQ(RunDiscoverySearch(rig.rdm, state, hooks), SearchEnd::Finished);
    EXPECT_EQ(found, placed);
}

INSTANTIATE_TEST_SUITE_P(Rig, ModeAndLink,
                         ::testing::Combine(::testing::Values(kPro, kLine),
                                            ::testing::Values(ExchangeMode::Fast, ExchangeMode::FixedWaits)),
                         [](const auto& i) {
                             return std::string(linkName(std::get<0>(i.param))) + "_" +
                                    exchangeModeName(std::get<1>(i.param));
                         });

// Which replies a fast exchange takes for its request: GET DMX_START_ADDRESS, transaction 1, to
// 7FF0:00000042 (or to a broadcast).
TEST(ExchangeModes, ReplyMatchesItsRequest) {
    struct Case {
        const char* name;
        Uid destination;
        std::size_t at; // byte changed in the reply
        std::uint8_t value;
        bool taken;
    };
    const Case kCases[] = {
        {"same", kModeDevice, 0, 0xCC, true},
        {"otherSource", kModeDevice, 14, 0x43, false},
        {"otherMaker", kModeDevice, 9, 0x7E, false},
        {"otherTransaction", kModeDevice, 15, 0x02, false},
        {"setResponse", kModeDevice, 20, 0x31, false},
        {"getCommandEcho", kModeDevice, 20, 0x20, false},
        {"otherPidHigh", kModeDevice, 21, 0x01, false},
        {"otherPidLow", kModeDevice, 22, 0xF1, false},
        {"otherResponseType", kModeDevice, 16, 0x02, true}, // a NACK answers the request too
        {"notRdm", kModeDevice, 0, 0xCD, true},             // left to the validation
        {"makerBroadcastSameMaker", makeUid(0x7FF0, 0xFFFFFFFF), 14, 0x43, true},
        {"makerBroadcastOtherMaker", makeUid(0x7FF0, 0xFFFFFFFF), 9, 0x7E, false},
        {"broadcastAnyone", kBroadcastUid, 9, 0x12, true},
    };
    for (const Case& c : kCases) {
        RigFixture rig(kLine);
        rig.rdm.SetRequest(kGetCommand, kPidDmxStartAddress);
        rig.rdm.Transact(c.destination); // no interface: the request is completed and traced
        Bytes reply = {0xCC, 0x01, 0x19, // start code, sub start code, length 25
                       0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // destination: the controller
                       0x7F, 0xF0, 0x00, 0x00, 0x00, 0x42, // source: the responder
                       0x01, 0x00, 0x00, 0x00, 0x00,       // transaction 1, ACK, count, sub-device
                       0x21, 0x00, 0xF0, 0x01,             // GET response, DMX_START_ADDRESS, PDL 1
                       0x07, 0x05, 0x66};                  // data, checksum (not looked at)
        reply[c.at] = c.value;
        EXPECT_EQ(rig.rdm.IsReplyToRequest(reply.data(), std::uint32_t(reply.size())), c.taken) << c.name;
        // Fewer bytes than a header: nothing to compare.
        EXPECT_TRUE(rig.rdm.IsReplyToRequest(reply.data(), 23)) << c.name;
    }
}

TEST(ExchangeModes, SettingsChooseTheTiming) {
    struct Case {
        const char* text; // config.lvx lines
        ExchangeMode mode;
        std::uint32_t noReplyMs;
    };
    const Case kCases[] = {
        {"", ExchangeMode::Fast, 5},
        {"FIXEDWAITS=1\r\n", ExchangeMode::FixedWaits, 5},
        {"fixedwaits=1\r\nNOREPLYMS=9\r\n", ExchangeMode::FixedWaits, 9},
        {"FIXEDWAITS=0\r\nNOREPLYMS=12\r\n", ExchangeMode::Fast, 12},
        {"FIXEDWAITS=yes\r\nNOREPLYMS=x\r\n", ExchangeMode::Fast, 5},
        {"NOREPLYMS=0\r\n", ExchangeMode::Fast, 1},
        {"NOREPLYMS=900\r\n", ExchangeMode::Fast, 50},
    };
    for (const Case& c : kCases) {
        KeyValueList settings;
        settings.parse(c.text);
        const ExchangeTiming timing = ExchangeTimingFromSettings(settings);
        EXPECT_EQ(timing.mode, c.mode) << c.text;
        EXPECT_EQ(timing.directNoReplyMs, c.noReplyMs) << c.text;
    }
}

TEST(ExchangeModes, SettingsChooseTheDmxShare) {
    const std::pair<const char*, DmxShare> kCases[] = {
        {"", DmxShare::Low},
        {"DMXSHARE=OFF\r\n", DmxShare::Off},
        {"dmxshare=off\r\n", DmxShare::Off},
        {"DMXSHARE=0\r\n", DmxShare::Off},
        {"DMXSHARE=low\r\n", DmxShare::Low},
        {"DMXSHARE=1\r\n", DmxShare::Low},
        {"DMXSHARE= High \r\n", DmxShare::High},
        {"DMXSHARE=2\r\n", DmxShare::High},
        {"DMXSHARE=most\r\n", DmxShare::Low},
        {"DMXSHARE=\r\n", DmxShare::Low},
    };
    for (const auto& [text, share] : kCases) {
        KeyValueList settings;
        settings.parse(text);
        EXPECT_EQ(ExchangeTimingFromSettings(settings).dmxShare, share) << text;
    }
}

TEST(ExchangeModes, DirectNoReplyTimeOutIsKeptWithinItsRange) {
    RigFixture rig(kLine);
    for (auto [asked, kept] : {std::pair{0u, 1u}, {7u, 7u}, {50u, 50u}, {500u, 50u}}) {
        rig.rdm.SetExchangeTiming({ExchangeMode::Fast, asked});
        EXPECT_EQ(rig.rdm.exchangeTiming().directNoReplyMs, kept) << asked;
    }
}

} // namespace
} // namespace lumivex::test
