// Prints what one press of GET costs for each fixture of the demo rig, per link, exchange mode and
// cost of a synchronous USB call (1.0 and 1.6 ms): transactions, modelled line time, modelled time on the
// interface and its ratio to the line time, and real CPU time. Runs the real window offscreen on the virtual
// rig.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "app/HttpClient.h"
#include "app/TForm1.h"
#include "sim/Fixtures.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"

using namespace lumivex;

namespace {

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("One read-all (GET) per demo fixture, per link, exchange mode and USB call (ms); ratio: "
                "modelled / line\n");
    std::printf("%-8s %-6s %4s %-14s %13s %9s %13s %6s %8s\n", "link", "mode", "USB", "fixture",
                "transactions", "line ms", "modelled ms", "ratio", "cpu ms");
    constexpr auto kPro = sim::DeviceKind::ProWidget, kLine = sim::DeviceKind::BareLine;
    constexpr auto kFast = ExchangeMode::Fast, kFixed = ExchangeMode::FixedWaits;
    for (double usb : {1000.0, 1600.0}) {
        for (auto [kind, mode] : {std::pair{kPro, kFast}, {kPro, kFixed}, {kLine, kFast}, {kLine, kFixed}}) {
            sim::VirtualClock clock;
            sim::SimDevice device(clock, kind);
            device.usbRequestMicros = usb;
            device.keepRecords = false;
            sim::addDemoRig(device.line);
            RecordingDialogs dialogs;
            QtHttpClient http; // never asked: the bench does no update check
            QTemporaryDir dir;
            TForm1 window(device, clock, dialogs, http, std::filesystem::path(dir.path().toStdString()));
            window.form().rdm.SetExchangeTiming({mode});
            clock.advance(300);
            Form& f = window.form();
            f.w<QPushButton>("Button1")->click();
            auto* list = f.w<QListWidget>("ListBox1");
            for (int row = 0; row < list->count(); ++row) {
                list->setCurrentRow(row);
                const double line = device.line.lineMicros;
                const std::uint64_t time = clock.nowMicros();
                const std::uint64_t transactions = f.rdm.counters.transactions;
                const double cpu = cpuNow();
                f.w<QPushButton>("Button2")->click();
                const double lineMs = (device.line.lineMicros - line) / 1000.0;
                const double modelledMs = double(clock.nowMicros() - time) / 1000.0;
                std::printf("%-8s %-6s %4.1f %-14s %13llu %9.1f %13.1f %6.2f %8.2f\n",
                            kind == kPro ? "Pro" : "Tapline", mode == kFast ? "fast" : "fixed", usb / 1000.0,
                            qPrintable(list->item(row)->text()),
                            static_cast<unsigned long long>(f.rdm.counters.transactions - transactions),
                            lineMs, modelledMs, modelledMs / lineMs, cpuNow() - cpu);
            }
        }
    }
    return 0;
}
