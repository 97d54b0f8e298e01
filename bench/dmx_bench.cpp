// Prints the direct link's DMX frame period on the DMX-Tx page, at 1.0 and 1.6 ms per synchronous
// USB call, from the modelled time stamps of the frames on the line: p50, p99 and the longest over 1000
// frames, only transmitting, and with a sensor refresh and an RDM read (or a whole read-all) between two
// ticks once a second; and the real CPU time per frame. Runs the real window offscreen on the virtual rig.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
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
    return 0;
}
