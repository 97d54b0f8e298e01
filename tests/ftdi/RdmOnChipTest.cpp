// The RDM engine over the libftdi port on an emulated FT232R: each interface kind is recognised
// and answers, an unplug in the middle of a read-all ends every later exchange with a lost line,
// and malformed or partial replies fail that exchange only.
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "SleepClock.h"
#include "UmockdevEnv.h"
#include "base/LogSink.h"
#include "link/LibFtdiPort.h"
#include "rdm/Rdm.h"
#include "support/ft232r/Scenarios.h"

namespace lumivex::test::ft232r {
namespace {

using Bytes = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;

constexpr std::uint8_t kGet = 0x20;              // GET_COMMAND
constexpr std::uint16_t kDeviceInfo = 0x0060;    // 19 bytes of data
constexpr std::uint16_t kSoftwareLabel = 0x00C0; // SOFTWARE_VERSION_LABEL
constexpr std::uint16_t kStartAddress = 0x00F0;  // DMX_START_ADDRESS
constexpr std::uint16_t kDeviceLabel = 0x0082;   // DEVICE_LABEL
constexpr std::uint16_t kPersonality = 0x00E0;   // DMX_PERSONALITY

// The engine of the program on the real port, with the model behind it.
struct OnChip {
    explicit OnChip(std::unique_ptr<Ft232rModel> m) : model(std::move(m)) {
        rdm.InitTxHeader();
        // An emulated transfer costs about half a millisecond and the machine may be busy: a bare
        // chip's reply gets the longest no-reply window the settings allow (NOREPLYMS=50).
        rdm.SetExchangeTiming({ExchangeMode::Fast, kDirectNoReplyMaxMs});
    }
    ~OnChip() { rdm.CloseInterface(); }
    TransactOutcome get(std::uint16_t pid) {
        rdm.SetRequest(kGet, pid);
        return rdm.Transact(kLineResponder);
    }
    std::unique_ptr<Ft232rModel> model;
    LibFtdiPort port;
    SleepClock clock;
    MemoryLog log;
    Rdm rdm{port, clock, log};
};

using MakeModel = std::function<std::unique_ptr<Ft232rModel>()>;

#define SKIP_WITHOUT_CHIP(chip)                                                                              \
    do {                                                                                                     \
        const std::string why = umockdevUnavailable();                                                       \
        if (!why.empty()) GTEST_SKIP() << why;                                                               \
        if (!(chip).model->ok())                                                                             \
            GTEST_SKIP() << "umockdev could not emulate the chip: " << (chip).model->error();                \
    } while (0)

TEST(RdmOnChip, EachInterfaceKindIsRecognisedAndAnswersARequestAndADiscovery) {
    struct Case {
        const char* name;
        MakeModel make;
        LinkKindValue kind;
        std::vector<std::string> startLines;
    };
    const Case kCases[] = {
        {"Pro widget",
         proWidget,
         LinkProWidget,
         {"RDM-Pro interface initialized", "   SN: 45 4E - 12 34 56 78", "   Firmware version: 2.4",
          "   Break: 90us", "   MAB: 10us", "   Refresh rate: 40 packets/s"}},
        {"bare chip", bareChip, LinkTapline, {"Tapline interface initialized"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OnChip chip(c.make());
        SKIP_WITHOUT_CHIP(chip);
        ASSERT_TRUE(chip.rdm.OpenInterface());
        EXPECT_EQ(chip.rdm.LinkKind(), c.kind);
        EXPECT_EQ(chip.log.lines, c.startLines);

        const TransactOutcome info = chip.get(kDeviceInfo);
        EXPECT_EQ(info.code, RdmOutcome::Ack);
        EXPECT_EQ(chip.rdm.ResponsePdl(), 19);

        const DiscoveryOutcome found = chip.rdm.DiscUniqueBranch(0, makeUid(0xFFFF, 0xFFFFFFFE));
        EXPECT_EQ(found.result, DiscoveryValid);
        EXPECT_EQ(found.uid, kLineResponder);
    }
}

TEST(RdmOnChip, AnUnplugInTheMiddleOfAReadAllGivesOneLossAndEndsEveryLaterExchangeAtOnce) {
    struct Case {
        const char* name;
        MakeModel make;
        int writesBeforeUnplug;
        std::vector<RdmOutcome> outcomes; // of the five reads
        std::string rxLost, txLost;
    };
    // Each request leaves in one bulk write: the third is taken, then the chip is gone, so its
    // reply never comes; the loss is noted there and the two requests after it are not sent.
    const std::vector<RdmOutcome> outcomes = {RdmOutcome::Ack, RdmOutcome::Ack, RdmOutcome::Timeout,
                                              RdmOutcome::NoInterface, RdmOutcome::NoInterface};
    const Case kCases[] = {
        {"Pro widget", proWidget, 3, outcomes, "Rx: RDM Pro interface lost", "Tx: RDM Pro interface lost"},
        {"bare chip", bareChip, 3, outcomes, "Rx: Tapline interface lost", "Tx: Tapline interface lost"},
    };
    const std::uint16_t readAll[] = {kDeviceInfo, kSoftwareLabel, kStartAddress, kDeviceLabel, kPersonality};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OnChip chip(c.make());
        SKIP_WITHOUT_CHIP(chip);
        ASSERT_TRUE(chip.rdm.OpenInterface());
        chip.model->unplugAfterWrites(c.writesBeforeUnplug);
        std::vector<RdmOutcome> outcomes;
        for (std::uint16_t pid : readAll) {
            const auto start = SteadyClock::now();
            outcomes.push_back(chip.get(pid).code);
            const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
            EXPECT_LT(ms, 1000) << "PID " << pid;
        }
        EXPECT_EQ(outcomes, c.outcomes);
        // The third reply is lost, and with it the interface: one line for each.
        std::vector<std::string> lost;
        for (const std::string& line : chip.log.lines)
            if (line.find(" lost") != std::string::npos) lost.push_back(line);
        EXPECT_EQ(lost,
                  (std::vector<std::string>{
                      c.rxLost, "USB interface lost: plug it in again, the program takes it up by itself"}));
        EXPECT_EQ(chip.rdm.LinkKind(), LinkNone);
    }
}

TEST(RdmOnChip, AMalformedOrPartialReplyFailsItsExchangeAndTheNextOneSucceeds) {
    struct Case {
        const char* name;
        MakeModel make;
        std::function<void(sim::SimDevice&)> fault;
        RdmOutcome outcome;
    };
    const Case kCases[] = {
        // The hunt for the start delimiter passes over bytes in front; a stray 0x7E just before
        // the real one is taken for a start whose label byte is the real start.
        {"Pro widget, bytes before the message", proWidget,
         [](sim::SimDevice& d) {
             d.garbageBeforeAnswer = {0x12, 0xE7, 0x7E};
         },
         RdmOutcome::Ack},
        // 7E 05 lenLo lenHi, the status byte and five bytes of the reply: the data read times out.
        {"Pro widget, message cut short", proWidget, [](sim::SimDevice& d) { d.truncateAnswerTo = 10; },
         RdmOutcome::Timeout},
        // The lead byte, then CC 01 and a length of 43 (0x2B) with only nine more bytes.
        {"bare chip, reply cut short", bareChip, [](sim::SimDevice& d) { d.truncateAnswerTo = 12; },
         RdmOutcome::ShortReply},
        // The lead byte is dropped as usual, so the reply seems to start at 0x55.
        {"bare chip, bytes before the reply", bareChip,
         [](sim::SimDevice& d) {
             d.garbageBeforeAnswer = {0x55, 0x55};
         },
         RdmOutcome::BadStartCode},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OnChip chip(c.make());
        SKIP_WITHOUT_CHIP(chip);
        ASSERT_TRUE(chip.rdm.OpenInterface());
        chip.model->withDevice(c.fault);
        EXPECT_EQ(chip.get(kDeviceInfo).code, c.outcome);
        chip.model->withDevice([](sim::SimDevice& d) {
            d.garbageBeforeAnswer.clear();
            d.truncateAnswerTo = -1;
        });
        EXPECT_EQ(chip.get(kDeviceInfo).code, RdmOutcome::Ack);
        EXPECT_EQ(chip.rdm.ResponsePdl(), 19);
    }
}

} // namespace
} // namespace lumivex::test::ft232r
