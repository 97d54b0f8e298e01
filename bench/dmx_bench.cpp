// Prints the direct link's DMX frame period on the DMX-Tx page, at 1.0 and 1.6 ms per synchronous
// USB call, from the modelled time stamps of the frames on the line: p50, p99 and the longest over 1000
// frames, only transmitting, and with a sensor refresh and an RDM read (or a whole read-all) between two
// ticks once a second; and the real CPU time per frame. Then, per kind of long RDM work (a read-all of
// each demo fixture, with the fixed waits, with ACK_TIMER answers, a discovery of 30 and of 100
// responders) and per share of the line the output gets meanwhile (DMXSHARE off, low, high), the
// longest time without a frame while the work runs and the work's modelled time beside the same work
// with the share off. Runs the real window offscreen on the virtual rig.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/HttpClient.h"
#include "app/TForm1.h"
#include "params/Sensors.h"
#include "sim/Fixtures.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"
#include "window/TabTable.h"

using namespace lumivex;

namespace {

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<std::uint64_t> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return double(v[i]) / 1000.0;
}

enum class Between { Nothing, SensorsAndGet, ReadAll };

void run(const char* name, Between between, double usbCallMicros) {
    constexpr int kFrames = 1000;
    constexpr int kTickMs = 30;
    constexpr int kEveryTicks = 33; // about once a second
    sim::VirtualClock clock;
    sim::SimDevice device(clock, sim::DeviceKind::BareLine);
    device.usbRequestMicros = usbCallMicros;
    sim::addDemoRig(device.line);
    RecordingDialogs dialogs;
    QtHttpClient http; // never asked: the bench does no update check
    QTemporaryDir dir;
    TForm1 window(device, clock, dialogs, http, std::filesystem::path(dir.path().toStdString()));
    clock.advance(300);
    Form& f = window.form();
    f.w<QPushButton>("Button1")->click();
    auto* list = f.w<QListWidget>("ListBox1");
    const Uid head = makeUid(0x7FF1, 0x30000003);
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() == QString::fromStdString(uidText(head))) list->setCurrentRow(row);
    }
    GetSensorDefinitions(f, head);

    ShowTab(f, Tab::DmxTx);
    const std::size_t from = device.dmxCapture.frames().size();
    const std::uint64_t requests = device.line.requests;
    const double cpu = cpuNow();
    int ticks = 0;
    while (device.dmxCapture.frames().size() - from < kFrames + 1) {
        ++ticks;
        if (between != Between::Nothing && ticks % kEveryTicks == 0) {
            // 25 ms after a tick, 5 ms before the next: the work runs over the next tick.
            clock.advance(25);
            if (between == Between::SensorsAndGet) {
                GetSensorValues(f, head);
                f.rdm.SetRequest(kGetCommand, kPidDeviceInfo);
                f.rdm.Transact(head);
            } else {
                f.w<QPushButton>("Button2")->click();
            }
            clock.advance(kTickMs - 25);
        } else {
            clock.advance(kTickMs);
        }
    }
    const double cpuMs = cpuNow() - cpu;
    const std::vector<std::uint64_t> periods = device.dmxCapture.periods(from);
    const std::vector<std::uint64_t> used(periods.begin(), periods.begin() + kFrames);
    std::printf("%4.1f %-44s %7.2f %7.2f %8.2f %9.1f %9llu %5llu %10.4f\n", usbCallMicros / 1000.0, name,
                percentile(used, 0.5), percentile(used, 0.99), percentile(used, 1.0),
                1000.0 / percentile(used, 0.5),
                static_cast<unsigned long long>(device.line.requests - requests),
                static_cast<unsigned long long>(device.packetsCut), cpuMs / kFrames);
}

// The longest time without the start of a frame from `from` to `to` (microseconds), counted from the
// last frame at or before `from`.
std::uint64_t longestGap(const sim::DmxCapture& capture, std::uint64_t from, std::uint64_t to) {
    std::uint64_t last = from, longest = 0;
    for (const auto& frame : capture.frames()) {
        if (frame.atMicros <= from) {
            last = frame.atMicros;
        } else if (frame.atMicros <= to) {
            longest = std::max(longest, frame.atMicros - last);
            last = frame.atMicros;
        }
    }
    return std::max(longest, to > last ? to - last : 0);
}

enum class Work { ReadAll, ReadAllFixedWaits, ReadAllAckTimer, Discovery };

struct WorkFigures {
    std::string name;
    double gapMs = 0;
    double workMs = 0;
    std::uint64_t frames = 0;
};

// One kind of work on a fresh window with the output started on the DMX-Tx page: for a read-all
// the demo rig, one figure per fixture; for a discovery `responders` responders at random.
std::vector<WorkFigures> runWork(Work work, DmxShare share, int responders) {
    sim::VirtualClock clock;
    sim::SimDevice device(clock, sim::DeviceKind::BareLine);
    device.keepRecords = false;
    if (work == Work::Discovery) {
        std::mt19937_64 random(11);
        for (int i = 0; i < responders; ++i)
            device.line.add(makeUid(0x7FF0, std::uint32_t(random() % 0xFFFFFFFE + 1)));
    } else {
        sim::addDemoRig(device.line);
    }
    if (work == Work::ReadAllAckTimer) {
        // Every parameter a fixture lists, and its device info, come after an ACK_TIMER of 100 ms.
        for (auto& r : device.line.responders()) {
            for (std::uint16_t pid : r->listedParameters())
                r->ackTimerPids[pid] = 1;
            r->ackTimerPids[kPidDeviceInfo] = 1;
        }
    }
    RecordingDialogs dialogs;
    QtHttpClient http; // never asked: the bench does no update check
    QTemporaryDir dir;
    TForm1 window(device, clock, dialogs, http, std::filesystem::path(dir.path().toStdString()));
    Form& f = window.form();
    ExchangeTiming timing;
    timing.mode = work == Work::ReadAllFixedWaits ? ExchangeMode::FixedWaits : ExchangeMode::Fast;
    timing.dmxShare = share;
    f.rdm.SetExchangeTiming(timing);
    clock.advance(300);
    ShowTab(f, Tab::DmxTx);
    clock.advance(100);
    std::vector<WorkFigures> out;
    auto measure = [&](const std::string& name, const std::function<void()>& run) {
        const std::uint64_t t0 = clock.nowMicros();
        const std::size_t frames = device.dmxCapture.frames().size();
        run();
        const std::uint64_t t1 = clock.nowMicros();
        out.push_back({name, double(longestGap(device.dmxCapture, t0, t1)) / 1000.0, double(t1 - t0) / 1000.0,
                       device.dmxCapture.frames().size() - frames});
        clock.advance(100);
    };
    if (work == Work::Discovery) {
        measure("discovery, " + std::to_string(responders) + " responders",
                [&] { f.w<QPushButton>("Button1")->click(); });
        return out;
    }
    f.w<QPushButton>("Button1")->click();
    clock.advance(100);
    auto* list = f.w<QListWidget>("ListBox1");
    const char* kind = work == Work::ReadAll             ? "read-all"
                       : work == Work::ReadAllFixedWaits ? "fixed waits"
                                                         : "ACK_TIMER";
    for (int row = 0; row < list->count(); ++row) {
        list->setCurrentRow(row);
        measure(std::string(kind) + ", " + list->item(row)->text().toStdString(),
                [&] { f.w<QPushButton>("Button2")->click(); });
    }
    return out;
}

void printWork(Work work, int responders) {
    const std::vector<WorkFigures> off = runWork(work, DmxShare::Off, responders);
    const std::vector<WorkFigures> low = runWork(work, DmxShare::Low, responders);
    const std::vector<WorkFigures> high = runWork(work, DmxShare::High, responders);
    for (std::size_t i = 0; i < off.size(); ++i) {
        std::printf("%-36s %9.1f %9.1f %9.1f %11.1f %9.1f %+6.1f%% %9.1f %+6.1f%%\n", off[i].name.c_str(),
                    off[i].gapMs, low[i].gapMs, high[i].gapMs, off[i].workMs, low[i].workMs,
                    100.0 * (low[i].workMs / off[i].workMs - 1.0), high[i].workMs,
                    100.0 * (high[i].workMs / off[i].workMs - 1.0));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("Direct link (Tapline), DMX-Tx page, 1000 frame periods from the modelled time stamps\n");
    std::printf(
        "A full frame (break, MAB, start code, 512 slots) takes %.2f ms on the line: 44 frames/s at most\n",
        double(linePacketMicros(513)) / 1000.0);
    std::printf("%4s %-44s %7s %7s %8s %9s %9s %5s %10s\n", "USB", "between two ticks", "p50 ms", "p99 ms",
                "max ms", "frames/s", "RDM GETs", "cut", "cpu ms/fr");
    for (double usb : {1000.0, 1600.0}) {
        run("nothing (only transmitting)", Between::Nothing, usb);
        run("each second: sensor refresh (2) + one GET", Between::SensorsAndGet, usb);
        run("each second: a read-all of the moving head", Between::ReadAll, usb);
    }
    std::printf(
        "\nDirect link (Tapline), 1.0 ms per USB call, the output started on the DMX-Tx page, then long RDM "
        "work\n");
    std::printf(
        "longest gap: the longest time without a frame while the work runs (ms), per DMXSHARE; work: its "
        "modelled time (ms), low and high beside off\n");
    std::printf("%-36s %9s %9s %9s %11s %9s %7s %9s %7s\n", "work", "gap off", "gap low", "gap high",
                "work off", "work low", "cost", "work high", "cost");
    printWork(Work::ReadAll, 0);
    printWork(Work::ReadAllFixedWaits, 0);
    printWork(Work::ReadAllAckTimer, 0);
    printWork(Work::Discovery, 30);
    printWork(Work::Discovery, 100);
    return 0;
}
