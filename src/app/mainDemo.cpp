// lumivex-demo: the program on the virtual rig (a Pro widget with a few fixtures, a sensor box and
// a DMX source the widget hears once asked to), in real time. With --patch-rig, eight more
// responders with overlapping footprints join the line for the Patch page.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <filesystem>

#include "app/HttpClient.h"
#include "app/QtClock.h"
#include "app/TForm1.h"
#include "sim/Fixtures.h"
#include "sim/ManufacturerPids.h"
#include "sim/PatchRig.h"
#include "sim/SensorRig.h"
#include "sim/SimDevice.h"
#include "sim/SimDmx.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("LUMIVEX_APP");
    lumivex::QtClock clock;
    lumivex::sim::SimDevice device(clock, lumivex::sim::DeviceKind::ProWidget);
    lumivex::sim::addDemoRig(device.line);
    // The moving head and the fog machine describe their makers' own parameters (both use 0x8123).
    lumivex::sim::describeDemoRig(device.line);
    device.line.add(lumivex::sim::makeSensorBox());
    lumivex::sim::DmxInputFeed dmxSource;
    device.inputFeed = &dmxSource;
    if (QApplication::arguments().contains(QStringLiteral("--patch-rig")))
        lumivex::sim::addPatchRig(device.line);
    lumivex::QtDialogs dialogs(nullptr);
    lumivex::QtHttpClient http;
    // The demo keeps its files (settings, device names, configurations) in a folder of its own.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/demo";
    QDir().mkpath(dir);
    lumivex::TForm1 window(device, clock, dialogs, http, std::filesystem::path(dir.toStdString()));
    window.show();
    return app.exec();
}
