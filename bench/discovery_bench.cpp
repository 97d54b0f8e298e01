// Prints what a discovery costs: DUB probes and mutes per responder found, modelled line time,
// modelled time on the interface (including the fixed waits of each link) and real CPU time, for
// the program's search and for a plain E1.20 binary tree search over the same lines.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

#include "rdm/Discovery.h"
#include "rdm/Rdm.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"

using namespace lumivex;

namespace {

struct Figures {
    std::size_t found = 0;
    std::uint64_t probes = 0, mutes = 0;
    double lineMs = 0, interfaceMs = 0, cpuMs = 0;
};

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The E1.20 reference: probe a range; a clean answer is muted and the range probed again; a
// collision splits the range in two.
void treeSearch(Rdm& rdm, Uid lower, Uid upper, const std::function<void(Uid)>& take) {
    for (;;) {
        const DiscoveryOutcome r = rdm.DiscUniqueBranch(lower, upper);
        if (r.result == DiscoveryNoResponse) return;
        if (r.result == DiscoveryValid) {
            if (rdm.DiscMute(r.uid) == TransactAck) {
                take(r.uid);
                continue;
            }
        }
        if (lower == upper) return;
        const Uid mid = lower + (upper - lower) / 2;
        treeSearch(rdm, lower, mid, take);
        treeSearch(rdm, mid + 1, upper, take);
        return;
    }
}

Figures run(sim::DeviceKind kind, int responders, bool reference, unsigned seed) {
    sim::VirtualClock clock;
    sim::SimDevice device(clock, kind);
    std::mt19937_64 random(seed);
    for (int i = 0; i < responders; ++i)
        device.line.add(random() % (kDiscoveryTop - 1) + 1);
    MemoryLog log;
    Rdm rdm(device, clock, log);
    rdm.InitTxHeader();
    rdm.OpenInterface();
    const double lineBefore = device.line.lineMicros;
    const std::uint64_t timeBefore = clock.now();
    const std::uint64_t mutesBefore = device.line.mutes, probesBefore = device.line.branches;
    const double cpuBefore = cpuNow();

    Figures f;
    auto take = [&f](Uid) { ++f.found; };
    if (reference) {
        treeSearch(rdm, 0, kDiscoveryTop, take);
    } else {
        SearchState state;
        SearchHooks hooks;
        hooks.take = [&](Uid uid) {
            take(uid);
            return true;
        };
        RunDiscoverySearch(rdm, state, hooks);
    }
    f.cpuMs = cpuNow() - cpuBefore;
    f.probes = device.line.branches - probesBefore;
    f.mutes = device.line.mutes - mutesBefore;
    f.lineMs = (device.line.lineMicros - lineBefore) / 1000.0;
    f.interfaceMs = double(clock.now() - timeBefore);
    return f;
}

} // namespace

int main() {
    std::printf("Discovery of random UIDs (mean of 3 lines each), per responder found\n");
    std::printf("%-8s %-9s %6s %9s %7s %10s %13s %9s\n", "link", "search", "count", "probes", "mutes",
                "line ms", "interface ms", "cpu ms");
    for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        for (bool reference : {false, true}) {
            for (int n : {1, 10, 100, 200}) {
                Figures sum;
                const int repeats = 3;
                for (int rep = 0; rep < repeats; ++rep) {
                    Figures f = run(kind, n, reference, unsigned(1000 * n + rep));
                    sum.found += f.found;
                    sum.probes += f.probes;
                    sum.mutes += f.mutes;
                    sum.lineMs += f.lineMs;
                    sum.interfaceMs += f.interfaceMs;
                    sum.cpuMs += f.cpuMs;
                }
                const double found = double(std::max<std::size_t>(sum.found, 1));
                std::printf("%-8s %-9s %6d %9.2f %7.2f %10.2f %13.1f %9.3f%s\n",
                            kind == sim::DeviceKind::ProWidget ? "Pro" : "Tapline",
                            reference ? "E1.20" : "halving", n, double(sum.probes) / found,
                            double(sum.mutes) / found, sum.lineMs / found, sum.interfaceMs / found,
                            sum.cpuMs / found,
                            sum.found == std::size_t(n * repeats) ? "" : "  (not all found)");
            }
        }
    }
    return 0;
}
