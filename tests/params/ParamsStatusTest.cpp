// Status messages, counters and communication status on a whole window and the virtual rig.
#include <QLabel>
#include <QPushButton>

#include "params/DeviceInfo.h"
#include "params/Status.h"
#include "support/ParamsTestFixture.h"

namespace lumivex::test {
namespace {

constexpr Uid kStatusDevice = makeUid(0x7FF0, 0x00000A01);

class ParamsStatus : public ParamsFixture {
  protected:
    sim::SimResponder& responder() { return *device->line.find(kStatusDevice); }
};

TEST_F(ParamsStatus, StatusLineColourAndText) {
    struct Case {
        const char* name;
        sim::Bytes answer; // the STATUS_MESSAGES data; a NACK when it is {0xEE}
        const char* text;
        QColor colour;
    };
    // Sub-device, type, id, data value 1, data value 2.
    const Case cases[] = {
        {"sensor not found",
         {0, 0, 0x04, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00},
         "Sensor 3 not found",
         kColorRed},
        {"ready, cleared", {0, 0, 0x12, 0x00, 0x50, 0x00, 0x00, 0x01, 0x23}, "OK; Temp. 35°C", kColorLime},
        {"over-voltage",
         {0, 0, 0x02, 0x00, 0x31, 0x00, 0x01, 0x00, 0xFA},
         "Voltage of Phase1 to high, 250V",
         kColorYellow},
        {"unknown id, warning", {0, 0, 0x03, 0x00, 0x45, 0, 0, 0, 0}, "ADVISORY / WARNING", kColorYellow},
        {"unknown id, error", {0, 0, 0x04, 0x00, 0x45, 0, 0, 0, 0}, "STATUS ERROR", kColorRed},
        {"only the first counts",
         {0, 0, 0x02, 0x00, 0x52, 0, 0, 0, 0, 0, 0, 0x04, 0x00, 0x44, 0, 0, 0, 0},
         "Low Fluid",
         kColorYellow},
        {"no messages", {}, "ok", kColorLime},
        {"half a message", {0, 0, 0x04, 0x00, 0x02}, "ok", kColorGrey},
        {"refused", {0xEE}, "ok", kColorGrey},
    };
    add(std::make_unique<sim::SimResponder>(kStatusDevice));
    startAndSelect(kStatusDevice);
    for (const Case& c : cases) {
        const sim::Bytes answer = c.answer;
        responder().addParameter(kPidStatusMessages, [answer](sim::SimResponder&, const sim::Bytes&) {
            if (answer == sim::Bytes{0xEE}) return sim::SimReply::nack(kNackHardwareFault);
            return sim::SimReply::ack(answer);
        });
        GetSupportedParameters(f(), kStatusDevice);
        w<QLineEdit>("Edit31")->setText("previous");
        const std::size_t mark = packetMark();
        GetStatusMessages(f(), kStatusDevice);
        EXPECT_EQ(text("Edit31"), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(colour("Edit31"), c.colour) << c.name;
        auto gets = requests(kPidStatusMessages, kGetCommand, mark);
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_EQ(dataOf(gets[0]), sim::Bytes{0x02}) << "advisories and worse are asked for";
    }
}

TEST_F(ParamsStatus, UnsupportedStatusShowsGreyOkWithoutAnExchange) {
    add(std::make_unique<sim::SimResponder>(kStatusDevice));
    startAndSelect(kStatusDevice);
    GetSupportedParameters(f(), kStatusDevice);
    w<QLineEdit>("Edit31")->setText("previous");
    const qsizetype mark = log().size();
    GetStatusMessages(f(), kStatusDevice);
    EXPECT_EQ(text("Edit31"), "ok");
    EXPECT_EQ(colour("Edit31"), kColorGrey);
    EXPECT_EQ(log().size(), mark);
}

// A counter that cannot be read shows the field's start-up look (one blank), never an earlier
// value, which may be another responder's.
TEST_F(ParamsStatus, CountersShowTheirValueAndTheUnreadLookWhenMissing) {
    auto& r = add(std::make_unique<sim::SimResponder>(kStatusDevice));
    answerWith(r, kPidDeviceHours, {0x00, 0x00, 0x12, 0x34});
    answerWith(r, kPidDevicePowerCycles, {0x00, 0x01, 0x00, 0x00});
    answerWith(r, kPidLampHours, {0x00, 0x01}); // too short to decode
    startAndSelect(kStatusDevice);
    GetSupportedParameters(f(), kStatusDevice);
    w<QLineEdit>("Edit22")->setText("  77");
    ASSERT_FALSE(w<QPushButton>("Button3")->isEnabled());
    const qsizetype mark = log().size();
    GetDeviceHours(f(), kStatusDevice);
    GetLampHours(f(), kStatusDevice);
    GetDevicePowerCycles(f(), kStatusDevice);
    EXPECT_EQ(text("Edit21"), "  4660");
    EXPECT_EQ(text("Edit22"), " ");
    EXPECT_EQ(text("Edit19"), "  65536");
    EXPECT_TRUE(w<QPushButton>("Button3")->isEnabled());
    EXPECT_TRUE(logSince(mark).contains("Getting device hours of Device7FF000000A01"));
    EXPECT_TRUE(logSince(mark).contains("   response too short: 2 of 4 bytes"));

    // Without DEVICE_HOURS nothing is sent, and the label SET is still enabled.
    r.removeParameter(kPidDeviceHours);
    GetSupportedParameters(f(), kStatusDevice);
    w<QPushButton>("Button3")->setEnabled(false);
    const std::size_t packets = packetMark();
    GetDeviceHours(f(), kStatusDevice);
    EXPECT_EQ(parameterRequestsSince(packets), 0u);
    EXPECT_EQ(text("Edit21"), " ");
    EXPECT_TRUE(w<QPushButton>("Button3")->isEnabled());
}

TEST_F(ParamsStatus, CommsStatusAndClearCounters) {
    auto& fixture = add(sim::makeMovingHead(kStatusDevice)); // 2 short messages, 1 checksum failure
    fixture.lengthMismatches = 7;
    startAndSelect(kStatusDevice);
    GetSupportedParameters(f(), kStatusDevice);
    GetCommsStatus(f(), kStatusDevice);
    EXPECT_EQ(w<QLabel>("Label75")->text(), "COMMUNICATION STATUS");
    EXPECT_EQ(w<QLabel>("Label76")->text(), "2  short telegrams");
    EXPECT_EQ(w<QLabel>("Label77")->text(), "7  length mismatch");
    EXPECT_EQ(w<QLabel>("Label78")->text(), "1  wrong checksum");
    auto* clear = w<QPushButton>("Button42");
    EXPECT_EQ(clear->text(), "CLR CNT");
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_FALSE(clear->isHidden());

    const std::size_t mark = packetMark();
    const std::uint64_t before = clock.now();
    click("Button42");
    ASSERT_EQ(requests(kPidCommsStatus, kSetCommand, mark).size(), 1u);
    EXPECT_EQ(requests(kPidCommsStatus, kGetCommand, mark).size(), 1u);
    EXPECT_GE(clock.now() - before, 500u);
    EXPECT_EQ(w<QLabel>("Label76")->text(), "0  short telegrams");
    EXPECT_EQ(f().params.Comms.checksumFailures, 0);

    // With nothing selected the button does nothing.
    selectNone();
    const std::size_t idle = packetMark();
    click("Button42");
    EXPECT_EQ(parameterRequestsSince(idle), 0u);
}

} // namespace
} // namespace lumivex::test
