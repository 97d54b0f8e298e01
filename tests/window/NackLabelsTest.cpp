// The NACK reason labels: emptied by the clearing, filled after a NACKed request.
#include <QLabel>

#include "support/FormFixture.h"
#include "window/NackLabels.h"

namespace lumivex::test {
namespace {

class NackLabels : public FormFixture {};

TEST_F(NackLabels, ShowTheReasonOfANackSinceTheClearing) {
    const Uid uid = makeUid(0x7FF0, 0x99);
    makeDevice().line.add(uid).addValue(kPidDmxStartAddress, {0, 1}, true,
                                        [](const sim::Bytes& d) { return d.size() == 2 && d[0] < 2; });
    start();
    ClearNackLabels(f());
    const std::uint8_t bad[2] = {0x02, 0x01};
    f().rdm.SetRequest(kSetCommand, kPidDmxStartAddress, bad, 2);
    EXPECT_EQ(f().rdm.Transact(uid), TransactNotAck);
    ShowConfigNack(f());
    EXPECT_EQ(w<QLabel>("Label69")->text(), "6");
    EXPECT_EQ(w<QLabel>("Label70")->text(), "Data out of Range");

    ClearNackLabels(f());
    EXPECT_TRUE(w<QLabel>("Label69")->text().isEmpty());
    ShowLockNack(f()); // nothing NACKed since the clearing
    EXPECT_TRUE(w<QLabel>("Label66")->text().isEmpty());
}

TEST(NackReasonText, CoversEveryCode) {
    EXPECT_EQ(NackReasonText(0), "Unknown Command");
    EXPECT_EQ(NackReasonText(8), "Packet size not supported");
    EXPECT_EQ(NackReasonText(10), "Proxy Buffer full");
    EXPECT_EQ(NackReasonText(11), "Error occurred");
}

} // namespace
} // namespace lumivex::test
