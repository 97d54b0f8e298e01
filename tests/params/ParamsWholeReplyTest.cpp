// The parameter pages' one GET/SET path on the rig: replies deferred with ACK_TIMER complete the
// operation once queued, and replies in ACK_OVERFLOW pieces arrive whole.
#include "params/DeviceInfo.h"
#include "support/ParamsTestFixture.h"

namespace lumivex::test {
namespace {

constexpr Uid kWholeReplyDevice = makeUid(0x7FF0, 0x00000A01);

class ParamsWholeReply : public ParamsFixture {};

TEST_F(ParamsWholeReply, SupportedListOfHundredFiftyIdsComesInTwoPieces) {
    auto& r = add(std::make_unique<sim::SimResponder>(kWholeReplyDevice));
    for (int i = 0; i < 150; ++i) // 0x8000 ... 0x8095: 300 bytes, more than one message holds
        r.addValue(std::uint16_t(0x8000 + i), {0});
    startAndSelect(kWholeReplyDevice);
    const qsizetype mark = log().size();
    const std::size_t packets = packetMark();
    GetSupportedParameters(f(), kWholeReplyDevice);
    EXPECT_EQ(requests(kPidSupportedParameters, kGetCommand, packets).size(), 2u);
    EXPECT_EQ(logSince(mark).count("   ACK: overflow"), 1);
    // The window keeps the first hundred.
    const auto& list = f().params.SupportedPidList;
    EXPECT_EQ(list[0], 0x8000);
    EXPECT_EQ(list[99], 0x8063);

    // The operation's data: all 150 ids.
    const ParamReply reply =
        ParamAccess(f(), kWholeReplyDevice, kGetCommand, ParamOp{kPidSupportedParameters, false, "x "});
    ASSERT_EQ(reply.data.size(), 300u);
    EXPECT_EQ(reply.data[230], 0x80); // id 115 (0x8073) straddles the two pieces
    EXPECT_EQ(reply.data[231], 0x73);
    EXPECT_EQ(reply.data[298], 0x80); // the last id, 0x8095
    EXPECT_EQ(reply.data[299], 0x95);
}

TEST_F(ParamsWholeReply, DeferredLabelIsShownAfterTheWait) {
    auto& fixture = add(sim::makeDimmerPack(kWholeReplyDevice));
    fixture.ackTimerPids[kPidDeviceLabel] = 20; // 2 s
    startAndSelect(kWholeReplyDevice);
    GetSupportedParameters(f(), kWholeReplyDevice);
    w<QLineEdit>("Edit20")->clear();
    const qsizetype mark = log().size();
    const std::uint64_t before = clock.now();
    GetDeviceLabel(f(), kWholeReplyDevice);
    EXPECT_GE(clock.now() - before, 2000u);
    EXPECT_EQ(text("Edit20"), "Stage left dimmers");
    EXPECT_EQ(logSince(mark).count("   ACK_TIMER: waiting 2000 ms for the queued reply"), 1);
}

TEST_F(ParamsWholeReply, SlowFactoryDefaultsAreFetchedFromTheQueue) {
    auto& head =
        add(sim::makeMovingHead(kWholeReplyDevice)); // answers SET FACTORY_DEFAULTS with ACK_TIMER, 1 s
    startAndSelect(kWholeReplyDevice);
    GetSupportedParameters(f(), kWholeReplyDevice);
    const qsizetype mark = log().size();
    const std::size_t packets = packetMark();
    click("Button15");
    EXPECT_EQ(head.factoryResets, 1);
    EXPECT_EQ(logSince(mark).count("   ACK_TIMER: waiting 1000 ms for the queued reply"), 1);
    EXPECT_EQ(logSince(mark).count("   queued reply is for another parameter"), 0);
    EXPECT_EQ(requests(kPidQueuedMessage, kGetCommand, packets).size(), 1u);
    EXPECT_TRUE(head.queued.empty());
}

} // namespace
} // namespace lumivex::test
