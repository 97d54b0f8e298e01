// The start of both programs: command line, folder of the program's files, interface and window.
#include "app/mainProgram.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/EngineChoice.h"
#include "app/HttpClient.h"
#include "app/QtClock.h"
#include "app/Settings.h"
#include "app/TForm1.h"
#include "link/LibFtdiPort.h"
#include "pid/DescriptionCache.h"
#include "piddefs/PidDefinitions.h"
#include "sim/DemoRig.h"
#ifdef LUMIVEX_WITH_OLA
#include "engine/OlaEngineClient.h"
#endif

namespace lumivex {

namespace {

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// Answers --help and --version; true when it did.
bool answered(const CommandLine& line, ProgramKind kind) {
    if (line.action == CommandLine::Action::Help) {
        std::fputs(UsageText(kind).c_str(), stdout);
        return true;
    }
    if (line.action == CommandLine::Action::Version) {
        std::fputs(VersionText(kind).c_str(), stdout);
        return true;
    }
    return false;
}

// The program's icon from the desktop's icon theme, else from the share folder beside bin/.
QIcon installedIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("lumivex"));
    if (icon.isNull()) {
        const QString share = QApplication::applicationDirPath() + "/../share/icons/hicolor/";
        for (const char* size : {"48x48", "128x128", "256x256"}) {
            const QString file = share + size + "/apps/lumivex.png";
            if (QFileInfo::exists(file)) icon.addFile(file);
        }
    }
    return icon;
}

int runWindow(FtdiPort& port, Clock& clock, const std::filesystem::path& workDir,
              const EngineChoice* engine = nullptr, const QString& linkStatusPrefix = {}) {
    QtDialogs dialogs(nullptr);
    QtHttpClient http;
    TForm1 window(port, clock, dialogs, http, workDir);
    window.form().LinkStatusPrefix = linkStatusPrefix;
    // Every standard parameter by name in the adv. function list, from OLA's definitions.
    UsePidDefinitions(window.form(), PidDefinitions::DefaultDirectory());
#ifdef LUMIVEX_WITH_OLA
    // olad instead of the FTDI device: the start-up attempts connect to it.
    std::unique_ptr<OlaEngineClient> client;
    if (engine && engine->use) {
        for (const std::string& problem : engine->problems)
            window.form().log.addLine(problem);
        client = std::make_unique<OlaEngineClient>(engine->target.host, engine->target.port);
        window.form().rdm.UseEngine(client.get(), engine->target.universe);
    }
#else
    if (engine && engine->use)
        window.form().log.addLine(QStringLiteral("this build has no OLA client: the USB interface is used"));
#endif
    window.show();
    const int code = QApplication::exec();
    window.form().rdm.UseEngine(nullptr, 0);
    return code;
}

} // namespace

int RunProgram(int argc, char** argv, ProgramKind kind) {
    // --help, --version and an option nobody knows are answered before the window system is
    // touched, so they work without a display; the toolkit's own options are read by the toolkit.
    const CommandLine early = ParseCommandLine(arguments(argc, argv), kind);
    if (answered(early, kind)) return 0;
    if (early.action == CommandLine::Action::Fail && !early.toolkitOption) {
        std::fputs(early.error.c_str(), stderr);
        return kExitUsage;
    }

    QApplication app(argc, argv); // takes the toolkit's own options (-platform, -style, ...) out of argv
    QApplication::setApplicationName("LUMIVEX_APP");
    // The desktop entry and the icon the package installs (share/applications/lumivex.desktop,
    // share/icons/hicolor/.../lumivex.png beside bin/); run from its build folder it shows none.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumivex"));
    QApplication::setWindowIcon(installedIcon());
    const CommandLine line = ParseCommandLine(arguments(argc, argv), kind);
    if (answered(line, kind)) return 0;
    if (line.action == CommandLine::Action::Fail) {
        std::fputs(line.error.c_str(), stderr);
        return kExitUsage;
    }

    std::filesystem::path workDir;
    if (!line.workDir.empty()) {
        std::error_code ec;
        workDir = std::filesystem::absolute(line.workDir, ec);
        if (ec) workDir = line.workDir;
        const std::string problem = PrepareWorkDir(workDir, kind);
        if (!problem.empty()) {
            std::fputs(problem.c_str(), stderr);
            return kExitNoWorkDir;
        }
    } else if (line.demo) {
        // The demo keeps its files (settings, device names, configurations) in a folder of its own.
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/demo";
        QDir().mkpath(dir);
        workDir = std::filesystem::path(dir.toStdString());
    } else {
        workDir = std::filesystem::current_path();
    }

    QtClock clock;
    if (line.demo) {
        sim::DemoRig rig(clock, line.patchRig);
        return runWindow(rig.device, clock, workDir, nullptr, QStringLiteral("virtual rig (demo)"));
    }
    LibFtdiPort port;
    KeyValueList settings;
    settings.load(workDir / kSettingsFileName);
    const EngineChoice engine = ChooseEngine(line, settings);
    return runWindow(port, clock, workDir, &engine);
}

} // namespace lumivex
