// Prints what running universes side by side gains for lumivex-cli's report: the wall time of a
// report over K = 1, 2, 4, 8 universes, each on its own olad node on the loopback address (the
// dummy plugin alone, as the engine tests start it, with kDimmers + kMovingLights + 1 software
// responders), run side by side and one after another in the same run, rounds of the two
// interleaved; then the report of one universe with the engine link's requests one at a time
// against several in flight, beside OLA's own client library reading the same (OlaReference);
// then the modelled line time of K virtual-rig lines (each its own virtual clock).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "OlaReference.h"
#include "cli/CliLine.h"
#include "cli/CliRun.h"
#include "link/EngineLink.h"
#include "support/OladDaemon.h"

using namespace lumivex;

namespace {

// Wall times on a shared machine scatter widely: the median of the rounds is printed, and the best
// round beside it (the least disturbed).
constexpr int kRounds = 25;
constexpr const char* kDimmers = "15";
constexpr const char* kMovingLights = "15";
constexpr std::size_t kCounts[] = {1, 2, 4, 8};

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double timedReport(const std::vector<cli::LineAddress>& lines, bool parallel, std::size_t& responders,
                   std::size_t& failures, const cli::LineOpener& open = cli::OpenProgramLine) {
    const double start = wallMs();
    const cli::RigReport report = cli::RunLines(lines, true, open, parallel);
    const double ms = wallMs() - start;
    responders = report.devices.size();
    failures += report.errors().size();
    for (const cli::DeviceReport& d : report.devices)
        failures += d.errors.size();
    return ms;
}

// A program line whose engine link waits for each answer before the next request.
class OneAtATimeLine : public cli::CliLine {
  public:
    explicit OneAtATimeLine(std::unique_ptr<cli::CliLine> inner) : inner_(std::move(inner)) {}
    std::string open() override {
        std::string problem = inner_->open();
        if (auto* engine = dynamic_cast<EngineLink*>(&inner_->rdm().link())) engine->setSendsAhead(false);
        return problem;
    }
    Rdm& rdm() override { return inner_->rdm(); }
    Clock& clock() override { return inner_->clock(); }
    std::string linkText() override { return inner_->linkText(); }

  private:
    std::unique_ptr<cli::CliLine> inner_;
};

std::unique_ptr<cli::CliLine> openOneAtATime(const cli::LineAddress& where) {
    return std::make_unique<OneAtATimeLine>(cli::OpenProgramLine(where));
}

// One universe's report with the requests one at a time and in flight, OLA's library both ways.
void compareInFlight(const test::OladDaemon& node) {
    cli::LineAddress line;
    line.kind = cli::LineKind::Olad;
    line.host = "127.0.0.1";
    line.port = node.port();
    line.universe = node.universe();
    const std::vector<cli::LineAddress> lines{line};
    std::size_t responders = 0, failures = 0, olaResponders = 0, olaAcks = 0;
    bool olaOk = true;
    const auto ours = [&](bool inFlight) {
        return timedReport(lines, false, responders, failures,
                           inFlight ? cli::LineOpener(cli::OpenProgramLine) : openOneAtATime);
    };
    const auto theirs = [&](bool inFlight) {
        const bench::OlaReferenceRun run = bench::OlaReferenceRead(node.port(), node.universe(), inFlight);
        olaOk = olaOk && run.ok;
        olaResponders = run.responders;
        olaAcks = run.answered;
        return run.ms;
    };
    ours(true);
    theirs(true);
    std::vector<double> oneAtATime, inFlight, olaInFlight, olaOneAtATime;
    for (int round = 0; round < kRounds; ++round) {
        oneAtATime.push_back(ours(false));
        inFlight.push_back(ours(true));
        olaInFlight.push_back(theirs(true));
        olaOneAtATime.push_back(theirs(false));
    }
    const auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("report of one universe (%zu responders%s), median of %d rounds (best round):\n", responders,
                failures ? ", with failures" : "", kRounds);
    std::printf("  lumivex one request at a time  %.1f ms (%.1f)\n", median(oneAtATime), best(oneAtATime));
    std::printf("  lumivex requests in flight     %.1f ms (%.1f)\n", median(inFlight), best(inFlight));
    std::printf("  OLA's client, all of a responder's requests in flight  %.1f ms (%.1f)\n",
                median(olaInFlight), best(olaInFlight));
    std::printf("  OLA's client, one request at a time                    %.1f ms (%.1f)\n",
                median(olaOneAtATime), best(olaOneAtATime));
    std::printf("  lumivex in flight / OLA's in flight: %.2f  (OLA: %zu responders, %zu ACKs per run%s)\n",
                median(inFlight) / median(olaInFlight), olaResponders, olaAcks, olaOk ? "" : ", failed");
}

} // namespace

int main() {
    setenv("OLAD_TEST_DIMMERS", kDimmers, 1);
    setenv("OLAD_TEST_MOVING_LIGHTS", kMovingLights, 1);
    std::vector<std::unique_ptr<test::OladDaemon>> nodes;
    for (std::uint32_t u = 1; u <= kCounts[std::size(kCounts) - 1]; ++u) {
        auto node = std::make_unique<test::OladDaemon>(u);
        bool skip = false;
        const std::string problem = node->start(skip);
        if (!problem.empty()) {
            std::printf("olad node %u: %s\n", unsigned(u), problem.c_str());
            break;
        }
        nodes.push_back(std::move(node));
    }
    if (!nodes.empty()) compareInFlight(*nodes[0]);
    std::printf("report over olad nodes on loopback, one universe each (median of %d rounds)\n", kRounds);
    for (const std::size_t k : kCounts) {
        if (k > nodes.size()) break;
        std::vector<cli::LineAddress> lines;
        for (std::size_t i = 0; i < k; ++i) {
            cli::LineAddress line;
            line.kind = cli::LineKind::Olad;
            line.host = "127.0.0.1";
            line.port = nodes[i]->port();
            line.universe = nodes[i]->universe();
            lines.push_back(line);
        }
        std::size_t responders = 0, failures = 0;
        timedReport(lines, true, responders, failures); // connections and olad's caches warm
        std::vector<double> side, after;
        for (int round = 0; round < kRounds; ++round) {
            side.push_back(timedReport(lines, true, responders, failures));
            after.push_back(timedReport(lines, false, responders, failures));
        }
        const double parallel = median(side), serial = median(after);
        const double bestSide = *std::min_element(side.begin(), side.end());
        const double bestAfter = *std::min_element(after.begin(), after.end());
        std::printf(
            "report %zu universes: parallel %.1f ms, serial %.1f ms, ratio %.2f  (best rounds %.1f / %.1f "
            "ms, ratio %.2f; %zu responders%s)\n",
            k, parallel, serial, parallel / serial, bestSide, bestAfter, bestSide / bestAfter, responders,
            failures ? ", with failures" : "");
    }
    nodes.clear();

    std::printf("report over virtual-rig lines (the demo rig on each; modelled line and USB time)\n");
    for (const std::size_t k : kCounts) {
        std::vector<cli::LineAddress> lines(k);
        for (std::size_t i = 0; i < k; ++i) {
            lines[i].kind = cli::LineKind::Demo;
            lines[i].universe = std::uint32_t(i + 1);
        }
        const cli::RigReport report = cli::RunLines(lines, true, cli::OpenProgramLine, true);
        double slowest = 0, sum = 0;
        for (const cli::UniverseReport& u : report.universes) {
            slowest = std::max(slowest, u.timeMs);
            sum += u.timeMs;
        }
        std::printf("virtual rig %zu universes: side by side %.1f ms (the slowest line), one after another "
                    "%.1f ms, ratio %.2f  (%zu responders)\n",
                    k, slowest, sum, slowest / sum, report.devices.size());
    }
    return 0;
}
