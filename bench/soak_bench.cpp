// Soak: many read-alls (GET pressed on the real window, offscreen) on the demo rig, over a Pro
// widget and a bare chip, each with a fault chosen at random (seeded) for the responder it reads:
// bad checksums on some answers, garbage after answers, answers one byte short or long, missing
// or late answers, ACK_TIMER with its queued reply (or forever), ACK_OVERFLOW pieces (or a chain
// that never ends), an interface that vanishes and comes back. Prints how every exchange and
// every request ended (by outcome), the read-alls completed, wall and modelled time, and the
// resident memory at the start, after 1,000 read-alls and at the end.
//
//   lumivex_soak_bench [READALLS] [SEED]     (default 10000 read-alls, seed 1)
//   lumivex_soak_bench --quick               (200 read-alls)
//
// With --sensors-day [HOURS] (default 24) it models a day instead: the Sensors page left open on
// the demo rig's moving head, its values read once a second, the message log never cleared (the
// window keeps its newest lines, the older go to a temporary file). Prints the resident memory at
// the start and every few hours, the lines in the window and in the file, and the time taken.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/HttpClient.h"
#include "app/TForm1.h"
#include "sim/Fixtures.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"
#include "window/TabTable.h"

using namespace lumivex;

namespace {

// Names of the outcome codes this bench knows; later codes print as their number.
std::string soakOutcomeName(std::size_t code) {
    static const char* const names[] = {
        "Ack",         "AckOverflow", "AckTimer",     "Nack",       "BadResponseType", "NoInterface",
        "WriteFailed", "Timeout",     "BadStartCode", "ShortReply", "BadChecksum",     "Incomplete"};
    return code < std::size(names) ? names[code] : "code " + std::to_string(code);
}

enum class SoakFault {
    None,
    SomeBadChecksums,
    GarbageAfter,
    OneByteShort,
    OneByteLong,
    MissingAnswers,
    LateAnswers,
    SlowAnswers,
    AckTimer,
    AckTimerForever,
    AckOverflow,
    AckOverflowForever,
    Vanishes,
    Count,
};

constexpr const char* kSoakFaultNames[] = {
    "none",
    "bad checksum on some answers",
    "garbage after answers",
    "answers one byte short",
    "answers one byte long",
    "missing answers",
    "late answers",
    "slow answers (widget/line)",
    "ACK_TIMER + queued reply",
    "ACK_TIMER forever",
    "ACK_OVERFLOW pieces",
    "ACK_OVERFLOW never ends",
    "interface vanishes",
};
static_assert(std::size(kSoakFaultNames) == std::size_t(SoakFault::Count));

// Resident memory of this process in kB (VmRSS, or its high-water mark VmHWM), 0 when it
// cannot be read.
long soakRssKb(const char* field = "VmRSS:") {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// One window on one simulated interface with the demo rig, discovered.
struct SoakRig {
    SoakRig(sim::DeviceKind kind, const char* name) : name(name), device(clock, kind) {
        // The rig keeps no record of calls, packets and line events: the memory is the program's.
        device.keepRecords = false;
        sim::addDemoRig(device.line);
        window = std::make_unique<TForm1>(device, clock, dialogs, http,
                                          std::filesystem::path(dir.path().toStdString()));
        clock.advance(300);
        form().w<QPushButton>("Button1")->click();
        form().log.clear();
    }
    Form& form() { return window->form(); }

    const char* name;
    sim::VirtualClock clock;
    sim::SimDevice device;
    RecordingDialogs dialogs;
    QtHttpClient http; // never asked: the bench does no update check
    QTemporaryDir dir;
    std::unique_ptr<TForm1> window;
};

// The fault of one read-all, applied to the answers of the responder it reads.
struct SoakFaultState {
    SoakFault fault = SoakFault::None;
    int answers = 0;      // answers that went on the line during this read-all
    int vanishAfter = -1; // SoakFault::Vanishes: the interface goes after this many answers
    sim::SimDevice* device = nullptr;
};

void soakMangle(SoakFaultState& s, std::mt19937& rng, sim::Bytes& answer) {
    const int n = s.answers++;
    auto chance = [&rng](int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(rng) == 1; };
    auto randomByte = [&rng] { return std::uint8_t(std::uniform_int_distribution<int>(0, 255)(rng)); };
    switch (s.fault) {
    case SoakFault::SomeBadChecksums:
        if (chance(3)) answer.back() ^= std::uint8_t(1u << (n % 8));
        break;
    case SoakFault::GarbageAfter:
        if (chance(2)) {
            const int count = std::uniform_int_distribution<int>(1, 12)(rng);
            for (int i = 0; i < count; ++i)
                answer.push_back(randomByte());
        }
        break;
    case SoakFault::OneByteShort:
        if (chance(3)) {
            if (chance(2))
                answer.pop_back(); // the last checksum byte never comes
            else
                --answer[kRdmMessageLength]; // the length says one less than was sent
        }
        break;
    case SoakFault::OneByteLong:
        if (chance(3)) {
            if (chance(2))
                answer.push_back(randomByte()); // one byte after the checksum
            else
                ++answer[kRdmMessageLength]; // the length says one more than was sent
        }
        break;
    case SoakFault::MissingAnswers:
        if (chance(3)) answer.clear();
        break;
    case SoakFault::Vanishes:
        if (n == s.vanishAfter) s.device->vanished = true;
        break;
    default:
        break;
    }
}

// Switches the fault on for the responder `r` (its answers pass through soakMangle as well).
void soakArm(SoakFaultState& s, std::mt19937& rng, SoakRig& rig, sim::SimResponder& r) {
    auto between = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    switch (s.fault) {
    case SoakFault::LateAnswers:
        rig.device.line.lateAnswers = between(1, 3);
        break;
    case SoakFault::SlowAnswers:
        rig.device.answerDelayMs = between(1, 120);
        break;
    case SoakFault::AckTimer:
    case SoakFault::AckTimerForever:
        for (std::uint16_t pid : r.listedParameters())
            if (between(1, 3) == 1) r.ackTimerPids[pid] = std::uint16_t(between(0, 12));
        r.ackTimerPids[kPidDeviceInfo] = std::uint16_t(between(0, 12));
        r.ackTimerForever = s.fault == SoakFault::AckTimerForever;
        break;
    case SoakFault::AckOverflow:
    case SoakFault::AckOverflowForever:
        r.overflowPieceSize = std::size_t(between(1, 40));
        r.overflowForever = s.fault == SoakFault::AckOverflowForever;
        break;
    case SoakFault::Vanishes:
        s.vanishAfter = between(0, 30);
        break;
    default:
        break;
    }
}

// Everything back to a well-behaved rig.
void soakDisarm(SoakFaultState& s, SoakRig& rig, sim::SimResponder& r) {
    rig.device.line.lateAnswers = 0;
    rig.device.answerDelayMs = 0;
    rig.device.vanished = false;
    r.ackTimerPids.clear();
    r.ackTimerForever = false;
    r.overflowPieceSize = kRdmMaxPdl;
    r.overflowForever = false;
    r.queued.clear();
    s = {};
}

// The rig's own records for tests (every USB call, every packet and event on the line, every DMX
// frame, every request a responder saw) grow with each exchange: dropped, so that the memory is
// the program's.
void soakDropRigRecords(SoakRig& rig) {
    rig.device.calls.clear();
    rig.device.linePackets.clear();
    rig.device.linePacketMicros.clear();
    rig.device.lineEvents.clear();
    rig.device.dmxCapture.clear();
    for (auto& responder : rig.device.line.responders())
        responder->requests.clear();
}

// The modelled day on the Sensors page (see the head of the file).
int soakSensorsDay(QApplication& app, int hours) {
    const long rssStart = soakRssKb();
    SoakRig rig(sim::DeviceKind::ProWidget, "Pro");
    Form& f = rig.form();
    auto* list = f.w<QListWidget>("ListBox1");
    int row = -1;
    std::size_t sensorCount = 0;
    for (auto& r : rig.device.line.responders()) {
        const auto* fixture = dynamic_cast<const sim::Fixture*>(r.get());
        if (!fixture || fixture->sensors.empty()) continue;
        const auto items = list->findItems(QString::fromStdString(uidText(r->uid)), Qt::MatchExactly);
        if (items.isEmpty()) continue;
        row = list->row(items.first());
        sensorCount = fixture->sensors.size();
        break;
    }
    if (row < 0) {
        std::fprintf(stderr, "no responder with sensors in the demo rig\n");
        return 1;
    }
    ShowTab(f, Tab::Sensors);
    list->setCurrentRow(row);
    const long rssReady = soakRssKb();
    std::printf("Sensors day: %d h on the Sensors page, %zu sensors read once a second, log never cleared\n",
                hours, sensorCount);
    std::printf("%6s %10s %12s %14s %10s\n", "hour", "VmRSS kB", "lines shown", "lines moved", "wall s");
    std::printf("%6s %10ld %12s %14s %10s\n", "start", rssStart, "-", "-", "-");
    std::printf("%6s %10ld %12d %14llu %10s\n", "ready", rssReady, f.log.shownLines(),
                static_cast<unsigned long long>(f.log.movedLines()), "-");
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t transactionsBefore = f.rdm.counters.transactions;
    long rssEnd = rssReady, rssHour1 = rssReady;
    for (int hour = 1; hour <= hours; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            rig.clock.advance(60 * 1000);
            app.processEvents();
            soakDropRigRecords(rig);
        }
        rssEnd = soakRssKb();
        if (hour == 1) rssHour1 = rssEnd;
        if (hour % 4 == 0 || hour == hours || hour == 1) {
            const double wallS =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("%6d %10ld %12d %14llu %10.1f\n", hour, rssEnd, f.log.shownLines(),
                        static_cast<unsigned long long>(f.log.movedLines()), wallS);
        }
    }
    const std::uint64_t lines = f.log.movedLines() + std::uint64_t(f.log.shownLines());
    std::printf("exchanges %llu, log lines %llu (%.0f a minute), VmRSS end - ready %+ld kB\n",
                static_cast<unsigned long long>(f.rdm.counters.transactions - transactionsBefore),
                static_cast<unsigned long long>(lines), double(lines) / (hours * 60.0), rssEnd - rssReady);
    // The first hour fills the window's lines; after it the memory should stay where it is.
    if (hours > 1)
        std::printf("VmRSS end - hour 1 %+ld kB (%+.1f kB an hour)\n", rssEnd - rssHour1,
                    double(rssEnd - rssHour1) / double(hours - 1));

    // "Save Log" of the whole day: its time, size and what it took beyond the highest mark so far.
    ShowTab(f, Tab::DmxRx);
    const std::string saved = rig.dir.filePath("day.csv").toStdString();
    rig.dialogs.saveNames.push_back(QString::fromStdString(saved));
    const long peakBefore = soakRssKb("VmHWM:");
    const auto saveStarted = std::chrono::steady_clock::now();
    f.w<QPushButton>("Button13")->click();
    const double saveS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStarted).count();
    std::error_code ec;
    const auto size = std::filesystem::file_size(saved, ec);
    std::printf("Save Log: %.0f MB in %.2f s, VmHWM %+ld kB\n", ec ? 0.0 : double(size) / 1e6, saveS,
                soakRssKb("VmHWM:") - peakBefore);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    long readAlls = 10000;
    unsigned seed = 1;
    if (argc > 1 && std::string(argv[1]) == "--sensors-day") {
        const int hours = argc > 2 ? int(std::strtol(argv[2], nullptr, 10)) : 24;
        if (hours <= 0) {
            std::fprintf(stderr, "usage: %s --sensors-day [HOURS]\n", argv[0]);
            return 2;
        }
        return soakSensorsDay(app, hours);
    }
    if (argc > 1 && std::string(argv[1]) == "--quick") {
        readAlls = 200;
    } else {
        if (argc > 1) readAlls = std::strtol(argv[1], nullptr, 10);
        if (argc > 2) seed = unsigned(std::strtoul(argv[2], nullptr, 10));
    }
    if (readAlls <= 0) {
        std::fprintf(stderr, "usage: %s [READALLS] [SEED] | --quick\n", argv[0]);
        return 2;
    }

    const long rssStart = soakRssKb();
    SoakRig pro(sim::DeviceKind::ProWidget, "Pro");
    SoakRig line(sim::DeviceKind::BareLine, "Tapline");
    SoakRig* rigs[] = {&pro, &line};
    const long rssReady = soakRssKb();

    std::mt19937 rng(seed);
    SoakFaultState state;
    for (SoakRig* rig : rigs) {
        state.device = &rig->device;
        rig->device.line.answerFault = [&state, &rng](sim::Bytes& answer) { soakMangle(state, rng, answer); };
    }

    std::array<long, std::size_t(SoakFault::Count)> byFault{};
    long completed = 0, leftBusy = 0, logLines = 0, noInterface = 0;
    // The memory is taken after 1,000 read-alls (after half of them in a shorter run).
    const long checkpoint = std::min(1000L, std::max(readAlls / 2, 1L));
    long rssAt1000 = 0;
    std::uint64_t modelledMs = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < readAlls; ++i) {
        SoakRig& rig = *rigs[std::uniform_int_distribution<int>(0, 1)(rng)];
        Form& f = rig.form();
        auto* list = f.w<QListWidget>("ListBox1");
        const int row = std::uniform_int_distribution<int>(0, list->count() - 1)(rng);
        list->setCurrentRow(row);
        sim::SimResponder* r = nullptr;
        for (auto& candidate : rig.device.line.responders())
            if (QString::fromStdString(uidText(candidate->uid)) == list->item(row)->text())
                r = candidate.get();
        if (!r) {
            std::fprintf(stderr, "responder of row %d not on the line\n", row);
            return 1;
        }
        state.fault = SoakFault(std::uniform_int_distribution<int>(0, int(SoakFault::Count) - 1)(rng));
        state.device = &rig.device;
        ++byFault[std::size_t(state.fault)];
        soakArm(state, rng, rig, *r);

        const std::uint64_t before = rig.clock.nowMicros();
        auto* get = f.w<QPushButton>("Button2");
        get->click();
        ++completed;
        modelledMs += (rig.clock.nowMicros() - before) / 1000;
        soakDisarm(state, rig, *r);
        // Timers due meanwhile (the window's own) run, as the event loop would run them. An
        // interface that went away gets up to 20 s to be found again.
        rig.clock.advance(50);
        app.processEvents();
        for (int waited = 0; f.rdm.LinkKind() == LinkNone && waited < 20000; waited += 100) {
            rig.clock.advance(100);
            app.processEvents();
        }
        if (f.rdm.LinkKind() == LinkNone) ++noInterface;
        if (!get->isEnabled()) ++leftBusy;
        // The log is the user's to keep or save: its lines are counted and dropped, so that the
        // memory figures show what the read-alls themselves keep.
        logLines += f.log.shownLines();
        f.log.clear();
        soakDropRigRecords(rig);
        if (i + 1 == checkpoint) rssAt1000 = soakRssKb();
    }
    const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long rssEnd = soakRssKb();

    std::printf("Soak: %ld read-alls, seed %u, demo rig over a Pro widget and a bare chip\n", readAlls, seed);
    std::printf("read-alls completed %ld, GET button left disabled %ld, no interface afterwards %ld\n",
                completed, leftBusy, noInterface);
    std::printf("wall %.1f s (%.2f ms per read-all), modelled %.1f s, log lines %ld (%.1f per read-all)\n",
                wallS, wallS * 1000.0 / double(readAlls), double(modelledMs) / 1000.0, logLines,
                double(logLines) / double(readAlls));
    std::printf(
        "VmRSS kB: start %ld, windows ready %ld, after %ld read-alls %ld, end %ld (end - after %ld: %+ld)\n",
        rssStart, rssReady, checkpoint, rssAt1000, rssEnd, checkpoint, rssEnd - rssAt1000);
    if (readAlls > checkpoint)
        std::printf("VmRSS growth after %ld read-alls: %+.3f kB per read-all\n", checkpoint,
                    double(rssEnd - rssAt1000) / double(readAlls - checkpoint));
    std::printf("\n%-28s %8s\n", "fault (per read-all)", "count");
    for (std::size_t k = 0; k < byFault.size(); ++k)
        std::printf("%-28s %8ld\n", kSoakFaultNames[k], byFault[k]);
    std::printf("\n%-16s %12s %12s\n", "outcome", "exchanges", "requests");
    std::uint64_t exchanges = 0, requests = 0;
    for (std::size_t k = 0; k < kRdmOutcomeCount; ++k) {
        std::uint64_t e = 0, w = 0;
        for (SoakRig* rig : rigs) {
            e += rig->form().rdm.counters.exchanges[k];
            w += rig->form().rdm.counters.wholeReplies[k];
        }
        exchanges += e;
        requests += w;
        if (e == 0 && w == 0 && k > std::size_t(RdmOutcome::Incomplete)) continue;
        std::printf("%-16s %12llu %12llu\n", soakOutcomeName(k).c_str(), static_cast<unsigned long long>(e),
                    static_cast<unsigned long long>(w));
    }
    std::printf("%-16s %12llu %12llu\n", "all", static_cast<unsigned long long>(exchanges),
                static_cast<unsigned long long>(requests));
    return 0;
}
