// The rig's misbehaviour switches, byte for byte: what a misbehaving responder puts on the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "rdm/Rdm.h"
#include "sim/SimLine.h"

namespace lumivex::sim {
namespace {

constexpr Uid kResponder = makeUid(0x7FF0, 0x00000001);

// GET DEVICE_LABEL from 7FF0:00001234 to 7FF0:00000001, transaction 1.
const Bytes kGetLabel = {
    0xCC, 0x01, 0x18,                   // start code, sub start code, message length 24
    0x7F, 0xF0, 0x00, 0x00, 0x00, 0x01, // destination
    0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // source
    0x01, 0x01, 0x00, 0x00, 0x00,       // transaction, port 1, message count, sub-device 0
    0x20, 0x00, 0x82, 0x00,             // GET_COMMAND, DEVICE_LABEL, PDL 0
    0x04, 0xAE,                         // checksum
};

// The ACK with the label "A", as a well-behaved responder answers.
const Bytes kAckA = {
    0xCC, 0x01, 0x19,                   // start code, sub start code, message length 25
    0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // destination: the controller
    0x7F, 0xF0, 0x00, 0x00, 0x00, 0x01, // source: the responder
    0x01, 0x00, 0x00, 0x00, 0x00,       // transaction, ACK, message count, sub-device 0
    0x21, 0x00, 0x82, 0x01,             // GET_COMMAND_RESPONSE, DEVICE_LABEL, PDL 1
    0x41,                               // "A"
    0x04, 0xF1,                         // checksum
};

Bytes with(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> replace) {
    for (std::uint8_t b : replace)
        bytes.at(at++) = b;
    return bytes;
}

SimResponder& labelled(SimLine& line, Uid uid, std::uint8_t letter) {
    SimResponder& r = line.add(uid);
    r.addValue(kPidDeviceLabel, {letter});
    return r;
}

TEST(MisbehaviourSwitches, AnswersOnTheLine) {
    struct Case {
        const char* name;
        std::function<void(SimLine&)> setUp;
        std::vector<Bytes> answers; // to the same GET, sent once per entry
    };
    Bytes longer = kAckA;
    longer[2] = 0x1A;                              // message length 26
    longer.insert(longer.begin() + 25, 0x00);      // the byte the PDL does not count
    longer = with(longer, 26, {0x04, 0xF2});       // checksum over 26 bytes
    Bytes shorter(kAckA.begin(), kAckA.end() - 1); // the checksum's low byte never sent
    Bytes garbage = kAckA;
    garbage.insert(garbage.end(), {0xCC, 0x55});
    const Case kCases[] = {
        {"well-behaved", [](SimLine& l) { labelled(l, kResponder, 'A'); }, {kAckA}},
        {"garbage after",
         [](SimLine& l) {
             labelled(l, kResponder, 'A').garbageAfterAnswer = {0xCC, 0x55};
         },
         {garbage}},
        {"one byte short",
         [](SimLine& l) { labelled(l, kResponder, 'A').answerLengthError = -1; },
         {shorter}},
        {"one byte long", [](SimLine& l) { labelled(l, kResponder, 'A').answerLengthError = 1; }, {longer}},
        {"every second checksum wrong",
         [](SimLine& l) { labelled(l, kResponder, 'A').badChecksumEvery = 2; },
         {kAckA, with(kAckA, 25, {0x04, 0xF0}), kAckA}},
        // Two responders with one UID: both answer, and the line carries the OR of both.
        // "A" | "b" = 0x63; the checksums 04F1 | 0512 = 05F3, not the 0513 the bytes sum to.
        {"duplicate uid",
         [](SimLine& l) {
             labelled(l, kResponder, 'A');
             labelled(l, kResponder, 'b');
         },
         {with(kAckA, 24, {0x63, 0x05, 0xF3})}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SimLine line;
        c.setUp(line);
        for (const Bytes& expected : c.answers)
            EXPECT_EQ(line.carry(kGetLabel), expected);
    }
}

TEST(MisbehaviourSwitches, LateResponderStartsItsAnswerLate) {
    SimLine line;
    labelled(line, kResponder, 'A').lateMicros = 3000;
    labelled(line, makeUid(0x7FF0, 2), 'B');
    line.carry(kGetLabel);
    EXPECT_EQ(line.answerTurnaroundMicros, 3500.0); // the line's 500 us and 3 ms more
    Bytes toOther = kGetLabel;
    toOther[8] = 0x02;                         // destination 7FF0:00000002
    toOther = with(toOther, 24, {0x04, 0xAF}); // checksum
    EXPECT_FALSE(line.carry(toOther).empty());
    EXPECT_EQ(line.answerTurnaroundMicros, 500.0);
}

TEST(MisbehaviourSwitches, PhantomAnswersBranchesOnlyAsTheUidItDoesNotHave) {
    const Uid phantom = makeUid(0x7FF0, 0x50000000);
    SimResponder r(kResponder);
    r.phantomUid = phantom;
    EXPECT_EQ(r.discoveryReply(phantom, phantom), encodeDiscoveryReply(phantom));
    EXPECT_FALSE(r.discoveryReply(kResponder, kResponder));
}

TEST(MisbehaviourSwitches, EverySecondMuteIsObeyed) {
    SimResponder r(kResponder);
    r.ignoresEveryOtherMute = true;
    for (bool obeyed : {false, true, false, true}) {
        r.muted = false;
        EXPECT_EQ(r.discoveryCommand(kPidDiscMute).has_value(), obeyed);
        EXPECT_EQ(r.muted, obeyed);
    }
}

// DISC_UNIQUE_BRANCH over [lower, upper] from 7FF0:00001234.
Bytes branchRequest(Uid lower, Uid upper) {
    Bytes p(kRdmData + 12 + 2, 0);
    p[kRdmStartCode] = kRdmStartCodeValue;
    p[kRdmSubStartCode] = kRdmSubStartCodeValue;
    p[kRdmMessageLength] = kRdmData + 12;
    uidToBytes(kBroadcastUid, &p[kRdmDestination]);
    uidToBytes(makeUid(0x7FF0, 0x1234), &p[kRdmSource]);
    p[kRdmPortOrResponseType] = 1;
    p[kRdmCommandClass] = kDiscoveryCommand;
    putBe16(&p[kRdmPid], kPidDiscUniqueBranch);
    p[kRdmPdl] = 12;
    uidToBytes(lower, &p[kRdmData]);
    uidToBytes(upper, &p[kRdmData + 6]);
    putBe16(&p[kRdmData + 12], rdmChecksum(p.data(), kRdmData + 12));
    return p;
}

// Two responders that answer one branch drive the line together: their answers OR byte for
// byte, and the answers of 7FF0:00007B01 and 7FF0:00007B02 make the valid answer of
// 7FF0:00007B03, a UID nobody on the line has.
TEST(SimLineCollisions, TheLineOrsTheAnswersIntoAPhantom) {
    SimLine line;
    const Uid a = makeUid(0x7FF0, 0x7B01), b = makeUid(0x7FF0, 0x7B02);
    line.add(a);
    line.add(b);
    const Bytes both = line.carry(branchRequest(makeUid(0x7FF0, 0), makeUid(0x7FF0, 0xFFFF)));
    Bytes expected = encodeDiscoveryReply(a);
    const Bytes other = encodeDiscoveryReply(b);
    ASSERT_EQ(expected.size(), other.size());
    std::transform(expected.begin(), expected.end(), other.begin(), expected.begin(),
                   [](std::uint8_t x, std::uint8_t y) { return std::uint8_t(x | y); });
    EXPECT_EQ(both, expected);
    Bytes buffer(40, 0xFF);
    std::copy(both.begin(), both.end(), buffer.begin());
    const DiscoveryOutcome decoded = DecodeDiscoveryResponse(buffer.data(), true);
    EXPECT_EQ(decoded.result, DiscoveryValid);
    EXPECT_EQ(decoded.uid, makeUid(0x7FF0, 0x7B03));
    // Alone, each answers as itself; the phantom's own branch stays quiet.
    const Bytes alone = line.carry(branchRequest(a, a));
    EXPECT_EQ(alone, encodeDiscoveryReply(a));
    EXPECT_TRUE(line.carry(branchRequest(makeUid(0x7FF0, 0x7B03), makeUid(0x7FF0, 0x7B03))).empty());
}

} // namespace
} // namespace lumivex::sim
