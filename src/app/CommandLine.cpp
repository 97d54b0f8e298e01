// The command line of lumivex and lumivex-demo.
#include "app/CommandLine.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "link/EngineLink.h"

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

constexpr std::string_view kOladOption = "--olad";
constexpr std::string_view kUniverseOption = "--universe";

enum class EngineOptionTaken { No, Yes, Bad };

// The value of `option` at args[i] ("--option VALUE" or "--option=VALUE"); advances i past a
// separate value. Null when args[i] is not the option.
std::optional<std::string> optionValue(std::span<const std::string> args, std::size_t& i,
                                       std::string_view option) {
    const std::string_view arg = args[i];
    if (arg == option) {
        if (i + 1 >= args.size() || args[i + 1].starts_with('-')) return std::string();
        return args[++i];
    }
    if (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=')
        return std::string(arg.substr(option.size() + 1));
    return std::nullopt;
}

EngineOptionTaken takeEngineOption(std::span<const std::string> args, std::size_t& i, CommandLine& result,
                                   std::string& problem) {
    if (auto value = optionValue(args, i, kOladOption)) {
        // An address the program cannot connect to is refused here, never replaced by another.
        problem = EngineAddressProblem(*value);
        if (!problem.empty()) return EngineOptionTaken::Bad;
        result.olad = *value;
        return EngineOptionTaken::Yes;
    }
    if (auto value = optionValue(args, i, kUniverseOption)) {
        unsigned long long n = 0;
        const char* first = value->data();
        const char* last = first + value->size();
        const auto [end, ec] = std::from_chars(first, last, n);
        if (first == last || ec != std::errc() || end != last || n > 0xFFFFFFFFull)
            return EngineOptionTaken::Bad;
        result.universe = static_cast<long long>(n);
        return EngineOptionTaken::Yes;
    }
    return EngineOptionTaken::No;
}

std::string engineOptionProblem(std::span<const std::string> args, std::size_t i,
                                const std::string& problem) {
    const std::string_view arg = args[i];
    if (arg.starts_with(kOladOption) || (i > 0 && args[i - 1] == kOladOption))
        return "option '--olad' needs HOST or HOST:PORT (port 1 to 65535)" +
               (problem.empty() || problem == "no host" ? std::string() : ": " + problem);
    return "option '--universe' needs a universe number (0 to 4294967295)";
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
        } else {
            std::string problem;
            const auto taken = takeEngineOption(args, i, result, problem);
            if (taken == EngineOptionTaken::Bad) return failure(kind, engineOptionProblem(args, i, problem));
            if (taken == EngineOptionTaken::No) {
                if (arg.starts_with('-')) {
                    CommandLine unknown = failure(kind, "unknown option '" + std::string(arg) + "'");
                    unknown.toolkitOption = isToolkitOption(arg);
                    return unknown;
                }
                return failure(kind, "unexpected argument '" + std::string(arg) + "'");
            }
        }
    }
    // Checked at the end, so the order of --demo and --patch-rig does not matter.
    if (result.patchRig && !result.demo) return failure(kind, "option '--patch-rig' needs '--demo'");
    if (!result.olad.empty() && result.demo)
        return failure(kind, "option '--olad' does not go with the virtual rig");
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
                "bare FTDI chip: the one chosen on the Info page, else the first FTDI device\n"
                "found).\n\n";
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
    if (kind == ProgramKind::Hardware) {
        text += "  --olad HOST[:PORT]  use olad, the Open Lighting Architecture's daemon, at HOST\n"
                "                   (port 9010 unless given) instead of a USB interface\n"
                "  --universe N     the universe of olad to work on (default 1)\n";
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
