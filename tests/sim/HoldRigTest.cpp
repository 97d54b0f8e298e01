// The rig's hold, power and mounting parameters: what a SET is allowed to store, the NACK reasons,
// and which demo responders get them.
#include <gtest/gtest.h>
#include <set>

#include "sim/Fixtures.h"
#include "sim/HoldRig.h"
#include "sim/LockRig.h"
#include "sim/VirtualClock.h"

namespace lumivex::sim {
namespace {

TEST(HoldRig, SetStoresValuesOfTheTableAndRefusesTheRest) {
    struct Case {
        std::uint16_t pid;
        Bytes data;
        SimReply::Kind kind;
        std::uint16_t nackReason; // 1 format error, 6 data out of range
    };
    const Case cases[] = {
        {0x80F1, {0x03}, SimReply::Ack, 0},        // emergency scene
        {0x80F1, {0x04}, SimReply::Nack, 6},       // no such hold mode
        {0x8081, {0x00}, SimReply::Ack, 0},        // all off
        {0x80F2, {0x02}, SimReply::Ack, 0},        // hold last valid
        {0x8082, {0xFF}, SimReply::Nack, 6},       // no such hold mode
        {0x80FA, {0xFF}, SimReply::Ack, 0},        // any level
        {0x80FA, {0x10, 0x00}, SimReply::Nack, 1}, // two bytes
        {0x1010, {0xFF}, SimReply::Ack, 0},        // normal
        {0x1010, {0x02}, SimReply::Ack, 0},        // standby
        {0x1010, {0x03}, SimReply::Nack, 6},       // not a power state
        {0x1010, {}, SimReply::Nack, 1},           // no byte
        {0x0500, {0x02}, SimReply::Ack, 0},        // display auto
        {0x0500, {0x03}, SimReply::Nack, 6},       // no such display mode
        {0x0600, {0x01}, SimReply::Ack, 0},        // pan inverted
        {0x0601, {0x02}, SimReply::Nack, 6},       // tilt: 0 or 1 only
        {0x0602, {0x01}, SimReply::Ack, 0},        // pan/tilt swapped
    };
    for (const Case& c : cases) {
        SimResponder r(makeUid(0x7FF0, 1));
        HoldDesign hold;
        hold.dmxHoldMode = hold.dmxIn1HoldMode = hold.masterHoldMode = hold.dmxIn2HoldMode = 1;
        hold.holdLevel = 7;
        addHold(r, hold);
        addPowerState(r, 0);
        addMountOptions(r);
        const Bytes before = r.handle(kGetCommand, c.pid, {}).data;
        const SimReply reply = r.handle(kSetCommand, c.pid, c.data);
        EXPECT_EQ(reply.kind, c.kind) << std::hex << c.pid;
        EXPECT_EQ(reply.nackReason, c.nackReason) << std::hex << c.pid;
        const Bytes after = r.handle(kGetCommand, c.pid, {}).data;
        EXPECT_EQ(after, c.kind == SimReply::Ack ? c.data : before) << std::hex << c.pid;
        EXPECT_EQ(r.handle(kGetCommand, c.pid, {0x00}).nackReason, 1) << "GET with data";
    }
}

TEST(HoldRig, DemoRigShare) {
    SimLine line;
    VirtualClock clock;
    addDemoRig(line);
    addDemoHold(line, clock);
    const auto listed = [&](Uid uid) {
        const auto pids = line.find(uid)->listedParameters();
        return std::set<std::uint16_t>(pids.begin(), pids.end());
    };
    const auto dimmer = listed(makeUid(0x7FF0, 0x10000001));
    for (std::uint16_t pid : {0x80F1, 0x80F2, 0x80FA, 0x1010})
        EXPECT_TRUE(dimmer.count(pid)) << std::hex << pid;
    const auto relays = listed(makeUid(0x7FF0, 0x20000002));
    for (std::uint16_t pid : {0x8081, 0x8082})
        EXPECT_TRUE(relays.count(pid)) << std::hex << pid;
    EXPECT_TRUE(listed(makeUid(0x7FF2, 0x40000004)).count(0xFF08));
    EXPECT_EQ(line.find(makeUid(0x7FF0, 0x10000001))->handle(kGetCommand, 0x80FA, {}).data, Bytes{200});
}

} // namespace
} // namespace lumivex::sim
