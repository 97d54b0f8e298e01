// Transact over both links and in both exchange modes: validation, NACK lines, link failures,
// broadcasts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/RigFixture.h"
#include "support/ScriptedPort.h"

namespace lumivex::test {
namespace {

using sim::Bytes;
using sim::SimReply;

constexpr Uid kTransactDevice = makeUid(0x7FF0, 0x00000042);

std::string transactModeName(ExchangeMode mode) {
    return mode == ExchangeMode::Fast ? "Fast" : "FixedWaits";
}

class TransactOnLinks : public ::testing::TestWithParam<std::tuple<sim::DeviceKind, ExchangeMode>> {
  protected:
    TransactOnLinks() : rig(kind()) {
        rig.rdm.SetExchangeTiming({std::get<1>(GetParam())});
        responder = &rig.device.line.add(kTransactDevice);
        responder->addValue(kPidDeviceLabel, {'D', 'i', 'm'});
        rig.open();
    }
    static sim::DeviceKind kind() { return std::get<0>(GetParam()); }
    RigFixture rig;
    sim::SimResponder* responder;
};

TEST_P(TransactOnLinks, AckGivesTwoTracesAndTheData) {
    EXPECT_EQ(rig.get(kTransactDevice, kPidDeviceLabel), TransactAck);
    ASSERT_EQ(rig.log.lines.size(), 2u);
    EXPECT_EQ(rig.log.lines[0].rfind("Request: CC 01 18 7FF000000042 ", 0), 0u);
    EXPECT_EQ(rig.log.lines[1].rfind("Response: CC 01 1B ", 0), 0u);
    EXPECT_EQ(rig.rdm.ResponsePdl(), 3);
    EXPECT_EQ(rig.rdm.ResponseData()[0], 'D');
}

TEST_P(TransactOnLinks, EveryNackReasonHasItsLine) {
    const std::pair<std::uint16_t, const char*> kCases[] = {
        {0, "   NACK: unknown PID"},
        {1, "   NACK: format error"},
        {2, "   NACK: hardware fault"},
        {3, "   NACK"},
        {4, "   NACK: write protect"},
        {5, "   NACK: unsupported action"},
        {6, "   NACK: data out of range"},
        {7, "   NACK: buffer full"},
        {8, "   NACK: packet size"},
        {9, "   NACK"},
        {10, "   NACK"},
        {0x0106, "   NACK: data out of range"},
    };
    for (auto [reason, line] : kCases) {
        responder->addParameter(
            0x8000, [reason](sim::SimResponder&, const Bytes&) { return SimReply::nack(reason); });
        rig.log.lines.clear();
        EXPECT_EQ(rig.get(kTransactDevice, 0x8000), TransactNotAck) << reason;
        ASSERT_EQ(rig.log.lines.size(), 3u) << reason;
        EXPECT_EQ(rig.log.lines[2], line) << reason;
    }
}

TEST_P(TransactOnLinks, AckTimerIsNotAckWithoutAnyLine) {
    responder->addParameter(0x8001, [](sim::SimResponder&, const Bytes&) {
        return SimReply{SimReply::AckTimer, {}, 0};
    });
    EXPECT_EQ(rig.get(kTransactDevice, 0x8001), TransactNotAck);
    EXPECT_EQ(rig.log.lines.size(), 2u);
}

TEST_P(TransactOnLinks, AckOverflowIsAckWithItsLine) {
    responder->addParameter(0x8002, [](sim::SimResponder&, const Bytes&) {
        return SimReply{SimReply::AckOverflow, {1}, 0};
    });
    EXPECT_EQ(rig.get(kTransactDevice, 0x8002), TransactAck);
    ASSERT_EQ(rig.log.lines.size(), 3u);
    EXPECT_EQ(rig.log.lines[2], "   ACK: overflow");
}

TEST_P(TransactOnLinks, WrongChecksumIsTracedThenNoResponse) {
    responder->badResponseChecksum = true;
    EXPECT_EQ(rig.get(kTransactDevice, kPidDeviceLabel), TransactNoResponse);
    ASSERT_EQ(rig.log.lines.size(), 2u);
    EXPECT_EQ(rig.log.lines[1].rfind("Response: ", 0), 0u);
}

TEST_P(TransactOnLinks, BroadcastSetIsCarriedOutUnanswered) {
    const std::uint8_t label[3] = {'X', 'Y', 'Z'};
    rig.rdm.SetRequest(kSetCommand, kPidDeviceLabel, label, 3);
    EXPECT_EQ(rig.rdm.Transact(kBroadcastUid), TransactNoResponse);
    EXPECT_EQ(responder->value(kPidDeviceLabel), (Bytes{'X', 'Y', 'Z'}));
    if (kind() == sim::DeviceKind::ProWidget) {
        ASSERT_EQ(rig.log.lines.size(), 2u);
        EXPECT_EQ(rig.log.lines[1], "broadcast: no response");
    } else {
        EXPECT_EQ(rig.log.lines.size(), 1u); // a quiet line is not a read failure on a bare chip
    }
}

TEST_P(TransactOnLinks, VanishedInterfaceIsReportedPerLink) {
    rig.device.vanished = true;
    EXPECT_EQ(rig.get(kTransactDevice, kPidDeviceLabel), TransactNoResponse);
    const bool pro = kind() == sim::DeviceKind::ProWidget;
    ASSERT_EQ(rig.log.lines.size(), 4u);
    EXPECT_EQ(rig.log.lines[1], pro ? "Tx: RDM Pro interface lost" : "Tx: Tapline interface lost");
    EXPECT_EQ(rig.log.lines[2], pro ? "Rx: RDM Pro interface lost" : "Rx: Tapline interface lost");
    // The one line for the loss itself; later exchanges send nothing.
    EXPECT_EQ(rig.log.lines[3], "USB interface lost: plug it in again, the program takes it up by itself");
}

TEST_P(TransactOnLinks, GarbageAndPartialAnswersEndWithoutResponse) {
    rig.device.truncateAnswerTo = 12;
    EXPECT_EQ(rig.get(kTransactDevice, kPidDeviceLabel), TransactNoResponse);
    rig.device.truncateAnswerTo = -1;
    rig.device.garbageBeforeAnswer = {0x7E, 0x05, 0xFF, 0xFF, 0x13};
    // A Pro widget's hunt meets an absurd length; on a bare line the junk shifts the answer off its start.
    EXPECT_EQ(rig.get(kTransactDevice, kPidDeviceLabel), TransactNoResponse);
    // The next exchange starts clean.
    rig.device.garbageBeforeAnswer.clear();
    EXPECT_EQ(rig.get(kTransactDevice, kPidDeviceLabel), TransactAck);
}

INSTANTIATE_TEST_SUITE_P(
    Links, TransactOnLinks,
    ::testing::Combine(::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                       ::testing::Values(ExchangeMode::Fast, ExchangeMode::FixedWaits)),
    [](const auto& i) {
        return std::string(std::get<0>(i.param) == sim::DeviceKind::ProWidget ? "Pro_" : "Tapline_") +
               transactModeName(std::get<1>(i.param));
    });

TEST(Transact, ProWidgetWaitsTheFixedTimeAndBareLineTheReadTimeout) {
    for (auto [kind, least] :
         {std::pair{sim::DeviceKind::ProWidget, 100u}, {sim::DeviceKind::BareLine, 50u}}) {
        RigFixture rig(kind);
        rig.rdm.SetExchangeTiming({ExchangeMode::FixedWaits});
        rig.device.line.add(kTransactDevice).addValue(kPidDeviceLabel, {'A'});
        rig.open();
        const auto before = rig.clock.now();
        rig.get(kTransactDevice, kPidDeviceLabel);
        EXPECT_GE(rig.clock.now() - before, least);
        EXPECT_LT(rig.clock.now() - before, least + 20);
    }
}

TEST(Transact, BareLineDropsTheLeadingByte) {
    RigFixture rig(sim::DeviceKind::BareLine);
    rig.device.line.add(kTransactDevice).addValue(kPidDeviceLabel, {'A'});
    rig.open();
    ASSERT_EQ(rig.get(kTransactDevice, kPidDeviceLabel), TransactAck);
    EXPECT_EQ(rig.rdm.RxMessage[0], 0xCC);
}

// Responses crafted byte by byte, played back by a scripted port as a Pro widget's label-5
// message or as the raw bytes of a bare line.
Bytes ack() {
    return {0xCC, 0x01, 0x19,                   // start code, sub start code, length 25
            0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // destination: the controller
            0x7F, 0xF0, 0x00, 0x00, 0x00, 0x42, // source: the responder
            0x01, 0x00, 0x00, 0x00, 0x00,       // transaction, ACK, message count, sub-device
            0x21, 0x00, 0xF0, 0x01,             // GET response, DMX_START_ADDRESS, PDL 1
            0x07,                               // data
            0x05, 0x66};                        // checksum: the 25 bytes above sum to 0x0566
}

Bytes with(Bytes r, std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
    for (auto [at, value] : changes)
        r[at] = value;
    return r;
}

Bytes prefix(Bytes r, std::size_t n) {
    r.resize(n);
    return r;
}

struct CraftedCase {
    const char* name;
    std::optional<Bytes> reply; // nothing: the interface stays silent
    RdmOutcome code;
    std::size_t lines; // log lines, request trace included
    bool writeFails = false;
};

void PrintTo(const CraftedCase& c, std::ostream* os) {
    *os << c.name;
}

class CraftedResponse
    : public ::testing::TestWithParam<std::tuple<LinkKindValue, CraftedCase, ExchangeMode>> {
  protected:
    CraftedResponse() : rdm(port, clock, log) {
        rdm.InitTxHeader();
        rdm.SetExchangeTiming({std::get<2>(GetParam())});
        rdm.SelectLink(std::get<0>(GetParam()));
    }
    void answer(const Bytes& rdmBytes) {
        if (std::get<0>(GetParam()) == LinkTapline) {
            port.feed({0x00}); // the byte ahead of every answer on a bare line
            port.feed(rdmBytes);
            return;
        }
        Bytes body{0x00};
        body.insert(body.end(), rdmBytes.begin(), rdmBytes.end());
        Bytes msg{0x7E, 5, std::uint8_t(body.size()), std::uint8_t(body.size() >> 8)};
        msg.insert(msg.end(), body.begin(), body.end());
        msg.push_back(0xE7);
        port.feed(msg);
    }
    ScriptedPort port;
    sim::VirtualClock clock;
    MemoryLog log;
    Rdm rdm;
};

TEST_P(CraftedResponse, EndsWithItsOwnOutcome) {
    const CraftedCase& c = std::get<1>(GetParam());
    if (c.reply) answer(*c.reply);
    if (c.writeFails) port.writeStatus = FtStatus::IoError;
    rdm.SetRequest(kGetCommand, kPidDmxStartAddress);
    const TransactOutcome outcome = rdm.Transact(kTransactDevice);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(log.lines.size(), c.lines);
}

TEST(Transact, NackOutcomeCarriesTheWholeReason) {
    ScriptedPort port;
    sim::VirtualClock clock;
    MemoryLog log;
    Rdm rdm(port, clock, log);
    rdm.InitTxHeader();
    rdm.SelectLink(LinkProWidget);
    const Bytes nack = {0xCC, 0x01, 0x1A,                   // start code, sub start code, length 26
                        0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // destination: the controller
                        0x7F, 0xF0, 0x00, 0x00, 0x00, 0x42, // source: the responder
                        0x01, 0x02, 0x00, 0x00, 0x00,       // transaction, NACK_REASON, count, sub-device
                        0x31, 0x00, 0xF0, 0x02,             // SET response, DMX_START_ADDRESS, PDL 2
                        0x01, 0x06,                         // reason 0x0106
                        0x05, 0x7A};                        // checksum 0x057A
    Bytes msg{0x7E, 5, std::uint8_t(nack.size() + 1), 0x00, 0x00};
    msg.insert(msg.end(), nack.begin(), nack.end());
    msg.push_back(0xE7);
    port.feed(msg);
    rdm.SetRequest(kSetCommand, kPidDmxStartAddress);
    const TransactOutcome outcome = rdm.Transact(kTransactDevice);
    EXPECT_EQ(outcome.code, RdmOutcome::Nack);
    EXPECT_EQ(outcome.nackReason, 0x0106);
    EXPECT_EQ(outcome.result(), TransactNotAck);
    EXPECT_EQ(log.lines.back(), "   NACK: data out of range"); // the line reads the low byte
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CraftedResponse,
    ::testing::Combine(
        ::testing::Values(LinkProWidget, LinkTapline),
        ::testing::Values(
            CraftedCase{"valid", ack(), RdmOutcome::Ack, 2},
            CraftedCase{"ackTimer", with(ack(), {{16, 0x01}, {26, 0x67}}), RdmOutcome::AckTimer, 2},
            CraftedCase{"unknownResponseType",
                        with(ack(), {{16, 0x07}, {26, 0x6D}}), RdmOutcome::BadResponseType, 2},
            CraftedCase{"wrongStartCode", with(ack(), {{0, 0xCD}}), RdmOutcome::BadStartCode, 1},
            CraftedCase{"checksumHighByte", with(ack(), {{25, 0x04}}), RdmOutcome::BadChecksum, 2},
            CraftedCase{"checksumLowByte", with(ack(), {{26, 0x67}}), RdmOutcome::BadChecksum, 2},
            // Length and PDL claim far more than arrived: nothing is read beyond what came.
            CraftedCase{"lengthBeyondTheBytes", with(ack(), {{2, 0xFF}, {23, 0xFF}}), RdmOutcome::ShortReply,
                        2},
            CraftedCase{"cutInTheHeader", prefix(ack(), 20), RdmOutcome::ShortReply, 2},
            CraftedCase{"cutBeforeTheChecksum", prefix(ack(), 26), RdmOutcome::ShortReply, 2}),
        ::testing::Values(ExchangeMode::Fast, ExchangeMode::FixedWaits)),
    [](const auto& i) {
        return std::string(std::get<0>(i.param) == LinkProWidget ? "Pro_" : "Tapline_") +
               std::get<1>(i.param).name + "_" + transactModeName(std::get<2>(i.param));
    });

// Silence and a failed write read differently on the two links, the same in both modes.
TEST(Transact, SilenceAndFailedWritesPerLink) {
    struct Case {
        LinkKindValue kind;
        bool writeFails;
        RdmOutcome code;
        std::vector<std::string> lines; // after the request trace
    };
    const Case kCases[] = {
        {LinkProWidget, false, RdmOutcome::Timeout, {"Rx: RDM Pro interface lost"}},
        {LinkProWidget,
         true,
         RdmOutcome::WriteFailed,
         {"Tx: RDM Pro interface lost", "Rx: RDM Pro interface lost"}},
        {LinkTapline, false, RdmOutcome::Timeout, {}}, // a quiet line reads as nothing
        {LinkTapline, true, RdmOutcome::Timeout, {"Tx: Tapline interface lost"}},
        {LinkNone, false, RdmOutcome::NoInterface, {}},
    };
    for (ExchangeMode mode : {ExchangeMode::Fast, ExchangeMode::FixedWaits}) {
        for (const Case& c : kCases) {
            ScriptedPort port;
            sim::VirtualClock clock;
            MemoryLog log;
            Rdm rdm(port, clock, log);
            rdm.InitTxHeader();
            rdm.SetExchangeTiming({mode});
            rdm.SelectLink(c.kind);
            if (c.writeFails) port.writeStatus = FtStatus::IoError;
            rdm.SetRequest(kGetCommand, kPidDmxStartAddress);
            EXPECT_EQ(rdm.Transact(kTransactDevice).code, c.code)
                << int(c.kind) << c.writeFails << transactModeName(mode);
            EXPECT_EQ(std::vector<std::string>(log.lines.begin() + 1, log.lines.end()), c.lines)
                << int(c.kind) << c.writeFails << transactModeName(mode);
        }
    }
}

} // namespace
} // namespace lumivex::test
