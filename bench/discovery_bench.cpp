// Prints what the exchanges cost on the virtual rig, per link, exchange mode and cost of a
// synchronous USB call (1.0 ms, the floor on a full-speed bus, and 1.6 ms, the mean measured with
// libusb): one GET, one GET nobody answers, and discovery of 1, 10, 100 and 200 responders, each
// as modelled time, the line time of the same work (the floor no interface can beat) and their
// ratio. Then the break and mark after break the bare line gets, and the program's discovery
// search beside a plain E1.20 binary tree search over the same lines: probes and mutes per
// responder found, real CPU time, and the program's time against the plain tree search's line
// time.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <utility>

#include "rdm/Discovery.h"
#include "rdm/Rdm.h"
#include "sim/Fixtures.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"

using namespace lumivex;

namespace {

struct Figures {
    std::size_t found = 0;
    std::uint64_t probes = 0, mutes = 0;
    double lineMs = 0, interfaceMs = 0, cpuMs = 0;
    sim::SimDevice::BreakFigures breaks;
};

// The costs of a synchronous USB call the figures are given for, in microseconds.
constexpr double kUsbCallMicros[] = {1000.0, 1600.0};

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

const char* linkName(sim::DeviceKind kind) {
    return kind == sim::DeviceKind::ProWidget ? "Pro" : "Tapline";
}

const char* modeName(ExchangeMode mode) {
    return mode == ExchangeMode::Fast ? "fast" : "fixed";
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

struct Bench {
    Bench(sim::DeviceKind kind, ExchangeMode mode, double usbCallMicros)
        : device(clock, kind), rdm(device, clock, log) {
        device.usbRequestMicros = usbCallMicros;
        device.keepRecords = false;
        rdm.InitTxHeader();
        rdm.SetExchangeTiming({mode});
        rdm.OpenInterface();
    }
    // Runs `work` and returns its figures (found left to the caller).
    Figures measure(const std::function<void()>& work) {
        const double lineBefore = device.line.lineMicros;
        const std::uint64_t timeBefore = clock.nowMicros();
        const std::uint64_t mutesBefore = device.line.mutes, probesBefore = device.line.branches;
        const double cpuBefore = cpuNow();
        work();
        Figures f;
        f.cpuMs = cpuNow() - cpuBefore;
        f.probes = device.line.branches - probesBefore;
        f.mutes = device.line.mutes - mutesBefore;
        f.lineMs = (device.line.lineMicros - lineBefore) / 1000.0;
        f.interfaceMs = double(clock.nowMicros() - timeBefore) / 1000.0;
        f.breaks = device.breakFigures;
        return f;
    }
    sim::VirtualClock clock;
    sim::SimDevice device;
    MemoryLog log;
    Rdm rdm;
};

Figures discover(sim::DeviceKind kind, ExchangeMode mode, double usbCallMicros, int responders,
                 bool reference, unsigned seed) {
    Bench b(kind, mode, usbCallMicros);
    std::mt19937_64 random(seed);
    for (int i = 0; i < responders; ++i)
        b.device.line.add(random() % (kDiscoveryTop - 1) + 1);
    std::size_t found = 0;
    auto take = [&found](Uid) { ++found; };
    Figures f = b.measure([&] {
        if (reference) {
            treeSearch(b.rdm, 0, kDiscoveryTop, take);
        } else {
            SearchState state;
            SearchHooks hooks;
            hooks.take = [&](Uid uid) {
                take(uid);
                return true;
            };
            RunDiscoverySearch(b.rdm, state, hooks);
        }
    });
    f.found = found;
    return f;
}

// `count` GETs of DEVICE_INFO to the demo dimmer pack, or to a UID nobody has.
Figures gets(sim::DeviceKind kind, ExchangeMode mode, double usbCallMicros, bool answered, int count) {
    Bench b(kind, mode, usbCallMicros);
    const Uid pack = makeUid(0x7FF0, 0x10000001);
    b.device.line.add(sim::makeDimmerPack(pack));
    const Uid to = answered ? pack : makeUid(0x7FF0, 0x0BADBAD0);
    return b.measure([&] {
        for (int i = 0; i < count; ++i) {
            b.rdm.SetRequest(kGetCommand, kPidDeviceInfo);
            b.rdm.Transact(to);
        }
    });
}

void row(sim::DeviceKind kind, ExchangeMode mode, double usbCallMicros, const char* work, double modelledMs,
         double lineMs) {
    std::printf("%-8s %-6s %5.1f %-34s %12.2f %9.2f %7.2f\n", linkName(kind), modeName(mode),
                usbCallMicros / 1000.0, work, modelledMs, lineMs, lineMs > 0 ? modelledMs / lineMs : 0.0);
}

} // namespace

int main() {
    std::printf("Exchanges on the virtual rig, modelled time against the line time of the same work\n");
    std::printf("%-8s %-6s %5s %-34s %12s %9s %7s\n", "link", "mode", "USB", "work", "modelled ms", "line ms",
                "ratio");
    constexpr int kGets = 100;
    for (double usb : kUsbCallMicros) {
        for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
            for (auto mode : {ExchangeMode::Fast, ExchangeMode::FixedWaits}) {
                const Figures get = gets(kind, mode, usb, true, kGets);
                row(kind, mode, usb, "one GET (DEVICE_INFO)", get.interfaceMs / kGets, get.lineMs / kGets);
                const Figures none = gets(kind, mode, usb, false, kGets);
                row(kind, mode, usb, "one GET nobody answers", none.interfaceMs / kGets, none.lineMs / kGets);
                for (int n : {1, 10, 100, 200}) {
                    Figures sum;
                    const int repeats = 3;
                    for (int rep = 0; rep < repeats; ++rep) {
                        const Figures f = discover(kind, mode, usb, n, false, unsigned(1000 * n + rep));
                        sum.found += f.found;
                        sum.lineMs += f.lineMs;
                        sum.interfaceMs += f.interfaceMs;
                    }
                    const double found = double(std::max<std::size_t>(sum.found, 1));
                    char work[64];
                    std::snprintf(work, sizeof work, "discovery of %d, per responder%s", n,
                                  sum.found == std::size_t(n * repeats) ? "" : " (not all)");
                    row(kind, mode, usb, work, sum.interfaceMs / found, sum.lineMs / found);
                }
            }
        }
    }

    std::printf("\nBare line, fast exchanges: break and mark after break at the chip, from the moment each\n"
                "USB call reaches it (E1.20 controller: break 176-352 us, mark 12-88 us)\n");
    std::printf("%5s %-24s %9s %9s %9s %9s %9s %9s\n", "USB", "work", "break min", "mean", "max", "mark min",
                "mean", "max");
    for (double usb : kUsbCallMicros) {
        const Figures get = gets(sim::DeviceKind::BareLine, ExchangeMode::Fast, usb, true, kGets);
        const Figures disc = discover(sim::DeviceKind::BareLine, ExchangeMode::Fast, usb, 10, false, 10000);
        for (const auto& [work, f] : {std::pair{"100 GETs", get}, std::pair{"discovery of 10", disc}}) {
            const auto& b = f.breaks;
            const double n = double(std::max<std::uint64_t>(b.packets, 1));
            std::printf("%5.1f %-24s %9.0f %9.0f %9.0f %9.0f %9.0f %9.0f\n", usb / 1000.0, work, b.breakMin,
                        b.breakSum / n, b.breakMax, b.markMin, b.markSum / n, b.markMax);
        }
    }

    std::printf("\nDiscovery of random UIDs (mean of 3 lines each, fast exchanges, 1.0 ms per USB call), per "
                "responder found: the program's search (E1.20's tree search with fast exchanges) beside a\n"
                "plain E1.20 tree search; floor: the plain tree search's line time; goal: interface ms <= "
                "1.5 x floor\n");
    std::printf("%-8s %-9s %6s %9s %7s %10s %13s %9s %9s %7s\n", "link", "search", "count", "probes", "mutes",
                "line ms", "interface ms", "cpu ms", "floor ms", "x floor");
    for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        for (int n : {1, 10, 100, 200}) {
            Figures sums[2];
            bool whole[2] = {false, false};
            for (bool reference : {true, false}) {
                Figures& sum = sums[reference ? 1 : 0];
                const int repeats = 3;
                for (int rep = 0; rep < repeats; ++rep) {
                    Figures f = discover(kind, ExchangeMode::Fast, kUsbCallMicros[0], n, reference,
                                         unsigned(1000 * n + rep));
                    sum.found += f.found;
                    sum.probes += f.probes;
                    sum.mutes += f.mutes;
                    sum.lineMs += f.lineMs;
                    sum.interfaceMs += f.interfaceMs;
                    sum.cpuMs += f.cpuMs;
                }
                whole[reference ? 1 : 0] = sum.found == std::size_t(n * repeats);
            }
            const double floorMs = sums[1].lineMs / double(std::max<std::size_t>(sums[1].found, 1));
            for (bool reference : {false, true}) {
                const Figures& sum = sums[reference ? 1 : 0];
                const double found = double(std::max<std::size_t>(sum.found, 1));
                const double perResponder = sum.interfaceMs / found;
                std::printf("%-8s %-9s %6d %9.2f %7.2f %10.2f %13.2f %9.3f %9.2f %7.2f%s\n", linkName(kind),
                            reference ? "E1.20" : "program", n, double(sum.probes) / found,
                            double(sum.mutes) / found, sum.lineMs / found, perResponder, sum.cpuMs / found,
                            floorMs, floorMs > 0 ? perResponder / floorMs : 0.0,
                            whole[reference ? 1 : 0] ? "" : "  (not all found)");
            }
        }
    }
    return 0;
}
