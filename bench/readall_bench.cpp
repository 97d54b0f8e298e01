// Prints what one press of GET costs for each fixture of the demo rig: transactions, modelled
// line time, modelled time on the interface (including the fixed waits of each link) and real
// CPU time. Runs the real window offscreen on the virtual rig.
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
    std::printf("One read-all (GET) per demo fixture\n");
    std::printf("%-8s %-14s %13s %9s %13s %8s\n", "link", "fixture", "transactions", "line ms",
                "interface ms", "cpu ms");
    for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        sim::VirtualClock clock;
        sim::SimDevice device(clock, kind);
        sim::addDemoRig(device.line);
        RecordingDialogs dialogs;
        QtHttpClient http; // never asked: the bench does no update check
        QTemporaryDir dir;
        TForm1 window(device, clock, dialogs, http, std::filesystem::path(dir.path().toStdString()));
        clock.advance(300);
        Form& f = window.form();
        f.w<QPushButton>("Button1")->click();
        auto* list = f.w<QListWidget>("ListBox1");
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            const double line = device.line.lineMicros;
            const std::uint64_t time = clock.now();
            const std::uint64_t transactions = f.rdm.counters.transactions;
            const double cpu = cpuNow();
            f.w<QPushButton>("Button2")->click();
            std::printf("%-8s %-14s %13llu %9.1f %13llu %8.2f\n",
                        kind == sim::DeviceKind::ProWidget ? "Pro" : "Tapline",
                        qPrintable(list->item(row)->text()),
                        static_cast<unsigned long long>(f.rdm.counters.transactions - transactions),
                        (device.line.lineMicros - line) / 1000.0,
                        static_cast<unsigned long long>(clock.now() - time), cpuNow() - cpu);
        }
    }
    return 0;
}
