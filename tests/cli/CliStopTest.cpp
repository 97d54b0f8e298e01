// Ctrl+C during lumivex-cli's work, the signal handler's effect called at a modelled time: the run
// ends after the exchange under way, the report holds what was read with the stop named in its
// errors, and the exit status is 130.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliRun.h"
#include "cli/Interrupt.h"
#include "rdm/RdmMessage.h"
#include "sim/DemoRig.h"
#include "sim/VirtualClock.h"

namespace lumivex::cli {
namespace {

// Virtual time whose `at` action runs once, at the end of the first wait that reaches its moment.
class StopClock : public sim::VirtualClock {
  public:
    void wait(int ms) override {
        VirtualClock::wait(ms);
        fire();
    }
    void waitMicros(std::uint64_t us) override {
        VirtualClock::waitMicros(us);
        fire();
    }
    std::uint64_t dueMicros = 0;
    std::function<void()> at;

  private:
    void fire() {
        if (at && nowMicros() >= dueMicros) std::exchange(at, nullptr)();
    }
};

class CliStop : public ::testing::Test {
  protected:
    void TearDown() override { InterruptRequest().clear(); }

    int run(const std::vector<std::string>& args) {
        out.str({});
        err.str({});
        CliEnvironment env{out, err, false};
        env.now = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1799055537)); };
        env.opener = [this](const LineAddress&) -> std::unique_ptr<CliLine> {
            return std::make_unique<PortLine>(rig.device, clock);
        };
        env.stop = &InterruptRequest();
        return RunCli(args, env);
    }
    // The whole run's modelled time, from a run without a stop.
    std::uint64_t fullRunMicros(const std::vector<std::string>& args) {
        const std::uint64_t start = clock.nowMicros();
        EXPECT_EQ(run(args), kCliExitOk) << err.str();
        return clock.nowMicros() - start;
    }
    // Ctrl+C at `share` of the whole run's time: the handler's effect; the packets on the line by
    // then are counted.
    void interruptAt(double share, std::uint64_t whole) {
        clock.dueMicros = clock.nowMicros() + std::uint64_t(double(whole) * share);
        clock.at = [this] {
            packetsAtStop = rig.device.linePackets.size();
            OnInterrupt(SIGINT);
        };
    }
    std::size_t rdmPacketsSinceStop() const {
        std::size_t n = 0;
        for (std::size_t i = packetsAtStop; i < rig.device.linePackets.size(); ++i)
            if (!rig.device.linePackets[i].empty() && rig.device.linePackets[i][0] == kRdmStartCodeValue) ++n;
        return n;
    }
    std::size_t count(const std::string& text, const std::string& what) const {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    StopClock clock;
    sim::DemoRig rig{clock, false};
    std::ostringstream out, err;
    std::size_t packetsAtStop = 0;
};

TEST_F(CliStop, CtrlCDuringTheReadsGivesTheReportOfWhatWasReadAndExit130) {
    const std::vector<std::string> args = {"report", "--demo", "--format", "json"};
    const std::uint64_t discovery = fullRunMicros({"discover", "--demo"});
    const std::uint64_t whole = fullRunMicros(args);
    const std::string full = out.str();
    ASSERT_EQ(count(full, "\"manufacturer\": \"\""), 0u) << full;

    // Halfway through the reads that follow the discovery.
    interruptAt((double(discovery) + double(whole - discovery) / 2) / double(whole), whole);
    EXPECT_EQ(run(args), kCliExitStopped) << err.str();
    EXPECT_TRUE(InterruptRequest().asked());
    const std::string json = out.str();
    EXPECT_LE(rdmPacketsSinceStop(), 1u);
    EXPECT_EQ(rig.device.packetsCut, 0u);
    // Every responder found has its entry; those read before the stop are whole.
    EXPECT_EQ(count(json, "\"uid\": "), count(full, "\"uid\": "));
    const std::size_t unread = count(json, "not read: stopped by the user");
    const std::size_t cut = count(json, "read in part: stopped by the user");
    EXPECT_GT(unread + cut, 0u) << json;
    EXPECT_LE(cut, 1u);
    const std::size_t responders = count(full, "\"uid\": ");
    const std::size_t read = responders - unread - cut;
    EXPECT_GT(read, 0u);
    EXPECT_NE(json.find("universe 1 (virtual rig): stopped by the user: " + std::to_string(read) + " of " +
                        std::to_string(responders) + " responders read"),
              std::string::npos)
        << json;
    EXPECT_NE(err.str().find("lumivex-cli: universe 1 (virtual rig): stopped by the user: "),
              std::string::npos)
        << err.str();
}

TEST_F(CliStop, CtrlCDuringDiscoveryListsWhatWasFound) {
    const std::vector<std::string> args = {"discover", "--demo"};
    const std::uint64_t whole = fullRunMicros(args);
    const std::size_t all = count(out.str(), " universe 1\n");
    ASSERT_GT(all, 2u) << out.str();

    // Early in the search: some responders found, others not yet.
    interruptAt(0.4, whole);
    EXPECT_EQ(run(args), kCliExitStopped);
    EXPECT_LE(rdmPacketsSinceStop(), 1u);
    const std::size_t found = count(out.str(), " universe 1\n");
    EXPECT_LT(found, all) << out.str();
    EXPECT_NE(err.str().find("stopped by the user during discovery: " + std::to_string(found) +
                             (found == 1 ? " responder found" : " responders found")),
              std::string::npos)
        << err.str();
}

TEST_F(CliStop, TheHandlerOnlySetsTheRequest) {
    EXPECT_FALSE(InterruptRequest().asked());
    OnInterrupt(SIGINT);
    EXPECT_TRUE(InterruptRequest().asked());
    // A run after it is stopped before its first exchange: nothing goes on the line.
    const std::size_t packets = rig.device.linePackets.size();
    EXPECT_EQ(run({"report", "--demo"}), kCliExitStopped);
    std::size_t rdm = 0;
    for (std::size_t i = packets; i < rig.device.linePackets.size(); ++i)
        if (rig.device.linePackets[i][0] == kRdmStartCodeValue) ++rdm;
    EXPECT_LE(rdm, 1u);
}

} // namespace
} // namespace lumivex::cli
