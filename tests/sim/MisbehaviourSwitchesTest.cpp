// The rig's misbehaviour switches, byte for byte: what a misbehaving responder puts on the line.
#include <gtest/gtest.h>

#include <functional>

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

} // namespace
} // namespace lumivex::sim
