// Transact over both links: validation, NACK lines, link failures, broadcasts.
#include <gtest/gtest.h>

#include "support/ScriptedPort.h"
#include "support/RigFixture.h"

namespace lumivex::test {
namespace {

using sim::Bytes;
using sim::SimReply;

constexpr Uid kDevice = makeUid(0x7FF0, 0x00000042);

class TransactOnLinks : public ::testing::TestWithParam<sim::DeviceKind> {
  protected:
    TransactOnLinks() : rig(GetParam()) {
        responder = &rig.device.line.add(kDevice);
        responder->addValue(kPidDeviceLabel, {'D', 'i', 'm'});
        rig.open();
    }
    RigFixture rig;
    sim::SimResponder* responder;
};

TEST_P(TransactOnLinks, AckGivesTwoTracesAndTheData) {
    EXPECT_EQ(rig.get(kDevice, kPidDeviceLabel), TransactAck);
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
        EXPECT_EQ(rig.get(kDevice, 0x8000), TransactNotAck) << reason;
        ASSERT_EQ(rig.log.lines.size(), 3u) << reason;
        EXPECT_EQ(rig.log.lines[2], line) << reason;
    }
}

TEST_P(TransactOnLinks, AckTimerIsNotAckWithoutAnyLine) {
    responder->addParameter(0x8001, [](sim::SimResponder&, const Bytes&) {
        return SimReply{SimReply::AckTimer, {}, 0};
    });
    EXPECT_EQ(rig.get(kDevice, 0x8001), TransactNotAck);
    EXPECT_EQ(rig.log.lines.size(), 2u);
}

TEST_P(TransactOnLinks, AckOverflowIsAckWithItsLine) {
    responder->addParameter(0x8002, [](sim::SimResponder&, const Bytes&) {
        return SimReply{SimReply::AckOverflow, {1}, 0};
    });
    EXPECT_EQ(rig.get(kDevice, 0x8002), TransactAck);
    ASSERT_EQ(rig.log.lines.size(), 3u);
    EXPECT_EQ(rig.log.lines[2], "   ACK: overflow");
}

TEST_P(TransactOnLinks, WrongChecksumIsTracedThenNoResponse) {
    responder->badResponseChecksum = true;
    EXPECT_EQ(rig.get(kDevice, kPidDeviceLabel), TransactNoResponse);
    ASSERT_EQ(rig.log.lines.size(), 2u);
    EXPECT_EQ(rig.log.lines[1].rfind("Response: ", 0), 0u);
}

TEST_P(TransactOnLinks, BroadcastSetIsCarriedOutUnanswered) {
    const std::uint8_t label[3] = {'X', 'Y', 'Z'};
    rig.rdm.SetRequest(kSetCommand, kPidDeviceLabel, label, 3);
    EXPECT_EQ(rig.rdm.Transact(kBroadcastUid), TransactNoResponse);
    EXPECT_EQ(responder->value(kPidDeviceLabel), (Bytes{'X', 'Y', 'Z'}));
    if (GetParam() == sim::DeviceKind::ProWidget) {
        ASSERT_EQ(rig.log.lines.size(), 2u);
        EXPECT_EQ(rig.log.lines[1], "broadcast: no response");
    } else {
        EXPECT_EQ(rig.log.lines.size(), 1u); // a quiet line is not a read failure on a bare chip
    }
}

TEST_P(TransactOnLinks, VanishedInterfaceIsReportedPerLink) {
    rig.device.vanished = true;
    EXPECT_EQ(rig.get(kDevice, kPidDeviceLabel), TransactNoResponse);
    const bool pro = GetParam() == sim::DeviceKind::ProWidget;
    ASSERT_EQ(rig.log.lines.size(), 3u);
    EXPECT_EQ(rig.log.lines[1], pro ? "Tx: RDM Pro interface lost" : "Tx: Tapline interface lost");
    EXPECT_EQ(rig.log.lines[2], pro ? "Rx: RDM Pro interface lost" : "Rx: Tapline interface lost");
}

TEST_P(TransactOnLinks, GarbageAndPartialAnswersEndWithoutResponse) {
    rig.device.truncateAnswerTo = 12;
    EXPECT_EQ(rig.get(kDevice, kPidDeviceLabel), TransactNoResponse);
    rig.device.truncateAnswerTo = -1;
    rig.device.garbageBeforeAnswer = {0x7E, 0x05, 0xFF, 0xFF, 0x13};
    // A Pro widget's hunt meets an absurd length; on a bare line the junk shifts the answer off its start.
    EXPECT_EQ(rig.get(kDevice, kPidDeviceLabel), TransactNoResponse);
    // The next exchange starts clean.
    rig.device.garbageBeforeAnswer.clear();
    EXPECT_EQ(rig.get(kDevice, kPidDeviceLabel), TransactAck);
}

INSTANTIATE_TEST_SUITE_P(Links, TransactOnLinks,
                         ::testing::Values(sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine),
                         [](const auto& i) {
                             return i.param == sim::DeviceKind::ProWidget ? "Pro" : "Tapline";
                         });

TEST(Transact, ProWidgetWaitsTheFixedTimeAndBareLineTheReadTimeout) {
    for (auto [kind, least] :
         {std::pair{sim::DeviceKind::ProWidget, 100u}, {sim::DeviceKind::BareLine, 50u}}) {
        RigFixture rig(kind);
        rig.device.line.add(kDevice).addValue(kPidDeviceLabel, {'A'});
        rig.open();
        const auto before = rig.clock.now();
        rig.get(kDevice, kPidDeviceLabel);
        EXPECT_GE(rig.clock.now() - before, least);
        EXPECT_LT(rig.clock.now() - before, least + 20);
    }
}

TEST(Transact, BareLineDropsTheLeadingByte) {
    RigFixture rig(sim::DeviceKind::BareLine);
    rig.device.line.add(kDevice).addValue(kPidDeviceLabel, {'A'});
    rig.open();
    ASSERT_EQ(rig.get(kDevice, kPidDeviceLabel), TransactAck);
    EXPECT_EQ(rig.rdm.RxMessage[0], 0xCC);
}

// Responses crafted byte by byte over a scripted Pro widget.
class CraftedResponse : public ::testing::Test {
  protected:
    CraftedResponse() : rdm(port, clock, log) {
        rdm.InitTxHeader();
        rdm.LinkKind = LinkProWidget;
    }
    void answer(const Bytes& rdmBytes) {
        Bytes body{0x00};
        body.insert(body.end(), rdmBytes.begin(), rdmBytes.end());
        Bytes msg{0x7E, 5, std::uint8_t(body.size()), std::uint8_t(body.size() >> 8)};
        msg.insert(msg.end(), body.begin(), body.end());
        msg.push_back(0xE7);
        port.feed(msg);
    }
    static Bytes ack() {
        Bytes r = {0xCC, 0x01, 0x19,                   // start code, sub start code, length 25
                   0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // destination: the controller
                   0x7F, 0xF0, 0x00, 0x00, 0x00, 0x42, // source: the responder
                   0x01, 0x00, 0x00, 0x00, 0x00,       // transaction, ACK, message count, sub-device
                   0x21, 0x00, 0xF0, 0x01,             // GET response, DMX_START_ADDRESS, PDL 1
                   0x07};                              // data
        const std::uint16_t sum = rdmChecksum(r.data(), r.size());
        r.push_back(std::uint8_t(sum >> 8));
        r.push_back(std::uint8_t(sum));
        return r;
    }
    ScriptedPort port;
    sim::VirtualClock clock;
    MemoryLog log;
    Rdm rdm;
};

TEST_F(CraftedResponse, ValidAckPasses) {
    answer(ack());
    rdm.SetRequest(kGetCommand, kPidDmxStartAddress);
    EXPECT_EQ(rdm.Transact(kDevice), TransactAck);
}

TEST_F(CraftedResponse, WrongStartCodeGivesNoResponseTrace) {
    Bytes r = ack();
    r[0] = 0xCD;
    answer(r);
    rdm.SetRequest(kGetCommand, kPidDmxStartAddress);
    EXPECT_EQ(rdm.Transact(kDevice), TransactNoResponse);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(CraftedResponse, EachChecksumByteIsChecked) {
    for (std::size_t at : {25u, 26u}) {
        Bytes r = ack();
        r[at] ^= 0x01;
        answer(r);
        log.lines.clear();
        rdm.SetRequest(kGetCommand, kPidDmxStartAddress);
        EXPECT_EQ(rdm.Transact(kDevice), TransactNoResponse) << at;
        EXPECT_EQ(log.lines.size(), 2u) << at;
    }
}

TEST_F(CraftedResponse, LengthFieldBeyondTheBytesReceivedStaysInsideTheBuffer) {
    Bytes r = ack();
    r[2] = 0xFF; // claims 255 bytes
    r[23] = 0xFF;
    answer(r);
    rdm.SetRequest(kGetCommand, kPidDmxStartAddress);
    EXPECT_EQ(rdm.Transact(kDevice), TransactNoResponse);
    EXPECT_EQ(log.lines.size(), 2u);
}

} // namespace
} // namespace lumivex::test
