// Request header completion, checksum and the packet trace.
#include <gtest/gtest.h>

#include "support/RigFixture.h"

namespace lumivex::test {
namespace {

TEST(RdmRequest, SupportedParametersExampleTracesAndSumsAsPublished) {
    RigFixture rig(sim::DeviceKind::None);
    uidToBytes(makeUid(0x1234, 0x00001234), &rig.rdm.TxMessage[kRdmSource]);
    rig.rdm.SetRequest(kGetCommand, kPidSupportedParameters);
    EXPECT_EQ(rig.rdm.Transact(makeUid(0x0001, 0x00000001)), TransactNoResponse);
    ASSERT_EQ(rig.log.lines.size(), 1u); // no interface: the request trace only
    EXPECT_EQ(rig.log.lines[0], "Request: CC 01 18 000100000001 123400001234 01 01 00 0000 20 0050 00 01E5");
    EXPECT_EQ(rig.rdm.TxMessage[24], 0x01);
    EXPECT_EQ(rig.rdm.TxMessage[25], 0xE5);
}

TEST(RdmRequest, TransactionNumberWrapsAfter255) {
    RigFixture rig(sim::DeviceKind::None);
    for (int i = 0; i < 255; ++i) {
        rig.rdm.SetRequest(kGetCommand, kPidDeviceInfo);
        rig.rdm.Transact(1);
    }
    EXPECT_EQ(rig.rdm.TxMessage[kRdmTransaction], 0xFF);
    rig.rdm.Transact(1);
    EXPECT_EQ(rig.rdm.TxMessage[kRdmTransaction], 0x00);
}

TEST(RdmRequest, DataIsTracedAndCountedInLength) {
    RigFixture rig(sim::DeviceKind::None);
    const std::uint8_t address[2] = {0x01, 0xFF};
    rig.rdm.SetRequest(kSetCommand, kPidDmxStartAddress, address, 2);
    rig.rdm.Transact(makeUid(0x7FF0, 0x10));
    EXPECT_EQ(rig.rdm.TxMessage[kRdmMessageLength], 26);
    const std::string& line = rig.log.lines.at(0);
    EXPECT_NE(line.find(" 30 00F0 02 01 FF "), std::string::npos) << line;
    // CC 01 1A, 7FF0 00000010, 7FF0 00001234, 01 01 00 0000, 30 00F0 02, 01 FF: the bytes sum to 0x063F.
    EXPECT_EQ(line.substr(line.size() - 4), "063F");
    EXPECT_EQ(rig.rdm.TxMessage[26], 0x06);
    EXPECT_EQ(rig.rdm.TxMessage[27], 0x3F);
}

TEST(RdmRequest, FixedHeaderAndBuiltInControllerUid) {
    RigFixture rig(sim::DeviceKind::None);
    const RdmMessage& tx = rig.rdm.TxMessage;
    EXPECT_EQ(tx[0], 0xCC);
    EXPECT_EQ(tx[1], 0x01);
    EXPECT_EQ(tx[16], 1);
    EXPECT_EQ(tx[17], 0);
    EXPECT_EQ(uidFromBytes(&tx[kRdmSource]), 0x7FF0'00001234ull);
}

} // namespace
} // namespace lumivex::test
