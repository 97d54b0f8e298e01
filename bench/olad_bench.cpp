// Prints what an exchange through olad (the Open Lighting Architecture's daemon) on the loopback
// address costs, beside the same work on the virtual rig in fast mode: the wall time of one GET
// per exchange and of one read-all (GET button) per responder. olad runs with the dummy plugin
// alone (scripts/olad-test.sh); the rig's times are its modelled line and interface time.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "app/HttpClient.h"
#include "app/TForm1.h"
#include "engine/OlaEngineClient.h"
#include "sim/Fixtures.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"
#include "support/OladDaemon.h"

using namespace lumivex;

namespace {

constexpr int kGets = 200;

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One GET of DEVICE_INFO to every listed responder, kGets times over; then one read-all of each.
// `elapsed` gives the time that passed (wall or modelled), in ms.
template <class Elapsed>
void measure(const char* where, Form& f, Elapsed elapsed) {
    auto* list = f.w<QListWidget>("ListBox1");
    for (int row = 0; row < list->count(); ++row) {
        const Uid uid = std::stoull(list->item(row)->text().toStdString(), nullptr, 16);
        double start = elapsed();
        int acks = 0;
        for (int i = 0; i < kGets; ++i) {
            f.rdm.SetRequest(kGetCommand, kPidDeviceInfo);
            if (f.rdm.Transact(uid) == TransactAck) ++acks;
        }
        const double getMs = (elapsed() - start) / kGets;
        list->setCurrentRow(row);
        const std::uint64_t transactions = f.rdm.counters.transactions;
        start = elapsed();
        f.w<QPushButton>("Button2")->click();
        const double readAllMs = elapsed() - start;
        const auto n = f.rdm.counters.transactions - transactions;
        std::printf("%-10s %-14s %8.3f %5d/%-5d %12.1f %13llu %10.3f\n", where,
                    list->item(row)->text().toLatin1().constData(), getMs, acks, kGets, readAllMs,
                    static_cast<unsigned long long>(n), n ? readAllMs / double(n) : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("GET DEVICE_INFO (mean of %d) and one read-all per responder\n", kGets);
    std::printf("%-10s %-14s %8s %11s %12s %13s %10s\n", "link", "responder", "GET ms", "acks", "read-all ms",
                "transactions", "ms/exch");

    {
        test::OladDaemon daemon;
        bool skip = false;
        const std::string problem = daemon.start(skip);
        if (!problem.empty()) {
            std::printf("olad: %s\n", problem.c_str());
        } else {
            sim::VirtualClock clock;
            sim::SimDevice none(clock, sim::DeviceKind::None);
            OlaEngineClient client("127.0.0.1", daemon.port());
            RecordingDialogs dialogs;
            QtHttpClient http;
            QTemporaryDir dir;
            TForm1 window(none, clock, dialogs, http, std::filesystem::path(dir.path().toStdString()));
            window.form().rdm.UseEngine(&client, test::OladDaemon::kUniverse);
            clock.advance(300);
            window.form().w<QPushButton>("Button1")->click();
            measure("olad", window.form(), wallMs);
            window.form().rdm.UseEngine(nullptr, 0);
        }
    }

    sim::VirtualClock clock;
    sim::SimDevice device(clock, sim::DeviceKind::ProWidget);
    sim::addDemoRig(device.line);
    RecordingDialogs dialogs;
    QtHttpClient http;
    QTemporaryDir dir;
    TForm1 window(device, clock, dialogs, http, std::filesystem::path(dir.path().toStdString()));
    window.form().rdm.SetExchangeTiming({ExchangeMode::Fast});
    clock.advance(300);
    window.form().w<QPushButton>("Button1")->click();
    measure("rig (Pro)", window.form(), [&clock] { return double(clock.nowMicros()) / 1000.0; });
    return 0;
}
