// The NACK reason labels: emptied by the clearing, filled after a NACKed request.
#include <QLabel>

#include "params/ParamAccess.h"
#include "support/FormFixture.h"
#include "window/NackLabels.h"

namespace lumivex::test {
namespace {

constexpr Uid kDevice = makeUid(0x7FF0, 0x99);
constexpr std::uint16_t kNackingPid = 0x8000;

class NackLabels : public FormFixture {
  protected:
    void SetUp() override {
        makeDevice().line.add(kDevice).addParameter(
            kNackingPid, {},
            [this](sim::SimResponder&, const sim::Bytes&) { return sim::SimReply::nack(reason); });
        start();
    }
    // A SET the responder NACKs with `reason`, through the parameter operations' path.
    void nackedSet(std::uint16_t r) {
        reason = r;
        EXPECT_EQ(ParamExchange(f(), kDevice, kSetCommand, kNackingPid).result, TransactNotAck);
    }
    std::uint16_t reason = 0;
};

TEST_F(NackLabels, EveryReasonShowsItsNumberAndText) {
    struct Case {
        std::uint16_t reason;
        const char* number;
        const char* text;
    };
    const Case kCases[] = {
        {0, "0", "Unknown Command"},
        {1, "1", "Format Error"},
        {2, "2", "Hardware Error"},
        {3, "3", "Proxy Reject"},
        {4, "4", "Write Protect"},
        {5, "5", "Unsupported CC"},
        {6, "6", "Data out of Range"},
        {7, "7", "Buffer full"},
        {8, "8", "Packet size not supported"},
        {9, "9", "SubDevice out of Range"},
        {10, "10", "Proxy Buffer full"},
        {11, "11", "Error occurred"},
        {0x0106, "262", "Error occurred"}, // the label reads the whole code, not its low byte
    };
    for (const Case& c : kCases) {
        ClearNackLabels(f());
        nackedSet(c.reason);
        ShowConfigNack(f());
        EXPECT_EQ(w<QLabel>("Label69")->text(), c.number) << c.reason;
        EXPECT_EQ(w<QLabel>("Label70")->text(), c.text) << c.reason;
    }
}

TEST_F(NackLabels, ClearingForgetsTheLastNackOnEveryTab) {
    ClearNackLabels(f());
    nackedSet(kNackWriteProtect);
    ShowDimmerNack(f());
    EXPECT_EQ(w<QLabel>("Label67")->text(), "4");
    EXPECT_EQ(w<QLabel>("Label68")->text(), "Write Protect");

    ClearNackLabels(f());
    for (const char* name :
         {"Label65", "Label66", "Label67", "Label68", "Label69", "Label70", "Label71", "Label72"})
        EXPECT_TRUE(w<QLabel>(name)->text().isEmpty()) << name;
    ShowLockNack(f()); // nothing NACKed since the clearing
    EXPECT_TRUE(w<QLabel>("Label65")->text().isEmpty());
    EXPECT_TRUE(w<QLabel>("Label66")->text().isEmpty());
}

} // namespace
} // namespace lumivex::test
