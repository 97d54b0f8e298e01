// The command line of lumivex and lumivex-demo.
#include "app/CommandLine.h"

#include <string_view>
#include <system_error>

#ifndef LUMIVEX_VERSION
#error "LUMIVEX_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace lumivex {

namespace {

std::string_view programName(ProgramKind kind) {
    return kind == ProgramKind::Demo ? "lumivex-demo" : "lumivex";
}

CommandLine failure(ProgramKind kind, const std::string& what) {
    CommandLine result;
    result.action = CommandLine::Action::Fail;
    const std::string name(programName(kind));
    result.error = name + ": " + what + "\nTry '" + name + " --help' for more information.\n";
    return result;
}

constexpr std::string_view kWorkDirOption = "--workdir";

// The options Qt's QGuiApplication and QApplication (with the X11 platform) take for themselves,
// written with one dash or two, some with "=value".
bool isToolkitOption(std::string_view arg) {
    // Each name between blanks.
    static constexpr std::string_view kNames =
        " platform platformpluginpath platformtheme plugin qmljsdebugger qwindowgeometry qwindowicon"
        " qwindowtitle reverse session style stylesheet widgetcount display geometry name title visual"
        " ncols cmap nograb dograb sync ";
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    arg = arg.substr(0, arg.find('='));
    return !arg.empty() && arg.find(' ') == std::string_view::npos &&
           kNames.find(" " + std::string(arg) + " ") != std::string_view::npos;
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> args, ProgramKind kind) {
    CommandLine result;
    result.demo = kind == ProgramKind::Demo;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        if (arg == "--demo") {
            result.demo = true;
        } else if (arg == "--patch-rig") {
            result.patchRig = true;
        } else if (arg == kWorkDirOption) {
            // An option in the folder's place is taken for a forgotten folder, not for a folder
            // named like an option (that one is written "./-name" or "--workdir=-name").
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with('-'))
                return failure(kind, "option '--workdir' needs a folder");
            result.workDir = args[++i];
        } else if (arg.starts_with(kWorkDirOption) && arg.size() > kWorkDirOption.size() &&
                   arg[kWorkDirOption.size()] == '=') {
            const std::string_view dir = arg.substr(kWorkDirOption.size() + 1);
            if (dir.empty()) return failure(kind, "option '--workdir' needs a folder");
            result.workDir = std::string(dir);
        } else if (arg.starts_with('-')) {
            CommandLine unknown = failure(kind, "unknown option '" + std::string(arg) + "'");
            unknown.toolkitOption = isToolkitOption(arg);
            return unknown;
        } else {
            return failure(kind, "unexpected argument '" + std::string(arg) + "'");
        }
    }
    // Checked at the end, so the order of --demo and --patch-rig does not matter.
    if (result.patchRig && !result.demo) return failure(kind, "option '--patch-rig' needs '--demo'");
    return result;
}

std::string UsageText(ProgramKind kind) {
    const std::string name(programName(kind));
    std::string text = "Usage: " + name + " [OPTION]...\n";
    if (kind == ProgramKind::Demo) {
        text += "Configures DMX512 fixtures over RDM, here on the virtual rig: a simulated Pro widget\n"
                "with a few fixtures, a sensor box and a DMX source.\n\n";
    } else {
        text += "Configures DMX512 fixtures over RDM through a USB-DMX interface (a Pro widget or a\n"
                "bare FTDI chip; the first FTDI device found).\n\n";
    }
    text += "Options:\n";
    if (kind == ProgramKind::Hardware)
        text += "  --demo           use the virtual rig instead of an interface\n";
    text += "  --patch-rig      add eight responders with overlapping footprints to the virtual rig\n"
            "  --workdir DIR    keep the program's files (config.lvx, devnames.lst, *.pid, *.cfg,\n"
            "                   *.cur) in DIR, created when missing\n";
    if (kind == ProgramKind::Hardware) {
        text += "                   (default: the current folder; with --demo the demo's own\n"
                "                   folder under ~/.local/share)\n";
    } else {
        text += "                   (default: the demo's own folder under ~/.local/share)\n";
    }
    text += "  -h, --help       show this text and exit\n"
            "  --version        show the version and exit\n\n"
            "The window toolkit's own options (-platform NAME, -style NAME, ...) are accepted too.\n";
    return text;
}

std::string VersionText(ProgramKind kind) {
    return std::string(programName(kind)) + " " LUMIVEX_VERSION "\n";
}

std::string PrepareWorkDir(const std::filesystem::path& dir, ProgramKind kind) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && !std::filesystem::is_directory(dir, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec) return {};
    return std::string(programName(kind)) + ": cannot use the folder '" + dir.string() +
           "' for the program's files: " + ec.message() + "\n";
}

} // namespace lumivex
