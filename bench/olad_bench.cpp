// Prints what an exchange through olad (the Open Lighting Architecture's daemon) on the loopback
// address costs, beside the same work on the virtual rig in fast mode: the wall time of one GET
// per exchange and of one read-all (GET button) per responder. olad runs with the dummy plugin
// alone (scripts/olad-test.sh); the rig's times are its modelled line and interface time.
//
// Then what the message log costs: the GETs through olad again with the log muted (the log's
// share of an exchange), and the window's log alone taking many trace lines, well past the point
// where its older lines move to the temporary file: the mean and the longest append.
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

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
// Exchanges per responder for the log's share, and lines for the append figures.
constexpr int kLogGets = 2000;
constexpr int kLogAppends = 20000;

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

// GETs of DEVICE_INFO to the first listed responder with the log taking lines, then muted: the
// mean wall time per exchange of each and the longest single exchange.
void measureLogShare(Form& f) {
    auto* list = f.w<QListWidget>("ListBox1");
    if (list->count() == 0) return;
    const Uid uid = std::stoull(list->item(0)->text().toStdString(), nullptr, 16);
    std::printf("\nThe log's share of a GET through olad (%d exchanges each, %s)\n", kLogGets,
                list->item(0)->text().toLatin1().constData());
    std::printf("%-10s %12s %14s %14s\n", "log", "ms/exch", "longest ms", "lines moved");
    double shown = 0;
    for (bool muted : {false, true}) {
        f.log.clear();
        f.log.setMuted(muted);
        double longest = 0;
        const double start = wallMs();
        for (int i = 0; i < kLogGets; ++i) {
            const double before = wallMs();
            f.rdm.SetRequest(kGetCommand, kPidDeviceInfo);
            f.rdm.Transact(uid);
            longest = std::max(longest, wallMs() - before);
        }
        // The lines still waiting for the window are part of the cost.
        f.log.flush();
        const double perExchange = (wallMs() - start) / kLogGets;
        if (!muted) shown = perExchange;
        std::printf("%-10s %12.4f %14.3f %14llu\n", muted ? "muted" : "shown", perExchange, longest,
                    static_cast<unsigned long long>(f.log.movedLines()));
        if (muted)
            std::printf("the log's share: %.4f ms of %.4f ms per exchange (%.0f %%)\n", shown - perExchange,
                        shown, shown > 0 ? 100.0 * (shown - perExchange) / shown : 0.0);
    }
    f.log.setMuted(false);
    f.log.clear();
}

// The window's log alone: kLogAppends request traces, the mean and the longest append.
void measureAppends(Form& f) {
    f.log.clear();
    const std::string trace = "Request: CC 01 24 7A70FFFFFF00 7A70000000FF 2A 01 00 0000 20 0060 00 0A4C";
    double longest = 0;
    int overMs = 0;
    const double start = wallMs();
    for (int i = 0; i < kLogAppends; ++i) {
        const double before = wallMs();
        f.log.addLine(trace);
        const double took = wallMs() - before;
        longest = std::max(longest, took);
        if (took > 1.0) ++overMs;
    }
    f.log.flush();
    const double mean = (wallMs() - start) / kLogAppends;
    auto* memo = f.w<QPlainTextEdit>("LogMemo");
    std::printf("\nThe log alone: %d trace lines appended\n", kLogAppends);
    std::printf("%12s %14s %14s %14s %14s\n", "ms/append", "longest ms", "over 1 ms", "lines shown",
                "lines moved");
    std::printf("%12.4f %14.3f %14d %14d %14llu\n", mean, longest, overMs, memo->blockCount(),
                static_cast<unsigned long long>(f.log.movedLines()));
    f.log.clear();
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
            measureLogShare(window.form());
            measureAppends(window.form());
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
