// Prints how long the window is busy with files no real one comes near, and the peak memory of
// the process: a device configuration of 200,000 junk lines loaded with the load button, and a
// "forced.pid" whose one line is 1 MB or 20 MB long, read at a GET. The real window runs
// offscreen on the virtual rig with Qt's own dialogs, which a timer closes as soon as they are
// up, so a box's time to appear counts. One case per run (the peak memory is the process's).
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include "app/HttpClient.h"
#include "app/TForm1.h"
#include "files/DeviceConfig.h"
#include "params/DeviceInfo.h"
#include "sim/Fixtures.h"
#include "sim/SimDevice.h"
#include "sim/VirtualClock.h"

using namespace lumivex;

namespace {

void writeBenchFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* which = argc > 1 ? argv[1] : "cfg";
    sim::VirtualClock clock;
    sim::SimDevice device(clock, sim::DeviceKind::ProWidget);
    device.line.add(sim::makeDimmerPack());
    QtHttpClient http; // never asked
    QTemporaryDir dir;
    const std::filesystem::path work = dir.path().toStdString();
    QWidget parent;
    QtDialogs dialogs(&parent);
    TForm1 window(device, clock, dialogs, http, work);
    clock.advance(300);
    Form& f = window.form();
    f.w<QPushButton>("Button1")->click();
    f.w<QListWidget>("ListBox1")->setCurrentRow(0);
    const Uid uid = device.line.responders().front()->uid;

    // Closes any box as soon as it is up.
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ++boxes;
            box->close();
        }
    });
    closer.start(1);

    const qsizetype logBefore = f.log.lines().size();
    const auto start = std::chrono::steady_clock::now();
    if (std::strcmp(which, "cfg") == 0) {
        std::string junk = "STARTADR=12\r\n";
        for (int i = 0; i < 200000; ++i)
            junk += "junk line " + std::to_string(i) + "\r\n";
        writeBenchFile(work / DeviceConfigFileName(uid), junk);
        std::printf("device configuration of 200,000 junk lines (%zu bytes), load\n", junk.size());
        LoadDeviceConfig(f, uid);
    } else {
        const std::size_t size = std::strcmp(which, "forced20") == 0 ? 20'000'000 : 1'000'000;
        writeBenchFile(work / "forced.pid", std::string(size, '1') + "\r\n");
        std::printf("forced.pid of one %zu-byte line, supported-parameter read\n", size);
        GetSupportedParameters(f, uid);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("  wall %.0f ms, log lines added %lld, boxes %d, peak memory %ld MiB\n", ms,
                static_cast<long long>(f.log.lines().size() - logBefore), boxes, peakKiB() / 1024);
    return 0;
}
