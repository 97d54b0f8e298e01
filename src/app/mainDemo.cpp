// lumivex-demo: the program on the virtual rig (a Pro widget with a few fixtures), in real time.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <filesystem>

#include "app/HttpClient.h"
#include "app/QtClock.h"
#include "app/TForm1.h"
#include "sim/Fixtures.h"
#include "sim/SimDevice.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("LUMIVEX_APP");
    lumivex::QtClock clock;
    lumivex::sim::SimDevice device(clock, lumivex::sim::DeviceKind::ProWidget);
    lumivex::sim::addDemoRig(device.line);
    lumivex::QtDialogs dialogs(nullptr);
    lumivex::QtHttpClient http;
    // The demo keeps its files (settings, device names, configurations) in a folder of its own.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/demo";
    QDir().mkpath(dir);
    lumivex::TForm1 window(device, clock, dialogs, http, std::filesystem::path(dir.toStdString()));
    window.show();
    return app.exec();
}
