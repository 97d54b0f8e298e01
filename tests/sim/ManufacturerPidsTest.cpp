// The rig's described parameters: PARAMETER_DESCRIPTION answers and the command classes, lengths
// and ranges a SET must keep.
#include <gtest/gtest.h>

#include <map>

#include "sim/Fixtures.h"
#include "sim/ManufacturerPids.h"

namespace lumivex::sim {
namespace {

TEST(ManufacturerPids, DescriptionsAndTheirLimits) {
    SimResponder r(makeUid(0x7FF1, 1));
    addDescribedPids(r, movingHeadPids());

    const SimReply fan = r.handle(kGetCommand, kPidParameterDescription, {0x81, 0x23});
    ASSERT_EQ(fan.kind, SimReply::Ack);
    EXPECT_EQ(fan.data, (Bytes{
                            0x81, 0x23,             // PID
                            0x03,                   // PDL size 3
                            0x03,                   // unsigned byte
                            0x03,                   // GET and SET
                            0x00,                   // type
                            0x00,                   // no unit
                            0x00,                   // no prefix
                            0x00, 0x00, 0x00, 0x00, // min 0
                            0x00, 0x00, 0x00, 0xFF, // max 255
                            0x00, 0x00, 0x00, 0x80, // default 128
                            'F',  'a',  'n',  ' ',  'S', 'p', 'e', 'e', 'd',
                        }));
    EXPECT_EQ(r.handle(kGetCommand, kPidParameterDescription, {0x90, 0x00}).nackReason, kNackDataOutOfRange);
    EXPECT_EQ(r.handle(kGetCommand, kPidParameterDescription, {0x81}).nackReason, kNackFormatError);
    const auto listed = r.listedParameters();
    EXPECT_NE(std::find(listed.begin(), listed.end(), 0x8123), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), kPidParameterDescription), listed.end());

    struct Case {
        const char* name;
        std::uint8_t commandClass;
        std::uint16_t pid;
        Bytes data;
        SimReply::Kind kind;
        std::uint16_t nack;
    };
    const Case cases[] = {
        {"bytes in range", kSetCommand, 0x8123, {0, 128, 255}, SimReply::Ack, 0},
        {"one byte short", kSetCommand, 0x8123, {1, 2}, SimReply::Nack, kNackDataOutOfRange},
        {"signed byte -10", kSetCommand, 0x8103, {0xF6}, SimReply::Ack, 0},
        {"signed byte -11", kSetCommand, 0x8103, {0xF5}, SimReply::Nack, kNackDataOutOfRange},
        {"word 541 above 540",
         kSetCommand,
         0x8104,
         {0x00, 0x00, 0x02, 0x1D},
         SimReply::Nack,
         kNackDataOutOfRange},
        {"write-only has no GET", kGetCommand, 0x8104, {}, SimReply::Nack, kNackUnsupportedCommandClass},
        {"read-only has no SET",
         kSetCommand,
         0x8106,
         {0, 0, 0, 1},
         SimReply::Nack,
         kNackUnsupportedCommandClass},
        {"text shorter than its size", kSetCommand, 0x8108, {'H', 'i'}, SimReply::Ack, 0},
        {"text longer than its size", kSetCommand, 0x8108, Bytes(26, 'x'), SimReply::Nack,
         kNackDataOutOfRange},
    };
    for (const Case& c : cases) {
        const SimReply reply = r.handle(c.commandClass, c.pid, c.data);
        EXPECT_EQ(reply.kind, c.kind) << c.name;
        EXPECT_EQ(reply.nackReason, c.nack) << c.name;
    }
    EXPECT_EQ(r.handle(kGetCommand, 0x8123, {}).data, (Bytes{0, 128, 255})) << "the SET was kept";

    // The fog-machine maker's 0x8123 is another parameter.
    SimResponder fog(makeUid(0x7FFE, 1));
    addDescribedPids(fog, fogMachinePids());
    const SimReply output = fog.handle(kGetCommand, kPidParameterDescription, {0x81, 0x23});
    ASSERT_GE(output.data.size(), 20u);
    EXPECT_EQ(output.data[3], 0x05) << "an unsigned word";
    EXPECT_EQ(std::string(output.data.begin() + 20, output.data.end()), "Fog Output");
}

TEST(ManufacturerPids, DemoRigMakersDescribeTheirOwn) {
    SimLine line;
    addDemoRig(line);
    describeDemoRig(line);
    std::map<Uid, std::string> described;
    for (auto& r : line.responders()) {
        const SimReply reply = r->handle(kGetCommand, kPidParameterDescription, {0x81, 0x23});
        if (reply.kind == SimReply::Ack)
            described[r->uid] = std::string(reply.data.begin() + 20, reply.data.end());
    }
    EXPECT_EQ(described, (std::map<Uid, std::string>{{makeUid(0x7FF1, 0x30000003), "Fan Speed"},
                                                     {makeUid(0x7FFE, 0x00C0FFEE), "Fog Output"}}));
}

} // namespace
} // namespace lumivex::sim
