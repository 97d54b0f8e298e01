// The report's read of one responder through the engine link, with a scripted client in olad's
// place: the parameter list goes out with DEVICE_INFO, the GETs that depend on the two together
// afterwards, yet every exchange is recorded and logged in the usual order, a failing request
// stays that request's own, and the follow-ups of ACK_TIMER are made one by one afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CliLine.h"
#include "cli/RigReport.h"
#include "link/EngineLink.h"
#include "rdm/NackReason.h"
#include "support/RigFixture.h"
#include "support/ScriptedEngine.h"

namespace lumivex::test {
namespace {

constexpr Uid kFixture = makeUid(0x7A70, 0x00000031);

std::vector<std::uint8_t> textData(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> pidList(std::initializer_list<std::uint16_t> pids) {
    std::vector<std::uint8_t> out;
    for (const std::uint16_t pid : pids) {
        out.push_back(std::uint8_t(pid >> 8));
        out.push_back(std::uint8_t(pid));
    }
    return out;
}

// DEVICE_INFO: model 0x0102, software 0x00000203, footprint 12, personality 2 of 3, address 17.
std::vector<std::uint8_t> deviceInfo() {
    return {0x01, 0x00, 0x01, 0x02, 0x01, 0x01, 0x00, 0x00, 0x02, 0x03,
            0x00, 0x0C, 0x02, 0x03, 0x00, 0x11, 0x00, 0x00, 0x00};
}

class EngineLine : public cli::CliLine {
  public:
    EngineLine() { rig.rdm.UseEngine(&engine, 1); }
    std::string open() override { return rig.rdm.OpenInterface() ? "" : "no olad"; }
    Rdm& rdm() override { return rig.rdm; }
    Clock& clock() override { return rig.clock; }
    std::string linkText() override { return rig.rdm.LinkStatusText(); }
    std::size_t keptAnswers() { return dynamic_cast<EngineLink&>(rig.rdm.link()).keptAnswers(); }

    ScriptedEngine engine;
    RigFixture rig{sim::DeviceKind::None};
};

class ReadResponderEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(line.open(), "");
        line.rig.log.lines.clear();
        // A responder that lists everything the report reads.
        auto& by = line.engine.byPid;
        by[kPidSupportedParameters] =
            engineAnswer(kFixture, 0x00, kPidSupportedParameters,
                         pidList({kPidManufacturerLabel, kPidDeviceModelDescription, kPidDeviceLabel,
                                  kPidDmxPersonalityDescription, kPidStatusMessages}));
        by[kPidDeviceInfo] = engineAnswer(kFixture, 0x00, kPidDeviceInfo, deviceInfo());
        by[kPidManufacturerLabel] =
            engineAnswer(kFixture, 0x00, kPidManufacturerLabel, textData("Lumen Works"));
        by[kPidDeviceModelDescription] =
            engineAnswer(kFixture, 0x00, kPidDeviceModelDescription, textData("Wash 12"));
        by[kPidDeviceLabel] = engineAnswer(kFixture, 0x00, kPidDeviceLabel, textData("stage left"));
        by[kPidSoftwareVersionLabel] =
            engineAnswer(kFixture, 0x00, kPidSoftwareVersionLabel, textData("2.3"));
        by[kPidDmxPersonalityDescription] = engineAnswer(kFixture, 0x00, kPidDmxPersonalityDescription,
                                                         {0x02, 0x00, 0x0C, 'R', 'G', 'B', 'W'});
        by[kPidStatusMessages] = engineAnswer(kFixture, 0x00, kPidStatusMessages, {});
    }
    bool read() { return cli::ReadResponder(line, kFixture, record); }
    std::vector<std::uint16_t> askedPids() const {
        std::vector<std::uint16_t> out;
        for (const auto& a : line.engine.asked)
            out.push_back(a.pid);
        return out;
    }
    std::vector<std::uint16_t> recordedPids() const {
        std::vector<std::uint16_t> out;
        for (const RecordedExchange& x : record.reads().back().exchanges)
            out.push_back(x.pid);
        return out;
    }

    EngineLine line;
    DeviceRecord record;
};

// The order the program reads, records and logs a responder in.
const std::vector<std::uint16_t> kReadOrder = {
    kPidSupportedParameters,       kPidDeviceInfo,    kPidManufacturerLabel,
    kPidDeviceModelDescription,    kPidDeviceLabel,   kPidSoftwareVersionLabel,
    kPidDmxPersonalityDescription, kPidStatusMessages};

TEST_F(ReadResponderEngineTest, IndependentGetsGoOutTogetherAndAreRecordedInTheUsualOrder) {
    ASSERT_TRUE(read());
    // The parameter list with DEVICE_INFO, then the six GETs that need one of the two.
    EXPECT_EQ(line.engine.batches, (std::vector<std::size_t>{2, 6}));
    EXPECT_EQ(askedPids(), kReadOrder);
    ASSERT_EQ(line.engine.asked[6].data, (std::vector<std::uint8_t>{0x02}));
    EXPECT_EQ(recordedPids(), kReadOrder);
    EXPECT_EQ(line.keptAnswers(), 0u);

    const cli::DeviceReport d = cli::ReportOf(kFixture, 1, record);
    EXPECT_EQ(d.manufacturer, "Lumen Works");
    EXPECT_EQ(d.model, "Wash 12");
    EXPECT_EQ(d.label, "stage left");
    EXPECT_EQ(d.softwareVersion, "2.3");
    EXPECT_EQ(d.personalityDescription, "RGBW");
    EXPECT_EQ(d.startAddress, std::optional<std::uint16_t>(17));
    ASSERT_TRUE(d.statusMessages.has_value());
    EXPECT_TRUE(d.errors.empty());
}

TEST_F(ReadResponderEngineTest, AFailingRequestInTheBatchIsReportedForItselfAlone) {
    line.engine.byPid[kPidDeviceModelDescription] =
        engineAnswer(kFixture, 0x02, kPidDeviceModelDescription, {0x00, 0x00}); // NACK unknown PID
    line.engine.byPid.erase(kPidSoftwareVersionLabel);                          // no answer
    ASSERT_TRUE(read());
    EXPECT_EQ(recordedPids(), kReadOrder);
    const cli::DeviceReport d = cli::ReportOf(kFixture, 1, record);
    EXPECT_EQ(d.errors, (std::vector<std::string>{"DEVICE_MODEL_DESCRIPTION: NACK: unknown PID",
                                                  "SOFTWARE_VERSION_LABEL: no answer"}));
    EXPECT_EQ(d.manufacturer, "Lumen Works");
    EXPECT_EQ(d.label, "stage left");
    EXPECT_EQ(d.personalityDescription, "RGBW");
    const auto& lines = line.rig.log.lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(nackLogLine(0))), 1);
}

TEST_F(ReadResponderEngineTest, TheEngineFailingInTheBatchEndsTheReadThereAndDropsTheRest) {
    // olad answers the first batch and the second's first request, then loses the universe.
    line.engine.answers = {line.engine.byPid[kPidSupportedParameters], line.engine.byPid[kPidDeviceInfo],
                           line.engine.byPid[kPidManufacturerLabel],
                           engineFailure(EngineFault::UnknownUniverse, "universe 1 does not exist")};
    EXPECT_FALSE(read());
    EXPECT_EQ(recordedPids(),
              (std::vector<std::uint16_t>{kPidSupportedParameters, kPidDeviceInfo, kPidManufacturerLabel,
                                          kPidDeviceModelDescription}));
    EXPECT_EQ(line.keptAnswers(), 0u);
    EXPECT_EQ(line.engine.batches, (std::vector<std::size_t>{2, 6}));
}

TEST_F(ReadResponderEngineTest, WithoutAParameterListDeviceInfoDecidesWhetherMoreIsAsked) {
    struct Case {
        bool infoAnswers;
        std::vector<std::uint16_t> asked;
        std::vector<std::size_t> batches;
    };
    const Case cases[] = {
        {true, {kPidSupportedParameters, kPidDeviceInfo, kPidSoftwareVersionLabel}, {2, 1}},
        {false, {kPidSupportedParameters, kPidDeviceInfo}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infoAnswers);
        ScriptedEngine& engine = line.engine;
        engine.asked.clear();
        engine.batches.clear();
        engine.byPid.erase(kPidSupportedParameters);
        if (!c.infoAnswers) engine.byPid.erase(kPidDeviceInfo);
        ASSERT_TRUE(read());
        EXPECT_EQ(askedPids(), c.asked);
        EXPECT_EQ(engine.batches, c.batches);
    }
}

TEST_F(ReadResponderEngineTest, AnAckTimerInTheBatchIsFollowedUpAfterItsTurn) {
    EngineRdmAnswer timer = engineAnswer(kFixture, 0x01, kPidDeviceInfo, {0x00, 0x01}); // 100 ms
    line.engine.byPid[kPidDeviceInfo] = timer;
    line.engine.byPid[kPidQueuedMessage] = engineAnswer(kFixture, 0x00, kPidDeviceInfo, deviceInfo());
    ASSERT_TRUE(read());
    // The queued reply is fetched in DEVICE_INFO's turn, before the second batch that needs it.
    EXPECT_EQ(askedPids(), (std::vector<std::uint16_t>{
                               kPidSupportedParameters, kPidDeviceInfo, kPidQueuedMessage,
                               kPidManufacturerLabel, kPidDeviceModelDescription, kPidDeviceLabel,
                               kPidSoftwareVersionLabel, kPidDmxPersonalityDescription, kPidStatusMessages}));
    EXPECT_EQ(line.engine.batches, (std::vector<std::size_t>{2, 6}));
    EXPECT_EQ(recordedPids(), kReadOrder);
    const cli::DeviceReport d = cli::ReportOf(kFixture, 1, record);
    EXPECT_EQ(d.personalityDescription, "RGBW");
    EXPECT_TRUE(d.errors.empty());
}

TEST(ReadResponderLinks, OnlyTheEngineLinkSendsAhead) {
    for (const sim::DeviceKind kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        RigFixture rig(kind);
        rig.open();
        EXPECT_FALSE(rig.rdm.link().sendsAhead()) << int(kind);
    }
    NoLink none;
    EXPECT_FALSE(none.sendsAhead());
}

} // namespace
} // namespace lumivex::test
